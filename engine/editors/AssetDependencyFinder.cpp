// The asset-dependency walks: the backward search over every item of every object list in registry order, in
// time-boxed steps, and the forward walk of one item.
#include "engine/editors/AssetDependencyFinder.h"

#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ListProperty.h"
#include "engine/object/VirtualArray.h"
#include "engine/platform/Clock.h"

#include <optional>

// Scans the whole name and keeps the position after the last '/' or '\\'. For example, "a/b\\c.x"
// gives "c.x", a name with no separator comes back whole, and a name ending in a separator gives
// an empty string.
CJString GetAssetFileName(const CJString& path) {
    const char* text = path.GetText();
    int start = 0;
    for (int i = 0; i < path.GetLength(); ++i)
        if (text[i] == '/' || text[i] == '\\')
            start = i + 1;
    return CJString(text + start);
}

// Always four fields with three tabs; a null property leaves the third field empty but keeps both
// of its tabs.
CJString MakeAssetDependencyRow(CVirtualArray* list, int index, const CListPropertyABC* property) {
    const CJString path = list->GetItemNameString(index);
    CJString row = list->GetListName();
    row += "\t";
    row += GetAssetFileName(path);
    row += "\t";
    if (property != nullptr)
        row += property->GetName();
    row += "\t";
    row += path;
    return row;
}

// Returns null for a null list or an index outside 0..count-1. A list that is not a
// CObjectArrayBase is fetched directly, with no change to any fatal flag and no log line. For
// object arrays, the fatal-on-load flag is saved, cleared for the one GetAt and then restored, so
// a broken file yields null instead of ending the program.
CObject* FetchAssetQuietly(CVirtualArray* list, int index, bool report) {
    if (list == nullptr || index < 0 || index >= list->GetCount())
        return nullptr;
    auto* base = dynamic_cast<CObjectArrayBase*>(list);
    if (base == nullptr)
        return list->GetObject(index);
    // Reporting here, the reader's boxes are kept for the log line; otherwise they go to the caller's scope.
    std::optional<CQuietErrorReports> reports;
    if (report)
        reports.emplace();
    const bool fatal = base->IsFatalOnLoadError();
    base->SetFatalOnLoadError(false);
    const bool wasLoaded = base->IsItemLoaded(index);
    CObject* object = base->GetAt(index);
    base->SetFatalOnLoadError(fatal);
    // Only an item that was not loaded before this fetch and still came back null is logged, so an
    // item already resident is never reported again here. The reader's collected text is
    // preferred; the list's last error is used when it collected nothing.
    if (object == nullptr && !wasLoaded && report) {
        CJString text("Skipped a broken asset: ");
        text += reports->GetText().empty() ? base->GetLastError() : CJString(reports->GetText().c_str());
        LogProblem(text.GetText());
    }
    return object;
}

// ---- backward ----

void CAssetDependencyFinder::OnListValue(int32_t index, const CListPropertyABC* property, CObject* holder) {
    // Only list values seen during a Step count, because m_CurrentList is null before the first
    // item and after the walk ends.
    if (property == nullptr || index != m_TargetIndex || m_CurrentList == nullptr)
        return;
    // A matching index alone is not enough: the property must point into the target list itself.
    if (property->GetList(holder) != m_TargetList)
        return;
    // Results are not merged, so an asset that refers to the target through two properties gives
    // two rows.
    m_Results.push_back({m_CurrentIndex, m_CurrentList});
    m_Rows.push_back(MakeAssetDependencyRow(m_CurrentList, m_CurrentIndex, property));
}

void CAssetDependencyFinder::NoteUnreadable(CObjectFileArray* list, int index, const std::string& readerText) {
    // m_Unreadable records every failure of the current search (Start empties it), while
    // m_Reported outlives searches and limits only the log.
    m_Unreadable.push_back({index, list});
    // A search's boxes would each wait for OK, one for every broken file: the reader's words go to the log, once
    // per asset while the finder lives.
    if (!m_Reported.insert({list, index}).second)
        return;
    CJString text("The asset-dependency search could not read \"");
    text += list->GetItemNameString(index);
    text += "\" of the list \"";
    text += list->GetListName();
    text += "\"";
    if (!readerText.empty()) {
        text += ": ";
        text += readerText.c_str();
    } else if (auto* base = dynamic_cast<CObjectArrayBase*>(list); base != nullptr && !base->GetLastError().IsEmpty()) {
        text += ": ";
        text += base->GetLastError();
    }
    LogProblem(text.GetText());
}

