// Every registered plain pair of "Transparent Mask", "Normal" and the two tint blit types against a per-pixel
// reference written from the blend rules, over random frames, random rectangles and a range of opacities.
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitTransBlendColor.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

std::array<uint8_t, 768> g_Palette;

// Maps a 5-bit colour field (0 to 31) to a byte through g_Expand5To8, the same table the kernels
// read, so references and kernels widen identically.
int E5(int v) {
    return g_Expand5To8[v];
}
// Maps a 6-bit green field (0 to 63) to a byte through g_Expand6To8.
int E6(int v) {
    return g_Expand6To8[v];
}
// Splits a 565 value into three bytes: the low 5 bits into bgr[0], the middle 6 into bgr[1] and
// the top 5 into bgr[2], each widened by table; 0xFFFF gives E5(31), E6(63), E5(31).
void Widen(uint16_t v, uint8_t* bgr) {
    bgr[0] = static_cast<uint8_t>(E5(v & 31));
    bgr[1] = static_cast<uint8_t>(E6((v >> 5) & 63));
    bgr[2] = static_cast<uint8_t>(E5(v >> 11));
}
// Reads two bytes as a little-endian 16-bit value, so it works at any alignment and on any host
// byte order.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// Writes a 16-bit value low byte first, the counterpart of Get16.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// Moves d toward s by w/256, adding 255 before C++'s truncating division; d=10, s=200, w=128 gives
// 10 + 24575/256 = 10 + 95 = 105, while d=200, s=10, w=128 gives 200 + (-24065/256) = 200 - 94 =
// 106.
int Rounded(int d, int s, int w) {
    return d + ((s - d) * w + 255) / 256;
}
// Floor division for a negative numerator, where plain C++ division truncates toward zero;
// FloorDiv(-7, 2): a%b is -1, (-1+2)%2 is 1, (-7-1)/2 is -4.
int FloorDiv(int a, int b) {
    return (a - ((a % b) + b) % b) / b;
}
// Blends two 565 values field by field with the byte weight cut to each field's precision: w>>3
// over 32 for the two 5-bit fields and w>>2 over 64 for green. Even w=255 only gives 31/32 for red
// and blue, so it never copies outright.
uint16_t Blend565(uint16_t d, uint16_t s, int w) {
    auto field = [&](int shift, int mask, int weight, int scale) {
        const int cd = (d >> shift) & mask, cs = (s >> shift) & mask;
        return (cd + FloorDiv((cs - cd) * weight, scale)) << shift;
    };
    return static_cast<uint16_t>(field(11, 31, w >> 3, 32) | field(5, 63, w >> 2, 64) | field(0, 31, w >> 3, 32));
}

// The state a reference sees: the blit type's opacity as float and byte.
struct SBlitState {
    // The opacity exactly as passed to SetOpacity; Opaque compares it against 1.0 without
    // tolerance, so 0.999 takes the translucent path.
    float opacity;
    // The opacity as a byte, set by the tests to nearbyint(opacity * 255); 0.5 gives 128 under
    // round-to-nearest-even and 0.999 gives 255.
    int byte;
    bool Opaque() const { return opacity == 1.0f; }
    // Scales a byte by the opacity byte with truncation; with byte 128, Row(200) is 25600/255 =
    // 100.
    int Row(int v) const { return v * byte / 255; }
};

using PixelRule = std::function<void(uint8_t* d, const uint8_t* s, const SBlitState& state)>;

// One depth pair of one blit type: a factory for the type, the source and destination depths and
// the per-pixel reference that rewrites a destination pixel in place.
struct PairCase {
    const char* name;
    // A factory rather than a pointer, so the type is fetched only when a test runs, after
    // SetUpTestSuite has built the colour tables.
    std::function<CBlitType*()> blitType;
    int sourceDepth, destDepth;
    PixelRule rule;
};

// 32-bit sources get a fixed share of transparent, nearly transparent, partial, nearly opaque and opaque
// pixels; other depths random bytes with some zero pixels.
void FillRandom(CFrame& frame, std::mt19937& random) {
    const int bytes = frame.GetBytesPerPixel();
    for (int y = 0; y < frame.GetHeight(); ++y) {
        uint8_t* row = frame.GetRow(y);
        for (int x = 0; x < frame.GetWidth(); ++x) {
            uint8_t* p = row + x * bytes;
            for (int k = 0; k < bytes; ++k)
                p[k] = static_cast<uint8_t>(random());
            // Picks one of eight kinds per pixel; for 32-bit pixels kinds 0 and 2 are transparent,
            // 1 and 3 opaque, 4 is alpha 0 to 7, 5 is 248 to 255 and 6 and 7 keep the random
            // alpha. For other depths only kind 0 (one pixel in eight) is zeroed, which the keyed
            // blits treat as transparent.
            const unsigned kind = random() % 8;
            if (bytes == 4) {
                // p[3] still holds its random byte here, so the last two entries keep a random
                // alpha.
                const uint8_t alphas[8] = {
                    0,    255, 0, 255, static_cast<uint8_t>(random() % 8), static_cast<uint8_t>(248 + random() % 8),
                    p[3], p[3]};
                p[3] = alphas[kind];
            } else if (kind == 0) {
                std::memset(p, 0, static_cast<size_t>(bytes));
            }
        }
    }
}

