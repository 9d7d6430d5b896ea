// The solid outline: AGG's anti-aliased outline renderer over a line profile shared by all outlines and rebuilt
// only when the width changes, through the pixel format that the renderer's flags choose.
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/AggPixelFormats.h"

#include <agg_conv_clip_polyline.h>
#include <agg_conv_transform.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CShape2DOutlineRenderer, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

CPerformanceMonitor s_OutlineMonitor("CShape2DOutline_Render");
CPerformanceMonitor s_OutlineBoundsMonitor("CShape2DOutline_GetPathBounds");

agg::line_profile_aa s_Profile;
double s_ProfileWidth = -1.0;
int s_ProfileBuilds = 0;

agg::path_storage& GetOutlinePath() {
    static agg::path_storage s_Path;
    return s_Path;
}

template <class PixelFormat>
void StrokePath(agg::rendering_buffer& buffer, const CRenderableObject& object, CFrameInterface* frame,
                agg::path_storage& path, agg::trans_affine& transform, bool far, int margin) {
    using Base = agg::renderer_base<PixelFormat>;
    using Renderer = agg::renderer_outline_aa<Base>;
    PixelFormat format(buffer);
    Base base(format);
    int x1, y1, x2, y2;
    GetRendererClipBox(object, frame, x1, y1, x2, y2);
    base.clip_box(x1, y1, x2, y2);
    Renderer renderer(base, s_Profile);
    renderer.color(GetAggColour(object.m_Color));
    agg::rasterizer_outline_aa<Renderer> rasteriser(renderer);
    rasteriser.line_join(agg::outline_miter_accurate_join);
    rasteriser.round_cap(false);
    agg::conv_transform<agg::path_storage> transformed(path, transform);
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

CShape2DOutlineRenderer::CShape2DOutlineRenderer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShape2DOutlineRenderer::~CShape2DOutlineRenderer() {
    DestroyPropertyMembers(SGetClassInfo());
}

int CShape2DOutlineRenderer::GetProfileBuildCount() {
    return s_ProfileBuilds;
}

bool CShape2DOutlineRenderer::Render(CFrameInterface* frame) {
    if (!(m_Width > 0.0f) || !m_Shape || m_Shape->GetPointCount() == 0)
        return false;
    s_OutlineMonitor.Begin();
    const float width = std::min(m_Width, kMaxWidth);
    if (width != s_ProfileWidth) {
        s_Profile.width(width);
        s_ProfileWidth = width;
        ++s_ProfileBuilds;
    }
    agg::path_storage& path = GetOutlinePath();
    path.remove_all();
    m_Shape->AppendToPath(path);
    agg::trans_affine transform;
    if (m_Scale != 1.0f)
        transform *= agg::trans_affine_scaling(m_Scale);
    if (m_X != 0.0f || m_Y != 0.0f)
        transform *= agg::trans_affine_translation(m_X, m_Y);
    CIntRect bounds;
    const bool drawable = GetTransformedPathBounds(path, transform, bounds);
    const int grow = static_cast<int>(std::ceil(width));
    bounds.Inflate(grow, grow);
    m_CoveredRect = bounds;
    if (m_Clip)
        m_CoveredRect.Intersect(bounds, m_ClipRect);
    if (m_Draw && drawable && frame && IsAggRenderTarget(frame)) {
        agg::rendering_buffer& buffer = *GetAggRenderingBuffer(frame);
        const int ox = frame->GetOffsetX(), oy = frame->GetOffsetY();
        if (ox != 0 || oy != 0)
            transform *= agg::trans_affine_translation(-ox, -oy);
        CIntRect local = bounds;
        local.Offset(-ox, -oy);
        // AGG's outline renderer overflows its integer distances on lines some thousands of pixels long, so a path
        // reaching beyond the frame (and the line's width) is first cut to that area in floating point.
        const int margin = grow + 4;
        const bool far = local.left < -margin || local.top < -margin || local.right > frame->GetWidth() + margin ||
                         local.bottom > frame->GetHeight() + margin;
        switch (m_Flags & (kRenderAdditive | kRenderDestinationAlpha)) {
        case 0:
            StrokePath<CAggPixelFormatBlend>(buffer, *this, frame, path, transform, far, margin);
            break;
        case kRenderAdditive:
            StrokePath<CAggPixelFormatAdd>(buffer, *this, frame, path, transform, far, margin);
            break;
        case kRenderDestinationAlpha:
            StrokePath<CAggPixelFormatDestAlpha>(buffer, *this, frame, path, transform, far, margin);
            break;
        default:
            StrokePath<CAggPixelFormatAddDestAlpha>(buffer, *this, frame, path, transform, far, margin);
            break;
        }
    }
    s_OutlineMonitor.End();
    return true;
}

bool DrawAntiAliasedLine(CFrameInterface* frame, float x0, float y0, float x1, float y1, const CColor& colour,
                         float width) {
    if (!frame || !IsAggRenderTarget(frame))
        return false;
    static Harvelton::CShape2D* s_Line = new Harvelton::CShape2D(1, 2);
    s_Line->Clear();
    s_Line->MoveTo(x0, y0);
    s_Line->LineTo(x1, y1);
    CShape2DOutlineRenderer outline;
    outline.m_Shape = s_Line;
    outline.m_Width = width;
    outline.m_Color = colour;
    return frame->BlitTo(&outline);
}
