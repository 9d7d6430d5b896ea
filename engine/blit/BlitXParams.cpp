// The transformed blit: visibility and cull tests, the mip level for strong reductions, the whole-pixel path
// through the blit types and the AGG path with nearest, bilinear or Blackman-filtered sampling.
#include "engine/blit/BlitXParams.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitTransBlendColor.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/MipMapFrameProperty.h"
#include "engine/frames/Palette.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/AggPixelFormats.h"

#include <agg_conv_clip_polygon.h>
#include <agg_conv_transform.h>
#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

bool ImageFiltering[2] = {true, true};
bool TransformedBlitsOff = false;
int64_t TransformedBlitPixelCount = 0;

IMPLEMENT_CLASS_INFO(CBlitXParams, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

constexpr double kDegreesToRadians = 0.017453292;

CPerformanceMonitor s_BlitXMonitor("CFrame_BlitX");
CPerformanceMonitor s_FastMonitor("CFrame_BlitX_Fast");
CPerformanceMonitor s_AggMonitor("CFrame_BlitX_AGG");
CPerformanceMonitor s_SetupMonitor("CFrame_BlitX_AGG_Setup");

using SourceFormat = agg::pixfmt_bgra32;
using Accessor = agg::image_accessor_clip<SourceFormat>;
using Interpolator = agg::span_interpolator_linear<>;

agg::image_filter_lut& GetBlackmanFilter() {
    static agg::image_filter_lut s_Filter(agg::image_filter_blackman(4.0), true);
    return s_Filter;
}

struct CShared {
    agg::path_storage path;
    agg::rasterizer_scanline_aa<> rasteriser;
    agg::scanline_u8 scanline;
    agg::scanline_p8 packedScanline;
    agg::span_allocator<agg::rgba8> allocator;
};

CShared& GetShared() {
    static CShared s_Shared;
    return s_Shared;
}

bool IsWhole(float v) {
    return std::isfinite(v) && v == std::floor(v);
}

int RoundEven(double v) {
    return static_cast<int>(std::clamp(std::nearbyint(v), -1073741824.0, 1073741824.0));
}

// The copy the Blackman filter reads: colours multiplied by their (tinted) alpha.
void MakePremultipliedCopy(CFrame& copy, const CFrame& source, const CColor& tint, bool tinted) {
    copy.AllocateAndBuildRows(source.GetWidth(), source.GetHeight(), 32);
    for (int y = 0; y < source.GetHeight(); ++y) {
        const uint8_t* s = source.GetRow(y);
        uint8_t* d = copy.GetRow(y);
        for (int x = 0; x < source.GetWidth(); ++x, s += 4, d += 4) {
            if (!tinted) {
                const int a = s[3];
                for (int i = 0; i < 3; ++i)
                    d[i] = uint8_t((s[i] * a + 255) >> 8);
                d[3] = uint8_t(a);
            } else {
                const int a = (s[3] * tint.m_Alpha + 255) >> 8;
                const int n[3] = {tint.m_Blue, tint.m_Green, tint.m_Red};
                for (int i = 0; i < 3; ++i)
                    d[i] = uint8_t((s[i] * n[i] * a + 65535) >> 16);
                d[3] = uint8_t(a);
            }
        }
    }
}

// One texel: bytes blue, green, red, alpha.
struct STexel {
    uint8_t c[4];
};

// The texels of the nearest and bilinear samplers: AGG's image filters over a clipping accessor with a transparent
// background, with the same interpolator and arithmetic, so every colour is theirs; reads go straight to the
// rows, and only samples near the source's border test each tap.
template <bool Bilinear> class CTexelSampler {
public:
    explicit CTexelSampler(agg::rendering_buffer& source)
        : m_Pixels(source.row_ptr(0)), m_Stride(source.stride()), m_Width(int(source.width())),
          m_Height(int(source.height())) {}

    // The texel at a sample position in 1/256 pixels, as the interpolator gives it.
    STexel Sample(int sx, int sy) const {
        if constexpr (Bilinear)
            return Bilinear4(sx - agg::image_subpixel_scale / 2, sy - agg::image_subpixel_scale / 2);
        else
            return Read(Tap(sx >> agg::image_subpixel_shift, sy >> agg::image_subpixel_shift));
    }

    // The pixels i (inclusive range, empty when low > high) of a run whose sample positions, about
    // (x + dx i, y + dy i) in 1/256 pixels and so each within a unit or two, read only taps inside the source.
    void GetInsideRange(double x, double dx, double y, double dy, int& low, int& high) const {
        constexpr double margin = 4, half = Bilinear ? agg::image_subpixel_scale / 2 : 0;
        constexpr int edge = Bilinear ? 1 : 0;
        double from = -1e18, to = 1e18;
        auto keep = [&](double start, double step, double least, double most) {
            if (step == 0) {
                if (start < least || start > most)
                    from = 1, to = 0;
                return;
            }
            double a = (least - start) / step, b = (most - start) / step;
            if (a > b)
                std::swap(a, b);
            from = std::max(from, a);
            to = std::min(to, b);
        };
        keep(x, dx, half + margin, (m_Width - edge) * double(agg::image_subpixel_scale) - 1 + half - margin);
        keep(y, dy, half + margin, (m_Height - edge) * double(agg::image_subpixel_scale) - 1 + half - margin);
        if (!(from <= to) || to < -1e9 || from > 1e9) {
            low = 1;
            high = 0;
            return;
        }
        low = int(std::ceil(from)) + 1;
        high = int(std::floor(to)) - 1;
    }
    // Sample without the border tests, for the pixels GetInsideRange gave.
    STexel SampleInside(int sx, int sy) const {
        if constexpr (Bilinear)
            return Bilinear4<true>(sx - agg::image_subpixel_scale / 2, sy - agg::image_subpixel_scale / 2);
        else
            return Read(m_Pixels + ptrdiff_t(sy >> agg::image_subpixel_shift) * m_Stride +
                        ptrdiff_t(sx >> agg::image_subpixel_shift) * 4);
    }

private:
    static constexpr uint8_t kTransparent[4] = {0, 0, 0, 0};

    const uint8_t* Tap(int x, int y) const {
        if (unsigned(x) < unsigned(m_Width) && unsigned(y) < unsigned(m_Height))
            return m_Pixels + ptrdiff_t(y) * m_Stride + ptrdiff_t(x) * 4;
        return kTransparent;
    }

    // Bytes blue, green, red, alpha in the 16-bit lanes 0 to 3 of a word.
    static uint64_t Lanes16(const uint8_t* t) {
        uint32_t word = uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&word, t, 4);
        uint64_t lanes = word;
        lanes = (lanes | lanes << 16) & 0x0000FFFF0000FFFFull;
        return (lanes | lanes << 8) & 0x00FF00FF00FF00FFull;
    }

    static STexel Read(const uint8_t* t) {
        STexel texel;
        std::memcpy(texel.c, t, 4);
        return texel;
    }

    template <bool Inside = false> STexel Bilinear4(int xHigh, int yHigh) const {
        const int x = xHigh >> agg::image_subpixel_shift, y = yHigh >> agg::image_subpixel_shift;
        const unsigned fx = unsigned(xHigh) & agg::image_subpixel_mask, fy = unsigned(yHigh) & agg::image_subpixel_mask;
        const uint8_t *t00, *t10, *t01, *t11;
        if (Inside || (unsigned(x) < unsigned(m_Width - 1) && unsigned(y) < unsigned(m_Height - 1))) {
            t00 = m_Pixels + ptrdiff_t(y) * m_Stride + ptrdiff_t(x) * 4;
            t10 = t00 + 4;
            t01 = t00 + m_Stride;
            t11 = t01 + 4;
        } else {
            t00 = Tap(x, y);
            t10 = Tap(x + 1, y);
            t01 = Tap(x, y + 1);
            t11 = Tap(x + 1, y + 1);
        }
        // The filter's sum of the four taps, each weighed by (x weight) x (y weight), taken as the y weights over
        // the two rows' x-weighed sums (the same integers): the four channels ride in 16-bit lanes of one word for
        // the rows (at most 256 x 255 each) and in 32-bit lanes of two words for the columns.
        constexpr uint64_t one = agg::image_subpixel_scale;
        const uint64_t row0 = (one - fx) * Lanes16(t00) + fx * Lanes16(t10);
        const uint64_t row1 = (one - fx) * Lanes16(t01) + fx * Lanes16(t11);
        constexpr uint64_t low = 0x0000FFFF0000FFFFull, half = (one * one / 2) * 0x0000000100000001ull;
        const uint64_t even = (one - fy) * (row0 & low) + fy * (row1 & low) + half;
        const uint64_t odd = (one - fy) * ((row0 >> 16) & low) + fy * ((row1 >> 16) & low) + half;
        return STexel{{uint8_t(even >> 16), uint8_t(odd >> 16), uint8_t(even >> 48), uint8_t(odd >> 48)}};
    }

    const uint8_t* m_Pixels;
    int m_Stride;
    int m_Width;
    int m_Height;
};

