// Clocks over std::chrono::steady_clock, which on Linux counts from system start like the tick count the
// engine expects.
#include "engine/platform/Clock.h"

#include <chrono>
#include <thread>
#include <time.h>

uint64_t PlatformGetMilliseconds() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

uint32_t PlatformGetTickCount() {
    return static_cast<uint32_t>(PlatformGetMilliseconds());
}

uint32_t PlatformGetCoarseTickCount() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0)
        return PlatformGetTickCount();
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void PlatformSleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
