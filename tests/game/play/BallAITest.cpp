// The ball: walls and the kids' bumper, starting speeds and the speed-up per bounce, the near-horizontal escape,
// the ship bounce, splitting, the speed ramp, captive balls and plug-in stacking.
#include "game/play/BallAI.h"

#include "engine/object/Message.h"
#include "game/play/BallConverterBall.h"
#include "game/play/BallPlugIn.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Gives the test layout class an int property named "Kids/Kids Bumper Thickness", bound to its
// m_KidsBumperThickness member with the normal property flag; it runs as the registration hook
// handed to the class-info macro below.
static void RegisterTestUILayout() {
    CTestUILayout::SGetClassInfo()->AddProperty(new CIntProperty("Kids/Kids Bumper Thickness",
                                                                 PROPERTY_MEMBER(CTestUILayout, m_KidsBumperThickness),
                                                                 kPropertyNormal, 0, nullptr, 0, 0));
}
// Registers CTestUILayout's class info with CObject as its parent and RegisterTestUILayout as the
// hook that adds its property.
IMPLEMENT_CLASS_INFO(CTestUILayout, CObject::SGetClassInfo(), 1.0f, false, RegisterTestUILayout);

namespace {

// Length of the velocity vector; the tests compare it rather than single components because bounce
// rules turn the direction as well as change the speed.
float Speed(const CSprite* sprite) {
    return std::sqrt(sprite->m_Velocity.x * sprite->m_Velocity.x + sprite->m_Velocity.y * sprite->m_Velocity.y);
}

// Short form of GetBallAI, used wherever a test needs the ball's AI rather than its sprite.
CBallAI* Ball(CSprite* sprite) {
    return GetBallAI(sprite);
}

// gtest builds a fresh fixture for each test, so difficulty, scoreboard and ball lists set in one
// test never leak into the next; within one test they do carry over between loop cases.
class BallAITest : public ::testing::Test {
protected:
    CBallTestWorld m_World;
};

TEST_F(BallAITest, HelpersWrapSnapAndMeasureFromTheShieldCentre) {
    // WrapAngle brings any angle into [0, 2π): -1 becomes 2π − 1 and 2π + 0.5 becomes 0.5.
    EXPECT_FLOAT_EQ(WrapAngle(-1.0f), kTwoPi - 1.0f);
    EXPECT_FLOAT_EQ(WrapAngle(kTwoPi + 0.5f), 0.5f);
    // One sixteenth of a turn is about 0.3927 rad, so 0.4 snaps up to it, and 2π − 0.1 snaps to a
    // full turn, which comes back as 0.
    EXPECT_FLOAT_EQ(SnapAngleTo16(0.4f), kTwoPi / 16.0f);
    EXPECT_FLOAT_EQ(SnapAngleTo16(kTwoPi - 0.1f), 0.0f);
    CTestShipInput input;
    CSprite* ship = m_World.AddShip(300.0f, 560.0f, &input);
    // With the ship centred at x 300, a ball at x 331 (31 px right) gets +22.5 degrees and one at
    // 207 (93 px left) gets −67.5, that is one and three sixteenths of a turn.
    EXPECT_NEAR(GetShipBounceAngle(ship, 331.0f) * 57.29578f, 22.5f, 1e-3f);
    EXPECT_NEAR(GetShipBounceAngle(ship, 207.0f) * 57.29578f, -67.5f, 1e-3f);
    // Moving the shield layer 10 px left puts its centre at 290, so x 321 is again 31 px off
    // centre and again gives 22.5 degrees: the offset is taken from the shield, not the ship's
    // position.
    static_cast<CLayeredSprite*>(ship)->GetLayer(kShipLayerShield)->SetOffset(-10.0f, 0.0f);
    EXPECT_NEAR(GetShipBounceAngle(ship, 321.0f) * 57.29578f, 22.5f, 1e-3f);
}

TEST_F(BallAITest, StartingSpeedFollowsTheDifficulty) {
    const struct {
        int difficulty;
        // Difficulties 0 and 1 share the slowest start; each harder level starts faster.
        float speed;
    } cases[] = {{0, 3.3333333f}, {1, 3.3333333f}, {2, 5.4166665f}, {3, 6.8333335f}, {4, 8.666667f}};
    for (const auto& c : cases) {
        m_World.m_Playfield.m_Game.m_Difficulty = c.difficulty;
        auto* ai = new CBallAI;
        CLayeredSprite sprite;
        // The speed is read back straight after AttachToSprite, with nothing else called, so
        // attaching alone sets it from the current difficulty.
        ai->AttachToSprite(&sprite, nullptr, false);
        EXPECT_FLOAT_EQ(ai->m_Speed, c.speed) << c.difficulty;
    }
}

TEST_F(BallAITest, EveryBounceAddsTheDifficultysIncrease) {
    // At difficulty 3 the start is 6.8333335 and each bounce adds 0.014166667, so 100 bounces end
    // near 6.8333 + 1.4167 = 8.25.
    m_World.m_Playfield.m_Game.m_Difficulty = 3;
    // Straight up in mid-field, so no wall is touched and the near-horizontal rule cannot turn the
    // path.
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -6.8333335f);
    for (int i = 0; i < 100; ++i)
        Ball(sprite)->ApplyBounceRules(false);
    EXPECT_NEAR(Speed(sprite), 6.8333335f + 100 * 0.014166667f, 1e-3f);
}

