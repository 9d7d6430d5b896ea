// Tests of the script value: every setter and reader by type, comparison and the arithmetic of Combine, with the
// conversions that must never be undefined (NaN, infinity, out of range, the smallest integer over -1) and the
// length limit of texts.
#include "game/script/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Helpers that build a variant of one type through its setter.
CVariant Int(int32_t n) {
    CVariant v;
    v.SetInt(n);
    return v;
}

CVariant Float(float x) {
    CVariant v;
    v.SetFloat(x);
    return v;
}

CVariant Text(const char* t) {
    CVariant v;
    v.SetText(CJString(t));
    return v;
}

// Copies the text into a std::string so that EXPECT_EQ compares the contents.
std::string TextOf(const CVariant& v) {
    return v.GetTextRef().GetText();
}

// A default variant is kNone and reads as 0, false and empty text.
TEST(VariantTest, ANewVariantReadsAsNothing) {
    CVariant v;
    EXPECT_EQ(v.GetType(), CVariant::kNone);
    EXPECT_EQ(v.GetInt(), 0);
    EXPECT_EQ(v.GetFloat(), 0.0f);
    EXPECT_FALSE(v.GetBool());
    EXPECT_TRUE(v.GetTextRef().IsEmpty());
}

// Float to integer truncates toward zero: 2.9 gives 2 and -2.9 gives -2. Bools are stored as kInt
// "1" and "0". Texts read their leading number, as in "3abc" giving 3. GetBool follows the integer
// value, so "0.5" reads false while its float is 0.5.
TEST(VariantTest, SettersKeepTheTextInStepWithTheNumber) {
    struct Case {
        CVariant value;
        int32_t type;
        const char* text;
        int32_t asInt;
        float asFloat;
        bool asBool;
    };
    CVariant boolTrue;
    boolTrue.SetBool(true);
    CVariant boolFalse;
    boolFalse.SetBool(false);
    const Case cases[] = {
        {Int(-7), CVariant::kInt, "-7", -7, -7.0f, true},
        {Float(2.5f), CVariant::kFloat, "2.5", 2, 2.5f, true},
        {Float(2.9f), CVariant::kFloat, "2.9", 2, 2.9f, true},
        {Float(-2.9f), CVariant::kFloat, "-2.9", -2, -2.9f, true},
        {Float(1e7f), CVariant::kFloat, "1e+07", 10000000, 1e7f, true},
        {boolTrue, CVariant::kInt, "1", 1, 1.0f, true},
        {boolFalse, CVariant::kInt, "0", 0, 0.0f, false},
        {Text("0.5"), CVariant::kText, "0.5", 0, 0.5f, false},
        {Text("2.7"), CVariant::kText, "2.7", 2, 2.7f, true},
        {Text("3abc"), CVariant::kText, "3abc", 3, 3.0f, true},
        {Text("abc"), CVariant::kText, "abc", 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(TextOf(c.value), c.text);
        EXPECT_EQ(c.value.GetInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.value.GetFloat(), c.asFloat);
        EXPECT_EQ(c.value.GetBool(), c.asBool);
    }
}

TEST(VariantTest, SetTextAsTakesTheLeadingNumberForNumericTypes) {
    CVariant v;
    // SetTextAs keeps the whole text but takes the given type. As kInt, "12.75 apples" reads 12;
    // as kFloat, it reads 12.75.
    v.SetTextAs(CJString("12.75 apples"), CVariant::kInt);
    EXPECT_EQ(v.GetType(), CVariant::kInt);
    EXPECT_EQ(v.GetInt(), 12);
    EXPECT_EQ(TextOf(v), "12.75 apples");
    v.SetTextAs(CJString("12.75 apples"), CVariant::kFloat);
    EXPECT_FLOAT_EQ(v.GetFloat(), 12.75f);
    v.SetInt(5);
    // Setting the text as kText replaces the earlier integer 5 and its type.
    v.SetTextAs(CJString("word"), CVariant::kText);
    EXPECT_EQ(v.GetType(), CVariant::kText);
    EXPECT_EQ(TextOf(v), "word");
}

TEST(VariantTest, AssignmentCopiesAllAndSelfAssignmentKeepsTheValue) {
    CVariant a = Float(1.25f);
    CVariant b;
    b = a;
    EXPECT_EQ(b.GetType(), CVariant::kFloat);
    EXPECT_EQ(TextOf(b), "1.25");
    // Assigning through a reference is a self-assignment without writing b = b.
    CVariant& alias = b;
    b = alias;
    EXPECT_FLOAT_EQ(b.GetFloat(), 1.25f);
}

// NaN converts to 0, and infinities or values beyond the 32-bit range clamp to INT32_MIN or
// INT32_MAX. -2147483648 converts exactly, and so does 2147483520, the largest float below 2^31. A
// text too long for 32 bits also clamps.
TEST(VariantTest, FloatToIntegerIsDefinedForEveryFloat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Float(nan).GetInt(), 0);
    EXPECT_EQ(Float(inf).GetInt(), INT32_MAX);
    EXPECT_EQ(Float(-inf).GetInt(), INT32_MIN);
    EXPECT_EQ(Float(3e9f).GetInt(), INT32_MAX);
    EXPECT_EQ(Float(-3e9f).GetInt(), INT32_MIN);
    EXPECT_EQ(Float(-2147483648.0f).GetInt(), INT32_MIN);
    EXPECT_EQ(Float(2147483520.0f).GetInt(), 2147483520);
    EXPECT_TRUE(Float(nan).GetBool()); // NaN is not equal to 0
    EXPECT_EQ(Text("99999999999").GetInt(), INT32_MAX);
}

