// The undo list's checkpoints and the process-wide hooks through which editors make their undo list and edited
// object current. Checkpoints are whole copies of the object, restored with its copy-from operation.
#include "engine/object/Undo.h"

#include "engine/object/Object.h"

namespace {

UndoListHook g_UndoListHook = nullptr;
UndoObjectHook g_UndoObjectHook = nullptr;

} // namespace

CUndoList::~CUndoList() {
    delete m_ReferenceCopy;
    DeleteCheckpoints();
}

void CUndoList::AddCheckpoint(const CObject* object, const CJString& name) {
    if (object == nullptr)
        return;
    if (m_Name.IsNotEmpty() && name.CompareNoCase(m_Name) == 0)
        return;
    CObject* copy = object->Duplicate();
    if (copy == nullptr)
        return;
    m_Name = name;
    // A new step makes the undone ones unreachable.
    while (m_Position > 0) {
        delete m_Checkpoints[0];
        m_Checkpoints.RemoveAt(0);
        --m_Position;
    }
    m_Checkpoints.InsertAt(0, copy);
    while (m_Checkpoints.GetCount() > kMaxCheckpoints) {
        const size_t last = m_Checkpoints.GetCount() - 1;
        delete m_Checkpoints[last];
        m_Checkpoints.RemoveAt(last);
    }
}

void CUndoList::RecordChange(const CObject* object) {
    if (object == nullptr)
        return;
    if (m_ReferenceCopy == nullptr)
        m_ReferenceCopy = object->Duplicate();
    if (m_ReferenceCopy != nullptr && !object->IsEqual(*m_ReferenceCopy)) {
        AddCheckpoint(m_ReferenceCopy, CJString());
        ReplaceReference(object->Duplicate());
    }
}

void CUndoList::SetReference(const CObject* object) {
    if (object != nullptr)
        ReplaceReference(object->Duplicate());
}

bool CUndoList::Undo(CObject* object) {
    if (!CanUndo() || object == nullptr || !Exchange(object, m_Position))
        return false;
    ++m_Position;
    ReplaceReference(object->Duplicate());
    return true;
}

bool CUndoList::Redo(CObject* object) {
    if (!CanRedo() || object == nullptr || !Exchange(object, m_Position - 1))
        return false;
    --m_Position;
    ReplaceReference(object->Duplicate());
    return true;
}

void CUndoList::DeleteCheckpoints() {
    for (size_t i = m_Checkpoints.GetCount(); i > 0; --i)
        delete m_Checkpoints[i - 1];
    m_Checkpoints.RemoveAll();
    m_Position = 0;
}

bool CUndoList::Exchange(CObject* object, size_t index) {
    CObject* current = object->Duplicate();
    if (current == nullptr)
        return false;
    object->CopyFrom(*m_Checkpoints[index]);
    delete m_Checkpoints[index];
    m_Checkpoints[index] = current;
    // The next checkpoint starts a new step even under the name of the last one: merging it would store no
    // state, and the state the object now has would be lost at the next edit.
    m_Name.Empty();
    return true;
}

void CUndoList::ReplaceReference(CObject* copy) {
    delete m_ReferenceCopy;
    m_ReferenceCopy = copy;
}

void SetUndoListHook(UndoListHook hook) {
    g_UndoListHook = hook;
}

void SetUndoObjectHook(UndoObjectHook hook) {
    g_UndoObjectHook = hook;
}

CUndoList* GetCurrentUndoList() {
    return g_UndoListHook != nullptr ? g_UndoListHook() : nullptr;
}

CObject* GetCurrentUndoObject() {
    return g_UndoObjectHook != nullptr ? g_UndoObjectHook() : nullptr;
}

void AddUndoCheckpoint(const char* name, const char* detail) {
    CUndoList* list = GetCurrentUndoList();
    CObject* object = GetCurrentUndoObject();
    if (list == nullptr || object == nullptr)
        return;
    CJString text(name != nullptr ? name : "");
    if (detail != nullptr)
        text += detail;
    list->AddCheckpoint(object, text);
}

void TakeUndoSnapshot() {
    CUndoList* list = GetCurrentUndoList();
    CObject* object = GetCurrentUndoObject();
    if (list != nullptr && object != nullptr)
        list->SetReference(object);
}
