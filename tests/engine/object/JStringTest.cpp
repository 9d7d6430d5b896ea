// Tests of CJString: sharing, widths, comparison order, search, editing, formatting, paths and portable text.
#include "engine/object/JString.h"

#include "engine/object/MemoryPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Gives the wide characters, or an empty string when the text is stored narrow, so a match also
// proves the width.
std::u16string WideOf(const CJString& s) {
    return s.IsWide() ? std::u16string(s.GetWideText()) : std::u16string();
}

CJString Wide(const char16_t* text) {
    return CJString(text);
}

// The same characters stored wide, for testing the paths that mix widths.
CJString WideFromNarrow(const char* text) {
    CJString s(text);
    s.MakeWide();
    return s;
}
} // namespace

// Every form of empty text (default, empty literal, null pointer, null with a count, empty wide
// text and a zero count) must point at one shared block, and ClearKeepBuffer on it must leave that
// block in place.
TEST(JStringTest, EmptyStringsShareOneBlockThatIsNeverWritten) {
    CJString a, b(""), c(nullptr), d(static_cast<const char*>(nullptr), 5), e(u""), f("abc", 0);
    for (const CJString* s : {&a, &b, &c, &d, &e, &f}) {
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->GetText(), a.GetText());
    }
    c.ClearKeepBuffer();
    EXPECT_EQ(c.GetText(), a.GetText());
    EXPECT_STREQ(a.GetText(), "");
}

// A copy points at the same block until SetAt on it gives the copy a block of its own and leaves
// the original as it was.
TEST(JStringTest, CopiesShareUntilOneChanges) {
    CJString original("hello");
    CJString copy(original);
    EXPECT_EQ(copy.GetText(), original.GetText());
    copy.SetAt(0, 'j');
    EXPECT_STREQ(original.GetText(), "hello");
    EXPECT_STREQ(copy.GetText(), "jello");
    EXPECT_NE(copy.GetText(), original.GetText());

    // An unshared block with room is changed in place.
    const char* before = copy.GetText();
    // The copy is now the only owner and "jam" fits, so neither edit moves the text.
    copy.SetAt(1, 'a');
    copy.Assign("jam");
    EXPECT_EQ(copy.GetText(), before);
    EXPECT_STREQ(copy.GetText(), "jam");
}

// A substring that covers all of the text returns the source block instead of a new one;
// Right(100) on three characters is clamped to all three.
TEST(JStringTest, WholeSubstringsShareTheBlock) {
    CJString s("abc");
    EXPECT_EQ(s.Mid(0, 3).GetText(), s.GetText());
    EXPECT_EQ(s.Mid(0).GetText(), s.GetText());
    EXPECT_EQ(s.Right(3).GetText(), s.GetText());
    EXPECT_EQ(s.Right(100).GetText(), s.GetText());
    CJString left;
    left.AssignLeft(s, 3);
    EXPECT_EQ(left.GetText(), s.GetText());
}

// Starts and lengths past the end are clamped rather than rejected: Mid(4, 10) on six characters
// gives "ef", and Mid(6) or Mid(7) gives empty text.
TEST(JStringTest, Substrings) {
    struct Case {
        CJString result;
        const char* expected;
    };
    CJString s("abcdef");
    std::vector<Case> cases = {
        {s.Mid(2, 2), "cd"}, {s.Mid(4, 10), "ef"}, {s.Mid(7), ""},     {s.Mid(7, 3), ""}, {s.Mid(6), ""},
        {s.Mid(3), "def"},   {s.Left(2), "ab"},    {s.Right(2), "ef"}, {s.Right(0), ""},  {s.Left(0), ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result.GetText(), c.expected);
}

// Works out the pool size class each string should use from the block header plus its character
// bytes and terminator, then checks that one block of that class is in use while the string lives
// and is returned when it goes out of scope.
TEST(JStringTest, BlocksUseTheSizeRuleAndAlignWideCharacters) {
    const CSmallBlockPool& pool = GetSmallBlockPool();
    size_t narrowClass = CSmallBlockPool::ClassOf(SJStringBlock::kHeaderSize + 5 + 1);
    size_t wideClass = CSmallBlockPool::ClassOf(SJStringBlock::kHeaderSize + 2 * 5 + 1 + 1);
    size_t narrowBefore = pool.GetBlocksInUse(narrowClass);
    size_t wideBefore = pool.GetBlocksInUse(wideClass);
    {
        CJString narrow("hello");
        EXPECT_EQ(pool.GetBlocksInUse(narrowClass), narrowBefore + 1);
        CJString wide(u"h\u263Allo");
        EXPECT_EQ(pool.GetBlocksInUse(wideClass), wideBefore + 1);
        // The wide characters must start at an address aligned for char16_t.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.GetWideText()) % alignof(char16_t), 0u);
    }
    EXPECT_EQ(pool.GetBlocksInUse(narrowClass), narrowBefore);
    EXPECT_EQ(pool.GetBlocksInUse(wideClass), wideBefore);
}

// A count larger than the text still sets the capacity ("ab" with 5 has capacity 5 and length 2),
// and a wide source keeps its width for the first two characters.
TEST(JStringTest, ConstructionFromCountedText) {
    CJString s("abcdef", 3);
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetCapacity(), 3);
    CJString shortText("ab", 5);
    EXPECT_STREQ(shortText.GetText(), "ab");
    EXPECT_EQ(shortText.GetCapacity(), 5);
    CJString wide(u"\u20ACxyz", 2);
    EXPECT_TRUE(wide.IsWide());
    EXPECT_EQ(WideOf(wide), u"\u20ACx");
    CJString repeated('-', 4);
    EXPECT_STREQ(repeated.GetText(), "----");
    CJString wideRepeated(0x263A, 2);
    EXPECT_EQ(WideOf(wideRepeated), u"\u263A\u263A");
}

