// The theme specifier takes its theme straight from the skin theme list.
#include "engine/ui/ThemeSpecifier.h"

#include "engine/ui/SkinThemeList.h"

CThemeSpecifier::CThemeSpecifier(int themeIndex) : CJWindow(nullptr) {
    if (CSkinTheme* theme = GetSkinThemeList().GetTheme(themeIndex))
        m_Theme = theme;
}
