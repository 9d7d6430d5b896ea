// Tests of text measuring, drawing and wrapping with a bitmap font built in the test, so that every width is
// known exactly: line breaking, justification and fixed cells, paragraphs, hard wrapping, line counts, the
// measurement cache and the blink of untranslated text.
#include "engine/shapes/Font.h"

#include "engine/files/Localization.h"
#include "engine/frames/StandAloneFrame.h"
#include "tests/engine/shapes/FontTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class FontLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { m_Font = MakeTestFont(); }
    void TearDown() override {
        SetFontTickFunction(nullptr);
        SetLevelEditorOpenQuery(nullptr);
    }
    // The x positions at which the glyphs were drawn, in order.
    static std::vector<int> DrawnXs(const CRecordingFrame& frame) {
        std::vector<int> xs;
        for (const CRecordingFrame::CDraw& draw : frame.m_Draws)
            xs.push_back(draw.m_X);
        return xs;
    }
    // The codes drawn, found from the glyph frames.
    std::string DrawnText(const CRecordingFrame& frame) const {
        std::string text;
        for (const CRecordingFrame::CDraw& draw : frame.m_Draws)
            for (uint32_t code = 0; code < m_Font->GetGlyphCount(); ++code)
                if (m_Font->m_Glyphs[code].m_Frame == draw.m_Source)
                    text += static_cast<char>(code);
        return text;
    }

    std::unique_ptr<CFontBitmap> m_Font;
};

TEST_F(FontLayoutTest, WidthsAndMetrics) {
    EXPECT_EQ(m_Font->GetTextWidth(CJString("ab Cd")), 14 + 14 + 4 + 10 + 14);
    EXPECT_EQ(m_Font->GetTextWidth(CJString("abcd"), 2), 28);
    EXPECT_EQ(m_Font->GetTextWidth(CJString("a\x01\nb")), 28); // codes below 20 add nothing
    EXPECT_EQ(m_Font->GetTextWidth(CJString(u"a\u0001b")), 28);
    EXPECT_EQ(m_Font->GetTextWidth(CJString("")), 0);
    EXPECT_EQ(m_Font->GetCharWidth(10), 0);
    EXPECT_EQ(m_Font->GetGlyphFrame(19), nullptr);
    EXPECT_EQ(CFont::CountPrintableChars(CJString("a\x1f b\n")), 3);
    EXPECT_EQ(m_Font->GetLineHeight(), 10);
    EXPECT_EQ(m_Font->GetAscent(), 8);
    EXPECT_EQ(m_Font->GetTextBlockHeight("one\ntwo\nthree", 2), 3 * (2 + 8));
    EXPECT_EQ(m_Font->WrapText("ab\nabcd\nA"), 56);
    EXPECT_EQ(m_Font->WrapText(CJString("abc")), 42);
}

TEST_F(FontLayoutTest, BreakLineCases) {
    struct CCase {
        const char* m_Text;
        int m_Width;
        bool m_BreakInsideWords;
        int m_Consumed;
        const char* m_Line;
    };
    const CCase cases[] = {
        // Two four-letter words, each 60 wide with its space: the first word and its space.
        {"abcd efgh", 100, true, 5, "abcd"},
        {"abcd efgh", 200, true, 9, "abcd efgh"},
        // The first chunk alone does not fit: the longest prefix that stays below the width, or nothing.
        {"abcdefghij", 50, true, 3, "abc"},
        {"abcdefghij", 50, false, 0, ""},
        {"abcd efgh", 60, true, 4, "abcd"},
        // Widths compare strictly: a glyph exactly as wide as the width does not fit.
        {"a", 14, true, 0, ""},
        {"a", 15, true, 1, "a"},
        {"ab", 0, true, 0, ""},
        // A "\n" ends the line after it, also an empty one.
        {"ab\ncd", 200, true, 3, "ab"},
        {"\nab", 200, true, 1, ""},
        // Spaces stay inside the line; trailing ones are consumed and trimmed.
        {"ab  cd", 200, true, 6, "ab  cd"},
        {"abcd   ", 200, true, 7, "abcd"},
        {"", 100, true, 0, ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_Text) + " / " + std::to_string(c.m_Width));
        CJString line("garbage");
        EXPECT_EQ(m_Font->BreakLine(CJString(c.m_Text), c.m_Width, &line, c.m_BreakInsideWords), c.m_Consumed);
        EXPECT_STREQ(line.GetText(), c.m_Line);
        EXPECT_EQ(m_Font->BreakLine(CJString(c.m_Text), c.m_Width, nullptr, c.m_BreakInsideWords), c.m_Consumed);
    }
}

