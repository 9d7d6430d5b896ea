// Fill and outline renderers: their pixels equal the blend rules applied here to the coverage stock AGG gives for
// the same path, and their bounds, clipping, offsets and measuring-only mode.
#include "engine/shapes/Shape2DFillRenderer.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include "engine/frames/Frame.h"

#include <agg_color_rgba.h>
#include <agg_conv_transform.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using Harvelton::CShape2D;

namespace {

struct CCoverage {
    int x, y, k;
};

// A pixel format that only records the coverage AGG hands it, in order.
class CCoverageRecorder {
public:
    using color_type = agg::rgba8;
    using value_type = agg::int8u;
    using row_data = agg::rendering_buffer::row_data;
    CCoverageRecorder(unsigned w, unsigned h) : m_W(w), m_H(h) {}
    unsigned width() const { return m_W; }
    unsigned height() const { return m_H; }
    void blend_solid_hspan(int x, int y, unsigned n, const color_type&, const agg::int8u* covers) {
        for (unsigned i = 0; i < n; ++i)
            m_Covers.push_back({x + int(i), y, covers ? covers[i] : -1});
    }
    void blend_solid_vspan(int x, int y, unsigned n, const color_type&, const agg::int8u* covers) {
        for (unsigned i = 0; i < n; ++i)
            m_Covers.push_back({x, y + int(i), covers ? covers[i] : -1});
    }
    void blend_hline(int x, int y, unsigned n, const color_type& c, agg::int8u) { blend_solid_hspan(x, y, n, c, 0); }
    void blend_pixel(int x, int y, const color_type&, agg::int8u k) { m_Covers.push_back({x, y, k}); }
    std::vector<CCoverage> m_Covers;
    unsigned m_W, m_H;
};

// The "Blend" rule of the renderers written out plainly (colour and pixel as B, G, R, A).
void ReferenceBlend(uint8_t* d, const uint8_t* s, int k) {
    const int w = s[3] * k;
    if (w <= 1020)
        return;
    if (w > 64004) {
        std::copy(s, s + 4, d);
        return;
    }
    for (int i = 0; i < 3; ++i)
        d[i] = uint8_t((int(s[i]) * w - int(d[i]) * w + int(d[i]) * 65536) / 65536);
}

// The "Over" rule (respect destination alpha).
void ReferenceOver(uint8_t* d, const uint8_t* s, int k) {
    const int w = s[3] * k;
    if (w <= 255)
        return;
    if (w > 64769) {
        std::copy(s, s + 4, d);
        return;
    }
    if (d[3] == 0) {
        std::copy(s, s + 3, d);
        d[3] = uint8_t((w + 255) / 256);
        return;
    }
    if (d[3] == 255) {
        for (int i = 0; i < 3; ++i)
            d[i] = uint8_t((int(s[i]) * w - int(d[i]) * w + int(d[i]) * 65536) / 65536);
        return;
    }
    const int f = d[3] * 256 - d[3] * w / 256 + w;
    const int g = (255 - w / 256) * d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = uint8_t((d[i] * g + s[i] * w) / f);
    d[3] = uint8_t(f / 256);
}

CShape2D RandomShape(std::mt19937& random, float size) {
    std::uniform_real_distribution<float> coordinate(0.0f, size);
    CShape2D shape;
    shape.MoveTo(coordinate(random), coordinate(random));
    for (int i = 0; i < 5; ++i) {
        switch (i % 3) {
        case 0:
            shape.LineTo(coordinate(random), coordinate(random));
            break;
        case 1:
            shape.AddQuadraticXY(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
            break;
        default:
            shape.AddCubicXY(coordinate(random), coordinate(random), coordinate(random), coordinate(random),
                             coordinate(random), coordinate(random));
            break;
        }
    }
    shape.ClosePath();
    return shape;
}

void FillWith(CFrame& frame, const uint8_t bgra[4]) {
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            std::copy(bgra, bgra + 4, frame.GetRow(y) + 4 * x);
}

std::vector<uint8_t> Pixels(const CFrame& frame) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < frame.GetHeight(); ++y)
        bytes.insert(bytes.end(), frame.GetRow(y), frame.GetRow(y) + 4 * frame.GetWidth());
    return bytes;
}

