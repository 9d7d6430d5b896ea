// Not, IfThen, IfBetweenInclusive, Roman numerals, random numbers and rescaling.
#include "game/script/ExpressionOperators.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "game/script/ExpressionProperty.h"

#include <charconv>

namespace {

// Builds an expression-valued property bound to the given member, with normal flags and no class
// info.
#define EXPRESSION_MEMBER(Class, Name, member)                                                                         \
    new CExpressionProperty(Name, PROPERTY_MEMBER(Class, member), kPropertyNormal, static_cast<CClassInfo*>(nullptr))

// Each Register function below runs once per class through IMPLEMENT_CLASS_INFO and declares the
// members a script can set on that expression.
void RegisterNot() {
    CClassInfo* info = CExpressionNot::SGetClassInfo();
    info->SetCategory("Boolean");
    info->AddProperty(EXPRESSION_MEMBER(CExpressionNot, "Operand", m_pOperand));
}

void RegisterIfThen() {
    CClassInfo* info = CExpressionIfThen::SGetClassInfo();
    info->AddProperty(EXPRESSION_MEMBER(CExpressionIfThen, "Condition", m_pCondition));
    info->AddProperty(EXPRESSION_MEMBER(CExpressionIfThen, "If True", m_pIfTrue));
    info->AddProperty(EXPRESSION_MEMBER(CExpressionIfThen, "If False", m_pIfFalse));
}

void RegisterIfBetweenInclusive() {
    CClassInfo* info = CExpressionIfBetweenInclusive::SGetClassInfo();
    info->SetCategory("Conditional");
    info->SetDisplayName("<Between Values<");
    info->AddProperty(EXPRESSION_MEMBER(CExpressionIfBetweenInclusive, "Value", m_pValue));
    info->AddProperty(EXPRESSION_MEMBER(CExpressionIfBetweenInclusive, "Minimum", m_pMinimum));
    info->AddProperty(EXPRESSION_MEMBER(CExpressionIfBetweenInclusive, "Maximum", m_pMaximum));
}

void RegisterAsRomanNumerals() {
    CClassInfo* info = CExpressionAsRomanNumerals::SGetClassInfo();
    info->AddProperty(EXPRESSION_MEMBER(CExpressionAsRomanNumerals, "Value to Convert", m_pValueToConvert));
}

void RegisterRandomInteger() {
    CClassInfo* info = CExpressionRandomInteger::SGetClassInfo();
    info->SetCategory("Math");
    // The labels are shown as written. The integer range defaults to 1 through 100.
    info->AddProperty(new CIntProperty("Minumum (inclusive)", PROPERTY_MEMBER(CExpressionRandomInteger, m_Minimum),
                                       kPropertyNormal, 1, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Maximum (inclusive)", PROPERTY_MEMBER(CExpressionRandomInteger, m_Maximum),
                                       kPropertyNormal, 100, nullptr, 0, 0));
}

void RegisterRandomFloat() {
    CClassInfo* info = CExpressionRandomFloat::SGetClassInfo();
    info->SetCategory("Math");
    // The float range defaults to 0 through 1.
    info->AddProperty(new CFloatProperty("Minumum (inclusive)", PROPERTY_MEMBER(CExpressionRandomFloat, m_Minimum),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Maximum (inclusive)", PROPERTY_MEMBER(CExpressionRandomFloat, m_Maximum),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 0.0f, 0.0));
}

void RegisterScale() {
    CClassInfo* info = CExpressionScale::SGetClassInfo();
    info->AddProperty(EXPRESSION_MEMBER(CExpressionScale, "Input Value", m_pInputValue));
    // Unlike "Input Value", the four bounds are built with a float argument: 0 for the minimums
    // and 100 for the maximums.
    info->AddProperty(new CExpressionProperty("Minumum Input Value", PROPERTY_MEMBER(CExpressionScale, m_pMinimumInput),
                                              kPropertyNormal, 0.0f));
    info->AddProperty(new CExpressionProperty("Maximum Input Value", PROPERTY_MEMBER(CExpressionScale, m_pMaximumInput),
                                              kPropertyNormal, 100.0f));
    info->AddProperty(new CExpressionProperty(
        "Minumum Output Value", PROPERTY_MEMBER(CExpressionScale, m_pMinimumOutput), kPropertyNormal, 0.0f));
    info->AddProperty(new CExpressionProperty(
        "Maximum Output Value", PROPERTY_MEMBER(CExpressionScale, m_pMaximumOutput), kPropertyNormal, 100.0f));
    info->AddProperty(new CBoolProperty("Clamp Output", PROPERTY_MEMBER(CExpressionScale, m_ClampOutput),
                                        kPropertyNormal, true, nullptr));
}

// "%f" of a value, without regard to the process locale.
void AppendFixed(CJString& out, float value) {
    // to_chars gets one byte less than the buffer so that a terminator always fits after the
    // digits. On success the terminator goes right after the text, so 0.5 appends "0.500000". On
    // failure it goes at the start, and nothing is appended.
    char buffer[128];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 6);
    *(written.ec == std::errc() ? written.ptr : buffer) = '\0';
    out += buffer;
}

} // namespace

// Each class registers under CExpression's class info, with its Register function above.
IMPLEMENT_CLASS_INFO(CExpressionNot, CExpression::SGetClassInfo(), 1.0f, false, RegisterNot);
IMPLEMENT_CLASS_INFO(CExpressionIfThen, CExpression::SGetClassInfo(), 1.0f, false, RegisterIfThen);
IMPLEMENT_CLASS_INFO(CExpressionIfBetweenInclusive, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterIfBetweenInclusive);
IMPLEMENT_CLASS_INFO(CExpressionAsRomanNumerals, CExpression::SGetClassInfo(), 1.0f, false, RegisterAsRomanNumerals);
IMPLEMENT_CLASS_INFO(CExpressionRandomInteger, CExpression::SGetClassInfo(), 1.0f, false, RegisterRandomInteger);
IMPLEMENT_CLASS_INFO(CExpressionRandomFloat, CExpression::SGetClassInfo(), 1.0f, false, RegisterRandomFloat);
IMPLEMENT_CLASS_INFO(CExpressionScale, CExpression::SGetClassInfo(), 1.0f, false, RegisterScale);

// The constructor sets up and the destructor tears down the members registered in the class info,
// so every registered property member is handled in pairs.
#define CONSTRUCT_AND_DESTROY(Class)                                                                                   \
    Class::Class() {                                                                                                   \
        ConstructPropertyMembers(SGetClassInfo());                                                                     \
    }                                                                                                                  \
    Class::~Class() {                                                                                                  \
        DestroyPropertyMembers(SGetClassInfo());                                                                       \
    }

CONSTRUCT_AND_DESTROY(CExpressionNot)
CONSTRUCT_AND_DESTROY(CExpressionIfThen)
CONSTRUCT_AND_DESTROY(CExpressionIfBetweenInclusive)
CONSTRUCT_AND_DESTROY(CExpressionAsRomanNumerals)
CONSTRUCT_AND_DESTROY(CExpressionRandomInteger)
CONSTRUCT_AND_DESTROY(CExpressionRandomFloat)
CONSTRUCT_AND_DESTROY(CExpressionScale)

void CExpressionNot::Evaluate(const CExpressionContext* context, CVariant* result) {
    CVariant value;
    EvaluateOperand(m_pOperand, context, &value);
    // The result is the negation of the operand's boolean value.
    result->SetBool(!value.GetBool());
}

void CExpressionIfThen::Evaluate(const CExpressionContext* context, CVariant* result) {
    // With no condition the result is left as the caller passed it.
    if (m_pCondition == nullptr)
        return;
    // The condition is evaluated straight into the result. If the chosen branch is missing, the
    // result keeps the condition's value: a true condition with no "If True" yields true.
    EvaluateOperand(m_pCondition, context, result);
    if (result->GetBool()) {
        if (m_pIfTrue != nullptr)
            EvaluateOperand(m_pIfTrue, context, result);
    } else if (m_pIfFalse != nullptr) {
        EvaluateOperand(m_pIfFalse, context, result);
    }
}

void CExpressionIfBetweenInclusive::Evaluate(const CExpressionContext* context, CVariant* result) {
    // If any of the three operands is missing, the result is left untouched.
    if (m_pValue == nullptr || m_pMinimum == nullptr || m_pMaximum == nullptr)
        return;
    CVariant value;
    CVariant low;
    CVariant high;
    EvaluateOperand(m_pValue, context, &value);
    EvaluateOperand(m_pMinimum, context, &low);
    EvaluateOperand(m_pMaximum, context, &high);
    // Both ends are inclusive: with a minimum of 5 and a maximum of 10, a value of 5 or 10 yields
    // true.
    result->SetBool(value.Compare(low, false) >= 0 && value.Compare(high, false) <= 0);
}

CJString CExpressionAsRomanNumerals::ToRomanNumerals(int32_t n) {
    CJString text;
    // Values of 10000 or more in size are written as plain decimals, for example "-12000".
    if (n <= -10000 || n >= 10000) {
        text.FromInt(n);
        return text;
    }
    // Zero has no numeral and is returned as "0".
    if (n == 0)
        return CJString("0");
    // A negative value is written as "-" followed by the numeral of its magnitude. Negating cannot
    // overflow here, because n is above -10000.
    if (n < 0) {
        text = "-";
        n = -n;
    }
    struct SPlace {
        int m_Unit;
        const char* m_One;
        const char* m_Five;
        const char* m_Ten;
    };
    // The places run from thousands down to units, so the numeral is built left to right. The
    // thousands place has "(V)" as its five and no ten.
    static const SPlace kPlaces[] = {
        {1000, "M", "(V)", nullptr}, {100, "C", "D", "M"}, {10, "X", "L", "C"}, {1, "I", "V", "X"}};
    for (const SPlace& place : kPlaces) {
        // The thousands digit is 0 to 9 because n is below 10000.
        int digit = (n / place.m_Unit) % 10;
        // A thousands digit of 9 has no ten, so it falls through to "(V)" plus four "M": 9000
        // becomes "(V)MMMM". In other places it gives a subtractive pair, so 1994 becomes
        // "MCMXCIV".
        if (digit == 9 && place.m_Ten != nullptr) {
            text += place.m_One;
            text += place.m_Ten;
            continue;
        }
        // Four is the subtractive pair of one and five: 4 is "IV", and 4000 is "M(V)".
        if (digit == 4) {
            text += place.m_One;
            text += place.m_Five;
            continue;
        }
        if (digit >= 5) {
            text += place.m_Five;
            digit -= 5;
        }
        for (int i = 0; i < digit; ++i)
            text += place.m_One;
    }
    return text;
}

void CExpressionAsRomanNumerals::Evaluate(const CExpressionContext* context, CVariant* result) {
    if (m_pValueToConvert == nullptr) {
        // A missing operand yields the text "?" rather than leaving the result unchanged.
        result->SetText(CJString("?"));
        return;
    }
    CVariant value;
    EvaluateOperand(m_pValueToConvert, context, &value);
    // The operand is read as an integer before conversion.
    result->SetText(ToRomanNumerals(value.GetInt()));
}

void CExpressionRandomInteger::Evaluate(const CExpressionContext*, CVariant* result) {
    // A fresh value is drawn from g_MiscRandom on every evaluation, so repeated evaluations can
    // differ.
    result->SetInt(g_MiscRandom.GetIntRange(m_Minimum, m_Maximum));
}

void CExpressionRandomInteger::Describe(CJString& out, const char*) const {
    // With the defaults this reads "Random 1 to 100 inclusive".
    out.Format("Random %d to %d inclusive", m_Minimum, m_Maximum);
}

void CExpressionRandomFloat::Evaluate(const CExpressionContext*, CVariant* result) {
    result->SetFloat(g_MiscRandom.GetFloatRange(m_Minimum, m_Maximum));
}

void CExpressionRandomFloat::Describe(CJString& out, const char*) const {
    // The bounds are written through AppendFixed, so the defaults read "Random 0.000000 to
    // 1.000000 inclusive".
    out = "Random ";
    AppendFixed(out, m_Minimum);
    out += " to ";
    AppendFixed(out, m_Maximum);
    out += " inclusive";
}

void CExpressionScale::Evaluate(const CExpressionContext* context, CVariant* result) {
    // If any of the five operands is missing, the result is left untouched.
    if (m_pInputValue == nullptr || m_pMinimumInput == nullptr || m_pMaximumInput == nullptr ||
        m_pMinimumOutput == nullptr || m_pMaximumOutput == nullptr)
        return;
    // Each operand is evaluated once, in order, before any arithmetic.
    float x = EvaluateFloat(m_pInputValue, context);
    const float inLow = EvaluateFloat(m_pMinimumInput, context);
    const float inHigh = EvaluateFloat(m_pMaximumInput, context);
    const float outLow = EvaluateFloat(m_pMinimumOutput, context);
    const float outHigh = EvaluateFloat(m_pMaximumOutput, context);
    // Clamping limits the input to the input range. The output stays inside its range whenever the
    // input range runs from low to high.
    if (m_ClampOutput != 0) {
        if (x < inLow)
            x = inLow;
        else if (x > inHigh)
            x = inHigh;
    }
    const float outRange = outHigh - outLow;
    if (outRange == 0.0f) {
        result->SetFloat(0.0f);
        return;
    }
    // This is a linear map. With input 25 on 0 to 100 and output 0 to 10, the result is 0 + 25 /
    // 100 × 10 = 2.5.
    result->SetFloat(outLow + (x - inLow) / (inHigh - inLow) * outRange);
}
