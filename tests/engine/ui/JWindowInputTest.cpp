// Input routing through the window tree: titles with "&" and shortcut keys, hot keys handed on by labels or refused
// by disabled controls, modal windows, pointer capture with drag, release and Escape, Tab navigation with the focus
// frame, activation by a press, and hover.
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

class JWindowInputTest : public UiTest {};

// One title case: the text given to SetText, the title left once the markers are taken out, the
// underline's start and length, and the expected hot key (0 for none).
struct CTitleCase {
    const char* m_Text;
    const char* m_Title;
    int m_Position;
    int m_Length;
    char m_HotKey;
};

TEST_F(JWindowInputTest, AmpersandsInTitlesSetTheHotKeyAndUnderline) {
    // In "Ab&cd" the "&" is removed and the next character, index 2 of "Abcd", is underlined and
    // becomes the hot key in upper case. A second "&", as in "a&bc&d", ends the underline: it
    // spans "bc", length 2, and no hot key is set; "&&abc" gives an empty underline at 0. The byte
    // 0x01 after "&" is dropped and the 'y' after it becomes the hot key. Without "&" the position
    // is -1.
    const CTitleCase cases[] = {
        {"Ab&cd", "Abcd", 2, 1, 'C'}, {"a&bc&d", "abcd", 1, 2, 0},  {"&&abc", "abc", 0, 0, 0},
        {"x&\x01y", "xy", 1, 1, 'Y'}, {"plain", "plain", -1, 0, 0}, {"", "", -1, 0, 0},
    };
    CJWindow window(nullptr);
    for (const CTitleCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        window.SetText(CJString(c.m_Text));
        EXPECT_STREQ(window.GetTextChars(), c.m_Title);
        EXPECT_EQ(window.GetHotKeyPosition(), c.m_Position);
        EXPECT_EQ(window.GetUnderlineLength(), c.m_Length);
        EXPECT_EQ(window.GetHotKey(), c.m_HotKey);
    }
    const std::string longTitle = std::string(300, 'x') + "&y";
    // The "&" sits at index 300 here.
    window.SetText(CJString(longTitle.c_str()));
    EXPECT_EQ(window.GetHotKeyPosition(), -1) << "too far in for the position byte";
    EXPECT_EQ(window.GetHotKey(), 0);
    // The wide character after "&" is kept and underlined at 0, but it cannot become a hot key.
    window.SetText(CJString(u"&\u25BC down"));
    EXPECT_EQ(window.GetText().GetAtUnchecked(0), 0x25BCu) << "wide titles keep their characters";
    EXPECT_EQ(window.GetText().GetLength(), 6);
    EXPECT_EQ(window.GetHotKeyPosition(), 0);
    EXPECT_EQ(window.GetHotKey(), 0) << "no hot key beyond 8 bits";
    // With ampersand hot keys off, "&" stays a plain character.
    window.SetAmpersandHotKeys(false);
    window.SetText(CJString("a&b"));
    EXPECT_STREQ(window.GetTextChars(), "a&b");
    EXPECT_EQ(window.GetHotKey(), 0);
}

