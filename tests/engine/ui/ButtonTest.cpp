// Buttons, radio buttons, toggles and check boxes driven through the root's input routing: clicks on release,
// drags handed to the owner, groups, bound flags, keys and hot keys, tool tips from titles, and drawn pixels.
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

// Fixture for the button tests: each control is placed straight under m_Root at a fixed point, and
// the test counts the notifications that reach the root and the sounds recorded while it runs.
class ButtonTest : public UiTest {
protected:
    // Places a new button at (x, y) under m_Root. A non-null group joins it to that button's
    // group. kPlaceNone with kPlaceFlagNoGrow leaves the button at the size it gives itself, which
    // the sizing checks compare against the font.
    CJButton* AddButton(const char* title, int x, int y, CJButton* group = nullptr) {
        auto* button = new CJButton(m_Root, title, group);
        button->MoveTo(x, y);
        m_Root->AddChild(button, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        return button;
    }
    // Same placement as AddButton for any window type. The typed pointer it returns lets radio
    // buttons, check boxes and the test subclasses keep their own members.
    template <typename T> T* Add(T* window, int x, int y) {
        window->MoveTo(x, y);
        m_Root->AddChild(window, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        return window;
    }
    // Counts how often one code reached the root. For example, notifications {used, changed, used}
    // give 2 for kNotifyUsed.
    int Notifications(int code) const {
        int n = 0;
        for (int c : m_Root->m_Notifications)
            n += c == code;
        return n;
    }
    // The tests read its m_Sounds list by position, so the order of sounds matters; the second
    // click's sound is entry 1.
    CSoundRecorder m_Sounds;
};

// Shared with CountRun and not cleared between tests, so every test that reads it sets it to 0
// first.
int g_Runs = 0;
void CountRun() {
    ++g_Runs;
}

// Width is caption width plus a bevel on each side plus 2, and height is ascent plus the same. For
// example, a 12-pixel caption with bevel 2 gives 12 + 4 + 2 = 18. An empty caption is sized as if
// it were "XXX" in narrow text.
TEST_F(ButtonTest, ClassicButtonIsSizedToItsCaption) {
    CJButton* button = AddButton("Ok", 10, 10);
    CFontBitmap* font = GetUiTestFont();
    const int bevel = button->GetBevelWidth();
    EXPECT_EQ(button->GetWidth(), font->GetTextWidth(CJString("Ok")) + 2 * bevel + 2);
    EXPECT_EQ(button->GetHeight(), font->GetAscent() + 2 * bevel + 2);
    CJButton* empty = AddButton("", 10, 50);
    EXPECT_EQ(empty->GetWidth(), font->GetNarrowTextWidth("XXX") + 2 * bevel + 2);
    EXPECT_TRUE(button->IsTabStop());
    EXPECT_TRUE(button->IsOutlined());
}

TEST_F(ButtonTest, ClickHappensOnReleaseInsideOnly) {
    CJButton* button = AddButton("Go", 100, 100);
    // The button sits at (100, 100), so (105, 105) is inside it and (10, 10) is outside.
    const int inX = 105, inY = 105;
    // Press, leave, release: nothing.
    EXPECT_TRUE(Press(inX, inY));
    EXPECT_TRUE(button->IsPressed());
    // Moving out while pressed clears the pointer-inside state, and a release out there ends the
    // press with no click, sound or notification.
    Move(10, 10);
    EXPECT_FALSE(button->IsPointerInside());
    Release(10, 10);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->TakeClicked());
    EXPECT_EQ(Notifications(kNotifyUsed), 0);
    // Press, leave, come back, release: one click, told to the parent with code 0 and the click sound.
    Press(inX, inY);
    Move(10, 10);
    // Returning inside before the release is enough for the release to count as a click.
    Move(inX, inY);
    EXPECT_TRUE(button->IsPointerInside());
    Release(inX, inY);
    EXPECT_TRUE(button->TakeClicked());
    // TakeClicked reports a click once and then clears it.
    EXPECT_FALSE(button->TakeClicked());
    EXPECT_EQ(Notifications(kNotifyUsed), 1);
    // Only the second press made a sound, so the recorder holds a single entry.
    ASSERT_EQ(m_Sounds.m_Sounds.size(), 1u);
    EXPECT_EQ(m_Sounds.m_Sounds[0], "UI/Button Action.wav");
}

// With a command set, the click runs the command once, and the parent gets no kNotifyUsed in its
// place.
TEST_F(ButtonTest, CommandRunsInsteadOfTheNotification) {
    g_Runs = 0;
    CJButton* button = AddButton("Go", 100, 100);
    button->SetCommand(new CFunctionCommand(CountRun));
    Press(105, 105);
    Release(105, 105);
    EXPECT_EQ(g_Runs, 1);
    EXPECT_EQ(Notifications(kNotifyUsed), 0);
}

// A panel whose presses do not raise the child under them, so the pressed button stays behind the other.
class CFlatPanel : public CRecordingWindow {
public:
    using CRecordingWindow::CRecordingWindow;
    // Because the press does not activate the child under the pointer, the pressed button can stay
    // behind another child.
    bool ActivatesChildOnClick() override { return false; }
};

TEST_F(ButtonTest, ReleaseReachesAPressedButtonBehindAnother) {
    auto* panel = AddWindow<CFlatPanel>(0, 0, 400, 200);
    auto* front = new CJButton(panel, "Front");
    front->MoveTo(200, 100);
    panel->AddChild(front, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    auto* back = new CJButton(panel, "Back");
    back->MoveTo(100, 100);
    panel->AddChild(back, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    // Front was added first, and this assertion confirms it is the front child before the press
    // lands on back.
    ASSERT_EQ(panel->GetFrontChild(), front);
    Press(105, 105);
    EXPECT_TRUE(back->IsPressed());
    // The release must reach the button that took the press, not the front child.
    Release(105, 105);
    EXPECT_TRUE(back->TakeClicked());
    EXPECT_FALSE(front->TakeClicked());
}

// A button whose owner drags it once the pointer moved far enough.
class CDragButton : public CJButton {
public:
    using CJButton::CJButton;
    // The press is offered here too. The IsPressed check lets through only a drag that began on
    // the button. A taken drag records its mouse buttons, which the test expects to read 1.
    bool OnMouseDrag(const CIntPoint&, const CIntPoint&, uint32_t buttons, CSequence**) override {
        // The press itself is offered too; only a drag that started from the button's own test is taken.
        if (!IsPressed())
            return false;
        m_DragButtons = buttons;
        return true;
    }
    // Stays 0 unless a drag was taken, so the test also reads it as "a drag happened".
    uint32_t m_DragButtons = 0;
};

TEST_F(ButtonTest, DraggableButtonHandsOverAfterMoreThanFourPixels) {
    struct Case {
        int dx, dy;
        bool clicks;
    } cases[] = {{4, 0, true}, {0, 4, true}, {5, 0, false}, {3, 4, false}};
    for (const Case& c : cases) {
        auto* button = Add(new CDragButton(m_Root, "Drag"), 100, 100);
        button->SetDraggable(true);
        Press(105, 105);
        Move(105 + c.dx, 105 + c.dy, c.dx, c.dy);
        Release(105 + c.dx, 105 + c.dy);
        EXPECT_EQ(button->TakeClicked(), c.clicks) << c.dx << "," << c.dy;
        EXPECT_EQ(button->m_DragButtons, c.clicks ? 0u : 1u);
        // After either outcome the button must no longer hold the mouse capture.
        EXPECT_EQ(button->GetCaptureMask(), 0);
        // Each case closes its button, so the next button at the same place is the only one the
        // press can hit.
        button->Close();
    }
}

TEST_F(ButtonTest, RadioGroupChecksOneMember) {
    auto* a = Add(new CJRadioButton(m_Root, "A"), 10, 10);
    // Each button names the previous one as its group, which links A, B and C into one ring.
    auto* b = Add(new CJRadioButton(m_Root, "B", a), 10, 50);
    auto* c = Add(new CJRadioButton(m_Root, "C", b), 10, 90);
    EXPECT_FALSE(a->IsTabStop()); // the group's first member gave its tab stop away
    // The checked member takes the group's tab stop.
    a->SetChecked(1);
    EXPECT_TRUE(a->IsTabStop());
    // Clicking the checked member changes nothing and is silent.
    Press(12, 12);
    Release(12, 12);
    EXPECT_EQ(a->IsChecked(), 1);
    EXPECT_TRUE(m_Sounds.m_Sounds.empty());
    EXPECT_EQ(Notifications(kNotifyUsed), 0);
    // Clicking another checks it, unchecks the rest and makes it the tab stop.
    Press(12, 92);
    Release(12, 92);
    EXPECT_EQ(c->IsChecked(), 1);
    EXPECT_EQ(a->IsChecked(), 0);
    EXPECT_EQ(b->IsChecked(), 0);
    EXPECT_TRUE(c->IsTabStop());
    EXPECT_FALSE(a->IsTabStop());
    ASSERT_EQ(m_Sounds.m_Sounds.size(), 1u);
    EXPECT_EQ(m_Sounds.m_Sounds[0], "UI/Button Switch.wav");
    EXPECT_EQ(Notifications(kNotifyUsed), 1);
    // The ring survives its members going one at a time.
    b->Close();
    EXPECT_EQ(a->GetNextInGroup(), c);
    EXPECT_EQ(c->GetNextInGroup(), a);
    c->Close();
    EXPECT_EQ(a->GetNextInGroup(), nullptr);
}

// Outside a group both kinds flip on every click. Two rounds bring both back to unchecked, and
// each of the four clicks plays a sound.
TEST_F(ButtonTest, UngroupedRadioAndToggleToggle) {
    auto* radio = Add(new CJRadioButton(m_Root, "R"), 10, 10);
    auto* toggle = Add(new CJToggleRadioButton(m_Root, "T"), 10, 50);
    for (int i = 0; i < 2; ++i) {
        Press(12, 12);
        Release(12, 12);
        Press(12, 52);
        Release(12, 52);
    }
    EXPECT_EQ(radio->IsChecked(), 0);
    EXPECT_EQ(toggle->IsChecked(), 0);
    EXPECT_EQ(m_Sounds.m_Sounds.size(), 4u);
}

TEST_F(ButtonTest, CheckBoxStartsFromItsBoundFlagAndWritesIt) {
    bool flag = true;
    // The bound flag sets the starting state, and each click writes the new state back into it.
    auto* box = Add(new CJCheckBox(m_Root, "Sound", nullptr, &flag), 10, 10);
    EXPECT_EQ(box->IsChecked(), 1);
    EXPECT_FALSE(box->IsOutlined());
    CFontBitmap* font = GetUiTestFont();
    // The box is a square of line height + 2; for example, line height 14 gives 16. The width adds
    // the caption plus 1, and the height is the larger of the box and ascent + 2.
    EXPECT_EQ(box->GetBoxSize(), font->GetLineHeight() + 2);
    EXPECT_EQ(box->GetWidth(), box->GetBoxSize() + font->GetTextWidth(CJString("Sound")) + 1);
    EXPECT_EQ(box->GetHeight(), std::max(box->GetBoxSize(), font->GetAscent() + 2));
    Press(12, 12);
    Release(12, 12);
    EXPECT_FALSE(flag);
    EXPECT_EQ(box->IsChecked(), 0);
    Press(12, 12);
    Release(12, 12);
    EXPECT_TRUE(flag);
    ASSERT_EQ(m_Sounds.m_Sounds.size(), 2u);
    EXPECT_EQ(m_Sounds.m_Sounds[1], "UI/Button Switch.wav");
}

TEST_F(ButtonTest, GroupedCheckBoxesAndRadioHotKeysKeepOneChecked) {
    auto* first = Add(new CJCheckBox(m_Root, "One"), 10, 10);
    auto* second = Add(new CJCheckBox(m_Root, "Two", first), 10, 50);
    first->SetChecked(1);
    // Grouped check boxes behave as radio buttons: clicking another member moves the check to it.
    Press(12, 12); // the checked member of a group stays checked, silently
    Release(12, 12);
    EXPECT_EQ(first->IsChecked(), 1);
    EXPECT_TRUE(m_Sounds.m_Sounds.empty());
    Press(12, 52);
    Release(12, 52);
    EXPECT_EQ(second->IsChecked(), 1);
    EXPECT_EQ(first->IsChecked(), 0);
    auto* radio = Add(new CJRadioButton(m_Root, "&Red"), 10, 90);
    // The "&" in the title gives the radio its hot key. OnHotKey returns true when it checks the
    // radio and false when the radio is already checked.
    EXPECT_TRUE(radio->OnHotKey());
    EXPECT_EQ(radio->IsChecked(), 1);
    EXPECT_FALSE(radio->OnHotKey()) << "already checked";
}

// On a red background the checked box shows red at (1, 1), (s-2, s-2) and (s-2, 1), the ends of
// the cross's two diagonals.
TEST_F(ButtonTest, CheckedBoxDrawsItsCrossInTheBackgroundColour) {
    auto* box = Add(new CJCheckBox(m_Root, "X"), 20, 20);
    box->SetBackgroundColorRGB(255, 0, 0);
    box->SetChecked(1);
    DrawAll();
    const int s = box->GetBoxSize();
    EXPECT_EQ(Pixel(20 + 1, 20 + 1), 0xFF0000u);
    EXPECT_EQ(Pixel(20 + s - 2, 20 + s - 2), 0xFF0000u);
    EXPECT_EQ(Pixel(20 + s - 2, 20 + 1), 0xFF0000u);
    box->SetChecked(0);
    // Clearing to black first means red left over from the earlier draw cannot satisfy the centre
    // check.
    m_Frame.Fill(CColor(0, 0, 0, 255));
    DrawAll();
    EXPECT_NE(Pixel(20 + s / 2, 20 + s / 2), 0xFF0000u);
}

TEST_F(ButtonTest, ImageCheckBoxDrawsItsPictures) {
    CFrame box, tick;
    box.AllocateAndBuildRows(12, 10, 32);
    box.Fill(CColor(200, 0, 0, 255));
    tick.AllocateAndBuildRows(14, 8, 32);
    tick.Fill(CColor(0, 200, 0, 255));
    auto* check = Add(new CJImageCheckBox(m_Root, "Go"), 20, 20);
    check->SetFirstPicture(&box);
    check->SetSecondPicture(&box);
    check->SetThirdPicture(&tick);
    // The tick picture is 14 wide against the box picture's 12, and the box size follows the 14.
    // The height of 10 matches the box picture, the taller of the two.
    EXPECT_EQ(check->GetBoxSize(), 14);
    EXPECT_EQ(check->GetHeight(), 10);
    EXPECT_EQ(check->GetWidth(), GetUiTestFont()->GetTextWidth(CJString("Go")) + 14 + 1);
    DrawAll();
    // Unchecked, the box picture fills in 200,0,0, which reads 0xC80000. Checked, the tick's
    // 0,200,0 reads 0x00C800.
    EXPECT_EQ(Pixel(21, 21), 0xC80000u);
    check->SetChecked(1);
    DrawAll();
    EXPECT_EQ(Pixel(21, 21), 0x00C800u);
}

TEST_F(ButtonTest, SpaceAndArrowsActOnlyWhileTheLevelEditorIsOpen) {
    auto* a = Add(new CJRadioButton(m_Root, "A"), 10, 10);
    auto* b = Add(new CJRadioButton(m_Root, "B", a), 10, 50);
    m_Root->ActivateChild(a);
    // With no query set, space is refused and nothing is checked. With a query returning true,
    // space checks the active radio and the arrows move through the group.
    SetLevelEditorOpenQuery(nullptr);
    EXPECT_FALSE(Key(' '));
    EXPECT_EQ(a->IsChecked(), 0);
    SetLevelEditorOpenQuery([] { return true; });
    EXPECT_TRUE(Key(' '));
    EXPECT_EQ(a->IsChecked(), 1);
    EXPECT_TRUE(Key(12)); // Right: the next member is activated and clicked
    EXPECT_EQ(b->IsChecked(), 1);
    EXPECT_TRUE(b->IsActive());
    EXPECT_TRUE(Key(11)); // Left: back to the first
    EXPECT_EQ(a->IsChecked(), 1);
    // Clears the query again so the tests that follow start without it.
    SetLevelEditorOpenQuery(nullptr);
}

TEST_F(ButtonTest, HotKeyClicksOnlyAnEnabledButton) {
    CJButton* button = AddButton("&Quit", 10, 10);
    // "&Quit" yields 'Q', and HotKey('q') still clicks it, so the match ignores case.
    EXPECT_EQ(button->GetHotKey(), 'Q');
    EXPECT_TRUE(HotKey('q'));
    EXPECT_TRUE(button->TakeClicked());
    // A disabled button refuses the hot key and records no click.
    button->SetEnabled(false);
    EXPECT_FALSE(button->OnHotKey());
    EXPECT_FALSE(button->TakeClicked());
}

TEST_F(ButtonTest, ImageButtonTakesItsTitleAsToolTip) {
    CFrame image;
    image.AllocateAndBuildRows(20, 10, 32);
    CJButton* hot = AddButton("Sa&ve", 10, 10);
    hot->SetImage(&image);
    const int bevel = hot->GetBevelWidth();
    // With an image the size is the 20x10 image plus a bevel on each side. The title without its
    // "&" becomes the tool tip, and the underline sits at index 2 (the 'v') with length 1.
    EXPECT_EQ(hot->GetWidth(), 20 + 2 * bevel);
    EXPECT_EQ(hot->GetHeight(), 10 + 2 * bevel);
    EXPECT_STREQ(hot->GetToolTipText().GetText(), "Save");
    EXPECT_EQ(hot->GetToolTipUnderlineStart(), 2);
    EXPECT_EQ(hot->GetToolTipUnderlineLength(), 1);
    CJButton* plain = AddButton("Load", 100, 10);
    plain->SetImage(&image);
    // A title with no "&" has no underline, which is reported as -1.
    EXPECT_EQ(plain->GetToolTipUnderlineStart(), -1);
    // A pressed image takes the outline and the bevel away.
    CJButton* pressed = AddButton("P", 200, 10);
    // The second argument marks the image as pressed, which leaves no outline and no bevel, so the
    // width is exactly the image's 20.
    pressed->SetImage(&image, true);
    EXPECT_FALSE(pressed->IsOutlined());
    EXPECT_EQ(pressed->GetBevelWidth(), 0);
    EXPECT_EQ(pressed->GetWidth(), 20);
    // Showing the caption with the image clears the tip.
    hot->SetShowCaptionWithImage(true);
    EXPECT_TRUE(hot->GetToolTipText().IsEmpty());
}

TEST_F(ButtonTest, UpdateCommandStateFollowsTheCommandsQuery) {
    static bool allowed = false;
    CJButton* button = AddButton("Do", 10, 10);
    // The second function is the command's enabled query. UpdateCommandState on the root reads it
    // and sets the button's enabled state to match. allowed is static so the lambda can reach it
    // without a capture.
    button->SetCommand(new CFunctionCommand(CountRun, [] { return allowed; }));
    m_Root->UpdateCommandState();
    EXPECT_FALSE(button->IsEnabled());
    allowed = true;
    m_Root->UpdateCommandState();
    EXPECT_TRUE(button->IsEnabled());
}

TEST_F(ButtonTest, PointerEnterAndLeaveCommandsRunOnCrossing) {
    static int enters = 0, leaves = 0;
    enters = leaves = 0;
    CJButton* button = AddButton("Hover", 100, 100);
    // Each crossing runs its command once, so two moves inside count as one enter and the move out
    // as one leave. A disabled button runs no enter command.
    button->SetPointerEnterCommand(new CFunctionCommand([] { ++enters; }));
    button->SetPointerLeaveCommand(new CFunctionCommand([] { ++leaves; }));
    Move(105, 105);
    Move(106, 106);
    Move(10, 10);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
    button->SetEnabled(false);
    Move(105, 105);
    EXPECT_EQ(enters, 1);
}

// Drives a whole screen with a simulated mouse and timed steps instead of direct press calls. This
// covers auto-repeat, tool tips and input seen late by a frame.
class ButtonScreenTest : public ScreenTest {
protected:
    CJButton* AddButton(const char* title) {
        auto* button = new CJButton(m_Screen, title);
        button->MoveTo(100, 100);
        m_Screen->AddChild(button, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        // Every button here is at (100, 100), so (105, 105) rests on it.
        return button;
    }
};

TEST_F(ButtonScreenTest, AutoRepeatClicksOncePerRepeatAndNotOnRelease) {
    CJButton* button = AddButton("More");
    button->SetAutoRepeat(true);
    int clicks = 0;
    // The lambda captures nothing, so the counter is passed in as the command's pointer argument.
    button->SetCommand(new CFunctionLParamCommand<int*>([](int* n) { ++*n; }, &clicks));
    // The keyboard repeat settings are in seconds, so they are converted to milliseconds for Step.
    const int delay = static_cast<int>(GetKeyboardRepeatDelay() * 1000.0f);
    const int interval = static_cast<int>(GetKeyboardRepeatInterval() * 1000.0f);
    MoveMouse(105, 105);
    Step();
    Hold(0);
    Step();
    Step(delay);
    Step(interval);
    // Holding through one delay and one interval brings the count to 2.
    EXPECT_EQ(clicks, 2);
    Lift(0);
    Step();
    EXPECT_EQ(clicks, 2) << "no click on the release after repeats";
    // A quick press and release clicks once.
    Click(105, 105);
    EXPECT_EQ(clicks, 3);
}

// A busy frame sees the release and the move away after it together: the release is taken where it happened, so
// the click counts; a release that really happened outside still does not.
TEST_F(ButtonScreenTest, AReleaseSeenWithTheMoveAwayAfterItStillClicks) {
    CJButton* button = AddButton("Go");
    int clicks = 0;
    button->SetCommand(new CFunctionLParamCommand<int*>([](int* n) { ++*n; }, &clicks));
    // clicks is kept across both rounds. The release inside makes it 1, and the release after the
    // move to (400, 400) leaves it at 1.
    for (const bool releasedInside : {true, false}) {
        MoveMouse(105, 105);
        Step();
        GetMouse().PressButtons(CMouse::kLeft);
        Step();
        GetMouse().MarkButtonsSeen();
        if (!releasedInside)
            MoveMouse(400, 400);
        GetMouse().ReleaseButtons(CMouse::kLeft);
        // The release and the move to (500, 500) both happen before the next Step, so one frame
        // sees them together.
        MoveMouse(500, 500);
        Step();
        EXPECT_FALSE(button->IsPressed());
        EXPECT_FALSE(button->IsPointerInside()) << "the pointer has gone on since";
        EXPECT_EQ(clicks, 1) << (releasedInside ? "the release inside clicks" : "the release outside does not");
    }
}

TEST_F(ButtonScreenTest, ToolTipShowsWhileThePointerRestsOnTheButton) {
    CJButton* button = AddButton("Save");
    // One step with the pointer resting on the button is enough for the screen to show the tip set
    // here.
    button->SetToolTipEx(CJString("Save the level"), 0, 0, 0);
    MoveMouse(105, 105);
    Step();
    EXPECT_STREQ(m_Screen->GetToolTipText().GetText(), "Save the level");
}

} // namespace
