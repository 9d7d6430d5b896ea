// The ship's guns on a real ship and real bricks: the firing rhythm and alternation, upgrades and the gun limit,
// recoil, the missile, laser and splitter hits, replacing and upgrading guns; the stinger missiles' choice of
// bricks; and the probe's orbit, launch and flight.
#include "game/play/AccessoryGunBasicDual.h"

#include "engine/object/MathTables.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/BallPlugInProbe.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/ShotStingerMissile.h"
#include "game/play/SpriteLayer.h"
#include "game/play/SpriteList.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs a ball test world with a ship made on first use. Helpers make 40 x 22 bricks, build gun
// power-ups and read back where shots are relative to the ship.
class ShipGunsTest : public ::testing::Test {
protected:
    CPlayfield& Field() { return m_World.m_Playfield; }

    // Gives the style a 40 x 22 collision rectangle centred on the sprite, closes it, and
    // registers it under the name, returning its index in the style sheet array.
    static int AddStyle(CBrickStyleSheet* style, const char* name) {
        const float corners[4][2] = {{-20.0f, -11.0f}, {20.0f, -11.0f}, {20.0f, 11.0f}, {-20.0f, 11.0f}};
        for (const auto& corner : corners)
            style->m_CollisionPoly.SetPoint(corner[0], corner[1], -1);
        style->m_CollisionPoly.Close();
        return GetBrickStyleSheetArray().AddObject(style, CJString(name));
    }
    // Storing the previous position makes the brick start with no movement in the step; the brick
    // joins the playfield's brick list.
    CSprite* AddBrick(int style, float x, float y) {
        const CFPoint centre(x, y);
        CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, style, kNewBrick, nullptr, &centre);
        sprite->StorePreviousPosition();
        Field().GetBricks().Append(sprite);
        return sprite;
    }
    // One hit destroys it; it must go to finish the level.
    CSprite* Brick(float x, float y) {
        // The static registers the style once, on first use, and every later call in any test
        // reuses the same index.
        static const int s_Style = AddStyle(new CBrickStyleSheetNormal, "Ship Guns Plain");
        return AddBrick(s_Style, x, y);
    }
    // It need not go to finish the level.
    CSprite* OptionalBrick(float x, float y) {
        // The missile tests use these as blockers that are never chosen as targets.
        static const int s_Style = AddStyle(new CBrickStyleSheetNearlyIndestructible, "Ship Guns Optional");
        return AddBrick(s_Style, x, y);
    }

    // The ship sits at (300, 560) and is driven by the test input as player 0. Tests that clear
    // every list set m_Ship back to nullptr, so the next call adds a new ship.
    CLayeredSprite* Ship() {
        if (m_Ship == nullptr)
            m_Ship = m_World.AddShip(300.0f, 560.0f, &m_Input, 0);
        return m_Ship;
    }
    CPlayerAI* ShipAI() { return GetPlayerAI(Ship()); }

    // A gun power-up whose template fires plain shots.
    template <class Gun> static CPowerUpAddAccessoryToShip* GunPowerUp(uint32_t maximum = 10) {
        // Laser shots serve as the template whatever the gun type, and maximum is the gun limit
        // the collection cases vary.
        auto* gun = new Gun;
        gun->m_ShotType = new CShotGunLaser;
        gun->m_MaximumNumberOfGuns = maximum;
        auto* powerUp = new CPowerUpAddAccessoryToShip;
        powerUp->m_ShipAccessory = gun;
        return powerUp;
    }
    // Null when the ship has no accessory or its accessory is not a dual gun.
    CAccessoryGunBasicDual* Gun() { return dynamic_cast<CAccessoryGunBasicDual*>(ShipAI()->GetAccessory()); }

    // The x offsets from the ship of the shots now in the shot list, in order.
    std::vector<int> ShotOffsets() {
        // Offsets are rounded; a shot at x 333 from a ship at 300 reads as 33.
        std::vector<int> offsets;
        CSpriteList& shots = Field().GetShots();
        for (size_t i = 0; i < shots.GetCount(); ++i)
            offsets.push_back(static_cast<int>(std::lround(shots.GetAt(i)->m_Position.x - Ship()->m_Position.x)));
        return offsets;
    }

    CBallTestWorld m_World;
    CTestShipInput m_Input;
    CLayeredSprite* m_Ship = nullptr;
};

} // namespace

