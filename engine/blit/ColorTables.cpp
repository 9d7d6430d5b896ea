// Builds and keeps the colour tables of the blitters and the packing of colours into 16-bit pixels.
#include "engine/blit/ColorTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Entry 128 of this table is 16 once InitColorTables has run (Quantise(128, 31) rounds 15.56 up).
// PackRGB555 and PackRGB565 test that entry to choose between the tables and the arithmetic
// rounding.
int32_t g_Color5Bit[256];
int32_t g_Red555[256];
int32_t g_Green555[256];
int32_t g_Red565[256];
int32_t g_Green565[256];
uint8_t g_MultiplyTable[256][256];
int32_t g_OpacityLevelTable[256];
uint16_t g_PaletteTo555[256];
uint16_t g_PaletteTo565[256];
// Row 255 maps every byte to itself (255 x b / 255 = b), so the starting row leaves values
// unchanged.
const uint8_t* g_CurrentOpacityRow = g_MultiplyTable[255];
const uint8_t* g_CurrentPalette = nullptr;

const int32_t g_Expand5To8[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,  91,  99,  107, 115, 123,
                                  132, 140, 148, 156, 165, 173, 181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
const int32_t g_Expand6To8[64] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,
                                  65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
                                  130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
                                  194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};

namespace {

// The options sit in a function-local static, so they are built with these defaults on first use,
// whatever order other globals are initialised in.
struct SImageOptions {
    bool m_Compression = true;
    bool m_NoJPEG = false;
    bool m_Lossless = false;
    int m_JPEGQuality = 65;
};

SImageOptions& ImageOptions() {
    static SImageOptions options;
    return options;
}

// Built on first use like the image options. m_Palette is the module's own copy of the palette,
// which the derived tables are built from.
struct SPaletteState {
    bool m_Loaded = false;
    std::array<uint8_t, 768> m_Palette{};
    std::vector<uint8_t> m_NearestIndex;
    std::vector<uint8_t> m_Index565;
    std::vector<uint8_t> m_MixA;
    std::vector<uint8_t> m_MixB;
};

SPaletteState& PaletteState() {
    static SPaletteState state;
    return state;
}

// Rounds to the nearest level. For example, 200 with 31 levels gives 24.31, so 24; 255 gives
// exactly `levels`.
int Quantise(int value, int levels) {
    return static_cast<int>(static_cast<double>(value) / 255.0 * levels + 0.5);
}

// The entry of 1..254 nearest to the colour, with the red, green and blue differences weighted 30, 59 and 11
// as the palette's own search weighs them; index 0 stays reserved for transparency.
uint8_t NearestEntry(const uint8_t* palette, int red, int green, int blue) {
    // The largest distance possible is 100 x 255 x 255 = 6502500, so the first entry searched
    // always replaces the start value. The strict comparison keeps the lower index on ties, and
    // entry 255 is never searched.
    int best = 1;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 1; i < 255; ++i) {
        // Entries are stored blue, green, red.
        const uint8_t* entry = palette + 3 * i;
        const int db = entry[0] - blue;
        const int dg = entry[1] - green;
        const int dr = entry[2] - red;
        const int distance = 30 * dr * dr + 59 * dg * dg + 11 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return static_cast<uint8_t>(best);
}

// The two colours mixed with `weight` fifths of the second, rounded to the nearest entry through the 565 table;
// equal indexes mix to themselves.
void BuildMixTable(std::vector<uint8_t>& table, const uint8_t* palette, const std::vector<uint8_t>& index565,
                   int weight) {
    table.resize(65536);
    for (int x = 0; x < 256; ++x) {
        const uint8_t* a = palette + 3 * x;
        for (int y = 0; y < 256; ++y) {
            const uint8_t* b = palette + 3 * y;
            // Equal indexes keep their own entry and skip the search.
            uint8_t index = static_cast<uint8_t>(x);
            if (x != y) {
                // A weighted average rounded by adding 2 before dividing. With a = 100, b = 200
                // and weight 4: (100 + 800 + 2) / 5 = 180.
                const int blue = (a[0] * (5 - weight) + b[0] * weight + 2) / 5;
                const int green = (a[1] * (5 - weight) + b[1] * weight + 2) / 5;
                const int red = (a[2] * (5 - weight) + b[2] * weight + 2) / 5;
                const uint16_t pixel = TableRGB565(red, green, blue);
                // The 565 table maps pixel 0 to the transparent index 0. A mix that packs to 0 is
                // therefore searched directly, and so it lands on an entry from 1 to 254.
                index = pixel == 0 ? NearestEntry(palette, red, green, blue) : index565[pixel];
            }
            table[static_cast<size_t>(x) * 256 + static_cast<size_t>(y)] = index;
        }
    }
}

} // namespace

