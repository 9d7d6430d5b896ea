// The wrap kernels. Texel columns and rows are masked with the source's power-of-two sizes (as the frame records
// them), so every read stays inside the source even when a caller passes more than the source can cover.
#include "engine/blit/BlitNormalWrapPow2.h"

#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"

#include <algorithm>
#include <cstring>

namespace {

struct STexture {
    const uint8_t* m_Pixels;
    const int32_t* m_Rows;
    int m_MaskX;
    int m_MaskY;
    int m_Width;
    int m_Height;

    // Example: a recorded log2 width of 7 gives mask 127; with a real width of 100 it halves to
    // 63, so columns wrap every 64 texels and never reach 100.
    explicit STexture(CFrameInterface* source)
        : m_Pixels(source->GetPixels()), m_Rows(source->GetRowTable()), m_MaskX((1 << source->GetLog2Width()) - 1),
          m_MaskY((1 << source->GetLog2Height()) - 1), m_Width(source->GetWidth()), m_Height(source->GetHeight()) {
        // A frame whose recorded sizes exceed its real ones is drawn within the real ones.
        while (m_MaskX >= m_Width && m_MaskX > 0)
            m_MaskX >>= 1;
        while (m_MaskY >= m_Height && m_MaskY > 0)
            m_MaskY >>= 1;
    }
    // Row table entries count pixels, so the row start times the texel size gives the row's byte
    // offset.
    const uint8_t* Row(int y, int size) const { return m_Pixels + static_cast<ptrdiff_t>(m_Rows[y]) * size; }
};

uint8_t* DestRow(CFrameInterface* dest, const CIntRect& destRect, int j, int size) {
    return dest->GetPixels() + (static_cast<ptrdiff_t>(dest->GetRowTable()[destRect.top + j]) + destRect.left) * size;
}

// pixel(destination pixel, texel) over the rectangle; WrapX and WrapY choose which directions wrap.
template <int SourceSize, int DestSize, bool WrapX, bool WrapY, typename Pixel>
void Tile(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
          Pixel pixel) {
    const STexture texture(source);
    const int width = destRect.right - destRect.left;
    for (int j = 0; j < destRect.bottom - destRect.top; ++j) {
        // Without a vertical wrap, rows past the texture's height end the whole drawing and leave
        // the rest of the rectangle untouched.
        int y = sourceRect.top + j;
        if (WrapY)
            y &= texture.m_MaskY;
        else if (y >= texture.m_Height)
            return;
        const uint8_t* s = texture.Row(y, SourceSize);
        uint8_t* d = DestRow(dest, destRect, j, DestSize);
        if (!WrapX) {
            // A vertical wrap copies each row from the source's column 0, as far as the source reaches.
            for (int i = 0; i < std::min(width, texture.m_Width); ++i)
                pixel(d + i * DestSize, s + i * SourceSize);
            continue;
        }
        // Each destination column reads source column left + i masked, so the texture repeats with
        // a period of mask + 1.
        for (int i = 0; i < width; ++i)
            pixel(d + i * DestSize, s + ((sourceRect.left + i) & texture.m_MaskX) * SourceSize);
    }
}

// The plain copies of a both-ways or horizontal wrap move whole stretches of a texture row at a time.
template <int Size, bool WrapY>
void TileCopy(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect) {
    const STexture texture(source);
    const int width = destRect.right - destRect.left;
    // The period is mask + 1, which can be less than the real width after the mask was halved.
    const int period = texture.m_MaskX + 1;
    for (int j = 0; j < destRect.bottom - destRect.top; ++j) {
        int y = sourceRect.top + j;
        if (WrapY)
            y &= texture.m_MaskY;
        else if (y >= texture.m_Height)
            return;
        const uint8_t* s = texture.Row(y, Size);
        uint8_t* d = DestRow(dest, destRect, j, Size);
        int column = sourceRect.left & texture.m_MaskX;
        for (int x = 0; x < width;) {
            // Example: source left 70, mask 63 and width 100 start at column 6, copy 58 texels to
            // the period's end, then 42 from column 0.
            const int n = std::min(width - x, period - column);
            std::memcpy(d + x * Size, s + column * Size, static_cast<size_t>(n) * Size);
            x += n;
            // After the first stretch, every stretch starts at the texture row's column 0.
            column = 0;
        }
    }
}

template <int Size> void CopyTexel(uint8_t* d, const uint8_t* s) {
    std::memcpy(d, s, Size);
}
// 24-bit texels land in 32 bits with an opaque alpha byte of 255.
void Texel24To32(uint8_t* d, const uint8_t* s) {
    std::memcpy(d, s, 3);
    d[3] = 255;
}

template <bool WrapX, bool WrapY>
void Wrap8(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    // Horizontal wraps use the stretch copy; vertical-only wraps copy texel by texel from column
    // 0.
    if constexpr (WrapX)
        TileCopy<1, WrapY>(s, sr, d, dr);
    else
        Tile<1, 1, WrapX, WrapY>(s, sr, d, dr, CopyTexel<1>);
}
template <bool WrapX, bool WrapY>
void Wrap16(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    if constexpr (WrapX)
        TileCopy<2, WrapY>(s, sr, d, dr);
    else
        Tile<2, 2, WrapX, WrapY>(s, sr, d, dr, CopyTexel<2>);
}
template <bool WrapX, bool WrapY>
void Wrap24(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    if constexpr (WrapX)
        TileCopy<3, WrapY>(s, sr, d, dr);
    else
        Tile<3, 3, WrapX, WrapY>(s, sr, d, dr, CopyTexel<3>);
}
template <bool WrapX, bool WrapY>
void Wrap24To32(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    // The conversion always goes texel by texel, since stretches of 3-byte texels cannot be copied
    // whole into 4-byte pixels.
    Tile<3, 4, WrapX, WrapY>(s, sr, d, dr, Texel24To32);
}
void WrapY32(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    Tile<4, 4, false, true>(s, sr, d, dr, CopyTexel<4>);
}

void Wrap32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
            CBlitType* blitType) {
    // At full opacity the texture is copied as is; otherwise every texel is blended by the opacity
    // byte.
    if (blitType->GetOpacity() == 1.0f) {
        TileCopy<4, true>(source, sourceRect, dest, destRect);
        return;
    }
    const int o = blitType->GetOpacityByte();
    Tile<4, 4, true, true>(source, sourceRect, dest, destRect,
                           [o](uint8_t* d, const uint8_t* s) { Store32(d, BlendARGB8888(Load32(d), Load32(s), o)); });
}

