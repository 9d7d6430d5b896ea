// The overlays' text drawer over the font list: fonts found by index, boxes anchored by their justification,
// and an index outside the list measured as nothing and drawn as nothing.
#include "engine/shapes/FontOverlayTextDrawer.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "engine/shapes/FontList.h"
#include "tests/engine/shapes/FontTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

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

// A value from outside in a field of a page's line: what fits after the words before it, cut short with "...",
// on one line whatever its length.
TEST_F(FontOverlayTextDrawerTest, AValueFromOutsideFitsOnTheLineOfItsField) {
    CFrameOverlayOptions page;
    page.m_TextFont = m_Index;
    auto* line = new CFrameOverlayTextOverlay;
    line->m_ID = "Line";
    line->m_Font = m_Index;
    line->m_Width = 200;
    line->m_Text = "abc %s[Number]: %s[Name]";
    page.AddOverlay(line);
    CTextSubstitutionList before;
    before.AddString(CJString("%s[Number]"), CJString("a"));
    std::string name;
    while (name.size() < 1000000)
        name += "xyz ";
    const CJString value(name.c_str());
    struct CCase {
        const char* m_Overlay;
        const char* m_Lead;
    };
    for (const CCase& c : {CCase{"Line", ""}, CCase{"Line", "a - "}, CCase{"No Such Line", ""}}) {
        SCOPED_TRACE(c.m_Overlay + std::string(" / ") + c.m_Lead);
        const std::string fitted =
            FitValueToOverlayLine(&page, c.m_Overlay, "%s[Name]", value, before, 150, CJString(c.m_Lead)).GetText();
        ASSERT_GT(fitted.size(), std::string(c.m_Lead).size() + 6);
        EXPECT_EQ(fitted.substr(0, std::string(c.m_Lead).size() + 4), std::string(c.m_Lead) + "xyz ");
        EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
        // As drawn, one line: the overlay's, after the words before the field, or the fallback width.
        CTextSubstitutionList all = before;
        all.AddString(CJString("%s[Name]"), CJString(fitted.c_str()));
        if (std::string(c.m_Overlay) == "Line")
            EXPECT_EQ(m_Drawer.MeasureWrapped(m_Index, all.Apply(line->m_Text), 200, 2), 8 + 2);
        else
            EXPECT_LT(m_Drawer.GetTextWidth(m_Index, CJString(fitted.c_str())), 150);
    }
    // A short value is kept whole; a page with no font shows nothing.
    EXPECT_STREQ(FitValueToOverlayLine(&page, "Line", "%s[Name]", CJString("xyz"), before, 150).GetText(), "xyz");
    line->m_Font = -1;
    page.m_TextFont = -1;
    EXPECT_TRUE(FitValueToOverlayLine(&page, "Line", "%s[Name]", value, before, 150).IsEmpty());
}

} // namespace
