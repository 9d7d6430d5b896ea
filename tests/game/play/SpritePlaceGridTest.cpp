// Tests of the grid that finds the sprites standing near a point: it hands back, in list order, every sprite whose
// place lies within the reach on both axes (scattered, piled on one point, far off, not a finite number), it is
// filled once for many questions while nothing changes, and it sees every change of a place, a sprite added, moved
// to another place in the list or deleted.
#include "game/play/SpritePlaceGrid.h"

#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "tests/game/play/SpriteTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

CSprite* AddAt(CSpriteList& list, float x, float y) {
    auto* sprite = new CSprite;
    sprite->m_Position = CFPoint(x, y);
    list.Append(sprite);
    return sprite;
}

// A row of 100 sprites 10 pixels apart from the origin to the right.
void AddRow(CSpriteList& list) {
    for (int i = 0; i < 100; ++i)
        AddAt(list, static_cast<float>(i * 10), 0.0f);
}

// Every place within the reach on both axes must be handed back, in ascending order, each once. The first question
// after a change may be left to the caller; the second, with nothing changed, is answered.
void ExpectCovers(CSpritePlaceGrid& grid, const CSpriteList& list, const CFPoint& point, float reach) {
    std::vector<uint32_t> near;
    if (!grid.FindNear(list, point, reach, near))
        ASSERT_TRUE(grid.FindNear(list, point, reach, near)) << "the second question with nothing changed";
    for (size_t i = 1; i < near.size(); ++i)
        ASSERT_LT(near[i - 1], near[i]) << "in list order, each once";
    // Asked for the places in the cells' order, the same places come back.
    std::vector<uint32_t> unordered;
    ASSERT_TRUE(grid.FindNear(list, point, reach, unordered, false));
    std::sort(unordered.begin(), unordered.end());
    ASSERT_EQ(unordered, near) << "the same places in any order";
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const CFPoint place = list.GetAt(i)->m_Position;
        const bool within = std::fabs(place.x - point.x) <= reach && std::fabs(place.y - point.y) <= reach;
        const bool notFinite = !std::isfinite(place.x) || !std::isfinite(place.y);
        if (within || notFinite)
            ASSERT_TRUE(std::binary_search(near.begin(), near.end(), static_cast<uint32_t>(i)))
                << "sprite " << i << " at " << place.x << ", " << place.y << " near " << point.x << ", " << point.y
                << " reach " << reach;
    }
}

} // namespace

TEST(SpritePlaceGrid, HandsBackEverySpriteWithinTheReachInListOrder) {
    struct CCase {
        const char* m_Name;
        float m_Spread;
        float m_Reach;
    };
    for (const CCase& layout : {CCase{"a playfield", 640.0f, 60.0f}, CCase{"one point", 0.0f, 20.0f},
                                CCase{"a wide field", 1.0e6f, 5000.0f}, CCase{"a small reach", 640.0f, 0.0f}}) {
        SCOPED_TRACE(layout.m_Name);
        CSpriteList list;
        CTestRandom random(7);
        for (int i = 0; i < 1500; ++i)
            AddAt(list, random.Float(-layout.m_Spread / 2, layout.m_Spread), random.Float(0.0f, layout.m_Spread));
        // Far off, and not finite numbers.
        AddAt(list, 3.0e30f, 5.0f);
        AddAt(list, -3.0e30f, -3.0e30f);
        AddAt(list, std::numeric_limits<float>::quiet_NaN(), 10.0f);
        AddAt(list, 10.0f, std::numeric_limits<float>::infinity());
        CSpritePlaceGrid grid;
        for (int question = 0; question < 300; ++question) {
            // Points on sprites (at the very edge of the reach too) and anywhere.
            CFPoint point(random.Float(-layout.m_Spread, layout.m_Spread), random.Float(-10.0f, layout.m_Spread));
            if (question % 3 == 0) {
                const CFPoint on = list.GetAt(random.Next() % 1500)->m_Position;
                point = CFPoint(on.x + layout.m_Reach, on.y - layout.m_Reach);
            }
            ExpectCovers(grid, list, point, layout.m_Reach);
            if (HasFatalFailure())
                return;
        }
        ExpectCovers(grid, list, CFPoint(3.0e30f, 5.0f), 1.0f);
        EXPECT_EQ(grid.GetFillCount(), 1u) << "nothing changed between the questions";
    }
}

