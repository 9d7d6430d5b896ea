// The process-wide colour tables the blit kernels look their results up in (channel quantisation, the
// 256 x 256 multiply table, opacity levels, channel expansion, palette conversion), the packing of colours
// into 15- and 16-bit pixels, and the image options the frame loader reads.
#pragma once

#include <cstdint>
#include <vector>

// Channel quantisation: C5[i] = round(i / 255 x 31); the 555 and 565 red and green tables are the channel
// value already shifted into place. Zero until InitColorTables has run.
extern int32_t g_Color5Bit[256];
extern int32_t g_Red555[256];
extern int32_t g_Green555[256];
extern int32_t g_Red565[256];
extern int32_t g_Green565[256];
// M[a][b] = floor(a x b / 255).
extern uint8_t g_MultiplyTable[256][256];
// 5 (most transparent) .. 0 (opaque) for an opacity byte.
extern int32_t g_OpacityLevelTable[256];
// Widening of 5- and 6-bit channels to 8 bits (round(i x 255 / 31) and round(i x 255 / 63)).
extern const int32_t g_Expand5To8[32];
extern const int32_t g_Expand6To8[64];
// The 555 and 565 pixel of each game palette entry; entry 0 is 0 and no other entry is.
extern uint16_t g_PaletteTo555[256];
extern uint16_t g_PaletteTo565[256];

// Row M[opacity byte] of the multiply table, set by a translucent kernel for the length of its call.
extern const uint8_t* g_CurrentOpacityRow;
// The blit type's palette buffer while a kernel that reads it runs; null otherwise.
extern const uint8_t* g_CurrentPalette;

// Builds the quantisation, multiply and opacity-level tables. Called once by the engine start-up.
void InitColorTables();

// A colour as a 15-bit 555 or 16-bit 565 pixel. Before InitColorTables the channels are rounded by adding
// half a step and clamping, after it through the quantisation tables; the two differ at a few values.
uint16_t PackRGB555(int red, int green, int blue);
uint16_t PackRGB565(int red, int green, int blue);

// The three bytes blue, green, red of a 565 pixel widened to 8 bits per channel.
inline void Expand565(uint16_t pixel, uint8_t* bgr) {
    bgr[0] = static_cast<uint8_t>(g_Expand5To8[pixel & 0x1F]);
    bgr[1] = static_cast<uint8_t>(g_Expand6To8[(pixel >> 5) & 0x3F]);
    bgr[2] = static_cast<uint8_t>(g_Expand5To8[pixel >> 11]);
}
// A colour to 565 through the quantisation tables (kernels run after start-up).
inline uint16_t TableRGB565(int red, int green, int blue) {
    return static_cast<uint16_t>(g_Red565[red] + g_Green565[green] + g_Color5Bit[blue]);
}
inline uint16_t TableRGB555(int red, int green, int blue) {
    return static_cast<uint16_t>(g_Red555[red] + g_Green555[green] + g_Color5Bit[blue]);
}

// Rebuilds everything derived from the game palette (768 bytes, blue, green, red per entry): the two
// palette-to-16-bit tables, the 565-to-index table and the two 8-bit mixing tables. The palette loader calls
// it whenever the game palette is (re)loaded; the blitters also keep the palette for 8-bit sources that carry
// none. Null forgets the palette and empties the tables built from it (the 16-bit tables keep their values).
void Build16BitPaletteTables(const uint8_t* palette);
// The game palette as last given to Build16BitPaletteTables (768 bytes), or null when none was given.
const uint8_t* GetBlitGamePalette();

// From a 555 value to the nearest palette index (32768 bytes); filled by the colour-reduction code, empty
// until then.
std::vector<uint8_t>& GetNearestIndexTable();
// From a 565 pixel to a palette index (65536 bytes): 0 for the transparent pixel 0, otherwise the nearest of
// the palette entries 1 to 255. Empty until a palette is loaded.
std::vector<uint8_t>& Get565ToIndexTable();
// Two mixes of palette colours for translucent 8-bit drawing, indexed first x 256 + second: A weighs the
// second colour 4/5, B weighs it 3/5. Empty until a palette is loaded.
std::vector<uint8_t>& GetMixTableA();
std::vector<uint8_t>& GetMixTableB();

// Image options read by the frame loader.
void SetFrameCompression(bool on);
bool GetFrameCompression();
void SetNoJPEG(bool on);
bool GetNoJPEG();
void SetLosslessRequest(bool on);
bool GetLosslessRequest();
void SetJPEGQuality(int quality);
int GetJPEGQuality();
