// The pixel formats through which the vector renderers and the transformed blit write 32-bit frames (bytes B, G,
// R, A): adaptors that give Anti-Grain Geometry's renderers the operations they call, with the engine's own
// blending rules, thresholds and saturation table. A frame is wrapped as an AGG rendering buffer that is kept
// with the frame (GetAggRenderingBuffer).
#pragma once

#include "engine/blit/SpanKernels.h"
#include "engine/object/IntRect.h"
#include "engine/object/Object.h"

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_path_storage.h>
#include <agg_rendering_buffer.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

class CColor;
class CFrameInterface;
class CRenderableObject;

// Renderer flag bits read by the vector renderers and the transformed blit.
enum ERendererFlags : uint32_t {
    kRenderAdditive = 0x1,
    kRenderDestinationAlpha = 0x2,
    kRenderReflect = 0x4,
    kRenderMirrorX = 0x4,
    kRenderMirrorY = 0x8,
    kRenderBestQuality = 0x10,
};

// The AGG rendering buffer kept on a frame as its "Agg Rendering Buffer Frame Property".
class CAggRenderingBufferFrameProperty : public CObject {
public:
    CAggRenderingBufferFrameProperty();
    ~CAggRenderingBufferFrameProperty() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    agg::rendering_buffer* m_Buffer;
};

// The frame's rendering buffer, attached again whenever the frame's pixels moved or changed size.
agg::rendering_buffer* GetAggRenderingBuffer(CFrameInterface* frame);
// True for an uncompressed 32-bit frame with pixels: the only kind the vector pixel formats may write.
bool IsAggRenderTarget(CFrameInterface* frame);

// The rectangle around the path's vertices after the transform (floor of the minima, ceil of the maxima, kept
// inside +-2^30); false when the path has no vertex or a vertex that is not a finite number.
bool GetTransformedPathBounds(agg::path_storage& path, const agg::trans_affine& transform, CIntRect& bounds);
// The renderer clip box in buffer pixels (inclusive): the whole buffer, or the object's clip rectangle moved by
// minus the frame offsets.
void GetRendererClipBox(const CRenderableObject& object, CFrameInterface* frame, int& x1, int& y1, int& x2, int& y2);
// Coordinates within this many pixels of the buffer are rasterised as they are; paths reaching further are first
// clipped in floating point so that AGG's integer subpixel coordinates cannot overflow.
constexpr double kAggSafeCoordinate = 1 << 20;

// The colour bytes of a CColor through AGG's floating-point colour and back (each channel x 255 + 0.5, truncated).
agg::rgba8 PackBGRAFromFloatRGBA(const agg::rgba& colour);
agg::rgba8 GetAggColour(const CColor& colour);

