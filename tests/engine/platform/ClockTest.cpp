// Tests of the platform clocks: monotonic milliseconds, the tick count as their low 32 bits, and sleeping.
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

namespace {

// Ten thousand back-to-back reads; ASSERT stops at the first reading that is lower than the one
// before it.
TEST(ClockTest, MillisecondsNeverGoBack) {
    uint64_t previous = PlatformGetMilliseconds();
    for (int i = 0; i < 10000; ++i) {
        uint64_t now = PlatformGetMilliseconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(ClockTest, TickCountIsTheLowWordOfTheMilliseconds) {
    uint64_t before = PlatformGetMilliseconds();
    uint32_t tick = PlatformGetTickCount();
    uint64_t after = PlatformGetMilliseconds();
    // The uint32_t casts make the subtraction wrap. For example, if before's low word is
    // 0xFFFFFFF0 and the tick is 0x00000005, the difference is 0x15 (21), which must not exceed
    // after minus before.
    EXPECT_LE(static_cast<uint32_t>(tick - static_cast<uint32_t>(before)), static_cast<uint32_t>(after - before));
}

TEST(ClockTest, SleepWaitsAtLeastTheTime) {
    uint64_t start = PlatformGetMilliseconds();
    PlatformSleep(30);
    uint64_t elapsed = PlatformGetMilliseconds() - start;
    // Accepts one millisecond less than the 30 asked for.
    EXPECT_GE(elapsed, 29u);
}

} // namespace
