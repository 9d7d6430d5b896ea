// CThemeSpecifier is a short-lived parentless window whose theme is the skin theme at an index of the skin theme
// list: windows built with it as their parent take that theme.
#pragma once

#include "engine/ui/JWindow.h"

class CThemeSpecifier : public CJWindow {
public:
    explicit CThemeSpecifier(int themeIndex);
};
