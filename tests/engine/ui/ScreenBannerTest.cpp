// The screen banner: its text box in the area, the timed fade at the end and hiding by a blank text.
#include "engine/ui/ScreenBanner.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>

namespace {

bool TestLook(CScreenBannerLook& look) {
    look.m_Font = GetUiTestFont();
    look.m_SkinTheme = 0;
    look.m_DisplayTime = 4.0f;
    look.m_FadeTime = 0.5f;
    return true;
}

class ScreenBannerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreenBannerLookFunction(TestLook);
        m_Banner.SetArea(CIntRect{100, 50, 500, 350});
    }
    void TearDown() override {
        SetScreenBannerLookFunction(nullptr);
        UiTest::TearDown();
    }
    CScreenBanner m_Banner;
};

TEST_F(ScreenBannerTest, TheBoxIsCentredInTheArea) {
    m_Banner.SetText(CJString("Hello"));
    EXPECT_FLOAT_EQ(m_Banner.GetSecondsLeft(), 4.0f) << "the look's display time";
    const int width = GetUiTestFont()->GetTextWidth(CJString("Hello"));
    const int height = GetUiTestFont()->GetAscent() + 2;
    const CIntRect& box = m_Banner.GetBox();
    EXPECT_EQ(box.Width(), width);
    EXPECT_EQ(box.Height(), height);
    EXPECT_EQ(box.left, 100 + (400 - width) / 2);
    EXPECT_EQ(box.top, 50 + 150 - height / 2);
    m_Banner.SetText(CJString("Hello"), 2.0f, 20);
    EXPECT_FLOAT_EQ(m_Banner.GetSecondsLeft(), 2.0f);
    EXPECT_EQ(m_Banner.GetBox().top, 50 + 20 - height / 2);
}

TEST_F(ScreenBannerTest, LongTextIsWrappedToTheArea) {
    CJString text;
    for (int i = 0; i < 30; ++i)
        text += "word ";
    m_Banner.SetText(text);
    EXPECT_LE(m_Banner.GetBox().Width(), 400);
    EXPECT_GT(m_Banner.GetText().CountChar('\n'), 0);
}

// A level's name may be of any length: the banner keeps to at most three lines of its area, and to the lines the
// area holds, the last cut short with "..." (a name of a million characters covered the whole play area).
TEST_F(ScreenBannerTest, ALongTextKeepsToThreeLinesTheLastCutShort) {
    std::string words;
    words.reserve(1000000);
    while (words.size() < 1000000)
        words += "word ";
    const int pitch = GetUiTestFont()->GetAscent() + 2;
    struct CCase {
        int m_AreaHeight;
        int m_Lines;
    };
    for (const CCase& c : {CCase{300, 3}, CCase{2 * pitch + 1, 2}, CCase{1, 1}}) {
        m_Banner.SetArea(CIntRect{100, 50, 500, 50 + c.m_AreaHeight});
        m_Banner.SetText(CJString(words.c_str()));
        const std::string shown = m_Banner.GetText().GetText();
        EXPECT_EQ(m_Banner.GetText().CountLines(), c.m_Lines) << c.m_AreaHeight;
        EXPECT_EQ(m_Banner.GetBox().Height(), c.m_Lines * pitch) << c.m_AreaHeight;
        EXPECT_LE(m_Banner.GetBox().Width(), 400);
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(0, 5), "word ");
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    }
    // A text that fits keeps every line.
    m_Banner.SetArea(CIntRect{100, 50, 500, 350});
    m_Banner.SetText(CJString("one\ntwo\nthree"));
    EXPECT_STREQ(m_Banner.GetText().GetText(), "one\ntwo\nthree");
}

TEST_F(ScreenBannerTest, FadesOverTheLastHalfSecond) {
    m_Banner.SetText(CJString("Hi"), 4.0f);
    struct Step {
        float seconds;
        float opacity;
    };
    for (const Step& step : {Step{3.0f, 1.0f}, Step{0.5f, 1.0f}, Step{0.25f, 0.5f}, Step{0.125f, 0.25f}}) {
        m_Banner.Update(step.seconds);
        EXPECT_NEAR(m_Banner.GetOpacity(), step.opacity, 1e-4);
    }
    m_Banner.Update(0.5f);
    EXPECT_FLOAT_EQ(m_Banner.GetSecondsLeft(), 0.0f);
    EXPECT_TRUE(m_Banner.GetText().IsEmpty());
}

TEST_F(ScreenBannerTest, BlankTextHidesAtOnce) {
    m_Banner.SetText(CJString("Hi"));
    m_Banner.SetText(CJString("  \t "));
    EXPECT_FLOAT_EQ(m_Banner.GetSecondsLeft(), 0.0f);
    EXPECT_TRUE(m_Banner.GetText().IsEmpty());
}

TEST_F(ScreenBannerTest, DrawsAPanelBehindTheTextWhileShown) {
    m_Frame.Fill(CColor(0, 0, 0, 255));
    m_Banner.Draw(&m_Frame);
    EXPECT_EQ(Pixel(300, 200), 0u) << "nothing while hidden";
    m_Banner.SetText(CJString("Hi"));
    m_Banner.Draw(&m_Frame);
    const CIntRect& box = m_Banner.GetBox();
    // The panel's bevel lightens its edge, a margin outside the text.
    CJWindow probe(nullptr);
    const int margin = probe.GetMargin();
    EXPECT_NE(Pixel(box.left - margin, box.top - margin), 0u);
    EXPECT_EQ(Pixel(box.left - margin - 1, box.top - margin - 1), 0u);
}

TEST_F(ScreenBannerTest, TheInstanceIsOne) {
    EXPECT_EQ(&GetScreenBannerInstance(), &GetScreenBannerInstance());
}

} // namespace
