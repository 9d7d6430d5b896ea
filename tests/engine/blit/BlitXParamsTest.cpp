// The transformed blit: visibility and scale checks, the whole-pixel path against the blit types, the filtered path
// against stock AGG's image filters, exact quarter turns, the source mapping and other destination depths.
#include "engine/blit/BlitXParams.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitTransBlendColor.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/shapes/AggPixelFormats.h"

#include <agg_conv_transform.h>
#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The bytes come from a Mersenne twister seeded by seed, so two calls with the same seed and size
// build identical frames. The tests rely on this to start "ours" and "stock" targets alike. The
// opaque option forces every fourth byte to 255.
void RandomImage(CFrame& frame, int w, int h, unsigned seed, bool opaque) {
    frame.AllocateAndBuildRows(w, h, 32);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = frame.GetRow(y) + 4 * x;
            for (int i = 0; i < 4; ++i)
                p[i] = uint8_t(random());
            if (opaque)
                p[3] = 255;
        }
}

// Only width × bytes-per-pixel bytes of each row are gathered, so any row padding stays out of the
// comparisons.
std::vector<uint8_t> Pixels(const CFrame& frame) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < frame.GetHeight(); ++y)
        bytes.insert(bytes.end(), frame.GetRow(y), frame.GetRow(y) + frame.GetBytesPerPixel() * frame.GetWidth());
    return bytes;
}

// Opaque white is the untinted case: the tint check in the stock comparison tests for 0xFFFFFFFF.
const CColor kWhite(255, 255, 255, 255);

class BlitXParamsTest : public ::testing::Test {
protected:
    // Every test starts with the colour tables built and both filtering switches on. Tests that
    // switch filtering off depend on this to reset it for the next test.
    void SetUp() override {
        InitColorTables();
        ImageFiltering[0] = ImageFiltering[1] = true;
    }
};

TEST_F(BlitXParamsTest, InvisibleAndBadScales) {
    CFrame source, dest;
    RandomImage(source, 8, 8, 1, true);
    dest.AllocateAndBuildRows(32, 32, 32);
    // Alpha 9 is below the visibility threshold. Render still reports success, but covers nothing
    // and leaves the zeroed target untouched, while alpha 10 draws.
    CBlitXParams faint(&source, 10, 10, 0, 1, 1, CColor(255, 255, 255, 9), 0, 0, 0, true);
    EXPECT_TRUE(faint.Render(&dest));
    EXPECT_TRUE(faint.m_CoveredRect.IsEmpty());
    EXPECT_EQ(Pixels(dest), std::vector<uint8_t>(32 * 32 * 4, 0));
    CBlitXParams visible(&source, 10, 10, 0, 1, 1, CColor(255, 255, 255, 10), 0, 0, 0, true);
    EXPECT_TRUE(visible.Render(&dest));
    EXPECT_FALSE(visible.m_CoveredRect.IsEmpty());
    // A zero, negative or NaN scale makes Render fail and leaves the covered rectangle empty.
    for (float scale : {0.0f, -1.0f, NAN}) {
        CBlitXParams bad(&source, 10, 10, 0, scale, 1, kWhite, 0, 0, 0, true);
        EXPECT_FALSE(bad.Render(&dest));
        EXPECT_TRUE(bad.m_CoveredRect.IsEmpty());
    }
    CBlitXParams self(&source, 10, 10, 0, 1, 1, kWhite, 0, 0, 0, true);
    // A request cannot draw into its own source frame.
    EXPECT_FALSE(self.Render(&source));
}

