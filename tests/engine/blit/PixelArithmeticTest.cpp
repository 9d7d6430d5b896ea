// The blend formulas, the four-pixel 565 blends against their plain form, line clipping and row tables.
#include "engine/blit/PixelArithmetic.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(PixelArithmeticTest, Blend565Cases) {
    // The plain 565 blend shortens weight 255 to 31 of 32 for red and blue (255 >> 3) and to 63 of
    // 64 for green (255 >> 2), then truncates. Black blended toward white therefore stops one step
    // short: 0xF7DE is red 30, green 62, blue 30.
    EXPECT_EQ(BlendRGB565(0x0000, 0xFFFF, 255), 0xF7DE);
    // The rounded form reaches the source exactly at weight 255.
    EXPECT_EQ(BlendRGB565Rounded(0x0000, 0xFFFF, 255), 0xFFFF);
    // One group is four 16-bit pixels, eight bytes. The four-pixel fill uses the rounded formula,
    // so it reaches 0xFFFF where the plain blend gives 0xF7DE.
    uint8_t pixels[8] = {};
    FillBlendRGB565x4(pixels, 0xFFFF, 255, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Load16(pixels + 2 * i), 0xFFFF);
    EXPECT_EQ(BlendRGB565(0x1234, 0xFEDC, 0), 0x1234);
    // Weight 4: only green moves (4 >> 3 = 0, 4 >> 2 = 1), one step down where the source's green is lower.
    EXPECT_EQ(BlendRGB565(0x07E0, 0x0000, 4), 0x07C0);
    // A rise smaller than a whole step truncates to nothing: green 0 + 63 * 1 / 64 stays 0, and
    // red and blue get no weight at all.
    EXPECT_EQ(BlendRGB565(0x0000, 0xFFFF, 4), 0x0000);
    EXPECT_EQ(BlendRGB565Rounded(0x1234, 0xFEDC, 0), 0x1234);
}

TEST(PixelArithmeticTest, Blend888Cases) {
    // At weight 255 the rounded 24-bit blend falls just short on a large gap: white toward black
    // keeps 2 in each channel. The smaller gap of 0x30 per channel in the next case closes
    // completely.
    EXPECT_EQ(BlendRGB888Rounded(0xFFFFFF, 0x000000, 255), 0x020202u);
    EXPECT_EQ(BlendRGB888Rounded(0x102030, 0x405060, 255), 0x405060u);
    // The plain 24-bit blend takes weights out of 256, so weight 256 gives the source exactly.
    EXPECT_EQ(BlendRGB888(0x102030, 0xF0E0D0, 256), 0xF0E0D0u);
    // Each channel moves by its difference times 128 / 256, truncated: 127.5 gives 127 upward, and
    // downward 255 - 127 = 128.
    EXPECT_EQ(BlendRGB888(0x000000, 0xFF0000, 128), 0x7F0000u);
    EXPECT_EQ(BlendRGB888(0xFF0000, 0x000000, 128), 0x800000u);
    // The 32-bit blend writes alpha 0xFF in both cases shown. At weight 0 it keeps the
    // destination's colour but still sets that alpha.
    EXPECT_EQ(BlendARGB8888(0x00123456, 0xFFABCDEF, 0), 0xFF123456u);
    EXPECT_EQ(BlendARGB8888(0x00000000, 0xFFFFFFFF, 255), 0xFFFFFFFFu);
}

// Pixels that pair every 6-bit green with every other (and so every 5-bit red and blue with every other).
struct ChannelPairs {
    // Bytes are stored low byte first, 4096 pixels each. Pixel d * 64 + s pairs destination value
    // d with source value s.
    std::vector<uint8_t> dest, source;
    ChannelPairs() {
        for (int d = 0; d < 64; ++d)
            for (int s = 0; s < 64; ++s) {
                // Red is the value's low five bits, green the whole six bits, and blue 31 minus
                // red. Red and blue can never be equal, so a swapped channel shows.
                const uint16_t dp = static_cast<uint16_t>((d & 31) << 11 | d << 5 | (31 - (d & 31)));
                const uint16_t sp = static_cast<uint16_t>((s & 31) << 11 | s << 5 | (31 - (s & 31)));
                dest.push_back(static_cast<uint8_t>(dp));
                dest.push_back(static_cast<uint8_t>(dp >> 8));
                source.push_back(static_cast<uint8_t>(sp));
                source.push_back(static_cast<uint8_t>(sp >> 8));
            }
    }
    // Eight bytes make one four-pixel group, giving 1024 groups here.
    int Groups() const { return static_cast<int>(dest.size() / 8); }
};

