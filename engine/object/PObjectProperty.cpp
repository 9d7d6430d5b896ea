// The owned-object property: its text, binary, tagged and difference forms, default objects, and the data side of
// its editor (class lists and the choose and delete actions).
#include "engine/object/PObjectProperty.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/object/Object.h"

#include <cstdlib>
#include <cstring>

namespace {

// One listener for the whole program; setting a new one replaces the old, and null turns
// notification off.
ObjectDeletedListener g_ObjectDeletedListener = nullptr;

// The longest class name a binary record may carry.
constexpr size_t kMaxBinaryClassNameLength = 1024;

// The short form used for silent streams, which record the error instead of reporting it.
CJString UnknownClassMessage(const CJString& className) {
    CJString message("Tried to use an unknown class ");
    message += className;
    return message;
}

// A text shorter than the suffix is false before Right is called; "BrickABC" against "ABC"
// compares its last three characters.
bool EndsWith(const CJString& text, const char* suffix) {
    const int length = static_cast<int>(std::strlen(suffix));
    return text.GetLength() >= length && text.Right(length).CompareText(suffix) == 0;
}

} // namespace

// Nothing happens for a null object or when no listener is set.
void NotifyObjectDeleted(CObject* object) {
    if (object != nullptr && g_ObjectDeletedListener != nullptr)
        g_ObjectDeletedListener(object);
}

void SetObjectDeletedListener(ObjectDeletedListener listener) {
    g_ObjectDeletedListener = listener;
}

CPObjectProperty::CPObjectProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset,
                                   CClassInfo* baseClass, int32_t kind, CClassInfo* defaultClass, PObjectSetter setter)
    : CProperty(name, nullptr, memberOffset, memberSize, ignoredOffset, kind), m_BaseClass(baseClass),
      m_DefaultClass(defaultClass), m_Setter(setter) {}

// A clone keeps the default text as it is; the class-only result is the reader's, not the description's.
CPObjectProperty::CPObjectProperty(const CPObjectProperty& other)
    : CProperty(other), m_BaseClass(other.m_BaseClass), m_AlternativeClass(other.m_AlternativeClass),
      m_DefaultClass(other.m_DefaultClass), m_DefaultText(other.m_DefaultText), m_Setter(other.m_Setter),
      m_OffersNone(other.m_OffersNone), m_DefaultIsSimple(other.m_DefaultIsSimple),
      m_ClassCanChange(other.m_ClassCanChange), m_InlineMode(other.m_InlineMode), m_WriteName(other.m_WriteName) {}

CProperty* CPObjectProperty::Clone() const {
    return new CPObjectProperty(*this);
}

// An owned object is never written as a single simple value on the property's line.
bool CPObjectProperty::IsSimple() const {
    return false;
}

// Buttons are added only for an owned object shown inline; an empty member or one shown elsewhere
// gets none here.
void CPObjectProperty::AddEditorButtons(CJWindow* page, CObject* object) {
    CObject* owned = GetValue(object);
    if (owned == nullptr || !IsInline(object))
        return;
    owned->AddEditorButtons(page);
    CClassInfo* classInfo = owned->GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        CProperty* property = classInfo->GetProperty(i);
        if (property->IsVisibleInEditor())
            property->AddEditorButtons(page, owned);
    }
}

// A null sourceProperty means the source is laid out like the destination. Three cases: the same
// pointer does nothing (which also keeps a self-copy from deleting the object it would duplicate);
// same class copies in place, keeping the destination's object; otherwise the old object is
// destroyed and the source duplicated, or the member emptied.
void CPObjectProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    const CProperty* from = sourceProperty != nullptr ? sourceProperty : this;
    CObject* sourceObject = from->Member<CObject*>(source);
    CObject*& member = Member<CObject*>(destination);
    if (member == sourceObject)
        return;
    if (member != nullptr && sourceObject != nullptr && member->GetClassInfo() == sourceObject->GetClassInfo()) {
        member->CopyFrom(*sourceObject);
        return;
    }
    DestroyMember(destination);
    member = sourceObject != nullptr ? sourceObject->Duplicate(GetContainer(), GetElementIndex()) : nullptr;
}

// Two empty members are equal; one empty and one present are not.
bool CPObjectProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    const CObject* first = GetValue(a);
    const CObject* second = (propertyOfB != nullptr ? propertyOfB : this)->Member<CObject*>(b);
    if (first == nullptr || second == nullptr)
        return first == second;
    return first->IsEqual(*second);
}