// U+263A forces wide storage: three characters take 6 bytes, or 8 with the two-byte terminator,
// and GetByteAt(5) is 0x26, the high byte of the third character, so the low byte comes first;
// indexes outside the text, 3, 50 and -1, read as 0.
TEST(JStringTest, AccessAndLengths) {
    CJString wide(u"ab\u263A");
    EXPECT_EQ(wide.GetLength(), 3);
    EXPECT_EQ(wide.GetByteLength(), 6);
    EXPECT_EQ(wide.GetStorageSize(), 8);
    EXPECT_EQ(wide.GetAt(2), 0x263Au);
    EXPECT_EQ(wide.GetAt(3), 0u);
    EXPECT_EQ(wide.GetAt(50), 0u);
    EXPECT_EQ(wide.GetAt(-1), 0u);
    EXPECT_EQ(wide.GetByteAt(5), 0x26);
    CJString narrow("\xE9t\xE9");
    EXPECT_EQ(narrow.GetAt(0), 0xE9u);
    EXPECT_EQ(narrow.GetStorageSize(), 4);
    EXPECT_EQ(CJString().GetAtOrZeroIfEmpty(0), 0u);
}

// Reserve(10) on "abc" leaves 10 - 3 = 7 free; EnsureCapacity(5) below that and GetBuffer(4) both
// keep the same block, and SetLength fixes the length after writing through the buffer.
TEST(JStringTest, CapacityOperations) {
    CJString s("abc");
    s.Reserve(10);
    EXPECT_EQ(s.GetCapacity(), 10);
    EXPECT_EQ(s.GetFreeCapacity(), 7);
    EXPECT_STREQ(s.GetText(), "abc");
    const char* block = s.GetText();
    s.EnsureCapacity(5);
    EXPECT_EQ(s.GetText(), block);
    char* buffer = s.GetBuffer(4);
    EXPECT_EQ(buffer, block);
    buffer[3] = 'd';
    s.SetLength(4);
    EXPECT_STREQ(s.GetText(), "abcd");
    s.SetLength(2);
    EXPECT_STREQ(s.GetText(), "ab");
    CJString copy(s);
    // s is shared with copy at this point, so SetLength must first give s its own block.
    s.SetLength();
    EXPECT_NE(s.GetText(), copy.GetText());
    EXPECT_EQ(CJString().GetBufferDiscard(0), nullptr);
    s.ClearKeepBuffer();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetCapacity(), 10);
}

// A code above 0xFF makes the text wide; MakeNarrow then turns each character that cannot fit in a
// byte into '*'. SetAt at the index equal to the length appends.
TEST(JStringTest, SetAtWidensAndMakeNarrowStars) {
    CJString s("abc");
    s.SetAt(0, 0x263A);
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ(WideOf(s), u"\u263Abc");
    EXPECT_FALSE(s.IsNarrowable());
    s.MakeNarrow();
    EXPECT_FALSE(s.IsWide());
    EXPECT_STREQ(s.GetText(), "*bc");

    CJString full("ab");
    full.SetAt(2, 'c');
    EXPECT_STREQ(full.GetText(), "abc");
}

