// The span tables: for each pixel size and pixel operation, 64 kernels indexed by run length (entry 0 does
// nothing, entries 1 to 16 are specialised to their length, 17 to 63 run the general loop), and the
// single-kernel tables that convert compressed 8- and 16-bit sources. The compressed-row walkers call one entry
// per run; the clamp table saturates sums of two channels.
#pragma once

#include <array>
#include <cstdint>

// The four shapes of span kernel. Pixels are addressed as bytes; a fill value holds the pixel in its low
// bytes (24-bit: blue, green, red from the lowest byte up).
using SpanRun = void (*)(uint8_t* dest, const uint8_t* source, int count);
using SpanFill = void (*)(uint8_t* dest, uint32_t value, int count);
using SpanAlphaRun = void (*)(uint8_t* dest, const uint8_t* source, const uint8_t* alpha, int count);
using SpanAlphaFill = void (*)(uint8_t* dest, uint32_t value, uint8_t alpha, int count);

using SpanRunTable = std::array<SpanRun, 64>;
using SpanFillTable = std::array<SpanFill, 64>;
using SpanAlphaRunTable = std::array<SpanAlphaRun, 64>;
using SpanAlphaFillTable = std::array<SpanAlphaFill, 64>;

// 8-bit: copies and the four mixes through the mixing tables (a mix draws nothing while its table is absent).
extern const SpanRunTable CopyRun8;
extern const SpanFillTable FillRun8;
extern const SpanRunTable MixDstSrcARun8;
extern const SpanFillTable MixDstSrcAFill8;
extern const SpanRunTable MixDstSrcBRun8;
extern const SpanFillTable MixDstSrcBFill8;
extern const SpanRunTable MixSrcDstBRun8;
extern const SpanFillTable MixSrcDstBFill8;
extern const SpanRunTable MixSrcDstARun8;
extern const SpanFillTable MixSrcDstAFill8;

// 16-bit 565: copies, blends by alpha, by the opacity byte (current opacity row entry 255) and by row[alpha].
extern const SpanRunTable CopyRun16;
extern const SpanFillTable FillRun16;
extern const SpanAlphaRunTable AlphaRun16;
extern const SpanAlphaFillTable AlphaFill16;
extern const SpanRunTable OpacityRun16;
extern const SpanFillTable OpacityFill16;
extern const SpanAlphaRunTable AlphaOpacityRun16;
extern const SpanAlphaFillTable AlphaOpacityFill16;
// The same operations with whole groups of four pixels through the rounded four-pixel blend.
extern const SpanAlphaRunTable AlphaRun16Mmx;
extern const SpanAlphaFillTable AlphaFill16Mmx;
extern const SpanRunTable OpacityRun16Mmx;
extern const SpanFillTable OpacityFill16Mmx;
extern const SpanAlphaRunTable AlphaOpacityRun16Mmx;
extern const SpanAlphaFillTable AlphaOpacityFill16Mmx;

// 24-bit: copies and BlendRGB888 by alpha, opacity byte and row[alpha].
extern const SpanRunTable CopyRun24;
extern const SpanFillTable FillRun24;
extern const SpanAlphaRunTable AlphaRun24;
extern const SpanAlphaFillTable AlphaFill24;
extern const SpanRunTable OpacityRun24;
extern const SpanFillTable OpacityFill24;
extern const SpanAlphaRunTable AlphaOpacityRun24;
extern const SpanAlphaFillTable AlphaOpacityFill24;

// The same eight operations writing the first three bytes of 32-bit destination pixels (the fourth stays).
extern const SpanRunTable CopyRun24To32;
extern const SpanFillTable FillRun24To32;
extern const SpanAlphaRunTable AlphaRun24To32;
extern const SpanAlphaFillTable AlphaFill24To32;
extern const SpanRunTable OpacityRun24To32;
extern const SpanFillTable OpacityFill24To32;
extern const SpanAlphaRunTable AlphaOpacityRun24To32;
extern const SpanAlphaFillTable AlphaOpacityFill24To32;

// Conversions that ignore the destination: palette index to 565, 565 to 32-bit (alpha 255 or the run's
// alpha) and 565 to 24-bit (the alpha bytes are not used).
extern const SpanRunTable PaletteRun8To16;
extern const SpanFillTable PaletteFill8To16;
// Palette index to 24- and 32-bit pixels, one table per opacity step (0 opaque, each step a fifth less).
extern const SpanRunTable PaletteRun8To24[5];
extern const SpanFillTable PaletteFill8To24[5];
extern const SpanRunTable PaletteRun8To32[5];
extern const SpanFillTable PaletteFill8To32[5];
extern const SpanRunTable ConvertRun16To32;
extern const SpanFillTable ConvertFill16To32;
extern const SpanAlphaRunTable AlphaConvertRun16To32;
extern const SpanAlphaFillTable AlphaConvertFill16To32;
extern const SpanRunTable ConvertRun16To24;
extern const SpanFillTable ConvertFill16To24;
extern const SpanAlphaRunTable AlphaConvertRun16To24;
extern const SpanAlphaFillTable AlphaConvertFill16To24;

// min(i, 255) for the sum of two channel values.
extern const std::array<int32_t, 512> ClampTable;
