// The column header: column bookkeeping, dragging column edges, choosing the sort column by clicking a title, the
// widths in the settings file and drawing the titles.
#include "engine/ui/JHeader.h"

#include "engine/blit/BlitNormal.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/Command.h"
#include "engine/shapes/Font.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How close to a column's last pixel the pointer grabs its edge.
constexpr int kResizeZone = 4;
// The narrowest a dragged column gets.
constexpr int kMinimumColumnWidth = 4;

// Builds a column's settings key from its title, so the title "Size" gives "Size Column Width";
// columns with equal titles share one key.
CJString WidthKey(const CJString& title) {
    CJString key = title;
    key += " Column Width";
    return key;
}

} // namespace

CJHeader::CJHeader(CJWindow* parent) : CJWindow(parent) {
    Construct(100);
}

CJHeader::CJHeader(CJWindow* parent, int width) : CJWindow(parent) {
    Construct(width);
}

// The height is the font's scaled height plus one pixel row, which is the row where Draw puts the
// bottom line; with no font the header is one pixel high.
void CJHeader::Construct(int width) {
    CFont* font = GetFont();
    SetSize(width, (font ? font->GetHeightScaled() : 0) + 1);
}

// Deletes both commands and, through ClearColumns, every column record and its image, since the
// header owns all of them.
CJHeader::~CJHeader() {
    delete m_ChangeCommand;
    delete m_ResizeCommand;
    ClearColumns();
}

int CJHeader::AddColumn(const CJString& title, int width, CFont* font, int justification, int textSort, int descending,
                        int data) {
    auto* column = new CJHeaderColumn;
    const CJHeaderColumn* previous = m_Columns.empty() ? nullptr : m_Columns.back();
    // Columns are laid end to end: a new column starts where the last one ends, so after widths 80
    // and 60 it starts at x 140.
    column->m_X = previous ? previous->m_X + previous->m_Width : 0;
    column->m_Width = width;
    // The fraction is taken against the header's width at this moment and stays 0 while the header
    // has no width.
    column->m_WidthFraction = GetWidth() > 0 ? static_cast<float>(width) / static_cast<float>(GetWidth()) : 0.0f;
    column->m_Title = title;
    column->m_Font = font ? font : GetFont();
    column->m_Justification = justification;
    column->m_TextSort = textSort;
    column->m_Descending = descending;
    column->m_Data = data;
    m_Columns.push_back(column);
    return GetColumnCount() - 1;
}

// Besides freeing the columns, resets the resize and press state so that no later pointer event
// refers to an index that no longer exists.
void CJHeader::ClearColumns() {
    for (CJHeaderColumn* column : m_Columns) {
        delete column->m_Image;
        delete column;
    }
    m_Columns.clear();
    m_ResizingColumn = -1;
    m_PressedColumn = -1;
    m_ColumnPressed = false;
}

// Returning early on the same pointer keeps the command being installed from being deleted; any
// other earlier command is deleted.
void CJHeader::SetChangeCommand(CCommand* command) {
    if (command == m_ChangeCommand)
        return;
    delete m_ChangeCommand;
    m_ChangeCommand = command;
}

void CJHeader::SetResizeCommand(CCommand* command) {
    if (command == m_ResizeCommand)
        return;
    delete m_ResizeCommand;
    m_ResizeCommand = command;
}

CJHeaderColumn* CJHeader::GetColumn(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_Columns[static_cast<size_t>(column)] : nullptr;
}

void CJHeader::SetColumnFlag(int column, bool resizable) {
    if (CJHeaderColumn* c = GetColumn(column))
        c->m_Resizable = resizable;
}

int CJHeader::GetColumnWidth(int column) const {
    const CJHeaderColumn* c = GetColumn(column);
    return c ? c->m_Width : 0;
}

int CJHeader::GetColumnX(int column) const {
    const CJHeaderColumn* c = GetColumn(column);
    return c ? c->m_X : 0;
}

int CJHeader::GetColumnData(int column) const {
    const CJHeaderColumn* c = GetColumn(column);
    return c ? c->m_Data : -1;
}

int CJHeader::IsDescending(int column) const {
    const CJHeaderColumn* c = GetColumn(column);
    return c ? c->m_Descending : 0;
}

bool CJHeader::IsNumeric(int column) const {
    const CJHeaderColumn* c = GetColumn(column);
    // Only a text-sort value of 0 counts as numeric; an index past the end reports not numeric.
    return c && c->m_TextSort == 0;
}

int CJHeader::GetJustification(int column) const {
    const CJHeaderColumn* c = GetColumn(column);
    return c ? c->m_Justification : 0;
}

void CJHeader::SetDescending(int column, int value) {
    if (CJHeaderColumn* c = GetColumn(column))
        c->m_Descending = value;
}

bool CJHeader::HasFixedDigits(int column) const {
    const CJHeaderColumn* c = GetColumn(column);
    return c && c->m_FixedDigits;
}