TEST_F(FontLayoutTest, DrawTextJustifies) {
    struct CCase {
        const char* m_Text;
        int m_Justification;
        std::vector<int> m_Xs;
    };
    const CCase cases[] = {
        {"ab", 0, {100, 114}},
        {"ab", 1, {86, 100}},
        {"ab", 2, {72, 86}},
        {"ab", 7, {100, 114}}, // other values act as left
        {"#", 1, {97}},        // a width of 7 moves x left by 3
        {"a\x01"
         "b",
         0,
         {100, 114}}, // codes below 20 draw nothing and take no room
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        CRecordingFrame frame;
        m_Font->DrawText(&frame, 100, 50, CJString(c.m_Text), c.m_Justification);
        EXPECT_EQ(DrawnXs(frame), c.m_Xs);
        for (const CRecordingFrame::CDraw& draw : frame.m_Draws)
            EXPECT_EQ(draw.m_Y, 50);
    }
    CRecordingFrame frame;
    m_Font->DrawText(&frame, 0, 0, CJString(""), 0, '0');
    EXPECT_TRUE(frame.m_Draws.empty());
}

TEST_F(FontLayoutTest, FixedCellsCentreEachGlyph) {
    // "1:05" in cells as wide as the zero (8), right-justified: x moves left by 4 x 8; the colon (3 wide) is
    // centred in its cell, (8 - 3) / 2 = 2 to the right.
    CRecordingFrame frame;
    m_Font->DrawText(&frame, 100, 0, CJString("1:05"), kJustifyRight, '0');
    EXPECT_EQ(DrawnXs(frame), (std::vector<int>{68, 76 + 2, 84, 92}));
    EXPECT_EQ(DrawnText(frame), "1:05");
    // A fixed width code below 20 means no cell.
    CRecordingFrame plain;
    m_Font->DrawText(&plain, 100, 0, CJString("1:05"), kJustifyLeft, 19);
    EXPECT_EQ(DrawnXs(plain), (std::vector<int>{100, 108, 111, 119}));
}

TEST_F(FontLayoutTest, DrawnPixelsAreTheGlyphs) {
    // The glyph frames hang two rows above the pen (their top line is row 2 of the image): y is the top line.
    CFrame target;
    target.AllocateAndBuildRows(64, 32, 32);
    m_Font->DrawText(&target, 5, 10, CJString("A"));
    CColor colour;
    target.GetPixelColor(5, 10, colour);
    EXPECT_EQ(colour.m_Red, 'A');
    EXPECT_EQ(colour.m_Alpha, 255);
    target.GetPixelColor(14, 19, colour);
    EXPECT_EQ(colour.m_Red, 'A');
    for (const auto& [x, y] : {std::pair{15, 10}, std::pair{5, 9}, std::pair{5, 20}}) {
        target.GetPixelColor(x, y, colour);
        EXPECT_EQ(colour.m_Alpha, 0) << x << "," << y;
    }
}

TEST_F(FontLayoutTest, WrappedTextDrawsOneLinePerPitch) {
    CRecordingFrame frame;
    int below = 0;
    EXPECT_EQ(m_Font->DrawWrappedText(&frame, 10, 20, "ab\n\nA", 3, kJustifyLeft, &below), 3);
    EXPECT_EQ(below, 20 + 3 * 11);
    ASSERT_EQ(frame.m_Draws.size(), 3u);
    EXPECT_EQ(frame.m_Draws[2].m_Y, 20 + 2 * 11);
    EXPECT_EQ(DrawnText(frame), "abA");
}

