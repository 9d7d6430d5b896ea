// The speed changer: the ramp length from whole seconds, one activation per 21 frames, and hitters that are not
// balls going through without effect.
#include "game/bricks/BrickSpeedChange.h"

#include "game/play/BallAI.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class BrickSpeedChangeTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        // Faster multiplies speed by 1.5. Same gives no multiplier, which the tests expect to act
        // as a factor of 1.
        Put("Resources/Brick Style Sheets/Faster.BrickStyleSheet",
            "CBrickStyleSheetSpeedChange\r\n{\r\n\tName=Faster\r\n\tSound=Pop Brick\r\n\tMultiplier=1.5\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Same.BrickStyleSheet",
            "CBrickStyleSheetSpeedChange\r\n{\r\n\tName=Same\r\n\tSound=Pop Brick\r\n}\r\n");
    }

    CBrickSpeedChange* Make(const char* style) {
        return dynamic_cast<CBrickSpeedChange*>(MakeBrick(style, 200.0f, 200.0f));
    }

    // Two separate balls, so the rearm window can be checked against a second hitter.
    CBallAI m_First;
    CBallAI m_Second;
    // A hitter that is not a ball, used to check that such hitters pass through without effect.
    CBrickTestHitter m_Shot;
};

} // namespace

TEST_F(BrickSpeedChangeTest, OnlyWholeSecondsOfTheBoostTimeCount) {
    CBrickSpeedChange* brick = Make("Faster");
    ASSERT_NE(brick, nullptr);
    const struct {
        float seconds;
        int32_t frames;
    } rows[] = {{2.0f, 120}, {0.5f, 1},     {2.9f, 120},    {100.0f, 3600},  {60.0f, 3600},
                {-3.0f, 1},  {-3.0e38f, 1}, {-INFINITY, 1}, {3.0e38f, 3600}, {-1.0e10f, 1}};
    for (const auto& row : rows) {
        brick->m_SpeedBoostTime = row.seconds;
        EXPECT_EQ(brick->GetRampFrames(), row.frames) << row.seconds;
    }
}

TEST_F(BrickSpeedChangeTest, OfTwoBallsWithin21FramesOnlyTheFirstIsAffected) {
    CBrickSpeedChange* brick = Make("Faster");
    const int plays = m_Pop->m_Plays;
    // The first ball reports no hit effect on the brick, but it gets factor 1.5 for 120 frames,
    // and the pop sound plays once.
    EXPECT_EQ(brick->TakeHit(&m_First, CFPoint(0.0f, 1.0f)), kHitNoEffect);
    EXPECT_FLOAT_EQ(m_First.m_SpeedChangeFactor, 1.5f);
    EXPECT_EQ(m_First.m_SpeedChangeLength, 120);
    EXPECT_EQ(m_Pop->m_Plays, plays + 1);
    // For kRearmFrames − 1 updates the brick ignores the second ball. The kRearmFrames-th update
    // rearms it, and the next hit gives the second ball its 120 frames.
    for (int frame = 1; frame < CBrickSpeedChange::kRearmFrames; ++frame) {
        brick->UpdateStyleAnimation();
        brick->TakeHit(&m_Second, CFPoint(0.0f, 1.0f));
    }
    EXPECT_EQ(m_Second.m_SpeedChangeLength, 0);
    brick->UpdateStyleAnimation();
    brick->TakeHit(&m_Second, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(m_Second.m_SpeedChangeLength, 120);
}

TEST_F(BrickSpeedChangeTest, AFactorOfOneStillSoundsAndShotsGoThroughWithoutEffect) {
    CBrickSpeedChange* brick = Make("Same");
    const int plays = m_Pop->m_Plays;
    // The shot plays no sound and does not start the rearm countdown.
    brick->TakeHit(&m_Shot, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(m_Pop->m_Plays, plays);
    EXPECT_EQ(brick->GetRearmCountdown(), 0);
    // A ball still sounds and starts the full rearm countdown, even though the factor it gets is
    // 1.
    brick->TakeHit(&m_First, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(m_Pop->m_Plays, plays + 1);
    EXPECT_FLOAT_EQ(m_First.m_SpeedChangeFactor, 1.0f);
    EXPECT_EQ(brick->GetRearmCountdown(), CBrickSpeedChange::kRearmFrames);
    EXPECT_TRUE(brick->LetsHitterPass(&m_Shot));
    EXPECT_FALSE(brick->IsRequiredToFinishLevel());
    EXPECT_FALSE(brick->Destroy(CBrickHitterRecord()));
    EXPECT_STREQ(brick->GetKindDisplayName().GetText(), "Speed Changer");
}
