// The run-length encoding filter: turns a loaded frame into the compressed form that drawing walks span by
// span, with colour 0 (or alpha 0) as transparency. Translucent 32-bit frames are split either into alpha
// bands (variant 0, for 8-bit output) or into an opaque plane and a translucent plane with its alphas
// (variant 1).
#pragma once

#include "engine/frames/FrameFilter.h"

class CFilterRLEColor0 : public CFrameFilter {
public:
    explicit CFilterRLEColor0(int32_t variant) : CFrameFilter(kRunLength), m_Variant(variant) {}
    CFrameFilter* Clone() const override { return new CFilterRLEColor0(m_Variant); }
    bool Apply(CFrame* frame, const CIntRect& rect) override;

    int32_t m_Variant;
};

// Encodes a frame as the filter would with the given chain output depth and dither switch (the filter takes
// both from the bit-depth filter after it). False when the frame is already encoded or cannot be encoded.
bool EncodeRunLengthFrame(CFrame& frame, int32_t variant, int outputDepth, bool dither);