// The sample positions along one span, as AGG's linear span interpolator gives them: its begin transforms the
// span's two ends, and each of its line interpolators steps y1 + i lft + floor(((i + 1) rem - 1) / len) (lft and
// rem its quotient and remainder of the difference, rem in 1..len). That is one 32.32 fixed-point sum per axis,
// exact while i x len stays below 2^32 (runs up to 65535 pixels), with the remainder's share rounded up and the
// start's down.
class CSpanSteps {
public:
    static constexpr int kMaxLength = 65535;

    CSpanSteps(const agg::trans_affine& inverse, int x, int y, int len) {
        constexpr double scale = double(int(agg::image_subpixel_scale));
        double tx = x + 0.5, ty = y + 0.5;
        inverse.transform(&tx, &ty);
        m_X1 = agg::iround(tx * scale);
        m_Y1 = agg::iround(ty * scale);
        tx = x + 0.5 + len;
        ty = y + 0.5;
        inverse.transform(&tx, &ty);
        m_X2 = agg::iround(tx * scale);
        m_Y2 = agg::iround(ty * scale);
        Start(m_X1, m_X2, len, m_X, m_StepX);
        Start(m_Y1, m_Y2, len, m_Y, m_StepY);
    }
    void Skip(int count) {
        m_X += m_StepX * count;
        m_Y += m_StepY * count;
    }
    int X() const { return int(m_X >> 32); }
    int Y() const { return int(m_Y >> 32); }
    void Next() {
        m_X += m_StepX;
        m_Y += m_StepY;
    }

