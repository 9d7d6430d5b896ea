// The actions that hold other actions: all at once, one at random, one after the other, and one after the
// other in shuffled order. Containers pass their execution context to the child they run, so a child's report
// reaches the caller.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "game/script/Action.h"

class CCodeTableList;

class CActionMultipleActions : public CAction {
public:
    CActionMultipleActions();
    ~CActionMultipleActions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // "Action Sequence(Play Sound,Send Message)": the container's name and those of its children.
    void Describe(CJString& out, const char* word) const override;
    void DrawEditorOverlay(const CActionEditorOverlay& overlay) override;

    int32_t GetActionCount() const { return m_pActions.GetCount(); }
    CAction* GetAction(int32_t index) const { return m_pActions.m_Data[index]; }
    // Appends an action that the container then owns.
    void AppendAction(CAction* action);

    // Owned; entries may be null.
    CPropertyArray<CAction*> m_pActions;
};

class CActionSimultaneousActions : public CActionMultipleActions {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DoExecute(CActionContext* context) override;
};

// Runs one child drawn from g_GameRandom; a null entry drawn means nothing happens this time.
class CActionRandomAction : public CActionMultipleActions {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DoExecute(CActionContext* context) override;
};

// Runs the next child on every execution; "When Done" says what follows the last one.
class CActionSequence : public CActionMultipleActions {
public:
    enum EWhenDone : int32_t { kRepeatSequence = 0, kRepeatLastAction = 1, kDoNothing = 2 };

    CActionSequence();
    ~CActionSequence() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DoExecute(CActionContext* context) override;
    // Called before the first child runs, at index 0.
    virtual void OnRestart();

    uint32_t m_NextActionIndex = 0;
    int32_t m_WhenDone = kRepeatSequence;
};

// A sequence whose children are put into a new random order (g_GameRandom) at every restart.
class CActionShuffledSequence : public CActionSequence {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void OnRestart() override;
};

// The "When Done" choices: "Repeat Sequence", "Repeat Last Action", "Do Nothing".
CCodeTableList* GetWhenDoneCodeTable();
