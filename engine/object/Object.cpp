// The generic behaviour of CObject: members, defaults, copies and comparisons through the class's property list,
// the dynamic-value store, the visitor walk, and saving to and creating from files and memory.
#include "engine/object/Object.h"

#include "engine/files/BlockStream.h"
#include "engine/files/InflateLimit.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/DynamicPropertyProperty.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/object/MemoryPool.h"
#include "engine/object/Property.h"

#include <algorithm>
#include <cstdlib>

// Pairs a property with the block that holds its value. The block comes from the property's
// AllocateValue, and FreeValue releases it once the member inside it has been destroyed.
struct CDynamicValuePair {
    const CProperty* m_Property;
    void* m_Block;
};

// Created only when the first dynamic value is added, and deleted by DeleteDynamicValues. Pairs
// keep insertion order. Values are added only after FindDynamicValue finds none, so each property
// has at most one pair.
struct CDynamicValueStore : public CPooledClassBase {
    CDynamicArray<CDynamicValuePair> m_Pairs;
};

namespace {

// A null hook means CallObjectReadHook does nothing.
ObjectReadHook g_ObjectReadHook = nullptr;

// Adds the dynamic-value property to CObject's own class info. The class-info macro below runs it
// as CObject's registration function.
void RegisterObjectProperties() {
    CObject::SGetClassInfo()->AddProperty(new CDynamicPropertyProperty());
}

} // namespace

IMPLEMENT_CLASS_INFO(CObject, kNoParent, 0.0f, true, RegisterObjectProperties);

// Reads one line and trims whitespace from both ends, so "  CFoo \r" gives "CFoo". Returns false
// only when no line could be read; the three object readers below then return null.
bool ReadClassNameLine(CObjectStream& stream, CJString& name) {
    if (!stream.ReadNextLine(name))
        return false;
    name.TrimLeft();
    name.TrimRight();
    return true;
}

void SetObjectReadHook(ObjectReadHook hook) {
    g_ObjectReadHook = hook;
}

void CallObjectReadHook() {
    if (g_ObjectReadHook != nullptr)
        g_ObjectReadHook();
}

// Passes CObject's own class info rather than GetClassInfo(), so only the members CObject itself
// declares are constructed here, from its inherited count on.
CObject::CObject() {
    ConstructPropertyMembers(CObject::SGetClassInfo());
}

// Dynamic values go first: their blocks are separate from the members, and DeleteDynamicValues
// detaches them before destroying them.
CObject::~CObject() {
    DeleteDynamicValues();
    DestroyPropertyMembers(CObject::SGetClassInfo());
}

void CObject::AddCustomEditors(CObjectEditor*) {}

void CObject::OnPropertyEdited(const CPropertyChange&) {}

void CObject::AddEditorButtons(CJWindow*) {}

bool CObject::IsSimpleValue() const {
    return false;
}

// Tells each property in list order, inherited ones included, about its member in this object.
void CObject::NotifyProperties() {
    CClassInfo* classInfo = GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i)
        classInfo->GetProperty(i)->NotifyMember(this);
}

// Saves and restores the visitor's current object. When a property visits a child object, that
// child's Accept sets itself as current, then hands this object back before End.
void CObject::Accept(CObjectVisitor& visitor) {
    visitor.Begin(this);
    CObject* previous = visitor.GetCurrentObject();
    visitor.SetCurrentObject(this);
    CClassInfo* classInfo = GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i)
        classInfo->GetProperty(i)->AcceptVisitor(this, visitor);
    visitor.SetCurrentObject(previous);
    visitor.End(this);
}

uint32_t CObject::GetSaveFlags() const {
    return 0;
}

void CObject::WriteCustomText(CObjectStream&) {}

bool CObject::UseIndentation() const {
    return true;
}

bool CObject::UsesObjectReferences() const {
    return false;
}

bool CObject::OmitDefaultValues() const {
    return false;
}

void CObject::WriteCustomTagged(CObjectStream&) {}

void CObject::WriteCustomBinary(CObjectStream&) {}

bool CObject::ReadCustomBinary(CObjectStream&) {
    return true;
}

void CObject::BeforeLoad() {}

void CObject::AfterLoad(CUntypedCObjectPointer*) {}

void CObject::BeforeSave() {}