    int m_X1, m_X2, m_Y1, m_Y2;

private:
    static void Start(int from, int to, int len, int64_t& position, int64_t& step) {
        const int64_t difference = int64_t(to) - from;
        int64_t quotient = difference / len, remainder = difference % len;
        if (remainder <= 0) {
            remainder += len;
            --quotient;
        }
        position = (int64_t(from) << 32) + ((remainder - 1) << 32) / len;
        step = quotient * (int64_t(1) << 32) + ((remainder << 32) + len - 1) / len;
    }

    int64_t m_X = 0, m_Y = 0, m_StepX = 0, m_StepY = 0;
};

// Longer runs (only images far larger than any screen) step the interpolator's own line interpolators.
class CLongSpanSteps {
public:
    CLongSpanSteps(const agg::trans_affine& inverse, int x, int y, int len) {
        agg::span_interpolator_linear<> interpolator(const_cast<agg::trans_affine&>(inverse));
        interpolator.begin(x + 0.5, y + 0.5, unsigned(len));
        m_Interpolator = interpolator;
        interpolator.coordinates(&m_X1, &m_Y1);
        // The straight line's far end, for the inside test: one step per pixel from the start.
        constexpr double scale = double(int(agg::image_subpixel_scale));
        double tx = x + 0.5 + len, ty = y + 0.5;
        inverse.transform(&tx, &ty);
        m_X2 = agg::iround(tx * scale);
        m_Y2 = agg::iround(ty * scale);
    }
    void Skip(int count) {
        for (int i = 0; i < count; ++i)
            ++m_Interpolator;
    }
    int X() const {
        int x, y;
        m_Interpolator.coordinates(&x, &y);
        return x;
    }
    int Y() const {
        int x, y;
        m_Interpolator.coordinates(&x, &y);
        return y;
    }
    void Next() { ++m_Interpolator; }

    int m_X1, m_X2, m_Y1, m_Y2;

private:
    agg::span_interpolator_linear<> m_Interpolator;
};

// One texel laid on a pixel with the coverage k by the tinted pixel format's blend.
template <class Blender> inline void BlendTexel(uint8_t* d, const STexel& t, const AggBlend::Src& n, int k) {
    if constexpr (std::is_same_v<Blender, AggBlend::Plain>) {
        // An opaque texel under full cover is copied whole, as the blend would copy it.
        if (k == agg::cover_full && t.c[3] == 255) {
            std::memcpy(d, t.c, 4);
            return;
        }
    }
    Blender::Cover(d, AggBlend::Src{{t.c[0], t.c[1], t.c[2]}, t.c[3]}, n, k);
}

// Blends the samples of pixels [from, to) of a run into the row, stepping the run's sample positions.
template <class Blender, bool Bilinear, bool Inside, bool Solid, class Steps>
inline void BlendPixels(uint8_t* row, int runX, int from, int to, const agg::int8u* covers, int coverBase,
                        const CTexelSampler<Bilinear> sampler, Steps& steps, const AggBlend::Src& n) {
    if (from >= to)
        return;
    // A local copy, so that the loop keeps the positions and the source in registers.
    Steps at = steps;
    uint8_t* d = row + ptrdiff_t(runX + from) * 4;
    const int k = covers[0];
    if (Solid && k == agg::cover_full) {
        for (int i = from; i < to; ++i, d += 4) {
            const STexel t = Inside ? sampler.SampleInside(at.X(), at.Y()) : sampler.Sample(at.X(), at.Y());
            BlendTexel<Blender>(d, t, n, agg::cover_full);
            at.Next();
        }
    } else {
        for (int i = from; i < to; ++i, d += 4) {
            const STexel t = Inside ? sampler.SampleInside(at.X(), at.Y()) : sampler.Sample(at.X(), at.Y());
            BlendTexel<Blender>(d, t, n, Solid ? k : covers[i - coverBase]);
            at.Next();
        }
    }
    steps = at;
}

// The same over one span of the run: the pixels in [low, high] sample without border tests.
template <class Blender, bool Bilinear, bool Solid, class Steps>
inline void BlendPiece(uint8_t* row, int runX, int from, int to, int low, int high, const agg::int8u* covers,
                       int coverBase, const CTexelSampler<Bilinear>& sampler, Steps& steps, const AggBlend::Src& n) {
    const int a = std::clamp(low, from, to), b = std::clamp(high + 1, a, to);
    BlendPixels<Blender, Bilinear, false, Solid>(row, runX, from, a, covers, coverBase, sampler, steps, n);
    BlendPixels<Blender, Bilinear, true, Solid>(row, runX, a, b, covers, coverBase, sampler, steps, n);
    BlendPixels<Blender, Bilinear, false, Solid>(row, runX, b, to, covers, coverBase, sampler, steps, n);
}

