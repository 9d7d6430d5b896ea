// The two blurs with calculators of our own that weight each colour by its alpha, so that transparent pixels lend
// no colour to their neighbours.
#include "engine/shapes/BlurRenderer.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/AggPixelFormats.h"

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>

// agg_blur.h uses renderer_base without including it.
#include <agg_blur.h>

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CBlurRenderer, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

CPerformanceMonitor s_BlurMonitor("BlurRenderer_Render");

// (r + 1)^2 of the running stack blur; its output alpha is the weighted alpha sum divided by it.
unsigned s_StackDivisor = 1;

// Running sums of weight x alpha and weight x alpha x channel.
struct CAlphaStackCalculator {
    using value_type = uint64_t;
    uint64_t a, b, g, r;

    void clear() { a = b = g = r = 0; }
    void add(const agg::rgba8& v) {
        a += v.a;
        b += uint64_t(v.a) * v.b;
        g += uint64_t(v.a) * v.g;
        r += uint64_t(v.a) * v.r;
    }
    void add(const agg::rgba8& v, unsigned k) {
        a += uint64_t(k) * v.a;
        b += uint64_t(k) * v.a * v.b;
        g += uint64_t(k) * v.a * v.g;
        r += uint64_t(k) * v.a * v.r;
    }
    void add(const CAlphaStackCalculator& v) {
        a += v.a;
        b += v.b;
        g += v.g;
        r += v.r;
    }
    void sub(const agg::rgba8& v) {
        a -= v.a;
        b -= uint64_t(v.a) * v.b;
        g -= uint64_t(v.a) * v.g;
        r -= uint64_t(v.a) * v.r;
    }
    void sub(const CAlphaStackCalculator& v) {
        a -= v.a;
        b -= v.b;
        g -= v.g;
        r -= v.r;
    }
    void calc_pix(agg::rgba8& v, unsigned) const {
        v.b = agg::int8u(a ? b / a : 0);
        v.g = agg::int8u(a ? g / a : 0);
        v.r = agg::int8u(a ? r / a : 0);
        v.a = agg::int8u(a / s_StackDivisor);
    }
    void calc_pix(agg::rgba8& v, unsigned, unsigned) const { calc_pix(v, 0u); }
};

struct CAlphaRecursiveCalculator {
    using value_type = double;
    double r, g, b, a;

    void from_pix(const agg::rgba8& c) {
        r = double(c.r) * c.a;
        g = double(c.g) * c.a;
        b = double(c.b) * c.a;
        a = c.a;
    }
    void calc(double b1, double b2, double b3, double b4, const CAlphaRecursiveCalculator& c1,
              const CAlphaRecursiveCalculator& c2, const CAlphaRecursiveCalculator& c3,
              const CAlphaRecursiveCalculator& c4) {
        r = b1 * c1.r + b2 * c2.r + b3 * c3.r + b4 * c4.r;
        g = b1 * c1.g + b2 * c2.g + b3 * c3.g + b4 * c4.g;
        b = b1 * c1.b + b2 * c2.b + b3 * c3.b + b4 * c4.b;
        a = b1 * c1.a + b2 * c2.a + b3 * c3.a + b4 * c4.a;
    }
    static agg::int8u Byte(double v) { return v >= 0.0 ? agg::int8u(std::min(v, 255.0)) : 0; }
    void to_pix(agg::rgba8& c) const {
        if (a > 0.0) {
            c.r = Byte(r / a + 0.5);
            c.g = Byte(g / a + 0.5);
            c.b = Byte(b / a + 0.5);
        } else {
            c.r = c.g = c.b = 0;
        }
        c.a = Byte(a + 0.5);
    }
};

} // namespace

CBlurRenderer::CBlurRenderer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBlurRenderer::CBlurRenderer(float radius, uint32_t flags) : CBlurRenderer() {
    m_Radius = radius;
    m_Flags = flags;
}

CBlurRenderer::~CBlurRenderer() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CBlurRenderer::Render(CFrameInterface* frame) {
    if (!(m_Radius > 0.0f) || !frame || !IsAggRenderTarget(frame))
        return true;
    s_BlurMonitor.Begin();
    agg::pixfmt_bgra32 image(*GetAggRenderingBuffer(frame));
    if (m_Flags & kRenderReflect) {
        static agg::recursive_blur<agg::rgba8, CAlphaRecursiveCalculator> s_Recursive;
        const double radius = std::min(double(m_Radius), 1.0e6);
        s_Recursive.blur_x(image, radius);
        s_Recursive.blur_y(image, radius);
    } else {
        static agg::stack_blur<agg::rgba8, CAlphaStackCalculator> s_Stack;
        // This AGG's stack blur class has no cap of its own: its tables and sums are made for radii up to 254.
        const unsigned radius =
            m_Radius >= float(kMaxStackRadius) ? unsigned(kMaxStackRadius) : unsigned(m_Radius + 0.5f);
        if (radius > 0) {
            s_StackDivisor = (radius + 1) * (radius + 1);
            s_Stack.blur_x(image, radius);
            s_Stack.blur_y(image, radius);
        }
    }
    s_BlurMonitor.End();
    return true;
}
