// Tests of the expression tree: the constants and the expression property's text forms, every operator and text
// node against the results and display texts it must give, the random nodes over a seeded generator, and the
// nesting limit of evaluation.
#include "game/script/Expression.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Random.h"
#include "game/script/ExpressionBinaryOperator.h"
#include "game/script/ExpressionOperators.h"
#include "game/script/ExpressionProperty.h"
#include "game/script/ExpressionText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Holds three expression settings the way plug-ins and actions do.
class CExpressionTestHolder : public CObject {
public:
    // Builds the three expression members from the class info; the destructor releases them
    // through the same info.
    CExpressionTestHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CExpressionTestHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Each member holds an expression tree set through its registered property: a number by
    // default for Volume, nullptr for the other two.
    CExpression* m_pVolume = nullptr;
    CExpression* m_pOperandA = nullptr;
    CExpression* m_pLabel = nullptr;
};

namespace {

// Volume carries the unit "%" and a default of 100, which SetDefaults turns into a number node;
// the other two default to no class and stay null.
void RegisterHolder() {
    CClassInfo* info = CExpressionTestHolder::SGetClassInfo();
    info->AddProperty(new CExpressionProperty("Volume", "%", PROPERTY_MEMBER(CExpressionTestHolder, m_pVolume),
                                              kPropertyNormal, 100.0f));
    info->AddProperty(new CExpressionProperty("Operand A", PROPERTY_MEMBER(CExpressionTestHolder, m_pOperandA),
                                              kPropertyNormal, static_cast<CClassInfo*>(nullptr)));
    info->AddProperty(new CExpressionProperty("Label", PROPERTY_MEMBER(CExpressionTestHolder, m_pLabel),
                                              kPropertyNormal, static_cast<CClassInfo*>(nullptr)));
}

} // namespace

IMPLEMENT_CLASS_INFO(CExpressionTestHolder, nullptr, 1.0f, false, RegisterHolder);

namespace {

// N and T allocate constant nodes; the parent node or the test that takes them must delete them.
CExpression* N(float value) {
    return new CExpressionNumber(value);
}

CExpression* T(const char* text) {
    return new CExpressionScriptingText(CJString(text));
}

// Fills both operands of a new operator node, which then owns them; either one may be nullptr to
// test missing operands.
template <class Op> Op* Binary(CExpression* a, CExpression* b) {
    auto* node = new Op();
    node->m_pOperandA = a;
    node->m_pOperandB = b;
    return node;
}

// Evaluates with a context that has no owner, so expressions needing an enclosing object or brick
// see none.
CVariant Evaluate(CExpression* expression) {
    CExpressionContext context;
    CVariant result;
    expression->Evaluate(&context, &result);
    return result;
}

std::string Describe(const CObject& object) {
    CJString text;
    object.Describe(text, nullptr);
    return text.GetText();
}

std::string Text(const CVariant& value) {
    return value.GetTextRef().GetText();
}

std::string SaveText(CObject& object) {
    size_t size = 0;
    uint8_t* block = object.SaveToMemory(size);
    std::string text(reinterpret_cast<const char*>(block), size);
    FreeMemoryBlock(block);
    return text;
}

// Also copies the stream's error message when asked, so refusal tests can check the text even when
// no object comes back.
CObject* ReadObject(const std::string& text, CJString* error = nullptr) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    stream.SetSilent(true);
    CObject* object = ReadObjectFromStream(stream);
    if (error != nullptr)
        *error = stream.GetErrorMessage();
    return object;
}

// The cast assumes the name refers to one of the three expression properties registered above.
CExpressionProperty* PropertyOf(const char* name) {
    return static_cast<CExpressionProperty*>(CExpressionTestHolder::SGetClassInfo()->FindProperty(name));
}

// A number evaluates as kFloat, shows 2.71828 (six significant digits) as its value text and
// 2.7183 (four decimals) in Describe; whole numbers are still kFloat, and EvaluateFloat of nullptr
// gives 0.
TEST(ExpressionTest, ConstantsEvaluateAndDescribeThemselves) {
    CExpressionNumber number(2.718282f);
    CVariant value = Evaluate(&number);
    EXPECT_EQ(value.GetType(), CVariant::kFloat);
    EXPECT_EQ(Text(value), "2.71828");
    EXPECT_EQ(Describe(number), "2.7183");
    CExpressionNumber whole(4.0f);
    EXPECT_EQ(Evaluate(&whole).GetType(), CVariant::kFloat);

    CExpressionScriptingText text(CJString("Hello"));
    value = Evaluate(&text);
    EXPECT_EQ(value.GetType(), CVariant::kText);
    EXPECT_EQ(Text(value), "Hello");
    EXPECT_EQ(Describe(text), "'Hello'");
    EXPECT_TRUE(number.IsSimpleValue());
    EXPECT_TRUE(text.IsSimpleValue());
    EXPECT_EQ(CExpressionScriptingText::SGetClassInfo()->GetCategory().GetText(), std::string("Text"));

    EXPECT_EQ(CExpression::EvaluateFloat(nullptr, nullptr), 0.0f);
    EXPECT_EQ(CExpression::EvaluateFloat(&number, nullptr), 2.718282f);
}

