// The controls window, its action buttons and the confirmation before changes are thrown away. While a button
// captures, the screen window dispatches no input, so that the keys pressed reach the controller and no window.
// The system's joystick panel is a Windows program: there is none to run here, so the window has no button for it.
#include "game/menus/ConfigControlWindow.h"

#include "engine/app/GameBase.h"
#include "engine/app/Joystick.h"
#include "engine/files/Localization.h"
#include "engine/object/GamePlugIn.h"
#include "engine/platform/Joysticks.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JTabControl.h"
#include "engine/ui/ScreenWindow.h"
#include "game/play/PlayerController.h"

#include <algorithm>

namespace {

CLocalizedString s_Title("Controls Configuration");
CLocalizedString s_Reset("Reset To Default Controls");
CLocalizedString s_Ok("    OK    ");
CLocalizedString s_Cancel(" CANCEL ");
CLocalizedString s_Controller("Controller:");
CLocalizedString s_Mouse("Mouse");
CLocalizedString s_JoystickNumber("Joystick #");
CLocalizedString s_LoseChanges("Do you really want to lose your changes?");
CLocalizedString s_Yes(" Yes ");
CLocalizedString s_No(" No ");

// The label's placeholder: 31 characters fix its width before the binding's text replaces it.
constexpr const char* kLabelPlaceholder = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
// The pressed look blinks with this bit of the millisecond tick count while a button captures.
constexpr uint64_t kCaptureBlinkBit = 512;

// Gives true when any character is neither a space nor a tab. An empty string gives false. The
// joystick choice uses it to fall back to "Joystick #n" when a device reports a blank name.
bool HasNonBlank(const CJString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned c = text.GetAt(i);
        if (c != ' ' && c != '\t')
            return true;
    }
    return false;
}

// OK and " Yes " sit left of the centre so that the button beside them is centred with them.
void MoveLeftOfCentre(CJButton* button) {
    // Moves the button left by half its width less two units. For example, a width of 80 with a
    // unit of 4 moves it 40 - 8 = 32 to the left.
    button->SetX(button->GetX() - button->GetWidth() / 2 + 2 * button->GetUnit());
}

} // namespace

CConfigControlButton::CConfigControlButton(CJWindow* parent, const CJString& caption, CPlayerController* controller,
                                           int actionIndex, bool captureEnabled)
    : CJButton(parent, caption), m_Controller(controller), m_ActionIndex(actionIndex),
      m_CaptureEnabled(captureEnabled) {}

CConfigControlButton::~CConfigControlButton() {
    // A window closed under a capture (the game moved on) gives the input back.
    if (m_Capturing) {
        // Mirrors Click: the controller's capture is cancelled first, then input comes back on the
        // main screen window, since this button's own screen may already be gone.
        m_Controller->CancelCapture(m_ActionIndex);
        if (CScreenWindow* screen = GetMainScreenWindow())
            screen->EnableInput();
    }
}

void CConfigControlButton::Click() {
    // Does nothing without a controller, when capture is off, or while a capture is running, so a
    // second click cannot disable input twice. The base Click still runs, so the parent gets its
    // usual notification, and the controls window swallows it for action buttons.
    if (!m_Controller || !m_CaptureEnabled || m_Capturing)
        return;
    SetFocusVisible(true);
    m_Capturing = true;
    if (CScreenWindow* screen = GetScreenWindow())
        screen->DisableInput();
    CJButton::Click();
}

bool CConfigControlButton::KeyPressed(int key) {
    // The base button handles the key first, and only keys it leaves reach here. Delete or
    // Backspace assigns an all-zero binding, then the caption and label are re-read so the cleared
    // binding shows at once.
    if (CJButton::KeyPressed(key))
        return true;
    if (m_Controller && (key == kKeyDelete || key == kKeyBackspace)) {
        m_Controller->Assign(m_ActionIndex, 0, 0, 0, 0);
        Refresh();
        return true;
    }
    return false;
}