// Writes null without destroying: the storage is not yet initialized, so its old bits are no
// pointer.
void CPObjectProperty::ConstructMember(CObject* object) const {
    Member<CObject*>(object) = nullptr;
}

// The listener hears of the object before it is deleted, while it is still valid.
void CPObjectProperty::DestroyMember(CObject* object) const {
    CObject*& member = Member<CObject*>(object);
    CObject* owned = member;
    if (owned == nullptr)
        return;
    NotifyObjectDeleted(owned);
    // Cleared before the delete: the owned object's destruction may look at its owner again.
    member = nullptr;
    delete owned;
}

// Goes through StoreValue, so a setter, when set, receives the new default; with no default class
// or text the member ends up empty.
void CPObjectProperty::SetDefault(CObject* object) const {
    StoreValue(object, CreateDefaultObject());
}

// The owner pointer over the member slot is typed by the base class and given only when the stream
// carries no references.
void CPObjectProperty::AfterMemberLoad(CObject* object, bool referencesOff) const {
    CObject*& member = Member<CObject*>(object);
    if (member == nullptr)
        return;
    CUntypedCObjectPointer owner(&member, m_BaseClass);
    member->AfterLoad(referencesOff ? &owner : nullptr);
}

// Only the class name goes on the property's line; the object's properties follow as a nested
// block from WriteValue.
void CPObjectProperty::FormatValue(const CObject* object, CJString& out) const {
    const CObject* owned = GetValue(object);
    if (owned != nullptr)
        out = owned->GetClassInfo()->GetName();
    else
        out.Empty();
}

// With no line name and position -1 the line is never treated as claimed.
void CPObjectProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    SetFromText(object, nullptr, text, stream, -1);
}

// With a stream the stream reports; without one the process ends, so callers return null only on
// the stream path.
void CPObjectProperty::ReportInvalidClass(CObjectStream* stream, const CJString& text) const {
    if (stream != nullptr) {
        stream->ReportFatal("Invalid class type", text);
        return;
    }
    FatalDataError("Invalid class type", text.GetText());
    std::exit(-1);
}

// Checks run in order: unknown name, class outside the base class, abstract class. Only an unknown
// name is quiet on a silent stream; the other two are reported even then.
CObject* CPObjectProperty::CreateNamedObject(const CJString& className, CObjectStream* stream) const {
    CClassInfo* classInfo = GetClassInfoList()->FindClass(className);
    const char* baseName = m_BaseClass->GetName();
    CJString text;
    if (classInfo == nullptr) {
        if (stream != nullptr && stream->IsSilent()) {
            stream->SetErrorHere(UnknownClassMessage(className));
            return nullptr;
        }
        text.Format("Tried to use an unknown class \"%s\" for a \"%s\" (%s). Last file opened = \"%s\"",
                    className.GetText(), GetName().GetText(), baseName, CurrentLoadSource.GetText());
        ReportInvalidClass(stream, text);
        return nullptr;
    }
    if (!classInfo->IsKindOf(m_BaseClass)) {
        text.Format("Tried to use a %s for a %s when a %s is expected. Last file opened = \"%s\"", classInfo->GetName(),
                    GetName().GetText(), baseName, CurrentLoadSource.GetText());
        ReportInvalidClass(stream, text);
        return nullptr;
    }
    if (classInfo->IsAbstract()) {
        text.Format("Tried to use the abstract class \"%s\" for a \"%s\" (%s). Last file opened = \"%s\"",
                    classInfo->GetName(), GetName().GetText(), baseName, CurrentLoadSource.GetText());
        ReportInvalidClass(stream, text);
        return nullptr;
    }
    // Creation failure is fatal unless a silent stream is reading, which gets the error recorded
    // instead.
    const bool fatal = stream == nullptr || !stream->IsSilent();
    CObject* created = GetClassInfoList()->CreateObject(classInfo->GetName(), GetContainer(), GetElementIndex(), fatal);
    if (created == nullptr && stream != nullptr)
        stream->SetErrorHere(UnknownClassMessage(className));
    return created;
}

