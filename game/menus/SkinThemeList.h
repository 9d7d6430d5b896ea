// The names of the window skin themes ("<name>.JWindowSkin" in "Resources"), so that layouts and option objects
// can name the theme of their frames. This is the stand-in that the window toolkit's theme list replaces: it
// holds the names only, and nothing here loads or draws a theme.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ListProperty.h"
#include "engine/object/Object.h"

struct CSkinThemeFileExtension {
    static const char* GetFileExtensions() { return "JWindowSkin"; }
};

class CSkinThemeList : public CObjectArrayTemplate<CObject, CSkinThemeFileExtension> {
public:
    CSkinThemeList();
};

CSkinThemeList& GetSkinThemeList();

// A property naming a skin theme by name. Touching the owner's properties does not load the theme, since no
// theme class exists yet. With noneByDefault the empty value is none (-1) and is written empty; otherwise the
// default is item 0.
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
