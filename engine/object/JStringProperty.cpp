// The text property: construction and destruction of the string member (and its translation), its text form with
// "multi-line" blocks for texts that span lines, its counted-string binary form and its block-stream form.
#include "engine/object/JStringProperty.h"

#include "engine/files/BlockStream.h"
#include "engine/files/Localization.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr const char* kMultiLineMarker = "multi-line";

CJString* StringsAt(CObject* object, const CProperty& property) {
    return static_cast<CJString*>(property.GetMemberAddress(object));
}

// Arrays of values keep their element count in front of the strings.
size_t* ArrayHeader(void* block) {
    return static_cast<size_t*>(block) - 1;
}

} // namespace

CJStringProperty::CJStringProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                                   const char* defaultText, Setter setter)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_DefaultText(defaultText), m_Setter(setter) {}

CJStringProperty::CJStringProperty(ELocalized, const char* name, size_t offset, size_t size, size_t ignored,
                                   int32_t kind, const char* defaultText, Setter setter)
    : CJStringProperty(name, offset, size, ignored, kind, defaultText, setter) {
    m_Localized = true;
}

CProperty* CJStringProperty::Clone() const {
    return new CJStringProperty(*this);
}

void CJStringProperty::ConstructMember(CObject* object) const {
    CJString* strings = StringsAt(object, *this);
    for (size_t i = 0; i < GetStringsPerValue(); ++i)
        new (&strings[i]) CJString();
}

void CJStringProperty::DestroyMember(CObject* object) const {
    // Left as valid empty strings: a class that declares the member as CJStrings destroys them once more.
    CJString* strings = StringsAt(object, *this);
    for (size_t i = 0; i < GetStringsPerValue(); ++i) {
        strings[i].~CJString();
        new (&strings[i]) CJString();
    }
}

void CJStringProperty::Retranslate(CObject* object) const {
    if (!m_Localized)
        return;
    CJString* strings = StringsAt(object, *this);
    strings[1] = strings[0];
    LocalizeString(strings[1]);
}

const CJString& CJStringProperty::GetTranslatedText(const CObject* object) const {
    const CJString* strings = static_cast<const CJString*>(GetMemberAddress(object));
    return m_Localized ? strings[1] : strings[0];
}

void CJStringProperty::SetDefault(CObject* object) const {
    Member<CJString>(object) = m_DefaultText;
    Retranslate(object);
}

bool CJStringProperty::IsDefault(const CObject* object) const {
    return Member<CJString>(object).Compare(m_DefaultText) == 0;
}

bool CJStringProperty::ShouldWrite(const CObject* object) const {
    return GetWriteEvenWhenDefault() || Member<CJString>(object).IsNotEmpty();
}

bool CJStringProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return Member<CJString>(a).Compare(*static_cast<const CJString*>(propertyOfB->GetMemberAddress(b))) == 0;
}

void CJStringProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    const CJString* sourceStrings = static_cast<const CJString*>(sourceProperty->GetMemberAddress(source));
    const CJString text(sourceStrings[0]);
    // A copy (an undo step, a duplicate) shows what its source shows: the translation goes with the text, and the
    // localisation table is not asked again. A text being typed is copied at every keystroke, and each of its
    // beginnings would otherwise become an entry of a developer's table.
    const auto* sourceText = dynamic_cast<const CJStringProperty*>(sourceProperty);
    if (m_Localized && m_Setter == nullptr && sourceText != nullptr && sourceText->IsLocalized()) {
        CJString* strings = StringsAt(destination, *this);
        strings[0] = text;
        strings[1] = sourceStrings[1];
        return;
    }
    if (m_Setter != nullptr)
        m_Setter(destination, text);
    else
        Member<CJString>(destination) = text;
    Retranslate(destination);
}

void CJStringProperty::FormatValue(const CObject* object, CJString& out) const {
    out = Member<CJString>(object);
}

namespace {

// The line count of the counted block form ("multi-line 3"), which texts holding a line that is only "}" are
// written in; -1 for any other text.
int CountedMultiLineCount(const CJString& text) {
    const int markerLength = static_cast<int>(std::strlen(kMultiLineMarker));
    if (text.GetLength() <= markerLength + 1 || text.Left(markerLength).CompareNoCase(kMultiLineMarker) != 0 ||
        text.GetText()[markerLength] != ' ')
        return -1;
    int64_t count = 0;
    for (const char* p = text.GetText() + markerLength + 1; *p; ++p) {
        if (*p < '0' || *p > '9' || count > 100000000)
            return -1;
        count = count * 10 + (*p - '0');
    }
    return static_cast<int>(count);
}

// True when a line of the text, without the white space around it, is "}": the plain block would end there.
bool HasClosingBraceLine(const CJString& text) {
    const char* p = text.GetText();
    for (;;) {
        const char* end = std::strchr(p, '\n');
        const char* last = end ? end : p + std::strlen(p);
        while (p < last && IsWhitespaceChar(*p))
            ++p;
        const char* stop = last;
        while (stop > p && IsWhitespaceChar(stop[-1]))
            --stop;
        if (stop - p == 1 && *p == '}')
            return true;
        if (!end)
            return false;
        p = end + 1;
    }
}

} // namespace

void CJStringProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    CJString& member = Member<CJString>(object);
    const int counted = stream != nullptr ? CountedMultiLineCount(text) : -1;
    if ((text.CompareNoCase(kMultiLineMarker) != 0 && counted < 0) || stream == nullptr) {
        member = text;
    } else {
        CJString value;
        CJString line;
        // The "{" line carries nothing.
        stream->ReadLine(line);
        bool first = true;
        for (int read = 0; counted < 0 || read < counted; ++read) {
            if (!stream->ReadLine(line))
                break;
            if (counted < 0) {
                CJString trimmed(line);
                trimmed.TrimLeft();
                trimmed.TrimRight();
                if (trimmed.CompareText("}") == 0)
                    break;
            }
            if (!first)
                value += "\n";
            value += line;
            first = false;
        }
        // The counted form still closes its block with a "}" line.
        if (counted >= 0)
            stream->SkipClosingBraceLine();
        member = value;
    }
    member.FromPortableText();
    Retranslate(object);
}

void CJStringProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    const CJString& member = Member<CJString>(object);
    // A one-line text that reads like the start of a block is written as a block too: on its own line it would be
    // taken for the start of one and swallow the lines after it.
    if (member.FindChar('\n') < 0 && member.CompareNoCase(kMultiLineMarker) != 0 && CountedMultiLineCount(member) < 0) {
        stream.WriteLine(member);
        return;
    }
    // The text's own lines start at the beginning of their lines, so that they read back exactly.
    const bool indenting = stream.GetIndenting();
    CJString narrow(member);
    narrow.MakeNarrow();
    if (HasClosingBraceLine(narrow)) {
        // A line that is only "}" would end the plain block early: the block says how many lines it holds.
        int lines = 1;
        for (const char* p = narrow.GetText(); (p = std::strchr(p, '\n')) != nullptr; ++p)
            ++lines;
        CJString marker;
        marker.Format("%s %d", kMultiLineMarker, lines);
        stream.WriteText(marker.GetText());
    } else {
        stream.WriteText(kMultiLineMarker);
    }
    stream.SetIndenting(false);
    stream.NewLine();
    stream.NewLine("{");
    stream.WriteLine(member);
    stream.WriteText("}");
    stream.SetIndenting(indenting);
    stream.NewLine();
}

void CJStringProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    const CJString& member = Member<CJString>(object);
    stream.WriteCountedString(member.IsWide() ? member.ToPortableText().GetText() : member.GetText());
}

bool CJStringProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    CJString& member = Member<CJString>(object);
    const uint32_t length = static_cast<uint32_t>(stream.ReadInt32());
    const int64_t left = stream.GetSize() - stream.Tell();
    if (left < 0 || length > static_cast<uint64_t>(left) || length > 0x7FFFFFFF) {
        errno = ERANGE;
        return false;
    }
    if (length == 0) {
        member.Empty();
        Retranslate(object);
        return true;
    }
    CJString text;
    char* buffer = text.GetBufferDiscard(static_cast<int>(length));
    if (stream.Read(buffer, length) != length) {
        errno = ERANGE;
        return false;
    }
    text.SetLength(static_cast<int>(length));
    member = std::move(text);
    member.FromPortableText();
    Retranslate(object);
    return true;
}

void CJStringProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject*) const {
    stream.WriteString(Member<CJString>(object));
}

void CJStringProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    CJString text;
    if (!stream.ReadString(text))
        return;
    Member<CJString>(object) = std::move(text);
    Retranslate(object);
}

void* CJStringProperty::AllocateValueArray(size_t count) const {
    const size_t stringCount = count * GetStringsPerValue();
    void* raw = ::operator new(sizeof(size_t) + stringCount * sizeof(CJString));
    *static_cast<size_t*>(raw) = stringCount;
    CJString* strings = reinterpret_cast<CJString*>(static_cast<size_t*>(raw) + 1);
    for (size_t i = 0; i < stringCount; ++i)
        new (&strings[i]) CJString();
    return strings;
}

void CJStringProperty::FreeValueArray(void* block) const {
    if (block == nullptr)
        return;
    size_t* header = ArrayHeader(block);
    CJString* strings = static_cast<CJString*>(block);
    for (size_t i = 0; i < *header; ++i)
        strings[i].~CJString();
    ::operator delete(header);
}

const CJString& CJStringProperty::GetDynamicText(const CObject* object) const {
    if (const void* block = object->FindDynamicValue(this))
        return GetText(static_cast<const CObject*>(block));
    return m_DefaultText;
}

void CJStringProperty::SetFromEditorText(CObject* object, const CJString& text) const {
    // What the user types is the text itself, never one to translate: it is shown as typed, and the localisation
    // table (with its file) never hears of it.
    CJString* strings = StringsAt(object, *this);
    strings[0] = text;
    strings[0].FromPortableText();
    if (m_Localized)
        strings[1] = strings[0];
}

CJStringProperty* GetCommentProperty() {
    static CJStringProperty* property = [] {
        auto* made = new CJStringProperty("Comment", 0, sizeof(CJString), 0);
        CDynamicPropertyRegistrar(CObject::SGetClassInfo(), made, 0);
        return made;
    }();
    return property;
}

namespace {
CStartupCall g_RegisterCommentProperty([](CStartupCall*) { GetCommentProperty(); });
} // namespace
