// List box behaviour driven through the window routing: rows built from flat lists and folder trees (filtering,
// sorting, opening folders), selection by clicks and keys with the parent's notifications, type-ahead, smooth
// scrolling with its scroll bar, tool tips for cut-off cells and the drawn selection bar.
#include "engine/app/GameBase.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/files/DirectoryTree.h"
#include "engine/object/DynamicList.h"
#include "engine/object/ListFilter.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JScrollBar.h"
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

uint64_t g_Now = 1000;
uint64_t FakeClock() {
    return g_Now;
}

// Accepts the items whose index is odd; folders by their path unless asked to judge them by contents.
class COddItemsFilter : public CListFilter {
public:
    bool Accept(CVirtualArray*, int item) override { return item % 2 == 1; }
    bool JudgeFoldersByContents() override { return m_ByContents; }
    bool m_ByContents = false;
};

// Records the tool tips the list asks the screen for.
struct CShownTip {
    int m_Kind = -1;
    std::string m_Text;
    int m_X = 0;
    int m_Y = 0;
};
CShownTip g_Tip;

class CFakeScreen : public CRecordingWindow {
public:
    CFakeScreen() : CRecordingWindow(nullptr, nullptr) {}
    bool IsScreenWindow() const override { return true; }
};

} // namespace

class ListBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_Now = 1000;
        SetGameClock(FakeClock);
    }
    void TearDown() override {
        SetGameClock(nullptr);
        UiTest::TearDown();
    }

    CDynamicList* MakeList(const std::vector<const char*>& names) {
        m_Lists.push_back(std::make_unique<CDynamicList>());
        for (const char* name : names)
            m_Lists.back()->Add(name);
        return m_Lists.back().get();
    }

    // "row 0", "row 1", ... up to count - 1.
    CDynamicList* MakeNumberedList(int count) {
        m_Lists.push_back(std::make_unique<CDynamicList>());
        for (int i = 0; i < count; ++i)
            m_Lists.back()->Add(("row " + std::to_string(i)).c_str());
        return m_Lists.back().get();
    }

    // A list box at (10, 10) of the root showing `rows` rows, active.
    CJListBox* AddList(CVirtualArray* list, int rows, int sortMode = 0, CListFilter* filter = nullptr) {
        auto* box = new CJListBox(m_Root, list, filter, 100, sortMode);
        Place(box, rows);
        return box;
    }
    CJListBox* AddTree(CVirtualTree* tree, int rows) {
        auto* box = new CJListBox(m_Root, tree, nullptr, 100, 1);
        Place(box, rows);
        return box;
    }
    void Place(CJListBox* box, int rows) {
        box->MoveTo(10, 10);
        m_Root->AddChild(box, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        box->SetVisibleRows(rows);
        m_Root->ActivateChild(box);
    }

    // A row is the line height plus two units of spacing; the first row's top is one unit and a pixel into the list.
    static int RowHeight() { return GetUiTestFont()->GetLineHeight() + 2 * Unit(); }
    static int RowY(CJListBox* box, int row) {
        return box->GetScreenRect().top + Unit() + 1 + RowHeight() * row + 10 - box->GetScroll();
    }
    static int RowX(CJListBox* box) { return box->GetScreenRect().left + 8; }

    static std::vector<std::string> RowTexts(CJListBox* box) {
        std::vector<std::string> texts;
        for (int i = 0; i < box->GetRowCount(); ++i)
            texts.push_back(box->GetRowText(i).GetText());
        return texts;
    }

    void Click(CJListBox* box, int row) {
        Press(RowX(box), RowY(box, row));
        Release(RowX(box), RowY(box, row));
    }

    std::vector<std::unique_ptr<CDynamicList>> m_Lists;
};