// m_Reported is left alone, so an asset logged in an earlier search is not logged again. A null
// target leaves m_Searching false, and Step then returns false at once.
void CAssetDependencyFinder::Start(CVirtualArray* targetList, int targetIndex) {
    m_Results.clear();
    m_Rows.clear();
    m_Unreadable.clear();
    m_TargetList = targetList;
    m_TargetIndex = targetIndex;
    m_CurrentIndex = -1;
    m_CurrentList = nullptr;
    m_NextEntry = 0;
    m_NextItem = 0;
    m_WalkedList = nullptr;
    m_Searching = targetList != nullptr;
}

// m_NextEntry is not moved past the list it returns; Step advances it once that list's items are
// exhausted.
CObjectFileArray* CAssetDependencyFinder::NextList() {
    CFileListList& registry = GetFileListList();
    for (; m_NextEntry < registry.GetCount(); ++m_NextEntry) {
        CObjectFileArray* list = registry.GetEntry(m_NextEntry)->m_List;
        if (list != nullptr && list->HoldsObjects())
            return list;
    }
    return nullptr;
}

// The do-while walks at least one item per call, even with a zero budget. Reaching the end of the
// registry clears m_CurrentList and returns false; until then each call returns true.
bool CAssetDependencyFinder::Step(uint32_t budgetMilliseconds) {
    if (!m_Searching)
        return false;
    const uint64_t start = PlatformGetMilliseconds();
    do {
        if (m_WalkedList == nullptr) {
            m_WalkedList = NextList();
            m_NextItem = 0;
            if (m_WalkedList == nullptr) {
                m_Searching = false;
                m_CurrentList = nullptr;
                return false;
            }
        }
        if (m_NextItem >= m_WalkedList->GetCount()) {
            m_WalkedList = nullptr;
            ++m_NextEntry;
            continue;
        }
        m_CurrentList = m_WalkedList;
        m_CurrentIndex = m_NextItem++;
        // Each item gets its own collector, so the text passed to NoteUnreadable comes from that
        // item's fetch alone. FetchAssetQuietly is called without reporting so its boxes land
        // here.
        CQuietErrorReports reports;
        if (CObject* item = FetchAssetQuietly(m_WalkedList, m_CurrentIndex, false))
            item->Accept(*this);
        else
            NoteUnreadable(m_WalkedList, m_CurrentIndex, reports.GetText());
    } while (PlatformGetMilliseconds() - start < budgetMilliseconds);
    return true;
}

void CAssetDependencyFinder::Search(CVirtualArray* targetList, int targetIndex) {
    // Steps with a one-second budget until Step reports the walk is done.
    Start(targetList, targetIndex);
    while (Step(1000)) {
    }
}

// The fraction is counted by registry entries passed, including entries skipped because they hold
// no objects. For example, 3 of 12 entries gives 0.25. The value stays put while one list's items
// are walked, and it is 1 when idle or when the registry is empty.
float CAssetDependencyFinder::GetProgress() const {
    const int count = GetFileListList().GetCount();
    if (!m_Searching || count <= 0)
        return 1.0f;
    return static_cast<float>(m_NextEntry) / static_cast<float>(count);
}

// ---- forward ----

void CAssetForwardDependencyFinder::OnListValue(int32_t index, const CListPropertyABC* property, CObject* holder) {
    if (property == nullptr)
        return;
    CVirtualArray* list = property->GetList(holder);
    if (list == nullptr || index < 0 || index >= list->GetCount())
        return;
    auto* fileList = dynamic_cast<CObjectFileArray*>(list);
    // References into lists that are not registered are dropped, as are out-of-range indices.
    if (fileList == nullptr || GetFileListList().IndexOfArray(fileList) < 0)
        return;
    // Item 0 named "!..." is the lists' "none".
    if (index == 0) {
        const CJString name = list->GetItemNameString(0);
        const CJString file = GetAssetFileName(name);
        // Both the full name and its file part are tested, so a "folder/!x" item 0 is skipped too.
        if (name.GetText()[0] == '!' || file.GetText()[0] == '!')
            return;
    }
    m_Results.push_back({index, list});
    m_Rows.push_back(MakeAssetDependencyRow(list, index, property));
}

// A null object leaves both vectors empty.
void CAssetForwardDependencyFinder::Search(CObject* object) {
    m_Results.clear();
    m_Rows.clear();
    if (object != nullptr)
        object->Accept(*this);
}