TEST_F(BallAITest, CaptiveBallsDoNotSpeedUp) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    // With the captive flag set, ApplyBounceRules leaves the speed at exactly 3.
    Ball(sprite)->m_Captive = true;
    Ball(sprite)->ApplyBounceRules(false);
    EXPECT_FLOAT_EQ(Speed(sprite), 3.0f);
}

TEST_F(BallAITest, WallsReflectTheBallAndPutItBackInside) {
    struct Case {
        const char* name;
        CFPoint position;
        CFPoint velocity;
        bool scoreboard;
        CFPoint expectedVelocity;
    };
    // Each start lies just outside its wall: y 15 above the top, x 18 left of the left wall, x 617
    // beyond the scoreboard-side right wall and x 790 beyond the full-width one; only the
    // component towards that wall is reversed.
    const Case cases[] = {
        {"top", {300.0f, 15.0f}, {1.0f, -3.0f}, true, {1.0f, 3.0f}},
        {"left", {18.0f, 300.0f}, {-3.0f, -1.0f}, true, {3.0f, -1.0f}},
        {"right with scoreboard", {617.0f, 300.0f}, {3.0f, -1.0f}, true, {-3.0f, -1.0f}},
        {"right without scoreboard", {790.0f, 300.0f}, {3.0f, -1.0f}, false, {-3.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        m_World.m_Playfield.m_ShowScoreboard = c.scoreboard;
        CSprite* sprite = m_World.AddBall(c.position.x, c.position.y, c.velocity.x, c.velocity.y);
        Ball(sprite)->m_Captive = true; // no speed-up, so the reflection shows exactly
        CBallTestWorld::Step(sprite);
        EXPECT_FLOAT_EQ(sprite->m_Velocity.x, c.expectedVelocity.x) << c.name;
        EXPECT_FLOAT_EQ(sprite->m_Velocity.y, c.expectedVelocity.y) << c.name;
        // Any wall reflection marks the ball as having bounced since its release.
        EXPECT_TRUE(Ball(sprite)->m_BouncedSinceRelease) << c.name;
    }
}

TEST_F(BallAITest, RightWallStandsAt789WithoutScoreboard) {
    m_World.m_Playfield.m_ShowScoreboard = false;
    // Without a scoreboard, x 788 is still inside, so the ball keeps moving right.
    CSprite* inside = m_World.AddBall(788.0f, 300.0f, 1.0f, 0.0f);
    CBallTestWorld::Step(inside);
    EXPECT_GT(inside->m_Velocity.x, 0.0f);
    // At 789.5 the ball is past the wall: it is reflected and set back to a position below 789.
    CSprite* beyond = m_World.AddBall(789.5f, 300.0f, 1.0f, 0.0f);
    CBallTestWorld::Step(beyond);
    EXPECT_LT(beyond->m_Velocity.x, 0.0f);
    EXPECT_LT(beyond->m_Position.x, 789.0f);
}

TEST_F(BallAITest, EasiestDifficultyBouncesOffTheBumperAndOthersLoseTheBall) {
    // Difficulty 0 gives the bumper: a ball falling at 4 px per step from y 560 turns back up and
    // stays above y 580 for all 100 steps.
    m_World.m_Playfield.m_Game.m_Difficulty = 0;
    CSprite* kid = m_World.AddBall(300.0f, 560.0f, 0.0f, 4.0f);
    for (int i = 0; i < 100 && !kid->IsDead(); ++i)
        CBallTestWorld::Step(kid);
    EXPECT_FALSE(kid->IsDead());
    EXPECT_LT(kid->m_Position.y, 600.0f - 20.0f);

    // From difficulty 2 there is no bumper, so the same ball falls below y 620 and dies.
    m_World.m_Playfield.m_Game.m_Difficulty = 2;
    CSprite* lost = m_World.AddBall(300.0f, 560.0f, 0.0f, 4.0f);
    for (int i = 0; i < 100 && !lost->IsDead(); ++i)
        CBallTestWorld::Step(lost);
    EXPECT_TRUE(lost->IsDead());
    EXPECT_GT(lost->m_Position.y, 620.0f);
}

// Runs the ball's updates without walls in reach, so only the step count advances.
void RunSteps(CSprite* sprite, int steps) {
    // Velocity and position are saved so that the ball can go back to exactly its starting state
    // once the steps have run.
    const CFPoint velocity = sprite->m_Velocity;
    const CFPoint position = sprite->m_Position;
    for (int i = 0; i < steps; ++i) {
        // Zeroing the velocity before each step keeps the ball in place while its step count still
        // advances.
        sprite->m_Velocity = CFPoint(0.0f, 0.0f);
        CBallTestWorld::Step(sprite);
    }
    // The saved velocity is restored, and the saved position put back, whatever the steps did to
    // them.
    sprite->m_Velocity = velocity;
    sprite->SetPosition(position.x, position.y);
}

TEST_F(BallAITest, NearHorizontalPathTurnsAwayAfterTwoSecondsOfSteps) {
    // 1 degree above the horizontal, so that the path is still inside the band after the first turn.
    const struct {
        float y;
        int steps;
        float turn;
    } cases[] = {{200.0f, 120, 8.0f}, {500.0f, 480, 2.0f}};
    for (const auto& c : cases) {
        CFPoint v(4.0f, 0.0f);
        v.Rotate(-1.0f / 57.29578f);
        CSprite* sprite = m_World.AddBall(300.0f, c.y, v.x, v.y);
        CBallAI* ai = Ball(sprite);
        const float start = DegreesOf(sprite->m_Velocity);
        // The first bounce inside the band only marks when the near-horizontal path began.
        ai->ApplyBounceRules(false);
        RunSteps(sprite, c.steps);
        ai->ApplyBounceRules(false);
        // Exactly the wait in steps has passed, which is not yet enough to turn the path.
        EXPECT_NEAR(DegreesOf(sprite->m_Velocity), start, 0.05f) << "no turn within the wait at y " << c.y;
        RunSteps(sprite, 1);
        // One step more and the bounce turns the path by that case's amount, downwards in degrees
        // from the start.
        ai->ApplyBounceRules(false);
        EXPECT_NEAR(DegreesOf(sprite->m_Velocity), start - c.turn, 0.05f) << c.y;
        // The mark stays: the next bounce inside the band turns again.
        ai->ApplyBounceRules(false);
        // At y 200 the second turn happens 8 degrees off level, so that angle still counts as
        // inside the band.
        EXPECT_NEAR(DegreesOf(sprite->m_Velocity), start - 2 * c.turn, 0.05f) << c.y;
    }
}

TEST_F(BallAITest, PathLeavingTheBandClearsTheMark) {
    CFPoint v(4.0f, 0.0f);
    // Four degrees above level reads as 356 in DegreesOf, so 121 steps later the 8-degree turn
    // gives 348.
    v.Rotate(-4.0f / 57.29578f);
    CSprite* sprite = m_World.AddBall(300.0f, 200.0f, v.x, v.y);
    CBallAI* ai = Ball(sprite);
    ai->ApplyBounceRules(false);
    RunSteps(sprite, 121);
    ai->ApplyBounceRules(false);
    EXPECT_NEAR(DegreesOf(sprite->m_Velocity), 348.0f, 0.05f);
    // At 348, twelve degrees off level, the path is outside the band, so this bounce does not turn
    // it again.
    ai->ApplyBounceRules(false);
    EXPECT_NEAR(DegreesOf(sprite->m_Velocity), 348.0f, 0.05f);
    // Zero means no near-horizontal path is marked.
    EXPECT_EQ(ai->m_NearHorizontalSince, 0u);
}

TEST_F(BallAITest, NearHorizontalWaitIsCountedInStepsNotTime) {
    // However long the game stood still between them, two bounces with no step between never turn the ball.
    CFPoint v(-4.0f, 0.0f);
    v.Rotate(3.0f / 57.29578f);
    CSprite* sprite = m_World.AddBall(300.0f, 200.0f, v.x, v.y);
    const float start = DegreesOf(sprite->m_Velocity);
    // Five bounces with no step between them leave the step count at 0, so the wait can never
    // elapse.
    for (int i = 0; i < 5; ++i)
        Ball(sprite)->ApplyBounceRules(false);
    EXPECT_NEAR(DegreesOf(sprite->m_Velocity), start, 0.05f);
    EXPECT_EQ(Ball(sprite)->m_StepCount, 0u);
}

TEST_F(BallAITest, ShipBounceAngleComesFromWhereTheBallMeetsTheShip) {
    CTestShipInput input;
    CSprite* ship = m_World.AddShip(300.0f, 560.0f, &input);
    const struct {
        float offset;
        float degrees;
    } cases[] = {{0.0f, 270.0f}, {31.0f, 292.5f}, {93.0f, 337.5f}, {-31.0f, 247.5f}};
    for (const auto& c : cases) {
        CSprite* sprite = m_World.AddBall(300.0f + c.offset, 530.0f, 0.5f, 4.0f);
        Ball(sprite)->m_Speed = 5.0f;
        Ball(sprite)->HitShip(sprite, ship);
        EXPECT_NEAR(DegreesOf(sprite->m_Velocity), c.degrees, 0.1f) << c.offset;
        // A top hit sets the speed to m_Speed plus this game's increase, here 0.01, whatever speed
        // the ball arrived with.
        EXPECT_NEAR(Speed(sprite), 5.0f + 0.01f, 1e-3f) << c.offset;
    }
    // All four top hits count as ship hits.
    EXPECT_EQ(m_World.m_Playfield.m_ShipHits, 4u);
}

TEST_F(BallAITest, ShipSideHitKnocksTheBallDownAndAway) {
    CTestShipInput input;
    CSprite* ship = m_World.AddShip(300.0f, 560.0f, &input);
    // At y 550, 30 px right of centre, the ball meets the ship's side, not its top.
    CSprite* right = m_World.AddBall(330.0f, 550.0f, 0.0f, 5.0f);
    Ball(right)->HitShip(right, ship);
    // The right side sends the ball down and right at 45 degrees and the left side down and left
    // at 135, keeping the speed at 5, with no speed-up and no ship hit counted.
    EXPECT_NEAR(DegreesOf(right->m_Velocity), 45.0f, 0.01f);
    EXPECT_NEAR(Speed(right), 5.0f, 1e-4f);
    CSprite* left = m_World.AddBall(280.0f, 550.0f, 0.0f, 5.0f);
    Ball(left)->HitShip(left, ship);
    EXPECT_NEAR(DegreesOf(left->m_Velocity), 135.0f, 0.01f);
    EXPECT_EQ(m_World.m_Playfield.m_ShipHits, 0u);
}

TEST_F(BallAITest, RisingBallPassesTheShip) {
    CTestShipInput input;
    CSprite* ship = m_World.AddShip(300.0f, 560.0f, &input);
    CSprite* sprite = m_World.AddBall(300.0f, 540.0f, 1.0f, -4.0f);
    // A ball moving up (negative y) leaves HitShip with its velocity unchanged.
    Ball(sprite)->HitShip(sprite, ship);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -4.0f);
}

TEST_F(BallAITest, SplitFansTheCopies) {
    struct Case {
        int count;
        float spread;
        CFPoint velocity;
        std::vector<float> copies;
    };
    // The count includes the original ball: three balls over a quarter turn put copies at 255 and
    // 285, 15 degrees each side of straight up; two over 1 rad leave the one copy on the original
    // path; four over a full turn give 0, 90 and 180.
    const Case cases[] = {
        {3, kPi / 2.0f, {0.0f, -4.0f}, {255.0f, 285.0f}},
        {2, 1.0f, {0.0f, -4.0f}, {270.0f}},
        {4, kTwoPi, {0.0f, -4.0f}, {0.0f, 90.0f, 180.0f}},
    };
    for (const Case& c : cases) {
        // Clearing all lists makes the ball added next the only one, at index 0, so the copies
        // start at index 1.
        m_World.m_Playfield.ClearAllLists();
        CSprite* sprite = m_World.AddBall(300.0f, 300.0f, c.velocity.x, c.velocity.y);
        Ball(sprite)->Split(c.count, -1, 0, c.spread, 0.0f);
        CSpriteList& balls = m_World.m_Playfield.GetBalls();
        ASSERT_EQ(balls.GetCount(), static_cast<size_t>(c.count));
        // The original ball keeps its own heading of 270 degrees.
        EXPECT_NEAR(DegreesOf(sprite->m_Velocity), 270.0f, 0.01f);
        for (size_t i = 1; i < balls.GetCount(); ++i) {
            const float degrees = DegreesOf(balls.GetAt(i)->m_Velocity);
            const float expected = c.copies[i - 1];
            // The difference is wrapped into [-180, 180) so that 0 and 360 degrees compare equal.
            EXPECT_NEAR(std::fmod(degrees - expected + 360.0f + 180.0f, 360.0f) - 180.0f, 0.0f, 0.1f)
                << c.count << " copy " << i;
            // Each copy starts with 15 grace frames.
            EXPECT_EQ(Ball(balls.GetAt(i))->m_GraceFrames, 15);
        }
    }
}

TEST_F(BallAITest, SplittingAStandingBallSendsCopiesUpAtTheMediumSpeed) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, 0.0f);
    Ball(sprite)->Split(3, -1, 0, kPi / 2.0f, 0.0f);
    CSpriteList& balls = m_World.m_Playfield.GetBalls();
    ASSERT_EQ(balls.GetCount(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        // A ball with no velocity gives its copies 5.4166665, the difficulty-2 starting speed,
        // heading upwards.
        EXPECT_NEAR(Speed(balls.GetAt(i)), 5.4166665f, 1e-4f);
        EXPECT_LT(balls.GetAt(i)->m_Velocity.y, 0.0f);
    }
}

