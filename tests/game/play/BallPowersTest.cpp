// The destructive and dischargeable ball powers on real bricks: the lightning's reach and stacking, the laser's rate
// and cone, the fire ball's blast, the acid dissolve, the rail ball's path through a column of bricks, the bomb's
// delays, the blossom's burst and the ship's charger.
#include "game/play/BallPowers.h"

#include "engine/blit/BlitNormalWithOverlayAndAlpha.h"
#include "engine/object/ArrayProperties.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/DischargeableBall.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/SpriteList.h"
#include "game/plugins/BrickPlugAcid.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A plain brick that balls cannot claim.
class CImmuneTestBrick : public CBrickNormal {
public:
    // Class info comes from the registration at the end of the file, so the rail ball sees this
    // brick as its own class derived from CBrickNormal.
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Returns true for any object passed in, so the rail ball's claim check refuses this brick and
    // the ball bounces off it as off a wall.
    bool IsImmuneTo(CObject*) override { return true; }
};

// Each test gets a fresh CBallTestWorld with reseeded random generators. The laser and bomb tests
// only count and time things reliably because of that seeding, and the world's destructor clears
// every list.
class BallPowersTest : public ::testing::Test {
protected:
    CPlayfield& Field() { return m_World.m_Playfield; }

    // A style whose bricks collide as a 40 x 22 box.
    static int AddStyle(CBrickStyleSheet* style, const char* name) {
        // Corners sit at half sizes 20 and 11 around the centre, giving the 40 x 22 collision box.
        // The fire ball and rail ball tests place bricks against this size.
        const float corners[4][2] = {{-20.0f, -11.0f}, {20.0f, -11.0f}, {20.0f, 11.0f}, {-20.0f, 11.0f}};
        for (const auto& corner : corners)
            style->m_CollisionPoly.SetPoint(corner[0], corner[1], -1);
        style->m_CollisionPoly.Close();
        // Returns the index the style gets in the global style array, which CreateBrickWithSprite
        // takes to build bricks of this style.
        return GetBrickStyleSheetArray().AddObject(style, CJString(name));
    }
    // A plain brick, one hit destroys it, centred at the point in the brick list.
    CSprite* Brick(float x, float y) {
        // Static, so the style is added once per test run and its index is shared by every test
        // and every world, instead of piling up a new sheet on each call.
        static const int s_Style = AddStyle(new CBrickStyleSheetNormal, "Ball Powers Plain");
        const CFPoint centre(x, y);
        CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, s_Style, kNewBrick, nullptr, &centre);
        // Bricks only become targets for lightning, blasts and collisions once appended here.
        Field().GetBricks().Append(sprite);
        return sprite;
    }
    // A brick that need not go to finish the level.
    CSprite* OptionalBrick(float x, float y) {
        // Uses the nearly indestructible sheet, whose bricks report they are not required to
        // finish the level. Lightning and its reference search skip them for that reason.
        static const int s_Style = AddStyle(new CBrickStyleSheetNearlyIndestructible, "Ball Powers Optional");
        const CFPoint centre(x, y);
        CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, s_Style, kNewBrick, nullptr, &centre);
        Field().GetBricks().Append(sprite);
        return sprite;
    }
    static CBallPlugInLightningBall* Lightning(int colours) {
        auto* lightning = new CBallPlugInLightningBall;
        // The colour count is set through the class's named array property, not a member. The
        // two-colour case is the one the reach checks below rely on.
        auto* property = static_cast<CPropertyArrayProperty*>(
            CBallPlugInLightningBall::SGetClassInfo()->FindProperty("Lightning Colors"));
        property->SetCount(lightning, colours);
        return lightning;
    }
    // Counts shots still in the playfield's shot list, including ones that were fired but not yet
    // removed.
    size_t CountShots() { return Field().GetShots().GetCount(); }

    CBallTestWorld m_World;
};

} // namespace

