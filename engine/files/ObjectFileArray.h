// Named lists of objects read on demand from the object files of a data folder: CObjectFileArray (the list
// interface with old-name remapping), CObjectArrayBase (entries, folder scan and loading over CObject) and the
// typed templates that fix the element class and the file extensions of each kind of asset.
#pragma once

#include "engine/files/FileSearch.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/FoldedNameIndex.h"
#include "engine/object/JString.h"
#include "engine/object/ObjectFileArrayUsage.h"
#include "engine/object/RemapList.h"
#include "engine/object/VirtualArray.h"

#include <cstdint>

class CClassInfo;
class CDirectoryTree;
class CObject;
class CNewFileOptionsCObject;
class CImageBrowserItemBridge;

class CObjectFileArray : public CSimpleVirtualArray {
public:
    CObjectFileArray() = default;
    // Leaves the registry of lists when the list had joined it.
    ~CObjectFileArray() override;

    // The entries first; a name no entry has may be an old name that the remap list resolves.
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;
    // The current name must exist (a missing one is the not-found report).
    void AddOldName(const CJString& oldName, const CJString& currentName);
    bool IsObjectFileList() override { return true; }

    virtual CObjectFileArrayUsage* GetUsage(int index) = 0;
    virtual CObject* Load(int index) = 0;
    virtual void Unload(int index) = 0;
    virtual void ClearWantedFlags() = 0;
    virtual bool IsWanted(int index) = 0;
    virtual uint8_t GetUsageStateA(int index) = 0;
    virtual void SetUsageStateA(int index, uint8_t value) = 0;
    virtual CClassInfo* GetElementClass() = 0;
    // The file an object of this list was loaded from or is saved to; false when the list does not hold it.
    virtual bool GetPathOfObject(const CObject* object, CJString& path) = 0;
    // -1 when the object is not a loaded entry, and always while the folder still has to be scanned.
    virtual int FindIndexOfObject(const CObject* object) = 0;
    // False while a folder scan is pending.
    virtual bool IsReady() = 0;
    // Marks the list for a scan of the folder pattern on its next access. A list name joins the list
    // to the registry (without a folder of its own).
    virtual void Declare(const char* listName, const char* folderSpecification, uint32_t flags) = 0;
    // Names the list and joins it to the registry with the folder the registry will declare.
    virtual void DeclareNamed(const char* listName, const char* folder) = 0;

    // Tells the game plug-ins that the list has a new item.
    void BroadcastItemAdded(int index);
    // The image browser's view of one entry (the caller deletes it): lists with pictures make their own; the
    // others answer null and are not offered to the image browser.
    virtual bool HasBrowserItems() { return false; }
    virtual CImageBrowserItemBridge* CreateBrowserItem(int /*index*/) { return nullptr; }

protected:
    // Enters the list in the registry; the list leaves it again when destroyed.
    void RegisterWithRegistry(const char* name, const char* folder);

    CRemapList m_RemapList;

private:
    bool m_Registered = false;
};

// One entry of an object list: a file found by the scan (or added) and its object once loaded.
struct CObjectFileArrayItem {
    CObjectFileArrayItem() = default;
    ~CObjectFileArrayItem();
    CObjectFileArrayItem(const CObjectFileArrayItem&) = delete;
    CObjectFileArrayItem& operator=(const CObjectFileArrayItem&) = delete;

    CJString m_Name;       // relative to the base folder, '/' between folders, no extension
    bool m_Dashed = false; // the file's name begins with the '-' that the entry name leaves out
    CObject* m_Object = nullptr;
    bool m_Loading = false;
    bool m_Failed = false;
    CJString m_Error;
    CObjectFileArrayUsage m_Usage;
};

// The behaviour every object list shares, over objects of any class: the element class and the extension text
// come from the typed template below. Every operation first runs a pending folder scan.
class CObjectArrayBase : public CObjectFileArray {
public:
    CObjectArrayBase() = default;
    // Names the list and enters it in the registry with its folder text.
    CObjectArrayBase(const char* listName, const char* folder);
    ~CObjectArrayBase() override;

