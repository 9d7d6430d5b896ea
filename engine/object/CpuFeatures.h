// The processor's instruction sets as the blitters need them, and the processor class used for defaults.
#pragma once

#include <cstdint>

class CCpuFeatures {
public:
    // A record for a processor without identification: nothing usable, family and model 0.
    CCpuFeatures() = default;
    CCpuFeatures(bool mmxUsable, uint32_t family, uint32_t model)
        : m_MmxUsable(mmxUsable), m_Family(family), m_Model(model) {}

    // Whether the blitters may choose their MMX kernels.
    bool HasMmx() const { return m_MmxUsable; }
    uint32_t GetFamily() const { return m_Family; }
    uint32_t GetModel() const { return m_Model; }
    // 1 (oldest) to 10, from the family and the whole model number (extended model bits included).
    int GetProcessorClass() const;

private:
    bool m_MmxUsable = false;
    uint32_t m_Family = 0;
    uint32_t m_Model = 0;
};

// The process's record, filled from the processor on the first call.
const CCpuFeatures &GetCpuFeatures();
int GetProcessorClass();