TEST_F(ListBoxTest, SizesItselfToItsWidestRowAndItsRows) {
    CDynamicList* list = MakeList({"Ab", "Abcd"});
    auto* box = new CJListBox(m_Root, list, nullptr, 100, 0);
    // "Abcd" is 10 + 3 x 14 = 52 pixels; two units of margin and 3 pixels of bevel; one row plus two units and 2.
    EXPECT_EQ(box->GetWidth(), 52 + 2 * Unit() + 3);
    EXPECT_EQ(box->GetHeight(), RowHeight() + 2 * Unit() + 2);
    box->SetVisibleRows(3);
    EXPECT_EQ(box->GetHeight(), 3 * RowHeight() + 2 * Unit() + 2);
    EXPECT_EQ(box->GetVisibleRows(), 2);
    delete box;

    auto* narrow = new CJListBox(m_Root, list, nullptr, 10, 0);
    EXPECT_EQ(narrow->GetWidth(), 10 * Unit() + 2 * Unit() + 3);
    delete narrow;
}

TEST_F(ListBoxTest, ClickSelectsTheRowAndDoubleClickActivatesIt) {
    CJListBox* box = AddList(MakeList({"one", "two", "three", "four"}), 4);
    Click(box, 2);
    EXPECT_EQ(box->GetSelectedRow(), 2);
    EXPECT_EQ(box->GetSelectedData(), 2);
    EXPECT_STREQ(box->GetSelectedText().GetText(), "three");
    EXPECT_EQ(m_Root->m_Notifications, std::vector<int>{kNotifyChanged});

    // The same row again changes nothing and says nothing.
    Click(box, 2);
    EXPECT_EQ(m_Root->m_Notifications.size(), 1u);

    bool alsoPress = false;
    EXPECT_TRUE(m_Root->MouseDoubleClick(0, CIntPoint{RowX(box), RowY(box, 2)}, &alsoPress));
    EXPECT_EQ(m_Root->m_Notifications.back(), kNotifyUsed);
}

TEST_F(ListBoxTest, DraggingMovesTheSelectionWithThePointer) {
    CJListBox* box = AddList(MakeList({"one", "two", "three", "four"}), 4);
    Press(RowX(box), RowY(box, 0));
    Move(RowX(box), RowY(box, 3), 0, 63);
    EXPECT_EQ(box->GetSelectedRow(), 3);
    Release(RowX(box), RowY(box, 3));
    EXPECT_EQ(m_Root->m_Notifications, (std::vector<int>{kNotifyChanged, kNotifyChanged}));
}

TEST_F(ListBoxTest, NavigationKeys) {
    CDynamicList* list = MakeList({"a", "b", "c", "d", "e", "f"});
    CJListBox* box = AddList(list, 3);
    struct {
        int key;
        int expected;
    } const steps[] = {
        {10, 0}, // Down with nothing selected: the first row
        {6, 0},  // Up on row 0: nothing
        {14, 5}, // End
        {10, 5}, // Down on the last row: nothing
        {5, 0},  // Home
        {15, 3}, // Page Down by the three visible rows
        {15, 5}, // past the end: as End
        {7, 2},  // Page Up
        {7, 0},  // Page Up inside the first page: the first row
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(Key(step.key)) << step.key;
        EXPECT_EQ(box->GetSelectedRow(), step.expected) << "key " << step.key;
    }
}

TEST_F(ListBoxTest, RowsTheModelRefusesAreSkippedByKeysAndClicks) {
    CDynamicList* list = MakeList({"a", "b", "c"});
    list->SetItemFlag(1, false);
    CJListBox* box = AddList(list, 3);
    Key(10);
    Key(10);
    EXPECT_EQ(box->GetSelectedRow(), 2);
    Click(box, 1);
    EXPECT_EQ(box->GetSelectedRow(), 2);
}

TEST_F(ListBoxTest, SortModeOneSortsWithoutRegardToCase) {
    CDynamicList* list = MakeList({"pear", "Apple", "banana"});
    CJListBox* sorted = AddList(list, 3, 1);
    EXPECT_EQ(RowTexts(sorted), (std::vector<std::string>{"Apple", "banana", "pear"}));
    EXPECT_EQ(sorted->GetRowData(0), 1);
    auto* unsorted = new CJListBox(m_Root, list, nullptr, 100, 0);
    EXPECT_EQ(RowTexts(unsorted), (std::vector<std::string>{"pear", "Apple", "banana"}));
    delete unsorted;
}

