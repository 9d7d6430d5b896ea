// The expression property: reading typed or stored text into an expression and writing numbers plainly.
#include "game/script/ExpressionProperty.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "game/script/Expression.h"

#include <memory>

CExpressionProperty::CExpressionProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset,
                                         int32_t kind, float defaultNumber, PObjectSetter setter)
    : CPObjectProperty(name, memberOffset, memberSize, ignoredOffset, CExpression::SGetClassInfo(), kind, nullptr,
                       setter) {
    Initialise(defaultNumber);
}

CExpressionProperty::CExpressionProperty(const char* name, const char* units, size_t memberOffset, size_t memberSize,
                                         size_t ignoredOffset, int32_t kind, float defaultNumber, PObjectSetter setter)
    : CPObjectProperty(name, memberOffset, memberSize, ignoredOffset, CExpression::SGetClassInfo(), kind, nullptr,
                       setter),
      m_Units(units) {
    Initialise(defaultNumber);
}

// Unlike the other constructors, this one never calls SetDefaultObject. The member therefore has
// no default expression, and only the inline mode is set.
CExpressionProperty::CExpressionProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset,
                                         int32_t kind, CClassInfo* defaultClass, PObjectSetter setter)
    : CPObjectProperty(name, memberOffset, memberSize, ignoredOffset, CExpression::SGetClassInfo(), kind, nullptr,
                       setter) {
    // The class is only what the designer is likely to pick; the member starts empty.
    (void)defaultClass;
    SetInlineModeExactly(kInlineWhenSimple);
}

// Shared by the two number constructors. The default object is given from a local
// CExpressionNumber that lives only for this call.
void CExpressionProperty::Initialise(float defaultNumber) {
    SetInlineModeExactly(kInlineWhenSimple);
    CExpressionNumber number(defaultNumber);
    SetDefaultObject(&number);
}

CProperty* CExpressionProperty::Clone() const {
    return new CExpressionProperty(*this);
}

// The number editor's unit text is set only for the base call and then restored. Editors created
// afterwards therefore do not inherit this property's units. A null m_Units is passed through
// unchanged.
CPropertyEditor* CExpressionProperty::CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                                   const CJString& label) {
    const char* previous = GetNumberEditorUnitText();
    SetNumberEditorUnitText(m_Units);
    CPropertyEditor* created = CPObjectProperty::CreateEditor(editor, object, pageProperty, label);
    SetNumberEditorUnitText(previous);
    return created;
}

// Fails on empty text, and on wide text that cannot be narrowed. Otherwise the number must use up
// the whole text: "12" gives 12; "12abc" fails because end stops at 'a'; "abc" fails because end
// never moves from the start.
bool CExpressionProperty::ParseWholeNumber(const CJString& text, float* value) {
    if (text.IsEmpty())
        return false;
    CJString narrow(text);
    if (narrow.IsWide()) {
        if (!narrow.IsNarrowable())
            return false;
        narrow.MakeNarrow();
    }
    const char* end = nullptr;
    const double parsed = ParseFloatText(narrow.GetText(), &end);
    // Two cases are refused here: a text that consumed nothing, and a text that has characters
    // left after the number.
    if (end == narrow.GetText() || *end != '\0')
        return false;
    *value = static_cast<float>(parsed);
    return true;
}

// Texts are tried in a fixed order: number, then class name, empty text or block opener, then text
// constant. So "3.5" becomes a CExpressionNumber, and a word naming a known class goes to the base
// reader. A word such as hello with no block after it becomes a CExpressionScriptingText.
void CExpressionProperty::SetFromText(CObject* object, const CJString* lineName, const CJString& value,
                                      CObjectStream* stream, int64_t linePosition) const {
    float number = 0.0f;
    if (ParseWholeNumber(value, &number)) {
        StoreValue(object, new CExpressionNumber(number));
        return;
    }
    // A word followed by a block is a class name, known or not: an unknown one is refused as such rather than
    // taken for a text whose block would then be read as the owner's lines.
    if (value.IsEmpty() || GetClassInfoList()->FindClass(value) != nullptr ||
        (stream != nullptr && stream->NextLineOpensBlock())) {
        CPObjectProperty::SetFromText(object, lineName, value, stream, linePosition);
        return;
    }
    StoreValue(object, new CExpressionScriptingText(value));
}

// Only an exact CExpressionNumber is written as a bare number, formatted with precision 6.
// Subclasses and every other expression fall through to the base writer as class blocks.
void CExpressionProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    const CObject* owned = GetValue(object);
    if (owned != nullptr && owned->GetClassInfo() == CExpressionNumber::SGetClassInfo()) {
        char buffer[64];
        FormatGeneralFloat(buffer, sizeof buffer, static_cast<const CExpressionNumber*>(owned)->m_Value, 6);
        stream.WriteLine(CJString(buffer));
        return;
    }
    CPObjectProperty::WriteValue(object, stream);
}
