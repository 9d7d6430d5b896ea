// CJListBox shows the nodes of a tree model as rows: a flat list (a collection seen through the embedded bridge) or a
// folder tree with icons and tree lines. It keeps one selected row, expands and collapses folders, sorts (optionally
// by the columns of a CJHeader), scrolls smoothly, shows tool tips for cut-off cells and selects by typing. The
// combo box, its pop-up and the catalog's list are built on it.
#pragma once

#include "engine/object/VirtualTree.h"
#include "engine/ui/JWindow.h"

#include <cstdint>
#include <vector>

class CJHeader;
class CJScrollBar;
class CListFilter;
class CVirtualArray;

// One shown row.
struct CListBoxRow {
    int32_t m_Node = -1;          // the tree node the row shows
    uint8_t m_Expanded = 0;       // its children are shown below it
    uint8_t m_HasChildren = 0;    // the node had children when the row was made
    int32_t m_Depth = 0;          // 0 for children of the root
    int32_t m_Parent = -1;        // the node whose expansion made the row
    uint32_t m_LastChildMask = 0; // bit d: the ancestor at level d (or the row at its own level) is a last child
};

// Optional sort hooks. The node order wins over the node comparison, which wins over the text comparison; column is
// -1 without column sorting. The node order is given a run of sibling nodes in the list's order and returns their
// positions (0 to nodes.size() - 1) sorted, equal nodes in the order given: each node's key is worked out once.
using ListBoxTextCompare = int (*)(int column, const CJString& a, const CJString& b, CVirtualTree* tree, int nodeA,
                                   int nodeB);
using ListBoxNodeCompare = int (*)(int column, CVirtualTree* tree, int nodeA, int nodeB);
using ListBoxNodeOrder = std::vector<int> (*)(int column, bool descending, CVirtualTree* tree,
                                              const std::vector<int>& nodes);

class CJListBox : public CJWindow {
public:
    // widthUnits: the width limit in units of line height / 5; sortMode 1 sorts rows as they are inserted.
    CJListBox(CJWindow* parent, CVirtualTree* tree, CListFilter* filter, int widthUnits, int sortMode);
    // A flat list over the embedded bridge.
    CJListBox(CJWindow* parent, CVirtualArray* list, CListFilter* filter, int widthUnits, int sortMode);
    ~CJListBox() override;

    // ---- overridden window operations ----
    void Draw(CFrameInterface* frame) override;
    bool IsGrayed() override;
    bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;
    void SetRect(const CIntRect& rect) override;
    bool OnMouseOver(const CIntPoint& point) override;

    // ---- list operations that derived lists may change ----
    // The whole list; the bevel is raised when raised is set (pop-ups), sunken otherwise.
    virtual void DrawContents(CFrameInterface* frame, bool raised);
    // Node of the selected row, -1 when none.
    virtual int GetSelectedData();
    virtual CJString GetSelectedText();
    virtual int GetValue();
    // Selects the row of a node, expanding folders above it; -1 clears the selection.
    virtual void SelectByData(int node, bool silent);
    // Tool-tip text of a cell; empty here.
    virtual CJString GetCellToolTip(int row, int column);
    // One row's text at (x, y) in the list's coordinates, dimmed when the row is not selectable.
    virtual void DrawRow(CFrameInterface* frame, int row, int x, int y);
    // The row text, split into the header's columns.
    virtual void DrawRowText(CFrameInterface* frame, int row, int x, int y, const CJString& text);
    // One column's text; x is the row position plus the column's offset.
    virtual void DrawCell(CFrameInterface* frame, int row, int column, int x, int y, const CJString& text);
    // A column's text in the given font, placed by the column's alignment (the cell drawing of DrawCell).
    void DrawCellText(CFrameInterface* frame, int column, int x, int y, const CJString& text, CFont* font);
    // The tree's text of the row's node; empty for -1.
    virtual CJString GetRowText(int row);
    virtual int GetRowHeight();
    virtual int GetRowSpacing();
    virtual int GetIndent();
    // Shows the children of a row below it.
    virtual void Expand(int row);
    // Tree-line pieces of one cell (left, top, one indent wide, one row tall).
    virtual void DrawLineLast(CFrameInterface* frame, int x, int y);
    virtual void DrawLineFirst(CFrameInterface* frame, int x, int y);
    virtual void DrawLineMiddle(CFrameInterface* frame, int x, int y);
    virtual void DrawLineThrough(CFrameInterface* frame, int x, int y);
    virtual void DrawSelectionBar(CFrameInterface* frame, int y);
    // Icons centred at (x, y).
    virtual void DrawIconOpenFolder(CFrameInterface* frame, int x, int y);
    virtual void DrawIconClosedFolder(CFrameInterface* frame, int x, int y);
    virtual void DrawIconFile(CFrameInterface* frame, int x, int y);
    virtual int GetIconWidth();
    // A new vertical scroll bar with the list as its parent (not yet added).
    virtual CJScrollBar* CreateScrollBar();

