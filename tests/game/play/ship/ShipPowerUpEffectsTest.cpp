// The effects that power-ups leave running on the ship: the freeze with its held pointer and survived-freeze bonus,
// the nuclear beam's charges, timing, shot and fade, the specialty awards in their queue order, and the helper
// bricks beside the ship.
#include "engine/object/ArrayProperties.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/ShotNuclearBeam.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/Stats.h"
#include "tests/TestFolder.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <string>

// A shot that only counts its launches, as the beam's "Shot Type".
class CCountingTestShot : public CShotAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // The hit handlers do nothing, so a launched shot changes no brick or ball; the tests count it
    // in the playfield's shot list.
    void HitBrick(CBrickBase*) override {}
    void HitBall(CSprite*) override {}
};
IMPLEMENT_CLASS_INFO(CCountingTestShot, CShotAI::SGetClassInfo(), 0.0f, false, nullptr);

// A plain brick for the beam tests; AddBrick gives it a sprite without layers and a style sheet
// index.
class CEffectsTestBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Effects Test Brick"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
};
IMPLEMENT_CLASS_INFO(CEffectsTestBrick, CBrickBase::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// The definitions the ship looks up by name, made once for the whole program and set back to their defaults by
// each test.
struct CEffectDefinitions {
    // The member initializers create the definitions before the constructor body adds them to the
    // global lists under the names the ship looks up.
    CPowerUpFreeze* m_Freeze = new CPowerUpFreeze;
    CPowerUpNuclearBeam* m_Beam = new CPowerUpNuclearBeam;
    CPowerUpShipSpecialty* m_Specialty = new CPowerUpShipSpecialty;
    CPowerUpShipHelper* m_Helper = new CPowerUpShipHelper;
    CPowerUpExpandPaddle* m_Expand = new CPowerUpExpandPaddle;
    CPowerUpBallCatcher* m_Catcher = new CPowerUpBallCatcher;
    CPlayerShipStyleSheet* m_Style = new CPlayerShipStyleSheet;
    int m_StyleIndex = -1;

    CEffectDefinitions() {
        CPowerUpTypeArray& list = GetPowerUpTypeArray();
        list.AddObject(m_Freeze, CJString("Freeze"));
        list.AddObject(m_Beam, CJString("Nuclear Beam"));
        list.AddObject(m_Specialty, CJString("Ship Specialty"));
        list.AddObject(m_Helper, CJString("Ship Helper"));
        list.AddObject(m_Expand, CJString("Effects Test Expand"));
        list.AddObject(m_Catcher, CJString("Effects Test Catch"));
        GetPlayerShipStyleSheetArray().AddObject(m_Style, CJString("Effects Test Style"));
        // Found by name after adding; Ship() hands this index to SetStyle.
        m_StyleIndex = GetPlayerShipStyleSheetArray().Find("Effects Test Style");
    }
    // The function-local static is built on first use and lives for the program, so each
    // definition is registered only once across all tests.
    static CEffectDefinitions& Get() {
        static CEffectDefinitions s_Definitions;
        return s_Definitions;
    }
    // Every test shares these objects, so each test starts by restoring the defaults that earlier
    // tests changed.
    void Reset() {
        for (CPowerUpBase* definition : {static_cast<CPowerUpBase*>(m_Freeze), static_cast<CPowerUpBase*>(m_Beam),
                                         static_cast<CPowerUpBase*>(m_Specialty), static_cast<CPowerUpBase*>(m_Helper),
                                         static_cast<CPowerUpBase*>(m_Expand), static_cast<CPowerUpBase*>(m_Catcher)})
            definition->SetDefaults();
        // The beam's shot type is deleted and cleared, so a shot object set by a previous test
        // does not carry into the next one, which sets its own.
        delete m_Beam->m_ShotType;
        m_Beam->m_ShotType = nullptr;
    }
    // The style's specialty list, by definition.
    void SetSpecialty(std::initializer_list<CPowerUpBase*> powerUps) {
        // SetCount resizes the style's array, then each slot gets the power-up's list index in the
        // given order, which is the order the queue awards them.
        auto* property = static_cast<CPropertyArrayProperty*>(
            CPlayerShipStyleSheet::SGetClassInfo()->FindProperty("Ship Specialty Power-Ups"));
        property->SetCount(m_Style, static_cast<int>(powerUps.size()));
        int i = 0;
        for (CPowerUpBase* powerUp : powerUps)
            m_Style->m_ShipSpecialtyPowerUpIndex[static_cast<size_t>(i++)] =
                GetPowerUpTypeArray().FindIndexOfObject(powerUp);
    }
};

class ShipPowerUpEffectsTest : public ::testing::Test {
protected:
    // The members are built first (folder, world, input); then the profile folder points into the
    // test folder, and the definitions are reset before the test body runs.
    ShipPowerUpEffectsTest() : m_Definitions(CEffectDefinitions::Get()) {
        // The ship reads the player's profile, which the game saves: from and into the test's own folder.
        CStats::SetFolder(m_Folder.GetPath().c_str());
        m_Definitions.Reset();
        // Two players, so that the ship keeps the test's style instead of the profile's ship art.
        m_World.m_Playfield.m_Game.m_MaxPlayers = 2;
    }
    // The profile the ship's style looked at goes with the folder: saved at exit, it would land in the working
    // folder.
    ~ShipPowerUpEffectsTest() override {
        // The profile is dropped while the folder still points into the test folder, and only then
        // does the folder go back to the working one.
        CStats::DiscardInstance();
        CStats::SetFolder(".");
    }

    // Adds the ship at y 560 and applies the test style, whose specialty list SetSpecialty fills.
    CLayeredSprite* Ship(float x = 300.0f) {
        CLayeredSprite* ship = m_World.AddShip(x, 560.0f, &m_Input);
        GetPlayerAI(ship)->SetStyle(static_cast<uint32_t>(m_Definitions.m_StyleIndex));
        return ship;
    }
    CSprite* OwnBall(float x, float y) {
        CSprite* ball = m_World.AddBall(x, y, 0.0f, 0.0f);
        GetBallAI(ball)->m_Owner = 0;
        return ball;
    }
    // The brick style is registered once for the program; its name lives in the brick style list,
    // apart from the ship style of the same name.
    CSprite* AddBrick(float x, float y) {
        static const int s_Style =
            GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("Effects Test Style"));
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(x, y);
        auto* brick = new CEffectsTestBrick;
        sprite->AddAI(brick);
        brick->m_pSprite = sprite;
        brick->m_StyleSheetIndex = s_Style;
        m_World.m_Playfield.GetBricks().Append(sprite);
        return sprite;
    }
    // Tests compare this count before and after a step to tell how many effect sprites were added.
    size_t ForegroundCount() { return m_World.m_Playfield.GetLayerList(CPlayfield::kForegroundLayer).GetCount(); }

    CTestFolder m_Folder;
    CBallTestWorld m_World;
    CTestShipInput m_Input;
    CEffectDefinitions& m_Definitions;
};

} // namespace

