// Column header behaviour through the window routing: grabbing and dragging column edges, the fixed total width,
// choosing and reversing the sort column by clicking titles, and the widths kept in the settings file.
#include "engine/files/Settings.h"
#include "engine/object/Command.h"
#include "engine/ui/JHeader.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Counts how often the header runs its change command: each Execute adds one to the int it was
// given, so the tests read the number of sort changes from the fixture's m_Changes.
class CCountingCommand : public CCommand {
public:
    explicit CCountingCommand(int* count) : m_Count(count) {}
    void Execute() override { ++*m_Count; }

private:
    // Not owned here; the int must still exist whenever Execute runs.
    int* m_Count;
};

} // namespace

class HeaderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Three 100-wide columns fill the 300-pixel header, so in header coordinates column 0
        // covers x 0..99, column 1 100..199 and column 2 200..299; every test below relies on
        // these spans.
        m_Header = new CJHeader(m_Root, 300);
        m_Header->AddColumn("Name", 100, nullptr, 0, 1, 0);
        m_Header->AddColumn("Size", 100, nullptr, 2, 0, 0);
        m_Header->AddColumn("Date", 100, nullptr, 0, 1, 1);
        // X() and Y() add this offset of (10, 50) to turn header coordinates into the screen
        // points that the root routes.
        m_Header->MoveTo(10, 50);
        m_Root->AddChild(m_Header, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        // Clicking a title runs this command, and dragging an edge does not, as the tests below
        // check.
        m_Header->SetChangeCommand(new CCountingCommand(&m_Changes));
    }

    // A point of the header's own coordinates on the screen.
    int X(int x) const { return 10 + x; }
    // The vertical middle of the header, so presses land on the titles.
    int Y() const { return 50 + m_Header->GetHeight() / 2; }

    void ClickTitle(int x) {
        Press(X(x), Y());
        Release(X(x), Y());
    }

    CJHeader* m_Header = nullptr;
    int m_Changes = 0;
};

TEST_F(HeaderTest, EdgeIsGrabbedWithinThreePixels) {
    // The first column's last pixel is x = 99.
    const struct {
        int x;
        int zone;
    } cases[] = {{96, 0}, {99, 0}, {102, 0}, {95, -1}, {103, -1}, {50, -1}, {199, 1}, {299, 2}};
    // Column 0's edge is grabbed from 96 to 102, three pixels either side of 99; 95 and 103 miss,
    // and 199 and 299 grab columns 1 and 2.
    for (const auto& c : cases)
        EXPECT_EQ(m_Header->ResizeZoneAt(c.x), c.zone) << c.x;
    // With this flag cleared, column 0's edge can no longer be grabbed, even at its last pixel.
    m_Header->SetColumnFlag(0, false);
    EXPECT_EQ(m_Header->ResizeZoneAt(99), -1);
}

TEST_F(HeaderTest, DraggingAnEdgeResizesAndNeverBelowFourPixels) {
    // x 98 lies in column 0's edge zone, so the press is taken and starts a resize.
    EXPECT_TRUE(Press(X(98), Y()));
    // A move of -10 narrows column 0 from 100 to 90 and shifts column 1 to start at 90, and the
    // root is told with kNotifyChanged.
    Move(X(88), Y(), -10, 0);
    EXPECT_EQ(m_Header->GetColumnWidth(0), 90);
    EXPECT_EQ(m_Header->GetColumnX(1), 90);
    EXPECT_EQ(m_Root->m_Notifications.back(), kNotifyChanged);
    // A further -200 would make the width negative; it is held at 4.
    Move(X(0), Y(), -200, 0);
    EXPECT_EQ(m_Header->GetColumnWidth(0), 4);
    // Ending an edge drag neither changes the sort column nor runs the change command.
    Release(X(0), Y());
    EXPECT_EQ(m_Header->GetSortColumn(), 0);
    EXPECT_EQ(m_Changes, 0);
}

TEST_F(HeaderTest, FixedTotalWidthStretchesAndLimitsColumns) {
    // With a fixed total of 300, growing column 0 by 50 takes the 50 from the last column: 150 +
    // 100 + 50 = 300.
    m_Header->SetFixedTotalWidth(300);
    m_Header->ResizeColumn(0, 50, true);
    EXPECT_EQ(m_Header->GetColumnWidth(0), 150);
    EXPECT_EQ(m_Header->GetColumnWidth(2), 50);
    m_Header->SetColumnWidth(0, 100, true);
    // Growing by 200 stops at 196 because column 2 cannot go below 4: 196 + 100 + 4 = 300.
    m_Header->ResizeColumn(0, 200, true);
    EXPECT_EQ(m_Header->GetColumnWidth(0), 196);
    EXPECT_EQ(m_Header->GetColumnX(2), 296);
    EXPECT_EQ(m_Header->GetColumnWidth(2), 4);
}

