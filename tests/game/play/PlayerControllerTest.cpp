// The player controls: matching bindings per step, the conflicts between bindings, capturing new bindings and
// keeping them in the settings file.
#include "game/play/PlayerController.h"

#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/files/Settings.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// A fake time in milliseconds, read through TestClock, which SetUp installs as the game clock.
uint64_t g_Now = 10000;
uint64_t TestClock() {
    return g_Now;
}

constexpr int kSpace = 57;
constexpr int kLeftShift = 42;
constexpr int kCtrl = 29;
constexpr int kA = 30;
constexpr int kB = 48;

class PlayerControllerTest : public ::testing::Test {
protected:
    // The settings file is moved into the test folder, so Save and the loads in
    // CreatePlayerController touch only that folder. The keyboard and mouse are global and are
    // cleared of input left by earlier tests. TearDown undoes all three.
    void SetUp() override {
        SetGameClock(TestClock);
        g_Now = 10000;
        m_OldFile = GetSettingsLocation().GetFileName();
        GetSettingsLocation().SetFileName(m_Folder.Path("Caromble.CFG").c_str());
        ResetInput();
    }
    void TearDown() override {
        ResetInput();
        GetSettingsLocation().SetFileName(m_OldFile.c_str());
        SetGameClock(nullptr);
    }
    // Clears mouse bits 0x7f and takes any pending wheel clicks. Adding the negative of the
    // current wheel value brings the wheel back to zero.
    static void ResetInput() {
        GetKeyboard().Reset(true);
        GetMouse().ClearButtonBits(0x7f);
        GetMouse().TakeWheelClicks();
        GetMouse().AddWheel(-GetMouse().GetWheel());
    }
    // One game step a sixtieth of a second later.
    static void Step(CPlayerController& controller) {
        // 16 ms stands for a sixtieth of a second, so 60 steps are 960 ms.
        g_Now += 16;
        controller.Update(false);
    }

    CTestFolder m_Folder;
    std::string m_OldFile;
};

} // namespace