// Each ship Update advances 1/60 s here, so a 3 s freeze lasts 180 steps: after 179 the timer is
// still above zero, and the 180th ends it and adds the break effect.
TEST_F(ShipPowerUpEffectsTest, FrozenShipHoldsThePointerAndStandsStillForTheWholeFreeze) {
    m_Definitions.m_Freeze->m_SecondsToFreeze = 3.0f;
    m_Definitions.m_Freeze->m_BreakFreezeSequence = GetSequenceList().Find("Fire Look");
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = GetPlayerAI(ship);
    // The pointer at freeze time, (400, 300), is what the mouse keeps reporting while frozen,
    // whatever OnMove is given.
    GetMouse().OnMove(400, 300);
    ai->StartFreeze();
    EXPECT_FLOAT_EQ(ai->m_FreezeTimer, 3.0f);
    const size_t effects = ForegroundCount();
    for (int step = 0; step < 179; ++step) {
        GetMouse().OnMove(700 - step, 250);
        ship->Update();
        ASSERT_EQ(GetMouse().GetPoint().x, 400.0f) << step;
        ASSERT_EQ(GetMouse().GetPoint().y, 300.0f) << step;
        ASSERT_FLOAT_EQ(ship->m_Position.x, 300.0f) << step;
    }
    EXPECT_GT(ai->m_FreezeTimer, 0.0f);
    EXPECT_EQ(ForegroundCount(), effects);
    ship->Update();
    EXPECT_EQ(ai->m_FreezeTimer, 0.0f);
    EXPECT_EQ(ForegroundCount(), effects + 1) << "the break effect";
    // Thawed, the ship follows the pointer again.
    GetMouse().OnMove(700, 250);
    ship->Update();
    EXPECT_GT(ship->m_Position.x, 300.0f);
}

