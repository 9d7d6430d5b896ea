// The brick layers: the arms kind's pre-run, its hand-out of layer bricks, its decoration bricks, finishing with
// the ball put in play and skipping; the plotter's target choice and speed ramp.
#include "tests/game/bricks/LevelFixture.h"

#include "engine/blit/BlitType.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"

#include <cstring>
#include <vector>

namespace {

// Builds a level and one brick-layer effect level, then drives the layers step by step against the
// fixture's playfield.
class BrickLayerTest : public LevelTest {
protected:
    // A level of `count` bricks in a row on screen, and an effect level with `layers` layer bricks (plug-in ids
    // 1..layers, each done after `doneAfter` of its own steps) and one decoration brick.
    void MakeLevel(int count, int layers, int doneAfter) {
        // Eight bricks per row, 68 px apart across and 46 px between rows, starting at (20, 50):
        // brick 9 sits at (88, 96).
        for (int i = 0; i < count; ++i) {
            CJString name("Brick ");
            name.AppendInt(i);
            m_Level.AddBrick(NewBrick(20.0f + 68.0f * static_cast<float>(i % 8),
                                      50.0f + 46.0f * static_cast<float>(i / 8), name.GetText()));
        }
        auto* effect = new CBrickLayout;
        // The chosen effect is described from this name, as "from LEVEL - Effect #1: Swirl".
        effect->m_DisplayName[1] = "Swirl";
        for (int i = 1; i <= layers; ++i) {
            CJString name("Brick Layer ");
            name.AppendInt(i);
            CBrickBase* layer = NewBrick(300, 300, name.GetText());
            // Each layer brick carries a test plug-in whose id shows which layer brick a level
            // brick was handed.
            auto* plugIn = new CLevelTestPlugIn;
            plugIn->m_Id = i;
            plugIn->m_DoneAfter = doneAfter;
            layer->GetPlugIns().AddPlugIn(plugIn);
            effect->AddBrick(layer);
        }
        // The decoration brick carries no plug-in and is not counted among the layer bricks: with
        // no layer bricks, Start finds nothing to lay even though this brick is there.
        effect->AddBrick(NewBrick(400, 400, "Decoration"));
        m_Level.AddBrickLayerEffect(effect);
        s_Current = &m_Level;
    }

    // The playfield's bricks list holds sprites; this maps an index to the brick that owns the
    // sprite.
    CBrickBase* BrickAt(size_t index) { return GetBrickOfSprite(m_Playfield->GetBricks().GetAt(index)); }

    // Returns the test plug-in's id, or -1 for a null plug-in or any other kind.
    static int IdOf(CBrickPlugIn* plugIn) {
        return plugIn != nullptr && plugIn->IsKindOf(CLevelTestPlugIn::SGetClassInfo())
                   ? static_cast<CLevelTestPlugIn*>(plugIn)->m_Id
                   : -1;
    }

    // One playfield step as far as laying goes: the bricks list, then the layer.
    void Step(CBrickLayer& layer) {
        m_Playfield->GetBricks().UpdateAll();
        layer.Update();
    }

    void TearDown() override {
        // Clears the current-level pointer, which points at m_Level, a member destroyed with the
        // fixture.
        s_Current = nullptr;
        LevelTest::TearDown();
    }

    CBrickLayout m_Level;
};

} // namespace

TEST_F(BrickLayerTest, ThreeLayerBricksAreHandedToSevenBricksInTurn) {
    MakeLevel(7, 3, 0);
    CBrickLayerArms layer;
    layer.Start(&m_Level, false);
    EXPECT_TRUE(layer.IsActive());
    // Layer bricks are dealt in turn: level brick i gets plug-in id i % 3 + 1.
    const int expected[7] = {1, 2, 3, 1, 2, 3, 1};
    for (size_t i = 0; i < 7; ++i) {
        CBrickBase* brick = BrickAt(i);
        ASSERT_NE(brick, nullptr);
        ASSERT_NE(brick->m_pLevelBuilder, nullptr);
        EXPECT_EQ(IdOf(brick->m_pLevelBuilder->GetChild(0)), expected[i]) << i;
        // While being laid, each level brick is hidden and its name is cleared; finishing restores
        // both, as a later test checks.
        EXPECT_FALSE(brick->GetSprite()->IsVisible());
        EXPECT_TRUE(brick->m_Name.IsEmpty());
    }
    // The effect's decoration brick takes part while the level is laid.
    ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 8u);
    // The decoration brick comes after the seven level bricks on the playfield and runs while play
    // is halted.
    EXPECT_TRUE(BrickAt(7)->m_RunsWhileHalted);
    EXPECT_STREQ(GetBrickLayerEffectName().GetText(), "from LEVEL - Effect #1: Swirl");
}

