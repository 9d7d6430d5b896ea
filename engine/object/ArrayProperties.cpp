// The value and object array properties: resizing with their capacity rules, the text block and flat forms, the
// binary form, the block-stream difference form of value arrays, and the element walks of loading, notification,
// visiting and editing.
#include "engine/object/ArrayProperties.h"

#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/files/ReadChecks.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/MemoryPool.h"
#include "engine/object/Object.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/VirtualArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// How a resize moves elements: whether it grows, by how many elements, and where they are inserted or removed
// (a position outside the array means the end).
struct CCountChange {
    // Picks where a resize acts. When growing, new elements go in at `at`; when shrinking, `moved`
    // elements are removed starting at `at`. A position below zero or past `lastAt` becomes
    // `lastAt`, which keeps `at + moved` within the old count. For example, old 5, new 3, at -1
    // gives moved 2 and at 3, removing elements 3 and 4. Old 3, new 5, at 10 gives moved 2 and at
    // 3, appending two.
    CCountChange(int32_t oldCount, int32_t newCount, int32_t at)
        : m_Growing(newCount > oldCount), m_Moved(m_Growing ? newCount - oldCount : oldCount - newCount) {
        // Growing can insert at any slot up to the old end. Shrinking can start no later than the
        // new count, or the removed run would pass the old end.
        const int32_t lastAt = m_Growing ? oldCount : newCount;
        m_At = (at < 0 || at > lastAt) ? lastAt : at;
    }
    // True when the count rises; false when it falls (an unchanged count never reaches here).
    bool m_Growing;
    // Always positive: the difference between the two counts.
    int32_t m_Moved;
    int32_t m_At;
};

// Resizing runs for every appended element while data load, so it is timed.
CPerformanceMonitor& SetCountMonitor() {
    // A function-local static, so it is made on first use and shared by both array kinds.
    static CPerformanceMonitor monitor("ArrayProperty_SetCount");
    return monitor;
}
// Times only the resizes that allocate a new block, nested inside the SetCount span.
CPerformanceMonitor& ReallocMonitor() {
    static CPerformanceMonitor monitor("ArrayProperty_SetCount_Realloc");
    return monitor;
}

// The longest element name the binary form stores, with its terminator.
constexpr size_t kBinaryNameBuffer = 256;
// The least a text element can take: a key, "=" and a line break. Binary elements take at least one byte and
// named binary entries at least their 4-byte name length.
constexpr int64_t kMinimumTextElementBytes = 2;
// Unnamed binary elements are checked against one byte each, so a count can be at most the bytes
// left in the file.
constexpr int64_t kMinimumBinaryElementBytes = 1;
constexpr int64_t kMinimumNamedBinaryBytes = 4;
// A binary object record starts with its marker and class version, 4 bytes each.
constexpr int64_t kMinimumObjectBinaryBytes = 8;

// Reads a signed integer member of 1, 2 or 8 bytes at its own width. Every other size is read as 4
// bytes. memcpy is used so the member need not be aligned. Values are sign-extended, so a 1-byte
// count holding 200 reads as -56.
int64_t ReadSizedInteger(const void* address, size_t size) {
    switch (size) {
    case 1:
        return *static_cast<const int8_t*>(address);
    case 2: {
        int16_t value;
        std::memcpy(&value, address, sizeof value);
        return value;
    }
    case 8: {
        int64_t value;
        std::memcpy(&value, address, sizeof value);
        return value;
    }
    default: {
        int32_t value;
        std::memcpy(&value, address, sizeof value);
        return value;
    }
    }
}

// Writes the value truncated to the member's width, with the same 4-byte fallback for unlisted
// sizes as ReadSizedInteger, so the two agree on every size.
void WriteSizedInteger(void* address, size_t size, int64_t value) {
    switch (size) {
    case 1:
        *static_cast<int8_t*>(address) = static_cast<int8_t>(value);
        break;
    case 2: {
        const auto narrow = static_cast<int16_t>(value);
        std::memcpy(address, &narrow, sizeof narrow);
        break;
    }
    case 8:
        std::memcpy(address, &value, sizeof value);
        break;
    default: {
        const auto narrow = static_cast<int32_t>(value);
        std::memcpy(address, &narrow, sizeof narrow);
        break;
    }
    }
}

