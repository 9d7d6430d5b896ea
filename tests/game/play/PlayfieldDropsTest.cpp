// Power-up drops: the weighted pick, the bounded rejections, the drop position inside the play area, and that
// definition 0 drops nothing.
#include "game/play/PowerUpBase.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Definitions "Extra Ball" and "Drop Test Breaker" in the power-up list, behind a definition 0 (added once for the
// whole program).
struct CDropDefinitions {
    // The power-up list is global and outlives each fixture. So the constructor only adds what is
    // absent, then reads both indices back by name.
    CDropDefinitions() {
        CPowerUpTypeArray& list = GetPowerUpTypeArray();
        // Definition 0 is never dropped; it must not be one of the definitions the tests drop.
        if (list.GetCount() == 0)
            list.AddObject(new CPowerUpBase, CJString("Drop Test Placeholder"));
        if (list.Find("Extra Ball") < 0) {
            auto* extraBall = new CPowerUpBase;
            extraBall->m_Name[0] = extraBall->m_Name[1] = CJString("Extra Ball");
            list.AddObject(extraBall, CJString("Extra Ball"));
        }
        if (list.Find("Drop Test Breaker") < 0) {
            auto* breaker = new CPowerUpBase;
            // It is marked as a level breaker so the rejection tests can reject it; its picture is
            // the "RS Small Shield" sequence.
            breaker->m_IsALevelBreaker = true;
            breaker->m_PrimarySequence = GetSequenceList().Find("RS Small Shield");
            list.AddObject(breaker, CJString("Drop Test Breaker"));
        }
        m_ExtraBall = list.Find("Extra Ball");
        m_Breaker = list.Find("Drop Test Breaker");
    }
    int m_ExtraBall;
    int m_Breaker;
};

class PlayfieldDropsTest : public ::testing::Test {
protected:
    CBallTestWorld m_World;
    // m_Definitions fills the power-up list before any test body runs.
    CDropDefinitions m_Definitions;
    CPlayfield& m_Playfield = m_World.m_Playfield;
};

} // namespace

TEST(PowerUpPickTest, TheFirstDefinitionWhoseCumulativeWeightExceedsTheDraw) {
    // The cumulative weights are 0, 2 and 5. Draws 0 and 1 lie under 2 and pick 1, draws 2 to 4
    // lie under 5 and pick 2, and draw 5 reaches the total and gives 0.
    const uint32_t weights[] = {0, 2, 3};
    const int expected[] = {1, 1, 2, 2, 2, 0};
    for (uint32_t r = 0; r < 6; ++r)
        EXPECT_EQ(CPlayfield::PickWeightedPowerUp(weights, 3, r), expected[r]) << r;
}

TEST(PowerUpPickTest, DefinitionZeroNeverCountsAndNoWeightPicksNothing) {
    // Definition 0's weight of 50 is not counted and the rest sum to 0, so even draw 0 picks 0.
    // With a count of 1, only definition 0 is seen.
    const uint32_t zeros[] = {50, 0, 0, 0};
    EXPECT_EQ(CPlayfield::PickWeightedPowerUp(zeros, 4, 0), 0);
    EXPECT_EQ(CPlayfield::PickWeightedPowerUp(zeros, 1, 0), 0);
}

TEST(PowerUpPickTest, DropsStayAQuarterImageInsideThePlayArea) {
    // The left edge 11 plus a quarter of 40 gives 21, and the right edge 626 less 10 gives 616.
    // With width 0 the clamp is the left edge itself, 11.
    EXPECT_FLOAT_EQ(CPlayfield::ClampDropX(5.0f, 40), 21.0f);
    EXPECT_FLOAT_EQ(CPlayfield::ClampDropX(700.0f, 40), 616.0f);
    EXPECT_FLOAT_EQ(CPlayfield::ClampDropX(300.0f, 40), 300.0f);
    EXPECT_FLOAT_EQ(CPlayfield::ClampDropX(5.0f, 0), 11.0f);
}

TEST_F(PlayfieldDropsTest, WhenEveryPickIsExcludedTheTwentiethIsTakenAnyway) {
    std::vector<uint32_t> weights(static_cast<size_t>(GetPowerUpTypeArray().GetCount()), 0);
    // Only the breaker has weight and it is excluded, so every try is rejected. After 20 tries the
    // last pick is taken.
    weights[static_cast<size_t>(m_Definitions.m_Breaker)] = 5;
    CDynamicArray<int32_t> excluded;
    excluded.Append(m_Definitions.m_Breaker);
    int tries = 0;
    int pick = m_Playfield.PickRandomPowerUp(weights.data(), weights.size(), false, excluded, false, &tries);
    EXPECT_EQ(tries, 20);
    EXPECT_EQ(pick, m_Definitions.m_Breaker);
}

