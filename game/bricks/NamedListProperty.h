// A list property over an object list found by its registered name when first needed, for lists that belong to
// layers the level files name but this one does not link against (background definitions, particle
// generators). Until such a list is registered the property sees an empty list.
#pragma once

#include "engine/object/ListProperty.h"

class CVirtualArray;

class CNamedListProperty : public CListPropertyABC {
public:
    CNamedListProperty(const char* name, size_t offset, size_t size, size_t ignored, const char* listName,
                       int32_t kind = kPropertyNormal);
    CProperty* Clone() const override { return new CNamedListProperty(*this); }
    CVirtualArray* GetList(const CObject* object) const override;

private:
    const char* m_ListName;
};

// The registered object list of that name (case ignored), or null.
CVirtualArray* FindRegisteredList(const char* listName);
