// The main menu window: its buttons, hover cue, ball launch, power-up areas and the Start action.
#include "game/menus/CarombleMainMenu.h"

#include "engine/app/GameWindow.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "engine/app/MusicMixer.h"
#include "engine/app/SoundFileList.h"
#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/Command.h"
#include "engine/ui/ThemeSpecifier.h"
#include "game/bricks/BrickTeleporter.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/CarombleOptionsMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/MenuPage.h"
#include "game/menus/MouseMeleeMenu.h"
#include "game/menus/MyStuffWindow.h"
#include "game/menus/NewGameMenu.h"
#include "game/menus/PlayerEditWindow.h"
#include "game/menus/QuestSelectWindow.h"
#include "game/play/BallAI.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/progress/GameType.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>

namespace {

// Set by each main menu's constructor and cleared by its destructor only if it still points there,
// so the newest menu is the current one.
CCarombleMainMenu* g_CurrentMainMenu = nullptr;

CLocalizedString s_NewPlayerTitle("New Player");

constexpr float kHoverCueSeconds = 0.1f;

} // namespace

// A button with no outline that tab stepping skips, used for the logo area and the power-up areas
// of the menu page.
CInvisableButton::CInvisableButton(CJWindow* parent) : CJButton(parent) {
    SetTabStop(false);
    SetOutlined(false);
}

CCarombleMainMenu* CreateMainMenu() {
    CThemeSpecifier specifier(GetMainMenuOptions()->m_JWindowSkinTheme);
    return new CCarombleMainMenu(&specifier);
}

CCarombleMainMenu* GetCurrentMainMenu() {
    return g_CurrentMainMenu;
}

bool IsMainMenuTopWindow() {
    CCarombleMainMenu* menu = g_CurrentMainMenu;
    return menu && menu->GetParent() && menu->GetParent()->GetFrontChild() == menu;
}

void CloseMainMenu() {
    CCarombleMainMenu* menu = g_CurrentMainMenu;
    if (!menu)
        return;
    // A menu on the screen may be the window whose input is being handled: it goes at its next update. A hidden
    // one belongs to no tree walk and goes now.
    if (menu->GetParent())
        menu->RequestClose();
    else
        menu->Close();
}

bool HasSuspendedGameInSelectedRoundSet() {
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentRoundSetStats();
    return record && record->m_SuspendedGame;
}

void OpenRoundSelection(CMenuWindow* from) {
    CMenuWindow* next = nullptr;
    // A suspended game in the selected round set leads to the resume menu, any other case to the
    // new-game menu.
    if (HasSuspendedGameInSelectedRoundSet())
        next = new CResumeGameMenu(nullptr, 0);
    else
        next = new CNewGameMenu(nullptr);
    // A shown menu hands over to the next one itself; otherwise the game services open it, and
    // with neither the new menu is deleted so it does not outlive the call.
    if (from && from->GetParent())
        from->SwitchToMenu(next, true);
    else if (CCarombleServices* game = GetCarombleServices())
        game->OpenWindow(next, true);
    else
        delete next;
}

