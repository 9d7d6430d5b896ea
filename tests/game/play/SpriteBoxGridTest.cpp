// Tests of the overlap pass's broad phase: the grid hands back every box that touches the asked one (touching edges,
// empty and inside-out boxes, huge boxes, crowds in one cell, far places, boxes changed after the build), and the
// pass over two lists (or one list with itself) meets exactly the pairs that trying every pair meets, in the same
// order, also while its handlers move, hide, show, kill and add sprites.
#include "game/play/SpriteBoxGrid.h"

#include "engine/frames/Frame.h"
#include "game/play/SpriteList.h"
#include "tests/game/play/SpriteTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Layout { Scattered, TouchingEdges, Empty, Huge, OneCell, InsideOut, Far };

struct LayoutCase {
    const char* m_Name;
    Layout m_Layout;
    int m_Count;
};

CIntRect RandomBox(CTestRandom& random, Layout layout) {
    CIntRect box;
    switch (layout) {
    case Layout::Scattered:
        box.SetFromSize(random.Int(-50, 650), random.Int(-50, 500), random.Int(1, 60), random.Int(1, 30));
        break;
    case Layout::TouchingEdges: {
        // Tiles of a lattice: neighbours share an edge or a corner and do not meet.
        const int w = 16, h = 8;
        box.SetFromSize(random.Int(0, 20) * w, random.Int(0, 20) * h, w * random.Int(1, 2), h * random.Int(1, 2));
        break;
    }
    case Layout::Empty: {
        // Zero width or height (a line meets what lies across it), or a single point.
        const int x = random.Int(0, 100), y = random.Int(0, 100);
        box.Set(x, y, x + (random.Chance(50) ? 0 : random.Int(1, 20)), y + (random.Chance(50) ? 0 : random.Int(1, 20)));
        break;
    }
    case Layout::Huge:
        if (random.Chance(20))
            box.Set(random.Int(-100000, 0), random.Int(-100000, 0), random.Int(600, 100000), random.Int(400, 100000));
        else
            box.SetFromSize(random.Int(0, 600), random.Int(0, 400), random.Int(1, 40), random.Int(1, 40));
        break;
    case Layout::OneCell:
        box.SetFromSize(random.Int(100, 104), random.Int(100, 104), random.Int(0, 6), random.Int(0, 6));
        break;
    case Layout::InsideOut:
        if (random.Chance(30))
            box.Set(random.Int(0, 300), random.Int(0, 300), random.Int(-300, 0), random.Int(0, 300));
        else
            box.SetFromSize(random.Int(0, 300), random.Int(0, 300), random.Int(0, 30), random.Int(0, 30));
        break;
    case Layout::Far:
        box.SetFromSize(random.Int(-2000000000, 2000000000 - 100), random.Int(-2000000000, 2000000000 - 100),
                        random.Int(0, 100), random.Int(0, 100));
        if (random.Chance(50))
            box.SetFromSize(random.Int(0, 100), random.Int(0, 100), random.Int(0, 20), random.Int(0, 20));
        break;
    }
    return box;
}

