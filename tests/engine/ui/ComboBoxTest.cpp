// Combo box and pop-up menu behaviour through the window routing: opening the list with the arrow button, keys or
// (for the pop-up menu) the field, its size and place, following the choice while it moves, confirming with a
// release or Enter, and cancelling with Escape or a press outside.
#include "engine/app/GameBase.h"
#include "engine/files/DirectoryTree.h"
#include "engine/object/DynamicList.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JScrollBar.h"
#include "tests/engine/ui/UiFixture.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
// Fake game time, read through ComboClock. The start value 0x10000 has bit 8 clear, and adding
// 0x100 sets it, which the caret test uses to reach the other half of the blink.
uint64_t g_ComboNow = 0;
uint64_t ComboClock() {
    return g_ComboNow;
}
} // namespace

class ComboBoxTest : public UiTest {
protected:
    // Installs the fake clock after the base setup. TearDown removes it before the base teardown
    // so no later test reads it.
    void SetUp() override {
        UiTest::SetUp();
        g_ComboNow = 0x10000;
        SetGameClock(ComboClock);
    }
    void TearDown() override {
        SetGameClock(nullptr);
        UiTest::TearDown();
    }

    // Combos take their lists by pointer, so each list lives in m_Lists until the fixture ends.
    // Entries read "choice 0", "choice 1", and so on.
    CDynamicList* MakeList(int count) {
        m_Lists.push_back(std::make_unique<CDynamicList>());
        for (int i = 0; i < count; ++i)
            m_Lists.back()->Add(("choice " + std::to_string(i)).c_str());
        return m_Lists.back().get();
    }

