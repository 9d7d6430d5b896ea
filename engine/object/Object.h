// CObject is the root of every persistent and scriptable class. It walks its class's property list to construct,
// default, copy, compare, describe and visit its members and to read and write itself as text, binary, tagged
// text or differences; it also holds the entry points that save objects to files or memory and create objects
// from them by the class name written there, and the class-checked object pointers.
#pragma once

#include "engine/object/JString.h"

#include <cstddef>
#include <cstdint>

class CClassInfo;
class CProperty;
class CObjectStream;
class CBlockStream;
class CObjectEditor;
class CJWindow;
class CMemFileBuf;
class CUntypedCObjectPointer;
class CObject;
class CListPropertyABC;

// The base of everything that can receive notifications.
class CSubscriber {
public:
    virtual ~CSubscriber() = default;
    virtual void Notify() {}
};

// What an object editor reports to the edited object after a property changed.
struct CPropertyChange {
    CProperty* m_PageProperty = nullptr;
    CObjectEditor* m_ObjectEditor = nullptr;
};

// Walks objects and their properties (asset-dependency searches). Begin and end bracket each object.
class CObjectVisitor {
public:
    virtual ~CObjectVisitor() = default;
    virtual void Begin(CObject* object) = 0;
    virtual void End(CObject* object) = 0;
    // A list property met during the walk: its stored index and the object that holds it.
    virtual void OnListValue(int32_t /*index*/, const CListPropertyABC* /*property*/, CObject* /*holder*/) {}
    CObject* GetCurrentObject() const { return m_CurrentObject; }
    void SetCurrentObject(CObject* object) { m_CurrentObject = object; }

private:
    CObject* m_CurrentObject = nullptr;
};

// The per-object values of dynamic properties: pairs of property and value block, allocated on first use.
struct CDynamicValueStore;

class CObject : public CSubscriber {
public:
    CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    ~CObject() override;

    // CObject's own class information: the abstract root "CObject" with the property "Dynamic Properties".
    static CClassInfo* SGetClassInfo();

    virtual CClassInfo* GetClassInfo() const;
    virtual void AddCustomEditors(CObjectEditor* editor);
    virtual void OnPropertyEdited(const CPropertyChange& change);
    virtual void AddEditorButtons(CJWindow* page);
    virtual bool IsSimpleValue() const;
    virtual void NotifyProperties();
    virtual void Accept(CObjectVisitor& visitor);
    // Bits OR-ed into the open flags of SaveToFile.
    virtual uint32_t GetSaveFlags() const;
    // Called after the property lines of the text form.
    virtual void WriteCustomText(CObjectStream& stream);
    virtual bool UseIndentation() const;
    virtual bool UsesObjectReferences() const;
    virtual bool OmitDefaultValues() const;
    // Handles a file line whose name is not a property of the class. False when reading must stop.
    virtual bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream);
    virtual void WriteCustomTagged(CObjectStream& stream);
    virtual void WriteCustomBinary(CObjectStream& stream);
    virtual bool ReadCustomBinary(CObjectStream& stream);
    virtual void WriteDelta(CBlockStream& stream, const CObject* reference) const;
    virtual void ReadDelta(CBlockStream& stream);
    virtual void BeforeLoad();
    // owner: a class-checked pointer to the slot that owns this object, or null.
    virtual void AfterLoad(CUntypedCObjectPointer* owner);
    virtual void BeforeSave();
    virtual void SetDefaults();
    virtual void CopyFrom(const CObject& other);
    virtual size_t GetMemorySize() const;
    // The user class name and the values of the first two visible properties, each followed by a space.
    virtual void Describe(CJString& out, const char* word) const;

    // Every class's constructor and destructor call these for its own class.
    void ConstructPropertyMembers(CClassInfo* classInfo);
    void DestroyPropertyMembers(CClassInfo* classInfo);

    bool IsKindOf(const CClassInfo* classInfo) const;
    CObject* Duplicate(void* argument1 = nullptr, intptr_t argument2 = -1) const;
    CObject* CreateSameClass(void* argument1 = nullptr, intptr_t argument2 = -1) const;
    bool IsEqual(const CObject& other) const;
    bool IsDifferent(const CObject& other) const { return !IsEqual(other); }
    bool AreAllDefaults() const;

    void WriteText(CObjectStream& stream, bool withClassBlock);
    bool ReadText(CObjectStream& stream, bool embedded);
    void WriteBinary(CObjectStream& stream);
    bool ReadBinary(CObjectStream& stream);
    void WriteTagged(CObjectStream& stream);

    bool LoadFromStream(CObjectStream& stream);
    bool LoadFromFile(const char* path, uint32_t flags);
    // False when the file could not be written; the old file is then left as it was.
    bool SaveToFile(const char* path, uint32_t flags);
    // The object's text in a new block that the caller frees with FreeMemoryBlock.
    uint8_t* SaveToMemory(size_t& size);

    // Dynamic property values (null or false when the object has none for the property).
    void* FindDynamicValue(const CProperty* property) const;
    bool HasDynamicValue(const CProperty* property) const { return FindDynamicValue(property) != nullptr; }
    void* GetOrCreateDynamicValue(const CProperty* property);
    void* AddDynamicValue(const CProperty* property);
    void* AddDynamicValueWithDefault(const CProperty* property);
    bool RemoveDynamicValue(const CProperty* property);
    void DeleteDynamicValues();
    size_t GetDynamicValueCount() const;
    // The i-th stored pair, in the order the values were added.
    const CProperty* GetDynamicValueProperty(size_t index) const;
    void* GetDynamicValueBlock(size_t index) const;

    // The member that "Dynamic Properties" describes.
    CDynamicValueStore* m_DynamicValues = nullptr;
};