// Fits a 64-bit count into [0, INT32_MAX]. A negative count becomes 0, and a doubled capacity of
// 3000000000 becomes 2147483647.
int32_t ClampCount(int64_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

// Reads the next line with its leading tabs, spaces and line-break characters removed; false at the end.
bool ReadStrippedLine(CObjectStream& stream, CJString& line) {
    // The line comes from the stream's own ReadLine; only the stripping is added here.
    if (!stream.ReadLine(line))
        return false;
    // Counts the leading whitespace characters. A line made only of them becomes empty, which the
    // block readers take as the end of the block.
    int skip = 0;
    while (skip < line.GetLength()) {
        const char c = static_cast<char>(line.GetAt(skip));
        if (c != '\t' && c != ' ' && c != '\r' && c != '\n')
            break;
        ++skip;
    }
    // The string is rebuilt only when there is something to strip.
    if (skip > 0)
        line = line.Mid(skip);
    return true;
}

// False on an empty line, so callers need not check the length first.
bool StartsWith(const CJString& line, char c) {
    return line.GetLength() > 0 && static_cast<char>(line.GetAt(0)) == c;
}

// Case-insensitive. A line keyed by the property's old name also matches, but only when an old
// name is set; an empty old name matches nothing.
bool NameMatches(const CProperty* property, const CJString& name) {
    return name.CompareNoCase(property->GetName()) == 0 ||
           (property->GetOldName().IsNotEmpty() && name.CompareNoCase(property->GetOldName()) == 0);
}

// Lower-cases the element name for the editor's add-new title; "Wheel" becomes "<new wheel slot>".
CJString MakeAddNewTitleOf(const char* name) {
    CJString lower(name);
    lower.MakeLower();
    CJString title;
    title.Format("<new %s slot>", lower.GetText());
    return title;
}

// Arrays of arrays have no element storage: asking for one is a fault of the program, not of the data.
[[noreturn]] void ReportArrayOfArrays(const CJString& name) {
    // Formats the message with the array property's name, so the failing declaration can be found.
    CJString text;
    text.Format("The array property \"%s\" was asked for an array of values, but arrays can not be array "
                "elements.  This is a bug in the programming.",
                name.GetText());
    // exit follows the fatal report, so the function never returns whatever FatalDataError does,
    // as [[noreturn]] requires.
    FatalDataError("Programming BUG", text.GetText());
    std::exit(-1);
}

// An object read from an object-array block is handed the owner pointer that matches nothing, as every object
// read from a plain file is.
void CallAfterLoad(CObject* element, bool referencesOff) {
    // With references on, the element gets a null owner pointer.
    if (!referencesOff) {
        element->AfterLoad(nullptr);
        return;
    }
    // The wrapper points at this local null pointer and lives only for the AfterLoad call.
    CObject* unused = nullptr;
    CUntypedCObjectPointer owner(&unused, GetClassThatCanNotBeConstructedOrDerivedFromInfo());
    element->AfterLoad(&owner);
}

// Everything after the first "=" of a line, and the key before it; false when the line has no "=".
bool SplitLine(const CJString& line, CJString& key, CJString& value) {
    // Splits at the first '=' only, so "Name=a=b" gives key "Name" and value "a=b". Without an
    // '=', key and value are left as they were.
    const int equals = line.FindChar('=');
    if (equals < 0)
        return false;
    key = line.Left(equals);
    value = line.Mid(equals + 1);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Shared part

CArrayPropertyBase::CArrayPropertyBase(const char* name, size_t countOffset, size_t countSize, size_t capacityOffset,
                                       size_t capacitySize, size_t dataOffset, size_t dataSize, int32_t kind,
                                       CCodeTableList* names)
    : CProperty(name, nullptr, countOffset, countSize, countOffset, kind), m_CapacityOffset(capacityOffset),
      m_CapacitySize(capacitySize), m_DataOffset(dataOffset), m_DataSize(dataSize), m_Names(names),
      m_EditorControls(names == nullptr) {}

// An array's single-line value is its element count, as written by "%d".
void CArrayPropertyBase::FormatValue(const CObject* object, CJString& out) const {
    out.Format("%d", GetCount(object));
}

// Arrays can not be elements of a value array, so asking an array property for element storage
// always ends the program.
void* CArrayPropertyBase::AllocateValueArray(size_t) const {
    ReportArrayOfArrays(GetName());
}

// Same as AllocateValueArray: always fatal.
void CArrayPropertyBase::FreeValueArray(void*) const {
    ReportArrayOfArrays(GetName());
}

// The count member may be 1, 2, 4 or 8 bytes wide. Whatever it holds is clamped to [0, INT32_MAX].
int32_t CArrayPropertyBase::GetCount(const CObject* object) const {
    return ClampCount(ReadSizedInteger(GetMemberAddress(object), GetMemberSize()));
}

// Without a capacity member the storage holds exactly the count, so the count is the capacity.
int32_t CArrayPropertyBase::GetCapacity(const CObject* object) const {
    if (!HasCapacityMember())
        return GetCount(object);
    // The capacity member sits at its own offset in the object and is clamped like the count.
    return ClampCount(ReadSizedInteger(reinterpret_cast<const char*>(object) + m_CapacityOffset, m_CapacitySize));
}

// The count is always written. The capacity is written only where the object has a member for it.
void CArrayPropertyBase::StoreCountAndCapacity(CObject* object, int32_t count, int32_t capacity) const {
    WriteSizedInteger(GetMemberAddress(object), GetMemberSize(), count);
    if (HasCapacityMember())
        WriteSizedInteger(reinterpret_cast<char*>(object) + m_CapacityOffset, m_CapacitySize, capacity);
}

// The data member holds a pointer; it is copied out bytewise, like the count.
void* CArrayPropertyBase::GetData(const CObject* object) const {
    void* data;
    std::memcpy(&data, reinterpret_cast<const char*>(object) + m_DataOffset, sizeof data);
    return data;
}

void CArrayPropertyBase::SetData(CObject* object, void* data) const {
    std::memcpy(reinterpret_cast<char*>(object) + m_DataOffset, &data, sizeof data);
}

// Element addresses are the data pointer plus index times the stride; for example, stride 12 and
// index 3 give byte 36. The offset is computed in size_t.
void* CArrayPropertyBase::GetElement(CObject* object, int32_t index) const {
    return static_cast<char*>(GetData(object)) + static_cast<size_t>(index) * m_Stride;
}

const void* CArrayPropertyBase::GetElement(const CObject* object, int32_t index) const {
    return static_cast<const char*>(GetData(object)) + static_cast<size_t>(index) * m_Stride;
}

// Zero when the array has no name table; unnamed arrays take this as "no fixed slots".
int32_t CArrayPropertyBase::GetNameCount() const {
    return m_Names != nullptr ? m_Names->GetCount() : 0;
}

// Case-insensitive linear search through the name table. The index found is also the element
// index, since a named array holds one element per name. -1 on a miss or without a table.
int32_t CArrayPropertyBase::FindElementName(const CJString& name) const {
    for (int32_t i = 0, n = GetNameCount(); i < n; ++i)
        if (name.CompareNoCase(m_Names->GetItemName(i)) == 0)
            return i;
    return -1;
}

// Null when there is no name table.
const char* CArrayPropertyBase::GetElementName(int32_t index) const {
    return m_Names != nullptr ? m_Names->GetItemName(index) : nullptr;
}

// For example, the prefix "Wheels" gives "Wheels Count".
CJString CArrayPropertyBase::MakeCountLabel(const CJString& prefix) {
    CJString label;
    label.Format("%s Count", prefix.GetText());
    return label;
}

// The bytes left are never taken as negative. Each element takes at least minimumBytes, so the
// count may be at most left / minimumBytes; dividing avoids overflowing count * minimumBytes. For
// example, 100 bytes left at 2 bytes each allow 50 elements. On failure the error is set at the
// stream's current position.
bool CArrayPropertyBase::CheckCount(CObjectStream& stream, int64_t count, int64_t minimumBytes) const {
    const int64_t left = std::max<int64_t>(stream.GetSize() - stream.Tell(), 0);
    // A negative count fails here, as the first condition is false.
    if (count >= 0 && count <= left / minimumBytes)
        return true;
    CJString message;
    if (count < 0)
        message.Format("The array \"%s\" in \"%s\" declares a negative number of elements (%lld)", GetName().GetText(),
                       CurrentLoadSource.GetText(), static_cast<long long>(count));
    else
        message.Format("The array \"%s\" in \"%s\" declares %lld elements, more than the %lld bytes left in the file "
                       "can hold",
                       GetName().GetText(), CurrentLoadSource.GetText(), static_cast<long long>(count),
                       static_cast<long long>(left));
    stream.SetErrorHere(message);
    return false;
}

// Leading whitespace is trimmed, and the line only has to start with '{'. A missing line also
// reports the file as corrupt.
bool CArrayPropertyBase::ReadBlockOpening(CObjectStream& stream) const {
    CJString line;
    if (stream.ReadNextLine(line)) {
        line.TrimLeft();
        if (StartsWith(line, '{'))
            return true;
    }
    CJString message;
    message.Format("Corrupt file \"%s\": the array \"%s\" is missing its opening '{'", CurrentLoadSource.GetText(),
                   GetName().GetText());
    stream.SetErrorHere(message);
    return false;
}

// Either key is accepted case-insensitively: value arrays write "Item Count" and object arrays
// write "Array Count".
bool CArrayPropertyBase::IsCountKey(const CJString& key) {
    return key.CompareNoCase("Item Count") == 0 || key.CompareNoCase("Array Count") == 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Value arrays

CPropertyArrayProperty::CPropertyArrayProperty(const char* name, size_t countOffset, size_t countSize, size_t,
                                               size_t dataOffset, size_t dataSize, size_t, CProperty* element,
                                               int32_t kind, CCodeTableList* names)
    : CArrayPropertyBase(name, countOffset, countSize, 0, 0, dataOffset, dataSize, kind, names), m_Element(element) {
    m_Element->SetElementFlag(false);
    // This constructor passes no capacity member (offset and size 0), so the storage always holds
    // exactly the count. The stride is the element property's value size and is used for every
    // element address.
    m_Stride = m_Element->GetValueSize();
}

CPropertyArrayProperty::CPropertyArrayProperty(const char* name, size_t countOffset, size_t countSize, size_t,
                                               size_t capacityOffset, size_t capacitySize, size_t, size_t dataOffset,
                                               size_t dataSize, size_t, size_t registeredOffset, size_t valueSize,
                                               size_t, const char* memberName, bool pooled, CProperty* element,
                                               int32_t kind, CCodeTableList* names)
    : CArrayPropertyBase(name, countOffset, countSize, capacityOffset, capacitySize, dataOffset, dataSize, kind, names),
      m_Element(element), m_Pooled(pooled) {
    // Unlike the first constructor, this one has a capacity member and may take element storage
    // from the memory pool.
    SetRegisteredMember(registeredOffset, valueSize, memberName);
    m_Element->SetElementFlag(false);
    // The stride is taken only after the element property is set up, from its value size.
    m_Stride = m_Element->GetValueSize();
}

// The element property is cloned, not shared, because each array property deletes its own element
// property on destruction.
CPropertyArrayProperty::CPropertyArrayProperty(const CPropertyArrayProperty& other)
    : CArrayPropertyBase(other), m_Element(other.m_Element->Clone()), m_Pooled(other.m_Pooled),
      m_WriteCount(other.m_WriteCount), m_BlockForm(other.m_BlockForm), m_ItemLine(other.m_ItemLine) {}

CPropertyArrayProperty::~CPropertyArrayProperty() {
    delete m_Element;
}

CProperty* CPropertyArrayProperty::Clone() const {
    return new CPropertyArrayProperty(*this);
}

// Nothing is allocated for a capacity of zero or less, so an empty array has a null data pointer.
// Unpooled storage comes from the element property's own array allocator.
void* CPropertyArrayProperty::AllocateElements(int32_t capacity) const {
    if (capacity <= 0)
        return nullptr;
    const size_t bytes = static_cast<size_t>(capacity) * m_Stride;
    if (!m_Pooled)
        return m_Element->AllocateValueArray(static_cast<size_t>(capacity));
    // Pool blocks are not cleared; element constructors may expect zeroed memory as the element allocator gives.
    void* block = PoolAlloc(bytes);
    std::memset(block, 0, bytes);
    return block;
}

// Pooled blocks are returned with their size, so capacity must be the one the block was allocated
// with; SetCount and DestroyMember pass the old capacity for that reason.
void CPropertyArrayProperty::FreeElements(void* block, int32_t capacity) const {
    if (block == nullptr)
        return;
    if (m_Pooled)
        PoolFree(block, static_cast<size_t>(capacity) * m_Stride);
    else
        m_Element->FreeValueArray(block);
}

// Every slot a resize creates is first constructed and then set to the element's default value.
void CPropertyArrayProperty::ConstructDefault(void* element) const {
    m_Element->ConstructMember(static_cast<CObject*>(element));
    m_Element->SetDefault(static_cast<CObject*>(element));
}

void CPropertyArrayProperty::DestroyElement(void* element) const {
    m_Element->DestroyMember(static_cast<CObject*>(element));
}

// Resizes to count (negative becomes 0), inserting or removing at `at`. Without a capacity member,
// or when exact is set, the new capacity is exactly the new count. Otherwise it doubles the count
// when out of room, cuts back to count + count/16 when the count falls below a sixteenth of a
// capacity above 20, and else keeps the capacity. For example, capacity 10 growing to 11 gives 22;
// capacity 320 falling to 19 gives 20.
void CPropertyArrayProperty::SetCount(CObject* object, int32_t count, int32_t at, bool exact) const {
    CPerformanceMonitorSpan span(SetCountMonitor());
    const int32_t oldCount = GetCount(object);
    const int32_t newCount = std::max(count, 0);
    // An unchanged count returns before any allocation, even if exact asks for a tight block.
    if (newCount == oldCount)
        return;
    const CCountChange change(oldCount, newCount, at);
    const bool growing = change.m_Growing;
    const int32_t moved = change.m_Moved;
    at = change.m_At;

    const int32_t oldCapacity = GetCapacity(object);
    int64_t newCapacity = newCount;
    if (HasCapacityMember() && !exact) {
        if (newCount < oldCapacity / 16 && oldCapacity > 20)
            newCapacity = newCount + newCount / 16;
        else if (oldCapacity < newCount)
            newCapacity = 2 * static_cast<int64_t>(newCount);
        else
            newCapacity = oldCapacity;
    }
    // Doubling is done in 64 bits and then clamped, so counts near INT32_MAX do not overflow.
    const int32_t capacity = ClampCount(newCapacity);

    char* data = static_cast<char*>(GetData(object));
    auto element = [this](char* base, int32_t index) { return base + static_cast<size_t>(index) * m_Stride; };
    // Elements are moved inside the old block only when the capacity is unchanged. Without a
    // capacity member the capacity follows the count, so every change there goes through
    // reallocation.
    if (capacity == oldCapacity && HasCapacityMember()) {
        if (growing) {
            // The tail is moved from the back so that overlapping moves do not overwrite unread
            // elements. For example, inserting 2 at 1 into 4 elements copies 3 to 5, 2 to 4 and 1
            // to 3. The freed slots 1 and 2 are then constructed afresh.
            for (int32_t i = oldCount - 1; i >= at; --i)
                m_Element->CopyValueBytes(element(data, i + moved), element(data, i));
            for (int32_t i = at; i < at + moved; ++i)
                ConstructDefault(element(data, i));
        } else {
            // Removed elements are destroyed first, then the tail is copied down from the front.
            // The slots from the new count upward are not destroyed, since their values now live
            // in the lower slots.
            for (int32_t i = at; i < at + moved; ++i)
                DestroyElement(element(data, i));
            for (int32_t i = at + moved; i < oldCount; ++i)
                m_Element->CopyValueBytes(element(data, i - moved), element(data, i));
        }
    } else {
        // A new block is allocated (null for capacity 0). The head is copied, the tail is shifted,
        // and inserted slots are constructed or removed ones destroyed. Only after everything has
        // been read out is the old block freed with its old capacity and replaced. Shrinking to 0
        // destroys every element and copies nothing.
        CPerformanceMonitorSpan reallocation(ReallocMonitor());
        char* block = static_cast<char*>(AllocateElements(capacity));
        for (int32_t i = 0; i < at; ++i)
            m_Element->CopyValueBytes(element(block, i), element(data, i));
        if (growing) {
            for (int32_t i = at; i < oldCount; ++i)
                m_Element->CopyValueBytes(element(block, i + moved), element(data, i));
            for (int32_t i = at; i < at + moved; ++i)
                ConstructDefault(element(block, i));
        } else {
            for (int32_t i = at; i < at + moved; ++i)
                DestroyElement(element(data, i));
            for (int32_t i = at + moved; i < oldCount; ++i)
                m_Element->CopyValueBytes(element(block, i - moved), element(data, i));
        }
        FreeElements(data, oldCapacity);
        SetData(object, block);
    }
    // Count and capacity are stored last, so GetCount and GetCapacity report the old values during
    // the moves.
    StoreCountAndCapacity(object, newCount, capacity);
}

// The element's address is taken after SetCount, because the resize may move the whole block; a
// pointer taken before it could be left dangling.
void* CPropertyArrayProperty::AppendElement(CObject* object) const {
    const int32_t count = GetCount(object);
    SetCount(object, count + 1);
    return GetElement(object, count);
}

// Hands the element property this array's container and element index. Returns false when the
// element property is itself one of the class's registered properties, true otherwise.
bool CPropertyArrayProperty::PrepareElementProperty(CClassInfo* classInfo) const {
    m_Element->SetContainer(GetContainer(), GetElementIndex());
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i)
        if (classInfo->GetProperty(i) == m_Element)
            return false;
    return true;
}

CPropertyEditor* CPropertyArrayProperty::CreateEditor(CObjectEditor* editor, CObject* object, CProperty*,
                                                      const CJString& label) {
    // The count display and the add-new button come from the editor layer; every element gets its own
    // property's editor.
    CPropertyEditor* top = nullptr;
    // Editor controls exist only for arrays without a name table, so a named array shows no count
    // editor and no add-new button, and the returned editor is null.
    if (HasEditorControls())
        top =
            CreatePropertyEditorThroughFactory(editor, object, this, this, MakeCountLabel(label), kEditorForArrayCount);
    // Each element's editor is built on the element's address with this array as its owner.
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        m_Element->CreateEditor(editor, static_cast<CObject*>(GetElement(object, i)), this, MakeElementLabel(i));
    if (HasEditorControls())
        CreatePropertyEditorThroughFactory(editor, object, this, this, CJString(), kEditorForArrayAddNew);
    return top;
}

// Named slots read "<element name> <slot name>". Unnamed elements read "<array name> <number>",
// counting from 1, so index 0 is "Wheels 1".
CJString CPropertyArrayProperty::MakeElementLabel(int32_t index) const {
    CJString label;
    if (m_Names != nullptr)
        label.Format("%s %s", m_Element->GetName().GetText(), GetElementName(index));
    else
        label.Format("%s %d", GetName().GetText(), index + 1);
    return label;
}

CJString CPropertyArrayProperty::MakeAddNewTitle() const {
    return MakeAddNewTitleOf(m_Element->GetName().GetText());
}

// A new member starts empty: null data, with count and capacity zero, and nothing allocated.
void CPropertyArrayProperty::ConstructMember(CObject* object) const {
    SetData(object, nullptr);
    StoreCountAndCapacity(object, 0, 0);
}

// The capacity is read before the count and capacity are zeroed, because FreeElements needs it to
// return a pooled block.
void CPropertyArrayProperty::DestroyMember(CObject* object) const {
    const int32_t count = GetCount(object);
    const int32_t capacity = GetCapacity(object);
    for (int32_t i = 0; i < count; ++i)
        DestroyElement(GetElement(object, i));
    StoreCountAndCapacity(object, 0, 0);
    FreeElements(GetData(object), capacity);
    SetData(object, nullptr);
}

// Clearing first destroys every element. A named array then gets one default element per name.
void CPropertyArrayProperty::SetDefault(CObject* object) const {
    SetCount(object, 0);
    if (m_Names != nullptr)
        SetCount(object, GetNameCount());
}

// Copies only from another value array; any other source property leaves the destination
// unchanged. The destination is resized to the source's count, and each element is copied through
// the element property with the source's element property.
void CPropertyArrayProperty::CopyValue(CObject* destination, const CObject* source,
                                       const CProperty* sourceProperty) const {
    const auto* from = dynamic_cast<const CPropertyArrayProperty*>(sourceProperty);
    if (from == nullptr)
        return;
    const int32_t count = from->GetCount(source);
    SetCount(destination, count);
    for (int32_t i = 0; i < count; ++i)
        m_Element->CopyValue(static_cast<CObject*>(GetElement(destination, i)),
                             static_cast<const CObject*>(from->GetElement(source, i)), from->m_Element);
}

// A property of another kind, or a different count, is never equal. Otherwise the elements are
// compared in order.
bool CPropertyArrayProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    const auto* other = dynamic_cast<const CPropertyArrayProperty*>(propertyOfB);
    if (other == nullptr)
        return false;
    const int32_t count = GetCount(a);
    if (count != other->GetCount(b))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!m_Element->IsEqual(static_cast<const CObject*>(GetElement(a, i)),
                                static_cast<const CObject*>(other->GetElement(b, i)), other->m_Element))
            return false;
    return true;
}

