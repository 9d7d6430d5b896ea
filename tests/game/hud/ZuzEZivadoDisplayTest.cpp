// The centre message display: wrapping, scrolling the oldest line out, timing, fading and blinking.
#include "game/hud/ZuzEZivadoDisplay.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "tests/game/menus/FixedFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Style 0 and 1 are 10 pixels high, style 2 is 20; every character is 10 pixels wide.
class ZuzEZivadoDisplayTest : public ::testing::Test {
protected:
    CFixedFont m_Small{10, 10};
    CFixedFont m_Tall{10, 20};
    CZuzEZivadoDisplay m_Display{&m_Small, &m_Small, &m_Tall};

    void SetUp() override {
        m_Display.SetBox({0, 0}, {100, 1000});
        m_Display.ShowText(CJString(""), 1, 0.0f);
    }
};

} // namespace

TEST_F(ZuzEZivadoDisplayTest, StartsWithTheStartupMessageForFourSeconds) {
    CZuzEZivadoDisplay display(&m_Small, &m_Small, &m_Tall);
    // The default box is 136 pixels wide: 13 characters of this font.
    ASSERT_EQ(display.GetLineCount(), 2);
    EXPECT_STREQ(display.GetLine(0).GetText(), "Zuz-E-Zivado");
    EXPECT_STREQ(display.GetLine(1).GetText(), "BIOS v4.31");
    EXPECT_FLOAT_EQ(display.GetDisplayTime(), 4.0f);
}

TEST_F(ZuzEZivadoDisplayTest, TwentyLinesKeepTheLastThirteen) {
    m_Display.ShowText(CJString("L1"), 0, 3.0f);
    for (int i = 2; i <= 20; ++i) {
        CJString line;
        line.Format("L%d", i);
        m_Display.AddText(line, 0);
    }
    ASSERT_EQ(m_Display.GetLineCount(), 13);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "L8");
    EXPECT_STREQ(m_Display.GetLine(12).GetText(), "L20");
    EXPECT_EQ(m_Display.GetTextHeight(), 130u);
}

TEST_F(ZuzEZivadoDisplayTest, WordsWrapAndAWordWiderThanTheBoxIsSplit) {
    // Nine characters fit in the 100-pixel box (a line stops before reaching the width).
    m_Display.ShowText(CJString("  abc def ghijk  "), 0, 3.0f);
    ASSERT_EQ(m_Display.GetLineCount(), 2);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "abc def");
    EXPECT_STREQ(m_Display.GetLine(1).GetText(), "ghijk");

    m_Display.ShowText(CJString("abcdefghijklmnopqrstuvwxyz"), 0, 3.0f);
    ASSERT_EQ(m_Display.GetLineCount(), 3);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "abcdefghi");
    EXPECT_STREQ(m_Display.GetLine(1).GetText(), "jklmnopqr");
    EXPECT_STREQ(m_Display.GetLine(2).GetText(), "stuvwxyz");
}

TEST_F(ZuzEZivadoDisplayTest, AFullBoxScrollsOneLineOutPerAddedLine) {
    m_Display.SetBox({0, 0}, {100, 30});
    m_Display.ShowText(CJString("a"), 0, 3.0f);
    m_Display.AddText(CJString("b"), 0);
    m_Display.AddText(CJString("c"), 0);
    // A taller line replaces exactly one line, even though the box is then overfull.
    m_Display.AddText(CJString("d"), 2);
    ASSERT_EQ(m_Display.GetLineCount(), 3);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "b");
    EXPECT_STREQ(m_Display.GetLine(2).GetText(), "d");
    EXPECT_EQ(m_Display.GetTextHeight(), 40u);
}

TEST_F(ZuzEZivadoDisplayTest, ALineThatCannotFitBesideOneLineIsDropped) {
    m_Display.SetBox({0, 0}, {100, 15});
    m_Display.ShowText(CJString("a"), 0, 3.0f);
    m_Display.AddText(CJString("b"), 0);
    ASSERT_EQ(m_Display.GetLineCount(), 1);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "a");
}

