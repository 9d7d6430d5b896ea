// Object lists: the lazy folder scan that turns object files into sorted named entries, the load-on-demand
// fetch with its guards against failed and self-referring files, and the creation of new entries and files.
#include "engine/files/ObjectFileArray.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/EnumerateFilesCallbackTemplate.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/InflateLimit.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/GamePlugIn.h"
#include "engine/object/Message.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/Object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Names that begin with '.', '/' or '\' are paths of their own, not relative to the list's folder.
bool IsOwnPath(const CJString& name) {
    const unsigned int first = name.GetAtOrZeroIfEmpty(0);
    return first == '.' || first == '/' || first == '\\';
}

// The extension text split at ','; each piece gets its dot.
std::vector<CJString> SplitExtensions(const char* text) {
    std::vector<CJString> extensions;
    if (text == nullptr || *text == 0)
        return extensions;
    const CJString all(text);
    int start = 0;
    for (;;) {
        const int comma = all.FindChar(',', start);
        CJString extension(".");
        extension += all.Mid(start, comma < 0 ? all.GetLength() - start : comma - start);
        extensions.push_back(extension);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return extensions;
}

int LastSeparator(const CJString& name) {
    const int end = name.GetLength() - 1;
    return std::max(name.FindChar('/', end, false), name.FindChar('\\', end, false));
}

// The entry's name as its file is named: the scan's dash put back in front of the last path part, so that
// such an entry is read from and saved to the file it was found as.
CJString GetFileNameOfEntry(const CObjectFileArrayItem& entry) {
    CJString name(entry.m_Name);
    if (entry.m_Dashed)
        name.Insert(LastSeparator(name) + 1, '-');
    return name;
}

void RemoveExtensions(CJString& name, const std::vector<CJString>& extensions) {
    for (const CJString& extension : extensions)
        name.RemoveSuffixNoCase(extension);
}

} // namespace

CObjectFileArray::~CObjectFileArray() {
    if (m_Registered)
        CFileListList::Unregister(this);
}

int CObjectFileArray::Find(const CJString& name, int hint) {
    const int index = CSimpleVirtualArray::Find(name, hint);
    return index != -1 ? index : m_RemapList.IndexOf(name);
}

// One comparison serves both forms, so that a search by text meets the order the scan sorted by.
int CObjectFileArray::Find(const char* name, int hint) {
    return Find(CJString(name), hint);
}

void CObjectFileArray::AddOldName(const CJString& oldName, const CJString& currentName) {
    m_RemapList.Add(oldName, FindOrFatal(currentName));
}

void CObjectFileArray::BroadcastItemAdded(int index) {
    CItemAddedToVirtualArrayMessage message(this, index);
    BroadcastToGamePlugIns(message);
}

void CObjectFileArray::RegisterWithRegistry(const char* name, const char* folder) {
    m_Registered = true;
    GetFileListList().Register(name, folder, this, nullptr, 0);
}

CObjectFileArrayItem::~CObjectFileArrayItem() {
    delete m_Object;
}

CObjectArrayBase::CObjectArrayBase(const char* listName, const char* folder) : m_ListName(listName) {
    RegisterWithRegistry(listName, folder);
}

CObjectArrayBase::~CObjectArrayBase() {
    delete m_Tree;
    m_Tree = nullptr;
    DeleteAllEntries();
}

void CObjectArrayBase::ScanIfPending() {
    if (!m_ScanPending)
        return;
    // Cleared first: the scan itself counts and names the entries it makes.
    m_ScanPending = false;
    ScanFolder(m_DeclaredFolder, m_EnumerationFlags);
}

