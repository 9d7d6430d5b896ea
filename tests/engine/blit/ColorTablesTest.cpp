// The colour tables and the packing of colours into 15- and 16-bit pixels.
#include "engine/blit/ColorTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// SetUp rebuilds the tables before every test, so each test starts from freshly built tables even
// if an earlier one changed a table entry.
class ColorTablesTest : public ::testing::Test {
protected:
    void SetUp() override { InitColorTables(); }
};

// One packing check: is565 picks PackRGB565 over PackRGB555, and expected is the packed word for
// the channel triple.
struct PackCase {
    bool is565;
    int red, green, blue;
    uint16_t expected;
};

TEST_F(ColorTablesTest, PackingAfterStartUp) {
    // Worked case: 128 in each channel packs to 0x8410, since red 128 becomes 5-bit 16 (16 << 11 =
    // 0x8000), green becomes 6-bit 32 (32 << 5 = 0x0400) and blue becomes 16 (0x0010). Red 4
    // rounds down to 0 through the built tables.
    const PackCase cases[] = {
        {true, 255, 255, 255, 0xFFFF}, {true, 0, 0, 0, 0x0000},       {true, 4, 0, 0, 0x0000},
        {false, 255, 0, 0, 0x7C00},    {true, 0, 255, 0, 0x07E0},     {false, 255, 255, 255, 0x7FFF},
        {true, 0, 0, 255, 0x001F},     {true, 128, 128, 128, 0x8410},
    };
    for (const PackCase& c : cases) {
        const uint16_t packed = c.is565 ? PackRGB565(c.red, c.green, c.blue) : PackRGB555(c.red, c.green, c.blue);
        EXPECT_EQ(packed, c.expected) << c.red << "," << c.green << "," << c.blue;
    }
}

TEST_F(ColorTablesTest, PackingBeforeTheTablesAreBuiltRoundsArithmetically) {
    const int32_t saved = g_Color5Bit[128];
    // Zeroing this entry is what makes the packers behave as if the tables were not built yet; the
    // saved value is put back before the final check so later tests and that check see built
    // tables.
    g_Color5Bit[128] = 0;
    // On the arithmetic path a red of 4 rounds up to 5-bit level 1, giving 0x0800. The table path
    // maps 4 to level 0.
    EXPECT_EQ(PackRGB565(4, 0, 0), 0x0800);
    EXPECT_EQ(PackRGB565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(PackRGB555(0, 6, 0), 1 << 5);
    EXPECT_EQ(PackRGB565(0, 2, 0), 1 << 5);
    g_Color5Bit[128] = saved;
    // With the entry restored, red 4 goes through the table again and packs to 0.
    EXPECT_EQ(PackRGB565(4, 0, 0), 0);
}

TEST_F(ColorTablesTest, TableValues) {
    EXPECT_EQ(g_Color5Bit[128], 16);
    EXPECT_EQ(g_Color5Bit[255], 31);
    EXPECT_EQ(g_Green565[255], 63 << 5);
    EXPECT_EQ(g_Red555[255], 31 << 10);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(g_MultiplyTable[255][v], v);
    // g_MultiplyTable[a][v] is a x v / 255 truncated: 128 x 255 / 255 = 128, 1 x 254 / 255 = 0,
    // and 100 x 200 / 255 = 78.
    EXPECT_EQ(g_MultiplyTable[128][255], 128);
    EXPECT_EQ(g_MultiplyTable[1][254], 0);
    EXPECT_EQ(g_MultiplyTable[100][200], 100 * 200 / 255);
    // Pairs of opacity byte and level. 42 and 0 give level 5, 43 already gives 4, 128 gives 2, and
    // 214 is already fully opaque at level 0.
    const std::array<std::array<int, 2>, 6> levels = {{{42, 5}, {43, 4}, {128, 2}, {255, 0}, {0, 5}, {214, 0}}};
    for (const auto& level : levels)
        EXPECT_EQ(g_OpacityLevelTable[level[0]], level[1]) << level[0];
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g_Expand6To8[i], (i * 255 + 31) / 63) << i;
    EXPECT_EQ(g_Expand5To8[11], 91);
    EXPECT_EQ(g_Expand5To8[31], 255);
}

TEST_F(ColorTablesTest, EveryChannelSurvivesExpansionAndPacking) {
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(g_Color5Bit[g_Expand5To8[i]], i);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g_Green565[g_Expand6To8[i]] >> 5, i);
}

