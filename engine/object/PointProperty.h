// Property types of two-number members: CPointProperty over an integer point and CFPointProperty over a float
// point. Both read and write one "x,y" line of object text and 8 bytes of the binary form; they do not travel
// in the block stream.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "engine/object/Property.h"

#include <cstdint>

// Scans up to `count` comma-separated integers as "%d,%d,..." does: leading blanks before each number are
// skipped, scanning stops at the first text that does not fit. Returns how many numbers were read.
int ScanIntList(const char* text, int32_t* values, int count);

class CPointProperty : public CProperty {
public:
    using Setter = void (*)(CObject* object, const CIntPoint* value);

    CPointProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, int32_t defaultX,
                   int32_t defaultY, Setter setter);
    // The default from a pair (null gives 0, 0).
    CPointProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                   const CIntPoint* defaultValue, Setter setter);

    CProperty* Clone() const override { return new CPointProperty(*this); }
    bool IsSimple() const override { return true; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override { Member<CIntPoint>(object) = m_Default; }
    bool IsDefault(const CObject* object) const override { return Member<CIntPoint>(object) == m_Default; }
    void FormatValue(const CObject* object, CJString& out) const override;
    // Written into the member directly, never through the setter.
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;

    // Through the setter when there is one, else into the member.
    void StoreValue(CObject* object, const CIntPoint& value) const;
    const CIntPoint& GetDefault() const { return m_Default; }

private:
    CIntPoint m_Default;
    Setter m_Setter;
};

class CFPointProperty : public CProperty {
public:
    using Setter = void (*)(CObject* object, const CFPoint* value);

    CFPointProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind, float defaultX,
                    float defaultY, Setter setter);

    CProperty* Clone() const override { return new CFPointProperty(*this); }
    bool IsSimple() const override { return true; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override { Member<CFPoint>(object) = m_Default; }
    bool IsDefault(const CObject* object) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;

    void StoreValue(CObject* object, const CFPoint& value) const;
    const CFPoint& GetDefault() const { return m_Default; }

private:
    CFPoint m_Default;
    Setter m_Setter;
};