// A bonus of 1000 comes only with a difficulty above 0 and a free ball of player 0 in play; a held
// ball alone earns nothing, and a held ball does not stop the bonus when a free one is also in
// play.
TEST_F(ShipPowerUpEffectsTest, SurvivedFreezeBonusGoesOnlyToAPlayerWithABallInPlay) {
    const struct {
        const char* what;
        int difficulty;
        bool ballInPlay;
        bool heldBall;
        int32_t bonus;
    } cases[] = {{"ball in play", 1, true, false, 1000},
                 {"difficulty 0", 0, true, false, 0},
                 {"only the held ball", 1, false, true, 0},
                 {"no ball", 1, false, false, 0},
                 {"held and free balls", 2, true, true, 1000}};
    for (const auto& c : cases) {
        // A fresh world per case, so the score and balls of one case do not carry into the next.
        CBallTestWorld world;
        world.m_Playfield.m_Game.m_Difficulty = c.difficulty;
        world.m_Playfield.m_Game.m_MaxPlayers = 2;
        CLayeredSprite* ship = world.AddShip(300.0f, 560.0f, &m_Input);
        CPlayerAI* ai = GetPlayerAI(ship);
        if (c.heldBall) {
            CSprite* held = world.AddBall(300.0f, 530.0f, 0.0f, 0.0f);
            GetBallAI(held)->m_Owner = 0;
            ai->GiveBall(ship, held, true);
        }
        if (c.ballInPlay)
            GetBallAI(world.AddBall(200.0f, 200.0f, 0.0f, -3.0f))->m_Owner = 0;
        m_Definitions.m_Freeze->m_SecondsToFreeze = 0.5f;
        ai->StartFreeze();
        // At 1/60 s per step, a 0.5 s freeze ends within exactly these 30 steps.
        for (int step = 0; step < 30; ++step)
            ship->Update();
        EXPECT_EQ(ai->m_FreezeTimer, 0.0f) << c.what;
        EXPECT_EQ(world.m_Playfield.GetScore(), c.bonus) << c.what;
        // One bonus per freeze.
        for (int step = 0; step < 5; ++step)
            ship->Update();
        EXPECT_EQ(world.m_Playfield.GetScore(), c.bonus) << c.what;
    }
}