TEST_F(BallPowersTest, LightningReachGrowsOnceForTwoColoursAndStrikesOnlyWithinIt) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CBallPlugInLightningBall* lightning = Lightning(2);
    GetBallAI(ball)->AddPlugIn(lightning, false, true);
    // One lightning with two colours gives a reach of 20.
    EXPECT_EQ(lightning->m_MaximumLightningReach, 20u);
    GetBallAI(ball)->AddPlugIn(Lightning(2), false, true);
    // A second lightning merges into the first instead of being listed. It raises the reach to 24
    // and scales both strike times by 0.8, so they become 0.08 s and 0.24 s.
    EXPECT_EQ(lightning->m_MaximumLightningReach, 24u);
    EXPECT_FLOAT_EQ(lightning->m_MinimumSecondsToDestroyBricks, 0.1f * 0.8f);
    EXPECT_FLOAT_EQ(lightning->m_MaximumSecondsToDestroyBricks, 0.3f * 0.8f);
    GetBallAI(ball)->AddPlugIn(Lightning(2), false, true);
    // Together with the level and count checks, shows that only the first extra lightning counts
    // and the ball still holds one plug-in.
    EXPECT_EQ(lightning->m_MaximumLightningReach, 24u) << "a third lightning changes nothing";
    EXPECT_EQ(lightning->m_Level, 1u);
    EXPECT_EQ(GetBallAI(ball)->GetPlugIns().GetCount(), 1u);

    // Reach 20: a brick centre at 20.0 px is struck, one at 20.1 px is not; optional bricks never are.
    CSprite* other = m_World.AddBall(100.0f, 300.0f, 0.0f, -4.0f);
    CBallPlugInLightningBall* fresh = Lightning(2);
    GetBallAI(other)->AddPlugIn(fresh, false, true);
    // Only 10 px above the ball, well inside the reach of 20, yet still no target because optional
    // bricks are left out.
    OptionalBrick(100.0f, 290.0f);
    EXPECT_EQ(fresh->FindTarget(), nullptr);
    // Centre 20.1 px right of the ball, just over the reach, so still no target.
    CSprite* far = Brick(100.1f + 20.0f, 300.0f);
    EXPECT_EQ(fresh->FindTarget(), nullptr);
    // Exactly 20 px below, so reach is compared inclusively: distance squared 400 against reach
    // squared 400.
    CSprite* near = Brick(100.0f, 320.0f);
    EXPECT_EQ(fresh->FindTarget(), near);
    EXPECT_NE(fresh->FindTarget(), far);
}

TEST_F(BallPowersTest, LightningStrikesTheTargetWhenItsTimerRunsOut) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CBallPlugInLightningBall* lightning = Lightning(1);
    // Minimum and maximum are equal, so the drawn delay is always 0.1 s, which is six steps at 60
    // steps per second.
    lightning->m_MinimumSecondsToDestroyBricks = 0.1f;
    lightning->m_MaximumSecondsToDestroyBricks = 0.1f;
    GetBallAI(ball)->AddPlugIn(lightning, false, true);
    CSprite* brick = Brick(310.0f, 300.0f);
    for (int step = 0; step < 5; ++step)
        lightning->Update();
    // After five steps (about 83 ms) the timer has not run out.
    EXPECT_FALSE(brick->IsDead());
    for (int step = 0; step < 2; ++step)
        lightning->Update();
    // By the seventh step the 0.1 s timer has expired and the strike has landed.
    EXPECT_TRUE(brick->IsDead());
    EXPECT_GT(lightning->m_SecondsToNextStrike, 0.0f) << "the timer is drawn again";
}

