// The branching composites: CBrickPlugInIf runs "Then" or "Else" as a condition says (evaluated every update or
// once after each start), and CBrickPlugInStateMachine runs the sequence of its current state and switches state
// when the brick receives a message named like a state's "Message To Wait For" (ignoring case).
#pragma once

#include "engine/object/ArrayProperties.h"
#include "game/plugins/BrickPlugInSequence.h"

class CExpression;

class CBrickPlugInIf : public CBrickPlugInProxy {
public:
    enum EEvaluate : int32_t { kEveryTime = 0, kOnlyAtBeginning = 1 };

    CBrickPlugInIf();
    ~CBrickPlugInIf() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t GetChildCount() override { return 2; }
    CBrickPlugIn* GetChild(uint32_t index) override;
    uint32_t GetActiveChildCount() override { return 1; }
    CBrickPlugIn* GetActiveChild(uint32_t index) override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;

    CExpression* m_pCondition = nullptr;
    int32_t m_EvaluateCondition = kEveryTime;
    CBrickPlugIn* m_pThen = nullptr;
    CBrickPlugIn* m_pElse = nullptr;
    bool m_RestartWhenConditionChanges = true;
    bool m_Evaluated = false;
    bool m_Condition = false;
};

// One state of a state machine: the message that makes it current and what runs while it is.
class CState : public CObject {
public:
    CState();
    ~CState() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_MessageToWaitFor;
    CBrickPlugInSequence m_Sequence;
};

class CBrickPlugInStateMachine : public CBrickPlugInProxy {
public:
    CBrickPlugInStateMachine();
    ~CBrickPlugInStateMachine() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t GetChildCount() override { return static_cast<uint32_t>(m_States.GetCount()); }
    CBrickPlugIn* GetChild(uint32_t index) override;
    uint32_t GetActiveChildCount() override { return 1; }
    CBrickPlugIn* GetActiveChild(uint32_t index) override;

    void Start() override;
    void ReceiveMessage(CMessage* message) override;
    // Makes the state current and starts its sequence from its first step (again, for the current state).
    virtual void EnterState(int32_t index);

    // Appends a state that the machine then owns.
    void AppendState(CState* state);

    // Owned; entries may be null.
    CPropertyArray<CState*> m_States;
    int32_t m_CurrentState = 0;
};
