// The renderable base and its pixel hit test.
#include "engine/frames/RenderableObject.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CRenderableObject, CObject::SGetClassInfo(), 1.0f, true, nullptr);

CRenderableObject::CRenderableObject() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRenderableObject::~CRenderableObject() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CRenderableObject::HitTest(int x, int y, CColor* colour) {
    // The probe is one 32-bit pixel whose offset is (x, y), so the object draws in its own
    // coordinates and only what lands at (x, y) is kept; the key fill marks the pixel as
    // untouched.
    CFrame probe;
    probe.AllocateAndBuildRows(1, 1, 32);
    probe.SetOffset(x, y);
    const CColor key(250, 0, 250, 0);
    probe.Fill(key);
    Render(&probe);
    CColor pixel;
    probe.GetPixelColor(x, y, pixel);
    // A pixel that still equals the key counts as a miss, including when the object drew exactly
    // the key colour.
    if (pixel == key)
        return false;
    if (colour)
        colour->SetRGBANoCache(pixel.m_Red, pixel.m_Green, pixel.m_Blue, pixel.m_Alpha);
    return true;
}
