// The pause menu and its confirmation boxes.
#include "game/menus/CaromblePauseMenu.h"

#include "engine/files/Localization.h"
#include "engine/frames/FrameList.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/menus/CarombleHelpMenu.h"
#include "game/menus/CarombleOptionsMenu.h"
#include "game/menus/PlanetSelectWindow.h"
#include "game/menus/TrophyWindow.h"
#include "game/online/RateSetWindow.h"
#include "game/online/RatingData.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/Stats.h"

#include <algorithm>

namespace {

// The Timeout text is shown on the centre display while the menu exists; the destructor clears
// that display.
CLocalizedString s_Title("Pause");
CLocalizedString s_Timeout("Timeout");
CLocalizedString s_Options("&Options");
CLocalizedString s_TrophyRoom("&Trophy Room");
CLocalizedString s_Help("&Help And Information");
CLocalizedString s_RestartLevel("&Restart Level");
CLocalizedString s_AbortGame("&Abort Game");
CLocalizedString s_SaveAndExit("&Save and Exit");
CLocalizedString s_Continue("&Continue");
CLocalizedString s_KeepPlaying("Keep &Playing");
CLocalizedString s_EndGame("&End Game");
CLocalizedString s_EndTitle("End Game Confirmation");
CLocalizedString s_EndTextRunning("Would you like to save this game so it can be continued later?");
CLocalizedString s_EndTextOver("Do you really want to end the game in progress?");
CLocalizedString s_SaveTitle("Save Game Confirmation");
CLocalizedString s_SaveText(
    "This option will reset the current level back to its initial state and allow you to continue playing it at a "
    "later time.  Are you sure you want to save at the beginning of this level and lose all the points and ion "
    "spheres you have earned so far?");
CLocalizedString s_RateOnExit("Rate This Level Set On Exit");
CLocalizedString s_RatingRefusedTitle("Rating Not Allowed");
CLocalizedString s_RatingRefusedText("You must finish the first level of a level set in order to rate it.");
CLocalizedString s_RestartTitle("Restart Level Confirmation");
CLocalizedString s_RestartText(
    "This option will reset the current level back to its initial state.  Are you sure you want to re-start from "
    "the beginning of this level and lose all the points and ion spheres you have earned so far?");

// Set by the constructor and cleared by CloseMenu or by the destructor. IsGamePaused reads it, and
// while it is set OpenPauseMenuWindow does nothing, so it names at most one menu built through
// that function.
CCaromblePauseMenu* g_PauseMenu = nullptr;

// The left edge of the menu is centred over the playing area, which is this wide.
constexpr int kPlayAreaWidth = 615;

// Null when there are no game services or when they hold no playfield.
CPlayfield* RunningPlayfield() {
    CCarombleServices* game = GetCarombleServices();
    return game ? game->GetPlayfield() : nullptr;
}

// A missing playfield counts as game over, so the menu then leaves out Restart Level and Save and
// Exit.
bool IsGameOver() {
    CPlayfield* playfield = RunningPlayfield();
    return !playfield || playfield->m_GameOver;
}

// The score is 0 without a playfield, which lets Abort Game leave at once.
int32_t CurrentScore() {
    CPlayfield* playfield = RunningPlayfield();
    return playfield ? playfield->GetScore() : 0;
}

// The rate check box: the pause menu keeps a pointer to it while its confirmation box is open.
class CRateCheckBox : public CJImageCheckBox {
public:
    using CJImageCheckBox::CJImageCheckBox;
    // The menu is told when the check box is destroyed with its box, so m_RateCheckBox never
    // outlives it.
    ~CRateCheckBox() override {
        if (g_PauseMenu)
            g_PauseMenu->ForgetRateCheckBox(this);
    }
};

// Find returns a negative index for an unknown name, and the picture is then null.
CFrame* FindCheckBoxPicture(const char* name) {
    const int index = GetFrameList().Find(name);
    return index >= 0 ? GetFrameList().GetAt(index) : nullptr;
}

// The selected round set's record of the current player.
CPlayerStatsForRoundSet* SelectedSetRecord() {
    return CStats::GetInstance().GetCurrentRoundSetStats();
}

// Round 0 is the first level of the set.
bool HasFinishedFirstLevel() {
    return SelectedSetRecord()->IsRoundCompleted(0);
}

// Rated: one of the three grades of the set's rating record (made on first use) is 1 or more.
bool HasRatedSelectedSet() {
    auto* rating = static_cast<CRatingData*>(SelectedSetRecord()->GetRatingData());
    return rating && (rating->m_OverallRating >= 1 || rating->m_FunRating >= 1 || rating->m_GraphicsRating >= 1);
}

} // namespace

