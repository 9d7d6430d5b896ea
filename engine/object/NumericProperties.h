// The property types of plain numeric and flag members: signed, unsigned and 64-bit integers, 32-bit longs,
// floats, bools and single bits of a flag word. Each converts its member to and from the text of object files,
// the binary object form and the block stream, and offers its editor the range, shown value and named values.
#pragma once

#include "engine/object/CharArray.h"
#include "engine/object/DynamicList.h"
#include "engine/object/Formula.h"
#include "engine/object/Property.h"

#include <cstdint>

// Text of a float as "%.12g" of its double widening, independent of the process locale.
void FormatFloatText(double value, CJString& out);
// The leading decimal integer of a text ("12ab" gives 12, "abc" 0), saturated at the 64-bit limits.
int64_t ParseInt64Text(const char* text);
// The leading number of a text as an unsigned "%u" scan reads it: 0 without one, negative numbers wrap.
uint32_t ParseUintText(const char* text);

// What a number editor's spin control needs: the shown range and the step of one click.
struct CSpinSettings {
    float m_Min;
    float m_Max;
    float m_Step;
};

// What the numeric types share: range, step, default, setter and display formula over a member of type T.
template <class T> class CNumericProperty : public CProperty {
public:
    using ValueType = T;
    using Setter = void (*)(CObject* object, T value);

    CNumericProperty(const char* name, const char* units, size_t offset, size_t size, size_t ignored, int32_t kind,
                     T defaultValue, Setter setter, T min, T max, float step)
        : CProperty(name, units, offset, size, ignored, kind), m_Min(min), m_Max(max), m_Step(step),
          m_Default(defaultValue), m_Setter(setter) {}

    bool IsSimple() const override { return true; }
    T GetValue(const CObject* object) const { return Member<T>(object); }
    // Through the setter when there is one, else into the member.
    void StoreValue(CObject* object, T value) const {
        if (m_Setter != nullptr)
            m_Setter(object, value);
        else
            Member<T>(object) = value;
    }
    // Equal bounds mean no range.
    bool HasRange() const { return m_Min != m_Max; }
    T Clamp(T value) const {
        if (!HasRange())
            return value;
        return value < m_Min ? m_Min : (value > m_Max ? m_Max : value);
    }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override {
        StoreValue(destination, *static_cast<const T*>(sourceProperty->GetMemberAddress(source)));
    }
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override {
        return GetValue(a) == *static_cast<const T*>(propertyOfB->GetMemberAddress(b));
    }
    void SetDefault(CObject* object) const override { Member<T>(object) = m_Default; }
    bool IsDefault(const CObject* object) const override { return GetValue(object) == m_Default; }
    void* AllocateValueArray(size_t count) const override { return new uint8_t[count * sizeof(T)](); }

    // The spin control's range is the formula's view of the bounds; a step of 0 clicks by 0.5.
    CSpinSettings GetSpinSettings() const {
        return {static_cast<float>(m_Formula->Forward(m_Min)), static_cast<float>(m_Formula->Forward(m_Max)),
                m_Step == 0.0f ? 0.5f : m_Step};
    }
    // The member as the editor shows it.
    double GetShownValue(const CObject* object) const {
        return static_cast<double>(m_Formula->Forward(GetValue(object)));
    }

    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    float GetStep() const { return m_Step; }
    T GetDefault() const { return m_Default; }
    void SetDefaultValue(T value) { m_Default = value; }
    Setter GetSetter() const { return m_Setter; }
    const CFormula<T>* GetFormula() const { return m_Formula; }
    void SetFormula(const CFormula<T>* formula) { m_Formula = formula; }

protected:
    static const CFormula<T>* NullFormula() {
        static const CNullFormula<T> s_Formula;
        return &s_Formula;
    }
    // The value typed in an editor, through the formula's inverse; editor values are never clamped.
    void StoreEditorValue(CObject* object, T shown) const { StoreValue(object, m_Formula->Inverse(shown)); }

    T m_Min;
    T m_Max;
    float m_Step;
    T m_Default;
    Setter m_Setter;
    const CFormula<T>* m_Formula = NullFormula();
};

// A signed 32-bit member. Text outside a range is clamped; equal bounds mean no range.
class CIntProperty : public CNumericProperty<int32_t> {
public:
    CIntProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, int32_t defaultValue,
                 Setter setter, int32_t min, int32_t max);
    CIntProperty(const char* name, const char* units, size_t offset, size_t size, size_t ignored, int32_t kind,
                 int32_t defaultValue, Setter setter, int32_t min, int32_t max);

    CProperty* Clone() const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    bool AlwaysWritesBits() const override { return true; }
    void SetFromEditorText(CObject* object, const CJString& text) const;

    // The value of this property as a dynamic property of the object: the default while the object has none.
    int32_t GetDynamicInt(const CObject* object) const;
};

// The same over a "long", kept at 32 signed bits on every platform as the files expect.
class CLongProperty : public CIntProperty {
public:
    CLongProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, int32_t defaultValue,
                  Setter setter, int32_t min, int32_t max);
    CProperty* Clone() const override;
};

// Text conversions of the member types that accept named values: Format writes a number, Parse reads the text
// of a file, FromEditorText reads what is typed in an editor.
struct CStringUintConverter {
    static void Format(uint32_t value, CJString& out);
    static uint32_t Parse(const char* text) { return ParseUintText(text); }
    // Typed text is read as a signed integer.
    static uint32_t FromEditorText(const CJString& text) { return static_cast<uint32_t>(text.ToInt()); }
};

