// The "Dynamic Properties" line: the number of values, then a nested block with one line per value.
#include "engine/object/DynamicPropertyProperty.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"

namespace {

// A dynamic value block stands in for an object: the property's member offset addresses the value in it.
CObject* AsObject(void* block) {
    return static_cast<CObject*>(block);
}

// The longest dynamic property name a binary record may carry.
constexpr size_t kMaxBinaryNameLength = 1024;

// Values of never-saved properties (such as the register of self-nulling pointers that aim at the object) belong
// to the running object, not to its description: they are not counted, written, compared, copied or replaced.
bool IsDescribed(const CProperty* property) {
    return property->IsSavedInText();
}

// Only described values count, and this count drives FormatValue, ShouldWrite, IsDefault, the
// binary header and the block-stream flag, so an object whose only values are never-saved ones is
// written and compared as having none.
size_t CountDescribedValues(const CObject* object) {
    size_t count = 0;
    for (size_t i = 0, n = object->GetDynamicValueCount(); i < n; ++i)
        count += IsDescribed(object->GetDynamicValueProperty(i)) ? 1 : 0;
    return count;
}

void DeleteDescribedValues(CObject* object) {
    // Walks from the last index down, so a removal can only touch indices the loop has already
    // passed and no value is skipped.
    for (size_t i = object->GetDynamicValueCount(); i-- > 0;) {
        const CProperty* property = object->GetDynamicValueProperty(i);
        if (IsDescribed(property))
            object->RemoveDynamicValue(property);
    }
}

} // namespace

// The member is the object's m_DynamicValues pointer; ConstructMember sets it directly, and every
// other method reaches the values only through the object's dynamic-value accessors.
CDynamicPropertyProperty::CDynamicPropertyProperty()
    : CProperty("Dynamic Properties", nullptr, PROPERTY_MEMBER(CObject, m_DynamicValues), kPropertyNormal) {}

CProperty* CDynamicPropertyProperty::Clone() const {
    return new CDynamicPropertyProperty(*this);
}

bool CDynamicPropertyProperty::IsSimple() const {
    return false;
}

// The page property and label passed in are not used: each value's own property is handed in as
// its page property with its own name as label, and nullptr is returned because this property has
// no editor of its own.
CPropertyEditor* CDynamicPropertyProperty::CreateEditor(CObjectEditor* editor, CObject* object, CProperty*,
                                                        const CJString&) {
    for (size_t i = 0, n = object->GetDynamicValueCount(); i < n; ++i) {
        auto* property = const_cast<CProperty*>(object->GetDynamicValueProperty(i));
        if (property->IsVisibleInEditor())
            property->CreateEditor(editor, AsObject(object->GetDynamicValueBlock(i)), property, property->GetName());
    }
    return nullptr;
}

// The destination loses only its described values first, so its never-saved values survive the
// copy; a value whose block AddDynamicValue does not supply (null) is skipped.
void CDynamicPropertyProperty::CopyValue(CObject* destination, const CObject* source, const CProperty*) const {
    DeleteDescribedValues(destination);
    for (size_t i = 0, n = source->GetDynamicValueCount(); i < n; ++i) {
        const CProperty* property = source->GetDynamicValueProperty(i);
        if (!IsDescribed(property))
            continue;
        void* block = destination->AddDynamicValue(property);
        if (block != nullptr)
            property->CopyValue(AsObject(block), AsObject(source->GetDynamicValueBlock(i)), property);
    }
}

// Comparing the counts first catches values that only b has: a with {X} and b with {X, Y} gives 1
// against 2 and false before the loop, which then finds each of a's values in b by property.
bool CDynamicPropertyProperty::IsEqual(const CObject* a, const CObject* b, const CProperty*) const {
    if (CountDescribedValues(a) != CountDescribedValues(b))
        return false;
    for (size_t i = 0, n = a->GetDynamicValueCount(); i < n; ++i) {
        const CProperty* property = a->GetDynamicValueProperty(i);
        if (!IsDescribed(property))
            continue;
        void* other = b->FindDynamicValue(property);
        if (other == nullptr || !property->IsEqual(AsObject(a->GetDynamicValueBlock(i)), AsObject(other), property))
            return false;
    }
    return true;
}

// No store exists until a value is added.
void CDynamicPropertyProperty::ConstructMember(CObject* object) const {
    object->m_DynamicValues = nullptr;
}

// Unlike SetDefault, this deletes every value, never-saved ones included.
void CDynamicPropertyProperty::DestroyMember(CObject* object) const {
    object->DeleteDynamicValues();
}

void CDynamicPropertyProperty::SetDefault(CObject* object) const {
    DeleteDescribedValues(object);
}

// Forwarded to every value, never-saved ones too, since they are not filtered here.
void CDynamicPropertyProperty::AfterMemberLoad(CObject* object, bool referencesOff) const {
    for (size_t i = 0; i < object->GetDynamicValueCount(); ++i)
        object->GetDynamicValueProperty(i)->AfterMemberLoad(AsObject(object->GetDynamicValueBlock(i)), referencesOff);
}

// No values give empty text rather than "0"; three described values give "3".
void CDynamicPropertyProperty::FormatValue(const CObject* object, CJString& out) const {
    const size_t count = CountDescribedValues(object);
    if (count == 0)
        out.Empty();
    else
        out.Format("%d", static_cast<int>(count));
}

