// The menus over the build's data, in the game's own process: the main menu's captions and the Mouse Melee page's
// heading are shown as the game's other texts are ("(TM)" as the trademark sign), and the planet select, standing
// over the main menu, hides the menu's gold pilot name behind it whole instead of leaving its bottom pixels showing
// under its edge.
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JButton.h"
#include "engine/ui/ScreenWindow.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MenuPage.h"
#include "game/menus/MouseMeleeMenu.h"
#include "game/menus/PlanetSelectWindow.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace in_process_game;

namespace {

// The game's process: the main menu's captions, then the planet select opened from it as the quests open it.
void LookAtTheMenus(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    CCarombleMainMenu* menu = GetCurrentMainMenu();
    Check(menu != nullptr, "the main menu");
    StepAndPresent(game, 2);
    const CJString mark(u"\u2122");
    int melee = 0;
    for (CJWindow* w = menu->GetFrontChild(); w != nullptr; w = w->GetNextSibling())
        if (auto* button = dynamic_cast<CJButton*>(w);
            button != nullptr && button->GetText().Find("Mouse Melee") >= 0) {
            ++melee;
            Record("caption has the trademark sign", button->GetText().Find(mark) >= 0 ? 1 : 0);
            Record("caption has (TM)", button->GetText().Find("(TM)") >= 0 ? 1 : 0);
        }
    Check(melee == 1, "the Mouse Melee button", melee);

    // The Mouse Melee page's heading reads as its button does.
    const CJString caption = menu->GetOtherGamesButton()->GetText();
    int headings = 0;
    int marks = 0;
    {
        CTextsDrawn drawn;
        menu->GetOtherGamesButton()->Click();
        StepAndPresent(game, 2);
        Check(FindWindow<CMouseMeleeMenu>(game->GetScreenWindow()) != nullptr, "the Mouse Melee page opens");
        for (const CJString& text : drawn.Take()) {
            headings += text.Compare(caption) == 0 ? 1 : 0;
            marks += text.Find("(TM)") >= 0 ? 1 : 0;
        }
    }
    Record("heading as the button", headings > 0 ? 1 : 0);
    Record("texts with (TM)", marks);
    FindWindow<CMouseMeleeMenu>(game->GetScreenWindow())->GetCancelButtonWindow()->Click();
    StepAndPresent(game, 2);
    menu = GetCurrentMainMenu();
    Check(menu != nullptr, "the main menu again");

    // The pilot name's lines on the screen, as the main menu's page lays them out.
    CFrameOverlayOptions* page = CMenuPage::Get("Main Menu");
    Check(page != nullptr, "the main menu's page");
    auto* pilot = dynamic_cast<CFrameOverlayTextOverlay*>(page->FindOverlay(CJString("Pilot")));
    Check(pilot != nullptr, "the pilot name on the main menu's page");
    CFont* font = GetFontList().GetAt(pilot->m_Font);
    Check(font != nullptr, "the pilot name's font");
    const int top = pilot->m_BoundsLeft.y;
    const int bottom = top + font->GetHeightScaled();

    menu->SwitchToMenu(new CPlanetSelectWindow(nullptr), true);
    StepAndPresent(game, 2);
    CJWindow* planets = FindWindow<CPlanetSelectWindow>(game->GetScreenWindow());
    Check(planets != nullptr, "the planet select opens");
    const CIntRect& window = planets->GetScreenRect();
    // Wholly behind the window, or wholly below it.
    const bool hidden = window.bottom >= bottom;
    const bool clear = window.bottom <= top;
    Record("pilot name hidden or clear", hidden || clear ? 1 : 0);
    Record("window bottom", window.bottom);
    Record("name top", top);
    Record("name bottom", bottom);
    std::_Exit(0);
}

} // namespace

TEST(MenuScreens, TheMainMenuAndTheMouseMeleePageShowTheTrademarkSignAndThePlanetSelectHidesThePilotNameWhole) {
    const CChildGameRun run = RunGameInChild("CAROMBLE_MENU_SCREENS_FOLDER", "caromble-menu-screens", LookAtTheMenus);
    for (const char* line : {"caption has the trademark sign 1\n", "caption has (TM) 0\n", "heading as the button 1\n",
                             "texts with (TM) 0\n", "pilot name hidden or clear 1\n"})
        EXPECT_NE(run.m_Results.find(line), std::string::npos) << line << run.m_Results;
}
