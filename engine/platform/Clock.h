// The platform's clocks: a monotonic millisecond clock that never wraps, the 32-bit millisecond tick count
// that wraps about every 49.7 days, and sleeping.
#pragma once

#include <cstdint>

// Milliseconds on a monotonic clock (since some fixed moment, typically system start); never goes back.
uint64_t PlatformGetMilliseconds();

// The same clock cut to 32 bits: callers compare ticks by unsigned subtraction, which survives the wrap.
uint32_t PlatformGetTickCount();

// The tick count from a clock that the system updates every few milliseconds: far cheaper to read, for
// bookkeeping that asks it very often and needs no finer time (when an item of a list was last used).
uint32_t PlatformGetCoarseTickCount();

void PlatformSleep(uint32_t milliseconds);