TEST_F(BrickLayerTest, LevelRunsSevenPassesBehindTheScenesBeforeLaying) {
    MakeLevel(1, 1, 0);
    auto* own = new CLevelTestPlugIn;
    // The level brick's own plug-in is held by the builder while its layer plug-in is the
    // builder's child.
    m_Level.GetBrick(0)->GetPlugIns().AddPlugIn(own);
    CBrickLayerArms layer;
    layer.Start(&m_Level, false);
    CLevelBuilder* builder = BrickAt(0)->m_pLevelBuilder;
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(builder->m_HeldPlugIns->GetCount(), 1);
    auto* held = static_cast<CLevelTestPlugIn*>(builder->m_HeldPlugIns->GetAt(0));
    // The first pass only starts the plug-ins; the six passes of the default count update them.
    EXPECT_EQ(held->m_Starts, 1);
    EXPECT_EQ(held->m_Steps, 6);
    // Once Start returns, the pre-run and first-step flags are both off again.
    EXPECT_FALSE(IsBrickLayerPreRunning());
    EXPECT_FALSE(IsBrickLayerFirstStep());
}

TEST_F(BrickLayerTest, FinishingRestoresEveryBrickRemovesDecorationsAndPutsTheBallInPlay) {
    // Four bricks and two layer bricks, each plug-in reporting done after 10 of its own steps.
    MakeLevel(4, 2, 10);
    CBrickLayerArms layer;
    layer.Start(&m_Level, false);
    int steps = 0;
    // The limit of 700 makes a layer that never finishes fail rather than hang.
    while (layer.IsActive() && steps < 700) {
        Step(layer);
        ++steps;
    }
    EXPECT_FALSE(layer.IsActive());
    EXPECT_EQ(steps, 5);
    EXPECT_GT(CLevelTestBrick::s_BallPutInPlay, 0);
    // After one more update of the bricks list, only the four level bricks are left on the
    // playfield.
    m_Playfield->GetBricks().UpdateAll();
    ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        CBrickBase* brick = BrickAt(i);
        EXPECT_EQ(brick->m_pLevelBuilder, nullptr);
        EXPECT_FALSE(brick->m_BrickLayerFlag);
        EXPECT_TRUE(brick->GetSprite()->IsVisible());
        CJString name("Brick ");
        name.AppendInt(static_cast<int>(i));
        EXPECT_STREQ(brick->m_Name.GetText(), name.GetText());
    }
}

TEST_F(BrickLayerTest, SkippingShowsTheWholeLevelAtOnceWithoutDecorations) {
    MakeLevel(5, 2, 0);
    // With skipping set, Start puts only the five level bricks on the playfield, with no
    // decoration.
    m_Level.m_SkipBrickLayer = true;
    CBrickLayerArms layer;
    layer.Start(&m_Level, false);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 5u);
    // Stop ends laying at once and puts the ball in play.
    layer.Stop();
    EXPECT_FALSE(layer.IsActive());
    EXPECT_GT(CLevelTestBrick::s_BallPutInPlay, 0);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(BrickAt(i)->GetSprite()->IsVisible());
}

TEST_F(BrickLayerTest, OffScreenAndHiddenBricksGetNoMotionAndKeepTheirVisibility) {
    MakeLevel(1, 1, 0);
    // A y of 2000 places this brick below the screen.
    m_Level.AddBrick(NewBrick(100, 2000, "Below"));
    CBrickLayerArms layer;
    layer.Start(&m_Level, false);
    CBrickBase* below = BrickAt(1);
    ASSERT_NE(below->m_pLevelBuilder, nullptr);
    // The off-screen brick gets a builder but no layer plug-in, so it is not laid with motion, and
    // Stop leaves its visibility as it was.
    EXPECT_EQ(below->m_pLevelBuilder->GetChildCount(), 0u);
    EXPECT_EQ(BrickAt(0)->m_pLevelBuilder->GetChildCount(), 1u);
    layer.Stop();
    EXPECT_TRUE(below->GetSprite()->IsVisible());
}

TEST_F(BrickLayerTest, EffectWithoutLayerBricksLaysNothingAndFinishesAtTheNextStep) {
    MakeLevel(3, 0, 0);
    CBrickLayerArms layer;
    layer.Start(&m_Level, false);
    // With no layer bricks, Start marks that there is nothing to lay and shows the bricks at once;
    // the next Update ends the layer.
    EXPECT_TRUE(layer.m_NothingToLay);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 3u);
    EXPECT_TRUE(BrickAt(0)->GetSprite()->IsVisible());
    layer.Update();
    EXPECT_FALSE(layer.IsActive());
}

