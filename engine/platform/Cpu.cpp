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
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        info.hasIdentification = true;
        info.family = (a >> 8) & 0xF;
        info.model = (a >> 4) & 0xF;
        info.features = d;
    }
#endif
    return info;
}

bool PlatformMmxRuns(const PlatformCpuInfo &info) {
#if defined(__x86_64__)
    return info.hasIdentification && (info.features & (1u << 23)) != 0;
#else
    (void)info;
    return false;
#endif
}
