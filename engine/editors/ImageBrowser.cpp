// The image browser's grid (cells, layout, drawing, selection, the paced loading and the context menu), the pruned
// folder tree, the split bar and the text item.
#include "engine/editors/ImageBrowser.h"

#include "engine/editors/AssetDependencyBrowserWindow.h"
#include "engine/editors/AssetDependencyFinder.h"
#include "engine/editors/CallCommand.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/frames/FrameList.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/Property.h"
#include "engine/object/VirtualArray.h"
#include "engine/platform/Clock.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/ScreenWindow.h"

#include <algorithm>

namespace {

// In milliseconds: the wait before the first paced load after a Not Loaded cell is added, and the
// longest pause between loads.
constexpr uint64_t kFirstLoadDelay = 1500;
constexpr uint64_t kLongestLoadPause = 10000;
// Every picture cell is widened to at least this width. Cells this wide or wider draw their
// caption left-aligned on one line.
constexpr int kNarrowestPicture = 80;
constexpr int kWideCaption = 1000;

uint64_t DefaultClock() {
    return PlatformGetMilliseconds();
}

// Shared by every browser. SetClock replaces it, and null restores the platform clock.
CImageBrowser::Clock g_Clock = DefaultClock;

// Returns null when the font list has no font of that name.
CFont* FindFont(const char* name) {
    CFontList& fonts = GetFontList();
    const int index = fonts.Find(name);
    return index >= 0 ? static_cast<CFont*>(FetchAssetQuietly(&fonts, index)) : nullptr;
}

// The picture of a folder entry; a data folder without the folder pictures gets the entry's name in its place.
CImageBrowserItemBridge* MakeFolderBridge(const char* frameName, const CJString& caption, CFont* font) {
    CFrameList& frames = GetFrameList();
    const int index = frames.Find(frameName);
    if (auto* frame = index >= 0 ? dynamic_cast<CFrame*>(FetchAssetQuietly(&frames, index)) : nullptr)
        return new CFrameBrowserItem(frame);
    return new CTextImageBrowserItemBridge(caption, font);
}

} // namespace

// ---- CPrunedTree ----

int CPrunedTree::GetChildCount(int node) {
    // The pruned view shows only children that have children of their own, so files are hidden and
    // folders remain. Each call rescans the real child list.
    int count = 0;
    for (int i = 0, n = m_Tree->GetChildCount(node); i < n; ++i)
        if (m_Tree->GetChildCount(m_Tree->GetChild(node, i)) > 0)
            ++count;
    return count;
}

int CPrunedTree::GetChild(int node, int index) {
    for (int i = 0, n = m_Tree->GetChildCount(node); i < n; ++i) {
        const int child = m_Tree->GetChild(node, i);
        // The test runs before the decrement. For children A (a file), B and C (both folders),
        // index 1 skips A, counts B as 0 and returns C.
        if (m_Tree->GetChildCount(child) > 0 && index-- == 0)
            return child;
    }
    return -1;
}

// ---- CSplitBarVertical ----

CSplitBarVertical::CSplitBarVertical(CJWindow* parent) : CJWindow(parent, "Split Bar") {
    SetSize(8, 8);
}

void CSplitBarVertical::Draw(CFrameInterface* frame) {
    CIntRect rect;
    rect.Set(0, 0, GetWidth(), GetHeight());
    DrawBevel(GetFont(), frame, rect, true, 15, false);
}

bool CSplitBarVertical::OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons,
                                    CSequence** cursor) {
    CJWindow::OnMouseDrag(point, delta, buttons, cursor);
    if ((buttons & 1u) == 0) {
        m_Dragging = false;
        return false;
    }
    m_Dragging = true;
    if (cursor != nullptr)
        *cursor = GetStandardCursor(kCursorMovingX);
    // If the maximum is below the minimum, the bar stays at the minimum. Example: minimum 100,
    // maximum 50 gives clamp(x, 100, 100). The parent is told only when the bar really moved.
    const int x = std::clamp(GetX() + delta.x, m_MinimumX, std::max(m_MinimumX, m_MaximumX));
    if (x != GetX()) {
        MoveTo(x, GetY());
        NotifyParent(kNotifyChanged);
    }
    return true;
}

