// The list browser: the list choice kept in its settings, the item list, and the Edit, New and Duplicate actions.
#include "engine/editors/ListBrowserWindow.h"

#include "engine/editors/AssetDependencyBrowserWindow.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileListList.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/ScreenWindow.h"

namespace {
const char* const kTitle = "List Browser";
}

CListBrowserWindow::CListBrowserWindow(CJWindow* parent) : CJFrameWindow(parent, kTitle) {
    CJFrameWindow::SetTransparent(this, false);
    AddCloseButton();
    AddTransparencyButton();
    AddResizeGrip();
    m_ListChooser = new CJComboBox(this, &GetFileListList(), 999999);
    AddChild(m_ListChooser, kPlaceTopLeft);
    m_ListChooser->SelectByData(ReadSelectedListSetting(kTitle), true);
    m_ItemList = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 999999, 0);
    m_ItemList->SetVisibleRows(15);
    m_ItemList->SetWidth(m_ListChooser->GetWidth());
    AddChild(m_ItemList, kPlaceBelowPrev);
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
    RestorePlacement(kTitle, true);
    m_LayoutReady = true;
}

void CListBrowserWindow::SelectList() {
    m_ChosenList = GetRegistryList(m_ListChooser->GetSelectedData());
    if (m_ChosenList != nullptr && m_ChosenList->GetTree() != nullptr)
        m_ItemList->SetTree(static_cast<CVirtualTree*>(m_ChosenList->GetTree()), nullptr);
    else
        m_ItemList->SetList(m_ChosenList);
    m_Request.Reset(m_ChosenList);
    m_EditButton->SetEnabled(m_ChosenList != nullptr && m_ChosenList->HoldsObjects());
    m_NewButton->SetEnabled(m_Request.CanCreate());
    m_DuplicateButton->SetEnabled(m_Request.CanCreate());
}

void CListBrowserWindow::EditSelectedItem() {
    const int index = m_ItemList->GetSelectedData();
    if (m_ChosenList == nullptr || !m_ChosenList->HoldsObjects() || index < 0 || index >= m_ChosenList->GetCount())
        return;
    if (CObject* item = FetchAssetQuietly(m_ChosenList, index))
        OpenObjectEditorForEditor(item, item);
}

void CListBrowserWindow::ShowNewFileDialog(bool duplicate) {
    if (m_ChosenList == nullptr || !m_Request.CanCreate())
        return;
    const int row = m_ItemList->GetSelectedData();
    CObject* source = nullptr;
    if (duplicate) {
        if (!m_ChosenList->HoldsObjects() || row < 0 || row >= m_ChosenList->GetCount())
            return;
        source = FetchAssetQuietly(m_ChosenList, row);
        if (source == nullptr)
            return;
    }
    CVirtualArray* list = m_ChosenList;
    m_Request.Show(this, GetFolderOfListRow(list, row), source, [this, list](int index) {
        if (list != m_ChosenList)
            return;
        SelectList();
        m_ItemList->SelectByData(index, true);
    });
}

bool CListBrowserWindow::KeyPressed(int key) {
    if (CJFrameWindow::KeyPressed(key))
        return true;
    if (key == kKeyEnter) {
        EditSelectedItem();
        return true;
    }
    if (key == kKeyEscape) {
        RequestClose();
        return true;
    }
    return false;
}

int CListBrowserWindow::OnChildNotify(CJWindow* child, int code) {
    if (child == m_ListChooser && code == kNotifyChanged) {
        WriteSelectedListSetting(kTitle, m_ListChooser->GetSelectedText());
        SelectList();
        return 1;
    }
    if (code == kNotifyUsed) {
        if (child == m_EditButton || child == m_ItemList) {
            EditSelectedItem();
            return 1;
        }
        if (child == m_NewButton || child == m_DuplicateButton) {
            ShowNewFileDialog(child == m_DuplicateButton);
            return 1;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

void CListBrowserWindow::SetRect(const CIntRect& rect) {
    CJFrameWindow::SetRect(rect);
    if (!m_LayoutReady)
        return;
    const int width = GetClientWidth() - m_ItemList->GetX() - (GetMargin() == 255 ? 0 : GetMargin());
    if (width > 10)
        m_ItemList->SetWidth(width);
    if (width > 30)
        m_ListChooser->SetWidth(width);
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