TEST_F(JWindowInputTest, ShortcutKeysUnderlineTheirCharacterOrAppendTheKeyName) {
    CJWindow save(nullptr, "Save");
    // Key 13 is not in "Save", so " (Enter)" is appended; the underline starts after "Save (", at
    // 6, and covers the five letters of the name.
    save.SetShortcutKey(13);
    EXPECT_STREQ(save.GetTextChars(), "Save (Enter)");
    EXPECT_EQ(save.GetHotKeyPosition(), 6);
    EXPECT_EQ(save.GetUnderlineLength(), 5);
    EXPECT_EQ(save.GetHotKey(), 13);

    CJWindow open(nullptr, "Open");
    // 'p' occurs in "Open" at index 1, so that letter is underlined and nothing is appended; the
    // hot key is stored in upper case.
    open.SetShortcutKey('p');
    EXPECT_STREQ(open.GetTextChars(), "Open");
    EXPECT_EQ(open.GetHotKeyPosition(), 1);
    EXPECT_EQ(open.GetHotKey(), 'P');

    CJWindow quit(nullptr, "Quit");
    // 'x' is not in "Quit", so " (X)" is appended and its single letter, at 6, is underlined.
    quit.SetShortcutKey('x');
    EXPECT_STREQ(quit.GetTextChars(), "Quit (X)");
    EXPECT_EQ(quit.GetHotKeyPosition(), 6);
    EXPECT_EQ(quit.GetUnderlineLength(), 1);

    // The arrow keys have no name and no character to show: the title stays, the key is the hot key.
    const struct {
        int m_Key;
        const char16_t* m_Title;
    } arrows[] = {{11, u"\u25C4"}, {12, u"\u25BA"}};
    for (const auto& arrow : arrows) {
        CJWindow button(nullptr, nullptr);
        button.SetText(CJString(arrow.m_Title));
        button.SetShortcutKey(arrow.m_Key);
        EXPECT_EQ(button.GetText().GetLength(), 1) << arrow.m_Key;
        EXPECT_EQ(button.GetText().GetAtUnchecked(0), static_cast<unsigned>(arrow.m_Title[0]));
        EXPECT_EQ(button.GetHotKey(), arrow.m_Key);
        EXPECT_EQ(button.GetUnderlineLength(), 0);
    }

    CJWindow underline(nullptr, "Delete");
    // UnderlineHotKey finds 'L' as the lower-case 'l' at index 2 of "Delete"; once a position is
    // set, a second call returns -1.
    EXPECT_EQ(underline.UnderlineHotKey('L'), 2) << "found in lower case";
    EXPECT_EQ(underline.GetHotKey(), 'L');
    EXPECT_EQ(underline.UnderlineHotKey('D'), -1) << "a position is already set";
}

TEST_F(JWindowInputTest, ALabelHandsItsHotKeyToTheControlAfterIt) {
    // The label is added first and the field right after it, with a third window active, so the
    // hot key has to travel from the label to the next tab stop.
    auto* label = new CRecordingWindow(m_Root, "&Name");
    m_Root->AddChild(label);
    auto* field = AddWindow(0, 0, 10, 10);
    field->SetTabStop(true);
    auto* other = AddWindow(0, 0, 10, 10);
    other->SetTabStop(true);
    m_Root->ActivateChild(other);
    // 'n' matches the label's "&Name": the field receives the hot key and becomes active, and the
    // label itself gets nothing. A key that no title uses returns false.
    EXPECT_TRUE(HotKey('n'));
    EXPECT_EQ(field->m_HotKeys, 1);
    EXPECT_EQ(label->m_HotKeys, 0);
    EXPECT_TRUE(field->IsActive());
    EXPECT_FALSE(HotKey('q'));
}

TEST_F(JWindowInputTest, AHotKeyOfOnlyDisabledControlsIsRefusedWithTheErrorSound) {
    CSoundRecorder sounds;
    auto* button = new CRecordingWindow(m_Root, "&Go");
    button->SetTabStop(true);
    m_Root->AddChild(button);
    // The only window with hot key 'g' is disabled; the key is still consumed, nothing is
    // delivered and the error sound plays once.
    button->SetEnabled(false);
    EXPECT_TRUE(HotKey('g')) << "consumed";
    EXPECT_EQ(button->m_HotKeys, 0);
    EXPECT_EQ(sounds.m_Sounds, (std::vector<std::string>{"Player Error.wav"}));
    button->SetEnabled(true);
    // Case does not matter: 'G' reaches the re-enabled button.
    EXPECT_TRUE(HotKey('G'));
    EXPECT_EQ(button->m_HotKeys, 1);
}

TEST_F(JWindowInputTest, ALabelAtTheBackWhoseControlIsDisabledDoesNotLoop) {
    CSoundRecorder sounds;
    auto* field = AddWindow(0, 0, 10, 10);
    field->SetTabStop(true);
    field->SetEnabled(false);
    // The label is the last child, so finding its control means wrapping round to the first child;
    // because that control is disabled, the search ends after one error sound instead of going
    // round again.
    auto* label = new CRecordingWindow(m_Root, "&Size");
    m_Root->AddChild(label);
    EXPECT_TRUE(HotKey('s')) << "the label's control is found by wrapping round";
    EXPECT_EQ(sounds.m_Sounds.size(), 1u);
}

