// The skin themes of the data ("<name>.JWindowSkin" files, registered by the game as "Skin Themes" in
// "Resources"), loaded on demand, and the property with which layouts and option objects name one of them.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ListProperty.h"
#include "engine/ui/SkinTheme.h"

class CImageBrowserItemBridge;

struct CSkinThemeFileExtension {
    static const char* GetFileExtensions() { return "JWindowSkin"; }
};

class CSkinThemeList : public CObjectArrayTemplate<CSkinTheme, CSkinThemeFileExtension> {
public:
    CSkinThemeList();

    // The theme at the index, loaded on first use: null for an empty list (or, when the list does not stop on load
    // errors, for a theme that failed to load); an index out of range (negative ones too) gives item 0.
    CSkinTheme* GetTheme(int index);
    // The named theme; a name the list lacks stops the game with the not-found report.
    CSkinTheme* GetThemeByName(const char* name);
    // The asset browser's live preview of the theme at the index (the caller deletes it).
    bool HasBrowserItems() override { return true; }
    CImageBrowserItemBridge* CreateBrowserItem(int index) override;
    // A failed load's message ends with the file it came from, so that a broken theme file can be found.
    CObject* LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) override;
};

CSkinThemeList& GetSkinThemeList();

class CScreenWindow;
// Makes the named theme of the list the toolkit's default theme and the root screen window's theme (root may be
// null); a name the list lacks stops the game with the not-found report.
CSkinTheme* MakeDefaultSkinTheme(const char* name, CScreenWindow* root);

// A property naming a skin theme. Touching the owner's properties does not load the theme. With noneByDefault the
// empty value is none (-1) and is written empty; otherwise the default is item 0.
class CSkinThemeListProperty : public CListProperty {
public:
    CSkinThemeListProperty(const char* name, size_t offset, size_t size, size_t ignored, bool noneByDefault);
    CSkinThemeListProperty(const CSkinThemeListProperty& other) = default;

    CProperty* Clone() const override { return new CSkinThemeListProperty(*this); }
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    bool ShouldWrite(const CObject* object) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void NotifyMember(CObject*) const override {}

private:
    bool m_NoneByDefault;
};