// A level's name comes from outside and may be of any length: it takes the room the box has left under the
// level line, its last line cut short with "...", instead of scrolling the level line and itself out line by line.
TEST_F(ZuzEZivadoDisplayTest, ANameAddedInTheRoomLeftIsCutToWhatTheBoxShows) {
    m_Display.SetBox({0, 0}, {100, 50});
    CJString name;
    for (int i = 0; i < 1000; ++i)
        name += "abc def ";
    m_Display.ShowText(CJString("Level 1"), 1, 0.0f);
    m_Display.AddTextInRoom(name, 0);
    ASSERT_EQ(m_Display.GetLineCount(), 5);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "Level 1");
    EXPECT_STREQ(m_Display.GetLine(1).GetText(), "abc def");
    EXPECT_STREQ(m_Display.GetLine(3).GetText(), "abc def");
    EXPECT_STREQ(m_Display.GetLine(4).GetText(), "abc de...");
    EXPECT_EQ(m_Display.GetTextHeight(), 50u);
    // A name that fits is added whole, as AddText adds it; a full box still shows its start on one line.
    struct CCase {
        const char* m_Name;
        int m_Lines;
        const char* m_Last;
    };
    for (const CCase& c : {CCase{"abc def ghijk", 3, "ghijk"}, CCase{"abcdefghijklmnopqrstuvwxyz", 4, "stuvwxyz"},
                           CCase{"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 5, "bcdefg..."}}) {
        m_Display.ShowText(CJString("Level 1"), 1, 0.0f);
        m_Display.AddTextInRoom(CJString(c.m_Name), 0);
        ASSERT_EQ(m_Display.GetLineCount(), c.m_Lines) << c.m_Name;
        EXPECT_STREQ(m_Display.GetLine(c.m_Lines - 1).GetText(), c.m_Last) << c.m_Name;
    }
    m_Display.SetBox({0, 0}, {100, 30});
    m_Display.ShowText(CJString("a b c"), 0, 0.0f);
    ASSERT_EQ(m_Display.GetLineCount(), 1);
    m_Display.ShowText(CJString("a"), 0, 0.0f);
    m_Display.AddText(CJString("b"), 0);
    m_Display.AddText(CJString("c"), 0);
    m_Display.AddTextInRoom(name, 0);
    ASSERT_EQ(m_Display.GetLineCount(), 3);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "b");
    EXPECT_STREQ(m_Display.GetLine(2).GetText(), "abc de...");
}

