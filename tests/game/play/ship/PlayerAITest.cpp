// The player ship: mouse and joystick steering, the shield's lag, sway and sink, banking, catching, holding and
// launching, recall, the auto-launch of several-player games, and a held ball deleted under the ship.
#include "game/play/ship/PlayerAI.h"

#include "engine/app/Mouse.h"
#include "game/play/BallEffects.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

// Registers the int property "Kids/Kids Bumper Thickness" on CTestUILayout with a default of 0.
static void RegisterTestUILayout() {
    CTestUILayout::SGetClassInfo()->AddProperty(new CIntProperty("Kids/Kids Bumper Thickness",
                                                                 PROPERTY_MEMBER(CTestUILayout, m_KidsBumperThickness),
                                                                 kPropertyNormal, 0, nullptr, 0, 0));
}
IMPLEMENT_CLASS_INFO(CTestUILayout, CObject::SGetClassInfo(), 1.0f, false, RegisterTestUILayout);

namespace {

class PlayerAITest : public ::testing::Test {
protected:
    // Ships are placed at y 560, steered by m_Input.
    CLayeredSprite* Ship(float x = 300.0f) { return m_World.AddShip(x, 560.0f, &m_Input); }
    static CPlayerAI* AI(CSprite* ship) { return GetPlayerAI(ship); }
    static CSpriteLayer* Shield(CSprite* ship) {
        return static_cast<CLayeredSprite*>(ship)->GetLayer(kShipLayerShield);
    }