// Sources of other depths are drawn from a 32-bit copy that keeps their transparent value: the source (often a
// list's shared frame) is never changed, and its key colour never shows.
TEST_F(BlitXParamsTest, OtherSourceDepthsAreDrawnFromACopyThatKeepsTransparency) {
    std::vector<uint8_t> palette(768, 0);
    palette[3 * 7 + 2] = 255; // entry 7 is red
    Build16BitPaletteTables(palette.data());
    GetGamePalette().SetKind(CPalette::kColors256);
    std::copy(palette.begin(), palette.end(), GetGamePalette().GetData());
    // For each depth, 0 is the transparent value. Red is written as palette index 7 at 8 bits, as
    // little-endian 0xF800 (the top five bits) at 16 bits, and as the third byte at 24 bits.
    for (int depth : {8, 16, 24}) {
        SCOPED_TRACE(depth);
        CFrame source;
        source.AllocateAndBuildRows(8, 8, depth);
        // The left half is the transparent value 0, the right half red.
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 8; ++x) {
                uint8_t* p = source.GetRow(y) + x * source.GetBytesPerPixel();
                if (depth == 8)
                    p[0] = 7;
                else if (depth == 16)
                    p[0] = 0x00, p[1] = 0xF8;
                else
                    p[2] = 255;
            }
        const std::vector<uint8_t> before = Pixels(source);
        // x = 3 with no turn takes the whole-pixel path; x = 3.5 with a 10° turn takes the
        // filtered path.
        for (float x : {3.0f, 3.5f}) {
            CFrame dest;
            dest.AllocateAndBuildRows(16, 16, 32);
            dest.Fill(CColor(0, 0, 255, 255));
            CBlitXParams request(&source, x, 3, 0, 1, 1, CColor(255, 255, 255, 255), 0, 0, 0, true);
            request.m_Angle = x == 3.5f ? 10.0f : 0.0f;
            EXPECT_TRUE(request.Render(&dest));
            // The source keeps its depth and bytes, so the 32-bit conversion happened in a
            // separate copy.
            EXPECT_EQ(source.GetBitDepth(), depth);
            EXPECT_EQ(Pixels(source), before);
            CColor left, right;
            // At x = 3, destination column 4 is source column 1 (transparent) and column 9 is
            // source column 6 (red); row 7 is source row 4.
            dest.GetPixelColor(4, 7, left);
            dest.GetPixelColor(int(x) + 6, 7, right);
            EXPECT_EQ(left.m_Blue, 255) << "the transparent half shows what was under it";
            EXPECT_EQ(left.m_Red, 0);
            EXPECT_GT(right.m_Red, 200);
            EXPECT_LT(right.m_Blue, 60);
        }
    }
    GetGamePalette().SetKind(CPalette::kEmpty);
    Build16BitPaletteTables(nullptr);
}

TEST_F(BlitXParamsTest, WholePixelPathIsTheBlitTypes) {
    CFrame source;
    RandomImage(source, 16, 12, 2, false);
    source.SetOffset(-3, -2);
    struct Case {
        CColor colour;
        uint32_t flags;
        CBlitType* type;
    };
    // Flag bit 1 selects additive tinting: the same colour goes through the multiplying blit type
    // with flags 0 and through the adding one with flags 1.
    const Case cases[] = {{kWhite, 0, GetBlitTrans()},
                          {CColor(200, 100, 50, 255), 0, GetBlitTransBlendMultColor()},
                          {CColor(200, 100, 50, 255), 1, GetBlitTransBlendAddColor()}};
    for (const Case& c : cases) {
        CFrame a, b;
        RandomImage(a, 40, 30, 3, true);
        RandomImage(b, 40, 30, 3, true);
        // The reference blit places the source's bounds, offset included, at the position minus
        // the hot spot: (10 − 1, 20 − 2) = (9, 18).
        CBlitXParams request(&source, 10.0f, 20.0f, 0.3f, 1, 1, c.colour, c.flags, 1.0f, 2.0f, true);
        EXPECT_TRUE(request.Render(&a));
        // The colour blit types take their tint from the global BlendColor, so it is set before
        // the reference blit.
        BlendColor = c.colour.Get32BitValue();
        CIntRect sourceRect, destRect;
        source.GetBounds(sourceRect);
        destRect = sourceRect;
        destRect.Offset(9, 18);
        b.Blit(&source, sourceRect, destRect, c.type);
        EXPECT_EQ(Pixels(a), Pixels(b));
        EXPECT_EQ(request.m_CoveredRect.left, destRect.left);
        EXPECT_EQ(request.m_CoveredRect.bottom, destRect.bottom);
    }
    CFrame dest;
    dest.AllocateAndBuildRows(40, 30, 32);
    CBlitXParams half(&source, 10.5f, 20.0f, 0, 1, 1, kWhite, 0, 0, 0, true);
    half.Render(&dest);
    EXPECT_EQ(half.m_CoveredRect.Width(), 17); // the AGG path covers the half pixels on both sides
    // With m_Draw off, only the covered rectangle is computed. Flag 4 mirrors horizontally: the
    // 16-wide source at offset −3 spans −3..13, which becomes −13..3, so left is 10 − 13. Flags 2
    // and 8 keep left at 10 − 3.
    for (uint32_t flags : {2u, 4u, 8u}) {
        CBlitXParams flagged(&source, 10.0f, 20.0f, 0, 1, 1, kWhite, flags, 0, 0, true);
        flagged.m_Draw = false;
        flagged.Render(&dest);
        EXPECT_EQ(flagged.m_CoveredRect.left, flags == 4 ? 10 - 13 : 10 - 3) << flags;
    }
}

