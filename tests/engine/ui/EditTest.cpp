// The text field driven through the root's key and pointer routing: replacing a selection, filters, limits and
// ranges with their error sound, undo and redo, delete, insert and overwrite, word selection, drag selection and
// the parent's change notifications.
#include "engine/object/Command.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JMenu.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

// Key codes handed to the fixture's Key, which routes them through the root to the active field;
// the tests use them only through these names.
constexpr int kCtrlZ = 26;
constexpr int kDelete = 17;
constexpr int kBackspace = 8;
constexpr int kInsert = 16;
constexpr int kHome = 5;
constexpr int kEnd = 14;
constexpr int kLeft = 11;

// Each test builds its fields on m_Root with AddEdit and drives them with Key and Type. It then
// reads the outcome from three places: the field's own getters, the error sounds the recorder
// caught, and the change notifications the root recorded.
class EditTest : public UiTest {
protected:
    // The field is added with kPlaceNone, so the position set by MoveTo stays, and with
    // kPlaceFlagNoGrow. Activating it afterwards makes it the target of every later Key, so the
    // most recently added field is the one the keys reach.
    CJEdit* AddEdit(const char* text, int x = 100, int y = 100) {
        auto* edit = new CJEdit(m_Root, text);
        edit->MoveTo(x, y);
        m_Root->AddChild(edit, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        m_Root->ActivateChild(edit);
        return edit;
    }
    // Sends one key per character, so filters, limits and range checks run after each character
    // rather than on the whole string. The cast keeps bytes above 127 from reaching Key as
    // negative codes.
    void Type(const char* text) {
        for (const char* c = text; *c; ++c)
            Key(static_cast<unsigned char>(*c));
    }
    // Counts only the recorded sounds named "Player Error.wav"; any other sound the field plays
    // does not change the result.
    int ErrorSounds() const {
        int n = 0;
        for (const std::string& s : m_Sounds.m_Sounds)
            n += s == "Player Error.wav";
        return n;
    }
    // Counts only kNotifyChanged among the codes the root recorded, so other notifications are
    // ignored.
    int Changes() const {
        int n = 0;
        for (int c : m_Root->m_Notifications)
            n += c == kNotifyChanged;
        return n;
    }
    // Insert mode belongs to CJEdit as a whole, not to one field, so it is set back to insert
    // here. Otherwise a test that leaves overwrite on would change how every later test types.
    void TearDown() override {
        CJEdit::SetInsertMode(true);
        UiTest::TearDown();
    }
    // Records the sounds played during a test; tests clear its list so that each case counts only
    // its own sounds.
    CSoundRecorder m_Sounds;
};

TEST_F(EditTest, StartsWithItsTextSelectedAndSizedToIt) {
    CJEdit* edit = AddEdit("Hello");
    EXPECT_TRUE(edit->IsActive());
    EXPECT_EQ(edit->GetSelectionStart(), 0);
    EXPECT_EQ(edit->GetSelectionStop(), 5);
    EXPECT_EQ(edit->GetCaret(), 5);
    CFont* font = GetUiTestFont();
    const int bevel = edit->GetBevelWidth();
    // The width is the text plus the bevel plus room for four narrow "X" characters plus one
    // pixel. A field with no text instead gets the width of twelve narrow "X" characters.
    EXPECT_EQ(edit->GetWidth(), font->GetTextWidth(CJString("Hello")) + bevel + font->GetNarrowTextWidth("XXXX") + 1);
    // The height is the font's ascent, a bevel on each side and two more pixels.
    EXPECT_EQ(edit->GetHeight(), font->GetAscent() + 2 * bevel + 2);
    CJEdit* empty = AddEdit("", 100, 200);
    EXPECT_EQ(empty->GetWidth(), font->GetNarrowTextWidth("XXXXXXXXXXXX"));
    // An "&" is plain text in a field.
    CJEdit* amp = AddEdit("A&B", 100, 300);
    EXPECT_STREQ(amp->GetText().GetText(), "A&B");
}

TEST_F(EditTest, TypingReplacesTheSelectionAndNotifies) {
    CJEdit* edit = AddEdit("Hello");
    // The new field has all of "Hello" selected, so the first key replaces it all. The next two
    // keys insert at the caret, and each of the three keys sends one change.
    Type("J");
    EXPECT_STREQ(edit->GetText().GetText(), "J");
    Type("oe");
    EXPECT_STREQ(edit->GetText().GetText(), "Joe");
    EXPECT_EQ(edit->GetCaret(), 3);
    EXPECT_EQ(Changes(), 3);
}

// Below the minimum a typed text is refused; past the maximum it is held at the maximum with the caret after it,
// so that digits typed on end there too, each change told to the parent.
TEST_F(EditTest, RangeIsCheckedOnEveryIntermediateText) {
    CJEdit* edit = AddEdit("");
    edit->SetRange(10, 20);
    // "1" alone is below the minimum 10, so it is refused: the text stays empty and one error
    // sound plays.
    Type("1");
    EXPECT_STREQ(edit->GetText().GetText(), "");
    EXPECT_EQ(ErrorSounds(), 1);
    edit->SetText("15");
    // Collapsing the caret at 2 leaves nothing selected, so the next key appends instead of
    // replacing.
    edit->SetCaret(2, CJEdit::kCaretCollapse);
    const int changes = Changes();
    // "150" is past 20, so the field holds "20" instead, with a second error sound, the caret
    // after the two digits and exactly one change.
    Type("0");
    EXPECT_STREQ(edit->GetText().GetText(), "20");
    EXPECT_EQ(ErrorSounds(), 2);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(edit->GetCaret(), 2);
    EXPECT_EQ(Changes(), changes + 1);
    // Each digit makes "200" or "205", which is held at "20" each time, and each counts as one
    // more change: two keys, two changes.
    Type("05");
    EXPECT_STREQ(edit->GetText().GetText(), "20");
    EXPECT_EQ(Changes(), changes + 3);
    // A lone minus sign reads as 0, which is outside 10..20.
    edit->SetText("");
    Type("-");
    EXPECT_STREQ(edit->GetText().GetText(), "");
    // A range that is not whole: its maximum as it is.
    edit->SetRange(0.0f, 2.5f);
    edit->SetText("");
    Type("3");
    EXPECT_STREQ(edit->GetText().GetText(), "2.5");
}

TEST_F(EditTest, FiltersAndLimitsRefuseWithTheErrorSound) {
    // Each case types into an emptied field. "abcd" loses its fourth letter to the maximum length
    // of 3, and "a/b" loses the forbidden "/", each with exactly one error sound.
    struct Case {
        const char* typed;
        const char* expected;
        int errors;
    } cases[] = {{"abcd", "abc", 1}, {"a/b", "ab", 1}};
    CJEdit* edit = AddEdit("");
    edit->SetMaximumLength(3);
    edit->SetForbiddenCharacters("/");
    for (const Case& c : cases) {
        // Clearing the recorded sounds first keeps each case's count its own.
        m_Sounds.m_Sounds.clear();
        edit->SetText("");
        Type(c.typed);
        EXPECT_STREQ(edit->GetText().GetText(), c.expected) << c.typed;
        EXPECT_EQ(ErrorSounds(), c.errors) << c.typed;
    }
    CJEdit* numeric = AddEdit("", 100, 200);
    numeric->SetNumericOnly(true);
    m_Sounds.m_Sounds.clear();
    // The newest field gets the keys. Only "x" is refused: digits, the minus sign and the point
    // are each taken as typed, even with the minus sign in the middle, so the filter checks
    // characters one at a time and not the shape of a number.
    Type("x1-2.5");
    EXPECT_STREQ(numeric->GetText().GetText(), "1-2.5");
    EXPECT_EQ(ErrorSounds(), 1);
    CJEdit* upper = AddEdit("", 100, 300);
    upper->SetUpperCase(true);
    // Letters are turned to upper case as they are typed; digits pass unchanged.
    Type("ab1");
    EXPECT_STREQ(upper->GetText().GetText(), "AB1");
}

TEST_F(EditTest, UndoAndRedoAlternate) {
    CJEdit* edit = AddEdit("Hello");
    // The field is taken out of focus both on itself and at the root before SetActive(true), so
    // the activation that follows is a fresh one.
    edit->SetActive(false);
    m_Root->ActivateChild(nullptr);
    edit->SetActive(true); // the undo text is the text on activation
    Type("Bye");
    EXPECT_STREQ(edit->GetText().GetText(), "Bye");
    // The query form only asks whether undo is possible. The two Ctrl+Z presses then swap between
    // the activation text and the typed text, the second undoing the first.
    EXPECT_TRUE(edit->Undo(CJWindow::kClipboardQuery));
    Key(kCtrlZ);
    EXPECT_STREQ(edit->GetText().GetText(), "Hello");
    Key(kCtrlZ);
    EXPECT_STREQ(edit->GetText().GetText(), "Bye");
}

TEST_F(EditTest, DeleteAtTheEndChangesNothing) {
    CJEdit* edit = AddEdit("abc");
    // End collapses the caret after the last character, leaving nothing selected. Delete therefore
    // has nothing to remove there, and the query form of ClipboardDelete says no.
    Key(kEnd);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_FALSE(edit->ClipboardDelete(CJWindow::kClipboardQuery));
    const int before = Changes();
    Key(kDelete);
    EXPECT_STREQ(edit->GetText().GetText(), "abc");
    EXPECT_EQ(Changes(), before);
    // With the caret at 0, Delete removes the character after it: "abc" becomes "bc" with one
    // change.
    Key(kHome);
    Key(kDelete);
    EXPECT_STREQ(edit->GetText().GetText(), "bc");
    EXPECT_EQ(Changes(), before + 1);
    Key(kEnd);
    // Backspace removes the character before the caret: "bc" becomes "b".
    Key(kBackspace);
    EXPECT_STREQ(edit->GetText().GetText(), "b");
    EXPECT_EQ(Changes(), before + 2) << "one notification for a Backspace without a selection";
    Key(kHome);
    Key(kBackspace); // at the start: nothing
    EXPECT_STREQ(edit->GetText().GetText(), "b");
}

TEST_F(EditTest, InsertTogglesOverwriteForEveryField) {
    CJEdit* edit = AddEdit("abc");
    Key(kHome);
    // Insert flips the mode for every field; with the caret at 0 the typed "X" replaces "a".
    Key(kInsert);
    EXPECT_FALSE(CJEdit::IsInsertMode());
    Type("X");
    EXPECT_STREQ(edit->GetText().GetText(), "Xbc");
    Key(kEnd);
    Type("Y"); // at the end overwrite still appends
    EXPECT_STREQ(edit->GetText().GetText(), "XbcY");
    // From the end of "XbcY", two Left keys put the caret at 2, so once insert mode is back "Z"
    // goes between "b" and "c".
    Key(kLeft);
    Key(kLeft);
    Key(kInsert);
    EXPECT_TRUE(CJEdit::IsInsertMode());
    Type("Z");
    EXPECT_STREQ(edit->GetText().GetText(), "XbZcY");
}

TEST_F(EditTest, DoubleClickSelectsTheWordUnderThePointer) {
    CJEdit* edit = AddEdit("ab cd");
    // Five pixels in from the field's left edge lies inside "ab"; the double-click selects 0 to 2,
    // stopping before the space.
    const int x = edit->GetScreenRect().left + 5;
    const int y = edit->GetScreenRect().top + 3;
    bool alsoPress = false;
    EXPECT_TRUE(m_Root->MouseDoubleClick(0, CIntPoint{x, y}, &alsoPress));
    EXPECT_EQ(edit->GetSelectionStart(), 0);
    EXPECT_EQ(edit->GetSelectionStop(), 2);
}

TEST_F(EditTest, PressPlacesTheCaretAndDraggingSelects) {
    CJEdit* edit = AddEdit("abcd"); // lower case is 14 pixels wide in the test font
    const CIntRect& screen = edit->GetScreenRect();
    EXPECT_EQ(edit->CharIndexAt(0), 0);
    EXPECT_EQ(edit->CharIndexAt(14), 1);
    // Any x past the last letter maps to the text length, 4 here.
    EXPECT_EQ(edit->CharIndexAt(edit->GetWidth()), 4);
    // The press 14 pixels in lands on index 1, the same as CharIndexAt(14), with the caret there
    // and nothing selected.
    Press(screen.left + 14, screen.top + 3);
    EXPECT_EQ(edit->GetCaret(), 1);
    EXPECT_FALSE(edit->HasSelection());
    // Moving by 28 pixels (two letters) to 42 pixels in and releasing selects from the press index
    // 1 to 3, so the typed "Z" replaces "bc".
    Move(screen.left + 42, screen.top + 3, 28, 0);
    Release(screen.left + 42, screen.top + 3);
    EXPECT_EQ(edit->GetSelectionStart(), 1);
    EXPECT_EQ(edit->GetSelectionStop(), 3);
    Type("Z");
    EXPECT_STREQ(edit->GetText().GetText(), "aZd");
}

TEST_F(EditTest, ScrollKeepsTheCaretInView) {
    CJEdit* edit = AddEdit("");
    // The scroll is set directly so each call starts from a known offset. The three calls show the
    // scroll moving forward to bring the span's end into view, back to the span's start when it
    // lies left of the current scroll, and to 0 when the text fits.
    edit->m_Scroll = 0;
    edit->ScrollToShow(200, 201, 100, 300);
    EXPECT_EQ(edit->GetScroll(), 102);
    edit->ScrollToShow(10, 11, 100, 300);
    EXPECT_EQ(edit->GetScroll(), 10);
    edit->ScrollToShow(10, 11, 100, 50); // the text fits
    EXPECT_EQ(edit->GetScroll(), 0);
}

TEST_F(EditTest, ActiveFieldDrawsItsSelection) {
    CJEdit* edit = AddEdit("abc");
    // Green 200 is 0xC8, so the selection should show as 0x00C800 in the pixels read back.
    edit->SetSelectionColorRGB(0, 200, 0);
    DrawAll();
    CIntRect inner;
    ASSERT_TRUE(edit->GetVisibleClientRect(1, 1, inner));
    const CIntRect& screen = edit->GetScreenRect();
    // Inside the selected span, away from the glyphs' own pixels, below the text.
    EXPECT_EQ(Pixel(screen.left + inner.left + 20, screen.top + inner.bottom - 1), 0x00C800u);
    // Three 14-pixel letters end the selection 42 pixels in, so 46 pixels in lies past it and must
    // not carry the selection colour.
    EXPECT_NE(Pixel(screen.left + inner.left + 14 * 3 + 4, screen.top + inner.bottom - 1), 0x00C800u);
}

TEST_F(EditTest, ReadOnlyFieldSwallowsTyping) {
    CJEdit* edit = AddEdit("abc");
    edit->SetEditable(false);
    // Key still reports the character as taken, although the text stays the same.
    EXPECT_TRUE(Key('x'));
    EXPECT_STREQ(edit->GetText().GetText(), "abc");
    // Paste and cut would change the text, so they are refused; copy only reads it and stays
    // available.
    EXPECT_FALSE(edit->ClipboardPaste(CJWindow::kClipboardQuery));
    EXPECT_FALSE(edit->ClipboardCut(CJWindow::kClipboardQuery));
    EXPECT_TRUE(edit->ClipboardCopy(CJWindow::kClipboardQuery));
}

TEST_F(EditTest, RightPressOpensTheMenuWhoseDeleteFollowsTheSelection) {
    CJEdit* edit = AddEdit("abc");
    const CIntRect& screen = edit->GetScreenRect();
    // End comes first so that nothing is selected when the menu opens.
    Key(kEnd);
    // The press with button 1 opens the context menu, which becomes the root's front child.
    EXPECT_TRUE(Press(screen.left + 2, screen.top + 2, 1));
    Release(screen.left + 2, screen.top + 2, 1);
    CJPullDownMenu* menu = edit->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(m_Root->GetFrontChild(), menu);
    std::vector<std::string> titles;
    CJMenuItem* deleteItem = nullptr;
    CJMenuItem* selectAll = nullptr;
    // Walks the menu's children front to back, skipping separators, and keeps the Delete and
    // Select All items for later checks.
    for (CJWindow* child = menu->GetFrontChild(); child; child = child->GetNextSibling())
        if (auto* item = dynamic_cast<CJMenuItem*>(child)) {
            if (item->IsSeparator())
                continue;
            titles.push_back(item->GetText().GetText());
            if (titles.back() == "Delete")
                deleteItem = item;
            if (titles.back() == "Select All")
                selectAll = item;
        }
    EXPECT_EQ(titles, (std::vector<std::string>{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
    ASSERT_NE(deleteItem, nullptr);
    // UpdateCommandState refreshes the items' enabled state from the field; it is called again
    // after Select All so that the second check sees the new selection.
    menu->UpdateCommandState();
    EXPECT_FALSE(deleteItem->IsEnabled()); // nothing selected
    selectAll->GetCommand()->Execute();
    EXPECT_EQ(edit->GetSelectionStop(), 3);
    menu->UpdateCommandState();
    EXPECT_TRUE(deleteItem->IsEnabled());
    // With all three letters selected, Delete empties the field.
    deleteItem->GetCommand()->Execute();
    EXPECT_STREQ(edit->GetText().GetText(), "");
    // The edit learns when its menu goes.
    menu->Close();
    EXPECT_EQ(edit->GetContextMenu(), nullptr);
}

class EditScreenTest : public ScreenTest {};

TEST_F(EditScreenTest, CaretBlinksEvery256Milliseconds) {
    auto* edit = new CJEdit(m_Screen, "ab");
    edit->MoveTo(100, 100);
    m_Screen->AddChild(edit, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    m_Screen->ActivateChild(edit);
    ASSERT_TRUE(edit->IsActive());
    CIntRect inner;
    ASSERT_TRUE(edit->GetVisibleClientRect(1, 1, inner));
    const int x = edit->GetScreenRect().left + inner.left + 28; // after "ab" (two 14-pixel letters)
    const int y = edit->GetScreenRect().top + inner.top + 1;
    // The colour the caret is drawn in; the checks look for it at the pixel just after "ab".
    const uint32_t highlight = 0x3F9AFFu;
    // Clearing the low nine bits rounds the clock down to a multiple of 512 (1300 becomes 1024,
    // for example). That fixes the blink phase: off at first, on 256 later, off again after 512.
    ScreenTestNow() &= ~uint64_t(511);
    m_Screen->Draw(&m_Frame);
    EXPECT_NE(Pixel(x, y), highlight);
    ScreenTestNow() += 256;
    m_Screen->Draw(&m_Frame);
    EXPECT_EQ(Pixel(x, y), highlight);
    ScreenTestNow() += 256;
    // The frame is filled black before the third draw, so a caret left over from the previous draw
    // cannot make the pixel match.
    m_Frame.Fill(CColor(0, 0, 0, 255));
    m_Screen->Draw(&m_Frame);
    EXPECT_NE(Pixel(x, y), highlight);
}

} // namespace

namespace {

// Keys come from the screen window as the game delivers them: what the focused field does not take goes on to the
// hot keys of every window on the screen.
int g_HotKeyRuns = 0;

// Uses the screen window, so keys reach the field the way the game delivers them, and records the
// sounds played.
class EditKeyRoutingTest : public ScreenTest {
protected:
    CSoundRecorder m_Sounds;
};

TEST_F(EditKeyRoutingTest, ARefusedCharacterRunsNoHotKeyBehindTheField) {
    // The "&" marks the button's hot key. Its command counts runs in g_HotKeyRuns, a global
    // because a lambda without captures can reach no local counter.
    auto* button = new CJButton(m_Screen, "&All");
    button->SetCommand(new CFunctionCommand([] { ++g_HotKeyRuns; }));
    m_Screen->AddChild(button, kPlaceTopLeft);
    struct Case {
        const char* m_Name;
        bool m_Numeric;
        const char* m_Forbidden;
        int m_Key;
    } cases[] = {{"letter in a number field", true, "", 'a'},
                 {"upper-case letter in a number field", true, "", 'A'},
                 {"forbidden character", false, "a", 'a'}};
    // Each case builds a field holding "12" with the caret at the end and types one refused key.
    // It then checks that no hot key ran, the text is unchanged, exactly one sound played and the
    // field kept focus. The field is deleted so the next case's field is the only one.
    for (const Case& c : cases) {
        auto* edit = new CJEdit(m_Screen, "12");
        edit->SetNumericOnly(c.m_Numeric);
        edit->SetForbiddenCharacters(c.m_Forbidden);
        m_Screen->AddChild(edit, kPlaceBelowPrev);
        m_Screen->ActivateChild(edit);
        edit->SetCaret(2, CJEdit::kCaretCollapse);
        g_HotKeyRuns = 0;
        m_Sounds.m_Sounds.clear();
        Type(c.m_Key);
        EXPECT_EQ(g_HotKeyRuns, 0) << c.m_Name;
        EXPECT_STREQ(edit->GetText().GetText(), "12") << c.m_Name;
        EXPECT_EQ(m_Sounds.m_Sounds.size(), 1u) << c.m_Name;
        EXPECT_TRUE(edit->IsActive()) << c.m_Name;
        delete edit;
    }
    // The hot key itself still works where no field takes the key.
    m_Screen->ActivateChild(nullptr);
    // With no active field, the same "a" reaches the button's hot key and runs it once.
    Type('a');
    EXPECT_EQ(g_HotKeyRuns, 1);
}

} // namespace
