// The list box: building rows from the tree (filtering, sorting, expanding), selection and its keyboard and pointer
// input, type-ahead search, smooth scrolling with its own scroll bar, tool tips for cut-off cells, and drawing.
#include "engine/ui/JListBox.h"

#include "engine/app/GameBase.h"
#include "engine/app/SoundList.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/Command.h"
#include "engine/object/GamePlugIn.h"
#include "engine/object/ListFilter.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Font.h"
#include "engine/ui/DimmedDrawing.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JScrollBar.h"
#include "engine/ui/SkinTheme.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Key codes of the input layer.
constexpr int kKeyBackspace = 8;
// Every navigation code is below 32, so a key that reaches TypeAhead unhandled, such as Left in a
// list without folders, ends the search instead of being typed.
constexpr int kKeyTab = 9;
constexpr int kKeyHome = 5;
constexpr int kKeyUp = 6;
constexpr int kKeyPageUp = 7;
constexpr int kKeyDown = 10;
constexpr int kKeyLeft = 11;
constexpr int kKeyRight = 12;
constexpr int kKeyEnd = 14;
constexpr int kKeyPageDown = 15;

// How long typed characters stay together as one search.
constexpr uint32_t kTypeAheadMs = 2000;
// A tree whose collection holds fewer items than this opens fully when the rows are built.
constexpr int kExpandAllBelow = 15;

// Shared by every list box: when set, SetTree keeps the scroll position instead of going back to
// the top.
bool g_KeepScroll = false;

enum EIcon : int { kIconOpenFolder = 0, kIconClosedFolder = 1, kIconFile = 2 };
// Names looked up in the icon list; their order matches EIcon, which indexes m_Icons.
const char* const kIconNames[3] = {"Folder Open Icon", "Folder Closed Icon", "File Icon"};

// The command that re-sorts a list box whenever its header's sort column changes.
class CListBoxSortCommand : public CCommand {
public:
    // Keeps a plain pointer to the list; the header that owns this command calls SortAll through
    // it after the sort column changes.
    explicit CListBoxSortCommand(CJListBox* list) : m_List(list) {}
    void Execute() override { m_List->SortAll(); }

private:
    CJListBox* m_List;
};

// Without a font a line counts as 5 pixels high and text as zero wide, so the metrics stay usable.
int LineHeightOf(CFont* font) {
    return font ? font->GetLineHeight() : 5;
}

int TextWidthOf(CFont* font, const CJString& text) {
    return font ? font->GetTextWidth(text) : 0;
}

// The part of a path after its last separator (narrow or wide names).
CJString AfterLastSeparator(const CJString& name) {
    // Keeps what follows the last '/' or '\\', so "maps/level\\one" gives "one"; a name without
    // separators is returned as it is.
    int start = 0;
    const int length = name.GetLength();
    for (int i = 0; i < length; ++i) {
        const unsigned int c = name.GetAtUnchecked(i);
        if (c == '/' || c == '\\')
            start = i + 1;
    }
    return start == 0 ? name : name.Mid(start);
}

// The leading digits of a text (after removing everything but digits and dots) as an integer.
int NumericValue(const CJString& text) {
    // Narrow text is read digit by digit and stops at the first non-digit, so the key "12.5" gives
    // 12 and an empty key 0; values past the 32-bit maximum stay at that maximum. Wide text goes
    // through ToInt.
    long long value = 0;
    const char* c = text.GetText();
    if (text.IsWide())
        return text.ToInt();
    while (*c >= '0' && *c <= '9') {
        value = value * 10 + (*c - '0');
        if (value > 0x7fffffff)
            return 0x7fffffff;
        ++c;
    }
    return static_cast<int>(value);
}

} // namespace

// Truncated to 32 bits; the type-ahead timing subtracts these as unsigned values, so a wraparound
// still gives the right elapsed time.
uint32_t GetListBoxTicks() {
    return static_cast<uint32_t>(GetMilliseconds());
}

void CJListBox::SetKeepScroll(bool keep) {
    g_KeepScroll = keep;
}

bool CJListBox::GetKeepScroll() {
    return g_KeepScroll;
}

// Construct runs first because it sets the sort mode used while SetTree builds rows and the
// maximum width FitWidth needs. The height is the visible rows plus a unit and a pixel above and
// below. m_AutoRows goes on last, so from then on SetRect derives the row count from the height.
CJListBox::CJListBox(CJWindow* parent, CVirtualTree* tree, CListFilter* filter, int widthUnits, int sortMode)
    : CJWindow(parent) {
    Construct(widthUnits, sortMode);
    SetTree(tree, filter);
    FitWidth();
    SetSize(GetWidth(), GetRowHeight() * m_VisibleRows + GetUnit() * 2 + 2);
    m_AutoRows = true;
}

CJListBox::CJListBox(CJWindow* parent, CVirtualArray* list, CListFilter* filter, int widthUnits, int sortMode)
    : CJWindow(parent) {
    Construct(widthUnits, sortMode);
    // The bridge is a member, so the tree pointer handed to SetTree lives as long as the list box;
    // a null array gives no tree and no rows.
    m_Bridge = CVirtualTreeToVirtualArrayBridge(list);
    SetTree(list ? &m_Bridge : nullptr, filter);
    FitWidth();
    SetSize(GetWidth(), GetRowHeight() * m_VisibleRows + GetUnit() * 2 + 2);
    m_AutoRows = true;
}

// Sizes scale with the interface unit: with a unit of 2, 30 width units allow 60 pixels of text,
// and rows are 4 pixels taller than a line.
void CJListBox::Construct(int widthUnits, int sortMode) {
    CColor fill;
    if (GetTheme() != nullptr && GetTheme()->GetListBackgroundColor(fill))
        SetBackgroundColorRGB(fill.m_Red, fill.m_Green, fill.m_Blue);
    SetTabStop(true);
    SetOutlined(true);
    m_SortMode = sortMode;
    m_MaximumWidth = widthUnits * GetUnit();
    m_RowSpacing = GetUnit() * 2;
}

CJListBox::~CJListBox() {
    // The scroll bar is a child and goes with the children; the header belongs to the owner.
    m_ScrollBar = nullptr;
}

// ---- metrics ----

int CJListBox::GetRowSpacing() {
    return m_RowSpacing;
}

int CJListBox::GetRowHeight() {
    return LineHeightOf(GetFont()) + GetRowSpacing();
}

int CJListBox::GetIndent() {
    return GetUnit() * 4;
}

int CJListBox::GetCellMargin() {
    return GetUnit() + 1;
}

// The rows get the height minus a unit and a pixel at the top and at the bottom, never less than
// 0.
int CJListBox::GetListClientHeight() {
    const int height = GetHeight() - 2 * GetUnit() - 2;
    return height > 0 ? height : 0;
}

CFrame* CJListBox::GetIcon(int which) {
    // The flag is set before the lookup, so icons are searched for once even when no icon list
    // exists; missing names stay null, which the draw methods skip.
    if (!m_IconsLoaded) {
        m_IconsLoaded = true;
        if (CFrameList* icons = GetIconList()) {
            for (int i = 0; i < 3; ++i) {
                const int index = icons->Find(kIconNames[i]);
                m_Icons[i] = index >= 0 ? icons->GetAt(index) : nullptr;
            }
        }
    }
    return m_Icons[which];
}

int CJListBox::GetIconWidth() {
    // The widest of the three icons, the width reserved left of each row's text; 0 when none
    // exists.
    int width = 0;
    for (int i = 0; i < 3; ++i)
        if (CFrame* icon = GetIcon(i))
            width = std::max(width, icon->GetWidth());
    return width;
}

