// The level editor's menu bar and services without a running round: the command table greys its entries by the
// selection, the "File" menu loses only the browsers without the "Browsers" feature, the tool palette carries the
// bar, and the naming, depth-sort and power-up share rules.
#include "game/editor/EditorMenuCommands.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/JStatic.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickLayoutEditorWindowServices.h"
#include "game/editor/BrickToolPalette.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/editor/PowerupWeightEditor.h"
#include "game/editor/RotateAndScaleTool.h"
#include "game/play/PowerUpBase.h"
#include "game/play/PowerUpKinds.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The fixture puts a level editor window on the test screen and keeps a brick named "Wall" for
// tests to select; the object-editor history is cleared on both sides so an editor opened in one
// test cannot reach another.
class EditorMenuCommandsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The editor's options name their font by its item name.
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
        GetObjectEditorHistory().Clear();
        m_Editor = new CBrickLayoutEditorWindow(m_Screen);
        m_Screen->AddChild(m_Editor, kPlaceNone);
        m_Brick.m_Name = CJString("Wall");
    }
    // The editor is deleted before the history is cleared and the screen torn down.
    void TearDown() override {
        delete m_Editor;
        GetObjectEditorHistory().Clear();
        ScreenTest::TearDown();
    }

    // A missing entry fails the test at the lookup and then reads as disabled.
    bool Enabled(const char* menu, const char* text) {
        const CEditorMenuEntry* entry = CEditorMenuCommands::Find(menu, text);
        EXPECT_NE(entry, nullptr) << text;
        return entry != nullptr && CEditorMenuCommands::IsEnabled(*entry, *m_Editor);
    }

    CBrickLayoutEditorWindow* m_Editor = nullptr;
    CBrickNormal m_Brick;
};

// m_Empty is the expected state with nothing selected, m_Full with the "Wall" brick selected;
// entries false in both columns stay grey either way.
TEST_F(EditorMenuCommandsTest, EntriesGreyByTheSelection) {
    struct Case {
        const char* m_Menu;
        const char* m_Text;
        bool m_Empty;
        bool m_Full;
    };
    // Without a running round nothing may be modified: the rules that ask for that stay grey.
    const Case cases[] = {
        {"Edit", "Edit Brick Properties", false, true},
        {"Edit", "Hide Selected Bricks and Decorations", false, true},
        {"Edit", "Show All Hidden Bricks and Decorations", true, true},
        {"Edit", "Autoselect Starfish Type", false, true},
        {"Edit", "Remove All Plug-Ins ", false, false},
        {"Edit", "Edit Level List", true, true},
        {"Edit", "Display Power-Up Weight", true, true},
        {"Select", "All", true, true},
        {"Select", "All With Same Name", false, true},
        {"Select", "All With Same Brick Style", false, true},
        {"File", "Share LevelSet", true, true},
        {"File", "Exit", true, true},
        {"Decorations", "New Shape", true, true},
        {"Decorations", "New Decal", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.m_Menu, c.m_Text), c.m_Empty) << c.m_Text << " with nothing selected";
    // Selecting with the last argument false adds the member brick, which lives as long as the
    // fixture.
    m_Editor->SelectObject(kBrickLayer, &m_Brick, false);
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.m_Menu, c.m_Text), c.m_Full) << c.m_Text << " with a brick selected";
    // The selection is cleared before the member brick goes with the fixture.
    m_Editor->ClearSelection();
}

// The bar on the palette must list the menus in the same order as GetMenuNames, and the "File"
// menu is the bar's first child.
TEST_F(EditorMenuCommandsTest, ThePaletteCarriesTheMenusAndTheFileMenuDropsOnlyTheBrowsers) {
    CJBrickToolPalette* palette = m_Editor->GetToolPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(palette->GetMenuBar(), nullptr);
    std::vector<CJString> titles;
    for (CJWindow* item = palette->GetMenuBar()->GetFrontChild(); item != nullptr; item = item->GetNextSibling())
        titles.push_back(item->GetText());
    ASSERT_EQ(titles.size(), CEditorMenuCommands::GetMenuNames().size());
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(titles[i].Compare(CJString(CEditorMenuCommands::GetMenuNames()[i])), 0);

    // A fresh bar is built for each setting and deleted after counting, so the editor's own bar is
    // not touched.
    for (bool browsers : {false, true}) {
        auto* bar = new CJMenuBar(m_Editor);
        CEditorMenuCommands::Build(bar, m_Editor, browsers);
        auto* file = static_cast<CJMenuItem*>(bar->GetFrontChild());
        ASSERT_NE(file->GetStoredSubMenu(), nullptr);
        int entries = 0;
        int separators = 0;
        bool previousSeparator = false;
        for (CJWindow* w = file->GetStoredSubMenu()->GetFrontChild(); w != nullptr; w = w->GetNextSibling()) {
            const bool separator = static_cast<CJMenuItem*>(w)->IsSeparator();
            EXPECT_FALSE(separator && previousSeparator) << "two separators in a row";
            previousSeparator = separator;
            (separator ? separators : entries)++;
        }
        // Without browsers "File" keeps 5 entries and 3 separators instead of 9 and 4, and the
        // check for neighbouring separators shows that dropping entries leaves no doubled gap.
        EXPECT_EQ(entries, browsers ? 9 : 5);
        EXPECT_EQ(separators, browsers ? 4 : 3);
        delete bar;
    }
}

