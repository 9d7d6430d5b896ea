// The asset-dependency browser: its construction, the list and item choice, the stepped backward search with its
// progress line, the forward walk, and the jumps from a result to that asset.
#include "engine/editors/AssetDependencyBrowserWindow.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JStatic.h"

#include <algorithm>

namespace {

// The title is also the key under which RestorePlacement looks up the saved window placement.
const char* const kTitle = "Asset Dependency Browser";
// Frames go on between steps of the search; each step walks assets for this long.
constexpr uint32_t kSearchStepMilliseconds = 12;

// Both result lists share this header layout: type, name, property and path columns, with the
// total width fixed to the list width.
CJHeader* MakeHeader(CJWindow* parent) {
    auto* header = new CJHeader(parent, 500);
    header->AddColumn("Type", 120, nullptr, 0, 1, 0);
    header->AddColumn("Name", 120, nullptr, 0, 1, 0);
    header->AddColumn("Property", 90, nullptr, 0, 1, 0);
    header->AddColumn("Path", 190, nullptr, 0, 1, 0);
    header->SetFixedTotalWidth(500);
    header->SetColumnFlag(3, false);
    return header;
}

} // namespace

// Each child is placed relative to the one added before it, so the order of the AddChild calls
// sets the vertical layout: referrers, list chooser, references, then the Edit button with the
// progress text to its right.
CAssetDependencyBrowserWindow::CAssetDependencyBrowserWindow(CJWindow* parent) : CAssetListFrameWindow(parent, kTitle) {
    m_ReferrerHeader = MakeHeader(this);
    AddChild(m_ReferrerHeader, kPlaceTopLeft);
    m_ReferrerList = new CJListBox(this, &m_ReferrerRows, nullptr, 999999, 0);
    m_ReferrerList->SetHeader(m_ReferrerHeader);
    m_ReferrerList->SetVisibleRows(9);
    m_ReferrerList->SetWidth(500);
    AddChild(m_ReferrerList, kPlaceBelowPrev);
    AddListChoice(kPlaceBelowPrev, 7);
    m_ReferenceHeader = MakeHeader(this);
    AddChild(m_ReferenceHeader, kPlaceBelowPrev);
    m_ReferenceList = new CJListBox(this, &m_ReferenceRows, nullptr, 999999, 0);
    m_ReferenceList->SetHeader(m_ReferenceHeader);
    m_ReferenceList->SetVisibleRows(9);
    m_ReferenceList->SetWidth(500);
    AddChild(m_ReferenceList, kPlaceBelowPrev);
    m_EditButton = new CJButton(this, "Edit");
    AddChild(m_EditButton, kPlaceBelowCenterPrev);
    m_Progress = new CJStatic(this, "");
    m_Progress->SetWidth(200);
    AddChild(m_Progress, kPlaceRightOfPrev);
    // Both margins are measured from the laid-out size, before RestorePlacement can change it.
    // SetRect later keeps the reference list's bottom and the button row at these fixed distances
    // from the bottom edge.
    m_ListHeightMargin = GetHeight() - m_ReferenceList->GetRect().bottom;
    m_ButtonMargin = GetHeight() - m_EditButton->GetRect().top;
    SelectList();
    ActivateChild(m_ItemList);
    RestorePlacement(kTitle, true);
    m_ReferrerHeader->RestoreColumnWidths();
    m_ReferenceHeader->RestoreColumnWidths();
    // SetRect skips all relayout until this flag is set, so resizes during construction and
    // placement restore only move the frame.
    m_LayoutReady = true;
}

CAssetDependencyBrowserWindow::~CAssetDependencyBrowserWindow() {
    if (m_ReferrerHeader != nullptr)
        m_ReferrerHeader->SaveColumnWidths();
}

// Each row's data is its position in texts. That position is also the position of the matching
// entry in the search's m_Results, which is how OnChildNotify maps a chosen row back to an asset.
void CAssetDependencyBrowserWindow::FillRows(CDynamicList& rows, const std::vector<CJString>& texts) {
    rows.RemoveAll();
    for (size_t i = 0; i < texts.size(); ++i)
        rows.Add(texts[i], static_cast<unsigned int>(i));
}

// A negative index means nothing is chosen: both searches and both lists are emptied and the
// progress text is cleared. Otherwise the backward search is only started here and advanced by
// Update, while the forward search runs to completion at once, and only for lists that hold
// objects.
void CAssetDependencyBrowserWindow::SearchSelectedItem() {
    const int index = GetSelectedItemIndex();
    if (index < 0) {
        m_Backward.Start(nullptr, -1);
        m_Forward.m_Results.clear();
        m_Forward.m_Rows.clear();
        m_ReferrerRows.RemoveAll();
        m_ReferenceRows.RemoveAll();
        m_ReferrerList->Refresh();
        m_ReferenceList->Refresh();
        m_Progress->SetText(CJString(""));
        return;
    }
    m_Backward.Start(m_ChosenList, index);
    m_ReferrerRows.RemoveAll();
    m_ReferrerList->Refresh();
    if (m_ChosenList->HoldsObjects())
        m_Forward.Search(FetchAssetQuietly(m_ChosenList, index));
    else {
        m_Forward.m_Results.clear();
        m_Forward.m_Rows.clear();
    }
    FillRows(m_ReferenceRows, m_Forward.m_Rows);
    m_ReferenceList->Refresh();
    m_Progress->SetText(CJString("Searching..."));
}