// Fire is called on every step, but shots appear only on steps 1, 10 and 19, nine steps apart,
// alternating right (+33), left (-33), right.
TEST_F(ShipGunsTest, TheGunFiresEveryNineStepsRightLeftRight) {
    std::unique_ptr<CPowerUpAddAccessoryToShip> powerUp(GunPowerUp<CAccessoryGunLaser>());
    powerUp->ApplyToShip(Ship());
    ASSERT_NE(Gun(), nullptr);
    EXPECT_TRUE(Ship()->GetLayer(kShipLayerLeftGun)->IsVisible());
    std::vector<int> steps;
    std::vector<int> sides;
    for (int step = 0; step < 20; ++step) {
        const size_t before = Field().GetShots().GetCount();
        Gun()->Fire();
        Gun()->Update(0.5f);
        if (Field().GetShots().GetCount() > before) {
            steps.push_back(step);
            sides.push_back(ShotOffsets().back());
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 10, 19}));
    EXPECT_EQ(sides, (std::vector<int>{33, -33, 33}));
    // Shots start at y 552, 8 pixels above the ship's 560.
    EXPECT_EQ(Field().GetShots().GetAt(0)->m_Position.y, 552.0f);
}

// Each case collects the same power-up several times on a fresh gun, then checks the offsets of a
// single volley.
TEST_F(ShipGunsTest, EachCollectionAddsGunsUpToTheLimit) {
    struct Case {
        uint32_t maximum;
        int collections;
        std::vector<int> volley;
    };
    // One collection fires from the right only and two from both sides. Three adds a centre gun,
    // and four swaps it for an inner pair at ±11. Maximums of 3 and 2 stop the growth at three and
    // two guns.
    const Case cases[] = {
        {10, 1, {33}},        {10, 2, {-33, 33}}, {10, 3, {-33, 33, 0}}, {10, 4, {-33, 33, -11, 11}},
        {3, 4, {-33, 33, 0}}, {2, 4, {-33, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximum " << c.maximum << ", collections " << c.collections);
        std::unique_ptr<CPowerUpAddAccessoryToShip> powerUp(GunPowerUp<CAccessoryBigGun>(c.maximum));
        for (int i = 0; i < c.collections; ++i)
            powerUp->ApplyToShip(Ship());
        // A zero cooldown makes the volley come out at once, and emptying the shot list leaves
        // only this volley to read.
        Gun()->m_Cooldown = 0;
        Field().GetShots().DeleteAll();
        Gun()->Fire();
        EXPECT_EQ(ShotOffsets(), c.volley);
        // Removing the gun makes the next case start with none.
        ShipAI()->SetAccessory(nullptr);
    }
}

// A gun of a different type replaces the current one. A second gun of the same type only widens
// the fire mode from right-only to both sides.
TEST_F(ShipGunsTest, ALaserGunReplacesABigGunAndASecondLaserUpgradesIt) {
    std::unique_ptr<CPowerUpAddAccessoryToShip> big(GunPowerUp<CAccessoryBigGun>());
    std::unique_ptr<CPowerUpAddAccessoryToShip> laser(GunPowerUp<CAccessoryGunLaser>());
    big->ApplyToShip(Ship());
    EXPECT_NE(dynamic_cast<CAccessoryBigGun*>(Gun()), nullptr);
    laser->ApplyToShip(Ship());
    ASSERT_NE(dynamic_cast<CAccessoryGunLaser*>(Gun()), nullptr);
    EXPECT_EQ(Gun()->m_FireMode, CAccessoryGunBasicDual::kFireRight);
    laser->ApplyToShip(Ship());
    EXPECT_EQ(Gun()->m_FireMode, CAccessoryGunBasicDual::kFireBoth);
}

// A shot pushes the right gun layer down 3.5 pixels, and the updates bring it back to zero in 21
// steps.
TEST_F(ShipGunsTest, TheRecoilRecoversInTwentyOneSteps) {
    std::unique_ptr<CPowerUpAddAccessoryToShip> powerUp(GunPowerUp<CAccessoryGunLaser>());
    powerUp->ApplyToShip(Ship());
    Gun()->m_Cooldown = 0;
    Gun()->Fire();
    CSpriteLayer* right = Ship()->GetLayer(kShipLayerRightGun);
    EXPECT_FLOAT_EQ(right->m_Offset.y, 3.5f);
    EXPECT_EQ(right->m_OffsetY, 3) << "the integer offset is truncated";
    int steps = 0;
    while (right->m_Offset.y > 0.0f && steps < 100) {
        Gun()->Update(0.5f);
        ++steps;
    }
    EXPECT_EQ(steps, 21);
    EXPECT_EQ(Ship()->GetLayer(kShipLayerLeftGun)->m_Offset.y, 0.0f) << "only the gun that fired recoils";
}

// A gun attached directly, with no shot type, spawns nothing but still sets its cooldown to 9 and
// switches to the left side for the next shot.
TEST_F(ShipGunsTest, AGunWithoutAShotTypeStillKeepsItsRhythm) {
    CAccessoryGunLaser gun;
    gun.AttachToShip(Ship());
    gun.m_Cooldown = 0;
    gun.Fire();
    EXPECT_EQ(Field().GetShots().GetCount(), 0u);
    EXPECT_EQ(gun.m_Cooldown, 9u);
    EXPECT_EQ(gun.m_FireMode, CAccessoryGunBasicDual::kFireLeft);
    Ship()->GetLayer(kShipLayerRightGun)->SetOffset(0.0f, 0.0f);
}

// The missile hits the brick at 300. The neighbour 40 pixels to the right touches it and goes too,
// while the brick 150 pixels away stays. The ball sits in the missile's path.
TEST_F(ShipGunsTest, AMissileBlastsTheBrickAndItsNeighboursAndPassesThroughBalls) {
    CSprite* hit = Brick(300.0f, 300.0f);
    CSprite* neighbour = Brick(340.0f, 300.0f);
    CSprite* far = Brick(450.0f, 300.0f);
    CSprite* ball = m_World.AddBall(300.0f, 320.0f, 0.0f, 4.0f);
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(300.0f, 312.0f);
    auto* missile = new CShotBigGunMissile;
    missile->AttachToSprite(sprite);
    // 500 pixels per second, given per step at 60 steps a second.
    EXPECT_EQ(sprite->m_Velocity.y, -500.0f / 60.0f);
    EXPECT_TRUE(missile->CountsTowardBrickShooter());
    // Balls neither stop the missile nor change speed.
    missile->HitBall(ball);
    EXPECT_FALSE(sprite->IsDead());
    EXPECT_EQ(ball->m_Velocity.y, 4.0f);
    missile->HitBrick(GetBrickOfSprite(hit));
    EXPECT_TRUE(hit->IsDead());
    // The neighbours go a moment later.
    for (int step = 0; step < 3; ++step)
        Field().GetBricks().UpdateAll();
    // The neighbour may have been taken out of the list or only marked dead; either one counts as
    // destroyed.
    EXPECT_TRUE(Field().GetBricks().IndexOf(neighbour) == -1 || neighbour->IsDead());
    EXPECT_FALSE(far->IsDead());
    EXPECT_TRUE(sprite->IsDead());
}

// With m_ShotsHitBall off, the laser passes the ball untouched; with it on, the laser dies and
// changes the ball's vertical speed. In both cases a brick hit kills the brick and the shot.
TEST_F(ShipGunsTest, ALaserShotKnocksBallsOnlyWhenSetTo) {
    for (bool hitsBall : {false, true}) {
        SCOPED_TRACE(hitsBall);
        CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, 4.0f);
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(300.0f, 310.0f);
        auto* laser = new CShotGunLaser;
        laser->m_ShotsHitBall = hitsBall;
        laser->AttachToSprite(sprite);
        laser->HitBall(ball);
        EXPECT_EQ(sprite->IsDead(), hitsBall);
        EXPECT_EQ(ball->m_Velocity.y != 4.0f, hitsBall);
        CSprite* brick = Brick(300.0f, 250.0f);
        laser->HitBrick(GetBrickOfSprite(brick));
        EXPECT_TRUE(brick->IsDead());
        EXPECT_TRUE(sprite->IsDead());
        // Emptying every list makes the second pass start with only its own ball.
        Field().ClearAllLists();
    }
}

// A normal ball hit by the splitter becomes three small balls, while a ball that is already small
// stays single and is only knocked.
TEST_F(ShipGunsTest, ASplitterShotSplitsANormalBallIntoThreeSmallOnesAndOnlyKnocksASmallOne) {
    struct Case {
        bool small;
        size_t balls;
    };
    for (const Case& c : {Case{false, 3u}, Case{true, 1u}}) {
        SCOPED_TRACE(c.small);
        CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, 4.0f, c.small);
        CAccessoryGunBallSplitter gun;
        gun.AttachToShip(Ship());
        gun.FireShot(0, -8);
        ASSERT_EQ(Field().GetShots().GetCount(), 1u);
        CSprite* shot = Field().GetShots().GetAt(0);
        auto* splitter = static_cast<CShotGunBallSplitter*>(shot->FindAI(CShotGunBallSplitter::SGetClassInfo()));
        ASSERT_NE(splitter, nullptr);
        EXPECT_EQ(splitter->GetOwner(), -1);
        // 400 pixels per second upward, given per step.
        EXPECT_EQ(shot->m_Velocity.y, -400.0f / 60.0f);
        splitter->HitBall(ball);
        EXPECT_TRUE(shot->IsDead());
        EXPECT_EQ(Field().GetBalls().GetCount(), c.balls);
        for (size_t i = 0; i < Field().GetBalls().GetCount(); ++i)
            EXPECT_TRUE(GetBallAI(Field().GetBalls().GetAt(i))->IsSmall());
        Field().ClearAllLists();
        // The lists were cleared, so the ship is forgotten and the next Ship() adds a new one.
        m_Ship = nullptr;
    }
}