// ---- the model ----

bool CJListBox::IsItemNode(int node) {
    // Nodes that index the tree's array are items; every other node is treated as a folder.
    CVirtualArray* array = m_Tree ? m_Tree->GetArray() : nullptr;
    return array && node >= 0 && node < array->GetCount();
}

bool CJListBox::IsRowSelectable(int row) {
    if (row < 0 || row >= GetRowCount() || !m_Tree)
        return false;
    // Selectability is the tree's flag on the row's node; Select, navigation and type-ahead all
    // skip rows without it.
    return m_Tree->IsNodeFlagged(m_Rows[static_cast<size_t>(row)].m_Node);
}

// Recurses through subfolders and returns at the first child item the filter accepts; empty slots
// and children without a hook are skipped, as InsertChildren skips them.
bool CJListBox::FolderHasPassingItem(int node) {
    const int count = m_Tree->GetChildCount(node);
    for (int i = 0; i < count; ++i) {
        const int child = m_Tree->GetChild(node, i);
        if (child == -1 || !m_Tree->GetNodeHook(child))
            continue;
        if (IsItemNode(child)) {
            if (PassesFilter(child))
                return true;
        } else if (FolderHasPassingItem(child)) {
            return true;
        }
    }
    return false;
}

bool CJListBox::PassesFilter(int node) {
    CVirtualArray* array = m_Tree ? m_Tree->GetArray() : nullptr;
    // With no array or no filter everything passes.
    if (!array || !m_Filter)
        return true;
    if (IsItemNode(node)) {
        // Item 0 whose name contains "none" in any case always passes, so such an entry survives
        // every filter.
        if (node == 0 && array->GetItemNameString(0).FindNoCase("none") >= 0)
            return true;
        return m_Filter->Accept(array, node);
    }
    // Folders are judged either by whether they hold a passing item at any depth or by their path
    // alone, as the filter chooses.
    if (m_Filter->JudgeFoldersByContents())
        return FolderHasPassingItem(node);
    return m_Filter->AcceptFolder(m_Tree->GetNodePath(node));
}

int CJListBox::InsertChildren(int node, int index, int depth, uint32_t mask) {
    if (!m_Tree)
        return 0;
    // An index past the end appends the children.
    const int start = std::min(index, GetRowCount());
    // The run is collected first and inserted in one move, so that long lists build in linear time.
    std::vector<CListBoxRow> run;
    const int count = m_Tree->GetChildCount(node);
    for (int i = 0; i < count; ++i) {
        const int child = m_Tree->GetChild(node, i);
        // Children that are empty slots, have no hook or fail the filter get no row.
        if (child == -1 || !m_Tree->GetNodeHook(child) || !PassesFilter(child))
            continue;
        CListBoxRow row;
        row.m_Node = child;
        row.m_Depth = depth;
        row.m_Parent = node;
        // Each child inherits the parent row's last-child bits; DrawTreeLines reads the bits of
        // the levels above to decide where vertical lines continue.
        row.m_LastChildMask = mask;
        row.m_HasChildren = m_Tree->GetChildCount(child) > 0 ? 1 : 0;
        run.push_back(row);
    }
    m_Rows.insert(m_Rows.begin() + start, run.begin(), run.end());
    const int inserted = static_cast<int>(run.size());
    if (inserted == 0)
        return 0;
    // Rows below the insertion keep their selection.
    if (m_SelectedRow >= start)
        m_SelectedRow += inserted;
    if (m_SortMode == 1)
        SortRun(start, inserted);
    if (depth >= 0 && depth < 32)
        m_Rows[static_cast<size_t>(start + inserted - 1)].m_LastChildMask |= 1u << depth;
    // A run of one or two rows opens its last row at once; since Expand calls back here, a chain
    // of such small folders opens all the way down.
    if (inserted <= 2)
        Expand(start + inserted - 1);
    return inserted;
}

void CJListBox::SetTree(CVirtualTree* tree, CListFilter* filter, bool rootOnly) {
    // The selected node is read before the rows are cleared so it can be chosen again after the
    // rebuild.
    const int remembered = GetSelectedData();
    m_Tree = tree;
    m_Filter = filter;
    if (!g_KeepScroll)
        ScrollToTop();
    m_SelectedRow = -1;
    m_HasFolders = false;
    m_Rows.clear();
    if (m_Tree) {
        // In root-only mode the root itself is the single top row, marked as the last child at
        // depth 0, and is opened straight away.
        if (rootOnly) {
            CListBoxRow row;
            row.m_Node = m_Tree->GetRoot();
            row.m_HasChildren = 1;
            row.m_LastChildMask = 1;
            m_Rows.push_back(row);
            Expand(0);
        } else {
            InsertChildren(m_Tree->GetRoot(), 0, 0, 0);
            CVirtualArray* array = m_Tree->GetArray();
            // When the whole collection has fewer than 15 items every folder is opened; the count
            // is of items, not rows.
            if (array && array->GetCount() < kExpandAllBelow)
                ExpandAll();
        }
    }
    MeasureRows();
    // The visible count never exceeds the rows there are, while m_RequestedRows keeps what the
    // size allows.
    m_VisibleRows = std::min(m_RequestedRows, GetRowCount());
    // The remembered node is looked up again only when its value is below the new row count;
    // otherwise the selection is cleared. Both happen silently.
    if (remembered < GetRowCount())
        SelectByData(remembered, true);
    else
        Select(-1, true);
    ClampTarget();
    UpdateScrollBar();
}

void CJListBox::MeasureRows() {
    CFont* font = GetFont();
    int widest = 0;
    m_HasFolders = false;
    for (int i = 0; i < GetRowCount(); ++i) {
        widest = std::max(widest, TextWidthOf(font, GetRowText(i)));
        if (m_Rows[static_cast<size_t>(i)].m_HasChildren)
            m_HasFolders = true;
    }
    // Folders make room for four indents and an icon, then half as much again. Example: widest
    // text 100, indent 8, icon 10: 100 + 32 + 10 = 142, plus 71 gives 213.
    if (m_HasFolders) {
        widest += 4 * GetIndent() + GetIconWidth();
        widest += widest / 2;
    }
    m_WidestText = widest;
}

void CJListBox::SetList(CVirtualArray* list, CListFilter* filter) {
    m_Bridge = CVirtualTreeToVirtualArrayBridge(list);
    SetTree(list ? &m_Bridge : nullptr, filter);
}

// Rebuilds from the same tree and filter; SetTree's remembered selection keeps the selected node
// where it can.
void CJListBox::Refresh() {
    SetTree(m_Tree, m_Filter);
}

void CJListBox::RemoveItem(int node) {
    CVirtualArray* array = m_Tree ? m_Tree->GetArray() : nullptr;
    if (!array || node < 0 || node >= array->GetCount())
        return;
    // Items after the removed one move up by one index; the selection stays on its item.
    const int selected = GetSelectedData();
    // Clearing the selection first keeps SetList from reselecting by the old index; the node is
    // then chosen again here. Example: selected 7 with 3 removed gives 6, selected 2 stays 2, and
    // the removed node itself leaves nothing selected.
    Select(-1, true);
    array->RemoveAt(node);
    SetList(array, m_Filter);
    if (selected > node)
        SelectByData(selected - 1, true);
    else if (selected >= 0 && selected < node)
        SelectByData(selected, true);
}

// ---- expanding and collapsing ----

