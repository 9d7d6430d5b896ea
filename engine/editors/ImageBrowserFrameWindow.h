// CImageBrowserFrameWindow: the image browser's frame: an optional list chooser, the folder column (a list box over
// the list's pruned folder tree, or a pop-up row), the split bar, the grid, the "Auto Load" and "Load Now"
// controls, and, when it is opened to pick an item, a caption line and an action button.
#pragma once

#include "engine/ui/JFrameWindow.h"

#include <memory>

class CCommand;
class CImageBrowser;
class CJButton;
class CJCheckBox;
class CJComboBox;
class CJListBox;
class CJStatic;
class CPrunedTree;
class CSplitBarVertical;
class CVirtualArray;
class CVirtualTree;

class CImageBrowserFrameWindow : public CJFrameWindow {
public:
    // mode 1 shows the list chooser; an action caption adds the caption line and its button; the window owns the
    // completion command.
    CImageBrowserFrameWindow(CJWindow* parent, const CJString& title, int mode, const char* actionCaption,
                             CCommand* completion, CVirtualArray* list);
    ~CImageBrowserFrameWindow() override;

    void Update(float seconds) override;
    bool KeyPressed(int key) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    int OnChildNotify(CJWindow* child, int code) override;
    void SetRect(const CIntRect& rect) override;

    void SetTree(CVirtualTree* tree);
    // Shows the item's folder, then selects the item in the grid.
    void SelectItem(int item);
    // The tree node of the selected cell, -1 when none.
    int GetSelectedItem() const;

    CImageBrowser* GetGrid() const { return m_Grid; }
    CJListBox* GetFolderList() const { return m_FolderList; }
    CJComboBox* GetListChooser() const { return m_ListChooser; }
    CJButton* GetActionButton() const { return m_ActionButton; }
    CJButton* GetLoadNowButton() const { return m_LoadNow; }
    CJCheckBox* GetAutoLoadBox() const { return m_AutoLoad; }
    CJButton* GetPopupToggle() const { return m_PopupToggle; }
    CVirtualArray* GetList() const { return m_List; }
    int GetMode() const { return m_Mode; }

private:
    void ShowFolder();
    void OpenSelected();
    void LayOut();
    const char* Section() const { return m_Section.GetText(); }

    CJComboBox* m_ListChooser = nullptr;
    CJListBox* m_FolderList = nullptr;
    CSplitBarVertical* m_SplitBar = nullptr;
    CImageBrowser* m_Grid = nullptr;
    CJStatic* m_CaptionLine = nullptr;
    CJButton* m_ActionButton = nullptr;
    CCommand* m_Completion = nullptr;
    CJButton* m_PopupToggle = nullptr;
    CJCheckBox* m_AutoLoad = nullptr;
    CJButton* m_LoadNow = nullptr;
    CVirtualTree* m_Tree = nullptr;
    std::unique_ptr<CPrunedTree> m_PrunedTree;
    CVirtualArray* m_List = nullptr;
    bool m_LayoutReady = false;
    int32_t m_AreaTop = 0;
    int32_t m_AreaLeft = 0;
    int32_t m_Mode = 0;
    bool m_PopupTree = false;
    CJString m_Section;
};

// Opens the browser over every list with its list chooser, on top of the parent (the level editor's "Image
// Browser").
CImageBrowserFrameWindow* OpenImageBrowser(CJWindow* parent);