// The splitter dies on a brick without destroying it and does not count toward the brick shooter.
TEST_F(ShipGunsTest, ASplitterShotOnlyPushesABrick) {
    CSprite* brick = Brick(300.0f, 300.0f);
    auto* sprite = new CSprite;
    auto* splitter = new CShotGunBallSplitter;
    splitter->AttachToSprite(sprite);
    splitter->HitBrick(GetBrickOfSprite(brick));
    EXPECT_FALSE(brick->IsDead());
    EXPECT_TRUE(sprite->IsDead());
    EXPECT_FALSE(splitter->CountsTowardBrickShooter());
}

// With no gun template, the power-up adds nothing. With one, the first use gives the gun and the
// second widens it to fire from both sides.
TEST_F(ShipGunsTest, TheSplitterPowerUpGivesTheGunAndThenUpgradesIt) {
    CPowerUpGunBallSplitter powerUp;
    powerUp.ApplyToShip(Ship());
    EXPECT_EQ(ShipAI()->GetAccessory(), nullptr) << "nothing without a template";
    powerUp.m_BallSplitterGun = new CAccessoryGunBallSplitter;
    powerUp.ApplyToShip(Ship());
    ASSERT_NE(dynamic_cast<CAccessoryGunBallSplitter*>(Gun()), nullptr);
    powerUp.ApplyToShip(Ship());
    EXPECT_EQ(Gun()->m_FireMode, CAccessoryGunBasicDual::kFireBoth);
}

