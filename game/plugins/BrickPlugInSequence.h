// Sequences run a brick's plug-ins one after another: one current step, advanced when it reports done or when
// the brick receives "AdvanceToNextItemInSequence", then repeated or stopped. Beside them: the actions that let
// scripts advance, message and broadcast to bricks, and the translators that turn one composite into another or
// wrap a plug-in into a new sequence or simultaneous block.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Translator.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/script/Action.h"
#include "game/script/ScriptReferenceToTarget.h"

class CCodeTableList;
class CExpression;
class CScriptPosition;

class CBrickPlugInSequence : public CBrickPlugInProxy {
public:
    enum EWhenDone : int32_t { kRepeatSequence = 0, kStop = 1 };

    CBrickPlugInSequence();
    ~CBrickPlugInSequence() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t GetChildCount() override { return static_cast<uint32_t>(m_PlugIns.GetCount()); }
    CBrickPlugIn* GetChild(uint32_t index) override;
    uint32_t GetActiveChildCount() override { return m_CurrentIndex < GetChildCount() ? 1 : 0; }
    CBrickPlugIn* GetActiveChild(uint32_t index) override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void ReceiveMessage(CMessage* message) override;
    virtual void AdvanceStep();

    // Appends a step that the sequence then owns (neither attached nor started).
    void AppendStep(CBrickPlugIn* step);

    // Owned; entries may be null.
    CPropertyArray<CBrickPlugIn*> m_PlugIns;
    uint32_t m_CurrentIndex = 0;
    int32_t m_WhenDone = kRepeatSequence;
};

// Shuffles its steps (the stored order itself) with the game's random generator at every start.
class CBrickPlugInRandomOrderSequence : public CBrickPlugInSequence {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Start() override;
};

// Sends "AdvanceToNextItemInSequence" to every brick of the name.
class CAdvanceToNextItemInSequence : public CAction {
public:
    CAdvanceToNextItemInSequence();
    ~CAdvanceToNextItemInSequence() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DoExecute(CActionContext* context) override;

    CScriptReferenceToTarget m_BrickWithSequence;
};

class CActionSendMessage : public CAction {
public:
    CActionSendMessage();
    ~CActionSendMessage() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DoExecute(CActionContext* context) override;

    CJString m_Message;
    CScriptReferenceToTarget m_BrickToSendTo;
};

// Sends the message to every living brick whose centre lies within the radius of the centre.
class CActionBroadcastMessage : public CAction {
public:
    CActionBroadcastMessage();
    ~CActionBroadcastMessage() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DoExecute(CActionContext* context) override;
    void DrawEditorOverlay(const CActionEditorOverlay& overlay) override;

    // The radius for the object: 999999 without a radius expression.
    float GetRadius(CObject* owner);

    CJString m_Message;
    CScriptPosition* m_pBroadcastCenter = nullptr;
    CExpression* m_pBroadcastRadius = nullptr;
};

// Wraps any plug-in into a new sequence (or simultaneous block) holding only it.
class CBrickPluginToSequenceTranslator : public CTranslator {
public:
    CJString CanTranslate(CObject* object, CClassInfo** target) override;
    CObject* Translate(CObject* object) override;
};

class CBrickPluginToSimultaneousTranslator : public CTranslator {
public:
    CJString CanTranslate(CObject* object, CClassInfo** target) override;
    CObject* Translate(CObject* object) override;
};

// The "When Done" choices of sequences: "Repeat Sequence", "Stop".
CCodeTableList* GetSequenceWhenDoneCodeTable();
// A plug-in class's name as the wrapping labels show it: the display name without every "BrickPlugin".
CJString GetPlugInWrapName(const CClassInfo* classInfo);
// Builds a message of the name and hands it to each brick in turn; true when any of them handled it.
bool SendMessageToBricksNamed(CScriptReferenceToTarget& target, int messageId);