// Each action is stored as key, modifier, joystick buttons and mouse buttons, the same order as
// Assign's last four arguments. Player index 1 writes under a section that starts with "Player 2",
// and its Shoot has no key but the same buttons as player 0.
TEST_F(PlayerControllerTest, DefaultBindingsAreStoredAsFourNumbersPerAction) {
    std::unique_ptr<CPlayerController> first(CreatePlayerController(0));
    std::unique_ptr<CPlayerController> second(CreatePlayerController(1));
    first->Save();
    second->Save();
    const std::string settings = m_Folder.ReadFile("Caromble.CFG");
    EXPECT_NE(settings.find("[NO JOYSTICK Control Configuration]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("General Shoot=57,0,1,1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("General Recall To Ship=336,0,2,2"), std::string::npos) << settings;
    EXPECT_NE(settings.find("General Timeout=69,0,256,4"), std::string::npos) << settings;
    EXPECT_NE(settings.find("[Player 2NO JOYSTICK Control Configuration]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("General Shoot=0,0,1,1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Player 2 Controller ID Number="), std::string::npos) << settings;
}

// The A saved for Shoot loads back. The broken "12,oops" for Timeout is ignored and its default
// key 69 stays. A fresh load has no changes. Assign marks the controller changed, and
// RestoreForCancel brings back the loaded binding.
TEST_F(PlayerControllerTest, SavedBindingsComeBackAndBrokenValuesAreIgnored) {
    {
        std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
        controller->Assign(0, kA, 0, 1, 1);
        controller->Save();
    }
    WriteIniString(GetSettingsLocation().GetFileName(), "NO JOYSTICK Control Configuration", "General Timeout",
                   "12,oops");
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    EXPECT_EQ(controller->GetBinding(0).m_Key, kA);
    EXPECT_EQ(controller->GetBinding(2).m_Key, 69);
    EXPECT_FALSE(controller->HasChanged());
    controller->Assign(2, kB, 0, 256, 4);
    EXPECT_TRUE(controller->HasChanged());
    controller->RestoreForCancel();
    EXPECT_EQ(controller->GetBinding(2).m_Key, 69);
}

// Each value is written in turn and read by a new controller. Keys 0 to 511 are accepted, with 0
// meaning the binding has no key. Any value out of range, or not a number, leaves the whole
// default binding of key 69 and no modifier.
TEST_F(PlayerControllerTest, StoredValuesOutsideTheKeyCodesKeepTheBinding) {
    struct Case {
        const char* m_Value;
        int m_Key;
        int m_Modifier;
    };
    const Case cases[] = {
        {"512,0,256,4", 69, 0},  // past the last key code
        {"-1,0,256,4", 69, 0},   // below the first
        {"57,600,256,4", 69, 0}, // a modifier no key can be
        {"x,y,z,w", 69, 0},      // not numbers at all
        {"0,0,256,4", 0, 0},     // no key: a binding of the joystick and the mouse only
        {"511,42,256,4", 511, 42},
    };
    for (const Case& c : cases) {
        WriteIniString(GetSettingsLocation().GetFileName(), "NO JOYSTICK Control Configuration", "General Timeout",
                       c.m_Value);
        std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
        EXPECT_EQ(controller->GetBinding(2).m_Key, c.m_Key) << c.m_Value;
        EXPECT_EQ(controller->GetBinding(2).m_Modifier, c.m_Modifier) << c.m_Value;
    }
}

// Shoot on Space acts only in the first step of a hold: 1 of 60 steps. Recall on mouse bit 2 acts
// in each held step: 60 of 60. Releasing Space for one step lets the next press act again.
TEST_F(PlayerControllerTest, APressActsOnceAndAHoldActsEveryStep) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    GetKeyboard().OnKeyDown(kSpace);
    GetMouse().SetButtonBits(2);
    int shots = 0;
    int recalls = 0;
    for (int step = 0; step < 60; ++step) {
        Step(*controller);
        shots += controller->IsActionActive(0) ? 1 : 0;
        recalls += controller->IsActionActive(1) ? 1 : 0;
    }
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(recalls, 60);
    GetKeyboard().OnKeyUp(kSpace);
    Step(*controller);
    GetKeyboard().OnKeyDown(kSpace);
    Step(*controller);
    EXPECT_TRUE(controller->IsActionActive(0));
}

// Down and up both happen before the step, yet the step still sees the press.
TEST_F(PlayerControllerTest, AKeyTappedBetweenStepsStillCounts) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    GetKeyboard().OnKeyDown(kSpace);
    GetKeyboard().OnKeyUp(kSpace);
    Step(*controller);
    EXPECT_TRUE(controller->IsActionActive(0));
}

// The tap shoots in the next step. After MarkButtonsSeen, the step after that neither shoots nor
// keeps any buttons down.
TEST_F(PlayerControllerTest, AMouseTapBetweenStepsStillShoots) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    GetMouse().PressButtons(CMouse::kLeft);
    GetMouse().ReleaseButtons(CMouse::kLeft);
    Step(*controller);
    EXPECT_TRUE(controller->IsActionActive(0));
    GetMouse().MarkButtonsSeen();
    Step(*controller);
    EXPECT_FALSE(controller->IsActionActive(0));
    EXPECT_EQ(GetMouse().GetButtons(), 0);
}

