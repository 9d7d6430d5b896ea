// The named special blit types: black bias (and test light) and the shadow.
#include "engine/blit/BlitAmplifyLight.h"
#include "engine/blit/BlitAsShadow.h"
#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitNormalScale.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Builds an uncompressed frame and copies the bytes to the start of its pixel buffer. The tests
// treat that buffer as width x height x bytes-per-pixel bytes stored row after row, so the vector
// must not be longer than that.
std::unique_ptr<CFrame> Plain(int width, int height, int depth, const std::vector<uint8_t>& bytes) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(width, height, depth);
    std::memcpy(frame->GetPixels(), bytes.data(), bytes.size());
    return frame;
}

// Writes each value low byte first, so 0x1234 becomes 0x34, 0x12, the order Load16 reads back.
std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes;
    for (uint16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

// A one-row compressed frame from the rows of its planes (main, 1..4); empty rows leave a plane out.
std::unique_ptr<CFrame> Compressed(int width, int depth, uint32_t kind,
                                   const std::array<std::vector<uint8_t>, 5>& rows) {
    auto frame = std::make_unique<CFrame>();
    frame->m_Width = static_cast<uint16_t>(width);
    frame->m_Height = 1;
    // The depth flag and the kind (kFrameBanded or kFrameAlphaPlane) together decide how the
    // planes are read.
    frame->m_Flags = GetBitDepthFlag(depth) | kind;
    for (int plane = 0; plane < 5; ++plane) {
        const std::vector<uint8_t>& row = rows[static_cast<size_t>(plane)];
        if (row.empty())
            continue;
        // Each plane is one block: a 4-byte length header that counts itself, followed by the
        // row's bytes.
        auto* block = static_cast<uint8_t*>(std::malloc(4 + row.size()));
        SetPlaneLength(block, static_cast<uint32_t>(4 + row.size()));
        std::memcpy(block + 4, row.data(), row.size());
        // A one-row offset table whose only entry is 4, so row 0 starts just after the header.
        int32_t* table = BuildRowOffsetTable(0, 1);
        table[0] = 4;
        // The main plane takes the place of the frame's own pixels and row table, and the frame's
        // old table is freed first; planes 1 to 4 go to SetPlane instead.
        if (plane == 0) {
            FreeRowOffsetTable(frame->m_RowTable);
            frame->m_Pixels = block;
            frame->m_RowTable = table;
        } else {
            frame->SetPlane(plane, block, table);
        }
    }
    return frame;
}

// The destination's full rectangle is used for both frames, so the source must be at least as
// large. ASSERT_NE fails the test but returns only from Draw when the type has no kernel for this
// pair of depths.
void Draw(CBlitType* type, CFrame& source, CFrame& dest) {
    const CIntRect rect{0, 0, dest.GetWidth(), dest.GetHeight()};
    BlitKernel kernel = type->GetBlitFunction(&source, &dest);
    ASSERT_NE(kernel, nullptr);
    kernel(&source, rect, &dest, rect, type);
}

class NamedBlitTypesTest : public ::testing::Test {
protected:
    // InitColorTables runs before every test, so no test depends on another having set up the
    // colour tables.
    void SetUp() override { InitColorTables(); }
};

TEST_F(NamedBlitTypesTest, BlackBiasSixteenBits) {
    // The named types are shared objects, so each opacity change in this test is set back to 1.0
    // before it ends.
    CBlitType* type = GetBlitBlackBias();
    // Opaque: an exact copy, zero pixels included.
    auto source = Plain(4, 1, 16, Bytes16({0, 0x1234, 0, 0xFFFF}));
    auto dest = Plain(4, 1, 16, Bytes16({7, 7, 7, 7}));
    Draw(type, *source, *dest);
    EXPECT_EQ(std::memcmp(dest->GetPixels(), source->GetPixels(), 8), 0);

    // Byte 255 but not exactly 1.0: four pixels reach the source, three stop one step short.
    type->SetOpacity(0.999f);
    auto white4 = Plain(4, 1, 16, Bytes16({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    auto black4 = Plain(4, 1, 16, Bytes16({0, 0, 0, 0}));
    Draw(type, *white4, *black4);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Load16(black4->GetPixels() + 2 * x), 0xFFFF);
    auto white3 = Plain(3, 1, 16, Bytes16({0xFFFF, 0xFFFF, 0xFFFF}));
    auto black3 = Plain(3, 1, 16, Bytes16({0, 0, 0}));
    Draw(type, *white3, *black3);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Load16(black3->GetPixels() + 2 * x), 0xF7DE);

    // Byte 0 keeps every pixel.
    type->SetOpacity(0.0f);
    auto kept = Plain(5, 1, 16, Bytes16({1, 2, 3, 4, 5}));
    auto white5 = Plain(5, 1, 16, Bytes16({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    Draw(type, *white5, *kept);
    // Offsets 0 and 8 are the low bytes of the first and fifth 16-bit pixels, which still hold 1
    // and 5.
    EXPECT_EQ(kept->GetPixels()[0], 1);
    EXPECT_EQ(kept->GetPixels()[8], 5);
    type->SetOpacity(1.0f);

    // A 24-bit source has no kernel into 16 bits.
    CFrame source24, dest16;
    // Single-pixel frames are enough here, since only the choice of kernel is checked.
    source24.AllocateAndBuildRows(1, 1, 24);
    dest16.AllocateAndBuildRows(1, 1, 16);
    EXPECT_EQ(type->GetBlitFunction(&source24, &dest16), nullptr);
}

TEST_F(NamedBlitTypesTest, TestLightIsASecondBlackBias) {
    CBlitType* bias = GetBlitBlackBias();
    CBlitType* light = GetBlitTestLight();
    // The two getters return distinct objects, each with its own opacity.
    ASSERT_NE(bias, light);
    light->SetOpacity(0.5f);
    // Setting the test light's opacity must leave black bias at its default.
    EXPECT_EQ(bias->GetOpacity(), 1.0f);
    bias->SetOpacity(0.5f);
    auto source = Plain(5, 1, 16, Bytes16({0xFFFF, 0x1234, 0xF800, 0x07E0, 0x001F}));
    auto a = Plain(5, 1, 16, Bytes16({0, 0x8888, 0x1111, 0x2222, 0xFFFF}));
    auto b = Plain(5, 1, 16, Bytes16({0, 0x8888, 0x1111, 0x2222, 0xFFFF}));
    Draw(bias, *source, *a);
    Draw(light, *source, *b);
    // 10 bytes is all five 16-bit pixels: both types must give identical results at the same
    // opacity.
    EXPECT_EQ(std::memcmp(a->GetPixels(), b->GetPixels(), 10), 0);
    bias->SetOpacity(1.0f);
    light->SetOpacity(1.0f);
}

TEST_F(NamedBlitTypesTest, BlackBiasEightBitsMixThroughTheLookupTable) {
    CBlitType* type = GetBlitBlackBias();
    auto source = Plain(3, 1, 8, {1, 2, 3});
    auto dest = Plain(3, 1, 8, {10, 20, 30});
    // Without a table nothing is drawn.
    Draw(type, *source, *dest);
    EXPECT_EQ(dest->GetPixels()[0], 10);

    // GetPalette hands back the type's own vector, so resizing it here installs the mix table the
    // 8-bit kernels read.
    std::vector<uint8_t>& table = type->GetPalette();
    table.resize(65536);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>((i >> 8) + 2 * (i & 0xFF));
    Draw(type, *source, *dest);
    EXPECT_EQ(dest->GetPixels()[0], 1 + 20);
    EXPECT_EQ(dest->GetPixels()[2], 3 + 60);
    // Drawing must leave g_CurrentPalette unset.
    EXPECT_EQ(g_CurrentPalette, nullptr);

    // Compressed: the main plane is layer 1 (table[s x 256 + d]); plane 4 is layer 2 (table[d]).
    auto compressed = Compressed(
        2, 8, kFrameBanded, {std::vector<uint8_t>{0x41, 5, 0x81}, {}, {}, {}, std::vector<uint8_t>{0x81, 0x41, 9}});
    // Opacities 1.0 down to 0.1 map to levels 0 to 5, as the ASSERT checks at each step.
    for (int level = 0; level <= 5; ++level) {
        const float opacities[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.1f};
        type->SetOpacity(opacities[level]);
        ASSERT_EQ(type->GetOpacityLevel(), level);
        // A fresh target each level, so every draw starts from destination values 4 and 6.
        auto target = Plain(2, 1, 8, {4, 6});
        Draw(type, *compressed, *target);
        // The main plane is drawn with layer level + 1, plane 4 with layer level + 2; layers past 5 are not drawn.
        const int main = level == 0 ? 5 + 2 * 4 : level <= 4 ? 2 * 4 : 4;
        // Plane 4 uses layer level + 2, which is at most 5 only up to level 3, giving table[6] =
        // 12; after that the 6 stays.
        const int fourth = level <= 3 ? 2 * 6 : 6;
        EXPECT_EQ(target->GetPixels()[0], main) << level;
        EXPECT_EQ(target->GetPixels()[1], fourth) << level;
    }
    type->SetOpacity(1.0f);
    // Clearing the table brings back the "no table, nothing drawn" state for later tests that use
    // the shared type.
    table.clear();
}

TEST_F(NamedBlitTypesTest, ShadowThirtyTwoBits) {
    CBlitType* shadow = GetBlitAsShadow();
    auto source = Plain(4, 1, 32, {9, 9, 9, 7, 9, 9, 9, 8, 9, 9, 9, 255, 9, 9, 9, 15});
    auto dest = Plain(4, 1, 32, std::vector<uint8_t>(16, 255));
    Draw(shadow, *source, *dest);
    // The source's fourth byte decides the result: pixel 0, with 7 there, is left white. The other
    // three are darkened by different amounts and their fourth byte becomes 0.
    const std::vector<uint8_t> expected = {255, 255, 255, 255, 251, 251, 251, 0, 155, 155, 155, 0, 249, 249, 249, 0};
    EXPECT_EQ(std::vector<uint8_t>(dest->GetPixels(), dest->GetPixels() + 16), expected);

    shadow->SetOpacity(0.5f);
    auto faded = Plain(4, 1, 32, std::vector<uint8_t>(16, 255));
    Draw(shadow, *source, *faded);
    // Opacity is restored straight after the draw so that a failed check cannot leave the shared
    // shadow faded.
    shadow->SetOpacity(1.0f);
    // Alpha 255 becomes 128 (c = 205); alpha 15 becomes 7 and leaves the pixel.
    EXPECT_EQ(faded->GetPixels()[8], (255 * 205) >> 8);
    EXPECT_EQ(faded->GetPixels()[11], 0);
    // Pixel 3 keeps 255 in both its colour bytes and its fourth byte.
    EXPECT_EQ(faded->GetPixels()[12], 255);
    EXPECT_EQ(faded->GetPixels()[15], 255);

    CFrame plain16, dest16;
    plain16.AllocateAndBuildRows(1, 1, 16);
    dest16.AllocateAndBuildRows(1, 1, 16);
    // An uncompressed 16-bit source has no shadow kernel.
    EXPECT_EQ(shadow->GetBlitFunction(&plain16, &dest16), nullptr);
}

TEST_F(NamedBlitTypesTest, ShadowOfCompressedSprites) {
    // Opaque: a fill of 5 then a literal of 1; translucent: a literal of four alphas 255, 128, 60, 3 and a fill of
    // three with alpha 200.
    std::vector<uint8_t> main = {0x05, 0x11, 0x22, 0x41, 0x33, 0x44, 0x87};
    std::vector<uint8_t> colours = {0x86, 0x44, 1, 0, 2, 0, 3, 0, 4, 0, 0x03, 5, 0};
    std::vector<uint8_t> alphas = {255, 128, 60, 3, 200};
    // Plane 3 holds the alphas and plane 4 the colours of the translucent runs.
    auto source = Compressed(13, 16, kFrameAlphaPlane, {main, {}, {}, alphas, colours});
    const uint16_t white = 0xFFFF;
    // Both kernels are called directly rather than through GetBlitFunction, so the plain and the
    // MMX form are each checked on the same source.
    for (BlitKernel kernel : {BlitShadowRle16To16, BlitShadowRle16To16Mmx}) {
        const bool mmx = kernel == BlitShadowRle16To16Mmx;
        auto dest =
            Plain(13, 1, 16,
                  Bytes16({white, white, white, white, white, white, white, white, white, white, white, white, white}));
        kernel(source.get(), {0, 0, 13, 1}, dest.get(), {0, 0, 13, 1}, GetBlitAsShadow());
        // A kernel call must not change the type's opacity.
        EXPECT_EQ(GetBlitAsShadow()->GetOpacity(), 1.0f);
        const uint8_t* d = dest->GetPixels();
        // Opaque pixels: BlendRGB565(white, black, 100) = red and blue 19, green 38; the four-pixel form agrees.
        const uint16_t darkened = static_cast<uint16_t>(19 << 11 | 38 << 5 | 19);
        // Pixels 0 to 5 are the fill of 5 and the literal of 1.
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Load16(d + 2 * x), darkened) << x;
        const int alphaValues[4] = {255, 128, 60, 3};
        for (int i = 0; i < 4; ++i) {
            const int a = alphaValues[i];
            // The two forms weigh alpha differently. For a = 255, the MMX form gives 25500 >> 8 =
            // 99 with a rounded blend, while the plain form gives 25500 / 255 = 100. For a = 60
            // both give 23.
            const uint16_t expected =
                mmx ? BlendRGB565Rounded(white, 0, (a * 100) >> 8) : BlendRGB565(white, 0, a * 100 / 255);
            EXPECT_EQ(Load16(d + 2 * (6 + i)), expected) << i;
        }
        // The three fill pixels with alpha 200 weigh (200 x 100) >> 8 = 78 in both forms.
        for (int x = 10; x < 13; ++x)
            EXPECT_EQ(Load16(d + 2 * x), BlendRGB565(white, 0, (200 * 100) >> 8)) << x;
    }

    // Faded: opaque runs weigh floor(o x 100 / 255), translucent ones floor(row[a] x 100 / 255).
    GetBlitAsShadow()->SetOpacity(0.5f);
    // 26 bytes of 0xFF make 13 white 16-bit pixels.
    auto dest = Plain(13, 1, 16, std::vector<uint8_t>(26, 0xFF));
    BlitShadowRle16To16Mmx(source.get(), {0, 0, 13, 1}, dest.get(), {0, 0, 13, 1}, GetBlitAsShadow());
    GetBlitAsShadow()->SetOpacity(1.0f);
    EXPECT_EQ(Load16(dest->GetPixels()), BlendRGB565(white, 0, 128 * 100 / 255));
    // Pixel 6, alpha 255, first becomes 255 x 128 / 255 = 128, then weighs 128 x 100 / 255 = 50.
    // Pixel 12, alpha 200, becomes 100 and weighs 39.
    EXPECT_EQ(Load16(dest->GetPixels() + 2 * 6), BlendRGB565(white, 0, (255 * 128 / 255) * 100 / 255));
    EXPECT_EQ(Load16(dest->GetPixels() + 2 * 12), BlendRGB565(white, 0, (200 * 128 / 255) * 100 / 255));
}

TEST_F(NamedBlitTypesTest, ScaleSteps) {
    // The steps are 16.16 fixed point, source pixels per destination pixel: 4 into 8 is 0.5 =
    // 32768, 3 into 2 is 1.5 = 98304, equal sizes are 1.0 = 65536.
    EXPECT_EQ(ScaleStep(4, 8), 32768u);
    EXPECT_EQ(ScaleStep(3, 2), 98304u);
    EXPECT_EQ(ScaleStep(5, 5), 65536u);
    // NormalScale reports that it does not draw unscaled, while Normal does.
    EXPECT_FALSE(GetBlitNormalScale()->DrawsUnscaled());
    EXPECT_TRUE(GetBlitNormal()->DrawsUnscaled());
}

TEST_F(NamedBlitTypesTest, ScaleSamples) {
    CBlitType* scale = GetBlitNormalScale();
    std::vector<uint8_t> pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    auto source = Plain(4, 4, 8, pixels);
    auto dest = Plain(8, 8, 8, std::vector<uint8_t>(64, 0));
    // The kernel is fetched and called at once, so a missing kernel would crash rather than fail.
    // Destination (5, 3) reads source (2, 1), index 6, value 7.
    scale->GetBlitFunction(source.get(), dest.get())(source.get(), {0, 0, 4, 4}, dest.get(), {0, 0, 8, 8}, scale);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dest->GetRow(y)[x], pixels[static_cast<size_t>((y / 2) * 4 + x / 2)]) << x << "," << y;

    // Three columns into two: columns 0 and 1. Equal sizes from row 1: a plain copy.
    auto narrow = Plain(2, 3, 8, std::vector<uint8_t>(6, 0));
    // The step is 1.5: destination column 1 reads source column floor(1.5) = 1. Rows start at
    // source row 1, so row 0 gives pixels[4] = 5 and pixels[5] = 6, and row 2, column 1 gives
    // pixels[13] = 14.
    scale->GetBlitFunction(source.get(), narrow.get())(source.get(), {0, 1, 3, 4}, narrow.get(), {0, 0, 2, 3}, scale);
    EXPECT_EQ(narrow->GetRow(0)[0], 5);
    EXPECT_EQ(narrow->GetRow(0)[1], 6);
    EXPECT_EQ(narrow->GetRow(2)[1], 14);

    // 32 bits: blue, green and red, the fourth byte stays.
    auto colour = Plain(1, 1, 32, {1, 2, 3, 4});
    // The destination is prefilled with 9 so that the untouched fourth byte stays visible.
    auto wide = Plain(3, 1, 32, std::vector<uint8_t>(12, 9));
    scale->GetBlitFunction(colour.get(), wide.get())(colour.get(), {0, 0, 1, 1}, wide.get(), {0, 0, 3, 1}, scale);
    EXPECT_EQ(std::vector<uint8_t>(wide->GetPixels(), wide->GetPixels() + 12),
              (std::vector<uint8_t>{1, 2, 3, 9, 1, 2, 3, 9, 1, 2, 3, 9}));
}

TEST_F(NamedBlitTypesTest, ScaleNeverSamplesPastTheSourceRectangle) {
    // A one-pixel source at column 700 stretched over 1000 pixels: the rectangle's offset, read as a fraction,
    // would carry the last samples to column 701, outside the frame.
    std::vector<uint8_t> pixels(701, 0);
    pixels[700] = 42;
    auto source = Plain(701, 1, 8, pixels);
    auto dest = Plain(1000, 1, 8, std::vector<uint8_t>(1000, 0));
    CBlitType* scale = GetBlitNormalScale();
    // With a step near 65536 / 1000, the last sample 700 + 999 x step passes 65536 and would add
    // one column. The sampler must clamp to from.right - 1.
    scale->GetBlitFunction(source.get(), dest.get())(source.get(), {700, 0, 701, 1}, dest.get(), {0, 0, 1000, 1},
                                                     scale);
    for (int x = 0; x < 1000; ++x)
        ASSERT_EQ(dest->GetPixels()[x], 42) << x;
}

// The destination a scale gives when every destination pixel, row by row and left to right, reads the
// source pixel its step falls on in the frames as they are at that moment (source and destination may be one
// frame). Blue, green and red only for 32-bit destinations.
void ScaleByPixel(CFrame& source, const CIntRect& from, CFrame& dest, const CIntRect& to) {
    const int sb = source.GetBytesPerPixel(), db = dest.GetBytesPerPixel();
    // 16.16 steps for each axis, from the rectangle sizes.
    const uint32_t stepX = ScaleStep(from.right - from.left, to.right - to.left);
    const uint32_t stepY = ScaleStep(from.bottom - from.top, to.bottom - to.top);
    const uint32_t left = static_cast<uint32_t>(from.left), top = static_cast<uint32_t>(from.top);
    for (int j = 0; j < to.bottom - to.top; ++j)
        for (int i = 0; i < to.right - to.left; ++i) {
            // The column is left plus the whole part of left + i x step, so the rectangle's offset
            // is also added into the fraction. The min keeps every sample inside the source
            // rectangle.
            const int x =
                std::min(static_cast<int>(left + ((left + static_cast<uint32_t>(i) * stepX) >> 16)), from.right - 1);
            const int y =
                std::min(static_cast<int>(top + ((top + static_cast<uint32_t>(j) * stepY) >> 16)), from.bottom - 1);
            const uint8_t* s = source.GetRow(y) + x * sb;
            uint8_t* d = dest.GetRow(to.top + j) + (to.left + i) * db;
            // Only an 8-bit source into a 16-bit destination converts, through g_PaletteTo565.
            // Every other pair copies the smaller pixel size, at most three bytes, so a 24-bit
            // source fills only blue, green and red of a 32-bit pixel. memmove allows source and
            // destination to be one frame.
            if (sb == 1 && db == 2)
                Store16(d, g_PaletteTo565[*s]);
            else
                std::memmove(d, s, static_cast<size_t>(std::min(std::min(sb, db), 3)));
        }
}

std::unique_ptr<CFrame> RandomPlain(int width, int height, int depth, std::mt19937& random) {
    // Exactly width x height x bytes-per-pixel random bytes, which fill the whole buffer.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * (depth / 8));
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return Plain(width, height, depth, bytes);
}

TEST_F(NamedBlitTypesTest, ScaleMatchesSamplingPixelByPixel) {
    std::array<uint8_t, 768> palette{};
    // Fixed seeds make every failing round reproducible.
    std::mt19937 random(41);
    for (uint8_t& b : palette)
        b = static_cast<uint8_t>(random());
    Build16BitPaletteTables(palette.data());
    const struct { int sourceDepth, destDepth; } pairs[] = {{8, 8}, {8, 16}, {16, 16}, {24, 24}, {24, 32}, {32, 32}};
    CBlitType* scale = GetBlitNormalScale();
    for (const auto& pair : pairs)
        for (int round = 0; round < 40; ++round) {
            auto source = RandomPlain(70, 50, pair.sourceDepth, random);
            auto dest = RandomPlain(90, 80, pair.destDepth, random);
            // Expected starts as a copy of dest, so every pixel outside `to` must come out
            // unchanged in both.
            auto expected =
                Plain(90, 80, pair.destDepth,
                      std::vector<uint8_t>(dest->GetPixels(), dest->GetPixels() + 90 * 80 * dest->GetBytesPerPixel()));
            CIntRect from, to;
            // fl is 0 to 59 and the right edge is fl + 1 to 70, so `from` has at least one column
            // and fits the 70-wide frame. Rows and the 90x80 destination are bounded the same way.
            const int fl = static_cast<int>(random() % 60), ft = static_cast<int>(random() % 40);
            from.Set(fl, ft, fl + 1 + static_cast<int>(random() % (70 - fl)),
                     ft + 1 + static_cast<int>(random() % (50 - ft)));
            const int tl = static_cast<int>(random() % 80), tt = static_cast<int>(random() % 70);
            to.Set(tl, tt, tl + 1 + static_cast<int>(random() % (90 - tl)),
                   tt + 1 + static_cast<int>(random() % (80 - tt)));
            ScaleByPixel(*source, from, *expected, to);
            scale->GetBlitFunction(source.get(), dest.get())(source.get(), from, dest.get(), to, scale);
            ASSERT_EQ(std::memcmp(dest->GetPixels(), expected->GetPixels(), 90 * 80 * dest->GetBytesPerPixel()), 0)
                << pair.sourceDepth << " to " << pair.destDepth << " round " << round;
        }

    // 32-bit pictures doubled both ways, at widths that end inside and past whole vectors.
    for (int width : {1, 3, 4, 8, 13, 33, 41}) {
        auto source = RandomPlain(50, 12, 32, random);
        auto dest = RandomPlain(100, 30, 32, random);
        auto expected = Plain(100, 30, 32, std::vector<uint8_t>(dest->GetPixels(), dest->GetPixels() + 100 * 30 * 4));
        // width columns and 5 rows, drawn into 2 x width columns and 10 rows: doubled on both
        // axes.
        const CIntRect from{5, 2, 5 + width, 7};
        const CIntRect to{3, 1, 3 + 2 * width, 11};
        ScaleByPixel(*source, from, *expected, to);
        scale->GetBlitFunction(source.get(), dest.get())(source.get(), from, dest.get(), to, scale);
        ASSERT_EQ(std::memcmp(dest->GetPixels(), expected->GetPixels(), 100 * 30 * 4), 0) << "doubled " << width;
    }

    // Stretched within one frame over itself: every pixel reads the source as the pixels before it left it,
    // so no row may be copied from the one above.
    for (int depth : {8, 16, 24})
        for (int round = 0; round < 20; ++round) {
            auto frame = RandomPlain(60, 60, depth, random);
            const size_t bytes = 60 * 60 * frame->GetBytesPerPixel();
            auto expected = Plain(60, 60, depth, std::vector<uint8_t>(frame->GetPixels(), frame->GetPixels() + bytes));
            const int x = static_cast<int>(random() % 20), y = static_cast<int>(random() % 20);
            // The source is 10 to 19 pixels on a side and the target 30 to 39, placed within 4
            // pixels of the source's corner. This makes an enlargement over its own source, where
            // reading pixels that were already written would show.
            const CIntRect from{x, y, x + 10 + static_cast<int>(random() % 10),
                                y + 10 + static_cast<int>(random() % 10)};
            const CIntRect to{x + static_cast<int>(random() % 5), y + static_cast<int>(random() % 5),
                              x + 30 + static_cast<int>(random() % 10), y + 30 + static_cast<int>(random() % 10)};
            // The reference uses expected as both source and destination, matching the in-place
            // kernel call below.
            ScaleByPixel(*expected, from, *expected, to);
            scale->GetBlitFunction(frame.get(), frame.get())(frame.get(), from, frame.get(), to, scale);
            ASSERT_EQ(std::memcmp(frame->GetPixels(), expected->GetPixels(), bytes), 0) << depth << " round " << round;
        }
}

// 32-bit scales at the factors a picture is drawn at (enlarged by 4/3, 3/2, 2 and more, reduced to 1/2, 1/3 and
// below), over odd widths and heights, rectangles that end at the source frame's right edge (where a vector of eight
// or sixteen source pixels from the first sample would run past the row) and destinations set in from the frame's
// edges, with the eight-wide instructions and without: the same pixels as sampling pixel by pixel.
TEST_F(NamedBlitTypesTest, Scale32AtEveryFactorMatchesSamplingPixelByPixel) {
    // The flag is saved so that it can be restored at the end. The AVX2 round runs only if the
    // flag was already set.
    const bool wide = g_BlitUseAvx2;
    std::mt19937 random(43);
    const struct {
        int numerator, denominator;
    } factors[] = {{4, 3}, {3, 2}, {2, 1}, {5, 2}, {7, 1}, {1, 1}, {7, 8}, {2, 3}, {1, 2}, {9, 20}, {1, 3}, {1, 5}};
    for (bool useAvx2 : {false, true}) {
        if (useAvx2 && !wide)
            continue;
        g_BlitUseAvx2 = useAvx2;
        for (const auto& factor : factors)
            for (int sourceWidth : {1, 3, 7, 8, 9, 15, 16, 17, 31, 45, 61}) {
                const int sourceHeight = 1 + static_cast<int>(random() % 13);
                // The source rectangle ends at the frame's right edge, or one pixel before it.
                const int spare = static_cast<int>(random() % 3);
                auto source = RandomPlain(sourceWidth + spare + 2, sourceHeight + 2, 32, random);
                const int sourceLeft = spare + 2 - static_cast<int>(random() % 2);
                const CIntRect from{sourceLeft, 1, sourceLeft + sourceWidth, 1 + sourceHeight};
                // Sizes round down with a floor of one pixel: a 1-wide source at 1/3 gives 0,
                // raised to 1.
                const int width = std::max(1, sourceWidth * factor.numerator / factor.denominator);
                const int height = std::max(1, sourceHeight * factor.numerator / factor.denominator);
                // The destination is 5 wider and 4 taller, and `to` starts at (3, 2), leaving a
                // border that must stay as it was.
                auto dest = RandomPlain(width + 5, height + 4, 32, random);
                const size_t bytes = static_cast<size_t>(width + 5) * (height + 4) * 4;
                auto expected = Plain(width + 5, height + 4, 32,
                                      std::vector<uint8_t>(dest->GetPixels(), dest->GetPixels() + bytes));
                const CIntRect to{3, 2, 3 + width, 2 + height};
                ScaleByPixel(*source, from, *expected, to);
                GetBlitNormalScale()->GetBlitFunction(source.get(), dest.get())(source.get(), from, dest.get(), to,
                                                                                GetBlitNormalScale());
                ASSERT_EQ(std::memcmp(dest->GetPixels(), expected->GetPixels(), bytes), 0)
                    << factor.numerator << "/" << factor.denominator << " from width " << sourceWidth
                    << (useAvx2 ? " (AVX2)" : "");
            }
    }
    g_BlitUseAvx2 = wide;
}

TEST_F(NamedBlitTypesTest, AmplifyTables) {
    GetBlitAmplifyLight();
    // The blue table is indexed by destination channel first, then source channel.
    auto v = [](int d, int s) { return AmplifyBlueTable[d][s]; };
    EXPECT_EQ(v(0, 20), 0);
    EXPECT_EQ(v(13, 0), 13);
    EXPECT_EQ(v(16, 31), 31);
    EXPECT_EQ(v(10, 15), 15);
    EXPECT_EQ(v(10, 31), 20);
    // The red and green tables hold the same amplified value as blue, shifted left by 11 and by 6.
    EXPECT_EQ(AmplifyRedTable[10][31], 20 << 11);
    EXPECT_EQ(AmplifyGreenTable[10][31], 20 << 6);
}

TEST_F(NamedBlitTypesTest, AmplifyCompressedSprites) {
    CBlitType* amplify = GetBlitAmplifyLight();
    // Opaque literal: black, full red, full green; translucent fill of 2 with alpha 1.
    const uint16_t dr = 10 << 11 | 0x3F << 5 | 16;
    std::vector<uint8_t> main = {0x43, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x82};
    std::vector<uint8_t> colours = {0x83, 0x02, 0x34, 0x12};
    auto source = Compressed(5, 16, kFrameAlphaPlane, {main, {}, {}, {1}, colours});
    auto dest = Plain(5, 1, 16, Bytes16({dr, dr, dr, dr, dr}));
    Draw(amplify, *source, *dest);
    const uint8_t* d = dest->GetPixels();
    EXPECT_EQ(Load16(d), (10 << 11 | 0x3E << 5 | 16)); // a black source keeps the channels, green loses its low bit
    // Full source red takes red from 10 to 20, the value AmplifyRedTable[10][31] gives. The two
    // translucent fill pixels come out white.
    EXPECT_EQ(Load16(d + 2), (20 << 11 | 0x3E << 5 | 16));
    EXPECT_EQ(Load16(d + 4), (10 << 11 | 0x3E << 5 | 16));
    EXPECT_EQ(Load16(d + 6), 0xFFFF);
    EXPECT_EQ(Load16(d + 8), 0xFFFF);

    amplify->SetOpacity(0.5f);
    auto faded = Plain(5, 1, 16, Bytes16({dr, dr, dr, dr, dr}));
    Draw(amplify, *source, *faded);
    amplify->SetOpacity(1.0f);
    // At half opacity the black source pixel gives BlendRGB565(dr, 0, 128), while the fill pixel
    // stays white.
    EXPECT_EQ(Load16(faded->GetPixels()), BlendRGB565(dr, 0, 128));
    EXPECT_EQ(Load16(faded->GetPixels() + 6), 0xFFFF);

    CFrame source24, source16, dest32;
    source24.AllocateAndBuildRows(1, 1, 24);
    source16.AllocateAndBuildRows(1, 1, 16);
    dest32.AllocateAndBuildRows(1, 1, 32);
    // Neither a 24-bit nor an uncompressed 16-bit source has an amplify kernel into 32 bits.
    EXPECT_EQ(amplify->GetBlitFunction(&source24, &dest32), nullptr);
    EXPECT_EQ(amplify->GetBlitFunction(&source16, &dest32), nullptr);
}

} // namespace
