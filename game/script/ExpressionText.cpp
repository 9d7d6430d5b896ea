// The text expressions and their class descriptions.
#include "game/script/ExpressionText.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "game/script/ExpressionProperty.h"

namespace {

void RegisterCountTextCharacters() {
    CClassInfo* info = CExpressionCountTextCharacters::SGetClassInfo();
    info->SetCategory("Text");
    // This uses the class-info overload with a null class, so a new node starts with no operand
    // expression.
    info->AddProperty(new CExpressionProperty("Operand", PROPERTY_MEMBER(CExpressionCountTextCharacters, m_pOperand),
                                              kPropertyNormal, static_cast<CClassInfo*>(nullptr)));
}

void RegisterAsciiValue() {
    CClassInfo* info = CExpressionAsciiValue::SGetClassInfo();
    info->SetCategory("Text");
    info->SetDescription("Returns the ASCII value for the first character in the text");
    info->AddProperty(new CExpressionProperty("Text", PROPERTY_MEMBER(CExpressionAsciiValue, m_pText), kPropertyNormal,
                                              static_cast<CClassInfo*>(nullptr)));
}

void RegisterAppendText() {
    CExpressionBinaryOperator::DescribeClass(CExpressionAppendText::SGetClassInfo(), "Append Text", "Text",
                                             "Append Text");
}

void RegisterPartOfText() {
    CClassInfo* info = CExpressionPartOfText::SGetClassInfo();
    info->AddProperty(new CExpressionProperty("Text", PROPERTY_MEMBER(CExpressionPartOfText, m_pText), kPropertyNormal,
                                              static_cast<CClassInfo*>(nullptr)));
    // These defaults (skip 0, include 999) apply only when the property default is set. An absent
    // expression is handled separately in Evaluate.
    info->AddProperty(new CExpressionProperty("Number Of Characters To Skip",
                                              PROPERTY_MEMBER(CExpressionPartOfText, m_pSkip), kPropertyNormal, 0.0f));
    info->AddProperty(new CExpressionProperty("Number Of Characters To Include",
                                              PROPERTY_MEMBER(CExpressionPartOfText, m_pInclude), kPropertyNormal,
                                              999.0f));
}

void RegisterDisplayableText() {
    CClassInfo* info = CExpressionDisplayableText::SGetClassInfo();
    info->SetCategory("Text");
    // The localized string property fills the two-element m_Text: the typed text and its
    // translation.
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Text",
                                           PROPERTY_MEMBER(CExpressionDisplayableText, m_Text), kPropertyNormal,
                                           nullptr));
}

} // namespace

// Each class is tied to its parent class info and its registration function. CExpressionAppendText
// hangs under CExpressionBinaryOperator, so its operand properties come from that parent.
IMPLEMENT_CLASS_INFO(CExpressionCountTextCharacters, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterCountTextCharacters);
IMPLEMENT_CLASS_INFO(CExpressionAsciiValue, CExpression::SGetClassInfo(), 1.0f, false, RegisterAsciiValue);
IMPLEMENT_CLASS_INFO(CExpressionAppendText, CExpressionBinaryOperator::SGetClassInfo(), 1.0f, false,
                     RegisterAppendText);
IMPLEMENT_CLASS_INFO(CExpressionPartOfText, CExpression::SGetClassInfo(), 1.0f, false, RegisterPartOfText);
IMPLEMENT_CLASS_INFO(CExpressionDisplayableText, CExpression::SGetClassInfo(), 1.0f, false, RegisterDisplayableText);

CExpressionCountTextCharacters::CExpressionCountTextCharacters() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionCountTextCharacters::~CExpressionCountTextCharacters() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The operand is evaluated into a local variant, and its text form's length becomes an integer
// result. A number 42, for example, counts the characters of its text, "42", giving 2.
void CExpressionCountTextCharacters::Evaluate(const CExpressionContext* context, CVariant* result) {
    CVariant value;
    EvaluateOperand(m_pOperand, context, &value);
    result->SetInt(value.GetTextRef().GetLength());
}

CExpressionAsciiValue::CExpressionAsciiValue() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionAsciiValue::~CExpressionAsciiValue() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionAsciiValue::Evaluate(const CExpressionContext* context, CVariant* result) {
    CVariant value;
    EvaluateOperand(m_pText, context, &value);
    // The first character of the operand's text form is returned as an integer.
    result->SetInt(static_cast<int32_t>(value.GetTextRef().GetAt(0)));
}

// A missing operand makes the result false, not empty text. Otherwise the base Evaluate fills
// m_ValueA and m_ValueB before they are read.
void CExpressionAppendText::Evaluate(const CExpressionContext* context, CVariant* result) {
    if (m_pOperandA == nullptr || m_pOperandB == nullptr) {
        result->SetBool(false);
        return;
    }
    CExpressionBinaryOperator::Evaluate(context, result);
    const CJString& first = m_ValueA.GetTextRef();
    const CJString& second = m_ValueB.GetTextRef();
    // Cut before joining, so that two texts at the limit never make a text of twice its length.
    CJString text(first);
    // Only as much of B is appended as fits under the limit. If A is 3 characters short of
    // kMaxTextLength and B has 10, just 3 are appended. If A already reaches the limit, A is kept
    // as it is.
    if (text.GetLength() < CVariant::kMaxTextLength)
        text.Append(second.Left(CVariant::kMaxTextLength - text.GetLength()));
    result->SetText(text);
}

CExpressionPartOfText::CExpressionPartOfText() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionPartOfText::~CExpressionPartOfText() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A missing text expression gives false. A missing skip expression means 0, and a missing include
// expression means 9999999, so the whole remainder is taken.
void CExpressionPartOfText::Evaluate(const CExpressionContext* context, CVariant* result) {
    if (m_pText == nullptr) {
        result->SetBool(false);
        return;
    }
    CVariant value;
    EvaluateOperand(m_pText, context, &value);
    const CJString& text = value.GetTextRef();
    const int32_t length = text.GetLength();

    int32_t skip = 0;
    if (m_pSkip != nullptr) {
        CVariant skipValue;
        EvaluateOperand(m_pSkip, context, &skipValue);
        skip = skipValue.GetInt();
    }
    // Skip is clamped to 0..length. With a 5-character text, -2 becomes 0 and 9 becomes 5.
    skip = skip < 0 ? 0 : (skip > length ? length : skip);

    int32_t include = 9999999;
    if (m_pInclude != nullptr) {
        CVariant includeValue;
        EvaluateOperand(m_pInclude, context, &includeValue);
        include = includeValue.GetInt();
    }
    // Include is clamped to what remains after skipping. With length 10, skip 4 and include 20,
    // include becomes 6, so Mid(4, 6) takes characters 4 through 9. An include of 0 yields empty
    // text without calling Mid.
    if (include < 0)
        include = 0;
    else if (include > length - skip)
        include = length - skip;
    result->SetText(include == 0 ? CJString() : text.Mid(skip, include));
}

CExpressionDisplayableText::CExpressionDisplayableText() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionDisplayableText::~CExpressionDisplayableText() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionDisplayableText::Evaluate(const CExpressionContext*, CVariant* result) {
    // Play uses the translation in m_Text[1], while Describe shows the typed text in m_Text[0].
    result->SetText(m_Text[1]);
}

void CExpressionDisplayableText::Describe(CJString& out, const char*) const {
    out = "\"";
    out += m_Text[0];
    out += "\"";
}