void CObjectArrayBase::ScanFolder(const CJString& folderPattern, uint32_t flags) {
    CJString displayName = m_ListName;
    if (displayName.IsEmpty())
        if (const CFileListListItem* entry = GetFileListList().FindByArray(this))
            displayName = entry->m_Name;
    CJString message("Enumerating ");
    message += displayName;
    message += "...";
    PrintLoadingMessage(message);

    m_Scanned = true;
    DeleteAllEntries();

    m_BaseFolder = folderPattern;
    m_ScanFolder = folderPattern;
    const int bar = folderPattern.FindChar('|');
    if (bar >= 0) {
        // "Resources|Fonts": names are relative to Resources, the files lie below Resources/Fonts.
        m_BaseFolder = folderPattern.Left(bar);
        m_ScanFolder.MakePath(m_BaseFolder, folderPattern.Mid(bar + 1));
    }

    std::vector<CJString> extensions = SplitExtensions(GetFileExtensions());
    if (ListsFolders())
        EnumerateInto(m_ScanFolder, CJString(), flags, true);
    else
        for (const CJString& extension : extensions)
            EnumerateInto(m_ScanFolder, extension, flags);

    if (m_Entries.IsEmpty()) {
        const CJString cache(GetCacheFolderName());
        CJString folder;
        folder.MakePath(cache, m_BaseFolder);
        m_BaseFolder = folder;
        folder.MakePath(cache, m_ScanFolder);
        m_ScanFolder = folder;
        extensions = SplitExtensions(GetCacheExtension());
        for (const CJString& extension : extensions)
            EnumerateInto(m_ScanFolder, extension, flags);
    }

    CJString prefix(m_BaseFolder);
    if (prefix.IsNotEmpty() && prefix.GetAt(prefix.GetLength() - 1) != '/')
        prefix += '/';
    // Each name is compared with the one before it and put in the index of whole names while both are fresh in
    // the cache: archives and most folders list their names in order, and a list of big folders would otherwise
    // be walked twice more, for the check and for the index. Names out of order leave the index to be built when
    // it is first needed.
    bool ordered = true;
    const CJString* previous = nullptr;
    m_NameIndex.Clear(m_Entries.GetCount());
    int index = 0;
    for (CObjectFileArrayItem* entry : m_Entries) {
        CJString& name = entry->m_Name;
        if (prefix.IsNotEmpty())
            name.RemovePrefixNoCase(prefix);
        RemoveExtensions(name, extensions);
        const int last = LastSeparator(name);
        if (name.IsNotEmpty() && name.GetAtOrZeroIfEmpty(last + 1) == '-') {
            name.Delete(last + 1, 1);
            entry->m_Dashed = true;
        }
        ordered = ordered && !name.IsWide() && (previous == nullptr || previous->CompareNoCase(name) < 0);
        if (ordered)
            m_NameIndex.Add(name.GetText(), index++);
        previous = &name;
    }

    if (const char* extra = GetExtraFolder()) {
        const size_t first = m_Entries.GetCount();
        const std::vector<CJString> ownExtensions = SplitExtensions(GetFileExtensions());
        for (const CJString& extension : ownExtensions)
            EnumerateInto(CJString(extra), extension, flags | FILE_ABSOLUTE);
        for (size_t i = first; i < m_Entries.GetCount(); ++i)
            RemoveExtensions(m_Entries[i]->m_Name, ownExtensions);
        ordered = ordered && m_Entries.GetCount() == first;
    }

    SortAndRemoveDuplicates(ordered);
    m_NameIndexValid = ordered;
    RebuildTree();
}

void CObjectArrayBase::EnumerateInto(const CJString& folder, const CJString& extension, uint32_t flags, bool folders) {
    CFileSearchSpec spec;
    // The enumeration takes the folder part of the spec up to its last separator.
    CJString searched(folder);
    if (searched.IsNotEmpty() && searched.GetAt(searched.GetLength() - 1) != '/')
        searched += '/';
    spec.SetFolder(searched.GetText());
    spec.AddExtension(extension.GetText());
    if (folders) {
        // Item folders are the dashed ones; plain subfolders only group them.
        spec.m_FoldersOnly = 1;
        spec.SetNamePrefix("-");
    }
    CEnumerateFilesCallbackTemplate<CObjectArrayBase> callback(*this);
    EnumerateFiles(callback, spec, flags);
}

int CObjectArrayBase::FindByFileName(const CJString& name) {
    // The index is built over the entries, which a pending scan has yet to make.
    ScanIfPending();
    // Wide names compare by their characters, which the byte index does not know.
    if (name.IsWide())
        return CObjectFileArray::FindByFileName(name);
    if (!UpdateNameIndex(true))
        return CObjectFileArray::FindByFileName(name);
    const char* wanted = name.GetText();
    for (const char* p = wanted; *p; ++p)
        if (*p == '/' || *p == '\\')
            wanted = p + 1;
    return m_FileNameIndex.Find(wanted);
}

