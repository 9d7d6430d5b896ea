// Undo checkpoints: each editor keeps a CUndoList of copies of the edited object taken before its changes, and
// any code may ask for a checkpoint by name through the two hooks that tell which list and object are current.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

#include <cstddef>

class CObject;

class CUndoList {
public:
    static constexpr size_t kMaxCheckpoints = 40;

    CUndoList() = default;
    CUndoList(const CUndoList&) = delete;
    CUndoList& operator=(const CUndoList&) = delete;
    ~CUndoList();

    // Stores a copy of the object as the newest step. Consecutive checkpoints with the same non-empty name
    // (without regard to case) count as one step, the state of the first of them being the one kept.
    void AddCheckpoint(const CObject* object, const CJString& name);
    // Called after an edit: when the object differs from the reference copy, the reference copy becomes a
    // checkpoint and the object's new state the reference copy.
    void RecordChange(const CObject* object);
    // Replaces the reference copy with a copy of the object; a null object changes nothing.
    void SetReference(const CObject* object);

    bool CanUndo() const { return m_Position < m_Checkpoints.GetCount(); }
    bool CanRedo() const { return m_Position > 0; }
    // The object takes the state of the checkpoint, which takes the object's state in exchange.
    bool Undo(CObject* object);
    bool Redo(CObject* object);
    void DeleteCheckpoints();

    const CJString& GetName() const { return m_Name; }
    // The next checkpoint starts a new step even under the name of the last one (the editors call this when
    // their selection changes).
    void ForgetName() { m_Name.Empty(); }
    size_t GetCheckpointCount() const { return m_Checkpoints.GetCount(); }
    // Index 0 is the most recent.
    const CObject* GetCheckpoint(size_t index) const { return m_Checkpoints[index]; }
    // The number of checkpoints that have been undone.
    size_t GetPosition() const { return m_Position; }
    const CObject* GetReferenceCopy() const { return m_ReferenceCopy; }

private:
    bool Exchange(CObject* object, size_t index);
    void ReplaceReference(CObject* copy);

    CJString m_Name;
    CDynamicArray<CObject*> m_Checkpoints;
    size_t m_Position = 0;
    CObject* m_ReferenceCopy = nullptr;
};

// The hooks that the editor framework sets when an editor becomes current; null disables checkpoints.
using UndoListHook = CUndoList* (*)();
using UndoObjectHook = CObject* (*)();
void SetUndoListHook(UndoListHook hook);
void SetUndoObjectHook(UndoObjectHook hook);
CUndoList* GetCurrentUndoList();
CObject* GetCurrentUndoObject();

// A checkpoint named name + detail on the current list for the current object; ignored without either.
void AddUndoCheckpoint(const char* name, const char* detail);
// Renews the current list's reference copy from the current object; ignored without either.
void TakeUndoSnapshot();
