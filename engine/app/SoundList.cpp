// The sound list over the files of a folder: the scan, lookups by name with either extension or the file name
// alone, plays, duplicates owned by callers, and unloading that leaves a deferred sound in place.
#include "engine/app/SoundList.h"

#include "engine/app/Sound.h"
#include "engine/app/SoundDevice.h"
#include "engine/files/BlockStream.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileSearch.h"
#include "engine/object/CharArray.h"
#include "engine/object/PerformanceMonitor.h"

#include <algorithm>
#include <cstring>

namespace {

// Adapts the file enumeration to the list: every offered file is added, and IsListed reports names
// already present, compared without case.
class CSoundListEnumerateCallback : public CEnumerateFilesCallback {
public:
    explicit CSoundListEnumerateCallback(CSoundList& list) : m_List(list) {}
    int GetCount() override { return m_List.GetCount(); }
    bool Accept(const char* name, const CFileInformation&) override {
        m_List.AddFoundFile(name);
        return true;
    }
    bool IsListed(const char* name) override { return m_List.IsListed(name); }

private:
    CSoundList& m_List;
};

// The name with ".wav" in place of ".ogg" or the other way round; empty when it ends in neither.
CJString SwapSoundExtension(const CJString& name) {
    const int length = name.GetLength();
    if (length < 4)
        return CJString();
    const CJString extension = name.Mid(length - 4);
    CJString swapped = name.Left(length - 4);
    if (extension.CompareNoCase(".wav") == 0)
        swapped += ".ogg";
    else if (extension.CompareNoCase(".ogg") == 0)
        swapped += ".wav";
    else
        return CJString();
    return swapped;
}

// A negative index is ignored; the result is 0 in every case.
int ReadPlaySoundFromStream(CBlockStream& stream) {
    const int index = stream.ReadListIndex(GetSoundList());
    if (index >= 0)
        GetSoundList().PlayByIndex(index);
    return 0;
}

// Pairs with WritePlaySoundToStream, which writes this marker before the index this reader reads
// back.
CBlockReaderFunction g_PlaySoundFromStream("!PlaySoundFromStream", 3, &ReadPlaySoundFromStream);

} // namespace

CSoundList::CSoundList() = default;

// The tree is built over this list, so it goes before the items it refers to; Load keeps the same
// order.
CSoundList::~CSoundList() {
    m_Tree.reset();
    DeleteItems();
}

// Sounds are deleted through the device so they leave the playing list first; the array is left
// empty.
void CSoundList::DeleteItems() {
    for (CSoundListItem* item : m_Items) {
        if (item->m_Sound)
            GetSoundDevice()->DeleteSound(item->m_Sound);
        delete item;
    }
    m_Items.RemoveAll();
}

// Example: folder "Sounds" and item "hit.wav" give "Sounds/hit.wav"; this relies on Load having
// stripped the folder from the names.
CJString CSoundList::MakeItemPath(int index) const {
    CJString path = m_Folder;
    path += "/";
    path += Item(index)->m_Name;
    return path;
}

// Registration happens once, however often the folder is scanned again. Each call deletes the old
// items and tree, scans the folder without descent and strips the folder prefix. It then sorts the
// names, gives every item a deferred sound and builds the tree; the item count is returned.
int CSoundList::Load(const char* listName, const char* folder, const char* extension, const char* secondExtension) {
    m_Folder = folder;
    if (!m_InRegistry) {
        RegisterWithRegistry(listName, folder);
        m_InRegistry = true;
    }
    CJString searchFolder = m_Folder;
    searchFolder += "/";
    m_Tree.reset();
    DeleteItems();
    CFileSearchSpec spec;
    spec.SetFolder(searchFolder.GetText());
    spec.SetDescentMode(0);
    spec.AddExtension(extension);
    if (secondExtension && *secondExtension)
        spec.AddExtension(secondExtension);
    CSoundListEnumerateCallback callback(*this);
    EnumerateFiles(callback, spec, 0);
    // Example: "Sounds/hit.wav" with prefix "Sounds/" becomes "hit.wav". The prefix comparison
    // ignores case, and a name without the prefix stays whole.
    const int prefix = searchFolder.GetLength();
    for (size_t i = 0; i < m_Items.GetCount(); ++i) {
        CSoundListItem* item = m_Items[i];
        if (item->m_Name.CompareNoCaseN(searchFolder, prefix) == 0)
            item->m_Name = item->m_Name.Mid(prefix);
    }
    // The sorted order is what BinarySearch in Find relies on once m_Sorted is set; the stable
    // sort keeps scan order among names that rank equal.
    std::stable_sort(m_Items.begin(), m_Items.end(), [](const CSoundListItem* a, const CSoundListItem* b) {
        return CVirtualArray::CompareItemNames(a->m_Name, b->m_Name) < 0;
    });
    for (int i = 0; i < GetCount(); ++i) {
        CSoundListItem* item = Item(i);
        item->m_Sound = GetSoundDevice()->CreateSound();
        // Deferred: only the path is remembered, and the file decodes on first use.
        item->m_Sound->LoadFile(MakeItemPath(i).GetText(), false, true, 0);
    }
    m_Sorted = true;
    m_Tree = std::make_unique<CDirectoryTree>(this);
    return GetCount();
}

