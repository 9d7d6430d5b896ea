// The two-mice setup screen: its page "MouseMeleeMenu", the mode buttons, the checks of "Play", and the passing of
// each separately read mouse through the window tree with a pointer of its own.
#include "game/menus/MouseMeleeMenu.h"

#include "engine/app/MiceWin32.h"
#include "engine/app/Mouse.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/ScreenWindow.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/MenuPage.h"
#include "game/menus/MyStuffWindow.h"
#include "game/menus/QuestSelectWindow.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/GameType.h"
#include "game/progress/Stats.h"

#include <cctype>
#include <cstring>

namespace {

const char kPageName[] = "MouseMeleeMenu";
const char kModePrefix[] = "MODE_";
// sizeof counts the terminating zero, so the prefix length comes out as 5.
constexpr size_t kModePrefixLength = sizeof kModePrefix - 1;
// Masks the button bits 0 to 4 that are copied into the engine mouse's state. Edge events below
// cover bits 0 to 30.
constexpr int kPointerButtons = 31;

CLocalizedString s_Title("Mouse Melee(TM) Options");
CLocalizedString s_MiceNotice("You must have multiple mice connected to your computer to play Mouse Melee(TM)");
// Used by OnPlay when the selected mode gives each player both a ship and a ball; the next string
// covers the other modes.
CLocalizedString s_ShipAndBall("Each player must select a ship and ball before the game can begin.");
CLocalizedString s_ShipOrBall("Each player must select a ship or ball before the game can begin.");

// Matches "MODE_" case-insensitively, since the constant is upper case and each character of the
// ID is upper-cased before comparing.
bool StartsWithModePrefix(const CJString& id) {
    const char* text = id.GetText();
    if (text == nullptr || std::strlen(text) < kModePrefixLength)
        return false;
    for (size_t i = 0; i < kModePrefixLength; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != kModePrefix[i])
            return false;
    return true;
}

// The player of a choice may hold a ship when every player has a ship and a ball, or when it is the first
// player; a ball when every player has both, or when it is the second.
bool MayHold(bool ownBall, int player, bool ship) {
    // For example, in a mode without own balls, player 0 may hold only a ship and player 1 only a
    // ball.
    return ownBall || player == (ship ? 0 : 1);
}

CSequence* FindPointer(const char* name) {
    CSequenceList& list = GetSequenceList();
    const int index = list.Find(name);
    // A found index of 0 is treated like a miss, the same way the chooser buttons treat sequence
    // 0.
    return index > 0 ? list.GetAt(index) : nullptr;
}

} // namespace

// The last position and buttons seen for each separately read mouse, indexed by device. These are
// used to turn polled states into move, press and release events.
std::vector<CMouseMeleeMenu::CMouseState> CMouseMeleeMenu::s_Mice;
// The device whose input is being passed on; it is -1 outside PassMiceOn, so choices made then
// bind no player.
int CMouseMeleeMenu::s_CurrentMouse = -1;

void OpenRoundChoiceAfterMouseMelee(CMenuWindow* from) {
    // The quest, planet and round are chosen on the quest selection, which replaces the setup screen.
    from->SwitchToMenu(new CQuestSelectWindow(nullptr), true);
}