// Timeout takes Shift+Space while Shoot keeps plain Space. While Shift is held, Space goes to
// Timeout only; without Shift, it goes to Shoot only.
TEST_F(PlayerControllerTest, ShiftSpaceForTimeoutSilencesShootOnlyWhileShiftIsHeld) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    controller->Assign(2, kSpace, kLeftShift, 256, 4);
    EXPECT_EQ(controller->GetBinding(0).m_Key, kSpace);

    GetKeyboard().OnKeyDown(kLeftShift);
    GetKeyboard().OnKeyDown(kSpace);
    Step(*controller);
    EXPECT_FALSE(controller->IsActionActive(0));
    EXPECT_TRUE(controller->IsActionActive(2));
    GetKeyboard().OnKeyUp(kSpace);
    GetKeyboard().OnKeyUp(kLeftShift);
    Step(*controller);

    GetKeyboard().OnKeyDown(kSpace);
    Step(*controller);
    EXPECT_TRUE(controller->IsActionActive(0));
    EXPECT_FALSE(controller->IsActionActive(2));
}

// Giving Timeout plain Space takes the key from Shoot (0), but Shoot keeps its joystick button 1
// and mouse button 1.
TEST_F(PlayerControllerTest, TakingAnotherActionsKeyLeavesItsOtherInputs) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    controller->Assign(2, kSpace, 0, 256, 4);
    EXPECT_EQ(controller->GetBinding(0).m_Key, 0);
    EXPECT_EQ(controller->GetBinding(0).m_JoystickButtons, 1u);
    EXPECT_EQ(controller->GetBinding(0).m_MouseButtons, 1u);
}

TEST_F(PlayerControllerTest, OverlappingMouseButtonsSuppressThePressBinding) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    // Timeout on left + middle while Shoot is on left: both buttons mean Timeout, not Shoot.
    controller->Assign(2, 69, 0, 256, 1 | 4);
    GetMouse().SetButtonBits(1 | 4);
    Step(*controller);
    EXPECT_FALSE(controller->IsActionActive(0));
    EXPECT_TRUE(controller->IsActionActive(2));
}

// A press action with its own timings. A second press 32 ms after the first is refused, while one
// that comes more than 600 ms later acts again.
TEST_F(PlayerControllerTest, ALockoutRefusesAQuickSecondPress) {
    CPlayerController controller(false, 0, -1, 1);
    controller.DefineAction(0, "General", "Shoot", CControlBinding::kPress, 250, 500, 0);
    controller.Assign(0, kSpace, 0, 0, 0);
    GetKeyboard().OnKeyDown(kSpace);
    Step(controller);
    EXPECT_TRUE(controller.IsActionActive(0));
    GetKeyboard().OnKeyUp(kSpace);
    Step(controller);
    GetKeyboard().OnKeyDown(kSpace);
    Step(controller);
    EXPECT_FALSE(controller.IsActionActive(0));
    GetKeyboard().OnKeyUp(kSpace);
    g_Now += 600;
    Step(controller);
    GetKeyboard().OnKeyDown(kSpace);
    Step(controller);
    EXPECT_TRUE(controller.IsActionActive(0));
}

// With the key held for 31 steps of 16 ms (496 ms), the repeat action acts 5 times, roughly once
// per 100 ms.
TEST_F(PlayerControllerTest, ARepeatBindingRepeatsAtItsInterval) {
    CPlayerController controller(false, 0, -1, 1);
    controller.DefineAction(0, "General", "Move", CControlBinding::kRepeat, 100, 0, 0);
    controller.Assign(0, kSpace, 0, 0, 0);
    GetKeyboard().OnKeyDown(kSpace);
    int acts = 0;
    for (int step = 0; step < 31; ++step) { // 496 ms
        Step(controller);
        acts += controller.IsActionActive(0) ? 1 : 0;
    }
    EXPECT_EQ(acts, 5);
}

