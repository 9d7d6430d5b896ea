// The masking blit types. CBlitNormalWithOverlayAndAlpha draws a sprite with an animated overlay over it while an
// animated alpha mask eats it away (the acid dissolve of a brick); it builds the three auxiliary blit types below
// for each drawing: CBlitNormalNoBlend (copy without blending, or extract alpha into 8-bit frames),
// CBlitNormalMinAlpha (keep the smaller of two alpha bytes) and CBlitNormalUsingAlphaChanel (blend through a
// separate 8-bit alpha buffer held as the source's fourth plane).
#pragma once

#include "engine/blit/BlitType.h"

#include <cstdint>

class CSequence;

class CBlitNormalNoBlend : public CBlitType {
public:
    CBlitNormalNoBlend();
    ~CBlitNormalNoBlend() override;
};

class CBlitNormalMinAlpha : public CBlitType {
public:
    CBlitNormalMinAlpha();
    ~CBlitNormalMinAlpha() override;
};

// The source's alpha buffer is its fourth plane: one byte per pixel at the source's own row table and pitch.
class CBlitNormalUsingAlphaChanel : public CBlitType {
public:
    CBlitNormalUsingAlphaChanel();
    ~CBlitNormalUsingAlphaChanel() override;
};

class CBlitNormalWithOverlayAndAlpha : public CBlitType {
public:
    // Play modes of the mask and overlay animations.
    enum : int32_t { kPlayOnce = 0, kLoop = 1 };

    // Sequence indexes into the sequence list; the offset places the mask and overlay frames relative to the
    // sprite's hot spot.
    CBlitNormalWithOverlayAndAlpha(int32_t alphaSequence, int32_t overlaySequence, int32_t xOffset, int32_t yOffset);
    ~CBlitNormalWithOverlayAndAlpha() override;

    void AdvanceTime(float seconds) { m_ElapsedTime += seconds; }
    // The frame of the sequence for the elapsed time: looping, held on the last frame (which sets the finished
    // flag) or always 0 for other modes.
    int SelectFrameIndex(int32_t playMode, CSequence* sequence);
    bool IsFinished() const { return m_Finished; }

    int32_t m_AlphaSequence;
    int32_t m_OverlaySequence;
    int32_t m_XOffset;
    int32_t m_YOffset;
    int32_t m_PlayMode = kPlayOnce;
    float m_ElapsedTime = 0.0f;
    bool m_Finished = false;
};