// Allocates a frame of the given size and depth and fills it through FillRandom.
std::unique_ptr<CFrame> MakeFrame(int width, int height, int depth, std::mt19937& random) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(width, height, depth);
    FillRandom(*frame, random);
    return frame;
}

// Lists each depth pair the tests check with its reference rule; the rules read g_Palette and the
// tables built in SetUpTestSuite, which the kernels also read.
std::vector<PairCase> Cases() {
    auto trans = [] { return GetBlitTrans(); };
    auto normal = [] { return GetBlitNormal(); };
    auto mult = [] { return GetBlitTransBlendMultColor(); };
    auto add = [] { return GetBlitTransBlendAddColor(); };
    // The palette bytes for index i sit at 3*i, three bytes per index, copied straight into the
    // destination's first three bytes.
    const uint8_t* pal = g_Palette.data();
    // Writes the three palette bytes for *s into d; when keyed, index 0 leaves d as it was, and
    // the "Normal" pairs pass false so index 0 is drawn too.
    auto palette24 = [pal](uint8_t* d, const uint8_t* s, bool keyed) {
        if (!keyed || *s)
            std::memcpy(d, pal + 3 * *s, 3);
    };
    return {
        {"Trans 8>8", trans, 8, 8, [](uint8_t* d, const uint8_t* s, const SBlitState&) { *d = *s ? *s : *d; }},
        {"Trans 8>16", trans, 8, 16,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // Index 0 is transparent; the others take their 565 value from g_PaletteTo565, which
             // Build16BitPaletteTables fills from the palette.
             if (*s)
                 Put16(d, g_PaletteTo565[*s]);
         }},
        {"Trans 8>24", trans, 8, 24, [=](uint8_t* d, const uint8_t* s, const SBlitState&) { palette24(d, s, true); }},
        {"Trans 8>32", trans, 8, 32,
         [=](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // Alpha goes to 255 only where a pixel was drawn, so index 0 leaves the destination's
             // alpha as well as its colour.
             palette24(d, s, true);
             if (*s)
                 d[3] = 255;
         }},
        {"Trans 16>16", trans, 16, 16,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // A zero 565 value is the transparent key.
             if (Get16(s))
                 Put16(d, Get16(s));
         }},
        {"Trans 16>24", trans, 16, 24,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // A zero 565 value is skipped; the other pixels are widened into three bytes.
             if (Get16(s))
                 Widen(Get16(s), d);
         }},
        {"Trans 16>32", trans, 16, 32,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // This pair draws every pixel, zero included, and sets alpha to 255.
             Widen(Get16(s), d);
             d[3] = 255;
         }},
        {"Trans 24>24", trans, 24, 24, [](uint8_t* d, const uint8_t* s, const SBlitState&) { std::memcpy(d, s, 3); }},
        {"Trans 24>32", trans, 24, 32,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // 24-bit sources have no key: every pixel is copied and the alpha byte becomes 255.
             std::memcpy(d, s, 3);
             d[3] = 255;
         }},
        {"Trans 32>24", trans, 32, 24,
         [](uint8_t* d, const uint8_t* s, const SBlitState& st) {
             // At full opacity alpha 0 is skipped and 253 or more copies. Otherwise alpha 5 or
             // less is skipped and the weight is Row(alpha), copying at 251 or more. With opacity
             // 0.5 (byte 128) and alpha 200, w is 100, so d=200 and s=10 give 200 + (-18745/256) =
             // 127.
             const int a = s[3];
             int w = a;
             if (st.Opaque()) {
                 if (a == 0)
                     return;
                 if (a >= 253)
                     w = 256;
             } else {
                 if (a <= 5)
                     return;
                 w = st.Row(a);
                 if (w >= 251)
                     w = 256;
             }
             for (int k = 0; k < 3; ++k)
                 d[k] = static_cast<uint8_t>(w == 256 ? s[k] : Rounded(d[k], s[k], w));
         }},
        {"Trans 32>32", trans, 32, 32,
         [](uint8_t* d, const uint8_t* s, const SBlitState& st) {
             // The effective alpha is the source alpha at full opacity, else (alpha*byte)>>8.
             // Below 4 nothing changes, and from 251 all four bytes, alpha included, are copied.
             // Between those, each of the four bytes moves by floor(diff * (a>>1) / 128); a=128,
             // d=200 and s=11 give 200 + floor(-94.5) = 105.
             const int a = st.Opaque() ? s[3] : (s[3] * st.byte) >> 8;
             if (a < 4)
                 return;
             for (int k = 0; k < 4; ++k)
                 d[k] = static_cast<uint8_t>(a >= 251 ? s[k] : d[k] + FloorDiv((s[k] - d[k]) * (a >> 1), 128));
         }},
        {"Trans 32>16", trans, 32, 16,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // The destination is widened to bytes, blended and packed back, whatever the opacity.
             uint8_t dc[3];
             Widen(Get16(d), dc);
             // (255a+255)>>8 equals a for every byte a (0 gives 0, 255 gives 65280>>8 = 255), so
             // the weight never reaches 256. Opaque black over white gives Rounded(255, 0, 255) =
             // 255 + (-64770/256) = 2, not 0.
             const int w = (255 * s[3] + 255) >> 8;
             // PackRGB565 takes the third byte first, the reverse of Widen's order.
             Put16(d, PackRGB565(Rounded(dc[2], s[2], w), Rounded(dc[1], s[1], w), Rounded(dc[0], s[0], w)));
         }},
        {"Normal 8>8", normal, 8, 8,
         [](uint8_t* d, const uint8_t* s, const SBlitState& st) {
             *d = st.Opaque() ? *s : GetMixTableA()[*d * 256 + *s];
         }},
        {"Normal 8>16", normal, 8, 16,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) { Put16(d, g_PaletteTo565[*s]); }},
        {"Normal 8>24", normal, 8, 24,
         [=](uint8_t* d, const uint8_t* s, const SBlitState&) { palette24(d, s, false); }},
        {"Normal 8>32", normal, 8, 32,
         [=](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // Unkeyed: index 0 is drawn like any other, and alpha always becomes 255.
             palette24(d, s, false);
             d[3] = 255;
         }},
        {"Normal 16>8", normal, 16, 8,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) { *d = Get565ToIndexTable()[Get16(s)]; }},
        {"Normal 16>16", normal, 16, 16,
         [](uint8_t* d, const uint8_t* s, const SBlitState& st) {
             // At opacity 0 the byte is 0, so every field weight is 0 and the destination is
             // unchanged.
             Put16(d, st.Opaque() ? Get16(s) : Blend565(Get16(d), Get16(s), st.byte));
         }},
        {"Normal 16>24", normal, 16, 24, [](uint8_t* d, const uint8_t* s, const SBlitState&) { Widen(Get16(s), d); }},
        {"Normal 16>32", normal, 16, 32,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             Widen(Get16(s), d);
             d[3] = 255;
         }},
        {"Normal 24>8", normal, 24, 8,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             *d = GetNearestIndexTable()[static_cast<size_t>(g_Red555[s[2]] + g_Green555[s[1]] + g_Color5Bit[s[0]])];
         }},
        {"Normal 24>16", normal, 24, 16,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) { Put16(d, PackRGB565(s[2], s[1], s[0])); }},
        {"Normal 24>24", normal, 24, 24, [](uint8_t* d, const uint8_t* s, const SBlitState&) { std::memcpy(d, s, 3); }},
        {"Normal 24>32", normal, 24, 32,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             std::memcpy(d, s, 3);
             d[3] = 255;
         }},
        {"Normal 32>16", normal, 32, 16,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // Keeps the top 5, 6 and 5 bits of the third, second and first bytes, ignoring alpha
             // and opacity; a white source packs to 31*2048 + 63*32 + 31 = 0xFFFF.
             Put16(d, static_cast<uint16_t>((s[2] >> 3) * 2048 + (s[1] >> 2) * 32 + (s[0] >> 3)));
         }},
        {"Normal 32>24", normal, 32, 24,
         [](uint8_t* d, const uint8_t* s, const SBlitState& st) {
             // At full opacity the colour is copied whatever the source alpha, and the
             // destination's fourth byte is untouched.
             if (st.Opaque()) {
                 std::memcpy(d, s, 3);
                 return;
             }
             // Translucent: alpha 5 or less is skipped, the weight is Row(alpha), and a weight of
             // 251 or more copies.
             if (s[3] <= 5)
                 return;
             const int w = st.Row(s[3]);
             for (int k = 0; k < 3; ++k)
                 d[k] = static_cast<uint8_t>(w < 251 ? Rounded(d[k], s[k], w) : s[k]);
         }},
        {"Normal 32>32", normal, 32, 32, [](uint8_t* d, const uint8_t* s, const SBlitState&) { std::memcpy(d, s, 4); }},
        {"MultColor 32>32", mult, 32, 32,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // Reads BlendColor's bytes in memory order; on a little-endian host col[3] is the top
             // byte, so 0x80FF4020 gives col {0x20, 0x40, 0xFF, 0x80}.
             const uint8_t* col = reinterpret_cast<const uint8_t*>(&BlendColor);
             // Alpha is scaled by the tint's alpha and must reach 8; a source alpha of 8 under
             // tint alpha 255 gives 2040>>8 = 7 and is skipped.
             const int a = (s[3] * col[3]) >> 8;
             if (a < 8)
                 return;
             for (int k = 0; k < 3; ++k) {
                 const int m = (s[k] * col[k]) >> 8;
                 // Above 247 the tinted colour m replaces the channel, else the channel moves by
                 // floor((m-d)*a/256). A source of 201 under tint 255 gives m = 200 and, with
                 // a=127 over 0, gives floor(99.2) = 99.
                 d[k] = static_cast<uint8_t>(a > 247 ? m : d[k] + FloorDiv((m - d[k]) * a, 256));
             }
             // Only a near-opaque tinted pixel writes alpha, and it writes 0; blended pixels keep
             // the destination alpha.
             if (a > 247)
                 d[3] = 0;
         }},
        {"AddColor 32>32", add, 32, 32,
         [](uint8_t* d, const uint8_t* s, const SBlitState&) {
             // Same byte order and alpha threshold as the multiply rule.
             const uint8_t* col = reinterpret_cast<const uint8_t*>(&BlendColor);
             const int a = (s[3] * col[3]) >> 8;
             if (a < 8)
                 return;
             for (int k = 0; k < 3; ++k)
                 d[k] = static_cast<uint8_t>(std::min(255, d[k] + ((((s[k] * col[k]) >> 8) * a) >> 8)));
         }},
    };
}