TEST(PixelArithmeticTest, FourPixelBlendsEqualThePlainFormulaExhaustively) {
    const ChannelPairs pairs;
    for (int w = 0; w < 256; ++w) {
        std::vector<uint8_t> simd = pairs.dest, plain = pairs.dest;
        BlendRGB565x4(simd.data(), pairs.source.data(), w, pairs.Groups());
        BlendRGB565x4Scalar(plain.data(), pairs.source.data(), w, pairs.Groups());
        ASSERT_EQ(simd, plain) << "weight " << w;

        simd = pairs.dest;
        plain = pairs.dest;
        // The fill colour comes from source pixel w * 16, which stays below 4096. That pixel's
        // value is its index mod 64, so the weights cycle through the values 0, 16, 32 and 48.
        const uint16_t colour = Load16(pairs.source.data() + 2 * (w * 16 % 4096));
        FillBlendRGB565x4(simd.data(), colour, w, pairs.Groups());
        FillBlendRGB565x4Scalar(plain.data(), colour, w, pairs.Groups());
        ASSERT_EQ(simd, plain) << "weight " << w;

        // The formula itself: the rounded average, exact at both ends.
        for (size_t i = 0; i < pairs.dest.size(); i += 2) {
            const uint16_t d = Load16(pairs.dest.data() + i);
            const uint16_t s = Load16(pairs.source.data() + i);
            if (w == 0) {
                ASSERT_EQ(BlendRGB565Rounded(d, s, w), d);
            }
            if (w == 255) {
                ASSERT_EQ(BlendRGB565Rounded(d, s, w), s);
            }
        }
    }
}

TEST(PixelArithmeticTest, PerPixelWeightedFourPixelBlendsEqualThePlainFormula) {
    const ChannelPairs pairs;
    std::mt19937 random(7);
    std::vector<uint8_t> alphas(pairs.dest.size() / 2);
    for (int round = 0; round < 64; ++round) {
        for (uint8_t& a : alphas)
            a = static_cast<uint8_t>(random());
        std::vector<uint8_t> simd = pairs.dest, plain = pairs.dest;
        BlendRGB565x4Alpha(simd.data(), pairs.source.data(), alphas.data(), pairs.Groups());
        BlendRGB565x4AlphaScalar(plain.data(), pairs.source.data(), alphas.data(), pairs.Groups());
        ASSERT_EQ(simd, plain);
        // Opacity runs from 0 to 252 in steps of 4 over the 64 rounds.
        const int opacity = round * 4;
        simd = pairs.dest;
        plain = pairs.dest;
        BlendRGB565x4AlphaOpacity(simd.data(), pairs.source.data(), alphas.data(), opacity, pairs.Groups());
        BlendRGB565x4AlphaOpacityScalar(plain.data(), pairs.source.data(), alphas.data(), opacity, pairs.Groups());
        ASSERT_EQ(simd, plain);
    }
    // An odd number of groups ends with a four-pixel step; the pixel after the run stays.
    std::vector<uint8_t> run(2 * 13, 0x00);
    std::vector<uint8_t> white(2 * 13, 0xFF);
    BlendRGB565x4(run.data(), white.data(), 255, 3);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Load16(run.data() + 2 * i), 0xFFFF);
    EXPECT_EQ(Load16(run.data() + 24), 0);
}

