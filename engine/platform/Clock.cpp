// Clocks over std::chrono::steady_clock, which on Linux counts from system start like the tick count the
// engine expects.
#include "engine/platform/Clock.h"

#include <chrono>
#include <thread>

uint64_t PlatformGetMilliseconds() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

uint32_t PlatformGetTickCount() {
    return static_cast<uint32_t>(PlatformGetMilliseconds());
}

void PlatformSleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
