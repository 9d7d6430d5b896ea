// Kernel registration and the cached dispatch, opacity and its stream form, and the list of named blit types.
#include "engine/blit/BlitType.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/BlockStream.h"

#include <gtest/gtest.h>

namespace {

// An empty subclass gives each test its own blit type, with its own kernel list, cached answer and
// opacity, so registrations made here never reach the named types that GetBlitTrans and
// GetBlitNormal return.
class CTestBlitType : public CBlitType {};

// These kernels do nothing; only their addresses matter, because the lookups below are checked by
// comparing the function pointers they return.
void KernelA(CFrameInterface*, const CIntRect&, CFrameInterface*, const CIntRect&, CBlitType*) {}
void KernelB(CFrameInterface*, const CIntRect&, CFrameInterface*, const CIntRect&, CBlitType*) {}
void KernelC(CFrameInterface*, const CIntRect&, CFrameInterface*, const CIntRect&, CBlitType*) {}

// These are the flag bits the tests pass to GetBlitFunctionForFlags: 0x100 with 32-bit
// registrations, 0x40 with 16-bit, 0x20 with 8-bit, and 0x4000 as the screen's not-owned flag. A
// compression value such as 4 is OR-ed into the low bits.
constexpr uint32_t k32 = 0x100, k16 = 0x40, k8 = 0x20, kScreen = 0x4000;

// Registering the same four-part key twice replaces the kernel instead of adding a second entry.
// Three registrations therefore leave two entries, and the 32/0/32/0 lookup answers the later
// KernelC.
TEST(BlitTypeTest, DefaultsAndRegistration) {
    CTestBlitType type;
    EXPECT_EQ(type.GetOpacity(), 1.0f);
    EXPECT_EQ(type.GetOpacityByte(), 255);
    EXPECT_EQ(type.GetOpacityLevel(), 0);
    EXPECT_TRUE(type.GetPalette().empty());
    type.RegisterBlitFunction(32, 0, 32, 0, KernelA);
    type.RegisterBlitFunction(16, 4, 16, 0, KernelB);
    type.RegisterBlitFunction(32, 0, 32, 0, KernelC);
    EXPECT_EQ(type.GetKernelList().GetCount(), 2u);
    EXPECT_EQ(type.FindBlitFunction(32, 0, 32, 0), KernelC);
    EXPECT_EQ(type.FindBlitFunction(16, 4, 16, 0), KernelB);
    // The lookup matches all four parts, so 16/0/16/0 finds nothing even though 16/4/16/0 is
    // registered.
    EXPECT_EQ(type.FindBlitFunction(16, 0, 16, 0), nullptr);
}

TEST(BlitTypeTest, TheLastAnswerIsCachedByFormatKey) {
    CTestBlitType type;
    type.RegisterBlitFunction(32, 0, 32, 0, KernelA);
    EXPECT_EQ(type.GetBlitFunctionForFlags(k32, k32), KernelA);
    // Registration leaves the cache alone, so the same pair answers the cached kernel.
    type.RegisterBlitFunction(32, 0, 32, 0, KernelB);
    EXPECT_EQ(type.GetBlitFunctionForFlags(k32, k32), KernelA);
    // The screen's not-owned flag is not part of the key.
    EXPECT_EQ(type.GetBlitFunctionForFlags(k32, k32 | kScreen), KernelA);
    // A miss is cached too.
    EXPECT_EQ(type.GetBlitFunctionForFlags(k8, k16), nullptr);
    // KernelC now matches 8 into 16, but the cached miss for that same key still answers nullptr.
    type.RegisterBlitFunction(8, 0, 16, 0, KernelC);
    EXPECT_EQ(type.GetBlitFunctionForFlags(k8, k16), nullptr);
    // Another key searches again.
    EXPECT_EQ(type.GetBlitFunctionForFlags(k32, k32), KernelB);
    // The 32-bit search has replaced the cached key, so the 8-into-16 pair is searched afresh and
    // finds KernelC. Only the last key and its answer are held.
    EXPECT_EQ(type.GetBlitFunctionForFlags(k8, k16), KernelC);
    // Compression bits take part in the key.
    type.RegisterBlitFunction(16, 4, 16, 0, KernelA);
    // A source compression value of 4 is part of the key. 16|4 finds the kernel registered with
    // compression 4, while plain 16 into 16 has no kernel.
    EXPECT_EQ(type.GetBlitFunctionForFlags(k16 | 4, k16), KernelA);
    EXPECT_EQ(type.GetBlitFunctionForFlags(k16, k16), nullptr);
}

// Each case gives the requested opacity, the value GetOpacity must return after clamping to 0..1,
// and the expected byte and level.
struct OpacityCase {
    float opacity;
    float stored;
    int byte;
    int level;
};

// The expected bytes are opacity × 255 rounded to the nearest integer, with these halves going to
// the even neighbour: 0.5 gives 127.5 → 128, 0.3 gives 76.5 → 76, and 0.1 gives 25.5 → 26.
// Out-of-range requests clamp first: 1.5 becomes 1.0, and −0.2 becomes 0.0 with level 5.
TEST(BlitTypeTest, OpacityByteAndLevel) {
    InitColorTables();
    const OpacityCase cases[] = {
        {0.5f, 0.5f, 128, 2}, {1.0f, 1.0f, 255, 0},     {0.0f, 0.0f, 0, 5},   {0.3f, 0.3f, 76, 4},
        {0.1f, 0.1f, 26, 5},  {0.999f, 0.999f, 255, 0}, {1.5f, 1.0f, 255, 0}, {-0.2f, 0.0f, 0, 5},
    };
    // A fresh type for each case keeps an earlier opacity from carrying over.
    for (const OpacityCase& c : cases) {
        CTestBlitType type;
        type.SetOpacity(c.opacity);
        EXPECT_EQ(type.GetOpacity(), c.stored) << c.opacity;
        EXPECT_EQ(type.GetOpacityByte(), c.byte) << c.opacity;
        EXPECT_EQ(type.GetOpacityLevel(), c.level) << c.opacity;
    }
}

// The stream holds only the float's four in-memory bytes, with no header. Reading them back
// restores the opacity and recomputes the byte (76) and the level (4).
TEST(BlitTypeTest, StreamFormIsTheFourBytesOfTheOpacity) {
    CTestBlitType written;
    written.SetOpacity(0.3f);
    CBlockStream stream;
    written.WriteToStream(stream);
    ASSERT_EQ(stream.GetLength(), 4u);
    const float value = 0.3f;
    uint8_t expected[4];
    std::memcpy(expected, &value, 4);
    EXPECT_EQ(std::memcmp(stream.GetData(), expected, 4), 0);

    CTestBlitType read;
    ASSERT_TRUE(read.ReadFromStream(stream));
    EXPECT_EQ(read.GetOpacity(), 0.3f);
    EXPECT_EQ(read.GetOpacityByte(), 76);
    EXPECT_EQ(read.GetOpacityLevel(), 4);
    // Nothing left: the opacity stays.
    EXPECT_FALSE(read.ReadFromStream(stream));
    EXPECT_EQ(read.GetOpacity(), 0.3f);
}

// A value read from a stream is clamped as SetOpacity clamps it: 7.0 is stored as 1.0, with byte
// 255.
TEST(BlitTypeTest, AnOpacityOutOfRangeFromAStreamIsClamped) {
    CBlockStream stream;
    const float big = 7.0f;
    stream.AppendBytes(&big, 4);
    CTestBlitType type;
    ASSERT_TRUE(type.ReadFromStream(stream));
    EXPECT_EQ(type.GetOpacity(), 1.0f);
    EXPECT_EQ(type.GetOpacityByte(), 255);
}

// The list order is fixed, with indices 0 to 6 checked by name and count. FindByName ignores case,
// an unlisted type gives −1, and an index past the end gives nullptr.
TEST(BlitTypeListTest, FixedOrder) {
    CBlitTypeList& list = GetBlitTypeList();
    ASSERT_GE(list.GetCount(), 2);
    EXPECT_STREQ(list.GetItemName(0), "Transparent Mask");
    EXPECT_STREQ(list.GetItemName(1), "Normal");
    EXPECT_EQ(list.GetBlitType(0), GetBlitTrans());
    EXPECT_EQ(list.GetBlitType(1), GetBlitNormal());
    EXPECT_STREQ(list.GetItemName(2), "Blend Black Bias");
    EXPECT_STREQ(list.GetItemName(3), "Blend Test Light");
    EXPECT_STREQ(list.GetItemName(4), "Blit As Shadow");
    EXPECT_STREQ(list.GetItemName(5), "Normal Scale");
    EXPECT_STREQ(list.GetItemName(6), "Blend Amplify Light");
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.FindByName("Normal"), 1);
    EXPECT_EQ(list.FindByName("transparent mask"), 0);
    EXPECT_EQ(list.FindByBlitType(GetBlitNormal()), 1);
    CTestBlitType unnamed;
    EXPECT_EQ(list.FindByBlitType(&unnamed), -1);
    EXPECT_EQ(list.GetBlitType(99), nullptr);
}

