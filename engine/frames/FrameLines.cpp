// Line drawing of memory frames: the one-pixel Bresenham line of every depth and the 16.16 fixed-point
// anti-aliased line of 8-, 16- and 24-bit frames, both clipped to the frame's pixels first.
#include "engine/frames/Frame.h"

#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Palette.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Coordinates are shifted by the frame's offset into pixel indices and clipped to the pixel
// rectangle. The colour's bytes are built once for the depth, and every plot copies them.
void CFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    if (!m_Pixels || IsCompressed() || GetBitDepth() == 0)
        return;
    x0 -= m_OffsetX;
    x1 -= m_OffsetX;
    y0 -= m_OffsetY;
    y1 -= m_OffsetY;
    CIntRect pixels;
    pixels.Set(0, 0, m_Width, m_Height);
    if (!ClipLineToRectInt(pixels, x0, y0, x1, y1))
        return;
    int bpp = GetBytesPerPixel();
    CColor c = colour;
    uint8_t bytes[4] = {0, 0, 0, 0};
    switch (bpp) {
    case 1:
        // 8-bit frames take the colour's cached palette index. 16-bit frames take its stored 5-6-5
        // value as it is.
        bytes[0] = c.GetCachedPaletteIndex();
        break;
    case 2:
        std::memcpy(bytes, &c.m_Value16, 2);
        break;
    case 3:
        bytes[0] = c.m_BlueCopy;
        bytes[1] = c.m_GreenCopy;
        bytes[2] = c.m_RedCopy;
        break;
    default: {
        uint32_t value = c.Get32BitValue();
        std::memcpy(bytes, &value, 4);
        break;
    }
    }
    auto plot = [&](int x, int y) { std::memcpy(GetRow(y) + size_t(x) * bpp, bytes, size_t(bpp)); };
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int x = x0, y = y0;
    // Steep lines step y on every pass and x when the error reaches dy. For example, (0,0) to
    // (2,5) starts with error 2 and plots (0,0), (0,1), (1,2), (1,3), (2,4) and (2,5).
    if (dx < dy) {
        int error = dy / 2;
        for (int i = 0; i <= dy; ++i, y += sy) {
            plot(x, y);
            error += dx;
            if (error >= dy) {
                error -= dy;
                x += sx;
            }
        }
    } else {
        int error = dx / 2;
        for (int i = 0; i <= dx; ++i, x += sx) {
            plot(x, y);
            error += dy;
            // The dx > 0 test keeps a single point, where dx = dy = 0, from stepping y.
            if (error >= dx && dx > 0) {
                error -= dx;
                y += sy;
            }
        }
    }
}

void CFrameInterface::DrawLinesF(const float* ends, size_t lines, const CColor& colour, float width) {
    for (size_t i = 0; i < lines; ++i, ends += 4)
        DrawLineF(ends[0], ends[1], ends[2], ends[3], colour, width);
}

