// The remap list of an object-file array: old names of items and the indexes they now resolve to.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

// An old name of an item and the index it now resolves to (general heap, owned by the list).
struct CRemapListItem {
    CJString m_Name;
    int m_Index;
};

class CRemapList : public CList<CRemapListItem *> {
public:
    using CRemapListItem = ::CRemapListItem;

    CRemapList() = default;
    ~CRemapList() override { DeleteAll(); }

    void Add(const CJString &name, int index);
    using CList<CRemapListItem *>::Add;
    // The index stored for the first item whose name equals the name without regard to case, -1 when none.
    int IndexOf(const CJString &name) const;
    // Deletes the items from the last to the first.
    void DeleteAll();
};
