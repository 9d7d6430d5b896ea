// The frame-rate readout's text and background colour.
#include "engine/app/GameBase.h"

#include "engine/frames/Color.h"
#include "engine/object/JString.h"
#include "engine/shapes/FontBitmap.h"
#include "tests/engine/shapes/FontTestHelpers.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(GameBaseTest, TheReadoutShowsEachRateWithOneDecimal) {
    // As "%3.1f" rounds: 123.45f is 123.4499..., and 2.25 is a tie that goes to the even digit.
    EXPECT_STREQ(FormatFrameRateReadout(60.0f, 123.45f, 7.06f, 0.0f).GetText(), "U:60.0 D:123.4 P:7.1 A:0.0 FPS");
    // The process locale has no say in the decimal point.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_STREQ(FormatFrameRateReadout(1.5f, 2.25f, 3.0f, 59.96f).GetText(), "U:1.5 D:2.2 P:3.0 A:60.0 FPS");
    if (german)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(GameBaseTest, TheReadoutTurnsRedAsTheRealFrameRateDropsBelowForty) {
    const struct {
        float all;
        int red;
        int blue;
    } cases[] = {{60.0f, 0, 1}, {40.0f, 0, 1}, {39.0f, 25, 0}, {35.0f, 127, 0}, {30.0f, 255, 0}, {12.0f, 255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.all);
        const CColor colour = GetFrameRateReadoutColour(c.all);
        EXPECT_EQ(colour.m_Red, c.red);
        EXPECT_EQ(colour.m_Green, 0);
        EXPECT_EQ(colour.m_Blue, c.blue);
        EXPECT_EQ(colour.m_Alpha, 255);
    }
}

TEST(GameBaseTest, TheReadoutBoxIsOneLineOfTheFontHighAndCentred) {
    std::unique_ptr<CFontBitmap> font = MakeTestFont();
    font->m_PointSize = 18.5f;
    const CJString text = FormatFrameRateReadout(60.0f, 60.0f, 60.0f, 60.0f);
    const CIntRect box = GetFrameRateReadoutBox(*font, text, 800);
    // A line of the font: the descenders of "p" and the like lie inside the box, not under it.
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.Height(), 19);
    EXPECT_NE(box.Height(), font->GetAscent());
    EXPECT_EQ(box.Width(), text.GetLength() * font->GetCharWidth('X'));
    EXPECT_EQ(box.left, (800 - box.Width()) / 2);
}

} // namespace
