// Tests of the sprite list passes: the update pass with insertions and deferred deletion, the collision response,
// the swept pass (earliest contact, list order on ties, skipped jumps, abandoned moves, which sprite gets the
// handler), sprites deleted by contact handlers, which must never be touched again (run under AddressSanitizer), and
// the pass over all movers that moves each as sweeping it alone does.
#include "game/play/SpriteList.h"

#include "engine/frames/Frame.h"
#include "game/play/LayeredSprite.h"
#include "tests/game/play/SpriteTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct HandlerCall {
    CSprite* mover;
    CSprite* other;
    int passThrough;
};
std::vector<HandlerCall> g_Calls;
std::function<void(CSprite*, CSprite*, int)> g_OnContact;

void RecordContact(CSprite* mover, CSprite* other, int passThrough, CSpriteContact*) {
    g_Calls.push_back({mover, other, passThrough});
    if (g_OnContact)
        g_OnContact(mover, other, passThrough);
}

class SpriteListSweep : public ::testing::Test {
protected:
    void SetUp() override {
        g_Calls.clear();
        g_OnContact = nullptr;
    }
    void TearDown() override { g_OnContact = nullptr; }

    // A 4 x 4 ball moving from `from` to `to` this step with the velocity of that move.
    CTestMovingSprite* AddBall(CFPoint from, CFPoint to) {
        auto* ball = MakeBoxSprite<CTestMovingSprite>(0, 0, 2, 2);
        ball->MoveFromTo(from, to);
        ball->m_Velocity = CFPoint(to.x - from.x, to.y - from.y);
        m_Balls.Append(ball);
        return ball;
    }
    CSprite* AddBrick(float x, float y, float halfWidth = 5, float halfHeight = 5) {
        CSprite* brick = MakeBoxSprite(x, y, halfWidth, halfHeight);
        m_Bricks.Append(brick);
        return brick;
    }

    CSpriteList m_Bricks;
    CSpriteList m_Balls;
};

} // namespace

TEST(SpriteList, InsertingBeforeTheCurrentSpriteUpdatesNobodyTwice) {
    CSpriteList list;
    std::vector<CSprite*> sprites;
    for (int i = 0; i < 3; ++i) {
        sprites.push_back(MakeBoxSprite(float(i), 0, 1, 1));
        list.Append(sprites.back());
    }
    CSprite* inserted = nullptr;
    TestAIOf(sprites[1])->m_OnUpdate = [&](CSprite*) {
        if (!inserted) {
            inserted = MakeBoxSprite(-1, 0, 1, 1);
            list.InsertAtFront(inserted);
            list.Append(MakeBoxSprite(9, 0, 1, 1)); // added behind: updated in this pass
        }
    };
    list.UpdateAll();
    ASSERT_EQ(list.GetCount(), 5u);
    for (CSprite* sprite : sprites)
        EXPECT_EQ(TestAIOf(sprite)->m_Updates, 1);
    EXPECT_EQ(TestAIOf(inserted)->m_Updates, 0);
    EXPECT_EQ(TestAIOf(list.GetAt(4))->m_Updates, 1);
}

// The draw pass reads ahead in the list (the sprites, their behaviours and layers, as hints to the cache): every
// sprite is still drawn once, in list order, layered and plain ones alike, while the draws themselves detach and
// delete sprites just ahead (which leaves holes the look-ahead meets) and append new ones (which it must reach too).
// Under AddressSanitizer a read of a deleted sprite fails the test.
TEST(SpriteList, TheDrawPassDrawsEverySpriteOnceInListOrderWhileTheDrawsChangeTheListAhead) {
    class CRecordingAI : public CTestAI {
    public:
        CRecordingAI(int id, std::vector<int>& order) : m_Id(id), m_Order(order) {}
        void DrawOnFrame(CSprite*, CFrameInterface*) override {
            m_Order.push_back(m_Id);
            if (m_OnDraw)
                m_OnDraw();
        }
        int m_Id;
        std::vector<int>& m_Order;
        std::function<void()> m_OnDraw;
    };
    std::vector<int> order;
    CSpriteList list;
    std::vector<CSprite*> sprites;
    std::vector<CRecordingAI*> behaviours;
    auto add = [&](int id) {
        CSprite* sprite = nullptr;
        if (id % 3 != 2) {
            auto* layered = new CLayeredSprite;
            for (int layer = 0; layer <= id % 3; ++layer)
                layered->AddLayer(nullptr);
            sprite = layered;
        } else {
            sprite = new CSprite;
        }
        sprite->SetPosition(static_cast<float>(id), 10.0f);
        auto* ai = new CRecordingAI(id, order);
        sprite->AddAI(ai);
        list.Append(sprite);
        sprites.push_back(sprite);
        behaviours.push_back(ai);
    };
    for (int id = 0; id < 40; ++id)
        add(id);
    auto remove = [&](int id) {
        ASSERT_TRUE(list.Detach(sprites[static_cast<size_t>(id)]));
        delete sprites[static_cast<size_t>(id)];
    };
    behaviours[5]->m_OnDraw = [&] { remove(6); };
    behaviours[10]->m_OnDraw = [&] {
        remove(13);
        remove(14);
        remove(18);
    };
    behaviours[30]->m_OnDraw = [&] {
        add(40);
        add(41);
        remove(31);
    };
    behaviours[39]->m_OnDraw = [&] { add(42); };
    list.DrawAll(nullptr);
    std::vector<int> want;
    for (int id = 0; id <= 42; ++id)
        if (id != 6 && id != 13 && id != 14 && id != 18 && id != 31)
            want.push_back(id);
    EXPECT_EQ(order, want);
    EXPECT_EQ(list.GetCount(), want.size()) << "the holes are closed after the pass";
}

