// The two-operand expressions and their class descriptions.
#include "game/script/ExpressionBinaryOperator.h"

#include "engine/editors/EditorInfoProperty.h"
#include "engine/object/ClassInfo.h"
#include "game/script/ExpressionProperty.h"

namespace {

// Properties are added in display order, A, operator label, B; the label starts as "undefined" and
// each subclass's registration overwrites it through DescribeClass.
void RegisterBinaryOperator() {
    CClassInfo* info = CExpressionBinaryOperator::SGetClassInfo();
    info->AddProperty(new CExpressionProperty("Operand A", PROPERTY_MEMBER(CExpressionBinaryOperator, m_pOperandA),
                                              kPropertyNormal, 0.0f));
    info->AddProperty(new CEditorInfoProperty("Operator", "undefined"));
    info->AddProperty(new CExpressionProperty("Operand B", PROPERTY_MEMBER(CExpressionBinaryOperator, m_pOperandB),
                                              kPropertyNormal, 0.0f));
}

// The comparisons: false unless both operands are present, else the test of the comparison's sign.
template <class Test>
void EvaluateComparison(CExpressionBinaryOperator& node, const CExpressionContext* context, CVariant* result,
                        Test test) {
    // Tested before evaluating, because EvaluateOperand leaves the stored value of a missing
    // operand as it was from an earlier evaluation; here a missing side gives false instead.
    if (node.m_pOperandA == nullptr || node.m_pOperandB == nullptr) {
        result->SetBool(false);
        return;
    }
    // The qualified call runs the base evaluation directly; an unqualified virtual call would land
    // back in the subclass's Evaluate and recurse without end.
    node.CExpressionBinaryOperator::Evaluate(context, result);
    // Compare returns a sign that the test reads; with A = 3 and B = 5 the sign is negative, so
    // less-than, less-or-equal and not-equal give true and the other three false.
    result->SetBool(test(node.m_ValueA.Compare(node.m_ValueB, false)));
}

// Unlike the comparisons there is no presence test here: a missing operand contributes the value
// it held before.
void EvaluateCombination(CExpressionBinaryOperator& node, const CExpressionContext* context, CVariant* result,
                         char op) {
    node.CExpressionBinaryOperator::Evaluate(context, result);
    *result = node.m_ValueA;
    result->Combine(node.m_ValueB, op);
}

} // namespace

IMPLEMENT_CLASS_INFO(CExpressionBinaryOperator, CExpression::SGetClassInfo(), 1.0f, true, RegisterBinaryOperator);

CExpressionBinaryOperator::CExpressionBinaryOperator() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionBinaryOperator::~CExpressionBinaryOperator() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The result argument is not written; subclasses read m_ValueA and m_ValueB afterwards.
void CExpressionBinaryOperator::Evaluate(const CExpressionContext* context, CVariant*) {
    EvaluateOperand(m_pOperandA, context, &m_ValueA);
    EvaluateOperand(m_pOperandB, context, &m_ValueB);
}

CJString CExpressionBinaryOperator::GetOperatorText(const CClassInfo* classInfo) {
    // FindProperty is not const, hence the cast; a class without an "Operator" editor-info
    // property reads as "undefined".
    CProperty* property = const_cast<CClassInfo*>(classInfo)->FindProperty("Operator");
    auto* info = dynamic_cast<CEditorInfoProperty*>(property);
    return info != nullptr ? info->GetText() : CJString("undefined");
}

CJString CExpressionBinaryOperator::GetOperatorSymbol(const CClassInfo* classInfo) {
    // The symbol is the text up to the first blank: "<= Is Less Than or Equal to" gives "<=",
    // while "And" has no blank and is returned whole.
    CJString text = GetOperatorText(classInfo);
    const int blank = text.FindChar(' ');
    if (blank >= 0)
        text.SetLength(blank);
    return text;
}

void CExpressionBinaryOperator::Describe(CJString& out, const char*) const {
    out = "(";
    // Missing operands are described as empty text and nothing is put between the parts, so 3 < 5
    // reads "(3<5)" and a missing B reads "(3<)".
    out += DescribeOrDash(m_pOperandA, "");
    out += GetOperatorSymbol(GetClassInfo());
    out += DescribeOrDash(m_pOperandB, "");
    out += ")";
}

void CExpressionBinaryOperator::DescribeClass(CClassInfo* info, const char* displayName, const char* category,
                                              const char* operatorText) {
    // Null arguments leave the record's display name or category as it is, which is how the Math
    // operators keep their display names.
    if (displayName != nullptr)
        info->SetDisplayName(displayName);
    if (category != nullptr)
        info->SetCategory(category);
    // A record without the "Operator" property is left without a label, with no error.
    if (auto* property = dynamic_cast<CEditorInfoProperty*>(info->FindProperty("Operator")))
        property->SetText(operatorText);
}