bool CObjectArrayBase::UpdateNameIndex(bool fileNames) {
    // A load that finds every name it looks for never needs the index of file names, so each is built apart.
    bool& valid = fileNames ? m_FileNameIndexValid : m_NameIndexValid;
    CFoldedNameIndex& index = fileNames ? m_FileNameIndex : m_NameIndex;
    if (valid && index.GetCount() <= m_Entries.GetCount())
        return true;
    index.Clear(m_Entries.GetCount());
    // The first entry of a name answers, as a scan from the front would.
    for (size_t i = 0; i < m_Entries.GetCount(); ++i) {
        const CJString& entryName = m_Entries[i]->m_Name;
        if (entryName.IsWide()) {
            index.Clear();
            return false;
        }
        const char* text = entryName.GetText();
        if (fileNames)
            for (const char* p = text; *p; ++p)
                if (*p == '/' || *p == '\\')
                    text = p + 1;
        index.Add(text, static_cast<int>(i));
    }
    valid = true;
    return true;
}

int CObjectArrayBase::FindByFileName(const char* name) {
    return FindByFileName(CJString(name));
}

void CObjectArrayBase::SortAndRemoveDuplicates(bool strictlyOrderedNarrowNames) {
    m_FileNameIndexValid = m_NameIndexValid = false;
    // Narrow names in strictly rising order need no sort, and none of them can equal its neighbour.
    if (strictlyOrderedNarrowNames) {
        m_Sorted = true;
        m_NamesSortedAndUnique = true;
        return;
    }
    const auto before = [](const CObjectFileArrayItem* a, const CObjectFileArrayItem* b) {
        return CompareItemNames(a->m_Name, b->m_Name) < 0;
    };
    // Archives and most folders list their names in order already; only a list without equal names may skip the
    // sort, as the sort may put equal names in another order.
    bool strictlyOrdered = true;
    for (size_t i = 1; i < m_Entries.GetCount() && strictlyOrdered; ++i)
        strictlyOrdered = before(m_Entries[i - 1], m_Entries[i]);
    if (!strictlyOrdered)
        std::sort(m_Entries.begin(), m_Entries.end(), before);
    m_Sorted = true;
    m_FileNameIndexValid = m_NameIndexValid = false;
    for (size_t i = m_Entries.GetCount(); i-- > 1;) {
        if (m_Entries[i]->m_Name.CompareNoCase(m_Entries[i - 1]->m_Name) == 0) {
            delete m_Entries[i];
            m_Entries.RemoveAt(i);
        }
    }
    m_NamesSortedAndUnique = true;
}

void CObjectArrayBase::RebuildTree() {
    if (m_Tree == nullptr)
        m_Tree = new CDirectoryTree(this);
    m_Tree->Build(this);
}

void CObjectArrayBase::AddFile(const char* name, const CFileInformation&) {
    auto* entry = new CObjectFileArrayItem();
    entry->m_Name = name;
    m_Entries.Append(entry);
    m_Sorted = false;
    m_FileNameIndexValid = m_NameIndexValid = false;
    m_NamesSortedAndUnique = false;
}

// Names found twice (on disk and in an archive, or with two extensions) collapse once the scan has sorted them.
bool CObjectArrayBase::IsListed(const char*) {
    return false;
}

// Asked once per item loaded or saved, so it takes the text up to the first ',' without splitting the rest.
CJString CObjectArrayBase::GetFirstExtension() {
    const char* text = GetFileExtensions();
    if (text == nullptr || *text == 0)
        return CJString();
    const char* comma = std::strchr(text, ',');
    CJString extension(".");
    extension.Append(text, comma ? static_cast<int>(comma - text) : static_cast<int>(std::strlen(text)));
    return extension;
}

const char* CObjectArrayBase::GetItemName(int index) {
    ScanIfPending();
    return IsValidIndex(index) ? GetEntry(index)->m_Name.GetText() : nullptr;
}

CJString CObjectArrayBase::GetItemNameString(int index) {
    ScanIfPending();
    return IsValidIndex(index) ? GetEntry(index)->m_Name : CJString();
}

