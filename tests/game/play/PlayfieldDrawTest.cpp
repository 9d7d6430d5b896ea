// Tests of the playfield's drawing with a frame that records what is drawn: the order of the lists in Draw, the
// background's colour and images, and the overlays that only show with the score board.
#include "engine/frames/StandAloneFrame.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelList.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"
#include "tests/game/play/PlayfieldFixture.h"

#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "game/play/ProgressLink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class PlayfieldDrawTest : public ::testing::Test {
protected:
    PlayfieldDrawTest() {
        m_Playfield.m_pBrickLayer = &m_Layer;
        m_Playfield.m_Game.m_Difficulty = 1; // no kids' bumper from the general objects
    }
    ~PlayfieldDrawTest() override { m_Playfield.ClearAllLists(); }

    // A sprite of its own picture in the list; the picture names it in what the frame recorded.
    void Add(CSpriteList& list, const std::string& name) {
        m_Frames.emplace_back(MakeSolidFrame(8, 8));
        m_Names[m_Frames.back().get()] = name;
        list.Append(MakeLoggingSprite(name.c_str(), 100.0f + 10.0f * static_cast<float>(m_Frames.size()), 300.0f,
                                      m_Frames.back().get()));
    }
    std::vector<std::string> Drawn(const CRecordingFrame& frame) {
        std::vector<std::string> names;
        for (CFrameInterface* source : frame.m_Blits) {
            auto it = m_Names.find(source);
            names.push_back(it == m_Names.end() ? "?" : it->second);
        }
        return names;
    }

    std::vector<std::unique_ptr<CFrame>> m_Frames;
    std::map<CFrameInterface*, std::string> m_Names;
    CRecordingBrickLayer m_Layer;
    CPlayfield m_Playfield;
};

} // namespace

TEST_F(PlayfieldDrawTest, ListsAreDrawnInTheirFixedOrder) {
    Add(m_Playfield.GetLayerList(3), "L3");
    Add(m_Playfield.GetShots(), "shot");
    Add(m_Playfield.GetPowerUps(), "powerup");
    Add(m_Playfield.GetSecondBalls(), "second");
    Add(m_Playfield.GetBalls(), "ball");
    Add(m_Playfield.GetBricks(), "brick");
    Add(m_Playfield.GetShips(), "ship");
    Add(m_Playfield.GetLayerList(2), "L2");
    Add(m_Playfield.GetLayerList(1), "L1");
    Add(m_Playfield.GetLayerList(0), "L0");
    CRecordingFrame frame;
    m_Playfield.Draw(&frame);
    const std::vector<std::string> expected = {"L0",   "L1",     "L2",      "ship", "brick",
                                               "ball", "second", "powerup", "shot", "L3"};
    EXPECT_EQ(Drawn(frame), expected);
}

TEST_F(PlayfieldDrawTest, DrawingIsClippedToThePlayArea) {
    m_Frames.emplace_back(MakeSolidFrame(8, 8));
    CLayeredSprite* outside = MakeLoggingSprite("outside", 700.0f, 300.0f, m_Frames.back().get());
    m_Playfield.GetBalls().Append(outside);
    CRecordingFrame frame;
    m_Playfield.Draw(&frame);
    EXPECT_TRUE(frame.m_Blits.empty()); // x 700 lies right of the play area, behind the score board
    m_Playfield.m_ViewBounds.Set(0, 0, 800, 600);
    m_Playfield.Draw(&frame);
    EXPECT_EQ(frame.m_Blits.size(), 1u);
}

TEST_F(PlayfieldDrawTest, BackgroundColourComesFirstThenTheImages) {
    std::unique_ptr<CFrame> background(MakeSolidFrame(800, 600, 1, 2, 3));
    std::unique_ptr<CFrame> foreground(MakeSolidFrame(800, 600, 4, 5, 6));
    m_Playfield.m_BackgroundColor.SetRGBA(9, 8, 7, 255);
    m_Playfield.m_pBackgroundImage = background.get();
    m_Playfield.m_pForegroundImage = foreground.get();
    CRecordingFrame frame;
    m_Playfield.DrawBackground(&frame);
    ASSERT_FALSE(frame.m_Fills.empty());
    EXPECT_EQ(frame.m_Fills[0].m_Red, 9);
    ASSERT_EQ(frame.m_Blits.size(), 2u);
    EXPECT_EQ(frame.m_Blits[0], background.get());
    EXPECT_EQ(frame.m_Blits[1], foreground.get());
    m_Playfield.m_pBackgroundImage = nullptr;
    m_Playfield.m_pForegroundImage = nullptr;
}