// The target is the one a look at every brick in list order finds: the nearest brick in reach that the level needs
// destroyed, the earliest in the list on a tie, leaving out dead, hidden and optional bricks; also after bricks
// moved, died, were hidden or were added between the questions.
TEST_F(BallPowersTest, LightningTakesTheNearestBrickInReachAndTheEarliestOnATieAmongAThousand) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CBallPlugInLightningBall* lightning = Lightning(1);
    GetBallAI(ball)->AddPlugIn(lightning, false, true);
    // Reach 60 with 1000 bricks on a 400 px square gives most question points some brick in range.
    lightning->m_MaximumLightningReach = 60;
    uint32_t seed = 20261216;
    auto next = [&seed](uint32_t range) {
        // A linear congruential step with a fixed seed, so the lattice and questions repeat on
        // every run. The low 8 bits are shifted away because they cycle quickly.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    // Bricks on a lattice of 4 pixels, so that many stand at the same distance from the ball (and many on one point).
    for (int i = 0; i < 1000; ++i) {
        const float x = 100.0f + 4.0f * static_cast<float>(next(100));
        const float y = 100.0f + 4.0f * static_cast<float>(next(100));
        // About one brick in ten is optional. Of the rest, about one in twenty is killed and about
        // one in twenty of the survivors is hidden, so every skip rule gets exercised.
        CSprite* brick = next(10) == 0 ? OptionalBrick(x, y) : Brick(x, y);
        if (next(20) == 0)
            brick->Kill();
        else if (next(20) == 0)
            brick->m_Flags = brick->m_Flags & ~kSpriteVisible;
    }
    CSpriteList& bricks = Field().GetBricks();
    auto expected = [&]() -> CSprite* {
        const float reach = static_cast<float>(lightning->m_MaximumLightningReach);
        CSprite* best = nullptr;
        // Starts at reach squared so only bricks within reach, boundary included, can ever be
        // chosen.
        float bestDistance = reach * reach;
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = CastToBrickBase(sprite->m_AI);
            if (sprite->IsDead() || !sprite->IsVisible() || !brick->IsRequiredToFinishLevel())
                continue;
            const float dx = sprite->m_Position.x - ball->m_Position.x;
            const float dy = sprite->m_Position.y - ball->m_Position.y;
            const float distance = dx * dx + dy * dy;
            // The first brick at a distance is accepted, but a later brick at the same distance
            // fails the strict test. Example: two bricks both 4 px away give 16 then 16, and the
            // second is skipped, so the earlier one in the list wins.
            if (distance <= bestDistance && (best == nullptr || distance < bestDistance)) {
                best = sprite;
                bestDistance = distance;
            }
        }
        return best;
    };
    int found = 0;
    for (int question = 0; question < 400; ++question) {
        ball->m_Position = CFPoint(80.0f + static_cast<float>(next(440)), 80.0f + static_cast<float>(next(440)));
        // Every fourth question puts the ball 2 px right of a lattice column. The lattice bricks
        // at x and x + 4 are then equally far, which forces ties.
        if (question % 4 == 0)
            ball->m_Position = CFPoint(100.0f + 4.0f * static_cast<float>(next(100)) + 2.0f,
                                       100.0f + 4.0f * static_cast<float>(next(100)));
        // Between the questions: a brick moved, killed, hidden or added.
        CSprite* some = bricks.GetAt(next(static_cast<uint32_t>(bricks.GetCount())));
        switch (question % 5) {
        case 0:
            // Moves a brick 3 px from the ball, making it the nearest unless it is dead, hidden or
            // optional.
            some->m_Position = CFPoint(ball->m_Position.x + 3.0f, ball->m_Position.y);
            break;
        case 1:
            some->Kill();
            break;
        case 2:
            some->m_Flags = some->m_Flags & ~kSpriteVisible;
            break;
        case 3:
            // The new brick goes to the end of the list, 4 px away. It only wins if nothing
            // earlier is at 4 px or nearer.
            Brick(ball->m_Position.x - 4.0f, ball->m_Position.y);
            break;
        default:
            break;
        }
        CSprite* want = expected();
        // Counts questions that have an answer, so the check below can prove the test is not
        // passing on nullptr alone.
        found += want != nullptr ? 1 : 0;
        ASSERT_EQ(lightning->FindTarget(), want) << "question " << question;
        // The draw asks again with nothing changed.
        ASSERT_EQ(lightning->FindTarget(), want) << "question " << question;
    }
    EXPECT_GT(found, 200) << "most questions have a brick in reach";
}