TEST_F(ListBoxTest, SelectionFollowsItsRowWhenSortingMovesIt) {
    CDynamicList* list = MakeList({"b", "a"});
    CJListBox* box = AddList(list, 2, 0);
    box->Select(0, true); // "b"
    box->SetSortMode(1);
    box->SortAll();
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"a", "b"}));
    EXPECT_STREQ(box->GetSelectedText().GetText(), "b");
}

namespace {

// What the list passed the node order.
int g_OrderColumn = -2;
bool g_OrderDescending = false;
std::vector<int> g_OrderNodes;
// Orders the nodes by their number, highest first when descending. NeverDecides, as the comparison, would leave the
// rows as they were.
std::vector<int> OrderByNode(int column, bool descending, CVirtualTree*, const std::vector<int>& nodes) {
    g_OrderColumn = column;
    g_OrderDescending = descending;
    g_OrderNodes = nodes;
    std::vector<int> order(nodes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&nodes, descending](int a, int b) {
        return descending ? nodes[static_cast<size_t>(a)] > nodes[static_cast<size_t>(b)]
                          : nodes[static_cast<size_t>(a)] < nodes[static_cast<size_t>(b)];
    });
    return order;
}
int NeverDecides(int, CVirtualTree*, int, int) {
    return 0;
}

} // namespace

TEST_F(ListBoxTest, ANodeOrderSortsTheRowsInPlaceOfTheComparisonsAndTheSelectionFollows) {
    CDynamicList* list = MakeList({"d\t1", "a\t4", "c\t2", "b\t3"});
    CJListBox* box = AddList(list, 4, 0);
    auto* header = new CJHeader(m_Root, 200);
    header->AddColumn("Name", 100, nullptr, 0, 1, 0);
    header->AddColumn("Size", 100, nullptr, 2, 0, 0);
    header->MoveTo(10, 200);
    m_Root->AddChild(header, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    box->SetHeader(header);
    box->Select(1, true); // "a", node 1
    box->SetNodeComparison(&NeverDecides);
    box->SetNodeOrder(&OrderByNode);
    box->SetSortMode(1);
    header->SetDescending(1, 1);
    header->SetSortColumn(1);
    box->SortAll();
    EXPECT_EQ(g_OrderColumn, 1);
    EXPECT_TRUE(g_OrderDescending);
    EXPECT_EQ(g_OrderNodes, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"b\t3", "c\t2", "a\t4", "d\t1"}));
    EXPECT_STREQ(box->GetSelectedText().GetText(), "a\t4");
    EXPECT_EQ(box->GetSelectedRow(), 2);
}

TEST_F(ListBoxTest, SmallFolderTreeOpensFully) {
    CDynamicList* list = MakeList({"Fruit/apple", "Fruit/pear", "Veg/leek", "nut"});
    CDirectoryTree tree(list);
    CJListBox* box = AddTree(&tree, 10);
    EXPECT_TRUE(box->HasFolders());
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"Fruit", "apple", "pear", "nut", "Veg", "leek"}));
    EXPECT_EQ(box->GetRow(1).m_Depth, 1);
    // pear is the last child of Fruit; Veg is the last child of the root.
    EXPECT_TRUE(box->GetRow(2).m_LastChildMask & 2u);
    EXPECT_FALSE(box->GetRow(1).m_LastChildMask & 2u);
    EXPECT_TRUE(box->GetRow(4).m_LastChildMask & 1u);
}

