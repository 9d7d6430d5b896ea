// CExpressionProperty, the property type of every expression-valued setting: an owned CExpression whose text form
// is a plain number when it holds a number constant, a nested class block for any other expression, and a text
// constant for a word that is neither a number nor a class name.
#pragma once

#include "engine/object/PObjectProperty.h"

class CExpressionProperty : public CPObjectProperty {
public:
    // The default is a CExpressionNumber holding defaultNumber.
    CExpressionProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset, int32_t kind,
                        float defaultNumber, PObjectSetter setter = nullptr);
    // The same with a unit text shown beside the value in the editor ("%"); the text must outlive the property.
    CExpressionProperty(const char* name, const char* units, size_t memberOffset, size_t memberSize,
                        size_t ignoredOffset, int32_t kind, float defaultNumber, PObjectSetter setter = nullptr);
    // No expression by default; defaultClass is kept as the class the editor offers first.
    CExpressionProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset, int32_t kind,
                        CClassInfo* defaultClass, PObjectSetter setter = nullptr);
    CExpressionProperty(const CExpressionProperty& other) = default;

    CProperty* Clone() const override;
    CPropertyEditor* CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                  const CJString& label) override;
    void SetFromText(CObject* object, const CJString* lineName, const CJString& value, CObjectStream* stream,
                     int64_t linePosition) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;

    const char* GetUnits() const { return m_Units; }

    // True when the whole text is one number as the C library reads it; the number goes to value.
    static bool ParseWholeNumber(const CJString& text, float* value);

private:
    void Initialise(float defaultNumber);

    const char* m_Units = nullptr;
};
