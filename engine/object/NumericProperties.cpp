// Text, binary and block-stream forms of the numeric and flag property types, and the number conversions they
// share. Number texts never depend on the process locale: object files are exchanged between machines.
#include "engine/object/NumericProperties.h"

#include "engine/object/Diagnostics.h"
#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/Object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Numbers are read from 8-bit text; a wide value line is narrowed first.
CJString NarrowCopy(const CJString& text) {
    // Works on a copy so that the caller's text keeps its wide form; only the copy is narrowed
    // before parsing.
    CJString narrow(text);
    narrow.MakeNarrow();
    return narrow;
}

const char* SkipSpace(const char* text) {
    // Skips the space character and the control characters tab through carriage return (tab, line
    // feed, vertical tab, form feed, carriage return) without consulting the locale.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    return text;
}

bool IsDigit(char c) {
    // Only the ASCII digits count, whatever the locale, so number texts read the same on every
    // machine.
    return c >= '0' && c <= '9';
}

int64_t SaturatedInt64(double value) {
    // NaN has no integer value, so it maps to 0 rather than to an undefined conversion.
    if (std::isnan(value))
        return 0;
    // 9223372036854775808.0 is exactly 2^63, one past the largest int64; anything at or above it
    // saturates, and anything at or below -2^63 gives the minimum. Values in between truncate
    // toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

template <class T> int32_t BitsOf(T value) {
    static_assert(sizeof(T) == sizeof(int32_t));
    int32_t bits;
    // Copies the raw bytes, so a float keeps its exact bit pattern, including NaN payloads and
    // negative zero, when written as a 32-bit integer.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <class T> T FromBits(int32_t bits) {
    static_assert(sizeof(T) == sizeof(int32_t));
    T value;
    // The reverse of BitsOf: the 32 bits read from a stream become the value unchanged.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

void FormatFloatText(double value, CJString& out) {
    char buffer[64];
    // The formatter writes into the local buffer and returns the length that Assign copies into
    // out.
    out.Assign(buffer, FormatGeneralFloat(buffer, sizeof buffer, value, 12));
}

int64_t ParseInt64Text(const char* text) {
    // A null text reads as 0, as does a text with no digits after the optional sign.
    if (text == nullptr)
        return 0;
    text = SkipSpace(text);
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    uint64_t magnitude = 0;
    // The negative side may reach 2^63 so that the minimum int64 is readable; the positive side
    // stops at 2^63 - 1.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    for (; IsDigit(*text); ++text) {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // Stops before magnitude * 10 + digit can pass limit. For "9223372036854775808" the last
        // digit finds 922337203685477580 above (limit - 8) / 10 = 922337203685477579, so the
        // result saturates to the int64 maximum; with a leading minus the same digits fit exactly.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            // Digits after the overflow are ignored, and so is any text after the last digit:
            // "12abc" gives 12.
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negating in unsigned arithmetic keeps 2^63 representable; converting it back gives the int64
    // minimum.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

uint32_t ParseUintText(const char* text) {
    const int64_t value = ParseInt64Text(text);
    // The magnitude is capped at the 32-bit maximum and the sign is then applied in unsigned
    // arithmetic, so "-1" gives 4294967295.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const uint32_t limited = static_cast<uint32_t>(std::min<uint64_t>(magnitude, UINT32_MAX));
    return value < 0 ? 0u - limited : limited;
}

// ---------- converters

void CStringUintConverter::Format(uint32_t value, CJString& out) {
    // Unsigned values print in plain decimal with no separators.
    out.Format("%u", value);
}

float CStringFloatConverter::FromEditorText(const CJString& text) {
    // Float fields accept any text the float parser reads, then narrow the double to float.
    return static_cast<float>(ParseFloatText(NarrowCopy(text).GetText()));
}

int64_t CStringSLongLongConverter::FromEditorText(const CJString& text) {
    // The text is read as a floating-point number, so "1e3" gives 1000 and fractions truncate
    // toward zero; out-of-range results saturate as SaturatedInt64 does.
    return SaturatedInt64(ParseFloatText(NarrowCopy(text).GetText()));
}

// ---------- signed 32-bit integers

CIntProperty::CIntProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                           int32_t defaultValue, Setter setter, int32_t min, int32_t max)
    : CIntProperty(name, nullptr, offset, size, ignored, kind, defaultValue, setter, min, max) {}

CIntProperty::CIntProperty(const char* name, const char* units, size_t offset, size_t size, size_t ignored,
                           int32_t kind, int32_t defaultValue, Setter setter, int32_t min, int32_t max)
    : CNumericProperty<int32_t>(name, units, offset, size, ignored, kind, defaultValue, setter, min, max, 1.0f) {}

CProperty* CIntProperty::Clone() const {
    // The copy carries every field, including range, default and setter.
    return new CIntProperty(*this);
}

void CIntProperty::FormatValue(const CObject* object, CJString& out) const {
    out.Format("%d", GetValue(object));
}

void CIntProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    // Text from an object file is clamped to the property's range before it is stored, through the
    // setter when there is one.
    StoreValue(object, Clamp(text.ToInt()));
}

void CIntProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    stream.WriteInt32(GetValue(object));
}

