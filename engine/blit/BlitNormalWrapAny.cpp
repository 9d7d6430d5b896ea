// The tiling kernel of any source size: whole copies of the source are laid over the destination rectangle from
// the phase given by the source rectangle, each cut to the rectangle and drawn through "Transparent Mask".
#include "engine/blit/BlitNormalWrapAny.h"

#include "engine/blit/BlitNormalWrapPow2.h"
#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"

namespace {

bool IsPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

void WrapAny(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
             CBlitType* blitType) {
    const int w = source->GetWidth();
    const int h = source->GetHeight();
    CFrame* target = dest->GetFrame();
    if (w <= 0 || h <= 0 || target == nullptr)
        return;
    CBlitType* trans = GetBlitTrans();
    const float previous = trans->GetOpacity();
    trans->SetOpacity(blitType->GetOpacity());
    const int width = destRect.right - destRect.left;
    const int height = destRect.bottom - destRect.top;
    // The phase is the source offset modulo the tile size, so tiles wholly before the rectangle are skipped at
    // once and a negative phase scrolls the other way instead of leaving the rectangle's first rows bare.
    const int firstY = -(((sourceRect.top % h) + h) % h);
    const int firstX = -(((sourceRect.left % w) + w) % w);
    for (int y = firstY; y < height; y += h)
        for (int x = firstX; x < width; x += w) {
            CIntRect tile, from;
            tile.Set(destRect.left + x, destRect.top + y, destRect.left + x + w, destRect.top + y + h);
            from.Set(0, 0, w, h);
            if (ClipBlitRects(destRect, tile, from))
                target->BlitWithKernel(source, from, tile, trans);
        }
    trans->SetOpacity(previous);
}

} // namespace

CBlitNormalWrapAny::CBlitNormalWrapAny() {
    RegisterBlitFunction(8, 0, 8, 0, WrapAny);
    RegisterBlitFunction(16, 0, 16, 0, WrapAny);
    RegisterBlitFunction(24, 0, 24, 0, WrapAny);
    RegisterBlitFunction(32, 0, 32, 0, WrapAny);
    RegisterBlitFunction(24, 0, 32, 0, WrapAny);
    RegisterBlitFunction(8, 4, 8, 0, WrapAny);
    RegisterBlitFunction(16, 4, 16, 0, WrapAny);
    RegisterBlitFunction(24, 4, 24, 0, WrapAny);
    RegisterBlitFunction(24, 4, 32, 0, WrapAny);
}

CBlitNormalWrapAny::~CBlitNormalWrapAny() = default;

CBlitType* GetBlitNormalWrapAny() {
    static CBlitNormalWrapAny s_WrapAny;
    return &s_WrapAny;
}

CBlitType* GetTilingBlitType(CFrameInterface* texture) {
    if (texture != nullptr && (!IsPowerOfTwo(texture->GetWidth()) || !IsPowerOfTwo(texture->GetHeight())))
        return GetBlitNormalWrapAny();
    return GetBlitNormalWrapPow2();
}