void CJListBox::Expand(int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    CListBoxRow& r = m_Rows[static_cast<size_t>(row)];
    // Only closed rows with children open; the children go right after the row, one level deeper,
    // carrying its last-child bits.
    if (r.m_Expanded || !r.m_HasChildren)
        return;
    r.m_Expanded = 1;
    const int node = r.m_Node;
    const int depth = r.m_Depth;
    const uint32_t mask = r.m_LastChildMask;
    InsertChildren(node, row + 1, depth + 1, mask);
    m_VisibleRows = std::min(m_RequestedRows, GetRowCount());
    UpdateScrollBar();
}

void CJListBox::Collapse(int row) {
    if (row < 0 || row >= GetRowCount() || !m_Rows[static_cast<size_t>(row)].m_Expanded)
        return;
    m_Rows[static_cast<size_t>(row)].m_Expanded = 0;
    const int node = m_Rows[static_cast<size_t>(row)].m_Node;
    // The children follow the row; open ones are closed first, so that the children end up as one run.
    int end = row + 1;
    // The scan ends at the first row with another parent, which closes the run of children.
    while (end < GetRowCount() && m_Rows[static_cast<size_t>(end)].m_Parent == node) {
        if (m_Rows[static_cast<size_t>(end)].m_Expanded)
            Collapse(end);
        ++end;
    }
    // A selection inside the folder moves to the folder; one below it keeps its row.
    if (m_SelectedRow > row && m_SelectedRow < end)
        m_SelectedRow = row;
    else if (m_SelectedRow >= end)
        m_SelectedRow -= end - row - 1;
    // Removes the run; with the folder at row 4 and end 8, a selection at 6 has moved to 4 and one
    // at 10 to 7.
    m_Rows.erase(m_Rows.begin() + row + 1, m_Rows.begin() + end);
    m_VisibleRows = std::min(m_RequestedRows, GetRowCount());
    ClampTarget();
    UpdateScrollBar();
}

void CJListBox::ExpandAll() {
    // The count is reread on each pass, so children inserted by Expand are visited too and the
    // whole tree opens.
    for (int i = 0; i < GetRowCount(); ++i)
        if (!m_Rows[static_cast<size_t>(i)].m_Expanded && m_Rows[static_cast<size_t>(i)].m_HasChildren)
            Expand(i);
}

void CJListBox::CollapseAll() {
    // Collapsing a row removes its descendants after closing the open ones, so the loop then meets
    // only its siblings and the whole tree closes.
    for (int i = 0; i < GetRowCount(); ++i)
        if (m_Rows[static_cast<size_t>(i)].m_Expanded)
            Collapse(i);
}

// ---- sorting ----

CJString CJListBox::GetColumnField(const CJString& text, int column) {
    // Column -1 means the whole text, otherwise the field between tabs. Example: "a\tb\tc" gives
    // "b" for column 1 and an empty text for column 3.
    if (column < 0)
        return text;
    int start = 0;
    for (int i = 0; i < column; ++i) {
        const int tab = text.FindChar('\t', start);
        if (tab < 0)
            return CJString();
        start = tab + 1;
    }
    const int end = text.FindChar('\t', start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

void CJListBox::SortRun(int first, int count) {
    // Runs only in sort mode 1 and with two rows or more.
    if (m_SortMode != 1 || count < 2)
        return;
    int column = -1;
    bool numeric = false;
    bool descending = false;
    // Without a header, or with its sort column out of range, the whole row text is the key and
    // the order is ascending.
    if (m_Header && m_Header->GetSortColumn() >= 0 && m_Header->GetSortColumn() < m_Header->GetColumnCount()) {
        column = m_Header->GetSortColumn();
        numeric = m_Header->IsNumeric(column);
        descending = m_Header->IsDescending(column) != 0;
    }
    std::vector<CListBoxRow> sorted;
    sorted.reserve(static_cast<size_t>(count));
    // An order callback returns the new order as positions within the run; out-of-range positions
    // are dropped, and if the result is not exactly count rows long the run keeps its order.
    if (m_NodeOrder) {
        std::vector<int> nodes(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            nodes[static_cast<size_t>(i)] = m_Rows[static_cast<size_t>(first + i)].m_Node;
        for (int position : m_NodeOrder(column, descending, m_Tree, nodes))
            if (position >= 0 && position < count)
                sorted.push_back(m_Rows[static_cast<size_t>(first + position)]);
        if (sorted.size() != static_cast<size_t>(count))
            return;
    } else {
        struct CKeyedRow {
            CListBoxRow m_Row;
            CJString m_Key;
        };
        std::vector<CKeyedRow> keyed;
        keyed.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            CKeyedRow entry{m_Rows[static_cast<size_t>(first + i)], CJString()};
            // Keys are built once per row rather than on every comparison; a node compare callback
            // needs none.
            if (!m_NodeCompare) {
                entry.m_Key = GetColumnField(GetRowText(first + i), column);
                // Numeric keys keep only digits and dots, so "9 KB" sorts before "10 KB", which a
                // text comparison would put after it.
                if (numeric)
                    entry.m_Key.KeepOnlyChars("0123456789.");
                entry.m_Key.TrimLeft();
            }
            keyed.push_back(entry);
        }
        CVirtualTree* tree = m_Tree;
        ListBoxNodeCompare nodeCompare = m_NodeCompare;
        ListBoxTextCompare textCompare = m_TextCompare;
        // The stable sort keeps rows that compare equal in their previous order.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const CKeyedRow& a, const CKeyedRow& b) {
            int result;
            // The node compare callback comes first, then the text compare callback, then the
            // numeric or case-insensitive comparison; descending flips whichever result came out.
            if (nodeCompare)
                result = nodeCompare(column, tree, a.m_Row.m_Node, b.m_Row.m_Node);
            else if (textCompare)
                result = textCompare(column, a.m_Key, b.m_Key, tree, a.m_Row.m_Node, b.m_Row.m_Node);
            else if (numeric) {
                // The difference is taken in 64 bits, so two values near the 32-bit limits cannot
                // overflow it.
                const long long d = static_cast<long long>(NumericValue(a.m_Key)) - NumericValue(b.m_Key);
                result = d < 0 ? -1 : (d > 0 ? 1 : 0);
            } else
                result = a.m_Key.CompareNoCase(b.m_Key);
            if (descending)
                result = -result;
            return result < 0;
        });
        for (const CKeyedRow& entry : keyed)
            sorted.push_back(entry.m_Row);
    }
    // The selected row follows its node through the reordering; -2 stands for a selection outside
    // this run, which the loop then leaves alone.
    const int selectedNode = m_SelectedRow >= first && m_SelectedRow < first + count
                                 ? m_Rows[static_cast<size_t>(m_SelectedRow)].m_Node
                                 : -2;
    for (int i = 0; i < count; ++i) {
        m_Rows[static_cast<size_t>(first + i)] = sorted[static_cast<size_t>(i)];
        if (sorted[static_cast<size_t>(i)].m_Node == selectedNode)
            m_SelectedRow = first + i;
    }
}

