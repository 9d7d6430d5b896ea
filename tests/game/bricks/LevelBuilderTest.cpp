// The level builder: borrowed plug-ins run at twice the pace, the time limit, and the brick given back exactly
// as it was; the brick information overlay's text and box placement.
#include "tests/game/bricks/LevelFixture.h"

namespace {

// Builds a brick whose level builder borrows its plug-ins from a separate layer brick, and checks
// the builder's pace, its time limit and how it gives the brick back.
class LevelBuilderTest : public LevelTest {
protected:
    // A brick on the playfield with a builder that borrows one plug-in done after `doneAfter` of its steps.
    CBrickBase* MakeBuiltBrick(int doneAfter, CLevelBuilder** out) {
        // Named "Gate" so the tests can see the builder clear the name while the brick is being
        // built and put it back afterwards.
        CBrickBase* brick = MakeBrick("Normal", 200.0f, 100.0f);
        brick->m_Name = "Gate";
        // The layer brick lives in m_Layer for the whole test; its plug-in list is the one the
        // builder borrows from.
        m_Layer.reset(NewBrick(0, 0, "Brick Layer 1"));
        auto* borrowed = new CLevelTestPlugIn;
        // With doneAfter at 0 the plug-in never reports done, because Update only sets m_Done when
        // m_DoneAfter is above zero.
        borrowed->m_DoneAfter = doneAfter;
        m_Layer->GetPlugIns().AddPlugIn(borrowed);
        auto* builder = new CLevelBuilder;
        builder->SetDefaults();
        builder->AttachToBrick(brick);
        // Hidden after attaching, so the state the builder records is visible and RestoreBrick is
        // expected to show the brick again. The hidden-brick test below hides before attaching
        // instead.
        brick->GetSprite()->SetVisible(false);
        // Called last, after the brick is attached and hidden.
        builder->SetStartPlugIns(m_Layer.get());
        *out = builder;
        return brick;
    }

    // Keeps the layer brick, and so the borrowed plug-in, alive while the builder runs.
    std::unique_ptr<CBrickBase> m_Layer;
};

} // namespace

// A plug-in done after 60 of its own steps must finish in 30 playfield updates, two of its steps
// per update. It must not finish at update 29.
TEST_F(LevelBuilderTest, WaitOfSixtyStepsCompletesInThirtyAndTheBrickIsRestored) {
    CLevelBuilder* builder = nullptr;
    CBrickBase* brick = MakeBuiltBrick(60, &builder);
    const CFPoint start = brick->GetCenter();
    // The builder clears the brick's name while the brick is being built.
    EXPECT_TRUE(brick->m_Name.IsEmpty());
    for (int step = 1; step <= 29; ++step) {
        m_Playfield->GetBricks().UpdateAll();
        ASSERT_FALSE(builder->IsFinished()) << step;
    }
    m_Playfield->GetBricks().UpdateAll();
    EXPECT_TRUE(builder->IsFinished());
    builder->RestoreBrick();
    EXPECT_EQ(brick->m_pLevelBuilder, nullptr);
    EXPECT_STREQ(brick->m_Name.GetText(), "Gate");
    EXPECT_TRUE(brick->GetSprite()->IsVisible());
    EXPECT_EQ(brick->GetCenter().x, start.x);
    EXPECT_EQ(brick->GetCenter().y, start.y);
    // No borrowed plug-in stays on the brick after it is restored.
    EXPECT_EQ(brick->GetPlugIns().GetCount(), 0);
}

// The plug-in never reports done. kFrameLimit updates leave the builder running, and the next
// update ends it.
TEST_F(LevelBuilderTest, BorrowedBehaviourThatNeverEndsIsCutOffAfterTenSeconds) {
    CLevelBuilder* builder = nullptr;
    CBrickBase* brick = MakeBuiltBrick(0, &builder);
    for (int step = 0; step < CLevelBuilder::kFrameLimit; ++step)
        m_Playfield->GetBricks().UpdateAll();
    EXPECT_FALSE(builder->IsFinished());
    m_Playfield->GetBricks().UpdateAll();
    EXPECT_TRUE(builder->IsFinished());
    builder->RestoreBrick();
    EXPECT_STREQ(brick->m_Name.GetText(), "Gate");
}