// The generator runs over the whole scanline span (spanStart to spanEnd), as the renderer runs it: its linear
// interpolation depends on where a span starts.
template <class Generator>
void ExpectInteriorEqualsGenerator(const CFrame& dest, Generator& generator, int spanStart, int spanEnd, int x1, int y1,
                                   int x2, int y2) {
    std::vector<agg::rgba8> span(size_t(spanEnd - spanStart));
    for (int y = y1; y < y2; ++y) {
        generator.generate(span.data(), spanStart, y, unsigned(spanEnd - spanStart));
        for (int x = x1; x < x2; ++x) {
            const uint8_t* p = dest.GetRow(y) + 4 * x;
            agg::rgba8 s = span[size_t(x - spanStart)];
            // The product (c · 255) >> 8 turns a full 255 channel into 254.
            if (s.a != 255) {
                // Premultiplied texels laid over opaque black.
                s = agg::rgba8((s.r * 255) >> 8, (s.g * 255) >> 8, (s.b * 255) >> 8, 255);
            }
            // Destination bytes are blue, green, red, alpha, hence the b, g, r, a order on the
            // span side.
            ASSERT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{s.b, s.g, s.r, s.a}))
                << x << "," << y;
        }
    }
}

TEST_F(BlitXParamsTest, FilteredPathEqualsStockImageFilters) {
    CFrame source;
    RandomImage(source, 20, 16, 4, true);
    for (bool best : {false, true}) {
        CFrame dest;
        dest.AllocateAndBuildRows(64, 64, 32);
        dest.Fill(CColor(0, 0, 0, 255));
        // Flag 16 selects the Blackman filter of radius 4; without it the bilinear filter is used.
        CBlitXParams request(&source, 10.25f, 20.5f, 0, 1.5f, 1.25f, kWhite, best ? 16 : 0, 0, 0, true);
        ASSERT_TRUE(request.Render(&dest));
        agg::trans_affine transform = agg::trans_affine_scaling(1.5, 1.25) * agg::trans_affine_translation(10.25, 20.5);
        transform.invert();
        agg::span_interpolator_linear<> interpolator(transform);
        // A stride of 80 treats the source rows as 20 packed 4-byte pixels.
        agg::rendering_buffer buffer(source.GetPixels(), 20, 16, 80);
        agg::pixfmt_bgra32 format(buffer);
        // Samples outside the image read as transparent black, as in the draw being checked.
        agg::image_accessor_clip<agg::pixfmt_bgra32> accessor(format, agg::rgba8(0, 0, 0, 0));
        // Pixels wholly inside the image: x 11..39, y 21..39.
        if (best) {
            agg::image_filter_lut filter(agg::image_filter_blackman(4.0), true);
            agg::span_image_filter_rgba<decltype(accessor), agg::span_interpolator_linear<>> generator(
                accessor, interpolator, filter);
            // The image spans x 10.25..40.25 (20 × 1.5), so the rasteriser's run covers pixels
            // 10..40, and the generator must start at 10 for its interpolation to match.
            ExpectInteriorEqualsGenerator(dest, generator, 10, 41, 11, 21, 40, 40);
        } else {
            agg::span_image_filter_rgba_bilinear<decltype(accessor), agg::span_interpolator_linear<>> generator(
                accessor, interpolator);
            ExpectInteriorEqualsGenerator(dest, generator, 10, 41, 11, 21, 40, 40);
        }
    }
}