CSequence* CSplitBarVertical::GetCursor(const CIntPoint&) {
    return GetStandardCursor(m_Dragging ? kCursorMovingX : kCursorCanMoveX);
}

// ---- CTextImageBrowserItemBridge ----

CTextImageBrowserItemBridge::CTextImageBrowserItemBridge(const CJString& text, CFont* font)
    : CImageBrowserItemBridge(nullptr, -1), m_Text(text), m_Font(font) {}

void CTextImageBrowserItemBridge::Draw(CFrameInterface* destination, const CIntPoint& point) {
    // Without a font the text item draws nothing and has empty bounds.
    if (m_Font != nullptr)
        m_Font->DrawText(destination, point.x, point.y, m_Text);
}

void CTextImageBrowserItemBridge::GetBounds(CIntRect& rect) {
    if (m_Font == nullptr) {
        rect.Set(0, 0, 0, 0);
        return;
    }
    rect.Set(0, 0, m_Font->GetTextWidth(m_Text), m_Font->GetHeightScaled());
}

// ---- the bridge of an item ----

CImageBrowserItemBridge* CreateImageBrowserBridge(CVirtualArray* list, int index) {
    // Null unless the list is an object file array with browser items, the item's fetch succeeds
    // and the list builds a bridge. MakeItemBridge turns null into a Broken placeholder.
    auto* fileList = dynamic_cast<CObjectFileArray*>(list);
    // The browser names a broken picture in the log itself, once.
    if (fileList != nullptr && fileList->HasBrowserItems() && FetchAssetQuietly(fileList, index, false) != nullptr)
        if (CImageBrowserItemBridge* bridge = fileList->CreateBrowserItem(index))
            return bridge;
    return nullptr;
}

// ---- CImageBrowser ----

void CImageBrowser::SetClock(Clock clock) {
    g_Clock = clock != nullptr ? clock : DefaultClock;
}

CImageBrowser::CImageBrowser(CJWindow* parent) : CJWindow(parent, "Image Browser Grid") {
    SetTabStop(true);
}

// Closes a context menu that is still open, then deletes the bridges, which each record owns.
CImageBrowser::~CImageBrowser() {
    if (CJPullDownMenu* menu = *m_ContextMenu)
        menu->RequestClose();
    for (Record& record : m_Records)
        delete record.m_Bridge;
}

CFont* CImageBrowser::GetCaptionFont() const {
    CFont* font = GetFont();
    return font != nullptr ? font : GetDefaultFont();
}

// Fallback order: the two named fonts, then the font list's second entry, then the caption font.
CFont* CImageBrowser::GetPlaceholderFont() const {
    if (CFont* font = FindFont("Character Dialog"))
        return font;
    if (CFont* font = FindFont("Med Gold"))
        return font;
    CFontList& fonts = GetFontList();
    return fonts.GetCount() > 1 ? static_cast<CFont*>(FetchAssetQuietly(&fonts, 1)) : GetCaptionFont();
}

// The old records are deleted first, because their item numbers index the previous list.
void CImageBrowser::SetList(CVirtualArray* list) {
    Clear();
    m_List = list;
    m_Request.Reset(list);
}

void CImageBrowser::Clear() {
    for (Record& record : m_Records)
        delete record.m_Bridge;
    m_Records.clear();
    m_Selected = -1;
    m_Hovered = -1;
    m_NeedsLayout = true;
}