// Example: for property "Shape", a line "Radius" routed here by ClaimsName differs from both the
// name and the old name (compared without case), so it counts as claimed.
void CPObjectProperty::SetFromText(CObject* object, const CJString* lineName, const CJString& value,
                                   CObjectStream* stream, int64_t linePosition) const {
    // A line under another name was routed here by ClaimsName: the owned object is written embedded.
    const bool claimed = lineName != nullptr && lineName->CompareNoCase(GetName()) != 0 &&
                         (GetOldName().IsEmpty() || lineName->CompareNoCase(GetOldName()) != 0);
    CObject*& member = Member<CObject*>(object);

    // On an unclaimed line the value is a class name: empty clears the member, the current class
    // name (any case) keeps the existing object to be read again, any other name replaces it.
    if (!claimed) {
        if (value.IsEmpty()) {
            DestroyMember(object);
            return;
        }
        if (member == nullptr || value.CompareNoCase(member->GetClassInfo()->GetName()) != 0) {
            DestroyMember(object);
            // Class-only mode records the named class (null when unknown), passes over its block
            // and leaves the member empty.
            if (m_ClassOnlyMode) {
                m_ClassRead = GetClassInfoList()->FindClass(value);
                if (stream != nullptr)
                    stream->SkipNestedBlockIfPresent();
                return;
            }
            member = CreateNamedObject(value, stream);
            if (member == nullptr) {
                // The refused object's own lines are passed over, so that they are not read as its owner's.
                if (stream != nullptr)
                    stream->SkipNestedBlockIfPresent();
                return;
            }
        }
    } else if (member == nullptr) {
        // A claimed line with no object yet gets a base-class object with defaults to read into.
        member = m_BaseClass->CreateObject(GetContainer(), GetElementIndex());
        if (member != nullptr)
            member->SetDefaults();
    }

    CObject* owned = member;
    // Covers a failed base-class creation: the block is passed over so that its lines are not read
    // as the owner's.
    if (owned == nullptr) {
        if (stream != nullptr)
            stream->SkipNestedBlockIfPresent();
        return;
    }
    // Defaults are set even on a kept object, so properties missing from the text end up at their
    // defaults, not at their previous values.
    owned->BeforeLoad();
    owned->SetDefaults();
    if (stream != nullptr) {
        // Held for the whole read, so the load source stays extended by the property's name until
        // the owned object is done.
        CLoadSourceScope source(CLoadSourceScope::kExtend, GetName());
        if (claimed) {
            // Back to the claimed line, so that the owned object reads it as one of its own
            // property lines.
            stream->Seek(linePosition);
            owned->ReadText(*stream, true);
            // A line the owned object does not take either is passed over: read again, it would be routed here
            // again, without end.
            if (stream->Tell() == linePosition) {
                CJString skipped;
                stream->ReadLine(skipped);
            }
        } else {
            owned->ReadText(*stream, false);
        }
    }
    // The owned object learns whether the stream carries object references (it then receives no owner pointer).
    if (stream == nullptr || !stream->HasError())
        AfterMemberLoad(object, stream == nullptr || !stream->ReferencesOn());
}

// Written when an object is present, or always when the property is marked to be written even at
// its default.
bool CPObjectProperty::ShouldWrite(const CObject* object) const {
    return GetWriteEvenWhenDefault() || GetValue(object) != nullptr;
}

// A property with a default class or a default text is never default, even when its member is
// empty.
bool CPObjectProperty::IsDefault(const CObject* object) const {
    return m_DefaultClass == nullptr && m_DefaultText.empty() && GetValue(object) == nullptr;
}

void CPObjectProperty::WriteName(const CObject* object, CObjectStream& stream) const {
    if (m_WriteName)
        CProperty::WriteName(object, stream);
}

// An empty line stands for no object; read back by SetFromText, it empties the member.
void CPObjectProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    CObject* owned = GetValue(object);
    if (owned != nullptr)
        owned->WriteText(stream, m_WriteName);
    else
        stream.WriteLine(CJString());
}

// Nothing at all is written for an empty member.
void CPObjectProperty::WriteTaggedValue(const CObject* object, CObjectStream& stream) const {
    if (CObject* owned = GetValue(object))
        owned->WriteTagged(stream);
}

// Layout: counted class name, then the object's own binary form; an empty name means no object, as
// ReadBinary reads it.
void CPObjectProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    CObject* owned = GetValue(object);
    if (owned == nullptr) {
        stream.WriteCountedString("");
        return;
    }
    stream.WriteCountedString(owned->GetClassInfo()->GetName());
    owned->WriteBinary(stream);
}