CMouseMeleeMenu::CMouseMeleeMenu(CJWindow* parent) : CMenuWindow(parent, s_Title) {
    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    // The screen always works with at least two players.
    if (players.GetPlayerCount() < 2)
        players.SetPlayerCount(2);
    // The mice are read separately from now on (the game's controllers read them too once play starts).
    GetMiceWin32();
    // Get stops the game when the page is missing, so the loop below uses page without a null
    // check.
    CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    m_PlayButton = CMenuPage::AddButton(this, page, kPageName, "Play",
                                        new CObjectFunctionCommand<CMouseMeleeMenu>(this, &CMouseMeleeMenu::OnPlay));
    m_Cancel = CMenuPage::AddButton(this, page, kPageName, "Cancel",
                                    new CObjectFunctionCommand<CMouseMeleeMenu>(this, &CMouseMeleeMenu::OnCancel));

    CGameTypeArray& types = GetGameTypeArray();
    // Each button overlay named "MODE_" followed by a game type name, such as "MODE_Competitive",
    // becomes a mode button for that type.
    for (int i = 0; i < page->m_ListOfOverlays.GetCount(); ++i) {
        auto* overlay = dynamic_cast<CFrameOverlayButton*>(page->m_ListOfOverlays.m_Data[i]);
        if (overlay == nullptr || !StartsWithModePrefix(overlay->m_ID))
            continue;
        const CJString name(overlay->m_ID.GetText() + kModePrefixLength);
        const int mode = types.FindOrFatal(name);
        CJButton* button = page->CreateButton(overlay->m_ID, nullptr);
        // An overlay the page cannot make into a button is left out, and the mode is not offered.
        if (button == nullptr)
            continue;
        if (const CGameType* type = types.GetAt(mode))
            button->SetText(type->GetDisplayName());
        // The mode index is passed as the parameter of all three commands, so select, hover and
        // unhover all refer to the same mode.
        const unsigned index = static_cast<unsigned>(mode);
        button->SetCommand(
            new CObjectFunctionLParamCommand<CMouseMeleeMenu, unsigned>(this, &CMouseMeleeMenu::SelectMode, index));
        button->SetPointerEnterCommand(
            new CObjectFunctionLParamCommand<CMouseMeleeMenu, unsigned>(this, &CMouseMeleeMenu::HoverMode, index));
        button->SetPointerLeaveCommand(
            new CObjectFunctionLParamCommand<CMouseMeleeMenu, unsigned>(this, &CMouseMeleeMenu::UnhoverMode, index));
        AddChild(button, kPlaceNone);
        m_ModeButtons.push_back({mode, button});
        if (std::strcmp(name.GetText(), "Competitive") == 0)
            button->Click();
    }

    // The ship and ball panel covers the whole menu but takes no hover and no press outside its own buttons, so
    // the mode buttons, Play and Cancel keep their input.
    m_Chooser = new CMyStuffWindow();
    // The chooser takes ownership of both commands, which tell this menu to store the choice for
    // whichever player's mouse made it.
    m_Chooser->SetChooseOnlyMode(true,
                                 new CObjectFunctionCommand<CMouseMeleeMenu>(this, &CMouseMeleeMenu::OnShipChosen),
                                 new CObjectFunctionCommand<CMouseMeleeMenu>(this, &CMouseMeleeMenu::OnBallChosen));
    m_Chooser->SetDrawLayer(1);
    AddChild(m_Chooser, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);

    // Play becomes the active and default button only when the page has it; Cancel may be null as
    // well.
    if (m_PlayButton != nullptr) {
        ActivateChild(m_PlayButton);
        SetDefaultButton(m_PlayButton);
    }
    SetCancelButton(m_Cancel);
    // The size is set after the children are added and stays fixed at 800 × 600.
    SetSize(800, 600);
    // Decides right away whether the shared pointer still drives the screen.
    UpdatePointerDispatch();
}

CMouseMeleeMenu::~CMouseMeleeMenu() {
    // Stops any later choice from being bound to a device, and hands pointer input back to the
    // screen.
    s_CurrentMouse = -1;
    if (CScreenWindow* screen = FindScreen())
        screen->SetPointerInput(true);
}

CScreenWindow* CMouseMeleeMenu::FindScreen() {
    if (CScreenWindow* screen = GetScreenWindow())
        return screen;
    // Falls back to the main screen when the menu is not attached to one.
    return GetMainScreenWindow();
}

void CMouseMeleeMenu::UpdatePointerDispatch() {
    CScreenWindow* screen = FindScreen();
    if (screen == nullptr)
        return;
    // Without separately read mice the shared mouse keeps working the screen, so that it can still be left.
    const bool passOn = IsActive() && GetParent() != nullptr && GetMiceWin32().GetCount() > 0;
    // Pointer input is switched off only while this menu passes the separate mice on itself.
    screen->SetPointerInput(!passOn);
}

