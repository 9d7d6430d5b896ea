// CProperty describes one persistent member of a class: where it lives in the object, its name in files and
// editors, where it is saved, and the virtual operations every property type implements to construct, default,
// copy, compare, format, parse and stream its value. Loading, saving, copying and editing work through them.
#pragma once

#include "engine/object/JString.h"

#include <cstddef>
#include <cstdint>

class CObject;
class CObjectStream;
class CBlockStream;
class CObjectEditor;
class CPropertyEditor;
class CJWindow;
class CObjectVisitor;
class CClassInfo;
class CCommand;

// Byte offset of a data member inside its class. Classes with virtual functions are not standard-layout, but
// every class of the engine uses single, non-virtual inheritance, for which the compilers give the plain offset.
#define PROPERTY_MEMBER_OFFSET(Class, member)                                                                          \
    ([]() constexpr->size_t {                                                                                          \
        _Pragma("GCC diagnostic push")                                                                                 \
            _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return offsetof(Class, member);                   \
        _Pragma("GCC diagnostic pop")                                                                                  \
    }())

// The offset, size and offset-again triple that every property constructor takes after its name.
#define PROPERTY_MEMBER(Class, member)                                                                                 \
    PROPERTY_MEMBER_OFFSET(Class, member), sizeof(static_cast<Class*>(nullptr)->member),                               \
        PROPERTY_MEMBER_OFFSET(Class, member)

// Kinds of property: what editors show and what is saved.
enum EPropertyKind : int32_t {
    kPropertyHidden = 0,        // never shown
    kPropertyNormal = 1,        // shown
    kPropertyShown2 = 2,        // shown
    kPropertyShown3 = 3,        // shown
    kPropertyHarveltonOnly = 4, // shown only when the game answers the "Harvelton Only Property" feature query
    kPropertyDebug = 5,         // never saved, never shown, grouped under "Debug"
};

class CProperty {
public:
    // name: "Group/Name" or "Name"; units: label shown beside numbers, or null.
    CProperty(const char* name, const char* units, size_t memberOffset, size_t memberSize, size_t ignoredOffset,
              int32_t kind);
    CProperty(const CProperty& other);
    CProperty& operator=(const CProperty&) = delete;
    virtual ~CProperty();

    virtual CProperty* Clone() const = 0;
    virtual bool IsSimple() const = 0;
    virtual CPropertyEditor* CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                          const CJString& label);
    virtual void AddEditorButtons(CJWindow* page, CObject* object);
    virtual void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const = 0;
    virtual bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const = 0;
    virtual void ConstructMember(CObject* object) const;
    virtual void DestroyMember(CObject* object) const;
    virtual void SetDefault(CObject* object) const = 0;
    virtual void AfterMemberLoad(CObject* object, bool referencesOff) const;
    virtual void FormatValue(const CObject* object, CJString& out) const = 0;
    // stream is null when the text does not come from a file.
    virtual void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const = 0;
    // lineName is null when the value does not come from a named file line; linePosition is where that line began.
    virtual void SetFromText(CObject* object, const CJString* lineName, const CJString& value, CObjectStream* stream,
                             int64_t linePosition) const;
    virtual bool ShouldWrite(const CObject* object) const;
    virtual bool IsDefault(const CObject* object) const;
    virtual void WriteName(const CObject* object, CObjectStream& stream) const;
    virtual void WriteValue(const CObject* object, CObjectStream& stream) const;
    virtual void WriteTagged(const CObject* object, CObjectStream& stream) const;
    virtual void WriteTaggedValue(const CObject* object, CObjectStream& stream) const;
    virtual void WriteBinary(const CObject* object, CObjectStream& stream) const = 0;
    virtual bool ReadBinary(CObject* object, CObjectStream& stream) const = 0;
    virtual void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const;
    virtual void ReadFromBlockStream(CObject* object, CBlockStream& stream) const;
    // True when every value's block-stream form takes at least one bit, so that a count of such values can be
    // checked against the bits a message has left; false (the default) for forms that may be empty.
    virtual bool AlwaysWritesBits() const { return false; }
    // The bit a flag property stands for, or null.
    virtual const uint32_t* GetBitMask() const;
    virtual bool ClaimsName(const CJString& name) const;
    virtual void NotifyMember(CObject* object) const;
    virtual void AcceptVisitor(CObject* object, CObjectVisitor& visitor) const;
    virtual void* AllocateValue() const;
    virtual void FreeValue(void* block) const;
    virtual void* AllocateValueArray(size_t count) const;
    virtual void FreeValueArray(void* block) const;
    virtual void CopyValueBytes(void* destination, const void* source) const;
    // Appends a value shown and written as a label (-2 "Never"); registration code calls it through
    // GetLastProperty. Types without named values ignore it.
    virtual void AddNamedValue(double value, const char* name);

    void SetDescription(const char* text) { m_Description = text; }
    void SetOldName(const char* text) { m_OldName = text; }
    const CJString& GetName() const { return m_Name; }
    const CJString& GetGroup() const { return m_Group; }
    const CJString& GetDescription() const { return m_Description; }
    const CJString& GetOldName() const { return m_OldName; }
    const CJString& GetUnitsText() const { return m_UnitsText; }
    const CJString& GetNameCopy() const { return m_NameCopy; }
    void SetWriteEvenWhenDefault(bool flag) { m_WriteEvenWhenDefault = flag; }
    bool GetWriteEvenWhenDefault() const { return m_WriteEvenWhenDefault; }
    void SetSkipWhenDefault(bool flag) { m_SkipWhenDefault = flag; }
    bool GetSkipWhenDefault() const { return m_SkipWhenDefault; }
    void SetContainer(CObject* container, int32_t index) {
        m_Container = container;
        m_ElementIndex = index;
    }
    CObject* GetContainer() const { return m_Container; }
    int32_t GetElementIndex() const { return m_ElementIndex; }
    void SetElementFlag(bool flag) { m_ElementFlag = flag; }
    bool GetElementFlag() const { return m_ElementFlag; }
    void SetDynamicFlag() { m_Dynamic = true; }
    bool IsDynamic() const { return m_Dynamic; }
    int32_t GetKind() const { return m_Kind; }
    // A class's own copy of an inherited property may be shown otherwise than its parent's.
    void SetKind(int32_t kind) { m_Kind = kind; }
    size_t GetMemberOffset() const { return m_MemberOffset; }
    void SetMemberOffset(size_t offset) { m_MemberOffset = offset; }
    size_t GetMemberSize() const { return m_MemberSize; }
    size_t GetRegisteredOffset() const { return m_RegisteredOffset; }
    size_t GetValueSize() const { return m_ValueSize; }
    bool IsSavedInText() const { return m_SavedInText; }
    bool IsSavedInBinary() const { return m_SavedInBinary; }
    void SetSavedInText(bool flag) { m_SavedInText = flag; }
    void SetSavedInBinary(bool flag) { m_SavedInBinary = flag; }
    bool IsInPlainStreams() const { return m_InPlainStreams; }
    bool IsInReferenceStreams() const { return m_InReferenceStreams; }
    void SetInPlainStreams(bool flag) { m_InPlainStreams = flag; }
    void SetInReferenceStreams(bool flag) { m_InReferenceStreams = flag; }
    // Whether the text writer puts this property into a stream with or without object references.
    bool IsWrittenTo(const CObjectStream& stream) const;

    bool IsVisibleInEditor() const;
    // The dynamic-property side: removes the object's value for this property; whether the object holds one.
    bool RemoveFrom(CObject* object) const;
    bool HasValueIn(const CObject* object) const;
    // Adds this property to the class's dynamic properties.
    void RegisterOn(CClassInfo* classInfo, int32_t value);

    // The address of the member inside an object (or inside a dynamic value block).
    void* GetMemberAddress(CObject* object) const { return reinterpret_cast<char*>(object) + m_MemberOffset; }
    const void* GetMemberAddress(const CObject* object) const {
        return reinterpret_cast<const char*>(object) + m_MemberOffset;
    }
    template <class T> T& Member(CObject* object) const { return *static_cast<T*>(GetMemberAddress(object)); }
    template <class T> const T& Member(const CObject* object) const {
        return *static_cast<const T*>(GetMemberAddress(object));
    }

    // The tag form of a name: ' ', '?', '&' and '\'' become '_'.
    static CJString MakeTagName(const char* name);

