// The list of skin theme names, made on first use, and the property that names one.
#include "game/menus/SkinThemeList.h"

CSkinThemeList::CSkinThemeList() : CObjectArrayTemplate("Skin Themes", "Resources") {}

CSkinThemeList& GetSkinThemeList() {
    // A function-local static is built on the first call and lives until program exit, so every
    // skin theme property and caller shares this one list.
    static CSkinThemeList list;
    return list;
}

// Every property of this kind looks names up in the shared skin theme list; noneByDefault only
// changes how -1 is handled below.
CSkinThemeListProperty::CSkinThemeListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                               bool noneByDefault)
    : CListProperty(name, offset, size, ignored, &GetSkinThemeList()), m_NoneByDefault(noneByDefault) {}

void CSkinThemeListProperty::SetDefault(CObject* object) const {
    // In none mode the default stores -1, where the base would choose item 0.
    if (m_NoneByDefault)
        StoreIndex(object, -1);
    else
        CListProperty::SetDefault(object);
}

bool CSkinThemeListProperty::IsDefault(const CObject* object) const {
    return m_NoneByDefault ? GetIndex(object) == -1 : CListProperty::IsDefault(object);
}

bool CSkinThemeListProperty::ShouldWrite(const CObject* object) const {
    // In none mode the value is written only when a theme is chosen, or when the property is
    // marked to write even its default.
    return m_NoneByDefault ? GetIndex(object) != -1 || GetWriteEvenWhenDefault() : CListProperty::ShouldWrite(object);
}

void CSkinThemeListProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    // Blank text reads back as -1, so the empty value written for none survives a save and a load;
    // any other text is looked up by name.
    if (m_NoneByDefault && text.IsAllWhitespace())
        StoreIndex(object, -1);
    else
        CListProperty::ParseValue(object, text, stream);
}