TEST_F(BallAITest, SplitIsRefusedWhenTheLevelIsFinished) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    m_World.m_Playfield.m_LevelFinished = true;
    // With the level finished, Split adds no ball.
    Ball(sprite)->Split(3, -1, 0, 1.0f, 0.0f);
    EXPECT_EQ(m_World.m_Playfield.GetBalls().GetCount(), 1u);
}

TEST_F(BallAITest, OneSplitNeverTakesTheBallsPastAHundred) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    // With these 97 the playfield holds 98 balls.
    for (int i = 0; i < 97; ++i)
        m_World.AddBall(100.0f, 100.0f, 0.0f, -3.0f);
    // Asking for 5000 balls adds only two, stopping at 100; a second split then adds none.
    Ball(sprite)->Split(5000, -1, 0, 1.0f, 0.0f);
    EXPECT_EQ(m_World.m_Playfield.GetBalls().GetCount(), 100u);
    Ball(sprite)->Split(3, -1, 0, 1.0f, 0.0f);
    EXPECT_EQ(m_World.m_Playfield.GetBalls().GetCount(), 100u);
}

TEST_F(BallAITest, SpeedChangeJumpsAndReturnsLinearly) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CBallAI* ai = Ball(sprite);
    ai->m_Speed = 4.0f;
    // The speed drops at once to 0.01 times 4, that is 0.04, and then climbs back over 75 ramp
    // updates.
    ai->StartSpeedChange(0.01f, 75);
    EXPECT_NEAR(Speed(sprite), 0.04f, 1e-5f);
    for (int step = 1; step <= 75; ++step) {
        ai->UpdateSpeedRamp(sprite);
        // The climb is linear: after step s the speed is 4 × (1 − 0.99 × (75 − s) / 75), for
        // example 4 × 0.34 = 1.36 at step 25, and exactly 4 at step 75.
        const float expected = 4.0f * (1.0f + (0.01f - 1.0f) * static_cast<float>(75 - step) / 75.0f);
        EXPECT_NEAR(Speed(sprite), expected, 1e-4f) << step;
    }
    EXPECT_FLOAT_EQ(Speed(sprite), 4.0f);
}