void CJListBox::SortAll() {
    if (m_SortMode != 1 || m_Rows.empty())
        return;
    // Each run of siblings is sorted on its own, with its children moving along: the rows are rebuilt with the
    // same folders open.
    std::vector<int> expanded;
    for (const CListBoxRow& row : m_Rows)
        if (row.m_Expanded)
            expanded.push_back(row.m_Node);
    // The selected node and both scroll values are saved so the rebuilt rows look the same; the
    // selection is found again by node afterwards.
    const int selectedNode = GetSelectedData();
    const bool keep = g_KeepScroll;
    // g_KeepScroll is held true during the rebuild and its earlier value is put back after it.
    g_KeepScroll = true;
    const int scroll = m_Scroll;
    const int target = m_TargetScroll;
    m_SelectedRow = -1;
    m_Rows.clear();
    if (m_Tree) {
        // InsertChildren sorts each run as it is built, since the sort mode is 1 here.
        InsertChildren(m_Tree->GetRoot(), 0, 0, 0);
        for (int i = 0; i < GetRowCount(); ++i) {
            const CListBoxRow& row = m_Rows[static_cast<size_t>(i)];
            // Opening a row inserts its children right after it and the loop visits them next, so
            // nested open folders reopen too.
            if (!row.m_Expanded && row.m_HasChildren &&
                std::find(expanded.begin(), expanded.end(), row.m_Node) != expanded.end())
                Expand(i);
        }
    }
    g_KeepScroll = keep;
    m_VisibleRows = std::min(m_RequestedRows, GetRowCount());
    m_SelectedRow = FindRowOfData(selectedNode);
    m_Scroll = scroll;
    m_TargetScroll = target;
    // The restored target is clamped because the rebuilt list can have fewer rows than before.
    ClampTarget();
    UpdateScrollBar();
}

// ---- selection ----

int CJListBox::GetRowData(int row) const {
    // -1 for any row outside the list, including no selection.
    return row >= 0 && row < GetRowCount() ? m_Rows[static_cast<size_t>(row)].m_Node : -1;
}

// Linear search; -1 when the node has no row, as inside a closed folder or when filtered out.
int CJListBox::FindRowOfData(int node) const {
    for (int i = 0; i < GetRowCount(); ++i)
        if (m_Rows[static_cast<size_t>(i)].m_Node == node)
            return i;
    return -1;
}

int CJListBox::GetSelectedData() {
    return GetRowData(m_SelectedRow);
}

int CJListBox::GetValue() {
    return GetSelectedData();
}

CJString CJListBox::GetSelectedText() {
    return m_SelectedRow >= 0 ? GetRowText(m_SelectedRow) : CJString();
}

CJString CJListBox::GetRowText(int row) {
    if (row < 0 || row >= GetRowCount() || !m_Tree)
        return CJString();
    // The text is the tree's display name for the row's node; columns inside it are separated by
    // tabs.
    return m_Tree->GetNodeDisplayName(m_Rows[static_cast<size_t>(row)].m_Node);
}

void CJListBox::Select(int row, bool silent) {
    // Out-of-range rows, -1 included, clear the selection; an unselectable row is ignored and the
    // selection stays as it was.
    if (m_Rows.empty() || row < 0 || row >= GetRowCount())
        row = -1;
    else if (!IsRowSelectable(row))
        return;
    const int previous = m_SelectedRow;
    m_SelectedRow = row;
    if (row >= 0) {
        const int rowHeight = GetRowHeight();
        const int top = row * rowHeight;
        const int bottom = top + rowHeight;
        const int clientHeight = GetListClientHeight();
        // The target moves by the least amount that shows the row. Example: rows 20 high, client
        // height 100, scroll 0, row 6: its bottom is 140, so the target becomes 40.
        if (top < m_Scroll)
            m_TargetScroll = top;
        else if (clientHeight != 0 && bottom - m_Scroll > clientHeight)
            m_TargetScroll = bottom - clientHeight;
        ClampTarget();
    }
    // With fewer than two visible rows there is no animation: the scroll jumps to the target and
    // the scroll bar follows.
    if (m_VisibleRows < 2) {
        m_Scroll = m_TargetScroll;
        if (m_ScrollBar)
            m_ScrollBar->SetValue(static_cast<float>(m_Scroll), true);
    }
    // The parent hears of a change only when the row differs and the call is not silent.
    if (row != previous && !silent)
        NotifyParent(kNotifyChanged);
}

void CJListBox::SelectByData(int node, bool silent) {
    if (node == -1) {
        Select(-1, silent);
        return;
    }
    int row = FindRowOfData(node);
    if (row < 0 && m_Tree) {
        // Open the folders above the node from the top until it has a row.
        std::vector<int> chain;
        const int root = m_Tree->GetRoot();
        // At most 256 parents are collected; a folder that has no row, such as one the filter
        // removed, ends the opening early.
        for (int parent = m_Tree->GetParent(node); parent != root && parent != -1 && chain.size() < 256;
             parent = m_Tree->GetParent(parent))
            chain.push_back(parent);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int folderRow = FindRowOfData(*it);
            if (folderRow < 0)
                break;
            Expand(folderRow);
        }
        row = FindRowOfData(node);
    }
    // A node that no row can show (filtered out, unknown) leaves nothing selected rather than the earlier choice.
    Select(row, silent);
}

// ---- scrolling ----

int CJListBox::MaxScroll() {
    // Example: 30 rows, 10 visible and rows 20 high give a maximum of 400; with everything visible
    // it is 0.
    const int hidden = GetRowCount() - m_VisibleRows;
    return hidden > 0 ? GetRowHeight() * hidden : 0;
}

void CJListBox::ClampTarget() {
    m_TargetScroll = std::clamp(m_TargetScroll, 0, MaxScroll());
}

void CJListBox::ScrollTo(int y) {
    // Only the target moves; StepScroll, called on each draw, brings the scroll there.
    m_TargetScroll = y;
    ClampTarget();
}

// Moves target and scroll together and updates the scroll bar, with no animation.
void CJListBox::ScrollToNow(int y) {
    m_TargetScroll = y;
    ClampTarget();
    m_Scroll = m_TargetScroll;
    if (m_ScrollBar)
        m_ScrollBar->SetValue(static_cast<float>(m_Scroll), true);
}

void CJListBox::ScrollToTop() {
    m_TargetScroll = 0;
    m_Scroll = 0;
    if (m_ScrollBar)
        m_ScrollBar->SetValue(0.0f, true);
}

void CJListBox::CenterSelection() {
    // Puts the selected row in the middle of the view within the limits. Example: row 25, 10
    // visible, 30 rows: 20, kept at the last full page of 20; with no selection the top is 0.
    int top = m_SelectedRow - m_VisibleRows / 2;
    top = std::min(top, GetRowCount() - m_VisibleRows);
    top = std::max(top, 0);
    ScrollToNow(top * GetRowHeight());
}

void CJListBox::StepScroll() {
    // One step per draw: more than a row away jumps to one row short of the target, more than 4
    // pixels moves 4, anything less snaps. With rows 20 high and 100 pixels to go the scroll is 20
    // away, then 16, 12, 8, 4, then there.
    ClampTarget();
    const int rowHeight = GetRowHeight();
    const int distance = m_TargetScroll - m_Scroll;
    const int sign = distance < 0 ? -1 : 1;
    if (distance * sign > rowHeight)
        m_Scroll = m_TargetScroll - sign * rowHeight;
    else if (distance * sign > 4)
        m_Scroll += sign * 4;
    else
        m_Scroll = m_TargetScroll;
    if (m_ScrollBar)
        m_ScrollBar->SetValue(static_cast<float>(m_Scroll), true);
}

