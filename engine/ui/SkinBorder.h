// The borders that the alpha theme draws around windows and buttons: a classic border of one-pixel lines over a
// tiled background, or an alpha border of corner shapes, edge highlights and decals. They are stored inside
// theme files, so their property names and defaults are a file format; the drawing lives with the alpha theme.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/ListFilter.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrame;

// The base of both border kinds: the tiled background texture (an item of the frame list, -1 = none) and the
// colour that fills the inside when there is no texture.
class CSkinBorder : public CObject {
public:
    CSkinBorder();
    ~CSkinBorder() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The frame of an image property's index; null for none or an index the frame list lacks.
    static CFrame* GetImage(int32_t index);
    CFrame* GetBackgroundTexture() const { return GetImage(m_BackgroundTexture); }

    int32_t m_BackgroundTexture = -1;
    CColor m_BackgroundColor;
};

// Four one-pixel lines on each side (outer and inner, light at the top and left, dark at the bottom and right)
// around a background inset by the texture margin.
class CClassicSkinBorder : public CSkinBorder {
public:
    CClassicSkinBorder();
    ~CClassicSkinBorder() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_TextureMargin = 0;
    CColor m_TopOuterColor;
    CColor m_TopInnerColor;
    CColor m_BottomInnerColor;
    CColor m_BottomOuterColor;
};

// A border built from images: corner shapes that cut the tiled background, eight highlight images around the
// edges and four decals at the middles of the edges. Image members are frame-list indexes, -1 = none.
class CAlphaSkinBorder : public CSkinBorder {
public:
    enum ECorner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };
    enum EHighlight {
        kHighlightTopLeft,
        kHighlightTopCenter,
        kHighlightTopRight,
        kHighlightCenterLeft,
        kHighlightCenterRight,
        kHighlightBottomLeft,
        kHighlightBottomCenter,
        kHighlightBottomRight,
        kHighlightCount
    };
    enum EDecal { kDecalTop, kDecalBottom, kDecalLeft, kDecalRight, kDecalCount };

    CAlphaSkinBorder();
    ~CAlphaSkinBorder() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_CornerAlpha[4] = {-1, -1, -1, -1};
    int32_t m_LeftSideOffset = 0;
    int32_t m_TopSideOffset = 0;
    int32_t m_RightSideOffset = 0;
    int32_t m_BottomSideOffset = 0;
    int32_t m_Highlight[kHighlightCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool m_OverlapCorners = false;
    int32_t m_TopOverlapAmount = 0;
    int32_t m_SpecialTopRightHighlight = -1;
    int32_t m_Decal[kDecalCount] = {-1, -1, -1, -1};
};

// The editor's filter for background textures: only frames that the power-of-two tiling can draw (present,
// not run-length encoded, both sides powers of two).
class CFilterFrameListToOnlyPowerOfTwo : public CListFilter {
public:
    bool Accept(CVirtualArray* list, int item) override;
};
CFilterFrameListToOnlyPowerOfTwo* GetPowerOfTwoFrameFilter();
// The test the filter makes of one frame.
bool IsPowerOfTwoTexture(const CFrame* frame);