// The rasterised image sampled and blended in one pass: what AGG's scanline renderer does with an image span
// generator, a clipping base renderer and a tinted pixel format (every pixel blended with its own coverage), without
// the colour array between them.
template <class Blender, bool Bilinear>
void RenderTexels(agg::rendering_buffer& buffer, const agg::rgba8& tint, int x1, int y1, int x2, int y2,
                  agg::rendering_buffer& source, const agg::trans_affine& inverse) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, int(buffer.width()) - 1);
    y2 = std::min(y2, int(buffer.height()) - 1);
    CShared& shared = GetShared();
    if (x1 > x2 || y1 > y2 || !shared.rasteriser.rewind_scanlines())
        return;
    // Packed spans: a run of equal coverage comes as one solid span, so the inside of the image reads no
    // coverage per pixel. The coverages are the rasteriser's either way.
    agg::scanline_p8& line = shared.packedScanline;
    line.reset(shared.rasteriser.min_x(), shared.rasteriser.max_x());
    const CTexelSampler<Bilinear> sampler(source);
    const AggBlend::Src n = AggBlend::FromColour(tint);
    while (shared.rasteriser.sweep_scanline(line)) {
        const int y = line.y();
        if (y < y1 || y > y2)
            continue;
        uint8_t* row = buffer.row_ptr(y);
        auto span = line.begin();
        for (unsigned count = line.num_spans(); count > 0;) {
            // Touching spans form one run, as one span of coverages per pixel: the sample positions step over
            // the whole run from its start, as the image filters step them, so the samples match theirs.
            const auto runFirst = span;
            const int runX = span->x;
            int runLength = 0;
            unsigned pieces = 0;
            do {
                runLength += std::abs(int(span->len));
                ++pieces;
                ++span;
                --count;
            } while (count > 0 && span->x == runX + runLength);
            const int first = std::max(x1 - runX, 0), end = std::min(runLength, x2 - runX + 1);
            if (first >= end)
                continue;
            auto draw = [&](auto steps) {
                steps.Skip(first);
                // The steps are linear: each sample lies within a unit of the straight line between the run's
                // ends, which tells the pixels that read only inside the source.
                int low, high;
                const double scale = 1.0 / runLength;
                sampler.GetInsideRange(steps.m_X1, (steps.m_X2 - steps.m_X1) * scale, steps.m_Y1,
                                       (steps.m_Y2 - steps.m_Y1) * scale, low, high);
                int position = 0;
                auto piece = runFirst;
                for (unsigned p = 0; p < pieces; ++p, ++piece) {
                    const bool solid = piece->len < 0;
                    const int length = solid ? -int(piece->len) : int(piece->len);
                    const int from = std::max(position, first), to = std::min(position + length, end);
                    if (from < to && solid)
                        BlendPiece<Blender, Bilinear, true>(row, runX, from, to, low, high, piece->covers, position,
                                                            sampler, steps, n);
                    else if (from < to)
                        BlendPiece<Blender, Bilinear, false>(row, runX, from, to, low, high, piece->covers, position,
                                                             sampler, steps, n);
                    position += length;
                }
            };
            if (runLength <= CSpanSteps::kMaxLength)
                draw(CSpanSteps(inverse, runX, y, runLength));
            else
                draw(CLongSpanSteps(inverse, runX, y, runLength));
        }
    }
}

template <class Format, class Generator>
void RenderSpans(agg::rendering_buffer& buffer, const agg::rgba8& tint, int x1, int y1, int x2, int y2,
                 Generator& generator) {
    CShared& shared = GetShared();
    Format format(buffer, tint);
    agg::renderer_base<Format> base(format);
    base.clip_box(x1, y1, x2, y2);
    agg::render_scanlines_aa(shared.rasteriser, shared.scanline, base, shared.allocator, generator);
}


// Targets of 8, 16 and 24 bits are drawn through a 32-bit picture of the touched area: it starts as the target's
// pixels widened, the draw blends into it as into any 32-bit frame, and the pixels the draw changed are narrowed
// back. Tints, additive light and filtering so reach every depth, and untouched pixels keep their exact values.
class CWideArea {
public:
    // area: target frame coordinates, inside the target. False when the target has no plain pixels of those depths.
    bool Begin(CFrameInterface* dest, const CIntRect& area) {
        const int depth = dest->GetBitDepth();
        if (!dest->GetPixels() || (dest->GetFlags() & kFrameCompressedMask) != 0 ||
            (depth != 8 && depth != 16 && depth != 24) || area.Width() <= 0 || area.Height() <= 0)
            return false;
        m_Dest = dest;
        m_Area = area;
        m_Wide.AllocateAndBuildRows(area.Width(), area.Height(), 32);
        if (!m_Wide.GetPixels())
            return false;
        m_Wide.SetOffset(area.left, area.top);
        const uint8_t* palette = GetBlitGamePalette();
        if (!palette)
            palette = GetGamePalette().GetData();
        for (int y = 0; y < area.Height(); ++y) {
            const uint8_t* in = TargetPixel(area.left, area.top + y);
            uint8_t* out = m_Wide.GetRow(y);
            for (int x = 0; x < area.Width(); ++x, out += 4) {
                if (depth == 24) {
                    std::memcpy(out, in + 3 * x, 3);
                } else if (depth == 16) {
                    uint16_t value;
                    std::memcpy(&value, in + 2 * x, 2);
                    Expand565(value, out);
                } else if (palette) {
                    std::memcpy(out, palette + 3 * in[x], 3);
                } else {
                    out[0] = out[1] = out[2] = 0;
                }
                out[3] = 255;
            }
        }
        m_Before.resize(size_t(area.Width()) * size_t(area.Height()));
        for (int y = 0; y < area.Height(); ++y)
            std::memcpy(&m_Before[size_t(y) * size_t(area.Width())], m_Wide.GetRow(y), size_t(area.Width()) * 4);
        return true;
    }