void CJListBox::UpdateScrollBar() {
    // Nothing happens before the list has a size.
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return;
    const int count = GetRowCount();
    // A bar is wanted only when rows are hidden and at least two rows show and exist; a single-row
    // list never gets one.
    if (m_VisibleRows < count && m_VisibleRows > 1 && count > 1) {
        // The list narrows by the bar's width and the bar goes on its right; m_AutoRows is off
        // meanwhile so any SetRect reached from here skips its row recount. m_NoScrollBar forbids
        // creating a bar.
        if (!m_ScrollBar && !m_NoScrollBar && GetWidth() > kScrollBarThickness) {
            m_ScrollBar = CreateScrollBar();
            if (m_ScrollBar) {
                const bool autoRows = m_AutoRows;
                m_AutoRows = false;
                SetWidth(GetWidth() - m_ScrollBar->GetWidth());
                SetMargin(0);
                AddChild(m_ScrollBar, kPlaceRightEdgeFull);
                m_AutoRows = autoRows;
            }
        } else if (m_ScrollBar) {
            m_ScrollBar->SetSize(m_ScrollBar->GetWidth(), GetHeight());
        }
        if (m_ScrollBar) {
            // The range matches MaxScroll, so bar values map one to one onto scroll pixels; a line
            // step is one row and a page step the list's height.
            m_ScrollBar->SetRange(0.0f, static_cast<float>(GetRowHeight() * (count - m_VisibleRows)));
            m_ScrollBar->SetLineStep(static_cast<float>(GetRowHeight()));
            m_ScrollBar->SetPageStep(static_cast<float>(GetHeight()));
            m_ScrollBar->SetValue(static_cast<float>(m_Scroll), true);
        }
    } else if (m_ScrollBar && !m_NoScrollBar) {
        // The pointer is cleared before Destroy, so nothing reached during it still sees the bar.
        CJScrollBar* bar = m_ScrollBar;
        m_ScrollBar = nullptr;
        bar->Destroy();
    }
}

CJScrollBar* CJListBox::CreateScrollBar() {
    return new CJScrollBar(this, CJScrollBar::kVertical);
}

int CJListBox::OnChildNotify(CJWindow* child, int code) {
    // Moving the bar scrolls at once to its value, without the animation.
    if (child && child == m_ScrollBar && code == kNotifyChanged) {
        ScrollToNow(static_cast<int>(m_ScrollBar->GetValue()));
        return code;
    }
    return CJWindow::OnChildNotify(child, code);
}

// ---- size ----

void CJListBox::SetVisibleRows(int rows) {
    // The requested count is kept even above the rows there are, so the box keeps its height; only
    // m_VisibleRows is limited.
    m_RequestedRows = rows;
    m_VisibleRows = std::min(rows, GetRowCount());
    SetSize(GetWidth(), rows * GetRowHeight() + GetUnit() * 2 + 2);
    UpdateScrollBar();
}

void CJListBox::FitWidth() {
    // The width is the widest text up to the maximum, plus a unit on each side and 3 pixels.
    SetWidth(std::min(m_WidestText, m_MaximumWidth) + GetUnit() * 2 + 3);
}

void CJListBox::SetRect(const CIntRect& rect) {
    CJWindow::SetRect(rect);
    if (!m_AutoRows)
        return;
    const int rowHeight = GetRowHeight();
    // The row count follows the height: a client height of 100 with rows 20 high gives 5 rows.
    m_RequestedRows = rowHeight > 0 ? GetListClientHeight() / rowHeight : 0;
    m_VisibleRows = std::min(m_RequestedRows, GetRowCount());
    if (m_ScrollBar) {
        const bool autoRows = m_AutoRows;
        m_AutoRows = false;
        // The bar moves to the new right edge at full height with m_AutoRows off, so this does not
        // recurse into the row recount.
        m_ScrollBar->SetPositionAndSize(GetWidth() - m_ScrollBar->GetWidth(), 0, m_ScrollBar->GetWidth(), GetHeight());
        m_AutoRows = autoRows;
    }
    ClampTarget();
    UpdateScrollBar();
}

// ---- hit tests ----

int CJListBox::RowAt(const CIntPoint& point) {
    if (m_VisibleRows <= 0)
        return -1;
    // The point is local; the top unit is taken off and the scroll added. Example: scroll 40, rows
    // 20 high, unit 2, y 30 gives 68, row 3.
    const int y = m_Scroll + point.y - GetUnit();
    if (y < 0)
        return -1;
    const int rowHeight = GetRowHeight();
    if (rowHeight <= 0)
        return -1;
    const int row = y / rowHeight;
    return row < GetRowCount() ? row : -1;
}

int CJListBox::ColumnAt(const CIntPoint& point) {
    // Without at least two header columns every point is column 0.
    if (!m_Header || m_Header->GetColumnCount() < 2)
        return 0;
    return m_Header->ColumnAt(point.x);
}

// ---- pointer ----

bool CJListBox::OnMouseDrag(const CIntPoint& point, const CIntPoint&, uint32_t buttons, CSequence**) {
    if (!(buttons & 1))
        return false;
    // A single-row list takes a drag only while nothing is selected; in a taller list the drag
    // selects the row under the pointer and notifies the parent.
    if (m_VisibleRows > 1 || (m_VisibleRows == 1 && m_SelectedRow < 0)) {
        const CIntPoint local{point.x - GetScreenRect().left, point.y - GetScreenRect().top};
        const int row = RowAt(local);
        if (row >= 0 && local.y >= 0 && local.y < GetHeight())
            Select(row, false);
    }
    return true;
}

bool CJListBox::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    if (CJWindow::MouseDoubleClick(button, point, alsoPress))
        return true;
    // After the base class, a first-button double click opens or closes a selected folder; every
    // such click, on an item or a folder, tells the parent the row was used.
    if (button != 0 || m_SelectedRow < 0)
        return false;
    const int row = m_SelectedRow;
    if (m_Rows[static_cast<size_t>(row)].m_HasChildren) {
        if (m_Rows[static_cast<size_t>(row)].m_Expanded)
            Collapse(row);
        else
            Expand(row);
    }
    NotifyParent(kNotifyUsed);
    return true;
}

bool CJListBox::MouseWheel(int clicks, const CIntPoint&) {
    // With fewer than two rows showing the wheel steps the selection: a positive click count moves
    // up, anything else down.
    if (m_VisibleRows < 2)
        return HandleNavigationKey(clicks < 1 ? kKeyDown : kKeyUp);
    // Otherwise each click scrolls by one row; positive counts scroll towards the top.
    ScrollTo(m_TargetScroll - clicks * GetRowHeight());
    return true;
}

bool CJListBox::OnMouseOver(const CIntPoint& point) {
    if (m_ToolTips) {
        const CIntPoint local{point.x - GetScreenRect().left, point.y - GetScreenRect().top};
        // In flat mode the tip concerns the selected row, wherever the pointer is.
        const int row = m_FlatMode ? m_SelectedRow : RowAt(local);
        const int column = ColumnAt(local);
        if (row >= 0 && row < GetRowCount() && column >= 0) {
            // Tips are tried in order: the cell's own tip from GetCellToolTip, then the item's
            // description, then the cell's text when it does not fit.
            CJString tip = GetCellToolTip(row, column);
            if (tip.IsNotEmpty()) {
                ShowToolTip(0, tip);
                return true;
            }
            const int node = m_Rows[static_cast<size_t>(row)].m_Node;
            if (IsItemNode(node)) {
                const CJString& description = m_Tree->GetArray()->GetItemText(node);
                if (description.IsNotEmpty()) {
                    ShowToolTip(0, description);
                    return true;
                }
            }
            const bool columns = m_Header && m_Header->GetColumnCount() >= 2;
            CJString cell = columns ? GetColumnField(GetRowText(row), column) : GetRowText(row);
            const int cellWidth = columns ? m_Header->GetColumnWidth(column) : GetWidth();
            const int offset = columns ? m_Header->GetColumnX(column) : 0;
            // A cell is cut off when its width is less than the text plus a margin on both sides:
            // a 50-pixel column with 60 pixels of text and a margin of 3 needs 66, so it gets the
            // tip, placed over the cell's text.
            if (cell.IsNotEmpty() && cellWidth < TextWidthOf(GetFont(), cell) + 2 * GetCellMargin()) {
                const int rowTop = GetUnit() + row * GetRowHeight() - m_Scroll + 1;
                ShowToolTip(1, cell, GetScreenRect().left + offset + GetCellMargin(), GetScreenRect().top + rowTop + 2);
                return true;
            }
        }
    }
    return CJWindow::OnMouseOver(point);
}