TEST_F(ListBoxTest, LargeTreeShowsItsFirstLevelAndOpensFolders) {
    std::vector<std::string> names;
    for (const char* folder : {"A", "B"})
        for (int i = 0; i < 5; ++i)
            names.push_back(std::string(folder) + "/" + std::to_string(i));
    for (int i = 0; i < 3; ++i)
        names.push_back("C/" + std::to_string(i));
    names.push_back("D/a");
    names.push_back("D/Sub/b");
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    CDynamicList* list = MakeList(pointers);
    CDirectoryTree tree(list);
    CJListBox* box = AddTree(&tree, 12);
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"A", "B", "C", "D"}));

    // D has two children: opening it also opens the last one.
    box->Select(3, true);
    EXPECT_TRUE(Key(12));
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"A", "B", "C", "D", "a", "Sub", "b"}));

    // Left on a leaf selects its folder; Left on an open folder closes it.
    box->Select(6, true);
    Key(11);
    EXPECT_STREQ(box->GetSelectedText().GetText(), "Sub");
    Key(11);
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"A", "B", "C", "D", "a", "Sub"}));

    // Selecting an item inside a closed folder opens the folders above it.
    box->SelectByData(0, true);
    EXPECT_STREQ(box->GetSelectedText().GetText(), "0");
    EXPECT_EQ(box->GetRow(box->GetSelectedRow()).m_Depth, 1);

    // A double click on a folder opens or closes it and reports the activation.
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"A", "0", "1", "2", "3", "4", "B", "C", "D", "a", "Sub"}));
    Click(box, 6);
    bool alsoPress = false;
    m_Root->MouseDoubleClick(0, CIntPoint{RowX(box), RowY(box, 6)}, &alsoPress);
    EXPECT_EQ(box->GetRowCount(), 6 + 5 + 5);
    EXPECT_EQ(m_Root->m_Notifications.back(), kNotifyUsed);
    Key('/');
    EXPECT_EQ(box->GetRowCount(), 4);
}

TEST_F(ListBoxTest, FilterKeepsAcceptedItemsAndTheNoneEntry) {
    COddItemsFilter filter;
    CJListBox* box = AddList(MakeList({"(None)", "a1", "b2", "c3"}), 4, 0, &filter);
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"(None)", "a1", "c3"}));

    // Judged by contents, a folder without an accepted item is left out.
    CDynamicList* list = MakeList({"X/a", "X/b", "Y/c"});
    CDirectoryTree tree(list);
    filter.m_ByContents = true;
    auto* folders = new CJListBox(m_Root, &tree, &filter, 100, 1);
    EXPECT_EQ(RowTexts(folders), (std::vector<std::string>{"X", "b"}));
    delete folders;
}

TEST_F(ListBoxTest, TypeAheadSelectsByPrefixAndStartsAfreshAfterTwoSeconds) {
    CJListBox* box = AddList(MakeList({"banana", "apple", "apricot", "cherry"}), 4);
    Key('a');
    EXPECT_STREQ(box->GetSelectedText().GetText(), "apple");
    g_Now += 300;
    Key('p');
    Key('r');
    EXPECT_STREQ(box->GetSelectedText().GetText(), "apricot");
    EXPECT_STREQ(box->GetTypeAheadText().GetText(), "apr");

    g_Now += 2500;
    Key('c');
    EXPECT_STREQ(box->GetSelectedText().GetText(), "cherry");
    EXPECT_STREQ(box->GetTypeAheadText().GetText(), "c");

    // A text found inside a name selects it and remembers where.
    g_Now += 2500;
    Key('n');
    Key('a');
    EXPECT_STREQ(box->GetSelectedText().GetText(), "banana");
    EXPECT_EQ(box->GetTypeAheadOffset(), 2);
}

TEST_F(ListBoxTest, UnmatchedTypingKeepsTheFirstCharacterAndRefusesLaterOnes) {
    CSoundRecorder sounds;
    CJListBox* box = AddList(MakeList({"apple", "pear"}), 2);
    box->Select(1, true);
    EXPECT_TRUE(Key('z'));
    EXPECT_STREQ(box->GetTypeAheadText().GetText(), "z");
    EXPECT_TRUE(sounds.m_Sounds.empty());
    EXPECT_TRUE(Key('q'));
    EXPECT_STREQ(box->GetTypeAheadText().GetText(), "z");
    EXPECT_EQ(sounds.m_Sounds, std::vector<std::string>{"Player Error.wav"});
    EXPECT_EQ(box->GetSelectedRow(), 1);
}

