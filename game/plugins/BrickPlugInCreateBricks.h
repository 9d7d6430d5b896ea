// CBrickPlugInCreateBricks spawns copies of a template brick at its brick's position during play: a number of
// them, after a first delay and then one per interval, each optionally turned to face an angle, scaled by a growing
// factor and given a name suffix, in front of or behind the other bricks. With it: the face-angle objects
// (CFaceAngle), the scale objects (CCreateBricksScale) and the expression CExpressionBricksCreated.
#pragma once

#include "engine/object/FPoint.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/script/Expression.h"
#include "game/script/ScriptReferenceToTarget.h"

#include <cstdint>

class CBrickPlugInCreateBricks;

// Which way a created brick faces.
class CFaceAngle : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Radians.
    virtual float GetAngle(CBrickPlugInCreateBricks* plugIn) = 0;
    // A red arrow from the brick along the angle.
    virtual void DrawEditorOverlay(CBrickPlugInCreateBricks* plugIn, CBrickEditorDrawInfo* info);
};

// Keeps the template's own rotation.
class CFaceAngleCurrentAngle : public CFaceAngle {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetAngle(CBrickPlugInCreateBricks*) override { return 0.0f; }
    void DrawEditorOverlay(CBrickPlugInCreateBricks*, CBrickEditorDrawInfo*) override {}
};

class CFaceAngleAbsoluteAngle : public CFaceAngle {
public:
    CFaceAngleAbsoluteAngle();
    ~CFaceAngleAbsoluteAngle() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetAngle(CBrickPlugInCreateBricks*) override { return m_Angle; }

    float m_Angle = 0.0f;
};

class CFaceAngleTowardsTarget : public CFaceAngle {
public:
    CFaceAngleTowardsTarget();
    ~CFaceAngleTowardsTarget() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // 0 when the target cannot be found.
    float GetAngle(CBrickPlugInCreateBricks* plugIn) override;

    CScriptReferenceToTarget m_Target;
};

class CFaceAngleTowardsPosition : public CFaceAngle {
public:
    CFaceAngleTowardsPosition();
    ~CFaceAngleTowardsPosition() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetAngle(CBrickPlugInCreateBricks* plugIn) override;
    // The arrow and a circle at the position.
    void DrawEditorOverlay(CBrickPlugInCreateBricks* plugIn, CBrickEditorDrawInfo* info) override;

    CFPoint m_Position{350.0f, 300.0f};
};

// How large a created brick is, as a factor of the template's scale.
class CCreateBricksScale : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual float GetScale(CBrickPlugInCreateBricks* plugIn) = 0;
    virtual void DrawEditorOverlay(CBrickPlugInCreateBricks*, CBrickEditorDrawInfo*) {}
};

// Keeps the template's own scale.
class CCurrentScale : public CCreateBricksScale {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetScale(CBrickPlugInCreateBricks*) override { return 1.0f; }
};

// From "First Scale" towards "Last Scale" as the bricks are created; the last brick has the last scale.
class CEscalatingScale : public CCreateBricksScale {
public:
    CEscalatingScale();
    ~CEscalatingScale() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetScale(CBrickPlugInCreateBricks* plugIn) override;

    float m_FirstScale = 0.5f;
    float m_LastScale = 1.0f;
};

class CBrickPlugInCreateBricks : public CBrickPlugIn {
public:
    enum EZOrder : int32_t { kCreateInBack = 0, kCreateInFront = 1 };

    CBrickPlugInCreateBricks();
    ~CBrickPlugInCreateBricks() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    // Stores the style and makes the template a brick of it (a template of the style's class is kept).
    void SetCreateStyle(int32_t style);
    uint32_t GetCreatedCount() const { return m_Created; }

    uint32_t m_Number = 1;
    float m_FirstDelay = 0.0f;
    float m_Interval = 1.0f;
    int32_t m_Style = 0;
    CBrickBase* m_pTemplate = nullptr;
    int32_t m_ZOrder = kCreateInBack;
    CFaceAngle* m_pDirection = nullptr;
    CCreateBricksScale* m_pScale = nullptr;
    CExpression* m_pNameSuffix = nullptr;
    bool m_CopyLocalVariables = false;

private:
    // One copy of the template on a new sprite in the brick list; nothing without a style and a template, or
    // when the playfield holds as many bricks as it may.
    void CreateOneBrick();

    float m_Countdown = 0.0f;
    uint32_t m_Created = 0;
};

// The created count of the nearest create-bricks plug-in of the evaluation; 0 without one.
class CExpressionBricksCreated : public CExpression {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
};
