// The two walks behind the asset-dependency browser: CAssetDependencyFinder finds every asset of every registered
// list that refers to one item, CAssetForwardDependencyFinder every asset one item refers to. A reference is a
// list property whose stored index names an item of a registered list; each one found gives one display row.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CObjectFileArray;
class CVirtualArray;

struct CAssetReference {
    int32_t m_Index = -1;
    CVirtualArray* m_List = nullptr;
};

// The text after the last folder separator of an item's name.
CJString GetAssetFileName(const CJString& path);
// "Type\tName\tProperty\tPath": the list's name, the item's file name, the property that refers, the item's path.
CJString MakeAssetDependencyRow(CVirtualArray* list, int index, const CListPropertyABC* property);

class CAssetDependencyFinder : public CObjectVisitor {
public:
    void Begin(CObject*) override {}
    void End(CObject*) override {}
    void OnListValue(int32_t index, const CListPropertyABC* property, CObject* holder) override;

    // The whole search at once (the browser steps it, so that frames go on while every asset loads).
    void Search(CVirtualArray* targetList, int targetIndex);
    void Start(CVirtualArray* targetList, int targetIndex);
    // Walks items until the time budget (milliseconds) is spent; false once every list was walked.
    bool Step(uint32_t budgetMilliseconds);
    bool IsSearching() const { return m_Searching; }
    // How far the search is, 0..1, by lists walked.
    float GetProgress() const;

    std::vector<CAssetReference> m_Results;
    std::vector<CJString> m_Rows;
    // The assets of the last search that could not be read (each named once in the log, without a box).
    std::vector<CAssetReference> m_Unreadable;
    CVirtualArray* m_TargetList = nullptr;
    int32_t m_TargetIndex = -1;
    int32_t m_CurrentIndex = -1;
    CVirtualArray* m_CurrentList = nullptr;

private:
    // The next registry entry, from m_NextEntry on, whose items are objects; null when none is left.
    CObjectFileArray* NextList();
    void NoteUnreadable(CObjectFileArray* list, int index, const std::string& readerText);

    bool m_Searching = false;
    int m_NextEntry = 0;
    int m_NextItem = 0;
    CObjectFileArray* m_WalkedList = nullptr;
    std::set<std::pair<const CObjectFileArray*, int>> m_Reported;
};

class CAssetForwardDependencyFinder : public CObjectVisitor {
public:
    void Begin(CObject*) override {}
    void End(CObject*) override {}
    void OnListValue(int32_t index, const CListPropertyABC* property, CObject* holder) override;

    // Empties the results and walks the object.
    void Search(CObject* object);

    std::vector<CAssetReference> m_Results;
    std::vector<CJString> m_Rows;
};

// The item of a list without ending the program when its file is broken: null then, and, with report, one line
// names it in the log with what its reader said, without a box. Without report the reader's boxes go to the
// caller's CQuietErrorReports (or are shown). Object-file lists are made not fatal for the one fetch.
CObject* FetchAssetQuietly(CVirtualArray* list, int index, bool report = true);