namespace AggBlend {

inline int Sat(int v) {
    return ClampTable[static_cast<size_t>(v)];
}
inline void Copy(uint8_t* d, int b, int g, int r, int a) {
    d[0] = uint8_t(b);
    d[1] = uint8_t(g);
    d[2] = uint8_t(r);
    d[3] = uint8_t(a);
}
// Colour channels of a source in pixel order (B, G, R).
struct Src {
    int c[3];
    int a;
};
inline Src FromColour(const agg::rgba8& s) {
    return Src{{s.b, s.g, s.r}, s.a};
}

// Solid blenders; k is the coverage.
struct Blend {
    static void Cover(uint8_t* d, const Src& s, int k) {
        const int w = s.a * k;
        if (w <= 1020)
            return;
        if (w > 64004)
            return Copy(d, s.c[0], s.c[1], s.c[2], s.a);
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(((s.c[i] - d[i]) * w + (d[i] << 16)) >> 16);
    }
    static void Full(uint8_t* d, const Src& s) {
        const int w = s.a;
        if (w <= 4)
            return;
        if (w > 250)
            return Copy(d, s.c[0], s.c[1], s.c[2], s.a);
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(((s.c[i] - d[i]) * w + (d[i] << 8)) >> 8);
    }
};

struct Add {
    static void Cover(uint8_t* d, const Src& s, int k) {
        const int w = s.a * k;
        if (w <= 1020)
            return;
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(Sat((s.c[i] * w >> 16) + d[i]));
    }
    static void Full(uint8_t* d, const Src& s) {
        const int w = s.a;
        if (w <= 4)
            return;
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(Sat(d[i] + (s.c[i] * w >> 8)));
    }
};

// Over with a 16-bit weight w, after the skip and copy tests; c is the colour to lay over the pixel.
inline void OverWeighted(uint8_t* d, const int* c, int w) {
    const int da = d[3];
    if (da == 0)
        return Copy(d, c[0], c[1], c[2], (w + 255) >> 8);
    if (da == 255) {
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(((c[i] - d[i]) * w + (d[i] << 16)) >> 16);
        return;
    }
    const int f = (da << 8) - (da * w >> 8) + w;
    const int g = (255 - (w >> 8)) * da;
    for (int i = 0; i < 3; ++i)
        d[i] = uint8_t((d[i] * g + c[i] * w) / f);
    d[3] = uint8_t(f >> 8);
}

struct Over {
    static void Cover(uint8_t* d, const Src& s, int k) {
        const int w = s.a * k;
        if (w <= 255)
            return;
        if (w > 64769)
            return Copy(d, s.c[0], s.c[1], s.c[2], s.a);
        OverWeighted(d, s.c, w);
    }
    static void Full(uint8_t* d, const Src& s) {
        const int w = s.a;
        if (w <= 1)
            return;
        const int da = d[3];
        if (w >= 254 || da == 0)
            return Copy(d, s.c[0], s.c[1], s.c[2], s.a);
        if (da == 255) {
            for (int i = 0; i < 3; ++i)
                d[i] = uint8_t(((s.c[i] - d[i]) * w + (d[i] << 8)) >> 8);
            return;
        }
        const int f = (256 - w) * da + (w << 8);
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t((d[i] * (255 - w) * da + s.c[i] * w * 255) / f);
        d[3] = uint8_t(f >> 8);
    }
};

// AddOver with the 8-bit weight a, after the skip test.
inline void AddOverWeighted(uint8_t* d, const int* c, int a) {
    const int da = d[3];
    if (da == 0)
        return Copy(d, c[0], c[1], c[2], a);
    if (da == 255) {
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(Sat((c[i] * a >> 8) + d[i]));
        return;
    }
    const int m = std::max(da, a);
    for (int i = 0; i < 3; ++i)
        d[i] = uint8_t(Sat((c[i] * a + d[i] * da) / m));
    d[3] = uint8_t(m);
}

struct AddOver {
    static void Cover(uint8_t* d, const Src& s, int k) {
        const int a = (s.a * k + 255) >> 8;
        if (a <= 1)
            return;
        AddOverWeighted(d, s.c, a);
    }
    static void Full(uint8_t* d, const Src& s) {
        if (s.a <= 1)
            return;
        AddOverWeighted(d, s.c, s.a);
    }
};

// Tinted blenders: texel t, tint n.
struct TintBlend {
    static void Apply(uint8_t* d, const Src& t, const Src& n, int w) {
        if (w <= 1020)
            return;
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = (t.c[i] * n.c[i]) >> 8;
        if (w > 64004)
            return Copy(d, c[0], c[1], c[2], 0);
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(((c[i] - d[i]) * w + (d[i] << 16)) >> 16);
    }
    static void Cover(uint8_t* d, const Src& t, const Src& n, int k) { Apply(d, t, n, (t.a * n.a * k) >> 8); }
    static void Full(uint8_t* d, const Src& t, const Src& n) { Apply(d, t, n, t.a * n.a); }
};

struct TintAdd {
    static void Apply(uint8_t* d, const Src& t, const Src& n, int w) {
        if (w <= 1020)
            return;
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(Sat(d[i] + ((((t.c[i] * n.c[i]) >> 8) * w) >> 16)));
    }
    static void Cover(uint8_t* d, const Src& t, const Src& n, int k) { Apply(d, t, n, (t.a * n.a * k) >> 8); }
    static void Full(uint8_t* d, const Src& t, const Src& n) { Apply(d, t, n, t.a * n.a); }
};

struct TintOver {
    static void Apply(uint8_t* d, const Src& t, const Src& n, int w) {
        if (w <= 255)
            return;
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = (t.c[i] * n.c[i] + 255) >> 8;
        if (w > 64769)
            return Copy(d, c[0], c[1], c[2], 255);
        OverWeighted(d, c, w);
    }
    static void Cover(uint8_t* d, const Src& t, const Src& n, int k) { Apply(d, t, n, (t.a * n.a * k + 255) >> 8); }
    static void Full(uint8_t* d, const Src& t, const Src& n) { Apply(d, t, n, t.a * n.a); }
};

struct TintAddOver {
    static void Cover(uint8_t* d, const Src& t, const Src& n, int k) {
        const int w = (t.a * n.a * k) >> 8;
        if (w <= 255)
            return;
        const int a = (w + 255) >> 8;
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = (t.c[i] * n.c[i]) >> 8;
        if (d[3] == 255) {
            for (int i = 0; i < 3; ++i)
                d[i] = uint8_t(Sat((w * c[i] >> 16) + d[i]));
            return;
        }
        AddOverWeighted(d, c, a);
    }
    static void Full(uint8_t* d, const Src& t, const Src& n) {
        const int a = (t.a * n.a + 255) >> 8;
        if (a <= 1)
            return;
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = (t.c[i] * n.c[i]) >> 8;
        AddOverWeighted(d, c, a);
    }
};

// The texel unchanged, by the solid Blend rules.
struct Plain {
    static void Cover(uint8_t* d, const Src& t, const Src&, int k) { Blend::Cover(d, t, k); }
    static void Full(uint8_t* d, const Src& t, const Src&) { Blend::Full(d, t); }
};

// Premultiplied texels (the best-quality transformed blit); result alpha always 255.
struct Premultiplied {
    static void Cover(uint8_t* d, const Src& s, const Src&, int k) {
        if (s.a == 0)
            return;
        if (k == 255) {
            if (s.a == 255)
                return Copy(d, s.c[0], s.c[1], s.c[2], 255);
            for (int i = 0; i < 3; ++i)
                d[i] = uint8_t(std::min(255, (s.c[i] * 255 + d[i] * (255 - s.a)) >> 8));
            d[3] = 255;
            return;
        }
        const int w = s.a * (k + 1) >> 8;
        if (w == 0)
            return;
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(std::min(255, (d[i] * (255 - w) + k * s.c[i]) >> 8));
        d[3] = 255;
    }
    static void Span(uint8_t* d, const Src& s, const Src& n, int c) {
        if (c == 255)
            return Cover(d, s, n, 255);
        if (s.a == 0)
            return;
        const int w = s.a * (c + 1) >> 8;
        if (w == 255)
            return Copy(d, s.c[0], s.c[1], s.c[2], 255);
        if (w == 0)
            return;
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(std::min(255, (c * s.c[i] + (255 - w) * d[i]) >> 8));
        d[3] = 255;
    }
    static void Full(uint8_t* d, const Src& s, const Src& n) { Cover(d, s, n, 255); }
};

struct PremultipliedOver {
    static void Cover(uint8_t* d, const Src& s, const Src&, int k) {
        if (s.a == 0)
            return;
        if (k == 255) {
            if (s.a == 255)
                return Copy(d, s.c[0], s.c[1], s.c[2], 255);
            const int m = ((255 - s.a) * d[3] + 255) >> 8;
            const int o = s.a + m;
            for (int i = 0; i < 3; ++i)
                d[i] = uint8_t((s.c[i] * 255 + d[i] * m) / o);
            d[3] = uint8_t(o);
            return;
        }
        Weighted(d, s, k, s.a * (k + 1) >> 8);
    }
    static void Weighted(uint8_t* d, const Src& s, int k, int w) {
        if (w == 0)
            return;
        const int m = ((255 - w) * d[3] + 255) >> 8;
        const int o = w + m;
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t(std::min(255, (d[i] * m + k * s.c[i]) / o));
        d[3] = uint8_t(o);
    }
    static void Span(uint8_t* d, const Src& s, const Src& n, int c) {
        if (c == 255)
            return Cover(d, s, n, 255);
        if (s.a == 0)
            return;
        const int w = s.a * (c + 1) >> 8;
        if (w == 255)
            return Copy(d, s.c[0], s.c[1], s.c[2], 255);
        Weighted(d, s, c, w);
    }
    static void Full(uint8_t* d, const Src& s, const Src& n) { Cover(d, s, n, 255); }
};

} // namespace AggBlend