TEST_F(BallAITest, SpeedChangeLeavesAStandingBallAlone) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, 0.0f);
    CBallAI* ai = Ball(sprite);
    ai->m_Speed = 4.0f;
    ai->StartSpeedChange(0.5f, 10);
    ai->UpdateSpeedRamp(sprite);
    // A ball with no velocity leaves the frame count untouched, so the ramp waits until the ball
    // moves.
    EXPECT_EQ(ai->m_SpeedChangeFramesLeft, 10);
}

TEST_F(BallAITest, CaptiveBallTouchingAShipBecomesAnOrdinaryBall) {
    CTestShipInput input;
    // The ship belongs to player 1, which the freed ball takes as its owner.
    CSprite* ship = m_World.AddShip(300.0f, 560.0f, &input, 1);
    // An ordinary ball at 6 px per step is already in play; the freed ball comes out at that same
    // speed.
    m_World.AddBall(200.0f, 200.0f, 0.0f, -6.0f);
    auto* captive = new CLayeredSprite;
    captive->SetPosition(310.0f, 540.0f);
    auto* ai = new CBallAI;
    // The captive is built by hand and put on the second-ball list, the list where captive balls
    // are kept.
    ai->AttachToSprite(captive, nullptr, true);
    ai->m_Captive = true;
    captive->m_Velocity = CFPoint(0.0f, 2.0f);
    m_World.m_Playfield.GetSecondBalls().Append(captive);

    ai->HitShip(captive, ship);
    // The captive is killed and replaced by a new ordinary ball, full size, appended to the main
    // ball list at the captive's x, falling.
    EXPECT_TRUE(captive->IsDead());
    CSpriteList& balls = m_World.m_Playfield.GetBalls();
    ASSERT_EQ(balls.GetCount(), 2u);
    CSprite* freed = balls.GetAt(1);
    CBallAI* freedAI = Ball(freed);
    EXPECT_FALSE(freedAI->m_Captive);
    EXPECT_FALSE(freedAI->IsSmall());
    EXPECT_EQ(freedAI->GetOwner(), 1);
    EXPECT_NEAR(Speed(freed), 6.0f, 1e-4f);
    EXPECT_GT(freed->m_Velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(freed->m_Position.x, 310.0f);
}

TEST_F(BallAITest, SmallBallHitsAtHalfStrength) {
    CSprite* small = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f, true);
    // A small ball has radius 3 and hits at half strength.
    EXPECT_FLOAT_EQ(Ball(small)->GetHitStrength(), 0.5f);
    EXPECT_FLOAT_EQ(Ball(small)->GetRadius(), 3.0f);
    CSprite* normal = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    EXPECT_FLOAT_EQ(Ball(normal)->GetHitStrength(), 1.0f);
    // The allowed box for a normal ball spans x 22 to 615 and y 21 to 620; 620 is the same line
    // below which the falling balls in the tests above die.
    const CIntRect box = Ball(normal)->GetAllowedBox();
    EXPECT_EQ(box.left, 22);
    EXPECT_EQ(box.top, 21);
    EXPECT_EQ(box.right, 615);
    EXPECT_EQ(box.bottom, 620);
}