// The text is the count written by WriteValue; a count of 0 or a missing stream means no block
// follows. The line skipped before the loop is where WriteValue puts "{", and reading ends at "}",
// at an unknown name that the object's ReadProperty refuses, or at a stream error.
void CDynamicPropertyProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    DeleteDescribedValues(object);
    if (text.ToInt() == 0 || stream == nullptr)
        return;
    CDynamicPropertyRegistry* registry = object->GetClassInfo()->GetDynamicPropertyRegistry();
    CJString line;
    stream->ReadNextLine(line);
    while (stream->ReadLine(line)) {
        line.TrimLeft();
        if (line.IsEmpty())
            continue;
        if (line.GetAt(0) == '}')
            break;
        const int equals = line.FindChar('=');
        // Lines without '=' are passed over, not treated as errors.
        if (equals < 0)
            continue;
        const CJString name = line.Left(equals);
        const CJString value = line.Mid(equals + 1);
        // Registry names get a value block created on demand and parse into it; other names go to
        // the object's ordinary property reading.
        if (CProperty* property = registry->FindByName(name))
            property->ParseValue(AsObject(object->GetOrCreateDynamicValue(property)), value, stream);
        else if (!object->ReadProperty(name, value, *stream))
            return;
        if (stream->HasError())
            return;
    }
}

bool CDynamicPropertyProperty::ShouldWrite(const CObject* object) const {
    return CountDescribedValues(object) > 0;
}

bool CDynamicPropertyProperty::IsDefault(const CObject* object) const {
    return CountDescribedValues(object) == 0;
}

// An object with no described values writes a plain "0" with no braces, which ParseValue reads as
// nothing to follow. Otherwise the count, then "{", the indented name and value lines, and "}".
void CDynamicPropertyProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    const size_t count = object->GetDynamicValueCount();
    if (CountDescribedValues(object) == 0) {
        stream.WriteLine(CJString("0"));
        return;
    }
    CJString text;
    FormatValue(object, text);
    stream.NewLine(text.GetText());
    stream.NewLine("{");
    stream.Indent();
    for (size_t i = 0; i < count; ++i) {
        const CProperty* property = object->GetDynamicValueProperty(i);
        const CObject* block = AsObject(object->GetDynamicValueBlock(i));
        // A value is left out when it is not saved in text, not meant for this stream, unnamed, or
        // does not want writing; with references on, values at their default are left out too.
        if (!property->IsSavedInText() || !property->IsWrittenTo(stream) || property->GetName().IsEmpty() ||
            !property->ShouldWrite(block))
            continue;
        if (stream.ReferencesOn() && property->IsDefault(block))
            continue;
        property->WriteName(block, stream);
        property->WriteValue(block, stream);
    }
    stream.Unindent();
    stream.NewLine("}");
}

// The layout is an int32 count, then for each described value its counted-string name and its own
// binary data; ReadBinary reads exactly this.
void CDynamicPropertyProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    stream.WriteInt32(static_cast<int32_t>(CountDescribedValues(object)));
    for (size_t i = 0, count = object->GetDynamicValueCount(); i < count; ++i) {
        const CProperty* property = object->GetDynamicValueProperty(i);
        if (!IsDescribed(property))
            continue;
        stream.WriteCountedString(property->GetName().GetText());
        property->WriteBinary(AsObject(object->GetDynamicValueBlock(i)), stream);
    }
}

// Unlike the text form, an unknown name fails the whole read instead of falling back to ordinary
// properties; a count of 0 or less reads nothing and returns true.
bool CDynamicPropertyProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    DeleteDescribedValues(object);
    const int32_t count = stream.ReadInt32();
    CDynamicPropertyRegistry* registry = object->GetClassInfo()->GetDynamicPropertyRegistry();
    // Room for kMaxBinaryNameLength characters plus the terminator.
    char name[kMaxBinaryNameLength + 1];
    for (int32_t i = 0; i < count; ++i) {
        if (!stream.ReadCountedString(name, sizeof name))
            return false;
        CProperty* property = registry->FindByName(name);
        if (property == nullptr)
            return false;
        if (!property->ReadBinary(AsObject(object->GetOrCreateDynamicValue(property)), stream))
            return false;
    }
    return true;
}

// A single bool is written; ReadFromBlockStream empties the store only when it reads false.
void CDynamicPropertyProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject*) const {
    stream.WriteBool(CountDescribedValues(object) > 0);
}

// A store that the other side has is kept (its values were not sent); one it lacks is emptied.
void CDynamicPropertyProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    if (!stream.ReadBool())
        DeleteDescribedValues(object);
}

// Forwarded to every value, never-saved ones included.
void CDynamicPropertyProperty::NotifyMember(CObject* object) const {
    for (size_t i = 0; i < object->GetDynamicValueCount(); ++i)
        object->GetDynamicValueProperty(i)->NotifyMember(AsObject(object->GetDynamicValueBlock(i)));
}

void CDynamicPropertyProperty::AcceptVisitor(CObject* object, CObjectVisitor& visitor) const {
    for (size_t i = 0; i < object->GetDynamicValueCount(); ++i)
        object->GetDynamicValueProperty(i)->AcceptVisitor(AsObject(object->GetDynamicValueBlock(i)), visitor);
}