void CSoundList::AddFoundFile(const char* name) {
    CSoundListItem* item = new CSoundListItem;
    item->m_Name = name;
    m_Items.Add(item);
}

// A linear scan that ignores case.
bool CSoundList::IsListed(const char* name) {
    for (CSoundListItem* item : m_Items)
        if (item->m_Name.CompareNoCase(name) == 0)
            return true;
    return false;
}

// The use is noted and the index is stamped into the sound. After UnloadAll the item has no sound,
// and null is returned.
CSound* CSoundList::GetSound(int index) {
    if (!IsValidIndex(index))
        return nullptr;
    CSoundListItem* item = Item(index);
    item->m_Usage.NoteUse();
    if (item->m_Sound)
        item->m_Sound->SetListIndex(index);
    return item->m_Sound;
}

CSound* CSoundList::GetSoundByName(const char* name) {
    return GetSound(Find(name));
}

// True means the name was found, even when the item has no sound and nothing plays.
bool CSoundList::PlayByName(const char* name) {
    const int index = Find(name);
    if (index < 0)
        return false;
    CSound* sound = GetSound(index);
    if (sound)
        sound->Play(CSound::kPlayUseCopy);
    return true;
}

bool CSoundList::PlayByIndex(int index) {
    if (!IsValidIndex(index))
        return false;
    CSound* sound = GetSound(index);
    if (sound)
        sound->Play(CSound::kPlayUseCopy);
    return true;
}

// The caller owns the returned instance; this only counts it, and ReleaseInstance only decrements
// the count without deleting anything.
CSound* CSoundList::CreateInstance(int index) {
    CSound* source = GetSound(index);
    if (source == nullptr)
        return nullptr;
    // The source loads now, so that the instance shares its samples at once instead of keeping a pointer to a
    // sound that the list may unload before the instance is first used.
    source->EnsureLoaded();
    CSound* instance = GetSoundDevice()->CreateSound();
    instance->CopyFrom(source);
    ++Item(index)->m_Instances;
    return instance;
}

void CSoundList::ReleaseInstance(int index) {
    // The count never drops below zero.
    if (IsValidIndex(index) && Item(index)->m_Instances > 0)
        --Item(index)->m_Instances;
}

int32_t CSoundList::GetInstanceCount(int index) const {
    // An index out of range gives 0.
    return index >= 0 && static_cast<size_t>(index) < m_Items.GetCount() ? Item(index)->m_Instances : 0;
}

// Unlike Unload(index), no deferred sound is put back, so GetSound returns null for every item
// until the next Load.
void CSoundList::UnloadAll() {
    for (CSoundListItem* item : m_Items) {
        if (item->m_Sound)
            GetSoundDevice()->DeleteSound(item->m_Sound);
        item->m_Sound = nullptr;
    }
}

const char* CSoundList::GetItemName(int index) {
    return IsValidIndex(index) ? Item(index)->m_Name.GetText() : nullptr;
}

CJString CSoundList::GetItemNameString(int index) {
    return IsValidIndex(index) ? Item(index)->m_Name : CJString();
}

CJString CSoundList::GetListName() {
    return CJString("Sound List");
}

int CSoundList::Find(const char* name, int hint) {
    return Find(CJString(name ? name : ""), hint);
}