    // The comma-separated extensions of the list's files, without dots ("TGA,RLA"); the first is that of new files.
    virtual const char* GetFileExtensions() = 0;
    // The extension a scan looks for in the cache folder when the list's own folder holds nothing.
    virtual const char* GetCacheExtension() { return "property"; }
    // A second folder to scan, used as given (not under the data folder); its entries keep their path.
    virtual const char* GetExtraFolder() { return nullptr; }
    // Lists whose items are folders (a sequence is a folder "-<name>" of images) scan for folders, not files.
    virtual bool ListsFolders() { return false; }

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    // The sorted search over the entries' own names, without a copy of each name it passes.
    int BinarySearch(const CJString& name, int hint = -1) override;
    using CObjectFileArray::BinarySearch;
    CJString GetListName() override;
    const char* GetFolder() override;
    bool HoldsObjects() override { return true; }
    using CVirtualArray::GetObject;
    CObject* GetObject(int index) override { return GetAt(index); }
    // The class of the loaded object; null when nothing is loaded there.
    CClassInfo* GetObjectClass(int index) override;
    bool IsItemLoaded(int index) override;
    bool IsItemLoading(int index) override;
    CDirectoryTree* GetTree() override;
    void LoadWithReferences(int index) override;
    void RemoveAll() override { DeleteAllEntries(); }
    int Add(const CJString& name) override { return AddNew(name); }
    int Add(const char* name) override { return AddNew(CJString(name)); }
    CNewFileOptionsCObject* CreateNewFileOptions() override;
    int Duplicate(CNewFileOptionsCObject* options) override;
    int GetCount() override;

    CObjectFileArrayUsage* GetUsage(int index) override;
    CObject* Load(int index) override { return GetAt(index); }
    void Unload(int index) override;
    void ClearWantedFlags() override;
    bool IsWanted(int index) override;
    uint8_t GetUsageStateA(int index) override;
    void SetUsageStateA(int index, uint8_t value) override;
    bool GetPathOfObject(const CObject* object, CJString& path) override;
    int FindIndexOfObject(const CObject* object) override;
    bool IsReady() override { return !m_ScanPending; }
    void Declare(const char* listName, const char* folderSpecification, uint32_t flags) override;
    void DeclareNamed(const char* listName, const char* folder) override;

    // The load-on-demand fetch. Null for an empty list; an index out of range means entry 0. A failed entry is
    // fatal unless the list is not fatal on load errors; so is an entry asked for while its own file is read.
    CObject* GetAt(int index);
    // Reads the entry's file unless it is loaded or loading; a failure marks the entry failed.
    virtual void LoadItem(int index);
    // Reads folder/fileName + first extension into an object stored in the slot before its properties are read.
    // Null, with the list's last error set, when the file is missing or broken or holds another class.
    virtual CObject* LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot);
    // Renamed entries keep their place until the next scan.
    void RenameItem(int index, const CJString& name);
    // The entry's file: the base folder (unless the name is a path of its own), the name and the first extension.
    bool GetItemPath(int index, CJString& path);
    bool IsFatalOnLoadError() const { return m_FatalOnLoadError; }
    // A list that is not fatal returns null for entries that fail and keeps the message as its last error.
    void SetFatalOnLoadError(bool fatal) { m_FatalOnLoadError = fatal; }
    const CJString& GetLastError() const { return m_LastError; }
    // The most a compressed file of the list may inflate to while it loads (0: the engine's default); a list of
    // files from outside sets kMaxInflatedOutsideFile, so that a small file cannot claim gigabytes. A file over
    // it is refused, with the size it would take in its error.
    void SetInflateLimit(uint64_t bytes) { m_InflateLimit = bytes; }
    void DeleteAllEntries();

    // A new default object of the element class under the name (a trailing first extension is dropped),
    // saved to its file at once. The index of the new entry, -1 when the class makes no object.
    int AddNew(const CJString& name);
    // Appends an entry holding the object (now owned by the list); it stays at the end until the next scan.
    int AddObject(CObject* object, const CJString& name);

    // A name found by its file-name part ("Boat" for "Sub/Boat") through a hash index, so that a miss costs no
    // scan of the list.
    int FindByFileName(const CJString& name) override;
    int FindByFileName(const char* name) override;

    // The receivers of the folder scan's enumeration.
    void AddFile(const char* name, const CFileInformation& information);
    bool IsListed(const char* name);