TEST(VariantTest, CompareChoosesFloatThenIntegerThenText) {
    struct Case {
        CVariant a;
        CVariant b;
        bool caseSensitive;
        int expected;
    };
    // Int(2) against Text("10") gives -1 because both compare as integers, 2 < 10. Texts compare
    // without case unless caseSensitive is set. kNone is lower than any text and lower than
    // Int(-3). A NaN compares equal to 1.0.
    const Case cases[] = {
        {Int(2), Text("10"), false, -1}, // integers, not texts
        {Text("abc"), Text("ABD"), false, -1},
        {Text("abc"), Text("ABC"), false, 0},
        {Text("abc"), Text("ABC"), true, 1},
        {Text(""), Text("a"), false, -1},
        {CVariant(), Text("a"), false, -1},
        {CVariant(), CVariant(), false, 0},
        {Int(5), Text("5"), false, 0},
        {Float(2.5f), Int(2), false, 1},
        {Float(2.0f), Text("2"), false, 0},
        {Int(-3), CVariant(), false, -1},
        {Float(std::numeric_limits<float>::quiet_NaN()), Float(1.0f), false, 0},
    };
    // The trace shows the case index, since two variants have no single label.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].a.Compare(cases[i].b, cases[i].caseSensitive), cases[i].expected);
    }
}

