// "Blend Black Bias" and "Blend Test Light": a translucent blit type without a transparent colour for plain
// 16-bit sources, used to fade what the window toolkit and the message displays draw. 8-bit pairs mix palette
// indices through a 256 x 256 table held in the blit type's palette array.
#pragma once

#include "engine/blit/BlitType.h"
#include "engine/blit/SpanKernels.h"

class CBlitBlackBias : public CBlitType {
public:
    CBlitBlackBias();
    ~CBlitBlackBias() override;
};

// The two global objects ("Blend Black Bias" and "Blend Test Light"), built on first use.
CBlitType* GetBlitBlackBias();
CBlitType* GetBlitTestLight();

void BlitBlackBias8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType);
void BlitBlackBias16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                            const CIntRect& destRect, CBlitType* blitType);
void BlitBlackBiasRle8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                          const CIntRect& destRect, CBlitType* blitType);

// The five layers' run and fill tables of the compressed 8-bit kernel; they read the current palette as the
// 256 x 256 mixing table and draw nothing while it is absent. Shared with "Blend Amplify Light".
extern const SpanRunTable g_BlackBiasLayerRuns[5];
extern const SpanFillTable g_BlackBiasLayerFills[5];