TEST_F(ListBoxTest, WheelGlidesTowardsItsTarget) {
    CJListBox* box = AddList(MakeNumberedList(20), 5);
    EXPECT_TRUE(m_Root->MouseWheel(-3, CIntPoint{RowX(box), RowY(box, 1)}));
    const int target = 3 * RowHeight();
    EXPECT_EQ(box->GetTargetScroll(), target);
    EXPECT_EQ(box->GetScroll(), 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        DrawAll();
        seen.push_back(box->GetScroll());
    }
    // More than a row away: jump to one row away; then 4 pixels per frame.
    const int start = target - RowHeight();
    EXPECT_EQ(seen, (std::vector<int>{start, start + 4, start + 8, start + 12}));
    for (int i = 0; i < 10; ++i)
        DrawAll();
    EXPECT_EQ(box->GetScroll(), target);
    EXPECT_EQ(static_cast<int>(box->GetScrollBar()->GetValue()), target);

    // Upward turns go back towards the top, never past it.
    m_Root->MouseWheel(10, CIntPoint{RowX(box), RowY(box, 1)});
    EXPECT_EQ(box->GetTargetScroll(), 0);
}

TEST_F(ListBoxTest, ScrollBarComesWithMoreRowsThanShownAndDrivesTheView) {
    CJListBox* box = AddList(MakeNumberedList(20), 5);
    const int width = box->GetWidth();
    CJScrollBar* bar = box->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box->GetWidth(), width);
    EXPECT_EQ(bar->GetRect().right, box->GetWidth());
    EXPECT_EQ(bar->GetHeight(), box->GetHeight());
    EXPECT_EQ(bar->GetMaximum(), static_cast<float>(RowHeight() * 15));

    // The bar's lower arrow scrolls by one row at once.
    const CIntRect& screen = bar->GetScreenRect();
    Press(screen.left + 7, screen.bottom - 7);
    Release(screen.left + 7, screen.bottom - 7);
    EXPECT_EQ(box->GetScroll(), RowHeight());

    // Selecting a row below the view brings it to the bottom of the view.
    box->SelectByData(10, false);
    EXPECT_EQ(box->GetTargetScroll(), 11 * RowHeight() - 5 * RowHeight());

    // With everything shown the bar goes away.
    box->SetVisibleRows(20);
    EXPECT_EQ(box->GetScrollBar(), nullptr);
}

TEST_F(ListBoxTest, DrawsTheSelectionBarInTheSelectionColour) {
    CJListBox* box = AddList(MakeList({"a", "b", "c"}), 3);
    Click(box, 1);
    DrawAll();
    // Right of the row text, inside the bar that runs to one unit and a pixel from the edge.
    const int x = box->GetScreenRect().right - Unit() - 2;
    EXPECT_EQ(Pixel(x, RowY(box, 1)), 0x655B55u);
    EXPECT_NE(Pixel(x, RowY(box, 0)), 0x655B55u);
    EXPECT_NE(Pixel(x, RowY(box, 2)), 0x655B55u);

    // A grayed list draws no selection bar.
    box->SetGrayed(true);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    DrawAll();
    EXPECT_NE(Pixel(x, RowY(box, 1)), 0x655B55u);
}

TEST_F(ListBoxTest, NumericColumnSortsByValueAndTheHeaderReversesIt) {
    CJListBox* box = AddList(MakeList({"b\t10", "a\t9", "c\t100"}), 3, 1);
    auto* header = new CJHeader(m_Root, 200);
    header->AddColumn("Name", 100, nullptr, 0, 1, 0);
    header->AddColumn("Size", 100, nullptr, 2, 0, 0);
    header->MoveTo(10, 200);
    m_Root->AddChild(header, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    box->SetHeader(header);
    box->SortAll();
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"a\t9", "b\t10", "c\t100"}));

    const int y = header->GetScreenRect().top + 5;
    Press(10 + 150, y);
    Release(10 + 150, y);
    EXPECT_EQ(header->GetSortColumn(), 1);
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"a\t9", "b\t10", "c\t100"}));
    Press(10 + 150, y);
    Release(10 + 150, y);
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"c\t100", "b\t10", "a\t9"}));
}

