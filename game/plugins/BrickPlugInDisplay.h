// Plug-ins that show things or hand things out: a rising text at the brick, a value kept drawn on the brick, power-
// ups dropped from the brick with delays, and, for level makers' test games, the current values of a list of
// expressions beside the brick.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "game/plugins/BrickPlugIn.h"

class CExpression;
class CPrintPlugIn;

class CBrickPlugInSpawnFloatingText : public CBrickPlugIn {
public:
    CBrickPlugInSpawnFloatingText();
    ~CBrickPlugInSpawnFloatingText() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CPlugInUpdateInfo* info) override;

    CExpression* m_pMessage = nullptr;
    CFPoint m_PositionOffset;
};

class CBrickPlugInDisplayValue : public CBrickPlugIn {
public:
    CBrickPlugInDisplayValue();
    ~CBrickPlugInDisplayValue() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CPlugInDrawContext* context) override;

    CExpression* m_pValue = nullptr;
    CPrintPlugIn* m_pDisplay = nullptr;
};

class CBrickPlugInDropPowerup : public CBrickPlugIn {
public:
    CBrickPlugInDropPowerup();
    ~CBrickPlugInDropPowerup() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;

    uint32_t m_NumberToDrop = 1;
    float m_DelayBeforeFirstDrop = 0.0f;
    float m_DelayBetweenEachDrop = 1.0f;
    CPropertyArray<int32_t> m_PowerUpWhiteList;
    bool m_DisallowedLevelBreakers = false;
    CPropertyArray<int32_t> m_PowerUpBlackList;
    float m_SecondsToNextDrop = 0.0f;
    uint32_t m_Dropped = 0;
};

class CBrickPlugInExpressionTester : public CBrickPlugIn {
public:
    CBrickPlugInExpressionTester();
    ~CBrickPlugInExpressionTester() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CPlugInDrawContext* context) override;

    // The lines drawn: each value's text, after the expression's own text and "=" when asked.
    void GetLines(CDynamicArray<CJString*>& out);

    CPropertyArray<CExpression*> m_Expressions;
    bool m_ShowExpression = true;
};