// Builds the shared colour tables once for every test in the suite; later tests that change a
// table put it back.
class BlitKernelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitColorTables();
        // A fixed seed keeps the palette, and so every expected byte, the same on each run.
        std::mt19937 random(5);
        for (uint8_t& b : g_Palette)
            b = static_cast<uint8_t>(random());
        // Builds the 16-bit palette tables the 8-to-16 references read through g_PaletteTo565.
        Build16BitPaletteTables(g_Palette.data());
        // The nearest-index table is filled with a known pattern (i*7 truncated to a byte), so
        // 24-to-8 expectations do not depend on how the table is normally built.
        std::vector<uint8_t>& nearest = GetNearestIndexTable();
        nearest.resize(32768);
        for (size_t i = 0; i < nearest.size(); ++i)
            nearest[i] = static_cast<uint8_t>(i * 7);
    }
};

TEST_F(BlitKernelsTest, EveryPairMatchesItsReference) {
    // 0.999 rounds to byte 255 but is not exactly 1, so it reaches the translucent paths at an
    // almost full weight; 0.0 gives byte 0.
    const float opacities[] = {1.0f, 0.999f, 0.5f, 0.3f, 0.0f};
    const uint32_t colours[] = {0xFFFFFFFFu, 0xFF808080u, 0x80FF4020u, 0x05FFFFFFu};
    std::mt19937 random(17);
    for (const PairCase& c : Cases()) {
        CBlitType* blitType = c.blitType();
        for (float opacity : opacities)
            for (int round = 0; round < 12; ++round) {
                // BlendColor is global state read both by the tint kernels and by their
                // references, so it is set before the expectation is built.
                BlendColor = colours[round % 4];
                auto source = MakeFrame(1 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % 40),
                                        c.sourceDepth, random);
                auto dest = MakeFrame(1 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % 40),
                                      c.destDepth, random);
                // The blit rectangle is 1 to the smaller of the two sizes in each direction, so it
                // always fits both frames.
                const int width = 1 + static_cast<int>(random() % std::min(source->GetWidth(), dest->GetWidth()));
                const int height = 1 + static_cast<int>(random() % std::min(source->GetHeight(), dest->GetHeight()));
                CIntRect from, to;
                // Offsets are drawn so the rectangle stays inside each frame, and no clipping
                // takes place.
                from.SetFromSize(static_cast<int>(random() % (source->GetWidth() - width + 1)),
                                 static_cast<int>(random() % (source->GetHeight() - height + 1)), width, height);
                to.SetFromSize(static_cast<int>(random() % (dest->GetWidth() - width + 1)),
                               static_cast<int>(random() % (dest->GetHeight() - height + 1)), width, height);

                const int db = dest->GetBytesPerPixel(), sb = source->GetBytesPerPixel();
                std::vector<std::vector<uint8_t>> expected;
                // The state's opacity is the loop's opacity; the byte is the rounded opacity*255.
                const SBlitState state{opacity == 1.0f ? 1.0f : opacity,
                                       static_cast<int>(std::nearbyint(opacity * 255.0f))};
                for (int y = 0; y < dest->GetHeight(); ++y) {
                    // Each expected row starts as a copy of the destination row, so pixels outside
                    // the rectangle must come back unchanged.
                    std::vector<uint8_t> row(dest->GetRow(y), dest->GetRow(y) + dest->GetWidth() * db);
                    if (y >= to.top && y < to.bottom)
                        for (int x = to.left; x < to.right; ++x)
                            c.rule(row.data() + x * db,
                                   source->GetRow(from.top + y - to.top) + (from.left + x - to.left) * sb, state);
                    expected.push_back(std::move(row));
                }

                // Opacity is set before the kernel is chosen and put back to 1 afterwards, because
                // the blit type objects are reused by later cases and tests.
                blitType->SetOpacity(opacity);
                BlitKernel kernel = blitType->GetBlitFunction(source.get(), dest.get());
                ASSERT_NE(kernel, nullptr) << c.name;
                kernel(source.get(), from, dest.get(), to, blitType);
                blitType->SetOpacity(1.0f);
                // Rows are compared over width*bytes only, so any padding past the pixels is not
                // checked.
                for (int y = 0; y < dest->GetHeight(); ++y)
                    ASSERT_EQ(std::memcmp(dest->GetRow(y), expected[static_cast<size_t>(y)].data(),
                                          expected[static_cast<size_t>(y)].size()),
                              0)
                        << c.name << " opacity " << opacity << " row " << y;
            }
    }
}