// The class record of each operator, registered with its display name, category and "Operator" label.
#define IMPLEMENT_BINARY_EXPRESSION(Class, DisplayName, Category, OperatorText)                                        \
    namespace {                                                                                                        \
    void Register##Class() {                                                                                           \
        CExpressionBinaryOperator::DescribeClass(Class::SGetClassInfo(), DisplayName, Category, OperatorText);         \
    }                                                                                                                  \
    }                                                                                                                  \
    IMPLEMENT_CLASS_INFO(Class, CExpressionBinaryOperator::SGetClassInfo(), 1.0f, false, Register##Class)

// Each line defines a Register function and the class record with CExpressionBinaryOperator as
// parent; the first word of the label becomes the symbol Describe shows.
IMPLEMENT_BINARY_EXPRESSION(CExpressionIfLessThan, "< Less Than", "Conditional", "< Is Less Than");
IMPLEMENT_BINARY_EXPRESSION(CExpressionIfLessThanOrEqualTo, "<= Less Than or Equal to", "Conditional",
                            "<= Is Less Than or Equal to");
IMPLEMENT_BINARY_EXPRESSION(CExpressionIfGreaterThan, "> Greater Than", "Conditional", "> Is Greater Than");
IMPLEMENT_BINARY_EXPRESSION(CExpressionIfGreaterThanOrEqualTo, ">= Greater Than Or Equal To", "Conditional",
                            ">= Is Greater Than or Equal to");
IMPLEMENT_BINARY_EXPRESSION(CExpressionIfEqualTo, "== Equal To", "Conditional", "== Is Equal to");
IMPLEMENT_BINARY_EXPRESSION(CExpressionIfNotEqualTo, "!= Not Equal To", "Conditional", "!= Is Not Equal to");
IMPLEMENT_BINARY_EXPRESSION(CExpressionAdd, nullptr, "Math", "+ Plus");
IMPLEMENT_BINARY_EXPRESSION(CExpressionSubtract, nullptr, "Math", "- Minus");
IMPLEMENT_BINARY_EXPRESSION(CExpressionMultiply, nullptr, "Math", "X Times");
IMPLEMENT_BINARY_EXPRESSION(CExpressionDivide, nullptr, "Math", "/ Devided by");
IMPLEMENT_BINARY_EXPRESSION(CExpressionModulo, nullptr, "Math", "% Remainder");
IMPLEMENT_BINARY_EXPRESSION(CExpressionAnd, nullptr, "Boolean", "And");
IMPLEMENT_BINARY_EXPRESSION(CExpressionOr, nullptr, "Boolean", "Or");

void CExpressionIfLessThan::Evaluate(const CExpressionContext* context, CVariant* result) {
    // The comparisons differ only in the test applied to the sign from Compare.
    EvaluateComparison(*this, context, result, [](int c) { return c < 0; });
}

void CExpressionIfLessThanOrEqualTo::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateComparison(*this, context, result, [](int c) { return c <= 0; });
}

void CExpressionIfGreaterThan::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateComparison(*this, context, result, [](int c) { return c > 0; });
}

void CExpressionIfGreaterThanOrEqualTo::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateComparison(*this, context, result, [](int c) { return c >= 0; });
}

void CExpressionIfEqualTo::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateComparison(*this, context, result, [](int c) { return c == 0; });
}

void CExpressionIfNotEqualTo::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateComparison(*this, context, result, [](int c) { return c != 0; });
}

void CExpressionAdd::Evaluate(const CExpressionContext* context, CVariant* result) {
    // Addition skips Combine: both values are read as floats, so 2 and 3 give the float 5 whatever
    // types the operands had.
    CExpressionBinaryOperator::Evaluate(context, result);
    result->SetFloat(m_ValueA.GetFloat() + m_ValueB.GetFloat());
}

void CExpressionSubtract::Evaluate(const CExpressionContext* context, CVariant* result) {
    // The remaining arithmetic goes through Combine, so its result follows Combine's rules for the
    // two value types.
    EvaluateCombination(*this, context, result, '-');
}

void CExpressionMultiply::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateCombination(*this, context, result, '*');
}

void CExpressionDivide::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateCombination(*this, context, result, '/');
}

void CExpressionModulo::Evaluate(const CExpressionContext* context, CVariant* result) {
    EvaluateCombination(*this, context, result, '%');
}

void CExpressionAnd::Evaluate(const CExpressionContext* context, CVariant* result) {
    // Both operands are always evaluated before the test, so neither side is skipped when the
    // other already decides the answer.
    CExpressionBinaryOperator::Evaluate(context, result);
    result->SetBool(m_ValueA.GetBool() && m_ValueB.GetBool());
}

void CExpressionAnd::Describe(CJString& out, const char*) const {
    // Missing operands show as "-" here, unlike the empty text of the parenthesised form.
    out = "Both ";
    out += DescribeOrDash(m_pOperandA);
    out += " and ";
    out += DescribeOrDash(m_pOperandB);
}

void CExpressionOr::Evaluate(const CExpressionContext* context, CVariant* result) {
    // As with And, both operands are evaluated before the test.
    CExpressionBinaryOperator::Evaluate(context, result);
    result->SetBool(m_ValueA.GetBool() || m_ValueB.GetBool());
}

void CExpressionOr::Describe(CJString& out, const char*) const {
    out = "Either ";
    out += DescribeOrDash(m_pOperandA);
    out += " or ";
    out += DescribeOrDash(m_pOperandB);
}