// The overlay's four frames at 2 per second follow the time frozen, so the frame rises as the
// timer falls from 3 s, and the last frame, 3, shows at both 1.0 and 0.1.
TEST_F(ShipPowerUpEffectsTest, FreezeOverlayFollowsTheTimeFrozenWithinTheSequence) {
    auto* sequence = new CSequence;
    for (int i = 0; i < 4; ++i) {
        CFrame* frame = MakeTestBallFrame(8, 8);
        CBallTestWorld::Frames().push_back(frame);
        sequence->AppendFrame(frame, false, true);
    }
    sequence->m_FramesPerSecond = 2.0f;
    GetSequenceList().AddObject(sequence, CJString("Effects Test Frozen"));
    m_Definitions.m_Freeze->m_ShipOverlaySequence = GetSequenceList().Find("Effects Test Frozen");
    m_Definitions.m_Freeze->m_SecondsToFreeze = 3.0f;
    CPlayerAI* ai = GetPlayerAI(Ship());
    const struct {
        float timer;
        int frame;
    } cases[] = {{3.0f, 0}, {2.5f, 1}, {2.25f, 2}, {1.0f, 3}, {0.1f, 3}};
    for (const auto& c : cases) {
        // Setting the timer directly picks the frame without stepping the ship.
        ai->m_FreezeTimer = c.timer;
        EXPECT_EQ(ai->GetFreezeOverlayFrame(), c.frame) << c.timer;
    }
}

// Each ApplyToShip adds a charge, so two calls give 2 charges and arm the beam with its own list
// index.
TEST_F(ShipPowerUpEffectsTest, TwoBeamChargesFireOneAtATimeAndTheShotLeavesAsTheTimerPassesZero) {
    m_Definitions.m_Beam->m_ShotType = new CCountingTestShot;
    m_Definitions.m_Beam->m_ShipOverlayPosition = CIntPoint{0, -20};
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = GetPlayerAI(ship);
    const int32_t beam = GetPowerUpTypeArray().FindIndexOfObject(m_Definitions.m_Beam);
    m_Definitions.m_Beam->ApplyToShip(ship);
    m_Definitions.m_Beam->ApplyToShip(ship);
    EXPECT_EQ(ai->m_NuclearBeamCharges, 2);
    EXPECT_EQ(ai->m_NuclearBeamPowerUp, beam);

    CSpriteList& shots = m_World.m_Playfield.GetShots();
    GetMouse().OnMove(400, 300);
    m_Input.m_Set[0] = true;
    ship->Update();
    // The origin is taken on the firing step; the shot later leaves from there, shifted by the
    // overlay position (0, -20), wherever the ship has gone since.
    const CFPoint origin = ship->m_Position;
    EXPECT_EQ(ai->m_NuclearBeamCharges, 1);
    EXPECT_EQ(ai->m_NuclearBeamPowerUp, beam) << "armed while a charge is left";
    EXPECT_GT(m_World.m_Playfield.m_NuclearFlashTime, 0.0f);
    EXPECT_NEAR(ai->m_NuclearBeamTimer, 0.7f, 1e-6f);
    // Fire pressed again 0.3 s into the beam does nothing; the shot leaves on the beam's 42nd step (the firing
    // step ran the beam before it fired).
    m_Input.m_Set[0] = false;
    // These 17 steps and the press step bring the beam to 18 steps, which is 0.3 s.
    for (int step = 0; step < 17; ++step)
        ship->Update();
    m_Input.m_Set[0] = true;
    ship->Update();
    m_Input.m_Set[0] = false;
    EXPECT_EQ(ai->m_NuclearBeamCharges, 1);
    // 23 more steps make 41 after firing: 0.7 − 41/60 is still above zero, so no shot yet; the
    // next step reaches zero and launches it.
    for (int step = 0; step < 23; ++step)
        ship->Update();
    EXPECT_EQ(shots.GetCount(), 0u);
    EXPECT_FALSE(ai->m_NuclearBeamShotFired);
    ship->Update();
    ASSERT_EQ(shots.GetCount(), 1u);
    EXPECT_TRUE(ai->m_NuclearBeamShotFired);
    EXPECT_EQ(ai->m_NuclearBeamTimer, 0.0f);
    EXPECT_FLOAT_EQ(shots.GetAt(0)->m_Position.x, origin.x);
    EXPECT_FLOAT_EQ(shots.GetAt(0)->m_Position.y, origin.y - 20.0f);
    auto* shot = static_cast<CShotAI*>(shots.GetAt(0)->FindAI(CShotAI::SGetClassInfo()));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetOwner(), 0);

    // The next press fires the last charge, and the ship is disarmed.
    m_Input.m_Set[0] = true;
    // This shot, like the first, leaves 42 steps later, within the 50, so the list ends with 2;
    // with no charges left, FireNuclearBeam returns false.
    ship->Update();
    EXPECT_EQ(ai->m_NuclearBeamCharges, 0);
    EXPECT_EQ(ai->m_NuclearBeamPowerUp, -1);
    for (int step = 0; step < 50; ++step)
        ship->Update();
    EXPECT_EQ(shots.GetCount(), 2u);
    EXPECT_FALSE(ai->FireNuclearBeam(ship));
}