void CConfigControlButton::Draw(CFrameInterface* frame) {
    // The capture is polled from Draw, so it advances once per drawn frame and needs no timer of
    // its own.
    if (m_Capturing)
        CaptureStep();
    CJButton::Draw(frame);
}

void CConfigControlButton::CaptureStep() {
    bool cancelled = false;
    // While the controller is still waiting, the checked look follows bit 512 of the millisecond
    // clock, so it flips every 512 ms. Once the capture ends, cancelled or not, input is
    // re-enabled and the pressed, checked and clicked-this-frame states are cleared, so the button
    // neither looks pressed nor acts as clicked. Only a capture that was not cancelled notifies
    // the parent.
    if (!m_Controller->CaptureStep(m_ActionIndex, &cancelled)) {
        m_Checked = (GetMilliseconds() & kCaptureBlinkBit) ? 1 : 0;
        Refresh();
        return;
    }
    if (CScreenWindow* screen = GetScreenWindow())
        screen->EnableInput();
    m_Capturing = false;
    m_Checked = 0;
    m_Pressed = false;
    m_ClickedThisFrame = false;
    Refresh();
    if (!cancelled)
        NotifyParent(kNotifyCaptured);
}

void CConfigControlButton::Refresh() {
    // With no controller nothing changes. The label is updated only after the window has assigned
    // one, which happens after every button of a page has been created.
    if (!m_Controller)
        return;
    SetText(m_Controller->GetCaption(m_ActionIndex));
    if (m_Label)
        m_Label->SetText(m_Controller->DescribeBinding(m_ActionIndex));
}

CConfigControlWindow::CConfigControlWindow(CJWindow* parent, CPlayerController* controller, bool captureEnabled)
    : CMenuWindow(parent, CJString(s_Title)), m_Controller(controller), m_CaptureEnabled(captureEnabled) {
    // The snapshot is taken before any button exists, so DiscardChanges goes back to the bindings
    // as they were when the window opened.
    if (m_Controller)
        m_Controller->SnapshotForCancel();

    // One page per group, in the order the groups first appear; one button per action on its group's page.
    m_Tabs = new CJTabControl(this);
    std::vector<CJWindow*> pages;
    const int actionCount = m_Controller ? m_Controller->GetActionCount() : 0;
    for (int i = 0; i < actionCount; ++i) {
        const CJString group = m_Controller->GetGroup(i);
        CJWindow* page = nullptr;
        // A group's page is found by comparing the page text with the group name. Pages are
        // created only when no match exists, so each group has exactly one page.
        for (CJWindow* existing : pages)
            if (existing->GetText().Compare(group) == 0)
                page = existing;
        if (!page) {
            page = new CJSolidWindow(m_Tabs, group);
            pages.push_back(page);
        }
        auto* button = new CConfigControlButton(page, m_Controller->GetCaption(i), m_Controller, i, captureEnabled);
        // The first button on a page goes to its top-left, and each later one goes below the
        // previous one.
        page->AddChild(button, page->HasChildren() ? kPlaceBelowPrev : kPlaceTopLeft);
        m_ActionButtons.push_back(button);
    }
    // Every page was created for a button, so first and last are never null here. The widths are
    // settled before the labels are placed to the right of the buttons.
    for (CJWindow* page : pages) {
        CConfigControlButton* first = nullptr;
        CConfigControlButton* last = nullptr;
        for (CConfigControlButton* button : m_ActionButtons) {
            if (button->GetParent() != page)
                continue;
            if (!first)
                first = button;
            last = button;
        }
        first->EqualizeWidths(last, 0);
        for (CConfigControlButton* button : m_ActionButtons) {
            if (button->GetParent() != page)
                continue;
            // The placeholder gives the label its width at placement, and the binding's text
            // replaces it right after.
            auto* label = new CJStatic(page, kLabelPlaceholder);
            page->AddChild(label, kPlaceRightOfRef, button);
            button->SetLabel(label);
            label->SetText(m_Controller->DescribeBinding(button->GetActionIndex()));
        }
        // The scroll extent is the page's full laid-out size, recorded before the tab height is
        // capped below. A capped page can therefore scroll to every button.
        page->SetScrollExtent(page->GetWidth(), page->GetHeight());
        page->EnableScrolling(true);
        m_Tabs->AddPage(page);
    }
    if (CScreenWindow* screen = GetMainScreenWindow())
        m_Tabs->SetHeight(std::min(m_Tabs->GetHeight(), screen->GetHeight() - 40));
    m_Tabs->SelectPage(0);
    AddChild(m_Tabs, kPlaceTopLeft);

    // A plug-in may set m_Answer. When it does, that window goes below the tabs, before the
    // controller choice is built.
    CGetConfigControlWindowPluginMessage message(this);
    BroadcastToGamePlugIns(message);
    if (message.m_Answer)
        AddChild(message.m_Answer, kPlaceBelowCenterPrev);

    BuildJoystickChoice();

    m_Reset = new CJButton(this, CJString(s_Reset));
    // The Reset button gets an extra vertical gap, counted in pixels, of the window's gap (at
    // least 0) plus 8, which separates it from the controls above.
    AddChild(m_Reset, kPlaceBelowCenterPrev, nullptr, kDefaultGap, std::max(0, GetVerticalGap()) + 8,
             kPlaceFlagPixels);
    m_Ok = new CJButton(this, CJString(s_Ok));
    AddChild(m_Ok, kPlaceBelowCenterPrev);
    MoveLeftOfCentre(m_Ok);
    m_CancelButton = new CJButton(this, CJString(s_Cancel));
    AddChild(m_CancelButton, kPlaceRightOfPrev);

    // The captions and labels are read once the joystick name has been checked, so a
    // joystick-dependent binding shows with the device chosen.
    RefreshButtons();
    SetDefaultButton(m_Ok);
    SetCancelButton(m_CancelButton);
}