// An unknown name does not return −1; the lookup ends the process with exit code 255 and prints
// this message.
TEST(BlitTypeListDeathTest, AMissingNameIsFatal) {
    EXPECT_EXIT(GetBlitTypeList().FindByName("Sparkle"), ::testing::ExitedWithCode(255),
                "The game is looking for some data or a file but can not find it");
}

TEST(BlitTypeTest, RegisteredPairs) {
    // "Transparent Mask" has no 24-into-16 kernel; "Normal" none for 32 into 8.
    EXPECT_EQ(GetBlitTrans()->GetBlitFunctionForFlags(0x80, k16), nullptr);
    EXPECT_NE(GetBlitTrans()->GetBlitFunctionForFlags(k32, k16), nullptr);
    EXPECT_EQ(GetBlitNormal()->GetBlitFunctionForFlags(k32, k8), nullptr);
    EXPECT_NE(GetBlitNormal()->GetBlitFunctionForFlags(0x80, k8), nullptr);
    // The kernel counts pin down each named type's registration table, so adding or removing a
    // registration shows up here.
    EXPECT_EQ(GetBlitTrans()->GetKernelList().GetCount(), 20u);
    EXPECT_EQ(GetBlitNormal()->GetKernelList().GetCount(), 22u);
}

} // namespace
