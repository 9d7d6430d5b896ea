// CAssetDependencyBrowserWindow ("Asset Dependency Browser"): pick a list and an item and see which assets refer
// to it and which it refers to; a click on a result shows that asset's own references. The backward search loads
// every asset of the program, so it runs in small steps from the window's updates with its progress shown.
#pragma once

#include "engine/editors/AssetDependencyFinder.h"
#include "engine/editors/AssetListFrameWindow.h"
#include "engine/object/DynamicList.h"

class CJHeader;
class CJStatic;

class CAssetDependencyBrowserWindow : public CAssetListFrameWindow {
public:
    explicit CAssetDependencyBrowserWindow(CJWindow* parent);
    // Writes the referrer header's column widths.
    ~CAssetDependencyBrowserWindow() override;

    void Update(float seconds) override;
    int OnChildNotify(CJWindow* child, int code) override;
    void SetRect(const CIntRect& rect) override;

    // Selects the list, then the item, each with notification, so the search runs.
    void SelectListAndItem(int registryIndex, int itemIndex);
    void ShowItem(CVirtualArray* list, int itemIndex);

    CJListBox* GetReferrerList() const { return m_ReferrerList; }
    CJListBox* GetReferenceList() const { return m_ReferenceList; }
    bool IsSearching() const { return m_Backward.IsSearching(); }
    // "Searching... N%", then the count of referrers (and of the assets that could not be read).
    CJStatic* GetProgressLine() const { return m_Progress; }
    const CAssetDependencyFinder& GetBackwardFinder() const { return m_Backward; }
    const CAssetForwardDependencyFinder& GetForwardFinder() const { return m_Forward; }

private:
    // A new list shows no item chosen: the results go.
    void OnListSelected() override { SearchSelectedItem(); }
    void SearchSelectedItem();
    void FinishSearch();
    static void FillRows(CDynamicList& rows, const std::vector<CJString>& texts);

    CJHeader* m_ReferrerHeader = nullptr;
    CJListBox* m_ReferrerList = nullptr;
    CJHeader* m_ReferenceHeader = nullptr;
    CJListBox* m_ReferenceList = nullptr;
    CJStatic* m_Progress = nullptr;
    // False until construction ends: the children's placement resizes the window before the margins are known.
    bool m_LayoutReady = false;
    int32_t m_ListHeightMargin = 0;
    int32_t m_ButtonMargin = 0;
    int32_t m_LastWidth = 0;
    CAssetDependencyFinder m_Backward;
    CAssetForwardDependencyFinder m_Forward;
    CDynamicList m_ReferrerRows;
    CDynamicList m_ReferenceRows;
};

// Opens the browser on top of the parent (the level editor's "Asset Dependency Browser").
CAssetDependencyBrowserWindow* OpenAssetDependencyBrowser(CJWindow* parent);