TEST_F(BallPowersTest, LaserFiresBackwardsAboutOnceASecondAndTwiceWithASecondLaser) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    auto* laser = new CBallPlugInBallLaser;
    GetBallAI(ball)->AddPlugIn(laser, false, true);
    // One chance in sixty per step is about one shot a second at 60 steps per second.
    EXPECT_FLOAT_EQ(laser->m_ChanceToFirePerStep, 1.0f / 60.0f);
    const int steps = 6000;
    for (int step = 0; step < steps; ++step)
        laser->Update();
    const size_t single = CountShots();
    // 6000 steps at 1/60 expect 100 shots with a spread of about 10. The 30 allowed is about three
    // spreads wide, so a seeded run stays inside it.
    EXPECT_NEAR(static_cast<double>(single), 100.0, 30.0);
    // Every shot leaves backwards, within 135 degrees either side of straight down.
    CSpriteList& shots = Field().GetShots();
    for (size_t i = 0; i < shots.GetCount(); ++i) {
        const CFPoint v = shots.GetAt(i)->m_Velocity;
        // Every shot moves at 500 px per second, written as 500/60 per step.
        EXPECT_NEAR(std::hypot(v.x, v.y), 500.0f / 60.0f, 1e-3f);
        // With y pointing down, 90 degrees is straight down, which is backwards for a ball moving
        // up. Taking the smaller of off and 360 − off handles angles that wrap past 0.
        const float off = std::fabs(DegreesOf(v) - 90.0f);
        EXPECT_LE(std::fmin(off, 360.0f - off), 135.01f);
        ASSERT_NE(shots.GetAt(i)->FindAI(CShotBallLaser::SGetClassInfo()), nullptr);
    }
    Field().GetShots().DeleteAll();

    GetBallAI(ball)->AddPlugIn(new CBallPlugInBallLaser, false, true);
    // A second laser doubles the first one's firing chance instead of adding another plug-in to
    // update. The 200 shots and 45 tolerance below follow from that.
    EXPECT_FLOAT_EQ(laser->m_ChanceToFirePerStep, 2.0f / 60.0f);
    for (int step = 0; step < steps; ++step)
        laser->Update();
    EXPECT_NEAR(static_cast<double>(CountShots()), 200.0, 45.0);
    Field().GetShots().DeleteAll();

    // A zero velocity leaves no backwards direction, and the check shows no shot is fired.
    ball->m_Velocity = CFPoint();
    for (int step = 0; step < steps; ++step)
        laser->Update();
    EXPECT_EQ(CountShots(), 0u) << "a ball standing still never fires";
}

TEST_F(BallPowersTest, LaserShotsHitTheFirstBrickAndLeaveThePlayArea) {
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(300.0f, 300.0f);
    auto* shot = new CShotBallLaser;
    // The shot is launched on a bare sprite, with no ball, straight up at 8 px per step.
    shot->Launch(sprite, nullptr, CFPoint(0.0f, -8.0f));
    ASSERT_EQ(CountShots(), 1u);
    CSprite* brick = Brick(300.0f, 280.0f);
    shot->HitBrick(GetBrickOfSprite(brick));
    EXPECT_TRUE(brick->IsDead());
    // Hitting a brick also kills the shot's own sprite, so a laser shot destroys only the first
    // brick it meets.
    EXPECT_TRUE(sprite->IsDead());

    auto* leaving = new CLayeredSprite;
    leaving->SetPosition(300.0f, 9.0f);
    auto* second = new CShotBallLaser;
    second->Launch(leaving, nullptr, CFPoint(0.0f, -8.0f));
    // Starting 9 px from the top and heading up by 8, a single update ends the shot.
    second->Update(leaving, 0);
    EXPECT_TRUE(leaving->IsDead());
}

