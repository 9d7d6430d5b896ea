// The scaling kernels: each destination pixel takes the source pixel its 16.16 position falls on. Samples are
// kept inside the source rectangle, also where the rectangle's own offset would push the last one past it.
#include "engine/blit/BlitNormalScale.h"

#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Calls pixel(destination pixel, source pixel) for every destination pixel of the rectangle.
template <int SourceSize, int DestSize, typename Pixel>
void ScaleRows(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
               Pixel pixel) {
    const int dw = destRect.right - destRect.left;
    const int dh = destRect.bottom - destRect.top;
    const int sw = sourceRect.right - sourceRect.left;
    const int sh = sourceRect.bottom - sourceRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const uint32_t stepX = ScaleStep(sw, dw);
    const uint32_t stepY = ScaleStep(sh, dh);
    const uint32_t left = static_cast<uint32_t>(sourceRect.left);
    const uint32_t top = static_cast<uint32_t>(sourceRect.top);
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i)
        columns[static_cast<size_t>(i)] =
            std::min(static_cast<int>(left + ((left + static_cast<uint32_t>(i) * stepX) >> 16)), sourceRect.right - 1);
    const int32_t* sourceRows = source->GetRowTable();
    const int32_t* destRows = dest->GetRowTable();
    for (int j = 0; j < dh; ++j) {
        const int y =
            std::min(static_cast<int>(top + ((top + static_cast<uint32_t>(j) * stepY) >> 16)), sourceRect.bottom - 1);
        const uint8_t* s = source->GetPixels() + static_cast<ptrdiff_t>(sourceRows[y]) * SourceSize;
        uint8_t* d =
            dest->GetPixels() + (static_cast<ptrdiff_t>(destRows[destRect.top + j]) + destRect.left) * DestSize;
        for (int i = 0; i < dw; ++i)
            pixel(d + i * DestSize, s + columns[static_cast<size_t>(i)] * SourceSize);
    }
}

void Scale8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
               CBlitType*) {
    ScaleRows<1, 1>(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s) { *d = *s; });
}
void Scale8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                CBlitType*) {
    ScaleRows<1, 2>(source, sourceRect, dest, destRect,
                    [](uint8_t* d, const uint8_t* s) { Store16(d, g_PaletteTo565[*s]); });
}
void Scale16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    ScaleRows<2, 2>(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 2); });
}
void Scale24To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    ScaleRows<3, 3>(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 3); });
}
void Scale24To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    ScaleRows<3, 4>(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 3); });
}
void Scale32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    ScaleRows<4, 4>(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 3); });
}

} // namespace

uint32_t ScaleStep(int sourceLength, int destLength) {
    if (destLength <= 0)
        return 0;
    const uint32_t length = static_cast<uint32_t>(sourceLength);
    uint32_t step = (length << 16) / static_cast<uint32_t>(destLength);
    while (step >= 2 && ((static_cast<uint32_t>(destLength) * step) >> 16) > length)
        step -= 2;
    return step;
}

CBlitNormalScale::CBlitNormalScale() {
    RegisterBlitFunction(8, 0, 8, 0, Scale8To8);
    RegisterBlitFunction(8, 0, 16, 0, Scale8To16);
    RegisterBlitFunction(16, 0, 16, 0, Scale16To16);
    RegisterBlitFunction(24, 0, 24, 0, Scale24To24);
    RegisterBlitFunction(24, 0, 32, 0, Scale24To32);
    RegisterBlitFunction(32, 0, 32, 0, Scale32To32);
}

CBlitNormalScale::~CBlitNormalScale() = default;

CBlitType* GetBlitNormalScale() {
    static CBlitNormalScale blitType;
    return &blitType;
}
