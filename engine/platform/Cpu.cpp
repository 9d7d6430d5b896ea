// Processor identification over the compiler's <cpuid.h>; other processors report nothing.
#include "engine/platform/Cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

PlatformCpuInfo PlatformQueryCpu() {
    PlatformCpuInfo info;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int a = 0;
    unsigned int b = 0;
    unsigned int c = 0;
    unsigned int d = 0;
    // When leaf 1 cannot be queried, info keeps its defaults and hasIdentification stays false.
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        info.hasIdentification = true;
        PlatformDecodeCpuSignature(a, info);
        info.features = d;
    }
#endif
    return info;
}

void PlatformDecodeCpuSignature(uint32_t signature, PlatformCpuInfo &info) {
    // For a signature of 0x306A9, the family is (0x306A9 >> 8) & 0xF = 6 and the low model bits
    // are 0xA. Because the family is 6, bits 16 to 19 (3) are added above them, giving model 0x3A.
    info.family = (signature >> 8) & 0xF;
    info.model = (signature >> 4) & 0xF;
    if (info.family == 6 || info.family == 15)
        info.model |= ((signature >> 16) & 0xF) << 4;
}

bool PlatformMmxRuns(const PlatformCpuInfo &info) {
#if defined(__x86_64__)
    return info.hasIdentification && (info.features & (1u << 23)) != 0;
#else
    (void)info;
    return false;
#endif
}
