// The common part of every property: name and group splitting, the kind rules, and the base behaviour of the
// virtual operations that most property types keep (text lines, tags, value blocks).
#include "engine/object/Property.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/Object.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// The three hooks start null, and each function below checks for null before calling one. Until
// something is installed, features read as off, no editor is built, and button commands are
// deleted.
FeatureQueryFunction g_FeatureQuery = nullptr;
PropertyEditorFactory g_EditorFactory = nullptr;
EditorButtonFactory g_ButtonFactory = nullptr;

} // namespace

void SetGameFeatureQuery(FeatureQueryFunction function) {
    g_FeatureQuery = function;
}

// The check short-circuits, so with no query installed the function pointer is never called and
// every feature answers false.
bool QueryGameFeature(const char* feature) {
    return g_FeatureQuery != nullptr && g_FeatureQuery(feature);
}

void SetPropertyEditorFactory(PropertyEditorFactory factory) {
    g_EditorFactory = factory;
}

CPropertyEditor* CreatePropertyEditorThroughFactory(CObjectEditor* editor, CObject* object, CProperty* property,
                                                    CProperty* pageProperty, const CJString& label, int role) {
    // The factory is skipped when none is installed or there is no object editor for it to
    // register the new editor with.
    if (g_EditorFactory == nullptr || editor == nullptr)
        return nullptr;
    return g_EditorFactory(editor, object, property, pageProperty, label, role);
}

void SetEditorButtonFactory(EditorButtonFactory factory) {
    g_ButtonFactory = factory;
}

void AddEditorButton(CJWindow* page, const char* title, CCommand* command) {
    // This call owns the command. When nothing can take it, it is deleted here rather than leaked.
    // Otherwise ownership passes to the factory.
    if (g_ButtonFactory == nullptr || page == nullptr) {
        delete command;
        return;
    }
    g_ButtonFactory(page, title, command);
}

void FormatInt64(int64_t value, CJString& out) {
    // PRId64 gives the right printf conversion for int64_t on each platform; for example, -5
    // becomes "-5".
    out.Format("%" PRId64, value);
}

// The registered offset and value size start equal to the member's own offset and size, until
// SetRegisteredMember widens them for arrays. A debug kind turns off both text and binary saving.
CProperty::CProperty(const char* name, const char* units, size_t memberOffset, size_t memberSize,
                     size_t /*ignoredOffset*/, int32_t kind)
    : m_MemberOffset(memberOffset), m_MemberSize(memberSize), m_SavedInText(kind != kPropertyDebug),
      m_SavedInBinary(kind != kPropertyDebug), m_RegisteredOffset(memberOffset), m_ValueSize(memberSize), m_Kind(kind),
      m_UnitsText(units) {
    // A null name is treated as an empty one.
    const char* text = name != nullptr ? name : "";
    const char* slash = std::strchr(text, '/');
    // Only the first slash splits the name: "Sound/Volume" gives group "Sound" and name "Volume",
    // while "A/B/C" gives group "A" and name "B/C". Only ungrouped debug properties are put in
    // "Debug".
    if (slash != nullptr) {
        m_Group.Assign(text, static_cast<int>(slash - text));
        m_Name = slash + 1;
    } else {
        m_Name = text;
        if (kind == kPropertyDebug)
            m_Group = "Debug";
    }
    // The copy holds the bare name after the split, not the "Group/Name" text.
    m_NameCopy = m_Name;
}

CProperty::CProperty(const CProperty& other) = default;

CProperty::~CProperty() = default;

CPropertyEditor* CProperty::CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                         const CJString& label) {
    return CreatePropertyEditorThroughFactory(editor, object, this, pageProperty, label, kEditorForValue);
}

void CProperty::AddEditorButtons(CJWindow*, CObject*) {}

void CProperty::ConstructMember(CObject*) const {}

void CProperty::DestroyMember(CObject*) const {}

void CProperty::AfterMemberLoad(CObject*, bool) const {}

void CProperty::SetFromText(CObject* object, const CJString*, const CJString& value, CObjectStream* stream,
                            int64_t) const {
    // The base ignores the line name and position and simply parses the value text.
    ParseValue(object, value, stream);
}

