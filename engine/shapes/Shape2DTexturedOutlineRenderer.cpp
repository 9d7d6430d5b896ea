// The textured outline: AGG's image outline renderer with a bilinear line pattern made from the texture (resampled
// when the ribbon is not as thick as the texture is high), through the tinted pixel format the flags choose.
#include "engine/shapes/Shape2DTexturedOutlineRenderer.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/shapes/AggPixelFormats.h"
#include "engine/shapes/Shape2DTexturedShapeRenderer.h"

#include <agg_conv_clip_polyline.h>
#include <agg_conv_transform.h>
#include <agg_pattern_filters_rgba.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_image.h>

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CShape2DTexturedOutlineRenderer, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

using Pattern = agg::line_image_pattern<agg::pattern_filter_bilinear_rgba8>;

// The texture's pixels as AGG's line pattern reads them.
class CTexturePixels {
public:
    using color_type = agg::rgba8;
    // Holds a reference, so the frame must stay alive while the pattern's create reads from it.
    explicit CTexturePixels(const CFrame& texture) : m_Texture(texture) {}
    double width() const { return m_Texture.GetWidth(); }
    double height() const { return m_Texture.GetHeight(); }
    // Coordinates are clamped to the texture, so reads outside it repeat the edge pixels. On a
    // texture 16 wide, x = -3 reads column 0 and x = 20 reads column 15.
    color_type pixel(int x, int y) const {
        x = std::clamp(x, 0, m_Texture.GetWidth() - 1);
        y = std::clamp(y, 0, m_Texture.GetHeight() - 1);
        // Each pixel takes 4 bytes in the order blue, green, red, alpha, and they are reordered
        // into rgba8.
        const uint8_t* p = m_Texture.GetRow(y) + 4 * x;
        return color_type(p[2], p[1], p[0], p[3]);
    }

private:
    const CFrame& m_Texture;
};

// Every textured outline shares one filter and one pattern. Render rebuilds the pattern from its
// texture before each drawing.
Pattern& GetPattern() {
    static agg::pattern_filter_bilinear_rgba8 s_Filter;
    static Pattern s_Pattern(s_Filter);
    return s_Pattern;
}

// DrawRibbon reads this shared path rather than taking it as an argument, so Render must fill it
// before drawing.
agg::path_storage& GetPath() {
    static agg::path_storage s_Path;
    return s_Path;
}

template <class Format>
void DrawRibbon(agg::rendering_buffer& buffer, const CShape2DTexturedOutlineRenderer& object, CFrameInterface* frame,
                agg::trans_affine& transform, bool far, int margin) {
    using Base = agg::renderer_base<Format>;
    using Renderer = agg::renderer_outline_image<Base, Pattern>;
    // The pixel format takes the object's colour as its tint.
    Format format(buffer, GetAggColour(object.m_Color));
    Base base(format);
    int x1, y1, x2, y2;
    GetRendererClipBox(object, frame, x1, y1, x2, y2);
    base.clip_box(x1, y1, x2, y2);
    Renderer renderer(base, GetPattern());
    // The pattern's stretch along the line and its starting offset come from m_PatternScaleX and
    // m_PatternStart.
    renderer.scale_x(object.m_PatternScaleX);
    renderer.start_x(object.m_PatternStart);
    agg::rasterizer_outline_aa<Renderer> rasteriser(renderer);
    rasteriser.line_join(agg::outline_miter_accurate_join);
    rasteriser.round_cap(false);
    agg::conv_transform<agg::path_storage> transformed(GetPath(), transform);
    // A far path is clipped in floating point to the clip box grown by margin on every side, plus
    // 1 on the inclusive maximum sides.
    if (far) {
        agg::conv_clip_polyline<agg::conv_transform<agg::path_storage>> clipped(transformed);
        clipped.clip_box(base.xmin() - margin, base.ymin() - margin, base.xmax() + margin + 1,
                         base.ymax() + margin + 1);
        rasteriser.add_path(clipped);
    } else {
        rasteriser.add_path(transformed);
    }
}

} // namespace