// Returns nothing, so the description and cut-off tips apply unless an override supplies one.
CJString CJListBox::GetCellToolTip(int, int) {
    return CJString();
}

// ---- keys ----

int CJListBox::FirstSelectable(int from, int step) {
    // Steps from the start in the given direction and returns the first selectable row, or -1 when
    // none, including when the start is outside the list.
    for (int row = from; row >= 0 && row < GetRowCount(); row += step)
        if (IsRowSelectable(row))
            return row;
    return -1;
}

bool CJListBox::HandleNavigationKey(int key) {
    const int count = GetRowCount();
    const int selected = m_SelectedRow;
    int target = selected;
    switch (key) {
    case kKeyHome:
        target = FirstSelectable(0, 1);
        break;
    case kKeyUp:
        if (selected < 0)
            target = FirstSelectable(0, 1);
        else if (selected > 0)
            target = FirstSelectable(selected - 1, -1);
        break;
    case kKeyPageUp:
        // Page up from row 12 with 10 visible rows searches forward from row 2; within the first
        // page it goes to the first selectable row.
        if (selected < 0 || selected < m_VisibleRows)
            target = FirstSelectable(0, 1);
        else
            target = FirstSelectable(selected - m_VisibleRows, 1);
        break;
    case kKeyDown:
        if (selected < 0)
            target = FirstSelectable(0, 1);
        else if (selected < count - 1)
            target = FirstSelectable(selected + 1, 1);
        break;
    case kKeyEnd:
        target = FirstSelectable(count - 1, -1);
        break;
    case kKeyPageDown:
        // Page down from row 5 with 10 visible of 30 rows searches backward from row 15, so it
        // never passes the page; near the end it goes to the last selectable row.
        if (selected + m_VisibleRows < count)
            target = selected < 0 ? FirstSelectable(0, 1) : FirstSelectable(selected + m_VisibleRows, -1);
        else
            target = FirstSelectable(count - 1, -1);
        break;
    default:
        return false;
    }
    // A target of -1, from a list with nothing selectable, clears the selection. Any handled key
    // ends the type-ahead search.
    if (target != selected)
        Select(target, false);
    ClearTypeAhead();
    return true;
}

bool CJListBox::KeyPressed(int key) {
    if (CJWindow::KeyPressed(key))
        return true;
    // Folder keys are taken only when some row has children; without folders these keys fall
    // through to navigation and type-ahead.
    if (m_HasFolders) {
        switch (key) {
        case kKeyLeft:
            // Left closes an open folder, and otherwise moves the selection to the row's parent.
            if (m_SelectedRow >= 0) {
                const CListBoxRow& row = m_Rows[static_cast<size_t>(m_SelectedRow)];
                if (row.m_Expanded)
                    Collapse(m_SelectedRow);
                else if (row.m_Depth > 0)
                    Select(FindRowOfData(row.m_Parent), false);
            }
            return true;
        case kKeyRight:
        case '+':
            Expand(m_SelectedRow);
            return true;
        case '*':
            ExpandAll();
            return true;
        case '-':
            Collapse(m_SelectedRow);
            return true;
        case '/':
            CollapseAll();
            return true;
        default:
            break;
        }
    }
    // Tab repeats the current search from the item after the selected one, wrapping around; a hit
    // restarts the timeout, a miss ends the search. With nothing typed Tab is not handled.
    if (key == kKeyTab) {
        if (m_TypeAheadText.IsEmpty())
            return false;
        const int node = GetSelectedData();
        const bool found = SearchArray(node >= 0 ? node + 1 : 0);
        if (found)
            m_TypeAheadTime = GetListBoxTicks();
        else
            ClearTypeAhead();
        return true;
    }
    if (HandleNavigationKey(key))
        return true;
    // In a flat list '/' first completes the typed text up to the next '/' of the selected row.
    // Example: "dat" typed with "data/maps/x" selected gives "data", and TypeAhead then makes
    // "data/".
    if (!m_HasFolders && key == '/' && m_SelectedRow >= 0) {
        const CJString text = GetRowText(m_SelectedRow);
        const int typed = m_TypeAheadText.GetLength();
        if (text.GetLength() > typed) {
            const int slash = text.FindChar('/', typed);
            if (slash >= 0)
                m_TypeAheadText = text.Left(slash);
        }
    }
    return TypeAhead(key);
}

// ---- type-ahead ----

void CJListBox::ClearTypeAhead() {
    m_TypeAheadText.Empty();
    m_TypeAheadOffset = 0;
    m_TypeAheadTime = 0;
}

bool CJListBox::TypeAhead(int key) {
    // Only printable characters and backspace extend the search; any other key ends it and is not
    // handled.
    if ((key < 32 || key > 126) && key != kKeyBackspace) {
        ClearTypeAhead();
        return false;
    }
    const uint32_t now = GetListBoxTicks();
    // Typing after more than 2000 ms starts a new search.
    if (now - m_TypeAheadTime > kTypeAheadMs)
        m_TypeAheadText.Empty();
    m_TypeAheadTime = now;
    const bool wasEmpty = m_TypeAheadText.IsEmpty();
    if (key == kKeyBackspace) {
        if (wasEmpty)
            return false;
        m_TypeAheadText.Delete(m_TypeAheadText.GetLength() - 1, 1);
        if (m_TypeAheadText.IsEmpty()) {
            m_TypeAheadOffset = 0;
            return true;
        }
    } else {
        m_TypeAheadText += static_cast<char>(key);
    }
    // On a miss the character just added is removed again and, if enabled, the error sound goes to
    // the game plug-ins; a miss on the first character keeps it. Printable keys count as handled
    // either way.
    if (SearchTypeAhead())
        return true;
    if (!wasEmpty) {
        m_TypeAheadText.Delete(m_TypeAheadText.GetLength() - 1, 1);
        if (m_ErrorSound) {
            CPlaySoundMessage message(CJString("Player Error.wav"));
            BroadcastToGamePlugIns(message);
        }
    }
    return true;
}

bool CJListBox::SearchTypeAhead() {
    const CJString& typed = m_TypeAheadText;
    const int length = typed.GetLength();
    // Leaves whose text starts with the typed text.
    for (int i = 0; i < GetRowCount(); ++i) {
        if (m_Rows[static_cast<size_t>(i)].m_HasChildren || !IsRowSelectable(i))
            continue;
        if (GetRowText(i).CompareNoCaseN(typed, length) == 0) {
            Select(i, false);
            // The offset is where the match starts in the row text, which DrawContents highlights;
            // a prefix match starts at 0.
            m_TypeAheadOffset = 0;
            return true;
        }
    }
    // Leaves holding it, then any row holding it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < GetRowCount(); ++i) {
            if ((pass == 0 && m_Rows[static_cast<size_t>(i)].m_HasChildren) || !IsRowSelectable(i))
                continue;
            const int at = GetRowText(i).FindNoCase(typed);
            if (at >= 0) {
                Select(i, false);
                m_TypeAheadOffset = at;
                return true;
            }
        }
    }
    // Last comes the whole collection, which can open closed folders to reach an item.
    return SearchArray(0);
}