// Blends into the frame, by the "Blend" rule, the coverage AGG's own outline renderer gives the path, in the order
// it hands it over; the number of pixels it covered.
template <class Path> size_t BlendAggTracing(CFrame& frame, Path& path, float width, const uint8_t bgra[4]) {
    agg::line_profile_aa profile;
    profile.width(width);
    CCoverageRecorder recorder(static_cast<unsigned>(frame.GetWidth()), static_cast<unsigned>(frame.GetHeight()));
    agg::renderer_base<CCoverageRecorder> base(recorder);
    agg::renderer_outline_aa<agg::renderer_base<CCoverageRecorder>> renderer(base, profile);
    agg::rasterizer_outline_aa<decltype(renderer)> rasteriser(renderer);
    rasteriser.line_join(agg::outline_miter_accurate_join);
    rasteriser.round_cap(false);
    rasteriser.add_path(path);
    for (const CCoverage& c : recorder.m_Covers)
        ReferenceBlend(frame.GetRow(c.y) + 4 * c.x, bgra, c.k);
    return recorder.m_Covers.size();
}

// The same for one straight line.
size_t BlendAggTracing(CFrame& frame, float x0, float y0, float x1, float y1, float width, const uint8_t bgra[4]) {
    agg::path_storage path;
    path.move_to(x0, y0);
    path.line_to(x1, y1);
    return BlendAggTracing(frame, path, width, bgra);
}

TEST(Shape2DFillRenderer, EqualsTheBlendRuleOverStockCoverage) {
    std::mt19937 random(7);
    const uint8_t background[2][4] = {{30, 60, 90, 255}, {30, 60, 90, 100}};
    for (int round = 0; round < 12; ++round) {
        const bool over = round % 2 == 1;
        CShape2D shape = RandomShape(random, 40.0f);
        CFrame frame;
        frame.AllocateAndBuildRows(64, 48, 32);
        frame.SetOffset(-5, -3);
        FillWith(frame, background[round % 2]);
        CFrame expected;
        expected.AllocateAndBuildRows(64, 48, 32);
        FillWith(expected, background[round % 2]);

        CShape2DFillRenderer fill;
        fill.m_Shape = &shape;
        fill.m_Scale = 1.25f;
        fill.m_X = 2.5f;
        fill.m_Y = 1.0f;
        fill.m_Color = CColor(200, 100, uint8_t(round * 20), uint8_t(128 + round * 10));
        fill.m_Flags = over ? 2 : 0;
        ASSERT_TRUE(frame.BlitTo(&fill));

        agg::path_storage path;
        shape.AppendToPath(path);
        agg::trans_affine transform = agg::trans_affine_scaling(1.25) * agg::trans_affine_translation(2.5, 1.0) *
                                      agg::trans_affine_translation(5, 3);
        agg::conv_transform<agg::path_storage> transformed(path, transform);
        agg::rasterizer_scanline_aa<> rasteriser;
        agg::scanline_u8 scanline;
        CCoverageRecorder recorder(64, 48);
        agg::renderer_base<CCoverageRecorder> base(recorder);
        rasteriser.add_path(transformed);
        agg::render_scanlines_aa_solid(rasteriser, scanline, base, agg::rgba8(0, 0, 0));
        const uint8_t colour[4] = {fill.m_Color.m_Blue, fill.m_Color.m_Green, fill.m_Color.m_Red, fill.m_Color.m_Alpha};
        ASSERT_FALSE(recorder.m_Covers.empty());
        for (const CCoverage& c : recorder.m_Covers)
            (over ? ReferenceOver : ReferenceBlend)(expected.GetRow(c.y) + 4 * c.x, colour, c.k);
        EXPECT_EQ(Pixels(frame), Pixels(expected)) << "round " << round;
    }
}

