// Tolerant list properties over lists found when needed, and the slots where other parts install their lists.
#include "game/progress/ProgressListProperty.h"

#include "engine/object/VirtualArray.h"

namespace {

// One slot per EProgressList value, all null until SetProgressList fills them. Properties read the
// slot each time they need it, so a list installed after the classes are registered is still
// found.
CVirtualArray* g_Lists[static_cast<int>(EProgressList::kCount)] = {};

} // namespace

// A value outside the enum's range is ignored rather than written past the array.
void SetProgressList(EProgressList which, CVirtualArray* list) {
    const int slot = static_cast<int>(which);
    if (slot >= 0 && slot < static_cast<int>(EProgressList::kCount))
        g_Lists[slot] = list;
}

CVirtualArray* GetProgressList(EProgressList which) {
    const int slot = static_cast<int>(which);
    return slot >= 0 && slot < static_cast<int>(EProgressList::kCount) ? g_Lists[slot] : nullptr;
}

CProgressListProperty::CProgressListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                             ProgressListGetter getter, const char* defaultItemName, int32_t kind)
    : CListPropertyABC(name, offset, size, ignored, kind, defaultItemName, nullptr, 0), m_Getter(getter) {
    SetFallBackToDefault(true);
}

CProgressListProperty::CProgressListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                             EProgressList which, const char* defaultItemName, int32_t kind)
    : CListPropertyABC(name, offset, size, ignored, kind, defaultItemName, nullptr, 0), m_Which(which) {
    SetFallBackToDefault(true);
}

CProperty* CProgressListProperty::Clone() const {
    return new CProgressListProperty(*this);
}

// A getter given at construction takes precedence. The getter constructor leaves m_Which at
// kCount, for which GetProgressList answers null, so a null getter there means no list.
CVirtualArray* CProgressListProperty::GetList(const CObject*) const {
    return m_Getter != nullptr ? m_Getter() : GetProgressList(m_Which);
}

// Example: with a default item "Blue" that the list lacks, Find answers a negative index and the
// property falls back to item 0. A missing list gives 0 the same way.
int32_t CProgressListProperty::FindDefaultOrZero(const CObject* object) const {
    if (!HasDefaultItemName())
        return 0;
    CVirtualArray* list = GetList(object);
    const int index = list != nullptr ? list->Find(GetDefaultItemName()) : -1;
    return index < 0 ? 0 : index;
}

void CProgressListProperty::SetDefault(CObject* object) const {
    Member<int32_t>(object) = FindDefaultOrZero(object);
}

// Compares against the same computed index, so when the default item is missing, an index of 0
// counts as the default.
bool CProgressListProperty::IsDefault(const CObject* object) const {
    return GetIndex(object) == FindDefaultOrZero(object);
}

// The text is tried as stored, then as plain text when it is not wide. Blank text or an
// uninstalled list leaves -1. An unmatched name stays -1 only with m_MissingIsNone; otherwise it
// becomes the default item's index or 0.
void CProgressListProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    CVirtualArray* list = GetList(object);
    int index = -1;
    if (list != nullptr && text.IsNotAllWhitespace()) {
        index = list->Find(text);
        if (index == -1 && !text.IsWide())
            index = list->Find(text.GetText());
    }
    if (index < 0 && !m_MissingIsNone)
        index = FindDefaultOrZero(object);
    StoreIndex(object, index);
}
