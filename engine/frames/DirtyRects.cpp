// Cells keep byte-sized sub-rectangles; runs merge only horizontally, which is how the copies to the screen are
// made, row of cells by row of cells.
#include "engine/frames/DirtyRects.h"

#include <algorithm>

void CDirtyRects::SetSize(int width, int height) {
    m_Width = width < 0 ? 0 : width;
    m_Height = height < 0 ? 0 : height;
    m_Columns = static_cast<uint32_t>((m_Width + m_CellWidth - 1) >> m_XShift);
    m_Rows = static_cast<uint32_t>((m_Height + m_CellHeight - 1) >> m_YShift);
    m_RowStarts.resize(m_Rows);
    for (uint32_t row = 0; row < m_Rows; ++row)
        m_RowStarts[row] = row * m_Columns;
    m_Cells.assign(static_cast<size_t>(m_Rows) * m_Columns, CCell{});
}

namespace {

// Grows a cell's sub-rectangle by one already clamped to the cell (as every kept one is, so that the union of the
// two is clamped as well).
inline void WidenCell(CDirtyRects::CCell& cell, uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
    if (cell.m_Dirty) {
        cell.m_Left = std::min(cell.m_Left, l);
        cell.m_Top = std::min(cell.m_Top, t);
        cell.m_Right = std::max(cell.m_Right, r);
        cell.m_Bottom = std::max(cell.m_Bottom, b);
        return;
    }
    cell.m_Dirty = 1;
    cell.m_Left = l;
    cell.m_Top = t;
    cell.m_Right = r;
    cell.m_Bottom = b;
}

} // namespace

void CDirtyRects::AddRect(const CIntRect& rect) {
    AddRect(rect, nullptr);
}

// Every drawing of a frame passes here (for each sprite, twice: the current buffer's list and the pending one), so
// the rectangle's sides are clamped to each row and column of cells once, not again for every cell and list.
void CDirtyRects::AddRect(const CIntRect& rect, CDirtyRects* also) {
    if (also != nullptr && also->m_Cells.size() != m_Cells.size()) {
        also->AddRect(rect);
        also = nullptr;
    }
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    int left = std::max(rect.left, 0);
    int top = std::max(rect.top, 0);
    int right = std::min(rect.right, static_cast<int>(m_Columns) * m_CellWidth);
    int bottom = std::min(rect.bottom, static_cast<int>(m_Rows) * m_CellHeight);
    if (left >= right || top >= bottom)
        return;
    const int firstColumn = left >> m_XShift;
    const int lastColumn = (right - 1) >> m_XShift;
    for (int row = top >> m_YShift; row <= (bottom - 1) >> m_YShift; ++row) {
        const int cy = row << m_YShift;
        const auto t = static_cast<uint8_t>(std::clamp(top - cy, 0, m_CellHeight));
        const auto b = static_cast<uint8_t>(std::clamp(bottom - cy, 0, m_CellHeight));
        CCell* cells = m_Cells.data() + m_RowStarts[row];
        CCell* alsoCells = also != nullptr ? also->m_Cells.data() + m_RowStarts[row] : nullptr;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int cx = column << m_XShift;
            const auto l = static_cast<uint8_t>(std::clamp(left - cx, 0, m_CellWidth));
            const auto r = static_cast<uint8_t>(std::clamp(right - cx, 0, m_CellWidth));
            WidenCell(cells[column], l, t, r, b);
            if (alsoCells != nullptr)
                WidenCell(alsoCells[column], l, t, r, b);
        }
    }
}

bool CDirtyRects::IsCellDirty(uint32_t column, uint32_t row) const {
    if (column >= m_Columns || row >= m_Rows)
        return false;
    return GetCell(column, row).m_Dirty != 0;
}

void CDirtyRects::InvalidateAll() {
    for (CCell& cell : m_Cells) {
        cell.m_Dirty = 1;
        cell.m_Left = 0;
        cell.m_Top = 0;
        cell.m_Right = static_cast<uint8_t>(m_CellWidth);
        cell.m_Bottom = static_cast<uint8_t>(m_CellHeight);
    }
}

void CDirtyRects::ClearFlags() {
    for (CCell& cell : m_Cells)
        cell.m_Dirty = 0;
}

void CDirtyRects::CopyFrom(const CDirtyRects& other) {
    if (other.m_Cells.size() == m_Cells.size())
        m_Cells = other.m_Cells;
}

void CDirtyRects::UnionWith(const CDirtyRects& other) {
    if (other.m_Cells.size() != m_Cells.size())
        return;
    for (size_t i = 0; i < m_Cells.size(); ++i) {
        const CCell& theirs = other.m_Cells[i];
        if (!theirs.m_Dirty)
            continue;
        CCell& mine = m_Cells[i];
        if (mine.m_Dirty) {
            mine.m_Left = std::min(mine.m_Left, theirs.m_Left);
            mine.m_Top = std::min(mine.m_Top, theirs.m_Top);
            mine.m_Right = std::max(mine.m_Right, theirs.m_Right);
            mine.m_Bottom = std::max(mine.m_Bottom, theirs.m_Bottom);
        } else {
            mine = theirs;
        }
    }
}

CIntRect CDirtyRects::GetRun(uint32_t& column, uint32_t row, uint32_t columnLimit) const {
    const CCell* cell = &GetCell(column, row);
    int cx = static_cast<int>(column) << m_XShift;
    int cy = static_cast<int>(row) << m_YShift;
    CIntRect run{cx + cell->m_Left, cy + cell->m_Top, cx + cell->m_Right, cy + cell->m_Bottom};
    while (cell->m_Right == m_CellWidth && column + 1 < columnLimit && column + 1 < m_Columns) {
        const CCell& next = GetCell(column + 1, row);
        if (!next.m_Dirty || next.m_Left != 0 || next.m_Top != cell->m_Top || next.m_Bottom != cell->m_Bottom)
            break;
        run.right += next.m_Right - next.m_Left;
        ++column;
        cell = &next;
    }
    return run;
}
