// Colours and palettes: cached colour forms, palette kinds and lookups, HSL conversion, brightness remaps, the
// median cut and the error diffuser.
#include "engine/frames/Palette.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Color.h"
#include "engine/frames/ErrorDiffuser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A default colour has all cached forms at zero. SetRGBA marks a screen colour and fills the
// 16-bit form and the channel copies (white gives 0xFFFF), but leaves the palette index
// unresolved. SetRGBANoCache drops the screen mark. Get32BitValue puts alpha in the top byte, then
// red, green and blue.
TEST(ColorTest, DefaultIsZeroAndSettersCacheForms) {
    CColor zero;
    EXPECT_EQ(zero.Get32BitValue(), 0u);
    EXPECT_EQ(zero.m_Value16, 0);
    EXPECT_EQ(zero.m_Flags, 0u);

    CColor white;
    white.SetRGBA(255, 255, 255, 0);
    EXPECT_EQ(white.m_Value16, 0xFFFF);
    EXPECT_EQ(white.m_Flags & CColor::kPaletteIndexValid, 0u);
    EXPECT_NE(white.m_Flags & CColor::kScreenColor, 0u);
    EXPECT_EQ(white.m_RedCopy, 255);

    white.SetRGBANoCache(1, 2, 3, 4);
    EXPECT_EQ(white.m_Flags & CColor::kScreenColor, 0u);
    EXPECT_EQ(white.Get32BitValue(), 0x04010203u);

    CColor black = white;
    black.SetOpaqueBlack();
    EXPECT_EQ(black.Get32BitValue(), 0xFF000000u);
    EXPECT_EQ(black.m_BlueCopy + black.m_Value16, 0);

    // Equality compares the four channels only.
    CColor a(1, 2, 3, 4), b;
    b.SetRGBANoCache(1, 2, 3, 4);
    EXPECT_TRUE(a == b);

    // The all-ones red field of 0xF800 expands to 255, and the 5-bit blue value 11 expands to 91.
    // A 16-bit pixel has no alpha, so the colour comes out opaque.
    CColor fromPixel;
    fromPixel.SetFrom565(0xF800 | (11 << 0));
    EXPECT_EQ(fromPixel.m_Red, 255);
    EXPECT_EQ(fromPixel.m_Blue, 91);
    EXPECT_EQ(fromPixel.m_Alpha, 255);
}

// The game and screen palettes are shared objects, so both are set back to kEmpty at the end.
// Entry 0 of the game palette matches exactly, yet the lookup returns 7, the nearest of the other
// entries. After SetRGBA the colour is a screen colour and is matched against the screen palette,
// where entry 3 is exact.
TEST(ColorTest, PaletteIndexUsesTheRightPalette) {
    CPalette& game = GetGamePalette();
    CPalette& screen = GetScreenPalette();
    game.SetKind(CPalette::kColors256);
    screen.SetKind(CPalette::kColors256);
    std::fill(game.GetData(), game.GetData() + 768, 0);
    std::fill(screen.GetData(), screen.GetData() + 768, 0);
    game.SetEntry(0, 200, 10, 10);
    game.SetEntry(7, 190, 20, 20);
    screen.SetEntry(3, 200, 10, 10);

    CColor colour;
    colour.SetRGBANoCache(200, 10, 10, 255);
    EXPECT_EQ(colour.GetPaletteIndex(), 7) << "game palette, entry 0 never chosen";
    EXPECT_NE(colour.m_Flags & CColor::kPaletteIndexValid, 0u);
    colour.SetRGBA(200, 10, 10, 255);
    EXPECT_EQ(colour.GetPaletteIndex(), 3) << "screen colours use the screen palette";

    CColor entry;
    entry.SetFromPaletteIndex(7);
    EXPECT_EQ(entry.m_Red, 190);
    EXPECT_EQ(entry.m_PaletteIndex, 7);
    EXPECT_EQ(entry.GetCachedPaletteIndex(), 7);
    game.SetKind(CPalette::kEmpty);
    screen.SetKind(CPalette::kEmpty);
}