// Every property in the list, inherited ones included, resets its member. Dynamic values are left
// alone.
void CObject::SetDefaults() {
    CClassInfo* classInfo = GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i)
        classInfo->GetProperty(i)->SetDefault(this);
}

// Example: for B and C, both derived from A, the loop walks C up to A, because B is a kind of A.
// The first min(B count, A count) properties are copied from the source's properties at the same
// indices, and B's own properties get defaults. With no common ancestor, nothing changes.
void CObject::CopyFrom(const CObject& other) {
    CClassInfo* mine = GetClassInfo();
    CClassInfo* theirs = other.GetClassInfo();
    // The shared prefix of the two property lists is the nearest common ancestor's properties.
    while (theirs != nullptr && !mine->IsKindOf(theirs) && !theirs->IsKindOf(mine))
        theirs = theirs->GetParent();
    if (theirs == nullptr)
        return;
    const size_t count = mine->GetPropertyCount();
    const size_t shared = std::min(count, theirs->GetPropertyCount());
    CClassInfo* source = other.GetClassInfo();
    for (size_t i = 0; i < count; ++i) {
        if (i < shared)
            mine->GetProperty(i)->CopyValue(this, &other, source->GetProperty(i));
        else
            mine->GetProperty(i)->SetDefault(this);
    }
}

// Writes one bool per property, in list order, followed by the property's data only when the bool
// is false. A null reference makes every bool false, so the whole object is sent.
void CObject::WriteDelta(CBlockStream& stream, const CObject* reference) const {
    CClassInfo* classInfo = GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        const CProperty* property = classInfo->GetProperty(i);
        const bool same = reference != nullptr && property->IsEqual(this, reference, property);
        stream.WriteBool(same);
        if (!same)
            property->WriteToBlockStream(this, stream, reference);
    }
}

// Mirrors WriteDelta: a true bool means the member did not change and is skipped. When EnterNested
// fails, nothing is read and LeaveNested is not called.
void CObject::ReadDelta(CBlockStream& stream) {
    if (!stream.EnterNested())
        return;
    CClassInfo* classInfo = GetClassInfo();
    // After a recorded error the rest of the message means nothing; reading on would only nest deeper.
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n && !stream.HasError(); ++i)
        if (!stream.ReadBool())
            classInfo->GetProperty(i)->ReadFromBlockStream(this, stream);
    stream.LeaveNested();
}

size_t CObject::GetMemorySize() const {
    return GetClassInfo()->GetObjectSize();
}

// After the user name and a space, appends the formatted values of at most the first two
// properties visible in the editor. Each value is followed by a space, so the text ends in one.
void CObject::Describe(CJString& out, const char* word) const {
    CClassInfo* classInfo = GetClassInfo();
    classInfo->GetUserName(out, word);
    out += " ";
    int shown = 0;
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n && shown < 2; ++i) {
        const CProperty* property = classInfo->GetProperty(i);
        if (!property->IsVisibleInEditor())
            continue;
        CJString value;
        property->FormatValue(this, value);
        out += value;
        out += " ";
        ++shown;
    }
}

// Starting at the inherited count means each class level constructs only the properties it adds
// itself.
void CObject::ConstructPropertyMembers(CClassInfo* classInfo) {
    for (size_t i = classInfo->GetInheritedCount(), n = classInfo->GetPropertyCount(); i < n; ++i)
        classInfo->GetProperty(i)->ConstructMember(this);
}

// Mirrors ConstructPropertyMembers: each class level destroys only the properties it added itself.
void CObject::DestroyPropertyMembers(CClassInfo* classInfo) {
    for (size_t i = classInfo->GetInheritedCount(), n = classInfo->GetPropertyCount(); i < n; ++i)
        classInfo->GetProperty(i)->DestroyMember(this);
}

bool CObject::IsKindOf(const CClassInfo* classInfo) const {
    return GetClassInfo()->IsKindOf(classInfo);
}

// Both arguments go straight to the class's CreateObject. When that returns null, nothing is
// copied and null is returned.
CObject* CObject::Duplicate(void* argument1, intptr_t argument2) const {
    CObject* copy = GetClassInfo()->CreateObject(argument1, argument2);
    if (copy != nullptr)
        copy->CopyFrom(*this);
    return copy;
}

CObject* CObject::CreateSameClass(void* argument1, intptr_t argument2) const {
    return GetClassInfo()->CreateObject(argument1, argument2);
}

