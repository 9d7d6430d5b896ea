// CSpritePlaceGrid: which sprites of a list stand near a point, by their places (m_Position), so that a search for
// the nearest sprite within a reach looks at the sprites around the point alone. The cells are kept while no
// sprite changed (g_SpriteStateChanges counts every change of a sprite's float place and every deleted sprite) and
// the list kept its sprites at their places, so that many questions in a step with nothing moving between them
// (the draw of every ball) share one filling of the cells. The first question after a change is left to the caller:
// one look at every sprite costs less than filling the cells, which pays only when a second question comes before
// anything changes (the strikes of the balls' updates, with sprites moving between them, never fill them).
#pragma once

#include "engine/object/FPoint.h"

#include <cstdint>
#include <vector>

class CSprite;
class CSpriteList;

class CSpritePlaceGrid {
public:
    // The places in the list, in ascending order, of every sprite whose place is within `reach` of the point on
    // both axes, and perhaps of others near it (a sprite at a place that is not a finite number comes every time).
    // False when the grid does not answer: the first question since something changed, a point or a reach that is
    // not a finite number, or a reach so large that the cells would not help; the caller looks at every sprite then.
    // A caller that breaks ties by the places itself takes them as the cells hold them, without the sort.
    bool FindNear(const CSpriteList& list, const CFPoint& point, float reach, std::vector<uint32_t>& out,
                  bool inListOrder = true);

    // How many times the cells were filled (for the tests: questions with nothing changed between them share one).
    uint64_t GetFillCount() const { return m_Fills; }

private:
    void Fill(const CSpriteList& list);
    // What the cells (or the last question) were made at: while it stays the same, so do the places.
    struct CListState {
        uint64_t m_Serial = 0;
        size_t m_Count = 0;
        uint64_t m_Rearrangements = 0;
        uint64_t m_StateChanges = 0;
        bool operator==(const CListState&) const = default;
    };
    static CListState StateOf(const CSpriteList& list);
    int64_t ClampedCell(double coordinate, int64_t low, int64_t high) const;

    CListState m_FilledAt;
    CListState m_AskedAt;
    bool m_Filled = false;
    bool m_Asked = false;
    size_t m_Count = 0;
    uint64_t m_Fills = 0;
    // The sprite each place held at the filling: a place that holds another since is a sign to fill again.
    std::vector<const CSprite*> m_Sprites;
    // The places of each cell, cell after cell (m_CellStart[c] to m_CellStart[c + 1]), each cell's in ascending
    // order; the places of the sprites whose place is not a finite number.
    std::vector<uint32_t> m_CellStart;
    std::vector<uint32_t> m_CellItems;
    std::vector<uint32_t> m_Always;
    // The cell of each place (kNoCell for an empty place or one not a finite number), and where each cell's next
    // place goes while the cells are filled.
    static constexpr uint32_t kNoCell = UINT32_MAX;
    std::vector<uint32_t> m_CellOf;
    std::vector<uint32_t> m_Next;
    double m_CellSide = 64.0;
    // The first cell's column and row (in cells from the origin), and how many there are.
    int64_t m_Left = 0;
    int64_t m_Top = 0;
    int64_t m_Columns = 0;
    int64_t m_Rows = 0;
};