// Red cycles through all 32 levels and blue changes every 8 entries. Green steps by 7 modulo 64,
// so all 64 levels are reached. Entry 7 is then forced to black, the same colour as entry 0.
std::array<uint8_t, 768> TestPalette() {
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        // Colours that 565 represents exactly, so that they map back to their own index.
        palette[3 * i] = static_cast<uint8_t>(g_Expand5To8[i % 32]);
        palette[3 * i + 1] = static_cast<uint8_t>(g_Expand6To8[(i * 7) % 64]);
        palette[3 * i + 2] = static_cast<uint8_t>(g_Expand5To8[(i / 8) % 32]);
    }
    palette[3 * 7] = palette[3 * 7 + 1] = palette[3 * 7 + 2] = 0;
    return palette;
}

TEST_F(ColorTablesTest, PaletteTables) {
    const std::array<uint8_t, 768> palette = TestPalette();
    // Rebuilds the shared 16-bit palette tables, the 565-to-index table and both mix tables from
    // this palette.
    Build16BitPaletteTables(palette.data());
    EXPECT_EQ(g_PaletteTo565[0], 0);
    EXPECT_EQ(g_PaletteTo555[0], 0);
    // Entry 7 is black but is not entry 0, so its 16-bit value gets the low bit set and does not
    // equal entry 0's value of 0.
    EXPECT_EQ(g_PaletteTo565[7], 0x0001);
    EXPECT_EQ(g_PaletteTo555[7], 0x0001);
    for (int i = 1; i < 256; ++i) {
        EXPECT_NE(g_PaletteTo565[i], 0) << i;
        // Byte 3i+2 is packed as red and byte 3i as blue. The `| (i == 7)` adds the extra low bit
        // only for entry 7.
        EXPECT_EQ(g_PaletteTo565[i], PackRGB565(palette[3 * i + 2], palette[3 * i + 1], palette[3 * i]) | (i == 7))
            << i;
    }
    ASSERT_NE(GetBlitGamePalette(), nullptr);
    EXPECT_EQ(GetBlitGamePalette()[5], palette[5]);

    const std::vector<uint8_t>& index = Get565ToIndexTable();
    ASSERT_EQ(index.size(), 65536u);
    EXPECT_EQ(index[0], 0);
    // Exact colours find an entry of the same colour (the palette repeats some).
    for (int i = 1; i < 255; ++i) {
        // Entry 7's value 0x0001 is not an exact palette colour, so it is not looked up.
        if (i == 7)
            continue;
        const int j = index[g_PaletteTo565[i]];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(palette[3 * j + k], palette[3 * i + k]) << i;
    }
    // A sample of every 97th nonzero pixel checks that none maps to index 0.
    for (int pixel = 1; pixel < 65536; pixel += 97)
        EXPECT_GE(index[pixel], 1) << pixel;

    const std::vector<uint8_t>& a = GetMixTableA();
    const std::vector<uint8_t>& b = GetMixTableB();
    ASSERT_EQ(a.size(), 65536u);
    ASSERT_EQ(b.size(), 65536u);
    for (int x = 0; x < 256; ++x) {
        // x x 257 is row x, column x, so mixing an entry with itself must give that same entry in
        // both tables.
        EXPECT_EQ(a[x * 257], x);
        EXPECT_EQ(b[x * 257], x);
    }
}

TEST_F(ColorTablesTest, MixTablesLeanTowardTheSecondColour) {
    std::array<uint8_t, 768> palette{};
    // A grey ramp: entry i is grey 255 x i / 255.
    for (int i = 0; i < 256; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i);
    Build16BitPaletteTables(palette.data());
    // Entries 1 and 254 are used rather than 0 and 255. Table A is expected to move about 4/5 of
    // the way to the second colour, 1 + 1012 / 5 = 203, and table B about 3/5, 1 + 759 / 5 = 152,
    // each within 6.
    const int black = 1, white = 254;
    const int towardWhiteA = GetMixTableA()[black * 256 + white];
    const int towardWhiteB = GetMixTableB()[black * 256 + white];
    EXPECT_NEAR(towardWhiteA, 1 + (253 * 4) / 5, 6);
    EXPECT_NEAR(towardWhiteB, 1 + (253 * 3) / 5, 6);
    EXPECT_GT(towardWhiteA, towardWhiteB);
}

TEST(ImageOptionsTest, DefaultsAndSetters) {
    EXPECT_TRUE(GetFrameCompression());
    EXPECT_FALSE(GetNoJPEG());
    EXPECT_EQ(GetJPEGQuality(), 65);
    SetFrameCompression(false);
    SetNoJPEG(true);
    SetJPEGQuality(80);
    SetLosslessRequest(true);
    EXPECT_FALSE(GetFrameCompression());
    EXPECT_TRUE(GetNoJPEG());
    EXPECT_EQ(GetJPEGQuality(), 80);
    EXPECT_TRUE(GetLosslessRequest());
    // The options are process-wide, so the defaults are put back for any later test.
    SetFrameCompression(true);
    SetNoJPEG(false);
    SetJPEGQuality(65);
    SetLosslessRequest(false);
}

} // namespace