// The filtered path as AGG's own pipeline draws it: the stock nearest or bilinear image filter over a clipping
// accessor, the scanline renderer and the tinted pixel format of the request's blend.
template <class Blender>
void StockRender(CFrame& dest, CFrame& source, const CBlitXParams& r, bool bilinear) {
    // The hot spot is moved to the origin, then the image is scaled, turned by degrees × π/180 and
    // moved to the position. No mirroring is applied, so this is only compared with requests whose
    // flags are below 4.
    agg::trans_affine transform;
    transform *= agg::trans_affine_translation(-r.m_HotSpotX, -r.m_HotSpotY);
    transform *= agg::trans_affine_scaling(r.m_ScaleX, r.m_ScaleY);
    transform *= agg::trans_affine_rotation(r.m_Angle * 0.017453292);
    transform *= agg::trans_affine_translation(r.m_X, r.m_Y);
    // The source rectangle, once transformed, is what the rasteriser covers, which gives the
    // antialiased edge coverage.
    agg::path_storage path;
    path.move_to(0, 0);
    path.line_to(source.GetWidth(), 0);
    path.line_to(source.GetWidth(), source.GetHeight());
    path.line_to(0, source.GetHeight());
    path.close_polygon();
    agg::rasterizer_scanline_aa<> rasteriser;
    agg::conv_transform<agg::path_storage> transformed(path, transform);
    rasteriser.add_path(transformed);
    agg::scanline_u8 line;
    // The interpolator needs the inverse transform, mapping each destination pixel back into
    // source coordinates.
    agg::trans_affine inverse = transform;
    inverse.invert();
    agg::span_interpolator_linear<> interpolator(inverse);
    agg::rendering_buffer from(source.GetPixels(), source.GetWidth(), source.GetHeight(), source.GetWidth() * 4);
    agg::pixfmt_bgra32 format(from);
    agg::image_accessor_clip<agg::pixfmt_bgra32> accessor(format, agg::rgba8(0, 0, 0, 0));
    agg::rendering_buffer to(dest.GetPixels(), dest.GetWidth(), dest.GetHeight(), dest.GetWidth() * 4);
    CAggTintedPixelFormat<Blender> pixels(to, GetAggColour(r.m_Color));
    agg::renderer_base<CAggTintedPixelFormat<Blender>> base(pixels);
    // The clip box takes inclusive maximum coordinates, hence the − 1.
    base.clip_box(0, 0, dest.GetWidth() - 1, dest.GetHeight() - 1);
    agg::span_allocator<agg::rgba8> allocator;
    using Accessor = agg::image_accessor_clip<agg::pixfmt_bgra32>;
    if (bilinear) {
        agg::span_image_filter_rgba_bilinear<Accessor, agg::span_interpolator_linear<>> generator(accessor,
                                                                                                 interpolator);
        agg::render_scanlines_aa(rasteriser, line, base, allocator, generator);
    } else {
        agg::span_image_filter_rgba_nn<Accessor, agg::span_interpolator_linear<>> generator(accessor, interpolator);
        agg::render_scanlines_aa(rasteriser, line, base, allocator, generator);
    }
}

