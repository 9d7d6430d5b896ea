// The engine's abstract indexed collection of named items, CVirtualArray, with its general implementations:
// CSimpleVirtualArray (search over names a subclass supplies), the views over constant tables and the code
// tables. Indexes and counts of these collections are int: -1 means "none" throughout (searches, hints).
#pragma once

#include "engine/object/JString.h"
#include "engine/object/MemoryPool.h"

#include <cstdint>

class CObject;
class CClassInfo;
class CDirectoryTree;
class CNewFileOptionsCObject;

class CVirtualArray : public CPooledClassBase {
public:
    CVirtualArray() = default;
    // Gives the list id back when one was allocated.
    virtual ~CVirtualArray();
    CVirtualArray(const CVirtualArray&) = delete;
    CVirtualArray& operator=(const CVirtualArray&) = delete;

    virtual const char* GetItemName(int index) = 0;
    virtual CJString GetItemNameString(int index) = 0;
    virtual const CJString& GetItemText(int index);
    // The name shown for an item (trees and browsers); the item name unless a list shows something else.
    virtual CJString GetItemDisplayName(int index) { return GetItemNameString(index); }
    virtual void SetItemText(int index, const CJString& text);
    virtual int Find(const CJString& name, int hint = -1) = 0;
    virtual int Find(const char* name, int hint = -1) = 0;
    // As Find, but a missing name stops the process with the not-found report, unless the list is one the game
    // can do without (CanDoWithoutItems): then the miss is one log line and the answer -1 ("no item").
    virtual int FindOrFatal(const CJString& name, int hint = -1);
    virtual int FindOrFatal(const char* name, int hint = -1);
    // True for lists whose items only decorate (sounds): a missing one is played as silence, never fatal.
    virtual bool CanDoWithoutItems() { return false; }
    virtual CJString GetListName();
    virtual const char* GetFolder() { return nullptr; }
    // Whether the items are editable objects.
    virtual bool HoldsObjects() { return false; }
    virtual CObject* GetObject(int index);
    virtual CClassInfo* GetObjectClass(int index);
    virtual CObject* GetObject(int index, int argument);
    virtual bool IsItemLoaded(int index);
    virtual bool IsItemLoading(int index);
    virtual CDirectoryTree* GetTree() { return nullptr; }
    virtual void LoadWithReferences(int index);
    // Whether the browsers offer an action on items, its label, and the action itself.
    virtual bool HasItemAction() { return false; }
    virtual const char* GetItemActionText() { return ""; }
    virtual void DoItemAction(int index);
    // A second entry of the item action; lists that have an action forward it to DoItemAction.
    virtual void DoItemActionForwarded(int index);
    virtual void RemoveAll() {}
    virtual int Add(const CJString& name);
    virtual int Add(const char* name);
    virtual CNewFileOptionsCObject* CreateNewFileOptions() { return nullptr; }
    virtual int Duplicate(CNewFileOptionsCObject* options);
    virtual void RemoveAt(int index);
    virtual void Swap(int a, int b);
    virtual int GetCount() = 0;
    virtual bool GetItemFlag(int index);
    virtual void SetItemFlag(int index, bool flag);
    // A per-item switch without a named purpose; no list changes the answer true. Trees pass it on.
    virtual bool GetItemHook(int index);
    // Object-file arrays answer true.
    virtual bool IsObjectFileList() { return false; }
    // The order of sorted lists: without regard to case, letters folded to lower case whatever the widths, so
    // that "_" sorts before "a" for wide names too. Lists sort by it and the sorted search probes by it; a wide
    // name (read from a UTF-16 file) therefore finds the items of a list sorted over narrow names.
    static int CompareItemNames(const CJString& a, const CJString& b);
    // Sorted search without regard to case; a name beginning with '!' is probed at index 0 first.
    virtual int BinarySearch(const CJString& name, int hint = -1);
    virtual int BinarySearch(const char* name, int hint = -1);
    // Binary search, then the match by file-name part.
    virtual int FindSorted(const CJString& name, int hint = -1);
    virtual int FindSorted(const char* name, int hint = -1);
    // The first item whose file-name part (after the last '/' or '\') equals that of the name, without regard
    // to case.
    virtual int FindByFileName(const CJString& name);
    virtual int FindByFileName(const char* name);

