// Tests of the processor class table and of detection on this machine.
#include "engine/object/CpuFeatures.h"

#include "engine/platform/Cpu.h"

#include <gtest/gtest.h>

namespace {

// Each family and model maps to a class from 1 to 10. Families not listed, such as 0 and 7, fall
// back to class 6, and so do the family 6 models from 8 up.
TEST(CpuFeaturesTest, ProcessorClasses) {
    const struct {
        uint32_t family, model;
        int processorClass;
    } cases[] = {{1, 0, 1},  {5, 9, 1},  {6, 1, 2},  {6, 3, 3},  {6, 5, 4},   {6, 7, 5},  {6, 8, 6}, {6, 15, 6},
                 {15, 0, 8}, {15, 2, 8}, {15, 3, 7}, {15, 4, 9}, {15, 6, 10}, {15, 5, 7}, {0, 0, 6}, {7, 1, 6}};
    for (const auto &c : cases) {
        EXPECT_EQ(CCpuFeatures(false, c.family, c.model).GetProcessorClass(), c.processorClass)
            << c.family << "/" << c.model;
    }
    // Features built with no arguments report class 6 and no MMX.
    EXPECT_EQ(CCpuFeatures().GetProcessorClass(), 6) << "a processor without identification";
    EXPECT_FALSE(CCpuFeatures().HasMmx());
}

// The signature's extended model bits count: a processor of family 6 whose low model bits are 7 is one of the
// oldest only when its extended model is 0.
TEST(CpuFeaturesTest, TheClassComesFromTheWholeModelNumber) {
    const struct {
        uint32_t signature, family, model;
        int processorClass;
    } cases[] = {{0x00000673, 6, 0x07, 5},  {0x00090672, 6, 0x97, 6},  {0x000806F8, 6, 0x8F, 6},
                 {0x000A0671, 6, 0xA7, 6},  {0x00000652, 6, 0x05, 4},  {0x00030651, 6, 0x35, 6},
                 {0x00000F48, 15, 0x04, 9}, {0x00010F41, 15, 0x14, 7}, {0x00B00F40, 15, 0x04, 9},
                 {0x00A20F12, 15, 0x21, 7}, {0x00050570, 5, 0x07, 1}};
    for (const auto &c : cases) {
        PlatformCpuInfo info;
        // The expected models put the extended model bits above the low four. 0x00090672 gives
        // model 0x97 instead of 7, and so class 6 instead of 5. For 0x00B00F40 the expected family
        // stays 15.
        PlatformDecodeCpuSignature(c.signature, info);
        EXPECT_EQ(info.family, c.family) << std::hex << c.signature;
        EXPECT_EQ(info.model, c.model) << std::hex << c.signature;
        EXPECT_EQ(CCpuFeatures(false, info.family, info.model).GetProcessorClass(), c.processorClass)
            << std::hex << c.signature;
    }
}

TEST(CpuFeaturesTest, DetectionOnThisMachine) {
    // Each call returns the same object.
    const CCpuFeatures &features = GetCpuFeatures();
    EXPECT_EQ(&features, &GetCpuFeatures());
    int processorClass = GetProcessorClass();
    EXPECT_GE(processorClass, 1);
    EXPECT_LE(processorClass, 10);
#if defined(__x86_64__)
    PlatformCpuInfo info = PlatformQueryCpu();
    EXPECT_TRUE(info.hasIdentification);
    // Feature bit 26 is checked here, which the message names as SSE2.
    EXPECT_TRUE(info.features & (1u << 26)) << "SSE2 is part of x86-64";
    EXPECT_TRUE(features.HasMmx());
#else
    // On other architectures no MMX is reported.
    EXPECT_FALSE(features.HasMmx());
#endif
}

} // namespace