TEST(SpritePlaceGrid, CannotAnswerForAPointOrReachThatIsNotAFiniteNumber) {
    CSpriteList list;
    AddAt(list, 1.0f, 1.0f);
    CSpritePlaceGrid grid;
    std::vector<uint32_t> near;
    EXPECT_FALSE(grid.FindNear(list, CFPoint(std::numeric_limits<float>::quiet_NaN(), 0.0f), 10.0f, near));
    EXPECT_FALSE(grid.FindNear(list, CFPoint(0.0f, 0.0f), std::numeric_limits<float>::infinity(), near));
    EXPECT_FALSE(grid.FindNear(list, CFPoint(0.0f, 0.0f), 4.0e9f, near)) << "a reach too large for cells to help";
    EXPECT_FALSE(grid.FindNear(list, CFPoint(0.0f, 0.0f), 10.0f, near)) << "one look at every sprite is cheaper";
    EXPECT_TRUE(grid.FindNear(list, CFPoint(5.0f, 0.0f), 10.0f, near));
    EXPECT_EQ(near, std::vector<uint32_t>{0});
}

TEST(SpritePlaceGrid, SeesEveryChangeOfTheList) {
    CSpriteList list;
    AddRow(list);
    CSpritePlaceGrid grid;
    std::vector<uint32_t> near;
    ExpectCovers(grid, list, CFPoint(500.0f, 0.0f), 5.0f);
    ASSERT_TRUE(grid.FindNear(list, CFPoint(500.0f, 0.0f), 5.0f, near));
    EXPECT_LT(near.size(), 20u) << "the sprites of the cells around the point, not the whole list";
    const uint64_t fills = grid.GetFillCount();
    EXPECT_EQ(fills, 1u);

    // A sprite moved next to the point.
    list.GetAt(3)->m_Position = CFPoint(498.0f, 1.0f);
    ExpectCovers(grid, list, CFPoint(500.0f, 0.0f), 5.0f);
    EXPECT_EQ(grid.GetFillCount(), fills + 1);

    // A sprite added there.
    AddAt(list, 502.0f, -2.0f);
    ExpectCovers(grid, list, CFPoint(500.0f, 0.0f), 5.0f);
    EXPECT_EQ(grid.GetFillCount(), fills + 2);

    // Sprites put at other places in the list: one at the front, one taken out.
    auto* front = new CSprite;
    front->m_Position = CFPoint(-1000.0f, 0.0f);
    list.InsertAtFront(front);
    ExpectCovers(grid, list, CFPoint(500.0f, 0.0f), 5.0f);
    CSprite* detached = list.GetAt(10);
    ASSERT_TRUE(list.Detach(detached));
    delete detached;
    ExpectCovers(grid, list, CFPoint(500.0f, 0.0f), 5.0f);
    ExpectCovers(grid, list, CFPoint(-1000.0f, 0.0f), 5.0f);

    // A sprite replaced by another at the same place in the list, standing elsewhere.
    auto* replacement = new CSprite;
    replacement->m_Position = CFPoint(501.0f, 0.0f);
    CSprite* old = list.GetAt(1);
    ASSERT_TRUE(list.Replace(old, replacement));
    delete old;
    ExpectCovers(grid, list, CFPoint(500.0f, 0.0f), 5.0f);

    // Another list at all.
    CSpriteList other;
    AddAt(other, 500.0f, 0.0f);
    ExpectCovers(grid, other, CFPoint(500.0f, 0.0f), 5.0f);
    ASSERT_TRUE(grid.FindNear(other, CFPoint(500.0f, 0.0f), 5.0f, near));
    EXPECT_EQ(near, std::vector<uint32_t>{0});
}

// Questions with sprites moving between them (the strikes of the balls' updates) never fill the cells: each is left
// to the caller's one look at every sprite, which costs less than a filling.
TEST(SpritePlaceGrid, QuestionsWithChangesBetweenThemDoNotFillTheCells) {
    CSpriteList list;
    AddRow(list);
    CSpritePlaceGrid grid;
    std::vector<uint32_t> near;
    for (int question = 0; question < 50; ++question) {
        list.GetAt(static_cast<size_t>(question))->m_Position = CFPoint(static_cast<float>(question), 5.0f);
        EXPECT_FALSE(grid.FindNear(list, CFPoint(500.0f, 0.0f), 5.0f, near));
    }
    EXPECT_EQ(grid.GetFillCount(), 0u);
    for (int question = 0; question < 50; ++question)
        ExpectCovers(grid, list, CFPoint(static_cast<float>(question * 20), 0.0f), 5.0f);
    EXPECT_EQ(grid.GetFillCount(), 1u);
}