TEST_F(JWindowInputTest, AModalFrontWindowTakesEveryPressAndShieldsItsSiblings) {
    auto* behind = AddWindow(0, 0, 400, 400);
    behind->m_TakesPresses = true;
    behind->m_TakesKeys = true;
    auto* dialog = new CRecordingWindow(m_Root);
    dialog->SetPositionAndSize(100, 100, 50, 50);
    dialog->m_TakesPresses = true;
    // ShowModal brings the dialog to the front and makes it modal for its siblings.
    m_Root->ShowModal(dialog, kPlaceNone);
    ASSERT_EQ(m_Root->GetFrontChild(), dialog);

    // (10, 10) lies outside the dialog's 100..150 square, yet the dialog takes the press and the
    // window behind gets none.
    EXPECT_TRUE(Press(10, 10)) << "outside the dialog, still the dialog's";
    EXPECT_EQ(dialog->m_Drags, 1);
    EXPECT_EQ(behind->m_Drags, 0);
    Release(10, 10);
    // Moves, the wheel and keys stop at the dialog as well: the window behind gets no hover and no
    // key.
    Move(20, 20);
    EXPECT_EQ(behind->m_Hovers, 0);
    m_Root->MouseWheel(1, CIntPoint{20, 20});
    Key('a');
    EXPECT_EQ(behind->m_Keys, "");
    EXPECT_EQ(dialog->m_Keys, "a");

    // Hiding the dialog does not end its modal shielding.
    dialog->Show(false, false);
    Press(10, 10);
    EXPECT_EQ(behind->m_Drags, 0) << "a hidden modal window still shields";
}

TEST_F(JWindowInputTest, ATakenPressCapturesUntilReleaseAndEscapeCancels) {
    // slider spans 100..150 by 100..120, and elsewhere spans 300..350.
    auto* slider = AddWindow(100, 100, 50, 20);
    slider->m_TakesPresses = true;
    auto* elsewhere = AddWindow(300, 300, 50, 50);
    elsewhere->m_TakesPresses = true;
    GetMouse().OnMove(110, 110);
    ASSERT_TRUE(Press(110, 110));
    // A press with button 0 captures with mask 1, and the handler sees a buttons value of 1.
    EXPECT_EQ(slider->GetCaptureMask(), 1);
    EXPECT_EQ(slider->m_LastButtons, 1u);
    // The move ends over elsewhere, but while captured it reaches slider as its second drag with
    // the full delta of 210, and elsewhere gets no hover.
    EXPECT_TRUE(Move(320, 320, 210, 210));
    EXPECT_EQ(slider->m_Drags, 2) << "motion goes to the capturing window";
    EXPECT_EQ(slider->m_LastDelta.x, 210);
    EXPECT_EQ(elsewhere->m_Hovers, 0);
    // The release reaches slider at the release point and clears the capture.
    EXPECT_TRUE(Release(320, 320));
    EXPECT_EQ(slider->m_Releases, 1);
    EXPECT_EQ(slider->m_LastPoint.x, 320);
    EXPECT_EQ(slider->GetCaptureMask(), 0);
    EXPECT_EQ(elsewhere->m_Drags, 0);

    // The second press uses button 1, which gives mask 2.
    ASSERT_TRUE(Press(120, 105, 1));
    EXPECT_EQ(slider->GetCaptureMask(), 2);
    // Moving the pointer away before cancelling shows the restore: after key 27 it is back at
    // (120, 105).
    GetMouse().OnMove(330, 330);
    m_Root->ActivateChild(slider);
    // Key 27 on the capturing window cancels: one cancel call with the buttons that were down (2),
    // and the capture is cleared.
    EXPECT_TRUE(slider->KeyPressed(27));
    EXPECT_EQ(slider->m_Cancels, 1);
    EXPECT_EQ(slider->m_LastButtons, 2u);
    EXPECT_EQ(slider->GetCaptureMask(), 0);
    EXPECT_EQ(GetMouse().GetX(), 120) << "the pointer goes back to the press point";
    EXPECT_EQ(GetMouse().GetY(), 105);
}

