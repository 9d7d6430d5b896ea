// CDecal, a decoration showing one image placed by an anchor offset, scaled, turned, mirrored, tinted and
// optionally drawn additively. Untransformed decals are drawn with a plain blit, the others through the
// transformed blit; the editor outlines them with the image's corners and a rotation handle.
#pragma once

#include "engine/frames/Color.h"
#include "game/scenery/Decoration.h"
#include "game/scenery/PlainFrameCopy.h"

class CBlitXParams;
class CFrame;
class CNonAnimatedFrameSelector;

class CDecal : public CDecoration {
public:
    // Scales are used within these bounds.
    static constexpr float kMinScale = 0.01f;
    static constexpr float kMaxScale = 3.0f;
    // Half the side of the square a decal without a picture stands as, in image pixels.
    static constexpr int32_t kEmptyHalfSize = 16;

    CDecal();
    ~CDecal() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Accepts the former key "Image", the name of a frame of the frame list.
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;

    void DrawEditorOutline(const CDecorationOutlineContext& context) override;
    bool HitTest(const CFPoint& point) override;
    bool IsInRect(const CIntRect& rect) override;
    void Rotate(float angle, const CFPoint& centre) override;
    void Scale(float sx, float sy, const CFPoint& centre) override;
    void GetBounds(CIntRect& out) override;
    uint32_t Checksum(uint32_t seed) const override;
    void DrawUnblurred(CDecorationDrawContext& context) override;

    // Turns the decal to face the point.
    void PointAt(const CFPoint& point);

    // The image shown now, or null.
    CFrame* GetCurrentFrame() const;
    // The transformed-blit request that draws the decal.
    void FillBlitParams(CBlitXParams& params) const;
    // A point of the image (hot spot included) in level coordinates.
    CFPoint MapToLevel(const CFPoint& imagePoint) const;
    // The four corners of the image grown by 2 pixels (0..3), an unused point (4) and the rotation handle (5, 6).
    void GetOutlinePoints(CFPoint (&points)[7]) const;
    // True when the plain blit draws the decal (no visible scale, turn, mirror, tint or additive mode).
    bool IsUntransformed() const;

    CFPoint m_Offset;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Rotation = 0.0f;
    CNonAnimatedFrameSelector* m_ImageSource = nullptr;
    bool m_Mirror = false;
    bool m_Intensify = false;
    CColor m_Color{255, 255, 255, 255};

private:
    mutable CPlainFrameCopy m_PlainCopy;
};