// Every pixel of the filtered path, for random placements (inside, across and beyond the target's edges), turns,
// scales, tints, fades and blends, with and without filtering, equals what AGG's own pipeline draws. (The hot
// spot lies on the image: the cull test measures from it.)
TEST_F(BlitXParamsTest, FilteredPathEqualsTheStockPipelineEverywhere) {
    std::mt19937 random(31);
    std::uniform_real_distribution<float> place(-30, 90), angle(1, 359), scale(0.6f, 2.5f), share(0, 1);
    for (int i = 0; i < 160; ++i) {
        SCOPED_TRACE(i);
        CFrame source;
        // Sources are 3..32 pixels on a side, and every third one is opaque.
        RandomImage(source, 3 + int(random() % 30), 3 + int(random() % 30), unsigned(i), i % 3 == 0);
        CFrame ours, stock;
        RandomImage(ours, 64, 48, unsigned(1000 + i), i % 2 == 0);
        RandomImage(stock, 64, 48, unsigned(1000 + i), i % 2 == 0);
        // Every fourth case uses nearest sampling; the rest are bilinear.
        const bool bilinear = i % 4 != 3;
        const uint32_t flags = uint32_t(random() % 4); // additive, destination alpha
        // Every fifth case is untinted. The others take a random colour with alpha 40..255, which
        // stays above the visibility threshold that alpha 9 fails.
        const CColor colour = i % 5 == 0 ? kWhite
                                         : CColor(uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                                  uint8_t(40 + random() % 216));
        CBlitXParams request(&source, place(random), place(random), angle(random), scale(random), scale(random), colour,
                             flags, share(random) * float(source.GetWidth()), share(random) * float(source.GetHeight()),
                             true);
        // Filtering is switched for this one render and switched back before the stock pipeline
        // runs.
        ImageFiltering[0] = ImageFiltering[1] = bilinear;
        ASSERT_TRUE(request.Render(&ours));
        ImageFiltering[0] = ImageFiltering[1] = true;
        const bool tinted = colour.Get32BitValue() != 0xFFFFFFFFu;
        // The blender is chosen in this order: destination alpha with additive gives TintAddOver,
        // then TintOver, then TintAdd, then TintBlend for any tint, and Plain otherwise. The
        // destination-alpha bit 2 only counts when bilinear filtering is on.
        const bool additive = flags & 1, destAlpha = (flags & 2) && bilinear;
        if (destAlpha && additive)
            StockRender<AggBlend::TintAddOver>(stock, source, request, bilinear);
        else if (destAlpha)
            StockRender<AggBlend::TintOver>(stock, source, request, bilinear);
        else if (additive)
            StockRender<AggBlend::TintAdd>(stock, source, request, bilinear);
        else if (tinted)
            StockRender<AggBlend::TintBlend>(stock, source, request, bilinear);
        else
            StockRender<AggBlend::Plain>(stock, source, request, bilinear);
        ASSERT_EQ(Pixels(ours), Pixels(stock));
    }
}

// An image scaled far beyond the target gives rasterised runs longer than 65535 pixels: their samples, too, are
// AGG's own.
TEST_F(BlitXParamsTest, RunsWiderThanAnyScreenSampleAsTheStockPipeline) {
    CFrame source;
    RandomImage(source, 30, 20, 77, false);
    for (bool bilinear : {false, true}) {
        CFrame ours, stock;
        RandomImage(ours, 64, 48, 5, true);
        RandomImage(stock, 64, 48, 5, true);
        // 30 pixels at scale 3000 make an image 90000 pixels wide. Placed at −45000.5 with hot
        // spot 0, it covers −45000.5..44999.5, so every row lies inside one run far beyond 65535.
        // The 0.01° turn keeps it on the filtered path.
        CBlitXParams request(&source, -45000.5f, -5.25f, 0.01f, 3000.0f, 3.0f, kWhite, 0, 0, 0, true);
        ImageFiltering[0] = ImageFiltering[1] = bilinear;
        ASSERT_TRUE(request.Render(&ours));
        ImageFiltering[0] = ImageFiltering[1] = true;
        StockRender<AggBlend::Plain>(stock, source, request, bilinear);
        EXPECT_EQ(Pixels(ours), Pixels(stock)) << bilinear;
    }
}

TEST_F(BlitXParamsTest, QuarterTurnNearestIsAPermutation) {
    ImageFiltering[0] = ImageFiltering[1] = false;
    CFrame source, dest;
    RandomImage(source, 8, 6, 5, true);
    dest.AllocateAndBuildRows(20, 20, 32);
    CBlitXParams request(&source, 10, 2, 90, 1, 1, kWhite, 0, 0, 0, true);
    ASSERT_TRUE(request.Render(&dest));
    // Source (x, y) lands on destination (10 - 1 - y, 2 + x).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* s = source.GetRow(y) + 4 * x;
            const uint8_t* d = dest.GetRow(2 + x) + 4 * (9 - y);
            EXPECT_TRUE(std::equal(s, s + 4, d)) << x << "," << y;
        }
    // Non-zero bytes may only come from the 48 mapped pixels of the zeroed target, so no neighbour
    // picked up a blended edge.
    int touched = 0;
    for (uint8_t byte : Pixels(dest))
        touched += byte != 0;
    EXPECT_LE(touched, 8 * 6 * 4);
}

