// CListBrowserWindow ("List Browser"): pick any registered asset list, see its items folder by folder, open one in
// the object editor, or create a new item or a copy of one through the new-file dialog.
#pragma once

#include "engine/editors/AssetListFrameWindow.h"
#include "engine/editors/NewAssetRequest.h"

class CListBrowserWindow : public CAssetListFrameWindow {
public:
    explicit CListBrowserWindow(CJWindow* parent);

    int OnChildNotify(CJWindow* child, int code) override;
    void SetRect(const CIntRect& rect) override;

    CJButton* GetNewButton() const { return m_NewButton; }
    CJButton* GetDuplicateButton() const { return m_DuplicateButton; }
    CNewAssetRequest& GetNewAssetRequest() { return m_Request; }

private:
    // A new request for the chosen list; New and Duplicate enabled when it can create items.
    void OnListSelected() override;
    void ShowNewFileDialog(bool duplicate);

    CJButton* m_NewButton = nullptr;
    CJButton* m_DuplicateButton = nullptr;
    // False until construction ends: the children's placement resizes the window before the margins are known.
    bool m_LayoutReady = false;
    int32_t m_ListHeightMargin = 0;
    int32_t m_ButtonMargin = 0;
    CNewAssetRequest m_Request;
};

// Opens the list browser on top of the parent (the level editor's "List Browser").
CListBrowserWindow* OpenListBrowser(CJWindow* parent);
