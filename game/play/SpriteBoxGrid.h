// CSpriteBoxGrid, the broad phase of the overlap pass: a uniform grid over the boxes of a sprite list, kept by the
// sprites' places in the list, that answers which of them may meet a given box, so that a pass over two crowded
// lists tries the near pairs alone.
#pragma once

#include "engine/object/IntRect.h"

#include <cstdint>
#include <vector>

class CSpriteBoxGrid {
public:
    // Two boxes meet when each begins before the other ends on both axes (as the overlap pass tests them).
    static bool BoxesMeet(const CIntRect& a, const CIntRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    // present[i] is false for a place without a box (it meets nothing).
    void Build(const std::vector<CIntRect>& boxes, const std::vector<bool>& present);
    // The box at a place changed (or came or went); the grid stays as it is until enough places have changed.
    void Change(uint32_t index, const CIntRect& box, bool present);
    // The places in [from, to) whose boxes may meet the box, in ascending order: every place whose box shares a
    // point with it (edges and corners count, so every box that meets it), and perhaps others.
    void Find(const CIntRect& box, uint32_t from, uint32_t to, std::vector<uint32_t>& out);

private:
    void Rebuild();
    int64_t CellX(int64_t x) const;
    int64_t CellY(int64_t y) const;
    void Take(uint32_t index, uint32_t from, uint32_t to, std::vector<uint32_t>& out);

    std::vector<CIntRect> m_Boxes;
    std::vector<bool> m_Present;
    // The places of each cell, cell after cell (m_CellStart[c] to m_CellStart[c + 1]).
    std::vector<uint32_t> m_CellStart;
    std::vector<uint32_t> m_CellItems;
    // Places handed back for every question: boxes turned inside out or too large for the cells, and places
    // changed since the cells were filled.
    std::vector<uint32_t> m_Always;
    // While the cells are filled: the cells each place's box spans, and where each cell's next place goes.
    struct CSpan {
        uint32_t m_Index;
        uint32_t m_X0, m_Y0, m_X1, m_Y1;
    };
    std::vector<CSpan> m_Spans;
    std::vector<uint32_t> m_Filled;
    std::vector<uint32_t> m_Changed;
    // The question each place was last handed back for, so that a place in several cells comes once.
    std::vector<uint32_t> m_Stamp;
    uint32_t m_Question = 0;
    int64_t m_Left = 0;
    int64_t m_Top = 0;
    int64_t m_Right = -1;
    int64_t m_Bottom = -1;
    int m_CellShift = 0;
    int64_t m_Columns = 0;
    int64_t m_Rows = 0;
};
