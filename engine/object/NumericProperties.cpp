// Text and binary forms of the numeric and boolean property types.
#include "engine/object/NumericProperties.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

void FormatFloatText(double value, CJString &out) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    out.Assign(buffer, static_cast<int>(result.ptr - buffer));
}

double ParseFloatText(const char *text) {
    if (text == nullptr)
        return 0.0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    double value = 0.0;
    const char *end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    return negative ? -value : value;
}

// ---------- integers

CIntProperty::CIntProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind,
                           int32_t defaultValue, Setter setter, int32_t min, int32_t max)
    : CIntProperty(name, nullptr, offset, size, ignored, kind, defaultValue, setter, min, max) {}

CIntProperty::CIntProperty(const char *name, const char *units, size_t offset, size_t size, size_t ignored,
                           int32_t kind, int32_t defaultValue, Setter setter, int32_t min, int32_t max)
    : CNumericProperty<int32_t>(name, units, offset, size, ignored, kind, defaultValue, setter, min, max, 1.0f) {}

CProperty *CIntProperty::Clone() const {
    return new CIntProperty(*this);
}

void CIntProperty::FormatValue(const CObject *object, CJString &out) const {
    out.Format("%d", GetValue(object));
}

void CIntProperty::ParseValue(CObject *object, const CJString &text, CObjectStream *) const {
    StoreValue(object, Clamp(text.ToInt()));
}

void CIntProperty::WriteBinary(const CObject *object, CObjectStream &stream) const {
    stream.WriteInt32(GetValue(object));
}

bool CIntProperty::ReadBinary(CObject *object, CObjectStream &stream) const {
    Member<int32_t>(object) = stream.ReadInt32();
    return true;
}

void CIntProperty::WriteToBlockStream(const CObject *object, CBlockStream &stream, const CObject *) const {
    if (HasRange())
        stream.WriteRangedInt(GetValue(object), m_Min, m_Max);
    else
        stream.WriteInt(GetValue(object));
}

void CIntProperty::ReadFromBlockStream(CObject *object, CBlockStream &stream) const {
    if (HasRange())
        Member<int32_t>(object) = stream.ReadRangedInt(m_Min, m_Max);
    else
        stream.ReadInt(Member<int32_t>(object));
}

void CIntProperty::SetFromEditorText(CObject *object, const CJString &text) const {
    StoreValue(object, m_Formula->Inverse(text.ToInt()));
}

CLongProperty::CLongProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind,
                             int32_t defaultValue, Setter setter, int32_t min, int32_t max)
    : CIntProperty(name, offset, size, ignored, kind, defaultValue, setter, min, max) {}

CProperty *CLongProperty::Clone() const {
    return new CLongProperty(*this);
}

// ---------- floats

CFloatProperty::CTemplateValueProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind,
                                       float defaultValue, Setter setter, float min, float max, float step)
    : CTemplateValueProperty(name, nullptr, offset, size, ignored, kind, defaultValue, setter, min, max, step) {}

CFloatProperty::CTemplateValueProperty(const char *name, const char *units, size_t offset, size_t size, size_t ignored,
                                       int32_t kind, float defaultValue, Setter setter, float min, float max,
                                       float step)
    : CNumericProperty<float>(name, units, offset, size, ignored, kind, defaultValue, setter, min, max, step) {}

CProperty *CFloatProperty::Clone() const {
    return new CFloatProperty(*this);
}

void CFloatProperty::FormatValue(const CObject *object, CJString &out) const {
    CStringFloatConverter::Format(GetValue(object), out);
}

void CFloatProperty::ParseValue(CObject *object, const CJString &text, CObjectStream *) const {
    StoreValue(object, Clamp(CStringFloatConverter::Parse(text.GetText())));
}

void CFloatProperty::WriteBinary(const CObject *object, CObjectStream &stream) const {
    int32_t bits;
    const float value = GetValue(object);
    std::memcpy(&bits, &value, sizeof bits);
    stream.WriteInt32(bits);
}

bool CFloatProperty::ReadBinary(CObject *object, CObjectStream &stream) const {
    const int32_t bits = stream.ReadInt32();
    std::memcpy(&Member<float>(object), &bits, sizeof bits);
    return true;
}

void CFloatProperty::WriteToBlockStream(const CObject *object, CBlockStream &stream, const CObject *) const {
    int32_t bits;
    const float value = GetValue(object);
    std::memcpy(&bits, &value, sizeof bits);
    stream.WriteInt(bits);
}

void CFloatProperty::ReadFromBlockStream(CObject *object, CBlockStream &stream) const {
    int32_t bits = 0;
    if (stream.ReadInt(bits))
        std::memcpy(&Member<float>(object), &bits, sizeof bits);
}

void CFloatProperty::SetFromEditorText(CObject *object, const CJString &text) const {
    StoreValue(object, m_Formula->Inverse(CStringFloatConverter::Parse(text.GetText())));
}

// ---------- bools

CBoolProperty::CBoolProperty(const char *name, size_t offset, size_t size, size_t ignored, int32_t kind,
                             bool defaultValue, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Setter(setter), m_Default(defaultValue ? 1 : 0) {}

CProperty *CBoolProperty::Clone() const {
    return new CBoolProperty(*this);
}

void CBoolProperty::StoreValue(CObject *object, bool value) const {
    if (m_Setter != nullptr)
        m_Setter(object, value);
    else
        Member<uint8_t>(object) = value ? 1 : 0;
}

void CBoolProperty::CopyValue(CObject *destination, const CObject *source, const CProperty *sourceProperty) const {
    StoreValue(destination, *static_cast<const uint8_t *>(sourceProperty->GetMemberAddress(source)) != 0);
}

bool CBoolProperty::IsEqual(const CObject *a, const CObject *b, const CProperty *propertyOfB) const {
    return Member<uint8_t>(a) == *static_cast<const uint8_t *>(propertyOfB->GetMemberAddress(b));
}

void CBoolProperty::SetDefault(CObject *object) const {
    Member<uint8_t>(object) = m_Default;
}

bool CBoolProperty::IsDefault(const CObject *object) const {
    return Member<uint8_t>(object) == m_Default;
}

bool CBoolProperty::ShouldWrite(const CObject *object) const {
    return !IsDefault(object) || GetWriteEvenWhenDefault();
}

void CBoolProperty::FormatValue(const CObject *object, CJString &out) const {
    out.Format("%u", static_cast<unsigned>(Member<uint8_t>(object)));
}

void CBoolProperty::ParseValue(CObject *object, const CJString &text, CObjectStream *) const {
    StoreValue(object, text.ToInt() != 0);
}

void CBoolProperty::WriteBinary(const CObject *object, CObjectStream &stream) const {
    stream.WriteByte(Member<uint8_t>(object));
}

bool CBoolProperty::ReadBinary(CObject *object, CObjectStream &stream) const {
    Member<uint8_t>(object) = stream.ReadByte();
    return true;
}

void CBoolProperty::WriteToBlockStream(const CObject *object, CBlockStream &stream, const CObject *) const {
    stream.WriteBool(Member<uint8_t>(object) != 0);
}

void CBoolProperty::ReadFromBlockStream(CObject *object, CBlockStream &stream) const {
    Member<uint8_t>(object) = stream.ReadBool() ? 1 : 0;
}