// Builds the cell of one entry from its picture bounds. Empty bounds count as zero size, and
// narrow pictures widen evenly to at least 80 before a 2-pixel margin is added. Example: a picture
// 30 wide gets widened by 25 each side to width 80, then becomes 84, with the picture offset at
// 27.
CImageBrowser::Record CImageBrowser::MakeRecord(CImageBrowserItemBridge* bridge, int item, bool folder) {
    Record record;
    record.m_Bridge = bridge;
    record.m_Item = item;
    record.m_Folder = folder;
    CIntRect bounds;
    if (bridge != nullptr)
        bridge->GetBounds(bounds);
    if (bounds.IsEmpty())
        bounds.Set(0, 0, 0, 0);
    if (bounds.Width() < kNarrowestPicture) {
        const int widen = (kNarrowestPicture - bounds.Width()) / 2;
        bounds.left -= widen;
        bounds.right += widen;
    }
    bounds.Inflate(2, 2);
    const int width = bounds.Width();
    // A folder entry that is the parent of the current folder reads "..", except at the root. A
    // file entry shows its asset file name.
    if (folder)
        record.m_Caption = item == m_Tree->GetParent(m_CurrentFolder) && m_CurrentFolder != m_Tree->GetRoot()
                               ? CJString("..")
                               : m_Tree->GetNodeName(item);
    else if (m_List != nullptr && item >= 0 && item < m_List->GetCount())
        record.m_Caption = GetAssetFileName(m_List->GetItemNameString(item));
    CFont* font = GetCaptionFont();
    // The caption wraps to the cell width, using at least one line. The cell height is the picture
    // height plus one font height per caption line.
    record.m_CaptionLines =
        font != nullptr ? std::max(1, font->CountWrappedLines(record.m_Caption.GetText(), width)) : 1;
    const int captionHeight = font != nullptr ? font->GetHeightScaled() * record.m_CaptionLines : 0;
    record.m_Cell.Set(0, 0, width, bounds.Height() + captionHeight);
    record.m_PictureOffset = CIntPoint{-bounds.left, -bounds.top};
    return record;
}

void CImageBrowser::AddRecord(CImageBrowserItemBridge* bridge, int item, bool folder, bool notLoaded) {
    Record record = MakeRecord(bridge, item, folder);
    record.m_NotLoaded = notLoaded;
    m_Records.push_back(record);
    m_NeedsLayout = true;
}

// The index must be a valid record. The record is measured again from the new bridge, keeping its
// item and folder flag, so the layout is redone.
void CImageBrowser::ReplaceBridge(int index, CImageBrowserItemBridge* bridge) {
    Record& old = m_Records[static_cast<size_t>(index)];
    delete old.m_Bridge;
    Record record = MakeRecord(bridge, old.m_Item, old.m_Folder);
    old = record;
    m_NeedsLayout = true;
}

// Sets the tree and current folder before adding records, because MakeRecord reads them to caption
// the ".." entry. The parent entry comes first, then one entry per child folder.
void CImageBrowser::AddFolderEntries(CVirtualTree* tree, int folder) {
    m_Tree = tree;
    m_CurrentFolder = folder;
    m_CurrentFolderPath = tree->GetNodePath(folder);
    if (folder != tree->GetRoot())
        AddRecord(MakeFolderBridge("Parent Folder", CJString(".."), GetCaptionFont()), tree->GetParent(folder), true,
                  false);
    for (int i = 0, n = tree->GetChildCount(folder); i < n; ++i) {
        const int child = tree->GetChild(folder, i);
        if (tree->GetChildCount(child) > 0)
            AddRecord(MakeFolderBridge("Large Folder", tree->GetNodeName(child), GetCaptionFont()), child, true, false);
    }
}

// Adds an entry for each file in the folder. With recursive set, files of all subfolders join the
// same flat grid.
void CImageBrowser::AddItems(CVirtualTree* tree, int folder, bool recursive) {
    m_Tree = tree;
    if (recursive) {
        m_CurrentFolder = folder;
        m_CurrentFolderPath = tree->GetNodePath(folder);
    }
    auto* fileList = dynamic_cast<CObjectFileArray*>(m_List);
    const bool pictures = fileList != nullptr && fileList->HasBrowserItems();
    for (int i = 0, n = tree->GetChildCount(folder); i < n; ++i) {
        const int child = tree->GetChild(folder, i);
        if (tree->GetChildCount(child) > 0) {
            if (recursive)
                AddItems(tree, child, true);
            continue;
        }
        // Three cases: a list without pictures gets a text name, an item already loaded gets its
        // picture, and any other item gets a Not Loaded placeholder. Each placeholder pushes the
        // first paced load back to kFirstLoadDelay from now.
        if (m_List == nullptr || !pictures) {
            CJString name = m_List != nullptr ? GetAssetFileName(m_List->GetItemNameString(child)) : CJString();
            AddRecord(new CTextImageBrowserItemBridge(name, GetCaptionFont()), child, false, false);
        } else if (m_List->IsItemLoaded(child)) {
            AddRecord(MakeItemBridge(child), child, false, false);
        } else {
            AddRecord(new CTextImageBrowserItemBridge(CJString("Not Loaded"), GetPlaceholderFont()), child, false,
                      true);
            m_NextLoadTime = g_Clock() + kFirstLoadDelay;
        }
    }
    // Nested calls overwrite m_CurrentFolder, so the outer call sets it again after its loop.
    if (recursive)
        m_CurrentFolder = folder;
}

