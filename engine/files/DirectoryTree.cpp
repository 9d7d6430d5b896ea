// The folder tree over a collection of path-named items.
#include "engine/files/DirectoryTree.h"

#include "engine/files/Settings.h"
#include "engine/object/CharArray.h"
#include "engine/object/VirtualArray.h"

#include <cstring>

// The name is copied from the first nameLength characters of name, so a path segment can be passed
// in place without cutting it out first.
CDirectoryTreeNode::CDirectoryTreeNode(CDirectoryTreeNode* parent, const char* name, size_t nameLength, int handle)
    : m_Name(name, static_cast<int>(nameLength)), m_Parent(parent), m_Handle(handle) {}

// Each subfolder's own destructor deletes its subfolders in turn, so deleting a node frees its
// whole subtree; items are plain indexes and are not owned.
CDirectoryTreeNode::~CDirectoryTreeNode() {
    for (CDirectoryTreeNode* subfolder : m_Subfolders)
        delete subfolder;
}

// The root has no parent and the node number -1; construction only records the list, so no folder
// exists until the tree is first asked about.
CDirectoryTree::CDirectoryTree(CVirtualArray* list) : m_Root(nullptr, "", 0, -1) {
    Build(list);
}

CDirectoryTree::~CDirectoryTree() {
    DeleteFolders();
}

// Deleting the root's subfolders frees every folder recorded in m_Folders, so that vector is
// emptied to keep no pointers to freed folders; the root is a member and only loses its
// subfolders.
void CDirectoryTree::DeleteFolders() {
    for (CDirectoryTreeNode* subfolder : m_Root.m_Subfolders)
        delete subfolder;
    m_Root.m_Subfolders.RemoveAll();
    m_Folders.clear();
    m_ItemFolder.clear();
}

void CDirectoryTree::Build(CVirtualArray* list) {
    m_List = list;
    m_Stale = true;
}

void CDirectoryTree::MakeFolders() {
    // Counting the items may scan the list, which asks for a new build: the names are read after that.
    CVirtualArray* list = m_List;
    m_ItemCount = list ? list->GetCount() : 0;
    // Clearing the flag after counting drops any rebuild request the count raised, since the names
    // are read below anyway.
    m_Stale = false;
    DeleteFolders();
    m_Root.m_Name = list ? list->GetListName() : CJString();
    m_Root.m_Items.RemoveAll();
    // Every item starts in the root, where an item without a slash, or with a null name, stays.
    m_ItemFolder.assign(static_cast<size_t>(m_ItemCount), &m_Root);
    for (int i = 0; i < m_ItemCount; ++i) {
        const char* name = list->GetItemName(i);
        // The last slash splits the folder path from the file name: "A/B/c" goes into folder B
        // inside folder A.
        const char* slash = name ? strrchr(name, '/') : nullptr;
        CDirectoryTreeNode* folder = &m_Root;
        if (slash != nullptr) {
            folder = FindOrCreateFolder(&m_Root, CJString(name, static_cast<int>(slash - name)).GetText());
        }
        folder->m_Items.Add(static_cast<unsigned int>(i));
        m_ItemFolder[static_cast<size_t>(i)] = folder;
    }
}

// Walks one segment per loop, matching by exact length and case-insensitively, so "Art" and "art"
// share one folder named by the first spelling met; an empty segment, as in "A//c", makes a folder
// with an empty name.
CDirectoryTreeNode* CDirectoryTree::FindOrCreateFolder(CDirectoryTreeNode* node, const char* path) {
    while (true) {
        const char* slash = strchr(path, '/');
        const size_t length = slash ? static_cast<size_t>(slash - path) : strlen(path);
        CDirectoryTreeNode* found = nullptr;
        for (CDirectoryTreeNode* subfolder : node->m_Subfolders) {
            if (static_cast<size_t>(subfolder->m_Name.GetLength()) == length &&
                StrNICmp(subfolder->m_Name.GetText(), path, length) == 0) {
                found = subfolder;
                break;
            }
        }
        if (found == nullptr) {
            // The number is taken before the push, so m_Folders[handle - item count] is this
            // folder: with 3 items the first folder made is 3, the next 4.
            found = new CDirectoryTreeNode(node, path, length, m_ItemCount + static_cast<int>(m_Folders.size()));
            node->m_Subfolders.Add(found);
            m_Folders.push_back(found);
        }
        if (slash == nullptr)
            return found;
        node = found;
        path = slash + 1;
    }
}

CDirectoryTreeNode* CDirectoryTree::GetFolder(int node) {
    Refresh();
    if (node == -1)
        return &m_Root;
    // Item numbers and negative numbers other than -1 fail the first test, so the unsigned
    // difference is only used when it is a true place; with 3 items, node 5 is m_Folders[2].
    const size_t place = static_cast<size_t>(node) - static_cast<size_t>(m_ItemCount);
    return node >= m_ItemCount && place < m_Folders.size() ? m_Folders[place] : nullptr;
}

int CDirectoryTree::GetParent(int node) {
    Refresh();
    if (IsItem(node))
        return m_ItemFolder[static_cast<size_t>(node)]->m_Handle;
    CDirectoryTreeNode* folder = GetFolder(node);
    // The root and unknown numbers answer -1, the same number as the root itself.
    return folder && folder->m_Parent ? folder->m_Parent->m_Handle : -1;
}

CJString CDirectoryTree::GetNodeName(int node) {
    Refresh();
    if (IsItem(node)) {
        const char* name = m_List->GetItemName(node);
        return CJString(name ? GetFileNameFromPath(name) : "");
    }
    CDirectoryTreeNode* folder = GetFolder(node);
    return folder ? folder->m_Name : CJString();
}

CJString CDirectoryTree::GetNodeDisplayName(int node) {
    Refresh();
    if (IsItem(node)) {
        CJString name = m_List->GetItemDisplayName(node);
        return CJString(GetFileNameFromPath(name.GetText()));
    }
    CDirectoryTreeNode* folder = GetFolder(node);
    return folder ? folder->m_Name : CJString();
}

int CDirectoryTree::GetChildCount(int node) {
    Refresh();
    if (IsItem(node))
        return 0;
    CDirectoryTreeNode* folder = GetFolder(node);
    return folder ? static_cast<int>(folder->m_Items.GetCount() + folder->m_Subfolders.GetCount()) : 0;
}

int CDirectoryTree::GetChild(int node, int i) {
    Refresh();
    CDirectoryTreeNode* folder = IsItem(node) ? nullptr : GetFolder(node);
    if (folder == nullptr || i < 0)
        return -1;
    const size_t place = static_cast<size_t>(i);
    if (place < folder->m_Items.GetCount())
        return static_cast<int>(folder->m_Items[place]);
    // Place is at least the item count here, so the subtraction does not wrap; with 2 items, i = 2
    // is the first subfolder.
    if (place - folder->m_Items.GetCount() < folder->m_Subfolders.GetCount())
        return folder->m_Subfolders[place - folder->m_Items.GetCount()]->m_Handle;
    return -1;
}

bool CDirectoryTree::IsNodeFlagged(int node) {
    Refresh();
    // Folders always count as flagged; only items ask the list.
    return IsItem(node) ? m_List->GetItemFlag(node) : true;
}

bool CDirectoryTree::GetNodeHook(int node) {
    Refresh();
    return IsItem(node) ? m_List->GetItemHook(node) : true;
}