TEST_F(ListBoxTest, CutOffCellShowsItsTextInATipOverTheCell) {
    auto* screen = new CFakeScreen;
    screen->SetPositionAndSize(0, 0, 800, 600);
    screen->SetActive(true);
    auto saved = GetJWindowScreenHooks().m_ShowToolTip;
    GetJWindowScreenHooks().m_ShowToolTip = [](CJWindow*, CJWindow*, int kind, int, const CJString& text, int x, int y,
                                               int) {
        g_Tip.m_Kind = kind;
        g_Tip.m_Text = text.GetText();
        g_Tip.m_X = x;
        g_Tip.m_Y = y;
    };
    CDynamicList* list = MakeList({"short", "a rather long row that does not fit"});
    list->SetItemText(0, "described");
    auto* box = new CJListBox(screen, list, nullptr, 20, 0);
    box->MoveTo(10, 10);
    screen->AddChild(box, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    box->SetVisibleRows(2);

    CSequence* cursor = nullptr;
    screen->MouseMove(CIntPoint{RowX(box), RowY(box, 1)}, CIntPoint{0, 0}, &cursor);
    EXPECT_EQ(g_Tip.m_Kind, 1);
    EXPECT_EQ(g_Tip.m_Text, "a rather long row that does not fit");
    EXPECT_EQ(g_Tip.m_X, box->GetScreenRect().left + Unit() + 1);
    EXPECT_EQ(g_Tip.m_Y, box->GetScreenRect().top + Unit() + 1 + RowHeight() + 2);

    // An item with a description shows it at the pointer.
    screen->MouseMove(CIntPoint{RowX(box), RowY(box, 0)}, CIntPoint{0, 0}, &cursor);
    EXPECT_EQ(g_Tip.m_Kind, 0);
    EXPECT_EQ(g_Tip.m_Text, "described");

    GetJWindowScreenHooks().m_ShowToolTip = saved;
    delete screen;
}

TEST_F(ListBoxTest, TabFindsTheNextItemHoldingTheTypedText) {
    CJListBox* box = AddList(MakeList({"alpha", "beta", "alphabet", "gamma alpha"}), 4);
    Key('a');
    Key('l');
    Key('p');
    EXPECT_EQ(box->GetSelectedRow(), 0);
    Key(9);
    EXPECT_EQ(box->GetSelectedRow(), 2);
    Key(9);
    EXPECT_EQ(box->GetSelectedRow(), 3);
    EXPECT_EQ(box->GetTypeAheadOffset(), 6);
    Key(9);
    EXPECT_EQ(box->GetSelectedRow(), 0);
    // Without typed text Tab is left to the parent.
    Key(10);
    EXPECT_FALSE(box->KeyPressed(9));
}

TEST_F(ListBoxTest, SlashCompletesTheTypedTextToTheNextFolderOfAFlatList) {
    CJListBox* box = AddList(MakeList({"Maps/Desert/one", "Maps/Forest/two", "Music/three"}), 3);
    Key('m');
    EXPECT_EQ(box->GetSelectedRow(), 0);
    Key('/');
    EXPECT_STREQ(box->GetTypeAheadText().GetText(), "Maps/");
    Key('f');
    EXPECT_STREQ(box->GetSelectedText().GetText(), "Maps/Forest/two");
}

TEST_F(ListBoxTest, DrawsTreeLinesInTheBackgroundColour) {
    CDynamicList* list = MakeList({"Fruit/apple", "Fruit/pear", "nut"});
    CDirectoryTree tree(list);
    CJListBox* box = AddTree(&tree, 5);
    ASSERT_EQ(RowTexts(box), (std::vector<std::string>{"Fruit", "apple", "pear", "nut"}));
    DrawAll();
    const uint32_t line = 0xBABABA;
    // Level 1 lines run in the cell that starts at the text area, one unit and a pixel into the list.
    const int lineX = box->GetScreenRect().left + Unit() + 1 + 2 * Unit();
    const int appleTop = RowY(box, 1) - 10;
    const int pearTop = RowY(box, 2) - 10;
    EXPECT_EQ(Pixel(lineX, appleTop + 1), line);
    EXPECT_EQ(Pixel(lineX, appleTop + RowHeight() - 2), line);
    EXPECT_EQ(Pixel(lineX + 2, appleTop + RowHeight() / 2), line);
    // pear is the last child: its line stops at the middle.
    EXPECT_EQ(Pixel(lineX, pearTop + 1), line);
    EXPECT_NE(Pixel(lineX, pearTop + RowHeight() - 2), line);
}

TEST_F(ListBoxTest, TypedCharactersAreHighlightedInTheSelectedRow) {
    CJListBox* box = AddList(MakeList({"apple", "banana"}), 2);
    Key('b');
    DrawAll();
    const int top = RowY(box, 1) - 10;
    EXPECT_EQ(Pixel(box->GetScreenRect().left + Unit() + 3, top), 0x3F9AFFu);
    // After two seconds the highlight is gone.
    g_Now += 2100;
    DrawAll();
    EXPECT_TRUE(box->GetTypeAheadText().IsEmpty());
    EXPECT_EQ(Pixel(box->GetScreenRect().left + Unit() + 3, top), 0x655B55u);
}

TEST_F(ListBoxTest, RemovingAnItemRebuildsTheRows) {
    CDynamicList* list = MakeList({"a", "b", "c"});
    CJListBox* box = AddList(list, 3);
    box->Select(2, true);
    box->RemoveItem(1);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(RowTexts(box), (std::vector<std::string>{"a", "c"}));
    EXPECT_STREQ(box->GetSelectedText().GetText(), "c");
}

TEST_F(ListBoxTest, TypingTheNameOfAnItemInAClosedFolderOpensIt) {
    std::vector<std::string> names;
    for (const char* folder : {"Alpha", "Beta", "Gamma"})
        for (int i = 0; i < 5; ++i)
            names.push_back(std::string(folder) + "/" + folder[0] + std::to_string(i) + "x");
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    CDirectoryTree tree(MakeList(pointers));
    CJListBox* box = AddTree(&tree, 10);
    ASSERT_EQ(box->GetRowCount(), 3);
    Key('3');
    EXPECT_STREQ(box->GetSelectedText().GetText(), "A3x");
    EXPECT_EQ(box->GetTypeAheadOffset(), 1);
    EXPECT_EQ(box->GetRowCount(), 8);
}

TEST_F(ListBoxTest, RootOnlyTreeShowsTheRootOpen) {
    CDynamicList* list = MakeList({"Fruit/apple", "nut"});
    CDirectoryTree tree(list);
    CJListBox* box = AddTree(&tree, 6);
    box->SetTree(&tree, nullptr, true);
    ASSERT_GE(box->GetRowCount(), 3);
    EXPECT_EQ(box->GetRowData(0), tree.GetRoot());
    EXPECT_TRUE(box->GetRow(0).m_Expanded);
    EXPECT_EQ(box->GetRow(1).m_Depth, 1);
    // Collapsing the root leaves it alone.
    box->Select(0, true);
    Key(11);
    EXPECT_EQ(box->GetRowCount(), 1);
}

// A long seeded walk of mixed input over a nested tree: the rows stay a consistent tree (every row below its
// parent's row), the selection and the scroll stay in range, and nothing reads outside the rows.
TEST_F(ListBoxTest, RandomInputKeepsRowsSelectionAndScrollConsistent) {
    std::vector<std::string> names;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c)
                names.push_back("F" + std::to_string(a) + "/G" + std::to_string(b) + "/item" + std::to_string(c));
    names.push_back("loose");
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    CDynamicList* list = MakeList(pointers);
    list->SetItemFlag(5, false);
    CDirectoryTree tree(list);
    CJListBox* box = AddTree(&tree, 6);

    const int keys[] = {5, 6, 7, 10, 14, 15, 11, 12, '+', '-', '*', '/', 'i', 't', 'e', 'm', '1', 8, 9};
    std::mt19937 random(12345);
    for (int step = 0; step < 1500; ++step) {
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            Key(keys[random() % (sizeof(keys) / sizeof(keys[0]))]);
            break;
        case 3: {
            const int y = box->GetScreenRect().top + static_cast<int>(random() % 200);
            Press(RowX(box), y);
            Release(RowX(box), y);
            break;
        }
        case 4:
            m_Root->MouseWheel(static_cast<int>(random() % 5) - 2, CIntPoint{RowX(box), RowY(box, 0)});
            break;
        case 5: {
            bool alsoPress = false;
            m_Root->MouseDoubleClick(0, CIntPoint{RowX(box), RowY(box, 1)}, &alsoPress);
            break;
        }
        case 6:
            box->SelectByData(static_cast<int>(random() % (list->GetCount() + 20)) - 1, random() % 2 == 0);
            break;
        default:
            if (random() % 3 == 0)
                box->SortAll();
            DrawAll();
            g_Now += random() % 3000;
            break;
        }
        ASSERT_GE(box->GetSelectedRow(), -1);
        ASSERT_LT(box->GetSelectedRow(), box->GetRowCount());
        ASSERT_GE(box->GetTargetScroll(), 0);
        ASSERT_LE(box->GetTargetScroll(), std::max(0, RowHeight() * (box->GetRowCount() - box->GetVisibleRows())));
        for (int i = 0; i < box->GetRowCount(); ++i) {
            const CListBoxRow& row = box->GetRow(i);
            if (row.m_Depth == 0)
                continue;
            const int parentRow = box->FindRowOfData(row.m_Parent);
            ASSERT_GE(parentRow, 0) << "step " << step;
            ASSERT_LT(parentRow, i) << "step " << step;
            ASSERT_TRUE(box->GetRow(parentRow).m_Expanded) << "step " << step;
            ASSERT_EQ(box->GetRow(parentRow).m_Depth, row.m_Depth - 1) << "step " << step;
        }
    }
}

