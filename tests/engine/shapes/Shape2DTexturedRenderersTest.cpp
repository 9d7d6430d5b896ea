// Textured fill and outline: the fill equals the blend rule applied to stock AGG coverage (edge runs included),
// wrapping and mirroring of the texture, ribbon thickness and bounds, and texture conversion.
#include "engine/shapes/Shape2DTexturedOutlineRenderer.h"
#include "engine/shapes/Shape2DTexturedShapeRenderer.h"

#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"

#include <agg_color_rgba.h>
#include <agg_conv_transform.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <gtest/gtest.h>

#include <cstring>

#include <random>
#include <vector>

using Harvelton::CShape2D;

namespace {

// Records the per-pixel coverage that stock AGG gives.
class CCoverageMap {
public:
    using color_type = agg::rgba8;
    using value_type = agg::int8u;
    using row_data = agg::rendering_buffer::row_data;
    // Coverage starts at 0, so pixels the rasteriser never touches count as uncovered.
    // renderer_base clips spans to width() and height(), which keeps the index y * m_W + x in
    // range.
    CCoverageMap(int w, int h) : m_W(w), m_H(h), m_Covers(size_t(w * h), 0) {}
    unsigned width() const { return unsigned(m_W); }
    unsigned height() const { return unsigned(m_H); }
    // The colour is ignored; each pixel's slot is overwritten with its own coverage value.
    void blend_solid_hspan(int x, int y, unsigned n, const color_type&, const agg::int8u* covers) {
        for (unsigned i = 0; i < n; ++i)
            m_Covers[size_t(y * m_W + x + int(i))] = covers[i];
    }
    // Solid runs inside the shape arrive here with one coverage value shared by all n pixels.
    void blend_hline(int x, int y, unsigned n, const color_type&, agg::int8u cover) {
        for (unsigned i = 0; i < n; ++i)
            m_Covers[size_t(y * m_W + x + int(i))] = cover;
    }
    int m_W, m_H;
    std::vector<int> m_Covers;
};

// The fixed seed makes the texels the same on every run; each colour channel keeps the low 8 bits
// of a random word, and alpha is opaque.
void MakeTexture(CFrame& texture, int w, int h) {
    texture.AllocateAndBuildRows(w, h, 32);
    std::mt19937 random(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = texture.GetRow(y) + 4 * x;
            p[0] = uint8_t(random());
            p[1] = uint8_t(random());
            p[2] = uint8_t(random());
            p[3] = 255;
        }
}

CShape2D Rectangle(float l, float t, float r, float b) {
    CShape2D shape;
    shape.MoveTo(l, t);
    shape.LineTo(r, t);
    shape.LineTo(r, b);
    shape.LineTo(l, b);
    shape.ClosePath();
    return shape;
}

TEST(Shape2DTexturedShapeRenderer, EqualsTheBlendRuleOverStockCoverage) {
    CFrame texture;
    MakeTexture(texture, 8, 8);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(0, 40);
    // One axis-aligned rectangle with fractional edges and two random closed shapes made of
    // quadratic curves exercise both solid runs and partly covered edge pixels.
    CShape2D shapes[3] = {Rectangle(2, 10.5f, 38, 20.25f), CShape2D(), CShape2D()};
    for (int s = 1; s < 3; ++s) {
        shapes[s].MoveTo(coordinate(random), coordinate(random));
        for (int i = 0; i < 4; ++i)
            shapes[s].AddQuadraticXY(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
        shapes[s].ClosePath();
    }
    for (CShape2D& shape : shapes) {
        CFrame frame;
        frame.AllocateAndBuildRows(48, 48, 32);
        frame.Fill(CColor(20, 40, 60, 255));
        CShape2DTexturedShapeRenderer fill;
        fill.m_Texture = &texture;
        fill.m_Shape = &shape;
        // The shape moves 1.5 pixels to the right, but the texture lookup below ignores m_X and
        // uses only the texture offsets.
        fill.m_X = 1.5f;
        fill.m_TextureOffsetX = 3;
        fill.m_TextureOffsetY = 5;
        ASSERT_TRUE(frame.BlitTo(&fill));

        agg::path_storage path;
        shape.AppendToPath(path);
        // The stock path gets the same 1.5 translation, so its coverage lines up with the rendered
        // pixels.
        agg::trans_affine transform = agg::trans_affine_translation(1.5, 0);
        agg::conv_transform<agg::path_storage> transformed(path, transform);
        agg::rasterizer_scanline_aa<> rasteriser;
        agg::scanline_u8 scanline;
        CCoverageMap map(48, 48);
        agg::renderer_base<CCoverageMap> base(map);
        rasteriser.add_path(transformed);
        agg::render_scanlines_aa_solid(rasteriser, scanline, base, agg::rgba8(0, 0, 0));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const int k = map.m_Covers[size_t(y * 48 + x)];
                // Offsets 3 and 5 mean that pixel (x, y) samples texel ((x + 3) % 8, (y + 5) % 8)
                // of the 8 × 8 texture.
                const uint8_t* t = texture.GetRow((y + 5) % 8) + 4 * ((x + 3) % 8);
                // The background filled with CColor(20, 40, 60, 255) reads back with its first and
                // third channels swapped.
                uint8_t expected[4] = {60, 40, 20, 255};
                // w scales coverage by 255. Coverage of 251 or more (w above 64004) takes the
                // texel outright, and 4 or less (w up to 1020) leaves the background. Between
                // those, each colour channel moves toward the texel by w / 65536 of the
                // difference.
                const int w = 255 * k;
                // Example: coverage 128 gives w 32640; for texel 200 over background 60 the sum is
                // 140 × 32640 + 60 × 65536 = 8501760, and integer division by 65536 yields 129.
                if (w > 64004)
                    std::copy(t, t + 4, expected);
                else if (w > 1020)
                    for (int i = 0; i < 3; ++i)
                        expected[i] = uint8_t((t[i] * w - expected[i] * w + expected[i] * 65536) / 65536);
                const uint8_t* p = frame.GetRow(y) + 4 * x;
                ASSERT_TRUE(std::equal(p, p + 4, expected)) << x << "," << y << " cover " << k;
            }
    }
}

TEST(Shape2DTexturedShapeRenderer, RepeatsAndReflects) {
    CFrame texture;
    MakeTexture(texture, 8, 8);
    CShape2D all = Rectangle(0, 0, 32, 32);
    for (bool reflect : {false, true}) {
        CFrame frame;
        frame.AllocateAndBuildRows(32, 32, 32);
        CShape2DTexturedShapeRenderer fill;
        fill.m_Texture = &texture;
        fill.m_Shape = &all;
        // The value 4 in m_Flags turns on mirroring, as the reflect loop variable selects.
        fill.m_Flags = reflect ? 4 : 0;
        ASSERT_TRUE(fill.Render(&frame));
        for (int x = 0; x < 32; ++x) {
            const int copy = x / 8, within = x % 8;
            // With mirroring, every odd copy of the 8-pixel-wide texture runs backwards: x 13 is
            // copy 1 at offset 5, so it shows column 2.
            const int column = reflect && (copy % 2 == 1) ? 7 - within : within;
            const uint8_t* expected = texture.GetRow(2) + 4 * column;
            const uint8_t* p = frame.GetRow(2) + 4 * x;
            EXPECT_TRUE(std::equal(p, p + 4, expected)) << x << (reflect ? " reflect" : "");
        }
    }
}

// A texture of another depth is sampled from a 32-bit copy: the texture (a list's shared frame) keeps its depth
// and pixels, and its transparent value stays transparent.
TEST(Shape2DTexturedShapeRenderer, SamplesOtherDepthsWithoutChangingTheTexture) {
    InitColorTables();
    CFrame texture;
    texture.AllocateAndBuildRows(4, 4, 16);
    for (int y = 0; y < 4; ++y) {
        // 0xF800 sets the top five bits of a 16-bit pixel; it is written into columns 2 and 3 of
        // each row.
        const uint16_t red = 0xF800;
        std::memcpy(texture.GetRow(y) + 2 * 2, &red, 2); // columns 0 and 1 keep the transparent value 0
        std::memcpy(texture.GetRow(y) + 3 * 2, &red, 2);
    }
    CShape2D all = Rectangle(0, 0, 4, 4);
    CFrame frame;
    frame.AllocateAndBuildRows(4, 4, 32);
    CShape2DTexturedShapeRenderer fill;
    fill.m_Texture = &texture;
    fill.m_Shape = &all;
    EXPECT_TRUE(fill.Render(&frame));
    EXPECT_EQ(texture.GetBitDepth(), 16);
    EXPECT_EQ(frame.GetRow(1)[4 * 0 + 3], 0) << "the transparent value draws nothing";
    // The 16-bit value shows up at full intensity in the third byte and is fully opaque.
    EXPECT_EQ(frame.GetRow(1)[4 * 3 + 2], 255);
    EXPECT_EQ(frame.GetRow(1)[4 * 3 + 3], 255);
    fill.m_Shape = nullptr;
    // Without a shape there is nothing to fill, and Render fails.
    EXPECT_FALSE(fill.Render(&frame));
}

// Counts the rows whose alpha byte at column x is not zero, that is, how thick the drawn ribbon is
// at that column.
int RibbonRows(const CFrame& frame, int x) {
    int rows = 0;
    for (int y = 0; y < frame.GetHeight(); ++y)
        rows += frame.GetRow(y)[4 * x + 3] != 0;
    return rows;
}

TEST(Shape2DTexturedOutlineRenderer, RibbonThicknessAndBounds) {
    CFrame texture;
    MakeTexture(texture, 8, 16);
    CShape2D line;
    line.MoveTo(0, 32);
    line.LineTo(64, 32);
    for (float scale : {1.0f, 2.0f}) {
        CFrame frame;
        frame.AllocateAndBuildRows(64, 64, 32);
        CShape2DTexturedOutlineRenderer outline;
        outline.m_Texture = &texture;
        outline.m_Shape = &line;
        outline.m_WidthScale = scale;
        ASSERT_TRUE(outline.Render(&frame));
        // At scale 1 the covered rectangle reaches 8 pixels above the line at y 32 and 8 pixels
        // before its start; at scale 2 it reaches 16.
        EXPECT_EQ(outline.m_CoveredRect.top, 32 - (scale == 1.0f ? 8 : 16));
        EXPECT_EQ(outline.m_CoveredRect.left, scale == 1.0f ? -8 : -16);
        EXPECT_GE(RibbonRows(frame, 32), 16);
        EXPECT_LE(RibbonRows(frame, 32), 18);
    }
    CFrame frame;
    frame.AllocateAndBuildRows(64, 64, 32);
    CShape2DTexturedOutlineRenderer hidden;
    hidden.m_Texture = &texture;
    hidden.m_Shape = &line;
    // A colour with zero alpha still renders successfully and still records bounds (bottom 32 +
    // 8), but it writes no visible pixel.
    hidden.m_Color = CColor(255, 255, 255, 0);
    EXPECT_TRUE(hidden.Render(&frame));
    EXPECT_EQ(hidden.m_CoveredRect.bottom, 40);
    EXPECT_EQ(RibbonRows(frame, 32), 0);
    hidden.m_WidthScale = 0;
    // A zero width scale makes Render fail, while a huge one with an opaque colour still succeeds.
    EXPECT_FALSE(hidden.Render(&frame));
    hidden.m_WidthScale = 1e30f;
    hidden.m_Color = CColor(255, 255, 255, 255);
    EXPECT_TRUE(hidden.Render(&frame));
}

} // namespace