struct CStringFloatConverter {
    static void Format(float value, CJString& out) { FormatFloatText(value, out); }
    static float Parse(const char* text) { return static_cast<float>(ParseFloatText(text)); }
    static float FromEditorText(const CJString& text);
};

struct CStringSLongLongConverter {
    static void Format(int64_t value, CJString& out) { FormatInt64(value, out); }
    static int64_t Parse(const char* text) { return ParseInt64Text(text); }
    // Typed text is read as a floating number and converted.
    static int64_t FromEditorText(const CJString& text);
};

// A numeric member whose special values can carry names ("Unlimited" for 0): a named value is written by its
// name and accepted back by name or number, even outside the range. The list belongs to the property and exists
// only once a value is named.
template <class T, class Converter, class TList = CTypedDynamicList<T>>
class CTemplateValueProperty : public CNumericProperty<T> {
public:
    using Setter = typename CNumericProperty<T>::Setter;
    using List = TList;

    CTemplateValueProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, T defaultValue,
                           Setter setter, T min, T max, double step);
    CTemplateValueProperty(const char* name, const char* units, size_t offset, size_t size, size_t ignored,
                           int32_t kind, T defaultValue, Setter setter, T min, T max, double step);
    CTemplateValueProperty(const CTemplateValueProperty& other);
    ~CTemplateValueProperty() override;

    CProperty* Clone() const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    void SetFromEditorText(CObject* object, const CJString& text) const;

    // Appends a named value; names and values keep their insertion order. The value is converted to the member's
    // type as a C cast would for integers, so -2 names 4294967294 of an unsigned member.
    void AddNamedValue(double value, const char* name) override;
    // The named values, or null when none was added.
    List* GetNamedValues() const { return m_NamedValues; }
    // The index of the first named value equal to the value, -1 when none.
    int FindNamedValue(T value) const;
    // Stores the value of the index-th named value (the editor's named-value boxes).
    void StoreNamedValue(CObject* object, int index) const;

protected:
    List* m_NamedValues = nullptr;
};

// An unsigned 32-bit member. It always has a range: without one it takes the whole unsigned range, whose upper
// bound is 4294967294 in the form with a units text and 4294967295 in the form without.
class CUintProperty : public CTemplateValueProperty<uint32_t, CStringUintConverter, CDynamicList> {
public:
    CUintProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, uint32_t defaultValue,
                  Setter setter, uint32_t min, uint32_t max);
    CUintProperty(const char* name, const char* units, size_t offset, size_t size, size_t ignored, int32_t kind,
                  uint32_t defaultValue, Setter setter, uint32_t min, uint32_t max);

    CProperty* Clone() const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;

private:
    // Ranges that reach past the signed 32-bit values are sent as full values.
    bool UsesRangedBlockForm() const;
};

// A 32-bit float member, written with 12 significant digits of its double widening.
using CFloatProperty = CTemplateValueProperty<float, CStringFloatConverter>;
// A signed 64-bit member.
using CInt64Property = CTemplateValueProperty<int64_t, CStringSLongLongConverter>;

extern template class CTemplateValueProperty<uint32_t, CStringUintConverter, CDynamicList>;
extern template class CTemplateValueProperty<float, CStringFloatConverter>;
extern template class CTemplateValueProperty<int64_t, CStringSLongLongConverter>;

// A one-byte boolean member (0 or 1 when written by the property; binary reads store any byte).
class CBoolProperty : public CProperty {
public:
    using Setter = void (*)(CObject* object, bool value);

    CBoolProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, bool defaultValue,
                  Setter setter);

    CProperty* Clone() const override;
    bool IsSimple() const override { return true; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    bool ShouldWrite(const CObject* object) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    bool AlwaysWritesBits() const override { return true; }
    void* AllocateValueArray(size_t count) const override { return new uint8_t[count](); }

    bool GetValue(const CObject* object) const { return Member<uint8_t>(object) != 0; }
    void StoreValue(CObject* object, bool value) const;
    bool GetDefault() const { return m_Default != 0; }
    Setter GetSetter() const { return m_Setter; }

    // The value of this property as a dynamic property of the object: the default while the object has none.
    bool GetDynamicValue(const CObject* object) const;
    // Creates the object's value block when missing, then stores through the setter or into the block.
    void SetDynamicValue(CObject* object, bool value) const;

private:
    Setter m_Setter;
    uint8_t m_Default;
};

// One bit (the mask) of a 32-bit flag word; several bit properties share one word.
class CBitProperty : public CProperty {
public:
    using Setter = void (*)(CObject* object, bool value);

    CBitProperty(const char* name, size_t offset, size_t size, size_t ignored, uint32_t mask, int32_t kind,
                 bool defaultValue, Setter setter);

    CProperty* Clone() const override;
    bool IsSimple() const override { return true; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    bool AlwaysWritesBits() const override { return true; }
    const uint32_t* GetBitMask() const override { return &m_Mask; }
    // Bit members cannot be array elements: asking for an array is a programming error that ends the program.
    void* AllocateValueArray(size_t count) const override;

    bool GetValue(const CObject* object) const { return (Member<uint32_t>(object) & m_Mask) != 0; }
    // Through the setter when there is one, else sets or clears the bit.
    void StoreValue(CObject* object, bool value) const;
    bool GetDefault() const { return m_Default; }
    uint32_t GetMask() const { return m_Mask; }
    Setter GetSetter() const { return m_Setter; }

private:
    // Sets or clears the bit in the member, never through the setter.
    void WriteBit(CObject* object, bool value) const;

    bool m_Default;
    uint32_t m_Mask;
    Setter m_Setter;
};
