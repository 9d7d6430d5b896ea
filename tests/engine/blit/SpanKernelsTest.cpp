// Every entry of every span table against its table's rule applied pixel by pixel, the rules written here
// from their formulas.
#include "engine/blit/SpanKernels.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

namespace {

// Divides rounding toward minus infinity for positive b, where C++ itself truncates toward zero.
// For a = -63 and b = 64 this gives (-63 - 1) / 64 = -1, while a = 63 gives 0.
int FloorDiv(int a, int b) {
    return (a - ((a % b) + b) % b) / b;
}

// The plain 565 rule moves each channel by its difference times a shortened weight, floored: w >>
// 3 out of 32 for red and blue, w >> 2 out of 64 for green. Weight 255 therefore stops short, and
// a rise smaller than a step is lost. A fall moves at least one step once the shortened weight is
// above zero.
uint16_t Reference565(uint16_t d, uint16_t s, int w) {
    // Each entry is a channel's shift and mask.
    const int fields[3][2] = {{11, 31}, {5, 63}, {0, 31}};
    int result = 0;
    for (const auto& field : fields) {
        const int cd = (d >> field[0]) & field[1];
        const int cs = (s >> field[0]) & field[1];
        const int c =
            field[1] == 63 ? cd + FloorDiv((cs - cd) * (w >> 2), 64) : cd + FloorDiv((cs - cd) * (w >> 3), 32);
        result |= c << field[0];
    }
    return static_cast<uint16_t>(result);
}

// The rounded 565 rule weights source and destination so the weights sum to 31, adds half, and
// divides by 31 through (x + (x >> 5)) >> 5. Green does the same over 63 with values scaled by 16.
// Both ends are exact: red 31 at weight 31 gives x = 977, and 1007 >> 5 = 31.
uint16_t ReferenceRounded565(uint16_t d, uint16_t s, int w) {
    const int wb = w >> 3, wg = w >> 2;
    auto five = [&](int shift) {
        const int x = ((s >> shift) & 31) * wb + ((d >> shift) & 31) * (31 - wb) + 16;
        return (x + (x >> 5)) >> 5;
    };
    // Worked case, green 63 at full weight: y = 16 * 3969 + 512 = 64016, and (64016 + 1000) >> 10
    // = 63.
    const int y = 16 * (((s >> 5) & 63) * wg + ((d >> 5) & 63) * (63 - wg)) + 512;
    return static_cast<uint16_t>(five(11) << 11 | ((y + (y >> 6)) >> 10) << 5 | five(0));
}

// The 24-bit rule takes its weight out of 256, and C++ division truncates toward zero. At 128, 255
// toward 0 gives 128 and 0 toward 255 gives 127.
void Reference888(uint8_t* d, const uint8_t* s, int w) {
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<uint8_t>(d[k] + (s[k] - d[k]) * w / 256);
}

void Put16(uint8_t* p, uint16_t v) {
    Store16(p, v);
}
uint16_t Get16(const uint8_t* p) {
    return Load16(p);
}

// Output bytes are blue, green, red, each 565 field widened through its expansion table.
void Widen(uint16_t v, uint8_t* bgr) {
    bgr[0] = static_cast<uint8_t>(g_Expand5To8[v & 31]);
    bgr[1] = static_cast<uint8_t>(g_Expand6To8[(v >> 5) & 63]);
    bgr[2] = static_cast<uint8_t>(g_Expand5To8[v >> 11]);
}

// This is the g_MultiplyTable row that every opacity rule here uses. row[255] is the weight of a
// fully opaque pixel, and row[a] is alpha a scaled by the opacity.
constexpr int kOpacity = 100;

class SpanKernelsTest : public ::testing::Test {
protected:
    // Runs once for the suite: the colour tables come first, then a palette of 256 random
    // three-byte entries. The fixed seed makes the palette tables the same on every run.
    static void SetUpTestSuite() {
        InitColorTables();
        std::mt19937 random(3);
        std::array<uint8_t, 768> palette{};
        for (uint8_t& b : palette)
            b = static_cast<uint8_t>(random());
        Build16BitPaletteTables(palette.data());
    }
    // The opacity kernels take no opacity argument. Pointing g_CurrentOpacityRow at the kOpacity
    // row before each test makes them use the same weights the rules read.
    void SetUp() override { g_CurrentOpacityRow = g_MultiplyTable[kOpacity]; }

