// Trigger plug-ins connect brick events to actions: run an action when the brick is destroyed, when it is hit
// (with a cooldown counted in update steps), or every so many seconds (a number of times or without end).
#pragma once

#include "game/plugins/BrickPlugIn.h"

class CAction;

// Runs the action with {owner brick, not done}; true when it acted.
bool RunPlugInAction(CAction* action, CBrickBase* brick);

class CBrickPlugInTriggerActionWhenDestroyed : public CBrickPlugIn {
public:
    CBrickPlugInTriggerActionWhenDestroyed();
    ~CBrickPlugInTriggerActionWhenDestroyed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void ReceiveMessage(CMessage* message) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CAction* m_pAction = nullptr;
};

class CBrickPlugInTriggerActionWhenHit : public CBrickPlugIn {
public:
    CBrickPlugInTriggerActionWhenHit();
    ~CBrickPlugInTriggerActionWhenHit() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void ReceiveMessage(CMessage* message) override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CAction* m_pAction = nullptr;
    float m_RetriggerDisallowTime = 0.5f;
    // Update steps left before a hit may run the action again.
    int32_t m_Cooldown = 0;
};

class CBrickPlugInTriggerActionEveryXSeconds : public CBrickPlugIn {
public:
    CBrickPlugInTriggerActionEveryXSeconds();
    ~CBrickPlugInTriggerActionEveryXSeconds() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;
    // "Trigger Action Every X Sec." or, for a time of 0, "Trigger Action X Times.", X replaced in one pass.
    void Describe(CJString& out, const char* word) const override;

    float m_TimeToWait = 2.0f;
    CAction* m_pAction = nullptr;
    uint32_t m_RepeatLimit = 1;
    float m_Timer = 0.0f;
    uint32_t m_RunsLeft = 0;
    bool m_Finished = true;
};