    CBallTestWorld m_World;
    CTestShipInput m_Input;
};

TEST_F(PlayerAITest, ConstructionAddsTheSevenLayers) {
    CLayeredSprite* ship = Ship();
    ASSERT_EQ(ship->GetLayerCount(), 7);
    for (int layer = kShipLayerLeftThrust; layer <= kShipLayerTopGun; ++layer)
        EXPECT_EQ(ship->GetLayer(layer)->m_Flags, 0u) << layer;
    EXPECT_EQ(ship->GetLayer(kShipLayerLeftThrust)->m_OffsetX, 3);
    EXPECT_EQ(ship->GetLayer(kShipLayerRightThrust)->m_OffsetY, 12);
    // The shield starts at size 2, inside the 0..4 range that ShrinkShield and ExpandShield keep.
    EXPECT_EQ(AI(ship)->m_ShieldSize, 2u);
}

TEST_F(PlayerAITest, MouseSteersAcrossTheRangeAndStaysInsideItOutsideTheWindow) {
    const struct {
        int pointer;
        bool mirror;
        float x;
    } cases[] = {{0, false, 35.0f},    {800, false, 602.0f}, {0, true, 602.0f},     {800, true, 35.0f},
                 {400, false, 319.0f}, {-300, false, 35.0f}, {2000, false, 602.0f}, {-300, true, 602.0f}};
    for (const auto& c : cases) {
        CLayeredSprite* ship = Ship();
        AI(ship)->m_Mirror = c.mirror;
        GetMouse().OnMove(c.pointer, 300);
        AI(ship)->Steer(ship);
        EXPECT_FLOAT_EQ(ship->m_Position.x, c.x) << c.pointer << (c.mirror ? " mirrored" : "");
    }
}

TEST_F(PlayerAITest, FullJoystickDeflectionMovesSixteenPixels) {
    m_Input.m_HasJoystick = true;
    m_Input.m_JoystickX = 1.0f;
    CLayeredSprite* ship = Ship(35.0f);
    AI(ship)->Steer(ship);
    // Full deflection moves 16 px per Steer: 35 to 51. At 602 it clamps, and full left gives 586.
    EXPECT_FLOAT_EQ(ship->m_Position.x, 51.0f);
    CLayeredSprite* atEnd = Ship(602.0f);
    AI(atEnd)->Steer(atEnd);
    EXPECT_FLOAT_EQ(atEnd->m_Position.x, 602.0f);
    m_Input.m_JoystickX = -1.0f;
    AI(atEnd)->Steer(atEnd);
    EXPECT_FLOAT_EQ(atEnd->m_Position.x, 586.0f);
}

TEST_F(PlayerAITest, ShieldLagsFifteenPixelsThenSwaysBackByPointSix) {
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = AI(ship);
    ai->ApplyMotionFeedback(ship);
    // The first call records the start. A 40 px move then lags the shield by only 15 px.
    ship->SetPosition(340.0f, 560.0f);
    ai->ApplyMotionFeedback(ship);
    EXPECT_FLOAT_EQ(Shield(ship)->m_Offset.x, -15.0f);
    ai->UpdateParts(ship);
    // Each UpdateParts scales the lag by 0.6: -15 * 0.6 = -9, then -9 * 0.6 = -5.4. The integer
    // offset follows as -9.
    EXPECT_FLOAT_EQ(Shield(ship)->m_Offset.x, -9.0f);
    EXPECT_EQ(Shield(ship)->m_OffsetX, -9);
    ai->UpdateParts(ship);
    EXPECT_NEAR(Shield(ship)->m_Offset.x, -5.4f, 1e-5f);
}

TEST_F(PlayerAITest, MovingRightFiresTheLeftFlameAndBanks) {
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = AI(ship);
    ai->ApplyMotionFeedback(ship);
    ship->SetPosition(310.0f, 560.0f);
    ai->ApplyMotionFeedback(ship);
    // Moving right shows the left flame and hides the right one.
    EXPECT_NE(ship->GetLayer(kShipLayerLeftThrust)->m_Flags & kLayerVisible, 0u);
    EXPECT_EQ(ship->GetLayer(kShipLayerRightThrust)->m_Flags & kLayerVisible, 0u);
    // The move adds 0.058333334 to the engine balance, and UpdateParts then takes 0.008333334
    // back.
    EXPECT_NEAR(ai->m_EngineBalance, 0.5f + 0.058333334f, 1e-6f);
    ai->UpdateParts(ship);
    EXPECT_NEAR(ai->m_EngineBalance, 0.5f + 0.058333334f - 0.008333334f, 1e-6f);
}

TEST_F(PlayerAITest, BouncesSinkTheShieldUpToTenPixelsAndItRecovers) {
    CLayeredSprite* ship = Ship();
    CPlayerAI* ai = AI(ship);
    CSprite* ball = m_World.AddBall(300.0f, 500.0f, 0.0f, 3.0f);
    CSprite* small = m_World.AddBall(300.0f, 500.0f, 0.0f, 3.0f, true);
    ai->OnBallBounced(ship, ball);
    ai->OnBallBounced(ship, ball);
    // Worked: two normal bounces sink the shield 3.5 each, giving 7. The small ball adds 1.5,
    // giving 8.5. The next bounce would reach 12 but stops at the 10 px limit. UpdateParts then
    // recovers 0.16666667 per step.
    EXPECT_FLOAT_EQ(Shield(ship)->m_Offset.y, 7.0f);
    ai->OnBallBounced(ship, small);
    EXPECT_FLOAT_EQ(Shield(ship)->m_Offset.y, 8.5f);
    ai->OnBallBounced(ship, ball);
    EXPECT_FLOAT_EQ(Shield(ship)->m_Offset.y, 10.0f);
    ai->UpdateParts(ship);
    EXPECT_NEAR(Shield(ship)->m_Offset.y, 10.0f - 0.16666667f, 1e-5f);
}

TEST_F(PlayerAITest, NewBallIsHeldAtTheLaunchPointAndLeavesAboutFourteenDegreesRight) {
    CLayeredSprite* ship = Ship(300.0f);
    CSprite* ball = m_World.AddBall(0.0f, 0.0f, 0.0f, 0.0f);
    GetBallAI(ball)->m_Speed = 5.0f;
    AI(ship)->GiveBall(ship, ball, true);
    EXPECT_EQ(AI(ship)->GetHeldBall(), ball);
    // The held ball sits 20 px right of the ship, at least 23 px above it, and clear of the ship.
    EXPECT_FLOAT_EQ(ball->m_Position.x, 320.0f);
    EXPECT_LE(ball->m_Position.y, 560.0f - 23.0f);
    EXPECT_FALSE(ball->Overlaps(ship));
    AI(ship)->ReleaseHeldBall(ship);
    EXPECT_EQ(AI(ship)->GetHeldBall(), nullptr);
    const float degreesFromUp = DegreesOf(ball->m_Velocity) - 270.0f;
    // In screen degrees 270 points straight up. The launch leans right by 20 / 62 * 45, about 14.5
    // degrees, keeps the speed of 5 and gives 0.5 of release protection.
    EXPECT_NEAR(degreesFromUp, 20.0f / 62.0f * 45.0f, 0.01f);
    EXPECT_NEAR(std::sqrt(ball->m_Velocity.x * ball->m_Velocity.x + ball->m_Velocity.y * ball->m_Velocity.y), 5.0f,
                1e-4f);
    EXPECT_FLOAT_EQ(GetBallAI(ball)->m_ReleaseProtection, 0.5f);
}

TEST_F(PlayerAITest, AtTheFarRightTheHeldBallStaysInsideTheWall) {
    // The ship's right end: the launch point 20 px to its right is beyond the wall at 626.
    CLayeredSprite* ship = Ship(602.0f);
    CSprite* ball = m_World.AddBall(0.0f, 0.0f, 0.0f, 0.0f);
    AI(ship)->GiveBall(ship, ball, true);
    const float right = static_cast<float>(GetBallAI(ball)->GetAllowedBox().right);
    EXPECT_LE(ball->m_Position.x, right);
    AI(ship)->MoveHeldBall(ship);
    EXPECT_LE(ball->m_Position.x, right);
    EXPECT_LE(ball->m_Position.x + GetBallAI(ball)->GetRuleRadius(), 626.0f);
    // Away from the wall the ball sits at the launch point as before.
    ship->SetPosition(300.0f, ship->m_Position.y);
    AI(ship)->MoveHeldBall(ship);
    // Back at x 300 the ball returns to the launch point 20 px right, well past 310.
    EXPECT_GT(ball->m_Position.x, 300.0f + 10.0f);
}

TEST_F(PlayerAITest, CatchingShipHoldsTheBallWhereItTouched) {
    CLayeredSprite* ship = Ship(300.0f);
    AI(ship)->EnableCatching();
    CSprite* ball = m_World.AddBall(290.0f, 520.0f, 1.0f, 4.0f);
    // The ball has bounced since its release, so it can be caught.
    GetBallAI(ball)->m_BouncedSinceRelease = true;
    EXPECT_TRUE(AI(ship)->TryCatchBall(ship, ball));
    EXPECT_EQ(AI(ship)->GetHeldBall(), ball);
    // The caught ball stops and keeps the x where it touched. The catch counts as a ship hit.
    EXPECT_FLOAT_EQ(ball->m_Velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(ball->m_Position.x, 290.0f);
    EXPECT_EQ(m_World.m_Playfield.m_ShipHits, 1u);
    EXPECT_TRUE(GetBallAI(ball)->IsHeldByShip());
    EXPECT_FALSE(GetBallAI(ball)->IsFree());
}

TEST_F(PlayerAITest, CatchIsRefusedWhileShootingFrozenProtectedOrCaptive) {
    struct Case {
        const char* name;
        bool shooting;
        bool frozen;
        bool freshRelease;
        bool captive;
    };
    const Case cases[] = {{"shooting", true, false, false, false},
                          {"frozen", false, true, false, false},
                          {"just released", false, false, true, false},
                          {"captive", false, false, false, true}};
    // Each case uses a fresh ship and ball with exactly one refusal condition set: fire held, a 2
    // s freeze, no bounce since release, or a captive ball.
    for (const Case& c : cases) {
        m_Input.m_Held[0] = c.shooting;
        CLayeredSprite* ship = Ship(300.0f);
        AI(ship)->EnableCatching();
        AI(ship)->m_FreezeTimer = c.frozen ? 2.0f : 0.0f;
        CSprite* ball = m_World.AddBall(300.0f, 520.0f, 0.0f, 4.0f);
        GetBallAI(ball)->m_BouncedSinceRelease = !c.freshRelease;
        GetBallAI(ball)->m_Captive = c.captive;
        EXPECT_FALSE(AI(ship)->TryCatchBall(ship, ball)) << c.name;
        EXPECT_EQ(AI(ship)->GetHeldBall(), nullptr) << c.name;
    }
}

TEST_F(PlayerAITest, RecallTurnsBallsTowardsTheShipByAFixedStep) {
    CLayeredSprite* ship = Ship(300.0f);
    CSprite* falling = m_World.AddBall(100.0f, 200.0f, 0.0f, 4.0f);
    CSprite* rising = m_World.AddBall(500.0f, 200.0f, 0.0f, -4.0f);
    // Each call turns every ball of this player by 2.1666667 degrees and keeps its speed. Falling
    // goes from 90 to about 87.83, rising from 270 to about 267.83.
    AI(ship)->RecallBalls(ship->m_Position);
    EXPECT_NEAR(DegreesOf(falling->m_Velocity), 90.0f - 2.1666667f, 1e-3f);
    EXPECT_NEAR(DegreesOf(rising->m_Velocity), 270.0f - 2.1666667f, 1e-3f);
    EXPECT_NEAR(std::sqrt(rising->m_Velocity.x * rising->m_Velocity.x + rising->m_Velocity.y * rising->m_Velocity.y),
                4.0f, 1e-4f);
}

TEST_F(PlayerAITest, RecallLeavesOtherPlayersBallsAlone) {
    CLayeredSprite* ship = Ship(300.0f);
    CSprite* theirs = m_World.AddBall(100.0f, 200.0f, 0.0f, 4.0f);
    // Owner 1 is another player, so RecallBalls leaves the ball's velocity at zero.
    GetBallAI(theirs)->m_Owner = 1;
    AI(ship)->RecallBalls(ship->m_Position);
    EXPECT_FLOAT_EQ(theirs->m_Velocity.x, 0.0f);
}

TEST_F(PlayerAITest, RivalsHeldBallLaunchesItselfSixSecondsAfterTheFirstLaunch) {
    m_World.m_Playfield.m_Game.m_MaxPlayers = 2;
    m_World.m_Playfield.m_Game.m_EachPlayerHasOwnScore = true;
    CTestShipInput second;
    CLayeredSprite* one = m_World.AddShip(200.0f, 560.0f, &m_Input, 0);
    CLayeredSprite* two = m_World.AddShip(400.0f, 560.0f, &second, 1);
    CSprite* ballOne = m_World.AddBall(0.0f, 0.0f, 0.0f, 0.0f);
    CSprite* ballTwo = m_World.AddBall(0.0f, 0.0f, 0.0f, 0.0f);
    GetBallAI(ballTwo)->m_Speed = 4.0f;
    AI(one)->GiveBall(one, ballOne, true);
    AI(two)->GiveBall(two, ballTwo, true);
    GetMouse().OnMove(400, 300);
    // The first ship's launch starts a 6 s timer on the rival's held ball.
    AI(one)->ReleaseHeldBall(one);
    EXPECT_TRUE(AI(one)->m_HasLaunched);
    EXPECT_FLOAT_EQ(AI(two)->m_AutoLaunchTimer, 6.0f);
    // At 60 updates per second the ball is still held after 359 updates and gone after 361,
    // leaving upwards (negative y).
    for (int step = 0; step < 359; ++step)
        two->Update();
    EXPECT_EQ(AI(two)->GetHeldBall(), ballTwo) << "still held just before six seconds";
    for (int step = 0; step < 2; ++step)
        two->Update();
    EXPECT_EQ(AI(two)->GetHeldBall(), nullptr);
    EXPECT_LT(ballTwo->m_Velocity.y, 0.0f);
    // Its own launch was automatic, yet a ship is never launched automatically twice before a full reset.
    EXPECT_TRUE(AI(two)->m_HasLaunched);
}

TEST_F(PlayerAITest, ShootLaunchesOnTheDeliveredActionNotTheHeldButton) {
    CLayeredSprite* ship = Ship(300.0f);
    CSprite* ball = m_World.AddBall(0.0f, 0.0f, 0.0f, 0.0f);
    AI(ship)->GiveBall(ship, ball, true);
    GetMouse().OnMove(400, 300);
    m_Input.m_Held[0] = true;
    ship->Update();
    EXPECT_EQ(AI(ship)->GetHeldBall(), ball) << "a button still held from before does not launch";
    // m_Held is the button state. m_Set is the action delivered this step, and only that launches.
    m_Input.m_Set[0] = true;
    ship->Update();
    EXPECT_EQ(AI(ship)->GetHeldBall(), nullptr);
}

TEST_F(PlayerAITest, BombedShipRespawnsAfterFiveSecondsWhereTheGameAllowsIt) {
    CLayeredSprite* ship = Ship(300.0f);
    ship->SetVisible(false);
    AI(ship)->StartBombTimer();
    AI(ship)->StartRespawnTimer();
    // With the respawn timer running, the ship stays hidden for 299 updates and shows no prompt.
    // The 300th update, 5 s at 60 per second, brings it back.
    for (int step = 0; step < 299; ++step)
        ship->Update();
    EXPECT_FALSE(ship->IsVisible());
    EXPECT_FALSE(m_World.m_Playfield.m_ShowRespawnMessage);
    ship->Update();
    EXPECT_TRUE(ship->IsVisible());
}

TEST_F(PlayerAITest, BombedShipWithoutRespawnPromptsAndShootGivesUpTheBalls) {
    CLayeredSprite* ship = Ship(300.0f);
    CSpritePointer ball(m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f));
    ship->SetVisible(false);
    AI(ship)->StartBombTimer();
    // With no respawn timer, the prompt appears on the 60th update.
    for (int step = 0; step < 59; ++step)
        ship->Update();
    EXPECT_FALSE(m_World.m_Playfield.m_ShowRespawnMessage);
    ship->Update();
    EXPECT_TRUE(m_World.m_Playfield.m_ShowRespawnMessage);
    EXPECT_FALSE(ball->IsDead());
    // Shoot then gives up the balls, so the one in play is dead.
    m_Input.m_Set[0] = true;
    ship->Update();
    EXPECT_TRUE(ball->IsDead());
}

TEST_F(PlayerAITest, HeldBallDeletedUnderTheShipIsForgotten) {
    CLayeredSprite* ship = Ship(300.0f);
    CSprite* ball = m_World.AddBall(0.0f, 0.0f, 0.0f, 0.0f);
    AI(ship)->GiveBall(ship, ball, true);
    // Deleting the balls clears the ship's hold on its ball. Update and release afterwards have no
    // ball to touch.
    m_World.m_Playfield.GetBalls().DeleteAll();
    EXPECT_EQ(AI(ship)->GetHeldBall(), nullptr);
    ship->Update();
    AI(ship)->ReleaseHeldBall(ship);
    EXPECT_EQ(AI(ship)->GetHeldBall(), nullptr);
}

TEST_F(PlayerAITest, HelperBricksDeletedElsewhereAreForgotten) {
    CLayeredSprite* ship = Ship(300.0f);
    auto* left = new CSprite;
    auto* right = new CSprite;
    m_World.m_Playfield.GetBricks().Append(left);
    m_World.m_Playfield.GetBricks().Append(right);
    AI(ship)->SetHelperBricks(left, right);
    EXPECT_TRUE(AI(ship)->HasHelperBricks());
    // Deleting one helper brick is enough for HasHelperBricks to turn false. RemoveHelperBricks
    // still kills the other.
    m_World.m_Playfield.GetBricks().Detach(left);
    delete left;
    EXPECT_FALSE(AI(ship)->HasHelperBricks());
    AI(ship)->RemoveHelperBricks();
    EXPECT_TRUE(right->IsDead());
}

TEST_F(PlayerAITest, ShieldSizeStaysWithinItsFiveSteps) {
    CPlayerAI* ai = AI(Ship());
    // From 2, five expansions stop at 4 and seven shrinks stop at 0.
    for (int i = 0; i < 5; ++i)
        ai->ExpandShield();
    EXPECT_EQ(ai->m_ShieldSize, 4u);
    for (int i = 0; i < 7; ++i)
        ai->ShrinkShield();
    EXPECT_EQ(ai->m_ShieldSize, 0u);
}

TEST_F(PlayerAITest, FullResetForgetsTheBallAndPowers) {
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = AI(ship);
    CSprite* ball = m_World.AddBall(0.0f, 0.0f, 0.0f, 0.0f);
    ai->GiveBall(ship, ball, true);
    ai->EnableCatching();
    ai->ExpandShield();
    ai->OnBallBounced(ship, ball);
    // A round reset with true keeps the held ball but drops catching and the shield growth. With
    // false it also lets go of the ball and lifts the shield sink.
    ai->ResetForRound(ship, true);
    EXPECT_EQ(ai->GetHeldBall(), ball);
    EXPECT_FALSE(ai->m_CanCatch);
    EXPECT_EQ(ai->m_ShieldSize, 2u);
    ai->ResetForRound(ship, false);
    EXPECT_EQ(ai->GetHeldBall(), nullptr);
    EXPECT_FLOAT_EQ(Shield(ship)->m_Offset.y, 0.0f);
}

// g_StarfishRoom is how many more starfish the hook accepts. g_StarfishTaken counts the accepted
// ones.
int g_StarfishTaken = 0;
int g_StarfishRoom = 0;
bool TakeStarfish(const CFPoint*, int) {
    if (g_StarfishRoom == 0)
        return false;
    --g_StarfishRoom;
    ++g_StarfishTaken;
    return true;
}

TEST_F(PlayerAITest, PendingStarfishGoOneOfEachKindPerStepWhileBallsTakeThem) {
    CBallGameHooks hooks;
    hooks.m_AttachStarfishToBall = &TakeStarfish;
    SetBallGameHooks(hooks);
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = AI(ship);
    ai->AddPendingStarfish(false);
    ai->AddPendingStarfish(false);
    ai->AddPendingStarfish(true);
    g_StarfishRoom = 10;
    // With room, one of each kind goes per step. Two kind-0 and one kind-1 become 1 and 0, and two
    // are taken.
    ship->Update();
    EXPECT_EQ(ai->m_PendingStarfish[0], 1);
    EXPECT_EQ(ai->m_PendingStarfish[1], 0);
    g_StarfishRoom = 0;
    // With no room the pending kind-0 starfish stays queued.
    ship->Update();
    EXPECT_EQ(ai->m_PendingStarfish[0], 1) << "kept while no ball takes one";
    ai->ClearPendingStarfish();
    EXPECT_EQ(ai->m_PendingStarfish[0], 0);
    EXPECT_EQ(g_StarfishTaken, 2);
}

TEST_F(PlayerAITest, ElectricityBoltIsDrawnFromEndToEnd) {
    CFrame target;
    target.AllocateAndBuildRows(64, 64, 32);
    target.Fill(CColor(0, 0, 0, 255));
    // The bolt spans 56 px from x 4 to x 60 on a black target, so at least 56 pixels must come out
    // full blue.
    DrawElectricityBolt(&target, CFPoint(4.0f, 32.0f), CFPoint(60.0f, 32.0f), CColor(140, 140, 255, 255), 3);
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (CColor colour; target.GetPixelColor(x, y, colour) && colour.m_Blue == 255)
                ++lit;
    EXPECT_GE(lit, 56);
}

} // namespace