int CObjectArrayBase::BinarySearch(const CJString& name, int hint) {
    const int count = GetCount();
    // A scan leaves the names sorted with no two equal, so the one entry the search would reach is the one the
    // index of whole names gives; the index holds every entry only when no two names are equal.
    if (m_NamesSortedAndUnique && !name.IsWide() && UpdateNameIndex(false) &&
        m_NameIndex.GetCount() == m_Entries.GetCount()) {
        // Items are loaded in name order and often name their neighbours, so the entry found last and the one
        // after it are tried before the hash, whose slots lie all over a big list's index.
        for (int at = m_LastFound; at >= 0 && at < count && at - m_LastFound < 2; ++at)
            if (StrICmp(GetEntry(at)->m_Name.GetText(), name.GetText()) == 0)
                return m_LastFound = at;
        const int found = m_NameIndex.Find(name.GetText());
        if (found >= 0)
            m_LastFound = found;
        return found;
    }
    // Two narrow names compare as the folded bytes, which is what the general comparison comes down to for them.
    const bool narrow = !name.IsWide();
    return BinarySearchNames(count, name.GetAt(0) == '!', hint, [&](int i) {
        const CJString& entryName = GetEntry(i)->m_Name;
        return narrow && !entryName.IsWide() ? StrICmp(entryName.GetText(), name.GetText())
                                             : CompareItemNames(entryName, name);
    });
}

CJString CObjectArrayBase::GetListName() {
    ScanIfPending();
    return m_ListName;
}

const char* CObjectArrayBase::GetFolder() {
    ScanIfPending();
    return m_BaseFolder.GetText();
}

CClassInfo* CObjectArrayBase::GetObjectClass(int index) {
    ScanIfPending();
    if (!IsValidIndex(index) || GetEntry(index)->m_Object == nullptr)
        return nullptr;
    return GetEntry(index)->m_Object->GetClassInfo();
}

bool CObjectArrayBase::IsItemLoaded(int index) {
    ScanIfPending();
    return IsValidIndex(index) && GetEntry(index)->m_Object != nullptr;
}

bool CObjectArrayBase::IsItemLoading(int index) {
    ScanIfPending();
    return IsValidIndex(index) && GetEntry(index)->m_Loading;
}

CDirectoryTree* CObjectArrayBase::GetTree() {
    ScanIfPending();
    return m_Tree;
}

int CObjectArrayBase::GetCount() {
    ScanIfPending();
    return static_cast<int>(m_Entries.GetCount());
}

CObject* CObjectArrayBase::GetAt(int index) {
    ScanIfPending();
    if (m_Entries.IsEmpty())
        return nullptr;
    if (!IsValidIndex(index))
        index = 0;
    CObjectFileArrayItem* entry = GetEntry(index);
    if (entry->m_Failed)
        return ReportFailedEntry(entry);
    if (entry->m_Loading) {
        CJString text("Got stuck in an infinite loop while trying to load \"");
        text += GetItemName(index);
        text += "\".  This is usually caused by that file refering to itself.  The actions in this file need to be "
                "re-scripted to go through a canned object or relay or some other indirect method";
        FatalDataError("Fatal Error", text.GetText());
        std::exit(-1);
    }
    if (entry->m_Object == nullptr) {
        LoadItem(index);
        // A fatal list stops at the first fetch of a file that failed, not only at the next one.
        if (entry->m_Failed)
            return ReportFailedEntry(entry);
    }
    entry->m_Usage.NoteUse();
    return entry->m_Object;
}

CObject* CObjectArrayBase::ReportFailedEntry(CObjectFileArrayItem* entry) {
    m_LastError = entry->m_Error;
    if (!m_FatalOnLoadError)
        return nullptr;
    FatalDataError("Fatal Error", m_LastError.IsEmpty() ? "Error loading file" : m_LastError.GetText());
    std::exit(-1);
}

void CObjectArrayBase::LoadItem(int index) {
    ScanIfPending();
    if (!IsValidIndex(index))
        return;
    CObjectFileArrayItem* entry = GetEntry(index);
    if (entry->m_Object != nullptr || entry->m_Loading)
        return;
    entry->m_Loading = true;
    CJString path;
    const CJString fileName = GetFileNameOfEntry(*entry);
    if (IsOwnPath(fileName))
        path = fileName;
    else
        path.MakePath(m_BaseFolder, fileName);
    CJString folder, name;
    SplitPath(path, &folder, &name);
    if (folder.IsEmpty() && IsOwnPath(path) && path.GetAt(0) != '.')
        folder = path.Left(1);
    CObject* object = nullptr;
    {
        CInflateLimit limit(m_InflateLimit != 0 ? m_InflateLimit : CInflateLimit::GetCurrent());
        object = LoadObjectFile(folder, name, &entry->m_Object);
    }
    entry->m_Object = object;
    if (object == nullptr) {
        entry->m_Failed = true;
        entry->m_Error = m_LastError;
    }
    entry->m_Loading = false;
    entry->m_Usage.NoteLoad();
}

