// "Blit As Shadow": draws the shape of a source as a shadow, darkening the destination under every opaque or
// translucent source pixel towards black by at most 100/256. Compressed 16-bit sprites into 16 bits, 32-bit
// images into 32 and 24 bits, and 8-bit frames with alpha bands into 8, 24 and 32 bits; every other pair draws
// nothing.
#pragma once

#include "engine/blit/BlitType.h"

class CBlitAsShadow : public CBlitType {
public:
    CBlitAsShadow();
    ~CBlitAsShadow() override;
};

// The global object, built on first use.
CBlitType* GetBlitAsShadow();

void BlitShadow32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType);
void BlitShadowRle16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                         const CIntRect& destRect, CBlitType* blitType);
void BlitShadowRle16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                            const CIntRect& destRect, CBlitType* blitType);
void BlitShadow32To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType);
void BlitShadowRle8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType);
void BlitShadowRle8To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType);
void BlitShadowRle8To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType);