// A shot passes the brick recorded in m_ShooterBrick. Deleting that brick empties the recorded
// pointer.
TEST_F(ShipGunsTest, AShotIgnoresTheBrickThatFiredItUntilThatBrickIsGone) {
    CSprite* shooter = Brick(300.0f, 300.0f);
    auto* sprite = new CLayeredSprite;
    auto* laser = new CShotGunLaser;
    laser->m_ShooterBrick = GetBrickOfSprite(shooter);
    laser->AttachToSprite(sprite);
    laser->HitBrick(GetBrickOfSprite(shooter));
    EXPECT_FALSE(shooter->IsDead());
    Field().GetBricks().DeleteAll();
    EXPECT_EQ(laser->m_ShooterBrick.Get(), nullptr) << "the pointer let go of the deleted brick";
}

// ---- stinger missiles ----

namespace {

// Makes a missile on a new sprite at the point, with the previous position equal to the current
// one. The sprite is not added to any list.
CShotStingerMissile* LaunchMissile(float x, float y) {
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(x, y);
    sprite->StorePreviousPosition();
    auto* missile = new CShotStingerMissile;
    missile->AttachToSprite(sprite);
    return missile;
}

} // namespace

// Two missiles launched from the same point each choose a different brick, so each brick has one
// missile aimed at it.
TEST_F(ShipGunsTest, TwoMissilesChooseDifferentBricks) {
    CSprite* left = Brick(280.0f, 200.0f);
    CSprite* right = Brick(330.0f, 200.0f);
    CShotStingerMissile* first = LaunchMissile(300.0f, 500.0f);
    CShotStingerMissile* second = LaunchMissile(300.0f, 500.0f);
    // The starting heading is 3π/2 radians.
    EXPECT_FLOAT_EQ(first->m_Heading, 4.712389f);
    // One update each makes them choose; the second chooses after the first has claimed its brick.
    first->Update(first->GetSprite(), 0);
    second->Update(second->GetSprite(), 0);
    ASSERT_NE(first->GetTarget(), nullptr);
    ASSERT_NE(second->GetTarget(), nullptr);
    EXPECT_NE(first->GetTarget(), second->GetTarget());
    EXPECT_EQ(GetTargetedByCount(left), 1);
    EXPECT_EQ(GetTargetedByCount(right), 1);
    // A missile that dies lets go of its brick.
    CSprite* chosen = first->GetTarget();
    CSprite* firstSprite = first->GetSprite();
    // Detaching the sprite from the shot list before deleting it leaves no freed pointer in the
    // list. Deleting it drops its brick's count back to 0.
    Field().GetShots().Detach(firstSprite);
    delete firstSprite;
    EXPECT_EQ(GetTargetedByCount(chosen), 0);
}