void InitColorTables() {
    for (int i = 0; i < 256; ++i) {
        const int c5 = Quantise(i, 31);
        const int c6 = Quantise(i, 63);
        g_Color5Bit[i] = c5;
        // Red goes to bits 10-14 (555) or 11-15 (565), green to bits 5-9 or 5-10. Blue needs no
        // shift and is read from g_Color5Bit itself.
        g_Red555[i] = c5 << 10;
        g_Green555[i] = c5 << 5;
        g_Red565[i] = c5 << 11;
        g_Green565[i] = c6 << 5;
        for (int b = 0; b < 256; ++b)
            g_MultiplyTable[i][b] = static_cast<uint8_t>(i * b / 255);
    }
    // Filled only while entry 128 is zero. Once built, that entry holds 2 (5 - 768 / 256), so
    // later calls leave the table as it is.
    if (g_OpacityLevelTable[128] == 0)
        for (int i = 0; i < 256; ++i)
            g_OpacityLevelTable[i] = 5 - 6 * i / 256;
    // A palette given before the tables existed was packed with the arithmetic rounding: pack it again.
    if (PaletteState().m_Loaded) {
        // The palette is copied out first because Build16BitPaletteTables memcpys its argument
        // into m_Palette. Passing m_Palette itself would copy the buffer onto itself.
        const std::array<uint8_t, 768> palette = PaletteState().m_Palette;
        Build16BitPaletteTables(palette.data());
    }
}

uint16_t PackRGB555(int red, int green, int blue) {
    if (g_Color5Bit[128] != 0)
        return TableRGB555(red, green, blue);
    // Red 255 gives 32 here and is clamped to 31. Red 4 gives 1 here, while the table gives
    // Quantise(4, 31) = 0.
    const int r = std::min((red + 4) >> 3, 31);
    const int g = std::min((green + 4) >> 3, 31);
    const int b = std::min((blue + 4) >> 3, 31);
    return static_cast<uint16_t>(r * 1024 + g * 32 + b);
}

uint16_t PackRGB565(int red, int green, int blue) {
    if (g_Color5Bit[128] != 0)
        return TableRGB565(red, green, blue);
    const int r = std::min((red + 4) >> 3, 31);
    const int g = std::min((green + 2) >> 2, 63);
    const int b = std::min((blue + 4) >> 3, 31);
    return static_cast<uint16_t>(r * 2048 + g * 32 + b);
}

void Build16BitPaletteTables(const uint8_t* palette) {
    SPaletteState& state = PaletteState();
    // Null leaves g_PaletteTo555, g_PaletteTo565 and the bytes of m_Palette as they were.
    if (!palette) {
        state.m_Loaded = false;
        state.m_Index565.clear();
        state.m_MixA.clear();
        state.m_MixB.clear();
        return;
    }

    g_PaletteTo555[0] = 0;
    g_PaletteTo565[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const int red = palette[3 * i + 2];
        const int green = palette[3 * i + 1];
        int blue = palette[3 * i];
        // A black entry other than 0 gets blue 8, which packs to blue 1 both ways. It can then
        // never share pixel 0 with the transparent entry.
        if (red == 0 && green == 0 && blue == 0)
            blue = 8;
        g_PaletteTo555[i] = PackRGB555(red, green, blue);
        g_PaletteTo565[i] = PackRGB565(red, green, blue);
    }

    // The derived tables are built from the module's own copy, so they stay consistent with what
    // GetBlitGamePalette returns.
    std::memcpy(state.m_Palette.data(), palette, state.m_Palette.size());
    state.m_Loaded = true;
    const uint8_t* own = state.m_Palette.data();

    // Each 565 value looks for the entry nearest to the colour it widens to.
    state.m_Index565.resize(65536);
    state.m_Index565[0] = 0;
    for (int pixel = 1; pixel < 65536; ++pixel) {
        uint8_t bgr[3];
        // Expand565 writes blue, green, red, so red is bgr[2].
        Expand565(static_cast<uint16_t>(pixel), bgr);
        state.m_Index565[pixel] = NearestEntry(own, bgr[2], bgr[1], bgr[0]);
    }
    // The mix tables look their results up in m_Index565, so it must be complete before they are
    // built.
    BuildMixTable(state.m_MixA, own, state.m_Index565, 4);
    BuildMixTable(state.m_MixB, own, state.m_Index565, 3);
}

const uint8_t* GetBlitGamePalette() {
    const SPaletteState& state = PaletteState();
    // Points into the module's own array, whose contents change at the next
    // Build16BitPaletteTables call.
    return state.m_Loaded ? state.m_Palette.data() : nullptr;
}

// Returned by reference so that the filling code can resize and write the table in place.
std::vector<uint8_t>& GetNearestIndexTable() {
    return PaletteState().m_NearestIndex;
}
std::vector<uint8_t>& Get565ToIndexTable() {
    return PaletteState().m_Index565;
}
std::vector<uint8_t>& GetMixTableA() {
    return PaletteState().m_MixA;
}
std::vector<uint8_t>& GetMixTableB() {
    return PaletteState().m_MixB;
}

void SetFrameCompression(bool on) {
    ImageOptions().m_Compression = on;
}
bool GetFrameCompression() {
    return ImageOptions().m_Compression;
}
void SetNoJPEG(bool on) {
    ImageOptions().m_NoJPEG = on;
}
bool GetNoJPEG() {
    return ImageOptions().m_NoJPEG;
}
void SetLosslessRequest(bool on) {
    ImageOptions().m_Lossless = on;
}
bool GetLosslessRequest() {
    return ImageOptions().m_Lossless;
}
void SetJPEGQuality(int quality) {
    ImageOptions().m_JPEGQuality = quality;
}
int GetJPEGQuality() {
    return ImageOptions().m_JPEGQuality;
}