TEST(SpriteList, DeadSpritesAreUpdatedAndDeletedAfterThePass) {
    CSpriteList list;
    CSprite* killer = MakeBoxSprite(0, 0, 1, 1);
    CSprite* victim = MakeBoxSprite(1, 0, 1, 1);
    CSprite* survivor = MakeBoxSprite(2, 0, 1, 1);
    list.Append(killer);
    list.Append(victim);
    list.Append(survivor);
    CSpritePointer watch(victim);
    int victimUpdates = 0;
    TestAIOf(killer)->m_OnUpdate = [&](CSprite*) { victim->Kill(); };
    TestAIOf(victim)->m_OnUpdate = [&](CSprite*) { ++victimUpdates; };
    list.UpdateAll();
    EXPECT_EQ(victimUpdates, 1);
    EXPECT_EQ(watch.Get(), nullptr); // deleted, and the self-nulling pointer knows
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetAt(0), killer);
    EXPECT_EQ(list.GetAt(1), survivor);
}

TEST(SpriteList, ApplyCollisionResponseTable) {
    struct Case {
        const char* what;
        CFPoint v, n;
        float restitution, threshold, friction, minimum;
        CFPoint expected;
    } cases[] = {
        {"reflected", {3, 4}, {0, -1}, 1, 0.1f, 0, 0.1f, {3, -4}},
        {"moving away: unchanged", {3, -4}, {0, -1}, 1, 0.1f, 0, 0.1f, {3, -4}},
        {"graze below the threshold slides", {3, 0.05f}, {0, -1}, 1, 0.1f, 0, 0.1f, {3, 0}},
        {"graze at the threshold slides", {3, 0.1f}, {0, -1}, 1, 0.1f, 0, 0.1f, {3, 0}},
        {"half restitution", {0, 4}, {0, -1}, 0.5f, 0.1f, 0, 0.1f, {0, -2}},
        {"friction on the tangent", {4, 2}, {0, -1}, 1, 0.1f, 0.25f, 0.1f, {3, -2}},
        {"slow tangent stops", {0.05f, 2}, {0, -1}, 1, 0.1f, 0, 0.1f, {0, -2}},
        {"diagonal wall", {2, 0}, {-0.70710678f, 0.70710678f}, 1, 0.1f, 0, 0.1f, {0, 2}},
    };
    for (const Case& c : cases) {
        CFPoint v = c.v;
        ApplyCollisionResponse(v, c.n, c.restitution, c.threshold, c.friction, c.minimum);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.what;
    }
}

TEST_F(SpriteListSweep, BallBouncesOffABrickAndKeepsTheRestOfItsMotion) {
    CSprite* brick = AddBrick(30, 0);
    CTestMovingSprite* ball = AddBall(CFPoint(0, 0), CFPoint(40, 0));
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].other, brick);
    EXPECT_EQ(g_Calls[0].passThrough, 0);
    // Contact at x 22 (the outlines one pixel apart), then the remaining 18 pixels go back.
    EXPECT_NEAR(ball->m_Position.x, 22.0f - 18.0f, 1e-3);
    EXPECT_NEAR(ball->m_Velocity.x, -40.0f, 1e-4);
    EXPECT_EQ(ball->m_X, 4);
}