// A pixel format over the rendering buffer of a 32-bit frame that blends one solid colour.
template <class Blender> class CAggSolidPixelFormat {
public:
    using color_type = agg::rgba8;
    using value_type = agg::int8u;
    using row_data = agg::rendering_buffer::row_data;

    explicit CAggSolidPixelFormat(agg::rendering_buffer& buffer) : m_Buffer(&buffer) {}

    unsigned width() const { return m_Buffer->width(); }
    unsigned height() const { return m_Buffer->height(); }
    int stride() const { return m_Buffer->stride(); }
    uint8_t* Pixel(int x, int y) const { return m_Buffer->row_ptr(y) + x * 4; }

    void blend_pixel(int x, int y, const color_type& c, agg::int8u cover) {
        Blender::Cover(Pixel(x, y), AggBlend::FromColour(c), cover);
    }
    void blend_solid_hspan(int x, int y, unsigned n, const color_type& c, const agg::int8u* covers) {
        const AggBlend::Src s = AggBlend::FromColour(c);
        uint8_t* p = Pixel(x, y);
        for (unsigned i = 0; i < n; ++i, p += 4)
            covers ? Blender::Cover(p, s, covers[i]) : Blender::Full(p, s);
    }
    void blend_solid_vspan(int x, int y, unsigned n, const color_type& c, const agg::int8u* covers) {
        const AggBlend::Src s = AggBlend::FromColour(c);
        for (unsigned i = 0; i < n; ++i) {
            uint8_t* p = Pixel(x, y + int(i));
            covers ? Blender::Cover(p, s, covers[i]) : Blender::Full(p, s);
        }
    }
    // A run without a coverage array is blended as fully covered.
    void blend_hline(int x, int y, unsigned n, const color_type& c, agg::int8u) {
        blend_solid_hspan(x, y, n, c, nullptr);
    }
    void blend_vline(int x, int y, unsigned n, const color_type& c, agg::int8u) {
        blend_solid_vspan(x, y, n, c, nullptr);
    }

private:
    agg::rendering_buffer* m_Buffer;
};