void CConfigControlWindow::BuildJoystickChoice() {
    auto* label = new CJStatic(this, CJString(s_Controller));
    AddChild(label, kPlaceBelowRef, m_Tabs);
    // Entry 0 is the mouse, with id -1. Each entry's data is its index into m_JoystickIds, which
    // the notification handler maps back to a device id.
    m_JoystickIds.push_back(-1);
    m_JoystickEntries.Add(CJString(s_Mouse), 0u);
    const int current = m_Controller ? m_Controller->GetJoystickId() : -1;
    CPlatformJoysticks* joysticks = GetPlatformJoysticks();
    const unsigned count = joysticks ? joysticks->GetDeviceCount() : 0;
    for (unsigned id = 0; id < count; ++id) {
        // An absent device is skipped, unless it is the controller's current one. An unplugged
        // current joystick therefore still appears and stays selected.
        if (!IsJoystickPresent(id) && static_cast<int>(id) != current)
            continue;
        CJString name;
        GetJoystickOemName(id, name);
        CJString entry;
        if (HasNonBlank(name)) {
            // Entries number devices from 1. For example, id 0 named "Pad" gives "1: Pad", and
            // with a blank name it gives "Joystick #1".
            entry.Format("%d: ", static_cast<int>(id) + 1);
            entry += name;
        } else {
            entry.Format("%s%d", CJString(s_JoystickNumber).GetText(), static_cast<int>(id) + 1);
        }
        m_JoystickEntries.Add(entry, static_cast<unsigned>(m_JoystickIds.size()));
        m_JoystickIds.push_back(static_cast<int>(id));
    }
    m_JoystickMenu = new CJPopUpMenu(this, &m_JoystickEntries, 75);
    m_JoystickMenu->SetSortMode(0);
    m_JoystickMenu->Refresh();
    AddChild(m_JoystickMenu, kPlaceRightOfPrev);
    // Stretches the menu to the right edge of the tabs, never narrower than 1.
    m_JoystickMenu->SetWidth(std::max(1, m_Tabs->GetRect().right - m_JoystickMenu->GetX()));
    // Selects the entry whose id is the controller's current one. When no entry matches, entry 0,
    // the mouse, is selected.
    const auto selected = std::find(m_JoystickIds.begin(), m_JoystickIds.end(), current);
    m_JoystickMenu->SelectByData(selected == m_JoystickIds.end() ? 0 : static_cast<int>(selected - m_JoystickIds.begin()),
                                 true);
}

