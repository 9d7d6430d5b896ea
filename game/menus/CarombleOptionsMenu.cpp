// The options menu and where its buttons lead.
#include "game/menus/CarombleOptionsMenu.h"

#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/object/Diagnostics.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/SoundOptions.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/CarombleHelpMenu.h"
#include "game/menus/ConfigControlWindow.h"
#include "game/menus/CreditsWindow.h"
#include "game/menus/TrophyWindow.h"
#include "game/menus/VideoOptionsCaromble.h"
#include "game/play/Playfield.h"

#include <algorithm>
#include <filesystem>

namespace {

CLocalizedString s_Title("Options");
CLocalizedString s_SoundOptions("&Sound Options");
CLocalizedString s_DisplayOptions("&Display Options");
CLocalizedString s_ControlOptions("&Control Options");
CLocalizedString s_TrophyRoom("&Trophy Room");
CLocalizedString s_Help("&Help And Information");
CLocalizedString s_UserManual("&User Manual");
CLocalizedString s_ManualTitle("User Manual");
// The placeholder %s[Path] in this text is replaced with the manual's full path by
// ShowManualNotOpened before the box is shown.
CLocalizedString s_ManualNotOpened("The User Manual could not be opened: no program to show it was found (the "
                                   "xdg-utils package provides one). The manual is the file \"%s[Path]\".");
CLocalizedString s_EditLevel("Edit Level (&F6&)");
CLocalizedString s_Credits("C&redits");
CLocalizedString s_Close("Clos&e");

} // namespace

// The eight buttons of the column are built from one table, then Close is set apart below them;
// the buttons are stored in the members so that OnChildNotify can tell which one was used.
CCarombleOptionsMenu::CCarombleOptionsMenu(CJWindow* parent) : CMenuWindow(parent, s_Title) {
    // Each entry pairs the address of a member pointer with its caption, so that the loop both
    // creates each button and stores it in its member.
    struct {
        CJButton** m_Button;
        const CLocalizedString* m_Caption;
    } const column[] = {{&m_SoundOptions, &s_SoundOptions},
                        {&m_DisplayOptions, &s_DisplayOptions},
                        {&m_ControlOptions, &s_ControlOptions},
                        {&m_TrophyRoom, &s_TrophyRoom},
                        {&m_Help, &s_Help},
                        {&m_UserManual, &s_UserManual},
                        {&m_EditLevel, &s_EditLevel},
                        {&m_Credits, &s_Credits}};
    for (const auto& entry : column) {
        *entry.m_Button = new CJButton(this, *entry.m_Caption);
        // Only the Sound Options entry goes at the top left, so it must stay first in the table;
        // every later entry is placed below the one before it.
        AddChild(*entry.m_Button, entry.m_Button == &m_SoundOptions ? kPlaceTopLeft : kPlaceBelowPrev);
    }
    // Called with the first and last buttons of the column, Sound Options and Credits.
    m_SoundOptions->EqualizeWidths(m_Credits, 0);
    // Greyed where no level editor is linked in.
    m_EditLevel->SetEnabled(GetLevelEditorHooks().m_OpenFromMenus != nullptr);
    m_Close = new CJButton(this, s_Close);
    // The vertical gap is clamped at zero and 8 pixels are added: a gap of -3 gives 8, a gap of 4
    // gives 12. kPlaceFlagPixels makes AddChild take the gap in pixels.
    const int gap = std::max(0, GetVerticalGap()) + 8;
    AddChild(m_Close, kPlaceBelowCenterPrev, nullptr, kDefaultGap, gap, kPlaceFlagPixels);
    // Close is the active child and both the default and the cancel button, so those actions close
    // the menu.
    ActivateChild(m_Close);
    SetDefaultButton(m_Close);
    SetCancelButton(m_Close);
}

// Only kNotifyUsed from a non-null child is handled. Each handled button returns 0; most of them
// replace this menu with a new screen through SwitchToMenu. Any other child or code goes to
// CJFrameWindow's handler.
int CCarombleOptionsMenu::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child) {
        if (child == m_SoundOptions) {
            SwitchToMenu(new CSoundOptions(nullptr), true);
            return 0;
        }
        if (child == m_DisplayOptions) {
            SwitchToMenu(new CVideoOptionsCaromble(nullptr), true);
            return 0;
        }
        if (child == m_ControlOptions) {
            // The help pages send players here to change their keys: the buttons take new bindings, as in F1's
            // window.
            CCarombleServices* game = GetCarombleServices();
            // Without game services, the controls window gets a null player controller.
            SwitchToMenu(new CConfigControlWindow(nullptr, game ? game->GetPlayerController(0) : nullptr, true), true);
            return 0;
        }
        if (child == m_Credits) {
            SwitchToMenu(new CCreditsWindow(nullptr, kCreditsFile), true);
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
        if (child == m_EditLevel) {
            // The hook is checked again here, so a click never calls a null hook; the click
            // returns 0 either way.
            if (GetLevelEditorHooks().m_OpenFromMenus != nullptr) {
                // The menus this one replaced go without coming back; the editor opens on the next step.
                CloseSubWindows();
                RequestClose();
                GetLevelEditorHooks().m_OpenFromMenus();
            }
            return 0;
        }
        if (child == m_UserManual) {
            // Without a program to show it (xdg-open), the player is told where the manual is rather than left
            // wondering whether the click did anything.
            // The opener can take seconds to find that it has no program: that answer comes through Update.
            if (!OpenWithShell(GetUserManualPath().c_str()))
                ShowManualNotOpened();
            return 0;
        }
        if (child == m_Close) {
            RequestClose();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

// Fills the manual's path into the message and shows it as a modal box centred over this menu.
void CCarombleOptionsMenu::ShowManualNotOpened() {
    CJString text(s_ManualNotOpened);
    text.ReplaceAll(CJString("%s[Path]"), CJString(GetUserManualPath().c_str()));
    ShowModal(new CJMessageBox(this, s_ManualTitle, text), kPlaceCentered);
}

// Only the file names are compared, so a failed open of some other file is not reported here. For
// example, a failed ".../data/readme.htm" matches the manual's "readme.htm" wherever its folder
// lies.
void CCarombleOptionsMenu::Update(float seconds) {
    std::string failed;
    if (TakeFailedShellOpen(&failed) &&
        std::filesystem::path(failed).filename() == std::filesystem::path(GetUserManualPath()).filename())
        ShowManualNotOpened();
    // The base update runs after the check, on every frame.
    CMenuWindow::Update(seconds);
}

// Joins kUserManualFile to the shipped data path through MakeShippedDataPath.
std::string GetUserManualPath() {
    return MakeShippedDataPath(kUserManualFile);
}