TEST_F(HeaderTest, ClickingTitlesChoosesAndReversesTheSortColumn) {
    // The first click on column 1 makes it the sort column, ascending, runs the command once and
    // notifies the root with kNotifyUsed.
    ClickTitle(150);
    EXPECT_EQ(m_Header->GetSortColumn(), 1);
    EXPECT_EQ(m_Header->IsDescending(1), 0);
    EXPECT_EQ(m_Changes, 1);
    EXPECT_EQ(m_Root->m_Notifications.back(), kNotifyUsed);

    // A second click on the same title flips it to descending and runs the command again.
    ClickTitle(150);
    EXPECT_EQ(m_Header->IsDescending(1), 1);
    EXPECT_EQ(m_Changes, 2);

    // Another column keeps its own stored order.
    ClickTitle(250);
    EXPECT_EQ(m_Header->GetSortColumn(), 2);
    EXPECT_EQ(m_Header->IsDescending(2), 1);
    EXPECT_EQ(m_Header->IsDescending(1), 1);
}

TEST_F(HeaderTest, ReleasingAwayFromThePressedTitleChangesNothing) {
    // The press is on column 1's title but the release is on column 2's, so there is no sort
    // change and no command.
    Press(X(150), Y());
    Move(X(250), Y(), 100, 0);
    Release(X(250), Y());
    EXPECT_EQ(m_Header->GetSortColumn(), 0);
    EXPECT_EQ(m_Changes, 0);

    // A locked header takes no presses at all.
    m_Header->SetLocked(true);
    ClickTitle(150);
    EXPECT_EQ(m_Header->GetSortColumn(), 0);
}

TEST_F(HeaderTest, QueriesPastTheLastColumnAreSafe) {
    // Index 7 is past the three columns: each query returns a neutral value, and the setter is
    // ignored, leaving column 1's numeric state as it was.
    EXPECT_EQ(m_Header->GetColumnWidth(7), 0);
    EXPECT_EQ(m_Header->GetColumnData(7), -1);
    EXPECT_EQ(m_Header->IsDescending(7), 0);
    EXPECT_FALSE(m_Header->IsNumeric(7));
    m_Header->SetDescending(7, 1);
    EXPECT_TRUE(m_Header->IsNumeric(1));
    // ColumnAt counts x 100, the end of column 0's span, as column 0, so column 1 begins at 101;
    // 301 lies past the 300 total and gives -1.
    EXPECT_EQ(m_Header->ColumnAt(301), -1);
    EXPECT_EQ(m_Header->ColumnAt(100), 0);
    EXPECT_EQ(m_Header->ColumnAt(101), 1);
}

TEST_F(HeaderTest, WidthsLiveUnderTheParentsPlacementSection) {
    auto* pane = AddWindow(0, 100, 400, 200);
    // The header later saves its widths into this section, "Browser", under keys named after each
    // title plus " Column Width".
    pane->RestorePlacement("Browser", false);
    auto* header = new CJHeader(pane, 300);
    header->AddColumn("Name", 120, nullptr, 0, 1, 0);
    header->AddColumn("Size", 80, nullptr, 2, 0, 0);
    pane->AddChild(header, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    header->SaveColumnWidths();
    EXPECT_EQ(ReadIniInt(m_SettingsFile.c_str(), "Browser", "Name Column Width", 0), 120);
    EXPECT_EQ(ReadIniInt(m_SettingsFile.c_str(), "Browser", "Size Column Width", 0), 80);

    // Changing only the Name entry and restoring moves column 1 to start at 150 and keeps its
    // width of 80.
    WriteIniInt(m_SettingsFile.c_str(), "Browser", "Name Column Width", 150);
    header->RestoreColumnWidths();
    EXPECT_EQ(header->GetColumnWidth(0), 150);
    EXPECT_EQ(header->GetColumnX(1), 150);
    EXPECT_EQ(header->GetColumnWidth(1), 80);
}

TEST_F(HeaderTest, DrawsSeparatorsAndTheBottomLine) {
    DrawAll();
    const uint32_t line = 0xAF9236; // 175, 146, 54
    // Separators sit on each column's last pixel, x 99 and 199, and the bottom line on the
    // header's last row; x 98 shows no line.
    EXPECT_EQ(Pixel(X(99), 50 + 1), line);
    EXPECT_EQ(Pixel(X(199), 50 + 1), line);
    EXPECT_EQ(Pixel(X(50), 50 + m_Header->GetHeight() - 1), line);
    EXPECT_NE(Pixel(X(98), 50 + 1), line);
}