using CAggPixelFormatBlend = CAggSolidPixelFormat<AggBlend::Blend>;
using CAggPixelFormatAdd = CAggSolidPixelFormat<AggBlend::Add>;
using CAggPixelFormatDestAlpha = CAggSolidPixelFormat<AggBlend::Over>;
using CAggPixelFormatAddDestAlpha = CAggSolidPixelFormat<AggBlend::AddOver>;

// A pixel format that blends texels from a span generator, tinted with one colour. A run of equal coverage
// (no coverage array) is blended with that coverage unless it is full; a full run takes the rules without cover.
template <class Blender> class CAggTintedPixelFormat {
public:
    using color_type = agg::rgba8;
    using value_type = agg::int8u;
    using row_data = agg::rendering_buffer::row_data;

    CAggTintedPixelFormat(agg::rendering_buffer& buffer, const agg::rgba8& tint)
        : m_Buffer(&buffer), m_Tint(AggBlend::FromColour(tint)) {}

    unsigned width() const { return m_Buffer->width(); }
    unsigned height() const { return m_Buffer->height(); }
    int stride() const { return m_Buffer->stride(); }
    uint8_t* Pixel(int x, int y) const { return m_Buffer->row_ptr(y) + x * 4; }

    void BlendOne(uint8_t* p, const color_type& texel, const agg::int8u* covers, unsigned i, agg::int8u cover) {
        const AggBlend::Src t = AggBlend::FromColour(texel);
        if (covers)
            Blender::Cover(p, t, m_Tint, covers[i]);
        else if (cover == agg::cover_full)
            Blender::Full(p, t, m_Tint);
        else
            SpanCover(p, t, cover);
    }
    void blend_color_hspan(int x, int y, unsigned n, const color_type* colours, const agg::int8u* covers,
                           agg::int8u cover) {
        uint8_t* p = Pixel(x, y);
        for (unsigned i = 0; i < n; ++i, p += 4)
            BlendOne(p, colours[i], covers, i, cover);
    }
    void blend_color_vspan(int x, int y, unsigned n, const color_type* colours, const agg::int8u* covers,
                           agg::int8u cover) {
        for (unsigned i = 0; i < n; ++i)
            BlendOne(Pixel(x, y + int(i)), colours[i], covers, i, cover);
    }

private:
    void SpanCover(uint8_t* p, const AggBlend::Src& t, int c) {
        if constexpr (requires { Blender::Span(p, t, t, c); })
            Blender::Span(p, t, m_Tint, c);
        else
            Blender::Cover(p, t, m_Tint, c);
    }

    agg::rendering_buffer* m_Buffer;
    AggBlend::Src m_Tint;
};

using CAggTintedPixelFormatBlend = CAggTintedPixelFormat<AggBlend::TintBlend>;
using CAggTintedPixelFormatPlain = CAggTintedPixelFormat<AggBlend::Plain>;
using CAggTintedPixelFormatAdd = CAggTintedPixelFormat<AggBlend::TintAdd>;
using CAggTintedPixelFormatDestAlpha = CAggTintedPixelFormat<AggBlend::TintOver>;
using CAggTintedPixelFormatAddDestAlpha = CAggTintedPixelFormat<AggBlend::TintAddOver>;
using CAggPremultipliedPixelFormat = CAggTintedPixelFormat<AggBlend::Premultiplied>;
using CAggPremultipliedPixelFormatDestAlpha = CAggTintedPixelFormat<AggBlend::PremultipliedOver>;