TEST_F(ListBoxTest, DimmedDrawingGivesTheSharedBlitTypesTheirOpacityBack) {
    CDynamicList* list = MakeList({"a", "b", "c"});
    list->SetItemFlag(1, false);
    CJListBox* box = AddList(list, 3);
    GetBlitTrans()->SetOpacity(0.7f);
    GetBlitNormal()->SetOpacity(0.9f);
    box->SetEnabled(false);
    DrawAll();
    EXPECT_FLOAT_EQ(GetBlitTrans()->GetOpacity(), 0.7f);
    EXPECT_FLOAT_EQ(GetBlitNormal()->GetOpacity(), 0.9f);
    GetBlitTrans()->SetOpacity(1.0f);
    GetBlitNormal()->SetOpacity(1.0f);
}

TEST_F(ListBoxTest, SelectingANodeNoRowShowsClearsTheSelection) {
    COddItemsFilter filter;
    CJListBox* box = AddList(MakeList({"a", "b", "c", "d"}), 4, 0, &filter);
    box->SelectByData(1, true);
    EXPECT_EQ(box->GetSelectedData(), 1);
    box->SelectByData(2, false);
    EXPECT_EQ(box->GetSelectedData(), -1);
    EXPECT_EQ(m_Root->m_Notifications, std::vector<int>{kNotifyChanged});
}

TEST_F(ListBoxTest, TypingTheNameOfAFilteredItemKeepsTheSelection) {
    COddItemsFilter filter;
    CSoundRecorder sounds;
    CJListBox* box = AddList(MakeList({"apple", "pear", "quince", "plum"}), 4, 0, &filter);
    box->SelectByData(3, true);
    Key('q');
    EXPECT_EQ(box->GetSelectedData(), 3);
}