TEST_F(BallAITest, Type1PowersReplaceEachOtherAndStackWithTheirOwnKind) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    CBallAI* ai = Ball(sprite);
    ai->AddPlugIn(new CBallPlugInType1, false, true);
    ai->AddPlugIn(new CBallConverterBall, true, true);
    // A common-kind power and a converter sit side by side.
    ASSERT_EQ(ai->GetPlugIns().GetCount(), 2u);
    ai->AddPlugIn(new CBallPlugInType1, false, true);
    // A second common-kind power joins the first instead of adding a plug-in, and the powers stay
    // at 2.
    EXPECT_EQ(ai->GetPlugIns().GetCount(), 2u) << "the same kind stacks";
    EXPECT_EQ(ai->CountPowers(), 2);
    ai->MakeSmall();
    // Being small counts as one more power.
    EXPECT_EQ(ai->CountPowers(), 3);
    ai->MakeNormal();
    // MakeNormal removes every plug-in and the small state.
    EXPECT_EQ(ai->GetPlugIns().GetCount(), 0u);
    EXPECT_FALSE(ai->IsSmall());
}

TEST_F(BallAITest, SplitCopiesCarryCopiesOfThePlugIns) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    auto* converter = new CBallConverterBall;
    converter->m_StartingSpeed = 120.0f;
    Ball(sprite)->AddPlugIn(converter, true, true);
    Ball(sprite)->Split(2, -1, 0, 1.0f, 0.0f);
    CSpriteList& balls = m_World.m_Playfield.GetBalls();
    ASSERT_EQ(balls.GetCount(), 2u);
    auto* copy =
        static_cast<CBallConverterBall*>(Ball(balls.GetAt(1))->FindPlugIn(CBallConverterBall::SGetClassInfo()));
    ASSERT_NE(copy, nullptr);
    // The copy's converter is a separate object with the same starting speed, and it points at the
    // copy's AI, not the original's.
    EXPECT_NE(copy, converter);
    EXPECT_FLOAT_EQ(copy->m_StartingSpeed, 120.0f);
    EXPECT_EQ(copy->GetBall(), Ball(balls.GetAt(1)));
}

