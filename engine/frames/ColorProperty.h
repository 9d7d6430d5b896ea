// CColorProperty describes a CColor member: "r,g,b" (or "r,g,b,a" with the alpha flag) in object text, three or
// four bytes blue, green, red (alpha) in the binary form.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/Property.h"

#include <cstdint>

class CColorProperty : public CProperty {
public:
    using Setter = void (*)(CObject* object, const CColor* value);

    // The default is CColor() with SetRGBANoCache of the low byte of each channel.
    CColorProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, int32_t red,
                   int32_t green, int32_t blue, int32_t alpha, Setter setter);
    // The default copies every field of the given colour; null gives opaque black.
    CColorProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                   const CColor* defaultValue, Setter setter);

    CProperty* Clone() const override { return new CColorProperty(*this); }
    bool IsSimple() const override { return true; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    // Red, green and blue only: alpha is not compared.
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override { Member<CColor>(object) = m_Default; }
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;

    void SetUseAlpha(uint8_t flag) { m_UseAlpha = flag; }
    bool GetUseAlpha() const { return m_UseAlpha != 0; }
    const CColor& GetDefault() const { return m_Default; }
    // Through the setter when there is one, else every field into the member.
    void StoreValue(CObject* object, const CColor& value) const;

private:
    CColor m_Default;
    Setter m_Setter;
    uint8_t m_UseAlpha = 0;
};
