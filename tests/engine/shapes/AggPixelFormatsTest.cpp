// The vector pixel formats: thresholds, copies and saturation of each blender, runs without coverage, and the
// rendering buffer that follows a frame's pixels.
#include "engine/shapes/AggPixelFormats.h"

#include "engine/frames/Frame.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Pixel = std::array<int, 4>; // B, G, R, A

struct CPixelFixture {
    CFrame frame;
    agg::rendering_buffer* buffer;
    explicit CPixelFixture(const Pixel& start) {
        frame.AllocateAndBuildRows(2, 2, 32);
        buffer = GetAggRenderingBuffer(&frame);
        for (int i = 0; i < 4; ++i)
            frame.GetRow(0)[i] = uint8_t(start[size_t(i)]);
    }
    Pixel Get() const {
        const uint8_t* p = frame.GetRow(0);
        return Pixel{p[0], p[1], p[2], p[3]};
    }
};

// Colour given as B, G, R, A like the pixels.
agg::rgba8 Bgra(const Pixel& c) {
    return agg::rgba8(c[2], c[1], c[0], c[3]);
}

template <class Format> Pixel Solid(const Pixel& dest, const Pixel& colour, int cover) {
    CPixelFixture f(dest);
    Format format(*f.buffer);
    const agg::int8u k = agg::int8u(cover);
    format.blend_solid_hspan(0, 0, 1, Bgra(colour), cover < 0 ? nullptr : &k);
    return f.Get();
}

template <class Format> Pixel Tinted(const Pixel& dest, const Pixel& texel, const Pixel& tint, int cover) {
    CPixelFixture f(dest);
    Format format(*f.buffer, Bgra(tint));
    const agg::rgba8 t = Bgra(texel);
    const agg::int8u k = agg::int8u(cover);
    format.blend_color_hspan(0, 0, 1, &t, cover < 0 ? nullptr : &k, agg::cover_full);
    return f.Get();
}

TEST(AggPixelFormats, SolidBlenders) {
    const Pixel grey{100, 100, 100, 100};
    // Blend ignores alpha 4 and below, moves by w/65536 of the difference, copies 251 and above.
    EXPECT_EQ(Solid<CAggPixelFormatBlend>(grey, {200, 0, 255, 4}, 255), grey);
    EXPECT_EQ(Solid<CAggPixelFormatBlend>(grey, {200, 0, 255, 5}, 255),
              (Pixel{(100 * 1275 + (100 << 16)) >> 16, (-100 * 1275 + (100 << 16)) >> 16,
                     (155 * 1275 + (100 << 16)) >> 16, 100}));
    EXPECT_EQ(Solid<CAggPixelFormatBlend>(grey, {200, 0, 255, 251}, 255), (Pixel{200, 0, 255, 251}));
    EXPECT_EQ(Solid<CAggPixelFormatBlend>(grey, {200, 0, 255, 250}, -1), (Pixel{197, 2, 251, 100}));
    EXPECT_EQ(Solid<CAggPixelFormatBlend>(grey, {200, 0, 255, 251}, -1), (Pixel{200, 0, 255, 251}));
    // Add saturates and never changes alpha.
    EXPECT_EQ(Solid<CAggPixelFormatAdd>({255, 255, 255, 7}, {255, 255, 255, 255}, 255), (Pixel{255, 255, 255, 7}));
    EXPECT_EQ(Solid<CAggPixelFormatAdd>({10, 20, 30, 7}, {100, 0, 255, 128}, -1), (Pixel{60, 20, 157, 7}));
    // Over onto a transparent pixel takes the colour with alpha (w + 255) >> 8, copies above 64769.
    EXPECT_EQ(Solid<CAggPixelFormatDestAlpha>({1, 2, 3, 0}, {9, 8, 7, 1}, 256 - 0), (Pixel{1, 2, 3, 0}));
    EXPECT_EQ(Solid<CAggPixelFormatDestAlpha>({1, 2, 3, 0}, {9, 8, 7, 2}, 128), (Pixel{9, 8, 7, 1}));
    EXPECT_EQ(Solid<CAggPixelFormatDestAlpha>({1, 2, 3, 0}, {9, 8, 7, 252}, 255), (Pixel{9, 8, 7, 252}));
    EXPECT_EQ(Solid<CAggPixelFormatDestAlpha>({1, 2, 3, 0}, {9, 8, 7, 255}, 254), (Pixel{9, 8, 7, 255}));
    EXPECT_EQ(Solid<CAggPixelFormatDestAlpha>({0, 0, 0, 128}, {255, 255, 255, 128}, 255), (Pixel{169, 169, 169, 191}));
    // AddOver raises alpha to the larger of the two, never above.
    EXPECT_EQ(Solid<CAggPixelFormatAddDestAlpha>({100, 100, 100, 128}, {100, 100, 100, 64}, 255),
              (Pixel{150, 150, 150, 128}));
    EXPECT_EQ(Solid<CAggPixelFormatAddDestAlpha>({100, 100, 100, 128}, {100, 100, 100, 200}, -1),
              (Pixel{164, 164, 164, 200}));
}