bool CIntProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    // Binary data is written straight into the member: no clamping and no setter.
    Member<int32_t>(object) = stream.ReadInt32();
    return true;
}

void CIntProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject*) const {
    // A ranged property uses the stream's ranged form with the property's bounds; the read side
    // must make the same choice, so the two methods test HasRange alike.
    if (HasRange())
        stream.WriteRangedInt(GetValue(object), m_Min, m_Max);
    else
        stream.WriteInt(GetValue(object));
}

void CIntProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    if (HasRange())
        Member<int32_t>(object) = stream.ReadRangedInt(m_Min, m_Max);
    else
        stream.ReadInt(Member<int32_t>(object));
}

void CIntProperty::SetFromEditorText(CObject* object, const CJString& text) const {
    StoreEditorValue(object, text.ToInt());
}

// A value block holds the member at the property's offset, so it is read as if it were an object;
// with no block the property's default is returned.
int32_t CIntProperty::GetDynamicInt(const CObject* object) const {
    const void* block = object->FindDynamicValue(this);
    if (block == nullptr)
        return m_Default;
    return Member<int32_t>(static_cast<const CObject*>(block));
}

CLongProperty::CLongProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                             int32_t defaultValue, Setter setter, int32_t min, int32_t max)
    : CIntProperty(name, offset, size, ignored, kind, defaultValue, setter, min, max) {}

CProperty* CLongProperty::Clone() const {
    return new CLongProperty(*this);
}

// ---------- numbers with named values

template <class T, class Converter, class TList>
CTemplateValueProperty<T, Converter, TList>::CTemplateValueProperty(const char* name, size_t offset, size_t size,
                                                                    size_t ignored, int32_t kind, T defaultValue,
                                                                    Setter setter, T min, T max, double step)
    : CTemplateValueProperty(name, nullptr, offset, size, ignored, kind, defaultValue, setter, min, max, step) {}

template <class T, class Converter, class TList>
CTemplateValueProperty<T, Converter, TList>::CTemplateValueProperty(const char* name, const char* units, size_t offset,
                                                                    size_t size, size_t ignored, int32_t kind,
                                                                    T defaultValue, Setter setter, T min, T max,
                                                                    double step)
    : CNumericProperty<T>(name, units, offset, size, ignored, kind, defaultValue, setter, min, max,
                          static_cast<float>(step)) {}

// Deep-copies the named-value list, so every clone owns its own list and the destructor can delete
// it without affecting the original.
template <class T, class Converter, class TList>
CTemplateValueProperty<T, Converter, TList>::CTemplateValueProperty(const CTemplateValueProperty& other)
    : CNumericProperty<T>(other),
      m_NamedValues(other.m_NamedValues != nullptr ? new TList(*other.m_NamedValues) : nullptr) {}

template <class T, class Converter, class TList>
CTemplateValueProperty<T, Converter, TList>::~CTemplateValueProperty() {
    delete m_NamedValues;
}

template <class T, class Converter, class TList> CProperty* CTemplateValueProperty<T, Converter, TList>::Clone() const {
    return new CTemplateValueProperty(*this);
}

template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::AddNamedValue(double value, const char* name) {
    // The list is created only when the first named value is added; without one the property
    // formats and parses plain numbers.
    if (m_NamedValues == nullptr)
        m_NamedValues = new TList;
    T converted;
    // Converts the double to the property's type without undefined conversions: floats cast
    // directly, signed types saturate, and unsigned types cap at 18446744073709549568.0, the
    // largest double below 2^64. A negative value for an unsigned type wraps, so -1 becomes the
    // all-ones value.
    if constexpr (std::is_floating_point_v<T>)
        converted = static_cast<T>(value);
    else if constexpr (std::is_unsigned_v<T>)
        converted = static_cast<T>(value < 0 ? static_cast<uint64_t>(SaturatedInt64(value))
                                             : static_cast<uint64_t>(std::min(value, 18446744073709549568.0)));
    else
        converted = static_cast<T>(SaturatedInt64(value));
    m_NamedValues->Add(name, converted);
}