TEST_F(JWindowInputTest, StandardCursorsFallBackToTheArrowAndATakenPressSwitchesThePointer) {
    CSequenceList cursors;
    auto* arrow = new CSequence;
    auto* moving = new CSequence;
    cursors.AddObject(arrow, CJString("MouseCursor"));
    cursors.AddObject(moving, CJString("Moving Cursor"));
    // Each named sequence is loaded into the static cursor table for its slot.
    CJWindow::LoadStandardCursor(kCursorArrow, "MouseCursor", &cursors);
    CJWindow::LoadStandardCursor(kCursorMoving, "Moving Cursor", &cursors);
    EXPECT_EQ(CJWindow::GetStandardCursor(kCursorMoving), moving);
    EXPECT_EQ(CJWindow::GetStandardCursor(kCursorText), arrow) << "an empty entry gives entry 0";

    // CMover shows both cursor sources: a taken drag sets the pointer's cursor through its out
    // parameter, and hovering asks GetCursor, whose kCursorCanMove slot is empty and so falls back
    // as kCursorText does.
    struct CMover : CRecordingWindow {
        using CRecordingWindow::CRecordingWindow;
        bool OnMouseDrag(const CIntPoint&, const CIntPoint&, uint32_t, CSequence** cursor) override {
            *cursor = GetStandardCursor(kCursorMoving);
            return true;
        }
        CSequence* GetCursor(const CIntPoint&) override { return GetStandardCursor(kCursorCanMove); }
    };
    auto* mover = AddWindow<CMover>(0, 0, 50, 50);
    CSequence* hovered = nullptr;
    // MouseMove reports the hovered window's cursor through the out pointer, with no press
    // involved.
    m_Root->MouseMove(CIntPoint{10, 10}, CIntPoint{}, &hovered);
    EXPECT_EQ(hovered, arrow) << "the hovered window's cursor, through the table's fallback";
    // The pointer starts on the arrow, so the switch to the moving cursor after the press can be
    // seen.
    GetMouse().SetCursorSequence(arrow, true, false, false);
    ASSERT_TRUE(Press(10, 10));
    EXPECT_EQ(GetMouse().GetCursorSequence(), moving);
    Release(10, 10);
    // The pointer's cursor is cleared and the toolkit's shared state reset before the local
    // sequences go out of scope.
    GetMouse().SetCursorSequence(nullptr, true, false, false);
    (void)mover;
    CJWindow::ResetToolkitState();
}

TEST_F(JWindowInputTest, APressActivatesTheChildUnderThePointer) {
    // The first window added starts out active.
    auto* a = AddWindow(0, 0, 100, 100);
    auto* b = AddWindow(200, 0, 100, 100);
    ASSERT_TRUE(a->IsActive());
    // Press returns false because neither window takes presses, but the press still brings b to
    // the front and activates it.
    EXPECT_FALSE(Press(250, 50)) << "nobody took the press";
    EXPECT_EQ(m_Root->GetFrontChild(), b);
    EXPECT_TRUE(b->IsActive());
    EXPECT_FALSE(a->IsActive());
}

TEST_F(JWindowInputTest, APressActivatesOnlyTheFirstOfOverlappingChildrenAndAsksEachOnce) {
    // away is added first and is the front child; the three windows that follow all cover (0,
    // 0)..(100, 100).
    auto* away = AddWindow(500, 0, 100, 100);
    std::vector<CRecordingWindow*> labels;
    for (int i = 0; i < 3; ++i)
        labels.push_back(AddWindow(0, 0, 100, 100));
    ASSERT_EQ(m_Root->GetFrontChild(), away);
    CJWindow* first = away->GetNextSibling();
    // Each overlapping window is offered the press once, yet only the first of them, away's next
    // sibling, comes to the front and becomes active; away is not under the point and is not
    // asked.
    EXPECT_FALSE(Press(50, 50)) << "nobody took the press";
    EXPECT_EQ(m_Root->GetFrontChild(), first);
    EXPECT_TRUE(first->IsActive());
    for (CRecordingWindow* label : labels)
        EXPECT_EQ(label->m_Drags, 1);
    EXPECT_EQ(static_cast<CRecordingWindow*>(away)->m_Drags, 0);
}

