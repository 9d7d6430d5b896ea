// Tests of the raw character-array functions, the format length estimate and CJStringArray.
#include "engine/object/CharArray.h"
#include "tests/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {
// Packs the variadic arguments into a va_list, because EstimateFormatLength takes a va_list and
// not "...". va_end runs before the count is returned.
int Estimate(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = EstimateFormatLength(format, args);
    va_end(args);
    return n;
}
} // namespace

// snprintf with a null buffer and size 0 returns the length it would print. The estimate must
// never fall below that for any pair here, including infinity and NaN. The most negative finite
// double printed with %f needs more than 300 integer digits.
TEST(CharArrayTest, FormatEstimateIsATrueBoundForEveryFloat) {
    const double values[] = {0.0, -1.5, 1e300, -1.7976931348623157e308, 123456789.125, 1e-300, INFINITY, NAN};
    const char* formats[] = {"%f", "%.2f", "%10.30f", "%e", "%g", "%#.20g", "%-12.3E", "x%fy"};
    for (const char* format : formats) {
        for (double value : values) {
            const int printed = std::snprintf(nullptr, 0, format, value);
            EXPECT_GE(Estimate(format, value), printed) << format << " " << value;
        }
    }
    // 1e4000L is beyond the range of double, so the estimate has to take the L length modifier
    // into account and read a long double.
    EXPECT_GE(Estimate("%Lf", 1e4000L), std::snprintf(nullptr, 0, "%Lf", 1e4000L));
}

// The terminator counts as whitespace. So FindWhitespace on a text without spaces returns a
// pointer to its final NUL, and an empty text counts as all whitespace.
TEST(CharArrayTest, Whitespace) {
    EXPECT_TRUE(IsWhitespaceChar(0));
    for (char c : {'\t', ' ', '\r', '\n'})
        EXPECT_TRUE(IsWhitespaceChar(c));
    EXPECT_FALSE(IsWhitespaceChar('x'));
    EXPECT_TRUE(IsAllWhitespaceText(""));
    EXPECT_TRUE(IsAllWhitespaceText(" \t"));
    EXPECT_FALSE(IsAllWhitespaceText(" a"));
    const char* text = " \tword rest";
    // The two leading characters of " \tword rest" are skipped, which gives text + 2 ('w').
    // Searching from there stops at the space at text + 6.
    EXPECT_EQ(SkipWhitespace(text), text + 2);
    EXPECT_EQ(FindWhitespace(text + 2), text + 6);
    EXPECT_EQ(*FindWhitespace("word"), 0);
}

TEST(CharArrayTest, InPlaceEdits) {
    char buffer[64];
    std::strcpy(buffer, "Name.TXT");
    // The suffix matches without regard to case: "Name.TXT" without ".txt" leaves "Name". An empty
    // suffix and a suffix longer than the text both return false and change nothing.
    EXPECT_TRUE(RemoveSuffixNoCaseText(buffer, ".txt"));
    EXPECT_STREQ(buffer, "Name");
    EXPECT_FALSE(RemoveSuffixNoCaseText(buffer, ""));
    EXPECT_FALSE(RemoveSuffixNoCaseText(buffer, "LongName"));
    std::strcpy(buffer, "DATA/file");
    // The rest of the text is moved to the front of the buffer, so the same pointer now reads
    // "file".
    EXPECT_TRUE(RemovePrefixNoCaseText(buffer, "data/"));
    EXPECT_STREQ(buffer, "file");
    EXPECT_FALSE(RemovePrefixNoCaseText(buffer, "x"));
    // Spaces, tabs, CR and LF are removed everywhere in the text, not only at its ends.
    std::strcpy(buffer, " a b\r\nc\t");
    RemoveWhitespaceText(buffer);
    EXPECT_STREQ(buffer, "abc");
    std::strcpy(buffer, "a1b2c3");
    // Only characters found in the set survive, and they keep their order: "a1b2c3" becomes "123".
    KeepOnlyCharsText(buffer, "123");
    EXPECT_STREQ(buffer, "123");
    // Only ASCII letters are lowered. The byte 0xC9, above 127, passes through unchanged.
    std::strcpy(buffer, "MiXeD_\xC9");
    MakeLowerText(buffer);
    EXPECT_STREQ(buffer, "mixed_\xC9");
    std::strcpy(buffer, "a\\b\\c");
    ReplaceCharText(buffer, '\\', '/');
    EXPECT_STREQ(buffer, "a/b/c");
}

