// "Transparent Mask", the blit type sprites and images are drawn with: palette index 0 and the 16-bit value 0
// are transparent, 32-bit sources blend by their alpha, and the whole image fades with the blit type's
// opacity. Its plain-source kernels are shared by other blit types.
#pragma once

#include "engine/blit/BlitType.h"

class CBlitTrans : public CBlitType {
public:
    CBlitTrans();
    ~CBlitTrans() override;
};

// The global "Transparent Mask" object, built on first use.
CBlitType* GetBlitTrans();

void BlitTrans8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                   CBlitType* blitType);
void BlitTrans8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType);
void BlitTrans8To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType);
void BlitTrans8To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType);
void BlitTrans16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);
void BlitTrans16To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);
void BlitTrans16To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);
void BlitTrans24To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);
void BlitTrans24To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);
void BlitTrans32To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);
void BlitTrans32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);
void BlitTrans32To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType);

// The palette an 8-bit source is converted with: the blit type's when it has one, else the source frame's,
// else the game palette; null when none of them has 256 colours.
const uint8_t* ChoosePaletteFor8BitSource(CFrameInterface* source, CBlitType* blitType);

// Row forms of the two alpha kernels (SSE2 where available), also used by the benchmarks. opacity is the
// opacity byte, or -1 for an opaque blit.
void Trans32To32Row(uint8_t* dest, const uint8_t* source, int width, int opacity);
void Trans32To16Row(uint8_t* dest, const uint8_t* source, int width);

// True when the two alpha rows run sixteen bytes wider (the processor has AVX2); tests clear it to check the
// SSE2 forms, which give the same bytes.
extern bool g_BlitUseAvx2;