    CFrame& GetFrame() { return m_Wide; }

    void End() {
        const int depth = m_Dest->GetBitDepth();
        const std::vector<uint8_t>& index565 = Get565ToIndexTable();
        CPalette& palette = GetGamePalette();
        for (int y = 0; y < m_Area.Height(); ++y) {
            uint8_t* target = TargetPixel(m_Area.left, m_Area.top + y);
            const uint8_t* wide = m_Wide.GetRow(y);
            const uint32_t* before = &m_Before[size_t(y) * size_t(m_Area.Width())];
            for (int x = 0; x < m_Area.Width(); ++x, wide += 4) {
                uint32_t now;
                std::memcpy(&now, wide, 4);
                if (now == before[x])
                    continue;
                if (depth == 24) {
                    std::memcpy(target + 3 * x, wide, 3);
                    continue;
                }
                const uint16_t packed = PackRGB565(wide[2], wide[1], wide[0]);
                if (depth == 16)
                    std::memcpy(target + 2 * x, &packed, 2);
                else if (index565.size() == 65536)
                    target[x] = index565[packed];
                else
                    target[x] = palette.FindNearest(wide[2], wide[1], wide[0], 1, 255);
            }
        }
    }

private:
    uint8_t* TargetPixel(int x, int y) const {
        const size_t row = size_t(y - m_Dest->GetOffsetY()) * size_t(m_Dest->GetPitch());
        return m_Dest->GetPixels() + (row + size_t(x - m_Dest->GetOffsetX())) * size_t(m_Dest->GetBytesPerPixel());
    }

    CFrameInterface* m_Dest = nullptr;
    CIntRect m_Area;
    CFrame m_Wide;
    std::vector<uint32_t> m_Before;
};

// The part of a destination rectangle (frame coordinates) inside the target and the request's clip.
bool GetTouchedArea(const CRenderableObject& request, CFrameInterface* dest, const CIntRect& rect, CIntRect& area) {
    CIntRect destBounds;
    dest->GetBounds(destBounds);
    return area.Intersect(rect, destBounds) && (!request.m_Clip || area.Intersect(area, request.m_ClipRect));
}

} // namespace

CBlitXParams::CBlitXParams() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBlitXParams::CBlitXParams(CFrame* frame, float x, float y, float angle, float scaleX, float scaleY,
                           const CColor& colour, uint32_t flags, float hotSpotX, float hotSpotY, bool draw)
    : CBlitXParams() {
    m_Frame = frame;
    m_X = x;
    m_Y = y;
    m_Angle = angle;
    m_ScaleX = scaleX;
    m_ScaleY = scaleY;
    m_Color = colour;
    m_Flags = flags;
    m_HotSpotX = hotSpotX;
    m_HotSpotY = hotSpotY;
    m_Draw = draw;
    m_Clip = false;
}

CBlitXParams::~CBlitXParams() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBlitXParams::CopyRequest(const CBlitXParams& other) {
    m_Flags = other.m_Flags;
    m_Color = other.m_Color;
    m_X = other.m_X;
    m_Y = other.m_Y;
    m_Draw = other.m_Draw;
    m_Clip = other.m_Clip;
    m_ClipRect = other.m_ClipRect;
    m_CoveredRect = other.m_CoveredRect;
    m_Frame = other.m_Frame;
    m_Angle = other.m_Angle;
    m_ScaleX = other.m_ScaleX;
    m_ScaleY = other.m_ScaleY;
    m_HotSpotX = other.m_HotSpotX;
    m_HotSpotY = other.m_HotSpotY;
}

bool CBlitXParams::IsUntransformed() const {
    return m_Angle == 0.0f && m_ScaleX == 1.0f && m_ScaleY == 1.0f && m_Color.Get32BitValue() == 0xFFFFFFFFu;
}

CFPoint CBlitXParams::MapToSource(const CFPoint& point) const {
    const double dx = point.x - m_X, dy = point.y - m_Y;
    const double angle = -m_Angle * kDegreesToRadians;
    double x = dx * std::cos(angle) - dy * std::sin(angle);
    double y = dx * std::sin(angle) + dy * std::cos(angle);
    if (m_Flags & kRenderMirrorX)
        x = -x;
    if (m_Flags & kRenderMirrorY)
        y = -y;
    return CFPoint(float(x / m_ScaleX + m_HotSpotX), float(y / m_ScaleY + m_HotSpotY));
}

CFPoint CBlitXParams::MapToDestination(const CFPoint& point) const {
    double x = (double(point.x) - m_HotSpotX) * m_ScaleX;
    double y = (double(point.y) - m_HotSpotY) * m_ScaleY;
    if (m_Flags & kRenderMirrorX)
        x = -x;
    if (m_Flags & kRenderMirrorY)
        y = -y;
    const double angle = m_Angle * kDegreesToRadians;
    const double c = std::cos(angle), s = std::sin(angle);
    return CFPoint(float(x * c - y * s + m_X), float(x * s + y * c + m_Y));
}

bool CBlitXParams::GetSourceColorAt(int x, int y, CColor& colour) const {
    colour = CColor(0, 0, 0, 0);
    if (!m_Frame)
        return false;
    const CFPoint at = MapToSource(CFPoint(float(x), float(y)));
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return false;
    return m_Frame->GetPixelColor(RoundEven(at.x), RoundEven(at.y), colour);
}

