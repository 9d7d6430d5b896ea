// Stands where the online catalog window of level sets opens: a small screen that says the catalog is not
// available yet, with one button back to the screen it took the place of.
#pragma once

#include "engine/ui/MenuWindow.h"

class CCatalogNotAvailableWindow : public CMenuWindow {
public:
    explicit CCatalogNotAvailableWindow(CJWindow* parent);

    CJButton* GetBackButton() const { return m_Back; }

private:
    CJButton* m_Back = nullptr;
};

// Puts the page in place of the menu, centred (the menu comes back when the page closes); without a menu on the
// screen the page opens over the game's screen. Returns the page, or null when there is nowhere to show it.
CMenuWindow* ShowCatalogNotAvailable(CMenuWindow* from);
