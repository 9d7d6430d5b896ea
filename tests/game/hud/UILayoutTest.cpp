// The "UI Layout" general object: its text form with the owned layouts, the lookup that loads it once, and the
// built-in layout that answers while the data have none.
#include "game/hud/UILayout.h"

#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/FontList.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/ScoreBoardLayout.h"
#include "game/play/BallEffects.h"
#include "game/play/EndLevelXPCounter.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Writes the object's text form into a memory buffer and returns its bytes unchanged, carriage
// returns and tabs included, so that it can be compared with kLayoutFile byte for byte. The buffer
// is read only after FinishReferences.
std::string WriteToText(CObject& object) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    object.WriteText(stream, true);
    stream.FinishReferences();
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

// A layout as the editor saves it: every property in its place, the owned layouts nested.
const char kLayoutFile[] = "CUILayout\r\n"
                           "{\r\n"
                           "\tScoreBoard Layout=CScoreBoardLayout\r\n"
                           "\t{\r\n"
                           "\t\tTime Label=Clock\r\n"
                           "\t\tTime Label Position=780,191\r\n"
                           "\t\tTime Position=780,201\r\n"
                           "\t\tScore Label=Score\r\n"
                           "\t\tScore Label Position=780,230\r\n"
                           "\t\tScore Position=770,244\r\n"
                           "\t\tMulti Player1 Score Label=Player 1 Score\r\n"
                           "\t\tMulti Player1 Ball Position=0,0\r\n"
                           "\t\tMulti Player2 Score Label=Player 2 Score\r\n"
                           "\t\tMulti Player2 Ball Position=0,0\r\n"
                           "\t\tSpeed Label=Speed\r\n"
                           "\t\tSpeed Label Position=780,270\r\n"
                           "\t\tSpeed Position=780,280\r\n"
                           "\t\tBalls Label=Ion Spheres\r\n"
                           "\t\tBalls Label Position=780,309\r\n"
                           "\t\tBalls Position=780,319\r\n"
                           "\t\tCoins Label=Rings\r\n"
                           "\t\tCoins Label Position=780,348\r\n"
                           "\t\tCoins Position=780,358\r\n"
                           "\t\tCoins On Level Label=\r\n"
                           "\t\tCoins OnLevel Label Position=680,348\r\n"
                           "\t\tCoins On Level Format=%d[PickedUpCount]/5\r\n"
                           "\t\tCoins On Level Position=680,358\r\n"
                           "\t\tRound Name Print Position=664,380\r\n"
                           "\t\tRound Name Box Position=661,360\r\n"
                           "\t\tRound Name Box Size=119,60\r\n"
                           "\t\tNumbers Font=\r\n"
                           "\t\tLabel Font=\r\n"
                           "\t\tHighlighted Numbers Font=\r\n"
                           "\t\tLevel Name Font=\r\n"
                           "\t\tNumber Changed Effect=\r\n"
                           "\t\tNumbers Flash Duration=1.5\r\n"
                           "\t\tChanged Effect Offset=-15,8\r\n"
                           "\t}\r\n"
                           "\tAdvertisement Layout=CScoreBoardAdvertisementLayout\r\n"
                           "\t{\r\n"
                           "\t\tPosition=649,16\r\n"
                           "\t\tSize=144,146\r\n"
                           "\t}\r\n"
                           "\tZuz-E-Zivado=CZuzEZivadoLayout\r\n"
                           "\t{\r\n"
                           "\t\tPosition=650,420\r\n"
                           "\t\tSize=143,166\r\n"
                           "\t\tSkin Theme=\r\n"
                           "\t}\r\n"
                           "\tOverlay Text Layout=COverlayTextLayout\r\n"
                           "\t{\r\n"
                           "\t\tFont=\r\n"
                           "\t\tSkin Theme=\r\n"
                           "\t\tDisplay Time=6\r\n"
                           "\t\tFade Time=0.5\r\n"
                           "\t}\r\n"
                           "\tFirst Left Hud Panel Position=800,33\r\n"
                           "\tFirst Right Hud Panel Position=800,33\r\n"
                           "\tSpace Between Hud Panels=0\r\n"
                           "\tPlanet Check Marked Audio=\r\n"
                           "\tPlanet Check Mark Delay=1\r\n"
                           "\tPlanet Unlocked Sequence=\r\n"
                           "\tPlanet Unlocked Audio=\r\n"
                           "\tPlanet Unlock Delay=1\r\n"
                           "\tKids Bumper Sequence=\r\n"
                           "\tKids Bumper Position=11,590\r\n"
                           "\tKids Bumper Thickness=14\r\n"
                           "\tKids Bumper Bounce Audio=\r\n"
                           "\tRespawn Ship Message=Press Shoot to fly again\r\n"
                           "\tRespawn Ship Font=\r\n"
                           "\tRespawn Ship Message Position=318,400\r\n"
                           "\tWinner Revealed Effect=\r\n"
                           "\tDelay For Level Winner Reveal=1\r\n"
                           "\tLevel Winner Sound=\r\n"
                           "\tDelay For Match Winner Reveal=2\r\n"
                           "\tMatch Winner Sound=\r\n"
                           "\tMatch Trophy Sequence=\r\n"
                           "\tPlanet To Suggest Other Modes=1\r\n"
                           "\tLevel To Suggest Other Modes=12\r\n"
                           "}\r\n";

