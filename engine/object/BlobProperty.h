// CBlobProperty: a member that points to bytes owned by the object, with a byte count in a second member. Object
// files hold the bytes as escaped text lines in a block after a count line; the level's compressed thumbnail is
// such a blob.
#pragma once

#include "engine/object/Property.h"

#include <cstdint>

class CBlobProperty : public CProperty {
public:
    // The property's own member is the uint8_t* to the bytes; the count is an int32_t at countOffset.
    CBlobProperty(const char* name, size_t pointerOffset, size_t pointerSize, size_t ignoredOffset, size_t countOffset,
                  size_t countSize, size_t ignoredCountOffset, int32_t kind = kPropertyNormal);
    CBlobProperty(const CBlobProperty& other) = default;

    CProperty* Clone() const override;
    bool IsSimple() const override { return false; }
    void ConstructMember(CObject* object) const override;
    void DestroyMember(CObject* object) const override;
    void SetDefault(CObject* object) const override;
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;

    const uint8_t* GetBytes(const CObject* object) const { return Member<uint8_t*>(object); }
    int32_t GetByteCount(const CObject* object) const;
    // Replaces the bytes with a copy of count bytes (nothing is kept for 0).
    void SetBytes(CObject* object, const uint8_t* bytes, int32_t count) const;

    size_t GetCountOffset() const { return m_CountOffset; }
    size_t GetCountSize() const { return m_CountSize; }

    // The escaped text form of bytes, one byte to one or two characters, appended to out.
    static void EncodeBytes(const uint8_t* bytes, size_t count, CJString& out);
    // The reverse over one line from its first character: at most `wanted` bytes; returns how many it produced.
    static size_t DecodeBytes(const CJString& line, int start, uint8_t* out, size_t wanted);

private:
    int32_t& CountOf(CObject* object) const;
    void FreeBytes(CObject* object) const;

    size_t m_CountOffset;
    size_t m_CountSize;
};
