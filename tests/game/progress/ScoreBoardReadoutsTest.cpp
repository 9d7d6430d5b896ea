// The running game's link lights up the score board's readouts whose values it is told have changed.
#include "game/hud/ScoreBoardNumber.h"
#include "game/progress/StatsProgressLink.h"

#include <gtest/gtest.h>

TEST(ScoreBoardReadouts, AnExtraBallAndASpeedChangeLightUpTheirReadoutsOnly) {
    // The readouts are shared by the whole test program, so each is reset to a fresh default
    // first; otherwise flashing left by an earlier test could decide these checks.
    for (int i = 0; i < static_cast<int>(EScoreBoardNumber::kCount); ++i)
        GetScoreBoardNumber(static_cast<EScoreBoardNumber>(i)) = CScoreBoardNumber();
    CStatsProgressLink link;
    link.OnExtraBallAwarded();
    EXPECT_TRUE(GetScoreBoardNumber(EScoreBoardNumber::kSpareBalls).IsFlashing());
    EXPECT_FALSE(GetScoreBoardNumber(EScoreBoardNumber::kBallSpeed).IsFlashing());
    // The link also counts speed changes, so one call leaves its counter at 1.
    link.OnBallSpeedChanged();
    EXPECT_TRUE(GetScoreBoardNumber(EScoreBoardNumber::kBallSpeed).IsFlashing());
    EXPECT_EQ(link.m_BallSpeedChanges, 1u);
    // Readouts that neither event concerns stay dark.
    EXPECT_FALSE(GetScoreBoardNumber(EScoreBoardNumber::kExperience).IsFlashing());
    EXPECT_FALSE(GetScoreBoardNumber(EScoreBoardNumber::kRingsOnLevel).IsFlashing());
}