void CMouseMeleeMenu::SetActive(bool active) {
    // Activation changes whether mice are passed on, so the dispatch is re-evaluated each time.
    CMenuWindow::SetActive(active);
    UpdatePointerDispatch();
}

CJButton* CMouseMeleeMenu::GetModeButton(int mode) const {
    for (const CModeButton& entry : m_ModeButtons)
        if (entry.m_Mode == mode)
            return entry.m_Button;
    return nullptr;
}

CGameType* CMouseMeleeMenu::GetSelectedGameType() const {
    // Before any mode is selected, m_SelectedMode is -1 and there is no type.
    return m_SelectedMode >= 0 ? GetGameTypeArray().GetAt(m_SelectedMode) : nullptr;
}

bool CMouseMeleeMenu::EachPlayerHasOwnBall() const {
    const CGameType* type = GetSelectedGameType();
    // With no selected type, both players are treated as needing a ship and a ball.
    return type == nullptr || type->m_EachPlayerHasOwnBall;
}

void CMouseMeleeMenu::SelectMode(unsigned mode) {
    m_SelectedMode = static_cast<int>(mode);
    // A new mode clears any earlier Play error; checking the buttons leaves exactly the selected
    // mode's button checked.
    m_ErrorText = CJString();
    for (const CModeButton& entry : m_ModeButtons)
        entry.m_Button->SetChecked(entry.m_Mode == m_SelectedMode ? 1 : 0);
}

void CMouseMeleeMenu::HoverMode(unsigned mode) {
    m_HoveredMode = static_cast<int>(mode);
    // Hovering a mode replaces the mice notice with that mode's description in the hover text.
    m_ShowMiceNotice = false;
}

void CMouseMeleeMenu::UnhoverMode(unsigned mode) {
    // Only the mode still hovered is cleared, so a leave arriving after the next button's enter
    // does not wipe that hover.
    if (m_HoveredMode == static_cast<int>(mode))
        m_HoveredMode = -1;
}

int CMouseMeleeMenu::FindChoosingPlayer(bool ship) {
    // Choices not made through a passed-on mouse bind no player.
    if (s_CurrentMouse < 0)
        return -1;
    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    // The mouse's place in the several-mice list is what the game's controllers read it by.
    int player = players.BindDevice(s_CurrentMouse);
    // When the bound player may not hold this kind, the first two players are swapped and the
    // device found again. For example, in a mode without own balls, a mouse bound as player 1 that
    // picks a ship becomes player 0.
    if (player >= 0 && !MayHold(EachPlayerHasOwnBall(), player, ship)) {
        players.SwapFirstTwo();
        player = players.FindDevice(s_CurrentMouse);
    }
    return player;
}

void CMouseMeleeMenu::OnShipChosen() {
    m_ErrorText = CJString();
    const int index = FindChoosingPlayer(true);
    // The choice goes to the player found for the mouse; an index of -1 from no current mouse is
    // passed on to GetAt.
    if (CMouseMeleePlayer* player = GetMouseMeleePlayerList().GetAt(index))
        player->m_Ship = m_Chooser->GetChosenShip();
}

void CMouseMeleeMenu::OnBallChosen() {
    m_ErrorText = CJString();
    const int index = FindChoosingPlayer(false);
    if (CMouseMeleePlayer* player = GetMouseMeleePlayerList().GetAt(index))
        player->m_Ball = m_Chooser->GetChosenBall();
}

void CMouseMeleeMenu::OnPlay() {
    if (m_SelectedMode < 0)
        return;
    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    const CMouseMeleePlayer* first = players.GetAt(0);
    const CMouseMeleePlayer* second = players.GetAt(1);
    const auto has = [](const CMouseMeleePlayer* player, bool ship) {
        return player != nullptr && (ship ? player->m_Ship : player->m_Ball) != 0;
    };
    // In modes with own balls, both players need a ship and a ball. Otherwise the first player
    // needs a ship and the second a ball, and the error text says which rule failed.
    if (EachPlayerHasOwnBall()) {
        if (!has(first, true) || !has(first, false) || !has(second, true) || !has(second, false)) {
            m_ErrorText = s_ShipAndBall;
            return;
        }
    } else if (!has(first, true) || !has(second, false)) {
        m_ErrorText = s_ShipOrBall;
        return;
    }
    if (CPlayerStats* player = GetStats()->GetCurrentPlayer())
        player->m_LastSelectedGameType = m_SelectedMode;
    // The screens that follow are worked by the shared mouse again.
    if (CScreenWindow* screen = FindScreen())
        screen->SetPointerInput(true);
    // Play goes on to the quest selection, which replaces this screen.
    OpenRoundChoiceAfterMouseMelee(this);
}

