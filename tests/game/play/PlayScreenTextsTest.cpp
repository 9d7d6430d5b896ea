// The play-screen texts: literal marker replacement and the trade mark sign.
#include "game/play/PlayScreenTexts.h"

#include <gtest/gtest.h>

// Both numbers are written into the level line in order.
TEST(PlayScreenTextsTest, TheLevelLineNamesTheRoundAndTheCount) {
    EXPECT_STREQ(FormatLevelLine(3, 12).GetText(), "Level 3 of 12");
}

// Markers are replaced in one pass over the template. A replacement is never scanned again, so a
// name that reads like a marker or a printf format is copied as plain text. A plain "%" with no
// marker stays, and two markers side by side are both replaced.
TEST(PlayScreenTextsTest, SubstitutionIsOnePassAndNamesAreNeverFormats) {
    struct Case {
        const char* text;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"%s[LevelName] - %s[LevelName]", "Rocks", "Rocks - Rocks"},
        // A level named after a marker keeps its name.
        {"%s[PlanetName]: %s[LevelName]", "%s[PlanetName]", "Mars: %s[PlanetName]"},
        // Format characters in a name stay text.
        {"%s[LevelName] of %d[Level]", "100%d %n %s", "100%d %n %s of 7"},
        {"no markers, 50% off", "x", "no markers, 50% off"},
        {"%d[Level]%d[Level]", "x", "77"},
    };
    for (const Case& c : cases) {
        const CJString result = SubstituteTextKeys(
            CJString(c.text),
            {{"%s[PlanetName]", CJString("Mars")}, {"%d[Level]", CJString("7")}, {"%s[LevelName]", CJString(c.name)}});
        EXPECT_STREQ(result.GetText(), c.expected) << c.text;
    }
}

// Two distinct globals hold the same text, so changing one leaves the other as it is.
TEST(PlayScreenTextsTest, TheTwoGameOverTextsAreSeparateEntries) {
    EXPECT_NE(&g_GameOverText, &g_ReplayBoxTitleText);
    EXPECT_STREQ(g_GameOverText.GetText(), g_ReplayBoxTitleText.GetText());
}

// Each four-character "(TM)" becomes one wide sign. The 29 characters drop by 3 twice, to 23, with
// the signs at indexes 8 and 22. Text without the marker is left unchanged.
TEST(PlayScreenTextsTest, TrademarkBecomesTheSign) {
    CJString text("Caromble(TM) and Caromble(TM)");
    ApplyTrademarkSign(text);
    ASSERT_TRUE(text.IsWide());
    EXPECT_EQ(text.GetLength(), 23);
    EXPECT_EQ(text.GetAt(8), 0x2122u);
    EXPECT_EQ(text.GetAt(22), 0x2122u);
    CJString plain("Nothing here");
    ApplyTrademarkSign(plain);
    EXPECT_STREQ(plain.GetText(), "Nothing here");
}