    // Adds a combo of type T at (x, y) and activates it so keys go to it straight away.
    template <typename T = CJComboBox> T* AddCombo(CVirtualArray* list, int x = 100, int y = 100) {
        auto* combo = new T(m_Root, list, 75);
        combo->MoveTo(x, y);
        m_Root->AddChild(combo, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        m_Root->ActivateChild(combo);
        return combo;
    }

    // One list row is the line height plus a Unit above and below.
    static int RowHeight() { return GetUiTestFont()->GetLineHeight() + 2 * Unit(); }
    // A point 8 pixels in and 10 pixels into row `row`, past the border of Unit() + 1 and
    // corrected for scroll. For example, with Unit 2 and row height 18, row 2 is hit at top + 3 +
    // 36 + 10 = top + 49.
    static CIntPoint RowPoint(CJListBox* list, int row) {
        return CIntPoint{list->GetScreenRect().left + 8,
                         list->GetScreenRect().top + Unit() + 1 + RowHeight() * row + 10 - list->GetScroll()};
    }
    static CIntPoint Centre(CJWindow* window) {
        const CIntRect& r = window->GetScreenRect();
        return CIntPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickAt(const CIntPoint& point) {
        Press(point.x, point.y);
        Release(point.x, point.y);
    }

    std::vector<std::unique_ptr<CDynamicList>> m_Lists;
};

TEST_F(ComboBoxTest, FieldAndButtonSitSideBySide) {
    CJComboBox* combo = AddCombo(MakeList(5));
    CJListBox* field = combo->GetField();
    CJButton* button = combo->GetDropButton();
    EXPECT_TRUE(field->IsFieldMode());
    EXPECT_TRUE(field->IsFlatMode());
    EXPECT_EQ(field->GetVisibleRows(), 1);
    EXPECT_EQ(field->GetX(), 0);
    // The button is flush with the combo's right edge at full height, and the field starts at the
    // left.
    EXPECT_EQ(button->GetRect().right, combo->GetWidth());
    EXPECT_EQ(button->GetHeight(), combo->GetHeight());
    // Laid out, the field runs one pixel under the button.
    EXPECT_EQ(field->GetRect().right, button->GetX() + 1);
    combo->SetSize(200, combo->GetHeight());
    EXPECT_EQ(button->GetRect().right, 200);
    // Resized to 200 wide, the field keeps its one-pixel overlap: its width is 200 minus the
    // button width plus 1.
    EXPECT_EQ(field->GetWidth(), 200 - button->GetWidth() + 1);
    EXPECT_EQ(field->GetHeight(), RowHeight() + 2 * (Unit() + 1));
    // Only the combo itself is a tab stop; its field and button are not.
    EXPECT_FALSE(field->IsTabStop());
    EXPECT_FALSE(button->IsTabStop());
    EXPECT_TRUE(combo->IsTabStop());
}

TEST_F(ComboBoxTest, ArrowButtonOpensAListOfEveryChoiceUpToTwentyRows) {
    const struct {
        int choices;
        int rows;
        bool bar;
    } cases[] = {{5, 5, false}, {40, 20, true}};
    for (const auto& c : cases) {
        CJComboBox* combo = AddCombo(MakeList(c.choices));
        ClickAt(Centre(combo->GetDropButton()));
        ASSERT_TRUE(combo->IsPopUpOpen()) << c.choices;
        CJPopUpListBox* popUp = combo->GetPopUp();
        EXPECT_EQ(popUp->GetVisibleRows(), c.rows);
        EXPECT_EQ(popUp->GetHeight(), c.rows * RowHeight() + 2 * Unit() + 2);
        EXPECT_EQ(popUp->GetScrollBar() != nullptr, c.bar);
        // The open list is a child of the root, in front and active, so it draws over the other
        // windows.
        EXPECT_EQ(popUp->GetParent(), m_Root);
        EXPECT_EQ(m_Root->GetFrontChild(), popUp);
        EXPECT_TRUE(popUp->IsActive());
        // Just below the combo, at its left edge.
        EXPECT_EQ(popUp->GetScreenRect().top, combo->GetScreenRect().bottom);
        EXPECT_EQ(popUp->GetScreenRect().left, combo->GetScreenRect().left);
        EXPECT_GE(popUp->GetWidth(), combo->GetWidth());
        Key(27);
        EXPECT_FALSE(combo->IsPopUpOpen());
        // Escape closes the list at once, but it leaves the root's children only at the next
        // update, after which the combo is front again.
        m_Root->Update(0.0f);
        EXPECT_EQ(m_Root->GetFrontChild(), combo);
        combo->Close();
    }
}

TEST_F(ComboBoxTest, FolderTreesGetRoomForOpeningFolders) {
    std::vector<std::string> names;
    // Eight names under "A/" and eight under "B/" build a two-folder tree.
    for (int i = 0; i < 16; ++i)
        names.push_back(std::string(i < 8 ? "A/" : "B/") + std::to_string(i));
    CDynamicList list;
    for (const std::string& name : names)
        list.Add(name.c_str());
    CDirectoryTree tree(&list);
    auto* combo = new CJComboBox(m_Root, &tree, 75);
    combo->MoveTo(10, 10);
    m_Root->AddChild(combo, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    combo->OpenPopUp();
    // The first level and B's items fit, but the list is made 20 rows tall for opening A.
    EXPECT_EQ(combo->GetPopUp()->GetRowCount(), 10);
    EXPECT_EQ(combo->GetPopUp()->GetRequestedRows(), 20);
    EXPECT_EQ(combo->GetPopUp()->GetHeight(), 20 * RowHeight() + 2 * Unit() + 2);

    CDynamicList small;
    small.Add("A/x");
    small.Add("A/y");
    small.Add("z");
    CDirectoryTree smallTree(&small);
    auto* second = new CJComboBox(m_Root, &smallTree, 75);
    second->MoveTo(10, 300);
    m_Root->AddChild(second, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    second->OpenPopUp();
    EXPECT_EQ(second->GetPopUp()->GetRequestedRows(), 4); // A, x, y, z
    // The combos are deleted here, while the tree and list they point at still exist.
    delete combo;
    delete second;
}

TEST_F(ComboBoxTest, OpensAboveItselfNearTheBottomOfTheScreen) {
    // At y = 560 the list opens above, so its bottom meets the combo's top.
    CJComboBox* combo = AddCombo(MakeList(10), 100, 560);
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    EXPECT_EQ(popUp->GetScreenRect().bottom, combo->GetScreenRect().top);
}

TEST_F(ComboBoxTest, ArrowKeysChangeTheFieldAtOnceAndEscapePutsTheChoiceBack) {
    CJComboBox* combo = AddCombo(MakeList(6));
    // The down arrow opens the list and moves the choice at once, and each move sends
    // kNotifyChanged.
    combo->SelectByData(1, true);
    EXPECT_TRUE(Key(10));
    ASSERT_TRUE(combo->IsPopUpOpen());
    EXPECT_EQ(combo->GetSelectedData(), 2);
    Key(10);
    EXPECT_EQ(combo->GetSelectedData(), 3);
    EXPECT_STREQ(combo->GetSelectedText().GetText(), "choice 3");
    EXPECT_EQ(m_Root->m_Notifications, (std::vector<int>{kNotifyChanged, kNotifyChanged}));

    // Escape puts back the choice from before the list opened (data 1) and returns focus to the
    // field.
    Key(27);
    EXPECT_FALSE(combo->IsPopUpOpen());
    EXPECT_EQ(combo->GetSelectedData(), 1);
    EXPECT_TRUE(combo->GetField()->IsActive());
}

TEST_F(ComboBoxTest, EnterConfirmsTheChoice) {
    CJComboBox* combo = AddCombo(MakeList(6));
    Key(20); // F4 opens
    ASSERT_TRUE(combo->IsPopUpOpen());
    Key(10);
    Key(10);
    // Enter closes the list, keeps the choice the arrows reached and sends kNotifyUsed. After an
    // update only the combo remains among the root's children.
    Key(13);
    EXPECT_FALSE(combo->IsPopUpOpen());
    EXPECT_EQ(combo->GetSelectedData(), 1);
    EXPECT_EQ(m_Root->m_Notifications.back(), kNotifyUsed);
    m_Root->Update(0.0f);
    EXPECT_EQ(m_Root->CountChildren(), 1);

    // Enter on the closed box notifies only when asked to.
    const size_t before = m_Root->m_Notifications.size();
    // On the closed combo, Enter sends nothing until SetNotifyOnEnter(true).
    Key(13);
    EXPECT_EQ(m_Root->m_Notifications.size(), before);
    combo->SetNotifyOnEnter(true);
    EXPECT_TRUE(Key(13));
    EXPECT_EQ(m_Root->m_Notifications.back(), kNotifyUsed);
}

TEST_F(ComboBoxTest, ReleaseOnARowConfirmsIt) {
    CJComboBox* combo = AddCombo(MakeList(6));
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    const CIntPoint row4 = RowPoint(popUp, 4);
    // The press alone selects row 4 and sends kNotifyChanged while the list stays open. The
    // release confirms it with kNotifyUsed and gives focus back to the combo.
    Press(row4.x, row4.y);
    EXPECT_EQ(combo->GetSelectedData(), 4);
    EXPECT_TRUE(combo->IsPopUpOpen());
    Release(row4.x, row4.y);
    EXPECT_FALSE(combo->IsPopUpOpen());
    EXPECT_EQ(combo->GetSelectedData(), 4);
    EXPECT_EQ(m_Root->m_Notifications, (std::vector<int>{kNotifyChanged, kNotifyUsed}));
    EXPECT_TRUE(combo->IsActive());
    m_Root->Update(0.0f);
    EXPECT_EQ(m_Root->CountChildren(), 1);
}

TEST_F(ComboBoxTest, PressOutsideCancelsAndDoesNothingElse) {
    auto* behind = AddWindow(600, 400, 100, 100);
    // The window behind takes presses, so the check below shows that the cancelling press is not
    // also passed to it.
    behind->m_TakesPresses = true;
    CJComboBox* combo = AddCombo(MakeList(6));
    m_Root->ActivateChild(combo);
    combo->SelectByData(0, true);
    combo->OpenPopUp();
    Key(10);
    EXPECT_EQ(combo->GetSelectedData(), 1);
    EXPECT_TRUE(Press(650, 450));
    Release(650, 450);
    EXPECT_FALSE(combo->IsPopUpOpen());
    // A press outside cancels: the choice goes back to 0, and the window there gets no drag.
    EXPECT_EQ(combo->GetSelectedData(), 0);
    EXPECT_EQ(behind->m_Drags, 0);
}

TEST_F(ComboBoxTest, OnlyThePopUpMenuOpensFromItsField) {
    CJComboBox* combo = AddCombo(MakeList(4), 100, 100);
    // Clicking a plain combo's field leaves its list closed.
    ClickAt(Centre(combo->GetField()));
    EXPECT_FALSE(combo->IsPopUpOpen());

    auto* menu = AddCombo<CJPopUpMenu>(MakeList(4), 100, 300);
    EXPECT_FALSE(menu->GetField()->IsFieldMode());
    m_Root->m_Notifications.clear();
    // A pop-up menu opens from a click on its field, and the release of that click chooses
    // nothing.
    ClickAt(Centre(menu->GetField()));
    EXPECT_TRUE(menu->IsPopUpOpen());
    // The release that followed the opening press chose nothing.
    EXPECT_TRUE(m_Root->m_Notifications.empty());
}

TEST_F(ComboBoxTest, ClosingTheComboTakesItsOpenListAlong) {
    CJComboBox* combo = AddCombo(MakeList(4));
    combo->OpenPopUp();
    // The open list is a second child of the root, and closing the combo removes both at once.
    EXPECT_EQ(m_Root->CountChildren(), 2);
    combo->Close();
    EXPECT_EQ(m_Root->CountChildren(), 0);
}

TEST_F(ComboBoxTest, ReleaseOnAFolderOpensItInsteadOfChoosing) {
    std::vector<std::string> names;
    // Three folders of five items each. Row data follows list order, so A0–A4 are 0–4 and B0 is 5.
    for (const char* folder : {"A", "B", "C"})
        for (int i = 0; i < 5; ++i)
            names.push_back(std::string(folder) + "/" + folder + std::to_string(i));
    CDynamicList list;
    for (const std::string& name : names)
        list.Add(name.c_str());
    CDirectoryTree tree(&list);
    auto* combo = new CJComboBox(m_Root, &tree, 75);
    combo->MoveTo(10, 10);
    m_Root->AddChild(combo, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    m_Root->ActivateChild(combo);
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    ASSERT_EQ(popUp->GetRowCount(), 3);
    const CIntPoint folderB = RowPoint(popUp, 1);
    // Releasing on folder B opens it instead of closing the list: 3 folders + 5 items = 8 rows.
    ClickAt(folderB);
    ASSERT_TRUE(combo->IsPopUpOpen());
    EXPECT_EQ(popUp->GetRowCount(), 8);
    EXPECT_TRUE(popUp->IsActive());
    // The field followed the folder row; choosing an item in it confirms.
    EXPECT_STREQ(combo->GetSelectedText().GetText(), "B");
    // Row 3 is B1 (rows A, B, B0, B1), so the choice is data 6 and the list closes with
    // kNotifyUsed.
    ClickAt(RowPoint(popUp, 3));
    EXPECT_FALSE(combo->IsPopUpOpen());
    EXPECT_STREQ(combo->GetSelectedText().GetText(), "B1");
    EXPECT_EQ(combo->GetSelectedData(), 6);
    EXPECT_EQ(m_Root->m_Notifications.back(), kNotifyUsed);
    delete combo;
}

TEST_F(ComboBoxTest, OpenListDrawsOverTheScreenWithItsSelection) {
    CJComboBox* combo = AddCombo(MakeList(8));
    combo->SelectByData(2, true);
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    DrawAll();
    // Samples just inside the list's right border on the selected row 2 and on the row below it,
    // to compare the two colours.
    const int x = popUp->GetScreenRect().right - Unit() - 2;
    const int rowTop = RowPoint(popUp, 2).y - 10;
    EXPECT_EQ(Pixel(x, rowTop + 1), 0x655B55u);
    // Rows that are not selected show the window's background.
    EXPECT_EQ(Pixel(x, rowTop + 1 + RowHeight()), 0xBABABAu);
}

TEST_F(ComboBoxTest, TabLeavesTheComboForTheNextControl) {
    CJComboBox* combo = AddCombo(MakeList(3), 100, 100);
    auto* next = AddWindow(100, 200, 50, 20);
    next->SetTabStop(true);
    m_Root->ActivateChild(combo);
    // Tab moves activation from the combo to the next tab-stop window.
    EXPECT_TRUE(Key(9));
    EXPECT_TRUE(next->IsActive());
    EXPECT_FALSE(combo->IsActive());
}

TEST_F(ComboBoxTest, TypingInTheClosedComboChoosesAndShowsABlinkingCaret) {
    auto* list = MakeList(0);
    list->Add("apple");
    list->Add("cherry");
    CJComboBox* combo = AddCombo(list);
    // Typing 'c' selects "cherry" with one kNotifyChanged and does not open the list.
    Key('c');
    EXPECT_FALSE(combo->IsPopUpOpen());
    EXPECT_STREQ(combo->GetSelectedText().GetText(), "cherry");
    EXPECT_EQ(m_Root->m_Notifications, std::vector<int>{kNotifyChanged});

    // The caret follows the typed "c" (14 pixels) while bit 8 of the clock is clear.
    CJListBox* field = combo->GetField();
    const int caretX = field->GetScreenRect().left + Unit() + 1 + 14;
    const int y = field->GetScreenRect().top + 2;
    // The frame is refilled white before each draw so only the caret can leave black at that
    // point.
    m_Frame.Fill(CColor(255, 255, 255, 255));
    DrawAll();
    EXPECT_EQ(Pixel(caretX, y), 0x000000u);
    // Setting bit 8 of the clock hides the caret on the next draw.
    g_ComboNow += 0x100;
    m_Frame.Fill(CColor(255, 255, 255, 255));
    DrawAll();
    EXPECT_NE(Pixel(caretX, y), 0x000000u);
}

TEST_F(ComboBoxTest, UnsortedComboOpensItsListInTheSameOrder) {
    auto* list = MakeList(0);
    list->Add("zebra");
    list->Add("ant");
    CJComboBox* combo = AddCombo(list);
    // By default the field lists "ant" before "zebra". After SetSortMode(0) and Refresh it keeps
    // insertion order, and the opened list follows the field.
    EXPECT_STREQ(combo->GetField()->GetRowText(0).GetText(), "ant");
    combo->SetSortMode(0);
    combo->Refresh();
    EXPECT_STREQ(combo->GetField()->GetRowText(0).GetText(), "zebra");
    combo->OpenPopUp();
    EXPECT_STREQ(combo->GetPopUp()->GetRowText(0).GetText(), "zebra");
}

// A seeded walk of presses, releases, keys and updates over two combos: an open list always belongs to exactly one
// combo, closed lists leave the tree at the next update, and nothing is touched after it is gone.
TEST_F(ComboBoxTest, RandomInputNeverLeavesAStrayList) {
    CJComboBox* first = AddCombo(MakeList(30), 100, 100);
    auto* second = AddCombo<CJPopUpMenu>(MakeList(5), 100, 500);
    const int keys[] = {6, 10, 13, 20, 27, 9, 'c', 'h', '5', 5, 14};
    // The fixed seed makes every run replay the same 1500 steps.
    std::mt19937 random(777);
    for (int step = 0; step < 1500; ++step) {
        const int x = static_cast<int>(random() % 400);
        const int y = static_cast<int>(random() % 600);
        // Each step is one of six actions: a press, a release, a key, a click on a combo's opener,
        // a move, or an update.
        switch (random() % 6) {
        case 0:
            Press(x, y);
            break;
        case 1:
            Release(x, y);
            break;
        case 2:
            Key(keys[random() % (sizeof(keys) / sizeof(keys[0]))]);
            break;
        case 3:
            ClickAt(random() % 2 ? Centre(first->GetDropButton()) : Centre(second->GetField()));
            break;
        case 4:
            Move(x, y, 1, 1);
            break;
        default:
            m_Root->Update(0.02f);
            break;
        }
        // At most one list may be open, and an open list must belong to its combo and be visible.
        ASSERT_FALSE(first->IsPopUpOpen() && second->IsPopUpOpen()) << step;
        for (CJComboBox* combo : {first, static_cast<CJComboBox*>(second)})
            if (combo->IsPopUpOpen()) {
                ASSERT_EQ(combo->GetPopUp()->GetOwner(), combo);
                ASSERT_TRUE(combo->GetPopUp()->IsVisible());
            }
        // After an update, the root holds the two combos plus one child for each list still open.
        m_Root->Update(0.0f);
        const int open = (first->IsPopUpOpen() ? 1 : 0) + (second->IsPopUpOpen() ? 1 : 0);
        ASSERT_EQ(m_Root->CountChildren(), 2 + open) << step;
    }
}

TEST_F(ComboBoxTest, FittedToItsCaptionAPopUpMenuShowsItWholeAndOpensAsWideAsItsChoices) {
    CDynamicList* list = MakeList(0);
    list->Add(".Act...");
    list->Add("a much longer choice than the caption of the menu");
    auto* menu = new CJPopUpMenu(m_Root, list, 999999);
    m_Root->AddChild(menu, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    menu->SelectByData(0, true);
    // Width the menu takes with both choices, used as the baseline for the fitted width.
    const int asWideAsAll = menu->GetWidth();
    // Fitting to the caption shrinks the menu to less than half of that width.
    menu->FitWidthToText(CJString(".Act..."));
    EXPECT_LT(menu->GetWidth(), asWideAsAll / 2);
    // The caption is whole in the field, with nothing to spare beyond the field's own margins.
    EXPECT_EQ(DescribeMisfits(m_Root), "");
    // The field is the caption width plus a Unit on each side plus 3.
    EXPECT_EQ(menu->GetField()->GetWidth(),
              GetUiTestFont()->GetTextWidth(CJString(".Act...")) + 2 * Unit() + 3);
    // Its list still opens as wide as its longest choice.
    menu->OpenPopUp();
    ASSERT_NE(menu->GetPopUp(), nullptr);
    // The opened list is still at least as wide as the longest choice, however narrow the menu is.
    EXPECT_GE(menu->GetPopUp()->GetWidth(),
              GetUiTestFont()->GetTextWidth(CJString("a much longer choice than the caption of the menu")));
    // Closes the list the test opened.
    menu->DismissPopUp();
}