// Repaints the stored colours of a compressed 16-bit destination (main plane and the translucent plane's colours)
// with the texture; which pixels are covered and their alpha bytes stay as they are.
void RepaintPlane(uint8_t* data, const int32_t* rowTable, const STexture& texture, int left, int top, int width,
                  int height) {
    if (!data || !rowTable)
        return;
    // The row table is read as raw bytes, 4 per row; a row whose offset is below 4 or past the
    // plane's end is left as it is.
    const uint8_t* rowBytes = reinterpret_cast<const uint8_t*>(rowTable);
    uint8_t* const end = data + GetPlaneLength(data);
    for (int r = 0; r < height; ++r) {
        int32_t offset;
        std::memcpy(&offset, rowBytes + 4 * static_cast<ptrdiff_t>(r), 4);
        if (offset < 4 || offset >= end - data)
            continue;
        uint8_t* p = data + offset;
        // Texture rows and columns come from the destination's row r and column c, shifted by the
        // phase given as left and top.
        const uint8_t* s = texture.Row((top + r) & texture.m_MaskY, 2);
        int c = left;
        int covered = 0;
        // covered adds every run's length, skips included, so a row's walk ends once its runs
        // reach the frame's width.
        while (covered < width && p < end) {
            const uint8_t control = *p++;
            const int n = GetRunLength(control);
            if (IsSkipRun(control)) {
                c += n;
            } else if (IsLiteralRun(control)) {
                // Literal runs take one texel per pixel and stop early when fewer than 2 bytes
                // remain.
                for (int i = 0; i < n && end - p >= 2; ++i, ++c, p += 2)
                    std::memcpy(p, s + (c & texture.m_MaskX) * 2, 2);
            } else if (end - p >= 2) {
                // A repeat run stores a single colour, so the whole run takes the texel at its
                // first column.
                std::memcpy(p, s + (c & texture.m_MaskX) * 2, 2);
                p += 2;
                c += n;
            } else {
                break;
            }
            covered += n;
        }
    }
}

