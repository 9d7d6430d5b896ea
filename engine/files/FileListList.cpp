// The registry of object lists and the object-file hooks. Lists register themselves when they are made or
// declared; the registry is the file-name hook that tells an object's file from the list that holds it.
#include "engine/files/FileListList.h"
#include "engine/files/File.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/DebugTextConsole.h"
#include "engine/object/Object.h"
#include "engine/object/ObjectFileArrayUsage.h"

#include <cstdio>

namespace {

// Function-local statics are built on first use, so a hook can be added even during another file's
// static initialisation.
CList<ObjectFileNameHook>& GetFileNameHooks() {
    static CList<ObjectFileNameHook> hooks;
    return hooks;
}

CList<ObjectFileDecisionHook>& GetSaveHooks() {
    static CList<ObjectFileDecisionHook> hooks;
    return hooks;
}

CList<ObjectFileDecisionHook>& GetCheckHooks() {
    static CList<ObjectFileDecisionHook> hooks;
    return hooks;
}

// The registry's own file-name hook: it asks the registered lists for the object's path.
bool FileNameFromRegistry(const CObject* object, CJString& path) {
    return GetFileListList().GetFileNameOfObject(object, path);
}

// The first hook that decides gives the answer.
bool AskDecisionHooks(const CList<ObjectFileDecisionHook>& hooks, CObject* object, bool& result) {
    for (ObjectFileDecisionHook hook : hooks)
        if (hook(object, result))
            return true;
    return false;
}

// Set once the registry's hook is in the hook list, so later registrations do not add it again.
bool g_RegistryHookAdded = false;
// Lists made before the registry outlive it at exit and must not reach it then.
bool g_RegistryAlive = false;

} // namespace

void PrintLoadingMessage(const CJString& text) {
    GetDebugTextConsole().Print(text, true);
}

// Built on the first call and destroyed at exit. Its constructor and destructor keep
// g_RegistryAlive in step, and Unregister relies on that flag.
CFileListList& GetFileListList() {
    static CFileListList registry;
    return registry;
}

CFileListList::CFileListList() {
    g_RegistryAlive = true;
}

CFileListList::~CFileListList() {
    g_RegistryAlive = false;
}

const char* CFileListList::GetItemName(int index) {
    return IsValidIndex(index) ? m_Entries[static_cast<size_t>(index)].m_Name.GetText() : nullptr;
}

CJString CFileListList::GetItemNameString(int index) {
    return IsValidIndex(index) ? m_Entries[static_cast<size_t>(index)].m_Name : CJString();
}

int CFileListList::Register(const char* name, const char* folder, CObjectFileArray* list, CVirtualTree* tree,
                            uint8_t flag) {
    // The hook goes after any hooks added earlier, so GetObjectFileName asks those hooks before
    // the registry.
    if (!g_RegistryHookAdded) {
        g_RegistryHookAdded = true;
        AddObjectFileNameHook(FileNameFromRegistry);
    }
    // The entry is copied into the registry. The returned index shifts down when Unregister
    // removes an earlier entry.
    CFileListListItem item;
    item.m_Name = name;
    item.m_Folder = folder;
    item.m_List = list;
    item.m_Tree = tree;
    item.m_Flag = flag;
    return static_cast<int>(m_Entries.Add(item));
}

void CFileListList::Unregister(CObjectFileArray* list) {
    // Checking the flag before calling GetFileListList also keeps a call made before the registry
    // exists from building it.
    if (!g_RegistryAlive)
        return;
    CList<CFileListListItem>& entries = GetFileListList().m_Entries;
    // Walks backwards so that RemoveAt does not skip the entry that slides into a removed place.
    // Every entry of the list goes, not only the first.
    for (size_t i = entries.GetCount(); i-- > 0;)
        if (entries[i].m_List == list)
            entries.RemoveAt(i);
}

CFileListListItem* CFileListList::FindByArray(const CObjectFileArray* list) {
    const int index = IndexOfArray(list);
    // The pointer points into the registry's own entry storage.
    return index == -1 ? nullptr : GetEntry(index);
}

int CFileListList::IndexOfArray(const CObjectFileArray* list) {
    for (size_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].m_List == list)
            return static_cast<int>(i);
    return -1;
}