bool CJListBox::SearchArray(int start) {
    CVirtualArray* array = m_Tree ? m_Tree->GetArray() : nullptr;
    if (!array)
        return false;
    const int count = array->GetCount();
    // An out-of-range start begins at 0. The two passes wrap around: with 10 items and start 7,
    // items 7 to 9 are tried, then 0 to 6.
    if (start < 0 || start >= count)
        start = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? start : 0;
        const int to = pass == 0 ? count : start;
        for (int item = from; item < to; ++item) {
            // Only the name after the last path separator is searched.
            const CJString name = AfterLastSeparator(array->GetItemNameString(item));
            const int at = name.FindNoCase(m_TypeAheadText);
            // Only items that can have a row are offered, so that a miss leaves the selection alone.
            if (at < 0 || !m_Tree->GetNodeHook(item) || !m_Tree->IsNodeFlagged(item) || !PassesFilter(item))
                continue;
            SelectByData(item, false);
            if (GetSelectedData() != item)
                continue; // filtered out or not selectable
            m_TypeAheadOffset = at;
            return true;
        }
        if (start == 0)
            break;
    }
    return false;
}

// ---- drawing ----

bool CJListBox::IsGrayed() {
    return m_Grayed;
}

void CJListBox::Draw(CFrameInterface* frame) {
    DrawContents(frame, false);
}

void CJListBox::DrawContents(CFrameInterface* frame, bool raised) {
    // Drawing is dimmed while the list or its parent is disabled or the list is grayed; the
    // dimming object covers everything drawn in this call.
    CDimmedDrawing dimming(!IsEnabled() || (GetParent() && !GetParent()->IsEnabled()) || IsGrayed());
    const int unit = GetUnit();
    CFont* font = GetFont();
    if (m_DrawFrame) {
        CIntRect all;
        all.Set(0, 0, GetWidth(), GetHeight());
        DrawBevel(font, frame, all, raised, 15, false);
    }
    // Field and flat modes draw no indents, icons or tree lines.
    const bool plain = m_FieldMode || m_FlatMode;
    const int indent = plain ? 0 : GetIndent();
    const int iconWidth = plain ? 0 : GetIconWidth();
    const int rowHeight = GetRowHeight();
    const int textLeft = unit + 1;
    const int clientTop = unit + 1;
    const int clientHeight = GetListClientHeight();
    const int count = GetRowCount();

    // Everything inside the bevel is clipped to the list's inner area.
    CClippedProxyFrame inner(frame);
    CIntRect innerRect;
    innerRect.Set(unit + 1, clientTop, GetWidth() - unit - 1, clientTop + clientHeight);
    inner.SetClipRect(innerRect);

    // The selection bar is drawn only when more than one row shows or there is just one row, and
    // not while grayed.
    if (m_SelectedRow >= 0 && m_SelectedRow < count && (m_VisibleRows > 1 || count == 1) && !IsGrayed())
        DrawSelectionBar(&inner, clientTop + m_SelectedRow * rowHeight - m_Scroll);

    if (m_TypeAheadText.IsNotEmpty()) {
        const uint32_t now = GetListBoxTicks();
        // Expired searches are cleared here, so the highlight vanishes even without further keys.
        if (now - m_TypeAheadTime >= kTypeAheadMs) {
            ClearTypeAhead();
        } else if (m_SelectedRow >= 0 && m_SelectedRow < count) {
            const CListBoxRow& row = m_Rows[static_cast<size_t>(m_SelectedRow)];
            const CJString text = GetRowText(m_SelectedRow);
            const int x = textLeft + iconWidth + row.m_Depth * indent;
            const int top = clientTop + m_SelectedRow * rowHeight - m_Scroll;
            // The highlight starts after the text before the match offset and covers as many
            // characters as were typed.
            const int start = x + TextWidthOf(font, text.Left(m_TypeAheadOffset));
            const int end = start + TextWidthOf(font, text.Mid(m_TypeAheadOffset, m_TypeAheadText.GetLength()));
            CIntRect highlight;
            highlight.Set(start, top, end, top + rowHeight);
            inner.FillRect(highlight, GetHighlightColor());
            // The caret shows in an active single-row field and blinks with bit 0x100 of the
            // clock, switching every 256 ms; it is drawn on the unclipped frame.
            if (m_FieldMode && IsActive() && IsEnabled() && m_VisibleRows == 1 && !(now & 0x100)) {
                CIntRect caret;
                caret.Set(end, 1, end + 1, GetHeight() - 1);
                frame->FillRect(caret, GetTextColor());
            }
        }
    }

    const bool lines = m_HasFolders && !plain;
    int previousDepth = -1;
    // Drawing starts at the first row the scroll can show and stops at the first row below the
    // client area.
    for (int i = rowHeight > 0 ? m_Scroll / rowHeight : 0; i < count; ++i) {
        const int top = clientTop + i * rowHeight - m_Scroll;
        if (top >= clientTop + clientHeight)
            break;
        const CListBoxRow& row = m_Rows[static_cast<size_t>(i)];
        const int level = row.m_Depth + m_DepthOffset;
        // The text goes right of the icon column at this row's level, moved down by half the row
        // spacing.
        DrawRow(&inner, i, textLeft + level * indent + iconWidth, top + GetRowSpacing() / 2);
        if (lines) {
            const int iconX = textLeft + level * indent + iconWidth / 2;
            const int iconY = top + rowHeight / 2;
            if (!row.m_HasChildren)
                DrawIconFile(&inner, iconX, iconY);
            else if (row.m_Expanded)
                DrawIconOpenFolder(&inner, iconX, iconY);
            else
                DrawIconClosedFolder(&inner, iconX, iconY);
            // The depth of the row above decides whether a first-child corner is drawn; the first
            // row has none above and uses -1.
            DrawTreeLines(&inner, i, textLeft, top, i > 0 ? m_Rows[static_cast<size_t>(i - 1)].m_Depth : previousDepth);
        }
        previousDepth = row.m_Depth;
    }

    CJWindow::Draw(frame);
    // Each draw advances the scroll animation one step, so it moves only while the list is
    // redrawn.
    StepScroll();
}

void CJListBox::DrawTreeLines(CFrameInterface* frame, int rowIndex, int left, int top, int previousDepth) {
    const CListBoxRow& row = m_Rows[static_cast<size_t>(rowIndex)];
    const int indent = GetIndent();
    // Level 0 is skipped unless a depth offset is set, and the lines shift left to match.
    const int firstLevel = m_DepthOffset != 0 ? 0 : 1;
    for (int level = firstLevel; level <= row.m_Depth; ++level) {
        const int x = left + (level - firstLevel) * indent;
        if (level == row.m_Depth) {
            // At the row's own level a last child gets an end corner, a first child deeper than
            // the row above gets a first-child corner when enabled, and others a tee.
            const bool last = level < 32 && (row.m_LastChildMask & (1u << level));
            if (last)
                DrawLineLast(frame, x, top);
            else if (m_FirstChildCorner && row.m_Depth > previousDepth)
                DrawLineFirst(frame, x, top);
            else
                DrawLineMiddle(frame, x, top);
        } else if (level >= 32 || !(row.m_LastChildMask & (1u << level))) {
            // At levels above, a vertical line continues unless the ancestor at that level was a
            // last child. Example: a depth 2 row with only bit 0 set draws a line at level 1 and
            // its own mark at level 2.
            DrawLineThrough(frame, x, top);
        }
    }
}

