// A short game on the playfield without a display: the mouse steers the ship under a falling ball, which bounces
// off the ship into a row of bricks and back, again and again, through the playfield's own step and collision
// passes.
#include "game/play/ship/PlayerAI.h"

#include "engine/app/Mouse.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/SpriteLayer.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A brick that nothing breaks, with a box outline, that counts the hits it takes.
class CShipPlayBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Ship Play Brick"); }
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
    const CPolygon2D* GetCollisionPolygon(CSprite*) override { return &m_Box; }
    int32_t TakeHit(CHitterOfBricks*, const CFPoint&) override {
        ++m_Hits;
        return kHitNoEffect;
    }

    CPolygon2D m_Box;
    int m_Hits = 0;
};

class ShipPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test pictures are compared pixel by pixel only untransformed.
        SetUseTransformedFrames(false);
        static const int s_Style =
            GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("Ship Play Test"));
        m_Style = s_Style;
    }
    void TearDown() override { SetUseTransformedFrames(true); }

    CShipPlayBrick* AddBrick(float x, float y, float halfWidth, float halfHeight) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(x, y);
        sprite->AddLayerForSequence(GetSequenceList().GetAt(GetSequenceList().Find("RS Normal Shield")), 0);
        auto* brick = new CShipPlayBrick;
        const CFPoint corners[] = {{-halfWidth, -halfHeight},
                                   {halfWidth, -halfHeight},
                                   {halfWidth, halfHeight},
                                   {-halfWidth, halfHeight},
                                   {-halfWidth, -halfHeight}};
        brick->m_Box.SetPoints(corners, 5);
        brick->m_StyleSheetIndex = m_Style;
        sprite->AddAI(brick);
        brick->m_pSprite = sprite;
        m_World.m_Playfield.GetBricks().Append(sprite);
        return brick;
    }

    CBallTestWorld m_World;
    CTestShipInput m_Input;
    int m_Style = 0;
};

TEST_F(ShipPlayTest, MouseDrivesTheShipAndTheBallBouncesBetweenShipAndBricks) {
    CShipPlayBrick* left = AddBrick(150.0f, 120.0f, 130.0f, 20.0f);
    CShipPlayBrick* right = AddBrick(470.0f, 120.0f, 130.0f, 20.0f);
    // The test shield is only 12 px high: the ship stands where its top meets balls above the side zone (y 546).
    CLayeredSprite* ship = m_World.AddShip(300.0f, 540.0f, &m_Input);
    CSpritePointer ball(m_World.AddBall(250.0f, 300.0f, 0.8f, 3.0f));

    int shipBounces = 0;
    float lastVy = ball->m_Velocity.y;
    int steps = 0;
    CFPoint lastPosition;
    for (; steps < 60 * 40 && ball.Get() != nullptr && !ball->IsDead(); ++steps) {
        lastPosition = ball->m_Position;
        // The player keeps the ship under the ball, a little to its left.
        const int pointer = static_cast<int>(std::lround((ball->m_Position.x - 35.0f - 6.0f) / 567.0f * 800.0f));
        GetMouse().OnMove(pointer, 300);
        m_World.m_Playfield.Update(0.016666668f);
        const float expectedX =
            static_cast<float>(std::lround(std::clamp(pointer / 800.0f, 0.0f, 1.0f) * 567.0f) + kShipMinX);
        ASSERT_FLOAT_EQ(ship->m_Position.x, expectedX) << "step " << steps;
        if (ball.Get() == nullptr)
            break;
        if (lastVy > 0.0f && ball->m_Velocity.y < 0.0f && ball->m_Position.y > 430.0f)
            ++shipBounces;
        lastVy = ball->m_Velocity.y;
    }
    ASSERT_NE(ball.Get(), nullptr) << "lost at step " << steps << " at " << lastPosition.x << ", " << lastPosition.y;
    EXPECT_FALSE(ball->IsDead()) << "the ship kept the ball in play";
    EXPECT_GE(shipBounces, 3);
    EXPECT_GE(left->m_Hits + right->m_Hits, 3);
    EXPECT_GE(m_World.m_Playfield.m_ShipHits, 3u);
    EXPECT_GT(GetBallAI(ball)->m_Speed, 3.0f);
}

} // namespace

IMPLEMENT_CLASS_INFO(CShipPlayBrick, CBrickBase::SGetClassInfo(), 1.0f, false, nullptr);