// Boxes that share a point, edges and corners included (boxes that meet do; so do boxes side by side); a box
// turned inside out is taken to share one with every box.
bool SharePoint(const CIntRect& a, const CIntRect& b) {
    auto insideOut = [](const CIntRect& box) { return box.left > box.right || box.top > box.bottom; };
    if (insideOut(a) || insideOut(b))
        return true;
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

const LayoutCase kLayouts[] = {
    {"scattered", Layout::Scattered, 300},
    {"touching edges", Layout::TouchingEdges, 200},
    {"empty boxes", Layout::Empty, 150},
    {"huge boxes", Layout::Huge, 200},
    {"many in one cell", Layout::OneCell, 250},
    {"inside out", Layout::InsideOut, 120},
    {"far apart", Layout::Far, 150},
    {"a single box", Layout::Scattered, 1},
};

TEST(SpriteBoxGrid, HandsBackEveryBoxThatTouchesTheAskedOneInAscendingOrder) {
    for (const LayoutCase& layout : kLayouts) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(layout.m_Name) + ", seed " + std::to_string(seed));
            CTestRandom random(seed);
            std::vector<CIntRect> boxes(static_cast<size_t>(layout.m_Count));
            std::vector<bool> present(boxes.size());
            for (size_t i = 0; i < boxes.size(); ++i) {
                boxes[i] = RandomBox(random, layout.m_Layout);
                present[i] = !random.Chance(10);
            }
            CSpriteBoxGrid grid;
            grid.Build(boxes, present);
            std::vector<uint32_t> found;
            for (int question = 0; question < 300; ++question) {
                // Now and then a box changes (or goes, or comes) after the build.
                if (random.Chance(15)) {
                    const size_t i = static_cast<size_t>(random.Int(0, layout.m_Count - 1));
                    boxes[i] = RandomBox(random, random.Chance(50) ? layout.m_Layout : Layout::Scattered);
                    present[i] = !random.Chance(20);
                    grid.Change(static_cast<uint32_t>(i), boxes[i], present[i]);
                }
                const CIntRect asked = RandomBox(random, random.Chance(70) ? layout.m_Layout : Layout::Huge);
                const uint32_t from = random.Chance(50) ? 0 : static_cast<uint32_t>(random.Int(0, layout.m_Count));
                const uint32_t to = random.Chance(50) ? static_cast<uint32_t>(layout.m_Count)
                                                      : static_cast<uint32_t>(random.Int(0, layout.m_Count + 5));
                grid.Find(asked, from, to, found);
                ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
                ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
                for (uint32_t i : found)
                    ASSERT_TRUE(i >= from && i < std::min<uint32_t>(to, static_cast<uint32_t>(layout.m_Count)));
                for (uint32_t i = from; i < std::min<uint32_t>(to, static_cast<uint32_t>(boxes.size())); ++i)
                    if (present[i] && SharePoint(asked, boxes[i]))
                        ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i))
                            << "box " << i << " meets the asked one and was not handed back (question " << question
                            << ")";
            }
        }
    }
}

// A sprite with a frame of its own and a number that names it in the records.
class CNumberedSprite : public CSprite {
public:
    CFrame* GetCurrentFrame() const override { return m_Frame; }
    CFrame* m_Frame = nullptr;
    int m_Number = 0;
};

// Frames of the sizes the layouts use, opaque but for a hole in one of them; offsets move some boxes off their
// sprite's place.
struct CFrames {
    std::vector<std::unique_ptr<CFrame>> m_Frames;
    CFrames() {
        const int sizes[][4] = {{0, 0, 0, 0},      {1, 1, 0, 0},    {8, 8, 0, 0},      {16, 8, 0, 0},
                                {30, 12, -15, -6}, {6, 40, 0, -20}, {700, 6, -350, 0}, {12, 12, 0, 0}};
        for (const auto& size : sizes) {
            auto frame = std::make_unique<CFrame>();
            frame->AllocateAndBuildRows(size[0], size[1], 32);
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x)
                    frame->GetRow(y)[x * 4 + 3] = 255;
            frame->SetOffset(size[2], size[3]);
            m_Frames.push_back(std::move(frame));
        }
        // The last one is a ring: sprites that meet only in its hole do not overlap.
        CFrame& ring = *m_Frames.back();
        for (int y = 3; y < 9; ++y)
            for (int x = 3; x < 9; ++x)
                ring.GetRow(y)[x * 4 + 3] = 0;
    }
    CFrame* Pick(CTestRandom& random) const {
        return m_Frames[static_cast<size_t>(random.Int(0, static_cast<int>(m_Frames.size()) - 1))].get();
    }
};