// Each test's data folder gets kLayoutFile as the UI Layout object before the folders are applied,
// so the first lookup loads this file.
class UILayoutTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        Put("Resources/General Objects/UI Layout.Object.txt", kLayoutFile);
        // It is called for its effect alone, before ApplyFolders, so the general object array
        // exists when the folders are applied.
        GetGeneralObjectArray();
        GetFileListList().ApplyFolders();
    }
};

TEST_F(UILayoutTest, TheLayoutLoadsOnceAndWritesBackAsItWasRead) {
    CUILayout* layout = GetUILayout();
    ASSERT_NE(layout, nullptr);
    // Three lookups hand back the same object, and the load count of 1 shows the file was parsed
    // only once.
    EXPECT_EQ(GetUILayout(), layout);
    EXPECT_EQ(FindUILayout(), layout);
    CGeneralObjectArray& list = GetGeneralObjectArray();
    EXPECT_EQ(list.GetUsage(list.Find("UI Layout"))->m_Loads, 1u);

    CScoreBoardLayout* board = GetScoreBoardLayout();
    // The global score board layout is the one nested inside the UI layout, not a separate copy.
    EXPECT_EQ(board, layout->GetScoreBoardLayout());
    EXPECT_STREQ(board->m_TimeLabel.GetText(), "Clock");
    EXPECT_EQ(board->m_ScorePosition, (CIntPoint{770, 244}));
    EXPECT_FLOAT_EQ(board->m_NumbersFlashDuration, 1.5f);
    // What the file leaves out keeps its default.
    EXPECT_STREQ(board->m_BallsLabel.GetText(), "Ion Spheres");
    // An empty font name reads as index -1.
    EXPECT_EQ(board->m_NumbersFont, -1);
    EXPECT_EQ(GetZuzEZivadoLayout()->m_Position, (CIntPoint{650, 420}));
    EXPECT_EQ(GetZuzEZivadoLayout()->m_Size, (CIntPoint{143, 166}));
    EXPECT_FLOAT_EQ(GetOverlayTextLayout()->m_DisplayTime, 6.0f);
    EXPECT_FLOAT_EQ(GetOverlayTextLayout()->m_FadeTime, 0.5f);
    EXPECT_EQ(layout->m_KidsBumperThickness, 14);
    EXPECT_EQ(layout->m_KidsBumperPosition, (CIntPoint{11, 590}));
    EXPECT_STREQ(layout->m_RespawnShipMessage.GetText(), "Press Shoot to fly again");
    EXPECT_EQ(layout->m_LevelToSuggestOtherModes, 12u);
    EXPECT_EQ(layout->m_PlanetToSuggestOtherModes, 1u);
    // Respawn Ship Font is empty in the file, so no font is found.
    EXPECT_EQ(layout->GetRespawnShipFont(), nullptr);
    // The ball's bumper at the easiest difficulty reads the layout; no sound named reads as the first entry.
    EXPECT_FLOAT_EQ(GetKidsBumperThickness(), 14.0f);
    EXPECT_EQ(GetKidsBumperBounceAudio(), 0);

    // Writing back gives the file exactly: the same property order, nesting, empty values and line
    // endings.
    EXPECT_EQ(WriteToText(*layout), kLayoutFile);
}

