// Integer and float point properties.
#include "engine/object/PointProperty.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/CharArray.h"
#include "engine/object/NumericProperties.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace {

// The float's bit pattern is copied through memcpy and written as an int32, so floats travel
// exactly as ints do.
void WriteFloatBytes(CObjectStream& stream, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    stream.WriteInt32(bits);
}

float ReadFloatBytes(CObjectStream& stream) {
    int32_t bits = stream.ReadInt32();
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace

// Example: "3, -4" reads 3, then the comma, the blank and -4, and returns 2. "3 ,4" returns 1,
// because the comma must follow the digits directly. "x" returns 0.
int ScanIntList(const char* text, int32_t* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*text != ',')
                return i;
            ++text;
        }
        while (*text && std::isspace(static_cast<unsigned char>(*text)))
            ++text;
        const char* p = text;
        if (*p == '+' || *p == '-')
            ++p;
        // A lone sign, or no digit at all, ends the scan with the numbers read so far.
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return i;
        int64_t value = ParseInt64Text(text);
        // Out-of-range numbers are clamped. Example: 9999999999 becomes INT32_MAX.
        values[i] = static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
        // The position after the number is found here, since ParseInt64Text gives only the value.
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        text = p;
    }
    return count;
}

// ---- CPointProperty ----

CPointProperty::CPointProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                               int32_t defaultX, int32_t defaultY, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Default{defaultX, defaultY}, m_Setter(setter) {}

CPointProperty::CPointProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                               const CIntPoint* defaultValue, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Default(defaultValue ? *defaultValue : CIntPoint{}),
      m_Setter(setter) {}

void CPointProperty::StoreValue(CObject* object, const CIntPoint& value) const {
    if (m_Setter)
        m_Setter(object, &value);
    else
        Member<CIntPoint>(object) = value;
}

// The source member is read at sourceProperty's address, so the source object may lay it out
// differently.
void CPointProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    StoreValue(destination, *static_cast<const CIntPoint*>(sourceProperty->GetMemberAddress(source)));
}

bool CPointProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return Member<CIntPoint>(a) == *static_cast<const CIntPoint*>(propertyOfB->GetMemberAddress(b));
}

// No blank after the comma. Example: (3,-4) gives "3,-4", which ScanIntList reads back.
void CPointProperty::FormatValue(const CObject* object, CJString& out) const {
    const CIntPoint& point = Member<CIntPoint>(object);
    out.Format("%d,%d", point.x, point.y);
}

void CPointProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    // Numbers not found stay 0. Example: "7" gives (7,0), and unreadable text gives (0,0).
    int32_t values[2] = {0, 0};
    CJString narrow(text);
    narrow.MakeNarrow();
    ScanIntList(narrow.GetText(), values, 2);
    Member<CIntPoint>(object) = CIntPoint{values[0], values[1]};
}

// Eight bytes, x first; ReadBinary reads them back in the same order and always reports success.
void CPointProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    stream.WriteInt32(Member<CIntPoint>(object).x);
    stream.WriteInt32(Member<CIntPoint>(object).y);
}

bool CPointProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    CIntPoint& point = Member<CIntPoint>(object);
    point.x = stream.ReadInt32();
    point.y = stream.ReadInt32();
    return true;
}

// ---- CFPointProperty ----

CFPointProperty::CFPointProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                                 float defaultX, float defaultY, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Default(defaultX, defaultY), m_Setter(setter) {}

void CFPointProperty::StoreValue(CObject* object, const CFPoint& value) const {
    if (m_Setter)
        m_Setter(object, &value);
    else
        Member<CFPoint>(object) = value;
}

void CFPointProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    StoreValue(destination, *static_cast<const CFPoint*>(sourceProperty->GetMemberAddress(source)));
}

// Exact comparison: 0 and -0 are equal, and a NaN coordinate never equals anything.
bool CFPointProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    const CFPoint& p = Member<CFPoint>(a);
    const CFPoint& q = *static_cast<const CFPoint*>(propertyOfB->GetMemberAddress(b));
    return p.x == q.x && p.y == q.y;
}

// As in IsEqual, a point with a NaN coordinate never counts as default.
bool CFPointProperty::IsDefault(const CObject* object) const {
    const CFPoint& p = Member<CFPoint>(object);
    return p.x == m_Default.x && p.y == m_Default.y;
}

// The two coordinates are formatted separately and joined with a comma.
void CFPointProperty::FormatValue(const CObject* object, CJString& out) const {
    const CFPoint& point = Member<CFPoint>(object);
    CJString y;
    FormatFloatText(point.x, out);
    FormatFloatText(point.y, y);
    out += ",";
    out += y;
}

// Scanned from a narrow copy and stored into the member directly, not through the setter.
void CFPointProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    float values[2];
    CJString narrow(text);
    narrow.MakeNarrow();
    ScanFloatPairText(narrow.GetText(), values);
    Member<CFPoint>(object) = CFPoint(values[0], values[1]);
}

// Each coordinate is written as its 4-byte bit pattern, x first; ReadBinary restores them in the
// same order.
void CFPointProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    WriteFloatBytes(stream, Member<CFPoint>(object).x);
    WriteFloatBytes(stream, Member<CFPoint>(object).y);
}

bool CFPointProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    CFPoint& point = Member<CFPoint>(object);
    point.x = ReadFloatBytes(stream);
    point.y = ReadFloatBytes(stream);
    return true;
}
