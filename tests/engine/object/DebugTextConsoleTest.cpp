// The start-up console's layout: the option and the size gate it, long texts wrap to the next line, and the
// line that does not fit any more clears the console and starts under the exit banner.
#include "engine/object/DebugTextConsole.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every character is 6 pixels wide, lines 10 pixels high; records what was drawn and cleared.
class CRecordingSurface : public CDebugTextConsoleSurface {
public:
    bool HasFont() override { return m_HasFont; }
    int GetTextWidth(const char* text) override { return 6 * static_cast<int>(std::strlen(text)); }
    int GetTextHeight() override { return 10; }
    void FillBlack(int x, int y, int width, int height) override {
        if (x == 0 && y == 0)
            m_Draws.push_back("clear " + std::to_string(width) + "x" + std::to_string(height));
    }
    void DrawText(int x, int y, const char* text) override {
        m_Draws.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
    }
    void Flush() override { ++m_Flushes; }

    bool m_HasFont = true;
    std::vector<std::string> m_Draws;
    int m_Flushes = 0;
};

TEST(DebugTextConsoleTest, PrintsOnlyWhenSizedEnabledAndWithAFont) {
    CRecordingSurface surface;
    CDebugTextConsole console;
    console.SetSurface(&surface);
    console.SetMessagesEnabled(true);
    console.Print("not sized", true);
    console.SetSize(200, 100);
    console.SetMessagesEnabled(false);
    console.Print("option off", true);
    console.SetMessagesEnabled(true);
    surface.m_HasFont = false;
    console.Print("no font", true);
    EXPECT_TRUE(surface.m_Draws.empty());
    surface.m_HasFont = true;
    console.Print("shown", true);
    EXPECT_EQ(surface.m_Draws, std::vector<std::string>{"1,1 shown"});
    EXPECT_EQ(surface.m_Flushes, 1);
}

TEST(DebugTextConsoleTest, LinesStepAndWrap) {
    CRecordingSurface surface;
    CDebugTextConsole console;
    console.SetSurface(&surface);
    console.SetMessagesEnabled(true);
    console.SetSize(100, 100);
    console.Print("abc", false);        // x 1 -> 19
    console.Print("de", false, 4);      // drawn at 23, x -> 35
    console.Print("0123456789A", true); // 35 + 66 > 100: wraps to the next line first
    console.Print("next", true);
    EXPECT_EQ(surface.m_Draws, (std::vector<std::string>{"1,1 abc", "23,1 de", "1,11 0123456789A", "1,21 next"}));
    EXPECT_EQ(console.GetX(), 1);
    EXPECT_EQ(console.GetY(), 31);
}

TEST(DebugTextConsoleTest, AFullConsoleStartsOverUnderTheBanner) {
    CRecordingSurface surface;
    CDebugTextConsole console;
    console.SetSurface(&surface);
    console.SetMessagesEnabled(true);
    console.SetSize(300, 35);
    console.Print("one", true);   // y 1
    console.Print("two", true);   // y 11
    console.Print("three", true); // y 21
    console.Print("four", true);  // 31 + 10 > 35: cleared
    EXPECT_EQ(surface.m_Draws,
              (std::vector<std::string>{"1,1 one", "1,11 two", "1,21 three", "clear 300x35",
                                        std::string("1,1 ") + CDebugTextConsole::kFullBanner, "1,11 four"}));
}

} // namespace