// Empty arrays are left out of files unless the property is set to be written even at its default.
bool CPropertyArrayProperty::ShouldWrite(const CObject* object) const {
    return GetCount(object) != 0 || GetWriteEvenWhenDefault();
}

// In flat form the array writes no name of its own; each element line carries its own name.
void CPropertyArrayProperty::WriteName(const CObject* object, CObjectStream& stream) const {
    if (m_BlockForm)
        CProperty::WriteName(object, stream);
}

// The count line is written only for unnamed arrays with count writing on and more than one
// element. m_ItemLine, when set, comes before every element. Named elements are written as "<slot
// name>=<value>", and default ones are skipped when the stream omits defaults. Unnamed elements
// use the element property's own name and value.
void CPropertyArrayProperty::WriteElementLines(const CObject* object, CObjectStream& stream) const {
    const int32_t count = GetCount(object);
    if (m_Names == nullptr && m_WriteCount && count > 1) {
        CJString line;
        line.Format("%s=%d", "Item Count", count);
        stream.NewLine(line.GetText());
    }
    for (int32_t i = 0; i < count; ++i) {
        const auto* element = static_cast<const CObject*>(GetElement(object, i));
        if (m_ItemLine != nullptr)
            stream.NewLine(m_ItemLine);
        if (m_Names != nullptr) {
            if (stream.GetOmitDefaults() && m_Element->IsDefault(element))
                continue;
            stream.WriteText(GetElementName(i));
            stream.WriteText("=");
            m_Element->WriteValue(element, stream);
        } else {
            m_Element->WriteName(element, stream);
            m_Element->WriteValue(element, stream);
        }
    }
}