// The cases the rules are written from, one pixel each.
TEST_F(BlitKernelsTest, SinglePixelCases) {
    // One 32-bit pixel through a blit type at a given opacity and tint, with the bytes it must
    // give.
    struct Case {
        CBlitType* type;
        float opacity;
        uint32_t blendColor;
        std::array<uint8_t, 4> source, dest, expected;
    };
    const Case cases[] = {
        // 32 into 32: alpha 3 leaves, 251 copies (alpha included), 128 moves by floor(diff x 64 / 128).
        {GetBlitTrans(), 1.0f, 0, {10, 20, 30, 3}, {200, 200, 200, 200}, {200, 200, 200, 200}},
        {GetBlitTrans(), 1.0f, 0, {10, 20, 30, 251}, {200, 200, 200, 200}, {10, 20, 30, 251}},
        {GetBlitTrans(), 1.0f, 0, {11, 20, 201, 128}, {200, 0, 0, 0}, {105, 10, 100, 64}},
        // Multiply and add.
        {GetBlitTransBlendMultColor(), 1.0f, 0xFF808080u, {100, 100, 100, 255}, {9, 9, 9, 9}, {50, 50, 50, 0}},
        {GetBlitTransBlendMultColor(), 1.0f, 0xFFFFFFFFu, {201, 201, 201, 128}, {0, 0, 0, 77}, {99, 99, 99, 77}},
        {GetBlitTransBlendMultColor(), 1.0f, 0xFFFFFFFFu, {201, 201, 201, 8}, {0, 0, 0, 77}, {0, 0, 0, 77}},
        {GetBlitTransBlendAddColor(), 1.0f, 0xFF808080u, {100, 100, 100, 255}, {10, 20, 30, 4}, {59, 69, 79, 4}},
        {GetBlitTransBlendAddColor(), 1.0f, 0xFFFFFFFFu, {250, 250, 250, 255}, {200, 200, 200, 1}, {255, 255, 255, 1}},
        // "Normal" copies alpha and colour whatever the opacity.
        {GetBlitNormal(), 0.5f, 0, {1, 2, 3, 4}, {9, 9, 9, 9}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CFrame source, dest;
        source.AllocateAndBuildRows(1, 1, 32);
        dest.AllocateAndBuildRows(1, 1, 32);
        std::memcpy(source.GetRow(0), c.source.data(), 4);
        std::memcpy(dest.GetRow(0), c.dest.data(), 4);
        BlendColor = c.blendColor;
        c.type->SetOpacity(c.opacity);
        // The rectangle is written as left, top, right, bottom, so this is the single pixel at the
        // origin.
        const CIntRect rect{0, 0, 1, 1};
        c.type->GetBlitFunction(&source, &dest)(&source, rect, &dest, rect, c.type);
        c.type->SetOpacity(1.0f);
        EXPECT_EQ(std::memcmp(dest.GetRow(0), c.expected.data(), 4), 0)
            << int(dest.GetRow(0)[0]) << "," << int(dest.GetRow(0)[1]) << "," << int(dest.GetRow(0)[2]) << ","
            << int(dest.GetRow(0)[3]);
    }
}

TEST_F(BlitKernelsTest, ThirtyTwoIntoSixteenEdgeCases) {
    CFrame source, dest;
    // Nine pixels: one group of eight plus one left over, so both the grouped and the single-pixel
    // paths run.
    source.AllocateAndBuildRows(9, 1, 32);
    dest.AllocateAndBuildRows(9, 1, 16);
    // Alpha 0 writes every destination value back unchanged, eight pixels at once and singly.
    for (int x = 0; x < 9; ++x)
        Put16(dest.GetRow(0) + 2 * x, static_cast<uint16_t>(0x1234 * (x + 1)));
    std::vector<uint8_t> before(dest.GetRow(0), dest.GetRow(0) + 18);
    const CIntRect rect{0, 0, 9, 1};
    // Calls the kernel directly rather than through GetBlitFunction.
    BlitTrans32To16(&source, rect, &dest, rect, GetBlitTrans());
    EXPECT_EQ(std::memcmp(dest.GetRow(0), before.data(), 18), 0);
    // Opaque black over white stops at channel 2, which packs to 0.
    for (int x = 0; x < 9; ++x) {
        Put16(dest.GetRow(0) + 2 * x, 0xFFFF);
        // Only the alpha byte is set; per the comment above, the colour bytes are black.
        source.GetRow(0)[4 * x + 3] = 255;
    }
    BlitTrans32To16(&source, rect, &dest, rect, GetBlitTrans());
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(Get16(dest.GetRow(0) + 2 * x), 0x0000);
}

TEST_F(BlitKernelsTest, EightBitSourcesFallBackToTheGamePaletteAndOtherwiseDrawNothing) {
    CFrame source, dest;
    source.AllocateAndBuildRows(2, 1, 8);
    // The destination's bytes start at zero, which the check on its second pixel's alpha relies
    // on.
    dest.AllocateAndBuildRows(2, 1, 32);
    source.GetRow(0)[0] = 5;
    source.GetRow(0)[1] = 0;
    const CIntRect rect{0, 0, 2, 1};
    GetBlitTrans()->GetBlitFunction(&source, &dest)(&source, rect, &dest, rect, GetBlitTrans());
    // Index 5 must give the game palette's bytes at 3*5 = 15 with alpha 255, while index 0 is
    // keyed out and leaves alpha 0 at byte 7.
    EXPECT_EQ(std::memcmp(dest.GetRow(0), g_Palette.data() + 15, 3), 0);
    EXPECT_EQ(dest.GetRow(0)[3], 255);
    EXPECT_EQ(dest.GetRow(0)[7], 0);

    // The blit type's own palette wins over the game palette.
    std::vector<uint8_t>& own = GetBlitNormal()->GetPalette();
    own.assign(768, 0x42);
    GetBlitNormal()->GetBlitFunction(&source, &dest)(&source, rect, &dest, rect, GetBlitNormal());
    // Cleared at once so later tests fall back to the game palette again.
    own.clear();
    EXPECT_EQ(dest.GetRow(0)[0], 0x42);
    EXPECT_EQ(dest.GetRow(0)[4], 0x42);
    // The blit must leave g_CurrentPalette null afterwards.
    EXPECT_EQ(g_CurrentPalette, nullptr);
}

} // namespace