TEST(Shape2DFillRenderer, BoundsClipAndOffsets) {
    CShape2D none;
    none.m_Points.Append(CFPoint(1, 1));
    CShape2DFillRenderer fill;
    fill.m_Shape = &none;
    CFrame frame;
    frame.AllocateAndBuildRows(40, 40, 32);
    EXPECT_FALSE(fill.Render(&frame));

    CShape2D square;
    square.MoveTo(10, 10);
    square.LineTo(11, 10);
    square.LineTo(11, 11);
    square.LineTo(10, 11);
    square.ClosePath();
    fill.m_Shape = &square;
    fill.m_Scale = 2;
    fill.m_X = 5;
    fill.m_Y = 5;
    fill.m_Draw = false;
    EXPECT_TRUE(fill.Render(&frame));
    EXPECT_EQ(fill.m_CoveredRect.left, 25);
    EXPECT_EQ(fill.m_CoveredRect.top, 25);
    EXPECT_EQ(fill.m_CoveredRect.right, 27);
    EXPECT_EQ(fill.m_CoveredRect.bottom, 27);
    EXPECT_EQ(frame.GetRow(25)[4 * 25 + 3], 0);

    CShape2D big;
    big.MoveTo(0, 0);
    big.LineTo(30, 0);
    big.LineTo(30, 30);
    big.LineTo(0, 30);
    fill.m_Scale = 1;
    fill.m_X = fill.m_Y = 0;
    fill.m_Draw = true;
    fill.m_Shape = &big;
    fill.m_Color = CColor(255, 255, 255, 255);
    fill.m_Clip = true;
    fill.m_ClipRect.Set(0, 0, 20, 20);
    EXPECT_TRUE(fill.Render(&frame));
    EXPECT_EQ(frame.GetRow(19)[4 * 19 + 2], 255);
    EXPECT_EQ(frame.GetRow(19)[4 * 20 + 2], 0);
    EXPECT_EQ(frame.GetRow(20)[4 * 19 + 2], 0);

    CFrame offset;
    offset.AllocateAndBuildRows(120, 60, 32);
    offset.SetOffset(-100, -50);
    CShape2D unit;
    unit.MoveTo(0, 0);
    unit.LineTo(1, 0);
    unit.LineTo(1, 1);
    unit.LineTo(0, 1);
    fill.m_Shape = &unit;
    fill.m_Clip = false;
    EXPECT_TRUE(fill.Render(&offset));
    EXPECT_EQ(offset.GetRow(50)[4 * 100 + 2], 255);
    EXPECT_EQ(offset.GetRow(50)[4 * 101 + 2], 0);
}

TEST(Shape2DFillRenderer, FarAndUndefinedCoordinatesAreSafe) {
    CFrame frame;
    frame.AllocateAndBuildRows(32, 32, 32);
    CShape2D huge;
    huge.MoveTo(-1e30f, -1e30f);
    huge.LineTo(1e30f, -1e30f);
    huge.LineTo(1e30f, 1e30f);
    huge.LineTo(-1e30f, 1e30f);
    CShape2DFillRenderer fill;
    fill.m_Shape = &huge;
    fill.m_Color = CColor(255, 0, 0, 255);
    EXPECT_TRUE(fill.Render(&frame));
    EXPECT_EQ(frame.GetRow(16)[4 * 16 + 2], 255);
    CShape2D undefined;
    undefined.MoveTo(NAN, 0);
    undefined.LineTo(10, 10);
    undefined.LineTo(0, 10);
    fill.m_Shape = &undefined;
    EXPECT_TRUE(fill.Render(&frame));

    CFrame wrongDepth;
    wrongDepth.AllocateAndBuildRows(4, 4, 16);
    fill.m_Shape = &huge;
    EXPECT_TRUE(fill.Render(&wrongDepth));
    EXPECT_EQ(wrongDepth.GetRow(1)[1], 0);
}

