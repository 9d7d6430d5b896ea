// CBlitXParams is the request to draw a frame scaled, rotated, mirrored, tinted and faded onto another frame:
// built on the stack and handed to the target's BlitTo. Whole-pixel placements go through the ordinary blit
// types; everything else is rasterised with AGG's image span generators over the vector pixel formats.
#pragma once

#include "engine/frames/RenderableObject.h"
#include "engine/object/FPoint.h"

#include <cstdint>

class CFrame;

// Either flag on means transformed images are filtered (the particle system turns both off while it draws).
extern bool ImageFiltering[2];
// Debug switch: transformed draws off the whole-pixel path are skipped.
extern bool TransformedBlitsOff;
// Pixels touched by transformed draws since start-up.
extern int64_t TransformedBlitPixelCount;

class CBlitXParams : public CRenderableObject {
public:
    CBlitXParams();
    CBlitXParams(CFrame* frame, float x, float y, float angle, float scaleX, float scaleY, const CColor& colour,
                 uint32_t flags, float hotSpotX, float hotSpotY, bool draw);
    ~CBlitXParams() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Render(CFrameInterface* frame) override;
    bool HitTest(int x, int y, CColor* colour) override;
    // The source position (source frame coordinates) under a destination point.
    CFPoint MapToSource(const CFPoint& point) const;
    // The destination point a source position (source frame coordinates) lands on: MapToSource's inverse.
    CFPoint MapToDestination(const CFPoint& point) const;
    // The source pixel under a destination point (the mapped position rounded to the nearest pixel); false when
    // that lies outside the source, with the colour (0, 0, 0, 0).
    bool GetSourceColorAt(int x, int y, CColor& colour) const;
    // Takes over every setting of the other request (the renderable's and the transform's).
    void CopyRequest(const CBlitXParams& other);
    // No rotation, scale 1 x 1 and opaque white: nothing but a placement.
    bool IsUntransformed() const;

    CFrame* m_Frame = nullptr;
    float m_Angle = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_HotSpotX = 0.0f;
    float m_HotSpotY = 0.0f;

private:
    bool RenderFiltered(CFrameInterface* dest, CFrame* source, float sx, float sy, float ox, float oy, float hotX,
                        float hotY);
    bool DrawWholePixelsOverDestination(CFrameInterface* dest, CFrame* source, float ox, float oy, float hotX,
                                        float hotY, const CIntRect& bounds);
};
