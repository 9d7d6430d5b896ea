// The page shown in place of the online catalog window.
#include "game/menus/CatalogNotAvailable.h"

#include "engine/files/Localization.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JStatic.h"
#include "game/hud/CarombleServices.h"

namespace {

CLocalizedString s_Title("Level Set Catalog");
CLocalizedString s_Text("The online catalog of level sets is not available yet.");
CLocalizedString s_Back("&Back");

} // namespace

// The text wraps at 360 and Back is the only button. Back is the active child and both the default
// and the cancel button, so either action closes the page through RequestClose.
CCatalogNotAvailableWindow::CCatalogNotAvailableWindow(CJWindow* parent) : CMenuWindow(parent, s_Title) {
    auto* text = new CJStatic(this, s_Text);
    text->SetWrapWidth(360);
    AddChild(text, kPlaceTopLeft);
    m_Back = new CJButton(this, s_Back);
    m_Back->SetCommand(new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    AddChild(m_Back, kPlaceBelowCenterPrev);
    ActivateChild(m_Back);
    SetDefaultButton(m_Back);
    SetCancelButton(m_Back);
}

CMenuWindow* ShowCatalogNotAvailable(CMenuWindow* from) {
    auto* page = new CCatalogNotAvailableWindow(from);
    // A caller with a parent swaps this page in for itself. Without one, the game services open it
    // over the game. With neither, the new page is deleted and null comes back, so a caller must
    // check the result before using it.
    if (from && from->GetParent()) {
        from->SwitchToMenu(page, true);
        return page;
    }
    if (CCarombleServices* game = GetCarombleServices()) {
        game->OpenWindow(page, true);
        return page;
    }
    delete page;
    return nullptr;
}