TEST_F(PlayfieldDropsTest, LevelBreakersAreRejectedOnlyWhenAsked) {
    std::vector<uint32_t> weights(static_cast<size_t>(GetPowerUpTypeArray().GetCount()), 0);
    weights[static_cast<size_t>(m_Definitions.m_Breaker)] = 1;
    CDynamicArray<int32_t> none;
    int tries = 0;
    m_Playfield.PickRandomPowerUp(weights.data(), weights.size(), false, none, false, &tries);
    EXPECT_EQ(tries, 1);
    // Setting the third argument to true rejects level breakers, so the only weighted pick fails
    // until the 20th try.
    m_Playfield.PickRandomPowerUp(weights.data(), weights.size(), true, none, false, &tries);
    EXPECT_EQ(tries, 20);
}

TEST_F(PlayfieldDropsTest, TheExtraBallIsHeldBackWithThreeSpareBallsWhenTheLevelLimitsIt) {
    std::vector<uint32_t> weights(static_cast<size_t>(GetPowerUpTypeArray().GetCount()), 0);
    weights[static_cast<size_t>(m_Definitions.m_ExtraBall)] = 1;
    CDynamicArray<int32_t> none;
    int tries = 0;
    m_Playfield.m_SpareBalls = 3;
    // Three spare balls alone do not hold the extra ball back: with the fifth argument false, the
    // first try is taken.
    m_Playfield.PickRandomPowerUp(weights.data(), weights.size(), false, none, false, &tries);
    EXPECT_EQ(tries, 1);
    // With the fifth argument true and three spares, each try is rejected, yet the 20th pick is
    // still the extra ball.
    int pick = m_Playfield.PickRandomPowerUp(weights.data(), weights.size(), false, none, true, &tries);
    EXPECT_EQ(pick, m_Definitions.m_ExtraBall) << GetPowerUpTypeArray().GetItemName(pick);
    EXPECT_EQ(tries, 20) << m_Playfield.m_SpareBalls;
    // Two spares lift the limit, and one try is enough.
    m_Playfield.m_SpareBalls = 2;
    m_Playfield.PickRandomPowerUp(weights.data(), weights.size(), false, none, true, &tries);
    EXPECT_EQ(tries, 1);
}

TEST_F(PlayfieldDropsTest, ADropFallsFromACopyOfTheDefinitionInsideThePlayArea) {
    CSprite source;
    source.SetPosition(5.0f, 200.0f);
    CDynamicArray<int32_t> none;
    // With the source at x 5, the drop is clamped to x 21, as ClampDropX gives for a width of 40,
    // and it keeps the source's y.
    CLayeredSprite* sprite = m_Playfield.DropPowerUp(&source, m_Definitions.m_Breaker, false, none);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(m_Playfield.GetPowerUps().GetCount(), 1u);
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 21.0f);
    EXPECT_FLOAT_EQ(sprite->m_Position.y, 200.0f);
    ASSERT_NE(sprite->m_AI, nullptr);
    ASSERT_TRUE(sprite->m_AI->IsKindOf(CPowerUpBase::SGetClassInfo()));
    auto* copy = static_cast<CPowerUpBase*>(sprite->m_AI);
    // The falling power-up's AI is a new object, not the list's definition, and it records the
    // definition index it came from.
    EXPECT_NE(copy, GetPowerUpTypeArray().GetAt(m_Definitions.m_Breaker));
    EXPECT_EQ(copy->m_DefinitionIndex, m_Definitions.m_Breaker);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, 100.0f / 60.0f);
    source.SetPosition(700.0f, 200.0f);
    // A source at x 700 lands at 616, the right-hand clamp.
    EXPECT_FLOAT_EQ(m_Playfield.DropPowerUp(&source, m_Definitions.m_Breaker, false, none)->m_Position.x, 616.0f);
}

TEST_F(PlayfieldDropsTest, DefinitionZeroDropsNothing) {
    CSprite source;
    source.SetPosition(300.0f, 200.0f);
    CDynamicArray<int32_t> none;
    // No level: every weight is 0, so the pick is definition 0, which stands for no power-up.
    EXPECT_EQ(m_Playfield.DropPowerUp(&source, 0, false, none), nullptr);
    // One past the last index and -1 are out of range and also drop nothing, so the power-up list
    // stays empty.
    EXPECT_EQ(m_Playfield.DropPowerUp(&source, GetPowerUpTypeArray().GetCount(), false, none), nullptr);
    EXPECT_EQ(m_Playfield.DropPowerUp(&source, -1, false, none), nullptr);
    EXPECT_EQ(m_Playfield.GetPowerUps().GetCount(), 0u);
}