CCarombleMainMenu::CCarombleMainMenu(CJWindow* themeSource) : CMenuWindow(themeSource, "") {
    g_CurrentMainMenu = this;
    SetSize(800, 600);
    CMainMenuOptions* options = GetMainMenuOptions();
    const CIntPoint first = options->m_FirstButtonPosition;

    // The start button sits at the configured pixel position; each later button goes below the one
    // before with the configured gap, and all four are then centred on the first x.
    m_StartButton = new CJButton(this, GetShownMenuText(options->m_PlayGame));
    AddChild(m_StartButton, kPlaceAt, nullptr, first.x, first.y, kPlaceFlagPixels);
    m_StartButton->SetShortcutKey('P');
    const struct {
        CJButton** m_Button;
        const CJString* m_Caption;
        char m_Key;
    } column[] = {{&m_OtherGamesButton, &options->m_MouseMeleeString, 'M'},
                  {&m_OptionsButton, &options->m_Options, 'O'},
                  {&m_ExitButton, &options->m_Exit, 'X'}};
    for (const auto& entry : column) {
        *entry.m_Button = new CJButton(this, GetShownMenuText(*entry.m_Caption));
        AddChild(*entry.m_Button, kPlaceBelowPrev, nullptr, 0, options->m_SpaceBetweenButtons);
        (*entry.m_Button)->SetShortcutKey(entry.m_Key);
    }
    CJButton* buttons[] = {m_StartButton, m_OtherGamesButton, m_OptionsButton, m_ExitButton};
    // Stretching comes before centring so that stretched buttons share one left edge: with first.x
    // 400 and a widest width of 120, every button's x becomes 340.
    if (options->m_StretchAllButtonsToWidestWidth) {
        int widest = 0;
        for (CJButton* button : buttons)
            widest = std::max(widest, button->GetWidth());
        for (CJButton* button : buttons)
            button->SetWidth(widest);
    }
    for (CJButton* button : buttons)
        button->SetX(first.x - button->GetWidth() / 2);

    m_LogoButton = new CInvisableButton(this);
    AddChild(m_LogoButton, kPlaceAt, nullptr, 37, 544, kPlaceFlagPixels);
    m_LogoButton->SetSize(76, 26);

    // The player picks the ship and ball here too; the panel takes no hover, so the buttons under it keep theirs.
    m_MyStuff = new CMyStuffWindow();
    m_MyStuff->SetDrawLayer(1);
    AddChild(m_MyStuff, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);

    for (CMainMenuPowerupButton* area : options->m_PowerupButtons) {
        if (!area)
            continue;
        auto* button = new CInvisableButton(this);
        button->SetSize(area->m_Size.x, area->m_Size.y);
        AddChild(button, kPlaceAt, nullptr, area->m_Position.x, area->m_Position.y, kPlaceFlagPixels);
        button->SetCommand(new CObjectFunctionLParamCommand<CCarombleMainMenu, CMainMenuPowerupButton*>(
            this, &CCarombleMainMenu::OnPowerupButton, area));
        // Capacity grows by about a fifth when full, and by at least one: 0 goes to 1, 4 to 5
        // since 4 * 6 / 5 is 4, and 10 to 12.
        if (m_PowerupAreas.size() == m_PowerupAreas.capacity())
            m_PowerupAreas.reserve(std::max(m_PowerupAreas.size() + 1, m_PowerupAreas.capacity() * 6 / 5));
        m_PowerupAreas.push_back(button);
    }

    // The theme song, when the music list has it, goes into mixer slot 2, which the mixer then
    // switches to.
    if (CMusicMixer* mixer = GetMusicMixer()) {
        const int theme = GetMusicList().Find("Theme.ogg");
        if (theme >= 0) {
            mixer->SetSongIndex(2, theme);
            mixer->SwitchTo(2);
        }
    }
    ActivateChild(m_StartButton);
    SetDefaultButton(m_StartButton);
}

CCarombleMainMenu::~CCarombleMainMenu() {
    if (g_CurrentMainMenu == this)
        g_CurrentMainMenu = nullptr;
}

CJWindow* CCarombleMainMenu::FindWindowUnderPointer() {
    int x = 0;
    int y = 0;
    GetPointerPosition(x, y);
    auto holds = [x, y](const CJWindow* window) {
        const CIntRect& rect = window->GetVisibleClip();
        return window->IsVisible() && x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    };
    // Children are tried from the front child along their siblings; the first that is visible,
    // holds the pointer in its half-open visible clip and accepts mouse-over wins, else the menu
    // itself if it holds the pointer, else null.
    for (CJWindow* child = GetFrontChild(); child; child = child->GetNextSibling())
        if (holds(child) && child->AcceptsMouseOver())
            return child;
    return holds(this) ? this : nullptr;
}

bool CCarombleMainMenu::UpdateHoverCue(CJWindow* under, float seconds) {
    // During the opening delay the window under the pointer is tracked and the hover time is set
    // past the threshold, so the window under the pointer when the delay ends gives no cue until
    // the pointer leaves it and comes back.
    if (m_OpeningDelay > 0.0f) {
        m_HoveredWindow = under;
        m_OpeningDelay -= seconds;
        m_HoverTime = 1.1f;
        return false;
    }
    if (under != m_HoveredWindow || !under) {
        m_HoverTime = 0.0f;
        m_HoveredWindow = under;
        return false;
    }
    // The cue fires once per stay: with steps of 0.03 s the time reaches 0.12 on the fourth step
    // and fires, and later steps return here until the window changes.
    if (m_HoverTime >= kHoverCueSeconds)
        return false;
    m_HoverTime += seconds;
    if (m_HoverTime < kHoverCueSeconds)
        return false;
    // Only the four column buttons and the logo give the cue; it picks the next attract round
    // through the game services and reports true.
    if (under != m_StartButton && under != m_OtherGamesButton && under != m_OptionsButton && under != m_ExitButton &&
        under != m_LogoButton)
        return false;
    if (CCarombleServices* game = GetCarombleServices())
        game->PickNextAttractRound();
    return true;
}

void CCarombleMainMenu::Update(float seconds) {
    // The hover cue runs only while the menu is active and no close is requested; the base update
    // runs every time.
    if (IsActive() && !IsCloseRequested())
        UpdateHoverCue(FindWindowUnderPointer(), seconds);
    CMenuWindow::Update(seconds);
}

