// The list property's conversions between an item index and the item's name in object files, binary records and
// block streams, with the not-found handling (fatal report, fall back to the default, or an error recorded by a
// stream that collects missing references).
#include "engine/object/ListProperty.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/object/Object.h"
#include "engine/object/VirtualArray.h"

namespace {

// A binary record may name an item of at most this many characters.
constexpr size_t kMaxBinaryItemNameLength = 255;

} // namespace

// Named as the load source while the default item name is parsed or looked up, so that a report
// about a missing default item names the program instead of a file.
const char* const CListPropertyABC::kBuiltInDefaultReferrer =
    "(the name is the program's built-in default value, not read from a file)";

CListPropertyABC::CListPropertyABC(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset,
                                   int32_t kind, const char* defaultItemName, ListIndexSetter setter,
                                   uint8_t editorOption)
    : CProperty(name, nullptr, memberOffset, memberSize, ignoredOffset, kind), m_DefaultItemName(defaultItemName),
      m_EditorOption(editorOption), m_Setter(setter) {}

// With a setter the member is written only if the setter itself writes it; every load, copy and
// default below goes through here, so a setter sees each of them.
void CListPropertyABC::StoreIndex(CObject* object, int32_t index) const {
    if (m_Setter != nullptr)
        m_Setter(object, index);
    else
        Member<int32_t>(object) = index;
}

// Never reports, so ShouldWrite can call it during saving; -1 comes both from a missing list and
// from a default name the list lacks.
int32_t CListPropertyABC::FindDefaultIndex(const CObject* object) const {
    if (!HasDefaultItemName())
        return 0;
    CVirtualArray* list = GetList(object);
    return list != nullptr ? list->Find(m_DefaultItemName) : -1;
}

// Takes the list rather than the object so that IsDefault and ParseValue can pass the list they
// already fetched.
int32_t CListPropertyABC::FindDefaultIndexOrFatal(CVirtualArray* list) const {
    if (!HasDefaultItemName())
        return 0;
    return list != nullptr ? list->FindOrFatal(m_DefaultItemName) : -1;
}

// Copies the index, not the name, so both properties must index the same list; the source member
// is read raw as an int32, while the destination goes through its setter.
void CListPropertyABC::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    StoreIndex(destination, *static_cast<const int32_t*>(sourceProperty->GetMemberAddress(source)));
}

bool CListPropertyABC::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return GetIndex(a) == *static_cast<const int32_t*>(propertyOfB->GetMemberAddress(b));
}

// Without a name the member is written directly and any setter is skipped. With a name it is
// parsed like file text with no stream, so a default name the list lacks ends in FindOrFatal.
void CListPropertyABC::SetDefault(CObject* object) const {
    if (!HasDefaultItemName()) {
        Member<int32_t>(object) = 0;
        return;
    }
    CLoadSourceScope referrer(kBuiltInDefaultReferrer);
    ParseValue(object, CJString(m_DefaultItemName), nullptr);
}

// Uses the fatal lookup, unlike ShouldWrite; the scope makes a report name the built-in default as
// its referrer.
bool CListPropertyABC::IsDefault(const CObject* object) const {
    if (!HasDefaultItemName())
        return GetIndex(object) == 0;
    CLoadSourceScope referrer(kBuiltInDefaultReferrer);
    return GetIndex(object) == FindDefaultIndexOrFatal(GetList(object));
}

// When the default name is missing from the list the default index is -1, so every valid index is
// written.
bool CListPropertyABC::ShouldWrite(const CObject* object) const {
    return GetIndex(object) != FindDefaultIndex(object) || GetWriteEvenWhenDefault();
}

// Leaves the text empty when there is no list, the list is empty or the index is out of range, so
// an index of -1 formats as "".
void CListPropertyABC::FormatValue(const CObject* object, CJString& out) const {
    out.Empty();
    CVirtualArray* list = GetList(object);
    if (list == nullptr)
        return;
    const int count = list->GetCount();
    // Compared unsigned, so that "no item" (-1) is never a valid index.
    if (count <= 0 || static_cast<uint32_t>(GetIndex(object)) >= static_cast<uint32_t>(count))
        return;
    const CJString name = list->GetItemNameString(GetIndex(object));
    if (m_ShowLastPart)
        SplitPath(name, nullptr, &out);
    else
        out = name;
}