bool CBlitXParams::HitTest(int x, int y, CColor* colour) {
    CColor pixel(0, 0, 0, 0);
    GetSourceColorAt(x, y, pixel);
    if (colour)
        *colour = pixel;
    return pixel.m_Alpha > 0;
}

bool CBlitXParams::Render(CFrameInterface* dest) {
    s_BlitXMonitor.Begin();
    struct CEnd {
        ~CEnd() { s_BlitXMonitor.End(); }
    } end;
    CFrame* source = m_Frame;
    if (!source || !dest) {
        m_CoveredRect.Set(0, 0, 0, 0);
        return false;
    }
    const uint32_t maxAlpha = GetMaxAlphaProperty(source)->m_MaxAlpha;
    if (uint32_t(m_Color.m_Alpha) * maxAlpha < 2304) {
        m_CoveredRect.Set(0, 0, 0, 0);
        return true;
    }
    if (source == dest->GetFrame() || !(m_ScaleX > 0.0f) || !(m_ScaleY > 0.0f)) {
        m_CoveredRect.Set(0, 0, 0, 0);
        return false;
    }
    // Sampling and the tint kernels read plain 32-bit pixels: any other source is drawn from a 32-bit copy that
    // keeps its transparency. The source itself (often a list's shared frame) stays as it is.
    // A plain opaque placement of a run-length source needs no copy where the masked blit has a kernel for it:
    // its planes carry its transparency (the transformed-frame cache's copies at the game's depth are drawn so).
    const bool placement = m_ScaleX == 1.0f && m_ScaleY == 1.0f && std::fabs(m_Angle) <= 0.5f &&
                           !(m_Flags & (kRenderDestinationAlpha | kRenderMirrorX | kRenderMirrorY)) &&
                           IsWhole(m_X) && IsWhole(m_Y);
    const bool direct = placement && source->IsCompressed() && m_Color.Get32BitValue() == 0xFFFFFFFFu &&
                        !(m_Flags & kRenderAdditive) && GetBlitTrans()->GetBlitFunction(source, dest);
    CFrame wideSource;
    if (!direct && (source->GetBitDepth() != 32 || source->IsCompressed())) {
        if (!CopyAs32BitWithAlpha(*source, wideSource)) {
            m_CoveredRect.Set(0, 0, 0, 0);
            return false;
        }
        source = &wideSource;
    }
    if (!source->GetPixels() || source->GetWidth() == 0 || source->GetHeight() == 0) {
        m_CoveredRect.Set(0, 0, 0, 0);
        return false;
    }
    BlendColor = m_Color.Get32BitValue();

    const bool scaled = m_ScaleX != 1.0f || m_ScaleY != 1.0f;
    float sx = m_ScaleX, sy = m_ScaleY;
    float ox = source->GetOffsetX(), oy = source->GetOffsetY();
    float hotX = m_HotSpotX, hotY = m_HotSpotY;
    if (scaled && sx <= 0.5f && sy <= 0.5f) {
        float levelX = sx, levelY = sy;
        CMipMapFrameProperty* levels = GetMipMaps(source);
        CFrame* level = levels ? levels->SelectLevel(levelX, levelY) : source;
        if (level && level != source && level->GetPixels() && level->GetBitDepth() == 32) {
            const float fx = sx / levelX, fy = sy / levelY;
            ox *= fx;
            oy *= fy;
            hotX *= fx;
            hotY *= fy;
            sx = levelX;
            sy = levelY;
            source = level;
        }
    }

    if (placement) {
        s_FastMonitor.Begin();
        CIntRect sourceRect;
        source->GetBounds(sourceRect);
        CIntRect destRect = sourceRect;
        destRect.Offset(RoundEven(double(m_X) - m_HotSpotX), RoundEven(double(m_Y) - m_HotSpotY));
        TransformedBlitPixelCount += int64_t(sourceRect.Width()) * sourceRect.Height();
        bool drawn = false;
        bool visible = m_Draw && (!m_Clip || ClipBlitRects(m_ClipRect, destRect, sourceRect));
        if (visible) {
            const bool tinted = m_Color.m_Blue != 255 || m_Color.m_Green != 255 || m_Color.m_Red != 255;
            CBlitType* type = (m_Flags & kRenderAdditive) ? GetBlitTransBlendAddColor()
                              : tinted                    ? GetBlitTransBlendMultColor()
                                                          : GetBlitTrans();
            const float opacity = type->GetOpacity();
            if (type == GetBlitTrans())
                type->SetOpacity(m_Color.m_Alpha / 255.0f);
            CWideArea wide;
            CIntRect area;
            // Only the plain placement has kernels of its own for every depth; the others blend in 32 bits.
            const bool kernel = type == GetBlitTrans() && m_Color.m_Alpha == 255 && type->GetBlitFunction(source, dest);
            if (!IsAggRenderTarget(dest) && !kernel &&
                GetTouchedArea(*this, dest, destRect, area) && wide.Begin(dest, area)) {
                drawn = wide.GetFrame().Blit(source, sourceRect, destRect, type);
                wide.End();
            } else {
                drawn = dest->Blit(source, sourceRect, destRect, type);
            }
            type->SetOpacity(opacity);
        }
        m_CoveredRect = visible ? destRect : CIntRect();
        s_FastMonitor.End();
        return drawn;
    }
    return RenderFiltered(dest, source, sx, sy, ox, oy, hotX, hotY);
}

