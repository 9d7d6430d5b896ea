// The solid fill: the shape goes through a shared AGG path, transform and scanline rasteriser into the pixel
// format that the renderer's flags choose.
#include "engine/shapes/Shape2DFillRenderer.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/AggPixelFormats.h"

#include <agg_conv_clip_polygon.h>
#include <agg_conv_transform.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

// Registers the class with CRenderableObject as its base.
IMPLEMENT_CLASS_INFO(CShape2DFillRenderer, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// Times only the fills that pass Render's empty-shape check, from after that check to the end of
// Render.
CPerformanceMonitor s_FillMonitor("CShape2DFill_Render");

// Every fill draws from this one path. Render empties it with remove_all and refills it from its
// shape on each call, so nothing carries over from the previous shape.
agg::path_storage& GetFillPath() {
    static agg::path_storage s_Path;
    return s_Path;
}

template <class PixelFormat>
void FillPath(agg::rendering_buffer& buffer, const CRenderableObject& object, CFrameInterface* frame,
              agg::path_storage& path, agg::trans_affine& transform, bool far) {
    // The rasteriser and scanline persist across every fill. The reset below is what drops the
    // cells left by the previous fill.
    static agg::rasterizer_scanline_aa<> s_Rasteriser;
    static agg::scanline_u8 s_Scanline;
    PixelFormat format(buffer);
    agg::renderer_base<PixelFormat> base(format);
    int x1, y1, x2, y2;
    GetRendererClipBox(object, frame, x1, y1, x2, y2);
    base.clip_box(x1, y1, x2, y2);
    s_Rasteriser.reset();
    agg::conv_transform<agg::path_storage> transformed(path, transform);
    // A far path is cut to the clip box in floating point before it reaches the rasteriser. The
    // box is grown by 2 pixels on the low sides and 3 on the high sides, since xmax and ymax are
    // inclusive; a 0..639 clip becomes -2..642.
    if (far) {
        agg::conv_clip_polygon<agg::conv_transform<agg::path_storage>> clipped(transformed);
        clipped.clip_box(base.xmin() - 2, base.ymin() - 2, base.xmax() + 3, base.ymax() + 3);
        s_Rasteriser.add_path(clipped);
    } else {
        s_Rasteriser.add_path(transformed);
    }
    agg::render_scanlines_aa_solid(s_Rasteriser, s_Scanline, base, GetAggColour(object.m_Color));
}

} // namespace

CShape2DFillRenderer::CShape2DFillRenderer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShape2DFillRenderer::~CShape2DFillRenderer() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CShape2DFillRenderer::Render(CFrameInterface* frame) {
    // Returns here without touching m_CoveredRect.
    if (!m_Shape || m_Shape->GetCommandCount() == 0)
        return false;
    s_FillMonitor.Begin();
    agg::path_storage& path = GetFillPath();
    path.remove_all();
    m_Shape->AppendToPath(path);
    agg::trans_affine transform;
    // Scaling goes in first and translation after, so a point is scaled and then moved. With
    // m_Scale 2 and m_X 10, the point (3, 0) lands at (16, 0).
    if (m_Scale != 1.0f)
        transform *= agg::trans_affine_scaling(m_Scale);
    if (m_X != 0.0f || m_Y != 0.0f)
        transform *= agg::trans_affine_translation(m_X, m_Y);
    CIntRect bounds;
    // The bounds are taken before the frame offset is applied, so m_CoveredRect is measured even
    // when nothing is drawn.
    const bool drawable = GetTransformedPathBounds(path, transform, bounds);
    m_CoveredRect = bounds;
    if (m_Clip)
        m_CoveredRect.Intersect(bounds, m_ClipRect);
    if (m_Draw && drawable && frame && IsAggRenderTarget(frame)) {
        agg::rendering_buffer& buffer = *GetAggRenderingBuffer(frame);
        const int ox = frame->GetOffsetX(), oy = frame->GetOffsetY();
        // Subtracting the offset last puts pixels in frame-local coordinates: with m_X 100 and an
        // offset of 40, x lands at 60.
        if (ox != 0 || oy != 0)
            transform *= agg::trans_affine_translation(-ox, -oy);
        CIntRect local = bounds;
        local.Offset(-ox, -oy);
        const bool far = local.left < -kAggSafeCoordinate || local.top < -kAggSafeCoordinate ||
                         local.right > kAggSafeCoordinate || local.bottom > kAggSafeCoordinate;
        // The two flag bits pick one of four pixel formats; with both bits set, the default branch
        // uses the add and destination-alpha format.
        switch (m_Flags & (kRenderAdditive | kRenderDestinationAlpha)) {
        case 0:
            FillPath<CAggPixelFormatBlend>(buffer, *this, frame, path, transform, far);
            break;
        case kRenderAdditive:
            FillPath<CAggPixelFormatAdd>(buffer, *this, frame, path, transform, far);
            break;
        case kRenderDestinationAlpha:
            FillPath<CAggPixelFormatDestAlpha>(buffer, *this, frame, path, transform, far);
            break;
        default:
            FillPath<CAggPixelFormatAddDestAlpha>(buffer, *this, frame, path, transform, far);
            break;
        }
    }
    s_FillMonitor.End();
    // Returns true for any shape with commands, whether it was drawn or only measured.
    return true;
}
