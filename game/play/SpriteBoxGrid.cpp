// The sprite box grid: cells about as large as the boxes it holds, each listing the places whose boxes touch it
// (edges included, so that boxes that meet always share a cell).
#include "game/play/SpriteBoxGrid.h"

#include <algorithm>

namespace {

// More cells than this per box only costs memory; a box over more cells than kMostCellsPerBox is asked every time.
constexpr int64_t kCellsPerBox = 2;
constexpr int64_t kFewestCells = 64;
constexpr int64_t kMostCellsPerBox = 64;
constexpr int64_t kSmallestCell = 8;

bool IsTurnedInsideOut(const CIntRect& box) {
    return box.left > box.right || box.top > box.bottom;
}

int64_t FloorDivide(int64_t value, int64_t by) {
    const int64_t quotient = value / by;
    return (value % by != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

void CSpriteBoxGrid::Build(const std::vector<CIntRect>& boxes, const std::vector<bool>& present) {
    m_Boxes = boxes;
    m_Present = present;
    m_Present.resize(m_Boxes.size(), false);
    m_Stamp.assign(m_Boxes.size(), 0);
    m_Question = 0;
    Rebuild();
}

void CSpriteBoxGrid::Rebuild() {
    m_Always.clear();
    m_Changed.clear();
    m_CellItems.clear();
    // The cells cover the boxes that go into them; their size follows the boxes' mean size.
    m_Left = m_Top = INT64_MAX;
    m_Right = m_Bottom = INT64_MIN;
    int64_t sizes = 0;
    int64_t regular = 0;
    for (size_t i = 0; i < m_Boxes.size(); ++i) {
        const CIntRect& box = m_Boxes[i];
        if (!m_Present[i] || IsTurnedInsideOut(box))
            continue;
        m_Left = std::min<int64_t>(m_Left, box.left);
        m_Top = std::min<int64_t>(m_Top, box.top);
        m_Right = std::max<int64_t>(m_Right, box.right);
        m_Bottom = std::max<int64_t>(m_Bottom, box.bottom);
        sizes += (static_cast<int64_t>(box.right) - box.left + static_cast<int64_t>(box.bottom) - box.top) / 2;
        ++regular;
    }
    m_Columns = m_Rows = 0;
    m_CellStart.assign(1, 0);
    if (regular > 0) {
        m_CellSize = std::max(kSmallestCell, sizes / regular);
        const int64_t mostCells = std::max(kFewestCells, kCellsPerBox * regular);
        for (;;) {
            m_Columns = FloorDivide(m_Right - m_Left, m_CellSize) + 1;
            m_Rows = FloorDivide(m_Bottom - m_Top, m_CellSize) + 1;
            if (m_Columns * m_Rows <= mostCells)
                break;
            m_CellSize *= 2;
        }
        m_CellStart.assign(static_cast<size_t>(m_Columns * m_Rows) + 1, 0);
    }
    // Counted, then filled: each place goes into every cell its box touches.
    auto span = [&](const CIntRect& box, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
        x0 = CellX(box.left);
        x1 = CellX(box.right);
        y0 = CellY(box.top);
        y1 = CellY(box.bottom);
        return (x1 - x0 + 1) * (y1 - y0 + 1) <= kMostCellsPerBox;
    };
    for (size_t i = 0; i < m_Boxes.size(); ++i) {
        if (!m_Present[i])
            continue;
        int64_t x0, y0, x1, y1;
        if (IsTurnedInsideOut(m_Boxes[i]) || !span(m_Boxes[i], x0, y0, x1, y1)) {
            m_Always.push_back(static_cast<uint32_t>(i));
            continue;
        }
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                ++m_CellStart[static_cast<size_t>(y * m_Columns + x) + 1];
    }
    for (size_t c = 1; c < m_CellStart.size(); ++c)
        m_CellStart[c] += m_CellStart[c - 1];
    m_CellItems.resize(m_CellStart.back());
    std::vector<uint32_t> filled(m_CellStart.begin(), m_CellStart.end() - 1);
    size_t always = 0;
    for (size_t i = 0; i < m_Boxes.size(); ++i) {
        if (!m_Present[i])
            continue;
        if (always < m_Always.size() && m_Always[always] == i) {
            ++always;
            continue;
        }
        int64_t x0, y0, x1, y1;
        span(m_Boxes[i], x0, y0, x1, y1);
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                m_CellItems[filled[static_cast<size_t>(y * m_Columns + x)]++] = static_cast<uint32_t>(i);
    }
}

int64_t CSpriteBoxGrid::CellX(int64_t x) const {
    return std::clamp<int64_t>(FloorDivide(x - m_Left, m_CellSize), 0, m_Columns - 1);
}

int64_t CSpriteBoxGrid::CellY(int64_t y) const {
    return std::clamp<int64_t>(FloorDivide(y - m_Top, m_CellSize), 0, m_Rows - 1);
}

void CSpriteBoxGrid::Change(uint32_t index, const CIntRect& box, bool present) {
    if (index >= m_Boxes.size())
        return;
    m_Boxes[index] = box;
    m_Present[index] = present;
    // The cells still hold the place where the box was: a place too many is only asked for nothing.
    if (present)
        m_Changed.push_back(index);
    if (m_Changed.size() > 32 + m_Boxes.size() / 8)
        Rebuild();
}

void CSpriteBoxGrid::Take(uint32_t index, uint32_t from, uint32_t to, std::vector<uint32_t>& out) {
    if (index >= from && index < to && m_Stamp[index] != m_Question) {
        m_Stamp[index] = m_Question;
        out.push_back(index);
    }
}

void CSpriteBoxGrid::Find(const CIntRect& box, uint32_t from, uint32_t to, std::vector<uint32_t>& out) {
    out.clear();
    to = std::min<uint32_t>(to, static_cast<uint32_t>(m_Boxes.size()));
    if (from >= to)
        return;
    if (++m_Question == 0) {
        std::fill(m_Stamp.begin(), m_Stamp.end(), 0);
        m_Question = 1;
    }
    if (IsTurnedInsideOut(box)) {
        for (uint32_t i = from; i < to; ++i)
            if (m_Present[i])
                out.push_back(i);
        return;
    }
    // Boxes that meet share a point, which lies in a cell of both; a box wholly beside the cells meets none.
    if (m_Columns > 0 && box.right >= m_Left && box.left <= m_Right && box.bottom >= m_Top && box.top <= m_Bottom) {
        const int64_t x0 = CellX(box.left), x1 = CellX(box.right);
        const int64_t y0 = CellY(box.top), y1 = CellY(box.bottom);
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x) {
                const size_t cell = static_cast<size_t>(y * m_Columns + x);
                for (uint32_t k = m_CellStart[cell]; k < m_CellStart[cell + 1]; ++k)
                    Take(m_CellItems[k], from, to, out);
            }
    }
    for (uint32_t index : m_Always)
        Take(index, from, to, out);
    for (uint32_t index : m_Changed)
        Take(index, from, to, out);
    std::sort(out.begin(), out.end());
}