TEST(Shape2DOutlineRenderer, EqualsTheBlendRuleOverStockCoverage) {
    std::mt19937 random(11);
    for (float width : {1.0f, 2.5f, 6.0f}) {
        CShape2D shape = RandomShape(random, 50.0f);
        CFrame frame, expected;
        frame.AllocateAndBuildRows(64, 64, 32);
        expected.AllocateAndBuildRows(64, 64, 32);
        const uint8_t grey[4] = {40, 40, 40, 255};
        FillWith(frame, grey);
        FillWith(expected, grey);
        CShape2DOutlineRenderer outline;
        outline.m_Shape = &shape;
        outline.m_Width = width;
        outline.m_X = 3.5f;
        outline.m_Color = CColor(250, 200, 10, 180);
        ASSERT_TRUE(frame.BlitTo(&outline));

        agg::path_storage path;
        shape.AppendToPath(path);
        agg::trans_affine transform = agg::trans_affine_translation(3.5, 0);
        agg::conv_transform<agg::path_storage> transformed(path, transform);
        const uint8_t colour[4] = {10, 200, 250, 180};
        ASSERT_NE(BlendAggTracing(expected, transformed, width, colour), 0u);
        EXPECT_EQ(Pixels(frame), Pixels(expected)) << "width " << width;
    }
}

TEST(Shape2DOutlineRenderer, BoundsAndProfileReuse) {
    CShape2D line;
    line.MoveTo(0, 0);
    line.LineTo(10, 0);
    CShape2DOutlineRenderer outline;
    outline.m_Shape = &line;
    outline.m_Width = 0;
    outline.m_CoveredRect.Set(1, 2, 3, 4);
    CFrame frame;
    frame.AllocateAndBuildRows(16, 16, 32);
    EXPECT_FALSE(outline.Render(&frame));
    EXPECT_EQ(outline.m_CoveredRect.left, 1);

    outline.m_Width = 1.5f;
    outline.m_Draw = false;
    EXPECT_TRUE(outline.Render(&frame));
    EXPECT_EQ(outline.m_CoveredRect.left, -2);
    EXPECT_EQ(outline.m_CoveredRect.top, -2);
    EXPECT_EQ(outline.m_CoveredRect.right, 12);
    EXPECT_EQ(outline.m_CoveredRect.bottom, 2);
    EXPECT_EQ(Pixels(frame), std::vector<uint8_t>(16 * 16 * 4, 0));

    outline.m_Draw = true;
    outline.m_Width = 7.25f; // a width no other test uses
    outline.Render(&frame);
    const int before = CShape2DOutlineRenderer::GetProfileBuildCount();
    for (float width : {2.0f, 2.0f, 3.0f, 2.0f}) {
        outline.m_Width = width;
        outline.Render(&frame);
    }
    EXPECT_EQ(CShape2DOutlineRenderer::GetProfileBuildCount() - before, 3);

    CShape2D far;
    far.MoveTo(-3e9f, 8);
    far.LineTo(3e9f, 8);
    outline.m_Shape = &far;
    outline.m_Width = 2;
    outline.m_Color = CColor(255, 255, 255, 255);
    EXPECT_TRUE(outline.Render(&frame));
    EXPECT_GT(frame.GetRow(8)[4 * 8 + 2], 0);
    outline.m_Width = 1e20f;
    EXPECT_TRUE(outline.Render(&frame));
}