// Tries, in order: blank text, the wide search, the character search, the fallback to the default,
// then the not-found handling. Blank text stores index 0, not the default item.
void CListPropertyABC::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    if (text.IsAllWhitespace()) {
        StoreIndex(object, 0);
        return;
    }
    // Appends ":" and the property name to the load source, so any report below names the file,
    // object and property.
    CLoadSourceScope referrer(CLoadSourceScope::kExtend, GetName());
    CVirtualArray* list = GetList(object);
    int32_t index = list != nullptr ? list->Find(text) : -1;
    // Code tables answer only the character search.
    if (index == -1 && list != nullptr && !text.IsWide())
        index = list->Find(text.GetText());
    // Only reached when both searches failed; a default name the list also lacks stops the program
    // here.
    if (index == -1 && m_FallBackToDefault)
        index = FindDefaultIndexOrFatal(list);
    if (index == -1 && list != nullptr) {
        // A silent stream records the error and lets loading go on, with -1 stored below; a list
        // that can do without items takes FindOrFatal instead, even from a silent stream.
        if (stream != nullptr && stream->IsSilent() && !list->CanDoWithoutItems()) {
            // Said in a player's words: which file is missing, where the game looked, and (from the stream) the
            // file and line that needed it.
            CJString message("The file \"");
            message += text;
            message += "\" is missing";
            const CJString listName = list->GetListName();
            if (listName.IsNotEmpty()) {
                message += " from the game's ";
                message += listName;
            }
            const char* folder = list->GetFolder();
            if (folder != nullptr && *folder != 0)
                message.AppendFormat(" (looked for in \"%s\")", folder);
            stream->SetFormatErrorHere(message);
        } else {
            index = list->FindOrFatal(text);
        }
    }
    // Stores -1 as well, for example when there is no list at all.
    StoreIndex(object, index);
}

// Writes the formatted name, so ShowLastPart applies and an index out of range writes an empty
// string.
void CListPropertyABC::WriteBinary(const CObject* object, CObjectStream& stream) const {
    CJString name;
    FormatValue(object, name);
    stream.WriteCountedString(name.GetText());
}

// Fails only when the counted string cannot be read into the 256-byte buffer; a name the list
// lacks stores -1 without any report, unlike ParseValue.
bool CListPropertyABC::ReadBinary(CObject* object, CObjectStream& stream) const {
    char name[kMaxBinaryItemNameLength + 1];
    if (!stream.ReadCountedString(name, sizeof(name)))
        return false;
    CLoadSourceScope referrer(CLoadSourceScope::kExtend, GetName());
    CVirtualArray* list = GetList(object);
    StoreIndex(object, list != nullptr ? list->Find(name) : -1);
    return true;
}

// Without a list nothing is written, and ReadFromBlockStream likewise reads nothing, which keeps
// the two sides in step.
void CListPropertyABC::WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject*) const {
    if (CVirtualArray* list = GetList(object))
        stream.WriteListIndex(GetIndex(object), *list);
}

void CListPropertyABC::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    if (CVirtualArray* list = GetList(object))
        StoreIndex(object, stream.ReadListIndex(*list));
}

// Only an index inside the list loads its item, so -1 and stale indices are skipped.
void CListPropertyABC::NotifyMember(CObject* object) const {
    CVirtualArray* list = GetList(object);
    const int32_t index = GetIndex(object);
    if (list != nullptr && index >= 0 && index < list->GetCount())
        list->LoadWithReferences(index);
}

// Hands over the raw index, -1 included.
void CListPropertyABC::AcceptVisitor(CObject* object, CObjectVisitor& visitor) const {
    visitor.OnListValue(GetIndex(object), this, object);
}

// The dynamic value block is read as an object whose member at this property's offset holds the
// index.
int32_t CListPropertyABC::GetDynamicIndex(const CObject* object) const {
    if (const void* block = object->FindDynamicValue(this))
        return GetIndex(static_cast<const CObject*>(block));
    return FindDefaultIndex(object);
}

// StoreIndex gets the block, not the object, so a setter is called with the block as its object.
void CListPropertyABC::SetDynamicIndex(CObject* object, int32_t index) const {
    StoreIndex(static_cast<CObject*>(object->GetOrCreateDynamicValue(this)), index);
}

CListProperty::CListProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset,
                             CVirtualArray* list, int32_t kind, const char* defaultItemName, ListIndexSetter setter,
                             uint8_t editorOption)
    : CListPropertyABC(name, memberOffset, memberSize, ignoredOffset, kind, defaultItemName, setter, editorOption),
      m_List(list) {}

// The default copy shares the list and item filter pointers with the original.
CProperty* CListProperty::Clone() const {
    return new CListProperty(*this);
}

// Every object gets the same list, whatever object is passed.
CVirtualArray* CListProperty::GetList(const CObject*) const {
    return m_List;
}