// The row count picks the singular or plural wording.
void CAssetDependencyBrowserWindow::FinishSearch() {
    FillRows(m_ReferrerRows, m_Backward.m_Rows);
    m_ReferrerList->Refresh();
    CJString text;
    const int referrers = static_cast<int>(m_Backward.m_Rows.size());
    text.Format(referrers == 1 ? "%d referrer" : "%d referrers", referrers);
    // Assets that could not be read are not searched: how many, each named in the log.
    if (!m_Backward.m_Unreadable.empty())
        text.AppendFormat(", %d unreadable (log)", static_cast<int>(m_Backward.m_Unreadable.size()));
    m_Progress->SetText(text);
}

// Each frame runs one timed step of the backward search. A true return from Step means work
// remains and updates the percentage; false moves the results into the referrer list.
void CAssetDependencyBrowserWindow::Update(float seconds) {
    // The base may end the window (a close was asked for): the search steps first.
    if (m_Backward.IsSearching()) {
        if (m_Backward.Step(kSearchStepMilliseconds)) {
            CJString text;
            // The fraction is scaled and truncated, so 0.457 is shown as 45%.
            text.Format("Searching... %d%%", static_cast<int>(m_Backward.GetProgress() * 100.0f));
            m_Progress->SetText(text);
        } else {
            FinishSearch();
        }
    }
    CJFrameWindow::Update(seconds);
}

// The list is chosen before the item, so the item index is looked up among the entries of that
// list.
void CAssetDependencyBrowserWindow::SelectListAndItem(int registryIndex, int itemIndex) {
    m_ListChooser->SelectByData(registryIndex, false);
    m_ItemList->SelectByData(itemIndex, false);
}

// Only lists that are object file arrays registered in the file list list can be shown; any other
// list, or one not found there, is ignored.
void CAssetDependencyBrowserWindow::ShowItem(CVirtualArray* list, int itemIndex) {
    auto* fileList = dynamic_cast<CObjectFileArray*>(list);
    const int registryIndex = fileList != nullptr ? GetFileListList().IndexOfArray(fileList) : -1;
    if (registryIndex >= 0)
        SelectListAndItem(registryIndex, itemIndex);
}

int CAssetDependencyBrowserWindow::OnChildNotify(CJWindow* child, int code) {
    if (child == m_ItemList && code == kNotifyChanged) {
        SearchSelectedItem();
        return 1;
    }
    // Using a row in either result list jumps to that asset. The row's data indexes the results of
    // the matching search and is bounds-checked first, so stale or missing data does nothing.
    if ((child == m_ReferrerList || child == m_ReferenceList) && code == kNotifyUsed) {
        const std::vector<CAssetReference>& results =
            child == m_ReferrerList ? m_Backward.m_Results : m_Forward.m_Results;
        const int row = static_cast<CJListBox*>(child)->GetSelectedData();
        if (row >= 0 && row < static_cast<int>(results.size())) {
            const CAssetReference reference = results[static_cast<size_t>(row)];
            ShowItem(reference.m_List, reference.m_Index);
        }
        return 1;
    }
    return CAssetListFrameWindow::OnChildNotify(child, code);
}

// Widths change only above 10 pixels and only when the width differs from the last one applied.
// The chooser is resized only above 30 pixels.
void CAssetDependencyBrowserWindow::SetRect(const CIntRect& rect) {
    CJFrameWindow::SetRect(rect);
    if (!m_LayoutReady)
        return;
    const int width = GetAvailableWidth();
    if (width > 10 && width != m_LastWidth) {
        m_LastWidth = width;
        for (CJWindow* window : {static_cast<CJWindow*>(m_ItemList), static_cast<CJWindow*>(m_ReferrerHeader),
                                 static_cast<CJWindow*>(m_ReferrerList), static_cast<CJWindow*>(m_ReferenceHeader),
                                 static_cast<CJWindow*>(m_ReferenceList)})
            window->SetWidth(width);
        m_ReferrerHeader->SetFixedTotalWidth(width);
        m_ReferenceHeader->SetFixedTotalWidth(width);
        m_ReferrerHeader->UpdateColumnPositions();
        m_ReferenceHeader->UpdateColumnPositions();
        if (width > 30)
            m_ListChooser->SetWidth(width);
    }
    // The reference list takes the height left above the bottom margin, and only when that is at
    // least 30 pixels. For example, a 400-pixel window with a 20-pixel margin and the list at y =
    // 250 gives 130.
    const int height = GetHeight() - m_ListHeightMargin - m_ReferenceList->GetY();
    if (height > 29)
        m_ReferenceList->SetHeight(height);
    // The button and progress text keep their horizontal positions and stay at the same distance
    // from the bottom edge.
    m_EditButton->MoveTo(m_EditButton->GetX(), GetHeight() - m_ButtonMargin);
    m_Progress->MoveTo(m_Progress->GetX(), GetHeight() - m_ButtonMargin);
}

CAssetDependencyBrowserWindow* OpenAssetDependencyBrowser(CJWindow* parent) {
    auto* browser = new CAssetDependencyBrowserWindow(parent);
    parent->AddChildOnTop(browser, kPlaceNone);
    return browser;
}

namespace {

// The object editor's "Brows Asset Dependencies" opens the browser on the edited object's list and item.
void OpenFromObjectEditor(CObjectEditor* editor, int listIndex, int entryIndex) {
    CJWindow* parent = editor->GetParent() != nullptr ? editor->GetParent() : editor;
    auto* browser = new CAssetDependencyBrowserWindow(parent);
    parent->AddChildOnTop(browser, kPlaceNone);
    browser->SelectListAndItem(listIndex, entryIndex);
}

// At startup, the object editor's browser factory is set to OpenFromObjectEditor.
const CStartupCall s_InstallBrowserFactory([](CStartupCall*) {
    SetAssetDependencyBrowserFactory(OpenFromObjectEditor);
});

} // namespace
