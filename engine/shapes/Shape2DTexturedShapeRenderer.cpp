// The textured fill: AGG's pattern span generator over a wrapping accessor of the texture, rendered with packed
// scanlines into the tinted pixel format that the flags and colour choose.
#include "engine/shapes/Shape2DTexturedShapeRenderer.h"

#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/object/ClassInfo.h"
#include "engine/shapes/AggPixelFormats.h"

#include <agg_conv_clip_polygon.h>
#include <agg_conv_transform.h>
#include <agg_image_accessors.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>
#include <agg_span_allocator.h>
#include <agg_span_pattern_rgba.h>

IMPLEMENT_CLASS_INFO(CShape2DTexturedShapeRenderer, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// One rasteriser, scanline, span allocator and path are shared by every fill. Render clears the
// path, builds it and loads the rasteriser, then FillSpans consumes the rasteriser, so within one
// Render call these steps must run in that order. Being function statics, their storage lasts from
// one call to the next.
struct CFillShared {
    agg::rasterizer_scanline_aa<> rasteriser;
    agg::scanline_p8 scanline;
    agg::span_allocator<agg::rgba8> allocator;
    agg::path_storage path;
};

CFillShared& GetShared() {
    static CFillShared s_Shared;
    return s_Shared;
}

template <class Format, class Generator>
void FillSpans(agg::rendering_buffer& buffer, const agg::rgba8& tint, int x1, int y1, int x2, int y2,
               Generator& generator) {
    CFillShared& shared = GetShared();
    Format format(buffer, tint);
    agg::renderer_base<Format> base(format);
    // Spans outside the renderer's clip box are dropped here. The rasteriser itself may hold a
    // path that was cut only loosely to that box, or not cut at all.
    base.clip_box(x1, y1, x2, y2);
    agg::render_scanlines_aa(shared.rasteriser, shared.scanline, base, shared.allocator, generator);
}

template <class Accessor>
void FillWithTexture(agg::rendering_buffer& buffer, const CRenderableObject& object, Accessor& accessor, int offsetX,
                     int offsetY, int x1, int y1, int x2, int y2) {
    agg::span_pattern_rgba<Accessor> generator(accessor, unsigned(offsetX), unsigned(offsetY));
    const agg::rgba8 tint = GetAggColour(object.m_Color);
    const CColor& c = object.m_Color;
    // Tinting with opaque white changes nothing, so in the default case it selects the plain
    // format instead of the blending one.
    const bool white = c.m_Red == 255 && c.m_Green == 255 && c.m_Blue == 255 && c.m_Alpha == 255;
    // Only these two flag bits choose the format. For example, additive alone always takes the Add
    // format whatever the colour; whiteness matters only when neither bit is set.
    switch (object.m_Flags & (kRenderAdditive | kRenderDestinationAlpha)) {
    case kRenderAdditive | kRenderDestinationAlpha:
        FillSpans<CAggTintedPixelFormatAddDestAlpha>(buffer, tint, x1, y1, x2, y2, generator);
        break;
    case kRenderDestinationAlpha:
        FillSpans<CAggTintedPixelFormatDestAlpha>(buffer, tint, x1, y1, x2, y2, generator);
        break;
    case kRenderAdditive:
        FillSpans<CAggTintedPixelFormatAdd>(buffer, tint, x1, y1, x2, y2, generator);
        break;
    default:
        if (white)
            FillSpans<CAggTintedPixelFormatPlain>(buffer, tint, x1, y1, x2, y2, generator);
        else
            FillSpans<CAggTintedPixelFormatBlend>(buffer, tint, x1, y1, x2, y2, generator);
        break;
    }
}

} // namespace

// The result may point at `wide`, so it is valid only while the caller's `wide` lives. A failed
// copy, a frame without pixels, or a zero width or height gives null.
CFrame* PrepareTexture(CFrame* texture, CFrame& wide) {
    if (texture->GetBitDepth() != 32 || texture->IsCompressed()) {
        if (!CopyAs32BitWithAlpha(*texture, wide))
            return nullptr;
        texture = &wide;
    }
    return texture->GetPixels() && texture->GetWidth() > 0 && texture->GetHeight() > 0 ? texture : nullptr;
}