protected:
    void ScanIfPending();
    void ScanFolder(const CJString& folderPattern, uint32_t flags);
    CObjectFileArrayItem* GetEntry(int index) { return m_Entries[static_cast<size_t>(index)]; }
    // The first extension with its dot, or empty when the list has none.
    CJString GetFirstExtension();
    // Ends the last error with the file that failed to load (folder/fileName + first extension), so that a list's
    // report of a broken file names it.
    void NameFileInLastError(const CJString& folder, const CJString& fileName);

    CDynamicArray<CObjectFileArrayItem*> m_Entries;
    CJString m_BaseFolder;
    CJString m_ScanFolder;
    CJString m_ListName;
    CDirectoryTree* m_Tree = nullptr;
    bool m_Scanned = false;
    bool m_ScanPending = false;
    CJString m_DeclaredFolder;
    uint32_t m_EnumerationFlags = 0;
    CJString m_LastError;
    bool m_FatalOnLoadError = true;
    uint64_t m_InflateLimit = 0;
    // File-name parts of the entry names, and the whole names; each is rebuilt on its first use after the entries
    // or their names changed.
    CFoldedNameIndex m_FileNameIndex;
    CFoldedNameIndex m_NameIndex;
    bool m_FileNameIndexValid = false;
    bool m_NameIndexValid = false;
    int m_LastFound = -1; // the entry the index found last
    // The scan sorted the names and removed equal ones, and nothing changed them since.
    bool m_NamesSortedAndUnique = false;

private:
    void EnumerateInto(const CJString& folder, const CJString& extension, uint32_t flags, bool folders = false);
    // Sorts the entries by name and keeps the first of equal names; the caller may already know that the names
    // are narrow and strictly in order.
    void SortAndRemoveDuplicates(bool strictlyOrderedNarrowNames = false);
    // Brings the index of file names or of whole names up to date; false when an entry name is wide, which the
    // byte indexes do not know.
    bool UpdateNameIndex(bool fileNames);
    void RebuildTree();
    // Reports a failed entry as the fetch must: fatal, or null with the list's last error set.
    CObject* ReportFailedEntry(CObjectFileArrayItem* entry);
};

// The list of objects of class T (which must have a static SGetClassInfo) in files with the extensions that
// E::GetFileExtensions() names.
template <class T, class E> class CObjectArrayBaseTemplate : public CObjectArrayBase {
public:
    using CObjectArrayBase::CObjectArrayBase;

    const char* GetFileExtensions() override { return E::GetFileExtensions(); }
    CClassInfo* GetElementClass() override { return T::SGetClassInfo(); }
    T* GetAt(int index) { return static_cast<T*>(CObjectArrayBase::GetAt(index)); }
};

template <class T, class E> class CObjectArrayTemplate : public CObjectArrayBaseTemplate<T, E> {
public:
    using CObjectArrayBaseTemplate<T, E>::CObjectArrayBaseTemplate;
};

// The extension of general object files ("Ship.Object.txt").
struct CObjectFileExtension {
    static const char* GetFileExtensions() { return "Object.txt"; }
};

// The list of general objects: settings objects of any class, one per file such as "Brick Layer.Object.txt".
class CGeneralObjectArray : public CObjectArrayBaseTemplate<CObject, CObjectFileExtension> {
public:
    using CObjectArrayBaseTemplate<CObject, CObjectFileExtension>::CObjectArrayBaseTemplate;
};

// True when an item name given in the editor stays inside the list's folder: not empty, not absolute, no drive
// and no ".." part.
bool IsSafeItemName(const CJString& name);
