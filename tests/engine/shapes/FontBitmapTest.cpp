// Tests of bitmap fonts: the marker and cell layout of the glyph image, and the glyph frames cut from it.
#include "engine/shapes/FontBitmap.h"

#include "tests/engine/shapes/FontTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace {

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new FontTestEnvironment);

// Marker positions of an imagined image.
struct CMarkers {
    std::set<std::pair<int, int>> m_Points;
    std::function<bool(int, int)> Query() const {
        return [this](int x, int y) { return m_Points.count({x, y}) != 0; };
    }
};

TEST(BitmapFontLayoutTest, FixedWidthCellsAreTheWidthDividedByTheCount) {
    // 190 pixels for the 94 codes 32 to 125: cells of 2 pixels.
    CBitmapFontLayout layout;
    ASSERT_TRUE(LayoutBitmapFont(190, 16, 32, 125, true, CMarkers().Query(), layout));
    EXPECT_EQ(layout.m_CellWidth, 2);
    EXPECT_EQ(layout.m_LineHeight, 16);
    EXPECT_EQ(layout.m_Top, 0);
    EXPECT_EQ(layout.m_GlyphHeight, 16);
    ASSERT_EQ(layout.m_Cells.size(), 94u);
    EXPECT_EQ(layout.m_Cells[0].m_Left, 0);
    EXPECT_EQ(layout.m_Cells[0].m_Right, 2);
    EXPECT_EQ(layout.m_Cells[93].m_Left, 186);
    EXPECT_EQ(layout.m_Cells[93].m_Right, 188);
    EXPECT_FALSE(layout.m_Cells[93].m_Blank);
}

TEST(BitmapFontLayoutTest, VerticalMetricsFromTheFirstColumn) {
    struct CCase {
        std::set<std::pair<int, int>> m_Column;
        int m_Height;
        int m_Top;
        int m_LineHeight;
    };
    const CCase cases[] = {
        {{{0, 2}, {0, 14}}, 20, 2, 14}, // top and baseline markers
        {{}, 20, 0, 19},                // no marker: top 0, line height H - 1
        {{{0, 0}, {0, 7}}, 20, 0, 7},   // a marker in the corner is the top line
        {{{0, 12}}, 20, 0, 12},         // a lone marker below the middle is the baseline
        {{{0, 5}}, 20, 5, 19},          // a lone marker above the middle is the top; no baseline below it
    };
    for (const CCase& c : cases) {
        CMarkers markers{c.m_Column};
        markers.m_Points.insert({4, c.m_Height - 1});
        CBitmapFontLayout layout;
        ASSERT_TRUE(LayoutBitmapFont(10, c.m_Height, 65, 65, false, markers.Query(), layout));
        EXPECT_EQ(layout.m_Top, c.m_Top);
        EXPECT_EQ(layout.m_LineHeight, c.m_LineHeight);
        EXPECT_EQ(layout.m_GlyphHeight, c.m_Height - 1);
    }
}

TEST(BitmapFontLayoutTest, BottomRowMarkersEndEachGlyph) {
    // Markers at 5, 9 and 10: glyphs 1..5, 5..9, 9..10 (adjacent markers give one column), then past the end.
    CMarkers markers{{{5, 7}, {9, 7}, {10, 7}}};
    CBitmapFontLayout layout;
    ASSERT_TRUE(LayoutBitmapFont(14, 8, 65, 69, false, markers.Query(), layout));
    ASSERT_EQ(layout.m_Cells.size(), 5u);
    const int expected[][2] = {{1, 5}, {5, 9}, {9, 10}, {10, 14}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(layout.m_Cells[i].m_Blank) << i;
        EXPECT_EQ(layout.m_Cells[i].m_Left, expected[i][0]) << i;
        EXPECT_EQ(layout.m_Cells[i].m_Right, expected[i][1]) << i;
    }
    // The left edge reached the last column: the rest is blank.
    EXPECT_TRUE(layout.m_Cells[4].m_Blank);
}