// The optional brick at (300, 350) lies between the missile at (300, 500) and the brick ahead at
// (300, 200). The search therefore takes the brick at x 450, which is in the clear.
TEST_F(ShipGunsTest, ABrickBehindAnIndestructibleOneIsPassedOverForOneInTheClear) {
    CSprite* ahead = Brick(300.0f, 200.0f);
    OptionalBrick(300.0f, 350.0f);
    CSprite* aside = Brick(450.0f, 200.0f);
    CShotStingerMissile* missile = LaunchMissile(300.0f, 500.0f);
    EXPECT_TRUE(CShotStingerMissile::IsBlocked(missile->GetSprite(), ahead));
    EXPECT_FALSE(CShotStingerMissile::IsBlocked(missile->GetSprite(), aside));
    EXPECT_EQ(missile->FindTarget(), aside);
}

// With no bricks, after 60 steps it has no target. Its vertical speed settles near -0.5 × 0.92 /
// 0.08 = -5.75 per step.
TEST_F(ShipGunsTest, AMissileWithNothingToChooseClimbsAtItsSettledSpeedAndHitsWhatItMeets) {
    CShotStingerMissile* missile = LaunchMissile(300.0f, 590.0f);
    CSprite* sprite = missile->GetSprite();
    for (int step = 0; step < 60; ++step)
        sprite->Update();
    EXPECT_EQ(missile->GetTarget(), nullptr);
    EXPECT_NEAR(sprite->m_Velocity.y, -0.5f * 0.92f / 0.08f, 0.05f);
    CSprite* optional = OptionalBrick(300.0f, 100.0f);
    // Even an optional brick, which it would never choose, ends the missile when hit.
    missile->HitBrick(GetBrickOfSprite(optional));
    EXPECT_TRUE(sprite->IsDead());
}

