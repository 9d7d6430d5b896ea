// Growable named lists: CTypedDynamicList<T> holds pooled items of name, text, flag and a value of type T,
// and CDynamicList is the list of unsigned values used for message names, enumerations and list boxes.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/VirtualArray.h"

#include <cstdlib>

// One item of a dynamic list, owned by its list.
template <typename T> struct CDynamicListItem : public CPooledClassBase {
    CJString m_Name;
    CJString m_Text;
    bool m_Flag = true;
    T m_Value{};
};

template <typename T> class CTypedDynamicList : public CVirtualArray {
public:
    using CItem = CDynamicListItem<T>;

    CTypedDynamicList() = default;
    // Names and values of the other list in order; texts are not copied and flags start set.
    CTypedDynamicList(CTypedDynamicList& other) : CVirtualArray() {
        m_Items.SetCapacity(static_cast<size_t>(other.GetCount()));
        for (int i = 0; i < other.GetCount(); ++i)
            Add(other.GetItem(i)->m_Name, other.GetItem(i)->m_Value);
    }
    ~CTypedDynamicList() override { DeleteItems(); }

    const char* GetItemName(int index) override {
        return index >= 0 && index < GetCount() ? m_Items[index]->m_Name.GetText() : nullptr;
    }
    CJString GetItemNameString(int index) override { return m_Items[index]->m_Name; }
    const CJString& GetItemText(int index) override { return m_Items[index]->m_Text; }
    void SetItemText(int index, const CJString& text) override { m_Items[index]->m_Text = text; }

    int Find(const CJString& name, int hint = -1) override {
        const int count = GetCount();
        if (hint >= 0 && hint < count && m_Items[hint]->m_Name.CompareNoCase(name) == 0)
            return hint;
        for (int i = 0; i < count; ++i)
            if (m_Items[i]->m_Name.CompareNoCase(name) == 0)
                return i;
        return FindByFileName(name);
    }
    int Find(const char* name, int hint = -1) override { return Find(CJString(name), hint); }

    void RemoveAll() override { DeleteItems(); }
    int Add(const CJString& name) override { return Add(name, T{}); }
    int Add(const char* name) override { return Add(CJString(name), T{}); }
    int Add(const CJString& name, T value) {
        CItem* item = new CItem;
        item->m_Name = name;
        item->m_Value = value;
        return static_cast<int>(m_Items.Append(item));
    }
    int Add(const char* name, T value) { return Add(CJString(name), value); }

    void RemoveAt(int index) override {
        if (index < 0 || index >= GetCount())
            return;
        delete m_Items[index];
        m_Items.RemoveAt(static_cast<size_t>(index));
    }
    void Swap(int a, int b) override {
        CItem* item = m_Items[a];
        m_Items[a] = m_Items[b];
        m_Items[b] = item;
    }
    int GetCount() override { return static_cast<int>(m_Items.GetCount()); }
    bool GetItemFlag(int index) override { return m_Items[index]->m_Flag; }
    void SetItemFlag(int index, bool flag) override { m_Items[index]->m_Flag = flag; }

    // The item record, borrowed from the list.
    virtual CItem* GetItem(int index) { return m_Items[index]; }
    // The first item holding the value, -1 when none.
    virtual int FindIndexByValue(T value) {
        for (int i = 0; i < GetCount(); ++i)
            if (m_Items[i]->m_Value == value)
                return i;
        return -1;
    }

    T GetItemValue(int index) { return m_Items[index]->m_Value; }

    // Sorts the items from `start` to the end by name without regard to case, in the order the sorted
    // lookups search (CompareItemNames, for wide names too); the order of equal names is not kept.
    void SortFrom(int start) {
        if (start < 0 || GetCount() - start < 2)
            return;
        std::qsort(m_Items.GetData() + start, static_cast<size_t>(GetCount() - start), sizeof(CItem*),
                   [](const void* a, const void* b) {
                       return CompareItemNames((*static_cast<CItem* const*>(a))->m_Name,
                                               (*static_cast<CItem* const*>(b))->m_Name);
                   });
    }

private:
    void DeleteItems() {
        while (!m_Items.IsEmpty()) {
            const size_t last = m_Items.GetCount() - 1;
            delete m_Items[last];
            m_Items.RemoveAt(last);
        }
    }

    CDynamicArray<CItem*> m_Items;
};

class CDynamicList : public CTypedDynamicList<unsigned int> {
public:
    CDynamicList() = default;
    CDynamicList(CDynamicList& other) : CTypedDynamicList<unsigned int>(other) {}
};
