// A record of the drawn areas of a picture: a grid of 32 by 32-pixel cells, each remembering one dirty
// sub-rectangle, so that noting a drawing costs a few byte updates and the changed areas come back as runs of
// neighbouring cells.
#pragma once

#include "engine/object/IntRect.h"

#include <cstdint>
#include <vector>

class CDirtyRects {
public:
    struct CCell {
        uint8_t m_Dirty = 0;
        uint8_t m_Left = 0; // relative to the cell's corner; right and bottom exclusive
        uint8_t m_Top = 0;
        uint8_t m_Right = 0;
        uint8_t m_Bottom = 0;
    };

    CDirtyRects() = default;
    virtual ~CDirtyRects() = default;

    // Rebuilds the grid for the size with every cell clean.
    void SetSize(int width, int height);
    void AddRect(const CIntRect& rect);
    // Adds the rectangle to this grid and to another of the same size (or, of another size, on its own) at once.
    void AddRect(const CIntRect& rect, CDirtyRects* also);
    void AddPixel(int x, int y) { AddRect(CIntRect{x, y, x + 1, y + 1}); }
    bool IsCellDirty(uint32_t column, uint32_t row) const;
    const CCell& GetCell(uint32_t column, uint32_t row) const { return m_Cells[m_RowStarts[row] + column]; }
    void InvalidateAll();
    void ClearFlags();
    // Both grids must have the same size.
    void CopyFrom(const CDirtyRects& other);
    void UnionWith(const CDirtyRects& other);
    // The dirty cell's sub-rectangle in pixels, widened over the following cells that continue it exactly
    // (same top and bottom, touching edges) up to the column limit; column comes back as the run's last column.
    CIntRect GetRun(uint32_t& column, uint32_t row, uint32_t columnLimit) const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    uint32_t GetColumns() const { return m_Columns; }
    uint32_t GetRows() const { return m_Rows; }
    int GetCellWidth() const { return m_CellWidth; }
    int GetCellHeight() const { return m_CellHeight; }
    int GetXShift() const { return m_XShift; }
    int GetYShift() const { return m_YShift; }

private:
    int m_Width = 0;
    int m_Height = 0;
    uint32_t m_Columns = 0;
    uint32_t m_Rows = 0;
    std::vector<uint32_t> m_RowStarts;
    std::vector<CCell> m_Cells;
    int m_CellWidth = 32;
    int m_CellHeight = 32;
    int m_XShift = 5;
    int m_YShift = 5;
};
