// The list browser: the list choice kept in its settings, the item list, and the Edit, New and Duplicate actions.
#include "engine/editors/ListBrowserWindow.h"

#include "engine/editors/AssetDependencyFinder.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JListBox.h"

// The margins are measured after the first placement, so SetRect keeps the list bottom and the
// button row at the same distance from the window's bottom. m_LayoutReady is set last, so the
// SetRect calls caused by RestorePlacement only resize the frame.
CListBrowserWindow::CListBrowserWindow(CJWindow* parent) : CAssetListFrameWindow(parent, "List Browser") {
    AddListChoice(kPlaceTopLeft, 15);
    m_EditButton = new CJButton(this, "Edit");
    AddChild(m_EditButton, kPlaceBelowCenterPrev);
    m_NewButton = new CJButton(this, "New");
    AddChild(m_NewButton, kPlaceRightOfPrev);
    m_DuplicateButton = new CJButton(this, "Duplicate");
    AddChild(m_DuplicateButton, kPlaceRightOfPrev);
    m_ListHeightMargin = GetHeight() - m_ItemList->GetRect().bottom;
    m_ButtonMargin = GetHeight() - m_EditButton->GetRect().top;
    ArrangeRow(m_EditButton, m_DuplicateButton, 0, true, false, -999, false);
    SelectList();
    ActivateChild(m_ItemList);
    RestorePlacement(m_Section, true);
    m_LayoutReady = true;
}

// New and Duplicate are enabled only when the request, reset to the chosen list, can create.
void CListBrowserWindow::OnListSelected() {
    m_Request.Reset(m_ChosenList);
    m_NewButton->SetEnabled(m_Request.CanCreate());
    m_DuplicateButton->SetEnabled(m_Request.CanCreate());
}

void CListBrowserWindow::ShowNewFileDialog(bool duplicate) {
    if (m_ChosenList == nullptr || !m_Request.CanCreate())
        return;
    const int row = m_ItemList->GetSelectedData();
    CObject* source = nullptr;
    if (duplicate) {
        // Duplicate needs a list of objects, a selected item and a fetched source.
        if (!m_ChosenList->HoldsObjects() || GetSelectedItemIndex() < 0)
            return;
        source = FetchAssetQuietly(m_ChosenList, row);
        if (source == nullptr)
            return;
    }
    CVirtualArray* list = m_ChosenList;
    // The callback ignores the result if another list was chosen while the dialog was open.
    // Otherwise it reloads the list and selects the new index.
    m_Request.Show(this, GetFolderOfListRow(list, row), source, [this, list](int index) {
        if (list != m_ChosenList)
            return;
        SelectList();
        m_ItemList->SelectByData(index, true);
    });
}

int CListBrowserWindow::OnChildNotify(CJWindow* child, int code) {
    if ((child == m_NewButton || child == m_DuplicateButton) && code == kNotifyUsed) {
        ShowNewFileDialog(child == m_DuplicateButton);
        return 1;
    }
    return CAssetListFrameWindow::OnChildNotify(child, code);
}

void CListBrowserWindow::SetRect(const CIntRect& rect) {
    CJFrameWindow::SetRect(rect);
    if (!m_LayoutReady)
        return;
    const int width = GetAvailableWidth();
    if (width > 10)
        m_ItemList->SetWidth(width);
    if (width > 30)
        m_ListChooser->SetWidth(width);
    // For example, height 400, list margin 40 and list top 60 give 300. Heights of 29 or less
    // leave the list unchanged.
    const int height = GetHeight() - m_ListHeightMargin - m_ItemList->GetY();
    if (height > 29)
        m_ItemList->SetHeight(height);
    const int top = GetHeight() - m_ButtonMargin;
    for (CJWindow* button : {m_EditButton, m_NewButton, m_DuplicateButton})
        button->MoveTo(button->GetX(), top);
    ArrangeRow(m_EditButton, m_DuplicateButton, 0, true, false, -999, false);
}

CListBrowserWindow* OpenListBrowser(CJWindow* parent) {
    auto* browser = new CListBrowserWindow(parent);
    parent->AddChildOnTop(browser, kPlaceNone);
    return browser;
}
