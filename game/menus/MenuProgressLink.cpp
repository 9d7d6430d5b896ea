// The game-over box and the way back from a finished game to the menus.
#include "game/menus/MenuProgressLink.h"

#include "engine/app/LogoSplash.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/Command.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/EndLevelCompetitiveWindow.h"
#include "game/menus/MyStuffWindow.h"
#include "game/menus/PlanetSelectWindow.h"
#include "game/menus/TrophyWindow.h"
#include "game/online/RateSetWindow.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayScreenTexts.h"
#include "game/play/Playfield.h"
#include "game/progress/AchievementDisplayOptions.h"

namespace {

// The box stands centred over the play area, left of the score board.
constexpr int kPlayAreaWidth = 615;

} // namespace

void CMenuProgressLink::ShowGameOverBox() {
    CCarombleServices* game = GetCarombleServices();
    CPlayfield* playfield = game ? game->GetPlayfield() : nullptr;
    CScreenWindow* screen = game ? game->GetScreenWindow() : nullptr;
    if (!playfield || !screen)
        return;
    auto* box =
        new CJMessageBox(screen, g_ReplayBoxTitleText, g_ReplayBoxText, nullptr, g_ReplayButtonText,
                         new CObjectFunctionCommand<CPlayfield>(playfield, &CPlayfield::RestartGameAtSameRound));
    box->AddButton(g_MoreOptionsButtonText,
                   new CObjectFunctionCommand<CPlayfield>(playfield, &CPlayfield::OpenLevelSelection));
    game->OpenWindow(box, true);
    box->SetX((kPlayAreaWidth - box->GetWidth()) / 2);
}

CJWindow* CMenuProgressLink::OpenCompetitiveWindow() {
    CCarombleServices* game = GetCarombleServices();
    if (game == nullptr || game->GetScreenWindow() == nullptr)
        return nullptr;
    auto* window = new CEndLevelCompetitiveWindow(nullptr);
    game->OpenWindow(window, false);
    return window;
}

void CMenuProgressLink::OpenLevelSelection() {
    // The playfield has just shown the main menu.
    ShowPlanetSelectOrCatalog();
}

namespace {

// Opens the window over the game's screen, or deletes it when there is no screen.
CJWindow* OpenOverGame(CJWindow* window) {
    CCarombleServices* game = GetCarombleServices();
    if (game == nullptr || game->GetScreenWindow() == nullptr) {
        delete window;
        return nullptr;
    }
    game->OpenWindow(window, false);
    return window;
}

} // namespace

CJWindow* CMenuProgressLink::OpenTrophyWindow() {
    if (CAchievementDisplayOptions* options = GetAchievementDisplayOptions())
        PlayGameSound(options->m_JustEarnedSound);
    return OpenOverGame(new CNewTrophyEarnedWindow(nullptr));
}

CJWindow* CMenuProgressLink::OpenBetweenLevelsWindow() {
    return OpenOverGame(new CMyStuffWindow());
}

void CMenuProgressLink::OpenRateSetWindow() {
    OpenRatingWindowForSelectedSet(false);
}

void CMenuProgressLink::ShowCompletionSplash(const char* frameName, const char* pageName,
                                             const CTextSubstitutionList& substitutions) {
    CFrameList& frames = GetFrameList();
    const int frameIndex = frames.Find(frameName);
    if (frameIndex < 0)
        return;
    CProgressLink::ShowCompletionSplash(frameName, pageName, substitutions);
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    const int pageIndex = pageName ? pages.Find(pageName) : -1;
    CLogoSplash splash;
    splash.SetMinimumDisplayTime(3.0f);
    splash.SetImage(frames.GetAt(frameIndex), pageIndex >= 0 ? pages.GetAt(pageIndex) : nullptr, &substitutions);
    splash.Finish();
    // The splash drew over the whole screen and left it faded to black: what comes next fades in at once, as after
    // the loading splash, instead of waiting out the black hold.
    if (CCarombleServices* game = GetCarombleServices()) {
        game->InvalidateScreen();
        if (CDirtyRectFrame* screen = game->GetScreenFrame())
            screen->InvalidateAll();
    }
    if (GetScreenFrame().HasMode())
        GetScreenFrame().StartFadeIn(0.25f, false);
}

void InstallMenuProgressLink(bool install) {
    static CMenuProgressLink s_Link;
    SetProgressLink(install ? &s_Link : nullptr);
}