TEST(Shape2DOutlineRenderer, AntiAliasedLineOfFrames) {
    CFrame frame, expected;
    frame.AllocateAndBuildRows(20, 20, 32);
    expected.AllocateAndBuildRows(20, 20, 32);
    const CColor colour(255, 128, 0, 200);
    EXPECT_TRUE(DrawAntiAliasedLine(&frame, 2.5f, 3, 17, 15.5f, colour, 2));
    CShape2D line;
    line.MoveTo(2.5f, 3);
    line.LineTo(17, 15.5f);
    CShape2DOutlineRenderer outline;
    outline.m_Shape = &line;
    outline.m_Width = 2;
    outline.m_Color = colour;
    outline.Render(&expected);
    EXPECT_EQ(Pixels(frame), Pixels(expected));
    EXPECT_NE(Pixels(frame), std::vector<uint8_t>(20 * 20 * 4, 0));
    CFrame shallow;
    shallow.AllocateAndBuildRows(4, 4, 16);
    EXPECT_FALSE(DrawAntiAliasedLine(&shallow, 0, 0, 3, 3, colour, 1));
}

struct CTestLine {
    float x0, y0, x1, y1, width;
};

// Draws each line in each colour once (traced and kept), then again at each whole-pixel shift over the background
// (64 x 64): every pixel must be the one AGG's own tracing blends there. Stops at the first difference.
void ExpectLinesAgainEqualTheirTracing(const std::vector<CTestLine>& lines, const std::vector<CColor>& colours,
                                       const std::vector<std::array<int, 2>>& shifts, const CFrame& background) {
    for (const CColor& colour : colours)
        for (const CTestLine& line : lines) {
            CFrame first;
            first.AllocateAndBuildRows(64, 64, 32);
            ASSERT_TRUE(DrawAntiAliasedLine(&first, line.x0, line.y0, line.x1, line.y1, colour, line.width));
            const uint8_t bgra[4] = {colour.m_Blue, colour.m_Green, colour.m_Red, colour.m_Alpha};
            for (const auto& shift : shifts) {
                const float dx = static_cast<float>(shift[0]);
                const float dy = static_cast<float>(shift[1]);
                CFrame frame, expected;
                frame.AllocateAndBuildRows(64, 64, 32);
                expected.AllocateAndBuildRows(64, 64, 32);
                for (int y = 0; y < 64; ++y) {
                    std::copy(background.GetRow(y), background.GetRow(y) + 64 * 4, frame.GetRow(y));
                    std::copy(background.GetRow(y), background.GetRow(y) + 64 * 4, expected.GetRow(y));
                }
                DrawAntiAliasedLine(&frame, line.x0 + dx, line.y0 + dy, line.x1 + dx, line.y1 + dy, colour, line.width);
                BlendAggTracing(expected, line.x0 + dx, line.y0 + dy, line.x1 + dx, line.y1 + dy, line.width, bgra);
                ASSERT_EQ(Pixels(frame), Pixels(expected))
                    << "line from " << line.x0 << "," << line.y0 << " to " << line.x1 << "," << line.y1 << " width "
                    << line.width << " alpha " << int(colour.m_Alpha) << " moved " << shift[0] << "," << shift[1];
            }
        }
}

// A straight line on the 1/256-pixel grid comes again at whole-pixel offsets (inside the frame and across its
// edges) blended from what its first tracing kept: the pixels are those of AGG's own tracing at that place.
TEST(Shape2DOutlineRenderer, LineAgainAtAnotherPixelEqualsItsTracing) {
    CFrame grey;
    grey.AllocateAndBuildRows(64, 64, 32);
    const uint8_t bgra[4] = {40, 40, 40, 255};
    FillWith(grey, bgra);
    ExpectLinesAgainEqualTheirTracing(
        {{10.25f, 5, 50.75f, 5, 1}, {4, 8.5f, 4, 40, 1}, {3.5f, 7.125f, 40, 30.5f, 2.5f}, {20, 20, 20.5f, 20.25f, 1}},
        {CColor(250, 200, 10, 180)}, {{0, 0}, {12, -6}, {-5, 25}, {3, 20}, {-4, -3}}, grey);
}