// The member is emptied first, so any failure before creation leaves it empty.
bool CPObjectProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    DestroyMember(object);
    // Room for class names up to 1024 characters plus the terminator.
    char name[kMaxBinaryClassNameLength + 1];
    if (!stream.ReadCountedString(name, sizeof name))
        return false;
    if (name[0] == '\0')
        return true;
    CObject* created = GetClassInfoList()->CreateObject(name, GetContainer(), GetElementIndex(), !stream.IsSilent());
    if (created == nullptr)
        return false;
    // A record may come from outside: an object outside the base class would be used as one, so the read fails.
    if (!created->IsKindOf(m_BaseClass)) {
        delete created;
        return false;
    }
    // Stored before reading: the member owns the object even when its own read fails.
    Member<CObject*>(object) = created;
    CLoadSourceScope source(CLoadSourceScope::kExtend, GetName());
    return created->ReadBinary(stream);
}

// Flags: present; same class as the reference's object; class is the base class; then the class's
// index in the range 0..count-1. Example: class 5 of 20, no reference, not the base class: true,
// false, false, 5, then the whole object as a delta against null.
void CPObjectProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const {
    CObject* owned = GetValue(object);
    stream.WriteBool(owned != nullptr);
    if (owned == nullptr)
        return;
    CObject* referenceObject = reference != nullptr ? GetValue(reference) : nullptr;
    CClassInfo* classInfo = owned->GetClassInfo();
    const bool sameClass = referenceObject != nullptr && referenceObject->GetClassInfo() == classInfo;
    stream.WriteBool(sameClass);
    if (!sameClass) {
        const bool isBase = classInfo == m_BaseClass;
        stream.WriteBool(isBase);
        if (!isBase) {
            CClassInfoList* classes = GetClassInfoList();
            stream.WriteRangedInt(classes->IndexOf(classInfo), 0, classes->GetCount() - 1);
        }
    }
    owned->WriteDelta(stream, sameClass ? referenceObject : nullptr);
}

// Mirrors WriteToBlockStream; with the same-class flag set the existing member is kept and the
// delta is read into it.
void CPObjectProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    if (!stream.ReadBool()) {
        DestroyMember(object);
        return;
    }
    CObject*& member = Member<CObject*>(object);
    if (!stream.ReadBool()) {
        CClassInfo* classInfo = m_BaseClass;
        if (!stream.ReadBool()) {
            CClassInfoList* classes = GetClassInfoList();
            classInfo = classes->GetAt(stream.ReadRangedInt(0, classes->GetCount() - 1));
        }
        // The old object goes even when the class read is refused.
        DestroyMember(object);
        // A record that names a class outside the base class leaves the member empty rather than mistyped.
        if (classInfo == nullptr || !classInfo->IsKindOf(m_BaseClass))
            return;
        member = classInfo->CreateObject(GetContainer(), GetElementIndex());
    }
    if (member != nullptr)
        member->ReadDelta(stream);
}

// A line named like the base class's property at index 1 is claimed by this property; a null
// property there claims nothing.
bool CPObjectProperty::ClaimsName(const CJString& name) const {
    const CProperty* first = m_BaseClass->GetProperty(1);
    return first != nullptr && name.CompareNoCase(first->GetName()) == 0;
}

void CPObjectProperty::NotifyMember(CObject* object) const {
    if (CObject* owned = GetValue(object))
        owned->NotifyProperties();
}

void CPObjectProperty::AcceptVisitor(CObject* object, CObjectVisitor& visitor) const {
    if (CObject* owned = GetValue(object))
        owned->Accept(visitor);
}

// A setter takes over completely, previous value included; without one, storing the current
// pointer does nothing, so the value is not deleted before it is stored.
void CPObjectProperty::StoreValue(CObject* object, CObject* value) const {
    if (m_Setter != nullptr) {
        m_Setter(object, value);
        return;
    }
    CObject*& member = Member<CObject*>(object);
    if (member == value)
        return;
    DestroyMember(object);
    member = value;
}

// A default class wins over a default text; each call makes a new object, null when neither is
// set.
CObject* CPObjectProperty::CreateDefaultObject() const {
    if (m_DefaultClass != nullptr) {
        CObject* object = m_DefaultClass->CreateObject(GetContainer(), GetElementIndex());
        if (object != nullptr)
            object->SetDefaults();
        return object;
    }
    if (!m_DefaultText.empty())
        return CreateObjectFromMemory(m_DefaultText.data(), m_DefaultText.size());
    return nullptr;
}