namespace {

// The target choice spelled out the plain way: every candidate in the order of its turn, the first whose way the
// public test finds clear.
CSprite* PlainTarget(CShotStingerMissile* missile, CSpriteList& bricks) {
    struct CCandidate {
        float m_Turn;
        size_t m_Index;
        CSprite* m_Sprite;
    };
    std::vector<CCandidate> candidates;
    CSprite* sprite = missile->GetSprite();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* other = bricks.GetAt(i);
        CBrickBase* brick = other != nullptr ? GetBrickOfSprite(other) : nullptr;
        // Hidden, dead and optional bricks are skipped, as are bricks that cannot be damaged from
        // the missile's position.
        if (brick == nullptr || !other->IsVisible() || other->IsDead() || !brick->IsRequiredToFinishLevel() ||
            !brick->CanBeDamagedFrom(sprite->m_Position))
            continue;
        const CIntRect bounds = brick->GetSpriteBounds();
        // Bricks whose bounds lie wholly outside x 11 to 626 or y 10 to 600 are skipped.
        if (bounds.right <= 11 || bounds.left >= 626 || bounds.bottom <= 10 || bounds.top >= 600)
            continue;
        CFPoint toBrick;
        toBrick.SetDifference(other->m_Position, sprite->m_Position);
        // The turn is wrapped into (-π, π] and then made absolute. With a heading of 0.1 and a
        // brick at angle 6.2, 6.1 becomes about -0.18, so the turn is 0.18.
        float turn = toBrick.GetAngle() - missile->m_Heading;
        while (turn > kPi)
            turn -= kTwoPi;
        while (turn <= -kPi)
            turn += kTwoPi;
        candidates.push_back({std::fabs(turn), i, other});
    }
    // A stable sort keeps list order among equal turns, so bricks in the same place tie in index
    // order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const CCandidate& a, const CCandidate& b) { return a.m_Turn < b.m_Turn; });
    // The first candidate with a clear way wins; nullptr if every candidate is blocked or there
    // are none.
    for (const CCandidate& candidate : candidates)
        if (!CShotStingerMissile::IsBlocked(sprite, candidate.m_Sprite))
            return candidate.m_Sprite;
    return nullptr;
}

} // namespace