template <class T, class Converter, class TList>
int CTemplateValueProperty<T, Converter, TList>::FindNamedValue(T value) const {
    // Returns -1 both when there is no list and when no named value equals the value.
    return m_NamedValues != nullptr ? m_NamedValues->FindIndexByValue(value) : -1;
}

template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::StoreNamedValue(CObject* object, int index) const {
    // An index outside the list, or any index when there is no list, leaves the member unchanged.
    if (m_NamedValues != nullptr && index >= 0 && index < m_NamedValues->GetCount())
        this->StoreValue(object, m_NamedValues->GetItemValue(index));
}

template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::FormatValue(const CObject* object, CJString& out) const {
    const T value = this->GetValue(object);
    // A value that has a name is written as that name; others go through the converter's number
    // form.
    const int named = FindNamedValue(value);
    if (named >= 0)
        out = m_NamedValues->GetItemNameString(named);
    else
        Converter::Format(value, out);
}

// A named value is accepted by number or by name even outside the range; without a range only numbers are read.
template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::ParseValue(CObject* object, const CJString& text,
                                                             CObjectStream*) const {
    const CJString narrow = NarrowCopy(text);
    const T value = Converter::Parse(narrow.GetText());
    // Without a range, the parsed number is stored as it is, with no name lookup and no clamping.
    if (!this->HasRange()) {
        this->StoreValue(object, value);
        return;
    }
    if (m_NamedValues != nullptr) {
        // The text is first taken as a number; only when that number is not a named value is the
        // whole text looked up as a name.
        if (FindNamedValue(value) >= 0) {
            this->StoreValue(object, value);
            return;
        }
        const int byName = m_NamedValues->Find(narrow);
        if (byName >= 0) {
            this->StoreValue(object, m_NamedValues->GetItemValue(byName));
            return;
        }
    }
    // Neither number nor name matched a named value, so the parsed number is clamped to the range.
    this->StoreValue(object, this->Clamp(value));
}

template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::WriteBinary(const CObject* object, CObjectStream& stream) const {
    // 64-bit values go as one 64-bit integer; 32-bit floats and unsigned values go as their raw 32
    // bits, so a float round-trips exactly.
    if constexpr (sizeof(T) == sizeof(int64_t))
        stream.WriteInt64(this->GetValue(object));
    else
        stream.WriteInt32(BitsOf(this->GetValue(object)));
}

template <class T, class Converter, class TList>
bool CTemplateValueProperty<T, Converter, TList>::ReadBinary(CObject* object, CObjectStream& stream) const {
    if constexpr (sizeof(T) == sizeof(int64_t))
        this->template Member<T>(object) = stream.ReadInt64();
    else
        this->template Member<T>(object) = FromBits<T>(stream.ReadInt32());
    return true;
}

// 64-bit values go as two 32-bit halves, the low one first.
template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::WriteToBlockStream(const CObject* object, CBlockStream& stream,
                                                                     const CObject*) const {
    if constexpr (sizeof(T) == sizeof(int64_t)) {
        const uint64_t value = static_cast<uint64_t>(this->GetValue(object));
        // The low half is cut off through uint32 so that only its 32 bits are kept.
        stream.WritePair(static_cast<int32_t>(static_cast<uint32_t>(value)),
                         static_cast<int32_t>(static_cast<uint32_t>(value >> 32)));
    } else {
        stream.WriteInt(BitsOf(this->GetValue(object)));
    }
}

template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    if constexpr (sizeof(T) == sizeof(int64_t)) {
        int32_t low = 0;
        int32_t high = 0;
        // A failed read leaves the member as it was.
        if (!stream.ReadPair(low, high))
            return;
        // Each half passes through uint32 so that a negative low half does not sign-extend into
        // the high word: low -1 and high 0 give 4294967295, not -1.
        this->template Member<T>(object) =
            static_cast<T>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low));
    } else {
        int32_t bits = 0;
        // Only a successful read changes the member.
        if (stream.ReadInt(bits))
            this->template Member<T>(object) = FromBits<T>(bits);
    }
}