TEST_F(BallPowersTest, FireBallBlowsUpTheBrickAndItsNeighbours) {
    CSprite* ball = m_World.AddBall(300.0f, 320.0f, 0.0f, -4.0f);
    GetBallAI(ball)->AddPlugIn(new CBallPlugInFireBall, false, true);
    CSprite* hit = Brick(300.0f, 300.0f);
    // Centres 45 px apart leave a 5 px gap between the two 40 px wide boxes. The blast reaches
    // this brick but not the one 120 px away.
    CSprite* neighbour = Brick(345.0f, 300.0f);
    CSprite* far = Brick(420.0f, 300.0f);
    GetBallAI(ball)->HitBrick(ball, hit, false, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(hit->IsDead());
    EXPECT_TRUE(neighbour->IsDead());
    EXPECT_FALSE(far->IsDead());
    // Asked of a fresh instance, so it is a property of the fire ball kind, not of this ball.
    EXPECT_TRUE(CBallPlugInFireBall().KeepsFullStrength());
}

TEST_F(BallPowersTest, AcidDissolvesTheBrickWhenTheMaskHasPlayedOrAfterThreeSeconds) {
    auto* mask = new CSequence;
    for (int i = 0; i < 10; ++i)
        mask->AppendFrame(MakeTestBallFrame(8, 8), false, true);
    mask->m_FramesPerSecond = 20.0f;
    // Ten 8 x 8 frames at 20 per second make a mask that plays for half a second.
    const int maskIndex = GetSequenceList().AddObject(mask, CJString("Acid Test Mask"));

    CSprite* ball = m_World.AddBall(300.0f, 320.0f, 0.0f, -4.0f);
    // The ball's owner is copied to the brick's player index, as checked below.
    GetBallAI(ball)->m_Owner = 0;
    auto* acid = new CBallPlugInAcidBall;
    acid->m_DissolveEffectMask = maskIndex;
    GetBallAI(ball)->AddPlugIn(acid, false, true);
    CSprite* brickSprite = Brick(303.0f, 300.0f);
    CBrickBase* brick = GetBrickOfSprite(brickSprite);
    GetBallAI(ball)->HitBrick(ball, brickSprite, false, CFPoint(0.0f, 1.0f));
    ASSERT_FALSE(brickSprite->IsDead());
    auto* dissolve = static_cast<CBrickPlugAcid*>(brick->FindPlugInOfClass(CBrickPlugAcid::SGetClassInfo()));
    ASSERT_NE(dissolve, nullptr);
    EXPECT_EQ(brickSprite->m_BlitType, &dissolve->GetDissolveBlitType());
    EXPECT_EQ(brickSprite->m_Flags & kSpriteCollidable, 0u);
    EXPECT_NE(brickSprite->m_Flags & CBrickPlugAcid::kDissolvingFlag, 0u);
    // The dissolve offset is the ball's position minus the brick's: 300 − 303 = −3 and 320 − 300 =
    // 20.
    EXPECT_EQ(dissolve->GetDissolveBlitType().m_XOffset, -3);
    EXPECT_EQ(dissolve->GetDissolveBlitType().m_YOffset, 20);
    EXPECT_EQ(brick->m_PlayerIndex, 0);

    // 10 frames at 20 per second: the last frame is passed after half a second.
    CPlugInUpdateInfo info;
    int steps = 0;
    while (!brickSprite->IsDead() && steps < 400) {
        // Reset on each step, so after the loop it shows whether the step that ended the dissolve
        // reported done.
        info.m_Done = false;
        dissolve->Update(&info);
        ++steps;
    }
    // Half a second at 60 steps per second is 30 steps.
    EXPECT_EQ(steps, 30);
    EXPECT_TRUE(info.m_Done);

    // Without a mask that plays, the dissolve ends after three seconds.
    CSprite* other = Brick(100.0f, 100.0f);
    auto* timed = new CBrickPlugAcid(0, 0, 0, 0);
    GetBrickOfSprite(other)->GetPlugIns().AddPlugIn(timed);
    steps = 0;
    while (!other->IsDead() && steps < 400) {
        timed->Update(&info);
        ++steps;
    }
    // Three seconds is 180 steps, and the brick dies on the step after, the 181st.
    EXPECT_EQ(steps, 181);
}

TEST_F(BallPowersTest, RailBallPloughsStraightThroughAColumnOfFiveBricks) {
    std::vector<CSpritePointer> column;
    for (int i = 0; i < 5; ++i)
        column.emplace_back(Brick(300.0f, 300.0f - 30.0f * static_cast<float>(i)));
    CSprite* ball = m_World.AddBall(300.0f, 420.0f, 0.0f, -5.0f);
    GetBallAI(ball)->AddPlugIn(new CBallPlugInRailBall, false, true);
    // At 5 px per step, 60 steps move an unturned ball about 300 px, from y 420 to about y 120.
    for (int step = 0; step < 60; ++step)
        Field().Update(1.0f / 60.0f);
    for (const CSpritePointer& brick : column)
        EXPECT_TRUE(brick.Get() == nullptr || brick->IsDead());
    ASSERT_EQ(Field().GetBalls().GetCount(), 1u);
    EXPECT_FLOAT_EQ(ball->m_Velocity.x, 0.0f);
    EXPECT_LT(ball->m_Velocity.y, 0.0f) << "the ball never turned";
    // Below 150 means it passed the top brick at 180 without turning.
    EXPECT_LT(ball->m_Position.y, 150.0f);
}

TEST_F(BallPowersTest, RailBallBouncesOffABrickImmuneToIt) {
    CSprite* plain = Brick(300.0f, 300.0f);
    auto* immune = new CImmuneTestBrick;
    // Copying the plain brick's style index gives the hand-built brick the same 40 x 22 box. The
    // plain brick is then killed so only the immune one stands there.
    immune->m_StyleSheetIndex = GetBrickOfSprite(plain)->m_StyleSheetIndex;
    auto* sprite = new CLayeredSprite;
    immune->AttachSprite(sprite);
    sprite->SetPosition(300.0f, 300.0f);
    sprite->StorePreviousPosition();
    plain->Kill();
    Field().GetBricks().Append(sprite);
    CSprite* ball = m_World.AddBall(300.0f, 420.0f, 0.0f, -5.0f);
    GetBallAI(ball)->AddPlugIn(new CBallPlugInRailBall, false, true);
    // 40 steps at 5 px would carry an unturned ball to about y 220, past the brick. Ending below
    // 300 and moving down shows it bounced.
    for (int step = 0; step < 40; ++step)
        Field().Update(1.0f / 60.0f);
    EXPECT_GT(ball->m_Velocity.y, 0.0f) << "the ball came back down";
    EXPECT_GT(ball->m_Position.y, 300.0f);
}

TEST_F(BallPowersTest, RailBallClaimsOnlyBricksThatAreNotImmune) {
    CSprite* ball = m_World.AddBall(300.0f, 420.0f, 0.0f, -5.0f);
    auto* rail = new CBallPlugInRailBall;
    GetBallAI(ball)->AddPlugIn(rail, false, true);
    CSpriteContact contact;
    EXPECT_FALSE(rail->ClaimCollision(nullptr));
    // A contact with no other sprite is refused, just like no contact at all.
    EXPECT_FALSE(rail->ClaimCollision(&contact));
    contact.m_Other = Brick(300.0f, 300.0f);
    EXPECT_TRUE(rail->ClaimCollision(&contact));
    // A ship is not a brick, so the rail ball leaves that collision to normal bouncing.
    contact.m_Other = m_World.AddShip(300.0f, 560.0f, nullptr);
    EXPECT_FALSE(rail->ClaimCollision(&contact));
    // A fire ball replaces the rail ball.
    GetBallAI(ball)->AddPlugIn(new CBallPlugInFireBall, false, true);
    EXPECT_EQ(GetBallAI(ball)->FindPlugIn(CBallPlugInRailBall::SGetClassInfo()), nullptr);
}

TEST_F(BallPowersTest, BombBallDestroysAtOnceWithoutDelayAndSixFramesLaterWithATenthOfASecond) {
    CSprite* ball = m_World.AddBall(300.0f, 320.0f, 0.0f, -4.0f);
    auto* bomb = new CBallPlugInBombBall;
    // With no delay, the blast destroys bricks within the same call to Detonate.
    bomb->m_ExplosionDelay = 0.0f;
    GetBallAI(ball)->AddPlugIn(bomb, false, true);
    // One brick is 50 px to the side and inside the blast. The other is 150 px above and outside
    // it.
    CSprite* inside = Brick(350.0f, 300.0f);
    CSprite* outside = Brick(300.0f, 150.0f);
    EXPECT_TRUE(bomb->IsCharged());
    EXPECT_TRUE(bomb->Detonate());
    EXPECT_TRUE(inside->IsDead());
    EXPECT_FALSE(outside->IsDead());
    EXPECT_FALSE(bomb->Detonate()) << "no charge left";

    // The same kind again recharges the bomb instead of adding a second one.
    GetBallAI(ball)->AddPlugIn(new CBallPlugInBombBall, false, true);
    EXPECT_EQ(GetBallAI(ball)->GetPlugIns().GetCount(), 1u);
    EXPECT_TRUE(bomb->IsCharged());
    bomb->m_ExplosionDelay = 0.1f;
    // About 41 px from the ball, inside the blast radius that reached the 50 px brick.
    CSprite* later = Brick(260.0f, 330.0f);
    EXPECT_TRUE(bomb->Detonate());
    EXPECT_FALSE(later->IsDead());
    // 0.1 s at 60 steps per second is 6 steps, so the brick waits six frames before dying.
    EXPECT_EQ(GetBrickOfSprite(later)->GetDelayCountdown(), 6u);
}

TEST_F(BallPowersTest, BlossomFiresTwentyShotsOverTwoHundredDegrees) {
    // A still ball, so the shots' velocities depend on the firing angle alone.
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, 0.0f);
    auto* blossom = new CBallPlugInBlossomBall;
    blossom->m_FiringAngle = 0.0f;
    GetBallAI(ball)->AddPlugIn(blossom, false, true);
    ASSERT_TRUE(blossom->Detonate());
    // One charge buys one detonation. The shots are then released over the following updates.
    EXPECT_FALSE(blossom->Detonate());
    for (int step = 0; step < 30; ++step)
        blossom->Update();
    CSpriteList& shots = Field().GetShots();
    ASSERT_EQ(shots.GetCount(), 20u);
    for (size_t i = 0; i < shots.GetCount(); ++i) {
        const CFPoint v = shots.GetAt(i)->m_Velocity;
        // Straight down first, then 10 degrees further each shot, turning towards the left.
        const float a = static_cast<float>(i) * 10.0f * kPi / 180.0f;
        EXPECT_NEAR(v.x, -std::sin(a) * 500.0f / 60.0f, 1e-3f) << i;
        EXPECT_NEAR(v.y, std::cos(a) * 500.0f / 60.0f, 1e-3f) << i;
    }
    EXPECT_NEAR(blossom->m_FiringAngle, 200.0f * kPi / 180.0f, 1e-4f);

    // A ball flying against the firing direction makes its shots fall back to the lowest speed.
    shots.DeleteAll();
    blossom->Charge();
    blossom->m_FiringAngle = 0.0f;
    // The ball moves up at shot speed against a downward firing direction. The expected y of
    // 100/60 is the lowest speed, not the 500/60 a still ball gets.
    ball->m_Velocity = CFPoint(0.0f, -500.0f / 60.0f);
    blossom->m_ShotsPerDetonation = 1;
    ASSERT_TRUE(blossom->Detonate());
    blossom->Update();
    ASSERT_EQ(shots.GetCount(), 1u);
    EXPECT_NEAR(shots.GetAt(0)->m_Velocity.y, 100.0f / 60.0f, 1e-4f);
}