// The selected object is an options object rather than a brick, and the command still opens an
// editor on exactly that object; the editor is closed at the end.
TEST_F(EditorMenuCommandsTest, AShownObjectEditorIsReplacedByEditBrickProperties) {
    CLevelEditorOptions options;
    options.SetDefaults();
    m_Editor->SelectObject(kBrickLayer, &options, false);
    const CEditorMenuEntry* entry = CEditorMenuCommands::Find("Edit", "Edit Brick Properties");
    ASSERT_NE(entry, nullptr);
    entry->m_Action(*m_Editor);
    ASSERT_NE(GetCurrentObjectEditor(), nullptr);
    EXPECT_EQ(GetCurrentObjectEditor()->GetObject(), &options);
    m_Editor->ClearSelection();
    CloseCurrentObjectEditor();
}

// The bricks live on the stack, so the group is emptied with ClearBorrowed before they go out of
// scope.
TEST(EditorServices, UniqueNamesCountOnFromTheNamesNumber) {
    CSelectedObjects group;
    CBrickNormal a;
    CBrickNormal b;
    CBrickNormal c;
    a.m_Name = CJString("Gate");
    b.m_Name = CJString("gate 2");
    c.m_Name = CJString("Door7");
    group.AddObject(kBrickLayer, &a);
    group.AddObject(kBrickLayer, &b);
    group.AddObject(kBrickLayer, &c);
    // Matching ignores case but wants the whole name, so "GATE" counts "Gate" and not "gate 2".
    EXPECT_EQ(CountBricksNamedInGroup(group, CJString("GATE"), false), 1);
    // Trailing blanks go first, "gate 2" is taken, so "Gate  " becomes "Gate 3"; "Door7" counts on
    // to "Door8" with no blank added, and "Door9998" gives back the bare "Door".
    EXPECT_STREQ(MakeUniqueBrickName(group, CJString("Gate  ")).GetText(), "Gate 3");
    EXPECT_STREQ(MakeUniqueBrickName(group, CJString("Door7")).GetText(), "Door8");
    EXPECT_STREQ(MakeUniqueBrickName(group, CJString("Door9998")).GetText(), "Door");
    // The return value is the number of bricks renamed, here only "Gate".
    EXPECT_EQ(RenameBricksInGroup(group, CJString("GATE"), CJString("Portal")), 1);
    EXPECT_STREQ(a.m_Name.GetText(), "Portal");
    group.ClearBorrowed();
}

// Near sums to 20 and far to 35, so far sorts first and comparing near with far gives 1.
TEST(EditorServices, DepthSortPutsLargerSumsFirst) {
    CBrickNormal near;
    CBrickNormal far;
    near.m_Position = CFPoint(10.0f, 10.0f);
    far.m_Position = CFPoint(30.0f, 5.0f);
    EXPECT_EQ(CompareBricksForDepthSort(near, far), 1);
    EXPECT_EQ(CompareBricksForDepthSort(far, near), -1);
    EXPECT_EQ(CompareBricksForDepthSort(near, near), 0);
}

