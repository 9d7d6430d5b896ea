// The last filter of a load chain: reduces a frame (plain or run-length encoded) to the target bit depth in
// place, with or without error diffusion. Frames are never widened, and 32-bit frames with real translucency
// stay 32-bit rather than lose it.
#pragma once

#include "engine/frames/FrameFilter.h"

class CFilterChangeBitDepth : public CFrameFilter {
public:
    CFilterChangeBitDepth(int32_t targetDepth, bool dither)
        : CFrameFilter(kChangeBitDepth), m_TargetDepth(targetDepth), m_Dither(dither) {}
    CFrameFilter* Clone() const override { return new CFilterChangeBitDepth(m_TargetDepth, m_Dither); }
    bool Apply(CFrame* frame, const CIntRect& rect) override;

    int32_t m_TargetDepth;
    bool m_Dither;
};

// Converts one frame in place (what the filter's Apply does).
void ChangeFrameBitDepth(CFrame& frame, int targetDepth, bool dither);