// The search tries only the bricks near each way; on crowded fields with blockers, bricks at the same place, bricks
// that moved in the step and turned bricks it chooses as trying every brick would.
TEST_F(ShipGunsTest, TheTargetSearchChoosesAsTryingEveryBrickWould) {
    // A fixed-seed linear congruential generator makes every run build the same fields; its top 24
    // bits are scaled into [low, high).
    uint32_t seed = 12345;
    auto random = [&seed](float low, float high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int chosen = 0;
    for (int field = 0; field < 40; ++field) {
        Field().GetShots().DeleteAll();
        Field().GetBricks().DeleteAll();
        std::vector<CSprite*> placed;
        for (int i = 0; i < 90; ++i) {
            // About one brick in ten copies an earlier brick's position exactly, which tests ties.
            const bool twin = !placed.empty() && random(0.0f, 1.0f) < 0.1f;
            const CFPoint at =
                twin ? CFPoint(placed[static_cast<size_t>(random(0.0f, 0.999f) * placed.size())]->m_Position)
                     : CFPoint(random(20.0f, 620.0f), random(20.0f, 420.0f));
            // About a quarter of the bricks are optional blockers.
            CSprite* brick = random(0.0f, 1.0f) < 0.25f ? OptionalBrick(at.x, at.y) : Brick(at.x, at.y);
            auto* layered = static_cast<CLayeredSprite*>(brick);
            if (random(0.0f, 1.0f) < 0.2f) {
                // About a fifth are turned; clearing the polygon cache makes their collision shape
                // follow the new rotation.
                layered->m_Rotation = random(0.0f, kTwoPi);
                layered->ClearPolygonCache();
            }
            // About a fifth get a previous position up to 30 pixels away, as if they had moved
            // during the step.
            if (random(0.0f, 1.0f) < 0.2f)
                layered->SetPreviousPosition(CFPoint(at.x + random(-30.0f, 30.0f), at.y + random(-30.0f, 30.0f)));
            placed.push_back(brick);
        }
        for (int shot = 0; shot < 6; ++shot) {
            // Missiles start in the lower part of the field with any heading.
            CShotStingerMissile* missile = LaunchMissile(random(20.0f, 620.0f), random(300.0f, 590.0f));
            missile->m_Heading = random(0.0f, kTwoPi);
            CSprite* expected = PlainTarget(missile, Field().GetBricks());
            EXPECT_EQ(missile->FindTarget(), expected) << "field " << field << ", missile " << shot;
            chosen += expected != nullptr ? 1 : 0;
        }
    }
    // Makes sure the comparison is not mostly nullptr against nullptr.
    EXPECT_GT(chosen, 100) << "most missiles find a brick";
}

// With the limit at 2, attaching and adding four more leaves the gun firing from both sides, and
// the 3 adds beyond that become extra top guns.
TEST_F(ShipGunsTest, TheStingerGunGrowsTopGunsBeyondTheLimit) {
    CAccessoryStingerMissileGun gun;
    gun.m_MaximumNumberOfGuns = 2;
    gun.AttachToShip(Ship());
    for (int i = 0; i < 4; ++i)
        gun.AddAnother();
    EXPECT_EQ(gun.m_FireMode, CAccessoryGunBasicDual::kFireBoth);
    EXPECT_EQ(gun.m_ExtraGuns, 3);
}

// ---- probes ----

namespace {

// A probe plug-in whose shot template is a probe shot.
CBallPlugInProbe* NewProbe() {
    auto* probe = new CBallPlugInProbe;
    probe->m_ShotType = new CShotProbe;
    return probe;
}

} // namespace

// The angle advances 6 degrees a frame: 6 after the first, 360 after the 60th, and back to 0 on
// the 61st. At angle 0 the orbit point is 20 pixels right of the ball.
TEST_F(ShipGunsTest, AProbeOrbitsOnceIn61Frames) {
    CSprite* ball = m_World.AddBall(300.0f, 200.0f, 0.0f, 0.0f);
    CBallPlugInProbe* probe = NewProbe();
    GetBallAI(ball)->AddPlugIn(probe, false, true);
    probe->Start(0);
    std::vector<float> angles;
    for (int frame = 0; frame < 61; ++frame) {
        probe->Update();
        angles.push_back(probe->m_Angle);
    }
    EXPECT_FLOAT_EQ(angles[0], 6.0f);
    EXPECT_FLOAT_EQ(angles[59], 360.0f);
    EXPECT_FLOAT_EQ(angles[60], 0.0f);
    const CFPoint at = probe->GetOrbitPoint();
    EXPECT_FLOAT_EQ(at.x, 320.0f);
    EXPECT_FLOAT_EQ(at.y, 200.0f);
}

// Starting at 90 degrees, the probe sits 20 pixels below the ball (150 to 170). When launched, it
// flies toward the ship through the bricks at y 260, 320 and 380.
TEST_F(ShipGunsTest, ALaunchedProbeDestroysAColumnOfBricksOnItsWayToTheShip) {
    Ship();
    CSprite* ball = m_World.AddBall(300.0f, 150.0f, 0.0f, 0.0f);
    GetBallAI(ball)->m_Owner = 0;
    CBallPlugInProbe* probe = NewProbe();
    probe->m_StartAngle = 90.0f;
    // A quicker probe than the default.
    auto* shotType = static_cast<CShotProbe*>(probe->m_ShotType);
    // Raising the acceleration to 60 makes it reach the ship's height well within the loop.
    shotType->m_Acceleration = 60.0f;
    GetBallAI(ball)->AddPlugIn(probe, false, true);
    probe->Start(0);
    std::vector<CSprite*> column = {Brick(300.0f, 260.0f), Brick(300.0f, 320.0f), Brick(300.0f, 380.0f)};

    EXPECT_TRUE(ShipAI()->DischargeOrLaunchProbes(Ship()));
    EXPECT_EQ(GetBallAI(ball)->FindPlugIn(CBallPlugInProbe::SGetClassInfo()), nullptr) << "the probe left the ball";
    ASSERT_EQ(Field().GetShots().GetCount(), 1u);
    CSprite* shot = Field().GetShots().GetAt(0);
    auto* flying = static_cast<CShotProbe*>(shot->FindAI(CShotProbe::SGetClassInfo()));
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->GetOwner(), 0);
    EXPECT_FLOAT_EQ(shot->m_Position.y, 170.0f);
    EXPECT_FALSE(ShipAI()->DischargeOrLaunchProbes(Ship())) << "no probe is left to launch";

    int frames = 0;
    while (Field().GetShots().GetCount() > 0 && frames < 400) {
        Field().GetShots().UpdateAll();
        Field().GetBricks().UpdateAll();
        // The shots' pass hands the probe every brick whose 40 x 22 box it is in.
        CSpriteList& bricks = Field().GetBricks();
        // The loop stops once the probe is gone, and it reads the probe again on each pass because
        // a hit can remove it.
        for (size_t i = 0; Field().GetShots().GetCount() > 0 && i < bricks.GetCount(); ++i) {
            CSprite* probeSprite = Field().GetShots().GetAt(0);
            CSprite* brick = bricks.GetAt(i);
            // The limits 21 and 12 are half of the 40 x 22 brick plus one pixel.
            if (std::fabs(probeSprite->m_Position.x - brick->m_Position.x) <= 21.0f &&
                std::fabs(probeSprite->m_Position.y - brick->m_Position.y) <= 12.0f)
                CPlayfield::OnShotHitBrick(probeSprite, brick, 0);
        }
        ++frames;
    }
    for (CSprite* brick : column)
        EXPECT_TRUE(Field().GetBricks().IndexOf(brick) == -1 || brick->IsDead());
    EXPECT_LT(frames, CShotProbe::kLifeFrames) << "it ended at the ship's height, not by its age";
}