// Sizes are in bytes by kind number; 768 is 256 entries of three channels. Setting kRemapTable
// starts the table as the identity, and setting it again keeps what was written. An empty palette
// has no data, and FindNearest on it gives 0.
TEST(PaletteTest, KindsSizesAndIdentity) {
    const std::pair<int32_t, size_t> sizes[] = {{0, 0},     {1, 768},   {2, 256},   {3, 1024}, {4, 65536},
                                                {5, 32768}, {6, 32768}, {7, 65536}, {8, 0}};
    for (auto [kind, size] : sizes)
        EXPECT_EQ(GetPaletteSize(kind), size) << kind;
    CPalette remap;
    remap.SetKind(CPalette::kRemapTable);
    EXPECT_EQ(remap.GetData()[200], 200);
    remap.GetData()[200] = 3;
    remap.SetKind(CPalette::kRemapTable);
    EXPECT_EQ(remap.GetData()[200], 3) << "same kind keeps the data";
    remap.SetKind(CPalette::kEmpty);
    EXPECT_FALSE(remap.HasData());
    EXPECT_EQ(remap.FindNearest(1, 2, 3, 0, 256), 0);
}

// The other entries are white, far from the test colours. The search range leaves its end out, and
// a tie keeps the lower index. Starting at 11 skips entry 10, so its twin wins.
TEST(PaletteTest, NearestEntryRules) {
    CPalette palette;
    palette.SetKind(CPalette::kColors256);
    std::fill(palette.GetData(), palette.GetData() + 768, 255);
    palette.SetEntry(10, 100, 100, 100);
    palette.SetEntry(11, 100, 100, 100);
    palette.SetEntry(12, 90, 100, 100);
    EXPECT_EQ(palette.FindNearest(100, 100, 100, 0, 256), 10) << "lower of two equal entries";
    EXPECT_EQ(palette.FindNearest(92, 100, 100, 0, 256), 12);
    EXPECT_EQ(palette.FindNearest(100, 100, 100, 11, 256), 11);
    // Red differences weigh 30, blue 11: a blue step of 5 is nearer than a red step of 3.
    palette.SetEntry(20, 50, 0, 4);
    palette.SetEntry(21, 53, 0, 0);
    // Entry 20 is 4 off in blue and entry 21 is 3 off in red. With weights 11 and 30, 44 is below
    // 90, and the squared forms (176 and 270) agree.
    EXPECT_EQ(palette.FindNearest(50, 0, 0, 20, 22), 20);

    // The cache keeps one entry index per 5-5-5 cell and answers from its parent. A lookup
    // searches the parent, still finds 12, and writes that answer into the cell.
    CPalette cache;
    cache.SetKind(CPalette::kCache555);
    std::fill(cache.GetData(), cache.GetData() + 32768, 0);
    cache.SetParent(&palette);
    EXPECT_EQ(cache.FindNearest(92, 100, 100, 0, 0), 12);
    EXPECT_EQ(cache.GetData()[PackRGB555(92, 100, 100)], 12) << "the 5-5-5 cell is filled on demand";
}

TEST(PaletteTest, GreyHslRoundTripIsExact) {
    for (int v = 0; v < 256; v += 17) {
        float c = v / 255.0f, h, s, l, r, g, b;
        RGBToHSL(c, c, c, h, s, l);
        EXPECT_EQ(s, 0.0f);
        HSLToRGB(h, s, l, r, g, b);
        EXPECT_EQ(r, c);
        EXPECT_EQ(g, c);
        EXPECT_EQ(b, c);
    }
    // Pure blue gives hue 240 and lightness (1 + 0) / 2. For (1, 0, 0.5), red is largest, so hue
    // is 60 × (0 − 0.5) / 1 = −30, which wraps to 330.
    float h, s, l;
    RGBToHSL(0, 0, 1, h, s, l);
    EXPECT_FLOAT_EQ(h, 240);
    EXPECT_FLOAT_EQ(l, 0.5f);
    RGBToHSL(1, 0, 0.5f, h, s, l);
    EXPECT_FLOAT_EQ(h, 330);
}

// On a grey ramp, a scaled grey finds the entry of the same number, and brightness 128 leaves
// every entry in place. At 64 only entries 10 to 19 are remapped. Grey 16 × 64 / 128 = 8 maps to
// entry 8, while 9 and 20 stay put. The range 0 to 256 covers all entries.
TEST(PaletteTest, BrightnessRemap) {
    CPalette palette;
    palette.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i)
        palette.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
    CPalette remap;
    BuildBrightnessRemap(remap, palette, 128, 0, 256, 0, 256, nullptr);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(remap.GetData()[i], i);
    BuildBrightnessRemap(remap, palette, 64, 10, 20, 0, 256, nullptr);
    EXPECT_EQ(remap.GetData()[9], 9);
    EXPECT_EQ(remap.GetData()[16], 8);
    EXPECT_EQ(remap.GetData()[20], 20);
}