TEST_F(JWindowInputTest, TabWithShiftWrapsToTheLastTabStopAndShowsTheFocusFrame) {
    auto* first = AddWindow(0, 0, 10, 10);
    auto* middle = AddWindow(0, 20, 10, 10);
    auto* last = AddWindow(0, 40, 10, 10);
    for (auto* w : {first, middle, last})
        w->SetTabStop(true);
    ASSERT_TRUE(first->IsActive());
    // Key 9 moves to the next tab stop and turns on the focus frame.
    EXPECT_TRUE(Key(9));
    EXPECT_TRUE(middle->IsActive());
    EXPECT_TRUE(CJWindow::IsFocusVisible());
    m_Root->ActivateChild(first);
    // With key 42 held, key 9 goes backward: from first it wraps round to last.
    GetKeyboard().OnKeyDown(42);
    EXPECT_TRUE(Key(9));
    GetKeyboard().OnKeyUp(42);
    EXPECT_TRUE(last->IsActive()) << "the search wraps";
    // A press on empty space at (500, 500) hides the focus frame again.
    Press(500, 500);
    EXPECT_FALSE(CJWindow::IsFocusVisible());
}

TEST_F(JWindowInputTest, KeysGoToTheActiveChildFirst) {
    auto* a = AddWindow(0, 0, 10, 10);
    auto* b = AddWindow(0, 0, 10, 10);
    b->m_TakesKeys = true;
    // b is active and takes keys, so it gets 'x' and a gets nothing.
    m_Root->ActivateChild(b);
    EXPECT_TRUE(Key('x'));
    EXPECT_EQ(b->m_Keys, "x");
    EXPECT_EQ(a->m_Keys, "");
}

TEST_F(JWindowInputTest, HoverGoesToTheFrontmostWindowUnderThePointer) {
    auto* front = AddWindow(0, 0, 100, 100);
    auto* back = AddWindow(50, 50, 100, 100);
    // (75, 75) lies in both windows; front, added first, is frontmost and alone is hovered, while
    // (125, 125) is inside back only.
    Move(75, 75);
    EXPECT_EQ(front->m_Hovers, 1);
    EXPECT_EQ(back->m_Hovers, 0);
    Move(125, 125);
    EXPECT_EQ(back->m_Hovers, 1);
    // Moving to the same point after disabling adds no hover; allowing hover while disabled makes
    // the next move count.
    back->SetEnabled(false);
    Move(125, 125);
    EXPECT_EQ(back->m_Hovers, 1) << "disabled windows are not hovered";
    back->SetHoverWhenDisabled(true);
    Move(125, 125);
    EXPECT_EQ(back->m_Hovers, 2);
}

TEST_F(JWindowInputTest, DragDistanceIsPassedOnceTheSquaredLimitIsReached) {
    auto* w = AddWindow(0, 0, 100, 100);
    w->m_TakesPresses = true;
    Press(10, 10);
    CIntPoint out;
    // The limit 16 is compared with the squared distance from the press point: (12, 11) is 2² + 1²
    // = 5 away, below 16, so false and out stays 0; (14, 10) is 4² = 16 away, which reaches it.
    EXPECT_FALSE(w->PassedDragDistance(CIntPoint{12, 11}, CIntPoint{2, 1}, out, 16));
    EXPECT_EQ(out.x, 0);
    EXPECT_TRUE(w->PassedDragDistance(CIntPoint{14, 10}, CIntPoint{2, -1}, out, 16));
    EXPECT_EQ(out.x, 4) << "the whole way from the press point";
    EXPECT_EQ(out.y, 0);
    // Once passed, later calls report only the given delta, (1, 0), and a zero delta returns
    // false.
    EXPECT_TRUE(w->PassedDragDistance(CIntPoint{15, 10}, CIntPoint{1, 0}, out, 16));
    EXPECT_EQ(out.x, 1);
    EXPECT_FALSE(w->PassedDragDistance(CIntPoint{15, 10}, CIntPoint{0, 0}, out, 16));
}

TEST_F(JWindowInputTest, AutomaticHotKeysTakeTheFirstUnusedTitleCharacter) {
    struct CAuto : CRecordingWindow {
        using CRecordingWindow::CRecordingWindow;
        bool WantsAutoHotKey() override { return true; }
    };
    CJSolidWindow panel(nullptr);
    auto* save = new CAuto(&panel, "Save");
    auto* stop = new CAuto(&panel, " Stop");
    auto* fixed = new CAuto(&panel, "&Top");
    panel.AddChild(fixed);
    panel.AddChild(save);
    panel.AddChild(stop);
    // AssignHotKeys keeps the fixed T of "&Top" and gives "Save" its first letter; for " Stop" it
    // skips the space and the taken S and T and reaches 'o' at index 3.
    panel.AssignHotKeys();
    EXPECT_EQ(fixed->GetHotKey(), 'T');
    EXPECT_EQ(save->GetHotKey(), 'S');
    EXPECT_EQ(stop->GetHotKey(), 'O') << "S and T are taken, the space is skipped";
    EXPECT_EQ(stop->GetHotKeyPosition(), 3);
}

