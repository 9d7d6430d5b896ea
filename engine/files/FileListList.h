// The registry of every object list (CFileListList): it gives each list its folder at start-up, loads or
// disposes all lists together and finds the list that holds an object. Also the hooks through which objects
// find the file they belong to and are saved there.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"
#include "engine/object/VirtualArray.h"

#include <cstdint>

class CObject;
class CObjectFileArray;
class CVirtualTree;

struct CFileListListItem {
    CJString m_Name;
    CJString m_Folder; // declared on the list by ApplyFolders; may be empty
    CObjectFileArray *m_List = nullptr;
    CVirtualTree *m_Tree = nullptr;
    uint8_t m_Flag = 0;
};

class CFileListList : public CSimpleVirtualArray {
public:
    CFileListList();
    ~CFileListList() override;

    const char *GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    int GetCount() override { return static_cast<int>(m_Entries.GetCount()); }

    // Appends an entry and returns its index (an entry without a list only holds its place; every pass skips
    // it). The first registration of the process installs the registry's
    // file-name hook.
    int Register(const char *name, const char *folder, CObjectFileArray *list, CVirtualTree *tree, uint8_t flag);
    // Removes every entry of a list that is being destroyed; nothing once the registry itself is gone.
    static void Unregister(CObjectFileArray *list);
    CFileListListItem *FindByArray(const CObjectFileArray *list);
    int IndexOfArray(const CObjectFileArray *list);
    CFileListListItem *GetEntry(int index) { return &m_Entries[static_cast<size_t>(index)]; }
    // The first list, in registration order, that holds the object as a loaded entry.
    bool FindObject(const CObject *object, int &listIndex, int &entryIndex);
    bool GetFileNameOfObject(const CObject *object, CJString &path);
    // Declares every list that was registered with a folder on that folder.
    void ApplyFolders();
    void ClearAllWantedFlags();
    void LoadAll(bool withReferences);
    // Unloads the lists from the last registered to the first; lists not scanned yet are left alone.
    void DisposeAll();

private:
    CList<CFileListListItem> m_Entries;
};

CFileListList &GetFileListList();

// Writes the path of the object's file and answers true when the hook knows the object.
using ObjectFileNameHook = bool (*)(const CObject *object, CJString &path);
// Answers true when the hook decided for the object; result then holds the answer.
using ObjectFileDecisionHook = bool (*)(CObject *object, bool &result);

void AddObjectFileNameHook(ObjectFileNameHook hook);
void AddSaveObjectHook(ObjectFileDecisionHook hook);
void AddCheckObjectFileHook(ObjectFileDecisionHook hook);

// The first file-name hook that knows the object gives its path.
bool GetObjectFileName(const CObject *object, CJString &path);
// A save hook's answer, else the object written to the file that GetObjectFileName gives; false when none.
bool SaveObject(CObject *object);
// A check hook's answer, else whether the object's file exists (on disk or in a mounted archive); true when
// the object has no file.
bool CheckObjectFile(CObject *object);

// Whether the object's file may be written (editors change only what can be saved): a check hook's answer,
// else, for an object with a file, whether that file exists and its place can be written; true without a file.
bool CanSaveObject(CObject *object);

// A line of the start-up loading messages.
void PrintLoadingMessage(const CJString &text);