// A flow layout: cells run left to right, and a new row starts when the next cell would pass the
// right edge. A cell is never moved off an empty row, so a cell wider than the view gets a row of
// its own.
void CImageBrowser::Arrange() {
    if (!m_NeedsLayout)
        return;
    m_NeedsLayout = false;
    const int border = std::max(2, GetBevelWidth());
    const int right = GetClientWidth() - border;
    int x = border;
    int y = border;
    int rowHeight = 0;
    int rowStart = 0;
    int widest = 0;
    // Every cell in the finished row is stretched to the row height. The extra height is kept in
    // m_RowFill, and Draw lowers the picture by it.
    auto closeRow = [&](int end) {
        for (int i = rowStart; i < end; ++i) {
            Record& record = m_Records[static_cast<size_t>(i)];
            record.m_RowFill = rowHeight - record.m_Cell.Height();
            record.m_Cell.bottom = record.m_Cell.top + rowHeight;
        }
    };
    for (int i = 0; i < GetCount(); ++i) {
        Record& record = m_Records[static_cast<size_t>(i)];
        const int width = record.m_Cell.Width();
        // Removes the fill from a previous layout to recover the natural height. Example: cells of
        // 100 and 60 in one row give the second a fill of 40; on the next layout 100 - 40 = 60.
        const int height = record.m_Cell.Height() - record.m_RowFill;
        if (i > rowStart && right < x + width) {
            closeRow(i);
            y += rowHeight;
            x = border;
            rowHeight = 0;
            rowStart = i;
        }
        record.m_RowFill = 0;
        record.m_Cell.SetFromSize(x, y, width, height);
        x += width;
        widest = std::max(widest, x);
        rowHeight = std::max(rowHeight, height);
    }
    closeRow(GetCount());
    const int contentHeight = y + rowHeight + border;
    const int contentWidth = widest;
    // The scroll extent is reset only when the content size changes. Its width is at least the
    // client width and its height at least 1.
    if (contentHeight != m_ContentHeightSeen || contentWidth != m_ContentWidthSeen) {
        m_ContentHeightSeen = contentHeight;
        m_ContentWidthSeen = contentWidth;
        SetScrollExtent(std::max(contentWidth, GetClientWidth()), std::max(contentHeight, 1));
    }
}

void CImageBrowser::SetRect(const CIntRect& rect) {
    const int oldWidth = GetWidth();
    CJWindow::SetRect(rect);
    // Only a width change can move cells between rows, so only that triggers a new layout.
    if (GetWidth() != oldWidth)
        m_NeedsLayout = true;
}

bool CImageBrowser::HasUnloaded() const {
    for (const Record& record : m_Records)
        if (record.m_NotLoaded)
            return true;
    return false;
}

CImageBrowserItemBridge* CImageBrowser::MakeItemBridge(int item) {
    // Reader errors during the build are collected quietly. A failure is logged once per item
    // number, with the reader's text, or else the list's last error.
    CQuietErrorReports reports;
    if (CImageBrowserItemBridge* bridge = CreateImageBrowserBridge(m_List, item))
        return bridge;
    if (std::find(m_ReportedFailures.begin(), m_ReportedFailures.end(), item) == m_ReportedFailures.end()) {
        m_ReportedFailures.push_back(item);
        CJString text("The image browser could not load \"");
        if (m_List != nullptr)
            text += m_List->GetItemNameString(item);
        text += "\"";
        // What the reader said of the file, else what the list knows of its last failed load.
        auto* base = dynamic_cast<CObjectArrayBase*>(m_List);
        if (!reports.GetText().empty()) {
            text += ": ";
            text += reports.GetText().c_str();
        } else if (base != nullptr && !base->GetLastError().IsEmpty()) {
            text += ": ";
            text += base->GetLastError();
        } else {
            text += ".";
        }
        LogProblem(text.GetText());
    }
    return new CTextImageBrowserItemBridge(CJString("Broken"), GetPlaceholderFont());
}

