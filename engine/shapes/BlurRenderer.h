// CBlurRenderer blurs a whole 32-bit frame in place, colours weighted by their alpha: AGG's stack blur (a triangle
// kernel) or, with flag bit 2, its recursive Gaussian approximation. Users draw into an off-screen frame with room
// around the picture, blur it and then draw the soft result.
#pragma once

#include "engine/frames/RenderableObject.h"

class CBlurRenderer : public CRenderableObject {
public:
    // The largest stack-blur radius; larger radii are blurred with this one.
    static constexpr int kMaxStackRadius = 254;

    CBlurRenderer();
    CBlurRenderer(float radius, uint32_t flags);
    ~CBlurRenderer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Always true; frames that are not plain 32-bit frames are left alone.
    bool Render(CFrameInterface* frame) override;

    float m_Radius = 0.0f;
};