// The bricks above the ship at 0, 60 left and 90 right of it die, while those 101 left and 130
// right survive, so the destroyed strip lies within those bounds.
TEST_F(ShipPowerUpEffectsTest, FiredBeamDestroysTheBricksAboveTheShipAndNoneBesideIt) {
    m_Definitions.m_Beam->m_ShotType = new CShotNuclearBeam;
    CLayeredSprite* ship = Ship(300.0f);
    GetMouse().OnMove(400, 300);
    // One step comes first, so x is read after the ship has followed the pointer.
    ship->Update();
    const float x = ship->m_Position.x;
    CSprite* above[] = {AddBrick(x, 100.0f), AddBrick(x - 60.0f, 300.0f), AddBrick(x + 90.0f, 20.0f)};
    CSprite* beside[] = {AddBrick(x + 130.0f, 100.0f), AddBrick(x - 101.0f, 200.0f)};
    m_Definitions.m_Beam->ApplyToShip(ship);
    m_Input.m_Set[0] = true;
    ship->Update();
    m_Input.m_Set[0] = false;
    CSpriteList& shots = m_World.m_Playfield.GetShots();
    // The beam shows for 42 steps before its shot leaves; the shot widens its strip for 61.
    for (int step = 0; step < 120; ++step) {
        ship->Update();
        // Ship updates do not advance shots, so the shot list is stepped here too; 42 + 61 = 103
        // steps fit within 120, so the shot has finished and left the list.
        shots.UpdateAll();
    }
    EXPECT_EQ(shots.GetCount(), 0u);
    for (CSprite* brick : above)
        EXPECT_TRUE(brick->IsDead()) << brick->m_Position.x - x << ", " << brick->m_Position.y;
    for (CSprite* brick : beside)
        EXPECT_FALSE(brick->IsDead()) << brick->m_Position.x - x << ", " << brick->m_Position.y;
}

