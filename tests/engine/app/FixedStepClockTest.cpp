// With the game's values a turn that finds at least 1/60 s runs one to five steps of exactly 1/60 s; less
// runs nothing; the rest carries over; profiling runs exactly one step whatever the time.
#include "engine/app/FixedStepClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kStep = 0.016666668f;
constexpr float kMaximumAccumulation = 0.083333336f;

std::vector<float> Turn(CFixedStepClock& clock, double nowMilliseconds, bool profiling = false) {
    clock.AddElapsed(nowMilliseconds, 1000.0, profiling);
    std::vector<float> steps;
    while (clock.IsStepDue())
        steps.push_back(clock.TakeStep());
    return steps;
}

TEST(FixedStepClockTest, FirstTurnFindsTheWholeClockAndRunsFiveSteps) {
    CFixedStepClock clock(kStep, kStep, kMaximumAccumulation);
    std::vector<float> steps = Turn(clock, 123456789.0);
    ASSERT_EQ(steps.size(), 5u);
    for (float step : steps)
        EXPECT_EQ(step, kStep);
}

TEST(FixedStepClockTest, StepsAreExactlyOneSixtiethAndTheRestCarriesOver) {
    CFixedStepClock clock(kStep, kStep, kMaximumAccumulation);
    double now = 1000.0;
    Turn(clock, now);
    size_t total = 0;
    for (int turn = 0; turn < 600; ++turn) {
        double elapsed = (turn % 7) * 3.0 + (turn % 3 == 0 ? 40.0 : 1.0); // 1 ms to 58 ms
        now += elapsed;
        double due = clock.GetAccumulator() + elapsed / 1000.0;
        std::vector<float> steps = Turn(clock, now);
        EXPECT_LE(steps.size(), 5u);
        for (float step : steps)
            EXPECT_EQ(step, kStep);
        if (due < kStep - 1e-6) {
            EXPECT_TRUE(steps.empty());
        } else if (due > kStep + 1e-6) {
            EXPECT_FALSE(steps.empty());
        }
        total += steps.size();
    }
    // Nothing was lost (no stall reached the cap): the steps cover the elapsed time to within one step.
    double simulated = static_cast<double>(total) * kStep;
    EXPECT_NEAR(simulated + clock.GetAccumulator(), (now - 1000.0) / 1000.0, 0.0001);
}

TEST(FixedStepClockTest, LessThanOneStepRunsNothing) {
    CFixedStepClock clock(kStep, kStep, kMaximumAccumulation);
    Turn(clock, 5000.0);
    EXPECT_TRUE(Turn(clock, 5010.0).empty());
    EXPECT_TRUE(Turn(clock, 5016.0).empty());
    EXPECT_EQ(Turn(clock, 5017.0).size(), 1u);
}

TEST(FixedStepClockTest, StallsAreCappedAtFiveSteps) {
    CFixedStepClock clock(kStep, kStep, kMaximumAccumulation);
    Turn(clock, 1000.0);
    EXPECT_EQ(Turn(clock, 3000.0).size(), 5u);
    EXPECT_NEAR(clock.GetAccumulator(), 0.0f, 1e-6f); // the missed time is not replayed
}

TEST(FixedStepClockTest, ClockGoingBackAddsNoTime) {
    CFixedStepClock clock(kStep, kStep, kMaximumAccumulation);
    Turn(clock, 9000.0);
    EXPECT_TRUE(Turn(clock, 100.0).empty());
    EXPECT_EQ(clock.GetLastClock(), 100.0);
    EXPECT_EQ(Turn(clock, 117.0).size(), 1u);
}

TEST(FixedStepClockTest, ProfilingRunsExactlyOneStep) {
    CFixedStepClock clock(kStep, kStep, kMaximumAccumulation);
    Turn(clock, 1000.0);
    EXPECT_EQ(Turn(clock, 1000.0, true).size(), 1u);
    EXPECT_EQ(Turn(clock, 1001.0, true).size(), 1u);
    EXPECT_EQ(Turn(clock, 9000.0, true).size(), 1u);
}

} // namespace
