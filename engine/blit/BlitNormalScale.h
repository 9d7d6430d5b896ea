// "Normal Scale": copies the source rectangle into a destination rectangle of another size by nearest-neighbour
// sampling in 16.16 fixed point.
#pragma once

#include "engine/blit/BlitType.h"

class CBlitNormalScale : public CBlitType {
public:
    CBlitNormalScale();
    ~CBlitNormalScale() override;
    bool DrawsUnscaled() const override { return false; }
};

// The global object, built on first use.
CBlitType* GetBlitNormalScale();

// The 16.16 step from a source length to a destination length, lowered by 2 while the last sample would land
// past the source.
uint32_t ScaleStep(int sourceLength, int destLength);