// The lines that follow a name keep their room: "Begin" under the name leaves the level line in place (a long
// name pushed it out), and the name takes what is left, its last line cut short. It looks at no more of the name
// than those lines show: a name of a million characters costs what one of a thousand does.
TEST_F(ZuzEZivadoDisplayTest, ANameAddedInTheRoomLeftKeepsTheLinesThatFollowIt) {
    m_Display.SetBox({0, 0}, {100, 80});
    const auto name = [](size_t length) {
        std::string text;
        text.reserve(length + 8);
        while (text.size() < length)
            text += "abc def ";
        return CJString(text.c_str());
    };
    struct CCase {
        const char* m_Kind;
        std::vector<CZuzEZivadoDisplay::CText> m_Following;
        int m_NameLines;
    };
    const CCase cases[] = {
        {"nothing after it", {}, 7},
        {"Begin", {{CJString("Begin"), 1}}, 6},
        {"a tall line and two more", {{CJString("Begin"), 2}, {CJString("Effect"), 1}, {CJString("Rain"), 1}}, 3},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Kind);
        long lookups[2] = {};
        for (const size_t length : {size_t{1000}, size_t{1000000}}) {
            const CJString text = name(length);
            m_Display.ShowText(CJString("Level 1"), 1, 4.0f);
            m_Small.m_Lookups = 0;
            m_Tall.m_Lookups = 0;
            m_Display.AddTextInRoom(text, 0, c.m_Following);
            lookups[length == 1000 ? 0 : 1] = m_Small.m_Lookups + m_Tall.m_Lookups;
            const int count = m_Display.GetLineCount();
            ASSERT_EQ(count, 1 + c.m_NameLines + static_cast<int>(c.m_Following.size()));
            EXPECT_STREQ(m_Display.GetLine(0).GetText(), "Level 1");
            EXPECT_STREQ(m_Display.GetLine(1).GetText(), "abc def");
            EXPECT_STREQ(m_Display.GetLine(c.m_NameLines).GetText(), "abc de...");
            for (size_t i = 0; i < c.m_Following.size(); ++i)
                EXPECT_STREQ(m_Display.GetLine(1 + c.m_NameLines + static_cast<int>(i)).GetText(),
                             c.m_Following[i].m_Text.GetText());
            EXPECT_LE(m_Display.GetTextHeight(), 80u);
        }
        EXPECT_EQ(lookups[1], lookups[0]);
    }
    // A name that fits is added whole, followed by its lines.
    m_Display.ShowText(CJString("Level 1"), 1, 4.0f);
    m_Display.AddTextInRoom(CJString("Short"), 0, {{CJString("Begin"), 1}});
    ASSERT_EQ(m_Display.GetLineCount(), 3);
    EXPECT_STREQ(m_Display.GetLine(1).GetText(), "Short");
    EXPECT_STREQ(m_Display.GetLine(2).GetText(), "Begin");
}

// A long text is laid out line by line where each line starts: every character is measured a few times, not once
// for every line before it (a name of a million characters held the game at the start of its level).
TEST_F(ZuzEZivadoDisplayTest, ALongTextIsLaidOutInTimeInProportionToItsLength) {
    for (const char* piece : {"a", "abc def "}) {
        std::string text;
        while (text.size() < 20000)
            text += piece;
        m_Small.m_Lookups = 0;
        m_Display.ShowText(CJString(text.c_str()), 0, 0.0f);
        EXPECT_EQ(m_Display.GetLineCount(), 13) << piece;
        EXPECT_LE(m_Small.m_Lookups, 4 * static_cast<long>(text.size())) << piece;
    }
}

TEST_F(ZuzEZivadoDisplayTest, TimedContentClearsWhenTheTimeRunsOut) {
    m_Display.ShowText(CJString("Hello"), 1, 1.0f);
    m_Display.Update(0.5f);
    EXPECT_EQ(m_Display.GetLineCount(), 1);
    m_Display.Update(0.6f);
    EXPECT_EQ(m_Display.GetLineCount(), 0);
    EXPECT_FLOAT_EQ(m_Display.GetDisplayTime(), 0.0f);
}

TEST_F(ZuzEZivadoDisplayTest, UntimedContentStaysUntilCleared) {
    m_Display.ShowText(CJString("Timeout"), 1, 0.0f, true);
    for (int i = 0; i < 600; ++i)
        m_Display.Update(1.0f / 60.0f);
    EXPECT_EQ(m_Display.GetLineCount(), 1);
    m_Display.Clear();
    EXPECT_EQ(m_Display.GetLineCount(), 0);
}

TEST_F(ZuzEZivadoDisplayTest, ClearKeepsTheTimeAndExtendOnlyLengthens) {
    m_Display.ShowText(CJString("x"), 1, 2.0f);
    m_Display.Clear();
    EXPECT_FLOAT_EQ(m_Display.GetDisplayTime(), 2.0f);
    EXPECT_EQ(m_Display.GetTextHeight(), 0u);
    m_Display.ExtendDisplayTime(1.0f);
    EXPECT_FLOAT_EQ(m_Display.GetDisplayTime(), 2.0f);
    m_Display.ExtendDisplayTime(3.0f);
    EXPECT_FLOAT_EQ(m_Display.GetDisplayTime(), 3.0f);
}