// The brick's own plug-in stays on the brick while it is being built. With no layer to borrow
// from, one update finishes the builder.
TEST_F(LevelBuilderTest, HiddenBrickStaysHiddenAndOwnPlugInsComeBackUnstarted) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 100.0f);
    auto* own = new CLevelTestPlugIn;
    brick->GetPlugIns().AddPlugIn(own);
    brick->GetSprite()->SetVisible(false);
    auto* builder = new CLevelBuilder;
    builder->AttachToBrick(brick);
    builder->SetStartPlugIns(nullptr);
    EXPECT_EQ(brick->GetPlugIns().GetCount(), 1);
    m_Playfield->GetBricks().UpdateAll();
    EXPECT_TRUE(builder->IsFinished());
    // Shown just before restoring, to prove RestoreBrick puts back the hidden state recorded at
    // attach.
    brick->GetSprite()->SetVisible(true);
    // Start count captured so the test can check that RestoreBrick does not start the plug-in
    // again.
    const int starts = own->m_Starts;
    builder->RestoreBrick();
    EXPECT_FALSE(brick->GetSprite()->IsVisible());
    ASSERT_EQ(brick->GetPlugIns().GetCount(), 1);
    EXPECT_EQ(brick->GetPlugIns().GetAt(0), own);
    EXPECT_EQ(own->m_Starts, starts);
}

// Deleting all of the brick's plug-ins must also clear its pointer to the builder.
TEST_F(LevelBuilderTest, BrickDeletedWhileLaidLeavesNoDanglingBuilder) {
    CLevelBuilder* builder = nullptr;
    CBrickBase* brick = MakeBuiltBrick(60, &builder);
    brick->GetPlugIns().DeleteAllPlugIns();
    EXPECT_EQ(brick->m_pLevelBuilder, nullptr);
}

// Three plug-ins must give lines "Plug-In 1" to "Plug-In 3", numbered from 1, and no fourth line.
TEST_F(LevelBuilderTest, InformationTextNamesEveryPlugIn) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 100.0f);
    brick->m_Name = "Gate";
    for (int i = 0; i < 3; ++i)
        brick->GetPlugIns().AddPlugIn(new CLevelTestPlugIn);
    const std::string text = DescribeBrickForInformation(brick).GetText();
    // rfind with position 0 matches only at the start, so this checks the text begins with the
    // name line.
    EXPECT_EQ(text.rfind("Name: Gate\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nLocation: 200,100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPlug-In 1: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nPlug-In 2: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nPlug-In 3: "), std::string::npos) << text;
    EXPECT_EQ(text.find("\nPlug-In 4: "), std::string::npos) << text;
}

// The box keeps its size and is shifted into the 800 by 600 target. The first case overhangs the
// right by 100 and moves left to 680..800. The second moves by +20,+5. The third overhangs the
// bottom by 40 and moves up. The fourth is already inside and stays put.
TEST_F(LevelBuilderTest, InformationBoxIsMovedNotShrunkIntoTheTarget) {
    struct Case {
        CIntRect box, expected;
    } cases[] = {
        {{780, 100, 900, 150}, {680, 100, 800, 150}},
        {{-20, -5, 80, 40}, {0, 0, 100, 45}},
        {{700, 580, 750, 640}, {700, 540, 750, 600}},
        {{10, 10, 60, 40}, {10, 10, 60, 40}},
    };
    const CIntRect target{0, 0, 800, 600};
    for (const Case& c : cases) {
        CIntRect box = c.box;
        PlaceInformationBox(box, target);
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.right, c.expected.right);
        EXPECT_EQ(box.bottom, c.expected.bottom);
    }
}

// The overlay starts each test switched off.
TEST_F(LevelBuilderTest, OverlayIsSwitchedByTheDebugCodes) {
    EXPECT_FALSE(IsBrickInformationEnabled());
    EnableBrickInformation();
    EXPECT_TRUE(IsBrickInformationEnabled());
    DisableBrickInformation();
    EXPECT_FALSE(IsBrickInformationEnabled());
}