TEST(VariantTest, CombineFollowsTheTypesOfBothOperands) {
    struct Case {
        CVariant left;
        char op;
        CVariant right;
        int32_t type;
        const char* text;
    };
    // Integer division and remainder truncate toward zero, so -7 / 2 gives -3 and -7 % 2 gives -1.
    // A float operand makes the result a float, and a text operand is read as a number: "2" as an
    // integer and "2.5" as a float, so 7 / 2.5 gives 2.8. A kNone right operand leaves the left
    // unchanged, and a kNone left stays kNone. A text on the left appends the right operand's text
    // for both '*' and '-'.
    const Case cases[] = {
        {Int(7), '-', Int(2), CVariant::kInt, "5"},
        {Int(7), '*', Int(2), CVariant::kInt, "14"},
        {Int(7), '/', Int(2), CVariant::kInt, "3"},
        {Int(7), '%', Int(2), CVariant::kInt, "1"},
        {Int(-7), '%', Int(2), CVariant::kInt, "-1"},
        {Int(-7), '/', Int(2), CVariant::kInt, "-3"},
        {Int(7), '/', Float(2.0f), CVariant::kFloat, "3.5"},
        {Int(7), '%', Float(2.5f), CVariant::kFloat, "2"},
        {Int(7), '/', Text("2"), CVariant::kInt, "3"},
        {Int(7), '/', Text("2.5"), CVariant::kFloat, "2.8"},
        {Int(7), '-', CVariant(), CVariant::kInt, "7"},
        {Float(7.5f), '-', CVariant(), CVariant::kFloat, "7.5"},
        {Float(7.0f), '/', Text("0.00001"), CVariant::kFloat, "700000"},
        {Float(7.5f), '%', Int(2), CVariant::kFloat, "1.5"},
        {CVariant(), '*', Int(3), CVariant::kNone, ""},
        {Text("Level"), '*', Int(5), CVariant::kText, "Level5"},
        {Text("Level"), '-', Int(3), CVariant::kText, "Level3"},
        {Text("x"), '-', Float(0.5f), CVariant::kText, "x0.5"},
        {Text("x"), '-', CVariant(), CVariant::kText, "x"},
        // Zero divisors leave the left operand alone.
        {Int(7), '/', Int(0), CVariant::kInt, "7"},
        {Int(7), '%', Int(0), CVariant::kInt, "7"},
        {Float(7.0f), '/', Float(0.0f), CVariant::kFloat, "7"},
        {Int(7), '/', Text("0.00001"), CVariant::kInt, "7"},
        {Int(7), '/', CVariant(), CVariant::kInt, "7"},
        {Text("t"), '/', Int(0), CVariant::kText, "t"},
        {Text("t"), '/', Text("abc"), CVariant::kText, "t"},
        // 32-bit integer arithmetic wraps and never traps.
        {Int(INT32_MIN), '/', Int(-1), CVariant::kInt, "-2147483648"},
        {Int(INT32_MIN), '%', Int(-1), CVariant::kInt, "0"},
        {Int(INT32_MAX), '*', Int(2), CVariant::kInt, "-2"},
        {Int(INT32_MIN), '-', Int(1), CVariant::kInt, "2147483647"},
    };
    for (const Case& c : cases) {
        // Combine works on a copy, so the case table is never changed.
        CVariant v = c.left;
        SCOPED_TRACE(TextOf(c.left) + c.op + TextOf(c.right));
        v.Combine(c.right, c.op);
        EXPECT_EQ(v.GetType(), c.type);
        EXPECT_EQ(TextOf(v), c.text);
    }
    // The named wrappers chain as 9 - 4 = 5, 5 * 3 = 15, 15 / 2 = 7 and 7 % 5 = 2.
    CVariant named = Int(9);
    named.Subtract(Int(4));
    named.Multiply(Int(3));
    named.Divide(Int(2));
    named.Modulo(Int(5));
    EXPECT_EQ(named.GetInt(), 2);
}

TEST(VariantTest, TextsAreCutAtTheLengthLimit) {
    // The text is kMaxTextLength + 100 characters long, and it is stored cut to exactly
    // kMaxTextLength.
    CJString longText('a', CVariant::kMaxTextLength + 100);
    CVariant v;
    v.SetText(longText);
    EXPECT_EQ(v.GetTextRef().GetLength(), CVariant::kMaxTextLength);

    // A text that appends to itself every frame stays bounded.
    CVariant grown = Text("ab");
    // Each frame appends a copy of grown to itself, doubling "ab"; twenty doublings would give 2 *
    // 2^20 characters, but the length stops at kMaxTextLength.
    for (int frame = 0; frame < 20; ++frame) {
        CVariant copy = grown;
        grown.Combine(copy, '-');
    }
    EXPECT_EQ(grown.GetTextRef().GetLength(), CVariant::kMaxTextLength);
    // SetTextAs cuts long text at the same limit.
    v.SetTextAs(longText, CVariant::kInt);
    EXPECT_EQ(v.GetTextRef().GetLength(), CVariant::kMaxTextLength);
}

} // namespace