// Requires the very same class info, so an object never equals one of a base or derived class,
// even when their shared members match.
bool CObject::IsEqual(const CObject& other) const {
    CClassInfo* classInfo = GetClassInfo();
    if (classInfo != other.GetClassInfo())
        return false;
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        const CProperty* property = classInfo->GetProperty(i);
        if (!property->IsEqual(this, &other, property))
            return false;
    }
    return true;
}

bool CObject::AreAllDefaults() const {
    CClassInfo* classInfo = GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i)
        if (!classInfo->GetProperty(i)->IsDefault(this))
            return false;
    return true;
}

// Order matters here. BeforeLoad runs first, then defaults fill every member, so properties
// missing from the text keep their defaults. After a failed ReadText, AfterLoad is never called.
bool CObject::LoadFromStream(CObjectStream& stream) {
    BeforeLoad();
    SetDefaults();
    if (!ReadText(stream, false))
        return false;
    if (stream.ReferencesOn()) {
        AfterLoad(nullptr);
    } else {
        // Nothing owns a top-level object read from a plain file: the pointer accepts no object.
        CObject* unused = nullptr;
        CUntypedCObjectPointer owner(&unused, GetClassThatCanNotBeConstructedOrDerivedFromInfo());
        AfterLoad(&owner);
    }
    return true;
}

// A file that cannot be opened still resets the object to defaults before false is returned. The
// load-source scope lasts only while the stream is read.
bool CObject::LoadFromFile(const char* path, uint32_t flags) {
    CObjectStream stream;
    if (!stream.OpenFile(path, flags | FILE_READ, true)) {
        SetDefaults();
        return false;
    }
    CLoadSourceScope source(path);
    const bool result = LoadFromStream(stream);
    stream.Close();
    return result;
}

// Compressed saves stream straight to the file. Other saves build the whole text in memory first,
// so an unchanged file can be left untouched and a failed write is reported.
bool CObject::SaveToFile(const char* path, uint32_t flags) {
    // Absolute paths are recognised here as the file layer's open does, so the checks look at the same file.
    flags |= GetSaveFlags() | GetPathRootFlags(path);
    if ((flags & FILE_CREATE_FOLDERS) == 0 && !IsPathWritable(path, flags))
        return false;
    if ((flags & FILE_COMPRESSED) != 0) {
        CObjectStream stream;
        if (!stream.OpenFile(path, flags | FILE_CREATE | FILE_WRITE, true))
            return false;
        if (!UseIndentation())
            stream.SetIndenting(false);
        WriteText(stream, true);
        return stream.Close();
    }

    // The memory stream's last open argument is the negation of this, so reference handling
    // matches the object's choice.
    const bool references = UsesObjectReferences();
    CObjectStream memory;
    memory.OpenMemory(new CMemFileBuf(), flags | FILE_CREATE | FILE_WRITE, !references);
    if (!UseIndentation())
        memory.SetIndenting(false);
    WriteText(memory, true);
    memory.FinishReferences();

    // With references on, the file is always rewritten; the comparison happens only when
    // references are off.
    if (!references) {
        CFile existing;
        const uint32_t readFlags = (flags & (FILE_ABSOLUTE | FILE_NO_DISK)) | FILE_READ | FILE_QUIET;
        if (existing.Open(path, readFlags) && memory.ContentsEqual(existing))
            return true;
    }

    CFile file;
    if (!file.Open(path, flags | FILE_CREATE | FILE_WRITE))
        return false;
    auto* buffer = static_cast<CMemFileBuf*>(memory.GetBuf());
    // The file layer replaces the old file only when the whole new content reached the disk.
    const bool written = file.Write(buffer->GetData(), buffer->GetLength()) == buffer->GetLength();
    const bool closed = file.Close();
    return written && closed;
}

// Returns the written text as a detached block and sets its length in size. Size is zeroed first,
// so a block that cannot be detached leaves 0 there.
uint8_t* CObject::SaveToMemory(size_t& size) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, !UsesObjectReferences());
    if (!UseIndentation())
        stream.SetIndenting(false);
    WriteText(stream, true);
    stream.FinishReferences();
    size = 0;
    uint8_t* block = stream.GetBuf()->DetachBlock(&size);
    stream.Close();
    return block;
}

// std::free of a null block does nothing.
void FreeMemoryBlock(uint8_t* block) {
    std::free(block);
}

