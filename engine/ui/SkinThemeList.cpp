// The skin theme list, made on first use, its theme lookups and the property that names a theme.
#include "engine/ui/SkinThemeList.h"

#include "engine/ui/JWindow.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinThemeBrowserItem.h"

CSkinThemeList::CSkinThemeList() : CObjectArrayTemplate("Skin Themes", "Resources") {}

CSkinTheme* CSkinThemeList::GetTheme(int index) {
    // The fetch scans a pending folder first, answers null for no items and takes item 0 for an index out of
    // range; load failures and self-references are reported by its standard rules.
    CObject* object = CObjectArrayBase::GetAt(index);
    return object != nullptr && object->IsKindOf(CSkinTheme::SGetClassInfo()) ? static_cast<CSkinTheme*>(object)
                                                                              : nullptr;
}

CImageBrowserItemBridge* CSkinThemeList::CreateBrowserItem(int index) {
    return new CSkinThemeBrowserItem(this, index);
}

CObject* CSkinThemeList::LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) {
    CObject* object = CObjectArrayTemplate::LoadObjectFile(folder, fileName, slot);
    if (object == nullptr)
        NameFileInLastError(folder, fileName);
    return object;
}

CSkinTheme* CSkinThemeList::GetThemeByName(const char* name) {
    return GetTheme(FindOrFatal(name));
}

CSkinThemeList& GetSkinThemeList() {
    static CSkinThemeList list;
    return list;
}

CSkinTheme* MakeDefaultSkinTheme(const char* name, CScreenWindow* root) {
    CSkinTheme* theme = GetSkinThemeList().GetThemeByName(name);
    CJWindow::SetDefaultTheme(theme);
    if (root != nullptr)
        root->SetTheme(theme);
    return theme;
}

CSkinThemeListProperty::CSkinThemeListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                               bool noneByDefault)
    : CListProperty(name, offset, size, ignored, &GetSkinThemeList()), m_NoneByDefault(noneByDefault) {}

void CSkinThemeListProperty::SetDefault(CObject* object) const {
    if (m_NoneByDefault)
        StoreIndex(object, -1);
    else
        CListProperty::SetDefault(object);
}

bool CSkinThemeListProperty::IsDefault(const CObject* object) const {
    return m_NoneByDefault ? GetIndex(object) == -1 : CListProperty::IsDefault(object);
}

bool CSkinThemeListProperty::ShouldWrite(const CObject* object) const {
    return m_NoneByDefault ? GetIndex(object) != -1 || GetWriteEvenWhenDefault() : CListProperty::ShouldWrite(object);
}

void CSkinThemeListProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    if (m_NoneByDefault && text.IsAllWhitespace())
        StoreIndex(object, -1);
    else
        CListProperty::ParseValue(object, text, stream);
}