// Creates an object by the class name written first in a file and reads it. Null when the file cannot be opened,
// is empty or broken; then error (when given) receives the stream's message. With resave the object is written
// back at once in the current form. reportErrors false reads through a silent stream.
CObject* CreateObjectFromFile(const char* path, uint32_t flags, bool resave, CObject** object, bool useReferences,
                              bool reportErrors, CJString* error);
// The same over a memory file. keepBuffer false leaves the memory file with the caller.
CObject* CreateObjectFromBuffer(CMemFileBuf* memoryFile, uint32_t flags, CObject** object, bool useReferences,
                                bool keepBuffer, bool reportErrors, CJString* error);
// Reads one class-name line and the object after it.
CObject* ReadObjectFromStream(CObjectStream& stream);
// Reads the first non-blank line of a stream as a class name, without the blanks around it; false at the end.
bool ReadClassNameLine(CObjectStream& stream, CJString& name);
// Reads an object from a text block that stays the caller's (the clipboard's paste).
CObject* CreateObjectFromMemory(const void* block, size_t size);
CClassInfo* GetClassOfMemoryObject(const void* block, size_t size);
// Frees a block returned by SaveToMemory.
void FreeMemoryBlock(uint8_t* block);

// A class-checked reference to a CObject* slot elsewhere: Set stores only objects of the required class.
class CUntypedCObjectPointer {
public:
    CUntypedCObjectPointer(CObject** slot, CClassInfo* requiredClass) : m_Slot(slot), m_RequiredClass(requiredClass) {}
    virtual ~CUntypedCObjectPointer() = default;
    // Stores the object when it is null or of the required class, null otherwise.
    virtual void Set(CObject* object);
    virtual CObject* Get() const;
    CClassInfo* GetRequiredClass() const { return m_RequiredClass; }

private:
    CObject** m_Slot;
    CClassInfo* m_RequiredClass;
};

// The same with the class taken from the type argument (T must have a static SGetClassInfo).
template <class T> class CTypedCObjectPointer : public CUntypedCObjectPointer {
public:
    explicit CTypedCObjectPointer(T** slot)
        : CUntypedCObjectPointer(reinterpret_cast<CObject**>(slot), T::SGetClassInfo()) {}
};

// The process-wide function the readers call to keep a loading animation moving.
using ObjectReadHook = void (*)();
void SetObjectReadHook(ObjectReadHook hook);
void CallObjectReadHook();