void CCarombleMainMenu::Draw(CFrameInterface* frame) {
    CTextSubstitutionList substitutions;
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    substitutions.AddString(CJString("%s[Name]"), player ? player->m_Name : CJString("-"));
    CMenuPage::Get("Main Menu")->DrawInto(frame, &substitutions, false);
    CJWindow::Draw(frame);
}

bool CCarombleMainMenu::MouseDown(int button, const CIntPoint& point) {
    // The children first (the frame's own press handling would claim every press inside the menu, leaving none for
    // the background).
    if (CJWindow::MouseDown(button, point))
        return true;
    // Only the left button, when no child took the press, launches a ball; other presses are
    // reported as not handled.
    if (button != 0)
        return false;
    LaunchBallAt(point);
    return true;
}

void CCarombleMainMenu::LaunchBallAt(const CIntPoint& point) {
    // A left click on the background shoots a ball from a teleporter exit of the background round towards the
    // pointer; the oldest ball goes when eight are in play.
    CPlayfield* playfield = GetPlayfield();
    CBrickTeleporter* exit = CBrickTeleporter::FindAnyExit();
    if (playfield == nullptr || exit == nullptr || exit->GetSprite() == nullptr)
        return;
    CSpriteList& balls = playfield->GetBalls();
    // Once the count reaches the limit, the oldest ball, at index 0, is killed before a new one is
    // added.
    if (balls.GetCount() >= kMaxBackgroundBalls)
        if (CSprite* oldest = balls.GetAt(0))
            oldest->Kill();
    CBallAI* ball = playfield->AddNewBall();
    CSprite* sprite = ball != nullptr ? ball->GetSprite() : nullptr;
    if (sprite == nullptr)
        return;
    const CFPoint from = exit->GetSprite()->m_Position;
    sprite->SetPosition(from.x, from.y);
    const CFPoint direction =
        UnitVector(CFPoint(static_cast<float>(point.x) - from.x, static_cast<float>(point.y) - from.y));
    sprite->m_Velocity = CFPoint(direction.x * kLaunchSpeed, direction.y * kLaunchSpeed);
    ball->m_Speed = kLaunchSpeed;
    exit->Activate();
}

void CCarombleMainMenu::OnPowerupButton(CMainMenuPowerupButton* area) {
    CPlayfield* playfield = GetPlayfield();
    // The area's power-up index is looked up in the power-up type array; with no playfield, no
    // such definition or no ship nothing happens, and otherwise only the first ship goes into the
    // activation record.
    CPowerUpBase* definition = area ? GetPowerUpTypeArray().GetAt(area->m_PowerUp) : nullptr;
    if (!playfield || !definition || playfield->GetShips().GetCount() == 0)
        return;
    CPowerUpActivation record;
    record.m_Ships.Append(playfield->GetShips().GetAt(0));
    definition->Activate(record);
}

int CCarombleMainMenu::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child) {
        // Options opens modally over this menu, while Other Games replaces it through
        // SwitchToMenu; unmatched notifications go to the frame window's handler.
        if (child == m_OptionsButton) {
            ShowModal(new CCarombleOptionsMenu(this), kPlaceCentered);
            return 0;
        }
        if (child == m_StartButton) {
            OnStart();
            return 0;
        }
        if (child == m_ExitButton) {
            RequestClose();
            PostCloseToMainWindow();
            return 0;
        }
        if (child == m_OtherGamesButton) {
            SwitchToMenu(new CMouseMeleeMenu(nullptr), true);
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

void CCarombleMainMenu::OnStart() {
    // Start always sets up a single-player quest: the player count becomes 1 and, when a game type
    // named Quest exists, it becomes the player's last selected type.
    GetMouseMeleePlayerList().SetPlayerCount(1);
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    if (player) {
        const int quest = GetGameTypeArray().Find("Quest");
        if (quest >= 0)
            player->m_LastSelectedGameType = quest;
    }
    // A player without a name gets the edit window first; the command it is given calls OnStart
    // again, so starting runs anew from the top.
    if (player && player->m_Name.IsEmpty()) {
        ShowModal(
            new CPlayerEditWindow(this, s_NewPlayerTitle, player,
                                  new CObjectFunctionCommand<CCarombleMainMenu>(this, &CCarombleMainMenu::OnStart)),
            kPlaceCentered);
        return;
    }
    // With at most one round set there is nothing to choose, so round selection opens directly;
    // otherwise the quest select window opens modally.
    if (GetRoundSetList().GetCount() <= 1) {
        OpenRoundSelection(this);
        return;
    }
    ShowModal(new CQuestSelectWindow(this), kPlaceCentered);
}
