// List properties over lists found by their registered names.
#include "game/bricks/NamedListProperty.h"

#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/VirtualArray.h"

namespace {
// One terminator row and nothing else: the table of the empty list.
const CCodeTableRow kNoRows[] = {{0, nullptr, nullptr}};
}

// A linear search of the registered lists, ignoring case. Entries without a list never match, so
// the search goes on past them.
CVirtualArray* FindRegisteredList(const char* listName) {
    CFileListList& lists = GetFileListList();
    const CJString wanted(listName);
    for (int i = 0, n = lists.GetCount(); i < n; ++i) {
        CFileListListItem* entry = lists.GetEntry(i);
        if (entry->m_List != nullptr && entry->m_Name.CompareNoCase(wanted) == 0)
            return entry->m_List;
    }
    return nullptr;
}

CNamedListProperty::CNamedListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                       const char* listName, int32_t kind)
    : CListPropertyABC(name, offset, size, ignored, kind, nullptr, nullptr, 0), m_ListName(listName) {}

// Looked up on every call, so a list registered after the property was made is found at once.
// Until then all properties share one empty code-table list, which is never null.
CVirtualArray* CNamedListProperty::GetList(const CObject*) const {
    CVirtualArray* list = FindRegisteredList(m_ListName);
    if (list != nullptr)
        return list;
    static CCodeTableList s_Empty(kNoRows);
    return &s_Empty;
}