void CConfigControlWindow::RefreshButtons() {
    if (!m_Controller)
        return;
    m_Controller->CheckJoystickName();
    for (CConfigControlButton* button : m_ActionButtons)
        button->Refresh();
}

void CConfigControlWindow::Draw(CFrameInterface* frame) {
    if (m_Controller) {
        const CJString name = m_Controller->GetJoystickName();
        // The name is compared before and after the timed check. The buttons are refreshed only
        // when it changed, for example when a device was plugged in.
        m_Controller->CheckJoystickNameTimed();
        if (m_Controller->GetJoystickName().Compare(name) != 0)
            RefreshButtons();
    }
    CMenuWindow::Draw(frame);
}

void CConfigControlWindow::Cancel() {
    if (m_Controller && m_Controller->HasChanged())
        ShowModal(new CConfirmCancelWindow(this), kPlaceCentered);
    else
        RequestClose();
}

void CConfigControlWindow::DiscardChanges() {
    if (m_Controller)
        m_Controller->RestoreForCancel();
    RequestClose();
}

int CConfigControlWindow::OnChildNotify(CJWindow* child, int code) {
    // The joystick menu's notification is handled entirely here. An out-of-range entry, or the id
    // already in use, changes nothing. The code is returned without calling the base handler.
    if (child && child == m_JoystickMenu) {
        const int entry = m_JoystickMenu->GetSelectedData();
        if (m_Controller && entry >= 0 && entry < static_cast<int>(m_JoystickIds.size()) &&
            m_JoystickIds[static_cast<size_t>(entry)] != m_Controller->GetJoystickId()) {
            m_Controller->SetJoystick(m_JoystickIds[static_cast<size_t>(entry)]);
            RefreshButtons();
        }
        return code;
    }
    // A finished capture refreshes every button, not only the one that captured.
    if (code == CConfigControlButton::kNotifyCaptured && dynamic_cast<CConfigControlButton*>(child)) {
        RefreshButtons();
        return code;
    }
    if (code == kNotifyUsed && child) {
        if (child == m_Ok) {
            // OK saves only when something changed, and it closes either way.
            if (m_Controller && m_Controller->HasChanged())
                m_Controller->Save();
            RequestClose();
            return code;
        }
        if (child == m_CancelButton) {
            Cancel();
            return code;
        }
        if (child == m_Reset) {
            if (m_Controller)
                m_Controller->RestoreDefaults();
            RefreshButtons();
            return code;
        }
        // An action button's used notification is consumed here, so a click that started a capture
        // goes no further.
        if (dynamic_cast<CConfigControlButton*>(child))
            return code;
    }
    return CMenuWindow::OnChildNotify(child, code);
}

CConfirmCancelWindow::CConfirmCancelWindow(CConfigControlWindow* owner) : CMenuWindow(owner), m_Owner(owner) {
    AddChild(new CJStatic(this, CJString(s_LoseChanges)), kPlaceTopLeft);
    m_Yes = new CJButton(this, CJString(s_Yes));
    AddChild(m_Yes, kPlaceBelowCenterPrev);
    MoveLeftOfCentre(m_Yes);
    m_No = new CJButton(this, CJString(s_No));
    AddChild(m_No, kPlaceRightOfPrev);
    // No is active and is both the default and the cancel button, so Enter, Escape or a plain
    // confirm keeps the changes.
    ActivateChild(m_No);
    SetDefaultButton(m_No);
    SetCancelButton(m_No);
    AssignHotKeys();
}

int CConfirmCancelWindow::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child && (child == m_Yes || child == m_No)) {
        // The confirmation closes itself first. Then Yes restores the snapshot and closes the
        // controls window too.
        RequestClose();
        if (child == m_Yes && m_Owner)
            m_Owner->DiscardChanges();
        return code;
    }
    return CMenuWindow::OnChildNotify(child, code);
}