TEST(CharArrayTest, CaseInsensitiveSearchAndCompare) {
    // An empty needle matches at the start of a non-empty text, but an empty text yields null even
    // for an empty needle.
    EXPECT_EQ(FindNoCaseText("", ""), nullptr);
    const char* abc = "abc";
    EXPECT_EQ(FindNoCaseText(abc, ""), abc);
    EXPECT_EQ(FindNoCaseText(abc, "BC"), abc + 1);
    EXPECT_EQ(FindNoCaseText(abc, "x"), nullptr);
    EXPECT_EQ(StrICmp("ABC", "abc"), 0);
    // '_' (0x5F) sorts below 'a' because letters fold to lower case. Folded to upper case, '_'
    // would follow 'A' (0x41).
    EXPECT_LT(StrICmp("_", "a"), 0);
    // With n = 3 the third bytes 'X' and 'Y' decide. With n = 2 the comparison stops before them
    // and reports equal.
    EXPECT_LT(StrNICmp("abX", "ABY", 3), 0);
    EXPECT_EQ(StrNICmp("abX", "ABY", 2), 0);
    // Equal and case-different bytes mixed, ends of either side, and bytes above 127: the sign of the folded
    // difference at the first place that differs.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"Item01234", "item01234", 0},
                 {"Item0123", "ITEM01234", -1},
                 {"Sub/ItemB", "sub/itema", 1},
                 {"", "", 0},
                 {"a", "", 1},
                 {"Z", "a", 1},
                 {"\xC9t", "\xE9t", -1},
                 {"[", "a", -1},
                 {"abc", "ABD", -1}};
    // Maps any comparison result to -1, 0 or 1, so only the sign is tested.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    // Swapping the operands must flip the sign, and StrNICmp with a bound longer than either text
    // must agree with StrICmp.
    for (const auto& c : cases) {
        EXPECT_EQ(sign(StrICmp(c.a, c.b)), c.sign) << c.a << " " << c.b;
        EXPECT_EQ(sign(StrICmp(c.b, c.a)), -c.sign) << c.a << " " << c.b;
        EXPECT_EQ(sign(StrNICmp(c.a, c.b, 100)), c.sign) << c.a << " " << c.b;
    }
}

TEST(CharArrayTest, HexRoundTrip) {
    const unsigned char bytes[] = {0xAC, 0x20};
    char hex[8];
    // Encoding writes upper-case digits and ends the text with a terminator.
    HexEncode(hex, bytes, 2);
    EXPECT_STREQ(hex, "AC20");
    // Decoding accepts either case and returns the number of bytes written.
    for (const char* text : {"AC20", "ac20"}) {
        unsigned char out[4] = {};
        EXPECT_EQ(HexDecode(out, text, 4), 2);
        EXPECT_EQ(out[0], 0xAC);
        EXPECT_EQ(out[1], 0x20);
    }
    unsigned char one[2] = {};
    // The output limit of 1 stops decoding after "FF", though "FFEE" holds two bytes. one[1] keeps
    // its zero.
    EXPECT_EQ(HexDecode(one, "FFEE", 1), 1);
    EXPECT_EQ(one[0], 0xFF);
    EXPECT_EQ(one[1], 0);
}

TEST(CharArrayTest, AllocateDString) {
    // A null source gives null. Any other copy comes from new[], so it is freed with delete[].
    EXPECT_EQ(AllocateDString(nullptr), nullptr);
    char* copy = AllocateDString("text");
    EXPECT_STREQ(copy, "text");
    delete[] copy;
}

