// The file list: scanning, sorting, the play order and full paths.
#include "engine/files/FileList.h"

#include "engine/files/DirectoryTree.h"
#include "engine/files/Settings.h"
#include "engine/object/CharArray.h"
#include "engine/object/Random.h"

#include <algorithm>
#include <cstring>

CFileList::CFileList() = default;

// The directory tree is built over this list, so it is released first, while the items it was made
// from still exist.
CFileList::~CFileList() {
    m_DirectoryTree.reset();
    DeleteItems();
}

// The list owns its items, so each one is deleted before the pointers are dropped.
void CFileList::DeleteItems() {
    for (CFileListItem* item : m_Items)
        delete item;
    m_Items.RemoveAll();
}

// Returns the new item's index. Duplicates are not checked here; Found filters them through
// IsListed before Accept calls this.
int CFileList::Add(const char* name, int32_t value) {
    CFileListItem* item = new CFileListItem;
    item->m_Name = name;
    item->m_Value = value;
    return static_cast<int>(m_Items.Add(item));
}

const char* CFileList::GetItemName(int index) {
    return IsValidIndex(index) ? m_Items[static_cast<size_t>(index)]->m_Name.GetText() : nullptr;
}

CJString CFileList::GetItemNameString(int index) {
    return IsValidIndex(index) ? m_Items[static_cast<size_t>(index)]->m_Name : CJString();
}

int CFileList::Scan(const CFileSearchSpec& spec, int orderMode, FileListCompareFunction comparison, uint32_t flags) {
    // A null folder becomes the empty root, which turns off the prefix stripping below and leaves
    // names as they were enumerated.
    m_Root = spec.GetFolder() ? spec.GetFolder() : "";
    m_OrderMode = orderMode;
    DeleteItems();
    m_Order.clear();
    // These resets stop GetNext and GetCurrent from using the old round. A last index of -1 also
    // means the first shuffle never has to retry.
    m_Position = -1;
    m_Last = -1;
    m_Scanning = true;
    CFileListEnumerateCallback callback(*this);
    EnumerateFiles(callback, spec, flags);
    m_Scanning = false;

    const size_t count = m_Items.GetCount();
    const int rootLength = static_cast<int>(m_Root.size());
    for (CFileListItem* item : m_Items) {
        // Names come back relative to the data folder, so the spec's folder is cut off without
        // regard to case. For example, root "music/" (6 characters) turns "Music/a.ogg" into
        // "a.ogg"; names that do not start with the root stay whole.
        if (rootLength > 0 && item->m_Name.CompareNoCaseN(m_Root.c_str(), rootLength) == 0)
            item->m_Name = item->m_Name.Mid(rootLength);
    }
    // The order the sorted lookups search in, for wide names too.
    std::stable_sort(m_Items.begin(), m_Items.end(), [](const CFileListItem* a, const CFileListItem* b) {
        return CompareItemNames(a->m_Name, b->m_Name) < 0;
    });
    m_Sorted = true;

    // The play order holds item indexes. It starts as the identity, which for name order already
    // is the sorted order.
    m_Order.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_Order[i] = static_cast<int>(i);
    switch (orderMode) {
    case kOrderByName:
        m_Position = 0;
        break;
    case kOrderShuffled:
        Shuffle();
        break;
    default:
        // Modes 2 and 3 hand out from the start as well; otherwise the first GetNext would read before the order.
        SortOrder(orderMode == kOrderByComparison ? comparison : nullptr);
        m_Position = 0;
        break;
    }

    m_DirectoryTree = std::make_unique<CDirectoryTree>(this);
    return static_cast<int>(count);
}

void CFileList::SortOrder(FileListCompareFunction comparison) {
    // Only the indexes are sorted, not the items, so every index still names the same item. With
    // no comparison function the order is by name without regard to case, and ties keep their
    // name-sort order.
    std::stable_sort(m_Order.begin(), m_Order.end(), [&](int a, int b) {
        const CFileListItem& first = *m_Items[static_cast<size_t>(a)];
        const CFileListItem& second = *m_Items[static_cast<size_t>(b)];
        return comparison ? comparison(first, second) < 0
                          : StrICmp(first.m_Name.GetText(), second.m_Name.GetText()) < 0;
    });
}

void CFileList::Shuffle() {
    m_Position = 0;
    const size_t count = m_Items.GetCount();
    m_Order.resize(count);
    // Reshuffles until the round does not open with the item handed out last. For example, with
    // three items and m_Last 2, any order starting with 2 is thrown away. With fewer than two
    // items no such order exists, hence the count check.
    while (true) {
        for (size_t i = 0; i < count; ++i)
            m_Order[i] = static_cast<int>(i);
        for (size_t j = 0; j < count; ++j)
            std::swap(m_Order[j], m_Order[GetRandom().GetInt(static_cast<uint32_t>(count))]);
        if (count < 2 || m_Order[0] != m_Last)
            return;
    }
}

const char* CFileList::GetNext(const char* preferred) {
    const int count = GetCount();
    if (count == 0)
        return nullptr;
    // Before the first call, or once the position runs past the last entry, a new round starts. In
    // shuffled mode that round gets a fresh order.
    if (m_Position < 0 || m_Position >= count) {
        if (m_OrderMode == kOrderShuffled)
            Shuffle();
        else
            m_Position = 0;
    }
    if (preferred != nullptr) {
        const int index = Find(preferred, -1);
        // Find gives -1 for an unknown name, which no order entry equals, so an unknown preferred
        // name is ignored.
        auto place = std::find(m_Order.begin(), m_Order.end(), index);
        if (index >= 0 && place != m_Order.end()) {
            const int i = static_cast<int>(place - m_Order.begin());
            // When the preferred entry was already handed out this round, taking it out shifts the
            // later entries down one. The position therefore steps back to keep pointing at the
            // next entry due.
            if (i < m_Position)
                --m_Position;
            // Moves the preferred entry to the position, so it is handed out now while the other
            // entries keep their relative order.
            MoveElement(m_Order.data(), sizeof(int), static_cast<size_t>(m_Position), static_cast<size_t>(i));
        }
    }
    m_Last = m_Order[static_cast<size_t>(m_Position)];
    ++m_Position;
    return GetItemName(m_Last);
}

const char* CFileList::GetCurrent() {
    return GetItemName(m_Last);
}

const char* CFileList::GetFullPath(int index) {
    const char* name = GetItemName(index);
    if (name == nullptr)
        return nullptr;
    char path[1024];
    // When JoinPath fails, null is returned instead of a partial path.
    if (!JoinPath(path, sizeof(path), m_Root.c_str(), name))
        return nullptr;
    // The text is kept in m_FullPath, so each call overwrites the string that the previous call
    // returned.
    m_FullPath = path;
    return m_FullPath.c_str();
}

const char* CFileList::GetNextFullPath(const char* preferred) {
    if (GetNext(preferred) == nullptr)
        return nullptr;
    // GetNext left the index it handed out in m_Last.
    return GetFullPath(m_Last);
}

bool CFileListEnumerateCallback::Accept(const char* name, const CFileInformation& information) {
    // The size is narrowed to 32 bits. Every name is accepted because Found has already refused
    // the duplicates.
    m_List.Add(name, static_cast<int32_t>(information.m_Size));
    return true;
}

bool CFileListEnumerateCallback::IsListed(const char* name) {
    const int count = m_List.GetCount();
    // A linear search without regard to case over every item added so far.
    for (int i = 0; i < count; ++i) {
        if (StrICmp(m_List.GetItemName(i), name) == 0)
            return true;
    }
    return false;
}