// The object is written out as text and not kept, so the caller still owns it; the default class
// is cleared, so the text becomes the only default, and null clears both.
void CPObjectProperty::SetDefaultObject(CObject* object) {
    m_DefaultText.clear();
    m_DefaultIsSimple = false;
    m_DefaultClass = nullptr;
    if (object == nullptr)
        return;
    CObjectStream stream;
    // The written block is detached before the stream closes, copied into the default text and
    // freed; a null block leaves the text empty.
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    object->WriteText(stream, true);
    size_t size = 0;
    uint8_t* block = stream.GetBuf()->DetachBlock(&size);
    stream.Close();
    if (block != nullptr)
        m_DefaultText.assign(block, block + size);
    FreeMemoryBlock(block);
    m_DefaultIsSimple = object->IsSimpleValue();
}

// In any mode other than never or always, an object is shown inline only when present and a simple
// value.
bool CPObjectProperty::IsInline(const CObject* object) const {
    switch (m_InlineMode) {
    case kInlineNever:
        return false;
    case kInlineAlways:
        return true;
    default: {
        const CObject* owned = GetValue(object);
        return owned != nullptr && owned->IsSimpleValue();
    }
    }
}

// The dynamic block found for this property is read as an object holding the member at this
// property's offset; null when no block exists.
CObject* CPObjectProperty::GetDynamicObject(const CObject* object) const {
    const void* block = object->FindDynamicValue(this);
    return block != nullptr ? GetValue(static_cast<const CObject*>(block)) : nullptr;
}

// Ownership passes to the caller: the slot is emptied with no notification or delete.
CObject* CPObjectProperty::TakeDynamicObject(CObject* object) const {
    void* block = object->FindDynamicValue(this);
    if (block == nullptr)
        return nullptr;
    CObject*& member = Member<CObject*>(static_cast<CObject*>(block));
    CObject* owned = member;
    member = nullptr;
    return owned;
}

// Creates the dynamic block when missing, then stores as for an ordinary member.
void CPObjectProperty::SetDynamicObject(CObject* object, CObject* value) const {
    StoreValue(static_cast<CObject*>(object->GetOrCreateDynamicValue(this)), value);
}

// The alternative class serves unless more is asked for or none is set.
CClassInfo* CPObjectProperty::GetEditorRootClass(bool more) const {
    return m_AlternativeClass != nullptr && !more ? m_AlternativeClass : m_BaseClass;
}

// "ABC" is stripped before "Base": "ShapeABC" gives "Shape", "BrushBase" gives "Brush",
// "ThingBaseABC" gives "Thing".
CJString CPObjectProperty::GetStrippedClassWord(const CClassInfo* root) {
    CJString word = root->GetDisplayName();
    if (EndsWith(word, "ABC"))
        word.SetLength(word.GetLength() - 3);
    if (EndsWith(word, "Base"))
        word.SetLength(word.GetLength() - 4);
    return word;
}

// Appends in class-list order without emptying out first; abstract and unselectable classes are
// left out.
void CPObjectProperty::CollectOfferedClasses(CClassInfo* root, CDynamicArray<CClassInfo*>& out) {
    CClassInfoList* classes = GetClassInfoList();
    for (int i = 0, n = classes->GetCount(); i < n; ++i) {
        CClassInfo* classInfo = classes->GetAt(i);
        if (!classInfo->IsAbstract() && classInfo->IsSelectable() && classInfo->IsKindOf(root))
            out.Append(classInfo);
    }
}

// "Color" with property "color" stays "Color"; "Light" with "Color" gives "Light Color".
CJString CPObjectProperty::MakeInlineLabel(const CJString& label, const CJString& propertyName) {
    if (label.CompareNoCase(propertyName) == 0)
        return label;
    CJString text(label);
    text += " ";
    text += propertyName;
    return text;
}

// A null class or a failed creation changes nothing and returns null; otherwise the new object
// starts from defaults, takes the previous object's values and replaces it.
CObject* CPObjectProperty::ChangeClass(CObject* object, CClassInfo* classInfo) const {
    CObject* created = classInfo != nullptr ? classInfo->CreateObject(GetContainer(), GetElementIndex()) : nullptr;
    if (created == nullptr)
        return nullptr;
    created->SetDefaults();
    if (const CObject* previous = GetValue(object))
        created->CopyFrom(*previous);
    StoreValue(object, created);
    return created;
}

// The listener hears of the current object here; when StoreValue then deletes it, DestroyMember
// tells the listener again. Inline, the value is reset to the default object rather than emptied.
void CPObjectProperty::DeleteValue(CObject* object, bool editorInline) const {
    NotifyObjectDeleted(GetValue(object));
    if (editorInline)
        SetDefault(object);
    else
        StoreValue(object, nullptr);
}