TEST_F(BlitXParamsTest, MappingBackIsTheIdentity) {
    std::mt19937 random(6);
    std::uniform_real_distribution<float> any(-50, 50), scale(0.1f, 4), angle(-360, 360);
    CFrame source;
    RandomImage(source, 8, 8, 7, true);
    for (int i = 0; i < 200; ++i) {
        // random() & 12 leaves only bits 4 and 8, the horizontal and vertical mirrors that the
        // forward formula applies.
        CBlitXParams request(&source, any(random), any(random), angle(random), scale(random), scale(random), kWhite,
                             uint32_t(random() & 12), any(random), any(random), true);
        const CFPoint p(any(random), any(random));
        // Forward: from the hot spot, scaled, mirrored, turned and moved to (m_X, m_Y).
        double x = (p.x - request.m_HotSpotX) * request.m_ScaleX, y = (p.y - request.m_HotSpotY) * request.m_ScaleY;
        if (request.m_Flags & 4)
            x = -x;
        if (request.m_Flags & 8)
            y = -y;
        const double a = request.m_Angle * 0.017453292;
        const CFPoint dest(float(x * std::cos(a) - y * std::sin(a) + request.m_X),
                           float(x * std::sin(a) + y * std::cos(a) + request.m_Y));
        const CFPoint forward = request.MapToDestination(p);
        EXPECT_NEAR(forward.x, dest.x, 1e-3f * (1 + std::fabs(dest.x)));
        EXPECT_NEAR(forward.y, dest.y, 1e-3f * (1 + std::fabs(dest.y)));
        const CFPoint back = request.MapToSource(dest);
        // The error allowed on the way back grows with 1/scale, because a small scale magnifies
        // destination rounding in source units.
        EXPECT_NEAR(back.x, p.x, 2e-3f * (1 + 1 / request.m_ScaleX));
        EXPECT_NEAR(back.y, p.y, 2e-3f * (1 + 1 / request.m_ScaleY));
    }
    CBlitXParams request(&source, 30, 40, 33, 2, 3, kWhite, 0, 5, 6, true);
    CColor hit;
    // The position itself hits the hot spot's pixel (5, 6).
    EXPECT_TRUE(request.HitTest(30, 40, &hit));
    CColor expected;
    source.GetPixelColor(5, 6, expected);
    EXPECT_EQ(hit.Get32BitValue(), expected.Get32BitValue());
    // The source colour under a destination point: the hot spot's pixel, and nothing outside the source.
    CColor at;
    EXPECT_TRUE(request.GetSourceColorAt(30, 40, at));
    EXPECT_EQ(at.Get32BitValue(), expected.Get32BitValue());
    // The mapped centre of pixel (7, 7), once rounded, still falls on that pixel. A point far
    // outside gives false and clears the colour to 0.
    const CFPoint corner = request.MapToDestination(CFPoint(7, 7));
    EXPECT_TRUE(request.GetSourceColorAt(int(std::lround(corner.x)), int(std::lround(corner.y)), at));
    source.GetPixelColor(7, 7, expected);
    EXPECT_EQ(at.Get32BitValue(), expected.Get32BitValue());
    EXPECT_FALSE(request.GetSourceColorAt(-500, -500, at));
    EXPECT_EQ(at.Get32BitValue(), 0u);
    // A default request has no source, so the lookup fails.
    CBlitXParams empty;
    EXPECT_FALSE(empty.GetSourceColorAt(0, 0, at));
}