// A pixel of no coverage is left as it is by every solid blend rule, whatever the colour and the pixel: the kept
// outline lines leave such pixels out.
TEST(AggPixelFormats, NoCoverageChangesNoPixel) {
    const Pixel pixels[] = {{0, 0, 0, 0}, {100, 150, 200, 128}, {255, 255, 255, 255}, {1, 2, 3, 255}, {7, 0, 9, 1}};
    const Pixel colours[] = {{255, 255, 255, 255}, {200, 0, 255, 251}, {10, 20, 30, 128}, {0, 0, 0, 2}};
    for (const Pixel& pixel : pixels)
        for (const Pixel& colour : colours) {
            EXPECT_EQ(Solid<CAggPixelFormatBlend>(pixel, colour, 0), pixel);
            EXPECT_EQ(Solid<CAggPixelFormatAdd>(pixel, colour, 0), pixel);
            EXPECT_EQ(Solid<CAggPixelFormatDestAlpha>(pixel, colour, 0), pixel);
            EXPECT_EQ(Solid<CAggPixelFormatAddDestAlpha>(pixel, colour, 0), pixel);
        }
}

TEST(AggPixelFormats, TintedBlenders) {
    const Pixel white{255, 255, 255, 255};
    // TintBlend with a fully covered opaque texel and opaque tint writes alpha 0.
    EXPECT_EQ(Tinted<CAggTintedPixelFormatBlend>({1, 1, 1, 255}, {200, 100, 50, 255}, white, 255),
              (Pixel{199, 99, 49, 0}));
    EXPECT_EQ(Tinted<CAggTintedPixelFormatPlain>({1, 1, 1, 255}, {200, 100, 50, 255}, white, 255),
              (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(Tinted<CAggTintedPixelFormatDestAlpha>({1, 1, 1, 0}, {200, 100, 50, 255}, white, -1),
              (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(Tinted<CAggTintedPixelFormatAdd>({250, 0, 0, 9}, {200, 100, 50, 255}, {255, 255, 255, 128}, -1),
              (Pixel{255, 49, 24, 9}));
    // A transparent tint skips every pixel.
    for (const Pixel& dest : {Pixel{5, 6, 7, 8}, Pixel{5, 6, 7, 0}, Pixel{5, 6, 7, 255}}) {
        EXPECT_EQ(Tinted<CAggTintedPixelFormatBlend>(dest, white, {255, 255, 255, 0}, 255), dest);
        EXPECT_EQ(Tinted<CAggTintedPixelFormatAddDestAlpha>(dest, white, {255, 255, 255, 0}, -1), dest);
        EXPECT_EQ(Tinted<CAggTintedPixelFormatDestAlpha>(dest, white, {255, 255, 255, 0}, 255), dest);
    }
}

TEST(AggPixelFormats, EqualCoverageRunsApplyTheirCoverage) {
    CPixelFixture f({0, 0, 0, 255});
    CAggTintedPixelFormatPlain format(*f.buffer, agg::rgba8(255, 255, 255, 255));
    const agg::rgba8 texels[2] = {agg::rgba8(255, 255, 255, 255), agg::rgba8(255, 255, 255, 255)};
    format.blend_color_hspan(0, 0, 2, texels, nullptr, 128);
    EXPECT_EQ(f.Get(), (Pixel{127, 127, 127, 255}));
    format.blend_color_hspan(0, 1, 2, texels, nullptr, agg::cover_full);
    EXPECT_EQ(f.frame.GetRow(1)[4], 255);
}

TEST(AggRenderingBuffer, FollowsThePixels) {
    CFrame frame;
    frame.AllocateAndBuildRows(4, 3, 32);
    agg::rendering_buffer* buffer = GetAggRenderingBuffer(&frame);
    EXPECT_EQ(buffer->buf(), frame.GetPixels());
    EXPECT_EQ(buffer->stride(), 16);
    EXPECT_EQ(GetAggRenderingBuffer(&frame), buffer);
    frame.AllocateAndBuildRows(8, 5, 32);
    buffer = GetAggRenderingBuffer(&frame);
    EXPECT_EQ(buffer->buf(), frame.GetPixels());
    EXPECT_EQ(buffer->width(), 8u);
    EXPECT_EQ(buffer->height(), 5u);
    EXPECT_EQ(buffer->row_ptr(4), frame.GetRow(4));
}

TEST(AggPixelFormats, ColourBytesSurviveTheFloatColour) {
    for (int v = 0; v < 256; ++v) {
        const agg::rgba8 back = PackBGRAFromFloatRGBA(agg::rgba(v / 255.0, v / 255.0, v / 255.0, v / 255.0));
        EXPECT_EQ(back.r, v);
        EXPECT_EQ(back.a, v);
    }
}

} // namespace
