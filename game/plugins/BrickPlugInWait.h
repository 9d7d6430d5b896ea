// Wait plug-ins report done when something has happened, so that as steps of a sequence they hold it until then:
// a number of seconds (counted in update steps), the disappearance of a named brick, a condition becoming true, a
// number of hits on the brick (optionally absorbing them) or a named message. The two counting waits can show
// their count through a printer.
#pragma once

#include "game/plugins/BrickPlugIn.h"
#include "game/script/ScriptReferenceToTarget.h"

class CExpression;
class CPrintPlugIn;

class CBrickPlugInWaitXSeconds : public CBrickPlugIn {
public:
    CBrickPlugInWaitXSeconds();
    ~CBrickPlugInWaitXSeconds() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void Draw(CPlugInDrawContext* context) override;
    // "Wait X Seconds" with every X replaced by the time expression's text, in one pass.
    void Describe(CJString& out, const char* word) const override;

    // The whole seconds shown: the configured time truncated in the editor, else the time left plus 0.999.
    int GetShownCount();

    CExpression* m_pTimeToWait = nullptr;
    CPrintPlugIn* m_pCountdownDisplay = nullptr;
    float m_Remaining = 0.0f;
};

class CBrickPlugInWaitForBrickToBeDestroyed : public CBrickPlugIn {
public:
    CBrickPlugInWaitForBrickToBeDestroyed();
    ~CBrickPlugInWaitForBrickToBeDestroyed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CPlugInUpdateInfo* info) override;
    // The older "Trigger Brick Name" line names the brick.
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;

    CScriptReferenceToTarget m_TriggerBrick;
};

class CBrickPlugInWaitForExpression : public CBrickPlugIn {
public:
    CBrickPlugInWaitForExpression();
    ~CBrickPlugInWaitForExpression() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CPlugInUpdateInfo* info) override;

    CExpression* m_pCondition = nullptr;
};

class CBrickPlugInWaitForMultipleHits : public CBrickPlugIn {
public:
    CBrickPlugInWaitForMultipleHits();
    ~CBrickPlugInWaitForMultipleHits() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void ReceiveMessage(CMessage* message) override;
    void Draw(CPlugInDrawContext* context) override;

    uint32_t m_HitsToWaitFor = 3;
    CPrintPlugIn* m_pCountdownDisplay = nullptr;
    int32_t m_DamagedSound = 0;
    bool m_ShieldDamageFromHits = true;
    uint32_t m_Remaining = 0;
};

class CBrickPlugInWaitForMessage : public CBrickPlugIn {
public:
    CBrickPlugInWaitForMessage();
    ~CBrickPlugInWaitForMessage() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void ReceiveMessage(CMessage* message) override;

    CJString m_MessageToWaitFor;
    bool m_Received = false;
    int m_MessageId = -1;
};