TEST_F(BlitXParamsTest, MirroringKeepsTheHotSpot) {
    CFrame source;
    RandomImage(source, 64, 32, 8, true);
    for (float scale : {0.25f, 0.75f}) {
        CFrame dest;
        dest.AllocateAndBuildRows(200, 200, 32);
        // The hot spot (32, 16) is the image's centre, so with mirror flag 4 the rectangle must
        // stay centred on (100, 100). At scale 0.75 it spans 76..124 horizontally and 88..112
        // vertically, and both sums are 200.
        CBlitXParams request(&source, 100, 100, 0, scale, scale, kWhite, 4, 32, 16, true);
        ASSERT_TRUE(request.Render(&dest));
        EXPECT_EQ(request.m_CoveredRect.left + request.m_CoveredRect.right, 200) << scale;
        EXPECT_EQ(request.m_CoveredRect.top + request.m_CoveredRect.bottom, 200) << scale;
    }
}

TEST_F(BlitXParamsTest, OtherDestinationDepthsGoThroughATemporaryFrame) {
    CFrame source;
    source.AllocateAndBuildRows(16, 16, 32);
    CColor red(255, 0, 0, 255);
    source.Fill(red);
    for (int depth : {16, 24}) {
        CFrame dest;
        dest.AllocateAndBuildRows(24, 24, depth);
        dest.SetOffset(2, 2);
        // The hot spot (8, 8) puts the source's centre at (10.5, 10.5), so pixel (10, 10) lies
        // well inside the red image.
        CBlitXParams request(&source, 10.5f, 10.5f, 30, 1, 1, kWhite, 0, 8, 8, true);
        ASSERT_TRUE(request.Render(&dest));
        CColor centre;
        dest.GetPixelColor(10, 10, centre);
        EXPECT_EQ(centre.m_Red, 255) << depth;
        EXPECT_EQ(centre.m_Blue, 0) << depth;
    }
}

// Tinted and additive draws, on the whole-pixel path and the filtered one, give 16- and 24-bit targets the
// picture a 32-bit target gets, within the target's rounding; 8-bit targets the nearest palette colours.
TEST_F(BlitXParamsTest, TintedAndAdditiveDrawsReachEveryTargetDepth) {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) // a grey ramp with pure red, green and blue at the top
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = uint8_t(i);
    Build16BitPaletteTables(palette.data());
    CPalette& game = GetGamePalette();
    game.SetKind(CPalette::kColors256);
    std::copy(palette.begin(), palette.end(), game.GetData());
    GetScreenPalette().CopyFrom(game);
    CFrame source;
    source.AllocateAndBuildRows(10, 10, 32);
    source.Fill(CColor(200, 200, 200, 255));
    struct Case {
        const char* name;
        CColor colour;
        uint32_t flags;
        float x, angle;
    };
    const Case cases[] = {{"tinted", CColor(128, 128, 128, 255), 0, 5.0f, 0.0f},
                          {"additive", CColor(128, 128, 128, 255), 1, 5.0f, 0.0f},
                          {"tinted filtered", CColor(128, 128, 128, 255), 0, 5.5f, 20.0f},
                          {"additive filtered", CColor(128, 128, 128, 255), 1, 5.5f, 20.0f},
                          {"faded", CColor(255, 255, 255, 128), 0, 5.0f, 0.0f}};
    for (const Case& c : cases) {
        CFrame reference;
        reference.AllocateAndBuildRows(24, 24, 32);
        reference.Fill(CColor(60, 60, 60, 255));
        CBlitXParams wide(&source, c.x, 5, c.angle, 1, 1, c.colour, c.flags, 0, 0, true);
        ASSERT_TRUE(wide.Render(&reference)) << c.name;
        for (int depth : {8, 16, 24}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << depth);
            CFrame dest;
            dest.AllocateAndBuildRows(24, 24, depth);
            dest.Fill(CColor(60, 60, 60, 255));
            CBlitXParams request(&source, c.x, 5, c.angle, 1, 1, c.colour, c.flags, 0, 0, true);
            EXPECT_TRUE(request.Render(&dest));
            // Each depth must report the covered rectangle the 32-bit draw reports.
            EXPECT_EQ(request.m_CoveredRect.left, wide.m_CoveredRect.left);
            // 24-bit targets must match the 32-bit picture exactly. 16-bit targets may differ by
            // 8, the step of a 5-bit channel, and 8-bit targets by 6, as the nearest grey in the
            // ramp.
            const int error = depth == 24 ? 0 : depth == 16 ? 8 : 6;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) {
                    CColor expected, actual;
                    reference.GetPixelColor(x, y, expected);
                    dest.GetPixelColor(x, y, actual);
                    ASSERT_NEAR(actual.m_Red, expected.m_Red, error) << x << "," << y;
                    ASSERT_NEAR(actual.m_Green, expected.m_Green, error) << x << "," << y;
                }
            CColor centre;
            dest.GetPixelColor(10, 10, centre);
            // The centre must differ from the fill of 60, so the comparison cannot pass on an
            // untouched target.
            EXPECT_NE(centre.m_Red, 60) << "the draw changed the target";
        }
    }
    game.SetKind(CPalette::kEmpty);
    GetScreenPalette().SetKind(CPalette::kEmpty);
    Build16BitPaletteTables(nullptr);
}