void CJHeader::SetFixedDigits(int column, bool on) {
    if (CJHeaderColumn* c = GetColumn(column))
        c->m_FixedDigits = on;
}

// Follows the same rule as the commands: passing the current pointer again does nothing, a
// different one deletes the old image first.
void CJHeader::SetColumnImage(int column, CFrame* image) {
    CJHeaderColumn* c = GetColumn(column);
    if (!c || c->m_Image == image)
        return;
    delete c->m_Image;
    c->m_Image = image;
}

// Recomputes every x as the running sum of the widths, then, with a fixed total, sets the last
// column to fill what remains.
void CJHeader::UpdateColumnPositions() {
    int x = 0;
    for (CJHeaderColumn* column : m_Columns) {
        column->m_X = x;
        x += column->m_Width;
    }
    // Example: total 200 with widths 80, 60, 30 gives x 0, 80, 140, and the last width becomes 60.
    // A last column starting at or past the total keeps its width.
    if (m_FixedTotalWidth > 0 && !m_Columns.empty()) {
        CJHeaderColumn* last = m_Columns.back();
        if (last->m_X < m_FixedTotalWidth)
            last->m_Width = m_FixedTotalWidth - last->m_X;
    }
}

// Every width change goes through here, so positions, the parent's changed notice and the resize
// command always follow it, clamped or not.
void CJHeader::SetColumnWidth(int column, int width, bool clamp) {
    CJHeaderColumn* c = GetColumn(column);
    if (!c)
        return;
    if (clamp) {
        width = std::max(width, kMinimumColumnWidth);
        const int last = GetColumnCount() - 1;
        // The last column is left out of the sum because UpdateColumnPositions resizes it anyway;
        // the limit leaves it at least the minimum width.
        if (m_FixedTotalWidth > 0 && GetColumnCount() > 1 && column != last) {
            int others = 0;
            for (int i = 0; i < last; ++i)
                if (i != column)
                    others += m_Columns[static_cast<size_t>(i)]->m_Width;
            // Example: total 200, widths 80, 60, 60, column 0 asked for 150: others is 60, 210
            // exceeds 196, so the width becomes 136 and the last column gets 4.
            if (width + others > m_FixedTotalWidth - kMinimumColumnWidth)
                width = m_FixedTotalWidth - others - kMinimumColumnWidth;
        }
    }
    c->m_Width = width;
    UpdateColumnPositions();
    NotifyParent(kNotifyChanged);
    if (m_ResizeCommand)
        m_ResizeCommand->Execute();
}

void CJHeader::ResizeColumn(int column, int delta, bool clamp) {
    if (const CJHeaderColumn* c = GetColumn(column))
        SetColumnWidth(column, c->m_Width + delta, clamp);
}

// Walks the running right edges, so an x on a boundary belongs to the column on its left. Example:
// widths 50 and 30 give column 0 for x up to 50, column 1 for 51 to 80, and -1 beyond.
int CJHeader::ColumnAt(int x) const {
    int right = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        right += m_Columns[static_cast<size_t>(i)]->m_Width;
        if (right >= x)
            return i;
    }
    return -1;
}

// The distance test is strict, so the zone reaches three pixels either side of the column's last
// pixel; where zones overlap the first column wins.
int CJHeader::ResizeZoneAt(int x) const {
    for (int i = 0; i < GetColumnCount(); ++i) {
        const CJHeaderColumn* c = m_Columns[static_cast<size_t>(i)];
        if (c->m_Resizable && std::abs(x - (c->m_X + c->m_Width - 1)) < kResizeZone)
            return i;
    }
    return -1;
}

// ---- pointer ----

bool CJHeader::OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) {
    // Only drags with the first button bit set are handled, and a locked header ignores them
    // altogether.
    if (m_Locked || !(buttons & 1))
        return false;
    const int x = point.x - GetScreenRect().left;
    // While the capture mask is 0 the press is classified: an edge zone starts a resize, otherwise
    // the title under the pointer becomes the pressed column, and a point past the last column is
    // not handled.
    if (GetCaptureMask() == 0) {
        m_ResizingColumn = ResizeZoneAt(x);
        if (m_ResizingColumn < 0) {
            m_PressedColumn = ColumnAt(x);
            if (m_PressedColumn < 0)
                return false;
            m_ColumnPressed = true;
            m_ReleaseOverPressed = true;
        }
    }
    // Resizes follow the pointer's horizontal delta with clamping, so a dragged column never drops
    // below the minimum width.
    if (m_ResizingColumn >= 0) {
        if (delta.x != 0)
            ResizeColumn(m_ResizingColumn, delta.x, true);
        if (cursor)
            *cursor = GetStandardCursor(kCursorMovingX);
    } else if (m_ColumnPressed) {
        // The press counts as a click only while the pointer is over the same title and inside the
        // header's height; it is rechecked on every drag, so moving away and back still clicks.
        const int y = point.y - GetScreenRect().top;
        m_ReleaseOverPressed = ColumnAt(x) == m_PressedColumn && y >= 0 && y < GetHeight();
    }
    return true;
}

