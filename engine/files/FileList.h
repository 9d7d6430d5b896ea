// A list of the files an enumeration found (CFileList): names sorted without regard to case, handed out one
// by one in a play order that is the name order, a shuffle or a caller's order, with a folder tree for the
// browsers. The music list builds on it.
#pragma once

#include "engine/files/FileSearch.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"
#include "engine/object/VirtualArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDirectoryTree;

struct CFileListItem {
    CJString m_Name;
    int32_t m_Value = 0; // the file size
};

// Orders two items for a caller's play order: negative, zero or positive as for qsort.
using FileListCompareFunction = int (*)(const CFileListItem& a, const CFileListItem& b);

class CFileList : public CSimpleVirtualArray {
public:
    enum : int {
        kOrderByName = 0,
        kOrderShuffled = 1,
        kOrderSortedByName = 2,
        kOrderByComparison = 3,
    };

    CFileList();
    ~CFileList() override;

    // Enumerates the spec (disk and archives, FILE_* flags) into a fresh list whose names are relative to the
    // spec's folder, and prepares the play order. Returns the number of files.
    int Scan(const CFileSearchSpec& spec, int orderMode, FileListCompareFunction comparison = nullptr,
             uint32_t flags = 0);
    // The next name of the play order, or null when the list is empty. A preferred name that the list holds is
    // handed out now, the rest of the order staying as it was. A finished round starts again (reshuffled in
    // shuffled mode).
    const char* GetNext(const char* preferred = nullptr);
    // The name handed out last, or null.
    const char* GetCurrent();
    // The searched folder joined with an item name; the text lives until the next call on this list.
    const char* GetFullPath(int index);
    const char* GetNextFullPath(const char* preferred = nullptr);
    // A new play order; a round never begins with the item that ended the previous one (two or more items).
    void Shuffle();

    using CSimpleVirtualArray::Add;
    int Add(const char* name, int32_t value);

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    CDirectoryTree* GetTree() override { return m_DirectoryTree.get(); }
    int GetCount() override { return static_cast<int>(m_Items.GetCount()); }

    const CFileListItem* GetItem(int index) const { return m_Items[static_cast<size_t>(index)]; }
    const char* GetRoot() const { return m_Root.c_str(); }
    int GetOrderMode() const { return m_OrderMode; }
    int GetPosition() const { return m_Position; }
    bool IsScanning() const { return m_Scanning; }

private:
    void DeleteItems();
    void SortOrder(FileListCompareFunction comparison);

    std::string m_Root;
    CList<CFileListItem*> m_Items;
    std::vector<int> m_Order;
    int m_Position = -1;
    int m_Last = -1;
    int m_OrderMode = kOrderByName;
    std::unique_ptr<CDirectoryTree> m_DirectoryTree;
    bool m_Scanning = false;
    std::string m_FullPath;
};

// Adds every match of an enumeration to a CFileList, each name once.
class CFileListEnumerateCallback : public CEnumerateFilesCallback {
public:
    explicit CFileListEnumerateCallback(CFileList& list) : m_List(list) {}
    int GetCount() override { return m_List.GetCount(); }
    bool Accept(const char* name, const CFileInformation& information) override;
    bool IsListed(const char* name) override;

private:
    CFileList& m_List;
};