// Both half images are 10 by 20; with an overlap of 20, each starts reaching 20 pixels past the
// firing point, and each slides outward at 60 pixels per second.
TEST_F(ShipPowerUpEffectsTest, BeamHalvesStartOverlappingAroundTheFiringPointAndSlideApart) {
    for (const char* name : {"Effects Test Beam Left", "Effects Test Beam Right"})
        if (GetSequenceList().Find(name) < 0)
            CBallTestWorld::AddSequence(name, 10, 20);
    m_Definitions.m_Beam->m_LeftNuclearBeamSequence = GetSequenceList().Find("Effects Test Beam Left");
    m_Definitions.m_Beam->m_RightNuclearBeamSequence = GetSequenceList().Find("Effects Test Beam Right");
    m_Definitions.m_Beam->m_NuclearBeamYOffset = -50;
    m_Definitions.m_Beam->m_OverlapDistance = 20.0f;
    m_Definitions.m_Beam->m_BeamSpreadVelocity = 60.0f;
    CPlayerAI* ai = GetPlayerAI(Ship());
    // The origin is set directly, so the ship's own position plays no part in where the halves are
    // drawn.
    ai->m_NuclearBeamOrigin = CFPoint(300.0f, 400.0f);
    // Each call sets the timer and redraws; 0.7 is the beam's start, so 0.7 − t is t seconds in:
    // after 1/3 s each half has moved 60 × 1/3 = 20 pixels, the left half from 310..319 to
    // 290..299 and the right half from 280..289 to 300..309.
    auto litColumns = [ai](float timer) {
        ai->m_NuclearBeamTimer = timer;
        CFrame target;
        target.AllocateAndBuildRows(640, 480, 32);
        target.Fill(CColor(0, 0, 0, 255));
        ai->DrawNuclearBeams(&target);
        // The images hang 50 pixels above the firing point, centred on their point: rows 340..359.
        std::string columns;
        for (int x = 270; x < 330; ++x) {
            CColor colour;
            // The frame starts black, so any blue marks a beam pixel in row 350, the middle of
            // rows 340..359.
            columns += target.GetPixelColor(x, 350, colour) && colour.m_Blue > 0 ? '#' : '.';
        }
        return columns;
    };
    // At the start each half reaches 20 pixels past the firing point (x 300): the left one covers 310..319,
    // the right one 280..289.
    EXPECT_EQ(litColumns(0.7f), std::string(10, '.') + std::string(10, '#') + std::string(20, '.') +
                                    std::string(10, '#') + std::string(10, '.'));
    // A third of a second later the gap has closed by 20 pixels: the halves meet at the firing point.
    EXPECT_EQ(litColumns(0.7f - 1.0f / 3.0f), std::string(20, '.') + std::string(20, '#') + std::string(20, '.'));
    // Not drawn once the beam is over.
    EXPECT_EQ(litColumns(0.0f), std::string(60, '.'));
}

// While the timer is at or above the fade time, the beam is fully opaque; below it, alpha is 255
// scaled by timer over fade, so 0.1 of 0.2 gives 127.5, shown as 128, and 0.01 gives 12.75, shown
// as 13; a fade of 0 keeps it at 255 even at timer 0.
TEST_F(ShipPowerUpEffectsTest, BeamIsOpaqueWhileShownThenFadesWithItsTimer) {
    CPlayerAI* ai = GetPlayerAI(Ship());
    const struct {
        float fade;
        float timer;
        int alpha;
    } cases[] = {{0.2f, 0.7f, 255}, {0.2f, 0.2f, 255}, {0.2f, 0.1f, 128},
                 {0.2f, 0.01f, 13}, {0.2f, 0.0f, 0},   {0.0f, 0.0f, 255}};
    for (const auto& c : cases) {
        m_Definitions.m_Beam->m_SecondsToFadeOut = c.fade;
        ai->m_NuclearBeamTimer = c.timer;
        EXPECT_EQ(ai->GetNuclearBeamAlpha(), c.alpha) << c.fade << " " << c.timer;
    }
}

