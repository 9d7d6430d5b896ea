// CListBrowserWindow ("List Browser"): pick any registered asset list, see its items folder by folder, open one in
// the object editor, or create a new item or a copy of one through the new-file dialog.
#pragma once

#include "engine/editors/NewAssetRequest.h"
#include "engine/ui/JFrameWindow.h"

class CJButton;
class CJComboBox;
class CJListBox;
class CVirtualArray;

class CListBrowserWindow : public CJFrameWindow {
public:
    explicit CListBrowserWindow(CJWindow* parent);

    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;
    void SetRect(const CIntRect& rect) override;

    CJComboBox* GetListChooser() const { return m_ListChooser; }
    CJListBox* GetItemList() const { return m_ItemList; }
    CJButton* GetEditButton() const { return m_EditButton; }
    CJButton* GetNewButton() const { return m_NewButton; }
    CJButton* GetDuplicateButton() const { return m_DuplicateButton; }
    CVirtualArray* GetChosenList() const { return m_ChosenList; }
    CNewAssetRequest& GetNewAssetRequest() { return m_Request; }

private:
    void SelectList();
    void EditSelectedItem();
    void ShowNewFileDialog(bool duplicate);

    CJComboBox* m_ListChooser = nullptr;
    CJListBox* m_ItemList = nullptr;
    CJButton* m_EditButton = nullptr;
    CJButton* m_NewButton = nullptr;
    CJButton* m_DuplicateButton = nullptr;
    // False until construction ends: the children's placement resizes the window before the margins are known.
    bool m_LayoutReady = false;
    int32_t m_ListHeightMargin = 0;
    int32_t m_ButtonMargin = 0;
    CNewAssetRequest m_Request;
    CVirtualArray* m_ChosenList = nullptr;
};

// Opens the list browser on top of the parent (the level editor's "List Browser").
CListBrowserWindow* OpenListBrowser(CJWindow* parent);
