// What one level may hold: as much as the game plays at its 60 frames a second. Levels come from other players
// and the catalog; one that holds more is refused as it is read, with a message naming the file, the count and the
// cap, instead of playing at a fraction of the speed (a level of 100,000 bricks took 94 ms a step).
#pragma once

#include "engine/object/JString.h"

#include <cstdint>

class CBrickBase;
class CBrickLayout;
class CDecoration;

// The bricks a level lays (its own and its brick-layer effects'): as many as the playfield holds.
constexpr int64_t kMaxLevelBricks = 2000;
// Decorations in the level's two decoration sets, each member of a group counted.
constexpr int64_t kMaxLevelDecorations = 1000;
// Points of the decorations' shapes, which the level's picture checks every frame.
constexpr int64_t kMaxLevelShapePoints = 20000;
// Points of the level's paths, which every brick moving along one walks every step.
constexpr int64_t kMaxLevelPathPoints = 1000;

struct CLevelCounts {
    int64_t m_Bricks = 0;
    int64_t m_Decorations = 0;
    int64_t m_ShapePoints = 0;
    int64_t m_PathPoints = 0;
};

// Adds what one brick (its path's points) or one decoration (a group's members, a shape's points) brings to a
// level.
void CountBrick(const CBrickBase* brick, CLevelCounts& counts);
void CountDecoration(const CDecoration* decoration, CLevelCounts& counts);

// The level's counts, its brick-layer effects included.
CLevelCounts CountLevel(const CBrickLayout& level);

// Empty when the counts are within every cap; otherwise what is over, in a player's words ("The level \"Name\"
// lays 2500 bricks, more than the 2000 the game can play in one level"). With wouldBe the counts are those of an
// edit not yet made: "would lay", "would hold".
CJString DescribeLevelOverCap(const CBrickLayout& level, const CLevelCounts& counts, bool wouldBe = false);

// The counts of both, added up.
CLevelCounts AddLevelCounts(const CLevelCounts& a, const CLevelCounts& b);