// Percentages divide each weight by the total of all kinds but the first. With weights 0, 10, 30
// the total is 40, giving 25 and 75; with 0, 1, 7 it is 8, giving 12.5 and 87.5, rounded to 13 and
// 88. An all-zero total gives zeros.
TEST(PowerUpWeights, SharesLeaveTheFirstKindOutOfTheTotal) {
    struct Case {
        std::vector<uint32_t> m_Weights;
        std::vector<int32_t> m_Karmas;
        std::vector<int> m_Percent;
        int m_Good, m_Neutral, m_Bad;
    };
    const Case cases[] = {
        {{0, 10, 30}, {kKarmaNeutral, kKarmaGood, kKarmaBad}, {0, 25, 75}, 25, 0, 75},
        {{0, 0, 0}, {kKarmaNeutral, kKarmaGood, kKarmaBad}, {0, 0, 0}, 0, 0, 0},
        {{0, 1, 7}, {kKarmaNeutral, kKarmaGood, kKarmaNeutral}, {0, 13, 88}, 13, 88, 0},
        // The first kind's weight counts into its group, not into the total.
        {{4, 4, 4}, {kKarmaGood, kKarmaGood, kKarmaBad}, {50, 50, 50}, 100, 0, 50},
    };
    for (const Case& c : cases) {
        const CPowerUpShares shares = ComputePowerUpShares(c.m_Weights, c.m_Karmas);
        EXPECT_EQ(shares.m_Percent, c.m_Percent);
        EXPECT_EQ(shares.m_Good, c.m_Good);
        EXPECT_EQ(shares.m_Neutral, c.m_Neutral);
        EXPECT_EQ(shares.m_Bad, c.m_Bad);
    }
}

} // namespace

namespace {

TEST_F(EditorMenuCommandsTest, PickingATargetPutsThePaletteAwayUntilThePickEnds) {
    CJWindow picker(m_Screen);
    ASSERT_NE(m_Editor->GetToolPalette(), nullptr);
    ASSERT_TRUE(m_Editor->GetToolPalette()->IsVisible());
    m_Editor->BeginPickLayer(&picker);
    EXPECT_FALSE(m_Editor->GetToolPalette()->IsVisible()) << "the level is free to click";
    EXPECT_EQ(m_Editor->GetPickWindow(), &picker);
    EXPECT_EQ(m_Editor->GetCurrentTool(), static_cast<CEditorTool*>(m_Editor->GetRotateAndScaleTool()));
    m_Editor->EndPickLayer();
    EXPECT_TRUE(m_Editor->GetToolPalette()->IsVisible());
    EXPECT_EQ(m_Editor->GetPickWindow(), nullptr);
}

} // namespace

namespace {

// The global power-up list is emptied first so only these 32 kinds count, and again at the end so
// they do not stay for other tests.
TEST_F(EditorMenuCommandsTest, ThePowerUpWeightsOfThirtyTwoKindsFitTheScreenInAlignedColumns) {
    CPowerUpTypeArray& kinds = GetPowerUpTypeArray();
    kinds.RemoveAll();
    for (int i = 0; i < 32; ++i) {
        auto* kind = new CPowerUpSlow;
        kind->SetDefaults();
        // The test font is about twice as wide as the game's: these names take the room the game's longest take.
        const std::string name = i == 20 ? "Rail Ball" : "Kind " + std::to_string(i);
        kinds.AddObject(kind, CJString(name.c_str()));
    }
    auto* window = new CPowerupWeightEditor(m_Editor, nullptr);
    m_Editor->AddChildOnTop(window, kPlaceCentered);
    // One Step lays the window out before any rectangle is read.
    Step();
    ASSERT_EQ(window->GetKindCount(), 32);
    // Every row, the Good/Bad sum and the close button on an 800 by 600 screen, nothing over anything else.
    EXPECT_EQ(DescribeMisfits(window), "");
    const CIntRect shown = window->GetScreenRect();
    for (int i = 0; i < 32; ++i) {
        const CIntRect spin = window->GetSpin(i)->GetScreenRect();
        EXPECT_TRUE(spin.left >= shown.left && spin.right <= shown.right && spin.bottom <= shown.bottom) << i;
    }
    const CIntRect summary = window->GetSummary()->GetScreenRect();
    EXPECT_LE(summary.bottom, shown.bottom);
    // The spins of a column stand one under the other.
    int columns = 1;
    // A spin whose top is not below the previous one starts a new column; at least two columns
    // show that 32 rows were split to fit.
    for (int i = 1; i < 32; ++i) {
        const CIntRect above = window->GetSpin(i - 1)->GetRect();
        const CIntRect spin = window->GetSpin(i)->GetRect();
        if (spin.top > above.top)
            EXPECT_EQ(spin.left, above.left) << i;
        else
            ++columns;
    }
    EXPECT_GE(columns, 2);
    delete window;
    kinds.RemoveAll();
}

} // namespace