TEST_F(SpriteListSweep, EarliestContactWinsAndListOrderBreaksTies) {
    // Two bricks stacked, both met at the same time: the one earlier in the list is hit.
    CSprite* lower = AddBrick(30, 5);
    CSprite* upper = AddBrick(30, -5);
    AddBall(CFPoint(0, 0), CFPoint(40, 0));
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].other, lower);
    (void)upper;

    // A nearer brick later in the list wins over a farther one earlier in it.
    CSpriteList bricks;
    CSprite* far = MakeBoxSprite(60, 0, 5, 5);
    CSprite* near = MakeBoxSprite(30, 0, 5, 5);
    bricks.Append(far);
    bricks.Append(near);
    CSpriteList balls;
    auto* ball = MakeBoxSprite<CTestMovingSprite>(0, 0, 2, 2);
    ball->MoveFromTo(CFPoint(0, 0), CFPoint(80, 0));
    balls.Append(ball);
    g_Calls.clear();
    bricks.SweepEachAgainst(RecordContact, &balls);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].other, near);
}

TEST_F(SpriteListSweep, ObstacleThatJumpedFourHundredPixelsIsSkipped) {
    // The obstacle moves almost as fast as the ball, so their relative motion meets unless the jump is skipped.
    auto* runner = MakeBoxSprite<CTestMovingSprite>(0, 0, 5, 5);
    runner->MoveFromTo(CFPoint(30, 0), CFPoint(430, 0));
    m_Bricks.Append(runner);
    CTestMovingSprite* ball = AddBall(CFPoint(0, 0), CFPoint(440, 0));
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_FLOAT_EQ(ball->m_Position.x, 440.0f);

    runner->MoveFromTo(CFPoint(30, 0), CFPoint(429, 0));
    ball->MoveFromTo(CFPoint(0, 0), CFPoint(440, 0));
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].other, runner);
}

TEST_F(SpriteListSweep, FiveContactsLeaveTheBallWhereItStartedWithItsVelocityReflected) {
    // A corridor barely wider than the ball: a long diagonal move bounces more than five times.
    AddBrick(-20, 0, 10, 200);
    AddBrick(16, 0, 10, 200);
    CTestMovingSprite* ball = AddBall(CFPoint(-2, 0), CFPoint(298, 20));
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    EXPECT_FLOAT_EQ(ball->m_Position.x, -2.0f);
    EXPECT_FLOAT_EQ(ball->m_Position.y, 0.0f);
    EXPECT_NEAR(ball->m_Velocity.x, -300.0f, 1e-3); // reflected five times
    EXPECT_NEAR(ball->m_Velocity.y, 20.0f, 1e-3);
    EXPECT_EQ(g_Calls.size(), 1u);
}

TEST_F(SpriteListSweep, OnlyTheLastSpriteHitGetsTheHandler) {
    CSprite* right = AddBrick(30, 0);
    CSprite* left = AddBrick(-10, 0);
    CTestMovingSprite* ball = AddBall(CFPoint(10, 0), CFPoint(60, 0));
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    // The ball meets the right brick, comes back and meets the left one within the same move.
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].other, left);
    EXPECT_GT(ball->m_Velocity.x, 0.0f);
    (void)right;
}

TEST_F(SpriteListSweep, PassThroughBrickIsReportedAndDoesNotStopTheBall) {
    CSprite* ghost = AddBrick(30, 0);
    TestAIOf(ghost)->m_PassThrough = false;
    CTestMovingSprite* ball = AddBall(CFPoint(0, 0), CFPoint(60, 0));
    TestAIOf(ball)->m_PassThrough = true;
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].other, ghost);
    EXPECT_EQ(g_Calls[0].passThrough, 1);
    EXPECT_FLOAT_EQ(ball->m_Position.x, 60.0f);
}