void CImageBrowser::LoadItem(int index) {
    if (index < 0 || index >= GetCount())
        return;
    // The next load waits twice as long as this one took, at most 10 seconds. Example: a 300 ms
    // load ending at 5000 schedules the next for 5600. Zero means nothing is scheduled, so it is
    // bumped to 1.
    const uint64_t start = g_Clock();
    const int item = m_Records[static_cast<size_t>(index)].m_Item;
    CImageBrowserItemBridge* bridge = MakeItemBridge(item);
    ReplaceBridge(index, bridge);
    const uint64_t end = g_Clock();
    m_NextLoadTime = end + std::min<uint64_t>(2 * (end - start), kLongestLoadPause);
    if (m_NextLoadTime == 0)
        m_NextLoadTime = 1;
}

// Loads at most one item per call: the selected cell first, then the hovered cell, then the first
// unloaded cell in grid order.
void CImageBrowser::LoadNext() {
    auto unloaded = [this](int index) {
        return index >= 0 && index < GetCount() && m_Records[static_cast<size_t>(index)].m_NotLoaded;
    };
    if (unloaded(m_Selected)) {
        LoadItem(m_Selected);
        return;
    }
    if (unloaded(m_Hovered)) {
        LoadItem(m_Hovered);
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (unloaded(i)) {
            LoadItem(i);
            return;
        }
}

// Loads every unloaded cell in one go, without any pacing.
void CImageBrowser::LoadAll() {
    while (HasUnloaded())
        LoadNext();
}

// Turning auto-load off cancels the timer. Turning it on with items waiting and no timer schedules
// a load now, at least 1, since 0 means none.
void CImageBrowser::SetAutoLoad(bool on) {
    m_AutoLoad = on;
    if (!on)
        m_NextLoadTime = 0;
    else if (HasUnloaded() && m_NextLoadTime == 0)
        m_NextLoadTime = std::max<uint64_t>(1, g_Clock());
}

void CImageBrowser::Update(float seconds) {
    CJWindow::Update(seconds);
    // The timer fires once and is cleared. If auto-load is off at that moment, nothing is loaded.
    // LoadItem sets the next time, and the Arrange below takes in the new cell sizes.
    if (m_NextLoadTime != 0 && g_Clock() >= m_NextLoadTime) {
        m_NextLoadTime = 0;
        if (m_AutoLoad)
            LoadNext();
    }
    for (Record& record : m_Records)
        if (record.m_Bridge != nullptr)
            record.m_Bridge->Update(seconds);
    Arrange();
}

void CImageBrowser::Draw(CFrameInterface* frame) {
    Arrange();
    CIntRect visible;
    // Cells are in content coordinates, so the visible area is the client size placed at the
    // scroll position. Rows outside it are skipped.
    visible.SetFromSize(GetScrollX(), GetScrollY(), GetWidth(), GetHeight());
    DrawBevel(GetFont(), frame, visible, false, 15, true);
    CIntRect clip = visible;
    clip.Inflate(-2, -2);
    CFont* font = GetCaptionFont();
    // The inset is a fifth of the line height, for example 4 for a 20-pixel line, or 1 without a
    // font.
    const int inset = font != nullptr ? font->GetLineHeight() / 5 : 1;
    int x = 0;
    int y = 0;
    GetPointerPosition(x, y);
    const CIntPoint pointer = ScreenToClient(CIntPoint{x, y});
    // The hovered cell is worked out again on every draw; LoadNext gives it second priority.
    m_Hovered = -1;
    for (int i = 0; i < GetCount(); ++i) {
        Record& record = m_Records[static_cast<size_t>(i)];
        const CIntRect& cell = record.m_Cell;
        if (cell.bottom < clip.top || cell.top > clip.bottom)
            continue;
        CIntRect inner = cell;
        inner.Inflate(-inset, -inset);
        // The highlight lies behind the picture and stops above the caption, which reads on the grid's own
        // background as every other caption does (the ".." of the parent folder was half lost on it).
        if (i == m_Selected) {
            CIntRect behind = inner;
            if (font != nullptr)
                behind.bottom = std::min(behind.bottom, CaptionTop(record, *font));
            frame->FillRect(behind, GetHighlightColor());
        }
        if (IsEnabled() && cell.Contains(pointer.x, pointer.y) && clip.Contains(pointer.x, pointer.y)) {
            DrawBevel(GetFont(), frame, cell, false, 15, true);
            DrawBevel(GetFont(), frame, inner, true, 15, true);
            m_Hovered = i;
        }
        if (record.m_Bridge != nullptr)
            record.m_Bridge->Draw(frame, CIntPoint{cell.left + record.m_PictureOffset.x,
                                                   cell.top + record.m_PictureOffset.y + record.m_RowFill});
        if (font == nullptr)
            continue;
        if (cell.Width() < kWideCaption) {
            // A centred line is drawn about its x: the cell's middle.
            font->DrawTextInWidth(frame, cell.left + cell.Width() / 2, CaptionTop(record, *font), record.m_Caption,
                                  cell.Width(), 0, kJustifyCenter);
        } else {
            font->DrawText(frame, cell.left, CaptionTop(record, *font), record.m_Caption);
        }
    }
}

int CImageBrowser::CaptionTop(const Record& record, CFont& font) {
    const CIntRect& cell = record.m_Cell;
    if (cell.Width() < kWideCaption)
        return cell.bottom - 1 - font.GetHeightScaled() * record.m_CaptionLines;
    return cell.bottom - font.GetHeightScaled() - 2;
}

int CImageBrowser::CellAt(const CIntPoint& contentPoint) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_Records[static_cast<size_t>(i)].m_Cell.Contains(contentPoint.x, contentPoint.y))
            return i;
    return -1;
}