TEST_F(ZuzEZivadoDisplayTest, TheLastHalfSecondFadesOut) {
    m_Display.ShowText(CJString("x"), 1, 0.25f);
    EXPECT_FLOAT_EQ(m_Display.GetFadeAlpha(), 0.5f);
    m_Display.ShowText(CJString("x"), 1, 2.0f);
    EXPECT_FLOAT_EQ(m_Display.GetFadeAlpha(), 1.0f);
}

TEST_F(ZuzEZivadoDisplayTest, BlinkShowsFadesAndHidesInEachCycleAndDrawingRestoresOpacity) {
    m_Display.ShowText(CJString("Timeout"), 1, 0.0f, true);
    std::vector<float> alphas;
    for (int frame = 0; frame < 100; ++frame)
        alphas.push_back(m_Display.AdvanceBlinkAlpha());
    // 0.75 s shown, then a quarter-second fade, then hidden until the cycle restarts at 1.5 s.
    EXPECT_FLOAT_EQ(alphas[10], 1.0f);
    EXPECT_FLOAT_EQ(alphas[43], 1.0f);
    EXPECT_GT(alphas[50], 0.0f);
    EXPECT_LT(alphas[50], 1.0f);
    EXPECT_FLOAT_EQ(alphas[70], 0.0f);
    EXPECT_FLOAT_EQ(alphas[95], 1.0f);

    m_Display.Draw(nullptr);
    EXPECT_FLOAT_EQ(GetBlitTrans()->GetOpacity(), 1.0f);
}

TEST_F(ZuzEZivadoDisplayTest, ABoxNarrowerThanACharacterTakesOnePerLine) {
    for (int width : {0, 5, -3}) {
        m_Display.SetBox({0, 0}, {width, 1000});
        m_Display.ShowText(CJString("ab c"), 0, 3.0f);
        ASSERT_EQ(m_Display.GetLineCount(), 3) << width;
        EXPECT_STREQ(m_Display.GetLine(0).GetText(), "a");
        EXPECT_STREQ(m_Display.GetLine(1).GetText(), "b");
        EXPECT_STREQ(m_Display.GetLine(2).GetText(), "c");
    }
}

// Lines added one by one to a box of a given height: how many stay, the first and last kept, the text height.
TEST_F(ZuzEZivadoDisplayTest, AddTextScrollsByHeightAndSlots) {
    struct Case {
        int m_BoxHeight;
        int m_Added;
        int m_Style;
        int m_Count;
        const char* m_First;
        const char* m_Last;
        uint32_t m_Height;
    };
    const Case cases[] = {
        {1000, 5, 0, 5, "L1", "L5", 50},     // room for all
        {1000, 14, 0, 13, "L2", "L14", 130}, // the slots run out first
        {30, 5, 0, 3, "L3", "L5", 30},       // the height runs out first
        {50, 4, 2, 2, "L3", "L4", 40},       // tall lines: two fit
        {15, 3, 0, 1, "L1", "L1", 10},       // a second line cannot fit beside one: dropped
    };
    for (const Case& c : cases) {
        m_Display.SetBox({0, 0}, {100, c.m_BoxHeight});
        m_Display.ShowText(CJString(""), 1, 3.0f);
        for (int i = 1; i <= c.m_Added; ++i) {
            CJString line;
            line.Format("L%d", i);
            m_Display.AddText(line, c.m_Style);
        }
        ASSERT_EQ(m_Display.GetLineCount(), c.m_Count) << c.m_BoxHeight << " " << c.m_Added;
        EXPECT_STREQ(m_Display.GetLine(0).GetText(), c.m_First);
        EXPECT_STREQ(m_Display.GetLine(c.m_Count - 1).GetText(), c.m_Last);
        EXPECT_EQ(m_Display.GetTextHeight(), c.m_Height);
    }
}