// Flat form writes the element lines at the current level. Block form wraps them in an "Array"
// line and a braced, indented block.
void CPropertyArrayProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    if (!m_BlockForm) {
        WriteElementLines(object, stream);
        return;
    }
    stream.NewLine("Array");
    stream.NewLine("{");
    stream.Indent();
    WriteElementLines(object, stream);
    stream.Unindent();
    stream.NewLine("}");
}

// Parsing goes through SetFromText with no line name, so a value of "Array" reads a block.
void CPropertyArrayProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    SetFromText(object, nullptr, text, stream, -1);
}

// Without a stream the text is a count, and atoi makes non-numeric text 0. A block is read only
// when the line belongs to this property (no name or a matching name) and its value is "Array",
// compared without case.
void CPropertyArrayProperty::SetFromText(CObject* object, const CJString* lineName, const CJString& value,
                                         CObjectStream* stream, int64_t linePosition) const {
    if (stream == nullptr) {
        SetCount(object, std::atoi(value.GetText()));
        return;
    }
    const bool ownName = lineName == nullptr || NameMatches(this, *lineName);
    if (!ownName || value.CompareNoCase("Array") != 0) {
        // A flat-form line. A named element is set in place: the array holds exactly one element per name.
        const int32_t named = (m_Names != nullptr && lineName != nullptr) ? FindElementName(*lineName) : -1;
        // A line named after a slot sets that slot's value in place, so repeated lines overwrite
        // rather than append.
        if (named >= 0) {
            m_Element->ParseValue(static_cast<CObject*>(GetElement(object, named)), value, stream);
            return;
        }
        // An unknown name in a named array is ignored, since it has no slot to go to.
        if (m_Names != nullptr)
            return;
        // An unnamed array grows by one element for each line, which goes to the element property
        // with its own line name and position.
        auto* element = static_cast<CObject*>(AppendElement(object));
        m_Element->SetFromText(element, lineName, value, stream, linePosition);
        return;
    }
    ReadBlock(object, *stream);
}

