// Balls against bricks that movement plug-ins carry: whatever the speeds of the brick and the ball, head on, from
// behind or at an angle, the ball meets the moving brick and never comes out on its far side. Also a ball hitting a
// brick with the speed-up plug-in.
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/SpriteList.h"
#include "game/plugins/BrickPlugInMove.h"
#include "game/plugins/BrickPlugInMoveAlongPath.h"
#include "game/script/Expression.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

void RegisterTestUILayout() {
    CTestUILayout::SGetClassInfo()->AddProperty(new CIntProperty("Kids Bumper Thickness",
                                                                 PROPERTY_MEMBER(CTestUILayout, m_KidsBumperThickness),
                                                                 kPropertyNormal, 0, nullptr, 0, 0));
}

} // namespace

IMPLEMENT_CLASS_INFO(CTestUILayout, CObject::SGetClassInfo(), 1.0f, false, RegisterTestUILayout);

namespace {

class BallsOnMovingBricksTest : public ::testing::Test {
protected:
    CPlayfield& Field() { return m_World->m_Playfield; }

    // A brick that balls cannot break, colliding as a 40 x 22 box, centred at the point and carried along the
    // angle (degrees) at the speed (pixels per step).
    // A brick that balls cannot break, colliding as a 40 x 22 box, standing at the point.
    CSprite* SteelBrick(float x, float y) {
        static const int s_Style = [] {
            auto* style = new CBrickStyleSheetNearlyIndestructible;
            const float corners[4][2] = {{-20.0f, -11.0f}, {20.0f, -11.0f}, {20.0f, 11.0f}, {-20.0f, 11.0f}};
            for (const auto& corner : corners)
                style->m_CollisionPoly.SetPoint(corner[0], corner[1], -1);
            style->m_CollisionPoly.Close();
            return GetBrickStyleSheetArray().AddObject(style, CJString("Moving Brick Steel"));
        }();
        const CFPoint centre(x, y);
        CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, s_Style, kNewBrick, nullptr, &centre);
        Field().GetBricks().Append(sprite);
        return sprite;
    }

    CSprite* MovingBrick(float x, float y, float angle, float pixelsPerStep) {
        CSprite* sprite = SteelBrick(x, y);
        auto* mover = new CBrickPlugInMoveInDirection;
        delete mover->m_pAngle;
        mover->m_pAngle = new CExpressionNumber(angle);
        delete mover->m_pSpeed;
        mover->m_pSpeed = new CExpressionNumber(pixelsPerStep * 60.0f);
        delete mover->m_pStopAfter;
        mover->m_pStopAfter = nullptr;
        GetBrickOfSprite(sprite)->GetPlugIns().AddPlugIn(mover);
        return sprite;
    }

    // A fresh world per case: a lost ball leaves its playfield between rounds.
    std::unique_ptr<CBallTestWorld> m_World;
};

} // namespace

TEST_F(BallsOnMovingBricksTest, ABallNeverComesOutOnTheFarSideOfAMovingBrick) {
    struct Case {
        const char* what;
        CFPoint brickStart;
        float brickAngle, brickSpeed;
        CFPoint ballStart, ballVelocity;
        // +1: the ball starts below the brick and must stay below it; -1: above.
        float side;
    } cases[] = {
        // Twelve steps each: a ball squeezed between a wall and a brick that nothing stops has nowhere to go.
        {"head on, slow brick, fast ball", {300, 200}, 90.0f, 2.0f, {300, 420}, {0, -20}, 1.0f},
        {"head on, fast brick, fast ball", {300, 200}, 90.0f, 30.0f, {300, 460}, {0, -20}, 1.0f},
        {"head on, very fast brick, slow ball", {300, 100}, 90.0f, 45.0f, {300, 500}, {0, -3}, 1.0f},
        {"brick overtakes a slower ball", {300, 560}, 270.0f, 30.0f, {300, 450}, {0, -2}, -1.0f},
        {"brick overtakes a fast ball", {300, 560}, 270.0f, 35.0f, {300, 480}, {0, -15}, -1.0f},
        {"diagonal brick, diagonal ball", {250, 200}, 60.0f, 25.0f, {345, 450}, {-4, -18}, 1.0f},
        {"brick falls on a ball going its way", {300, 200}, 90.0f, 30.0f, {300, 260}, {0, 5}, 1.0f},
    };
    for (const Case& c : cases) {
        m_World = std::make_unique<CBallTestWorld>();
        CSpritePointer brick(MovingBrick(c.brickStart.x, c.brickStart.y, c.brickAngle, c.brickSpeed));
        CSpritePointer ball(m_World->AddBall(c.ballStart.x, c.ballStart.y, c.ballVelocity.x, c.ballVelocity.y));
        bool met = false;
        for (int step = 0; step < 12 && ball.Get() != nullptr && brick.Get() != nullptr && !brick->IsDead(); ++step) {
            Field().Update(1.0f / 60.0f);
            if (ball.Get() == nullptr || brick.Get() == nullptr || brick->IsDead())
                break;
            const float gap = (ball->m_Position.y - brick->m_Position.y) * c.side;
            ASSERT_GT(gap, 0.0f) << c.what << " at step " << step;
            if (ball->m_Velocity.y * c.side > 0.0f)
                met = true;
        }
        EXPECT_TRUE(met) << c.what << ": the ball was turned away by the brick";
        m_World.reset();
    }
}

TEST_F(BallsOnMovingBricksTest, ABallHittingASpeedUpBrickIsSpedUpAndLosesItsTrail) {
    m_World = std::make_unique<CBallTestWorld>();
    // The overlay sequence defaults to the list's empty entry, as the game data has it.
    if (GetSequenceList().Find("!None") == -1)
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
    CSprite* brick = SteelBrick(300.0f, 200.0f);
    auto* speedUp = new CBrickPlugInSpeedUp;
    speedUp->m_SpeedMultiplier = 1.5f;
    speedUp->m_SpeedBoostTime = 2.5f;
    GetBrickOfSprite(brick)->GetPlugIns().AddPlugIn(speedUp);
    CSprite* ball = m_World->AddBall(300.0f, 300.0f, 0.0f, -6.0f);
    CBallAI* ai = GetBallAI(ball);
    ai->SetTrailParticles(3, 500);
    for (int step = 0; step < 30 && ai->m_SpeedChangeLength == 0; ++step)
        Field().Update(1.0f / 60.0f);
    EXPECT_EQ(ai->m_SpeedChangeLength, 120) << "two whole seconds";
    EXPECT_FLOAT_EQ(ai->m_SpeedChangeFactor, 1.5f);
    EXPECT_EQ(ai->m_TrailGenerator, 0) << "no trail generator takes the ball's trail away";
    EXPECT_EQ(ai->m_TrailFrames, 0);
    EXPECT_GT(ball->m_Velocity.y, 0.0f) << "the hit goes on to the brick: the ball bounces";
    m_World.reset();
}