TEST_F(PlayfieldDrawTest, OverlaysShowTheBrickLayerOnlyWithTheScoreBoard) {
    CRecordingFrame frame;
    m_Playfield.DrawOverlays(&frame);
    EXPECT_EQ(m_Layer.m_Draws, 1);
    m_Playfield.m_ShowScoreboard = false;
    m_Playfield.DrawOverlays(&frame);
    EXPECT_EQ(m_Layer.m_Draws, 1);
}

TEST_F(PlayfieldDrawTest, TheLevelsDecorationsLieBehindAndItsProjectedOnesShowOnlyInTheEditor) {
    auto* level = new CBrickLayout;
    auto shapeAt = [](float x, float y, uint8_t red) {
        auto* shape = new CDecorationShape;
        shape->SetDefaults();
        shape->SetPosition(x, y);
        shape->m_FillColor.SetRGBA(red, 10, 10, 255);
        return shape;
    };
    static_cast<CDecorationSet*>(level->m_DecorationSet)->Add(shapeAt(100, 100, 200));
    static_cast<CDecorationSet*>(level->m_ProjectedDecorationSet)->Add(shapeAt(300, 300, 250));
    m_Playfield.m_SpecialRoundIndex = GetRoundList().AddObject(level, CJString("Decorated Draw Test"));
    CRecordingFrame frame;
    m_Playfield.m_BackgroundColor.SetRGBA(0, 0, 0, 255);
    m_Playfield.DrawBackground(&frame);
    m_Playfield.DrawOverlays(&frame);
    CColor pixel;
    frame.GetPixelColor(100, 100, pixel);
    EXPECT_EQ(pixel.m_Red, 200);
    frame.GetPixelColor(300, 300, pixel);
    EXPECT_EQ(pixel.m_Red, 0);
    SetLevelEditorOpenQuery([] { return true; });
    m_Playfield.DrawOverlays(&frame);
    SetLevelEditorOpenQuery(nullptr);
    frame.GetPixelColor(300, 300, pixel);
    EXPECT_EQ(pixel.m_Red, 250);
    // Other rounds' sets let go of their pictures; the current level's keep theirs.
    CDecorationSet other;
    other.Add(shapeAt(10, 10, 1));
    CDecorationDrawContext context;
    context.m_Target = &frame;
    other.Draw(context);
    ASSERT_NE(other.GetComposite(), nullptr);
    m_Playfield.ReleaseOtherRoundDecorations();
    EXPECT_EQ(other.GetComposite(), nullptr);
    EXPECT_NE(static_cast<CDecorationSet*>(level->m_DecorationSet)->GetComposite(), nullptr);
    m_Playfield.m_SpecialRoundIndex = -1;
}

TEST_F(PlayfieldDrawTest, TheDecorationsBehindTheBricksShowOverTheBackgroundPictureInPlayAndInTheEditor) {
    auto* level = new CBrickLayout;
    auto* shape = new CDecorationShape;
    shape->SetDefaults();
    shape->SetPosition(200, 200);
    shape->m_FillColor.SetRGBA(220, 30, 40, 255);
    static_cast<CDecorationSet*>(level->m_DecorationSet)->Add(shape);
    m_Playfield.m_SpecialRoundIndex = GetRoundList().AddObject(level, CJString("Decorated Background Test"));
    // An opaque background picture, as the bundled backgrounds have (this one, centred on its hot spot, covers the
    // top-left quarter of the screen).
    std::unique_ptr<CFrame> background(MakeSolidFrame(800, 600, 50, 60, 70));
    m_Playfield.m_pBackgroundImage = background.get();
    m_Playfield.m_BackgroundColor.SetRGBA(0, 0, 0, 255);
    CColor pixel;

    // In play: the back frame's picture holds the decoration on the background's picture.
    CRecordingFrame played;
    m_Playfield.DrawBackground(&played);
    played.GetPixelColor(200, 200, pixel);
    EXPECT_EQ(pixel.m_Red, 220) << "the background picture hides the decoration in play";
    played.GetPixelColor(60, 260, pixel);
    EXPECT_EQ(pixel.m_Red, 50);

    // In the editor: the background is drawn without it and every frame draws it, so that it follows each edit.
    SetLevelEditorOpenQuery([] { return true; });
    CRecordingFrame edited;
    m_Playfield.DrawBackground(&edited);
    edited.GetPixelColor(200, 200, pixel);
    EXPECT_EQ(pixel.m_Red, 50) << "drawn into the back frame's picture, the decoration would not follow an edit";
    m_Playfield.Draw(&edited);
    edited.GetPixelColor(200, 200, pixel);
    EXPECT_EQ(pixel.m_Red, 220) << "the decoration is not drawn while editing";
    shape->SetPosition(300, 250);
    m_Playfield.Draw(&edited);
    edited.GetPixelColor(300, 250, pixel);
    EXPECT_EQ(pixel.m_Red, 220) << "a moved decoration is drawn where it went";
    SetLevelEditorOpenQuery(nullptr);

    m_Playfield.m_pBackgroundImage = nullptr;
    m_Playfield.m_SpecialRoundIndex = -1;
}