// The first award waits 1.0 s, which is 60 steps: after 59 the shield is still 2, and the 60th
// awards both Expand copies together, taking it to 4, with one name, one image and 100 points for
// the pair.
TEST_F(ShipPowerUpEffectsTest, SpecialtyAwardsRepeatsTogetherThenTheNextAfterItsDelay) {
    m_Definitions.SetSpecialty({m_Definitions.m_Expand, m_Definitions.m_Expand, m_Definitions.m_Catcher});
    m_Definitions.m_Specialty->m_AwardPowerupsDelay = 1.0f;
    m_Definitions.m_Specialty->m_DelayBetweenEachPowerupAwarded = 0.2f;
    m_Definitions.m_Specialty->m_PowerupImageVelocity = -60.0f;
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = GetPlayerAI(ship);
    GetMouse().OnMove(400, 300);
    ai->QueueSpecialtyPowerUps(ship);
    // The queue holds all three entries; repeats are merged only when they are awarded.
    ASSERT_EQ(ai->m_SpecialtyQueue.GetCount(), 3u);
    const size_t images = ForegroundCount();

    for (int step = 0; step < 59; ++step)
        ship->Update();
    EXPECT_EQ(ai->m_ShieldSize, 2u);
    ship->Update();
    // Both copies at once: one rising name, one image, one collection score.
    EXPECT_EQ(ai->m_ShieldSize, 4u);
    EXPECT_FALSE(ai->m_CanCatch);
    EXPECT_EQ(ForegroundCount(), images + 2);
    EXPECT_EQ(m_World.m_Playfield.GetScore(), 100);
    CSprite* image = m_World.m_Playfield.GetLayerList(CPlayfield::kForegroundLayer).GetAt(images + 1);
    // The image's -60 pixels per second shows as -1 per step, starting at the ship's y of 560.
    EXPECT_FLOAT_EQ(image->m_Velocity.y, -1.0f);
    EXPECT_FLOAT_EQ(image->m_Position.y, 560.0f);

    // The resume count-down holds the awards.
    m_World.m_Playfield.m_ResumeCountDown = 1.0f;
    for (int step = 0; step < 30; ++step)
        ship->Update();
    EXPECT_FALSE(ai->m_CanCatch);
    m_World.m_Playfield.m_ResumeCountDown = 0.0f;
    for (int step = 0; step < 11; ++step)
        ship->Update();
    EXPECT_FALSE(ai->m_CanCatch);
    ship->Update();
    EXPECT_TRUE(ai->m_CanCatch);
    EXPECT_TRUE(ai->m_SpecialtyQueue.IsEmpty());
    EXPECT_EQ(ForegroundCount(), images + 4);
    // The score of 200 adds the second award's 100 to the first.
    EXPECT_EQ(m_World.m_Playfield.GetScore(), 200);
}

// With zero delays, each direct UpdateSpecialty call awards the next run: first Expand takes the
// shield from 2 to 3, then the Catcher arrives.
TEST_F(ShipPowerUpEffectsTest, SpecialtyWithoutDelaysStillAwardsEverything) {
    m_Definitions.SetSpecialty({m_Definitions.m_Expand, m_Definitions.m_Catcher});
    m_Definitions.m_Specialty->m_AwardPowerupsDelay = 0.0f;
    m_Definitions.m_Specialty->m_DelayBetweenEachPowerupAwarded = 0.0f;
    CLayeredSprite* ship = Ship();
    CPlayerAI* ai = GetPlayerAI(ship);
    ai->QueueSpecialtyPowerUps(ship);
    ai->UpdateSpecialty(ship);
    EXPECT_EQ(ai->m_ShieldSize, 3u);
    ai->UpdateSpecialty(ship);
    EXPECT_TRUE(ai->m_CanCatch);
}

// An offset of (45, 6) puts the helper bricks 45 pixels either side of the ship's x and 6 below
// its y of 560, at 566.
TEST_F(ShipPowerUpEffectsTest, HelperBricksStandBesideTheShipAndOnlyStandingOnesAreRemoved) {
    m_Definitions.m_Helper->m_ShipOffset = CIntPoint{45, 6};
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = GetPlayerAI(ship);
    CSpriteList& bricks = m_World.m_Playfield.GetBricks();
    auto* left = new CSprite;
    auto* right = new CSprite;
    bricks.Append(left);
    bricks.Append(right);
    // The helpers here are plain sprites in the brick list, enough for testing placement and
    // removal.
    ai->SetHelperBricks(left, right);
    GetMouse().OnMove(400, 300);
    ship->Update();
    EXPECT_FLOAT_EQ(left->m_Position.x, static_cast<float>(ship->m_X - 45));
    EXPECT_FLOAT_EQ(right->m_Position.x, static_cast<float>(ship->m_X + 45));
    EXPECT_EQ(right->m_Y, 566);
    EXPECT_FLOAT_EQ(left->m_Position.y, 566.0f);

    // One already taken out of play is left as it is; the other is killed; the ship forgets both.
    ASSERT_TRUE(bricks.Detach(left));
    ai->RemoveHelperBricks();
    EXPECT_FALSE(left->IsDead()) << "not in the brick list any more";
    EXPECT_TRUE(right->IsDead());
    EXPECT_FALSE(ai->HasHelperBricks());
    // Once detached, the left sprite is out of the brick list, so the test deletes it itself.
    delete left;
    // Without helpers nothing is placed.
    ship->Update();
}