template <class T, class Converter, class TList>
void CTemplateValueProperty<T, Converter, TList>::SetFromEditorText(CObject* object, const CJString& text) const {
    this->StoreEditorValue(object, Converter::FromEditorText(text));
}

// The member definitions sit in this source file, so only these three combinations exist at link
// time; another type, converter or list needs its own line here.
template class CTemplateValueProperty<uint32_t, CStringUintConverter, CDynamicList>;
template class CTemplateValueProperty<float, CStringFloatConverter>;
template class CTemplateValueProperty<int64_t, CStringSLongLongConverter>;

// ---------- unsigned 32-bit integers

CUintProperty::CUintProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                             uint32_t defaultValue, Setter setter, uint32_t min, uint32_t max)
    : CTemplateValueProperty(name, nullptr, offset, size, ignored, kind, defaultValue, setter, min == max ? 0 : min,
                             min == max ? 4294967295u : max, 1.0) {}

// Equal min and max mean no range was given; they are replaced by 0 and 4294967294.
CUintProperty::CUintProperty(const char* name, const char* units, size_t offset, size_t size, size_t ignored,
                             int32_t kind, uint32_t defaultValue, Setter setter, uint32_t min, uint32_t max)
    : CTemplateValueProperty(name, units, offset, size, ignored, kind, defaultValue, setter, min == max ? 0 : min,
                             min == max ? 4294967294u : max, 1.0) {}

CProperty* CUintProperty::Clone() const {
    return new CUintProperty(*this);
}

bool CUintProperty::UsesRangedBlockForm() const {
    // The ranged block form takes int32 bounds, so it is used only when the maximum fits below the
    // int32 maximum; a maximum of 4294967294 would become -2 as an int32, so such properties use
    // the plain form.
    return HasRange() && m_Max <= 2147483646u;
}

void CUintProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject*) const {
    const uint32_t value = GetValue(object);
    // A value above the maximum is written as the maximum, because the ranged form holds only
    // values inside its bounds.
    if (UsesRangedBlockForm())
        stream.WriteRangedInt(static_cast<int32_t>(value > m_Max ? m_Max : value), static_cast<int32_t>(m_Min),
                              static_cast<int32_t>(m_Max));
    else
        stream.WriteInt(static_cast<int32_t>(value));
}

void CUintProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    if (UsesRangedBlockForm()) {
        Member<uint32_t>(object) =
            static_cast<uint32_t>(stream.ReadRangedInt(static_cast<int32_t>(m_Min), static_cast<int32_t>(m_Max)));
        return;
    }
    int32_t value = 0;
    // The plain form reinterprets the 32 bits, so values above the int32 maximum round-trip
    // through negative ints.
    if (stream.ReadInt(value))
        Member<uint32_t>(object) = static_cast<uint32_t>(value);
}

// ---------- bools

CBoolProperty::CBoolProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                             bool defaultValue, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Setter(setter), m_Default(defaultValue ? 1 : 0) {}

CProperty* CBoolProperty::Clone() const {
    return new CBoolProperty(*this);
}

void CBoolProperty::StoreValue(CObject* object, bool value) const {
    // The setter, when given, sees the new value; otherwise the member is written as one byte
    // holding 0 or 1.
    if (m_Setter != nullptr)
        m_Setter(object, value);
    else
        Member<uint8_t>(object) = value ? 1 : 0;
}

void CBoolProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    // The source value is read through the source property's own address, so the member may sit at
    // a different offset in another class.
    StoreValue(destination, *static_cast<const uint8_t*>(sourceProperty->GetMemberAddress(source)) != 0);
}

bool CBoolProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return Member<uint8_t>(a) == *static_cast<const uint8_t*>(propertyOfB->GetMemberAddress(b));
}

void CBoolProperty::SetDefault(CObject* object) const {
    // The default goes straight into the member, bypassing the setter.
    Member<uint8_t>(object) = m_Default;
}

bool CBoolProperty::IsDefault(const CObject* object) const {
    return Member<uint8_t>(object) == m_Default;
}

bool CBoolProperty::ShouldWrite(const CObject* object) const {
    // A property marked to be written even when default is always written.
    return !IsDefault(object) || GetWriteEvenWhenDefault();
}

void CBoolProperty::FormatValue(const CObject* object, CJString& out) const {
    out.Format("%u", static_cast<unsigned>(Member<uint8_t>(object)));
}

void CBoolProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    // Any text whose integer value is nonzero means true.
    StoreValue(object, text.ToInt() != 0);
}

void CBoolProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    stream.WriteByte(Member<uint8_t>(object));
}

bool CBoolProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    Member<uint8_t>(object) = stream.ReadByte();
    return true;
}

void CBoolProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject*) const {
    stream.WriteBool(Member<uint8_t>(object) != 0);
}

void CBoolProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    Member<uint8_t>(object) = stream.ReadBool() ? 1 : 0;
}

// A value block holds the member at the property's offset, as an object would.
bool CBoolProperty::GetDynamicValue(const CObject* object) const {
    const void* block = object->FindDynamicValue(this);
    if (block == nullptr)
        return m_Default != 0;
    // The block is read as if it were an object, so Member finds the byte at the property's
    // offset.
    return Member<uint8_t>(static_cast<const CObject*>(block)) != 0;
}

void CBoolProperty::SetDynamicValue(CObject* object, bool value) const {
    // The block is created first in either case; with a setter, the setter receives the object,
    // not the block.
    void* block = object->GetOrCreateDynamicValue(this);
    if (m_Setter != nullptr)
        m_Setter(object, value);
    else
        Member<uint8_t>(static_cast<CObject*>(block)) = value ? 1 : 0;
}

// ---------- bits of a flag word

CBitProperty::CBitProperty(const char* name, size_t offset, size_t size, size_t ignored, uint32_t mask, int32_t kind,
                           bool defaultValue, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Default(defaultValue), m_Mask(mask), m_Setter(setter) {}

CProperty* CBitProperty::Clone() const {
    return new CBitProperty(*this);
}

void CBitProperty::WriteBit(CObject* object, bool value) const {
    // Sets or clears every bit of the mask and leaves the other bits of the 32-bit word alone:
    // mask 0x4 on word 0x5 set to false gives 0x1.
    uint32_t& word = Member<uint32_t>(object);
    word = value ? (word | m_Mask) : (word & ~m_Mask);
}

void CBitProperty::StoreValue(CObject* object, bool value) const {
    if (m_Setter != nullptr)
        m_Setter(object, value);
    else
        WriteBit(object, value);
}

namespace {

// The source's bit is the one its own property names, which need not be the same bit as the destination's.
uint32_t SourceBits(const CObject* object, const CProperty* property, uint32_t fallbackMask) {
    const uint32_t* mask = property->GetBitMask();
    // Uses the source property's mask when it reports one, otherwise this property's mask.
    return *static_cast<const uint32_t*>(property->GetMemberAddress(object)) & (mask != nullptr ? *mask : fallbackMask);
}

} // namespace

void CBitProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    // Goes through StoreValue, so a setter on the destination still runs.
    StoreValue(destination, SourceBits(source, sourceProperty, m_Mask) != 0);
}

// Compares the states of the two bits, so that the same flag kept at different bits of two classes compares equal.
bool CBitProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return GetValue(a) == (SourceBits(b, propertyOfB, m_Mask) != 0);
}

void CBitProperty::SetDefault(CObject* object) const {
    // Writes the bit directly, bypassing the setter.
    WriteBit(object, m_Default);
}

bool CBitProperty::IsDefault(const CObject* object) const {
    return GetValue(object) == m_Default;
}

void CBitProperty::FormatValue(const CObject* object, CJString& out) const {
    // Written as "1" or "0"; ParseValue accepts any integer text, nonzero meaning set.
    out = GetValue(object) ? "1" : "0";
}

void CBitProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    StoreValue(object, text.ToInt() != 0);
}

void CBitProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    stream.WriteByte(GetValue(object) ? 1 : 0);
}

bool CBitProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    // Only this property's bit is changed; the setter is not called while reading.
    WriteBit(object, stream.ReadByte() != 0);
    return true;
}

void CBitProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject*) const {
    stream.WriteBool(GetValue(object));
}

void CBitProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    WriteBit(object, stream.ReadBool());
}

void* CBitProperty::AllocateValueArray(size_t) const {
    // The message names the property so the faulty declaration can be found.
    CJString text;
    text.Format("The bit property \"%s\" was asked for an array of values, but bit members can not be array "
                "elements.  This is a bug in the programming.",
                GetName().GetText());
    FatalDataError("Programming BUG", text.GetText());
    // The call ends the process, so no value is ever returned.
    std::exit(-1);
}
