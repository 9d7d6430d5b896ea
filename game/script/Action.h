// CAction is the scripted deed of the game's scripts (play a sound, send a message, set a variable): an object
// assembled in the editor and stored in object files. Execute is the one entry point; it refuses to nest one
// action object more than four times, so scripts that trigger themselves end.
#pragma once

#include "engine/object/Object.h"

class CFrameInterface;

// The record every execution receives: the object the script runs for and the flag an action sets when it did
// its work (callers build it with false and read it afterwards).
struct CActionContext {
    CObject* m_pOwner = nullptr;
    bool m_bDone = false;
};

// What the level editor hands an action to draw its place or radius over: the object the action belongs to
// and the frame drawn into.
struct CActionEditorOverlay {
    CObject* m_pObject = nullptr;
    CFrameInterface* m_pTarget = nullptr;
};

class CAction : public CObject {
public:
    // Nested executions of one action object beyond this many are refused.
    static constexpr uint32_t kMaxExecutionDepth = 4;

    CAction() = default;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The action's deed; called only from Execute.
    virtual void DoExecute(CActionContext* context) = 0;
    // Runs DoExecute unless this object is already running four times on the stack.
    void Execute(CActionContext* context);
    virtual void DrawEditorOverlay(const CActionEditorOverlay& overlay);

    uint32_t GetExecutionDepth() const { return m_ExecutionDepth; }

private:
    uint32_t m_ExecutionDepth = 0;
};