// An unturned, unscaled source laid over the destination's alpha at a whole-pixel offset meets every texel at
// its centre, where the bilinear filter gives the texel itself and the rasteriser full cover: the blend then runs
// straight over the rows, with exactly the pixels the filtered path gives, without its sampling.
bool CBlitXParams::DrawWholePixelsOverDestination(CFrameInterface* dest, CFrame* source, float ox, float oy, float hotX,
                                                  float hotY, const CIntRect& bounds) {
    const float shiftX = m_X - (hotX - ox), shiftY = m_Y - (hotY - oy);
    if (m_Angle != 0.0f || m_ScaleX != 1.0f || m_ScaleY != 1.0f || !(ImageFiltering[0] || ImageFiltering[1]) ||
        (m_Flags & (kRenderAdditive | kRenderDestinationAlpha | kRenderMirrorX | kRenderMirrorY |
                    kRenderBestQuality)) != kRenderDestinationAlpha ||
        !IsWhole(shiftX) || !IsWhole(shiftY) || std::fabs(shiftX) > kAggSafeCoordinate ||
        std::fabs(shiftY) > kAggSafeCoordinate || !IsAggRenderTarget(dest))
        return false;
    agg::rendering_buffer& to = *GetAggRenderingBuffer(dest);
    agg::rendering_buffer& from = *GetAggRenderingBuffer(source);
    int x1, y1, x2, y2;
    GetRendererClipBox(*this, dest, x1, y1, x2, y2);
    const int offsetX = dest->GetOffsetX(), offsetY = dest->GetOffsetY();
    const int left = std::max({bounds.left - offsetX, x1, 0});
    const int right = std::min({bounds.right - offsetX, x2 + 1, int(to.width())});
    const int top = std::max({bounds.top - offsetY, y1, 0});
    const int bottom = std::min({bounds.bottom - offsetY, y2 + 1, int(to.height())});
    // Buffer column x of the destination shows source column x - sourceToDestX.
    const int sourceToDestX = int(shiftX) - offsetX, sourceToDestY = int(shiftY) - offsetY;
    const AggBlend::Src tint = AggBlend::FromColour(GetAggColour(m_Color));
    // Only the columns and rows where the source lies are visited.
    const int first = std::max(left, sourceToDestX), last = std::min(right, sourceToDestX + int(from.width()));
    const int firstRow = std::max(top, sourceToDestY), lastRow = std::min(bottom, sourceToDestY + int(from.height()));
    for (int y = firstRow; y < lastRow && first < last; ++y) {
        const uint8_t* texel = from.row_ptr(y - sourceToDestY) + size_t(first - sourceToDestX) * 4;
        uint8_t* d = to.row_ptr(y) + size_t(first) * 4;
        for (int x = first; x < last; ++x, texel += 4, d += 4) {
            const AggBlend::Src t{{texel[0], texel[1], texel[2]}, texel[3]};
            AggBlend::TintOver::Cover(d, t, tint, agg::cover_full);
        }
    }
    return true;
}

