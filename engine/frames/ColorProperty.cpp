// The colour property's text and binary forms.
#include "engine/frames/ColorProperty.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/PointProperty.h"

CColorProperty::CColorProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, int32_t red,
                               int32_t green, int32_t blue, int32_t alpha, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Setter(setter) {
    // SetRGBANoCache leaves the default without the screen-colour mark. Each argument is cut to
    // its low byte, so 256 becomes 0.
    m_Default.SetRGBANoCache(uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(alpha));
}

CColorProperty::CColorProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                               const CColor* defaultValue, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Setter(setter) {
    // A null default gives opaque black.
    if (defaultValue)
        m_Default = *defaultValue;
    else
        m_Default.SetOpaqueBlack();
}

// When a setter is present, it receives a pointer to the value instead of the member being
// assigned.
void CColorProperty::StoreValue(CObject* object, const CColor& value) const {
    if (m_Setter)
        m_Setter(object, &value);
    else
        Member<CColor>(object) = value;
}

// The source member is found through sourceProperty's own offset, so the two properties may sit at
// different places.
void CColorProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    StoreValue(destination, *static_cast<const CColor*>(sourceProperty->GetMemberAddress(source)));
}

bool CColorProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    const CColor& p = Member<CColor>(a);
    const CColor& q = *static_cast<const CColor*>(propertyOfB->GetMemberAddress(b));
    // Alpha and the cached forms are ignored, unlike CColor's operator==, which also compares
    // alpha.
    return p.m_Red == q.m_Red && p.m_Green == q.m_Green && p.m_Blue == q.m_Blue;
}

void CColorProperty::FormatValue(const CObject* object, CJString& out) const {
    const CColor& colour = Member<CColor>(object);
    // With alpha the channel bytes are printed; without alpha the blue-green-red copies are
    // printed, in red-green-blue order.
    if (m_UseAlpha)
        out.Format("%d,%d,%d,%d", colour.m_Red, colour.m_Green, colour.m_Blue, colour.m_Alpha);
    else
        out.Format("%d,%d,%d", colour.m_RedCopy, colour.m_GreenCopy, colour.m_BlueCopy);
}

void CColorProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    // Alpha starts at 255, so with three values scanned the colour comes out opaque. Example:
    // "10,20,30" gives red 10, green 20, blue 30, alpha 255.
    int32_t values[4] = {0, 0, 0, 255};
    CJString narrow(text);
    narrow.MakeNarrow();
    ScanIntList(narrow.GetText(), values, m_UseAlpha ? 4 : 3);
    // Each scanned value is cut to its low byte.
    Member<CColor>(object).SetRGBA(uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2]), uint8_t(values[3]));
}

// Blue, green, red, plus alpha only when m_UseAlpha is set. ReadBinary reads the same bytes in the
// same order, so both sides must use the same m_UseAlpha.
void CColorProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    const CColor& colour = Member<CColor>(object);
    if (m_UseAlpha) {
        stream.WriteByte(colour.m_Blue);
        stream.WriteByte(colour.m_Green);
        stream.WriteByte(colour.m_Red);
        stream.WriteByte(colour.m_Alpha);
    } else {
        stream.WriteByte(colour.m_BlueCopy);
        stream.WriteByte(colour.m_GreenCopy);
        stream.WriteByte(colour.m_RedCopy);
    }
}

bool CColorProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    uint8_t blue = stream.ReadByte();
    uint8_t green = stream.ReadByte();
    uint8_t red = stream.ReadByte();
    uint8_t alpha = m_UseAlpha ? stream.ReadByte() : 255;
    Member<CColor>(object).SetRGBA(red, green, blue, alpha);
    // Always reports success; reading does not check the stream for a short read.
    return true;
}