    // ---- building ----
    // Rebuilds every row; with rootOnly a single expanded row shows the root.
    void SetTree(CVirtualTree* tree, CListFilter* filter, bool rootOnly = false);
    // Points the embedded bridge at the list and rebuilds.
    void SetList(CVirtualArray* list, CListFilter* filter = nullptr);
    // Rebuilds with the current tree and filter.
    void Refresh();
    // Removes the item from the tree's collection and rebuilds over the bridge.
    void RemoveItem(int node);

    // ---- selection ----
    void Select(int row, bool silent);
    int GetSelectedRow() const { return m_SelectedRow; }
    int GetRowData(int row) const;
    // -1 when no row shows the node.
    int FindRowOfData(int node) const;

    // ---- rows ----
    int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    const CListBoxRow& GetRow(int row) const { return m_Rows[static_cast<size_t>(row)]; }
    void ExpandAll();
    void CollapseAll();
    void Collapse(int row);
    void SortAll();
    bool HasFolders() const { return m_HasFolders; }
    int GetWidestText() const { return m_WidestText; }

    // ---- size ----
    void SetVisibleRows(int rows);
    int GetVisibleRows() const { return m_VisibleRows; }
    int GetRequestedRows() const { return m_RequestedRows; }
    // width = min(widest text, maximum width) + margins.
    void FitWidth();
    int GetMaximumWidth() const { return m_MaximumWidth; }
    // The height inside the margins (0 when smaller).
    int GetListClientHeight();

    // ---- scrolling ----
    void ScrollTo(int y);
    void ScrollToNow(int y);
    void ScrollToTop();
    void CenterSelection();
    int GetScroll() const { return m_Scroll; }
    int GetTargetScroll() const { return m_TargetScroll; }
    // One step of the smooth scroll towards the target (run after every draw).
    void StepScroll();
    void UpdateScrollBar();
    CJScrollBar* GetScrollBar() const { return m_ScrollBar; }
    // An owner sets this around a rebuild that must not move the view.
    static void SetKeepScroll(bool keep);
    static bool GetKeepScroll();

    // ---- hit tests: points in the list's own coordinates (0, 0 = its top-left corner) ----
    int RowAt(const CIntPoint& point);
    // The header column under the point; 0 without a header or with fewer than two columns; -1 past the last.
    int ColumnAt(const CIntPoint& point);

    // ---- columns ----
    // Stores the header and gives it a change command that re-sorts every row.
    void SetHeader(CJHeader* header);
    CJHeader* GetHeader() const { return m_Header; }