void CObjectArrayBase::NameFileInLastError(const CJString& folder, const CJString& fileName) {
    CJString path;
    path.MakePath(folder, fileName, GetFirstExtension());
    if (m_LastError.IsEmpty())
        m_LastError = "Error loading file";
    m_LastError += " (in \"";
    m_LastError += path;
    m_LastError += "\")";
}

CObject* CObjectArrayBase::LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) {
    CJString path;
    path.MakePath(folder, fileName, GetFirstExtension());
    CJString error;
    CObject* object = CreateObjectFromFile(path.GetText(), 0, false, slot, true, m_FatalOnLoadError, &error);
    if (object == nullptr) {
        m_LastError = error;
        return nullptr;
    }
    // An object of another class is never handed out as the element class, fatal list or not.
    if (!object->IsKindOf(GetElementClass())) {
        m_LastError = "File contains invalid class type of ";
        m_LastError += object->GetClassInfo()->GetName();
        *slot = nullptr;
        delete object;
        return nullptr;
    }
    return object;
}

void CObjectArrayBase::LoadWithReferences(int index) {
    ScanIfPending();
    if (m_Entries.IsEmpty() || index == -1)
        return;
    if (!IsValidIndex(index))
        index = 0;
    CObjectFileArrayItem* entry = GetEntry(index);
    entry->m_Usage.m_Wanted = 1;
    CObject* object = GetAt(index);
    if (object != nullptr && entry->m_Usage.m_ReferencesVisited == 0) {
        entry->m_Usage.m_ReferencesVisited = 1;
        object->NotifyProperties();
    }
}

CObjectFileArrayUsage* CObjectArrayBase::GetUsage(int index) {
    ScanIfPending();
    return IsValidIndex(index) ? &GetEntry(index)->m_Usage : nullptr;
}

void CObjectArrayBase::Unload(int index) {
    ScanIfPending();
    if (!IsValidIndex(index))
        return;
    CObjectFileArrayItem* entry = GetEntry(index);
    if (entry->m_Object == nullptr)
        return;
    delete entry->m_Object;
    entry->m_Object = nullptr;
    entry->m_Usage.NoteUnload();
    entry->m_Loading = false;
}

void CObjectArrayBase::ClearWantedFlags() {
    ScanIfPending();
    for (CObjectFileArrayItem* entry : m_Entries) {
        entry->m_Usage.m_Wanted = 0;
        entry->m_Usage.m_ReferencesVisited = 0;
    }
}

bool CObjectArrayBase::IsWanted(int index) {
    ScanIfPending();
    return IsValidIndex(index) && GetEntry(index)->m_Usage.m_Wanted != 0;
}

uint8_t CObjectArrayBase::GetUsageStateA(int index) {
    ScanIfPending();
    return IsValidIndex(index) ? GetEntry(index)->m_Usage.m_StateA : 0;
}

void CObjectArrayBase::SetUsageStateA(int index, uint8_t value) {
    ScanIfPending();
    if (IsValidIndex(index))
        GetEntry(index)->m_Usage.m_StateA = value;
}

bool CObjectArrayBase::GetPathOfObject(const CObject* object, CJString& path) {
    if (m_ScanPending || object == nullptr || !object->IsKindOf(GetElementClass()))
        return false;
    const int index = FindIndexOfObject(object);
    return index != -1 && GetItemPath(index, path);
}

int CObjectArrayBase::FindIndexOfObject(const CObject* object) {
    if (m_ScanPending || object == nullptr)
        return -1;
    for (size_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i]->m_Object == object)
            return static_cast<int>(i);
    return -1;
}

void CObjectArrayBase::Declare(const char* listName, const char* folderSpecification, uint32_t flags) {
    m_ScanPending = true;
    m_DeclaredFolder = folderSpecification;
    m_EnumerationFlags = flags;
    if (listName != nullptr && *listName != 0) {
        m_ListName = listName;
        RegisterWithRegistry(listName, nullptr);
    }
}

void CObjectArrayBase::DeclareNamed(const char* listName, const char* folder) {
    m_ListName = listName;
    RegisterWithRegistry(listName, folder);
}

void CObjectArrayBase::RenameItem(int index, const CJString& name) {
    ScanIfPending();
    if (!IsValidIndex(index))
        return;
    GetEntry(index)->m_Name = name;
    GetEntry(index)->m_Dashed = false;
    m_Sorted = false;
    m_FileNameIndexValid = m_NameIndexValid = false;
    m_NamesSortedAndUnique = false;
}

