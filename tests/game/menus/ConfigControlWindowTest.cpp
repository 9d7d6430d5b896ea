// The controls window over the first player's controller: capturing a chord, the reset to the defaults, the
// confirmation before changes are lost, saving on OK, the joystick list, and the options menu leading to it.
#include "game/menus/ConfigControlWindow.h"

#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/platform/Joysticks.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JTabControl.h"
#include "engine/ui/ScreenWindow.h"
#include "game/menus/CarombleOptionsMenu.h"
#include "game/menus/CreditsWindow.h"
#include "game/play/PlayerController.h"
#include "tests/engine/ui/UiFixture.h"

#include <fstream>
#include <sstream>

namespace {

// The clock the game reads while a test runs; Frame advances it 16 per call.
uint64_t g_Now = 50000;
uint64_t TestClock() {
    return g_Now;
}

// kShoot and kTimeout index both GetActionButtons and the controller's bindings; in
// OkSavesTheBindings, kA and kLeftShift are the 30 and 42 of the saved line "General
// Shoot=30,42,1,1".
constexpr int kSpace = 57;
constexpr int kLeftShift = 42;
constexpr int kA = 30;
constexpr int kShoot = 0;
constexpr int kTimeout = 2;

// Each test runs on a screen window drawn into m_Frame, with controllers for players 0 and 1;
// windows are opened over m_Controller only, and m_Second is there so that every controller is
// updated each Frame.
class ConfigControlWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetGameClock(TestClock);
        // The keyboard is reset here and again in TearDown so keys held down in one test are not
        // still down in the next.
        GetKeyboard().Reset(true);
        m_Screen = new CScreenWindow(&m_Frame, GetUiTestFont());
        m_Controller.reset(CreatePlayerController(0));
        m_Second.reset(CreatePlayerController(1));
    }
    void TearDown() override {
        // The screen is deleted before the controllers that windows opened on it were given.
        delete m_Screen;
        m_Controller.reset();
        m_Second.reset();
        GetKeyboard().Reset(true);
        SetGameClock(nullptr);
        UiTest::TearDown();
    }
    // The capture flag is what decides whether clicking an action button starts capturing a
    // binding; the window is shown modally and centred.
    CConfigControlWindow* Open(bool capture) {
        auto* window = new CConfigControlWindow(nullptr, m_Controller.get(), capture);
        m_Screen->ShowModal(window, kPlaceCentered);
        return window;
    }
    // One frame: the game's step matches every controller's bindings, then the tree's update and its drawing (where
    // a capture takes its step).
    void Frame() {
        // 16 ticks per frame match the 0.016 passed to Update.
        g_Now += 16;
        m_Controller->Update(false);
        m_Second->Update(false);
        m_Screen->Update(0.016f);
        m_Screen->Draw(&m_Frame);
    }
    // The screen's children are walked from the front, and the first confirm-cancel box is
    // returned, or nullptr if there is none.
    CConfirmCancelWindow* FindConfirmation() const {
        for (CJWindow* child = m_Screen->GetFrontChild(); child; child = child->GetNextSibling())
            if (auto* box = dynamic_cast<CConfirmCancelWindow*>(child))
                return box;
        return nullptr;
    }
    std::string Settings() const {
        // When the file cannot be opened the result is an empty string, so a missing file fails
        // the find checks rather than throwing.
        std::ifstream in(m_SettingsFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CScreenWindow* m_Screen = nullptr;
    std::unique_ptr<CPlayerController> m_Controller;
    std::unique_ptr<CPlayerController> m_Second;
};

TEST_F(ConfigControlWindowTest, OneButtonPerActionShowsItsBinding) {
    CConfigControlWindow* window = Open(true);
    ASSERT_EQ(window->GetActionButtons().size(), 3u);
    EXPECT_EQ(window->GetTabs()->GetPageCount(), 1);
    EXPECT_STREQ(window->GetTabs()->GetPage(0)->GetText().GetText(), "General");
    CConfigControlButton* shoot = window->GetActionButtons()[kShoot];
    EXPECT_STREQ(shoot->GetText().GetText(), "Shoot");
    EXPECT_STREQ(shoot->GetLabel()->GetText().GetText(), m_Controller->DescribeBinding(kShoot).GetText());
    // The default Shoot binding includes mouse button 1, matching the defaults
    // ResetBringsBackTheDefaults expects: Space with mouse mask 1.
    EXPECT_NE(shoot->GetLabel()->GetText().Find("Mouse Button 1"), -1);
    // The buttons of a page are as wide as the widest; the labels stand to their right.
    EXPECT_EQ(shoot->GetWidth(), window->GetActionButtons()[1]->GetWidth());
    EXPECT_GE(shoot->GetLabel()->GetX(), shoot->GetRect().right);
    // Without joysticks the list offers the mouse alone, chosen.
    EXPECT_EQ(window->GetJoystickIds(), std::vector<int>{-1});
    EXPECT_STREQ(window->GetJoystickMenu()->GetSelectedText().GetText(), "Mouse");
    EXPECT_EQ(window->GetDefaultButton(), window->GetOkButton());
    EXPECT_EQ(window->GetCancelButton(), window->GetCancelButtonOfWindow());
}

TEST_F(ConfigControlWindowTest, AClickCapturesShiftAndSpaceWithoutTheWindowsSeeingTheKeys) {
    Open(true);
    // The window is fetched from the screen's front child to confirm it is the one on top.
    CConfigControlWindow* window = dynamic_cast<CConfigControlWindow*>(m_Screen->GetFrontChild());
    ASSERT_NE(window, nullptr);
    CConfigControlButton* timeout = window->GetActionButtons()[kTimeout];
    timeout->Click();
    EXPECT_TRUE(timeout->IsCapturing());
    // While capturing, the screen's input is off, so the held keys reach only the controller and
    // not the windows.
    EXPECT_FALSE(m_Screen->IsInputEnabled());
    Frame();
    GetKeyboard().OnKeyDown(kLeftShift);
    Frame();
    GetKeyboard().OnKeyDown(kSpace);
    Frame();
    // Holding both keys does not end the capture; it ends on the frame after both are released,
    // with the non-modifier as the key and Shift as the modifier.
    EXPECT_TRUE(timeout->IsCapturing());
    GetKeyboard().OnKeyUp(kSpace);
    GetKeyboard().OnKeyUp(kLeftShift);
    Frame();
    EXPECT_FALSE(timeout->IsCapturing());
    EXPECT_TRUE(m_Screen->IsInputEnabled());
    EXPECT_EQ(m_Controller->GetBinding(kTimeout).m_Key, kSpace);
    EXPECT_EQ(m_Controller->GetBinding(kTimeout).m_Modifier, kLeftShift);
    // Shoot keeps plain Space: another modifier is another binding.
    EXPECT_EQ(m_Controller->GetBinding(kShoot).m_Key, kSpace);
    const CJString label = timeout->GetLabel()->GetText();
    CJString chord = GetKeyName(kLeftShift);
    chord += "+";
    chord += GetKeyName(kSpace);
    // The label begins with the modifier's name, "+", then the key's name.
    EXPECT_EQ(label.Find(chord), 0) << label.GetText();
    EXPECT_FALSE(window->IsCloseRequested());
}

TEST_F(ConfigControlWindowTest, AWindowClosedUnderACaptureGivesTheInputBack) {
    CConfigControlWindow* window = Open(true);
    window->GetActionButtons()[kShoot]->Click();
    Frame();
    EXPECT_TRUE(m_Controller->IsCapturing());
    // Deleting the window mid-capture must end the controller's capture and turn input back on;
    // otherwise the keys below would never match Shoot.
    delete window;
    EXPECT_FALSE(m_Controller->IsCapturing());
    EXPECT_TRUE(m_Screen->IsInputEnabled());
    EXPECT_EQ(m_Controller->GetBinding(kShoot).m_Key, kSpace);
    // The controllers match again.
    GetKeyboard().OnKeyDown(kSpace);
    Frame();
    EXPECT_TRUE(m_Controller->IsActionActive(kShoot));
}

TEST_F(ConfigControlWindowTest, WithCaptureOffAClickCapturesNothingButDeleteStillClears) {
    CConfigControlWindow* window = Open(false);
    CConfigControlButton* shoot = window->GetActionButtons()[kShoot];
    shoot->Click();
    EXPECT_FALSE(shoot->IsCapturing());
    EXPECT_TRUE(m_Screen->IsInputEnabled());
    // KeyPressed returns true for Delete, which empties both the key and the mouse buttons and
    // leaves the label blank.
    EXPECT_TRUE(shoot->KeyPressed(kKeyDelete));
    EXPECT_EQ(m_Controller->GetBinding(kShoot).m_Key, 0);
    EXPECT_EQ(m_Controller->GetBinding(kShoot).m_MouseButtons, 0u);
    EXPECT_TRUE(shoot->GetLabel()->GetText().IsEmpty());
}

TEST_F(ConfigControlWindowTest, ResetBringsBackTheDefaults) {
    CConfigControlWindow* window = Open(true);
    m_Controller->Assign(kShoot, kA, 0, 0, 0);
    // Assign changes the controller directly, so the labels are refreshed by hand before they are
    // checked.
    window->RefreshButtons();
    EXPECT_EQ(window->GetActionButtons()[kShoot]->GetLabel()->GetText().Compare(GetKeyName(kA)), 0);
    window->GetResetButton()->Click();
    EXPECT_EQ(m_Controller->GetBinding(kShoot).m_Key, kSpace);
    EXPECT_EQ(m_Controller->GetBinding(kShoot).m_MouseButtons, 1u);
    EXPECT_STREQ(window->GetActionButtons()[kShoot]->GetLabel()->GetText().GetText(),
                 m_Controller->DescribeBinding(kShoot).GetText());
}

TEST_F(ConfigControlWindowTest, CancelAsksBeforeChangesAreLost) {
    // Nothing changed: CANCEL closes at once.
    CConfigControlWindow* window = Open(true);
    window->GetCancelButtonOfWindow()->Click();
    EXPECT_TRUE(window->IsCloseRequested());
    EXPECT_EQ(FindConfirmation(), nullptr);
    // This frame lets the first window close before a second one is opened.
    Frame();

    window = Open(true);
    m_Controller->Assign(kTimeout, kA, 0, 0, 0);
    window->GetCancelButtonOfWindow()->Click();
    CConfirmCancelWindow* box = FindConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(window->IsCloseRequested());
    // No is the default, so confirming by default keeps the window and its changes.
    EXPECT_EQ(box->GetDefaultButton(), box->GetNoButton());
    // No: back to the window, the change kept.
    box->GetNoButton()->Click();
    Frame();
    EXPECT_EQ(FindConfirmation(), nullptr);
    EXPECT_FALSE(window->IsCloseRequested());
    EXPECT_EQ(m_Controller->GetBinding(kTimeout).m_Key, kA);
    // Yes: the bindings as they were when the window opened, and the window closes.
    window->GetCancelButtonOfWindow()->Click();
    box = FindConfirmation();
    ASSERT_NE(box, nullptr);
    box->GetYesButton()->Click();
    EXPECT_TRUE(window->IsCloseRequested());
    // The timeout action gets back the key it had when the window opened, and the controller no
    // longer reports a change.
    EXPECT_EQ(m_Controller->GetBinding(kTimeout).m_Key, 69);
    EXPECT_FALSE(m_Controller->HasChanged());
}

TEST_F(ConfigControlWindowTest, OkSavesTheBindings) {
    CConfigControlWindow* window = Open(true);
    // Assign's arguments appear in the same order in the saved line: action Shoot under the
    // General tab, then 30, 42, 1, 1.
    m_Controller->Assign(kShoot, kA, kLeftShift, 1, 1);
    window->GetOkButton()->Click();
    EXPECT_TRUE(window->IsCloseRequested());
    const std::string settings = Settings();
    // The section is named for the controller having no joystick selected.
    EXPECT_NE(settings.find("[NO JOYSTICK Control Configuration]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("General Shoot=30,42,1,1"), std::string::npos) << settings;
    // A new controller reads them back.
    std::unique_ptr<CPlayerController> again(CreatePlayerController(0));
    EXPECT_EQ(again->GetBinding(kShoot).m_Key, kA);
    EXPECT_EQ(again->GetBinding(kShoot).m_Modifier, kLeftShift);
}

// Three devices: 0 named "Pad", 1 with a name of spaces only, and 2 whose capabilities and state
// both fail to read.
class CListedJoysticks : public CPlatformJoysticks {
public:
    unsigned GetDeviceCount() override { return 3; }
    bool GetCaps(unsigned id, PlatformJoystickCaps& caps) override {
        if (id == 2)
            return false;
        caps.name = id == 0 ? "Pad" : "   ";
        return true;
    }
    bool GetState(unsigned id, PlatformJoystickState&) override { return id != 2; }
};

TEST_F(ConfigControlWindowTest, TheJoystickListNamesEachAvailableDevice) {
    CListedJoysticks joysticks;
    SetPlatformJoysticks(&joysticks);
    CConfigControlWindow* window = Open(true);
    // The third device cannot be read and is not the current one: left out.
    EXPECT_EQ(window->GetJoystickIds(), (std::vector<int>{-1, 0, 1}));
    CJComboBox* menu = window->GetJoystickMenu();
    menu->SelectByData(1, true);
    EXPECT_STREQ(menu->GetSelectedText().GetText(), "1: Pad");
    menu->SelectByData(2, false);
    // The blank name of device 1 is replaced by a numbered "Joystick #" label.
    EXPECT_STREQ(menu->GetSelectedText().GetText(), "Joystick #2");
    // Choosing an entry opens that joystick.
    EXPECT_EQ(m_Controller->GetJoystickId(), 1);
    // The joystick is dropped and the platform hook cleared before the local joysticks object
    // leaves scope, since the hook was given its address.
    m_Controller->SetJoystick(-1);
    delete window;
    SetPlatformJoysticks(nullptr);
}

TEST_F(ConfigControlWindowTest, TheOptionsMenuLeadsToTheControlsAndTheCredits) {
    // Each case pairs an options menu getter, called through a member-function pointer, with
    // whether the click should open the controls window or the credits window.
    struct Case {
        CJButton* (CCarombleOptionsMenu::*m_Button)() const;
        bool m_Controls;
    } const cases[] = {{&CCarombleOptionsMenu::GetControlOptionsButton, true},
                       {&CCarombleOptionsMenu::GetCreditsButton, false}};
    for (const Case& c : cases) {
        // A fresh options menu per case, so the second case does not start from the first one's
        // state.
        auto* options = new CCarombleOptionsMenu(m_Screen);
        m_Screen->AddChildOnTop(options, kPlaceCentered);
        CJButton* button = (options->*c.m_Button)();
        ASSERT_TRUE(button->IsEnabled());
        button->Click();
        CJWindow* front = m_Screen->GetFrontChild();
        if (c.m_Controls) {
            auto* controls = dynamic_cast<CConfigControlWindow*>(front);
            ASSERT_NE(controls, nullptr);
            // Its buttons take new bindings, as F1's window does.
            EXPECT_TRUE(controls->IsCaptureEnabled());
        } else
            EXPECT_NE(dynamic_cast<CCreditsWindow*>(front), nullptr);
        // The options menu waits hidden behind it and comes back when it closes.
        EXPECT_EQ(static_cast<CMenuWindow*>(front)->GetPreviousMenu(), options);
        // Deleting the front window is what brings the options menu back to the front.
        delete front;
        EXPECT_EQ(m_Screen->GetFrontChild(), options);
        delete options;
    }
}

} // namespace