// The outlines the editor draws around bricks: short straight lines, level, upright, nearly so and slanted, at
// every quarter of a pixel and in several widths and opacities, kept as rows or columns of pixels after their first
// tracing. Drawn again at whole-pixel offsets (across the frame's edges too) over a speckled frame, each pixel is
// the one AGG's own tracing blends there.
TEST(Shape2DOutlineRenderer, LinesKeptAsRowsOrColumnsEqualTheirTracing) {
    std::vector<CTestLine> lines;
    for (float width : {0.5f, 1.0f, 1.5f, 3.0f})
        for (float fraction : {0.0f, 0.25f, 0.5f, 0.75f}) {
            const float a = 6.0f + fraction;
            lines.push_back({a, a, a + 36.0f, a, width});                 // level
            lines.push_back({a + 36.0f, a + 17.0f, a, a + 17.0f, width}); // level, drawn right to left
            lines.push_back({a, a, a, a + 18.0f, width});                 // upright
            lines.push_back({a + 3.0f, a + 20.0f, a + 3.0f, a, width});   // upright, drawn upwards
            lines.push_back({a, a, a + 40.0f, a + 1.0f, width});          // nearly level
            lines.push_back({a, a, a + 2.0f, a + 30.0f, width});          // nearly upright
            lines.push_back({a, a, a + 20.0f, a + 20.0f, width});         // slanted
            lines.push_back({a, a, a + 1.0f, a, width});                  // one pixel
        }
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    CFrame speckled;
    speckled.AllocateAndBuildRows(64, 64, 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * 4; ++x)
            speckled.GetRow(y)[x] = static_cast<uint8_t>(x % 4 == 3 ? 255 : byte(random));
    const int regroupedBefore = CShape2DOutlineRenderer::GetRegroupedLineCount();
    // Across each edge of the frame, but not so far beyond it that the line is first cut to the frame.
    ExpectLinesAgainEqualTheirTracing(lines,
                                      {CColor(255, 255, 255, 255), CColor(250, 200, 10, 180), CColor(30, 90, 240, 37)},
                                      {{0, 0}, {-8, 2}, {19, 2}, {3, -8}, {-8, 30}}, speckled);
    // The level and upright lines at least were kept regrouped, so the drawings above went through the rows and
    // columns (a line traced before this test was kept as it is and is not counted).
    EXPECT_GE(CShape2DOutlineRenderer::GetRegroupedLineCount() - regroupedBefore, 16);
}

// Past the bound of kept lines they are all forgotten and traced anew: a line drawn just before, and found again
// among the lines last used, is traced again afterwards and still blends AGG's own pixels.
TEST(Shape2DOutlineRenderer, LinesAgainAfterTheKeptOnesWereForgottenEqualTheirTracing) {
    const CColor colour(250, 200, 10, 180);
    const uint8_t bgra[4] = {10, 200, 250, 180};
    CFrame scratch;
    scratch.AllocateAndBuildRows(64, 64, 32);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(DrawAntiAliasedLine(&scratch, 7.5f, 9.25f, 41.5f, 9.25f, colour, 1));
        ASSERT_TRUE(DrawAntiAliasedLine(&scratch, 9.5f, 9.25f, 43.5f, 9.25f, colour, 1));
        // More lines of their own than are kept: every line is forgotten at least once.
        for (int i = 0; i < 1100; ++i)
            DrawAntiAliasedLine(&scratch, 2.0f, 2.0f, 2.0f + static_cast<float>(i % 50) + 1.0f / 256.0f * (i / 50 + 1),
                                3.0f, colour, 1);
        CFrame frame, expected;
        frame.AllocateAndBuildRows(64, 64, 32);
        expected.AllocateAndBuildRows(64, 64, 32);
        DrawAntiAliasedLine(&frame, 8.5f, 20.25f, 42.5f, 20.25f, colour, 1);
        BlendAggTracing(expected, 8.5f, 20.25f, 42.5f, 20.25f, 1, bgra);
        ASSERT_EQ(Pixels(frame), Pixels(expected)) << "round " << round;
    }
}

} // namespace