// An unnamed array is emptied before the block. A named array keeps its slots and values, and the
// file overwrites only the slots it names.
void CPropertyArrayProperty::ReadBlock(CObject* object, CObjectStream& stream) const {
    if (m_Names == nullptr)
        SetCount(object, 0);
    if (!ReadBlockOpening(stream))
        return;
    int depth = 0;
    int32_t read = 0;
    CJString line;
    CJString key;
    CJString text;
    // Reading stops at the end of the stream, at an empty or whitespace-only line, or at a stream
    // error. Lines with no "=" are skipped.
    while (ReadStrippedLine(stream, line) && line.IsNotEmpty() && !stream.HasError()) {
        // Nested braces are counted so that only the '}' at depth 0 closes the array; the lines
        // between them are still read as key=value lines.
        if (StartsWith(line, '{')) {
            ++depth;
            continue;
        }
        if (StartsWith(line, '}')) {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        if (!SplitLine(line, key, text))
            continue;
        if (IsCountKey(key)) {
            // A named array keeps one element per name whatever count a file declares.
            if (m_Names != nullptr)
                continue;
            // The declared count is parsed as 64 bits (non-numeric text gives 0) and checked
            // against the bytes left and the read cap before it can size the array.
            const int64_t declared = std::strtoll(text.GetText(), nullptr, 10);
            if (!CheckCount(stream, declared, kMinimumTextElementBytes) || !CheckArrayReadCap(this, declared, stream))
                return;
            SetCount(object, static_cast<int32_t>(declared));
        } else if (m_Names != nullptr) {
            // Slot names that are unknown, or whose index lies past the current count, are
            // ignored.
            const int32_t index = FindElementName(key);
            if (index >= 0 && index < GetCount(object))
                m_Element->ParseValue(static_cast<CObject*>(GetElement(object, index)), text, &stream);
        } else if (NameMatches(m_Element, key)) {
            // Elements are placed in file order, whatever count was declared; `read` counts them
            // for the final trim.
            const int32_t index = read++;
            // A count declared after some elements must not leave the element being read outside the array.
            if (GetCount(object) < index + 1)
                SetCount(object, index + 1);
            m_Element->ParseValue(static_cast<CObject*>(GetElement(object, index)), text, &stream);
        }
    }
    // A declared count larger than the elements read is cut back; for example, "Item Count=5"
    // followed by three element lines leaves 3.
    if (m_Names == nullptr && read < GetCount(object))
        SetCount(object, read);
}

// A named array claims its slot names; an unnamed one claims its element property's name. In flat
// form it also claims any name the element property claims.
bool CPropertyArrayProperty::ClaimsName(const CJString& name) const {
    if (m_Names != nullptr) {
        if (FindElementName(name) >= 0)
            return true;
    } else if (name.CompareNoCase(m_Element->GetName()) == 0) {
        return true;
    }
    return !m_BlockForm && m_Element->ClaimsName(name);
}

// Adds nothing for the array itself: each element is written through the element property, in
// order.
void CPropertyArrayProperty::WriteTagged(const CObject* object, CObjectStream& stream) const {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        m_Element->WriteTagged(static_cast<const CObject*>(GetElement(object, i)), stream);
}

// Binary form: an int32 count, then for each element its slot name as a counted string when named,
// followed by the element's own binary form.
void CPropertyArrayProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    const int32_t count = GetCount(object);
    stream.WriteInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        if (m_Names != nullptr)
            stream.WriteCountedString(GetElementName(i));
        m_Element->WriteBinary(static_cast<const CObject*>(GetElement(object, i)), stream);
    }
}

// The array is emptied, then the stored count is checked against the bytes left, at 4 bytes per
// named entry and 1 per unnamed one. The resize is exact, so no spare capacity is kept.
bool CPropertyArrayProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    SetCount(object, 0);
    const int32_t stored = stream.ReadInt32();
    if (!CheckCount(stream, stored, m_Names != nullptr ? kMinimumNamedBinaryBytes : kMinimumBinaryElementBytes))
        return false;
    // With names SetCount has just constructed and defaulted every element, so they are not re-initialised.
    SetCount(object, m_Names != nullptr ? GetNameCount() : stored, -1, true);
    // Unnamed: the stored count is the element count, and the first element that fails to read
    // stops the whole read.
    if (m_Names == nullptr) {
        for (int32_t i = 0; i < stored; ++i)
            if (!m_Element->ReadBinary(static_cast<CObject*>(GetElement(object, i)), stream))
                return false;
        return true;
    }
    // Named: the array holds one slot per name whatever count was stored. Each stored entry finds
    // its slot by name, and an unknown name fails the read. Slots not stored keep their defaults.
    // Names must fit the 256-byte buffer.
    char name[kBinaryNameBuffer];
    for (int32_t i = 0; i < stored; ++i) {
        if (!stream.ReadCountedString(name, sizeof name))
            return false;
        const int32_t index = FindElementName(CJString(name));
        if (index < 0 || !m_Element->ReadBinary(static_cast<CObject*>(GetElement(object, index)), stream))
            return false;
    }
    return true;
}