// Cells have 64 levels per channel. A level times 4 gives the 8-bit channel: the first coordinate
// is blue and the last is red, so cell 10, 20, 30 becomes blue 40, green 80, red 120. Colours are
// written from entry 1; entry 255 ends white and unused entry 2 black.
TEST(PaletteTest, MedianCut) {
    std::vector<int32_t> histogram(64 * 64 * 64, 0);
    CPalette palette;
    histogram[size_t(10 * 4096 + 20 * 64 + 30)] = 500;
    ASSERT_EQ(palette.BuildBestPalette(histogram.data(), 1, 254), 0);
    EXPECT_EQ(palette.GetLastColorCount(), 1);
    uint8_t r, g, b;
    palette.GetEntry(1, r, g, b);
    EXPECT_EQ(b, 40);
    EXPECT_EQ(g, 80);
    EXPECT_EQ(r, 120);
    palette.GetEntry(255, r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255);
    palette.GetEntry(2, r, g, b);
    EXPECT_EQ(r + g + b, 0);

    // Two clusters of two cells each: the first cut separates the clusters, the next splits the wider one.
    histogram.assign(histogram.size(), 0);
    histogram[size_t(0 * 4096 + 0 * 64 + 0)] = 10;
    histogram[size_t(0 * 4096 + 0 * 64 + 1)] = 10;
    histogram[size_t(60 * 4096 + 0 * 64 + 0)] = 30;
    histogram[size_t(62 * 4096 + 0 * 64 + 0)] = 10;
    // With two entries allowed, each cluster becomes one. Red of entry 1: S = 10, n = 20, so (40 +
    // 10) / 20 = 2. Blue of entry 2: (7200 + 2480 + 20) / 40 = 242.
    palette.BuildBestPalette(histogram.data(), 1, 2);
    EXPECT_EQ(palette.GetLastColorCount(), 2);
    palette.GetEntry(1, r, g, b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(r, 2) << "(S * 4 + n / 2) / n of k = 0 and 1";
    palette.GetEntry(2, r, g, b);
    EXPECT_EQ(b, (30 * 60 * 4 + 10 * 62 * 4 + 20) / 40);
    palette.BuildBestPalette(histogram.data(), 1, 254);
    EXPECT_EQ(palette.GetLastColorCount(), 4);
}

TEST(ErrorDiffuserTest, FloydSteinbergPattern) {
    CPalette palette;
    palette.SetKind(CPalette::kColors256);
    std::fill(palette.GetData(), palette.GetData() + 768, 0);
    palette.SetEntry(2, 255, 255, 255);
    CErrorDiffuser diffuser;
    diffuser.Init(4, 2.0f, &palette, &palette);
    std::vector<int> indices;
    for (int i = 0; i < 4; ++i)
        indices.push_back(diffuser.DitherToPalette(0.5f, 0.5f, 0.5f));
    diffuser.Release();
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], 2);
    EXPECT_EQ(indices[3], 1);
}

// Without palettes, Diffuse is handed the chosen colour directly. Choosing 1 against 0.5 leaves
// 0.5 per channel, and 0.75 exceeds 0.25, so Diffuse asks for another choice. The repeat is
// accepted regardless, and 7/16 of its error moves the next working colour to 0.28125. From there,
// 0.25 is near enough.
TEST(ErrorDiffuserTest, FarChoiceIsRetriedWithoutDiffusion) {
    CErrorDiffuser diffuser;
    diffuser.Init(3, 0.5f, nullptr, nullptr);
    diffuser.PrepareColor(0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(diffuser.Diffuse(1, 1, 1)) << "3 x 0.25 is beyond 0.5 squared";
    EXPECT_FALSE(diffuser.Diffuse(1, 1, 1)) << "a retry is never retried";
    diffuser.PrepareColor(0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(diffuser.GetWorkingColor()[0], 0.5f - 7 * 0.5f / 16);
    EXPECT_FALSE(diffuser.Diffuse(0.25f, 0.25f, 0.25f));
}

} // namespace