TEST(PixelArithmeticTest, FillBlendFastUsesTheFourPixelFormOnWholeGroups) {
    for (int count = 0; count < 11; ++count) {
        // One spare pixel past count catches any write beyond the run, so it must stay 0.
        std::vector<uint16_t> fast(static_cast<size_t>(count) + 1, 0), slow(static_cast<size_t>(count) + 1, 0);
        FillBlendRGB565Fast(fast.data(), 0xFFFF, 255, count);
        FillBlendRGB565(slow.data(), 0xFFFF, 255, count);
        // Below four pixels the fast fill forms no group. Otherwise the whole groups take the
        // rounded four-pixel form and the trailing count % 4 pixels take the plain one. For count
        // 6, pixels 0 to 3 reach 0xFFFF and pixels 4 and 5 stop at 0xF7DE.
        const int grouped = count > 3 ? count - count % 4 : 0;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fast[static_cast<size_t>(i)], i < grouped ? 0xFFFF : 0xF7DE) << count << " " << i;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(slow[static_cast<size_t>(i)], 0xF7DE);
        EXPECT_EQ(fast[static_cast<size_t>(count)], 0);
    }
}

// Holds a rect, the endpoints passed in, whether any of the line is kept, and the endpoints
// expected afterwards.
struct ClipCase {
    CIntRect rect;
    int x1, y1, x2, y2;
    bool visible;
    int ex1, ey1, ex2, ey2;
};

TEST(PixelArithmeticTest, IntegerLineClipping) {
    // The right and bottom limits are exclusive: a line running to x 30 in a rect 20 wide ends at
    // 19. Lines wholly outside return false and keep their endpoints.
    const ClipCase cases[] = {
        {{0, 0, 20, 10}, -10, 5, 30, 5, true, 0, 5, 19, 5},   {{0, 0, 10, 10}, -5, -5, -1, 20, false, -5, -5, -1, 20},
        {{0, 0, 10, 10}, 2, 3, 4, 5, true, 2, 3, 4, 5},       {{0, 0, 10, 10}, 5, -5, 5, 20, true, 5, 0, 5, 9},
        {{0, 0, 10, 10}, -10, -10, 20, 20, true, 0, 0, 9, 9}, {{0, 0, 10, 10}, 20, 0, 30, 5, false, 20, 0, 30, 5},
    };
    for (const ClipCase& c : cases) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(ClipLineToRectInt(c.rect, x1, y1, x2, y2), c.visible) << c.x1 << "," << c.y1;
        EXPECT_EQ(x1, c.ex1);
        EXPECT_EQ(y1, c.ey1);
        EXPECT_EQ(x2, c.ex2);
        EXPECT_EQ(y2, c.ey2);
    }
}

TEST(PixelArithmeticTest, FloatLineClipping) {
    const SFloatRect rect{0, 0, 20, 10};
    float x1 = -10, y1 = 5, x2 = 30, y2 = 5;
    ASSERT_TRUE(ClipLineToRect(rect, x1, y1, x2, y2));
    EXPECT_FLOAT_EQ(x1, 0);
    EXPECT_FLOAT_EQ(x2, 19);
    // With slope 0.5 the line is at y 5 when x is 0. It leaves through the bottom at y 9, where x
    // = -10 + 9 * 2 = 8.
    x1 = -10, y1 = 0, x2 = 10, y2 = 10;
    ASSERT_TRUE(ClipLineToRect(rect, x1, y1, x2, y2));
    EXPECT_FLOAT_EQ(x1, 0);
    EXPECT_FLOAT_EQ(y1, 5);
    EXPECT_FLOAT_EQ(x2, 8);
    EXPECT_FLOAT_EQ(y2, 9);
    // Crossing the left edge exactly on the bottom edge, which lies outside.
    x1 = -10, y1 = 0, x2 = 10, y2 = 20;
    EXPECT_FALSE(ClipLineToRect(rect, x1, y1, x2, y2));
    EXPECT_FLOAT_EQ(x1, -10);
}

TEST(PixelArithmeticTest, RowOffsetTable) {
    // Entry i is i times the first argument: 1 * 640 = 640 here, and 4 * 3 = 12 below.
    int32_t* table = BuildRowOffsetTable(640, 1);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 640);
    FreeRowOffsetTable(table);
    // The free takes the pointer by reference and sets it to null.
    EXPECT_EQ(table, nullptr);
    table = BuildRowOffsetTable(3, 5);
    EXPECT_EQ(table[4], 12);
    FreeRowOffsetTable(table);
}

} // namespace