// Activating the registered probe definition arms the ball and stores the definition's index on
// the ship. A launch removes the probe, and catching the ball re-arms it only once. A reset for
// the round launches it and clears the index to -1.
TEST_F(ShipGunsTest, TheShipReArmsABallThatTouchesItAndLaunchesItsProbesOnReset) {
    auto* definition = new CPowerUpProbe;
    definition->m_BallPlugIn = NewProbe();
    const int index = GetPowerUpTypeArray().AddObject(definition, CJString("Ship Guns Probe"));
    // Storing the index back on the definition lets activation record it on the ship, where
    // m_ProbePowerUp is checked.
    definition->m_DefinitionIndex = index;
    CSprite* ball = m_World.AddBall(300.0f, 540.0f, 0.0f, 4.0f);
    CPowerUpActivation record;
    // The activation record names the ship the power-up applies to.
    record.m_Ships.Append(Ship());
    definition->Activate(record);
    EXPECT_EQ(ShipAI()->m_ProbePowerUp, index);
    EXPECT_NE(GetBallAI(ball)->FindPlugIn(CBallPlugInProbe::SGetClassInfo()), nullptr);
    EXPECT_TRUE(ShipAI()->DischargeOrLaunchProbes(Ship()));
    EXPECT_EQ(GetBallAI(ball)->FindPlugIn(CBallPlugInProbe::SGetClassInfo()), nullptr);
    ShipAI()->TryCatchBall(Ship(), ball);
    EXPECT_NE(GetBallAI(ball)->FindPlugIn(CBallPlugInProbe::SGetClassInfo()), nullptr) << "re-armed at the ship";
    ShipAI()->TryCatchBall(Ship(), ball);
    EXPECT_EQ(GetBallAI(ball)->GetPlugIns().GetCount(), 1u) << "no second probe";
    const size_t shots = Field().GetShots().GetCount();
    ShipAI()->ResetForRound(Ship(), false);
    // The reset launches the armed probe as one new shot.
    EXPECT_EQ(Field().GetShots().GetCount(), shots + 1);
    EXPECT_EQ(ShipAI()->m_ProbePowerUp, -1);
}
