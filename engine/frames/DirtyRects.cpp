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

void WidenCell(CDirtyRects::CCell& cell, int l, int t, int r, int b, int width, int height) {
    if (cell.m_Dirty) {
        l = std::min(l, static_cast<int>(cell.m_Left));
        t = std::min(t, static_cast<int>(cell.m_Top));
        r = std::max(r, static_cast<int>(cell.m_Right));
        b = std::max(b, static_cast<int>(cell.m_Bottom));
    }
    cell.m_Left = static_cast<uint8_t>(std::clamp(l, 0, width));
    cell.m_Top = static_cast<uint8_t>(std::clamp(t, 0, height));
    cell.m_Right = static_cast<uint8_t>(std::clamp(r, 0, width));
    cell.m_Bottom = static_cast<uint8_t>(std::clamp(b, 0, height));
    cell.m_Dirty = 1;
}

} // namespace

void CDirtyRects::AddRect(const CIntRect& rect) {
    AddRect(rect, nullptr);
}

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
    for (int row = top >> m_YShift; row <= (bottom - 1) >> m_YShift; ++row) {
        int cy = row << m_YShift;
        for (int column = left >> m_XShift; column <= (right - 1) >> m_XShift; ++column) {
            int cx = column << m_XShift;
            const size_t index = m_RowStarts[row] + static_cast<uint32_t>(column);
            const int l = left - cx, t = top - cy, r = right - cx, b = bottom - cy;
            WidenCell(m_Cells[index], l, t, r, b, m_CellWidth, m_CellHeight);
            if (also != nullptr)
                WidenCell(also->m_Cells[index], l, t, r, b, m_CellWidth, m_CellHeight);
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