// Each byte becomes the code of the same value, 0xE9 to U+00E9, so the text can still be made
// narrow.
TEST(JStringTest, MakeWideKeepsCodes) {
    CJString s("\xE9x");
    s.MakeWide();
    EXPECT_EQ(WideOf(s), u"\u00E9x");
    EXPECT_TRUE(s.IsNarrowable());
}

// Deleting the only wide character leaves empty text; a string emptied by Clear and made wide
// again turns narrow as soon as narrow text is appended.
TEST(JStringTest, AppendingToAnEmptyWideStringGivesNarrow) {
    CJString s(u"\u263A");
    s.Delete(0, 1);
    EXPECT_TRUE(s.IsEmpty());
    CJString w = Wide(u"\u263A");
    w.Clear();
    w.MakeWide();
    EXPECT_TRUE(w.IsWide());
    w.Append("x", 1);
    EXPECT_FALSE(w.IsWide());
    EXPECT_STREQ(w.GetText(), "x");
}

// Order must not depend on how either side is stored, for each of the four width pairs; narrow
// 0xE9 equals wide U+00E9, and Compare gives exactly 1 or -1 rather than any positive or negative
// value.
TEST(JStringTest, CompareSignsInEveryWidthCombination) {
    for (bool wideA : {false, true}) {
        for (bool wideB : {false, true}) {
            CJString a = wideA ? WideFromNarrow("a") : CJString("a");
            CJString b = wideB ? WideFromNarrow("b") : CJString("b");
            EXPECT_LT(a.Compare(b), 0);
            EXPECT_GT(b.Compare(a), 0);
            EXPECT_EQ(a.Compare(a), 0);
            EXPECT_LT(a.CompareNoCase(b), 0);
            EXPECT_GT(b.CompareN(a, 1), 0);
        }
    }
    EXPECT_EQ(CJString("\xE9").Compare(Wide(u"\u00E9")), 0);
    EXPECT_EQ(CJString("b").Compare(CJString("a")), 1);
    EXPECT_EQ(CJString("a").Compare(CJString("zzz")), -1);
}

