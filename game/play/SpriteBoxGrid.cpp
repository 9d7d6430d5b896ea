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

// The cells' side is a power of two, so that a coordinate finds its cell with a shift (which rounds down, as the
// cells are counted, for places left of or above the first cell too).
int ShiftFor(int64_t size) {
    int shift = 0;
    while ((int64_t{1} << shift) < size)
        ++shift;
    return shift;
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
        m_CellShift = ShiftFor(std::max(kSmallestCell, sizes / regular));
        const int64_t mostCells = std::max(kFewestCells, kCellsPerBox * regular);
        for (;;) {
            m_Columns = ((m_Right - m_Left) >> m_CellShift) + 1;
            m_Rows = ((m_Bottom - m_Top) >> m_CellShift) + 1;
            if (m_Columns * m_Rows <= mostCells)
                break;
            ++m_CellShift;
        }
        m_CellStart.assign(static_cast<size_t>(m_Columns * m_Rows) + 1, 0);
    }
    // Counted, then filled: each place goes into every cell its box touches (the cells it spans are kept between
    // the two walks).
    m_Spans.clear();
    for (size_t i = 0; i < m_Boxes.size(); ++i) {
        if (!m_Present[i])
            continue;
        const CIntRect& box = m_Boxes[i];
        if (IsTurnedInsideOut(box)) {
            m_Always.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const CSpan span{static_cast<uint32_t>(i), static_cast<uint32_t>(CellX(box.left)),
                         static_cast<uint32_t>(CellY(box.top)), static_cast<uint32_t>(CellX(box.right)),
                         static_cast<uint32_t>(CellY(box.bottom))};
        if (int64_t{span.m_X1 - span.m_X0 + 1} * (span.m_Y1 - span.m_Y0 + 1) > kMostCellsPerBox) {
            m_Always.push_back(static_cast<uint32_t>(i));
            continue;
        }
        m_Spans.push_back(span);
        for (uint32_t y = span.m_Y0; y <= span.m_Y1; ++y)
            for (uint32_t x = span.m_X0; x <= span.m_X1; ++x)
                ++m_CellStart[static_cast<size_t>(y * m_Columns + x) + 1];
    }
    for (size_t c = 1; c < m_CellStart.size(); ++c)
        m_CellStart[c] += m_CellStart[c - 1];
    m_CellItems.resize(m_CellStart.back());
    m_Filled.assign(m_CellStart.begin(), m_CellStart.end() - 1);
    for (const CSpan& span : m_Spans)
        for (uint32_t y = span.m_Y0; y <= span.m_Y1; ++y)
            for (uint32_t x = span.m_X0; x <= span.m_X1; ++x)
                m_CellItems[m_Filled[static_cast<size_t>(y * m_Columns + x)]++] = span.m_Index;
}

int64_t CSpriteBoxGrid::CellX(int64_t x) const {
    return std::clamp<int64_t>((x - m_Left) >> m_CellShift, 0, m_Columns - 1);
}

int64_t CSpriteBoxGrid::CellY(int64_t y) const {
    return std::clamp<int64_t>((y - m_Top) >> m_CellShift, 0, m_Rows - 1);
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