bool IsGamePaused() {
    return g_PauseMenu != nullptr;
}

// Does nothing without game services, without their screen window, or while a pause menu exists.
// The menu is centred across the 615-pixel play area and across the screen's height: a menu 215
// wide lands at x = (615 - 215) / 2 = 200.
void OpenPauseMenuWindow() {
    CCarombleServices* game = GetCarombleServices();
    if (!game || !game->GetScreenWindow() || g_PauseMenu)
        return;
    CJWindow* screen = game->GetScreenWindow();
    auto* menu = new CCaromblePauseMenu(screen);
    menu->MoveTo((kPlayAreaWidth - menu->GetWidth()) / 2, (screen->GetHeight() - menu->GetHeight()) / 2);
    game->OpenWindow(menu, false);
}

CCaromblePauseMenu* GetPauseMenu() {
    return g_PauseMenu;
}

// SaveSuspendedGame fills the playfield's suspended game first; its ending round is then clamped
// at zero (-1 becomes 0) and passed with the balls left to the statistics.
void SuspendRunningGame() {
    CPlayfield* playfield = RunningPlayfield();
    if (!playfield)
        return;
    playfield->SaveSuspendedGame(false);
    CStats::GetInstance().SuspendGame(static_cast<uint32_t>(std::max(0, playfield->m_SuspendedGame.m_EndingRound)),
                                      playfield->m_SuspendedBallsLeft);
}

// The menu registers itself before anything else, so IsGamePaused is true from here on. When the
// game is over, the Restart and Save buttons are never made and stay null; OnChildNotify never
// matches them because it only compares non-null children.
CCaromblePauseMenu::CCaromblePauseMenu(CJWindow* parent) : CMenuWindow(parent, s_Title) {
    g_PauseMenu = this;
    CCarombleServices* game = GetCarombleServices();
    if (game && game->GetCentreDisplay())
        game->GetCentreDisplay()->ShowText(s_Timeout, 1, 0.0f, true);
    const bool over = IsGameOver();
    m_Options = new CJButton(this, s_Options);
    AddChild(m_Options, kPlaceTopLeft);
    m_TrophyRoom = new CJButton(this, s_TrophyRoom);
    AddChild(m_TrophyRoom, kPlaceBelowPrev);
    // The help pages are a screen of their own that this program does not have yet.
    m_Help = new CJButton(this, s_Help);
    AddChild(m_Help, kPlaceBelowPrev);
    if (!over) {
        m_RestartLevel = new CJButton(this, s_RestartLevel);
        AddChild(m_RestartLevel, kPlaceBelowPrev);
    }
    m_AbortGame = new CJButton(this, s_AbortGame);
    AddChild(m_AbortGame, kPlaceBelowPrev);
    if (!over) {
        m_SaveAndExit = new CJButton(this, s_SaveAndExit);
        // Save and Exit is widened by 20 pixels before placement, and the column is then made
        // equal from Options down to the last button it has: Save and Exit, or Abort Game when the
        // game is over.
        m_SaveAndExit->SetWidth(m_SaveAndExit->GetWidth() + 20);
        AddChild(m_SaveAndExit, kPlaceBelowPrev);
    }
    m_Options->EqualizeWidths(m_SaveAndExit ? m_SaveAndExit : m_AbortGame, 0);
    m_Continue = new CJButton(this, s_Continue);
    const int gap = std::max(0, GetVerticalGap()) + 8;
    AddChild(m_Continue, kPlaceBelowCenterPrev, nullptr, kDefaultGap, gap, kPlaceFlagPixels);
    ActivateChild(m_Continue);
    SetDefaultButton(m_Continue);
    SetCancelButton(m_Continue);
}

// The global is cleared only when it still names this menu, because CloseMenu may already have
// cleared it.
CCaromblePauseMenu::~CCaromblePauseMenu() {
    if (g_PauseMenu == this)
        g_PauseMenu = nullptr;
    CCarombleServices* game = GetCarombleServices();
    if (game && game->GetCentreDisplay())
        game->GetCentreDisplay()->Clear();
}

