// What the processor reports about itself: family, model and the feature bits of identification function 1.
#pragma once

#include <cstdint>

struct PlatformCpuInfo {
    bool hasIdentification = false; // false on processors without the x86 identification instruction
    uint32_t family = 0;            // bits 8 to 11 of the first result
    uint32_t model = 0;             // bits 4 to 7 of the first result
    uint32_t features = 0;          // the fourth result (bit 23 MMX, bit 26 SSE2)
};

PlatformCpuInfo PlatformQueryCpu();

// Whether MMX instructions run here. Every x86-64 processor has MMX, so this is the reported feature bit there
// and false everywhere else.
bool PlatformMmxRuns(const PlatformCpuInfo &info);