TEST_F(SpriteListSweep, SpritesDeletedByContactHandlersAreNeverTouchedAgain) {
    // The ball destroys the brick it hits, which destroys its neighbour; a second ball follows in the same pass.
    CSprite* brick = AddBrick(30, 0);
    CSprite* neighbour = AddBrick(30, 40);
    CSprite* third = AddBrick(30, 80);
    CSpritePointer brickAlive(brick);
    CSpritePointer neighbourAlive(neighbour);
    AddBall(CFPoint(0, 0), CFPoint(40, 0));
    CTestMovingSprite* second = AddBall(CFPoint(0, 40), CFPoint(40, 40));
    g_OnContact = [&](CSprite*, CSprite* other, int) {
        if (other == brick) {
            delete neighbour;
            delete brick;
        }
    };
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    EXPECT_EQ(brickAlive.Get(), nullptr);
    EXPECT_EQ(neighbourAlive.Get(), nullptr);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_FLOAT_EQ(second->m_Position.x, 40.0f); // the neighbour was gone before the second ball moved
    ASSERT_EQ(m_Bricks.GetCount(), 1u);
    EXPECT_EQ(m_Bricks.GetAt(0), third);

    // A pass-through handler that deletes the ball itself and the brick it would stop at.
    CSprite* ghost = AddBrick(100, 200);
    CSprite* wall = AddBrick(120, 200);
    TestAIOf(ghost)->m_Outline = MakeTestBox(-5, -5, 5, 5);
    CTestMovingSprite* ball = AddBall(CFPoint(60, 200), CFPoint(160, 200));
    TestAIOf(ball)->m_PassThrough = true;
    CSpritePointer ballAlive(ball);
    g_Calls.clear();
    g_OnContact = [&](CSprite* mover, CSprite*, int passThrough) {
        if (passThrough) {
            delete wall;
            delete mover;
        }
    };
    m_Bricks.SweepEachAgainst(RecordContact, &m_Balls);
    EXPECT_EQ(ballAlive.Get(), nullptr);
    EXPECT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(m_Balls.IndexOf(second), 1);
    EXPECT_EQ(m_Bricks.IndexOf(wall), -1);
}

namespace {
int g_Pairs = 0;
void CountPair(CSprite*, CSprite*, int) {
    ++g_Pairs;
}
void DeleteBoth(CSprite* a, CSprite* b, int) {
    ++g_Pairs;
    delete a;
    delete b;
}
} // namespace

TEST(SpriteList, PolygonPassAndDeletingHandlers) {
    CSpriteList bricks;
    CSpriteList ships;
    bricks.Append(MakeBoxSprite(0, 0, 5, 5));
    bricks.Append(MakeBoxSprite(8, 0, 5, 5));
    bricks.Append(MakeBoxSprite(100, 0, 5, 5));
    CSprite* dead = MakeBoxSprite(0, 0, 5, 5);
    dead->Kill();
    bricks.Append(dead);
    ships.Append(MakeBoxSprite(4, 0, 2, 2));
    g_Pairs = 0;
    bricks.CollidePolygonsWithList(CountPair, &ships);
    EXPECT_EQ(g_Pairs, 2);
    g_Pairs = 0;
    bricks.CollidePolygonsWithList(DeleteBoth, &ships);
    EXPECT_EQ(g_Pairs, 1); // the ship went with the first brick it met
    EXPECT_EQ(ships.GetCount(), 0u);
    EXPECT_EQ(bricks.GetCount(), 3u);
}

// The polygon pass asks the other sprite for its polygon once and again after every handler: a handler that
// changes which polygon the sprite has (here a ship whose outline grows and shrinks at each contact) is met with the
// new one by the very next brick.
TEST(SpriteList, ThePolygonPassMeetsEachBrickWithThePolygonTheLastHandlerLeft) {
    class CTwoOutlinesAI : public CTestAI {
    public:
        const CPolygon2D* GetCollisionPolygon(CSprite*) override {
            ++m_Asked;
            return m_Large ? &m_LargeOutline : &m_SmallOutline;
        }
        CPolygon2D m_SmallOutline = MakeTestBox(-2, -2, 2, 2);
        CPolygon2D m_LargeOutline = MakeTestBox(-40, -40, 40, 40);
        bool m_Large = false;
        int m_Asked = 0;
    };
    CSpriteList bricks;
    CSpriteList ships;
    CSprite* small = MakeBoxSprite(0, 0, 5, 5);
    CSprite* largeOnly = MakeBoxSprite(30, 0, 5, 5);
    CSprite* neither = MakeBoxSprite(100, 0, 5, 5);
    CSprite* both = MakeBoxSprite(4, 0, 1, 1);
    for (CSprite* brick : {small, largeOnly, neither, both})
        bricks.Append(brick);
    auto* ship = new CSprite;
    ship->SetPosition(4, 0);
    auto* outlines = new CTwoOutlinesAI;
    ship->AddAI(outlines);
    ships.Append(ship);
    static std::vector<CSprite*> s_Met;
    static CTwoOutlinesAI* s_Outlines;
    s_Met.clear();
    s_Outlines = outlines;
    bricks.CollidePolygonsWithList(
        [](CSprite* brick, CSprite*, int) {
            s_Met.push_back(brick);
            s_Outlines->m_Large = !s_Outlines->m_Large;
        },
        &ships);
    EXPECT_EQ(s_Met, (std::vector<CSprite*>{small, largeOnly, both}));
    // With no handler called, the ship is asked once for the whole list.
    CSpriteList far;
    for (int i = 0; i < 50; ++i)
        far.Append(MakeBoxSprite(200.0f + static_cast<float>(i) * 20.0f, 0, 5, 5));
    outlines->m_Asked = 0;
    s_Met.clear();
    far.CollidePolygonsWithList([](CSprite* brick, CSprite*, int) { s_Met.push_back(brick); }, &ships);
    EXPECT_TRUE(s_Met.empty());
    EXPECT_EQ(outlines->m_Asked, 1);
}