// A linear search of the pairs. Returns null when there is no store or when the property has no
// pair.
void* CObject::FindDynamicValue(const CProperty* property) const {
    if (m_DynamicValues == nullptr)
        return nullptr;
    for (const CDynamicValuePair& pair : m_DynamicValues->m_Pairs)
        if (pair.m_Property == property)
            return pair.m_Block;
    return nullptr;
}

// Example: the first call for a property creates the store and one pair, and returns the new
// block; a second call finds that block and returns it. The new block is constructed but not set
// to the default.
void* CObject::GetOrCreateDynamicValue(const CProperty* property) {
    if (void* block = FindDynamicValue(property))
        return block;
    if (m_DynamicValues == nullptr)
        m_DynamicValues = new CDynamicValueStore();
    void* block = property->AllocateValue();
    // The property's member offset addresses the value inside the block, so the block stands in for an object.
    property->ConstructMember(static_cast<CObject*>(block));
    m_DynamicValues->m_Pairs.Append({property, block});
    return block;
}

// Returns null when the property already has a value, so callers can tell a new block from an
// existing one.
void* CObject::AddDynamicValue(const CProperty* property) {
    if (FindDynamicValue(property) != nullptr)
        return nullptr;
    return GetOrCreateDynamicValue(property);
}

// Only a newly created block gets the default. When a value already exists, it is left unchanged
// and null is returned.
void* CObject::AddDynamicValueWithDefault(const CProperty* property) {
    void* block = AddDynamicValue(property);
    if (block != nullptr)
        property->SetDefault(static_cast<CObject*>(block));
    return block;
}

// Removes the property's pair before destroying and freeing its block. The store stays allocated
// even when its last pair is gone.
bool CObject::RemoveDynamicValue(const CProperty* property) {
    if (m_DynamicValues == nullptr)
        return false;
    auto& pairs = m_DynamicValues->m_Pairs;
    for (size_t i = 0; i < pairs.GetCount(); ++i) {
        if (pairs[i].m_Property != property)
            continue;
        void* block = pairs[i].m_Block;
        pairs.RemoveAt(i);
        property->DestroyMember(static_cast<CObject*>(block));
        property->FreeValue(block);
        return true;
    }
    return false;
}

void CObject::DeleteDynamicValues() {
    CDynamicValueStore* store = m_DynamicValues;
    if (store == nullptr)
        return;
    // Detached first: destroying a value (a pointer register) may look at this object's values again.
    m_DynamicValues = nullptr;
    // Each block's member is destroyed before the block is freed, the same order
    // RemoveDynamicValue uses.
    for (const CDynamicValuePair& pair : store->m_Pairs) {
        pair.m_Property->DestroyMember(static_cast<CObject*>(pair.m_Block));
        pair.m_Property->FreeValue(pair.m_Block);
    }
    delete store;
}

size_t CObject::GetDynamicValueCount() const {
    return m_DynamicValues ? m_DynamicValues->m_Pairs.GetCount() : 0;
}

// An index at or past the count, including any index when there is no store, gives null.
const CProperty* CObject::GetDynamicValueProperty(size_t index) const {
    return index < GetDynamicValueCount() ? m_DynamicValues->m_Pairs[index].m_Property : nullptr;
}

// Same bounds rule as GetDynamicValueProperty.
void* CObject::GetDynamicValueBlock(size_t index) const {
    return index < GetDynamicValueCount() ? m_DynamicValues->m_Pairs[index].m_Block : nullptr;
}

// An object that is not of the required class is stored as null, so a slot never holds an object
// of the wrong class.
void CUntypedCObjectPointer::Set(CObject* object) {
    if (object != nullptr && !object->IsKindOf(m_RequiredClass))
        object = nullptr;
    *m_Slot = object;
}

CObject* CUntypedCObjectPointer::Get() const {
    return *m_Slot;
}