// Lines use the background colour; the vertical runs from the row top to its middle, the
// horizontal from the indent's middle to its width rounded down to even.
void CJListBox::DrawLineLast(CFrameInterface* frame, int x, int y) {
    const int w = GetIndent();
    const int h = GetRowHeight();
    const CColor& colour = GetBackgroundColor();
    frame->DrawLine(x + w / 2, y, x + w / 2, y + h / 2, colour);
    frame->DrawLine(x + w / 2, y + h / 2, x + (w & ~1), y + h / 2, colour);
}

// First-child corner: the vertical runs from the middle down to the row height rounded down to
// even.
void CJListBox::DrawLineFirst(CFrameInterface* frame, int x, int y) {
    const int w = GetIndent();
    const int h = GetRowHeight();
    const CColor& colour = GetBackgroundColor();
    frame->DrawLine(x + w / 2, y + h / 2, x + w / 2, y + (h & ~1), colour);
    frame->DrawLine(x + w / 2, y + h / 2, x + (w & ~1), y + h / 2, colour);
}

// Tee: the vertical spans the whole row.
void CJListBox::DrawLineMiddle(CFrameInterface* frame, int x, int y) {
    const int w = GetIndent();
    const int h = GetRowHeight();
    const CColor& colour = GetBackgroundColor();
    frame->DrawLine(x + w / 2, y, x + w / 2, y + h, colour);
    frame->DrawLine(x + w / 2, y + h / 2, x + (w & ~1), y + h / 2, colour);
}

// Only the vertical, for an ancestor level with more siblings below.
void CJListBox::DrawLineThrough(CFrameInterface* frame, int x, int y) {
    const int w = GetIndent();
    frame->DrawLine(x + w / 2, y, x + w / 2, y + GetRowHeight(), GetBackgroundColor());
}

void CJListBox::DrawSelectionBar(CFrameInterface* frame, int y) {
    CIntRect bar;
    // The bar spans the inner width; with a scroll bar it is cut back to stay outside it, using
    // the list's screen origin.
    bar.Set(GetUnit() + 1, y, GetWidth() - GetUnit() - 1, y + GetRowHeight());
    if (m_ScrollBar)
        m_ScrollBar->ClipRectOutside(bar, CIntPoint{GetScreenRect().left, GetScreenRect().top});
    frame->FillRect(bar, GetSelectionColor());
}

void CJListBox::DrawIconOpenFolder(CFrameInterface* frame, int x, int y) {
    if (CFrame* icon = GetIcon(kIconOpenFolder)) {
        CIntRect source;
        source.Set(0, 0, icon->GetWidth(), icon->GetHeight());
        CIntRect dest = source;
        dest.Offset(x - icon->GetWidth() / 2, y - icon->GetHeight() / 2);
        frame->Blit(icon, source, dest, GetBlitTrans());
    }
}

void CJListBox::DrawIconClosedFolder(CFrameInterface* frame, int x, int y) {
    if (CFrame* icon = GetIcon(kIconClosedFolder)) {
        CIntRect source;
        source.Set(0, 0, icon->GetWidth(), icon->GetHeight());
        CIntRect dest = source;
        dest.Offset(x - icon->GetWidth() / 2, y - icon->GetHeight() / 2);
        frame->Blit(icon, source, dest, GetBlitTrans());
    }
}

void CJListBox::DrawIconFile(CFrameInterface* frame, int x, int y) {
    // With the flag set, items are drawn with the open-folder icon.
    if (m_FileUsesOpenFolderIcon) {
        DrawIconOpenFolder(frame, x, y);
        return;
    }
    if (CFrame* icon = GetIcon(kIconFile)) {
        CIntRect source;
        source.Set(0, 0, icon->GetWidth(), icon->GetHeight());
        CIntRect dest = source;
        dest.Offset(x - icon->GetWidth() / 2, y - icon->GetHeight() / 2);
        frame->Blit(icon, source, dest, GetBlitTrans());
    }
}

void CJListBox::DrawRow(CFrameInterface* frame, int row, int x, int y) {
    // Unselectable rows are drawn at half opacity by changing the shared normal and transparent
    // blitters; their earlier opacities are put back afterwards so later drawing is not faded.
    const bool selectable = IsRowSelectable(row);
    float normalOpacity = 1.0f;
    float transOpacity = 1.0f;
    if (!selectable) {
        normalOpacity = GetBlitNormal()->GetOpacity();
        transOpacity = GetBlitTrans()->GetOpacity();
        GetBlitNormal()->SetOpacity(0.5f);
        GetBlitTrans()->SetOpacity(0.5f);
    }
    DrawRowText(frame, row, x, y, GetRowText(row));
    if (!selectable) {
        GetBlitNormal()->SetOpacity(normalOpacity);
        GetBlitTrans()->SetOpacity(transOpacity);
    }
}

void CJListBox::DrawRowText(CFrameInterface* frame, int row, int x, int y, const CJString& text) {
    CFont* font = GetFont();
    if (!font)
        return;
    // Text stays off the scroll bar.
    CIntRect clip;
    clip.Set(0, 0, GetWidth(), GetHeight());
    if (m_ScrollBar)
        clip.right = std::min(clip.right, m_ScrollBar->GetX());
    // Without at least two header columns the whole text is drawn once, clipped left of the scroll
    // bar.
    if (!m_Header || m_Header->GetColumnCount() < 2) {
        CClippedProxyFrame clipped(frame);
        clipped.SetClipRect(clip);
        font->DrawText(&clipped, x, y, text);
        return;
    }
    int start = 0;
    // Each tab-separated field is drawn in its column's span cut to the area left of the scroll
    // bar; columns wholly outside are skipped, fields past the last column are not drawn, and
    // columns past the last field get nothing.
    for (int column = 0; column < m_Header->GetColumnCount() && start <= text.GetLength(); ++column) {
        const int tab = text.FindChar('\t', start);
        const CJString field = tab < 0 ? text.Mid(start) : text.Mid(start, tab - start);
        const int left = x + m_Header->GetColumnX(column);
        CIntRect span;
        span.Set(left, clip.top, left + m_Header->GetColumnWidth(column), clip.bottom);
        CIntRect cut;
        if (cut.Intersect(span, clip)) {
            CClippedProxyFrame clipped(frame);
            clipped.SetClipRect(cut);
            DrawCell(&clipped, row, column, left, y, field);
        }
        if (tab < 0)
            break;
        start = tab + 1;
    }
}

// Draws one cell; by default the text in the list's font.
void CJListBox::DrawCell(CFrameInterface* frame, int, int column, int x, int y, const CJString& text) {
    DrawCellText(frame, column, x, y, text, GetFont());
}

void CJListBox::DrawCellText(CFrameInterface* frame, int column, int x, int y, const CJString& text, CFont* font) {
    if (!font || !m_Header)
        return;
    const int margin = m_Header->GetTextMargin();
    const int width = m_Header->GetColumnWidth(column);
    const int justification = m_Header->GetJustification(column);
    // Fixed-digit columns pass '8' so every character takes that width and numbers line up.
    const int fixed = m_Header->HasFixedDigits(column) ? '8' : 0;
    // The anchors match the header's titles: the middle, the right edge less the margin, or the
    // left edge plus the margin.
    if (justification == kJustifyCenter)
        font->DrawText(frame, x + width / 2, y, text, kJustifyCenter, fixed);
    else if (justification == kJustifyRight)
        font->DrawText(frame, x + width - margin, y, text, kJustifyRight, fixed);
    else
        font->DrawText(frame, x + margin, y, text, kJustifyLeft, fixed);
}

void CJListBox::SetHeader(CJHeader* header) {
    // The list does not own the header; the header's change command is replaced, deleting the old
    // one, by one that re-sorts this list.
    m_Header = header;
    if (header)
        header->SetChangeCommand(new CListBoxSortCommand(this));
}