TEST_F(BallAITest, ShotKnocksChangeOnlyTheDirection) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CSprite shot;
    shot.m_Velocity = CFPoint(10.0f, 0.0f);
    Ball(sprite)->KnockByShot(&shot);
    // A knock from a shot moving right keeps the speed at 4 and turns the ball to move right.
    EXPECT_NEAR(Speed(sprite), 4.0f, 1e-4f);
    EXPECT_GT(sprite->m_Velocity.x, 0.0f);
}

// Records the messages and brick hits it is told of.
class CRecordingPlugIn : public CBallPlugIn {
public:
    // A test plug-in that counts its starts, records the name of every message it gets and reports
    // a settable full-strength flag.
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Start(int) override { ++m_Starts; }
    void OnMessage(CMessage& message) override { m_Messages.push_back(message.GetName().GetText()); }
    // The ball's hit strength follows this answer, as the full-strength test below shows.
    bool KeepsFullStrength() override { return m_FullStrength; }

    int m_Starts = 0;
    bool m_FullStrength = false;
    std::vector<std::string> m_Messages;
};

TEST_F(BallAITest, BallFallingOutOfPlayTellsItsPlugIns) {
    CSprite* sprite = m_World.AddBall(300.0f, 619.0f, 0.0f, 3.0f);
    auto* plugIn = new CRecordingPlugIn;
    Ball(sprite)->AddPlugIn(plugIn, true, true);
    // AddPlugIn with these arguments starts the plug-in once and ties it to the ball.
    EXPECT_EQ(plugIn->m_Starts, 1);
    EXPECT_EQ(plugIn->GetBall(), Ball(sprite));
    // The first step from y 619 leaves the ball alive; the second loses it, and the plug-in gets
    // exactly one message, "BallOutOfPlay".
    CBallTestWorld::Step(sprite);
    EXPECT_FALSE(sprite->IsDead());
    CBallTestWorld::Step(sprite);
    EXPECT_TRUE(sprite->IsDead());
    ASSERT_EQ(plugIn->m_Messages.size(), 1u);
    EXPECT_EQ(plugIn->m_Messages[0], "BallOutOfPlay");
}

TEST_F(BallAITest, FullStrengthPlugInLetsASmallBallHitFully) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f, true);
    auto* plugIn = new CRecordingPlugIn;
    plugIn->m_FullStrength = true;
    Ball(sprite)->AddPlugIn(plugIn, true, true);
    // A full-strength plug-in lifts the small ball's strength to 1; removing it brings back 0.5.
    EXPECT_FLOAT_EQ(Ball(sprite)->GetHitStrength(), 1.0f);
    Ball(sprite)->RemovePlugIn(plugIn);
    EXPECT_FLOAT_EQ(Ball(sprite)->GetHitStrength(), 0.5f);
    // RemovePlugIn leaves the plug-in alive, so the test deletes it.
    delete plugIn;
}

TEST_F(BallAITest, ScaleSpeedStopsAtTwentyFivePixelsPerStep) {
    CSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, -20.0f);
    Ball(sprite)->m_Speed = 20.0f;
    // From 20, scaling by 1.5 gives 30, and the velocity is scaled with it.
    Ball(sprite)->ScaleSpeed(1.5f);
    EXPECT_FLOAT_EQ(Ball(sprite)->m_Speed, 30.0f);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -30.0f);
    // From 30, the same scale changes nothing.
    Ball(sprite)->ScaleSpeed(1.5f);
    EXPECT_FLOAT_EQ(Ball(sprite)->m_Speed, 30.0f);
}