bool CFileListList::FindObject(const CObject* object, int& listIndex, int& entryIndex) {
    for (size_t i = 0; i < m_Entries.GetCount(); ++i) {
        // Entries without a list count as not holding the object. listIndex and entryIndex are
        // written only when the object is found.
        const int index = m_Entries[i].m_List ? m_Entries[i].m_List->FindIndexOfObject(object) : -1;
        if (index != -1) {
            listIndex = static_cast<int>(i);
            entryIndex = index;
            return true;
        }
    }
    return false;
}

bool CFileListList::GetFileNameOfObject(const CObject* object, CJString& path) {
    for (size_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].m_List && m_Entries[i].m_List->GetPathOfObject(object, path))
            return true;
    return false;
}

void CFileListList::ApplyFolders() {
    for (size_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].m_List && m_Entries[i].m_Folder.IsNotEmpty())
            m_Entries[i].m_List->Declare(nullptr, m_Entries[i].m_Folder.GetText(), 0);
}

void CFileListList::ClearAllWantedFlags() {
    for (size_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].m_List)
            m_Entries[i].m_List->ClearWantedFlags();
}

void CFileListList::LoadAll(bool withReferences) {
    for (size_t i = 0; i < m_Entries.GetCount(); ++i) {
        if (m_Entries[i].m_List == nullptr)
            continue;
        CJString text;
        text.Format("Loading all items in the \"%s\" list %s", m_Entries[i].m_Name.GetText(),
                    withReferences ? "and the items they reference" : "");
        PrintLoadingMessage(text);
        // Each list is announced first, then all its items are visited, with or without the items
        // they reference.
        VisitAll(*m_Entries[i].m_List, withReferences);
    }
}

void CFileListList::DisposeAll() {
    // Works in reverse registration order, so lists registered later are unloaded before the ones
    // registered earlier.
    for (size_t i = m_Entries.GetCount(); i-- > 0;) {
        if (m_Entries[i].m_List == nullptr)
            continue;
        CJString text;
        text.Format("Disposing of all items in the \"%s\" list...", m_Entries[i].m_Name.GetText());
        PrintLoadingMessage(text);
        UnloadAllLoaded(*m_Entries[i].m_List);
    }
    PrintLoadingMessage("Finished disposing of all items in all lists.");
}

void AddObjectFileNameHook(ObjectFileNameHook hook) {
    GetFileNameHooks().Add(hook);
}

void AddSaveObjectHook(ObjectFileDecisionHook hook) {
    GetSaveHooks().Add(hook);
}

void AddCheckObjectFileHook(ObjectFileDecisionHook hook) {
    GetCheckHooks().Add(hook);
}

bool GetObjectFileName(const CObject* object, CJString& path) {
    // Hooks are asked in the order they were added. The first that returns true ends the search,
    // and its path stands.
    for (ObjectFileNameHook hook : GetFileNameHooks())
        if (hook(object, path))
            return true;
    return false;
}

// The first hook that decides answers; otherwise the object's file, when it has one, decides through the
// action; an object without a file gets the fallback answer.
template <typename Action>
bool DecideForObject(const CList<ObjectFileDecisionHook>& hooks, CObject* object, bool fallback, Action fileAction) {
    // result starts false, so a hook that returns true without setting it answers false.
    bool result = false;
    if (AskDecisionHooks(hooks, object, result))
        return result;
    CJString path;
    // Reached only when no hook decided. The path from the first file-name hook that knows the
    // object is passed to the action.
    if (GetObjectFileName(object, path))
        return fileAction(path);
    return fallback;
}

bool SaveObject(CObject* object) {
    // With no deciding hook and no file, nothing is saved and the answer is false. SaveToFile is
    // given flags 0.
    return DecideForObject(GetSaveHooks(), object, false,
                           [object](const CJString& path) { return object->SaveToFile(path.GetText(), 0); });
}

bool CanSaveObject(CObject* object) {
    // Uses the check hooks, the same list that CheckObjectFile asks, so one check hook answers
    // both questions.
    return DecideForObject(GetCheckHooks(), object, true, [](const CJString& path) {
        // The same root flags are passed to both FileExists and IsPathWritable.
        const uint32_t flags = GetPathRootFlags(path.GetText());
        return FileExists(path.GetText(), flags) && IsPathWritable(path.GetText(), flags);
    });
}

bool CheckObjectFile(CObject* object) {
    // Unlike CanSaveObject, this calls FileExists without root flags.
    return DecideForObject(GetCheckHooks(), object, true,
                           [](const CJString& path) { return FileExists(path.GetText()); });
}