    // gtest builds a fresh fixture for each test, so every test starts its random bytes from seed
    // 11.
    std::mt19937 m_Random{11};
    std::vector<uint8_t> Bytes(size_t n) {
        std::vector<uint8_t> bytes(n);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(m_Random());
        return bytes;
    }
};

// The two pixel sizes and the rule of a table of each shape.
using RunRule = std::function<void(uint8_t* d, const uint8_t* s, int i)>;

struct RunCase {
    const char* name;
    // Indexed by run length: entry n is called with length n, for n from 0 to 63.
    const SpanRunTable& table;
    int destSize, sourceSize;
    RunRule rule; // applied to the whole run at once: i is the run length
};

TEST_F(SpanKernelsTest, RunTables) {
    const uint8_t* row = g_MultiplyTable[kOpacity];
    // Turns a one-pixel rule into a run rule, stepping ds bytes in the destination and ss bytes in
    // the source.
    auto perPixel = [](int ds, int ss, std::function<void(uint8_t*, const uint8_t*)> pixel) {
        return [=](uint8_t* d, const uint8_t* s, int n) {
            for (int i = 0; i < n; ++i)
                pixel(d + ds * i, s + ss * i);
        };
    };
    // The 256 by 256 mix tables are indexed by destination then source in the DstSrc kernels, and
    // by source then destination in the SrcDst ones.
    const uint8_t* mixA = GetMixTableA().data();
    const uint8_t* mixB = GetMixTableB().data();
    const RunCase cases[] = {
        {"CopyRun8", CopyRun8, 1, 1, perPixel(1, 1, [](uint8_t* d, const uint8_t* s) { *d = *s; })},
        {"MixDstSrcARun8", MixDstSrcARun8, 1, 1,
         perPixel(1, 1, [mixA](uint8_t* d, const uint8_t* s) { *d = mixA[*d * 256 + *s]; })},
        {"MixDstSrcBRun8", MixDstSrcBRun8, 1, 1,
         perPixel(1, 1, [mixB](uint8_t* d, const uint8_t* s) { *d = mixB[*d * 256 + *s]; })},
        {"MixSrcDstBRun8", MixSrcDstBRun8, 1, 1,
         perPixel(1, 1, [mixB](uint8_t* d, const uint8_t* s) { *d = mixB[*s * 256 + *d]; })},
        {"MixSrcDstARun8", MixSrcDstARun8, 1, 1,
         perPixel(1, 1, [mixA](uint8_t* d, const uint8_t* s) { *d = mixA[*s * 256 + *d]; })},
        {"CopyRun16", CopyRun16, 2, 2, perPixel(2, 2, [](uint8_t* d, const uint8_t* s) { Put16(d, Get16(s)); })},
        {"OpacityRun16", OpacityRun16, 2, 2,
         perPixel(2, 2, [](uint8_t* d, const uint8_t* s) { Put16(d, Reference565(Get16(d), Get16(s), kOpacity)); })},
        {"OpacityRun16Mmx", OpacityRun16Mmx, 2, 2,
         [](uint8_t* d, const uint8_t* s, int n) {
             for (int i = 0; i < n; ++i) {
                 // Whole groups take the rounded rule and the tail takes the plain one: with n =
                 // 7, pixels 0 to 3 are rounded and 4 to 6 plain.
                 const bool grouped = i < (n & ~3);
                 const uint16_t dv = Get16(d + 2 * i), sv = Get16(s + 2 * i);
                 Put16(d + 2 * i, grouped ? ReferenceRounded565(dv, sv, kOpacity) : Reference565(dv, sv, kOpacity));
             }
         }},
        {"CopyRun24", CopyRun24, 3, 3, perPixel(3, 3, [](uint8_t* d, const uint8_t* s) { std::copy(s, s + 3, d); })},
        {"OpacityRun24", OpacityRun24, 3, 3,
         perPixel(3, 3, [row](uint8_t* d, const uint8_t* s) { Reference888(d, s, row[255]); })},
        {"PaletteRun8To16", PaletteRun8To16, 2, 1,
         perPixel(2, 1, [](uint8_t* d, const uint8_t* s) { Put16(d, g_PaletteTo565[*s]); })},
        {"ConvertRun16To32", ConvertRun16To32, 4, 2,
         perPixel(4, 2,
                  [](uint8_t* d, const uint8_t* s) {
                      Widen(Get16(s), d);
                      // Widened pixels get an opaque alpha byte.
                      d[3] = 255;
                  })},
        {"ConvertRun16To24", ConvertRun16To24, 3, 2,
         perPixel(3, 2, [](uint8_t* d, const uint8_t* s) { Widen(Get16(s), d); })},
    };
    for (const RunCase& c : cases)
        for (int n = 0; n < 64; ++n) {
            // The source holds 64 pixels of up to 4 bytes each, and the destination one pixel
            // more. A write past the run changes bytes the rule left random, so the comparison
            // fails.
            const std::vector<uint8_t> source = Bytes(64 * 4);
            std::vector<uint8_t> actual = Bytes(65 * 4);
            std::vector<uint8_t> expected = actual;
            c.rule(expected.data(), source.data(), n);
            c.table[static_cast<size_t>(n)](actual.data(), source.data(), n);
            ASSERT_EQ(actual, expected) << c.name << " entry " << n;
        }
}

struct FillCase {
    const char* name;
    const SpanFillTable& table;
    int destSize;
    std::function<void(uint8_t* d, uint32_t v, int n)> rule;
};

TEST_F(SpanKernelsTest, FillTables) {
    const uint8_t* row = g_MultiplyTable[kOpacity];
    auto perPixel = [](int ds, std::function<void(uint8_t*, uint32_t)> pixel) {
        return [=](uint8_t* d, uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                pixel(d + ds * i, v);
        };
    };
    const uint8_t* mixA = GetMixTableA().data();
    const uint8_t* mixB = GetMixTableB().data();
    const FillCase cases[] = {
        {"FillRun8", FillRun8, 1, perPixel(1, [](uint8_t* d, uint32_t v) { *d = static_cast<uint8_t>(v); })},
        {"MixDstSrcAFill8", MixDstSrcAFill8, 1,
         perPixel(1, [mixA](uint8_t* d, uint32_t v) { *d = mixA[*d * 256 + (v & 255)]; })},
        {"MixDstSrcBFill8", MixDstSrcBFill8, 1,
         perPixel(1, [mixB](uint8_t* d, uint32_t v) { *d = mixB[*d * 256 + (v & 255)]; })},
        {"MixSrcDstBFill8", MixSrcDstBFill8, 1,
         perPixel(1, [mixB](uint8_t* d, uint32_t v) { *d = mixB[(v & 255) * 256 + *d]; })},
        {"MixSrcDstAFill8", MixSrcDstAFill8, 1,
         perPixel(1, [mixA](uint8_t* d, uint32_t v) { *d = mixA[(v & 255) * 256 + *d]; })},
        {"FillRun16", FillRun16, 2, perPixel(2, [](uint8_t* d, uint32_t v) { Put16(d, static_cast<uint16_t>(v)); })},
        {"OpacityFill16", OpacityFill16, 2,
         perPixel(2, [](uint8_t* d, uint32_t v) { Put16(d, Reference565(Get16(d), v & 0xFFFF, kOpacity)); })},
        {"OpacityFill16Mmx", OpacityFill16Mmx, 2,
         [](uint8_t* d, uint32_t v, int n) {
             for (int i = 0; i < n; ++i) {
                 const uint16_t dv = Get16(d + 2 * i);
                 const uint16_t sv = static_cast<uint16_t>(v);
                 Put16(d + 2 * i,
                       i < (n & ~3) ? ReferenceRounded565(dv, sv, kOpacity) : Reference565(dv, sv, kOpacity));
             }
         }},
        {"FillRun24", FillRun24, 3,
         perPixel(3,
                  [](uint8_t* d, uint32_t v) {
                      d[0] = static_cast<uint8_t>(v);
                      d[1] = static_cast<uint8_t>(v >> 8);
                      d[2] = static_cast<uint8_t>(v >> 16);
                  })},
        {"OpacityFill24", OpacityFill24, 3,
         perPixel(3,
                  [row](uint8_t* d, uint32_t v) {
                      const uint8_t s[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                            static_cast<uint8_t>(v >> 16)};
                      // The value's three low bytes act as a single source pixel for the 24-bit
                      // rule.
                      Reference888(d, s, row[255]);
                  })},
        {"PaletteFill8To16", PaletteFill8To16, 2,
         perPixel(2, [](uint8_t* d, uint32_t v) { Put16(d, g_PaletteTo565[v & 255]); })},
        {"ConvertFill16To32", ConvertFill16To32, 4,
         perPixel(4,
                  [](uint8_t* d, uint32_t v) {
                      Widen(static_cast<uint16_t>(v), d);
                      d[3] = 255;
                  })},
        {"ConvertFill16To24", ConvertFill16To24, 3,
         perPixel(3, [](uint8_t* d, uint32_t v) { Widen(static_cast<uint16_t>(v), d); })},
    };
    for (const FillCase& c : cases)
        for (int n = 0; n < 64; ++n) {
            // The value is 24 bits wide: 8-bit rules use its low byte and 16-bit rules its low 16
            // bits.
            const uint32_t value = m_Random() & 0xFFFFFF;
            std::vector<uint8_t> actual = Bytes(65 * 4);
            std::vector<uint8_t> expected = actual;
            c.rule(expected.data(), value, n);
            c.table[static_cast<size_t>(n)](actual.data(), value, n);
            ASSERT_EQ(actual, expected) << c.name << " entry " << n;
        }
}

struct AlphaRunCase {
    const char* name;
    const SpanAlphaRunTable& table;
    std::function<void(uint8_t* d, const uint8_t* s, const uint8_t* a, int n)> rule;
};

TEST_F(SpanKernelsTest, AlphaRunTables) {
    const uint8_t* row = g_MultiplyTable[kOpacity];
    // Passes each pixel its index and the run length, so the four-pixel rules can tell grouped
    // pixels from the tail.
    auto blend16 = [](std::function<uint16_t(uint16_t, uint16_t, int, int, int)> pixel) {
        return [=](uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
            for (int i = 0; i < n; ++i)
                Put16(d + 2 * i, pixel(Get16(d + 2 * i), Get16(s + 2 * i), a[i], i, n));
        };
    };
    const AlphaRunCase cases[] = {
        {"AlphaRun16", AlphaRun16,
         blend16([](uint16_t d, uint16_t s, int a, int, int) { return Reference565(d, s, a); })},
        {"AlphaOpacityRun16", AlphaOpacityRun16,
         blend16([row](uint16_t d, uint16_t s, int a, int, int) { return Reference565(d, s, row[a]); })},
        {"AlphaRun16Mmx", AlphaRun16Mmx, blend16([](uint16_t d, uint16_t s, int a, int i, int n) {
             return i < (n & ~3) ? ReferenceRounded565(d, s, a) : Reference565(d, s, a);
         })},
        {"AlphaOpacityRun16Mmx", AlphaOpacityRun16Mmx, blend16([row](uint16_t d, uint16_t s, int a, int i, int n) {
             // On whole groups this kernel scales alpha by the opacity itself, (a * 100) >> 8,
             // instead of looking it up in the row. For example a = 255 gives 99. The tail uses
             // row[a].
             return i < (n & ~3) ? ReferenceRounded565(d, s, (a * kOpacity) >> 8) : Reference565(d, s, row[a]);
         })},
        {"AlphaRun24", AlphaRun24,
         [](uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
             for (int i = 0; i < n; ++i)
                 Reference888(d + 3 * i, s + 3 * i, a[i]);
         }},
        {"AlphaOpacityRun24", AlphaOpacityRun24,
         [row](uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
             for (int i = 0; i < n; ++i)
                 Reference888(d + 3 * i, s + 3 * i, row[a[i]]);
         }},
        {"AlphaConvertRun16To32", AlphaConvertRun16To32,
         [](uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
             for (int i = 0; i < n; ++i) {
                 Widen(Get16(s + 2 * i), d + 4 * i);
                 // The pixel's own alpha becomes the fourth byte.
                 d[4 * i + 3] = a[i];
             }
         }},
        {"AlphaConvertRun16To24", AlphaConvertRun16To24,
         [](uint8_t* d, const uint8_t* s, const uint8_t*, int n) {
             for (int i = 0; i < n; ++i)
                 Widen(Get16(s + 2 * i), d + 3 * i);
         }},
    };
    for (const AlphaRunCase& c : cases)
        for (int n = 0; n < 64; ++n) {
            // The source covers 64 pixels of 3 bytes each; the 16-bit kernels read only its first
            // 128 bytes.
            const std::vector<uint8_t> source = Bytes(64 * 3);
            const std::vector<uint8_t> alpha = Bytes(64);
            std::vector<uint8_t> actual = Bytes(65 * 4);
            std::vector<uint8_t> expected = actual;
            c.rule(expected.data(), source.data(), alpha.data(), n);
            c.table[static_cast<size_t>(n)](actual.data(), source.data(), alpha.data(), n);
            ASSERT_EQ(actual, expected) << c.name << " entry " << n;
        }
}

struct AlphaFillCase {
    const char* name;
    const SpanAlphaFillTable& table;
    int destSize;
    // Blends one pixel given its index and the run length. The loop below applies it at destSize
    // steps to build the expected bytes.
    std::function<void(uint8_t* d, uint32_t v, int a, int i, int n)> pixel;
};

TEST_F(SpanKernelsTest, AlphaFillTables) {
    const uint8_t* row = g_MultiplyTable[kOpacity];
    auto bytes = [](uint32_t v) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                      static_cast<uint8_t>(v >> 16)};
    };
    const AlphaFillCase cases[] = {
        {"AlphaFill16", AlphaFill16, 2,
         [](uint8_t* d, uint32_t v, int a, int, int) { Put16(d, Reference565(Get16(d), v & 0xFFFF, a)); }},
        {"AlphaOpacityFill16", AlphaOpacityFill16, 2,
         [row](uint8_t* d, uint32_t v, int a, int, int) { Put16(d, Reference565(Get16(d), v & 0xFFFF, row[a])); }},
        {"AlphaFill16Mmx", AlphaFill16Mmx, 2,
         [](uint8_t* d, uint32_t v, int a, int i, int n) {
             Put16(d,
                   i < (n & ~3) ? ReferenceRounded565(Get16(d), v & 0xFFFF, a) : Reference565(Get16(d), v & 0xFFFF, a));
         }},
        {"AlphaOpacityFill16Mmx", AlphaOpacityFill16Mmx, 2,
         [row](uint8_t* d, uint32_t v, int a, int i, int n) {
             Put16(d, i < (n & ~3) ? ReferenceRounded565(Get16(d), v & 0xFFFF, row[a])
                                   : Reference565(Get16(d), v & 0xFFFF, row[a]));
         }},
        {"AlphaFill24", AlphaFill24, 3,
         [bytes](uint8_t* d, uint32_t v, int a, int, int) { Reference888(d, bytes(v).data(), a); }},
        {"AlphaOpacityFill24", AlphaOpacityFill24, 3,
         [bytes, row](uint8_t* d, uint32_t v, int a, int, int) { Reference888(d, bytes(v).data(), row[a]); }},
        {"AlphaConvertFill16To32", AlphaConvertFill16To32, 4,
         [](uint8_t* d, uint32_t v, int a, int, int) {
             Widen(static_cast<uint16_t>(v), d);
             d[3] = static_cast<uint8_t>(a);
         }},
        {"AlphaConvertFill16To24", AlphaConvertFill16To24, 3,
         [](uint8_t* d, uint32_t v, int, int, int) { Widen(static_cast<uint16_t>(v), d); }},
    };
    for (const AlphaFillCase& c : cases)
        for (int n = 0; n < 64; ++n) {
            const uint32_t value = m_Random() & 0xFFFFFF;
            // A single alpha serves the whole fill.
            const uint8_t alpha = static_cast<uint8_t>(m_Random());
            std::vector<uint8_t> actual = Bytes(65 * 4);
            std::vector<uint8_t> expected = actual;
            for (int i = 0; i < n; ++i)
                c.pixel(expected.data() + c.destSize * i, value, alpha, i, n);
            c.table[static_cast<size_t>(n)](actual.data(), value, alpha, n);
            ASSERT_EQ(actual, expected) << c.name << " entry " << n;
        }
}

TEST_F(SpanKernelsTest, MixesDrawNothingWithoutTheirTable) {
    std::vector<uint8_t> savedA = GetMixTableA();
    // With mix table A emptied, the kernels that read it must leave the pixels unchanged. The
    // table is shared state, so it is saved here and put back at the end for the tests that
    // follow.
    GetMixTableA().clear();
    std::vector<uint8_t> pixels = Bytes(20);
    const std::vector<uint8_t> before = pixels;
    const std::vector<uint8_t> source = Bytes(20);
    // Entry 19 runs 19 pixels, and entry 5 fills 5 pixels with the value 7.
    MixDstSrcARun8[20 - 1](pixels.data(), source.data(), 19);
    MixSrcDstAFill8[5](pixels.data(), 7, 5);
    EXPECT_EQ(pixels, before);
    GetMixTableA() = savedA;
}

TEST(ClampTableTest, Values) {
    // The clamp table is the identity up to 255 and holds 255 from there up to index 511.
    EXPECT_EQ(ClampTable[0], 0);
    EXPECT_EQ(ClampTable[254], 254);
    EXPECT_EQ(ClampTable[255], 255);
    EXPECT_EQ(ClampTable[511], 255);
}

} // namespace
