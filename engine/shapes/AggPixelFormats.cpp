// The rendering buffer kept on each frame for the vector renderers, and the colour conversion they share.
#include "engine/shapes/AggPixelFormats.h"

#include "engine/frames/Frame.h"
#include "engine/frames/RenderableObject.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PObjectProperty.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CAggRenderingBufferFrameProperty, CObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

CPObjectProperty* GetRenderingBufferProperty() {
    static CPObjectProperty* s_Property = [] {
        auto* property = new CPObjectProperty("Agg Rendering Buffer Frame Property", 0, sizeof(CObject*), 0,
                                              CAggRenderingBufferFrameProperty::SGetClassInfo(), kPropertyHidden);
        property->SetSavedInText(false);
        property->SetSavedInBinary(false);
        property->RegisterOn(CFrameInterface::SGetClassInfo(), 0);
        return property;
    }();
    return s_Property;
}

// Builds the property during startup, so it is registered on the frame class before any frame is
// rendered rather than at its first use.
const CStartupCall s_RegisterRenderingBufferProperty([](CStartupCall*) { GetRenderingBufferProperty(); });

} // namespace

// Each holder owns its own rendering buffer and deletes it in the destructor; the buffer only
// points at the frame's pixels and never frees them.
CAggRenderingBufferFrameProperty::CAggRenderingBufferFrameProperty() : m_Buffer(new agg::rendering_buffer()) {
    ConstructPropertyMembers(SGetClassInfo());
}

CAggRenderingBufferFrameProperty::~CAggRenderingBufferFrameProperty() {
    delete m_Buffer;
    DestroyPropertyMembers(SGetClassInfo());
}

bool IsAggRenderTarget(CFrameInterface* frame) {
    return frame && frame->GetPixels() && frame->GetBitDepth() == 32 &&
           (frame->GetFlags() & kFrameCompressedMask) == 0 && frame->GetWidth() > 0 && frame->GetHeight() > 0;
}

// The holder is created on the first call for a frame, or when the frame's value is some other
// kind of object, and then reused on later calls.
agg::rendering_buffer* GetAggRenderingBuffer(CFrameInterface* frame) {
    CPObjectProperty* property = GetRenderingBufferProperty();
    CObject* stored = frame->HasDynamicValue(property) ? property->GetDynamicObject(frame) : nullptr;
    if (!stored || !stored->IsKindOf(CAggRenderingBufferFrameProperty::SGetClassInfo())) {
        stored = new CAggRenderingBufferFrameProperty;
        property->SetDynamicObject(frame, stored);
    }
    agg::rendering_buffer* buffer = static_cast<CAggRenderingBufferFrameProperty*>(stored)->m_Buffer;
    // The pitch is multiplied by the bytes per pixel, so it counts pixels: a pitch of 640 at 4
    // bytes per pixel gives a stride of 2560 bytes.
    const int stride = frame->GetPitch() * frame->GetBytesPerPixel();
    // A buffer reallocated to another size may come back at the same address: size and stride are checked too.
    if (buffer->buf() != frame->GetPixels() || buffer->width() != unsigned(frame->GetWidth()) ||
        buffer->height() != unsigned(frame->GetHeight()) || buffer->stride() != stride)
        buffer->attach(frame->GetPixels(), unsigned(frame->GetWidth()), unsigned(frame->GetHeight()), stride);
    return buffer;
}

agg::rgba8 PackBGRAFromFloatRGBA(const agg::rgba& colour) {
    // Scales each channel to 0..255, rounding to the nearest value: 0.5 gives 128 and 1.0 gives
    // 255.
    auto channel = [](double v) { return agg::int8u(v * 255.0 + 0.5); };
    return agg::rgba8(channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
}

// A channel makes the round trip unchanged: 200 becomes about 0.784, then 200.5, which truncates
// to 200.
agg::rgba8 GetAggColour(const CColor& colour) {
    return PackBGRAFromFloatRGBA(
        agg::rgba(colour.m_Red / 255.0, colour.m_Green / 255.0, colour.m_Blue / 255.0, colour.m_Alpha / 255.0));
}

bool GetTransformedPathBounds(agg::path_storage& path, const agg::trans_affine& transform, CIntRect& bounds) {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    path.rewind(0);
    double x, y;
    unsigned command;
    while (!agg::is_stop(command = path.vertex(&x, &y))) {
        // Only the commands that carry a point count; end-of-polygon commands are skipped.
        if (!agg::is_vertex(command))
            continue;
        transform.transform(&x, &y);
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        // The first point seeds all four extremes, so the starting zeros never widen the box.
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (!any)
        return false;
    // Clamping before the int32_t cast keeps the conversion within range even for very large
    // transformed coordinates.
    static constexpr double kLimit = 1 << 30;
    auto whole = [](double v) { return int32_t(std::clamp(v, -kLimit, kLimit)); };
    // Corners are taken on the rasteriser's 1/256 pixel grid first: a corner that rounding left a hair outside a
    // whole pixel (a quarter turn gives cosines of about 1e-8) touches no pixel there.
    auto grid = [](double v) { return std::round(std::clamp(v, -kLimit, kLimit) * 256.0) / 256.0; };
    // For example, a minimum of 9.99999999 becomes 2559.99999744 on the grid, rounds to 2560, and
    // gives 10 again, so floor yields 10 instead of 9.
    bounds.Set(whole(std::floor(grid(minX))), whole(std::floor(grid(minY))), whole(std::ceil(grid(maxX))),
               whole(std::ceil(grid(maxY))));
    return true;
}

void GetRendererClipBox(const CRenderableObject& object, CFrameInterface* frame, int& x1, int& y1, int& x2, int& y2) {
    // The clip rectangle's right and bottom edges are exclusive, hence the -1. For example, a
    // right edge of 100 with an x offset of 20 gives x2 = 79.
    if (object.m_Clip) {
        x1 = object.m_ClipRect.left - frame->GetOffsetX();
        y1 = object.m_ClipRect.top - frame->GetOffsetY();
        x2 = object.m_ClipRect.right - frame->GetOffsetX() - 1;
        y2 = object.m_ClipRect.bottom - frame->GetOffsetY() - 1;
    } else {
        x1 = 0;
        y1 = 0;
        x2 = frame->GetWidth() - 1;
        y2 = frame->GetHeight() - 1;
    }
}
