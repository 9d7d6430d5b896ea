// CBlitNormalWrapAny tiles a source of any size over the destination rectangle, each tile drawn with the
// "Transparent Mask" kernel at this blit type's opacity; the source rectangle's left and top are the scroll phase
// of the tiling. Window themes tile their backgrounds with it where a texture side is not a power of two.
#pragma once

#include "engine/blit/BlitType.h"

class CBlitNormalWrapAny : public CBlitType {
public:
    CBlitNormalWrapAny();
    ~CBlitNormalWrapAny() override;
    // Tiles: the source rectangle may reach past the texture, and is not clipped to it.
    bool WrapsSource() const override { return true; }
};

// The global object, built on first use.
CBlitType* GetBlitNormalWrapAny();
// The blit type that tiles a texture: the power-of-two wrap when both of its sides are powers of two, else the
// wrap of any size.
CBlitType* GetTilingBlitType(CFrameInterface* texture);