namespace {

// Every row width from 1 to 70, with and without the wider registers, so that each way of splitting a row into groups
// of eight, four and the rest meets the reference. Pixels come one by one, or in runs of eight of one kind (invisible,
// opaque or blended) at any offset, so that the ways of passing over whole groups meet it too.
TEST_F(BlitKernelsTest, AlphaRowsOfEveryShortWidth) {
    std::mt19937 random(23);
    // The flag is saved and put back after each call; when the wider registers are off, both
    // passes run without them.
    const bool wide = g_BlitUseAvx2;
    for (bool useAvx2 : {false, wide})
        for (int width = 1; width <= 70; ++width)
            for (int opacity : {-1, 100})
                for (int runs : {0, 1, 2}) {
                    std::vector<uint8_t> source(4 * static_cast<size_t>(width));
                    for (size_t i = 0; i < source.size(); ++i)
                        source[i] =
                            static_cast<uint8_t>(i % 4 == 3 && random() % 3 == 0 ? 255 * (random() % 2) : random());
                    if (runs > 0)
                        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                            // Runs of eight start at a shifted offset: with runs 1 pixel x falls
                            // in run (x+3)/8, so runs start at x 5, 13, 21; with runs 2 they start
                            // at 2, 10, 18.
                            const size_t run = (x + static_cast<size_t>(runs) * 3) / 8;
                            // Kind 0 gives alpha 0 to 3 (below the blend limit of 4), kind 1 gives
                            // 251 to 255 (copied), and kind 2 keeps the random alphas.
                            const int kind = static_cast<int>((run * 7 + static_cast<size_t>(width)) % 3);
                            if (kind < 2)
                                source[4 * x + 3] = static_cast<uint8_t>(kind == 0 ? random() % 4 : 251 + random() % 5);
                        }
                    // One spare pixel past the row, filled at random like the rest, so a write
                    // beyond width changes bytes the expectation keeps.
                    std::vector<uint8_t> dest32(4 * static_cast<size_t>(width) + 4),
                        dest16(2 * static_cast<size_t>(width) + 2);
                    for (uint8_t& b : dest32)
                        b = static_cast<uint8_t>(random());
                    for (uint8_t& b : dest16)
                        b = static_cast<uint8_t>(random());
                    std::vector<uint8_t> expected32 = dest32, expected16 = dest16;
                    for (int x = 0; x < width; ++x) {
                        const uint8_t* s = source.data() + 4 * x;
                        // Same as the "Trans 32>32" rule, with the opacity given directly as a
                        // byte.
                        const int a = opacity < 0 ? s[3] : (s[3] * opacity) >> 8;
                        uint8_t* d = expected32.data() + 4 * x;
                        if (a >= 4)
                            for (int k = 0; k < 4; ++k)
                                d[k] = static_cast<uint8_t>(a >= 251 ? s[k]
                                                                     : d[k] + FloorDiv((s[k] - d[k]) * (a >> 1), 128));
                        uint8_t* d16 = expected16.data() + 2 * x;
                        uint8_t dc[3];
                        Widen(Get16(d16), dc);
                        // The 16-bit row takes no opacity and weights by the source alpha alone,
                        // which equals the (255a+255)>>8 weight of the "Trans 32>16" rule.
                        Put16(d16, PackRGB565(Rounded(dc[2], s[2], s[3]), Rounded(dc[1], s[1], s[3]),
                                              Rounded(dc[0], s[0], s[3])));
                    }
                    g_BlitUseAvx2 = useAvx2;
                    // The row functions take the destination first, then the source and the pixel
                    // count.
                    Trans32To32Row(dest32.data(), source.data(), width, opacity);
                    ASSERT_EQ(dest32, expected32) << "width " << width << " opacity " << opacity << " avx2 " << useAvx2;
                    Trans32To16Row(dest16.data(), source.data(), width);
                    g_BlitUseAvx2 = wide;
                    ASSERT_EQ(dest16, expected16) << "width " << width << " avx2 " << useAvx2;
                }
}

} // namespace

