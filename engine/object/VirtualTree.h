// The tree interface over nodes identified by integers (the root is -1) that browsers show, and the bridge
// that shows a flat collection as a one-level tree.
#pragma once

#include "engine/object/JString.h"

class CVirtualArray;

class CVirtualTree {
public:
    virtual ~CVirtualTree() = default;

    virtual int GetRoot() = 0;
    virtual int GetParent(int node) = 0;
    virtual CJString GetNodeName(int node) = 0;
    virtual CJString GetNodeDisplayName(int node) = 0;
    // The names from below the root down to the node, joined by "/"; empty for the root.
    virtual CJString GetNodePath(int node);
    virtual int GetChildCount(int node) = 0;
    virtual int GetChild(int node, int i) = 0;
    virtual CVirtualArray *GetArray() = 0;
    // A hook without a named purpose; every tree answers 0.
    virtual int GetNodeHookValue() { return 0; }
    virtual bool IsNodeFlagged(int node) = 0;
    // Passes on the per-item hook of the collection.
    virtual bool GetNodeHook(int node) = 0;
};

// Shows a collection (not owned) as a tree whose root holds every item.
class CVirtualTreeToVirtualArrayBridge : public CVirtualTree {
public:
    explicit CVirtualTreeToVirtualArrayBridge(CVirtualArray *array) : m_Array(array) {}

    int GetRoot() override { return -1; }
    int GetParent(int) override { return -1; }
    CJString GetNodeName(int node) override;
    CJString GetNodeDisplayName(int node) override;
    int GetChildCount(int node) override;
    int GetChild(int node, int i) override { return node == -1 ? i : -1; }
    CVirtualArray *GetArray() override { return m_Array; }
    bool IsNodeFlagged(int node) override;
    bool GetNodeHook(int node) override;

private:
    CVirtualArray *m_Array;
};