protected:
    // Array properties live at their count but describe the whole member (count, capacity, data) and its name.
    void SetRegisteredMember(size_t offset, size_t valueSize, const char* nameCopy) {
        m_RegisteredOffset = offset;
        m_ValueSize = valueSize;
        m_NameCopy = nameCopy;
    }

private:
    bool m_WriteEvenWhenDefault = true;
    bool m_SkipWhenDefault = false;
    CJString m_Name;
    CJString m_Description;
    CJString m_Group;
    size_t m_MemberOffset;
    size_t m_MemberSize;
    bool m_SavedInText;
    bool m_SavedInBinary;
    bool m_InPlainStreams = true;
    bool m_InReferenceStreams = true;
    size_t m_RegisteredOffset;
    size_t m_ValueSize;
    CJString m_NameCopy;
    CObject* m_Container = nullptr;
    int32_t m_ElementIndex = 0;
    bool m_ElementFlag = true;
    int32_t m_Kind;
    CJString m_OldName;
    CJString m_UnitsText;
    bool m_Dynamic = false;
};

// The game's answer to a feature query by name; kind 4 properties ask it for "Harvelton Only Property".
// The game object installs it; without one every feature is off.
using FeatureQueryFunction = bool (*)(const char* feature);
void SetGameFeatureQuery(FeatureQueryFunction function);
bool QueryGameFeature(const char* feature);

// The unit label that number editors show while they are created (empty: their property's own units). A property
// whose editor is made of other editors sets it around the creation.
const char* GetNumberEditorUnitText();
void SetNumberEditorUnitText(const char* text);

// What a property asks the editor layer to build: the editor of its value, or one of the two controls an array
// shows around its elements (the count with the insert and delete buttons, the add-new button).
enum EPropertyEditorRole : int {
    kEditorForValue = 0,
    kEditorForArrayCount = 1,
    kEditorForArrayAddNew = 2,
};
// The editor layer installs the factory that builds property editors; without one no property has an editor.
// The factory registers what it builds with the object editor and returns it (or null).
using PropertyEditorFactory = CPropertyEditor* (*)(CObjectEditor* editor, CObject* object, CProperty* property,
                                                   CProperty* pageProperty, const CJString& label, int role);
void SetPropertyEditorFactory(PropertyEditorFactory factory);
CPropertyEditor* CreatePropertyEditorThroughFactory(CObjectEditor* editor, CObject* object, CProperty* property,
                                                    CProperty* pageProperty, const CJString& label, int role);

// Adds a button to an object editor's page that runs the command (owned) when pressed; objects offer actions on
// themselves this way ("Play"). The editor layer installs the factory; without one the command is deleted.
using EditorButtonFactory = void (*)(CJWindow* page, const char* title, CCommand* command);
void SetEditorButtonFactory(EditorButtonFactory factory);
void AddEditorButton(CJWindow* page, const char* title, CCommand* command);

// Formats a signed 64-bit integer as decimal text.
void FormatInt64(int64_t value, CJString& out);
