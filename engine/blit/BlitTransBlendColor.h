// The two tint blit types for 32-bit images: CBlitTransBlendMultColor multiplies the source by BlendColor,
// CBlitTransBlendAddColor adds the source, scaled by BlendColor, to the destination. The transformed blit sets
// BlendColor before it draws with them.
#pragma once

#include "engine/blit/BlitType.h"

#include <cstdint>

// The process-wide tint colour as 0xAARRGGBB (bytes blue, green, red, alpha in memory); its users set it
// before every drawing.
extern uint32_t BlendColor;

class CBlitTransBlendMultColor : public CBlitType {
public:
    CBlitTransBlendMultColor();
    ~CBlitTransBlendMultColor() override;
};

class CBlitTransBlendAddColor : public CBlitType {
public:
    CBlitTransBlendAddColor();
    ~CBlitTransBlendAddColor() override;
};

// The one object of each, built on first use.
CBlitType* GetBlitTransBlendMultColor();
CBlitType* GetBlitTransBlendAddColor();

void BlitMultColor32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                         const CIntRect& destRect, CBlitType* blitType);
void BlitAddColor32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType);
