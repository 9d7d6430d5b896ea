// Windows-1252, UTF-16 and UTF-8 convert into one another without loss where the target can hold the text.
#include "engine/platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

// Every byte except zero must survive the trip through UTF-8; bytes in 0x80 to 0x9F become
// three-byte sequences, and the other high bytes become two-byte ones.
TEST(TextEncodingTest, Windows1252RoundTripsThroughUtf8) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
    EXPECT_EQ(Windows1252ToUtf8("\x80\x99\xE9"), "\xE2\x82\xAC\xE2\x84\xA2\xC3\xA9");
}

// A character Windows-1252 lacks, a cut-off sequence and an overlong form each become one '?'.
TEST(TextEncodingTest, UnmappableAndBrokenTextBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\x80x"), "?x");
    EXPECT_EQ(Utf8ToWindows1252("\xC3"), "?");
    EXPECT_EQ(Utf8ToWindows1252("\xC0\xAF"), "?"); // overlong
}

// A surrogate pair becomes one four-byte sequence and converts back to the same pair; a lone
// surrogate becomes the three bytes of U+FFFD.
TEST(TextEncodingTest, Utf16PairsJoinAndLoneSurrogatesAreReplaced) {
    std::u16string pair = {0xD83D, 0xDE00, u'a'};
    EXPECT_EQ(Utf16ToUtf8(pair), "\xF0\x9F\x98\x80"
                                 "a");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(pair)), pair);
    std::u16string lone = {0xD800, u'b'};
    EXPECT_EQ(Utf16ToUtf8(lone), "\xEF\xBF\xBD"
                                 "b");
}

} // namespace