TEST(CharArrayTest, WideFunctions) {
    EXPECT_EQ(WideStrLen(u"abc"), 3);
    char16_t buffer[8];
    WideStrCpy(buffer, u"xyz");
    EXPECT_EQ(std::u16string(buffer), u"xyz");
    // As with strncpy, the copy pads with zeros up to the count of 4 and leaves padded[4], outside
    // the count, untouched.
    char16_t padded[5] = {1, 1, 1, 1, 1};
    WideStrNCpy(padded, u"ab", 4);
    EXPECT_EQ(padded[1], u'b');
    EXPECT_EQ(padded[2], 0);
    EXPECT_EQ(padded[3], 0);
    EXPECT_EQ(padded[4], 1);

    struct Case {
        int result;
        int sign;
    };
    // The wide case-insensitive compare puts '_' above 'a', the opposite of narrow StrICmp, which
    // is consistent with folding to upper case. A narrow byte compares by its unsigned value, so
    // "\xE9" equals U+00E9. "\xC9" stays below U+00E9 because no folding happens above ASCII.
    std::vector<Case> cases = {
        {WideStrCmp(u"a", u"b"), -1},
        {WideStrCmp(u"\u263A", u"a"), 1},
        {WideStrNCmp(u"abX", u"abY", 2), 0},
        {WideNarrowStrCmp(u"\u00E9", "\xE9"), 0},
        {WideNarrowStrNCmp(u"ab", "ac", 2), -1},
        {WideStrICmp(u"ABC", u"abc"), 0},
        {WideStrICmp(u"_", u"a"), 1},
        {WideStrNICmp(u"abX", u"ABY", 2), 0},
        {WideNarrowStrICmp(u"Hello", "hELLO"), 0},
        {WideNarrowStrNICmp(u"Hex", "HEY", 3), -1},
        {WideNarrowStrICmp(u"\u00E9", "\xC9"), 1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        int sign = (cases[i].result > 0) - (cases[i].result < 0);
        EXPECT_EQ(sign, cases[i].sign) << "case " << i;
    }

    // In "xAbCab", case-sensitive "ab" first matches at index 4, while the case-insensitive search
    // already matches "Ab" at index 1. The narrow needle "Ca" first matches at index 3, whatever
    // the case.
    const char16_t* text = u"xAbCab";
    EXPECT_EQ(WideStrStr(text, u"ab"), text + 4);
    EXPECT_EQ(WideStrIStr(text, u"AB"), text + 1);
    EXPECT_EQ(WideStrStr(text, u""), text);
    EXPECT_EQ(WideStrStr(text, u"zz"), nullptr);
    EXPECT_EQ(WideStrStrNarrow(text, "Ca"), text + 3);
    EXPECT_EQ(WideStrIStrNarrow(text, "CA"), text + 3);
}

TEST(CharArrayTest, WideNumbers) {
    const char16_t* text = u" -12abc";
    const char16_t* end = nullptr;
    // Leading blanks and the sign are consumed. Base 10 stops at 'a', so end is text + 4. Base 16
    // reads "12abc" to the end, giving -0x12ABC and text + 7.
    EXPECT_EQ(WideStrToL(text, &end, 10), -12);
    EXPECT_EQ(end, text + 4);
    EXPECT_EQ(WideStrToL(text, &end, 16), -0x12ABC);
    EXPECT_EQ(end, text + 7);
    // Base 0 picks hex after "0x" and octal after a leading 0 ("017" is 15). Base 16 also accepts
    // a "0X" prefix.
    EXPECT_EQ(WideStrToL(u"0x1F", nullptr, 0), 31);
    EXPECT_EQ(WideStrToL(u"0X1f", nullptr, 16), 31);
    EXPECT_EQ(WideStrToL(u"017", nullptr, 0), 15);
    EXPECT_EQ(WideStrToL(u"+9", nullptr, 0), 9);
    // Out-of-range input saturates to the 32-bit limits.
    EXPECT_EQ(WideStrToL(u"99999999999", nullptr, 10), INT32_MAX);
    EXPECT_EQ(WideStrToL(u"-99999999999", nullptr, 10), INT32_MIN);
    // With no digits at all, end is set back to the start of the text.
    WideStrToL(u"xyz", &end, 10);
    EXPECT_EQ(std::u16string(end), u"xyz");
    EXPECT_EQ(WideAtoI(u"42"), 42);
    EXPECT_FLOAT_EQ(WideAtoF(u"2.5"), 2.5f);
    char narrow[4] = {'?', '?', '?', '?'};
    // Each code unit keeps only its low byte, so U+0141 becomes 0x41. Only 2 characters are
    // written and no terminator is added, so narrow[2] keeps '?'.
    WideToNarrowN(narrow, u"\u0141bc", 2);
    EXPECT_EQ(narrow[0], 0x41);
    EXPECT_EQ(narrow[1], 'b');
    EXPECT_EQ(narrow[2], '?');
}

TEST(CharArrayTest, FloatTextIsReadAsAtofReadsIt) {
    // Signs after the sign or after "0x" are refused, as atof refuses them.
    for (const char* text : {"2.5",        " \t-0.25x",  "+.5e1", "1e999",     "-1e999", "1e-999", "0x1p4", "-0X10",
                             "0x",         "0xg",        "+-5",   "--5",       "-+5",    "0x-1",   "0x+1",  "0x1p99999",
                             "-0x1p99999", "0x1p-99999", "inf",   "-Infinity", "abc",    "",       "\v7"})
        EXPECT_EQ(ParseFloatText(text), std::atof(text)) << text;
    // A null text reads as 0.
    EXPECT_EQ(ParseFloatText(nullptr), 0.0);
}

TEST(CharArrayTest, FloatTextStopsWhereStrtodStops) {
    // Every form a number takes, each followed by more text: the number and where it ends are strtod's.
    for (const char* text : {"2.5, 7",   "-0.25x",    "1e5,",  "1e",        "1e+",
                             "1.5e-3y",  ".5.5",      "12abc", "nan",       "nan(123)z",
                             "nan(",     "NaN(x_1)",  "inf,1", "infinity!", "Infinityx",
                             "informal", "0x1.8p1,",  "0x.8p", "0x1p",      "0X1Fz",
                             "1e999,2",  "-1e-999 3", "7",     "  \t42;",   "00012.500e+0002,"}) {
        char* expectedEnd = nullptr;
        const double expected = std::strtod(text, &expectedEnd);
        const char* end = nullptr;
        const double value = ParseFloatText(text, &end);
        // NaN never equals itself, so NaN results are checked with isnan only.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(value)) << text;
        else
            EXPECT_EQ(value, expected) << text;
        // The ends are compared as offsets from the start, because the two end pointers differ in
        // type.
        EXPECT_EQ(end - text, expectedEnd - text) << text;
    }
}

TEST(CharArrayTest, FloatTextReadsNothingBeyondTheNumber) {
    // A number costs its own length, never that of the text after it: a polygon of a million points is one line,
    // and reading each of its numbers to the end of the line took hours. The number here ends a page that is
    // followed by one that may not be read, and the text has no terminator: reading on would fault.
    const long page = sysconf(_SC_PAGESIZE);
    void* block =
        mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    char* pages = static_cast<char*>(block);
    // The second page is made unreadable, so any read past the first page faults the test.
    ASSERT_EQ(mprotect(pages + page, static_cast<size_t>(page), PROT_NONE), 0);
    for (const char* number : {"-12.75,", "3e4 ", "0x1Ap2;", "inf,", "nan(7) "}) {
        const size_t length = std::strlen(number);
        // The number is copied so that its last byte, the separator, is the last readable byte of
        // the first page.
        char* text = pages + page - static_cast<long>(length);
        std::memcpy(text, number, length);
        const char* end = nullptr;
        const double value = ParseFloatText(text, &end);
        // The end must land on the separator, the final byte, without looking past it.
        EXPECT_EQ(end, text + length - 1) << number;
        // NaN is skipped because EXPECT_EQ never holds for NaN. The expected value comes from
        // strtod on a terminated copy.
        if (!std::isnan(value))
            EXPECT_EQ(value, std::strtod(std::string(number).c_str(), nullptr)) << number;
    }
    munmap(block, static_cast<size_t>(2 * page));
}

TEST(CharArrayTest, GeneralFloatTextIsPrintfs) {
    char expected[64];
    char text[64];
    // The values include -0.0, a subnormal (1e-310), the largest float, and negative infinity.
    // Each must match printf's %.*g text exactly and return its length.
    for (double value : {0.0, -0.0, 1.25, 0.1, 1e-5, 123456.0, 1234567.0, 3.4028234663852886e38, 1e-310, -HUGE_VAL}) {
        for (int precision : {6, 12}) {
            std::snprintf(expected, sizeof expected, "%.*g", precision, value);
            EXPECT_EQ(FormatGeneralFloat(text, sizeof text, value, precision), static_cast<int>(std::strlen(expected)));
            EXPECT_STREQ(text, expected) << value << " " << precision;
        }
    }
    // With room for 3 bytes, "1.25" is cut to "1." plus the terminator. The result is 2, the
    // characters written, not snprintf's would-be 4.
    EXPECT_EQ(FormatGeneralFloat(text, 3, 1.25), 2);
    EXPECT_STREQ(text, "1.");
}

TEST(CharArrayTest, NumberTextsIgnoreTheProcessLocale) {
    // Switches the process to a locale whose decimal mark is a comma for the test's span. The test
    // is skipped when no such locale can be built.
    CCommaDecimalLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no decimal-comma locale could be built";
    EXPECT_EQ(ParseFloatText("2.5"), 2.5);
    EXPECT_EQ(WideAtoF(u"0.25"), 0.25f);
    EXPECT_EQ(CJString("1.5").ToFloat(), 1.5f);
    EXPECT_EQ(CJString(u"-0.75").ToFloat(), -0.75f);
    char text[32];
    FormatGeneralFloat(text, sizeof text, 2.5);
    EXPECT_STREQ(text, "2.5");
}

TEST(CharArrayTest, FormatEstimateIsAnUpperBound) {
    EXPECT_GE(Estimate("%s-%d", "abc", 7), 36);
    // Width 5 outweighs precision 2, so the bound is 5. Precision alone caps the string at 2. "%%"
    // counts as one character, so "100%%" gives 4. A width taken from an argument (%*d) counts as
    // the width 50.
    EXPECT_EQ(Estimate("%5.2s", "abcdef"), 5);
    EXPECT_EQ(Estimate("%.2s", "abcdef"), 2);
    EXPECT_EQ(Estimate("100%%"), 4);
    EXPECT_EQ(Estimate("%40d", 1), 40);
    EXPECT_EQ(Estimate("%*d", 50, 1), 50);
    EXPECT_EQ(Estimate("%#f", 1.0), 66);

    // Every argument is consumed with its real width, so later ones are read correctly on 64-bit.
    char printed[512];
    double big = 123456.0;
    int n = std::snprintf(printed, sizeof printed, "%c %p %f %s %lld %u", 'x', static_cast<void*>(printed), big, "tail",
                          1234567890123LL, 5u);
    EXPECT_GE(Estimate("%c %p %f %s %lld %u", 'x', static_cast<void*>(printed), big, "tail", 1234567890123LL, 5u), n);
}

TEST(CharArrayTest, StringArrayGrowth) {
    struct Case {
        int capacity;
        int request;
        int expected;
    };
    // A request within the capacity leaves it unchanged (10 stays 10). Beyond it, the result may
    // exceed the request (11 gives 12, 101 gives 120) or equal it (0 to 1, 5 to 6).
    for (const Case& c : std::vector<Case>{{0, 1, 1}, {10, 11, 12}, {10, 5, 10}, {100, 101, 120}, {5, 6, 6}}) {
        CJStringArray array;
        array.SetCapacity(c.capacity);
        array.Grow(c.request);
        EXPECT_EQ(array.GetCapacity(), c.expected) << c.capacity << " " << c.request;
    }
}

TEST(CharArrayTest, StringArrayKeepsItsStrings) {
    CJStringArray array;
    for (int i = 0; i < 25; ++i) {
        CJString s;
        s.Format("item %d", i);
        // Add returns the index of the new string, so indices run 0 to 24 in order.
        EXPECT_EQ(array.Add(s), i);
    }
    EXPECT_EQ(array.GetCount(), 25);
    EXPECT_STREQ(array[0].GetText(), "item 0");
    EXPECT_STREQ(array[24].GetText(), "item 24");
    // Raising the capacity keeps the existing strings. Slots beyond the count are reachable by
    // index and start empty.
    array.SetCapacity(100);
    EXPECT_STREQ(array[13].GetText(), "item 13");
    EXPECT_TRUE(array[99].IsEmpty());
    // Freeing the storage drops the capacity to 0 but leaves the count at 25.
    array.FreeStorage();
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetCount(), 25);
}

TEST(CharArrayTest, StringArrayRangeMoveHandlesOverlap) {
    CJString* storage = CJStringArray::CreateStorage(5);
    for (int i = 0; i < 3; ++i)
        storage[i] = CJString(static_cast<int>('a' + i), 1);
    // The ranges overlap. Starting from a b c, copying in a forward order would repeat "a", so the
    // correct result shows the move copies from the back. Index 1 then holds "a" and index 3 holds
    // "c".
    CJStringArray::MoveRange(storage + 1, storage, 3);
    EXPECT_STREQ(storage[1].GetText(), "a");
    EXPECT_STREQ(storage[3].GetText(), "c");
    // The reverse overlap, from index 1 down to 0, restores "a", "b", "c" at indices 0 to 2.
    CJStringArray::MoveRange(storage, storage + 1, 3);
    EXPECT_STREQ(storage[0].GetText(), "a");
    EXPECT_STREQ(storage[2].GetText(), "c");
    // Storage comes from CreateStorage and is freed with delete[]. A request for 0 elements
    // returns null.
    delete[] storage;
    EXPECT_EQ(CJStringArray::CreateStorage(0), nullptr);
}
