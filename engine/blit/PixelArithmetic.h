// The per-pixel blend formulas every kernel shares (one exact definition each), the four-pixel 565 blends in
// their SIMD and scalar forms, the fill-blend of 565 runs, line clipping and the row-offset table of frames.
#pragma once

#include "engine/object/IntRect.h"

#include <cstdint>
#include <cstring>

// Unaligned pixel access: frames of 16 and 24 bits are addressed at any byte.
inline uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// 565 blend toward s by w (0..255): red and blue move by floor((s - d) x (w >> 3) / 32), green by
// floor((s - d) x (w >> 2) / 64). w = 255 stops one step short of s where s is above d.
inline uint16_t BlendRGB565(uint32_t d, uint32_t s, int w) {
    const int w5 = w >> 3;
    const int w6 = w >> 2;
    const int dr = static_cast<int>(d >> 11), dg = static_cast<int>((d >> 5) & 0x3F), db = static_cast<int>(d & 0x1F);
    const int sr = static_cast<int>(s >> 11), sg = static_cast<int>((s >> 5) & 0x3F), sb = static_cast<int>(s & 0x1F);
    const int r = dr + (((sr - dr) * w5) >> 5);
    const int g = dg + (((sg - dg) * w6) >> 6);
    const int b = db + (((sb - db) * w5) >> 5);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// One channel of the 24-bit blend: d + (s - d) x w / 256, truncating toward zero (w 0..256).
inline int BlendChannel888(int d, int s, int w) {
    return d + (s - d) * w / 256;
}
// One channel of the rounded 24-bit blend: d + ((s - d) x w + 255) / 256, truncating toward zero.
inline int BlendChannel888Rounded(int d, int s, int w) {
    return d + ((s - d) * w + 255) / 256;
}

// 24-bit colours as 0x00RRGGBB.
uint32_t BlendRGB888(uint32_t d, uint32_t s, int w);
uint32_t BlendRGB888Rounded(uint32_t d, uint32_t s, int w);
// 32-bit pixels (0xAARRGGBB): w = (alpha of s x f + 255) >> 8 moves the colour as the rounded blend does; the
// result's alpha is 255.
uint32_t BlendARGB8888(uint32_t d, uint32_t s, int f);

// The rounded 565 average of the four-pixel blends: exactly s at w = 255 and d at w = 0.
inline uint16_t BlendRGB565Rounded(uint32_t d, uint32_t s, int w) {
    const uint32_t wb = static_cast<uint32_t>(w) >> 3;
    const uint32_t wg = static_cast<uint32_t>(w) >> 2;
    uint32_t x = (s >> 11) * wb + (d >> 11) * (31 - wb) + 16;
    const uint32_t r = (x + (x >> 5)) >> 5;
    x = (s & 0x1F) * wb + (d & 0x1F) * (31 - wb) + 16;
    const uint32_t b = (x + (x >> 5)) >> 5;
    const uint32_t y = 16 * (((s >> 5) & 0x3F) * wg + ((d >> 5) & 0x3F) * (63 - wg)) + 512;
    const uint32_t g = (y + (y >> 6)) >> 10;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Four-pixel 565 blends over `groups` groups of four pixels (SSE2 where available). Pixels are addressed as
// bytes and may lie at any address.
void BlendRGB565x4(uint8_t* d, const uint8_t* s, int w, int groups);
void FillBlendRGB565x4(uint8_t* d, uint16_t colour, int w, int groups);
void BlendRGB565x4Alpha(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int groups);
void BlendRGB565x4AlphaOpacity(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int opacity, int groups);
// Their plain forms, for processors without SIMD and for checking the SIMD forms.
void BlendRGB565x4Scalar(uint8_t* d, const uint8_t* s, int w, int groups);
void FillBlendRGB565x4Scalar(uint8_t* d, uint16_t colour, int w, int groups);
void BlendRGB565x4AlphaScalar(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int groups);
void BlendRGB565x4AlphaOpacityScalar(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int opacity, int groups);

// Each pixel of the run blended toward the colour with BlendRGB565.
void FillBlendRGB565(uint16_t* pixels, uint16_t colour, int w, int count);
// As FillBlendRGB565, but whole groups of four go through the four-pixel blend and only the last 1 to 3
// pixels through BlendRGB565.
void FillBlendRGB565Fast(uint16_t* pixels, uint16_t colour, int w, int count);

// A float rectangle {left, top, right, bottom}.
struct SFloatRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Cuts the line to the rectangle (right and bottom outside it) in place; false, with the coordinates left
// as they were, when no visible piece remains.
bool ClipLineToRectInt(const CIntRect& rect, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
bool ClipLineToRect(const SFloatRect& rect, float& x1, float& y1, float& x2, float& y2);

// A table of max(count, 2) row offsets, entry i = i x step; freed with FreeRowOffsetTable, which clears the
// holder.
int32_t* BuildRowOffsetTable(int32_t step, int32_t count);
void FreeRowOffsetTable(int32_t*& holder);
