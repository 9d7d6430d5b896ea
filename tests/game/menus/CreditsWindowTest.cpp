// The credits roll: the lines a file gives, the scroll position and the fades as functions of the clock, the
// underlined headings, the loop, the empty roll of a missing or empty file, and the window around it.
#include "game/menus/CreditsWindow.h"

#include "engine/app/GameBase.h"
#include "engine/ui/JButton.h"
#include "engine/ui/ScreenWindow.h"
#include "tests/TestFolder.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

uint64_t g_Now = 100000;
uint64_t TestClock() {
    return g_Now;
}

class CreditsWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_Now = 100000;
        SetGameClock(TestClock);
    }
    void TearDown() override {
        SetGameClock(nullptr);
        UiTest::TearDown();
    }
    std::string Write(const std::string& text) {
        m_Folder.WriteFile("Credits.txt", text);
        return m_Folder.Path("Credits.txt");
    }
    // The number of pixels of the frame that are not black.
    int LitPixels() const {
        int lit = 0;
        for (int y = 0; y < m_Frame.GetHeight(); ++y)
            for (int x = 0; x < m_Frame.GetWidth(); ++x)
                lit += Pixel(x, y) != 0;
        return lit;
    }
    CTestFolder m_Folder;
};

TEST_F(CreditsWindowTest, CommentsAreSkippedAndEveryOtherLineIsOneFontHigh) {
    CFont* font = GetUiTestFont();
    CCreditRoll roll(Write("// made by us\r\n_Team\r\nCode~Someone\r\n\r\n+Fonts\r\nFRAME:No Such Picture\r\n").c_str(),
                     font);
    ASSERT_EQ(roll.GetCount(), 5u);
    EXPECT_STREQ(roll[0].m_Text.GetText(), "_Team");
    EXPECT_TRUE(roll[2].m_Text.IsEmpty());
    // A picture the frame list does not know is its name as text.
    EXPECT_STREQ(roll[4].m_Text.GetText(), "No Such Picture");
    EXPECT_EQ(roll[4].m_Image, nullptr);
    for (const CCreditLine& line : roll)
        EXPECT_EQ(line.m_Height, font->GetHeightScaled());
}

TEST_F(CreditsWindowTest, TheRollMovesTwentyPixelsASecondFromTheFirstLineShownAtTheBottom) {
    CCreditRoll roll(Write("One\nTwo\n").c_str(), GetUiTestFont());
    const int first = roll[0].m_Height;
    struct Case {
        uint64_t m_After;
        int m_Scrolled;
    } const cases[] = {{0, first}, {50, first + 1}, {1000, first + 20}, {2500, first + 50}, {60000, first + 1200}};
    for (const Case& c : cases)
        EXPECT_EQ(roll.GetScrolled(g_Now + c.m_After), c.m_Scrolled) << c.m_After;
}

TEST_F(CreditsWindowTest, LinesFadeInAtTheBottomEighthAndOutAtTheTopEighth) {
    struct Case {
        int m_Y;
        int m_Bottom;
        float m_Opacity;
    } const cases[] = {
        {200, 215, 1.0f},  // the middle
        {25, 40, 0.5f},    // halfway through the top eighth
        {0, 15, 0.0f},     // at the top edge
        {-10, 5, 0.0f},    // partly above it
        {360, 375, 0.5f},  // halfway through the bottom eighth
        {385, 400, 0.0f},  // on the bottom edge
        {335, 350, 1.0f},  // just above the bottom eighth
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CCreditRoll::GetLineOpacity(c.m_Y, c.m_Bottom, 400), c.m_Opacity) << c.m_Y;
}

TEST_F(CreditsWindowTest, AHeadingIsUnderlinedAndFadesWithItsPlaceOnTheWay) {
    CFont* font = GetUiTestFont();
    const int height = 400;
    CIntRect client;
    client.Set(0, 0, 300, height);
    // The colour of the underline's last pixel, just right of the heading's text, at the time the heading stands at y.
    auto underline = [&](const char* file, int y) {
        CCreditRoll roll(Write(file).c_str(), font);
        g_Now = static_cast<uint64_t>(roll.GetStartTime() + (height - y) / roll.GetSpeed());
        m_Frame.Fill(CColor(0, 0, 0, 255));
        roll.Draw(&m_Frame, client);
        CColor colour;
        m_Frame.GetPixelColor(150 + font->GetTextWidth(roll[0].m_Text.Mid(1)) / 2, y + font->GetAscent() + 1, colour);
        return colour;
    };
    const CColor red = underline("_Team\n", 200);
    EXPECT_EQ(red.m_Red, 156);
    EXPECT_EQ(red.m_Green, 0);
    const CColor green = underline("+Fonts\n", 200);
    EXPECT_EQ(green.m_Red, 0);
    EXPECT_EQ(green.m_Green, 156);
    // Halfway through the top eighth: half as bright over black.
    EXPECT_NEAR(underline("_Team\n", 25).m_Red, 78, 2);
}

