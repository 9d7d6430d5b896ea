// "Blend Amplify Light": draws light. Under an opaque pixel of a compressed 16-bit sprite each destination
// channel is multiplied by (1 + source channel / 31), saturating; under a translucent pixel it becomes white.
// Other pairs borrow the kernels of the black-bias, "Normal" and "Transparent Mask" blit types.
#pragma once

#include "engine/blit/BlitType.h"

#include <cstdint>

class CBlitAmplifyLight : public CBlitType {
public:
    CBlitAmplifyLight();
    ~CBlitAmplifyLight() override;
};

// The global object, built on first use.
CBlitType* GetBlitAmplifyLight();

// [destination channel][source channel], 5-bit channels, already shifted into their 565 fields (green keeps
// its lowest bit 0).
extern uint16_t AmplifyRedTable[32][32];
extern uint16_t AmplifyGreenTable[32][32];
extern uint16_t AmplifyBlueTable[32][32];

// One 565 pixel amplified by another.
inline uint16_t AmplifyRGB565(uint32_t d, uint32_t s) {
    return static_cast<uint16_t>(AmplifyRedTable[d >> 11][s >> 11] |
                                 AmplifyGreenTable[(d >> 6) & 0x1F][(s >> 6) & 0x1F] |
                                 AmplifyBlueTable[d & 0x1F][s & 0x1F]);
}

void BlitAmplifyRle16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                          const CIntRect& destRect, CBlitType* blitType);
void BlitAmplifyRle16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                             const CIntRect& destRect, CBlitType* blitType);
