// CObjectProperty: a whole CObject embedded as a member of its owner (not a pointer). Every operation is
// forwarded to the embedded object; object files hold it as a nested class block after the property's name.
#pragma once

#include "engine/object/Property.h"

class CObjectProperty : public CProperty {
public:
    // elementClass: the class of the embedded object, used when arrays of it are made; null when unknown.
    CObjectProperty(const char* name, size_t offset, size_t size, size_t ignoredOffset, CClassInfo* elementClass,
                    int32_t kind = kPropertyNormal);
    CObjectProperty(const char* name, size_t offset, size_t size, size_t ignoredOffset, int32_t kind);
    CObjectProperty(const CObjectProperty& other) = default;

    CProperty* Clone() const override;
    bool IsSimple() const override { return false; }
    // Editors for the embedded object's visible properties, labelled with the prefix and their names; the
    // embedded object's editors are many, so none is returned.
    CPropertyEditor* CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                  const CJString& label) override;
    void AddEditorButtons(CJWindow* page, CObject* object) override;
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    void AfterMemberLoad(CObject* object, bool referencesOff) const override;
    // An element of a value array is constructed and destroyed here, as an object of the element class; a member
    // of an object is the owner's own to construct.
    void ConstructMember(CObject* object) const override;
    void DestroyMember(CObject* object) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void NotifyMember(CObject* object) const override;
    void AcceptVisitor(CObject* object, CObjectVisitor& visitor) const override;

    CObject* GetEmbedded(CObject* object) const { return static_cast<CObject*>(GetMemberAddress(object)); }
    const CObject* GetEmbedded(const CObject* object) const {
        return static_cast<const CObject*>(GetMemberAddress(object));
    }
    CClassInfo* GetElementClass() const { return m_ElementClass; }

private:
    CClassInfo* m_ElementClass;
};