TEST_F(BallAITest, AimSweepFindsTheShipOnlyFromAbove) {
    // The test shield is 12 px high, so the ship stands a little higher than in play to be met above y 546.
    CTestShipInput input;
    m_World.AddShip(300.0f, 550.0f, &input);
    CLayeredSprite* sprite = m_World.AddBall(300.0f, 300.0f, 0.0f, 4.0f);
    // Unturned, so that the pixel test reads the test picture itself.
    sprite->GetLayer(0)->m_Angle = 0.0f;
    CFPoint hit;
    float distance = 0.0f;
    // Sweeping down from y 300 to 600 meets the ship between y 500 and 560, with a distance below
    // 1.
    EXPECT_TRUE(Ball(sprite)->SweepAgainstShip(0, CFPoint(0.0f, 1.0f), CFPoint(300.0f, 300.0f), CFPoint(300.0f, 600.0f),
                                               hit, distance));
    EXPECT_GT(hit.y, 500.0f);
    EXPECT_LT(hit.y, 560.0f);
    EXPECT_LT(distance, 1.0f);
    // Sweeping up misses, and so does ship index 3, which is not there.
    EXPECT_FALSE(Ball(sprite)->SweepAgainstShip(0, CFPoint(0.0f, -1.0f), CFPoint(300.0f, 300.0f), CFPoint(300.0f, 0.0f),
                                                hit, distance));
    EXPECT_FALSE(Ball(sprite)->SweepAgainstShip(3, CFPoint(0.0f, 1.0f), CFPoint(300.0f, 300.0f),
                                                CFPoint(300.0f, 600.0f), hit, distance));
    m_World.m_Playfield.GetShips().GetAt(0)->SetVisible(false);
    // A hidden ship is not met, and the distance is left at 9999.
    EXPECT_FALSE(Ball(sprite)->SweepAgainstShip(0, CFPoint(0.0f, 1.0f), CFPoint(300.0f, 300.0f),
                                                CFPoint(300.0f, 600.0f), hit, distance));
    EXPECT_FLOAT_EQ(distance, 9999.0f);
}

} // namespace