namespace {
class CPictureSprite : public CSprite {
public:
    CFrame* GetCurrentFrame() const override { return m_Frame; }
    CFrame* m_Frame = nullptr;
};

std::vector<std::pair<CSprite*, CSprite*>> g_Pairs2;
void RecordPair(CSprite* a, CSprite* b, int) {
    g_Pairs2.emplace_back(a, b);
}
// A 32-bit picture of the size, every pixel opaque.
void MakeOpaque(CFrame& picture, int width, int height) {
    picture.AllocateAndBuildRows(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.GetRow(y)[x * 4 + 3] = 255;
}

int g_GroupSizes = 0;
void RecordGroup(CSprite*, CSpriteList* group, int) {
    g_GroupSizes = g_GroupSizes * 10 + static_cast<int>(group->GetCount());
}

// A sprite with a picture that keeps the position before its last move.
class CMovingPictureSprite : public CTestMovingSprite {
public:
    CFrame* GetCurrentFrame() const override { return m_Frame; }
    CFrame* m_Frame = nullptr;
};

std::vector<CSprite*> g_MetBelow;
void RecordMetBelow(CSprite*, CSpriteList* group, int) {
    for (size_t i = 0; i < group->GetCount(); ++i)
        g_MetBelow.push_back(group->GetAt(i));
}
} // namespace

// The pass that follows a sprite down onto the other list meets it where it first touches, and leaves it at the
// point just before. When that point lies below the line, the meeting is left to the overlap pass: the sprite stays
// where it first overlaps, and the handler is not called.
TEST(SpriteList, TheSweepDownLeavesAMeetingFromBelowTheLineToTheOverlapPass) {
    CFrame square;
    MakeOpaque(square, 10, 10);
    CFrame dot;
    MakeOpaque(dot, 4, 4);
    // The dot comes down a pixel at a time from y 0 to 12 onto the block's top row, y 10: it first overlaps at y 7.
    const struct {
        float lowest;
        bool met;
        float y;
    } cases[] = {{100.0f, true, 6.0f}, {6.0f, true, 6.0f}, {5.5f, false, 7.0f}, {-100.0f, false, 7.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lowest);
        CSpriteList obstacles;
        auto* block = new CPictureSprite;
        block->m_Frame = &square;
        block->SetPosition(0.0f, 10.0f);
        obstacles.Append(block);
        CSpriteList movers;
        auto* mover = new CMovingPictureSprite;
        mover->m_Frame = &dot;
        mover->MoveFromTo(CFPoint(2.0f, 0.0f), CFPoint(2.0f, 12.0f));
        mover->m_Velocity = CFPoint(0.0f, 12.0f);
        movers.Append(mover);
        g_MetBelow.clear();
        EXPECT_EQ(movers.SweepDownOnto(RecordMetBelow, 0, &obstacles, c.lowest), c.met);
        EXPECT_EQ(g_MetBelow, c.met ? std::vector<CSprite*>{block} : std::vector<CSprite*>{});
        EXPECT_FLOAT_EQ(mover->m_Position.x, 2.0f);
        EXPECT_FLOAT_EQ(mover->m_Position.y, c.y);
        EXPECT_FLOAT_EQ(mover->GetPreviousPosition().y, 6.0f);
        EXPECT_EQ(mover->Overlaps(block), !c.met);
    }
}

TEST(SpriteList, OverlapPassesVisitEachPairOnceWithinAList) {
    CFrame picture;
    MakeOpaque(picture, 10, 10);
    CSpriteList list;
    CPictureSprite* sprites[3];
    for (int i = 0; i < 3; ++i) {
        sprites[i] = new CPictureSprite;
        sprites[i]->m_Frame = &picture;
        sprites[i]->SetPosition(i * 6.0f, 0); // 0 meets 1, 1 meets 2, 0 and 2 are apart
        list.Append(sprites[i]);
    }
    g_Pairs2.clear();
    EXPECT_TRUE(list.CollideWith(RecordPair, 0, &list, RecordPair, 0));
    ASSERT_EQ(g_Pairs2.size(), 4u); // each overlapping pair once, both ways round
    EXPECT_TRUE(g_Pairs2[0].first == sprites[0] && g_Pairs2[0].second == sprites[1]);
    EXPECT_TRUE(g_Pairs2[1].first == sprites[1] && g_Pairs2[1].second == sprites[0]);
    EXPECT_TRUE(g_Pairs2[2].first == sprites[1] && g_Pairs2[2].second == sprites[2]);

    CSpriteList others;
    auto* wide = new CPictureSprite;
    CFrame wideFrame;
    MakeOpaque(wideFrame, 30, 10);
    wide->m_Frame = &wideFrame;
    others.Append(wide);
    g_GroupSizes = 0;
    EXPECT_TRUE(others.CollideGrouped(RecordGroup, 0, &list));
    EXPECT_EQ(g_GroupSizes, 3);     // one call with all three
    ASSERT_EQ(list.GetCount(), 3u); // the group did not take the sprites
    sprites[1]->SetVisible(false);
    g_Pairs2.clear();
    EXPECT_FALSE(list.CollideWith(RecordPair, 0, &list, nullptr, 0));
}

// The overlap pass leaves a pair out only where the boxes of the two do not meet. Among layered sprites of one to three
// layers (offset, some not collidable, some without a picture) mixed with plain ones, it finds exactly the pairs that
// asking every sprite of the one list about every sprite of the other finds, in the same order.
TEST(SpriteList, TheOverlapPassFindsWhatAskingEveryPairFindsAmongLayeredSprites) {
    CFrame square;
    MakeOpaque(square, 10, 10);
    CFrame bar;
    MakeOpaque(bar, 14, 3);
    CFrame probe;
    MakeOpaque(probe, 4, 4);
    CTestRandom random(20261216);
    for (int round = 0; round < 20; ++round) {
        CSpriteList probes;
        CSpriteList bricks;
        for (int i = 0; i < 60; ++i) {
            auto* sprite = new CPictureSprite;
            sprite->m_Frame = &probe;
            sprite->SetPosition(random.Float(0.0f, 160.0f), random.Float(0.0f, 160.0f));
            probes.Append(sprite);
        }
        for (int i = 0; i < 60; ++i) {
            if (random.Chance(16)) {
                auto* plain = new CPictureSprite;
                plain->m_Frame = random.Chance(50) ? &square : &bar;
                plain->SetPosition(random.Float(0.0f, 160.0f), random.Float(0.0f, 160.0f));
                bricks.Append(plain);
                continue;
            }
            auto* layered = new CLayeredSprite;
            const int layers = random.Int(1, 3);
            for (int l = 0; l < layers; ++l) {
                CSpriteLayer* layer = layered->GetLayer(layered->AddLayer(nullptr));
                const int picture = random.Int(0, 4);
                layer->m_FixedFrame = picture == 0 ? nullptr : picture < 3 ? &square : &bar;
                layer->SetOffset(random.Float(-20.0f, 20.0f), random.Float(-20.0f, 20.0f));
                if (random.Chance(25))
                    layer->m_Flags &= ~static_cast<uint32_t>(kSpriteCollidable);
            }
            layered->SetPosition(random.Float(0.0f, 160.0f), random.Float(0.0f, 160.0f));
            bricks.Append(layered);
        }
        std::vector<std::pair<CSprite*, CSprite*>> want;
        for (size_t a = 0; a < probes.GetCount(); ++a)
            for (size_t b = 0; b < bricks.GetCount(); ++b)
                if (probes.GetAt(a)->Overlaps(bricks.GetAt(b)))
                    want.emplace_back(probes.GetAt(a), bricks.GetAt(b));
        g_Pairs2.clear();
        probes.CollideWith(RecordPair, 0, &bricks, nullptr, 0);
        ASSERT_EQ(g_Pairs2, want) << "round " << round;
        // The other way round: the layered sprites ask about the probes.
        want.clear();
        for (size_t b = 0; b < bricks.GetCount(); ++b)
            for (size_t a = 0; a < probes.GetCount(); ++a)
                if (bricks.GetAt(b)->Overlaps(probes.GetAt(a)))
                    want.emplace_back(bricks.GetAt(b), probes.GetAt(a));
        g_Pairs2.clear();
        bricks.CollideWith(RecordPair, 0, &probes, nullptr, 0);
        ASSERT_EQ(g_Pairs2, want) << "round " << round << ", the other way round";
        EXPECT_FALSE(want.empty()) << "round " << round;
    }
}

namespace {

std::function<void(CSprite*, CSprite*)> g_OnPair;
void RecordPairAndAct(CSprite* a, CSprite* b, int) {
    g_Pairs2.emplace_back(a, b);
    if (g_OnPair)
        g_OnPair(a, b);
}

} // namespace

// A handler may move any sprite of the other list, also one whose box an earlier sprite of the pass already took: a
// later sprite meets a brick moved next to it, whether the handler placed it or wrote its whole-pixel place alone,
// and one that went by before does not. A pass whose handlers move nothing finds the same pairs again.
TEST(SpriteList, AnOverlapPassMeetsWhatAHandlerMovedNextToALaterSprite) {
    CFrame picture;
    MakeOpaque(picture, 10, 10);
    for (const bool placeAlone : {false, true}) {
        SCOPED_TRACE(placeAlone ? "whole-pixel place written" : "placed");
        CSpriteList balls;
        CSpriteList bricks;
        auto add = [&](CSpriteList& list, float x) {
            auto* sprite = new CPictureSprite;
            sprite->m_Frame = &picture;
            sprite->SetPosition(x, 0);
            list.Append(sprite);
            return sprite;
        };
        CSprite* ball0 = add(balls, 0);
        CSprite* ball1 = add(balls, 100);
        CSprite* ball2 = add(balls, 200);
        CSprite* brick0 = add(bricks, 102);
        CSprite* brick1 = add(bricks, 500);
        CSprite* brick2 = add(bricks, 600);
        add(bricks, 700);
        g_OnPair = [&](CSprite* a, CSprite*) {
            if (a != ball1)
                return;
            if (placeAlone) {
                brick1->m_X = 203;
                brick2->m_X = 4;
            } else {
                brick1->SetPosition(203, 0);
                brick2->SetPosition(4, 0);
            }
        };
        g_Pairs2.clear();
        EXPECT_TRUE(balls.CollideWith(RecordPairAndAct, 0, &bricks, nullptr, 0));
        g_OnPair = nullptr;
        EXPECT_EQ(g_Pairs2, (std::vector<std::pair<CSprite*, CSprite*>>{{ball1, brick0}, {ball2, brick1}}));

        // Nothing moves now: where the bricks went, each ball meets its own.
        g_Pairs2.clear();
        EXPECT_TRUE(balls.CollideWith(RecordPairAndAct, 0, &bricks, nullptr, 0));
        EXPECT_EQ(g_Pairs2,
                  (std::vector<std::pair<CSprite*, CSprite*>>{{ball0, brick2}, {ball1, brick0}, {ball2, brick1}}));
    }
}

namespace {

// A field of bricks (some moving in the step) and balls flying through it, the same for every seed.
struct CSweepField {
    CSpriteList m_Bricks;
    CSpriteList m_Balls;
    std::vector<std::pair<int, int>> m_Hits;

