// The menus over the build's data, in the game's own process: the main menu's captions and the Mouse Melee page's
// heading are shown as the game's other texts are ("(TM)" as the trademark sign), the planet select, standing over
// the main menu, hides the menu's gold pilot name behind it whole instead of leaving its bottom pixels showing under
// its edge, and after Stop between levels or Save and Exit its quest score is the saved game's.
#include "engine/app/Keyboard.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JButton.h"
#include "engine/ui/ScreenWindow.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/CaromblePauseMenu.h"
#include "game/menus/MenuPage.h"
#include "game/menus/MouseMeleeMenu.h"
#include "game/menus/MyStuffWindow.h"
#include "game/menus/NewGameMenu.h"
#include "game/menus/PlanetSelectWindow.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"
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

// The game's process: a new game's first round finished at once (the typed code that destroys every brick), then
// Stop on the between-levels panel; the planet screen that follows names the quest's score. The saved game is then
// resumed and saved again with Save and Exit, and the planet screen names it once more.
void StopBetweenLevels(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->Close();
    game->StartNewGame(2, 0, false);
    for (int i = 0; i < 600 && !game->IsPlaying(); ++i)
        StepAndPresent(game, 1);
    Check(game->IsPlaying(), "the first round plays");
    CMyStuffWindow* panel = nullptr;
    for (int i = 0; i < 40 && panel == nullptr; ++i) {
        for (char c : std::string("ProbeSettleStage")) {
            GetKeyboard().PutTypedChar(c);
            StepAndPresent(game, 1);
        }
        for (int step = 0; step < 120 && (panel = FindWindow<CMyStuffWindow>(game->GetScreenWindow())) == nullptr;
             ++step)
            StepAndPresent(game, 1);
    }
    Check(panel != nullptr && panel->GetStopButton() != nullptr, "the between-levels panel with Stop");
    // The game's score so far (the typed code, a cheat, took it to 0).
    game->GetPlayfield()->m_Game.m_PointsScored = 33965;
    panel->GetStopButton()->Click();
    StepAndPresent(game, 10);
    // Whether the planet screen in front names the saved game's score as the quest's.
    auto checkQuestScore = [game](const char* after) {
        Check(FindWindow<CPlanetSelectWindow>(game->GetScreenWindow()) != nullptr, "the planet screen", 0);
        const CSuspendedGameStats* saved = CStats::GetInstance().GetCurrentRoundSetStats()->m_SuspendedGame;
        Check(saved != nullptr, "the game is saved");
        CJString expected("Quest score: ");
        CJString figure;
        figure.FormatThousands(static_cast<int>(saved->m_PointsScored));
        expected += figure;
        int quest = 0;
        int shown = 0;
        CTextsDrawn drawn;
        game->InvalidateScreen();
        StepAndPresent(game, 2);
        for (const CJString& text : drawn.Take()) {
            quest += text.Find("Quest score") >= 0 ? 1 : 0;
            shown += text.Compare(expected) == 0 ? 1 : 0;
        }
        Record((std::string("saved points after ") + after).c_str(), static_cast<long>(saved->m_PointsScored));
        Record((std::string("quest score drawn after ") + after).c_str(), quest > 0 ? 1 : 0);
        Record((std::string("quest score is the saved game's after ") + after).c_str(), shown > 0 ? 1 : 0);
    };
    checkQuestScore("Stop");

    // The saved game resumed from the planet, then saved again with Save and Exit in the next round.
    CPlanetSelectWindow* planets = FindWindow<CPlanetSelectWindow>(game->GetScreenWindow());
    planets->GetPlanetButtons()[0]->Click();
    StepAndPresent(game, 2);
    CResumeGameMenu* resume = FindWindow<CResumeGameMenu>(game->GetScreenWindow());
    Check(resume != nullptr, "the planet offers to resume the saved game");
    resume->GetResumeButton()->Click();
    for (int i = 0; i < 600 && !game->IsPlaying(); ++i)
        StepAndPresent(game, 1);
    StepAndPresent(game, 30);
    GetKeyboard().PutTypedChar(27);
    StepAndPresent(game, 2);
    Check(GetPauseMenu() != nullptr && GetPauseMenu()->GetSaveAndExitButton() != nullptr, "the pause menu");
    GetPauseMenu()->GetSaveAndExitButton()->Click();
    StepAndPresent(game, 10);
    checkQuestScore("Save and Exit");
    std::_Exit(0);
}

} // namespace

TEST(MenuScreens, TheMainMenuAndTheMouseMeleePageShowTheTrademarkSignAndThePlanetSelectHidesThePilotNameWhole) {
    const CChildGameRun run = RunGameInChild("CAROMBLE_MENU_SCREENS_FOLDER", "caromble-menu-screens", LookAtTheMenus);
    for (const char* line : {"caption has the trademark sign 1\n", "caption has (TM) 0\n", "heading as the button 1\n",
                             "texts with (TM) 0\n", "pilot name hidden or clear 1\n"})
        EXPECT_NE(run.m_Results.find(line), std::string::npos) << line << run.m_Results;
}

TEST(MenuScreens, AfterStopBetweenLevelsThePlanetScreensQuestScoreIsTheSavedGames) {
    const CChildGameRun run = RunGameInChild("CAROMBLE_MENU_STOP_FOLDER", "caromble-menu-stop", StopBetweenLevels);
    for (const char* line :
         {"saved points after Stop 33965\n", "quest score drawn after Stop 1\n",
          "quest score is the saved game's after Stop 1\n", "saved points after Save and Exit 33965\n",
          "quest score drawn after Save and Exit 1\n", "quest score is the saved game's after Save and Exit 1\n"})
        EXPECT_NE(run.m_Results.find(line), std::string::npos) << line << run.m_Results;
}