namespace {

// The one level of the set, and a text drawer that keeps what it was asked to draw.
class CUntestedLevelLink : public CProgressLink {
public:
    int GetRoundCount() override { return 1; }
    CBrickLayout* GetRound(int index) override { return index == 0 ? &m_Level : nullptr; }
    CBrickLayout m_Level;
};

class CKeepingTextDrawer : public CFrameOverlayTextDrawer {
public:
    int GetAscent(int32_t) override { return 8; }
    int GetLineHeight(int32_t) override { return 10; }
    int MeasureWrapped(int32_t, const CJString&, int, int) override { return 10; }
    int GetTextWidth(int32_t, const CJString& text) override { return 8 * text.GetLength(); }
    void DrawWrapped(CFrameInterface*, int32_t, int, int, const CJString& text, int, int, int32_t) override {
        m_Texts.emplace_back(text.GetText());
    }
    std::vector<std::string> m_Texts;
};

} // namespace

TEST_F(PlayfieldDrawTest, AnEditedLevelNotYetPlayedThroughShowsWhatIsUntested) {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    if (pages.Find("Untested Level") < 0) {
        auto* page = new CFrameOverlayOptions;
        auto* parts = new CFrameOverlayTextOverlay;
        parts->m_Font = 0;
        parts->m_Text = CJString("Untested: %s[UntestedPart]");
        page->AddOverlay(parts);
        pages.AddObject(page, CJString("Untested Level"));
    }
    CKeepingTextDrawer drawer;
    CFrameOverlayTextDrawer* previous = GetFrameOverlayTextDrawer();
    SetFrameOverlayTextDrawer(&drawer);
    CUntestedLevelLink link;
    SetProgressLink(&link);
    m_Playfield.m_RoundIndex = 0;
    CRecordingFrame frame;
    // A level not edited in this edition shows nothing.
    m_Playfield.DrawUntestedNotice(&frame);
    EXPECT_TRUE(drawer.m_Texts.empty());
    link.m_Level.m_EditedInThisEdition = true;
    // Saved since its last play-through: the records name another checksum.
    link.m_Level.m_SavedChecksum = 77;
    m_Playfield.DrawUntestedNotice(&frame);
    ASSERT_EQ(drawer.m_Texts.size(), 1u);
    EXPECT_EQ(drawer.m_Texts[0], "Untested: Level and Rings");

    // A thumbnail about to be captured (a ball put in play, F9) is drawn without the notice, in the back frame's
    // picture and in the mid layer alike; once the overlays have captured it the notice comes back.
    drawer.m_Texts.clear();
    m_Playfield.m_ShowScoreboard = true;
    m_Playfield.RequestThumbnailCapture(false);
    EXPECT_TRUE(m_Playfield.m_UpdateThumbnail);
    m_Playfield.DrawBackground(&frame);
    m_Playfield.DrawUntestedNotice(&frame);
    EXPECT_TRUE(drawer.m_Texts.empty()) << "the notice is drawn into the picture the thumbnail is taken from";
    m_Playfield.DrawOverlays(&frame);
    EXPECT_FALSE(m_Playfield.m_UpdateThumbnail);
    m_Playfield.DrawBackground(&frame);
    ASSERT_EQ(drawer.m_Texts.size(), 1u);
    EXPECT_EQ(drawer.m_Texts[0], "Untested: Level and Rings");
    SetProgressLink(nullptr);
    SetFrameOverlayTextDrawer(previous);
}