// The global is cleared at once, so the game counts as unpaused before the window is gone. Without
// a parent the menu is deleted here, which is why Abort and SaveAndExit read everything they need
// before calling this.
void CCaromblePauseMenu::CloseMenu() {
    if (g_PauseMenu == this)
        g_PauseMenu = nullptr;
    if (GetParent())
        RequestClose();
    else
        delete this;
}

int CCaromblePauseMenu::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child) {
        if (child == m_Options) {
            SwitchToMenu(new CCarombleOptionsMenu(nullptr), true);
            return 0;
        }
        if (child == m_Help) {
            SwitchToMenu(new CCarombleHelpMenu(nullptr), true);
            return 0;
        }
        if (child == m_TrophyRoom) {
            SwitchToMenu(new CTrophyWindow(nullptr), true);
            return 0;
        }
        if (child == m_RestartLevel) {
            OnRestartClicked();
            return 0;
        }
        if (child == m_AbortGame) {
            OnAbortClicked();
            return 0;
        }
        if (child == m_SaveAndExit) {
            OnSaveAndExitClicked();
            return 0;
        }
        if (child == m_Continue) {
            Continue();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

// With no points there is nothing to lose, so the level restarts without a question; otherwise a
// box offers Keep Playing or Restart Level.
void CCaromblePauseMenu::OnRestartClicked() {
    if (CurrentScore() <= 0) {
        Restart();
        return;
    }
    auto* box = new CJMessageBox(this, s_RestartTitle, s_RestartText, nullptr, s_KeepPlaying);
    box->AddButton(s_RestartLevel, new CObjectFunctionCommand<CCaromblePauseMenu>(this, &CCaromblePauseMenu::Restart));
    ShowModal(box, kPlaceCentered);
}

// With a score of 0 or a game that is over, the game ends at once; otherwise the End Game box asks
// first.
void CCaromblePauseMenu::OnAbortClicked() {
    if (CurrentScore() == 0 || IsGameOver()) {
        Abort();
        return;
    }
    OpenEndGameBox();
}

void CCaromblePauseMenu::OnSaveAndExitClicked() {
    CPlayfield* playfield = RunningPlayfield();
    // The box only asks when points were scored in this level. With 1200 points at the start of
    // the level and 1200 now, the game is saved at once; with 1500 now, the box asks.
    if (!playfield || playfield->GetScore() <= playfield->m_RoundStartGame.m_PointsScored) {
        SaveAndExit();
        return;
    }
    OpenSaveBox();
}

CJMessageBox* CCaromblePauseMenu::OpenEndGameBox() {
    const bool over = IsGameOver();
    // The text depends on whether the game is over, and Save and Exit is offered only while the
    // game runs. The check box starts ticked only for a user level set that is unrated, not
    // completed, and whose first level is finished.
    auto* box = new CJMessageBox(this, s_EndTitle, over ? s_EndTextOver : s_EndTextRunning, nullptr, s_KeepPlaying);
    if (!over)
        box->AddButton(s_SaveAndExit,
                       new CObjectFunctionCommand<CCaromblePauseMenu>(this, &CCaromblePauseMenu::SaveAndExit));
    box->AddButton(s_EndGame, new CObjectFunctionCommand<CCaromblePauseMenu>(this, &CCaromblePauseMenu::Abort));
    const bool userSet = !IsSelectedRoundSetInSelectedQuest();
    AddRateCheckBox(box, userSet && !HasRatedSelectedSet() && !HasCompletedRoundSet(SelectedSetRecord()) &&
                             HasFinishedFirstLevel());
    ShowModal(box, kPlaceCentered);
    return box;
}

CJMessageBox* CCaromblePauseMenu::OpenSaveBox() {
    auto* box = new CJMessageBox(this, s_SaveTitle, s_SaveText, nullptr, s_KeepPlaying);
    box->AddButton(s_SaveAndExit,
                   new CObjectFunctionCommand<CCaromblePauseMenu>(this, &CCaromblePauseMenu::SaveAndExit));
    // In the save box, rating on exit starts unticked.
    AddRateCheckBox(box, false);
    ShowModal(box, kPlaceCentered);
    return box;
}

// The pointer and the flag are reset for every new box, so the choice made in an earlier box does
// not carry over. For a set of the selected quest no check box is made, and only the flag is set.
void CCaromblePauseMenu::AddRateCheckBox(CJMessageBox* box, bool checked) {
    m_RateCheckBox = nullptr;
    m_RateOnExit = checked;
    if (IsSelectedRoundSetInSelectedQuest())
        return;
    auto* rate = new CRateCheckBox(box, s_RateOnExit);
    rate->SetFirstPicture(FindCheckBoxPicture("CheckBoxUnchecked"));
    rate->SetSecondPicture(FindCheckBoxPicture("CheckBoxUnchecked"));
    rate->SetThirdPicture(FindCheckBoxPicture("CheckBoxChecked"));
    rate->SetChecked(checked ? 1 : 0);
    rate->SetCommand(new CObjectFunctionCommand<CCaromblePauseMenu>(this, &CCaromblePauseMenu::ToggleRateOnExit));
    box->AddChild(rate, kPlaceBelowCenterPrev);
    m_RateCheckBox = rate;
}

// Once the first level is finished, the flag simply follows the box. Before that, the tick is
// undone, the flag is cleared and a refusal is shown modal over the confirmation box, which is the
// check box's parent.
void CCaromblePauseMenu::ToggleRateOnExit() {
    if (!m_RateCheckBox)
        return;
    if (HasFinishedFirstLevel()) {
        m_RateOnExit = m_RateCheckBox->IsChecked() != 0;
        return;
    }
    m_RateCheckBox->SetChecked(0);
    m_RateOnExit = false;
    CJWindow* box = m_RateCheckBox->GetParent();
    box->ShowModal(new CJMessageBox(box, s_RatingRefusedTitle, s_RatingRefusedText), kPlaceCentered);
}

void CCaromblePauseMenu::Abort() {
    // Both values are read before CloseMenu, which may delete this menu.
    const bool atOnce = CurrentScore() == 0 || IsGameOver();
    const bool rate = m_RateOnExit && !IsSelectedRoundSetInSelectedQuest();
    // An aborted game breaks the runs of levels that the streak awards count.
    GetProgressLink().OnGameAbandoned();
    CloseMenu();
    CCarombleServices* game = GetCarombleServices();
    if (!game)
        return;
    if (atOnce) {
        ShowPlanetSelectOrCatalog();
        return;
    }
    // The rating window comes as the game is left, in front of the menus that leaving opens (opened now, they would
    // cover it).
    CPlayfield* playfield = game->GetPlayfield();
    if (playfield == nullptr) {
        if (rate)
            OpenRatingWindowForSelectedSet(false);
        return;
    }
    if (rate)
        playfield->RateSetWhenLeft();
    playfield->SetGameOver(false);
}

// The game is suspended while the playfield still holds it, then the rating choice is read before
// CloseMenu.
void CCaromblePauseMenu::SaveAndExit() {
    SuspendRunningGame();
    const bool rate = m_RateOnExit && !IsSelectedRoundSetInSelectedQuest();
    CloseMenu();
    if (!rate) {
        ShowPlanetSelectOrCatalog();
        return;
    }
    // The game is left as it is without the rating: the main menu comes back, its round waiting behind the rating
    // window, so that nothing plays on under it (no clock, no ball lost), and the catalog the window leads to has
    // the main menu to go back to.
    if (CCarombleServices* game = GetCarombleServices())
        game->ShowMainMenu();
    OpenRatingWindowForSelectedSet(true);
}

// Both gold ring counts of this level are zeroed before the game is suspended and a new game is
// started from the menu.
void CCaromblePauseMenu::Restart() {
    CStats::GetInstance().GetWorkingSuspendedGame().m_GoldRingsCollectedThisLevelThisTime = 0;
    CStats::GetInstance().GetCurrentGameStats().m_GoldRingsCollectedThisLevelThisTime = 0;
    SuspendRunningGame();
    CloseMenu();
    if (CCarombleServices* game = GetCarombleServices())
        game->StartNewGameFromMenu();
}

// Play resumes when the menu closes; the destructor clears the Timeout text.
void CCaromblePauseMenu::Continue() {
    CloseMenu();
}