    // The text of the report FindOrFatal logs when the name is missing; the two forms differ in wording.
    CJString MakeNotFoundReport(const char* name, bool characterForm);
    // The short text of the box a player sees for a missing item: the file's path and what to do.
    CJString MakeNotFoundSummary(const char* name);

    // The list's small id, allocated on first call and given back when the list is destroyed.
    int GetArrayId();

protected:
    bool IsValidIndex(int index) { return index >= 0 && index < GetCount(); }
    // The sorted search over `count` names, which every BinarySearch probes in the same order so that the same
    // entry answers: `order(i)` compares the name at i with the searched one. A name beginning with '!'
    // (`bangName`) is probed at index 0 first, as such names sort before letters and digits.
    template <typename Order> static int BinarySearchNames(int count, bool bangName, int hint, Order order) {
        int high = count - 1;
        int low = 0;
        int probe = bangName ? 0 : hint >= 0 && hint <= high ? hint : high / 2;
        while (high >= low) {
            const int result = order(probe);
            if (result == 0)
                return probe;
            if (result < 0)
                low = probe + 1;
            else
                high = probe - 1;
            probe = (low + high) / 2;
        }
        return -1;
    }

private:
    [[noreturn]] void ReportNotFound(const char* name, bool characterForm);
    int AnswerMissing(const char* name, bool characterForm);

    int m_ListId = -1;
};

// A collection whose subclasses supply names and count; it searches them linearly or, when its names are in
// order without regard to case, by binary search.
class CSimpleVirtualArray : public CVirtualArray {
public:
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;
    int FindLinear(const CJString& name, int hint = -1);

    bool IsSorted() const { return m_Sorted; }
    void SetSorted(bool sorted) { m_Sorted = sorted; }

protected:
    bool m_Sorted = false;
};

// A view of a constant table whose rows hold name pointers at a fixed stride; the table outlives the view.
// Rows are counted up to the first row whose name is null.
class CStaticContentsList : public CVirtualArray {
public:
    // `names` points at row 0's name, `rowBytes` is the size of one row (a whole number of pointers),
    // `alternativeNames` at row 0's alternative name or is null.
    CStaticContentsList(const char* const* names, size_t rowBytes, const void* table,
                        const char* const* alternativeNames = nullptr);

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    // Tables are searched by character pointer only: always -1.
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;
    int GetCount() override { return m_RowCount; }

protected:
    const char* NameAt(int row) const { return m_Names[static_cast<size_t>(row) * m_Stride]; }
    const char* AlternativeNameAt(int row) const { return m_AlternativeNames[static_cast<size_t>(row) * m_Stride]; }

    const char* const* m_Names;
    const char* const* m_AlternativeNames;
    const void* m_Table;
    size_t m_Stride; // in pointer-sized words
    int m_RowCount = 0;
};

// One row of a code table: the value an enumerated property stores, its name and an optional second name.
// A row with a null name ends the table.
struct CCodeTableRow {
    int32_t m_Code;
    const char* m_Name;
    const char* m_AlternativeName;
};

// A code table whose index is the code's place in the table.
class CCodeTableList : public CStaticContentsList {
public:
    explicit CCodeTableList(const CCodeTableRow* table);
    const CCodeTableRow* GetTable() const { return static_cast<const CCodeTableRow*>(m_Table); }
};

// A code table whose codes need not follow the row order; alternative names are not searched.
class CCodeTableListNotOrdered : public CStaticContentsList {
public:
    explicit CCodeTableListNotOrdered(const CCodeTableRow* table);
    // The first row holding the code, -1 when none.
    int GetIndexOfCode(int32_t code) const;
    int32_t GetCodeOfIndex(int index) const { return GetTable()[index].m_Code; }
    const CCodeTableRow* GetTable() const { return static_cast<const CCodeTableRow*>(m_Table); }
};