// Each SetDefaults allocates its own number node with value 100, so two holders never share one.
TEST(ExpressionTest, AFreshOwnerGetsItsOwnDefaultNumber) {
    CExpressionTestHolder a;
    a.SetDefaults();
    CExpressionTestHolder b;
    b.SetDefaults();
    ASSERT_NE(a.m_pVolume, nullptr);
    EXPECT_NE(a.m_pVolume, b.m_pVolume);
    EXPECT_EQ(a.m_pVolume->GetClassInfo(), CExpressionNumber::SGetClassInfo());
    EXPECT_EQ(static_cast<CExpressionNumber*>(a.m_pVolume)->m_Value, 100.0f);
    EXPECT_EQ(a.m_pOperandA, nullptr);
    EXPECT_STREQ(PropertyOf("Volume")->GetUnits(), "%");
    EXPECT_TRUE(PropertyOf("Volume")->IsInline(&a));
    std::unique_ptr<CProperty> clone(PropertyOf("Volume")->Clone());
    EXPECT_STREQ(static_cast<CExpressionProperty*>(clone.get())->GetUnits(), "%");
}

// Typed text that parses fully as a number, in decimal, exponent or hex form, becomes a number; an
// exact class name in any case becomes that class; anything else becomes a text constant,
// including "12abc" and "3 " with its trailing space; empty text leaves the member null.
TEST(ExpressionTest, TypedTextBecomesANumberAClassOrATextConstant) {
    struct Case {
        const char* text;
        CClassInfo* expected;
    };
    const Case cases[] = {
        {"12.5", CExpressionNumber::SGetClassInfo()},         {"-3", CExpressionNumber::SGetClassInfo()},
        {"1e3", CExpressionNumber::SGetClassInfo()},          {"0x10", CExpressionNumber::SGetClassInfo()},
        {"CExpressionNot", CExpressionNot::SGetClassInfo()},  {"cexpressionadd", CExpressionAdd::SGetClassInfo()},
        {"Hello", CExpressionScriptingText::SGetClassInfo()}, {"12abc", CExpressionScriptingText::SGetClassInfo()},
        {"3 ", CExpressionScriptingText::SGetClassInfo()},    {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CExpressionTestHolder holder;
        holder.SetDefaults();
        PropertyOf("Label")->ParseValue(&holder, CJString(c.text), nullptr);
        if (c.expected == nullptr) {
            EXPECT_EQ(holder.m_pLabel, nullptr);
            continue;
        }
        ASSERT_NE(holder.m_pLabel, nullptr);
        EXPECT_EQ(holder.m_pLabel->GetClassInfo(), c.expected);
    }
    CExpressionTestHolder holder;
    // Parsing also works on a holder with no defaults, and "0x10" evaluates to 16.
    PropertyOf("Label")->ParseValue(&holder, CJString("Level 12"), nullptr);
    EXPECT_EQ(Text(Evaluate(holder.m_pLabel)), "Level 12");
    PropertyOf("Label")->ParseValue(&holder, CJString("0x10"), nullptr);
    EXPECT_EQ(Evaluate(holder.m_pLabel).GetFloat(), 16.0f);
}

// Saving writes a number as its value, an operator as its class name followed by a nested block,
// and a text constant under its class name; the copy read back evaluates the same and saves to
// identical text.
TEST(ExpressionTest, ObjectFilesKeepNumbersClassesAndTextConstants) {
    CExpressionTestHolder holder;
    holder.SetDefaults();
    auto* negation = new CExpressionNot();
    negation->m_pOperand = N(0.0f);
    holder.m_pOperandA = negation;
    holder.m_pLabel = T("Bonus");

    const std::string text = SaveText(holder);
    EXPECT_NE(text.find("\tVolume=100\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tOperand A=CExpressionNot\r\n\t{\r\n\t\tOperand=0\r\n\t}\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tLabel=CExpressionScriptingText\r\n"), std::string::npos) << text;

    std::unique_ptr<CObject> read(ReadObject(text));
    ASSERT_NE(read, nullptr);
    auto* copy = static_cast<CExpressionTestHolder*>(read.get());
    ASSERT_NE(copy->m_pVolume, nullptr);
    EXPECT_EQ(copy->m_pVolume->GetClassInfo(), CExpressionNumber::SGetClassInfo());
    EXPECT_EQ(Evaluate(copy->m_pVolume).GetFloat(), 100.0f);
    ASSERT_NE(copy->m_pOperandA, nullptr);
    EXPECT_EQ(copy->m_pOperandA->GetClassInfo(), CExpressionNot::SGetClassInfo());
    EXPECT_EQ(Evaluate(copy->m_pOperandA).GetInt(), 1);
    ASSERT_NE(copy->m_pLabel, nullptr);
    EXPECT_EQ(Text(Evaluate(copy->m_pLabel)), "Bonus");
    EXPECT_EQ(SaveText(*copy), text);

    // A hand-written file with a bare word and a number with more digits than "%g" keeps.
    std::unique_ptr<CObject> typed(
        ReadObject("CExpressionTestHolder\r\n{\r\n\tVolume=2.718282\r\n\tLabel=Bonus\r\n\tOperand A=\r\n}\r\n"));
    ASSERT_NE(typed, nullptr);
    auto* typedHolder = static_cast<CExpressionTestHolder*>(typed.get());
    EXPECT_EQ(typedHolder->m_pLabel->GetClassInfo(), CExpressionScriptingText::SGetClassInfo());
    EXPECT_EQ(typedHolder->m_pOperandA, nullptr);
    EXPECT_NE(SaveText(*typedHolder).find("\tVolume=2.71828\r\n"), std::string::npos);
}

// A class that is no expression, given as an operand, must produce an error containing "when a
// CExpression is expected"; if an object still comes back, the operand must be null.
TEST(ExpressionTest, AClassThatIsNoExpressionIsRefusedNotCreated) {
    CJString error;
    std::unique_ptr<CObject> read(ReadObject(
        "CExpressionTestHolder\r\n{\r\n\tOperand A=CExpressionTestHolder\r\n\t{\r\n\t\tVolume=5\r\n\t}\r\n}\r\n",
        &error));
    EXPECT_NE(std::string(error.GetText()).find("when a CExpression is expected"), std::string::npos)
        << error.GetText();
    if (read != nullptr) {
        EXPECT_EQ(static_cast<CExpressionTestHolder*>(read.get())->m_pOperandA, nullptr);
    }
}

// Comparisons give kInt 0 or 1. Equality compares a number with a numeric text by value and texts
// without regard to case. A missing operand makes less-than false. Add reads non-numeric text as
// 0, so '2.5' + 'abc' is 2.5. Dividing 7 by 0 gives back 7. Subtracting from a text joins the two
// as text. A missing boolean operand shows as "-", and '0.5' does not count as true.
TEST(ExpressionTest, BinaryOperatorsGiveTheirResultsAndDisplayTexts) {
    struct Case {
        CExpressionBinaryOperator* node;
        int32_t type;
        const char* text;
        const char* display;
    };
    const Case cases[] = {
        {Binary<CExpressionIfLessThan>(N(3), N(5)), CVariant::kInt, "1", "(3<5)"},
        {Binary<CExpressionIfLessThan>(N(5), N(5)), CVariant::kInt, "0", "(5<5)"},
        {Binary<CExpressionIfLessThanOrEqualTo>(N(5), N(5)), CVariant::kInt, "1", "(5<=5)"},
        {Binary<CExpressionIfGreaterThan>(N(6), N(5)), CVariant::kInt, "1", "(6>5)"},
        {Binary<CExpressionIfGreaterThanOrEqualTo>(N(4), N(5)), CVariant::kInt, "0", "(4>=5)"},
        {Binary<CExpressionIfEqualTo>(N(5), T("5")), CVariant::kInt, "1", "(5=='5')"},
        {Binary<CExpressionIfEqualTo>(T("Abc"), T("aBC")), CVariant::kInt, "1", "('Abc'=='aBC')"},
        {Binary<CExpressionIfNotEqualTo>(T("Abc"), T("aBC")), CVariant::kInt, "0", "('Abc'!='aBC')"},
        {Binary<CExpressionIfLessThan>(N(3), nullptr), CVariant::kInt, "0", "(3<)"},
        {Binary<CExpressionAdd>(N(2), N(3)), CVariant::kFloat, "5", "(2+3)"},
        {Binary<CExpressionAdd>(T("2.5"), T("abc")), CVariant::kFloat, "2.5", "('2.5'+'abc')"},
        {Binary<CExpressionSubtract>(N(2), N(3)), CVariant::kFloat, "-1", "(2-3)"},
        {Binary<CExpressionMultiply>(N(2), N(3)), CVariant::kFloat, "6", "(2X3)"},
        {Binary<CExpressionDivide>(N(7), N(2)), CVariant::kFloat, "3.5", "(7/2)"},
        {Binary<CExpressionDivide>(N(7), N(0)), CVariant::kFloat, "7", "(7/0)"},
        {Binary<CExpressionModulo>(N(7), N(2)), CVariant::kFloat, "1", "(7%2)"},
        {Binary<CExpressionSubtract>(T("Level"), N(3)), CVariant::kText, "Level3", "('Level'-3)"},
        {Binary<CExpressionAnd>(N(1), N(2)), CVariant::kInt, "1", "Both 1 and 2"},
        {Binary<CExpressionAnd>(N(1), nullptr), CVariant::kInt, "0", "Both 1 and -"},
        {Binary<CExpressionOr>(N(1), nullptr), CVariant::kInt, "1", "Either 1 or -"},
        {Binary<CExpressionOr>(N(0), T("0.5")), CVariant::kInt, "0", "Either 0 or '0.5'"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CExpressionBinaryOperator> node(c.node);
        SCOPED_TRACE(c.display);
        const CVariant value = Evaluate(node.get());
        EXPECT_EQ(value.GetType(), c.type);
        EXPECT_EQ(Text(value), c.text);
        EXPECT_EQ(Describe(*node), c.display);
    }
}

TEST(ExpressionTest, IntegerOperandsKeepIntegerArithmetic) {
    // Comparisons give integers, so integer arithmetic can be reached through them.
    std::unique_ptr<CExpressionDivide> divide(Binary<CExpressionDivide>(Binary<CExpressionIfLessThan>(N(1), N(2)),
                                                                        Binary<CExpressionIfLessThan>(N(1), N(2))));
    // Both operands are kInt 1, so the division stays kInt, while addition of the same operands
    // still gives kFloat.
    CVariant value = Evaluate(divide.get());
    EXPECT_EQ(value.GetType(), CVariant::kInt);
    EXPECT_EQ(value.GetInt(), 1);
    std::unique_ptr<CExpressionAdd> add(
        Binary<CExpressionAdd>(Binary<CExpressionIfLessThan>(N(1), N(2)), Binary<CExpressionIfLessThan>(N(1), N(2))));
    value = Evaluate(add.get());
    EXPECT_EQ(value.GetType(), CVariant::kFloat);
    EXPECT_EQ(Text(value), "2");
}

// Each class carries a user name, a category and an operator text, all checked separately; the
// base operator class reports "undefined".
TEST(ExpressionTest, ClassDescriptionsOfTheOperators) {
    struct Case {
        CClassInfo* info;
        const char* userName;
        const char* category;
        const char* operatorText;
    };
    const Case cases[] = {
        {CExpressionIfLessThan::SGetClassInfo(), "< Less Than", "Conditional", "< Is Less Than"},
        {CExpressionIfGreaterThanOrEqualTo::SGetClassInfo(), ">= Greater Than Or Equal To", "Conditional",
         ">= Is Greater Than or Equal to"},
        {CExpressionIfNotEqualTo::SGetClassInfo(), "!= Not Equal To", "Conditional", "!= Is Not Equal to"},
        {CExpressionDivide::SGetClassInfo(), "Expression Divide", "Math", "/ Devided by"},
        {CExpressionMultiply::SGetClassInfo(), "Expression Multiply", "Math", "X Times"},
        {CExpressionAnd::SGetClassInfo(), "Expression And", "Boolean", "And"},
        {CExpressionAppendText::SGetClassInfo(), "Append Text", "Text", "Append Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userName);
        CJString name;
        c.info->GetUserName(name, nullptr);
        EXPECT_STREQ(name.GetText(), c.userName);
        EXPECT_STREQ(c.info->GetCategory().GetText(), c.category);
        EXPECT_STREQ(CExpressionBinaryOperator::GetOperatorText(c.info).GetText(), c.operatorText);
    }
    EXPECT_STREQ(CExpressionBinaryOperator::GetOperatorText(CExpressionBinaryOperator::SGetClassInfo()).GetText(),
                 "undefined");
    CJString name;
    CExpressionIfBetweenInclusive::SGetClassInfo()->GetUserName(name, nullptr);
    EXPECT_STREQ(name.GetText(), "<Between Values<");
    EXPECT_STREQ(CExpressionNot::SGetClassInfo()->GetCategory().GetText(), "Boolean");
    EXPECT_STREQ(CExpressionRandomInteger::SGetClassInfo()->GetCategory().GetText(), "Math");
}

// An Operator line in a file is read without effect and never written, since the operator follows
// only from the class.
TEST(ExpressionTest, AnOperatorLineInAFileChangesNothing) {
    std::unique_ptr<CObject> read(
        ReadObject("CExpressionAdd\r\n{\r\n\tOperand A=2\r\n\tOperator=nonsense\r\n\tOperand B=3\r\n}\r\n"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Evaluate(static_cast<CExpression*>(read.get())).GetFloat(), 5.0f);
    EXPECT_EQ(SaveText(*read).find("Operator"), std::string::npos);
    EXPECT_STREQ(CExpressionBinaryOperator::GetOperatorText(CExpressionAdd::SGetClassInfo()).GetText(), "+ Plus");
}

// Not of a missing operand gives 1, and "2.7" reads as true, so its negation is 0.
TEST(ExpressionTest, NotIfThenAndBetween) {
    CExpressionNot negation;
    EXPECT_EQ(Text(Evaluate(&negation)), "1");
    negation.m_pOperand = T("2.7");
    EXPECT_EQ(Text(Evaluate(&negation)), "0");

    CExpressionIfThen choice;
    CVariant untouched;
    untouched.SetText(CJString("kept"));
    CExpressionContext context;
    // An IfThen with no condition leaves the result untouched; with a condition but no branches it
    // gives the condition's own value, 1.
    choice.Evaluate(&context, &untouched);
    EXPECT_EQ(Text(untouched), "kept");
    choice.m_pCondition = Binary<CExpressionIfLessThan>(N(1), N(2));
    EXPECT_EQ(Text(Evaluate(&choice)), "1");
    choice.m_pIfTrue = T("yes");
    choice.m_pIfFalse = T("no");
    EXPECT_EQ(Text(Evaluate(&choice)), "yes");
    delete choice.m_pCondition;
    choice.m_pCondition = N(0);
    EXPECT_EQ(Text(Evaluate(&choice)), "no");

    struct Case {
        float value;
        bool inside;
    };
    // Both bounds are inclusive: 5 and 10 are inside, 4.99 and 11 are outside.
    for (const Case& c : {Case{5, true}, Case{10, true}, Case{11, false}, Case{4.99f, false}, Case{7, true}}) {
        CExpressionIfBetweenInclusive between;
        between.m_pValue = N(c.value);
        between.m_pMinimum = N(5);
        between.m_pMaximum = N(10);
        EXPECT_EQ(Evaluate(&between).GetBool(), c.inside) << c.value;
    }
    CExpressionIfBetweenInclusive partial;
    partial.m_pValue = T("b");
    partial.m_pMinimum = T("A");
    CVariant result;
    result.SetInt(42);
    // With no maximum the result keeps its 42.
    partial.Evaluate(&context, &result);
    EXPECT_EQ(result.GetInt(), 42);
    // The text compare finds "b" between "A" and "C", even though lowercase b sorts after C byte
    // for byte.
    partial.m_pMaximum = T("C");
    EXPECT_TRUE(Evaluate(&partial).GetBool());
}

// Worked case: 5 in 0..10 mapped to 100..200 is 100 + 5/10 * 100 = 150. Clamping pins 150 and -5
// to the output ends, and an output range of 7..7 gives 0. An empty input range 5..5 divides by
// zero, giving nan for 5 and inf for 6; the text is searched, so a sign or a case change still
// matches.
TEST(ExpressionTest, ScaleMapsRangesAndNeverTrapsOnAnEmptyRange) {
    struct Case {
        float input;
        bool clamp;
        float inLow, inHigh, outLow, outHigh;
        const char* text;
    };
    const Case cases[] = {
        {50, true, 0, 100, 0, 100, "50"}, {150, true, 0, 100, 0, 100, "100"}, {150, false, 0, 100, 0, 100, "150"},
        {-5, true, 0, 100, 0, 100, "0"},  {5, true, 0, 10, 100, 200, "150"},  {150, true, 0, 100, 7, 7, "0"},
        {5, false, 5, 5, 0, 100, "nan"},  {6, false, 5, 5, 0, 100, "inf"},
    };
    for (const Case& c : cases) {
        CExpressionScale scale;
        scale.SetDefaults();
        delete scale.m_pInputValue;
        scale.m_pInputValue = N(c.input);
        for (auto [slot, value] :
             {std::pair{&scale.m_pMinimumInput, c.inLow}, std::pair{&scale.m_pMaximumInput, c.inHigh},
              std::pair{&scale.m_pMinimumOutput, c.outLow}, std::pair{&scale.m_pMaximumOutput, c.outHigh}}) {
            delete *slot;
            *slot = N(value);
        }
        scale.m_ClampOutput = c.clamp;
        const CVariant value = Evaluate(&scale);
        EXPECT_NE(Text(value).find(c.text), std::string::npos) << c.input << " gives " << Text(value);
        // The integer reading of an undefined or infinite result is still defined.
        EXPECT_GE(static_cast<int64_t>(value.GetInt()), INT32_MIN);
    }
    // With no operands at all the result keeps its 3.
    CExpressionScale missing;
    CVariant result;
    result.SetInt(3);
    CExpressionContext context;
    missing.Evaluate(&context, &result);
    EXPECT_EQ(result.GetInt(), 3);
}

// 0 shows as "0", negatives get a leading "-", 4000 and above use "(V)" for 5000, and 10000 or
// more, as well as INT32_MIN, show as plain digits; with no operand the result is "?".
TEST(ExpressionTest, RomanNumerals) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {3, "III"},
        {4, "IV"},
        {9, "IX"},
        {14, "XIV"},
        {49, "XLIX"},
        {1994, "MCMXCIV"},
        {4000, "M(V)"},
        {9999, "(V)MMMMCMXCIX"},
        {-14, "-XIV"},
        {10000, "10000"},
        {-10000, "-10000"},
        {12345, "12345"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [n, text] : cases) {
        CExpressionAsRomanNumerals roman;
        roman.m_pValueToConvert = new CExpressionNumber(static_cast<float>(n));
        EXPECT_EQ(Text(Evaluate(&roman)), text) << n;
    }
    CExpressionAsRomanNumerals none;
    EXPECT_EQ(Text(Evaluate(&none)), "?");
}

// The integer node defaults to 1..100, draws from g_MiscRandom so reseeding repeats the same fifty
// values, and always gives m_Minimum when both bounds are equal.
TEST(ExpressionTest, RandomNumbersDrawFromTheSeededMiscGenerator) {
    CExpressionRandomInteger integer;
    integer.SetDefaults();
    EXPECT_EQ(integer.m_Minimum, 1);
    EXPECT_EQ(integer.m_Maximum, 100);
    EXPECT_EQ(Describe(integer), "Random 1 to 100 inclusive");

    g_MiscRandom.Seed(1234);
    std::vector<int32_t> first;
    for (int i = 0; i < 50; ++i) {
        const CVariant value = Evaluate(&integer);
        EXPECT_EQ(value.GetType(), CVariant::kInt);
        EXPECT_GE(value.GetInt(), 1);
        EXPECT_LE(value.GetInt(), 100);
        first.push_back(value.GetInt());
    }
    g_MiscRandom.Seed(1234);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Evaluate(&integer).GetInt(), first[static_cast<size_t>(i)]);

    integer.m_Minimum = 3;
    integer.m_Maximum = 3;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Evaluate(&integer).GetInt(), 3);

    CExpressionRandomFloat real;
    real.SetDefaults();
    // The float node describes its bounds with six decimals and keeps its draws within 2..4
    // inclusive.
    EXPECT_EQ(Describe(real), "Random 0.000000 to 1.000000 inclusive");
    real.m_Minimum = 2.0f;
    real.m_Maximum = 4.0f;
    for (int i = 0; i < 50; ++i) {
        const CVariant value = Evaluate(&real);
        EXPECT_EQ(value.GetType(), CVariant::kFloat);
        EXPECT_GE(value.GetFloat(), 2.0f);
        EXPECT_LE(value.GetFloat(), 4.0f);
    }
}

TEST(ExpressionTest, TextNodes) {
    // Counts the characters of the operand's text form: the comparison's "1" is 1, "1234" is 4, a
    // missing operand is 0, and the two-character wide text is 2.
    auto count = [](CExpression* operand) {
        CExpressionCountTextCharacters node;
        node.m_pOperand = operand;
        return Evaluate(&node).GetInt();
    };
    EXPECT_EQ(count(T("abc")), 3);
    EXPECT_EQ(count(Binary<CExpressionIfLessThan>(N(1), N(2))), 1);
    EXPECT_EQ(count(N(1234)), 4);
    EXPECT_EQ(count(nullptr), 0);
    CExpressionScriptingText* wide = new CExpressionScriptingText(CJString(u"\u00e9\u4e2d"));
    EXPECT_EQ(count(wide), 2);

    // Gives the code of the first character, 0 for empty text or a missing operand; a wide
    // character gives its full code, not a single byte.
    auto code = [](CExpression* operand) {
        CExpressionAsciiValue node;
        node.m_pText = operand;
        return Evaluate(&node).GetInt();
    };
    EXPECT_EQ(code(T("A")), 65);
    EXPECT_EQ(code(T("")), 0);
    EXPECT_EQ(code(T("\xe9t\xe9")), 0xe9);
    EXPECT_EQ(code(new CExpressionScriptingText(CJString(u"\u4e2d"))), 0x4e2d);
    EXPECT_EQ(code(nullptr), 0);

    // Append joins the operands' texts as kText, "Level" and 3 giving "Level3"; with the second
    // operand missing the result is "0".
    std::unique_ptr<CExpressionAppendText> append(Binary<CExpressionAppendText>(T("Level"), N(3)));
    CVariant joined = Evaluate(append.get());
    EXPECT_EQ(joined.GetType(), CVariant::kText);
    EXPECT_EQ(Text(joined), "Level3");
    EXPECT_EQ(Describe(*append), "('Level'Append3)");
    delete append->m_pOperandB;
    append->m_pOperandB = nullptr;
    EXPECT_EQ(Text(Evaluate(append.get())), "0");

    struct Case {
        const char* text;
        CExpression* skip;
        CExpression* include;
        const char* expected;
    };
    // A negative skip reads as 0 ("ab"), a negative or zero include gives empty text, an include
    // past the end is cut at the end ("cde"), a skip past the end gives empty text, and missing
    // skip and include give the whole text.
    const Case cases[] = {
        {"abcde", N(1), N(3), "bcd"}, {"abcde", N(10), N(3), ""},     {"abcde", N(-2), N(2), "ab"},
        {"abcde", N(1), N(-1), ""},   {"abcde", N(2), N(999), "cde"}, {"abcde", nullptr, nullptr, "abcde"},
        {"abcde", N(4), N(0), ""},
    };
    for (const Case& c : cases) {
        CExpressionPartOfText part;
        part.m_pText = T(c.text);
        part.m_pSkip = c.skip;
        part.m_pInclude = c.include;
        const CVariant value = Evaluate(&part);
        EXPECT_EQ(value.GetType(), CVariant::kText);
        EXPECT_EQ(Text(value), c.expected);
    }
    // With defaults in place the whole text is returned, while a node with no text at all gives
    // "0".
    CExpressionPartOfText defaults;
    defaults.SetDefaults();
    delete defaults.m_pText;
    defaults.m_pText = T("whole rest");
    EXPECT_EQ(Text(Evaluate(&defaults)), "whole rest");
    CExpressionPartOfText empty;
    EXPECT_EQ(Text(Evaluate(&empty)), "0");

    // Displayable text is set through its "Text" property, describes itself in double quotes and
    // counts as a simple value.
    CExpressionDisplayableText shown;
    CExpressionDisplayableText::SGetClassInfo()->FindProperty("Text")->ParseValue(&shown, CJString("Well done"),
                                                                                  nullptr);
    EXPECT_EQ(Text(Evaluate(&shown)), "Well done");
    EXPECT_EQ(Describe(shown), "\"Well done\"");
    EXPECT_TRUE(shown.IsSimpleValue());
}

// Feeding the result back into both operands doubles the length each frame, 3 * 2^40 characters
// after 40 frames, so only the kMaxTextLength cap keeps it bounded.
TEST(ExpressionTest, AppendingATextToItselfEveryFrameStaysBounded) {
    CExpressionAppendText append;
    auto* stored = new CExpressionScriptingText(CJString("abc"));
    append.m_pOperandA = stored;
    append.m_pOperandB = new CExpressionScriptingText(CJString("abc"));
    for (int frame = 0; frame < 40; ++frame) {
        const CVariant value = Evaluate(&append);
        stored->m_Text = value.GetTextRef();
        static_cast<CExpressionScriptingText*>(append.m_pOperandB)->m_Text = value.GetTextRef();
    }
    EXPECT_EQ(stored->m_Text.GetLength(), CVariant::kMaxTextLength);
}

TEST(ExpressionTest, DeeplyNestedExpressionsStopAtTheDepthLimit) {
    // A chain far deeper than the limit evaluates without exhausting the stack.
    CExpression* chain = N(1);
    for (int i = 0; i < 100000; ++i) {
        auto* negation = new CExpressionNot();
        negation->m_pOperand = chain;
        chain = negation;
    }
    // The top node still returns kInt even though the chain runs far past the limit.
    const CVariant value = Evaluate(chain);
    EXPECT_EQ(value.GetType(), CVariant::kInt);
    // Delete from the top without recursing through 100000 destructors.
    while (chain != nullptr) {
        auto* negation = dynamic_cast<CExpressionNot*>(chain);
        CExpression* inner = negation != nullptr ? negation->m_pOperand : nullptr;
        if (negation != nullptr)
            negation->m_pOperand = nullptr;
        delete chain;
        chain = inner;
    }

    // Below the limit nothing changes: an even number of negations of 1 is true.
    CExpression* shallow = N(1);
    // Stays two nodes under kMaxEvaluationDepth, so no node reaches the limit.
    for (int i = 0; i < CExpression::kMaxEvaluationDepth - 2; ++i) {
        auto* negation = new CExpressionNot();
        negation->m_pOperand = shallow;
        shallow = negation;
    }
    EXPECT_TRUE(Evaluate(shallow).GetBool());
    delete shallow;

    // Past the limit the innermost operand reads as the empty value (the top node is called directly, every
    // node below it counts).
    CVariant result;
    result.SetText(CJString("old"));
    CExpression* deep = T("deep");
    for (int i = 0; i < CExpression::kMaxEvaluationDepth + 1; ++i) {
        auto* choice = new CExpressionIfThen();
        choice->m_pCondition = deep;
        deep = choice;
    }
    CExpressionContext context;
    // The result starts as "old" and must end as kNone and empty, so the limit clears the result
    // instead of leaving it as it was.
    deep->Evaluate(&context, &result);
    EXPECT_EQ(result.GetType(), CVariant::kNone);
    EXPECT_TRUE(result.GetTextRef().IsEmpty());
    delete deep;
}

// FindEnclosing looks through m_Enclosing from the last entry appended back to the first, matches
// subclasses (the base expression class finds second, the binary operator class finds add), falls
// back to the owner, and gives nullptr when neither matches.
TEST(ExpressionTest, FindEnclosingSearchesTheListFromTheEndThenTheOwner) {
    CExpressionNumber owner(1);
    CExpressionNot first;
    CExpressionNot second;
    CExpressionAdd add;
    CExpressionContext context(&owner);
    EXPECT_EQ(context.FindEnclosing(CExpressionNot::SGetClassInfo()), nullptr);
    EXPECT_EQ(context.FindEnclosing(CExpressionNumber::SGetClassInfo()), &owner);
    context.m_Enclosing.Append(&first);
    context.m_Enclosing.Append(&add);
    context.m_Enclosing.Append(&second);
    EXPECT_EQ(context.FindEnclosing(CExpressionNot::SGetClassInfo()), &second);
    EXPECT_EQ(context.FindEnclosing(CExpressionBinaryOperator::SGetClassInfo()), &add);
    EXPECT_EQ(context.FindEnclosing(CExpression::SGetClassInfo()), &second);
    EXPECT_EQ(context.FindEnclosing(CExpressionNumber::SGetClassInfo()), &owner);
}

} // namespace

// An unknown class followed by its block makes the whole read fail with the class named in the
// error, while the same word without a block still reads as text.
TEST(ExpressionTest, AnUnknownClassWithItsBlockIsRefusedByName) {
    CJString error;
    std::unique_ptr<CObject> read(ReadObject("CExpressionTestHolder\r\n{\r\n\tOperand A=CExpressionFromTheFuture\r\n"
                                             "\t{\r\n\t\tOperand=5\r\n\t}\r\n\tLabel=Bonus\r\n}\r\n",
                                             &error));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(std::string(error.GetText()), "Tried to use an unknown class CExpressionFromTheFuture");
    // A word without a block is still a text.
    std::unique_ptr<CObject> text(
        ReadObject("CExpressionTestHolder\r\n{\r\n\tLabel=CExpressionFromTheFuture\r\n}\r\n"));
    ASSERT_NE(text, nullptr);
    auto* holder = static_cast<CExpressionTestHolder*>(text.get());
    ASSERT_NE(holder->m_pLabel, nullptr);
    EXPECT_EQ(holder->m_pLabel->GetClassInfo(), CExpressionScriptingText::SGetClassInfo());
}