TEST(BitmapFontLayoutTest, LastCodeBeforeFirstBuildsNothing) {
    CBitmapFontLayout layout;
    EXPECT_FALSE(LayoutBitmapFont(100, 10, 90, 40, true, CMarkers().Query(), layout));
    EXPECT_TRUE(layout.m_Cells.empty());
    EXPECT_FALSE(LayoutBitmapFont(0, 10, 32, 40, true, CMarkers().Query(), layout));

    CFontBitmap font;
    font.m_FirstCode = 90;
    font.m_LastCode = 40;
    CFrame image;
    image.AllocateAndBuildRows(100, 10, 32);
    font.BuildGlyphs(&image);
    for (size_t i = 0; i < font.GetGlyphCount(); ++i)
        EXPECT_EQ(font.m_Glyphs[i].m_Frame, nullptr);
}

TEST(BitmapFontTest, GlyphsAreCutFromTheImageWithTheirOffsetAndAdvance) {
    std::unique_ptr<CFrame> image(MakeTestFontImage('A', 'C', [](uint32_t code) { return int(code - 'A') + 3; }));
    CFontBitmap font;
    font.m_FirstCode = 'A';
    font.m_LastCode = 'C';
    font.BuildGlyphs(image.get());
    EXPECT_EQ(font.m_LineHeight, 10);
    EXPECT_EQ(font.GetAscent(), 8); // baseline 10 minus top line 2
    for (uint32_t code = 'A'; code <= 'C'; ++code) {
        SCOPED_TRACE(code);
        const CFontGlyph& glyph = font.m_Glyphs[code];
        ASSERT_NE(glyph.m_Frame, nullptr);
        EXPECT_EQ(glyph.m_Advance, int(code - 'A') + 3);
        EXPECT_EQ(glyph.m_Frame->GetHeight(), 12);
        EXPECT_EQ(glyph.m_Frame->GetOffsetY(), -2);
        EXPECT_EQ(glyph.m_VisibleBottom, 12);
        // The glyph's pixels are its own colour from the top line down; nothing above it.
        CColor colour;
        glyph.m_Frame->GetPixelColor(0, 0, colour);
        EXPECT_EQ(colour.m_Red, code);
        EXPECT_EQ(colour.m_Alpha, 255);
        glyph.m_Frame->GetPixelColor(glyph.m_Advance - 1, 9, colour);
        EXPECT_EQ(colour.m_Red, code);
        glyph.m_Frame->GetPixelColor(0, -1, colour);
        EXPECT_EQ(colour.m_Alpha, 0);
    }
    EXPECT_EQ(font.m_Glyphs['D'].m_Frame, nullptr);
    // Clearing keeps a bitmap font's glyphs and line height.
    font.ClearGlyphs();
    EXPECT_NE(font.m_Glyphs['A'].m_Frame, nullptr);
    EXPECT_EQ(font.m_LineHeight, 10);
}

TEST(BitmapFontTest, NarrowFixedImageLeavesTheLastGlyphsBlank) {
    // 7 codes in 10 columns: cells of 1; the left edge reaches column 9 (W - 1) at the tenth code.
    CFrame image;
    image.AllocateAndBuildRows(10, 4, 32);
    image.Fill(CColor(1, 2, 3, 255));
    CFontBitmap font;
    font.m_FirstCode = 65;
    font.m_LastCode = 74;
    font.m_FixedWidth = true;
    font.BuildGlyphs(&image);
    EXPECT_EQ(font.m_LineHeight, 4);
    for (uint32_t code = 65; code <= 74; ++code) {
        SCOPED_TRACE(code);
        ASSERT_NE(font.m_Glyphs[code].m_Frame, nullptr);
        EXPECT_EQ(font.m_Glyphs[code].m_Advance, 1);
        EXPECT_EQ(font.m_Glyphs[code].m_Frame->GetHeight(), 4);
        EXPECT_EQ(font.m_Glyphs[code].m_VisibleBottom, code < 74 ? 4 : 0) << "the last cell is blank";
    }
}

// A bitmap font made in memory, as the object editor makes one, has no file to name its image after: it cuts no
// glyphs instead of looking up an empty name, which ended the program with a missing-file report.
class BitmapFontDeathTest : public FontDataFolderTest {};

TEST_F(BitmapFontDeathTest, AFontNotReadFromAFileCutsNoGlyphsAndGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CFontBitmap font;
            font.m_FirstCode = 'A';
            font.m_LastCode = 'C';
            // Its codes come from its TrueType face, as the codes outside the range do.
            CFontGlyph* glyph = font.GetGlyph('B');
            std::_Exit(glyph != nullptr && glyph->m_Frame != nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