TEST_F(CreditsWindowTest, ATildeSplitsALineIntoTwoColumnsMeetingAtTheCentre) {
    CFont* font = GetUiTestFont();
    auto width = [&](const char* text) { return font->GetTextWidth(CJString(text)); };
    const int centre = 150;
    struct Case {
        const char* m_Line;
        int m_Left;
        int m_Right; // one past the last lit column
    } const cases[] = {
        {"Ab~Cd", centre - width("Ab"), centre + width("~Cd")},
        {"~Cd", centre - width("~Cd") / 2, centre - width("~Cd") / 2 + width("~Cd")},
        {"Name", centre - width("Name") / 2, centre - width("Name") / 2 + width("Name")},
    };
    CIntRect client;
    client.Set(0, 0, 2 * centre, 400);
    for (const Case& c : cases) {
        CCreditRoll roll(Write(std::string(c.m_Line) + "\n").c_str(), font);
        g_Now = static_cast<uint64_t>(roll.GetStartTime() + 200 / roll.GetSpeed());
        m_Frame.Fill(CColor(0, 0, 0, 255));
        roll.Draw(&m_Frame, client);
        int left = -1, right = -1;
        for (int x = 0; x < client.right; ++x) {
            if (Pixel(x, 205) != 0) {
                if (left < 0)
                    left = x;
                right = x + 1;
            }
        }
        EXPECT_EQ(left, c.m_Left) << c.m_Line;
        EXPECT_EQ(right, c.m_Right) << c.m_Line;
    }
}

TEST_F(CreditsWindowTest, OnceEverythingHasScrolledOutTheRollBeginsAgain) {
    CCreditRoll roll(Write("One\nTwo\n").c_str(), GetUiTestFont());
    CIntRect client;
    client.Set(0, 0, 300, 100);
    g_Now += 60000;
    roll.Draw(&m_Frame, client);
    EXPECT_EQ(roll.GetScrolled(g_Now), roll[0].m_Height);
}

TEST_F(CreditsWindowTest, AMissingOrEmptyFileDrawsNothing) {
    CIntRect client;
    client.Set(0, 0, 800, 600);
    for (const std::string& path : {m_Folder.Path("Missing.txt"), Write(""), Write("// only a comment\n")}) {
        CCreditRoll roll(path.c_str(), GetUiTestFont());
        EXPECT_EQ(roll.GetCount(), 0u) << path;
        m_Frame.Fill(CColor(0, 0, 0, 255));
        for (int second = 0; second < 3; ++second) {
            g_Now += 1000;
            roll.Draw(&m_Frame, client);
        }
        EXPECT_EQ(LitPixels(), 0) << path;
    }
}

TEST_F(CreditsWindowTest, TheWindowFramesTheRollAndCloses) {
    CScreenWindow screen(&m_Frame, GetUiTestFont());
    auto* window = new CCreditsWindow(nullptr, Write("_Team\nSomeone\n").c_str());
    screen.AddChildOnTop(window, kPlaceCentered);
    EXPECT_STREQ(window->GetText().GetText(), "Credits");
    CJCreditsControl* control = window->GetCreditsControl();
    EXPECT_STREQ(control->GetText().GetText(), "~CJCreditsControl");
    // 320 x 200 units of a fifth of the line height (15 pixels here).
    EXPECT_EQ(control->GetWidth(), 960);
    EXPECT_EQ(control->GetHeight(), 600);
    EXPECT_EQ(control->GetRoll()->GetCount(), 2u);
    EXPECT_GT(window->GetCloseButton()->GetY(), control->GetRect().bottom);
    EXPECT_EQ(window->GetDefaultButton(), window->GetCloseButton());
    EXPECT_EQ(window->GetCancelButton(), window->GetCloseButton());
    window->GetCloseButton()->Click();
    EXPECT_TRUE(window->IsCloseRequested());
}

} // namespace