CShape2DTexturedOutlineRenderer::CShape2DTexturedOutlineRenderer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShape2DTexturedOutlineRenderer::~CShape2DTexturedOutlineRenderer() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CShape2DTexturedOutlineRenderer::Render(CFrameInterface* frame) {
    // Returns false when there is no texture, no shape or no points, or when the width scale is
    // not above 0; NaN fails that test too.
    if (!m_Texture || !(m_WidthScale > 0.0f) || !m_Shape || m_Shape->GetPointCount() == 0)
        return false;
    CFrame wide;
    CFrame* texture = PrepareTexture(m_Texture, wide);
    agg::path_storage& path = GetPath();
    path.remove_all();
    m_Shape->AppendToPath(path);
    agg::trans_affine transform;
    // This renderer has no scale, only a translation.
    if (m_X != 0.0f || m_Y != 0.0f)
        transform *= agg::trans_affine_translation(m_X, m_Y);
    // h is half the ribbon's thickness, capped at kMaxRibbonHeight. It is taken from m_Texture's
    // height, not the prepared texture's. A height of 32 with a width scale of 1.5 gives 24.
    const double h = std::min(double(m_Texture->GetHeight()) * m_WidthScale * 0.5, kMaxRibbonHeight);
    CIntRect bounds;
    const bool drawable = GetTransformedPathBounds(path, transform, bounds);
    // The bounds grow by ceil(h) on every side: h = 24.0 grows them by 24, and h = 2.3 by 3.
    const int grow = int(std::ceil(h));
    bounds.Inflate(grow, grow);
    m_CoveredRect = bounds;
    if (m_Clip)
        m_CoveredRect.Intersect(bounds, m_ClipRect);
    // Still returns true, with m_CoveredRect already set, when drawing is off, the colour is fully
    // transparent, the bounds are not drawable or the prepared texture is null.
    if (!m_Draw || m_Color.m_Alpha == 0 || !drawable || !texture || !frame || !IsAggRenderTarget(frame))
        return true;
    const CTexturePixels pixels(*texture);
    // At scale 1 the pattern uses the texture's own rows. Otherwise line_image_scale resamples it
    // to a height of h, never below 1: a height of 32 at scale 0.05 gives h 0.8, which becomes 1.
    if (m_WidthScale == 1.0f)
        GetPattern().create(pixels);
    else
        GetPattern().create(agg::line_image_scale<CTexturePixels>(pixels, std::max(h, 1.0)));
    agg::rendering_buffer& buffer = *GetAggRenderingBuffer(frame);
    const int ox = frame->GetOffsetX(), oy = frame->GetOffsetY();
    if (ox != 0 || oy != 0)
        transform *= agg::trans_affine_translation(-ox, -oy);
    CIntRect local = bounds;
    local.Offset(-ox, -oy);
    // AGG's outline renderer overflows its integer distances on lines some thousands of pixels long, so a path
    // reaching beyond the frame (and the line's width) is first cut to that area in floating point.
    const int margin = grow + 4;
    // The path counts as far when it reaches more than margin past the frame. On a frame 640 wide
    // with grow 24, the margin is 28, so a right edge at 700 (past 668) is far.
    const bool far = local.left < -margin || local.top < -margin || local.right > frame->GetWidth() + margin ||
                     local.bottom > frame->GetHeight() + margin;
    const CColor& c = m_Color;
    // Only the branch with neither flag set looks at the colour. Opaque white picks the plain
    // format and any other colour the blend format.
    const bool white = c.m_Red == 255 && c.m_Green == 255 && c.m_Blue == 255 && c.m_Alpha == 255;
    switch (m_Flags & (kRenderAdditive | kRenderDestinationAlpha)) {
    case kRenderAdditive | kRenderDestinationAlpha:
        DrawRibbon<CAggTintedPixelFormatAddDestAlpha>(buffer, *this, frame, transform, far, margin);
        break;
    case kRenderDestinationAlpha:
        DrawRibbon<CAggTintedPixelFormatDestAlpha>(buffer, *this, frame, transform, far, margin);
        break;
    case kRenderAdditive:
        DrawRibbon<CAggTintedPixelFormatAdd>(buffer, *this, frame, transform, far, margin);
        break;
    default:
        if (white)
            DrawRibbon<CAggTintedPixelFormatPlain>(buffer, *this, frame, transform, far, margin);
        else
            DrawRibbon<CAggTintedPixelFormatBlend>(buffer, *this, frame, transform, far, margin);
        break;
    }
    // Returns true after drawing, whichever format was chosen.
    return true;
}