// Reads the first line as a class name, creates that class, loads it and optionally saves it back
// with no extra flags. On an open failure, error receives only the inflate limit's refusal text.
// When the class-name line cannot be read, error is left unchanged.
CObject* CreateObjectFromFile(const char* path, uint32_t flags, bool resave, CObject** object, bool useReferences,
                              bool reportErrors, CJString* error) {
    CObjectStream stream;
    // The last argument turns off the stream's reference handling when the caller asks for
    // references.
    if (!stream.OpenFile(path, flags | FILE_MEMORY | FILE_READ, !useReferences)) {
        const std::string refusal = CInflateLimit::TakeRefusal();
        if (error != nullptr && !refusal.empty()) {
            *error = refusal.c_str();
            error->AppendFormat(" (in \"%s\")", path);
        }
        return nullptr;
    }
    if (!reportErrors)
        stream.SetSilent(true);
    CLoadSourceScope source(path);

    CJString className;
    if (!ReadClassNameLine(stream, className))
        return nullptr;
    CObject* result = GetClassInfoList()->CreateObject(className.GetText(), nullptr, -1, reportErrors);
    if (result == nullptr) {
        stream.SetFormatErrorHere("Corrupt file (no class name)");
    } else {
        if (object != nullptr)
            *object = result;
        const bool loaded = result->LoadFromStream(stream);
        stream.Close();
        if (loaded) {
            if (resave)
                result->SaveToFile(path, 0);
            return result;
        }
        // The caller's slot must not keep a pointer to the object deleted here.
        if (object != nullptr)
            *object = nullptr;
        delete result;
    }
    if (error != nullptr)
        *error = stream.GetErrorMessage();
    return nullptr;
}

// With keepBuffer set, the stream opens the caller's memory file directly. Otherwise it reads a
// borrowed view, and the caller's file is then moved to where reading stopped.
CObject* CreateObjectFromBuffer(CMemFileBuf* memoryFile, uint32_t flags, CObject** object, bool useReferences,
                                bool keepBuffer, bool reportErrors, CJString* error) {
    CObjectStream stream;
    if (keepBuffer) {
        stream.OpenMemory(memoryFile, flags | FILE_READ, !useReferences);
    } else {
        // The caller keeps the memory file: the stream reads a borrowed view of its data from its position.
        auto* data = const_cast<uint8_t*>(memoryFile->GetData());
        stream.OpenMemory(new CMemFileBuf(data, memoryFile->GetLength(), false), flags | FILE_READ, !useReferences);
        stream.Seek(memoryFile->Tell());
    }
    if (!reportErrors)
        stream.SetSilent(true);
    CObject* result = nullptr;
    CJString className;
    if (ReadClassNameLine(stream, className)) {
        result = GetClassInfoList()->CreateObject(className.GetText(), nullptr, -1, reportErrors);
        if (result != nullptr) {
            if (object != nullptr)
                *object = result;
            if (!result->LoadFromStream(stream)) {
                if (object != nullptr)
                    *object = nullptr;
                delete result;
                result = nullptr;
            }
        }
    }
    // Runs after a failed load as well as after a successful one, so the stream's references are
    // finished either way.
    stream.FinishReferences();
    // The caller's memory file stands where the read ended, as if it had been read itself.
    if (!keepBuffer)
        memoryFile->Seek(stream.Tell());
    if (result == nullptr && error != nullptr)
        *error = stream.GetErrorMessage();
    return result;
}

// Fails with null for an unknown class, a failed load or any error the stream recorded. The partly
// loaded object is deleted in those cases.
CObject* ReadObjectFromStream(CObjectStream& stream) {
    CJString className;
    if (!ReadClassNameLine(stream, className))
        return nullptr;
    CObject* object = GetClassInfoList()->CreateObject(className.GetText(), nullptr, -1, !stream.IsSilent());
    if (object == nullptr) {
        CJString message("Tried to use an unknown class ");
        message += className;
        stream.SetError(CJString(), message);
        return nullptr;
    }
    if (!object->LoadFromStream(stream) || stream.HasError()) {
        delete object;
        return nullptr;
    }
    return object;
}

// Reading is silent and without references, so failures return null without any error reports.
CObject* CreateObjectFromMemory(const void* block, size_t size) {
    CObjectStream stream;
    // The block stays the caller's: the memory file only borrows it.
    stream.OpenMemory(new CMemFileBuf(const_cast<void*>(block), size, false), FILE_READ, false);
    stream.SetSilent(true);
    return ReadObjectFromStream(stream);
}

// Loads a full temporary object just to learn its class, then deletes it. Null means the block
// could not be read as an object.
CClassInfo* GetClassOfMemoryObject(const void* block, size_t size) {
    CObject* object = CreateObjectFromMemory(block, size);
    if (object == nullptr)
        return nullptr;
    CClassInfo* classInfo = object->GetClassInfo();
    delete object;
    return classInfo;
}
