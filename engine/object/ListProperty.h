// List properties: the member is the index of an item in a named list (an object list, a code table), written in
// files as the item's name. This is how objects refer to assets and to each other; the list editor offers the
// list's items and stores the chosen index through the property.
#pragma once

#include "engine/object/Property.h"

#include <cstdint>

class CVirtualArray;
class CListFilter;

// Stores a new index into the object; when a property has one, it is called instead of storing the member.
using ListIndexSetter = void (*)(CObject* object, int32_t index);

class CListPropertyABC : public CProperty {
public:
    // defaultItemName: static text naming the default item; null or empty means index 0.
    CListPropertyABC(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset, int32_t kind,
                     const char* defaultItemName, ListIndexSetter setter, uint8_t editorOption);
    CListPropertyABC(const CListPropertyABC& other) = default;

    // The list the member indexes; a property may answer per object.
    virtual CVirtualArray* GetList(const CObject* object) const = 0;

    bool IsSimple() const override { return true; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    bool ShouldWrite(const CObject* object) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    void NotifyMember(CObject* object) const override;
    void AcceptVisitor(CObject* object, CObjectVisitor& visitor) const override;

    int32_t GetIndex(const CObject* object) const { return Member<int32_t>(object); }
    // Through the setter when there is one, else into the member (also what the list editor does).
    void StoreIndex(CObject* object, int32_t index) const;
    // The index of the default item as found without a report (-1 when missing), 0 without a default name.
    int32_t FindDefaultIndex(const CObject* object) const;

    // The value of a dynamic list property: the object's stored index, else the default item's index.
    int32_t GetDynamicIndex(const CObject* object) const;
    // Creates the object's storage for the property when missing, then stores.
    void SetDynamicIndex(CObject* object, int32_t index) const;

    const char* GetDefaultItemName() const { return m_DefaultItemName; }
    // A subclass that inherits the property names its own default item (static text).
    void SetDefaultItemName(const char* name) { m_DefaultItemName = name; }
    bool HasDefaultItemName() const { return m_DefaultItemName != nullptr && *m_DefaultItemName != 0; }
    ListIndexSetter GetSetter() const { return m_Setter; }

    // What the list editor is made with.
    uint8_t GetEditorOption() const { return m_EditorOption; }
    void SetEditorOption(uint8_t option) { m_EditorOption = option; }
    bool GetShowEditButton() const { return m_ShowEditButton; }
    void SetShowEditButton(bool flag) { m_ShowEditButton = flag; }
    bool GetShowCreateButton() const { return m_ShowCreateButton; }
    void SetShowCreateButton(bool flag) { m_ShowCreateButton = flag; }
    CListFilter* GetItemFilter() const { return m_ItemFilter; }
    void SetItemFilter(CListFilter* filter) { m_ItemFilter = filter; }

    // A name that the list lacks reads as the default item instead of stopping the program.
    bool GetFallBackToDefault() const { return m_FallBackToDefault; }
    void SetFallBackToDefault(bool flag) { m_FallBackToDefault = flag; }
    // Item names are shown and written without their folders.
    bool GetShowLastPart() const { return m_ShowLastPart; }
    void SetShowLastPart(bool flag) { m_ShowLastPart = flag; }

    // The referrer named while the built-in default item is looked up.
    static const char* const kBuiltInDefaultReferrer;

private:
    // The default item's index; a default name missing from the list stops the program.
    int32_t FindDefaultIndexOrFatal(CVirtualArray* list) const;

    const char* m_DefaultItemName;
    uint8_t m_EditorOption;
    bool m_FallBackToDefault = false;
    bool m_ShowEditButton = true;
    bool m_ShowCreateButton = true;
    ListIndexSetter m_Setter;
    bool m_ShowLastPart = false;
    CListFilter* m_ItemFilter = nullptr;
};

// A list property over one list fixed at construction.
class CListProperty : public CListPropertyABC {
public:
    CListProperty(const char* name, size_t memberOffset, size_t memberSize, size_t ignoredOffset, CVirtualArray* list,
                  int32_t kind = kPropertyNormal, const char* defaultItemName = nullptr,
                  ListIndexSetter setter = nullptr, uint8_t editorOption = 0);
    CListProperty(const CListProperty& other) = default;

    CProperty* Clone() const override;
    CVirtualArray* GetList(const CObject* object) const override;

private:
    CVirtualArray* m_List;
};
