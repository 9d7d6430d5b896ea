// The array property types: CPropertyArrayProperty describes a counted member array of plain values, each
// described by an element property, and CObjectArrayProperty a counted member array of whole embedded objects of
// one class. Both grow and shrink the array, write it as a block of lines in text object files, in the binary form
// and (for values) in the block stream, and offer the array editors their count and element operations.
#pragma once

#include "engine/object/Property.h"

#include <cstddef>
#include <cstdint>

class CCodeTableList;
class CClassInfo;

// The member that an array property describes: a count, a capacity and the elements back to back. The property
// creates and frees the storage (ConstructMember, SetCount, DestroyMember); the member itself owns nothing.
template <class T> struct CPropertyArray {
    T* m_Data = nullptr;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;

    CPropertyArray() = default;
    CPropertyArray(const CPropertyArray&) = delete;
    CPropertyArray& operator=(const CPropertyArray&) = delete;

    int32_t GetCount() const { return m_Count; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Count; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Count; }
};

// The layout of CPropertyArray does not depend on its element type.
#define PROPERTY_ARRAY_PART_OFFSET(Class, member, part)                                                                \
    (PROPERTY_MEMBER_OFFSET(Class, member) + offsetof(CPropertyArray<char>, part))

// The count, capacity and data triples, the whole member's offset and size and the member's source name that the
// full array property constructors take after the property's name.
#define PROPERTY_ARRAY_MEMBER(Class, member)                                                                           \
    PROPERTY_ARRAY_PART_OFFSET(Class, member, m_Count), sizeof(int32_t), 0,                                            \
        PROPERTY_ARRAY_PART_OFFSET(Class, member, m_Capacity), sizeof(int32_t), 0,                                     \
        PROPERTY_ARRAY_PART_OFFSET(Class, member, m_Data), sizeof(void*), 0, PROPERTY_MEMBER(Class, member), #member

// Deletes an array of objects made by a class's array create function; the array property needs the element
// type for that, so it is given together with the element class.
using DeleteObjectArrayFunction = void (*)(CObject* array);
template <class T> void DeleteObjectArrayOf(CObject* array) {
    delete[] static_cast<T*>(array);
}
#define OBJECT_ARRAY_ELEMENT(Class) Class::SGetClassInfo(), &DeleteObjectArrayOf<Class>

// What both array types share: where count, capacity and data live, the optional table of element names and the
// operations the array editors use.
class CArrayPropertyBase : public CProperty {
public:
    CArrayPropertyBase(const char* name, size_t countOffset, size_t countSize, size_t capacityOffset,
                       size_t capacitySize, size_t dataOffset, size_t dataSize, int32_t kind, CCodeTableList* names);

    bool IsSimple() const override { return false; }
    bool IsDefault(const CObject* object) const override { return GetCount(object) == 0; }
    void FormatValue(const CObject* object, CJString& out) const override;
    void* AllocateValueArray(size_t count) const override;
    void FreeValueArray(void* block) const override;

    // Resizes the array. `at` (-1 = the end) is where elements are removed or inserted; exact sets the capacity to
    // the count.
    virtual void SetCount(CObject* object, int32_t count, int32_t at = -1, bool exact = false) const = 0;
    int32_t GetCount(const CObject* object) const;
    void* GetElement(CObject* object, int32_t index) const;
    const void* GetElement(const CObject* object, int32_t index) const;
    size_t GetStride() const { return m_Stride; }
    bool HasCapacityMember() const { return m_CapacityOffset != 0 && m_CapacitySize != 0; }

    CCodeTableList* GetNames() const { return m_Names; }
    int32_t GetNameCount() const;
    // The row of the names table holding the name (without regard to case), -1 when none.
    int32_t FindElementName(const CJString& name) const;
    const char* GetElementName(int32_t index) const;
    // The editors: whether the count, insert, delete and add-new controls are shown (only without names).
    bool HasEditorControls() const { return m_EditorControls; }
    // The label of the count display: "%s Count" of the prefix.
    static CJString MakeCountLabel(const CJString& prefix);
    const CJString& GetMemberName() const { return GetNameCopy(); }

protected:
    int32_t GetCapacity(const CObject* object) const;
    void StoreCountAndCapacity(CObject* object, int32_t count, int32_t capacity) const;
    void* GetData(const CObject* object) const;
    void SetData(CObject* object, void* data) const;
    // A count read from a file is refused when it is negative or the rest of the input could not hold that many
    // elements of at least `minimumBytes` each; the refusal is recorded on the stream naming the file.
    bool CheckCount(CObjectStream& stream, int64_t count, int64_t minimumBytes) const;
    // Reads the "{" that opens a block; a missing one is recorded on the stream.
    bool ReadBlockOpening(CObjectStream& stream) const;
    // The "Item Count" or "Array Count" line of a block.
    static bool IsCountKey(const CJString& key);

    size_t m_CapacityOffset;
    size_t m_CapacitySize;
    size_t m_DataOffset;
    size_t m_DataSize;
    size_t m_Stride = 0;
    CCodeTableList* m_Names;
    bool m_EditorControls;
};

// A counted array of plain values described by an element property registered at member offset 0, so that each
// element's own address serves as its object.
class CPropertyArrayProperty : public CArrayPropertyBase {
public:
    // The array keeps no capacity; storage comes from the element property.
    CPropertyArrayProperty(const char* name, size_t countOffset, size_t countSize, size_t ignored1, size_t dataOffset,
                           size_t dataSize, size_t ignored2, CProperty* element, int32_t kind, CCodeTableList* names);
    CPropertyArrayProperty(const char* name, size_t countOffset, size_t countSize, size_t ignored1,
                           size_t capacityOffset, size_t capacitySize, size_t ignored2, size_t dataOffset,
                           size_t dataSize, size_t ignored3, size_t registeredOffset, size_t valueSize, size_t ignored4,
                           const char* memberName, bool pooled, CProperty* element, int32_t kind,
                           CCodeTableList* names);
    CPropertyArrayProperty(const CPropertyArrayProperty& other);
    ~CPropertyArrayProperty() override;

