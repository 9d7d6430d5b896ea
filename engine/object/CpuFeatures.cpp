// Processor detection happens once; the class table maps the families and models of the processors the game
// was tuned on, and everything newer or unknown counts as a middle class. The model is the whole model number,
// extended bits included (PlatformDecodeCpuSignature), so a current processor never matches an old one's entry.
#include "engine/object/CpuFeatures.h"

#include "engine/platform/Cpu.h"

int CCpuFeatures::GetProcessorClass() const {
    if (m_Family >= 1 && m_Family <= 5) {
        return 1;
    }
    if (m_Family == 6) {
        switch (m_Model) {
        case 1:
            return 2;
        case 3:
            return 3;
        case 5:
            return 4;
        case 7:
            return 5;
        default:
            return 6;
        }
    }
    if (m_Family == 15) {
        switch (m_Model) {
        case 0:
        case 1:
        case 2:
            return 8;
        case 4:
            return 9;
        case 6:
            return 10;
        default:
            return 7;
        }
    }
    return 6;
}

const CCpuFeatures &GetCpuFeatures() {
    static const CCpuFeatures features = [] {
        PlatformCpuInfo info = PlatformQueryCpu();
        if (!info.hasIdentification) {
            return CCpuFeatures();
        }
        return CCpuFeatures(PlatformMmxRuns(info), info.family, info.model);
    }();
    return features;
}

int GetProcessorClass() {
    return GetCpuFeatures().GetProcessorClass();
}