TEST_F(BallPowersTest, TheChargerRechargesOnContactDischargesOnFireAndReachesOutWithBolts) {
    CTestShipInput input;
    CLayeredSprite* ship = m_World.AddShip(300.0f, 560.0f, &input, 0);
    auto* definition = new CPowerUpDischargeableBall;
    definition->m_BallPlugIn = new CBallPlugInBombBall;
    // Red is chosen so the overlay can be read from one byte per pixel. A length of 100 covers the
    // ball 60 px above the ship but not the balls 360 px away.
    definition->m_ChargingEffectColor = CColor(255, 0, 0, 255);
    definition->m_ChargingEffectLength = 100.0f;
    const int index = GetPowerUpTypeArray().AddObject(definition, CJString("Ball Powers Charger"));
    // The definition learns its own array index, which the ship records as its dischargeable
    // power-up.
    definition->m_DefinitionIndex = index;

    CSprite* mine = m_World.AddBall(300.0f, 500.0f, 0.0f, -4.0f);
    CSprite* rival = m_World.AddBall(200.0f, 200.0f, 0.0f, -4.0f);
    // Owner left unset; discharge treats it like player 0's own balls.
    CSprite* nobodys = m_World.AddBall(400.0f, 200.0f, 0.0f, -4.0f);
    GetBallAI(mine)->m_Owner = 0;
    GetBallAI(rival)->m_Owner = 1;
    CPowerUpActivation record;
    record.m_Ships.Append(ship);
    record.m_Silent = true;
    // Activation gives every ball in play the charger plug-in, with the bomb as its power.
    definition->Activate(record);
    EXPECT_EQ(GetPlayerAI(ship)->m_DischargeablePowerUp, index);
    auto plugIn = [](CSprite* ball) {
        return static_cast<CBallPlugInDischargeableBall*>(
            GetBallAI(ball)->FindPlugIn(CBallPlugInDischargeableBall::SGetClassInfo()));
    };
    ASSERT_NE(plugIn(mine), nullptr);

    // Fire: player 0's balls and the ownerless one go off, the rival's stays charged.
    EXPECT_TRUE(GetPlayerAI(ship)->DischargeOrLaunchProbes(ship));
    EXPECT_FALSE(plugIn(mine)->IsCharged());
    EXPECT_FALSE(plugIn(nobodys)->IsCharged());
    EXPECT_TRUE(plugIn(rival)->IsCharged());
    EXPECT_FALSE(GetPlayerAI(ship)->DischargeOrLaunchProbes(ship)) << "nothing left to release";

    // The uncharged ball within reach draws one bolt; none once it is charged again by touching the ship.
    CFrame target;
    // A 640 x 600 target with 4 bytes per pixel, matching the 4 * x indexing below.
    target.AllocateAndBuildRows(640, 600, 32);
    GetPlayerAI(ship)->DrawChargerOverlay(ship, &target);
    auto redPixels = [&target] {
        int count = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 640; ++x)
                count += target.GetRow(y)[4 * x + 2] > 0 ? 1 : 0;
        return count;
    };
    const int bolts = redPixels();
    EXPECT_GT(bolts, 0);
    // Rows above 300 hold the far uncharged ball at y 200, which is outside the reach of 100 and
    // must draw nothing.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(target.GetRow(y)[4 * x + 2], 0) << "the far uncharged ball gets no bolt";
    // Touching the ship recharges the ball without catching it, so no bolt is left to draw.
    EXPECT_FALSE(GetPlayerAI(ship)->TryCatchBall(ship, mine));
    EXPECT_TRUE(plugIn(mine)->IsCharged());
    target.Clear();
    GetPlayerAI(ship)->DrawChargerOverlay(ship, &target);
    EXPECT_EQ(redPixels(), 0);

    // Another dischargeable kind takes the bomb's place on every ball.
    auto* blossom = new CPowerUpDischargeableBall;
    blossom->m_BallPlugIn = new CBallPlugInBlossomBall;
    blossom->Activate(record);
    // The blossom takes over the charger's slot rather than adding a second dischargeable plug-in.
    EXPECT_EQ(GetBallAI(mine)->GetPlugIns().GetCount(), 1u);
    EXPECT_NE(GetBallAI(mine)->FindPlugIn(CBallPlugInBlossomBall::SGetClassInfo()), nullptr);
    // The test deletes the blossom definition itself because it was never added to the power-up
    // array.
    delete blossom;
}

// Registers the immune brick's class info with CBrickNormal as parent, backing the two
// declarations at the top of the file.
IMPLEMENT_CLASS_INFO(CImmuneTestBrick, CBrickNormal::SGetClassInfo(), 1.0f, false, nullptr);