TEST_F(BrickLayerTest, PloterGoesFirstToTheHiddenBrickNearestTheCentreBottom) {
    // With vertical distance weighted by about 1.667, Near is about 173 from the start point (116
    // across, 128 weighted down), ahead of Far Left at 200 and Far Up at 295.
    m_Level.AddBrick(NewBrick(284, 200, "Far Up"));  // centre (318, 223): 177 px up, weighted 295
    m_Level.AddBrick(NewBrick(84, 377, "Far Left")); // centre (118, 400): 200 px left
    m_Level.AddBrick(NewBrick(400, 300, "Near"));    // centre (434, 323): (116, 77 * 1.667)
    s_Current = &m_Level;
    // StartLevel puts the three bricks on the playfield. They are then hidden, so all three are
    // candidates for the plotter.
    m_Level.StartLevel(false);
    for (size_t i = 0; i < 3; ++i)
        m_Playfield->GetBricks().GetAt(i)->SetVisible(false);
    CBrickLayerXtremePloter ploter;
    // The tests set this flag directly instead of loading the plotter's picture sequences.
    ploter.m_SequencesFound = true;
    ploter.m_Level = &m_Level;
    // The search starts from (318, 400), the bottom centre that the test name refers to.
    CSprite* first = ploter.FindNearestHiddenBrick(CFPoint(318.0f, 400.0f));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(GetBrickOfSprite(first)->m_Name.GetText(), "Near");
}

TEST_F(BrickLayerTest, PloterSpeedRampsWithTheBricksPlaced) {
    // Each case gives the bricks placed, the number of updates and the speed expected within 0.06.
    // With 0 or 1 placed, the speed stays at 1. With 2 placed it reaches 1.5 after 10 updates and
    // 7 after 500. With 20 placed it reaches 1.6 after 10 and 11 after 1000.
    struct Case {
        uint32_t placed;
        int steps;
        float speed;
    } cases[] = {{0, 50, 1.0f}, {1, 50, 1.0f}, {2, 10, 1.5f}, {2, 500, 7.0f}, {20, 10, 1.6f}, {20, 1000, 11.0f}};
    for (const Case& c : cases) {
        CBrickLayerXtremePloter ploter;
        ploter.m_SequencesFound = true;
        ploter.m_State = 1;
        ploter.m_Level = &m_Level;
        ploter.m_X = 0.0f;
        // A target this far to the right keeps the plotter travelling through every update.
        ploter.m_TargetX = 1e9f;
        ploter.m_Placed = c.placed;
        for (int i = 0; i < c.steps; ++i)
            ploter.Update();
        EXPECT_NEAR(ploter.m_Speed, c.speed, 0.06f) << c.placed << " " << c.steps;
    }
}

TEST_F(BrickLayerTest, PloterGearsStandStillWithoutAFrameRate) {
    CBrickLayerXtremePloter ploter;
    ploter.m_SequencesFound = true;
    ploter.m_Y = 123.0f;
    // With no gear sequence, or with a zero or negative frame rate, the gear fraction stays 0
    // whatever m_Y is.
    EXPECT_EQ(ploter.GetGearFraction(), 0.0f);
    CSequence gears;
    gears.m_FramesPerSecond = 0.0f;
    ploter.m_LeftGears = &gears;
    EXPECT_EQ(ploter.GetGearFraction(), 0.0f);
    gears.m_FramesPerSecond = -5.0f;
    EXPECT_EQ(ploter.GetGearFraction(), 0.0f);
    // The plotter outlives `gears`, declared after it, so the pointer is cleared before `gears` is
    // destroyed.
    ploter.m_LeftGears = nullptr;
}

TEST_F(BrickLayerTest, PloterLaysEveryHiddenBrickAndGoesHome) {
    m_Level.AddBrick(NewBrick(100, 100, "A"));
    m_Level.AddBrick(NewBrick(300, 100, "B"));
    s_Current = &m_Level;
    CBrickLayerXtremePloter ploter;
    ploter.m_SequencesFound = true;
    ploter.Start(&m_Level, false);
    // The level's own bricks are shown at once; the plotter lays only what is hidden, so it heads home.
    EXPECT_EQ(ploter.m_Level, nullptr);
    EXPECT_EQ(ploter.m_State, 1);
    int steps = 0;
    // The limit of 10000 updates makes a plotter that never finishes fail rather than hang.
    while (ploter.IsActive() && steps < 10000) {
        ploter.Update();
        ++steps;
    }
    EXPECT_FALSE(ploter.IsActive());
    EXPECT_GT(CLevelTestBrick::s_BallPutInPlay, 0);
}