void CMouseMeleeMenu::OnCancel() {
    RequestClose();
}

CJString CMouseMeleeMenu::GetHoverText() const {
    // Order of priority: the Play error, then the mice notice, then the hovered mode as "Name:
    // description", else empty.
    if (m_ErrorText.IsNotEmpty())
        return m_ErrorText;
    if (m_ShowMiceNotice)
        return s_MiceNotice;
    if (m_HoveredMode >= 0)
        if (const CGameType* type = GetGameTypeArray().GetAt(m_HoveredMode)) {
            CJString text(type->GetDisplayName());
            text += ": ";
            text += type->GetDescription();
            return text;
        }
    return CJString();
}

void CMouseMeleeMenu::Draw(CFrameInterface* frame) {
    CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    CGameType* mode = GetSelectedGameType();
    // In a mode without own balls, the first player's ball and the second player's ship are shown
    // as 0, and their "select" prompts stay off.
    const bool tailGunner = !EachPlayerHasOwnBall();
    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    const CMouseMeleePlayer none;
    // Missing players are drawn as a default player, so every value below can be read without null
    // checks.
    const CMouseMeleePlayer* first = players.GetAt(0) != nullptr ? players.GetAt(0) : &none;
    const CMouseMeleePlayer* second = players.GetAt(1) != nullptr ? players.GetAt(1) : &none;
    const int32_t ball1 = tailGunner ? 0 : first->m_Ball;
    const int32_t ship2 = tailGunner ? 0 : second->m_Ship;

    CTextSubstitutionList substitutions;
    // The page's heading names the mode as the main menu's button does.
    substitutions.AddString(CJString("%s[MouseMeleeString]"),
                            GetShownMenuText(GetMainMenuOptions()->m_MouseMeleeString));
    substitutions.AddString(CJString("%s[HoverText]"), GetHoverText());
    substitutions.AddInt(CJString("%s[IsTailgunnerMode]"), tailGunner ? 1 : 0);
    substitutions.AddInt(CJString("%s[SelectABall1]"), ball1 == 0 && !tailGunner ? 1 : 0);
    // SelectABall2 and SelectAShip1 are set in every mode, because those are the two choices the
    // tail gunner rule still needs.
    substitutions.AddInt(CJString("%s[SelectABall2]"), second->m_Ball == 0 ? 1 : 0);
    substitutions.AddInt(CJString("%s[SelectAShip1]"), first->m_Ship == 0 ? 1 : 0);
    substitutions.AddInt(CJString("%s[SelectAShip2]"), ship2 == 0 && !tailGunner ? 1 : 0);
    substitutions.AddInt(CJString("%s[Ship1]"), first->m_Ship);
    substitutions.AddInt(CJString("%s[Ship2]"), ship2);
    SetUpPlayerHudItems(first->m_Ship, ball1, page, &substitutions, 1, mode);
    SetUpPlayerHudItems(ship2, second->m_Ball, page, &substitutions, 2, mode);
    // The page is drawn first, then the child windows, then each mouse's pointer on top.
    page->DrawInto(frame, &substitutions, false);
    CJWindow::Draw(frame);
    DrawPointers(frame);
}

