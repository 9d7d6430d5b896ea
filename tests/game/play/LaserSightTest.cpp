// The laser sight on a ball above a real ship: no line on a rising ball, a path down to the ship and back up, no
// line when the path needs more wall bounces than it may take, and the pruning of the less useful sights.
#include "game/play/PowerUpLaserSight.h"

#include "game/play/BallEffects.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

namespace {

class LaserSightTest : public ::testing::Test {
protected:
    LaserSightTest() {
        // The test shield is 12 px high: the ship stands a little higher than in play to be met above y 546.
        m_Ship = m_World.AddShip(300.0f, 550.0f, &m_Input, 0);
        m_Target.AllocateAndBuildRows(640, 600, 32);
        CPowerUpLaserSight::StartNewFrame();
        CPowerUpLaserSight::StartNewFrame();
    }

    // A ball of player 0 with a fully faded-in sight.
    CPowerUpLaserSight* BallWithSight(float x, float y, float vx, float vy) {
        CLayeredSprite* ball = m_World.AddBall(x, y, vx, vy);
        GetBallAI(ball)->m_Owner = 0;
        // Unturned, so that the ship sweep's pixel test reads the test picture itself.
        ball->GetLayer(0)->m_Angle = 0.0f;
        auto* sight = new CPowerUpLaserSight;
        sight->m_DrawSingleLineLaser = true;
        GetBallAI(ball)->AddPlugIn(sight, false, true);
        sight->Start(0);
        sight->m_Timer = 0.0f;
        return sight;
    }

    CBallTestWorld m_World;
    CTestShipInput m_Input;
    CLayeredSprite* m_Ship = nullptr;
    CFrame m_Target;
};

} // namespace

TEST_F(LaserSightTest, ARisingBallShowsNoLineAndWaitsTheFullDelayAgain) {
    CPowerUpLaserSight* sight = BallWithSight(300.0f, 300.0f, 0.0f, -4.0f);
    EXPECT_TRUE(sight->IsVisible());
    sight->DrawUnderlay(&m_Target);
    EXPECT_FALSE(sight->WasDrawn());
    EXPECT_FALSE(sight->IsVisible());
    EXPECT_FLOAT_EQ(sight->m_Timer, 1.0f);
    EXPECT_FALSE(IsAimLineVisible(sight->GetBall())) << "the ball's random turns are back";
}

TEST_F(LaserSightTest, AFallingBallAboveItsShipShowsThePathDownAndBackUp) {
    CPowerUpLaserSight* sight = BallWithSight(300.0f, 300.0f, 0.0f, 4.0f);
    sight->DrawUnderlay(&m_Target);
    ASSERT_TRUE(sight->WasDrawn());
    const CDynamicArray<CFPoint>& points = sight->GetTracedPoints();
    ASSERT_EQ(points.GetCount(), 3u);
    EXPECT_FLOAT_EQ(points[1].x, 300.0f);
    EXPECT_GT(points[1].y, 500.0f);
    EXPECT_LT(points[1].y, 560.0f);
    EXPECT_FLOAT_EQ(points[2].x, 300.0f) << "straight up from the ship's centre";
    EXPECT_FLOAT_EQ(points[2].y, 21.0f - 50.0f);
    EXPECT_EQ(CPowerUpLaserSight::GetBestSight(false), sight);
    EXPECT_TRUE(IsAimLineVisible(sight->GetBall()));
}

TEST_F(LaserSightTest, APathThatNeedsSixWallBouncesShowsNoLine) {
    struct Case {
        float slope;
        bool drawn;
    };
    for (const Case& c : {Case{0.1f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.slope);
        CPowerUpLaserSight* sight = BallWithSight(300.0f, 100.0f, 4.0f, 4.0f * c.slope);
        sight->DrawUnderlay(&m_Target);
        EXPECT_EQ(sight->WasDrawn(), c.drawn);
        EXPECT_EQ(sight->IsVisible(), c.drawn);
        m_World.m_Playfield.GetBalls().DeleteAll();
    }
}

TEST_F(LaserSightTest, OnlyTheMostUsefulSightsStay) {
    CPowerUpLaserSight* onTarget = BallWithSight(300.0f, 300.0f, 0.0f, 4.0f);
    CPowerUpLaserSight* left = BallWithSight(100.0f, 300.0f, 0.0f, 4.0f);
    CPowerUpLaserSight* right = BallWithSight(500.0f, 300.0f, 0.0f, 4.0f);
    for (CPowerUpLaserSight* sight : {onTarget, left, right})
        sight->DrawUnderlay(&m_Target);
    EXPECT_TRUE(left->IsVisible()) << "nothing is pruned in the first frame";
    CPowerUpLaserSight::StartNewFrame();
    EXPECT_EQ(CPowerUpLaserSight::GetSightsDrawn(true), 3);
    EXPECT_EQ(CPowerUpLaserSight::GetBestSight(true), onTarget);
    for (CPowerUpLaserSight* sight : {onTarget, left, right})
        sight->DrawUnderlay(&m_Target);
    EXPECT_TRUE(onTarget->IsVisible());
    EXPECT_FALSE(left->IsVisible());
    EXPECT_FALSE(right->IsVisible());
}

TEST_F(LaserSightTest, ClippingKeepsTheSegmentInsideTheBox) {
    struct Case {
        CFPoint a, b;
        bool inside;
        CFPoint end;
    };
    const Case cases[] = {
        {{50, 50}, {150, 50}, true, {100, 50}},
        {{50, 50}, {50, 500}, true, {50, 100}},
        {{200, 50}, {300, 50}, false, {}},
    };
    for (const Case& c : cases) {
        CFPoint a = c.a;
        CFPoint b = c.b;
        EXPECT_EQ(ClipSegmentToBox(a, b, 0.0f, 0.0f, 100.0f, 100.0f), c.inside);
        if (c.inside) {
            EXPECT_FLOAT_EQ(b.x, c.end.x);
            EXPECT_FLOAT_EQ(b.y, c.end.y);
        }
    }
}
