// The list choice the list browser and the asset-dependency browser share: the chooser and its stored setting, the
// item list filled from the chosen list, and the Edit, Enter and Escape handling.
#include "engine/editors/AssetListFrameWindow.h"

#include "engine/editors/AssetDependencyFinder.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/files/Settings.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/ScreenWindow.h"

#include <cstring>

// An out-of-range fallback becomes entry 0, and that entry's name is the default passed to the
// settings read. The name buffer holds at most 100 characters plus a terminator. Matching ignores
// case. No match, or an empty registry, gives 0.
int ReadSelectedListSetting(const char* section, int fallback) {
    CFileListList& registry = GetFileListList();
    char name[101] = {};
    if (fallback < 0 || fallback >= registry.GetCount())
        fallback = 0;
    if (registry.GetCount() > 0)
        std::strncpy(name, registry.GetItemName(fallback), sizeof(name) - 1);
    ReadIniString(CJWindow::GetPlacementSettingsFile(), section, kSelectedListKey, name, sizeof(name));
    for (int i = 0; i < registry.GetCount(); ++i)
        if (registry.GetItemNameString(i).CompareNoCase(CJString(name)) == 0)
            return i;
    return 0;
}

void WriteSelectedListSetting(const char* section, const CJString& name) {
    WriteIniString(CJWindow::GetPlacementSettingsFile(), section, kSelectedListKey, name.GetText());
}

CVirtualArray* GetRegistryList(int registryIndex) {
    CFileListList& registry = GetFileListList();
    // Indices outside the registry give null rather than reading past it.
    if (registryIndex < 0 || registryIndex >= registry.GetCount())
        return nullptr;
    return registry.GetEntry(registryIndex)->m_List;
}

CAssetListFrameWindow::CAssetListFrameWindow(CJWindow* parent, const char* title)
    : CJFrameWindow(parent, title), m_Section(title) {
    CJFrameWindow::SetTransparent(this, false);
    AddCloseButton();
    AddTransparencyButton();
    AddResizeGrip();
}

void CAssetListFrameWindow::AddListChoice(int chooserPlacement, int visibleRows) {
    m_ListChooser = new CJComboBox(this, &GetFileListList(), 999999);
    AddChild(m_ListChooser, chooserPlacement);
    // Called with the default fallback, so with nothing stored the first registry entry is chosen.
    m_ListChooser->SelectByData(ReadSelectedListSetting(m_Section), true);
    m_ItemList = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 999999, 0);
    m_ItemList->SetVisibleRows(visibleRows);
    m_ItemList->SetWidth(m_ListChooser->GetWidth());
    AddChild(m_ItemList, kPlaceBelowPrev);
}

// A list with a tree is shown folder by folder, and any other list (null included) flat. The Edit
// button may not exist, and is enabled only for lists of objects. OnListSelected runs last, so
// subclasses see the new list and items.
void CAssetListFrameWindow::SelectList() {
    m_ChosenList = GetRegistryList(m_ListChooser->GetSelectedData());
    if (m_ChosenList != nullptr && m_ChosenList->GetTree() != nullptr)
        m_ItemList->SetTree(static_cast<CVirtualTree*>(m_ChosenList->GetTree()), nullptr);
    else
        m_ItemList->SetList(m_ChosenList);
    if (m_EditButton != nullptr)
        m_EditButton->SetEnabled(m_ChosenList != nullptr && m_ChosenList->HoldsObjects());
    OnListSelected();
}

int CAssetListFrameWindow::GetSelectedItemIndex() const {
    const int index = m_ItemList->GetSelectedData();
    // Guards against a selection left over from a longer list.
    return m_ChosenList != nullptr && index >= 0 && index < m_ChosenList->GetCount() ? index : -1;
}

void CAssetListFrameWindow::EditSelectedItem() {
    const int index = GetSelectedItemIndex();
    if (index < 0 || !m_ChosenList->HoldsObjects())
        return;
    // Reports by default, so a broken file is named in the log and no editor opens.
    if (CObject* item = FetchAssetQuietly(m_ChosenList, index))
        OpenObjectEditorForEditor(item, item);
}

int CAssetListFrameWindow::GetAvailableWidth() {
    // A margin of 255 is counted as no margin.
    return GetClientWidth() - m_ItemList->GetX() - (GetMargin() == 255 ? 0 : GetMargin());
}

bool CAssetListFrameWindow::KeyPressed(int key) {
    // The base frame window gets each key first; Enter and Escape are handled only if it declines.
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

int CAssetListFrameWindow::OnChildNotify(CJWindow* child, int code) {
    if (child == m_ListChooser && code == kNotifyChanged) {
        // The chooser's text is stored before the new list is shown, and the next
        // ReadSelectedListSetting finds it by name.
        WriteSelectedListSetting(m_Section, m_ListChooser->GetSelectedText());
        SelectList();
        return 1;
    }
    if ((child == m_EditButton || child == m_ItemList) && code == kNotifyUsed) {
        EditSelectedItem();
        return 1;
    }
    return CJFrameWindow::OnChildNotify(child, code);
}
