// The names of the window skin themes ("<name>.JWindowSkin" in "Resources"), so that layouts and option objects
// can name the theme of their frames. This is the stand-in that the window toolkit's theme list replaces: it
// holds the names only, and nothing here loads or draws a theme.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/Object.h"

struct CSkinThemeFileExtension {
    static const char* GetFileExtensions() { return "JWindowSkin"; }
};

class CSkinThemeList : public CObjectArrayTemplate<CObject, CSkinThemeFileExtension> {
public:
    CSkinThemeList();
};

CSkinThemeList& GetSkinThemeList();
