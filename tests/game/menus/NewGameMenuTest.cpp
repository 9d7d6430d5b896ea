// The level grid of the level select: every tile takes a whole cell of the grid, a level without a picture (one
// the game refused to read) included, so that the rows never shrink or run into each other.
#include "game/menus/NewGameMenu.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinThemeList.h"
#include "game/bricks/BrickLayout.h"
#include "game/progress/GameType.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/progress/ProgressFixture.h"

#include <gtest/gtest.h>

namespace {

class NewGameMenuTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Seven levels without pictures: the progress tests' levels are not brick layouts, as a refused one is not.
        PutUserMadeSet("Seven", 7);
        PutGameType("Free Play", true);
        PutResource("Level Select.FOO",
                    "CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n"
                    "\t\tArray Item=CFrameOverlayButton\r\n\t\t{\r\n\t\t\tID=close\r\n\t\t\tPosition=20,416\r\n"
                    "\t\t\tSize=100,30\r\n\t\t}\r\n"
                    "\t\tArray Item=CFrameOverlayPositionMarker\r\n\t\t{\r\n\t\t\tID=Corner\r\n"
                    "\t\t\tPosition=580,420\r\n\t\t\tSize=20,20\r\n\t\t}\r\n\t}\r\n}\r\n");
        PutResource("Zenthari Plain.JWindowSkin", "CJWindowAlphaTheme\r\n{\r\n}\r\n");
        InitColorTables();
        SetGameBitDepth(32);
        CJWindow::ResetToolkitState();
        CJWindow::SetDefaultFont(GetUiTestFont());
        InstallFrameOverlayToolkit();
        GetFrameOverlayOptionsList().DeclareNamed("Frame Overlay Options", "Resources");
        GetSkinThemeList().Declare(nullptr, "Resources", 0);
        DeclareLists();
        // The game type that plays locked levels: no level carries the lock's badge.
        GetStats()->GetCurrentPlayer()->m_LastSelectedGameType = GetGameTypeArray().Find("Free Play");
        SetSelectedRoundSetIndex(GetRoundSetList().Find("Seven"));
        m_Frame.AllocateAndBuildRows(800, 600, 32);
        m_Root = new CScreenWindow(&m_Frame, GetUiTestFont());
    }
    void TearDown() override {
        delete m_Root;
        CJWindow::ResetToolkitState();
        ProgressTest::TearDown();
    }

    CFrame m_Frame;
    CScreenWindow* m_Root = nullptr;
};

TEST_F(NewGameMenuTest, LevelsWithoutAPictureStillTakeAWholeCellOfTheGrid) {
    auto* menu = new CNewGameMenu(m_Root);
    m_Root->AddChild(menu, kPlaceCentered);
    ASSERT_EQ(menu->GetLevelButtonCount(), 7);
    const CIntRect first = menu->GetLevelButton(0)->GetRect();
    EXPECT_GE(first.Width(), CBrickLayout::kThumbnailWidth);
    EXPECT_GE(first.Height(), CBrickLayout::kThumbnailHeight);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const CIntRect tile = menu->GetLevelButton(i)->GetRect();
        EXPECT_EQ(tile.Width(), first.Width());
        EXPECT_EQ(tile.Height(), first.Height());
        // Five to a row, each row below the one before.
        const int column = i % CNewGameMenu::kColumns;
        const int row = i / CNewGameMenu::kColumns;
        const CIntRect left = menu->GetLevelButton(i - column)->GetRect();
        EXPECT_EQ(tile.top, left.top);
        if (column > 0)
            EXPECT_GE(tile.left, menu->GetLevelButton(i - 1)->GetRect().right);
        if (row > 0)
            EXPECT_GE(tile.top, menu->GetLevelButton(i - CNewGameMenu::kColumns)->GetRect().bottom);
    }
    delete menu;
}

} // namespace
