// CDynamicPropertyProperty is the "Dynamic Properties" property that every object has: it writes, reads, copies
// and compares the object's values of the properties its class was given at run time.
#pragma once

#include "engine/object/Property.h"

class CDynamicPropertyProperty : public CProperty {
public:
    CDynamicPropertyProperty();
    CDynamicPropertyProperty(const CDynamicPropertyProperty& other) = default;

    CProperty* Clone() const override;
    bool IsSimple() const override;
    // Each visible dynamic value of the object gets its own property's editor, labelled with its name.
    CPropertyEditor* CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                  const CJString& label) override;
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void ConstructMember(CObject* object) const override;
    void DestroyMember(CObject* object) const override;
    void SetDefault(CObject* object) const override;
    void AfterMemberLoad(CObject* object, bool referencesOff) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    bool ShouldWrite(const CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    // Only whether the object has values goes into differences; the values themselves do not.
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    void NotifyMember(CObject* object) const override;
    void AcceptVisitor(CObject* object, CObjectVisitor& visitor) const override;
};
