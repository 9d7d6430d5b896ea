// What the processor reports about itself: family, model and the feature bits of identification function 1.
#pragma once

#include <cstdint>

struct PlatformCpuInfo {
    bool hasIdentification = false; // false on processors without the x86 identification instruction
    uint32_t family = 0;            // bits 8 to 11 of the first result
    uint32_t model = 0;             // bits 4 to 7 of the first result, with bits 16 to 19 above them (families 6, 15)
    uint32_t features = 0;          // the fourth result (bit 23 MMX, bit 26 SSE2)
};

PlatformCpuInfo PlatformQueryCpu();

// Family and model from the first result of identification function 1 (the processor signature). Families 6 and
// 15 carry the model's high four bits in bits 16 to 19: without them a current processor whose low model bits
// happen to be 7 would pass for one of the oldest.
void PlatformDecodeCpuSignature(uint32_t signature, PlatformCpuInfo &info);

// Whether MMX instructions run here. Every x86-64 processor has MMX, so this is the reported feature bit there
// and false everywhere else.
bool PlatformMmxRuns(const PlatformCpuInfo &info);