// Writes the array as a difference from reference. First a bool says whether the counts match, and
// a differing count follows it. Elements within the reference's count get a "same" bool plus their
// difference when not same; elements past it are written in full. A null reference counts as -1,
// so the count is always written then.
void CPropertyArrayProperty::WriteToBlockStream(const CObject* object, CBlockStream& stream,
                                                const CObject* reference) const {
    const int32_t count = GetCount(object);
    const int32_t referenceCount = reference != nullptr ? GetCount(reference) : -1;
    stream.WriteBool(count == referenceCount);
    if (count != referenceCount)
        stream.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) {
        const auto* element = static_cast<const CObject*>(GetElement(object, i));
        if (i < referenceCount) {
            const auto* old = static_cast<const CObject*>(GetElement(reference, i));
            const bool same = m_Element->IsEqual(element, old, m_Element);
            stream.WriteBool(same);
            if (!same)
                m_Element->WriteToBlockStream(element, stream, old);
        } else {
            m_Element->WriteToBlockStream(element, stream, nullptr);
        }
    }
}

// Mirrors WriteToBlockStream, with the object's current elements taking the place of the writer's
// reference. A true bool means the count is unchanged.
void CPropertyArrayProperty::ReadFromBlockStream(CObject* object, CBlockStream& stream) const {
    const int32_t oldCount = GetCount(object);
    if (!stream.ReadBool()) {
        int32_t count = 0;
        const bool complete = stream.ReadInt(count);
        // Elements of most types take at least a bit each, so a count beyond the bits left is malformed; some
        // (points, single-item list references) take none, and for those the largest list a reader accepts is
        // allowed on top. Without that bound a few bytes could make the reader build tens of thousands of elements.
        const int64_t bitsLeft = 8 * static_cast<int64_t>(stream.GetLength() - stream.GetReadPosition());
        // Elements that may write no bits get an extra allowance of the largest list count a
        // reader accepts.
        const int64_t emptyAllowance = m_Element->AlwaysWritesBits() ? 0 : CBlockStream::kMaxListCount;
        // For example, 3 current elements, 2 bytes left and elements that always write bits allow
        // at most 3 + 16 = 19. A short or negative count fails the stream instead of resizing.
        if (!complete || count < 0 || count > oldCount + bitsLeft + emptyAllowance) {
            ReportMalformedBlockCount(stream, complete, count);
            return;
        }
        // A named array has exactly one element per name, and writers and editors index the names by element.
        if (m_Names != nullptr && count != GetNameCount()) {
            ReportNamedBlockCount(stream, count);
            return;
        }
        SetCount(object, count);
    }
    // Elements within the old count read a "same" bit and keep their value when it is set. New
    // elements are always read in full. The loop stops at the first stream error.
    for (int32_t i = 0, n = GetCount(object); i < n && !stream.HasError(); ++i) {
        if (i < oldCount && stream.ReadBool())
            continue;
        m_Element->ReadFromBlockStream(static_cast<CObject*>(GetElement(object, i)), stream);
    }
}

// complete tells an over-large count apart from a message that ends before its count. "(NULL)"
// stands in for the message type when there is no current reader.
void CPropertyArrayProperty::ReportMalformedBlockCount(CBlockStream& stream, bool complete, int32_t count) const {
    const CBlockReaderObject* reader = stream.GetCurrentReader();
    CJString text;
    if (complete)
        text.Format("The array \"%s\" in a message of type \"%s\" declares %d elements, more than the rest of the "
                    "message can hold.",
                    GetName().GetText(), reader != nullptr ? reader->GetName() : "(NULL)", count);
    else
        text.Format("The message of type \"%s\" ends where the element count of the array \"%s\" should be.",
                    reader != nullptr ? reader->GetName() : "(NULL)", GetName().GetText());
    stream.Fail("Improperly formatted network message", text);
}

// Fails the stream with the declared count and the number of names side by side.
void CPropertyArrayProperty::ReportNamedBlockCount(CBlockStream& stream, int32_t count) const {
    const CBlockReaderObject* reader = stream.GetCurrentReader();
    CJString text;
    text.Format("The array \"%s\" in a message of type \"%s\" declares %d elements, but it has %d named elements.",
                GetName().GetText(), reader != nullptr ? reader->GetName() : "(NULL)", count, GetNameCount());
    stream.Fail("Improperly formatted network message", text);
}

// Each element is handled by the element property, in index order.
void CPropertyArrayProperty::AfterMemberLoad(CObject* object, bool referencesOff) const {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        m_Element->AfterMemberLoad(static_cast<CObject*>(GetElement(object, i)), referencesOff);
}

// Each element is notified through the element property, in index order.
void CPropertyArrayProperty::NotifyMember(CObject* object) const {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        m_Element->NotifyMember(static_cast<CObject*>(GetElement(object, i)));
}

// The visitor sees each element through the element property, in index order.
void CPropertyArrayProperty::AcceptVisitor(CObject* object, CObjectVisitor& visitor) const {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        m_Element->AcceptVisitor(static_cast<CObject*>(GetElement(object, i)), visitor);
}

// ---------------------------------------------------------------------------------------------------------------
// Object arrays

CObjectArrayProperty::CObjectArrayProperty(const char* name, size_t countOffset, size_t countSize, size_t,
                                           size_t capacityOffset, size_t capacitySize, size_t, size_t dataOffset,
                                           size_t dataSize, size_t, size_t registeredOffset, size_t valueSize, size_t,
                                           const char* memberName, bool, CClassInfo* elementClass,
                                           DeleteObjectArrayFunction deleteArray, int32_t kind, CCodeTableList* names)
    : CArrayPropertyBase(name, countOffset, countSize, capacityOffset, capacitySize, dataOffset, dataSize, kind, names),
      m_ElementClass(elementClass), m_DeleteArray(deleteArray) {
    // Elements are whole objects laid side by side, so the stride is the element class's object
    // size.
    SetRegisteredMember(registeredOffset, valueSize, memberName);
    m_Stride = elementClass->GetObjectSize();
}

CProperty* CObjectArrayProperty::Clone() const {
    return new CObjectArrayProperty(*this);
}