TEST_F(FontLayoutTest, DrawTextInWidthWrapsWords) {
    CRecordingFrame frame;
    // "abcd efgh ijkl" at 100: one word per line; leading spaces of a line are skipped.
    EXPECT_EQ(m_Font->DrawTextInWidth(&frame, 0, 0, CJString("abcd efgh  ijkl"), 100, 2, kJustifyLeft), 3 * 10);
    EXPECT_EQ(DrawnText(frame), "abcdefghijkl");
    EXPECT_EQ(frame.m_Draws[4].m_Y, 10);
    EXPECT_EQ(frame.m_Draws[4].m_X, 0);
    EXPECT_EQ(frame.m_Draws[8].m_Y, 20);
    EXPECT_EQ(m_Font->DrawTextInWidth(nullptr, 0, 0, CJString("abcdefghij"), 50, 0, kJustifyLeft), 4 * 8);
}

TEST_F(FontLayoutTest, ParagraphsAndIndents) {
    CRecordingFrame frame;
    // An empty line between two paragraphs takes no room.
    EXPECT_EQ(m_Font->DrawParagraphs(&frame, 0, 0, CJString("a\n\nb"), 200, 0, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(DrawnText(frame), "ab");
    EXPECT_EQ(frame.m_Draws[1].m_Y, 8);

    // First line indented by 30 on the left, the rest by 10 and 20: both 110 wide. A centred first line
    // "abcd" (56; "efgh" no longer fits), then "efgh ij" (88) right-justified.
    CRecordingFrame indented;
    int y = 100;
    EXPECT_EQ(m_Font->DrawParagraph(&indented, 0, y, CJString("abcd efgh ij"), 140, 1, kJustifyCenter, 30, 0,
                                    kJustifyRight, 10, 20),
              2);
    EXPECT_EQ(y, 100 + 2 * 9);
    ASSERT_EQ(indented.m_Draws.size(), 11u);
    EXPECT_EQ(indented.m_Draws[0].m_X, 30 + 55 - 28);
    EXPECT_EQ(indented.m_Draws[0].m_Y, 100);
    EXPECT_EQ(indented.m_Draws[4].m_X, 10 + 110 - 88);
    EXPECT_EQ(indented.m_Draws[4].m_Y, 109);
}

TEST_F(FontLayoutTest, NarrowFirstLineLeavesAnEmptyLine) {
    // The first line's width (10) holds nothing and is narrower than the rest (200): it stays empty and the
    // text follows on the next line.
    CRecordingFrame frame;
    int y = 0;
    EXPECT_EQ(m_Font->DrawParagraph(&frame, 0, y, CJString("abcd"), 200, 0, 0, 190, 0, 0, 0, 0), 2);
    EXPECT_EQ(y, 16);
    ASSERT_EQ(frame.m_Draws.size(), 4u);
    EXPECT_EQ(frame.m_Draws[0].m_Y, 8);
    // An empty or blank paragraph takes no line unless its first line is narrower.
    EXPECT_EQ(m_Font->DrawParagraph(nullptr, 0, y, CJString("   "), 200, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(m_Font->DrawParagraph(nullptr, 0, y, CJString(""), 200, 0, 0, 190, 0, 0, 0, 0), 1);
}

TEST_F(FontLayoutTest, IndentsWiderThanTheBoxDrawNothingVisible) {
    // The available width is negative: taken unsigned it holds the whole text on one line.
    CRecordingFrame frame;
    for (int justification : {kJustifyLeft, kJustifyCenter, kJustifyRight}) {
        EXPECT_EQ(m_Font->DrawParagraphs(&frame, 10, 0, CJString("abc def"), 20, 0, justification, 30, 30,
                                         justification, 30, 30),
                  1);
        m_Font->GetWrappedTextWidth(CJString("abc"), 20, 0, justification, 30, 30, justification, 30, 30);
    }
    // Left-justified lines start at the indent, right-justified ones end at x + indent + available (0); the
    // centre of a negative width halved unsigned lies a long way off, and nothing is drawn there.
    ASSERT_EQ(frame.m_Draws.size(), 14u);
    EXPECT_EQ(frame.m_Draws[0].m_X, 40);
    EXPECT_EQ(frame.m_Draws[7].m_X, -(3 * 14 + 4 + 3 * 14));
}

TEST_F(FontLayoutTest, FitTextAndLineCounts) {
    EXPECT_STREQ(m_Font->FitText("abcd efgh ijkl", 100).GetText(), "abcd\nefgh\nijkl");
    EXPECT_STREQ(m_Font->FitText("abcdefghij", 50).GetText(), "abc\ndef\nghi\nj");
    EXPECT_STREQ(m_Font->FitText("ab\ncd", 200).GetText(), "ab\ncd");
    EXPECT_STREQ(m_Font->FitText("", 200).GetText(), "");

    EXPECT_EQ(m_Font->CountWrappedLines("abcd efgh ijkl", 100), 3);
    EXPECT_EQ(m_Font->CountWrappedLines("abcd efgh", 200), 1);
    EXPECT_EQ(m_Font->CountWrappedLines("ab\ncd", 200), 2);
    EXPECT_EQ(m_Font->CountWrappedLines("", 200), 0);
    // Narrower than the first character: one line, and no endless loop.
    EXPECT_EQ(m_Font->CountWrappedLines("abc", 5), 1);
}

TEST_F(FontLayoutTest, MeasurementCacheIsKeyedByTheStringObject) {
    CJString text("abcd efgh ijkl");
    EXPECT_EQ(m_Font->GetWrappedTextHeight(text, 100, 2, 0, 0, 0, 0, 0, 0), 3 * 8 + 2 * 2);
    EXPECT_EQ(m_Font->GetMeasureCount(), 1);
    EXPECT_EQ(m_Font->GetWrappedTextWidth(text, 100, 2, 0, 0, 0, 0, 0, 0), 56);
    EXPECT_EQ(m_Font->GetMeasureCount(), 1);
    // Another argument, another text in the same object, or the same text in another object: laid out again.
    m_Font->GetWrappedTextHeight(text, 101, 2, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m_Font->GetMeasureCount(), 2);
    text = "abcd";
    EXPECT_EQ(m_Font->GetWrappedTextHeight(text, 101, 2, 0, 0, 0, 0, 0, 0), 8);
    EXPECT_EQ(m_Font->GetMeasureCount(), 3);
    const CJString copy("abcd");
    m_Font->GetWrappedTextHeight(copy, 101, 2, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m_Font->GetMeasureCount(), 4);

    const CJString empty("");
    for (int spacing : {0, 5, -3})
        EXPECT_EQ(m_Font->GetWrappedTextHeight(empty, 100, spacing, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(FontLayoutTest, WrappedWidthFollowsJustification) {
    // Lines "abcd" (56) and "ef" (28) in a box of 100: the first line indented 10 and 20 (70 wide), the rest 4.
    const CJString text("abcd ef");
    struct CCase {
        int m_Justification;
        int m_Width;
    };
    const CCase cases[] = {
        {kJustifyLeft, 10 + 56},              // widest: the first line
        {kJustifyCenter, 10 + (70 + 56) / 2}, // left indent + (available + line) / 2
        {kJustifyRight, 96 + 4},              // available + left indent, the rest's is wider
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Justification);
        EXPECT_EQ(m_Font->GetWrappedTextWidth(text, 100, 0, c.m_Justification, 10, 20, c.m_Justification, 4, 0),
                  c.m_Width);
        EXPECT_EQ(m_Font->m_CachedLineCount, 2);
    }
    EXPECT_EQ(m_Font->m_CachedLastLineWidth, 100);
}

TEST_F(FontLayoutTest, UntranslatedTextBlinksWithTheTick) {
    static uint32_t s_Tick = 0;
    SetFontTickFunction([] { return s_Tick; });
    GetLocalizationTable().Load("no such table here.txt", true);
    ASSERT_TRUE(IsSimulatingTranslation());

    struct CCase {
        uint32_t m_Tick;
        bool m_EditorOpen;
        const char* m_Text;
        const char* m_Drawn;
    };
    const CCase cases[] = {
        {0x00, false, "Level 12", "12"},       // letters hidden while bit 0x40 is clear
        {0x40, false, "Level 12", "Level 12"}, // all shown while it is set
        {0x3F, false, "Ab1c", "1"},            // a digit does not reveal the letter after it
        {0x00, false, "\x01L\x01v", "Lv"},     // translated characters follow their markers
        {0x80, true, "Level 12", "Level 12"},  // never in the level editor
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        s_Tick = c.m_Tick;
        SetLevelEditorOpenQuery(c.m_EditorOpen ? +[] { return true; } : nullptr);
        CRecordingFrame frame;
        m_Font->DrawText(&frame, 0, 0, CJString(c.m_Text));
        EXPECT_EQ(DrawnText(frame), c.m_Drawn);
    }
    // A hidden character still moves the pen.
    s_Tick = 0;
    SetLevelEditorOpenQuery(nullptr);
    CRecordingFrame frame;
    m_Font->DrawText(&frame, 0, 0, CJString("ab12"));
    EXPECT_EQ(DrawnXs(frame), (std::vector<int>{28, 36}));

    GetLocalizationTable().Load("no such table here.txt", false);
    EXPECT_FALSE(IsSimulatingTranslation());
    CRecordingFrame plain;
    m_Font->DrawText(&plain, 0, 0, CJString("ab12"));
    EXPECT_EQ(DrawnText(plain), "ab12");
}

// The test font, counting how many times a glyph is looked up: each look-up is one character measured or drawn.
class CCountingFont : public CFontBitmap {
public:
    CCountingFont() {
        m_FirstCode = 32;
        m_LastCode = 126;
        std::unique_ptr<CFrame> image(MakeTestFontImage(32, 126, TestGlyphWidth));
        BuildGlyphs(image.get());
    }
    using CFont::GetGlyph;
    CFontGlyph* GetGlyph(uint32_t code) override {
        ++m_Lookups;
        return CFontBitmap::GetGlyph(code);
    }
    long m_Lookups = 0;
};

// The old ShortenText, one character off the end at a time, as the reference of what the text comes to.
CJString ShortenOneByOne(CFont& font, const CJString& text, int width) {
    if (font.GetTextWidth(text) <= width)
        return text;
    CJString shortened(text);
    while (shortened.GetLength() > 0) {
        shortened.AssignLeft(CJString(shortened), shortened.GetLength() - 1);
        CJString candidate(shortened);
        candidate += "...";
        if (font.GetTextWidth(candidate) <= width)
            return candidate;
    }
    return CJString("...");
}

TEST_F(FontLayoutTest, ShortenTextKeepsTheLongestStartThatFitsWithTheDots) {
    // "..." is 18 wide; lower case 14, upper case 10, space 4.
    for (const char* text : {"abcdef", "ab cd ef", "A", "AB", "ABCDE FGH", ""})
        for (int width = -1; width < 100; ++width)
            EXPECT_STREQ(m_Font->ShortenText(CJString(text), width).GetText(),
                         ShortenOneByOne(*m_Font, CJString(text), width).GetText())
                << text << " " << width;
    EXPECT_STREQ(m_Font->ShortenText(CJString("abcdef"), 46).GetText(), "ab...");
}

// Texts from outside (a level's or a level set's name and description) may be of any length: laying one out
// looks at each character a few times, never once for every line it is broken into. A name of a million
// characters held the game for longer than 90 seconds.
TEST_F(FontLayoutTest, LayingOutALongTextLooksAtEachCharacterAFewTimes) {
    CCountingFont font;
    const int length = 10000;
    std::string words;
    while (static_cast<int>(words.size()) < length)
        words += "abcd efg ";
    words.resize(static_cast<size_t>(length));
    const CJString texts[] = {CJString(std::string(static_cast<size_t>(length), 'a').c_str()), CJString(words.c_str())};
    struct COperation {
        const char* m_Name;
        std::function<void(const CJString&)> m_Run;
    };
    CRecordingFrame frame(200, 100);
    const COperation operations[] = {
        {"BreakLine", [&](const CJString& t) { font.BreakLine(t, 0, 50, nullptr, true); }},
        {"FitText", [&](const CJString& t) { font.FitText(t, 100); }},
        {"CountWrappedLines", [&](const CJString& t) { font.CountWrappedLines(t.GetText(), 100); }},
        {"DrawTextInWidth", [&](const CJString& t) { font.DrawTextInWidth(&frame, 0, 0, t, 100, 0, 0); }},
        {"DrawParagraphs", [&](const CJString& t) { font.DrawParagraphs(&frame, 0, 0, t, 100, 0, 0, 0, 0, 0, 0, 0); }},
        {"GetWrappedTextHeight", [&](const CJString& t) { font.GetWrappedTextHeight(t, 100, 0, 1, 10, 10, 0, 0, 0); }},
        {"ShortenText", [&](const CJString& t) { font.ShortenText(t, 100); }},
    };
    for (const COperation& operation : operations) {
        for (const CJString& text : texts) {
            font.m_Lookups = 0;
            frame.m_Draws.clear();
            operation.m_Run(text);
            // Breaking a line at the start of a long word measured the whole rest of the word: for one line, the
            // BreakLine case, tens of thousands of look-ups; for the whole text, hundreds of millions.
            EXPECT_LE(font.m_Lookups, (std::string(operation.m_Name) == "BreakLine" ? 20 : 8 * length))
                << operation.m_Name << ", " << (text.Find(" ") < 0 ? "one word" : "words");
        }
    }
}

// A name shown in a few lines: wrapped as FitText wraps it, blanks at the start of a line left out, the last line
// cut short with "..." when text is left over ("..." is 18 wide; lower case 14, space 4).
TEST_F(FontLayoutTest, FitTextInLinesKeepsTheLinesThereIsRoomForAndCutsTheLast) {
    struct CCase {
        const char* m_Text;
        int m_Width;
        int m_Lines;
        const char* m_Fitted;
    };
    const CCase cases[] = {
        {"abcd efgh", 200, 1, "abcd efgh"},
        {"abcd efgh", 100, 2, "abcd\nefgh"},
        {"abcd efgh", 100, 1, "abcd..."},
        {"abcd efgh", 60, 1, "ab..."},
        {"abcdefghij", 50, 2, "abc\nde..."},
        {"  ab\n\n \t cd  ", 200, 3, "ab\ncd"},
        {"ab\ncd\nef", 200, 2, "ab\ncd..."},
        {"abc", 10, 1, ""},
        {"abc", 200, 0, ""},
        {"", 200, 2, ""},
        {"   ", 200, 2, ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_Text) + " / " + std::to_string(c.m_Width) + " / " + std::to_string(c.m_Lines));
        EXPECT_STREQ(m_Font->FitTextInLines(CJString(c.m_Text), c.m_Width, c.m_Lines).GetText(), c.m_Fitted);
    }
    // The lines before the last are FitText's, and every line fits the width as FitText's lines do.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "ab cde fg ";
    const std::string fitted = m_Font->FitTextInLines(CJString(words.c_str()), 90, 4).GetText();
    const std::string whole = m_Font->FitText(CJString(words.c_str()), 90).GetText();
    ASSERT_EQ(std::count(fitted.begin(), fitted.end(), '\n'), 3);
    const size_t lastBreak = fitted.rfind('\n');
    EXPECT_EQ(whole.substr(0, lastBreak + 1), fitted.substr(0, lastBreak + 1));
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    EXPECT_LT(m_Font->WrapText(CJString(fitted.c_str())), 90);
}

// Fitting a text from outside to a few lines, or shortening it to a width, looks at no more of it than can show:
// a name of a million characters costs what one of a thousand does, glyph for glyph (it cost 410 ms to put the
// ball in play under a name of ten million).
TEST_F(FontLayoutTest, FittingATextToItsRoomMeasuresOnlyWhatCanShow) {
    CCountingFont font;
    const auto make = [](const std::string& piece, size_t length) {
        std::string text;
        text.reserve(length + piece.size());
        while (text.size() < length)
            text += piece;
        text.resize(length);
        return CJString(text.c_str());
    };
    struct COperation {
        const char* m_Name;
        std::function<CJString(const CJString&)> m_Run;
    };
    const COperation operations[] = {
        {"FitTextInLines", [&](const CJString& t) { return font.FitTextInLines(t, 300, 3); }},
        {"ShortenText", [&](const CJString& t) { return font.ShortenText(t, 300); }},
    };
    for (const char* piece : {"a", "abcd efg ", "ab\ncd "}) {
        for (const COperation& operation : operations) {
            SCOPED_TRACE(std::string(operation.m_Name) + ", " + piece);
            font.m_Lookups = 0;
            const CJString shortName = operation.m_Run(make(piece, 1000));
            const long shortLookups = font.m_Lookups;
            font.m_Lookups = 0;
            const CJString longName = operation.m_Run(make(piece, 1000000));
            EXPECT_EQ(font.m_Lookups, shortLookups);
            EXPECT_LE(font.m_Lookups, 200);
            EXPECT_STREQ(longName.GetText(), shortName.GetText());
            EXPECT_EQ(std::string(longName.GetText()).substr(longName.GetLength() - 3), "...");
        }
    }
}

// Drawing a long text into a small target lays out and draws what shows and stops: a description of a million
// characters drawn into its box every frame costs the box's lines, not the text's.
TEST_F(FontLayoutTest, DrawingStopsPastTheTargetsRightAndBottom) {
    CCountingFont font;
    std::string words;
    while (words.size() < 100000)
        words += "abcd efg\nhij ";
    const CJString text(words.c_str());
    const CJString line(std::string(100000, 'a').c_str());
    CRecordingFrame frame(200, 100);
    struct COperation {
        const char* m_Name;
        std::function<void()> m_Run;
    };
    const COperation operations[] = {
        {"DrawText", [&] { font.DrawText(&frame, 0, 0, line); }},
        {"DrawWrappedText", [&] { font.DrawWrappedText(&frame, 0, 0, text, 0, kJustifyLeft); }},
        {"DrawTextInWidth", [&] { font.DrawTextInWidth(&frame, 0, 0, text, 100, 0, kJustifyLeft); }},
        {"DrawParagraphs", [&] { font.DrawParagraphs(&frame, 0, 0, text, 100, 0, 0, 0, 0, 0, 0, 0); }},
    };
    for (const COperation& operation : operations) {
        font.m_Lookups = 0;
        frame.m_Draws.clear();
        operation.m_Run();
        EXPECT_FALSE(frame.m_Draws.empty()) << operation.m_Name;
        EXPECT_LE(font.m_Lookups, 1000) << operation.m_Name;
    }
    // What shows is all drawn: the lines of the frame's height, the glyphs of its width.
    font.DrawTextInWidth(&frame, 0, 0, text, 100, 0, kJustifyLeft);
    int lowest = 0;
    for (const CRecordingFrame::CDraw& draw : frame.m_Draws)
        lowest = std::max(lowest, draw.m_Y);
    EXPECT_GE(lowest, 100);
    frame.m_Draws.clear();
    font.DrawText(&frame, 0, 0, line);
    int rightmost = 0;
    for (const CRecordingFrame::CDraw& draw : frame.m_Draws)
        rightmost = std::max(rightmost, draw.m_X);
    EXPECT_GE(rightmost, 200);
    // Measuring (no target) still lays the whole text out.
    EXPECT_EQ(font.DrawTextInWidth(nullptr, 0, 0, CJString("abcd abcd abcd"), 70, 0, kJustifyLeft),
              3 * font.GetAscent());
}

TEST_F(FontLayoutTest, DebugBoxesOutlineEachGlyph) {
    CFrame plain;
    plain.AllocateAndBuildRows(64, 32, 32);
    m_Font->DrawText(&plain, 10, 10, CJString("a"));
    CFrame boxed;
    boxed.AllocateAndBuildRows(64, 32, 32);
    ASSERT_FALSE(CFont::AreDebugBoxesOn());
    CFont::ToggleDebugBoxes();
    m_Font->DrawText(&boxed, 10, 10, CJString("a"));
    CFont::ToggleDebugBoxes();
    EXPECT_FALSE(CFont::AreDebugBoxesOn());
    // The glyph's frame spans (10, 8) to (24, 20): its edges, the pen's row (10) and the baseline's (18) are
    // tinted; the rest is the glyph as drawn without boxes.
    const auto tinted = [&](int x, int y) {
        CColor a;
        CColor b;
        plain.GetPixelColor(x, y, a);
        boxed.GetPixelColor(x, y, b);
        return !(a == b);
    };
    for (const auto& [x, y] : {std::pair{10, 8}, std::pair{23, 19}, std::pair{10, 14}, std::pair{23, 14},
                               std::pair{15, 10}, std::pair{15, 18}})
        EXPECT_TRUE(tinted(x, y)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{15, 12}, std::pair{11, 16}, std::pair{30, 10}})
        EXPECT_FALSE(tinted(x, y)) << x << "," << y;
}

} // namespace