void CMouseMeleeMenu::DrawPointers(CFrameInterface* frame) {
    CSequence* inactive = FindPointer("MouseCursor P-Inactive");
    CMiceWin32& mice = GetMiceWin32();
    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    const CIntRect& here = GetScreenRect();
    for (int i = 0; i < mice.GetCount(); ++i) {
        const CMeleeMouse* mouse = mice.GetAt(i);
        if (mouse == nullptr)
            continue;
        // A mouse bound to player 0 or 1 draws that player's pointer; an unbound mouse draws the
        // inactive pointer.
        const int player = players.FindDevice(i);
        CSequence* pointer = player == 0   ? FindPointer("MouseCursor P1")
                             : player == 1 ? FindPointer("MouseCursor P2")
                                           : inactive;
        if (pointer != nullptr)
            pointer->DrawAtTime(frame, mouse->GetX() - here.left, mouse->GetY() - here.top);
    }
}

void CMouseMeleeMenu::Update(float seconds) {
    // A requested close deletes the menu in its own update (its destructor gives the pointer back).
    if (IsCloseRequested()) {
        CMenuWindow::Update(seconds);
        return;
    }
    UpdatePointerDispatch();
    if (IsActive() && GetMiceWin32().GetCount() > 0)
        PassMiceOn();
    // Checked again because passing the mice on may have requested a close or detached the menu.
    if (!IsCloseRequested() && GetParent() != nullptr)
        CMenuWindow::Update(seconds);
}

void CMouseMeleeMenu::PassMiceOn() {
    CScreenWindow* screen = FindScreen();
    if (screen == nullptr)
        return;
    CMouse& engineMouse = GetMouse();
    // The engine mouse is set to a fixed position before the separate mice are replayed through it
    // one by one.
    engineMouse.SetPosition(300, 300);
    CMiceWin32& mice = GetMiceWin32();
    for (int i = 0; i < mice.GetCount(); ++i) {
        CMeleeMouse* mouse = mice.GetAt(i);
        if (mouse == nullptr)
            continue;
        if (static_cast<int>(s_Mice.size()) <= i)
            s_Mice.resize(static_cast<size_t>(i) + 1);
        CMouseState& last = s_Mice[static_cast<size_t>(i)];
        // While this device is replayed, choices made by its clicks bind through
        // FindChoosingPlayer to this device.
        s_CurrentMouse = i;
        const CIntPoint position{mouse->GetX(), mouse->GetY()};
        const uint32_t buttons = static_cast<uint32_t>(mouse->GetButtons());
        engineMouse.OnMove(position.x, position.y);
        engineMouse.ClearButtonBits(kPointerButtons);
        // The engine mouse reflects this device's position and low buttons, so screen code that
        // reads it sees the mouse being replayed.
        engineMouse.SetButtonBits(static_cast<int>(buttons) & kPointerButtons);
        if (const int clicks = mouse->TakeWheelClicks())
            screen->MouseWheel(clicks, position);
        const auto move = [&](const CIntPoint& delta) {
            CSequence* cursor = nullptr;
            screen->MouseMove(position, delta, &cursor);
            // The cursor asked for by the window under this mouse is set on the engine mouse only
            // when it changes.
            if (cursor != nullptr && cursor != engineMouse.GetCursorSequence())
                engineMouse.SetCursorSequence(cursor, false, false, false);
        };
        if (position.x != last.m_X || position.y != last.m_Y)
            move(CIntPoint{position.x - last.m_X, position.y - last.m_Y});
        // Each changed button bit becomes one press or release at the current position. A zero
        // move follows each one, so hover and cursor are refreshed after the button changes.
        for (int bit = 0; bit <= 30; ++bit) {
            const uint32_t mask = 1u << bit;
            if ((buttons & mask) == (last.m_Buttons & mask))
                continue;
            if (buttons & mask)
                screen->MouseDown(bit, position);
            else
                screen->MouseUp(bit, position);
            move(CIntPoint{0, 0});
        }
        // The state is stored only after all events are sent, so the next update compares against
        // what was just passed on.
        last.m_X = position.x;
        last.m_Y = position.y;
        last.m_Buttons = buttons;
        // A button may have replaced or closed this menu: the rest waits for the next update.
        if (IsCloseRequested() || GetParent() == nullptr) {
            // Pointer input is given back at once so that the next screen works with the shared
            // mouse.
            screen->SetPointerInput(true);
            break;
        }
    }
    s_CurrentMouse = -1;
}