CShape2DTexturedShapeRenderer::CShape2DTexturedShapeRenderer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShape2DTexturedShapeRenderer::~CShape2DTexturedShapeRenderer() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CShape2DTexturedShapeRenderer::Render(CFrameInterface* frame) {
    if (!m_Texture || !m_Shape || m_Shape->GetPointCount() == 0)
        return false;
    // Holds a converted copy when one is needed; it outlives the fills below that sample from it.
    CFrame wide;
    CFrame* texture = PrepareTexture(m_Texture, wide);
    CFillShared& shared = GetShared();
    // The shared path still holds the previous call's shape, so it is cleared before this shape's
    // points are appended.
    shared.path.remove_all();
    m_Shape->AppendToPath(shared.path);
    agg::trans_affine transform;
    if (m_X != 0.0f || m_Y != 0.0f)
        transform *= agg::trans_affine_translation(m_X, m_Y);
    CIntRect bounds;
    const bool drawable = GetTransformedPathBounds(shared.path, transform, bounds);
    // The covered rectangle is set before any drawing check, so it is updated even when m_Draw is
    // off or the texture could not be prepared. With clipping on, it is the bounds intersected
    // with the clip rectangle.
    m_CoveredRect = bounds;
    if (m_Clip)
        m_CoveredRect.Intersect(bounds, m_ClipRect);
    // Each of these cases still returns true; only a missing texture or shape, or a shape with no
    // points, returns false.
    if (!m_Draw || !drawable || !texture || !frame || !IsAggRenderTarget(frame))
        return true;
    agg::rendering_buffer& buffer = *GetAggRenderingBuffer(frame);
    const int ox = frame->GetOffsetX(), oy = frame->GetOffsetY();
    int x1, y1, x2, y2;
    GetRendererClipBox(*this, frame, x1, y1, x2, y2);
    // Shape coordinates are moved by minus the frame offset into buffer pixels. With offset (100,
    // 50), shape point (120, 60) lands on pixel (20, 10).
    if (ox != 0 || oy != 0)
        transform *= agg::trans_affine_translation(-ox, -oy);
    CIntRect local = bounds;
    local.Offset(-ox, -oy);
    shared.rasteriser.reset();
    agg::conv_transform<agg::path_storage> transformed(shared.path, transform);
    // When the bounds leave the range AGG handles, the polygon is clipped first. The clip box is
    // the renderer's box limited to the frame, widened by 2 on the left and top and by 3 on the
    // right and bottom.
    if (local.left < -kAggSafeCoordinate || local.top < -kAggSafeCoordinate || local.right > kAggSafeCoordinate ||
        local.bottom > kAggSafeCoordinate) {
        agg::conv_clip_polygon<agg::conv_transform<agg::path_storage>> clipped(transformed);
        clipped.clip_box(std::max(x1, 0) - 2, std::max(y1, 0) - 2, std::min(x2, frame->GetWidth()) + 3,
                         std::min(y2, frame->GetHeight()) + 3);
        shared.rasteriser.add_path(clipped);
    } else {
        shared.rasteriser.add_path(transformed);
    }
    agg::pixfmt_bgra32 source(*GetAggRenderingBuffer(texture));
    // The span generator samples at buffer x plus this offset, so adding the frame offset back
    // cancels the shift above. The texture therefore stays fixed to shape coordinates: with a
    // texture offset of 5, shape x 0 samples texture column 5 at any frame offset.
    const int offsetX = ox + m_TextureOffsetX, offsetY = oy + m_TextureOffsetY;
    // Reflect mirrors every other tile in both directions; otherwise tiles repeat unchanged.
    if (m_Flags & kRenderReflect) {
        agg::image_accessor_wrap<agg::pixfmt_bgra32, agg::wrap_mode_reflect, agg::wrap_mode_reflect> accessor(source);
        FillWithTexture(buffer, *this, accessor, offsetX, offsetY, x1, y1, x2, y2);
    } else {
        agg::image_accessor_wrap<agg::pixfmt_bgra32, agg::wrap_mode_repeat, agg::wrap_mode_repeat> accessor(source);
        FillWithTexture(buffer, *this, accessor, offsetX, offsetY, x1, y1, x2, y2);
    }
    return true;
}