// Registers the recording plug-in's class info with CBallPlugIn as its parent and no registration
// hook.
IMPLEMENT_CLASS_INFO(CRecordingPlugIn, CBallPlugIn::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// The parameter is the ball's fall speed in pixels per step.
class FastBallOntoShipTest : public BallAITest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(FastBallOntoShipTest, ABallFallingOntoTheShipsMiddleIsReturnedWhateverItsPhase) {
    const int speed = GetParam();
    // The test shield is 12 px high, so the ship stands a little higher than in play to be met above y 546.
    CTestShipInput input;
    // Each phase starts the ball one pixel lower, so every way the step grid can line up with the
    // shield is tried.
    for (int phase = 0; phase < speed; ++phase) {
        SCOPED_TRACE(phase);
        // A fresh ship each time: a bounce pushes the shield down a little, and only the ship's own steps
        // bring it back.
        m_World.m_Playfield.GetShips().DeleteAll();
        CSprite* ship = m_World.AddShip(300.0f, 550.0f, &input);
        CLayeredSprite* ball =
            m_World.AddBall(300.0f, 300.0f + static_cast<float>(phase), 0.0f, static_cast<float>(speed));
        bool returned = false;
        for (int step = 0; step < 40 && !returned && !ball->IsDead(); ++step) {
            CBallTestWorld::Step(ball);
            // Unturned, so that the pixel test reads the test picture itself.
            ball->GetLayer(0)->m_Angle = 0.0f;
            m_World.m_Playfield.CollideSprites();
            // The ball counts as returned once it moves up.
            returned = ball->m_Velocity.y < 0.0f;
        }
        EXPECT_TRUE(returned);
        // The ball ends above the ship's centre, never pushed through the shield.
        EXPECT_LT(ball->m_Position.y, ship->m_Position.y) << "the ball stays above the ship";
        // The ball is killed and the list emptied so the next phase starts with only its own ball.
        ball->Kill();
        m_World.m_Playfield.GetBalls().DeleteAll();
    }
    // Each phase counts exactly one ship hit, so the total equals the speed.
    EXPECT_EQ(m_World.m_Playfield.m_ShipHits, static_cast<uint32_t>(speed));
}

// From 20 to 80 pixels per step; the 80 case alone runs 80 phases.
INSTANTIATE_TEST_SUITE_P(PixelsPerStep, FastBallOntoShipTest, ::testing::Values(20, 30, 60, 80));

TEST_F(BallAITest, ABallPassingBesideTheShipIsNotMet) {
    CTestShipInput input;
    m_World.AddShip(300.0f, 550.0f, &input);
    // At x 200, 100 px left of the ship's centre, falling 60 px per step.
    CLayeredSprite* ball = m_World.AddBall(200.0f, 500.0f, 0.0f, 60.0f);
    CBallTestWorld::Step(ball);
    ball->GetLayer(0)->m_Angle = 0.0f;
    m_World.m_Playfield.CollideSprites();
    EXPECT_GT(ball->m_Velocity.y, 0.0f);
    // After one step the ball is at y 560 and still falling, with no ship hit counted.
    EXPECT_FLOAT_EQ(ball->m_Position.y, 560.0f);
    EXPECT_EQ(m_World.m_Playfield.m_ShipHits, 0u);
}

TEST_F(BallAITest, ABallKnockedDownTheShipsSideWhileOverlappingItLeavesIt) {
    // The ship came at the ball from the side, low enough to meet it below the top of its side: the ball is sent
    // down and outwards at 45 degrees, and goes on from where it overlaps the ship instead of being held there.
    CTestShipInput input;
    CSprite* ship = m_World.AddShip(300.0f, 560.0f, &input);
    // The ship stands still, so only the ball's own motion can separate them.
    ship->m_Velocity = CFPoint();
    // Equal components of 13.35 mean down and left at 45 degrees, about 18.9 px per step.
    CLayeredSprite* ball = m_World.AddBall(288.0f, 553.0f, -13.35f, 13.35f);
    ball->GetLayer(0)->m_Angle = 0.0f;
    ASSERT_TRUE(ball->Overlaps(ship)) << "the ball starts inside the ship's picture";
    CFPoint before = ball->m_Position;
    for (int step = 0; step < 20 && !ball->IsDead(); ++step) {
        SCOPED_TRACE(step);
        CBallTestWorld::Step(ball);
        ball->GetLayer(0)->m_Angle = 0.0f;
        m_World.m_Playfield.CollideSprites();
        // Every step must move the ball and move it lower.
        EXPECT_FALSE(ball->m_Position.x == before.x && ball->m_Position.y == before.y) << "the ball stood still";
        EXPECT_GT(ball->m_Position.y, before.y) << "the ball goes down";
        before = ball->m_Position;
    }
    EXPECT_FALSE(ball->Overlaps(ship));
}

// A ship standing still in a Kids game, whose bumper turns the ball back up at the bottom: a ball that arrives at
// the ship's side below the top of its paddle, at a shallow angle from either side, rising, level or falling, is
// always on its way out while it overlaps the ship or is under it (moving away from the ship's centre), so that it
// never rests there nor goes through the ship's body.
TEST_F(BallAITest, ABallMeetingTheStillShipsSideAtAShallowAngleNeverRestsInsideOrUnderIt) {
    // Difficulty 0, so the bumper keeps the ball in play beneath the ship.
    m_World.m_Playfield.m_Game.m_Difficulty = 0;
    CTestShipInput input;
    CSprite* ship = m_World.AddShip(300.0f, 560.0f, &input);
    ship->m_Velocity = CFPoint();
    CIntRect bounds;
    ship->GetBounds(bounds);
    // The sprite bounds are relative, so the ship's x is added to get its left and right edges on
    // the field.
    const float shipLeft = static_cast<float>(bounds.left + ship->m_X);
    const float shipRight = static_cast<float>(bounds.right + ship->m_X);
    const float centre = ship->m_Position.x;
    // Two sides, eight angles and four heights make 64 cases.
    for (const float side : {-1.0f, 1.0f})
        for (const float degrees : {-8.0f, -4.0f, -1.0f, 0.0f, 1.0f, 4.0f, 8.0f, 15.0f})
            for (const float y : {548.0f, 552.0f, 556.0f, 562.0f}) {
                SCOPED_TRACE(::testing::Message() << "from the " << (side < 0 ? "left" : "right") << " at "
                                                  << degrees << " degrees below the level, y " << y);
                const float radians = degrees * 3.14159265f / 180.0f;
                const float speed = 6.0f;
                // Each ball starts 70 px from the centre on its side and moves towards the ship at
                // 6 px per step.
                CLayeredSprite* ball = m_World.AddBall(centre + side * 70.0f, y, -side * speed * std::cos(radians),
                                                       speed * std::sin(radians));
                int inwards = 0;
                int inside = 0;
                int longest = 0;
                // The first meeting, until the ball is clear of the ship again (or lost).
                for (int step = 0; step < 200 && !ball->IsDead() && !(longest > 0 && inside == 0); ++step) {
                    CBallTestWorld::Step(ball);
                    ball->GetLayer(0)->m_Angle = 0.0f;
                    m_World.m_Playfield.CollideSprites();
                    const CFPoint at = ball->m_Position;
                    const bool under = at.x > shipLeft && at.x < shipRight && at.y > ship->m_Position.y;
                    if (ball->Overlaps(ship) || under) {
                        // The count of steps inside rises with each step spent overlapping or
                        // under the ship, and the longest such run is kept.
                        longest = std::max(longest, ++inside);
                        // A velocity pointing towards the centre, or a zero horizontal velocity,
                        // makes the product zero or less and counts as heading inwards.
                        if ((at.x - centre) * ball->m_Velocity.x <= 0.0f)
                            ++inwards;
                    } else {
                        inside = 0;
                    }
                }
                EXPECT_EQ(inwards, 0) << "steps inside or under the ship heading for its centre";
                // Out across half the ship and the ball at the slowest way out, 45 degrees.
                EXPECT_LE(longest, static_cast<int>((shipRight - shipLeft) / 2.0f + 16.0f) / 4 + 1);
                // Each case's ball is dropped before the next one is added.
                m_World.m_Playfield.GetBalls().DeleteAll();
            }
}