// Four searches run in turn: the exact name with the hint, the other extension, the file name
// alone, then the file name alone under the other extension. Example: asking for "hit.ogg" when
// only "hit.wav" is listed succeeds at the second search.
int CSoundList::Find(const CJString& name, int hint) {
    int index = BinarySearch(name, hint);
    if (index != -1)
        return index;
    static CPerformanceMonitor refinding("SoundReFinding");
    CPerformanceMonitorSpan span(refinding);
    const CJString swapped = SwapSoundExtension(name);
    if (!swapped.IsEmpty() && (index = BinarySearch(swapped)) != -1)
        return index;
    if ((index = FindByFileName(name)) != -1)
        return index;
    if (!swapped.IsEmpty() && (index = FindByFileName(swapped)) != -1)
        return index;
    static CPerformanceMonitor neverFound("SoundReFinding_NeverFound");
    // The empty span records each miss in its own monitor.
    neverFound.Begin();
    neverFound.End();
    return -1;
}

bool CSoundList::IsItemLoaded(int index) {
    // Loaded means the item has a sound and that sound's kFlagLoaded is set.
    return IsValidIndex(index) && Item(index)->m_Sound && Item(index)->m_Sound->IsLoaded();
}

void CSoundList::LoadWithReferences(int index) {
    if (!IsValidIndex(index) || !Item(index)->m_Sound)
        return;
    Item(index)->m_Sound->EnsureLoaded();
    Item(index)->m_Loaded = 1;
    Item(index)->m_Sound->SetListIndex(index);
}

void CSoundList::DoItemAction(int index) {
    PlayByIndex(index);
}

CObjectFileArrayUsage* CSoundList::GetUsage(int index) {
    return IsValidIndex(index) ? &Item(index)->m_Usage : nullptr;
}

// This only loads the sound; null is always returned.
CObject* CSoundList::Load(int index) {
    if (IsValidIndex(index) && Item(index)->m_Sound)
        Item(index)->m_Sound->EnsureLoaded();
    return nullptr;
}

// Only loaded items are affected. The sound is replaced by a new deferred one for the same path,
// so the item can still be played and reloads on next use.
void CSoundList::Unload(int index) {
    if (!IsItemLoaded(index))
        return;
    CSoundListItem* item = Item(index);
    item->m_Usage.NoteUnload();
    item->m_Loaded = 0;
    GetSoundDevice()->DeleteSound(item->m_Sound);
    item->m_Sound = GetSoundDevice()->CreateSound();
    item->m_Sound->LoadFile(MakeItemPath(index).GetText(), false, true, 0);
}

// The marks are reset for every item.
void CSoundList::ClearWantedFlags() {
    for (CSoundListItem* item : m_Items) {
        item->m_Usage.m_Wanted = 0;
        item->m_Usage.m_ReferencesVisited = 0;
    }
}

bool CSoundList::IsWanted(int index) {
    return IsValidIndex(index) && Item(index)->m_Usage.m_Wanted != 0;
}

uint8_t CSoundList::GetUsageStateA(int index) {
    return IsValidIndex(index) ? Item(index)->m_Usage.m_StateA : 0;
}

void CSoundList::SetUsageStateA(int index, uint8_t value) {
    if (IsValidIndex(index))
        Item(index)->m_Usage.m_StateA = value;
}

void CSoundList::Declare(const char* listName, const char* folderSpecification, uint32_t) {
    // Both names must be non-empty; the flags are ignored, and the extensions are always ".wav"
    // and ".ogg".
    if (listName && *listName && folderSpecification && *folderSpecification)
        Load(listName, folderSpecification, ".wav", ".ogg");
}

// Registers only; no folder is scanned and no item is made.
void CSoundList::DeclareNamed(const char* listName, const char* folder) {
    if (!m_InRegistry) {
        RegisterWithRegistry(listName, folder);
        m_InRegistry = true;
    }
}

int32_t CSoundList::GetItemSize(int index) {
    // An item without a sound counts as 0.
    return IsValidIndex(index) && Item(index)->m_Sound ? Item(index)->m_Sound->GetDataSize() : 0;
}

CSoundList& GetSoundList() {
    // Created on first use and never deleted.
    static CSoundList* s_List = new CSoundList;
    return *s_List;
}

int CPlaySoundMessage::GetClassMessageId() {
    // The id is looked up once, on the first call.
    static const int s_Id = GetMessageId("CPlaySoundMessage");
    return s_Id;
}

void WritePlaySoundToStream(CBlockStream& stream, int index) {
    // The marker goes first so that reading the stream dispatches to ReadPlaySoundFromStream,
    // which then reads this index and plays it.
    stream.WriteMarker(&g_PlaySoundFromStream, 0);
    stream.WriteListIndex(index, GetSoundList());
}
