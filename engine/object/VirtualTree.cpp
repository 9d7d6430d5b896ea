// Node paths of trees and the one-level tree over a flat collection.
#include "engine/object/VirtualTree.h"

#include "engine/object/VirtualArray.h"

// The recursion climbs to the root first and appends names on the way back, so names come out
// root-first; it ends only at the root, so every parent chain must reach it.
CJString CVirtualTree::GetNodePath(int node) {
    if (node == GetRoot())
        return CJString();
    const int parent = GetParent(node);
    CJString path = GetNodePath(parent);
    // The root's path is empty, so children of the root get no leading "/", giving "item" rather
    // than "/item".
    if (parent != GetRoot())
        path += "/";
    path += GetNodeName(node);
    return path;
}

CJString CVirtualTreeToVirtualArrayBridge::GetNodeName(int node) {
    // Node -1 is the bridge's root and is named after the list; every other node is an item index.
    return node == -1 ? m_Array->GetListName() : m_Array->GetItemNameString(node);
}

CJString CVirtualTreeToVirtualArrayBridge::GetNodeDisplayName(int node) {
    return node == -1 ? m_Array->GetListName() : m_Array->GetItemDisplayName(node);
}

int CVirtualTreeToVirtualArrayBridge::GetChildCount(int node) {
    // Only the root has children, which makes the tree one level deep.
    return node == -1 ? m_Array->GetCount() : 0;
}

bool CVirtualTreeToVirtualArrayBridge::IsNodeFlagged(int node) {
    return m_Array->GetItemFlag(node);
}

bool CVirtualTreeToVirtualArrayBridge::GetNodeHook(int node) {
    return m_Array->GetItemHook(node);
}
