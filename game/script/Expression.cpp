// The expression base, its evaluation context and the two constant expressions.
#include "game/script/Expression.h"

#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"

namespace {

// Evaluations nested inside the one running now. Scripts run on the main thread only.
int g_EvaluationDepth = 0;

// "Value" is a plain float property with default 0, so a new number node evaluates to 0.
void RegisterNumber() {
    CClassInfo* info = CExpressionNumber::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Value", PROPERTY_MEMBER(CExpressionNumber, m_Value), kPropertyNormal, 0.0f,
                                         nullptr, 0.0f, 0.0f, 0.0));
}

void RegisterScriptingText() {
    CClassInfo* info = CExpressionScriptingText::SGetClassInfo();
    info->SetCategory("Text");
    info->AddProperty(
        new CJStringProperty("Text", PROPERTY_MEMBER(CExpressionScriptingText, m_Text), kPropertyNormal, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CExpression, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CExpressionNumber, CExpression::SGetClassInfo(), 1.0f, false, RegisterNumber);
IMPLEMENT_CLASS_INFO(CExpressionScriptingText, CExpression::SGetClassInfo(), 1.0f, false, RegisterScriptingText);

// Walks the enclosing list from its end backwards, so the most recently added match wins; null
// entries are skipped and the owner is tried only after the whole list fails. With enclosing
// objects [A, B] both of the class, B is returned.
CObject* CExpressionContext::FindEnclosing(const CClassInfo* classInfo) const {
    for (size_t i = m_Enclosing.GetCount(); i > 0; --i) {
        CObject* object = m_Enclosing[i - 1];
        if (object != nullptr && object->IsKindOf(classInfo))
            return object;
    }
    if (m_pOwner != nullptr && m_pOwner->IsKindOf(classInfo))
        return m_pOwner;
    return nullptr;
}

// A null expression returns 0 without touching the depth counter; a fresh CVariant receives the
// value, so a capped evaluation gives the float of the cleared value.
float CExpression::EvaluateFloat(CExpression* expression, const CExpressionContext* context) {
    if (expression == nullptr)
        return 0.0f;
    CVariant value;
    EvaluateOperand(expression, context, &value);
    return value.GetFloat();
}

void CExpression::EvaluateOperand(CExpression* expression, const CExpressionContext* context, CVariant* result) {
    // A null child leaves the result exactly as the caller had it, which is why nodes that care
    // about missing operands test for them themselves.
    if (expression == nullptr)
        return;
    // The counter is one global for all trees, so it counts every evaluation currently on the
    // stack, including ones started from actions inside other evaluations; the 201st nested call
    // gets the cleared value and its subtree is never entered.
    if (g_EvaluationDepth >= kMaxEvaluationDepth) {
        result->Clear();
        return;
    }
    // Increment and decrement bracket the virtual call so the count drops back once the subtree
    // returns.
    ++g_EvaluationDepth;
    expression->Evaluate(context, result);
    --g_EvaluationDepth;
}

CJString CExpression::DescribeOrDash(const CExpression* expression, const char* missing) {
    CJString text;
    if (expression != nullptr)
        expression->Describe(text, nullptr);
    else
        text = missing;
    return text;
}

CExpressionNumber::CExpressionNumber() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionNumber::CExpressionNumber(float value) : CExpressionNumber() {
    // Set after the delegated constructor has set up the property members, so this value is the
    // one that stays.
    m_Value = value;
}

CExpressionNumber::~CExpressionNumber() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionNumber::Evaluate(const CExpressionContext*, CVariant* result) {
    result->SetFloat(m_Value);
}

void CExpressionNumber::Describe(CJString& out, const char*) const {
    char buffer[64];
    // Five significant digits: 2.5 shows as "2.5" and 1234567 as "1.2346e+06".
    FormatGeneralFloat(buffer, sizeof buffer, m_Value, 5);
    out = buffer;
}

CExpressionScriptingText::CExpressionScriptingText() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionScriptingText::CExpressionScriptingText(const CJString& text) : CExpressionScriptingText() {
    m_Text = text;
}

CExpressionScriptingText::~CExpressionScriptingText() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionScriptingText::Evaluate(const CExpressionContext*, CVariant* result) {
    result->SetText(m_Text);
}

void CExpressionScriptingText::Describe(CJString& out, const char*) const {
    // Quotes inside the text are not escaped, so the text it's shows as 'it's'.
    out = "'";
    out += m_Text;
    out += "'";
}
