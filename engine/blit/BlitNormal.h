// "Normal", the plain copy of a frame into another, converting between pixel formats where they differ. A few
// pairs blend by the blit type's opacity when it is below 1.0; the others ignore it.
#pragma once

#include "engine/blit/BlitType.h"

class CBlitNormal : public CBlitType {
public:
    CBlitNormal();
    ~CBlitNormal() override;
};

// The global "Normal" object, built on first use.
CBlitType* GetBlitNormal();

// Row form of the 32-bit copy, also used by the benchmarks.
void Normal32To32Row(uint8_t* dest, const uint8_t* source, int width);
