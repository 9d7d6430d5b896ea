// The embedded-object property: forwards construction of editors, copying, comparing, defaults, the text and
// binary forms and the walks over objects to the object that lives inside its owner.
#include "engine/object/ObjectProperty.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/Object.h"

#include <cstdlib>

// The base property gets a null second argument; the element class is kept only for
// ConstructMember, which builds array elements through it.
CObjectProperty::CObjectProperty(const char* name, size_t offset, size_t size, size_t ignoredOffset,
                                 CClassInfo* elementClass, int32_t kind)
    : CProperty(name, nullptr, offset, size, ignoredOffset, kind), m_ElementClass(elementClass) {}

// Delegates with no element class, so ConstructMember on such a property reaches its fatal branch
// unless the element flag is set.
CObjectProperty::CObjectProperty(const char* name, size_t offset, size_t size, size_t ignoredOffset, int32_t kind)
    : CObjectProperty(name, offset, size, ignoredOffset, nullptr, kind) {}

CProperty* CObjectProperty::Clone() const {
    return new CObjectProperty(*this);
}

// Builds one editor per visible property of the embedded object, all on the same page and bound to
// the embedded object rather than the owner; their return values are dropped and null comes back.
CPropertyEditor* CObjectProperty::CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                               const CJString& label) {
    CObject* embedded = GetEmbedded(object);
    CClassInfo* classInfo = embedded->GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        CProperty* property = classInfo->GetProperty(i);
        if (!property->IsVisibleInEditor())
            continue;
        // A fresh copy per property keeps every nested label on the same prefix: "Light" and
        // property "Color" give "Light Color", and without the copy the next property's label
        // would also carry "Color".
        CJString nestedLabel(label);
        nestedLabel.AppendWithSeparator(" ", property->GetName());
        property->CreateEditor(editor, embedded, pageProperty, nestedLabel);
    }
    return nullptr;
}

// The embedded object's own buttons come first, then those of each visible property, all on the
// one page.
void CObjectProperty::AddEditorButtons(CJWindow* page, CObject* object) {
    CObject* embedded = GetEmbedded(object);
    embedded->AddEditorButtons(page);
    CClassInfo* classInfo = embedded->GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        CProperty* property = classInfo->GetProperty(i);
        if (property->IsVisibleInEditor())
            property->AddEditorButtons(page, embedded);
    }
}

// The source's member is found through sourceProperty's offset, which may differ from this
// property's, so sourceProperty must not be null; the copy goes into the existing embedded object
// in place.
void CObjectProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    GetEmbedded(destination)->CopyFrom(*static_cast<const CObject*>(sourceProperty->GetMemberAddress(source)));
}

// Compares a's embedded object with the one at propertyOfB's offset in b.
bool CObjectProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return GetEmbedded(a)->IsEqual(*static_cast<const CObject*>(propertyOfB->GetMemberAddress(b)));
}

void CObjectProperty::SetDefault(CObject* object) const {
    GetEmbedded(object)->SetDefaults();
}

// True only when every property of the embedded object is at its default.
bool CObjectProperty::IsDefault(const CObject* object) const {
    return GetEmbedded(object)->AreAllDefaults();
}

// With references on, AfterLoad gets no owner; with them off it gets an owner pointer.
void CObjectProperty::AfterMemberLoad(CObject* object, bool referencesOff) const {
    if (!referencesOff) {
        GetEmbedded(object)->AfterLoad(nullptr);
        return;
    }
    // The embedded object is not held through a pointer, so its owner slot accepts no object at all.
    CObject* unused = nullptr;
    // The pointer and its slot are locals, so AfterLoad must not keep them past this call.
    CUntypedCObjectPointer owner(&unused, GetClassThatCanNotBeConstructedOrDerivedFromInfo());
    GetEmbedded(object)->AfterLoad(&owner);
}

void CObjectProperty::ConstructMember(CObject* object) const {
    if (GetElementFlag())
        return;
    // A null element class or a failed construction in place ends the program after the report;
    // this method never returns with the member unbuilt.
    if (m_ElementClass == nullptr || m_ElementClass->ConstructObjectAt(GetMemberAddress(object)) == nullptr) {
        CJString text;
        text.Format("The array element %s names no class that can be constructed.  This is a bug in the programming.",
                    GetName().GetText());
        FatalDataError("Programming BUG", text.GetText());
        std::exit(-1);
    }
}

// Only an explicit destructor call: the storage belongs to the owner or the array, so nothing is
// freed, and the element-flag test matches ConstructMember's.
void CObjectProperty::DestroyMember(CObject* object) const {
    if (!GetElementFlag())
        GetEmbedded(object)->~CObject();
}

// An embedded object has no one-line text; its content goes out through WriteValue as a nested
// block.
void CObjectProperty::FormatValue(const CObject*, CJString& out) const {
    out.Empty();
}

// The text is ignored; without a stream the embedded object stays as it is.
void CObjectProperty::ParseValue(CObject* object, const CJString&, CObjectStream* stream) const {
    if (stream != nullptr)
        GetEmbedded(object)->LoadFromStream(*stream);
}

void CObjectProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    // Writing does not change the object; the object's writer is not const only because of its save hook.
    const_cast<CObject*>(GetEmbedded(object))->WriteText(stream, true);
}

void CObjectProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    const_cast<CObject*>(GetEmbedded(object))->WriteBinary(stream);
}

// The embedded object's own result decides whether the read succeeded.
bool CObjectProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    return GetEmbedded(object)->ReadBinary(stream);
}

void CObjectProperty::NotifyMember(CObject* object) const {
    GetEmbedded(object)->NotifyProperties();
}

void CObjectProperty::AcceptVisitor(CObject* object, CObjectVisitor& visitor) const {
    GetEmbedded(object)->Accept(visitor);
}