// Nothing is created for a count of zero or less. Otherwise the class makes a block of count
// objects, and each one is set to its defaults, spare slots included.
CObject* CObjectArrayProperty::CreateElements(int32_t count) const {
    if (count <= 0)
        return nullptr;
    CObject* array = m_ElementClass->CreateObjectArray(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        reinterpret_cast<CObject*>(reinterpret_cast<char*>(array) + static_cast<size_t>(i) * m_Stride)->SetDefaults();
    return array;
}

// Blocks are released only through the stored deleter, so they go back the way the element class
// made them. Null is ignored.
void CObjectArrayProperty::DeleteElements(CObject* array) const {
    if (array != nullptr)
        m_DeleteArray(array);
}

// Throws away every old element and makes exactly count fresh default elements, with the capacity
// set equal to the count. The member reads as empty from the deletion until the new block is
// stored.
void CObjectArrayProperty::ReplaceElements(CObject* object, int32_t count) const {
    DeleteElements(static_cast<CObject*>(GetData(object)));
    SetData(object, nullptr);
    StoreCountAndCapacity(object, 0, 0);
    SetData(object, CreateElements(count));
    StoreCountAndCapacity(object, count, count);
}

// exact is ignored. Capacity only grows, to twice the new count when short, and never shrinks.
// Without a capacity member it follows the count exactly.
void CObjectArrayProperty::SetCount(CObject* object, int32_t count, int32_t at, bool) const {
    CPerformanceMonitorSpan span(SetCountMonitor());
    const int32_t oldCount = GetCount(object);
    const int32_t newCount = std::max(count, 0);
    if (newCount == oldCount)
        return;
    const CCountChange change(oldCount, newCount, at);
    const bool growing = change.m_Growing;
    const int32_t moved = change.m_Moved;
    at = change.m_At;

    const int32_t oldCapacity = GetCapacity(object);
    int64_t newCapacity = newCount;
    if (HasCapacityMember())
        newCapacity = oldCapacity < newCount ? 2 * static_cast<int64_t>(newCount) : oldCapacity;
    const int32_t capacity = ClampCount(newCapacity);

    CObject* data = static_cast<CObject*>(GetData(object));
    auto element = [this](CObject* base, int32_t index) {
        return reinterpret_cast<CObject*>(reinterpret_cast<char*>(base) + static_cast<size_t>(index) * m_Stride);
    };
    // Elements are never destroyed in place: slots are reused, and moved-from or freed slots are
    // reset with SetDefaults.
    if (capacity == oldCapacity && HasCapacityMember()) {
        if (growing) {
            // The tail is copied from the back so that overlapping copies do not overwrite unread
            // objects; the inserted slots are then reset to defaults.
            for (int32_t i = oldCount - 1; i >= at; --i)
                element(data, i + moved)->CopyFrom(*element(data, i));
            for (int32_t i = at; i < at + moved; ++i)
                element(data, i)->SetDefaults();
        } else {
            // The tail is copied down from the front, which is safe because each destination lies
            // below its source.
            for (int32_t i = at + moved; i < oldCount; ++i)
                element(data, i - moved)->CopyFrom(*element(data, i));
            // The slots past the count keep no stale values.
            for (int32_t i = newCount; i < oldCount; ++i)
                element(data, i)->SetDefaults();
        }
    } else {
        // CreateElements makes every slot already defaulted, so inserted slots need no extra step.
        // Removed objects are not copied and go away with the old block.
        CPerformanceMonitorSpan reallocation(ReallocMonitor());
        CObject* block = CreateElements(capacity);
        for (int32_t i = 0; i < at; ++i)
            element(block, i)->CopyFrom(*element(data, i));
        if (growing) {
            for (int32_t i = at; i < oldCount; ++i)
                element(block, i + moved)->CopyFrom(*element(data, i));
        } else {
            for (int32_t i = at + moved; i < oldCount; ++i)
                element(block, i - moved)->CopyFrom(*element(data, i));
        }
        DeleteElements(data);
        SetData(object, block);
    }
    StoreCountAndCapacity(object, newCount, capacity);
}

CPropertyEditor* CObjectArrayProperty::CreateEditor(CObjectEditor* editor, CObject* object, CProperty*,
                                                    const CJString& label) {
    CPropertyEditor* top = nullptr;
    // As with value arrays, only unnamed arrays get a count editor and an add-new button.
    if (HasEditorControls())
        top =
            CreatePropertyEditorThroughFactory(editor, object, this, this, MakeCountLabel(label), kEditorForArrayCount);
    // Each element's editors are its class's editor-visible properties, built on the element
    // object with this array as owner.
    for (int32_t i = 0, n = GetCount(object); i < n; ++i) {
        CObject* element = GetObjectAt(object, i);
        for (size_t p = 0, count = m_ElementClass->GetPropertyCount(); p < count; ++p) {
            CProperty* property = m_ElementClass->GetProperty(p);
            if (property->IsVisibleInEditor())
                property->CreateEditor(editor, element, this, MakeElementLabel(i, property));
        }
    }
    if (HasEditorControls())
        CreatePropertyEditorThroughFactory(editor, object, this, this, CJString(), kEditorForArrayAddNew);
    return top;
}

// Named: "<slot name> <property name>"; unnamed: "<property name> <number>", counting from 1. The
// order of the parts is the reverse of value arrays.
CJString CObjectArrayProperty::MakeElementLabel(int32_t index, const CProperty* element) const {
    CJString label;
    if (m_Names != nullptr)
        label.Format("%s %s", GetElementName(index), element->GetName().GetText());
    else
        label.Format("%s %d", element->GetName().GetText(), index + 1);
    return label;
}

CJString CObjectArrayProperty::MakeAddNewTitle() const {
    return MakeAddNewTitleOf(m_ElementClass->GetName());
}

// For each element, its own buttons are added first, then those of each editor-visible property.
void CObjectArrayProperty::AddEditorButtons(CJWindow* page, CObject* object) {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i) {
        CObject* element = GetObjectAt(object, i);
        element->AddEditorButtons(page);
        for (size_t p = 0, count = m_ElementClass->GetPropertyCount(); p < count; ++p) {
            CProperty* property = m_ElementClass->GetProperty(p);
            if (property->IsVisibleInEditor())
                property->AddEditorButtons(page, element);
        }
    }
}

// A new member starts empty: null data, with count and capacity zero.
void CObjectArrayProperty::ConstructMember(CObject* object) const {
    SetData(object, nullptr);
    StoreCountAndCapacity(object, 0, 0);
}

// The pointer and count are cleared before the block is deleted, so the member already reads empty
// while the elements are destroyed.
void CObjectArrayProperty::DestroyMember(CObject* object) const {
    CObject* data = static_cast<CObject*>(GetData(object));
    SetData(object, nullptr);
    StoreCountAndCapacity(object, 0, 0);
    DeleteElements(data);
}

// Everything is discarded. A named array is rebuilt with one default element per name.
void CObjectArrayProperty::SetDefault(CObject* object) const {
    DestroyMember(object);
    if (m_Names != nullptr)
        SetCount(object, GetNameCount());
}

