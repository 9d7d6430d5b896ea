// CPObjectProperty describes a member that holds an owned CObject* of a chosen base class: it reads and writes
// the owned object as a nested block (or as plain lines of its owner), creates the default object, compares and
// copies owned objects, and offers the editor the class choices and actions on the value.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/Property.h"

#include <cstdint>
#include <vector>

// Stores a new owned object into the object; when a property has one, values go through it instead of
// replacing the member, and the old value is the setter's to dispose of.
using PObjectSetter = void (*)(CObject* object, CObject* value);

// Tells the object editor that an object is about to be deleted, so that it forgets it. Null does nothing.
void NotifyObjectDeleted(CObject* object);
using ObjectDeletedListener = void (*)(CObject* object);
// The object editor installs its listener here (null removes it).
void SetObjectDeletedListener(ObjectDeletedListener listener);

class CPObjectProperty : public CProperty {
public:
    enum EInlineMode : int32_t { kInlineNever = 0, kInlineAlways = 1, kInlineWhenSimple = 2 };

    CPObjectProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset,
                     CClassInfo* baseClass, int32_t kind = kPropertyNormal, CClassInfo* defaultClass = nullptr,
                     PObjectSetter setter = nullptr);
    CPObjectProperty(const CPObjectProperty& other);

    CProperty* Clone() const override;
    bool IsSimple() const override;
    void AddEditorButtons(CJWindow* page, CObject* object) override;
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void ConstructMember(CObject* object) const override;
    void DestroyMember(CObject* object) const override;
    void SetDefault(CObject* object) const override;
    void AfterMemberLoad(CObject* object, bool referencesOff) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void SetFromText(CObject* object, const CJString* lineName, const CJString& value, CObjectStream* stream,
                     int64_t linePosition) const override;
    bool ShouldWrite(const CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    void WriteName(const CObject* object, CObjectStream& stream) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;
    void WriteTaggedValue(const CObject* object, CObjectStream& stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    bool ClaimsName(const CJString& name) const override;
    void NotifyMember(CObject* object) const override;
    void AcceptVisitor(CObject* object, CObjectVisitor& visitor) const override;

    // The owned object of an object (or of a dynamic value block), or null.
    CObject* GetValue(const CObject* object) const { return Member<CObject*>(object); }
    // Stores through the setter, or replaces (and deletes) the owned object.
    void StoreValue(CObject* object, CObject* value) const;

    // An object of the default class with SetDefaults, else one read from the default text, else null.
    CObject* CreateDefaultObject() const;
    // Keeps the object's text form as the default (the object stays the caller's) and clears the default class.
    void SetDefaultObject(CObject* object);
    bool HasDefaultText() const { return !m_DefaultText.empty(); }
    bool IsInline(const CObject* object) const;
    // The editor's inline flag: a deleted value is then reset to the default rather than left empty.
    bool GetEditorInlineFlag() const { return m_DefaultIsSimple && m_InlineMode == kInlineWhenSimple; }

    CClassInfo* GetBaseClass() const { return m_BaseClass; }
    CClassInfo* GetAlternativeClass() const { return m_AlternativeClass; }
    void SetAlternativeClass(CClassInfo* classInfo) { m_AlternativeClass = classInfo; }
    CClassInfo* GetDefaultClass() const { return m_DefaultClass; }
    PObjectSetter GetSetter() const { return m_Setter; }
    bool GetOffersNone() const { return m_OffersNone; }
    void SetOffersNone(bool flag) { m_OffersNone = flag; }
    bool GetDefaultIsSimple() const { return m_DefaultIsSimple; }
    bool GetClassCanChange() const { return m_ClassCanChange; }
    void SetClassCanChange(bool flag) { m_ClassCanChange = flag; }
    int32_t GetInlineMode() const { return m_InlineMode; }
    // Any non-zero mode is stored as "always".
    void SetInlineMode(int32_t mode) { m_InlineMode = mode != 0 ? kInlineAlways : kInlineNever; }
    bool GetWriteName() const { return m_WriteName; }
    // Off writes the owned object's lines into the owner's block, without name and braces.
    void SetWriteName(bool flag) { m_WriteName = flag; }
    bool GetClassOnlyMode() const { return m_ClassOnlyMode; }
    // On makes reading keep only the class named in the file, not an object.
    void SetClassOnlyMode(bool flag) { m_ClassOnlyMode = flag; }
    CClassInfo* GetClassRead() const { return m_ClassRead; }

    // The owned object of an object-valued dynamic property: read; read and clear; store.
    CObject* GetDynamicObject(const CObject* object) const;
    CObject* TakeDynamicObject(CObject* object) const;
    void SetDynamicObject(CObject* object, CObject* value) const;

    // What the editor offers: the root of its class list (the alternative class while "more" is off, else the
    // base class), the word stripped from user names, and the classes it lists.
    CClassInfo* GetEditorRootClass(bool more) const;
    static CJString GetStrippedClassWord(const CClassInfo* root);
    static void CollectOfferedClasses(CClassInfo* root, CDynamicArray<CClassInfo*>& out);
    // The label of an owned object's property shown inline under this property's label.
    static CJString MakeInlineLabel(const CJString& label, const CJString& propertyName);
    // The editor's class choice: a new object of the class with SetDefaults, copied from the previous one, stored.
    // Null (nothing changed) when the class cannot be created.
    CObject* ChangeClass(CObject* object, CClassInfo* classInfo) const;
    // The editor's delete: an inline editor resets to the default, otherwise the object is removed.
    void DeleteValue(CObject* object, bool editorInline) const;

protected:
    // Stores the mode as given; derived properties use this for the "inline when simple" mode.
    void SetInlineModeExactly(int32_t mode) { m_InlineMode = mode; }
    // The object named by a file line, created with this property's container and index; null after a report.
    CObject* CreateNamedObject(const CJString& className, CObjectStream* stream) const;
    // Reports a broken class name: recorded by a silent stream, else the fatal report.
    void ReportInvalidClass(CObjectStream* stream, const CJString& text) const;

private:
    CClassInfo* m_BaseClass;
    CClassInfo* m_AlternativeClass = nullptr;
    CClassInfo* m_DefaultClass;
    std::vector<uint8_t> m_DefaultText;
    PObjectSetter m_Setter;
    bool m_OffersNone = true;
    bool m_DefaultIsSimple = false;
    bool m_ClassCanChange = true;
    int32_t m_InlineMode = kInlineNever;
    bool m_WriteName = true;
    bool m_ClassOnlyMode = false;
    // Reading in class-only mode records the class here.
    mutable CClassInfo* m_ClassRead = nullptr;
};