// Only signs are compared. Case-free order differs by path: '_' comes before "a" in the narrow
// CompareNoCase but after it in the counted form and whenever a side is wide, and narrow 0xE9 and
// 0xC9 are not taken as the same letter.
TEST(JStringTest, ComparisonRules) {
    struct Case {
        int result;
        int sign;
    };
    CJString empty, abc("abc"), upper("ABD"), underscore("_"), a("a");
    std::vector<Case> cases = {
        {empty.Compare(CJString()), 0},
        {empty.Compare(abc), -1},
        {abc.Compare(empty), 1},
        {empty.CompareText(nullptr), 0},
        {abc.CompareText("abd"), -1},
        {abc.CompareN(CJString("abd"), 2), 0},
        {abc.CompareTextN("abz", 3), -1},
        {empty.CompareN(abc, 0), -1},
        {abc.CompareNoCase("ABC"), 0},
        {abc.CompareNoCase(upper), -1},
        {underscore.CompareNoCase(a), -1},
        {underscore.CompareNoCase(WideFromNarrow("a")), 1},
        {WideFromNarrow("_").CompareNoCase("a"), 1},
        {underscore.CompareNoCaseN(a, 1), 1},
        {empty.CompareNoCaseN(abc, 0), 0},
        {empty.CompareNoCaseN("x", 1), -1},
        {abc.CompareNoCaseN("ABX", 2), 0},
        {CJString("\xE9").CompareNoCase("\xC9"), 1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        int sign = (cases[i].result > 0) - (cases[i].result < 0);
        EXPECT_EQ(sign, cases[i].sign) << "case " << i;
    }
}

// Find("", 2) returns its start; FindChar with false looks backward from the start, so 'b' from 3
// is found at 1; CountChar from 1 counts only the last 'a'; "a\nb\n" counts 3 lines, the one after
// the last break included; in wide "xAbCab" the case search finds "ab" at 4 and the case-free one
// at 1.
TEST(JStringTest, Search) {
    CJString abcd("abcd"), abca("abca"), lines("a\nb\n");
    CJString wide = WideFromNarrow("xAbCab");
    struct Case {
        int result;
        int expected;
    };
    std::vector<Case> cases = {
        {abcd.Find("", 2), 2},
        {abcd.Find("a", 4), -1},
        {abcd.Find("cd"), 2},
        {abcd.Find(CJString("zz")), -1},
        {abcd.FindNoCase("BC"), 1},
        {abca.FindChar('a', 3, false), 3},
        {abca.FindChar('b', 3, false), 1},
        {abca.FindChar('a', 1), 3},
        {abca.FindChar('a', 4), -1},
        {abca.CountChar('a'), 2},
        {abca.CountChar('a', 1), 1},
        {lines.CountLines(0), 3},
        {wide.Find("ab"), 4},
        {wide.FindNoCase("ab"), 1},
        {wide.FindNoCase("AB", 2), 4},
        {abcd.Find(WideFromNarrow("bc")), 1},
        {CJString(" \t\r\nx").CountLeadingWhitespace(), 4},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;
    EXPECT_TRUE(CJString().IsAllWhitespace());
    EXPECT_TRUE(CJString(" \t\r\n").IsAllWhitespace());
    EXPECT_TRUE(CJString(" x").IsNotAllWhitespace());
}

// Splice clamps: start 10 appends at the end and length 100 deletes to the end. The string may
// take its own text: s += s doubles "a2", and appending two characters from index 1 adds "2a". A
// wide character widens the text, and later narrow text keeps it wide.
TEST(JStringTest, Editing) {
    CJString s("abc");
    s.Insert(1, 'X');
    EXPECT_STREQ(s.GetText(), "aXbc");
    s.Delete(1, 1);
    EXPECT_STREQ(s.GetText(), "abc");
    s.Splice(1, 1, "123");
    EXPECT_STREQ(s.GetText(), "a123c");
    s.Splice(10, 0, "!");
    EXPECT_STREQ(s.GetText(), "a123c!");
    s.Splice(2, 100, "");
    EXPECT_STREQ(s.GetText(), "a1");
    s.ReplaceChar('1', '2');
    EXPECT_STREQ(s.GetText(), "a2");
    s += s;
    EXPECT_STREQ(s.GetText(), "a2a2");
    s.Append(s.GetText() + 1, 2);
    EXPECT_STREQ(s.GetText(), "a2a22a");
    s.AppendRepeated('.', 2);
    EXPECT_STREQ(s.GetText(), "a2a22a..");
    s.AppendRepeated(0x263A, 1);
    EXPECT_EQ(WideOf(s), u"a2a22a..\u263A");
    s.Append("z");
    EXPECT_EQ(WideOf(s), u"a2a22a..\u263Az");

    CJString narrow("x");
    narrow.Append(Wide(u"\u20AC"));
    EXPECT_EQ(WideOf(narrow), u"x\u20AC");

    // AppendWithSeparator puts no separator before the first part and skips empty parts.
    CJString joined;
    joined.AppendWithSeparator(", ", "a");
    joined.AppendWithSeparator(", ", "");
    joined.AppendWithSeparator(", ", "b");
    EXPECT_STREQ(joined.GetText(), "a, b");
}

// ReplaceAll does not search the text it has just inserted, so "aba" gains exactly two a's; an
// empty pattern replaces nothing; ReplaceFirst from index 2 passes the '-' at 1 and replaces the
// one at 3; UnescapePercent changes only the first "%%".
TEST(JStringTest, Replacing) {
    CJString s("aba");
    EXPECT_EQ(s.ReplaceAll("a", "aa", 0), 2);
    EXPECT_STREQ(s.GetText(), "aabaa");
    CJString t("aXbxc");
    EXPECT_EQ(t.ReplaceAllNoCase("x", "-"), 2);
    EXPECT_STREQ(t.GetText(), "a-b-c");
    EXPECT_EQ(t.ReplaceAll("", "y"), 0);
    EXPECT_STREQ(t.GetText(), "a-b-c");
    EXPECT_TRUE(t.ReplaceFirst("-", "+", 2));
    EXPECT_STREQ(t.GetText(), "a-b+c");
    EXPECT_FALSE(t.ReplaceFirst("?", "+"));
    CJString percent("100%% of %%");
    EXPECT_TRUE(percent.UnescapePercent());
    EXPECT_STREQ(percent.GetText(), "100% of %%");
}

// Suffixes and prefixes are matched without case; an empty pattern, or one longer than the text,
// removes nothing and reports false.
TEST(JStringTest, PrefixesSuffixesAndTrimming) {
    CJString name("Name.TXT");
    EXPECT_TRUE(name.RemoveSuffixNoCase(".txt"));
    EXPECT_STREQ(name.GetText(), "Name");
    EXPECT_FALSE(name.RemoveSuffixNoCase(""));
    EXPECT_FALSE(name.RemoveSuffixNoCase("LongerName"));
    CJString path("DATA/levels");
    EXPECT_TRUE(path.RemovePrefixNoCase("data/"));
    EXPECT_STREQ(path.GetText(), "levels");
    EXPECT_FALSE(path.RemovePrefixNoCase("x"));
    EXPECT_FALSE(path.RemovePrefixNoCase("")); // nothing removed, nothing reported
    EXPECT_STREQ(path.GetText(), "levels");

    CJString blank(" \t\r\n");
    blank.TrimRight();
    EXPECT_STREQ(blank.GetText(), "");
    CJString left("  x ");
    left.TrimLeft();
    EXPECT_STREQ(left.GetText(), "x ");
    CJString spaced(" a b\tc\n");
    spaced.RemoveWhitespace();
    EXPECT_STREQ(spaced.GetText(), "abc");
}

// CapitalizeWords treats a tab as a word break; MakeLower leaves 0xC9 alone; StripReservedChars
// removes the path characters and the control codes 0x01 and 0x7F but keeps the space.
TEST(JStringTest, CharacterClassEdits) {
    struct Case {
        const char* input;
        void (*edit)(CJString&);
        const char* expected;
    };
    std::vector<Case> cases = {
        {"hello WORLD\tfoo", [](CJString& s) { s.CapitalizeWords(); }, "Hello World\tFoo"},
        {"a1B2_\xC9", [](CJString& s) { s.MakeLower(); }, "a1b2_\xC9"},
        {"My Game: 2!",
         [](CJString& s) { s.KeepOnlyChars("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"); },
         "My Game 2"},
        {"a\\b/c:d*e?f\"g<h>i|j\x01k\x7Fl m", [](CJString& s) { s.StripReservedChars(); }, "abcdefghijkl m"},
    };
    for (const Case& c : cases) {
        CJString s(c.input);
        c.edit(s);
        EXPECT_STREQ(s.GetText(), c.expected) << c.input;
    }
}

// Plain decimal texts are read without the library; every form must give what strtol gives, clamped to 32 bits.
TEST(JStringTest, ToIntReadsAsStrtolDoes) {
    const char* cases[] = {"0",
                           "7",
                           "-7",
                           "+7",
                           "-0",
                           "2147483647",
                           "2147483648",
                           "-2147483648",
                           "-2147483649",
                           "99999999999999999",
                           "123456789012345678",
                           "1234567890123456789",
                           "-99999999999999999999999",
                           "12abc",
                           "-",
                           "+",
                           "",
                           " 5",
                           "\t-5",
                           "--5",
                           "0x1F",
                           "007",
                           "5 6"};
    for (const char* text : cases) {
        // With a 64-bit long, strtol gives 2147483648 for "2147483648", which the clamp brings to
        // INT32_MAX; "12abc" gives 12 and "0x1F" gives 0 in base 10.
        const long expected = std::clamp<long>(std::strtol(text, nullptr, 10), INT32_MIN, INT32_MAX);
        EXPECT_EQ(CJString(text).ToInt(), expected) << text;
    }
}

// Assign copies up to a NUL and may take its text from its own block, short or long.
TEST(JStringTest, AssignStopsAtNulAndTakesItsOwnText) {
    CJString s("abcdefghijklmnopqrstuvwxyz0123456789");
    // The source starts inside the string's own block: 30 characters from index 2 give "c" through
    // "5".
    s.Assign(s.GetText() + 2, 30);
    EXPECT_STREQ(s.GetText(), "cdefghijklmnopqrstuvwxyz012345");
    s.Assign(s.GetText() + 1, 4);
    EXPECT_STREQ(s.GetText(), "defg");
    const char withNul[] = "ab\0cd";
    // The count of 5 covers a NUL at index 2, so only "ab" is kept, length 2; the long case
    // likewise stops at 20.
    s.Assign(withNul, 5);
    EXPECT_STREQ(s.GetText(), "ab");
    EXPECT_EQ(s.GetLength(), 2);
    const std::string longWithNul = std::string(20, 'x') + '\0' + std::string(20, 'y');
    s.Assign(longWithNul.data(), static_cast<int>(longWithNul.size()));
    EXPECT_EQ(s.GetLength(), 20);
}

// ToInt skips leading space and stops at the first non-digit; FromInt(-1, 2) writes the 32-bit
// pattern of 32 ones, and a capacity of at least 11 fits "-2147483648". A wide string given a
// number becomes narrow.
TEST(JStringTest, Numbers) {
    EXPECT_EQ(CJString(" -42x").ToInt(), -42);
    EXPECT_EQ(WideFromNarrow("17").ToInt(), 17);
    EXPECT_EQ(CJString("abc").ToInt(), 0);
    EXPECT_FLOAT_EQ(CJString("2.5").ToFloat(), 2.5f);
    EXPECT_FLOAT_EQ(WideFromNarrow("-0.25").ToFloat(), -0.25f);
    CJString s;
    s.FromInt(-123);
    EXPECT_STREQ(s.GetText(), "-123");
    EXPECT_GE(s.GetCapacity(), 11);
    s.FromInt(-1, 2);
    EXPECT_STREQ(s.GetText(), std::string(32, '1').c_str());
    s.FromInt(255, 16);
    EXPECT_STREQ(s.GetText(), "ff");
    CJString w = Wide(u"\u263A");
    w.FromInt(7);
    EXPECT_FALSE(w.IsWide());
    EXPECT_STREQ(w.GetText(), "7");
}

// 5000 characters plus 1e300 printed with three decimals, over three hundred digits, test that the
// buffer is sized to the result; snprintf of the same call gives the expected text.
TEST(JStringTest, FormatSizesItsBufferExactly) {
    CJString s;
    std::string longText(5000, 'q');
    s.Format("%s|%d|%.3f|%lld", longText.c_str(), 7, 1e300, 123456789012345LL);
    char expected[6000];
    std::snprintf(expected, sizeof expected, "%s|%d|%.3f|%lld", longText.c_str(), 7, 1e300, 123456789012345LL);
    EXPECT_STREQ(s.GetText(), expected);

    CJString shared("keep");
    CJString copy(shared);
    // Formatting a shared copy must give it its own block, leaving shared as "keep".
    copy.Format("%s", "");
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_STREQ(shared.GetText(), "keep");

    // Arguments may point into the string being formatted.
    CJString self("abc");
    self.Format("[%s][%s]", self.GetText(), self.GetText());
    EXPECT_STREQ(self.GetText(), "[abc][abc]");
    self.AppendFormat("%s", self.GetText());
    EXPECT_STREQ(self.GetText(), "[abc][abc][abc][abc]");

    CJString wide(u"\u263A");
    wide.AppendFormat("%d", 12);
    EXPECT_EQ(WideOf(wide), u"\u263A12");
}

// 3725 s is 1 h, 2 min and 5 s; 59.9 drops the fraction to 59; 36000 s is 10 h.
TEST(JStringTest, TimeAndThousandsFormats) {
    struct Case {
        float seconds;
        const char* expected;
    };
    for (const Case& c :
         std::vector<Case>{{3725, "01:02:05"}, {59.9f, "00:00:59"}, {0, "00:00:00"}, {36000, "10:00:00"}}) {
        CJString s("junk");
        s.FormatHoursMinutesSeconds(c.seconds);
        EXPECT_STREQ(s.GetText(), c.expected) << c.seconds;
    }
    CJString m;
    // 75.5 s gives 1 min, 15 s and 50 hundredths.
    m.FormatMinutesSeconds("%d:%02d.%02d", 75.5f);
    EXPECT_STREQ(m.GetText(), "1:15.50");

    struct ThousandsCase {
        int value;
        const char* expected;
    };
    // Negative numbers keep the minus before the first group.
    for (const ThousandsCase& c : std::vector<ThousandsCase>{{1234567, "1,234,567"},
                                                             {123, "123"},
                                                             {1000, "1,000"},
                                                             {0, "0"},
                                                             {-123, "-123"},
                                                             {-1234567, "-1,234,567"}}) {
        CJString t;
        t.FormatThousands(c.value);
        EXPECT_STREQ(t.GetText(), c.expected) << c.value;
    }
}

namespace {
// Returns "." for the thousands separator and "h" for any other comment, so the output shows which
// texts went through the function.
void PseudoLocalize(CJString& text, const char* comment, bool) {
    if (CJString(comment).Compare(CJString("Thousands Separator")) == 0)
        text = ".";
    else
        text = "h";
}
} // namespace

TEST(JStringTest, SeparatorsGoThroughTheLocalizeFunction) {
    SetJStringLocalizeFunction(PseudoLocalize);
    CJString s;
    s.FormatThousands(1234567);
    EXPECT_STREQ(s.GetText(), "1.234.567");
    s.FormatHoursMinutesSeconds(3725);
    EXPECT_STREQ(s.GetText(), "01h02h05");
    // Clears the function again so later tests are not given these separators.
    SetJStringLocalizeFunction(nullptr);
}

// The zero flag pads to the width with zeros (42, width 5: "00042") and without it with spaces
// (-7, width 4: "  -7"); a text with no conversion reports false and is left alone, and "%%" is
// unescaped in the same call.
TEST(JStringTest, SubstituteIntAndFloat) {
    struct IntCase {
        const char* text;
        int value, zero, width;
        bool replaced;
        const char* expected;
    };
    for (const IntCase& c : std::vector<IntCase>{
             {"Score: %d", 42, 1, 5, true, "Score: 00042"},
             {"Score: %i", 42, 1, 5, true, "Score: 00042"},
             {"Score: %u", 42, 0, 0, true, "Score: 42"},
             {"Score: %d", -7, 0, 4, true, "Score:   -7"},
             {"Score", 42, 1, 5, false, "Score"},
             {"100%% %d", 3, 0, 0, true, "100% 3"},
         }) {
        CJString s(c.text);
        EXPECT_EQ(s.SubstituteInt(c.value, c.zero, c.width), c.replaced) << c.text;
        EXPECT_STREQ(s.GetText(), c.expected) << c.text;
    }
    struct FloatCase {
        double value;
        int zero, width, precision;
        const char* expected;
    };
    // A width of -1 acts as no width; with precision 0, 2.5 without a width prints "2.5", while
    // 2.0 with width 4 prints "   2".
    for (const FloatCase& c : std::vector<FloatCase>{
             {2.5, 0, 0, 0, "x=2.5"},
             {2.5, 0, 6, 2, "x=  2.50"},
             {2.0, 0, 4, 0, "x=   2"},
             {2.5, 1, 6, 2, "x=002.50"},
             {1.0 / 3, 0, -1, 3, "x=0.333"},
         }) {
        CJString s("x=%f");
        EXPECT_TRUE(s.SubstituteFloat(c.value, c.zero, c.width, c.precision));
        EXPECT_STREQ(s.GetText(), c.expected) << c.value;
    }
    CJString g("%g!");
    EXPECT_TRUE(g.SubstituteFloat(0.5));
    EXPECT_STREQ(g.GetText(), "0.5!");
}

// AppendInt adds the number after the text and leaves "%d" in place; the zero flag and width 3
// turn 3 into "003".
TEST(JStringTest, AppendIntAndFloatAddAtTheEnd) {
    CJString s("Level %d: ");
    EXPECT_TRUE(s.AppendInt(7));
    EXPECT_STREQ(s.GetText(), "Level %d: 7");
    s.AppendInt(3, 1, 3);
    EXPECT_STREQ(s.GetText(), "Level %d: 7003");
    CJString f("v=");
    f.AppendFloat(0.25);
    EXPECT_STREQ(f.GetText(), "v=0.25");
    // The first "%%" is unescaped, as a substitution does.
    CJString percent("100%% of %d: ");
    EXPECT_TRUE(percent.AppendInt(5));
    EXPECT_STREQ(percent.GetText(), "100% of %d: 5");
    CJString ratio("%%%%=");
    EXPECT_TRUE(ratio.AppendFloat(1.5));
    // Only the first of the two "%%" pairs is unescaped, giving "%%%" before "=".
    EXPECT_STREQ(ratio.GetText(), "%%%=1.5");
}

TEST(JStringTest, AppendingItsOwnTextAsAPathPart) {
    // The block is full, so the separator moves the text that is being appended.
    CJString s("ab");
    s.AppendPath(s.GetText());
    EXPECT_STREQ(s.GetText(), "ab/ab");
    CJString t("dir/name");
    // Appends the last four characters, "name", taken from t's own text.
    t.AppendPathPart(t.GetText() + 4, 4);
    EXPECT_STREQ(t.GetText(), "dir/name/name");
}

TEST(JStringTest, Paths) {
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    // A separator is added only when the first part is not empty and does not end in '/'; an empty
    // second part still gets one, so "a" becomes "a/".
    for (const Case& c : std::vector<Case>{{"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a/"}}) {
        CJString s(c.a);
        s.AppendPathPart(c.b, static_cast<int>(strlen(c.b)));
        EXPECT_STREQ(s.GetText(), c.expected);
        CJString t(c.a);
        t.AppendPath(CJString(c.b));
        EXPECT_STREQ(t.GetText(), c.expected);
    }
    CJString p;
    p.MakePath("Data", "Levels");
    EXPECT_STREQ(p.GetText(), "Data/Levels");
    // MakePath may take its own text as the first part; the third part is joined without a
    // separator.
    p.MakePath(p, "One", ".txt");
    EXPECT_STREQ(p.GetText(), "Data/Levels/One.txt");

    struct SplitCase {
        const char* path;
        const char* folder;
        const char* name;
    };
    // Splits at the last '/' or '\\'; with no separator the folder is empty, a trailing separator
    // gives an empty name, and a null path gives an empty folder and a fixed name.
    for (const SplitCase& c : std::vector<SplitCase>{{"dir/sub\\file.txt", "dir/sub", "file.txt"},
                                                     {"file", "", "file"},
                                                     {"dir/", "dir", ""},
                                                     {nullptr, "", "In Path Name Null!"}}) {
        CJString folder("old"), name("old");
        SplitPath(c.path, &folder, &name);
        EXPECT_STREQ(folder.GetText(), c.folder);
        EXPECT_STREQ(name.GetText(), c.name);
    }
    CJString inPlace("a/b/c");
    // The same string may be both source and folder output; no name is asked for here.
    SplitPath(inPlace, &inPlace, nullptr);
    EXPECT_STREQ(inPlace.GetText(), "a/b");

    CJString dash;
    // The last folder of the middle part gets a dash in front, "B/C" becoming "B/-C", followed by
    // the name and its extension.
    dash.MakeDashFolderPath("A", "B/C", "D", ".E");
    EXPECT_STREQ(dash.GetText(), "A/B/-C/D.E");
    dash.MakeDashFolderPath("A", "C", "D", ".E");
    EXPECT_STREQ(dash.GetText(), "A/-C/D.E");
}

TEST(JStringTest, PortableText) {
    CJString narrow("plain");
    // Narrow text comes back in the same block; wide text whose characters all fit in a byte comes
    // back narrow; others become UNICODE-HEX with the low byte first, U+20AC as "AC20". Reading
    // accepts lower-case hex and leaves an unclosed marker as it is.
    EXPECT_EQ(narrow.ToPortableText().GetText(), narrow.GetText());
    CJString latin = WideFromNarrow("caf\xE9");
    CJString portableLatin = latin.ToPortableText();
    EXPECT_FALSE(portableLatin.IsWide());
    EXPECT_STREQ(portableLatin.GetText(), "caf\xE9");
    EXPECT_STREQ(Wide(u"\u20AC").ToPortableText().GetText(), "UNICODE-HEX<AC20>");

    CJString encoded("a UNICODE-HEX<AC20> b UNICODE-HEX<3a26> c");
    encoded.FromPortableText();
    EXPECT_EQ(WideOf(encoded), u"a \u20AC b \u263A c");

    CJString open("UNICODE-HEX<41");
    open.FromPortableText();
    EXPECT_STREQ(open.GetText(), "UNICODE-HEX<41");

    // Round trips include U+FFFF, U+0100 and mixed narrow and wide characters, and the encoded
    // text is narrow in each case.
    for (const char16_t* text : {u"\u263A", u"x\u20ACy\u00E9 z", u"\uFFFF\u0100"}) {
        CJString original(text);
        CJString round = original.ToPortableText();
        EXPECT_FALSE(round.IsWide());
        round.FromPortableText();
        EXPECT_EQ(round.Compare(original), 0);
        EXPECT_EQ(WideOf(round), std::u16string(text));
    }
}

// The moved-from string is empty, and assigning a string to itself through a reference keeps its
// text.
TEST(JStringTest, MovesLeaveTheSourceEmpty) {
    CJString a("moved");
    CJString b(std::move(a));
    EXPECT_STREQ(b.GetText(), "moved");
    EXPECT_TRUE(a.IsEmpty());
    a = std::move(b);
    EXPECT_STREQ(a.GetText(), "moved");
    const CJString& same = a;
    a = same;
    EXPECT_STREQ(a.GetText(), "moved");
}