namespace {

// Whole sprites of 32-bit pixels drawn with "Transparent Mask" onto a 32-bit frame, as the game draws them: every
// width from 1 to 41, heights of one and several rows, placed inside the frame and across each of its edges so that
// clipping cuts them, alpha in runs of eight of one kind (0 to 3, 4, 128, 250, 251 to 255, or mixed) and opacity
// full and halved. The wider registers on and off must each give the per-pixel rule's bytes.
TEST_F(BlitKernelsTest, AlphaSpritesMatchThePixelRuleAtEveryWidthAndClip) {
    std::mt19937 random(31);
    const bool wide = g_BlitUseAvx2;
    // The reference is taken from the Cases table by name, so both tests check against one "Trans
    // 32>32" rule.
    PixelRule rule;
    for (const PairCase& c : Cases())
        if (std::string(c.name) == "Trans 32>32")
            rule = c.rule;
    ASSERT_TRUE(rule);
    CBlitType* trans = GetBlitTrans();
    // Inclusive alpha ranges: invisible, the blend limit, a midpoint, just below the copy limit,
    // copied, and anything.
    const int kinds[][2] = {{0, 3}, {4, 4}, {128, 128}, {250, 250}, {251, 255}, {0, 255}};
    for (int width = 1; width <= 41; ++width)
        for (int height : {1, 3})
            for (int place = 0; place < 5; ++place)
                for (float opacity : {1.0f, 0.5f}) {
                    CFrame sprite;
                    sprite.AllocateAndBuildRows(width, height, 32);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) {
                            uint8_t* p = sprite.GetRow(y) + 4 * x;
                            for (int k = 0; k < 3; ++k)
                                p[k] = static_cast<uint8_t>(random());
                            // The kind changes every eight columns and shifts with the row and
                            // placement, so runs begin and end at many offsets.
                            const int* kind = kinds[static_cast<size_t>((x / 8 + y + place) % 6)];
                            p[3] = static_cast<uint8_t>(kind[0] + static_cast<int>(random()) % (kind[1] - kind[0] + 1));
                        }
                    // The destination is 48 by 8 throughout, which the placements below are
                    // written for.
                    auto dest = MakeFrame(48, 8, 32, random);
                    // Inside, then across the left, right, top and bottom edges.
                    const int at[5][2] = {{3, 2}, {-5, 1}, {48 - width / 2, 4}, {7, -1}, {1, 8 - height / 2 - 1}};
                    const int left = at[place][0], top = at[place][1];
                    const SBlitState state{opacity, static_cast<int>(std::nearbyint(opacity * 255.0f))};
                    std::vector<std::vector<uint8_t>> expected;
                    for (int y = 0; y < dest->GetHeight(); ++y) {
                        std::vector<uint8_t> row(dest->GetRow(y), dest->GetRow(y) + 4 * dest->GetWidth());
                        // Looping only over destination pixels clips the expectation to the frame.
                        for (int x = 0; x < dest->GetWidth(); ++x)
                            if (x >= left && x < left + width && y >= top && y < top + height)
                                rule(row.data() + 4 * x, sprite.GetRow(y - top) + 4 * (x - left), state);
                        expected.push_back(std::move(row));
                    }
                    for (bool useAvx2 : {false, wide}) {
                        // Each pass draws onto a fresh copy of the same destination, so both
                        // register settings must give the same bytes.
                        auto drawn = std::make_unique<CFrame>();
                        drawn->AllocateAndBuildRows(48, 8, 32);
                        for (int y = 0; y < 8; ++y)
                            std::memcpy(drawn->GetRow(y), dest->GetRow(y), 4 * 48);
                        g_BlitUseAvx2 = useAvx2;
                        trans->SetOpacity(opacity);
                        // BlitAt places the sprite at (left, top) and clips it to the frame
                        // itself.
                        drawn->BlitAt(&sprite, left, top, trans);
                        trans->SetOpacity(1.0f);
                        g_BlitUseAvx2 = wide;
                        for (int y = 0; y < 8; ++y)
                            ASSERT_EQ(std::memcmp(drawn->GetRow(y), expected[static_cast<size_t>(y)].data(), 4 * 48), 0)
                                << "width " << width << " height " << height << " place " << place << " opacity "
                                << opacity << " avx2 " << useAvx2 << " row " << y;
                    }
                }
}

} // namespace