    // ---- model and options ----
    CVirtualTree* GetTree() const { return m_Tree; }
    CListFilter* GetFilter() const { return m_Filter; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    void SetTextComparison(ListBoxTextCompare compare) { m_TextCompare = compare; }
    void SetNodeComparison(ListBoxNodeCompare compare) { m_NodeCompare = compare; }
    void SetNodeOrder(ListBoxNodeOrder order) { m_NodeOrder = order; }
    void SetFieldMode(bool on) { m_FieldMode = on; }
    bool IsFieldMode() const { return m_FieldMode; }
    void SetFlatMode(bool on) { m_FlatMode = on; }
    bool IsFlatMode() const { return m_FlatMode; }
    void SetAutoRows(bool on) { m_AutoRows = on; }
    void SetDepthOffset(int offset) { m_DepthOffset = offset; }
    void SetFirstChildCorner(bool on) { m_FirstChildCorner = on; }
    void SetFileRowsUseOpenFolderIcon(bool on) { m_FileUsesOpenFolderIcon = on; }
    void SetToolTips(bool on) { m_ToolTips = on; }
    void SetDrawFrame(bool on) { m_DrawFrame = on; }
    void SetNoScrollBar(bool on) { m_NoScrollBar = on; }
    void SetGrayed(bool on) { m_Grayed = on; }
    void SetErrorSound(bool on) { m_ErrorSound = on; }
    // The type-ahead state (tests and the combo box's field).
    const CJString& GetTypeAheadText() const { return m_TypeAheadText; }
    int GetTypeAheadOffset() const { return m_TypeAheadOffset; }

    // The cell margin: line height / 5 + 1.
    int GetCellMargin();

protected:
    // Inserts the passing children of a node at a row index; the number of rows inserted.
    int InsertChildren(int node, int index, int depth, uint32_t mask);
    bool PassesFilter(int node);
    bool FolderHasPassingItem(int node);
    void SortRun(int first, int count);
    bool IsRowSelectable(int row);
    bool IsItemNode(int node);
    void MeasureRows();
    void ClampTarget();
    int MaxScroll();
    // Navigation helpers; -1 when none.
    int FirstSelectable(int from, int step);
    bool HandleNavigationKey(int key);
    bool TypeAhead(int key);
    bool SearchTypeAhead();
    // Searches the tree's collection for a name holding the typed text from `start`, wrapping once to 0.
    bool SearchArray(int start);
    void ClearTypeAhead();
    // The cell text of a column (the whole text for column -1).
    static CJString GetColumnField(const CJString& text, int column);
    CFrame* GetIcon(int which);
    void DrawTreeLines(CFrameInterface* frame, int row, int x, int y, int previousDepth);

    std::vector<CListBoxRow> m_Rows;
    int32_t m_SelectedRow = -1;
    int32_t m_Scroll = 0;
    int32_t m_TargetScroll = 0;
    int32_t m_VisibleRows = 1;
    int32_t m_RequestedRows = 1;
    int32_t m_SortMode = 0;
    CVirtualTree* m_Tree = nullptr;
    int32_t m_WidestText = 0;
    CListFilter* m_Filter = nullptr;
    CJString m_TypeAheadText;
    int32_t m_TypeAheadOffset = 0;
    uint32_t m_TypeAheadTime = 0;
    int32_t m_MaximumWidth = 0;
    bool m_FieldMode = false;
    bool m_FlatMode = false;
    bool m_AutoRows = false;
    bool m_HasFolders = false;
    int32_t m_DepthOffset = 0;
    int32_t m_RowSpacing = 0;
    bool m_FirstChildCorner = false;
    bool m_FileUsesOpenFolderIcon = false;
    ListBoxTextCompare m_TextCompare = nullptr;
    ListBoxNodeCompare m_NodeCompare = nullptr;
    ListBoxNodeOrder m_NodeOrder = nullptr;
    CJHeader* m_Header = nullptr;
    CJScrollBar* m_ScrollBar = nullptr;
    CVirtualTreeToVirtualArrayBridge m_Bridge{nullptr};
    bool m_ToolTips = true;
    bool m_DrawFrame = true;
    bool m_NoScrollBar = false;
    bool m_Grayed = false;
    bool m_ErrorSound = true;

private:
    void Construct(int widthUnits, int sortMode);
    CFrame* m_Icons[3] = {nullptr, nullptr, nullptr}; // open folder, closed folder, file
    bool m_IconsLoaded = false;
};

// The millisecond clock of type-ahead and caret blinking (the game's clock).
uint32_t GetListBoxTicks();