CNumberedSprite* AddSprite(CSpriteList& list, const CFrames& frames, CTestRandom& random, Layout layout, int number) {
    auto* sprite = new CNumberedSprite;
    sprite->m_Frame = frames.Pick(random);
    sprite->m_Number = number;
    float x = 0.0f, y = 0.0f;
    switch (layout) {
    case Layout::TouchingEdges:
        x = static_cast<float>(random.Int(0, 30) * 8);
        y = static_cast<float>(random.Int(0, 30) * 8);
        break;
    case Layout::OneCell:
        x = static_cast<float>(random.Int(200, 203));
        y = static_cast<float>(random.Int(200, 203));
        break;
    case Layout::Far:
        x = static_cast<float>(random.Int(-1000000, 1000000));
        y = static_cast<float>(random.Chance(50) ? random.Int(-1000000, 1000000) : random.Int(0, 50));
        break;
    default:
        x = static_cast<float>(random.Int(-20, 660)) + static_cast<float>(random.Int(0, 3)) * 0.25f;
        y = static_cast<float>(random.Int(-20, 500));
        break;
    }
    sprite->SetPosition(x, y);
    if (random.Chance(8))
        sprite->SetVisible(false);
    if (random.Chance(8))
        sprite->m_Flags &= ~uint32_t(kSpriteCollidable);
    list.Append(sprite);
    return sprite;
}

struct Met {
    int m_A;
    int m_B;
    int m_Data;
    bool operator==(const Met& other) const { return m_A == other.m_A && m_B == other.m_B && m_Data == other.m_Data; }
};
std::vector<Met> g_Met;

void RecordMet(CSprite* a, CSprite* b, int data) {
    g_Met.push_back({static_cast<CNumberedSprite*>(a)->m_Number, static_cast<CNumberedSprite*>(b)->m_Number, data});
}

TEST(SpriteBoxGrid, TheOverlapPassMeetsThePairsThatTryingEveryPairMeetsInTheSameOrder) {
    CFrames frames;
    for (const LayoutCase& layout : kLayouts) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            for (bool self : {false, true}) {
                SCOPED_TRACE(std::string(layout.m_Name) + ", seed " + std::to_string(seed) +
                             (self ? ", one list with itself" : ", two lists"));
                CTestRandom random(seed);
                CSpriteList list;
                CSpriteList others;
                const int count = std::min(layout.m_Count, 120);
                for (int i = 0; i < count; ++i)
                    AddSprite(list, frames, random, layout.m_Layout, i);
                for (int i = 0; i < count; ++i)
                    AddSprite(others, frames, random, layout.m_Layout, 1000 + i);
                CSpriteList& other = self ? list : others;
                std::vector<Met> every;
                for (size_t i = 0; i < list.GetCount(); ++i) {
                    CSprite* a = list.GetAt(i);
                    if (!a->IsVisible())
                        continue;
                    for (size_t j = self ? i + 1 : 0; j < other.GetCount(); ++j) {
                        CSprite* b = other.GetAt(j);
                        if (a != b && a->Overlaps(b)) {
                            every.push_back({static_cast<CNumberedSprite*>(a)->m_Number,
                                             static_cast<CNumberedSprite*>(b)->m_Number, 0});
                            every.push_back({static_cast<CNumberedSprite*>(b)->m_Number,
                                             static_cast<CNumberedSprite*>(a)->m_Number, 1});
                        }
                    }
                }
                g_Met.clear();
                EXPECT_EQ(list.CollideWith(RecordMet, 0, &other, RecordMet, 1), !every.empty());
                EXPECT_TRUE(g_Met == every) << g_Met.size() << " handler calls against " << every.size();
            }
        }
    }
}

// The box around a sprite's collidable frames at its place, empty for a sprite that is not solid.
struct CKeptBox {
    CIntRect m_Box;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    bool m_Any = false;
};