// Returns the record's item number in the list or tree, not the record index.
int CImageBrowser::GetSelectedItem() const {
    return m_Selected >= 0 && m_Selected < GetCount() ? m_Records[static_cast<size_t>(m_Selected)].m_Item : -1;
}

bool CImageBrowser::IsSelectedFile() const {
    return m_Selected >= 0 && m_Selected < GetCount() && !m_Records[static_cast<size_t>(m_Selected)].m_Folder;
}

// Scrolls as little as needed: a cell above the view aligns to the top, and a cell below it aligns
// to the bottom.
void CImageBrowser::ScrollToCell(int index) {
    const CIntRect& cell = m_Records[static_cast<size_t>(index)].m_Cell;
    const int height = GetClientHeight();
    if (cell.top < GetScrollY())
        SetScrollY(cell.top);
    else if (cell.bottom > GetScrollY() + height)
        SetScrollY(cell.bottom - height);
}

// An index outside the records clears the selection. The layout is brought up to date before
// scrolling, a Not Loaded cell loads at once, and the parent is told even when nothing is
// selected.
void CImageBrowser::Select(int index) {
    m_Selected = index >= 0 && index < GetCount() ? index : -1;
    if (m_Selected >= 0) {
        Arrange();
        ScrollToCell(m_Selected);
        if (m_Records[static_cast<size_t>(m_Selected)].m_NotLoaded)
            LoadItem(m_Selected);
    }
    NotifyParent(kNotifyChanged);
}

// Both buttons select the cell under the pointer, and a press on empty space clears the selection.
// The right button then opens the menu.
bool CImageBrowser::MouseDown(int button, const CIntPoint& point) {
    if (CJWindow::MouseDown(button, point))
        return true;
    if (button != 0 && button != 1)
        return false;
    GetParent()->ActivateChild(this);
    Select(CellAt(ScreenToClient(point)));
    if (button == 1)
        OpenContextMenu();
    return true;
}