// Copies only from another object array and skips copying an object onto itself. Emptying first
// and then growing gives every destination element its defaults before CopyFrom.
void CObjectArrayProperty::CopyValue(CObject* destination, const CObject* source,
                                     const CProperty* sourceProperty) const {
    const auto* from = dynamic_cast<const CObjectArrayProperty*>(sourceProperty);
    if (from == nullptr || destination == source)
        return;
    const int32_t count = from->GetCount(source);
    SetCount(destination, 0);
    SetCount(destination, count);
    for (int32_t i = 0; i < count; ++i)
        GetObjectAt(destination, i)->CopyFrom(*from->GetObjectAt(source, i));
}

// Compares the elements as objects, in order, after checking the property kind and the counts.
bool CObjectArrayProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    const auto* other = dynamic_cast<const CObjectArrayProperty*>(propertyOfB);
    if (other == nullptr)
        return false;
    const int32_t count = GetCount(a);
    if (count != other->GetCount(b))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!GetObjectAt(a, i)->IsEqual(*other->GetObjectAt(b, i)))
            return false;
    return true;
}

// Always block form, and the "Array Count" line is written even for 0. Each element is written as
// "<slot name or Array Item>=" followed by the object's text.
void CObjectArrayProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    stream.NewLine("Array");
    stream.NewLine("{");
    stream.Indent();
    const int32_t count = GetCount(object);
    CJString line;
    line.Format("Array Count=%u", static_cast<uint32_t>(count));
    stream.NewLine(line.GetText());
    for (int32_t i = 0; i < count; ++i) {
        stream.WriteText(m_Names != nullptr ? GetElementName(i) : "Array Item");
        stream.WriteText("=");
        // Writing is not a change of the element, but the object writer takes a modifiable object.
        const_cast<CObject*>(GetObjectAt(object, i))->WriteText(stream, true);
    }
    stream.Unindent();
    stream.NewLine("}");
}

// Without a stream the text is a count. With one, a named array is sized to its names and an
// unnamed one is emptied. Elements then fill the array from the braced block.
void CObjectArrayProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    if (stream == nullptr) {
        SetCount(object, std::atoi(text.GetText()));
        return;
    }
    bool declared = m_Names != nullptr;
    if (m_Names != nullptr)
        SetCount(object, GetNameCount());
    else
        SetCount(object, 0);
    if (!ReadBlockOpening(*stream))
        return;
    int32_t index = 0;
    CJString line;
    CJString key;
    CJString value;
    // Reading stops at the end of the stream, an empty line, the closing '}' or a stream error. A
    // line with no "=" is used whole as the key.
    while (ReadStrippedLine(*stream, line) && line.IsNotEmpty() && !StartsWith(line, '}') && !stream->HasError()) {
        if (!SplitLine(line, key, value))
            key = line;
        if (IsCountKey(key)) {
            // Checked at 6 bytes per element. For an unnamed array the elements are replaced when
            // the count differs or spare capacity exists, leaving exactly count fresh elements. A
            // named array keeps its slots and starts matching by name.
            const int64_t count = std::strtoll(value.GetText(), nullptr, 10);
            // Each element takes at least its name line and a class block.
            if (!CheckCount(*stream, count, 3 * kMinimumTextElementBytes))
                return;
            if (m_Names == nullptr && (count != GetCount(object) || GetCapacity(object) != GetCount(object)))
                ReplaceElements(object, static_cast<int32_t>(count));
            declared = true;
            index = 0;
            continue;
        }
        CObject* target = nullptr;
        // Before any count line, an unnamed array appends an element for each line.
        if (!declared) {
            SetCount(object, GetCount(object) + 1);
            target = GetObjectAt(object, GetCount(object) - 1);
        } else if (m_Names != nullptr) {
            const int32_t named = FindElementName(key);
            if (named >= 0)
                target = GetObjectAt(object, named);
        } else if (index < GetCount(object)) {
            // After a count line, unnamed elements fill the slots in order; lines past the count
            // have no place.
            target = GetObjectAt(object, index++);
        }
        if (target != nullptr) {
            // Each element reads its own block from the stream.
            target->LoadFromStream(*stream);
            continue;
        }
        // An element without a place (an unknown name, or more elements than declared) is read and dropped so
        // that its block is skipped.
        CObject* skipped = m_ElementClass->CreateObject();
        // When the class makes no object, reading stops, and the rest of the block is left in the
        // stream.
        if (skipped == nullptr)
            return;
        skipped->LoadFromStream(*stream);
        delete skipped;
    }
}

// Same layout as value arrays: an int32 count, then per element an optional counted slot name and
// the object's binary form.
void CObjectArrayProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    const int32_t count = GetCount(object);
    stream.WriteInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        if (m_Names != nullptr)
            stream.WriteCountedString(GetElementName(i));
        const_cast<CObject*>(GetObjectAt(object, i))->WriteBinary(stream);
    }
}

// Checked at 8 bytes per object record, plus 4 for each name when named. The elements are then
// replaced with fresh defaults: the name count for named arrays, the stored count otherwise.
bool CObjectArrayProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    const int32_t stored = stream.ReadInt32();
    if (!CheckCount(stream, stored, kMinimumObjectBinaryBytes + (m_Names != nullptr ? kMinimumNamedBinaryBytes : 0)))
        return false;
    ReplaceElements(object, m_Names != nullptr ? GetNameCount() : stored);
    if (m_Names == nullptr) {
        for (int32_t i = 0; i < stored; ++i)
            if (!GetObjectAt(object, i)->ReadBinary(stream))
                return false;
        return true;
    }
    // Named: each stored entry finds its slot by name, and an unknown name fails the read. Slots
    // not stored keep their defaults.
    char name[kBinaryNameBuffer];
    for (int32_t i = 0; i < stored; ++i) {
        if (!stream.ReadCountedString(name, sizeof name))
            return false;
        const int32_t index = FindElementName(CJString(name));
        if (index < 0 || !GetObjectAt(object, index)->ReadBinary(stream))
            return false;
    }
    return true;
}

// Each element gets AfterLoad through CallAfterLoad, in index order.
void CObjectArrayProperty::AfterMemberLoad(CObject* object, bool referencesOff) const {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        CallAfterLoad(GetObjectAt(object, i), referencesOff);
}

// Each element object notifies its own properties, in index order.
void CObjectArrayProperty::NotifyMember(CObject* object) const {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        GetObjectAt(object, i)->NotifyProperties();
}

// The visitor is accepted by each element object in turn.
void CObjectArrayProperty::AcceptVisitor(CObject* object, CObjectVisitor& visitor) const {
    for (int32_t i = 0, n = GetCount(object); i < n; ++i)
        GetObjectAt(object, i)->Accept(visitor);
}