    explicit CSweepField(uint32_t seed) {
        auto random = [&seed](float low, float high) {
            seed = seed * 1664525u + 1013904223u;
            return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < 120; ++i) {
            auto* brick = MakeBoxSprite<CTestMovingSprite>(0, 0, random(4.0f, 20.0f), random(4.0f, 12.0f));
            const CFPoint at(random(0.0f, 400.0f), random(0.0f, 300.0f));
            const bool moves = random(0.0f, 1.0f) < 0.2f;
            brick->MoveFromTo(moves ? CFPoint(at.x + random(-8.0f, 8.0f), at.y + random(-8.0f, 8.0f)) : at, at);
            // Half the outlines have a key, so that their boxes are kept while no sprite changes.
            TestAIOf(brick)->m_Keyed = i % 2 == 0;
            m_Bricks.Append(brick);
        }
        for (int i = 0; i < 60; ++i) {
            auto* ball = MakeBoxSprite<CTestMovingSprite>(0, 0, 3, 3);
            const CFPoint from(random(0.0f, 400.0f), random(0.0f, 300.0f));
            const CFPoint to(from.x + random(-30.0f, 30.0f), from.y + random(-30.0f, 30.0f));
            ball->MoveFromTo(from, to);
            ball->m_Velocity = CFPoint(to.x - from.x, to.y - from.y);
            TestAIOf(ball)->m_PassThrough = i % 7 == 0;
            m_Balls.Append(ball);
        }
    }
};

CSweepField* g_Field = nullptr;
// How many bricks each solid hit throws: the one hit, and those after it in the list.
int g_ThrownPerHit = 1;
// Whether a ball passing through a brick throws bricks too, in the middle of its sweep.
bool g_ThrowOnPassThrough = false;
// Whether a solid hit kills bricks (the one hit, and one further on in the list) instead of throwing them.
bool g_KillOnHit = false;

// Records the hit and throws solid bricks elsewhere, so that later sweeps of the pass meet them where they went.
void KnockAside(CSprite* mover, CSprite* other, int passThrough, CSpriteContact*) {
    g_Field->m_Hits.emplace_back(g_Field->m_Balls.IndexOf(mover), g_Field->m_Bricks.IndexOf(other));
    const auto hits = static_cast<float>(g_Field->m_Hits.size());
    if (passThrough && !g_ThrowOnPassThrough)
        return;
    const size_t first = static_cast<size_t>(g_Field->m_Bricks.IndexOf(other));
    if (g_KillOnHit) {
        other->Kill();
        g_Field->m_Bricks.GetAt((first + g_Field->m_Hits.size() * 7) % g_Field->m_Bricks.GetCount())->Kill();
        return;
    }
    for (int k = 0; k < g_ThrownPerHit; ++k) {
        CSprite* brick = g_Field->m_Bricks.GetAt((first + static_cast<size_t>(k)) % g_Field->m_Bricks.GetCount());
        const float step = hits + static_cast<float>(k) * 0.37f;
        brick->SetPosition(std::fmod(step * 97.0f, 400.0f), std::fmod(step * 61.0f, 300.0f));
    }
}

} // namespace

// The pass over all movers keeps the obstacles' boxes between sweeps (brought up to date after each handler); it
// moves every ball as sweeping each one alone does, also when handlers move a brick or many bricks at a time, when
// a ball passing through a brick moves others in the middle of its sweep, and when handlers kill bricks (which the
// kept boxes do not count as a change: a dead brick is no obstacle).
TEST(SpriteList, ThePassMovesEveryBallAsSweepingItAloneDoes) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        g_ThrownPerHit = seed <= 10 ? 1 : 40;
        g_ThrowOnPassThrough = seed > 20;
        g_KillOnHit = seed > 30;
        CSweepField pass(seed);
        CSweepField alone(seed);
        g_Field = &pass;
        pass.m_Bricks.SweepEachAgainst(KnockAside, &pass.m_Balls);
        g_Field = &alone;
        for (size_t i = 0; i < alone.m_Balls.GetCount(); ++i) {
            CSpriteContact contact;
            alone.m_Bricks.MoveSprite(KnockAside, alone.m_Balls.GetAt(i), &contact);
        }
        g_Field = nullptr;
        g_ThrownPerHit = 1;
        g_ThrowOnPassThrough = false;
        g_KillOnHit = false;
        EXPECT_EQ(pass.m_Hits, alone.m_Hits) << "seed " << seed;
        EXPECT_GT(pass.m_Hits.size(), 5u);
        for (size_t i = 0; i < pass.m_Balls.GetCount(); ++i) {
            EXPECT_EQ(pass.m_Balls.GetAt(i)->m_Position.x, alone.m_Balls.GetAt(i)->m_Position.x) << seed << " " << i;
            EXPECT_EQ(pass.m_Balls.GetAt(i)->m_Position.y, alone.m_Balls.GetAt(i)->m_Position.y) << seed << " " << i;
            EXPECT_EQ(pass.m_Balls.GetAt(i)->m_Velocity.x, alone.m_Balls.GetAt(i)->m_Velocity.x) << seed << " " << i;
            EXPECT_EQ(pass.m_Balls.GetAt(i)->m_Velocity.y, alone.m_Balls.GetAt(i)->m_Velocity.y) << seed << " " << i;
        }
    }
}