bool CImageBrowser::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    if (CJWindow::MouseDoubleClick(button, point, alsoPress))
        return true;
    // Only a double click on the cell the first press selected counts as using it.
    if (button == 0 && m_Selected >= 0 && CellAt(ScreenToClient(point)) == m_Selected) {
        NotifyParent(kNotifyUsed);
        return true;
    }
    return false;
}

bool CImageBrowser::KeyPressed(int key) {
    if (CJWindow::KeyPressed(key))
        return true;
    if (GetCount() == 0)
        return false;
    switch (key) {
    case kKeyContextMenu:
        OpenContextMenu();
        return true;
    // Steps run through the records in grid order rather than by rows. With nothing selected, up
    // selects the first cell and down selects the last. Enter notifies the parent even with
    // nothing selected.
    case kKeyUp:
    case kKeyLeft:
        if (m_Selected < 0)
            Select(0);
        else if (m_Selected > 0)
            Select(m_Selected - 1);
        return true;
    case kKeyDown:
    case kKeyRight:
        if (m_Selected < 0)
            Select(GetCount() - 1);
        else if (m_Selected + 1 < GetCount())
            Select(m_Selected + 1);
        return true;
    case kKeyEnter:
        NotifyParent(kNotifyUsed);
        return true;
    default:
        return false;
    }
}

// Only one menu can be open at a time. A close notification inside the menu clears the shared
// slot. The lambda keeps its own copy of the slot, so it stays valid after the browser is gone,
// and the destructor closes a menu still open.
void CImageBrowser::OpenContextMenu() {
    if (*m_ContextMenu != nullptr)
        return;
    auto* menu = new CJPullDownMenu(this);
    auto* open = new CJTextMenuItem(menu, CJString("Open"), new CParentNotifyCommand(GetParent(), this, kNotifyUsed));
    open->SetEnabled(m_Selected >= 0);
    menu->AddItem(open);
    if (QueryGameFeature("Brows Asset Dependencies")) {
        auto* browse = new CJTextMenuItem(menu, CJString("Brows Asset Dependencies"),
                                          new CCallCommand([this] { BrowseDependencies(); }));
        browse->SetEnabled(m_Selected >= 0);
        menu->AddItem(browse);
    }
    if (m_Request.CanCreate() && QueryGameFeature("Create New Asset")) {
        CJString title("Create new ");
        title += m_Request.GetOptions()->m_KindName;
        menu->AddItem(new CJTextMenuItem(menu, title, new CCallCommand([this] { CreateNewAsset(); })));
    }
    GetRootWindow()->ShowOnTop(menu, kPlaceAtPointer);
    *m_ContextMenu = menu;
    std::shared_ptr<CJPullDownMenu*> slot = m_ContextMenu;
    menu->AddChild(new CCloseNotification(new CCallCommand([slot] { *slot = nullptr; })), kPlaceNone, nullptr, 0, 0,
                   kPlaceFlagNoGrow);
}

// Works only for a selected file, not a folder, of a list found in the file list registry. The
// window opens on the frame's parent, or on the root window.
void CImageBrowser::BrowseDependencies() {
    auto* list = dynamic_cast<CObjectFileArray*>(m_List);
    const int registryIndex = list != nullptr ? GetFileListList().IndexOfArray(list) : -1;
    const int item = GetSelectedItem();
    if (registryIndex < 0 || item < 0 || !IsSelectedFile())
        return;
    CJWindow* frame = GetParent();
    CJWindow* host = frame != nullptr && frame->GetParent() != nullptr ? frame->GetParent() : GetRootWindow();
    auto* browser = new CAssetDependencyBrowserWindow(host);
    host->AddChildOnTop(browser, kPlaceNone);
    browser->SelectListAndItem(registryIndex, item);
}

void CImageBrowser::CreateNewAsset() {
    // The new asset is made in the current folder path. Its index goes to m_OnNewItem when one is
    // set.
    m_Request.Show(this, m_CurrentFolderPath, nullptr, [this](int index) {
        if (m_OnNewItem)
            m_OnNewItem(index);
    });
}