TEST_F(BrickLayerTest, EffectLevelsComeFromTheRoundFirstThenFromTheRoundSetHooks) {
    // Static so that the lambdas, which capture nothing, can return its address.
    static CBrickLayout s_FromSet;
    s_FromSet.m_DisplayName[1] = "Rain";
    // The saved hooks are put back at the end so later tests get the defaults.
    CBrickLayerServices saved = GetBrickLayerServices();
    // Only the selected round set reports an effect, one of them.
    GetBrickLayerServices().m_GetEffectCount = [](int source) { return source == kEffectsOfSelectedRoundSet ? 1 : 0; };
    GetBrickLayerServices().m_GetEffect = [](int, int) { return &s_FromSet; };
    s_Current = &m_Level;
    CBrickLayerArms layer;
    // The current level has no effects of its own yet, so the choice falls to the round set's
    // hook.
    EXPECT_EQ(layer.ChooseEffectLevel(), &s_FromSet);
    EXPECT_STREQ(GetBrickLayerEffectName().GetText(), "from LevelSET - Effect #1: Rain");
    // Once the level has its own effect, that effect is chosen ahead of the hook.
    MakeLevel(1, 1, 0);
    CBrickLayout* own = layer.ChooseEffectLevel();
    EXPECT_EQ(own, m_Level.GetBrickLayerEffect(0));
    EXPECT_STREQ(GetBrickLayerEffectName().GetText(), "from LEVEL - Effect #1: Swirl");
    GetBrickLayerServices() = saved;
    // With the hooks restored, a new layer still picks the level's own effect.
    EXPECT_EQ(CBrickLayerArms().ChooseEffectLevel(), own);
}

// The plotter's pictures are as wide as the playfield and mostly transparent: drawn with their sequences' own blit
// type, what lies under their transparent parts stays as it was.
TEST_F(BrickLayerTest, PloterDrawsItsPicturesThroughTheirTransparency) {
    // One sequence each for the left gears, right gears, bar and carriage.
    CSequence sequences[4];
    for (CSequence& sequence : sequences) {
        sequence.SetDefaults();
        sequence.m_BlitTypeIndex = GetBlitTypeList().Find("Transparent Mask");
        // Left half opaque white, right half transparent.
        auto* frame = new CFrame;
        // Frames of 40 by 10 at 32 bits, so four bytes per pixel: the left 20 pixels are all 255,
        // the right 20 all 0.
        frame->AllocateAndBuildRows(40, 10, 32);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x)
                std::memset(frame->GetRow(y) + x * 4, x < 20 ? 255 : 0, 4);
        sequence.AppendFrame(frame, false, false);
    }
    // Fails if the blit type list has no "Transparent Mask" entry.
    ASSERT_GE(sequences[0].m_BlitTypeIndex, 0);
    CBrickLayerXtremePloter ploter;
    ploter.m_SequencesFound = true;
    ploter.m_LeftGears = &sequences[0];
    ploter.m_RightGears = &sequences[1];
    ploter.m_Bar = &sequences[2];
    ploter.m_Carriage = &sequences[3];
    ploter.m_State = 1;
    ploter.m_X = 100.0f;
    ploter.m_Y = 50.0f;
    CFrame target;
    target.AllocateAndBuildRows(640, 100, 32);
    target.FillRectCoords(0, 0, 640, 100, CColor(0, 200, 0, 255));
    // The bytes of one pixel of the green fill, to compare with pixels that the transparent halves
    // must leave alone.
    std::vector<uint8_t> playfield(target.GetRow(0), target.GetRow(0) + 4);
    ploter.Draw(&target);
    const auto pixel = [&](int x, int y) {
        return std::vector<uint8_t>(target.GetRow(y) + x * 4, target.GetRow(y) + x * 4 + 4);
    };
    // The bar and the gears at (320, 50), the carriage at (100, 50).
    EXPECT_EQ(pixel(325, 55), std::vector<uint8_t>(4, 255));
    EXPECT_EQ(pixel(350, 55), playfield);
    EXPECT_EQ(pixel(105, 55), std::vector<uint8_t>(4, 255));
    EXPECT_EQ(pixel(130, 55), playfield);
    // Cleared before the local sequences are destroyed at the end of the test.
    ploter.m_LeftGears = ploter.m_RightGears = ploter.m_Bar = ploter.m_Carriage = nullptr;
}
