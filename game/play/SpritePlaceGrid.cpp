#include "game/play/SpritePlaceGrid.h"

#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

#include <algorithm>
#include <cmath>

namespace {

// The side of a cell in pixels, about the reach of the searches that ask; a grid over a wider field takes wider
// cells, so that it never has more than kPlaceGridMostCells of them on a side.
constexpr double kPlaceGridLeastCellSide = 64.0;
constexpr double kPlaceGridMostCells = 256.0;
// Reaches beyond this are answered by a look at every sprite.
constexpr float kPlaceGridLargestReach = 1.0e6f;

} // namespace

CSpritePlaceGrid::CListState CSpritePlaceGrid::StateOf(const CSpriteList& list) {
    return CListState{list.GetSerial(), list.GetCount(), list.GetRearrangements(), g_SpriteStateChanges};
}

int64_t CSpritePlaceGrid::ClampedCell(double coordinate, int64_t low, int64_t high) const {
    // Not a finite number: below every cell (the places are finite numbers here; the points are checked first).
    const double cell = std::floor(coordinate / m_CellSide);
    if (!(cell >= static_cast<double>(low)))
        return low;
    if (cell >= static_cast<double>(high))
        return high;
    return static_cast<int64_t>(cell);
}

void CSpritePlaceGrid::Fill(const CSpriteList& list) {
    ++m_Fills;
    m_FilledAt = StateOf(list);
    m_Count = list.GetCount();
    m_Filled = true;
    m_Sprites.assign(m_Count, nullptr);
    m_Always.clear();
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    bool any = false;
    for (size_t i = 0; i < m_Count; ++i) {
        const CSprite* sprite = list.GetAt(i);
        m_Sprites[i] = sprite;
        if (sprite == nullptr)
            continue;
        const double x = sprite->m_Position.x;
        const double y = sprite->m_Position.y;
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        left = any ? std::min(left, x) : x;
        right = any ? std::max(right, x) : x;
        top = any ? std::min(top, y) : y;
        bottom = any ? std::max(bottom, y) : y;
        any = true;
    }
    m_CellSide =
        std::max({kPlaceGridLeastCellSide, (right - left) / kPlaceGridMostCells, (bottom - top) / kPlaceGridMostCells});
    m_Left = static_cast<int64_t>(std::floor(left / m_CellSide));
    m_Top = static_cast<int64_t>(std::floor(top / m_CellSide));
    m_Columns = std::max<int64_t>(1, static_cast<int64_t>(std::floor(right / m_CellSide)) - m_Left + 1);
    m_Rows = std::max<int64_t>(1, static_cast<int64_t>(std::floor(bottom / m_CellSide)) - m_Top + 1);
    const auto cells = static_cast<size_t>(m_Columns * m_Rows);
    m_CellStart.assign(cells + 1, 0);
    m_CellOf.assign(m_Count, kNoCell);
    for (size_t i = 0; i < m_Count; ++i) {
        const CSprite* sprite = m_Sprites[i];
        if (sprite == nullptr)
            continue;
        const double x = sprite->m_Position.x;
        const double y = sprite->m_Position.y;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            m_Always.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const int64_t column = ClampedCell(x, m_Left, m_Left + m_Columns - 1) - m_Left;
        const int64_t row = ClampedCell(y, m_Top, m_Top + m_Rows - 1) - m_Top;
        m_CellOf[i] = static_cast<uint32_t>(row * m_Columns + column);
        ++m_CellStart[m_CellOf[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        m_CellStart[c + 1] += m_CellStart[c];
    m_CellItems.resize(m_CellStart[cells]);
    std::vector<uint32_t>& next = m_Next;
    next.assign(m_CellStart.begin(), m_CellStart.end() - 1);
    // In ascending order of places within each cell.
    for (size_t i = 0; i < m_Count; ++i)
        if (m_CellOf[i] != kNoCell)
            m_CellItems[next[m_CellOf[i]]++] = static_cast<uint32_t>(i);
}

bool CSpritePlaceGrid::FindNear(const CSpriteList& list, const CFPoint& point, float reach,
                                std::vector<uint32_t>& out, bool inListOrder) {
    out.clear();
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(reach) || reach > kPlaceGridLargestReach)
        return false;
    const CListState now = StateOf(list);
    if (!m_Filled || !(m_FilledAt == now)) {
        const bool askedBefore = m_Asked && m_AskedAt == now;
        m_Asked = true;
        m_AskedAt = now;
        if (!askedBefore)
            return false;
        Fill(list);
    }
    // A sprite the distance tests let through may lie a little beyond the reach through the rounding of float
    // arithmetic: the cells looked at reach further.
    const double x = point.x;
    const double y = point.y;
    const double far =
        std::fabs(static_cast<double>(reach)) * (1.0 + 1.0e-4) + 1.0 + (std::fabs(x) + std::fabs(y)) * 1.0e-5;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int64_t column0 = ClampedCell(x - far, m_Left, m_Left + m_Columns - 1) - m_Left;
        const int64_t column1 = ClampedCell(x + far, m_Left, m_Left + m_Columns - 1) - m_Left;
        const int64_t row0 = ClampedCell(y - far, m_Top, m_Top + m_Rows - 1) - m_Top;
        const int64_t row1 = ClampedCell(y + far, m_Top, m_Top + m_Rows - 1) - m_Top;
        out = m_Always;
        for (int64_t row = row0; row <= row1; ++row)
            for (int64_t column = column0; column <= column1; ++column) {
                const auto cell = static_cast<size_t>(row * m_Columns + column);
                out.insert(out.end(), m_CellItems.begin() + m_CellStart[cell],
                           m_CellItems.begin() + m_CellStart[cell + 1]);
            }
        if (inListOrder)
            std::sort(out.begin(), out.end());
        // Every place must still hold the sprite it held at the filling (or nothing, left by a pass); else the
        // list was changed in a way the counts do not show, and the cells are filled again.
        bool same = true;
        for (uint32_t index : out) {
            const CSprite* held = list.GetAt(index);
            if (held != nullptr && held != m_Sprites[index]) {
                same = false;
                break;
            }
        }
        if (same)
            return true;
        Fill(list);
    }
    out.clear();
    return false;
}
