// The spin field through the routing: arrow clicks step within the range (with the error sound at the ends), the
// Up and Down keys, the wheel, the right-button drag, typed values, and the change command and notifications.
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JSpin.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

// Counts runs of the change command that AddSpin installs. It is shared by every test in the file,
// so AddSpin sets it back to zero first.
int g_Changes = 0;

class SpinTest : public UiTest {
protected:
    // The spin is added at (100,100) without placement or growth and made the root's active child,
    // so keys sent to the root reach it. Its change command bumps g_Changes.
    CJSpin* AddSpin() {
        g_Changes = 0;
        auto* spin = new CJSpin(m_Root);
        spin->MoveTo(100, 100);
        m_Root->AddChild(spin, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        m_Root->ActivateChild(spin);
        spin->SetChangeCommand(new CFunctionCommand([] { ++g_Changes; }));
        return spin;
    }
    // Presses and releases the left button one pixel inside the window's top-left corner, in
    // screen coordinates, so the hit falls on that window and not on a neighbour's edge.
    void Click(CJWindow* window) {
        const CIntRect& r = window->GetScreenRect();
        Press(r.left + 1, r.top + 1);
        Release(r.left + 1, r.top + 1);
    }
    // Only requests for the error sound are counted; the other feedback sounds the recorder holds
    // are ignored.
    int ErrorSounds() const {
        int n = 0;
        for (const std::string& s : m_Sounds.m_Sounds)
            n += s == "Player Error.wav";
        return n;
    }
    // A fixture member, so it records sounds from every step of the test.
    CSoundRecorder m_Sounds;
};

TEST_F(SpinTest, LayoutPutsTheArrowsRightOfTheField) {
    CJSpin* spin = AddSpin();
    CJEdit* field = spin->GetField();
    // The field is sized from the narrow width of "19999" plus 4 pixels, not from the text it
    // currently holds.
    EXPECT_EQ(field->GetWidth(), GetUiTestFont()->GetNarrowTextWidth("19999") + 4);
    EXPECT_EQ(field->GetX(), 0);
    EXPECT_EQ(spin->GetUpButton()->GetX(), field->GetWidth());
    EXPECT_EQ(spin->GetUpButton()->GetY(), 0);
    // The down arrow sits directly under the up arrow, in the same column to the right of the
    // field.
    EXPECT_EQ(spin->GetDownButton()->GetY(), spin->GetUpButton()->GetHeight());
    // Activating the spin hands activation on to its field, and the arrow buttons are left out of
    // tabbing.
    EXPECT_TRUE(field->IsActive());
    EXPECT_FALSE(spin->GetUpButton()->IsTabStop());
}

TEST_F(SpinTest, ArrowsStepWithinTheRange) {
    CJSpin* spin = AddSpin();
    spin->SetRange(1, 9);
    spin->SetText("8");
    // In the range 1..9, one up click from 8 reaches the top bound without complaint.
    Click(spin->GetUpButton());
    EXPECT_STREQ(spin->GetText().GetText(), "9");
    EXPECT_EQ(ErrorSounds(), 0);
    // At the top bound the click is refused: the text stays "9" and one error sound is asked for.
    Click(spin->GetUpButton());
    EXPECT_STREQ(spin->GetText().GetText(), "9");
    EXPECT_EQ(ErrorSounds(), 1);
    Click(spin->GetDownButton());
    EXPECT_STREQ(spin->GetText().GetText(), "8");
    // The command count and the number of kNotifyChanged codes the root received must agree, here
    // at three.
    EXPECT_EQ(g_Changes, 3);
    int changes = 0;
    for (int code : m_Root->m_Notifications)
        changes += code == kNotifyChanged;
    EXPECT_EQ(changes, 3);
}

TEST_F(SpinTest, KeysWheelAndRightDragStep) {
    CJSpin* spin = AddSpin();
    // With a step of 2 from 10, Up gives 12 and two Downs give 8.
    spin->SetStep(2);
    spin->SetText("10");
    Key(6); // Up
    EXPECT_STREQ(spin->GetText().GetText(), "12");
    Key(10); // Down
    Key(10);
    EXPECT_STREQ(spin->GetText().GetText(), "8");
    const CIntRect& up = spin->GetUpButton()->GetScreenRect();
    // The wheel over the up arrow steps by one step per notch: +1 turns 8 into 10, and -1 turns it
    // back to 8.
    m_Root->MouseWheel(1, CIntPoint{up.left + 1, up.top + 1});
    EXPECT_STREQ(spin->GetText().GetText(), "10");
    m_Root->MouseWheel(-1, CIntPoint{up.left + 1, up.top + 1});
    EXPECT_STREQ(spin->GetText().GetText(), "8");
    // A right-button drag on the arrows: three pixels down step by -3 x step.
    Press(up.left + 1, up.top + 1, 1);
    // The move carries a delta of 3 pixels down with no buttons, and the press and release use
    // button 1. From 8 with step 2 that is 8 - 3 x 2 = 2.
    Move(up.left + 1, up.top + 4, 0, 3);
    Release(up.left + 1, up.top + 4, 1);
    EXPECT_STREQ(spin->GetText().GetText(), "2");
}

TEST_F(SpinTest, TypedValueRunsTheChangeCommand) {
    CJSpin* spin = AddSpin();
    // With no range or text set, typing 4 then 2 builds "42". Each accepted keystroke runs the
    // change command once, hence 2.
    Key('4');
    Key('2');
    EXPECT_STREQ(spin->GetText().GetText(), "42");
    EXPECT_EQ(g_Changes, 2);
    // A letter is refused by the numeric field, leaving the text as it was and asking once for the
    // error sound.
    Key('x'); // the field is numeric
    EXPECT_STREQ(spin->GetText().GetText(), "42");
    EXPECT_EQ(ErrorSounds(), 1);
}

class SpinScreenTest : public ScreenTest {};

// Uses the screen fixture, whose Step advances time, so that held-button repeats can be driven.
TEST_F(SpinScreenTest, HoldingTheUpArrowRepeatsSteps) {
    auto* spin = new CJSpin(m_Screen);
    spin->MoveTo(100, 100);
    m_Screen->AddChild(spin, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    spin->SetText("0");
    const CIntRect& up = spin->GetUpButton()->GetScreenRect();
    // The keyboard repeat timings are converted from seconds to whole milliseconds for Step.
    const int delay = static_cast<int>(GetKeyboardRepeatDelay() * 1000.0f);
    const int interval = static_cast<int>(GetKeyboardRepeatInterval() * 1000.0f);
    MoveMouse(up.left + 1, up.top + 1);
    Step();
    Hold(0);
    Step();
    Step(delay);
    Step(interval);
    Step(interval);
    Lift(0);
    Step();
    // The press, the repeat delay and two repeat intervals together must bring the value from 0 to
    // exactly 3 before the button is lifted.
    EXPECT_STREQ(spin->GetText().GetText(), "3");
}

} // namespace