void WrapRepaint16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect&,
                   CBlitType*) {
    // The destination rectangle is ignored: the whole destination is repainted, with the source
    // rectangle's left and top as the texture's phase.
    const STexture texture(source);
    RepaintPlane(dest->GetPixels(), dest->GetRowTable(), texture, sourceRect.left, sourceRect.top, dest->GetWidth(),
                 dest->GetHeight());
    // The translucent plane's colours are repainted with the same phase, so both planes follow one
    // texture.
    RepaintPlane(dest->GetPlaneData4(), dest->GetPlaneRows4(), texture, sourceRect.left, sourceRect.top,
                 dest->GetWidth(), dest->GetHeight());
}

} // namespace

CBlitNormalWrapPow2::CBlitNormalWrapPow2() {
    // Wraps in both directions; the last entry sends a compressed 16-bit destination to the
    // repaint kernel.
    RegisterBlitFunction(8, 0, 8, 0, Wrap8<true, true>);
    RegisterBlitFunction(16, 0, 16, 0, Wrap16<true, true>);
    RegisterBlitFunction(24, 0, 24, 0, Wrap24<true, true>);
    RegisterBlitFunction(24, 0, 32, 0, Wrap24To32<true, true>);
    RegisterBlitFunction(32, 0, 32, 0, Wrap32);
    RegisterBlitFunction(16, 0, 16, 4, WrapRepaint16);
}
CBlitNormalWrapPow2::~CBlitNormalWrapPow2() = default;

CBlitNormalWrapXPow2::CBlitNormalWrapXPow2() {
    // Horizontal-only wrap: rows past the texture's height stop the drawing, and no 32-bit
    // destination is registered.
    RegisterBlitFunction(8, 0, 8, 0, Wrap8<true, false>);
    RegisterBlitFunction(16, 0, 16, 0, Wrap16<true, false>);
    RegisterBlitFunction(24, 0, 24, 0, Wrap24<true, false>);
    RegisterBlitFunction(24, 0, 32, 0, Wrap24To32<true, false>);
}
CBlitNormalWrapXPow2::~CBlitNormalWrapXPow2() = default;

CBlitNormalWrapYPow2::CBlitNormalWrapYPow2() {
    // Vertical-only wrap: each row is copied from column 0 up to the texture's width.
    RegisterBlitFunction(8, 0, 8, 0, Wrap8<false, true>);
    RegisterBlitFunction(16, 0, 16, 0, Wrap16<false, true>);
    RegisterBlitFunction(24, 0, 24, 0, Wrap24<false, true>);
    RegisterBlitFunction(24, 0, 32, 0, Wrap24To32<false, true>);
    RegisterBlitFunction(32, 0, 32, 0, WrapY32);
}
CBlitNormalWrapYPow2::~CBlitNormalWrapYPow2() = default;

CBlitType* GetBlitNormalWrapPow2() {
    // A function-local static, built on the first call and shared by every caller.
    static CBlitNormalWrapPow2 blitType;
    return &blitType;
}
CBlitType* GetBlitNormalWrapXPow2() {
    static CBlitNormalWrapXPow2 blitType;
    return &blitType;
}
CBlitType* GetBlitNormalWrapYPow2() {
    static CBlitNormalWrapYPow2 blitType;
    return &blitType;
}
