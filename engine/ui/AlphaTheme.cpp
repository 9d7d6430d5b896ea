// The alpha theme: its one property, how it styles windows, the skins it makes, and the drawing of its borders.
// Border drawing works in the window's own coordinates with the border rectangle's top-left at (0, 0).
#include "engine/ui/AlphaTheme.h"

#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PObjectProperty.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/SkinBorder.h"
#include "engine/ui/WindowSkin.h"

#include <algorithm>

namespace {

// Options is an owned CAlphaSkinData, and a new CAlphaSkinData is the property's default class.
void RegisterAlphaTheme() {
    CClassInfo* info = CJWindowAlphaTheme::SGetClassInfo();
    info->AddProperty(new CPObjectProperty("Options", PROPERTY_MEMBER(CJWindowAlphaTheme, m_Options),
                                           CAlphaSkinData::SGetClassInfo(), kPropertyNormal,
                                           CAlphaSkinData::SGetClassInfo()));
}

// Colours read from files carry no cached pixel values; fills need them.
CColor Cached(const CColor& colour) {
    return CColor(colour.m_Red, colour.m_Green, colour.m_Blue, colour.m_Alpha);
}

// Border coordinates are sums of file values and window sizes; they are kept within a range that no frame
// reaches, so that extreme values in a theme file can neither overflow nor make a run of billions of tiles.
constexpr int64_t kCoordinateLimit = 1 << 24;

// The sums are formed in 64 bits before clamping. For example, W = 800 plus an offset of
// 2,000,000,000 gives 16,777,216 rather than wrapping to a negative int.
int Sat(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

// Inverted rectangles also count as empty, so callers can pass raw computed edges.
bool IsEmpty(int left, int top, int right, int bottom) {
    return left >= right || top >= bottom;
}

// Tiles a power-of-two texture over the rectangle; the texture repeats from the coordinates' origin.
void TilePow2(CFrameInterface* frame, CFrame* texture, int left, int top, int right, int bottom) {
    if (IsEmpty(left, top, right, bottom))
        return;
    CIntRect rect;
    rect.Set(left, top, right, bottom);
    // Source and destination are the same rectangle, so each frame point takes the texture's point
    // at the same coordinates. Neighbouring runs therefore join without a seam.
    frame->Blit(texture, rect, rect, GetTilingBlitType(texture));
}

// Declared ahead because TileAny hands the cut rectangle and phase to it.
void TileAnyCut(CFrameInterface* frame, CFrame* image, const CIntRect& dest, int phaseX, int phaseY);

// Tiles an image of any size over the destination rectangle, the source rectangle's top-left giving the phase
// (the image's point drawn at the destination's top-left): one transparent-mask blit per whole or cut tile.
void TileAny(CFrameInterface* frame, CFrame* image, const CIntRect& source, const CIntRect& dest) {
    const int w = image->GetWidth(), h = image->GetHeight();
    if (w <= 0 || h <= 0 || dest.IsEmpty())
        return;
    // Only the part the frame can show is tiled; the phase moves with the cut edges.
    CIntRect bounds, cut;
    frame->GetBounds(bounds);
    // Nothing is drawn when the destination lies wholly outside the frame's bounds.
    if (!cut.Intersect(dest, bounds) || cut.IsEmpty())
        return;
    // The phase is the source point that lands on the cut's top-left, measured from the image's
    // own origin. With source.left 3, a cut that starts 25 pixels into dest, and no image offset,
    // startX is 28.
    const int64_t startX = int64_t(source.left) + (cut.left - dest.left) - image->GetOffsetX();
    const int64_t startY = int64_t(source.top) + (cut.top - dest.top) - image->GetOffsetY();
    // Taking the modulus twice keeps the phase in [0, w) for negative starts. With w 10, a startX
    // of 28 gives 8, and a startX of -3 gives 7.
    TileAnyCut(frame, image, cut, static_cast<int>((startX % w + w) % w), static_cast<int>((startY % h + h) % h));
}

void TileAnyCut(CFrameInterface* frame, CFrame* image, const CIntRect& dest, int phaseX, int phaseY) {
    const int w = image->GetWidth(), h = image->GetHeight();
    // The first tile starts up to one tile before the rectangle's edge and is cut there. With
    // phase 7 and w 10, the first tile covers dest columns 0 to 3 and reads image columns 7 to 10.
    for (int y = -phaseY; y < dest.Height(); y += h) {
        for (int x = -phaseX; x < dest.Width(); x += w) {
            CIntRect to;
            to.Set(dest.left + std::max(x, 0), dest.top + std::max(y, 0), dest.left + std::min(x + w, dest.Width()),
                   dest.top + std::min(y + h, dest.Height()));
            if (to.IsEmpty())
                continue;
            CIntRect from;
            // The source is the destination part relative to that tile's origin, then moved into
            // the image's own coordinates by its offset.
            from.Set(to.left - (dest.left + x), to.top - (dest.top + y), to.right - (dest.left + x),
                     to.bottom - (dest.top + y));
            from.Offset(image->GetOffsetX(), image->GetOffsetY());
            frame->Blit(image, from, to, GetBlitTrans());
        }
    }
}

void TileAny(CFrameInterface* frame, CFrame* image, int left, int top, int right, int bottom) {
    CIntRect rect;
    rect.Set(left, top, right, bottom);
    TileAny(frame, image, rect, rect);
}

CIntRect BoundsOf(const CFrame* image) {
    CIntRect bounds;
    if (image != nullptr)
        image->GetBounds(bounds);
    return bounds;
}

// While an alpha border draws, the frame's clip is the parent's area seen from the window, so that corners and
// highlights may reach beyond the window's own rectangle; the clip is put back afterwards.
class CBorderClip {
public:
    // Only offset-clipped proxy frames carry a clip to change. For any other frame nothing is
    // saved and the destructor leaves the frame alone.
    CBorderClip(CJWindow* window, CFrameInterface* frame) {
        if (frame == nullptr || !frame->IsKindOf(COffsetClippedProxyFrame::SGetClassInfo()))
            return;
        m_Proxy = static_cast<COffsetClippedProxyFrame*>(frame);
        m_Saved = m_Proxy->GetClipRect();
        CJWindow* parent = window != nullptr ? window->GetParent() : nullptr;
        // Without a parent the proxy is already recorded, so the destructor only sets back the
        // clip it saved.
        if (parent == nullptr)
            return;
        CIntRect clip;
        // The clip is the parent's visible area in the window's coordinates. For a window at (30,
        // 20) in a parent scrolled by (0, 10), the clip starts at (-30, -10) with the parent's
        // size.
        clip.SetFromSize(parent->GetScrollX() - window->GetX(), parent->GetScrollY() - window->GetY(),
                         parent->GetWidth(), parent->GetHeight());
        m_Proxy->SetClipRect(clip);
    }
    ~CBorderClip() {
        if (m_Proxy != nullptr)
            m_Proxy->SetClipRect(m_Saved);
    }
    CBorderClip(const CBorderClip&) = delete;
    CBorderClip& operator=(const CBorderClip&) = delete;

private:
    COffsetClippedProxyFrame* m_Proxy = nullptr;
    CIntRect m_Saved;
};

// Without corner images it tiles or fills the whole rectangle. Otherwise it draws textured
// corners, then three bands that fill the space between them.
void DrawAlphaBackground(CFrameInterface* frame, int W, int H, CAlphaSkinBorder* border, CFrame* texture) {
    CFrame* corners[4];
    bool anyCorner = false;
    for (int i = 0; i < 4; ++i) {
        corners[i] = CSkinBorder::GetImage(border->m_CornerAlpha[i]);
        anyCorner = anyCorner || corners[i] != nullptr;
    }
    // With no texture the corner shapes are not used, and the whole W by H area is filled with the
    // border's background colour.
    if (texture == nullptr || !anyCorner) {
        if (texture != nullptr)
            TilePow2(frame, texture, 0, 0, W, H);
        else
            frame->FillRectCoords(0, 0, W, H, Cached(border->m_BackgroundColor));
        return;
    }
    const int cornerX[4] = {0, W, 0, W};
    const int cornerY[4] = {0, 0, H, H};
    for (int i = 0; i < 4; ++i) {
        CFrame* corner = corners[i];
        if (corner == nullptr)
            continue;
        // The corner takes the texture as it lies at its place, then is laid over the frame with its own shape.
        const CIntRect bounds = BoundsOf(corner);
        CIntRect source = bounds;
        // The source is the corner's bounds moved to its anchor. For a top-right corner with
        // bounds (-16, 0)-(0, 16) and W 200, it reads texture (184, 0)-(200, 16).
        source.Offset(cornerX[i], cornerY[i]);
        corner->Blit(texture, source, bounds, GetTilingBlitType(texture));
        frame->BlitAt(corner, cornerX[i], cornerY[i], GetBlitTrans());
    }
    const CIntRect tl = BoundsOf(corners[CAlphaSkinBorder::kTopLeft]);
    const CIntRect tr = BoundsOf(corners[CAlphaSkinBorder::kTopRight]);
    const CIntRect bl = BoundsOf(corners[CAlphaSkinBorder::kBottomLeft]);
    const CIntRect br = BoundsOf(corners[CAlphaSkinBorder::kBottomRight]);
    // The middle band runs from below the lower of the top corners to above the higher of the
    // bottom corners. With H 100, 16-pixel top corners and a bottom-left top of -12, that is rows
    // 16 to 88.
    int a = 0, b = H;
    if (corners[CAlphaSkinBorder::kTopLeft])
        a = std::max(a, tl.bottom);
    if (corners[CAlphaSkinBorder::kTopRight])
        a = std::max(a, tr.bottom);
    if (corners[CAlphaSkinBorder::kBottomLeft])
        b = std::min(b, Sat(int64_t(H) + bl.top));
    if (corners[CAlphaSkinBorder::kBottomRight])
        b = std::min(b, Sat(int64_t(H) + br.top));
    // The middle band spans the full width, widened outward by the left and right side offsets.
    TilePow2(frame, texture, Sat(-int64_t(border->m_LeftSideOffset)), a, Sat(int64_t(W) + border->m_RightSideOffset),
             b);
    // The top band lies between the two top corners and reaches upward by the top side offset.
    TilePow2(frame, texture, corners[CAlphaSkinBorder::kTopLeft] ? tl.right : 0, Sat(-int64_t(border->m_TopSideOffset)),
             corners[CAlphaSkinBorder::kTopRight] ? Sat(int64_t(W) + tr.left) : W, a);
    // The bottom band lies between the bottom corners and reaches down by the bottom side offset.
    TilePow2(frame, texture, corners[CAlphaSkinBorder::kBottomLeft] ? bl.right : 0, b,
             corners[CAlphaSkinBorder::kBottomRight] ? Sat(int64_t(W) + br.left) : W,
             Sat(int64_t(H) + border->m_BottomSideOffset));
}

void DrawAlphaFrame(CFrameInterface* frame, int W, int H, CAlphaSkinBorder* border, int state) {
    using B = CAlphaSkinBorder;
    CFrame* image[B::kHighlightCount];
    for (int i = 0; i < B::kHighlightCount; ++i)
        image[i] = CSkinBorder::GetImage(border->m_Highlight[i]);
    // Without a top-left highlight image, no part of the frame is drawn.
    if (image[B::kHighlightTopLeft] == nullptr)
        return;
    // In state 1, the special top-right image replaces the normal one when it exists.
    if (state == 1)
        if (CFrame* special = CSkinBorder::GetImage(border->m_SpecialTopRightHighlight))
            image[B::kHighlightTopRight] = special;
    // A missing image counts as zero bounds and its run or corner is skipped.
    CIntRect r[B::kHighlightCount];
    for (int i = 0; i < B::kHighlightCount; ++i)
        r[i] = BoundsOf(image[i]);
    const CIntRect &TL = r[B::kHighlightTopLeft], &TC = r[B::kHighlightTopCenter], &TR = r[B::kHighlightTopRight];
    const CIntRect &CL = r[B::kHighlightCenterLeft], &CR = r[B::kHighlightCenterRight];
    const CIntRect &BL = r[B::kHighlightBottomLeft], &BC = r[B::kHighlightBottomCenter],
                   &BR = r[B::kHighlightBottomRight];
    // With overlap on, each edge run spans the whole side and the corners are drawn over it. With
    // overlap off, a run starts one pixel inside the near corner and stops at the far corner's
    // edge.
    const bool o = border->m_OverlapCorners;
    const int64_t s = border->m_TopOverlapAmount;
    const int64_t w = W, h = H;

    if (CFrame* top = image[B::kHighlightTopCenter])
        TileAny(frame, top, Sat((o ? 0 : TL.right - 1) - s), TC.top, Sat(w + (o ? 0 : TR.left) + s), TC.bottom);
    if (CFrame* bottom = image[B::kHighlightBottomCenter]) {
        CIntRect dest, source;
        dest.Set(o ? 0 : BL.right - 1, Sat(h + BC.top), Sat(w + (o ? 0 : BR.left)), Sat(h + BC.bottom));
        // Keeping the source x equal to the destination x ties the pattern's phase to window x, as
        // for the top run. The rows come from the image's own bounds.
        source.Set(dest.left, BC.top, dest.right, BC.bottom);
        TileAny(frame, bottom, source, dest);
    }
    if (CFrame* left = image[B::kHighlightCenterLeft])
        TileAny(frame, left, CL.left, o ? 0 : TL.bottom - 1, CL.right, Sat(h + (o ? 0 : BL.top)));
    if (CFrame* right = image[B::kHighlightCenterRight]) {
        CIntRect dest, source;
        dest.Set(Sat(w + CR.left - 1), o ? 0 : TR.bottom - 1, Sat(w + CR.right), Sat(h + (o ? 0 : BR.top)));
        // The source starts one pixel left of the image's bounds, matching the destination's extra
        // pixel on that side.
        source.Set(CR.left - 1, dest.top, CR.right, dest.bottom);
        TileAny(frame, right, source, dest);
    }
    const int cornerIndex[4] = {B::kHighlightTopLeft, B::kHighlightTopRight, B::kHighlightBottomLeft,
                                B::kHighlightBottomRight};
    const int cornerX[4] = {0, W, 0, W};
    const int cornerY[4] = {0, 0, H, H};
    // Corners are drawn after the runs so that they cover the runs' ends.
    for (int i = 0; i < 4; ++i)
        if (image[cornerIndex[i]] != nullptr)
            frame->BlitAt(image[cornerIndex[i]], cornerX[i], cornerY[i], GetBlitTrans());
    // The decals sit at the middles of the top, bottom, left and right edges, in that order.
    const int decalX[B::kDecalCount] = {W / 2, W / 2, 0, W};
    const int decalY[B::kDecalCount] = {0, H, H / 2, H / 2};
    for (int i = 0; i < B::kDecalCount; ++i)
        if (CFrame* decal = CSkinBorder::GetImage(border->m_Decal[i]))
            frame->BlitAt(decal, decalX[i], decalY[i], GetBlitTrans());
}

} // namespace

IMPLEMENT_CLASS_INFO(CJWindowAlphaTheme, CSkinTheme::SGetClassInfo(), 0.0f, false, RegisterAlphaTheme);

CJWindowAlphaTheme::CJWindowAlphaTheme() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CJWindowAlphaTheme::~CJWindowAlphaTheme() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Created on first use, so every caller gets data even when the theme file has no Options.
CAlphaSkinData* CJWindowAlphaTheme::GetData() {
    if (m_Options == nullptr)
        m_Options = new CAlphaSkinData;
    return m_Options;
}

void CJWindowAlphaTheme::ApplyTo(CJWindow* window, CJWindow*) {
    CAlphaSkinData* data = GetData();
    window->SetFont(data->GetGeneralFont());
    window->SetHighlightColor(Cached(data->m_ShortcutKeyHighlightColor));
    // The data's "Background Color" is the windows' text colour.
    window->SetTextColor(Cached(data->m_BackgroundColor));
    // Only the red, green and blue of the select colour are passed on; its alpha is not used.
    window->SetSelectionColorRGB(data->m_SelectColor.m_Red, data->m_SelectColor.m_Green, data->m_SelectColor.m_Blue);
    window->SetHorizontalGap(data->m_HorizontalSpace);
    window->SetVerticalGap(data->m_VerticalSpace);
    window->SetMargin(data->m_Margin);
}

// Returns false and leaves `colour` untouched when there is no list-box border.
bool CJWindowAlphaTheme::GetListBackgroundColor(CColor& colour) {
    CSkinBorder* border = GetData()->m_ListBoxBorder;
    if (border == nullptr)
        return false;
    colour = border->m_BackgroundColor;
    return true;
}

CColor CJWindowAlphaTheme::GetWindowFill(CJWindow* window) {
    CSkinBorder* border = GetData()->m_WindowBorder;
    // Without a window border the base theme's fill is used.
    return border != nullptr ? border->m_BackgroundColor : CSkinTheme::GetWindowFill(window);
}

CFrame* CJWindowAlphaTheme::GetWindowTexture(CJWindow*) {
    CSkinBorder* border = GetData()->m_WindowBorder;
    return border != nullptr ? border->GetBackgroundTexture() : nullptr;
}

CButtonSkin* CJWindowAlphaTheme::CreateButtonSkin(CJButton* button) {
    return new CJWindowAlphaButtonSkin(this, button);
}

CStaticTextSkin* CJWindowAlphaTheme::CreateStaticTextSkin(CJStatic* text) {
    return new CJWindowAlphaStaticTextSkin(this, text);
}

CFrameWindowSkin* CJWindowAlphaTheme::CreateFrameWindowSkin(CJFrameWindow* window) {
    return new CJWindowAlphaFrameWindowSkin(this, window);
}

void CJWindowAlphaTheme::DrawBorder(CJWindow* window, CFrameInterface* frame, const CIntRect& rect, CSkinBorder* border,
                                    bool drawBackground, int state, bool drawFrame) {
    // The background is drawn first, then the window's ReservedSlot6 is called, and the frame is
    // drawn last so that it lies on top.
    if (drawBackground) {
        DrawBorderBackground(window, frame, rect, border);
        if (window != nullptr)
            window->ReservedSlot6(frame);
    }
    if (drawFrame)
        DrawBorderFrame(window, frame, rect, border, state);
}

void CJWindowAlphaTheme::DrawBorderBackground(CJWindow* window, CFrameInterface* frame, const CIntRect& rect,
                                              CSkinBorder* border) {
    if (frame == nullptr || border == nullptr)
        return;
    const int W = rect.Width(), H = rect.Height();
    CFrame* texture = border->GetBackgroundTexture();
    // A classic border's background is inset by its texture margin on every side. With W 100 and
    // margin 3, it covers x 3 to 97.
    if (border->IsKindOf(CClassicSkinBorder::SGetClassInfo())) {
        const int64_t margin = static_cast<CClassicSkinBorder*>(border)->m_TextureMargin;
        const int m = Sat(margin), right = Sat(W - margin), bottom = Sat(H - margin);
        if (texture != nullptr)
            TilePow2(frame, texture, m, m, right, bottom);
        else if (!IsEmpty(m, m, right, bottom))
            frame->FillRectCoords(m, m, right, bottom, Cached(border->m_BackgroundColor));
        return;
    }
    if (!border->IsKindOf(CAlphaSkinBorder::SGetClassInfo()))
        return;
    // The clip stays changed until this function returns, and is restored once drawing is done.
    CBorderClip clip(window, frame);
    DrawAlphaBackground(frame, W, H, static_cast<CAlphaSkinBorder*>(border), texture);
}

void CJWindowAlphaTheme::DrawBorderFrame(CJWindow* window, CFrameInterface* frame, const CIntRect& rect,
                                         CSkinBorder* border, int state) {
    if (frame == nullptr || border == nullptr)
        return;
    const int W = rect.Width(), H = rect.Height();
    if (border->IsKindOf(CClassicSkinBorder::SGetClassInfo())) {
        auto* classic = static_cast<CClassicSkinBorder*>(border);
        const CColor topOuter = Cached(classic->m_TopOuterColor), topInner = Cached(classic->m_TopInnerColor);
        const CColor bottomOuter = Cached(classic->m_BottomOuterColor),
                     bottomInner = Cached(classic->m_BottomInnerColor);
        // A two-pixel bevel: the outer ring takes the top colours on the top and left edges and
        // the bottom colours on the right and bottom edges, and the inner ring, one pixel in, does
        // the same.
        frame->FillRectCoords(0, 0, W, 1, topOuter);
        frame->FillRectCoords(0, 0, 1, H, topOuter);
        frame->FillRectCoords(W - 1, 1, W, H - 1, bottomOuter);
        frame->FillRectCoords(1, H - 1, W, H, bottomOuter);
        frame->FillRectCoords(1, 1, W - 1, 2, topInner);
        frame->FillRectCoords(1, 1, 2, H - 1, topInner);
        frame->FillRectCoords(W - 2, 2, W - 1, H - 2, bottomInner);
        frame->FillRectCoords(2, H - 2, W - 1, H - 1, bottomInner);
        return;
    }
    if (!border->IsKindOf(CAlphaSkinBorder::SGetClassInfo()))
        return;
    CBorderClip clip(window, frame);
    DrawAlphaFrame(frame, W, H, static_cast<CAlphaSkinBorder*>(border), state);
}
