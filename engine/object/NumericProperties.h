// The property types of plain numeric and boolean members: 32-bit integers, 32-bit longs, floats and bools.
// Each stores its value at the property's member offset (or through a setter) and converts it to and from the
// text of object files and the binary object form.
#pragma once

#include "engine/object/Formula.h"
#include "engine/object/Property.h"

#include <cstdint>

// Text of a float as "%.12g" of its double widening, independent of the process locale.
void FormatFloatText(double value, CJString &out);
// The leading number of a text as atof reads it ("0.5x" gives 0.5, "abc" 0), independent of the process locale.
double ParseFloatText(const char *text);

// What the numeric types share: range, step, default, setter and display formula over a member of type T.
template <class T> class CNumericProperty : public CProperty {
public:
    using Setter = void (*)(CObject *object, T value);

    CNumericProperty(const char *name, const char *units, size_t offset, size_t size, size_t ignored, int32_t kind,
                     T defaultValue, Setter setter, T min, T max, float step)
        : CProperty(name, units, offset, size, ignored, kind), m_Min(min), m_Max(max), m_Step(step),
          m_Default(defaultValue), m_Setter(setter) {}

    bool IsSimple() const override { return true; }
    T GetValue(const CObject *object) const { return Member<T>(object); }
    // Through the setter when there is one, else into the member.
    void StoreValue(CObject *object, T value) const {
        if (m_Setter != nullptr)
            m_Setter(object, value);
        else
            Member<T>(object) = value;
    }
    bool HasRange() const { return m_Min != m_Max; }
    T Clamp(T value) const {
        if (!HasRange())
            return value;
        return value < m_Min ? m_Min : (value > m_Max ? m_Max : value);
    }
    void CopyValue(CObject *destination, const CObject *source, const CProperty *sourceProperty) const override {
        StoreValue(destination, *static_cast<const T *>(sourceProperty->GetMemberAddress(source)));
    }
    bool IsEqual(const CObject *a, const CObject *b, const CProperty *propertyOfB) const override {
        return GetValue(a) == *static_cast<const T *>(propertyOfB->GetMemberAddress(b));
    }
    void SetDefault(CObject *object) const override { Member<T>(object) = m_Default; }
    bool IsDefault(const CObject *object) const override { return GetValue(object) == m_Default; }
    void *AllocateValueArray(size_t count) const override { return new uint8_t[count * sizeof(T)](); }

    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    float GetStep() const { return m_Step; }
    T GetDefault() const { return m_Default; }
    void SetDefaultValue(T value) { m_Default = value; }
    Setter GetSetter() const { return m_Setter; }
    const CFormula<T> *GetFormula() const { return m_Formula; }
    void SetFormula(const CFormula<T> *formula) { m_Formula = formula; }

protected:
    static const CFormula<T> *NullFormula() {
        static const CNullFormula<T> s_Formula;
        return &s_Formula;
    }

    T m_Min;
    T m_Max;
    float m_Step;
    T m_Default;
    Setter m_Setter;
    const CFormula<T> *m_Formula = NullFormula();
};

// A signed 32-bit member. Text outside a range is clamped; equal bounds mean no range.
class CIntProperty : public CNumericProperty<int32_t> {
public:
    CIntProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind, int32_t defaultValue,
                 Setter setter, int32_t min, int32_t max);
    CIntProperty(const char *name, const char *units, size_t offset, size_t size, size_t ignored, int32_t kind,
                 int32_t defaultValue, Setter setter, int32_t min, int32_t max);

    CProperty *Clone() const override;
    void FormatValue(const CObject *object, CJString &out) const override;
    void ParseValue(CObject *object, const CJString &text, CObjectStream *stream) const override;
    void WriteBinary(const CObject *object, CObjectStream &stream) const override;
    bool ReadBinary(CObject *object, CObjectStream &stream) const override;
    void WriteToBlockStream(const CObject *object, CBlockStream &stream, const CObject *reference) const override;
    void ReadFromBlockStream(CObject *object, CBlockStream &stream) const override;
    // The value typed in an editor: through the formula's inverse, not clamped.
    void SetFromEditorText(CObject *object, const CJString &text) const;
};

// The same over a signed 32-bit "long" (32 bits on every platform, as the files expect).
class CLongProperty : public CIntProperty {
public:
    CLongProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind, int32_t defaultValue,
                  Setter setter, int32_t min, int32_t max);
    CProperty *Clone() const override;
};

// The float member type's text conversions.
struct CStringFloatConverter {
    static void Format(float value, CJString &out) { FormatFloatText(value, out); }
    static float Parse(const char *text) { return static_cast<float>(ParseFloatText(text)); }
};

template <class T, class Converter> class CTemplateValueProperty;

// A 32-bit float member, written with 12 significant digits of its double widening.
template <> class CTemplateValueProperty<float, CStringFloatConverter> : public CNumericProperty<float> {
public:
    CTemplateValueProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind,
                           float defaultValue, Setter setter, float min, float max, float step);
    CTemplateValueProperty(const char *name, const char *units, size_t offset, size_t size, size_t ignored,
                           int32_t kind, float defaultValue, Setter setter, float min, float max, float step);

    CProperty *Clone() const override;
    void FormatValue(const CObject *object, CJString &out) const override;
    void ParseValue(CObject *object, const CJString &text, CObjectStream *stream) const override;
    void WriteBinary(const CObject *object, CObjectStream &stream) const override;
    bool ReadBinary(CObject *object, CObjectStream &stream) const override;
    void WriteToBlockStream(const CObject *object, CBlockStream &stream, const CObject *reference) const override;
    void ReadFromBlockStream(CObject *object, CBlockStream &stream) const override;
    void SetFromEditorText(CObject *object, const CJString &text) const;
};

using CFloatProperty = CTemplateValueProperty<float, CStringFloatConverter>;

// A one-byte boolean member.
class CBoolProperty : public CProperty {
public:
    using Setter = void (*)(CObject *object, bool value);

    CBoolProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind, bool defaultValue,
                  Setter setter);

    CProperty *Clone() const override;
    bool IsSimple() const override { return true; }
    void CopyValue(CObject *destination, const CObject *source, const CProperty *sourceProperty) const override;
    bool IsEqual(const CObject *a, const CObject *b, const CProperty *propertyOfB) const override;
    void SetDefault(CObject *object) const override;
    bool IsDefault(const CObject *object) const override;
    bool ShouldWrite(const CObject *object) const override;
    void FormatValue(const CObject *object, CJString &out) const override;
    void ParseValue(CObject *object, const CJString &text, CObjectStream *stream) const override;
    void WriteBinary(const CObject *object, CObjectStream &stream) const override;
    bool ReadBinary(CObject *object, CObjectStream &stream) const override;
    void WriteToBlockStream(const CObject *object, CBlockStream &stream, const CObject *reference) const override;
    void ReadFromBlockStream(CObject *object, CBlockStream &stream) const override;
    void *AllocateValueArray(size_t count) const override { return new uint8_t[count](); }

    void StoreValue(CObject *object, bool value) const;
    bool GetDefault() const { return m_Default != 0; }

private:
    Setter m_Setter;
    uint8_t m_Default;
};