// Each case gives the position and hot spot, the tint, whether m_Clip is set, and the offset given
// to both sides of the destination.
struct SOverCase {
    const char* name;
    float x, y, hotX, hotY;
    CColor colour;
    bool clip;
    int destOffset;
};

class BlitXParamsOverTest : public ::testing::TestWithParam<SOverCase> {
protected:
    void SetUp() override {
        InitColorTables();
        ImageFiltering[0] = ImageFiltering[1] = true;
    }
};

// Unturned placements over the destination's alpha take a row-by-row path; a turn too small to move any sample
// takes the filtered path, which must give the same pixels and rectangle.
TEST_P(BlitXParamsOverTest, WholePixelPlacementOverDestinationAlphaEqualsTheFilteredPath) {
    const SOverCase& c = GetParam();
    CFrame source;
    RandomImage(source, 13, 9, 5, false);
    source.SetOffset(2, -1);
    CFrame dests[2];
    CIntRect covered[2];
    for (int i = 0; i < 2; ++i) {
        // Both targets come from seed 6, so they start identical and any difference comes from the
        // two drawing paths.
        RandomImage(dests[i], 40, 30, 6, false);
        dests[i].SetOffset(c.destOffset, c.destOffset);
        CBlitXParams request(&source, c.x, c.y, i == 0 ? 0.0f : 1e-30f, 1, 1, c.colour,
                             CRenderableObject::kKeepDestinationAlpha, c.hotX, c.hotY, true);
        request.m_Clip = c.clip;
        request.m_ClipRect.Set(12, 8, 20, 30);
        EXPECT_TRUE(request.Render(&dests[i]));
        covered[i] = request.m_CoveredRect;
    }
    // Every pixel and all four edges of the covered rectangle must agree between the unturned and
    // the barely turned draw.
    EXPECT_EQ(Pixels(dests[0]), Pixels(dests[1]));
    EXPECT_EQ(covered[0].left, covered[1].left);
    EXPECT_EQ(covered[0].top, covered[1].top);
    EXPECT_EQ(covered[0].right, covered[1].right);
    EXPECT_EQ(covered[0].bottom, covered[1].bottom);
}

// The cases cover an image partly off the top-left corner, a clip rectangle, a destination offset
// of 5, and a hot spot of half a pixel.
const SOverCase kOverCases[] = {
    {"inside", 10, 7, 0, 0, kWhite, false, 0},
    {"tintedAndFaded", 10, 7, 0, 0, CColor(90, 200, 255, 150), false, 0},
    {"hotSpotAndEdges", 3, 25, 4, 2, kWhite, false, 0},
    {"outsideLeftTop", -9, -6, 0, 0, kWhite, false, 0},
    {"clipped", 10, 7, 0, 0, kWhite, true, 0},
    {"offsetDestination", 10, 7, 0, 0, CColor(255, 128, 255, 255), true, 5},
    {"halfPixelHotSpot", 10, 7, 0.5f, 0.5f, kWhite, false, 0},
};

// The name generator uses each case's name, so the names must stay unique and made of letters and
// digits, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, BlitXParamsOverTest, ::testing::ValuesIn(kOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
