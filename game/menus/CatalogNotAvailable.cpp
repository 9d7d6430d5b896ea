// The page shown where the online catalog would open.
#include "game/menus/CatalogNotAvailable.h"

#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/MenuWindow.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MenuPage.h"
#include "game/play/Caromble.h"

namespace {

constexpr const char* kPage = "Catalog Not Available";
CLocalizedString s_Title("Online Level Sets");

class CCatalogNotAvailableWindow : public CMenuWindow {
public:
    CCatalogNotAvailableWindow() : CMenuWindow(nullptr, s_Title) {
        CFrameOverlayOptions* page = CMenuPage::Get(kPage);
        CJButton* close = CMenuPage::AddButton(this, page, kPage, "close",
                                               new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
        SetDefaultButton(close);
        SetCancelButton(close);
        CMenuPage::SizeFromCorner(this, page);
    }
    void Draw(CFrameInterface* frame) override {
        CMenuPage::Get(kPage)->DrawInto(frame, nullptr, false);
        DrawChildren(frame, 0);
        DrawChildren(frame, 1);
    }
};

} // namespace

void ShowCatalogNotAvailable() {
    auto* page = new CCatalogNotAvailableWindow();
    if (CCarombleMainMenu* menu = GetCurrentMainMenu()) {
        menu->SwitchToMenu(page, true);
        return;
    }
    CCaromble* game = GetCaromble();
    if (game != nullptr && game->GetScreenWindow() != nullptr)
        game->OpenWindow(page, true);
    else
        delete page;
}