    CProperty* Clone() const override;
    CPropertyEditor* CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                  const CJString& label) override;
    void ConstructMember(CObject* object) const override;
    void DestroyMember(CObject* object) const override;
    void SetDefault(CObject* object) const override;
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    bool ShouldWrite(const CObject* object) const override;
    void WriteName(const CObject* object, CObjectStream& stream) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void SetFromText(CObject* object, const CJString* lineName, const CJString& value, CObjectStream* stream,
                     int64_t linePosition) const override;
    bool ClaimsName(const CJString& name) const override;
    void WriteTagged(const CObject* object, CObjectStream& stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    void AfterMemberLoad(CObject* object, bool referencesOff) const override;
    void NotifyMember(CObject* object) const override;
    void AcceptVisitor(CObject* object, CObjectVisitor& visitor) const override;

    void SetCount(CObject* object, int32_t count, int32_t at = -1, bool exact = false) const override;
    // Grows the array by one and answers the new element's address.
    void* AppendElement(CObject* object) const;

    // Lets the element property act for this property's container and element index; true when the element
    // property is not one of the class's own properties.
    bool PrepareElementProperty(CClassInfo* classInfo) const;

    CProperty* GetElementProperty() const { return m_Element; }
    bool IsPooled() const { return m_Pooled; }
    void SetWriteCount(bool flag) { m_WriteCount = flag; }
    void SetBlockForm(bool flag) { m_BlockForm = flag; }
    bool IsBlockForm() const { return m_BlockForm; }
    // A line written before every element (null for none); the text must outlive the property.
    void SetItemLine(const char* line) { m_ItemLine = line; }
    // The label of element i's editor: with names the element property's name and the element's name, otherwise
    // this property's name and the 1-based index.
    CJString MakeElementLabel(int32_t index) const;
    // The title of the add-new button: "<new %s slot>" of the element property's name, in lower case.
    CJString MakeAddNewTitle() const;

private:
    void* AllocateElements(int32_t capacity) const;
    void FreeElements(void* block, int32_t capacity) const;
    void ConstructDefault(void* element) const;
    void DestroyElement(void* element) const;
    void WriteElementLines(const CObject* object, CObjectStream& stream) const;
    void ReadBlock(CObject* object, CObjectStream& stream) const;
    // A count in the block stream that is missing or that the rest of the data can not hold.
    void ReportMalformedBlockCount(CBlockStream& stream, bool complete, int32_t count) const;
    void ReportNamedBlockCount(CBlockStream& stream, int32_t count) const;

    CProperty* m_Element;
    bool m_Pooled = false;
    bool m_WriteCount = true;
    bool m_BlockForm = true;
    const char* m_ItemLine = nullptr;
};

// A counted array of whole objects of one registered class, created and deleted as one array by that class.
class CObjectArrayProperty : public CArrayPropertyBase {
public:
    // The pooled argument is ignored; deleteArray must delete what elementClass's array create function makes
    // (OBJECT_ARRAY_ELEMENT gives both).
    CObjectArrayProperty(const char* name, size_t countOffset, size_t countSize, size_t ignored1, size_t capacityOffset,
                         size_t capacitySize, size_t ignored2, size_t dataOffset, size_t dataSize, size_t ignored3,
                         size_t registeredOffset, size_t valueSize, size_t ignored4, const char* memberName,
                         bool pooled, CClassInfo* elementClass, DeleteObjectArrayFunction deleteArray, int32_t kind,
                         CCodeTableList* names);

    CProperty* Clone() const override;
    CPropertyEditor* CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                  const CJString& label) override;
    void AddEditorButtons(CJWindow* page, CObject* object) override;
    void ConstructMember(CObject* object) const override;
    void DestroyMember(CObject* object) const override;
    void SetDefault(CObject* object) const override;
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void AfterMemberLoad(CObject* object, bool referencesOff) const override;
    void NotifyMember(CObject* object) const override;
    void AcceptVisitor(CObject* object, CObjectVisitor& visitor) const override;

    void SetCount(CObject* object, int32_t count, int32_t at = -1, bool exact = false) const override;
    CObject* GetObjectAt(CObject* object, int32_t index) const {
        return static_cast<CObject*>(GetElement(object, index));
    }
    const CObject* GetObjectAt(const CObject* object, int32_t index) const {
        return static_cast<const CObject*>(GetElement(object, index));
    }

    CClassInfo* GetElementClass() const { return m_ElementClass; }
    // The label of the editor of property `element` of element i: with names the element's name and the
    // property's name, otherwise the property's name and the 1-based index.
    CJString MakeElementLabel(int32_t index, const CProperty* element) const;
    // The title of the add-new button: "<new %s slot>" of the element class's name, in lower case.
    CJString MakeAddNewTitle() const;

private:
    // An array of `count` objects of the element class, each given its defaults (null for 0).
    CObject* CreateElements(int32_t count) const;
    void DeleteElements(CObject* array) const;
    // Replaces the storage by `count` new default objects; count and capacity become `count`.
    void ReplaceElements(CObject* object, int32_t count) const;

    CClassInfo* m_ElementClass;
    DeleteObjectArrayFunction m_DeleteArray;
};