// The first CaptureStep starts the capture and returns false. The capture keeps running while any
// key is down and ends once all are up. The first key, Ctrl, becomes the modifier and the second,
// A, the key; the third, B, is dropped.
TEST_F(PlayerControllerTest, CaptureTakesAChordWithTheFirstKeyAsModifier) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    const int timeout = 2;
    EXPECT_FALSE(controller->CaptureStep(timeout, nullptr));
    GetKeyboard().OnKeyDown(kCtrl);
    EXPECT_FALSE(controller->CaptureStep(timeout, nullptr));
    GetKeyboard().OnKeyDown(kA);
    EXPECT_FALSE(controller->CaptureStep(timeout, nullptr));
    GetKeyboard().OnKeyDown(kB);
    EXPECT_FALSE(controller->CaptureStep(timeout, nullptr));
    GetKeyboard().OnKeyUp(kCtrl);
    GetKeyboard().OnKeyUp(kA);
    GetKeyboard().OnKeyUp(kB);
    bool cancelled = true;
    EXPECT_TRUE(controller->CaptureStep(timeout, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(controller->GetBinding(timeout).m_Modifier, kCtrl);
    EXPECT_EQ(controller->GetBinding(timeout).m_Key, kA);
    // Only the key part was replaced.
    EXPECT_EQ(controller->GetBinding(timeout).m_JoystickButtons, 256u);
    EXPECT_EQ(controller->GetBinding(timeout).m_MouseButtons, 4u);
    EXPECT_FALSE(controller->IsCapturing());
}

// Key code 1 ends the capture as cancelled and keeps Space on Shoot. Key code 339 ends a second
// capture without cancelling and clears both the key and the mouse buttons of Shoot.
TEST_F(PlayerControllerTest, EscapeCancelsACaptureAndDeleteClearsTheBinding) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    EXPECT_FALSE(controller->CaptureStep(0, nullptr));
    GetKeyboard().OnKeyDown(1);
    bool cancelled = false;
    EXPECT_TRUE(controller->CaptureStep(0, &cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(controller->GetBinding(0).m_Key, kSpace);
    GetKeyboard().OnKeyUp(1);

    EXPECT_FALSE(controller->CaptureStep(0, nullptr));
    GetKeyboard().OnKeyDown(339);
    EXPECT_TRUE(controller->CaptureStep(0, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(controller->GetBinding(0).m_Key, 0);
    EXPECT_EQ(controller->GetBinding(0).m_MouseButtons, 0u);
}

// The refused key does not end the capture, even after it is released.
TEST_F(PlayerControllerTest, ReservedKeysAreRefused) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    EXPECT_FALSE(controller->CaptureStep(0, nullptr));
    GetKeyboard().OnKeyDown(59); // F1 opens the controls window
    EXPECT_FALSE(controller->CaptureStep(0, nullptr));
    GetKeyboard().OnKeyUp(59);
    EXPECT_FALSE(controller->CaptureStep(0, nullptr));
    EXPECT_TRUE(controller->IsCapturing());
}

// On Shoot, a press action, the wheel binds as kWheelDown next to Space, and the description joins
// the two names with ", Wheel Down". On action 1 the wheel is refused: the capture keeps running
// and the mouse buttons read 0.
TEST_F(PlayerControllerTest, TheWheelBindsOnlyToPressActions) {
    std::unique_ptr<CPlayerController> controller(CreatePlayerController(0));
    EXPECT_FALSE(controller->CaptureStep(0, nullptr));
    // A wheel turn is over as soon as it is seen, so the capture ends in the same step.
    GetMouse().AddWheel(-1.0f);
    EXPECT_TRUE(controller->CaptureStep(0, nullptr));
    EXPECT_EQ(controller->GetBinding(0).m_MouseButtons, CPlayerController::kWheelDown);
    EXPECT_EQ(controller->DescribeBinding(0).GetText(), std::string(GetKeyName(kSpace).GetText()) + ", Wheel Down");

    EXPECT_FALSE(controller->CaptureStep(1, nullptr));
    GetMouse().AddWheel(1.0f);
    EXPECT_FALSE(controller->CaptureStep(1, nullptr));
    EXPECT_TRUE(controller->IsCapturing());
    EXPECT_EQ(controller->GetBinding(1).m_MouseButtons, 0u);
}
