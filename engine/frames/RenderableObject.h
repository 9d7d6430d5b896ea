// CRenderableObject is the base of everything that draws itself into a frame (transformed blits, shape
// renderers): it carries the flags, colour, position, draw and clip switches and the rectangle it covered.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/IntRect.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrameInterface;

class CRenderableObject : public CObject {
public:
    enum : uint32_t {
        kKeepDestinationAlpha = 0x2,
        kMirrorX = 0x4,
        kMirrorY = 0x8,
        kBestQuality = 0x10,
    };

    CRenderableObject();
    ~CRenderableObject() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Draws into the frame (only fills in the covered rectangle while the draw switch is off); the covered
    // rectangle is meaningful only after a true result.
    virtual bool Render(CFrameInterface* frame) = 0;
    // Renders into a 1x1 key-coloured probe at (x, y); true when the object changed the pixel there.
    virtual bool HitTest(int x, int y, CColor* colour);

    uint32_t m_Flags = 0;
    CColor m_Color = GetDefaultWhiteColor();
    float m_X = 0.0f;
    float m_Y = 0.0f;
    bool m_Draw = true;
    bool m_Clip = false;
    CIntRect m_ClipRect;
    CIntRect m_CoveredRect;
};