TEST_F(JWindowInputTest, ClipboardAndNotificationsStopAfterAModalChild) {
    // CCopier counts copy calls, answers a query with m_CanCopy and anything else with true, and
    // records a + b from NotifyChildren before answering m_Answer.
    struct CCopier : CRecordingWindow {
        using CRecordingWindow::CRecordingWindow;
        bool ClipboardCopy(CClipboardQueryType query) override {
            ++m_Copies;
            return query == kClipboardQuery ? m_CanCopy : true;
        }
        bool NotifyChildren(int32_t a, int32_t b) override {
            m_Told = a + b;
            return m_Answer;
        }
        int m_Copies = 0;
        bool m_CanCopy = false;
        int m_Told = 0;
        bool m_Answer = false;
    };
    // Added in this order, front is asked first, then modal, then behind.
    auto* front = AddWindow<CCopier>(0, 0, 10, 10);
    auto* modal = AddWindow<CCopier>(0, 0, 10, 10);
    auto* behind = AddWindow<CCopier>(0, 0, 10, 10);
    modal->SetModal(true);
    behind->m_CanCopy = true;
    behind->m_Answer = true;
    // The walk stops after the modal child: front and modal each answer false once, and behind,
    // which could copy, is never asked, so the root answers false; the notification reaches front
    // (2 + 3 = 5) but not behind.
    EXPECT_FALSE(m_Root->ClipboardCopy(CJWindow::kClipboardQuery));
    EXPECT_EQ(front->m_Copies, 1);
    EXPECT_EQ(modal->m_Copies, 1);
    EXPECT_EQ(behind->m_Copies, 0);
    EXPECT_FALSE(m_Root->NotifyChildren(2, 3));
    EXPECT_EQ(front->m_Told, 5);
    EXPECT_EQ(behind->m_Told, 0);
    // Without the modal flag the walk reaches behind, whose true answers make both calls true.
    modal->SetModal(false);
    EXPECT_TRUE(m_Root->ClipboardCopy(CJWindow::kClipboardQuery));
    EXPECT_TRUE(m_Root->NotifyChildren(1, 1));

    // A CJSolidWindow asks only its front child, inner, so second's true is never seen.
    CJSolidWindow panel(nullptr);
    auto* inner = new CCopier(&panel);
    auto* second = new CCopier(&panel);
    panel.AddChild(inner);
    panel.AddChild(second);
    second->m_CanCopy = true;
    EXPECT_FALSE(panel.ClipboardCopy(CJWindow::kClipboardQuery)) << "a panel asks its front child only";
    EXPECT_EQ(second->m_Copies, 0);
}

TEST_F(JWindowInputTest, DoubleClicksReachTheWindowUnderThePointerWithoutActivating) {
    struct CDoubler : CRecordingWindow {
        using CRecordingWindow::CRecordingWindow;
        bool MouseDoubleClick(int, const CIntPoint&, bool*) override {
            ++m_Doubles;
            return true;
        }
        int m_Doubles = 0;
    };
    // a is added first and is active; b spans 100..150.
    auto* a = AddWindow<CDoubler>(0, 0, 50, 50);
    auto* b = AddWindow<CDoubler>(100, 0, 50, 50);
    bool alsoPress = false;
    // The double click at (110, 10) goes only to b and does not activate it; a point over no
    // window returns false.
    EXPECT_TRUE(m_Root->MouseDoubleClick(0, CIntPoint{110, 10}, &alsoPress));
    EXPECT_EQ(b->m_Doubles, 1);
    EXPECT_EQ(a->m_Doubles, 0);
    EXPECT_TRUE(a->IsActive()) << "nothing is activated";
    EXPECT_FALSE(m_Root->MouseDoubleClick(0, CIntPoint{300, 300}, &alsoPress));
}

} // namespace