bool CObjectArrayBase::GetItemPath(int index, CJString& path) {
    ScanIfPending();
    if (!IsValidIndex(index))
        return false;
    const CJString name = GetFileNameOfEntry(*GetEntry(index));
    CJString extension = GetFirstExtension();
    if (extension.IsEmpty())
        extension = ".";
    path.MakePath(IsOwnPath(name) ? CJString() : m_BaseFolder, name, extension);
    return true;
}

void CObjectArrayBase::DeleteAllEntries() {
    for (size_t i = m_Entries.GetCount(); i-- > 0;)
        delete m_Entries[i];
    m_Entries.RemoveAll();
    m_FileNameIndexValid = m_NameIndexValid = false;
    m_NamesSortedAndUnique = false;
    // A tree over the old entries would name items that no longer exist.
    if (m_Tree != nullptr)
        m_Tree->Build(this);
}

int CObjectArrayBase::AddObject(CObject* object, const CJString& name) {
    ScanIfPending();
    auto* entry = new CObjectFileArrayItem();
    entry->m_Name = name;
    entry->m_Object = object;
    const int index = static_cast<int>(m_Entries.Append(entry));
    m_Sorted = false;
    m_FileNameIndexValid = m_NameIndexValid = false;
    m_NamesSortedAndUnique = false;
    RebuildTree();
    return index;
}

int CObjectArrayBase::AddNew(const CJString& name) {
    ScanIfPending();
    if (!IsSafeItemName(name))
        return -1;
    CJString entryName(name);
    const CJString extension = GetFirstExtension();
    if (extension.IsNotEmpty())
        entryName.RemoveSuffixNoCase(extension);
    CObject* object = GetElementClass()->CreateObject();
    if (object == nullptr)
        return -1;
    object->SetDefaults();
    const int index = AddObject(object, entryName);
    SaveObject(object);
    return index;
}

CNewFileOptionsCObject* CObjectArrayBase::CreateNewFileOptions() {
    ScanIfPending();
    const CJString extension = GetFirstExtension();
    if (extension.GetLength() < 2)
        return nullptr;
    auto* options = new CNewFileOptionsCObject();
    options->m_RootFolder = m_BaseFolder;
    options->m_Extension = extension;
    options->m_BaseClass = GetElementClass();
    options->m_ClassToCreate = GetElementClass();
    options->m_KindName = GetElementClass()->GetDisplayName();
    return options;
}

int CObjectArrayBase::Duplicate(CNewFileOptionsCObject* options) {
    ScanIfPending();
    if (options == nullptr)
        return -1;
    // The dialog's result path carries the chosen location; a request filled by hand may name only the file.
    CJString entryName = options->m_ResultPath.IsNotEmpty() ? options->m_ResultPath : options->m_Name;
    // The new file must stay inside the list's folder, as the level and brick lists require too.
    if (!IsSafeItemName(entryName))
        return -1;
    const CJString extension = GetFirstExtension();
    if (extension.IsNotEmpty())
        entryName.RemoveSuffixNoCase(extension);
    CObject* object = nullptr;
    if (options->GetTemplate() != nullptr) {
        object = options->GetTemplate()->Duplicate();
    } else if (options->m_ClassToCreate != nullptr) {
        object = options->m_ClassToCreate->CreateObject();
        if (object != nullptr)
            object->SetDefaults();
    }
    if (object == nullptr)
        return -1;
    const int index = AddObject(object, entryName);
    SaveObject(object);
    BroadcastItemAdded(index);
    return index;
}

namespace {

bool IsItemNameSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

bool IsSafeItemName(const CJString& name) {
    const char* text = name.GetText();
    if (text == nullptr || *text == 0 || IsItemNameSeparator(*text))
        return false;
    // A drive or stream name ("C:...") would leave the folder as surely as an absolute path.
    for (const char* c = text; *c != 0; ++c)
        if (*c == ':')
            return false;
    // No part of the path may climb out: ".." between separators (or at either end) is refused.
    const char* part = text;
    for (const char* c = text;; ++c) {
        if (*c == 0 || IsItemNameSeparator(*c)) {
            const size_t length = static_cast<size_t>(c - part);
            if (length == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*c == 0)
                break;
            part = c + 1;
        }
    }
    return true;
}
