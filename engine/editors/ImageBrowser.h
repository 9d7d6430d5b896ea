// The image browser's parts: CImageBrowser, the grid of item pictures with captions that loads pictures lazily
// (one item per due time, paced by how long the last load took), CPrunedTree (a list's folder tree without its
// files), CSplitBarVertical (the draggable bar between the folder column and the grid) and
// CTextImageBrowserItemBridge (a text shown in place of a picture). The frame window around them is
// CImageBrowserFrameWindow.
#pragma once

#include "engine/editors/NewAssetRequest.h"
#include "engine/frames/ImageBrowserItem.h"
#include "engine/object/VirtualTree.h"
#include "engine/ui/JWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFont;
class CJPullDownMenu;
class CObjectFileArray;
class CVirtualArray;

class CPrunedTree : public CVirtualTree {
public:
    explicit CPrunedTree(CVirtualTree* tree) : m_Tree(tree) {}

    int GetRoot() override { return m_Tree->GetRoot(); }
    int GetParent(int node) override { return m_Tree->GetParent(node); }
    CJString GetNodeName(int node) override { return m_Tree->GetNodeName(node); }
    CJString GetNodeDisplayName(int node) override { return m_Tree->GetNodeDisplayName(node); }
    CJString GetNodePath(int node) override { return m_Tree->GetNodePath(node); }
    // Only the children that have children themselves.
    int GetChildCount(int node) override;
    int GetChild(int node, int i) override;
    CVirtualArray* GetArray() override { return m_Tree->GetArray(); }
    bool IsNodeFlagged(int node) override { return m_Tree->IsNodeFlagged(node); }
    bool GetNodeHook(int node) override { return m_Tree->GetNodeHook(node); }

private:
    CVirtualTree* m_Tree;
};

class CSplitBarVertical : public CJWindow {
public:
    explicit CSplitBarVertical(CJWindow* parent);

    void Draw(CFrameInterface* frame) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    void SetLimits(int minimum, int maximum) {
        m_MinimumX = minimum;
        m_MaximumX = maximum;
    }

private:
    int32_t m_MinimumX = 20;
    int32_t m_MaximumX = 10000;
    bool m_Dragging = false;
};

class CTextImageBrowserItemBridge : public CImageBrowserItemBridge {
public:
    CTextImageBrowserItemBridge(const CJString& text, CFont* font);

    void Draw(CFrameInterface* destination, const CIntPoint& point) override;
    void Update(float) override {}
    void GetBounds(CIntRect& rect) override;
    const CJString& GetText() const { return m_Text; }

private:
    CJString m_Text;
    CFont* m_Font;
};

class CImageBrowser : public CJWindow {
public:
    // One cell: its bridge (owned) and where its picture and caption go.
    struct Record {
        CImageBrowserItemBridge* m_Bridge = nullptr;
        int32_t m_Item = -1; // the tree node: an item index, or a folder node for folder entries
        bool m_Folder = false;
        bool m_NotLoaded = false;
        CIntRect m_Cell;
        CIntPoint m_PictureOffset;
        int32_t m_RowFill = 0;
        CJString m_Caption;
        int32_t m_CaptionLines = 1;
    };

    explicit CImageBrowser(CJWindow* parent);
    ~CImageBrowser() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) override;
    bool KeyPressed(int key) override;
    void SetRect(const CIntRect& rect) override;

    // The list (its tree and its bridges) the cells come from; clears the cells.
    void SetList(CVirtualArray* list);
    void SetTree(CVirtualTree* tree) { m_Tree = tree; }
    void Clear();
    void Select(int index);
    int GetSelected() const { return m_Selected; }
    // The tree node of the selected cell, -1 when none.
    int GetSelectedItem() const;
    bool IsSelectedFile() const;
    void LoadNext();
    void LoadAll();
    void LoadItem(int index);
    void SetAutoLoad(bool on);
    bool IsAutoLoad() const { return m_AutoLoad; }
    bool HasUnloaded() const;
    // Folder entries of the folder: "Parent Folder" unless it is the root, then its sub-folders.
    void AddFolderEntries(CVirtualTree* tree, int folder);
    // The files directly in the folder; with recursive, also those of every sub-folder.
    void AddItems(CVirtualTree* tree, int folder, bool recursive);
    void Arrange();
    void OpenContextMenu();

    int GetCount() const { return static_cast<int>(m_Records.size()); }
    const Record& GetRecord(int index) const { return m_Records[static_cast<size_t>(index)]; }
    // Where the record's caption begins, in the cell's coordinates (under its picture, at the cell's foot).
    static int CaptionTop(const Record& record, CFont& font);
    const CJString& GetCurrentFolderPath() const { return m_CurrentFolderPath; }
    int GetCurrentFolder() const { return m_CurrentFolder; }
    // Milliseconds; 0 when nothing is scheduled.
    uint64_t GetNextLoadTime() const { return m_NextLoadTime; }
    CNewAssetRequest& GetNewAssetRequest() { return m_Request; }
    // Run with the index of an item made through "Create new" (the frame window shows it).
    std::function<void(int)> m_OnNewItem;
    // The clock the pacing reads (tests give their own).
    using Clock = uint64_t (*)();
    static void SetClock(Clock clock);

private:
    // The item's bridge, or for a picture that cannot be read one log line (once per item) and "Broken": no error
    // box stops the author for each file of a folder.
    CImageBrowserItemBridge* MakeItemBridge(int item);
    Record MakeRecord(CImageBrowserItemBridge* bridge, int item, bool folder);
    void AddRecord(CImageBrowserItemBridge* bridge, int item, bool folder, bool notLoaded);
    void ReplaceBridge(int index, CImageBrowserItemBridge* bridge);
    CFont* GetCaptionFont() const;
    CFont* GetPlaceholderFont() const;
    int CellAt(const CIntPoint& contentPoint) const;
    void ScrollToCell(int index);
    void BrowseDependencies();
    void CreateNewAsset();

    std::vector<Record> m_Records;
    CVirtualArray* m_List = nullptr;
    CVirtualTree* m_Tree = nullptr;
    int32_t m_Selected = -1;
    int32_t m_Hovered = -1;
    uint64_t m_NextLoadTime = 0;
    bool m_AutoLoad = true;
    bool m_NeedsLayout = true;
    int32_t m_ContentWidthSeen = -1;
    int32_t m_ContentHeightSeen = -1;
    CJString m_CurrentFolderPath;
    int32_t m_CurrentFolder = -1;
    // The open context menu; its close notification clears the slot, which may outlive the grid.
    std::shared_ptr<CJPullDownMenu*> m_ContextMenu = std::make_shared<CJPullDownMenu*>(nullptr);
    CNewAssetRequest m_Request;
    // A picture that failed to load is named in the log once.
    std::vector<int32_t> m_ReportedFailures;
};

// The bridge the browser shows for an item of a list: the list's own, or a caption text for lists without
// pictures.
CImageBrowserItemBridge* CreateImageBrowserBridge(CVirtualArray* list, int index);
