// CAssetListFrameWindow: what the list browser and the asset-dependency browser share: a chooser over the asset-list
// registry whose choice is kept in the window's settings section, the chosen list's items (folder by folder when the
// list has a tree), Edit (the button, Enter or a used item) opening the selected item in the object editor, and
// Escape closing the window. Also the "Selected List" setting the image browser keeps the same way.
#pragma once

#include "engine/ui/JFrameWindow.h"

class CJButton;
class CJComboBox;
class CJListBox;
class CVirtualArray;

class CAssetListFrameWindow : public CJFrameWindow {
public:
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;

    CJComboBox* GetListChooser() const { return m_ListChooser; }
    CJListBox* GetItemList() const { return m_ItemList; }
    CJButton* GetEditButton() const { return m_EditButton; }
    CVirtualArray* GetChosenList() const { return m_ChosenList; }

protected:
    // A frame window titled (and with its settings section named) by the title, with close, transparency and
    // resize buttons.
    CAssetListFrameWindow(CJWindow* parent, const char* title);

    // The chooser with the stored list selected silently, and below it the item list as wide as the chooser.
    void AddListChoice(int chooserPlacement, int visibleRows);
    // The chosen list's items shown and Edit enabled when they are objects; then OnListSelected.
    void SelectList();
    virtual void OnListSelected() {}
    void EditSelectedItem();
    // From the item list's left edge to the right border: the width the item list and the chooser may take.
    int GetAvailableWidth();
    // The item list's index data when it names an item of the chosen list, else -1.
    int GetSelectedItemIndex() const;

    // The title, which names the settings section.
    const char* m_Section;
    CJComboBox* m_ListChooser = nullptr;
    CJListBox* m_ItemList = nullptr;
    CJButton* m_EditButton = nullptr;
    CVirtualArray* m_ChosenList = nullptr;
};

// The key of the list a browser shows, in its settings section.
const char* const kSelectedListKey = "Selected List";
// The registry row whose name is stored under "Selected List" in the section; without a stored name the fallback
// row (the first when it is -1), and the first when the name matches none.
int ReadSelectedListSetting(const char* section, int fallback = -1);
void WriteSelectedListSetting(const char* section, const CJString& name);
// The chosen registry entry's list (null for an entry that only holds a place).
CVirtualArray* GetRegistryList(int registryIndex);