TEST_F(UILayoutTest, ThePlayfieldDrawsTheKidsBumperWhereTheLayoutSaysAtTheEasiestDifficultyInPlayOnly) {
    const int bumper = AddTestSequence("Kids Test Bumper", 1, 20, 4);
    Put("Resources/General Objects/UI Layout.Object.txt",
        "CUILayout\r\n{\r\n\tKids Bumper Sequence=Kids Test Bumper\r\n\tKids Bumper Position=100,590\r\n}\r\n");
    GetFileListList().ApplyFolders();
    // Blits are matched against this frame by pointer, so only the bumper's own picture is
    // counted.
    CFrame* picture = GetSequenceList().GetAt(bumper)->GetFrame(0);
    CRecordingBrickLayer layer;
    CPlayfield playfield;
    playfield.m_pBrickLayer = &layer;
    // The tally between levels: still waiting to show, so that it draws nothing of its own here.
    CEndLevelXPCounter tally;
    tally.m_Timer = 1.0f;
    struct Case {
        int difficulty;
        bool betweenLevels;
    } cases[] = {{0, false}, {1, false}, {0, true}};
    for (const Case& c : cases) {
        playfield.m_Game.m_Difficulty = c.difficulty;
        playfield.m_pShownXPCounter = c.betweenLevels ? &tally : nullptr;
        CRecordingFrame target;
        playfield.Draw(&target);
        // The tally is declared after the playfield and is destroyed first, so the pointer is
        // cleared as soon as the draw returns.
        playfield.m_pShownXPCounter = nullptr;
        std::vector<CIntRect> drawn;
        for (size_t i = 0; i < target.m_Blits.size(); ++i)
            if (target.m_Blits[i] == picture)
                drawn.push_back(target.m_BlitRects[i]);
        if (c.difficulty == 0 && !c.betweenLevels) {
            ASSERT_EQ(drawn.size(), 1u);
            // The picture is placed at the layout position moved by the frame's own offset, e.g.
            // 100 + offset x.
            EXPECT_EQ(drawn[0].left, 100 + picture->GetOffsetX());
            EXPECT_EQ(drawn[0].top, 590 + picture->GetOffsetY());
        } else {
            EXPECT_TRUE(drawn.empty());
        }
    }
    playfield.ClearAllLists();
}

TEST_F(UILayoutTest, TheRespawnMessageIsWrittenOnceInTheLayoutsFontAndPlace) {
    // The game's font folder is copied into the test disk so that "Fonts/Small Blue" can be found
    // when the layout loads.
    std::filesystem::copy(std::string(CAROMBLE_SOURCE_DIR) + "/data/Resources/Fonts", Disk("Resources/Fonts"),
                          std::filesystem::copy_options::recursive);
    Put("Resources/General Objects/UI Layout.Object.txt",
        "CUILayout\r\n{\r\n\tRespawn Ship Message=Press Shoot\r\n\tRespawn Ship Font=Fonts/Small "
        "Blue\r\n\tRespawn Ship Message Position=300,400\r\n}\r\n");
    // The font list is registered before ApplyFolders loads the layout and resolves its font.
    RegisterFontList(0);
    GetFileListList().ApplyFolders();
    ASSERT_NE(FindUILayout(), nullptr);
    ASSERT_NE(FindUILayout()->GetRespawnShipFont(), nullptr);
    CRecordingBrickLayer layer;
    CPlayfield playfield;
    playfield.m_pBrickLayer = &layer;
    // Difficulty 1 keeps the kids bumper from being drawn, so every blit counted below belongs to
    // the message.
    playfield.m_Game.m_Difficulty = 1;
    // The message's glyphs are the only pictures drawn, centred on the position, and only on the first draw.
    playfield.m_ShowRespawnMessage = true;
    CRecordingFrame first;
    playfield.Draw(&first);
    // Drawing the message clears the flag, which is why the second draw below blits nothing.
    EXPECT_FALSE(playfield.m_ShowRespawnMessage);
    ASSERT_FALSE(first.m_BlitRects.empty());
    // The bounds start at the opposite edges of an 800-pixel-wide screen, and min and max pull
    // them in to the outermost glyph edges.
    int left = 800;
    int right = 0;
    for (const CIntRect& rect : first.m_BlitRects) {
        left = std::min(left, rect.left);
        right = std::max(right, rect.right);
        // Every glyph must lie in a band of rows around the message position's y of 400.
        EXPECT_GE(rect.top, 390);
        EXPECT_LE(rect.bottom, 425);
    }
    EXPECT_LT(left, 300);
    EXPECT_GT(right, 300);
    // The integer midpoint of the glyphs lies within 3 pixels of x 300, so the text is centred on
    // the position rather than starting there.
    EXPECT_LE(std::abs((left + right) / 2 - 300), 3);
    CRecordingFrame second;
    playfield.Draw(&second);
    EXPECT_TRUE(second.m_BlitRects.empty());
    playfield.ClearAllLists();
}