void CFrame::DrawLineF(float fx0, float fy0, float fx1, float fy1, const CColor& colour, float width) {
    if (!m_Pixels || IsCompressed())
        return;
    int depth = GetBitDepth();
    if (depth == 0)
        return;
    // 32-bit frames get the vector stroke, which honours the width; the other depths the one-pixel line below.
    if (depth == 32) {
        DrawAntiAliasedLine(this, fx0, fy0, fx1, fy1, colour, width);
        return;
    }
    // 16.16 coordinates of the frame's pixel rectangle must fit in 32 bits, as must the end points.
    if (m_Width > 32767 || m_Height > 32767)
        return;
    // Values are clamped just inside the int32 range before the cast, so far-off coordinates
    // saturate instead of overflowing.
    auto fixed = [](float v) { return int32_t(std::clamp(v * 65536.0f, -2147483520.0f, 2147483520.0f)); };
    int32_t x0 = fixed(fx0 - m_OffsetX), y0 = fixed(fy0 - m_OffsetY);
    int32_t x1 = fixed(fx1 - m_OffsetX), y1 = fixed(fy1 - m_OffsetY);
    CIntRect pixels;
    pixels.Set(0, 0, m_Width * 65536, m_Height * 65536);
    if (!ClipLineToRectInt(pixels, x0, y0, x1, y1))
        return;
    // 8-bit lines snap their end points to whole pixels.
    if (depth == 8) {
        x0 &= ~0xFFFF;
        y0 &= ~0xFFFF;
        x1 &= ~0xFFFF;
        y1 &= ~0xFFFF;
    }
    // The longer axis becomes the major one. The ends are swapped so the loop always runs upward
    // along it.
    bool xMajor = std::llabs(int64_t(x1) - x0) >= std::llabs(int64_t(y1) - y0);
    int64_t majorStart = xMajor ? x0 : y0, majorEnd = xMajor ? x1 : y1;
    int64_t minorStart = xMajor ? y0 : x0, minorEnd = xMajor ? y1 : x1;
    if (majorStart > majorEnd) {
        std::swap(majorStart, majorEnd);
        std::swap(minorStart, minorEnd);
    }
    int64_t majorDelta = majorEnd - majorStart;
    // The gradient is the minor step per major pixel, in 16.16. For example, (0,0) to (4,1) gives
    // 16384, a quarter pixel. After two steps t is 32768, so pixel (2,0) gets weight 127 and pixel
    // (2,1) gets 128.
    int64_t gradient = majorDelta != 0 ? (minorEnd - minorStart) * 65536 / majorDelta : 0;
    int64_t t = minorStart;
    int minorSize = xMajor ? m_Height : m_Width;
    int minorA = int(minorStart >> 16), minorB = int(minorEnd >> 16);
    // Per-pixel bounds checks are needed only when an end's minor coordinate lies outside 1 to
    // size − 3, where minor + 1 could leave the frame.
    bool test = !(minorA >= 1 && minorA <= minorSize - 3 && minorB >= 1 && minorB <= minorSize - 3);

    CColor c = colour;
    uint8_t colourIndex = depth == 8 ? c.GetCachedPaletteIndex() : 0;
    auto blend = [&](int x, int y, int w) {
        if (test && (x < 0 || y < 0 || x >= m_Width || y >= m_Height))
            return;
        uint8_t* p = GetRow(y) + size_t(x) * GetBytesPerPixel();
        switch (depth) {
        case 8: {
            // Both colours are read from the game palette and blended by the weight. The nearest
            // entry is then searched across the whole screen palette.
            CPalette& game = GetGamePalette();
            uint8_t ar, ag, ab, cr, cg, cb;
            game.GetEntry(*p, ar, ag, ab);
            game.GetEntry(colourIndex, cr, cg, cb);
            *p = GetScreenPalette().FindNearest(BlendChannel888(ar, cr, w), BlendChannel888(ag, cg, w),
                                                BlendChannel888(ab, cb, w), 0, 256);
            break;
        }
        case 16:
            Store16(p, BlendRGB565(Load16(p), c.m_Value16, w));
            break;
        default:
            p[0] = BlendChannel888(p[0], c.m_BlueCopy, w);
            p[1] = BlendChannel888(p[1], c.m_GreenCopy, w);
            p[2] = BlendChannel888(p[2], c.m_RedCopy, w);
            break;
        }
    };
    // Each major step splits weight between two minor pixels, 255 − f and f, which always sum to
    // 255.
    for (int64_t major = majorStart >> 16; major <= (majorEnd >> 16); ++major, t += gradient) {
        int f = int((t >> 8) & 0xFF);
        int minor = int(t >> 16);
        if (xMajor) {
            blend(int(major), minor, 255 - f);
            blend(int(major), minor + 1, f);
        } else {
            blend(minor, int(major), 255 - f);
            blend(minor + 1, int(major), f);
        }
    }
}
