// The remap list of old item names.
#include "engine/object/RemapList.h"

// Duplicate names are kept; the list owns the new item and frees it in DeleteAll.
void CRemapList::Add(const CJString &name, int index) {
    CList<CRemapListItem *>::Add(new CRemapListItem{name, index});
}

int CRemapList::IndexOf(const CJString &name) const {
    for (const CRemapListItem *item : *this)
        if (item->m_Name.CompareNoCase(name) == 0)
            return item->m_Index;
    return -1;
}

void CRemapList::DeleteAll() {
    while (GetCount()) {
        // The item is freed before its pointer is removed.
        delete (*this)[GetCount() - 1];
        RemoveAt(GetCount() - 1);
    }
}