TEST_F(ShipPowerUpEffectsTest, HelperPowerUpGivesTwoBricksOnceAndABombHitTakesThemAway) {
    // Index 0 of a list is "none" to a power-up, so the test's style must not land there when it runs alone.
    static const int s_Style = [] {
        // Only when the list is empty does a "!None" go in first; AddObject's result is the helper
        // style's index.
        if (GetBrickStyleSheetArray().GetCount() == 0)
            GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("!None"));
        return GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("Effects Test Helper Brick"));
    }();
    m_Definitions.m_Helper->m_BrickToSpawn = s_Style;
    m_Definitions.m_Helper->m_ShipOffset = CIntPoint{40, -4};
    CLayeredSprite* ship = Ship(300.0f);
    CPlayerAI* ai = GetPlayerAI(ship);
    CSpriteList& bricks = m_World.m_Playfield.GetBricks();
    const size_t before = bricks.GetCount();
    // Catching the helper power-up appends two bricks to the brick list, left then right, which
    // GetAt(before) and GetAt(before + 1) pick out.
    m_Definitions.m_Helper->ApplyToShip(ship);
    ASSERT_TRUE(ai->HasHelperBricks());
    ASSERT_EQ(bricks.GetCount(), before + 2);
    // A second catch while both stand adds none.
    m_Definitions.m_Helper->ApplyToShip(ship);
    EXPECT_EQ(bricks.GetCount(), before + 2);
    CSprite* left = bricks.GetAt(before);
    CSprite* right = bricks.GetAt(before + 1);
    GetMouse().OnMove(600, 300);
    ship->Update();
    // The offset (40, -4) puts them 40 pixels either side of the ship and 4 above it.
    EXPECT_EQ(left->m_X, ship->m_X - 40);
    EXPECT_EQ(right->m_X, ship->m_X + 40);
    EXPECT_EQ(right->m_Y, ship->m_Y - 4);

    // A bomb hit hides the ship, kills both helper bricks and clears the ship's hold on them.
    CPowerUpBomb bomb;
    bomb.ApplyToShip(ship);
    EXPECT_FALSE(ship->IsVisible());
    EXPECT_FALSE(ai->HasHelperBricks());
    EXPECT_TRUE(left->IsDead());
    EXPECT_TRUE(right->IsDead());
}

// ResetForRound ends the freeze, empties the specialty queue and disarms the beam.
TEST_F(ShipPowerUpEffectsTest, ResetForRoundEndsTheEffects) {
    m_Definitions.SetSpecialty({m_Definitions.m_Expand});
    CLayeredSprite* ship = Ship();
    CPlayerAI* ai = GetPlayerAI(ship);
    m_Definitions.m_Beam->ApplyToShip(ship);
    ai->StartFreeze();
    ai->QueueSpecialtyPowerUps(ship);
    ai->ResetForRound(ship, false);
    EXPECT_EQ(ai->m_FreezeTimer, 0.0f);
    EXPECT_EQ(ai->m_NuclearBeamPowerUp, -1);
    EXPECT_EQ(ai->m_NuclearBeamCharges, 1) << "counted, but unusable until a beam is caught again";
    EXPECT_TRUE(ai->m_SpecialtyQueue.IsEmpty());
    EXPECT_FALSE(ai->FireNuclearBeam(ship));
}