bool CBlitXParams::RenderFiltered(CFrameInterface* dest, CFrame* source, float sx, float sy, float ox, float oy,
                                  float hotX, float hotY) {
    const double width = source->GetWidth(), height = source->GetHeight();
    const double d2 = (width * sx) * (width * sx) + (height * sy) * (height * sy);
    const double ex = double(m_X) - dest->GetOffsetX(), ey = double(m_Y) - dest->GetOffsetY();
    const double exFar = ex - dest->GetWidth(), eyFar = ey - dest->GetHeight();
    if ((ex < 0 && ex * ex > d2) || (exFar > 0 && exFar * exFar > d2) || (ey < 0 && ey * ey > d2) ||
        (eyFar > 0 && eyFar * eyFar > d2)) {
        m_CoveredRect.Set(0, 0, 0, 0);
        return true;
    }
    s_AggMonitor.Begin();
    struct CEnd {
        ~CEnd() { s_AggMonitor.End(); }
    } end;
    TransformedBlitPixelCount += int64_t(std::min(width * std::fabs(sx) * height * std::fabs(sy), 9.0e18));
    if (m_Flags & kRenderMirrorX)
        sx = -sx;
    if (m_Flags & kRenderMirrorY)
        sy = -sy;
    if (TransformedBlitsOff)
        return true;

    s_SetupMonitor.Begin();
    agg::trans_affine transform;
    if (hotX - ox != 0.0f || hotY - oy != 0.0f)
        transform *= agg::trans_affine_translation(-(hotX - ox), -(hotY - oy));
    if (sx != 1.0f || sy != 1.0f)
        transform *= agg::trans_affine_scaling(sx, sy);
    if (m_Angle != 0.0f)
        transform *= agg::trans_affine_rotation(m_Angle * kDegreesToRadians);
    if (m_X != 0.0f || m_Y != 0.0f)
        transform *= agg::trans_affine_translation(m_X, m_Y);
    CShared& shared = GetShared();
    shared.path.remove_all();
    shared.path.move_to(0, 0);
    shared.path.line_to(width, 0);
    shared.path.line_to(width, height);
    shared.path.line_to(0, height);
    shared.path.close_polygon();
    CIntRect bounds;
    const bool finite = GetTransformedPathBounds(shared.path, transform, bounds);
    m_CoveredRect = finite ? bounds : CIntRect();
    if (!m_Draw || !finite) {
        s_SetupMonitor.End();
        return true;
    }
    if (DrawWholePixelsOverDestination(dest, source, ox, oy, hotX, hotY, bounds)) {
        s_SetupMonitor.End();
        if (m_Clip && !m_CoveredRect.Intersect(m_CoveredRect, m_ClipRect))
            m_CoveredRect.Set(0, 0, 0, 0);
        return true;
    }

    CFrameInterface* target = dest;
    CWideArea wide;
    if (!IsAggRenderTarget(dest)) {
        CIntRect area;
        if (!GetTouchedArea(*this, dest, bounds, area) || !wide.Begin(dest, area)) {
            s_SetupMonitor.End();
            if (m_Clip && !m_CoveredRect.Intersect(m_CoveredRect, m_ClipRect))
                m_CoveredRect.Set(0, 0, 0, 0);
            return true;
        }
        target = &wide.GetFrame();
    }

    if (target->GetOffsetX() != 0 || target->GetOffsetY() != 0)
        transform *= agg::trans_affine_translation(-target->GetOffsetX(), -target->GetOffsetY());
    agg::trans_affine inverse = transform;
    inverse.invert();
    Interpolator interpolator(inverse);
    CIntRect local = bounds;
    local.Offset(-target->GetOffsetX(), -target->GetOffsetY());
    int x1, y1, x2, y2;
    GetRendererClipBox(*this, target, x1, y1, x2, y2);
    shared.rasteriser.reset();
    agg::conv_transform<agg::path_storage> transformed(shared.path, transform);
    if (local.left < -kAggSafeCoordinate || local.top < -kAggSafeCoordinate || local.right > kAggSafeCoordinate ||
        local.bottom > kAggSafeCoordinate) {
        agg::conv_clip_polygon<agg::conv_transform<agg::path_storage>> clipped(transformed);
        clipped.clip_box(std::max(x1, 0) - 2, std::max(y1, 0) - 2, std::min(x2, target->GetWidth()) + 3,
                         std::min(y2, target->GetHeight()) + 3);
        shared.rasteriser.add_path(clipped);
    } else {
        shared.rasteriser.add_path(transformed);
    }
    s_SetupMonitor.End();

    agg::rendering_buffer& buffer = *GetAggRenderingBuffer(target);
    const agg::rgba8 tint = GetAggColour(m_Color);
    const bool tinted =
        m_Color.m_Blue != 255 || m_Color.m_Green != 255 || m_Color.m_Red != 255 || m_Color.m_Alpha != 255;
    const bool additive = (m_Flags & kRenderAdditive) != 0;
    const bool destAlpha = (m_Flags & kRenderDestinationAlpha) != 0;

    if ((m_Flags & kRenderBestQuality) && !additive) {
        CFrame premultiplied;
        MakePremultipliedCopy(premultiplied, *source, m_Color, tinted);
        SourceFormat sourceFormat(*GetAggRenderingBuffer(&premultiplied));
        Accessor accessor(sourceFormat, agg::rgba8(0, 0, 0, 0));
        agg::span_image_filter_rgba<Accessor, Interpolator> generator(accessor, interpolator, GetBlackmanFilter());
        if (destAlpha)
            RenderSpans<CAggPremultipliedPixelFormatDestAlpha>(buffer, tint, x1, y1, x2, y2, generator);
        else
            RenderSpans<CAggPremultipliedPixelFormat>(buffer, tint, x1, y1, x2, y2, generator);
    } else {
        agg::rendering_buffer& texels = *GetAggRenderingBuffer(source);
        if (ImageFiltering[0] || ImageFiltering[1]) {
            if (destAlpha && additive)
                RenderTexels<AggBlend::TintAddOver, true>(buffer, tint, x1, y1, x2, y2, texels, inverse);
            else if (destAlpha)
                RenderTexels<AggBlend::TintOver, true>(buffer, tint, x1, y1, x2, y2, texels, inverse);
            else if (additive)
                RenderTexels<AggBlend::TintAdd, true>(buffer, tint, x1, y1, x2, y2, texels, inverse);
            else if (tinted)
                RenderTexels<AggBlend::TintBlend, true>(buffer, tint, x1, y1, x2, y2, texels, inverse);
            else
                RenderTexels<AggBlend::Plain, true>(buffer, tint, x1, y1, x2, y2, texels, inverse);
        } else {
            if (additive)
                RenderTexels<AggBlend::TintAdd, false>(buffer, tint, x1, y1, x2, y2, texels, inverse);
            else if (tinted)
                RenderTexels<AggBlend::TintBlend, false>(buffer, tint, x1, y1, x2, y2, texels, inverse);
            else
                RenderTexels<AggBlend::Plain, false>(buffer, tint, x1, y1, x2, y2, texels, inverse);
        }
    }
    if (target != dest)
        wide.End();
    if (m_Clip && !m_CoveredRect.Intersect(m_CoveredRect, m_ClipRect))
        m_CoveredRect.Set(0, 0, 0, 0);
    return true;
}
