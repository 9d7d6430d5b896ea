// Shows the items of a collection whose names are paths ("Folder/Sub/Name") as a tree of folders and files, so
// that the browsers can present asset lists folder by folder.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"
#include "engine/object/VirtualTree.h"

#include <cstddef>
#include <vector>

class CVirtualArray;

// One folder: its subfolders (owned) and the indexes of the items directly inside it.
class CDirectoryTreeNode {
public:
    CDirectoryTreeNode(CDirectoryTreeNode* parent, const char* name, size_t nameLength, int handle);
    ~CDirectoryTreeNode();
    CDirectoryTreeNode(const CDirectoryTreeNode&) = delete;
    CDirectoryTreeNode& operator=(const CDirectoryTreeNode&) = delete;

    CJString m_Name;
    CList<CDirectoryTreeNode*> m_Subfolders;
    CList<unsigned int> m_Items;
    CDirectoryTreeNode* m_Parent;
    int m_Handle; // the node's number in the tree interface
};

// Node numbers: the root is -1, numbers below the item count are item indexes, and each other folder is the
// item count plus its place in the order the folders were made.
class CDirectoryTree : public CVirtualTree {
public:
    explicit CDirectoryTree(CVirtualArray* list);
    ~CDirectoryTree() override;
    CDirectoryTree(const CDirectoryTree&) = delete;
    CDirectoryTree& operator=(const CDirectoryTree&) = delete;

    // Takes the folders from the list's item names; only '/' separates folders. The folders are made when the
    // tree is first asked about after this, from the names as they are then, so a list that is scanned again
    // and again does not pay for a tree nobody looks at.
    void Build(CVirtualArray* list);

    int GetRoot() override { return -1; }
    int GetParent(int node) override;
    CJString GetNodeName(int node) override;
    CJString GetNodeDisplayName(int node) override;
    int GetChildCount(int node) override;
    // The folder's items first, then its subfolders; -1 past the end.
    int GetChild(int node, int i) override;
    CVirtualArray* GetArray() override { return m_List; }
    bool IsNodeFlagged(int node) override;
    bool GetNodeHook(int node) override;

    // The folder behind a node number, or null for an item or an unknown number.
    CDirectoryTreeNode* GetFolder(int node);
    CDirectoryTreeNode& GetRootNode() {
        Refresh();
        return m_Root;
    }
    int GetItemCount() {
        Refresh();
        return m_ItemCount;
    }

private:
    bool IsItem(int node) const { return node >= 0 && node < m_ItemCount; }
    CDirectoryTreeNode* FindOrCreateFolder(CDirectoryTreeNode* node, const char* path);
    void DeleteFolders();
    void Refresh() {
        if (m_Stale)
            MakeFolders();
    }
    void MakeFolders();

    CVirtualArray* m_List = nullptr;
    int m_ItemCount = 0;
    bool m_Stale = false;
    CDirectoryTreeNode m_Root;
    std::vector<CDirectoryTreeNode*> m_Folders;    // every folder but the root, by node number
    std::vector<CDirectoryTreeNode*> m_ItemFolder; // the folder of each item
};