bool CJHeader::MouseUp(int button, const CIntPoint& point) {
    // Releasing the first button ends any resize; a pressed title released over itself makes that
    // column the sort column.
    if (!m_Locked && button == 0) {
        m_ResizingColumn = -1;
        if (m_ColumnPressed) {
            m_ColumnPressed = false;
            const int column = m_PressedColumn;
            m_PressedColumn = -1;
            if (m_ReleaseOverPressed && GetColumn(column)) {
                // Clicking the current sort column flips its direction; clicking another column
                // keeps that column's own stored direction.
                if (column == m_SortColumn)
                    SetDescending(column, IsDescending(column) ? 0 : 1);
                m_SortColumn = column;
                NotifyParent(kNotifyUsed);
                if (m_ChangeCommand)
                    m_ChangeCommand->Execute();
            }
        }
    }
    return CJWindow::MouseUp(button, point);
}

CSequence* CJHeader::GetCursor(const CIntPoint& point) {
    if (!m_Locked && ResizeZoneAt(point.x) >= 0)
        return GetStandardCursor(kCursorCanMoveX);
    return CJWindow::GetCursor(point);
}

// ---- settings ----

const char* CJHeader::GetSettingsSection() const {
    // Widths live under the parent's placement section; with no parent there is no section and
    // nothing is read or written.
    return GetParent() ? GetParent()->m_PlacementSection : nullptr;
}

// Each column's current width is the default, so a missing key leaves it unchanged; positions are
// recomputed even without a section.
void CJHeader::RestoreColumnWidths() {
    const char* section = GetSettingsSection();
    if (section) {
        const char* file = GetPlacementSettingsFile();
        for (CJHeaderColumn* column : m_Columns)
            column->m_Width = ReadIniInt(file, section, WidthKey(column->m_Title).GetText(), column->m_Width);
    }
    UpdateColumnPositions();
}

void CJHeader::SaveColumnWidths() {
    const char* section = GetSettingsSection();
    if (!section)
        return;
    const char* file = GetPlacementSettingsFile();
    for (const CJHeaderColumn* column : m_Columns)
        WriteIniInt(file, section, WidthKey(column->m_Title).GetText(), column->m_Width);
}

// ---- drawing ----

void CJHeader::Draw(CFrameInterface* frame) {
    const int height = GetHeight();
    if (!m_Columns.empty()) {
        CFont* firstFont = m_Columns.front()->m_Font;
        // All titles share one vertical position, centred on the first column's line height.
        const int y = (height - (firstFont ? firstFont->GetLineHeight() : 0)) / 2;
        for (const CJHeaderColumn* column : m_Columns) {
            if (column->m_Image) {
                CFrame* image = column->m_Image;
                CIntRect source;
                source.Set(0, 0, image->GetWidth(), image->GetHeight());
                CIntRect dest = source;
                dest.Offset(column->m_X + (column->m_Width - image->GetWidth()) / 2, (height - image->GetHeight()) / 2);
                frame->Blit(image, source, dest, GetBlitNormal());
            } else if (column->m_Font) {
                // A title justification of 3 means the title follows the column's own
                // justification.
                const int justification =
                    column->m_TitleJustification == 3 ? column->m_Justification : column->m_TitleJustification;
                // The x is the DrawText anchor: the left edge plus the margin, the column's
                // middle, or the right edge minus the margin.
                int x = column->m_X + m_TextMargin;
                if (justification == kJustifyCenter)
                    x = column->m_X + column->m_Width / 2;
                else if (justification == kJustifyRight)
                    x = column->m_X + column->m_Width - m_TextMargin;
                // The proxy frame limits drawing to the column's span, so a long title cannot
                // spill into its neighbours.
                if (column->m_ClipTitle) {
                    CClippedProxyFrame clipped(frame);
                    CIntRect span;
                    span.Set(column->m_X, 0, column->m_X + column->m_Width, height);
                    clipped.SetClipRect(span);
                    column->m_Font->DrawText(&clipped, x, y, column->m_Title, justification);
                } else {
                    column->m_Font->DrawText(frame, x, y, column->m_Title, justification);
                }
            }
            // Resizable columns get a one-pixel separator on their last pixel, the same pixel
            // ResizeZoneAt measures from.
            if (column->m_Resizable) {
                CIntRect line;
                line.Set(column->m_X + column->m_Width - 1, 0, column->m_X + column->m_Width, height);
                frame->FillRect(line, m_LineColor);
            }
        }
    }
    // The bottom line spans the whole header width, whether or not the columns fill it.
    CIntRect bottom;
    bottom.Set(0, height - 1, GetWidth(), height);
    frame->FillRect(bottom, m_LineColor);
    CJWindow::Draw(frame);
}