CKeptBox TakeBox(const CSprite* sprite) {
    CKeptBox box;
    box.m_X = sprite->m_X;
    box.m_Y = sprite->m_Y;
    if (!sprite->IsSolid())
        return box;
    if (CFrame* frame = sprite->GetLayerFrame(0)) {
        frame->GetBounds(box.m_Box);
        box.m_Box.Offset(sprite->m_X, sprite->m_Y);
        box.m_Any = true;
    }
    return box;
}

bool KeptBoxesMeet(const CKeptBox& a, const CKeptBox& b) {
    return a.m_Any && b.m_Any && CSpriteBoxGrid::BoxesMeet(a.m_Box, b.m_Box);
}

// The overlap pass without a broad phase, as it ran before the grid: every pair in list order, each sprite of the
// other list (by its place when the pass began) tested with the box kept from its last visit until it is met at
// another place, and sprites added meanwhile tried without a box. The handlers here delete nothing.
void CollideEveryPair(CSpriteList& list, CSpriteList& other, bool self, SpritePairHandler handler,
                      SpritePairHandler handler2) {
    std::vector<CKeptBox> boxes(other.GetCount());
    std::vector<bool> boxed(other.GetCount(), false);
    for (size_t i = 0; i < list.GetCount(); ++i) {
        CSprite* a = list.GetAt(i);
        if (!a->IsVisible())
            continue;
        CKeptBox own = TakeBox(a);
        if (!own.m_Any)
            continue;
        for (size_t j = self ? i + 1 : 0; j < other.GetCount(); ++j) {
            CSprite* b = other.GetAt(j);
            if (a == b)
                continue;
            if (j < boxes.size()) {
                if (!boxed[j] || boxes[j].m_X != b->m_X || boxes[j].m_Y != b->m_Y) {
                    boxes[j] = TakeBox(b);
                    boxed[j] = true;
                }
                if (own.m_X != a->m_X || own.m_Y != a->m_Y)
                    own = TakeBox(a);
                if (!KeptBoxesMeet(own, boxes[j]))
                    continue;
            }
            if (!a->Overlaps(b))
                continue;
            handler(a, b, 0);
            handler2(b, a, 1);
        }
    }
}

// What the handlers do to the world, drawn from their own seeded sequence so that both passes do the same.
struct CWorld {
    CFrames* m_Frames = nullptr;
    CSpriteList m_List;
    CSpriteList m_Others;
    bool m_Self = false;
    CTestRandom m_Random{0};
    int m_Added = 0;
};
CWorld* g_World = nullptr;

void ChangeTheWorld(CSprite* a, CSprite* b, int data) {
    RecordMet(a, b, data);
    CWorld& world = *g_World;
    CTestRandom& random = world.m_Random;
    CSpriteList& other = world.m_Self ? world.m_List : world.m_Others;
    // Some sprite of the other list, or one of the pair.
    CSprite* some = other.GetCount() > 0
                        ? other.GetAt(static_cast<size_t>(random.Int(0, static_cast<int>(other.GetCount()) - 1)))
                        : b;
    CSprite* target = random.Chance(50) ? some : (random.Chance(50) ? a : b);
    switch (random.Int(0, 9)) {
    case 0: // moved near
        target->SetPosition(target->m_Position.x + static_cast<float>(random.Int(-12, 12)),
                            target->m_Position.y + static_cast<float>(random.Int(-12, 12)));
        break;
    case 1: // moved far
        target->SetPosition(static_cast<float>(random.Int(-20, 660)), static_cast<float>(random.Int(-20, 500)));
        break;
    case 2:
        target->SetVisible(false);
        break;
    case 3: // shown where it stands, maybe after its box was kept
        some->SetVisible(true);
        break;
    case 4:
        target->Kill();
        break;
    case 5: { // its picture changed where it stands
        auto* numbered = static_cast<CNumberedSprite*>(target);
        numbered->m_Frame = world.m_Frames->Pick(random);
        break;
    }
    case 6: // a sprite added at the end of the other list
        AddSprite(other, *world.m_Frames, random, Layout::Scattered, 5000 + world.m_Added++);
        break;
    case 7: { // and at its front, which moves every other one a place on
        CSpriteList scratch;
        CSprite* added = AddSprite(scratch, *world.m_Frames, random, Layout::Scattered, 5000 + world.m_Added++);
        scratch.Detach(added);
        other.InsertAtFront(added);
        break;
    }
    default: // nothing
        break;
    }
}