TEST(UILayoutDefaults, ANewLayoutOwnsItsFourLayoutsWithTheBoardOnTheRight) {
    CUILayout layout;
    ASSERT_NE(layout.m_ScoreBoardLayout, nullptr);
    ASSERT_NE(layout.m_AdvertisementLayout, nullptr);
    // The cast reaches m_Size; 144,146 is the same size the file gives for the advertisement
    // layout.
    EXPECT_EQ(static_cast<CScoreBoardAdvertisementLayout*>(layout.m_AdvertisementLayout)->m_Size,
              (CIntPoint{144, 146}));
    EXPECT_EQ(layout.GetScoreBoardLayout()->m_TimePosition, (CIntPoint{780, 201}));
    EXPECT_EQ(layout.GetScoreBoardLayout()->m_ChangedEffectOffset, (CIntPoint{-15, 8}));
    // The built-in Zuz-E-Zivado position of 648,418 differs from the file's 650,420, so the first
    // test's value did come from the file.
    EXPECT_EQ(layout.GetZuzEZivadoLayout()->m_Position, (CIntPoint{648, 418}));
    EXPECT_EQ(layout.m_FirstLeftHudPanelPosition, (CIntPoint{800, 33}));
    EXPECT_EQ(layout.m_KidsBumperThickness, 10);
    EXPECT_FLOAT_EQ(layout.m_DelayForMatchWinnerReveal, 2.0f);
    EXPECT_EQ(layout.m_LevelToSuggestOtherModes, 10u);
    // A layout that a file left empty reads as the built-in one, never as null.
    layout.GetClassInfo()->FindProperty("Zuz-E-Zivado")->DestroyMember(&layout);
    ASSERT_NE(layout.GetZuzEZivadoLayout(), nullptr);
    // The layout that answers in its place has the built-in size of 143,166.
    EXPECT_EQ(layout.GetZuzEZivadoLayout()->m_Size, (CIntPoint{143, 166}));
}

TEST(UILayoutDefaults, TheUpsellNumbersKeepToTheirRanges) {
    CClassInfo* info = CUILayout::SGetClassInfo();
    auto* planet = dynamic_cast<CUintProperty*>(info->FindProperty("Planet To Suggest Other Modes"));
    auto* level = dynamic_cast<CUintProperty*>(info->FindProperty("Level To Suggest Other Modes"));
    ASSERT_NE(planet, nullptr);
    ASSERT_NE(level, nullptr);
    // The planet number is held to 1 through 9: 12 clamps down to 9 and 0 up to 1.
    EXPECT_EQ(planet->Clamp(12), 9u);
    EXPECT_EQ(planet->Clamp(0), 1u);
    // The level number tops out at 14: 15 clamps down, and 14 itself stays.
    EXPECT_EQ(level->Clamp(15), 14u);
    EXPECT_EQ(level->Clamp(14), 14u);
}

} // namespace
