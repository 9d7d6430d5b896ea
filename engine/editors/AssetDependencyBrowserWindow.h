// CAssetDependencyBrowserWindow ("Asset Dependency Browser"): pick a list and an item and see which assets refer
// to it and which it refers to; a click on a result shows that asset's own references. The backward search loads
// every asset of the program, so it runs in small steps from the window's updates with its progress shown.
#pragma once

#include "engine/editors/AssetDependencyFinder.h"
#include "engine/object/DynamicList.h"
#include "engine/ui/JFrameWindow.h"

class CJButton;
class CJComboBox;
class CJHeader;
class CJListBox;
class CJStatic;
class CVirtualArray;

class CAssetDependencyBrowserWindow : public CJFrameWindow {
public:
    explicit CAssetDependencyBrowserWindow(CJWindow* parent);
    // Writes the referrer header's column widths.
    ~CAssetDependencyBrowserWindow() override;

    void Update(float seconds) override;
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;
    void SetRect(const CIntRect& rect) override;

    // Selects the list, then the item, each with notification, so the search runs.
    void SelectListAndItem(int registryIndex, int itemIndex);
    void ShowItem(CVirtualArray* list, int itemIndex);

    CJComboBox* GetListChooser() const { return m_ListChooser; }
    CJListBox* GetItemList() const { return m_ItemList; }
    CJListBox* GetReferrerList() const { return m_ReferrerList; }
    CJListBox* GetReferenceList() const { return m_ReferenceList; }
    CJButton* GetEditButton() const { return m_EditButton; }
    bool IsSearching() const { return m_Backward.IsSearching(); }
    const CAssetDependencyFinder& GetBackwardFinder() const { return m_Backward; }
    const CAssetForwardDependencyFinder& GetForwardFinder() const { return m_Forward; }

private:
    void SelectList();
    void SearchSelectedItem();
    void FinishSearch();
    void EditSelectedItem();
    static void FillRows(CDynamicList& rows, const std::vector<CJString>& texts);

    CJHeader* m_ReferrerHeader = nullptr;
    CJListBox* m_ReferrerList = nullptr;
    CJHeader* m_ReferenceHeader = nullptr;
    CJListBox* m_ReferenceList = nullptr;
    CJComboBox* m_ListChooser = nullptr;
    CJListBox* m_ItemList = nullptr;
    CJButton* m_EditButton = nullptr;
    CJStatic* m_Progress = nullptr;
    // False until construction ends: the children's placement resizes the window before the margins are known.
    bool m_LayoutReady = false;
    int32_t m_ListHeightMargin = 0;
    int32_t m_ButtonMargin = 0;
    int32_t m_LastWidth = 0;
    CVirtualArray* m_ChosenList = nullptr;
    CAssetDependencyFinder m_Backward;
    CAssetForwardDependencyFinder m_Forward;
    CDynamicList m_ReferrerRows;
    CDynamicList m_ReferenceRows;
};

// Opens the browser on top of the parent (the level editor's "Asset Dependency Browser").
CAssetDependencyBrowserWindow* OpenAssetDependencyBrowser(CJWindow* parent);

// The title of both list browsers' settings sections, and the key of the list they show.
const char* const kSelectedListKey = "Selected List";
// The registry row whose name is stored under "Selected List" in the section; without a stored name the fallback
// row (the first when it is -1), and the first when the name matches none.
int ReadSelectedListSetting(const char* section, int fallback = -1);
void WriteSelectedListSetting(const char* section, const CJString& name);
// The chosen registry entry's list (null for an entry that only holds a place).
CVirtualArray* GetRegistryList(int registryIndex);
