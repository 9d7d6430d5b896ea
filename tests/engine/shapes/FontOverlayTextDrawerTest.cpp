// The overlays' text drawer over the font list: fonts found by index, boxes anchored by their justification,
// and an index outside the list measured as nothing and drawn as nothing.
#include "engine/shapes/FontOverlayTextDrawer.h"

#include "engine/shapes/FontList.h"
#include "tests/engine/shapes/FontTestHelpers.h"

#include <gtest/gtest.h>

namespace {

class FontOverlayTextDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetFontList().RemoveAll();
        m_Index = GetFontList().AddObject(MakeTestFont().release(), CJString("Overlay Test Font"));
    }
    void TearDown() override { GetFontList().RemoveAll(); }

    static std::vector<int> DrawnXs(const CRecordingFrame& frame) {
        std::vector<int> xs;
        for (const CRecordingFrame::CDraw& draw : frame.m_Draws)
            xs.push_back(draw.m_X);
        return xs;
    }

    CFontOverlayTextDrawer m_Drawer;
    int m_Index = -1;
};

TEST_F(FontOverlayTextDrawerTest, BoxesAreAnchoredByTheirJustification) {
    struct CCase {
        int32_t m_Justification;
        std::vector<int> m_Xs;
    };
    // "ab" is 28 pixels wide in a 100-pixel box starting at 10.
    const CCase cases[] = {
        {kOverlayJustifyLeft, {10, 24}}, {kOverlayJustifyCenter, {46, 60}}, {kOverlayJustifyRight, {82, 96}}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Justification);
        CRecordingFrame frame;
        m_Drawer.DrawWrapped(&frame, m_Index, 10, 5, CJString("ab"), 100, 0, c.m_Justification);
        EXPECT_EQ(DrawnXs(frame), c.m_Xs);
    }
}

TEST_F(FontOverlayTextDrawerTest, MeasuresThroughTheFont) {
    EXPECT_EQ(m_Drawer.GetAscent(m_Index), 8);
    EXPECT_EQ(m_Drawer.GetLineHeight(m_Index), 10);
    EXPECT_EQ(m_Drawer.GetTextWidth(m_Index, CJString("ab\nabcd")), 56);
    // Two words that do not fit one 40-pixel line make two lines of ascent plus gap.
    EXPECT_EQ(m_Drawer.MeasureWrapped(m_Index, CJString("abc abc"), 50, 2), 2 * (8 + 2));
}

TEST_F(FontOverlayTextDrawerTest, UnknownFontsMeasureAndDrawNothing) {
    for (int32_t font : {-1, m_Index + 1, 1000}) {
        EXPECT_EQ(m_Drawer.GetAscent(font), 0);
        EXPECT_EQ(m_Drawer.GetTextWidth(font, CJString("ab")), 0);
        EXPECT_EQ(m_Drawer.MeasureWrapped(font, CJString("ab"), 100, 0), 0);
        CRecordingFrame frame;
        m_Drawer.DrawWrapped(&frame, font, 0, 0, CJString("ab"), 100, 0, kOverlayJustifyLeft);
        EXPECT_TRUE(frame.m_Draws.empty());
    }
}

} // namespace