bool CProperty::ShouldWrite(const CObject*) const {
    return true;
}

bool CProperty::IsDefault(const CObject*) const {
    return false;
}

void CProperty::WriteName(const CObject*, CObjectStream& stream) const {
    stream.WriteString(m_Name);
    // Writes "Name=" with no line end; WriteValue then supplies the value and ends the line.
    stream.WriteText("=");
}

void CProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    CJString text;
    FormatValue(object, text);
    stream.WriteLine(text);
}

CJString CProperty::MakeTagName(const char* name) {
    CJString tag(name);
    // For example, "Is It On?" becomes "Is_It_On_". Any other characters stay as they are.
    tag.ReplaceChar(' ', '_');
    tag.ReplaceChar('?', '_');
    tag.ReplaceChar('&', '_');
    tag.ReplaceChar('\'', '_');
    return tag;
}

void CProperty::WriteTagged(const CObject* object, CObjectStream& stream) const {
    // The tag comes from the bare name, so the output is <Tag>value</Tag> followed by a line end.
    CJString tag = MakeTagName(m_Name.GetText());
    stream.WriteText("<");
    stream.WriteString(tag);
    stream.WriteText(">");
    WriteTaggedValue(object, stream);
    stream.WriteText("</");
    stream.WriteString(tag);
    stream.NewLine(">");
}

void CProperty::WriteTaggedValue(const CObject* object, CObjectStream& stream) const {
    CJString text;
    FormatValue(object, text);
    stream.WriteString(text);
}

void CProperty::WriteToBlockStream(const CObject*, CBlockStream&, const CObject*) const {}

void CProperty::ReadFromBlockStream(CObject*, CBlockStream&) const {}

const uint32_t* CProperty::GetBitMask() const {
    return nullptr;
}

bool CProperty::ClaimsName(const CJString&) const {
    return false;
}

void CProperty::NotifyMember(CObject*) const {}

void CProperty::AcceptVisitor(CObject*, CObjectVisitor&) const {}

void* CProperty::AllocateValue() const {
    // The trailing () zero-fills the block. Blocks from this allocator must go back through
    // FreeValue, which frees them as uint8_t arrays.
    return new uint8_t[m_MemberSize]();
}

void CProperty::FreeValue(void* block) const {
    delete[] static_cast<uint8_t*>(block);
}

void* CProperty::AllocateValueArray(size_t count) const {
    return new uint8_t[count * m_MemberSize]();
}

void CProperty::FreeValueArray(void* block) const {
    delete[] static_cast<uint8_t*>(block);
}

void CProperty::CopyValueBytes(void* destination, const void* source) const {
    // The copy covers the registered value size, which for arrays spans the whole member, not just
    // the count. memmove allows the source and destination to overlap.
    std::memmove(destination, source, m_ValueSize);
}

void CProperty::AddNamedValue(double, const char*) {}

bool CProperty::RemoveFrom(CObject* object) const {
    return object->RemoveDynamicValue(this);
}

bool CProperty::HasValueIn(const CObject* object) const {
    return object->HasDynamicValue(this);
}

bool CProperty::IsWrittenTo(const CObjectStream& stream) const {
    // The flag used depends on whether the stream has object references turned on.
    return stream.ReferencesOn() ? m_InReferenceStreams : m_InPlainStreams;
}

bool CProperty::IsVisibleInEditor() const {
    // Kind 4 depends on the feature query, so it is hidden when no query is installed. Kinds 1 to
    // 3 and any unlisted value are shown.
    switch (m_Kind) {
    case kPropertyHidden:
    case kPropertyDebug:
        return false;
    case kPropertyHarveltonOnly:
        return QueryGameFeature("Harvelton Only Property");
    default:
        return true;
    }
}

void CProperty::RegisterOn(CClassInfo* classInfo, int32_t value) {
    classInfo->RegisterDynamicProperty(this, value);
}

namespace {
// The setter maps null to "", so readers always get a valid string to test for emptiness.
const char* g_NumberEditorUnitText = "";
} // namespace

const char* GetNumberEditorUnitText() {
    return g_NumberEditorUnitText;
}

void SetNumberEditorUnitText(const char* text) {
    g_NumberEditorUnitText = text != nullptr ? text : "";
}