namespace {

// Kernels whose table or palette is missing leave the destination as it was.
TEST_F(BlitKernelsTest, MissingTablesDrawNothing) {
    struct Case {
        const char* name;
        CBlitType* type;
        float opacity;
        int sourceDepth, destDepth;
    };
    const Case cases[] = {
        {"Normal 16>8", GetBlitNormal(), 1.0f, 16, 8},     {"Normal 24>8", GetBlitNormal(), 1.0f, 24, 8},
        {"Normal 8>8 faded", GetBlitNormal(), 0.5f, 8, 8}, {"Normal 8>24", GetBlitNormal(), 1.0f, 8, 24},
        {"Normal 8>32", GetBlitNormal(), 1.0f, 8, 32},     {"Trans 8>24", GetBlitTrans(), 1.0f, 8, 24},
        {"Trans 8>32", GetBlitTrans(), 1.0f, 8, 32},
    };
    // A null palette leaves the 16-bit palette tables unbuilt; this test puts them back at its
    // end.
    Build16BitPaletteTables(nullptr);
    std::vector<uint8_t> nearest;
    // Swaps the nearest-index table out for an empty one and swaps it back afterwards, so later
    // tests see it unchanged.
    nearest.swap(GetNearestIndexTable());
    std::mt19937 random(29);
    for (const Case& c : cases) {
        auto source = MakeFrame(8, 4, c.sourceDepth, random);
        auto dest = MakeFrame(8, 4, c.destDepth, random);
        // The snapshot covers the whole buffer of four rows as sized by the pitch, so padding
        // bytes are compared too.
        const std::vector<uint8_t> before(dest->GetPixels(),
                                          dest->GetPixels() + dest->GetPitch() * dest->GetBytesPerPixel() * 4);
        const CIntRect rect{0, 0, 8, 4};
        c.type->SetOpacity(c.opacity);
        c.type->GetBlitFunction(source.get(), dest.get())(source.get(), rect, dest.get(), rect, c.type);
        c.type->SetOpacity(1.0f);
        EXPECT_EQ(std::memcmp(dest->GetPixels(), before.data(), before.size()), 0) << c.name;
    }
    // Restores both tables in reverse order of removal.
    nearest.swap(GetNearestIndexTable());
    Build16BitPaletteTables(g_Palette.data());
}

} // namespace