TEST(SpriteBoxGrid, TheOverlapPassMeetsWhatTheEveryPairPassMeetsWhileHandlersChangeTheWorld) {
    CFrames frames;
    for (const LayoutCase& layout : kLayouts) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            for (bool self : {false, true}) {
                SCOPED_TRACE(std::string(layout.m_Name) + ", seed " + std::to_string(seed) +
                             (self ? ", one list with itself" : ", two lists"));
                std::vector<Met> runs[2];
                for (int run = 0; run < 2; ++run) {
                    CWorld world;
                    world.m_Frames = &frames;
                    world.m_Self = self;
                    world.m_Random = CTestRandom(seed + 100);
                    CTestRandom random(seed);
                    const int count = std::min(layout.m_Count, 80);
                    for (int i = 0; i < count; ++i)
                        AddSprite(world.m_List, frames, random, layout.m_Layout, i);
                    for (int i = 0; i < count; ++i)
                        AddSprite(world.m_Others, frames, random, layout.m_Layout, 1000 + i);
                    CSpriteList& other = self ? world.m_List : world.m_Others;
                    g_World = &world;
                    g_Met.clear();
                    if (run == 0)
                        world.m_List.CollideWith(ChangeTheWorld, 0, &other, ChangeTheWorld, 1);
                    else
                        CollideEveryPair(world.m_List, other, self, ChangeTheWorld, ChangeTheWorld);
                    g_World = nullptr;
                    runs[run] = g_Met;
                }
                EXPECT_TRUE(runs[0] == runs[1]) << runs[0].size() << " handler calls against " << runs[1].size();
            }
        }
    }
}

// A handler that deletes sprites of both lists: the pass never touches them again (run under AddressSanitizer)
// and goes on with the rest in order.
void DeleteWhatItMeets(CSprite* a, CSprite* b, int data) {
    RecordMet(a, b, data);
    if (static_cast<CNumberedSprite*>(a)->m_Number == 0)
        delete a;
    else if (static_cast<CNumberedSprite*>(b)->m_Number == 1000)
        delete b;
}

TEST(SpriteBoxGrid, TheOverlapPassLeavesSpritesThatItsHandlersDelete) {
    CFrames frames;
    CTestRandom random(7);
    CSpriteList list;
    CSpriteList others;
    for (int i = 0; i < 3; ++i) {
        AddSprite(list, frames, random, Layout::Scattered, i)->SetPosition(100.0f, 100.0f);
        AddSprite(others, frames, random, Layout::Scattered, 1000 + i)->SetPosition(100.0f, 100.0f);
    }
    for (size_t i = 0; i < 3; ++i) {
        auto* a = static_cast<CNumberedSprite*>(list.GetAt(i));
        auto* b = static_cast<CNumberedSprite*>(others.GetAt(i));
        a->m_Frame = b->m_Frame = frames.m_Frames[2].get();
        a->m_Flags = b->m_Flags = kSpriteVisible | kSpriteCollidable;
    }
    g_Met.clear();
    EXPECT_TRUE(list.CollideWith(DeleteWhatItMeets, 0, &others, nullptr, 0));
    // Sprite 0 goes at its first meeting, and sprite 1000 at its next.
    const std::vector<Met> expected = {{0, 1000, 0}, {1, 1000, 0}, {1, 1001, 0},
                                       {1, 1002, 0}, {2, 1001, 0}, {2, 1002, 0}};
    EXPECT_TRUE(g_Met == expected) << g_Met.size();
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(others.GetCount(), 2u);
}

} // namespace
