// Bricks that shoot: the firing rhythm of the defaults (bursts of five with a pause), a condition that holds the
// shots back, the three shot kinds, the barrel overlay that a plain brick gains and the gun brick's picture that
// turns with its angle, and shots that fly on after the brick that fired them is gone.
#include "game/plugins/BrickPlugInFireProjectile.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/MathTables.h"
#include "game/bricks/BrickGun.h"
#include "game/play/AccessoryGunBasicDual.h"
#include "game/play/BallPowers.h"
#include "game/play/ShotStingerMissile.h"
#include "game/play/SpriteLayer.h"
#include "game/play/SpriteList.h"
#include "game/plugins/BrickPlugInSequence.h"
#include "game/script/Expression.h"
#include "tests/game/plugins/ScriptFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests how a brick's firing plug-in times its shots, picks a shot kind, turns a barrel and caps
// its output. Tests drive either the plug-in alone through its Update or the whole playfield
// through Step and Update. The fixture adds two style sheets, solid picture sequences and
// play-counting sounds. AddShooter and AimAt set up a plug-in with its defaults and a fixed angle,
// and ShotAt reads shots back from the playfield's shot list by index. The constant is a quarter
// turn in radians as a float, the angle most cases aim along.
constexpr float kQuarterTurn = 1.5707964f;

// Adds a Gun and a Target style sheet to those ScriptTest provides; the tests pass these names, or
// "Normal", to MakeBrick.
class FireProjectileTest : public ScriptTest {
protected:
    void PutExtraStyleSheets() override {
        // Raw style sheet text with CRLF line ends: Gun is a CBrickStyleSheetGun drawn with the
        // 16-frame barrel sequence, so its picture can turn with its angle.
        Put("Resources/Brick Style Sheets/Gun.BrickStyleSheet",
            "CBrickStyleSheetGun\r\n{\r\n\tName=Gun\r\n\tScore=100\r\n\tIndestructible Sound=Clank\r\n"
            "\tPrimary Sequence=Gun Test Barrel\r\n}\r\n");
        // Target is an ordinary brick drawn with the single 40 x 22 block, placed in the path of
        // the shots in the test where the gun brick is destroyed.
        Put("Resources/Brick Style Sheets/Target.BrickStyleSheet",
            "CBrickStyleSheetNormal\r\n{\r\n\tName=Target\r\n\tScore=10\r\n\tPrimary Sequence=Fire Test "
            "Block\r\n}\r\n");
    }

    void SetUp() override {
        // The base SetUp comes first because the playfield used below belongs to it.
        ScriptTest::SetUp();
        // Pictures of 16 directions (the barrels and the shots), and a solid brick to shoot at.
        for (const char* name : {"Gun Test Barrel", "Effects/Shooter Brick Overlay", "Power Ups/LaserBall Shot",
                                 "Power Ups/Stinger Missile", "Player Ship/Big Shot"})
            AddSequence(name, 16, 6, 6);
        AddSequence("Fire Test Block", 1, 40, 22);
        // Each sound counts its plays; the tests compare these counts before and after a shot to
        // tell which kind fired.
        m_LaserSound = AddSound("Fire Gun");
        m_BigGunSound = AddSound("Power Ups/Fire Big Gun");
        m_MissileSound = AddSound("Fire Stinger");
        m_Playfield->SetRound(-1, false);
        // A ball in play, so that whole playfield steps lose no ball.
        auto* ball = new CLayeredSprite;
        ball->SetPosition(100, 500);
        m_Playfield->GetBalls().Append(ball);
    }

    // Solid frames with the hot spot in the middle, so that the pictures meet where the sprites do.
    static void AddSequence(const char* name, int frames, int width, int height) {
        // A name already in the list is skipped, so finding it by name always gives the first
        // sequence added under it.
        if (GetSequenceList().Find(name) != -1)
            return;
        auto* sequence = new CSequence;
        for (int i = 0; i < frames; ++i) {
            auto* frame = new CFrame;
            frame->AllocateAndBuildRows(width, height, 32);
            // Every channel is 200, which the overlay test reads back as the green byte of a drawn
            // pixel.
            frame->Fill(CColor(200, 200, 200, 255));
            sequence->AppendFrame(frame, false, true);
        }
        GetSequenceList().AddObject(sequence, CJString(name));
    }

    // A firing plug-in with its defaults on the brick's root list.
    static CBrickPlugInFireProjectile* AddShooter(CBrickBase* brick) {
        auto* plugIn = new CBrickPlugInFireProjectile;
        // SetDefaults must come before AddPlugIn so the plug-in joins the brick with the default
        // rhythm the first test measures.
        plugIn->SetDefaults();
        brick->GetPlugIns().AddPlugIn(plugIn);
        return plugIn;
    }

    static void AimAt(CBrickPlugInFireProjectile* plugIn, float angle) {
        auto* direction = new CProjectileAngleAbsoluteAngle;
        direction->m_Angle = angle;
        // The old direction is deleted before it is replaced, so the plug-in owns only the new
        // one.
        delete plugIn->m_pDirection;
        plugIn->m_pDirection = direction;
    }

    CShotAI* ShotAt(size_t index) {
        CSprite* sprite = m_Playfield->GetShots().GetAt(index);
        // Gives nullptr when the list holds no sprite there or its AI is not a shot.
        return sprite != nullptr ? dynamic_cast<CShotAI*>(sprite->m_AI) : nullptr;
    }

    CBrickTestSound* m_LaserSound = nullptr;
    CBrickTestSound* m_BigGunSound = nullptr;
    CBrickTestSound* m_MissileSound = nullptr;
};

} // namespace

TEST_F(FireProjectileTest, TheDefaultsFireTenLaserShotsInTwoBurstsAlongTheBarrel) {
    CBrickBase* brick = MakeBrick("Normal", 300, 200);
    ASSERT_NE(brick, nullptr);
    CBrickPlugInFireProjectile plugIn;
    plugIn.SetDefaults();
    // The plug-in lives on the stack and is updated by hand, one Update per step, so only its own
    // timing counts and no playfield step runs.
    plugIn.AttachToBrick(brick);
    plugIn.Start();

    std::vector<int> shotSteps;
    bool doneOnLastShot = true;
    bool done = false;
    for (int step = 1; step <= 900 && !done; ++step) {
        const uint32_t before = plugIn.GetFiredCount();
        CPlugInUpdateInfo info;
        plugIn.Update(&info);
        done = info.m_Done;
        if (plugIn.GetFiredCount() != before) {
            EXPECT_EQ(plugIn.GetFiredCount(), before + 1) << "one shot per step at step " << step;
            shotSteps.push_back(step);
            // Keeps the done flag from the step of the tenth shot, to show the plug-in reports
            // done only on a later step.
            if (plugIn.GetFiredCount() == 10)
                doneOnLastShot = info.m_Done;
        }
    }
    ASSERT_EQ(shotSteps.size(), 10u);
    EXPECT_EQ(shotSteps[0], 1) << "no first delay";
    for (size_t i = 1; i < shotSteps.size(); ++i) {
        // One second apart, four more after the fifth shot (the seconds are counted down in float steps).
        const int expected = i == 5 ? 300 : 60;
        EXPECT_NEAR(shotSteps[i] - shotSteps[i - 1], expected, 1) << "before shot " << i + 1;
    }
    EXPECT_FALSE(doneOnLastShot);
    EXPECT_TRUE(done) << "done on the step after the last shot";
    EXPECT_EQ(m_LaserSound->m_Plays, 10);

    // Ten laser shots along the barrel of the gun plug-in the brick gained (angle 0: to the right), credited to the
    // shared score and knowing their brick.
    EXPECT_NE(brick->FindPlugInOfClass(CBrickPlugInGun::SGetClassInfo()), nullptr);
    ASSERT_EQ(m_Playfield->GetShots().GetCount(), 10u);
    CShotAI* shot = ShotAt(0);
    ASSERT_NE(dynamic_cast<CShotBallLaser*>(shot), nullptr);
    EXPECT_EQ(shot->m_Owner, CBrickPlugInFireProjectile::kSharedOwner);
    EXPECT_EQ(shot->m_ShooterBrick.Get(), brick);
    // 500 pixels per second over 60 steps per second gives about 8.33 pixels per step to the
    // right.
    EXPECT_NEAR(shot->m_Sprite->m_Velocity.x, 500.0f / 60.0f, 0.01f);
    EXPECT_NEAR(shot->m_Sprite->m_Velocity.y, 0.0f, 0.01f);
}

TEST_F(FireProjectileTest, EachShotTypeLeavesAsItsKindDoes) {
    struct Case {
        int32_t m_Type;
        CClassInfo* m_Class;
        CBrickTestSound* m_Sound;
    };
    // Each row pairs a shot type with the shot class and the sound that type should produce.
    const Case cases[] = {
        {CBrickPlugInFireProjectile::kLaserBlasterGun, CShotBallLaser::SGetClassInfo(), m_LaserSound},
        {CBrickPlugInFireProjectile::kMegOBlasterGun, CShotBigGunMissile::SGetClassInfo(), m_BigGunSound},
        {CBrickPlugInFireProjectile::kStingerMissile, CShotStingerMissile::SGetClassInfo(), m_MissileSound},
        // A type outside the table fires the laser shot.
        {7, CShotBallLaser::SGetClassInfo(), m_LaserSound},
    };
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Type);
        CBrickBase* brick = MakeBrick("Normal", x, 200);
        x += 100.0f;
        ASSERT_NE(brick, nullptr);
        CBrickPlugInFireProjectile* plugIn = AddShooter(brick);
        // One shot per case, aimed a quarter turn, so each case adds exactly one shot.
        plugIn->m_ShotType = c.m_Type;
        plugIn->m_Number = 1;
        AimAt(plugIn, kQuarterTurn);
        const int plays = c.m_Sound->m_Plays;
        // Clearing the list before the step makes index 0 this case's shot.
        m_Playfield->GetShots().DeleteAll();
        Step();
        ASSERT_EQ(m_Playfield->GetShots().GetCount(), 1u);
        CShotAI* shot = ShotAt(0);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->GetClassInfo(), c.m_Class);
        EXPECT_EQ(shot->m_ShooterBrick.Get(), brick);
        EXPECT_EQ(c.m_Sound->m_Plays, plays + 1);
        const CFPoint velocity = shot->m_Sprite->m_Velocity;
        if (auto* missile = dynamic_cast<CShotStingerMissile*>(shot)) {
            EXPECT_FLOAT_EQ(missile->m_Heading, kQuarterTurn);
            EXPECT_NEAR(velocity.y, -1.0f / 60.0f, 1e-4f) << "the missile steers itself";
        } else {
            EXPECT_NEAR(velocity.x, 0.0f, 0.01f);
            // Laser and big-gun shots aimed a quarter turn move along positive y at 500/60 pixels
            // per step.
            EXPECT_NEAR(velocity.y, 500.0f / 60.0f, 0.01f);
        }
        if (dynamic_cast<CShotBigGunMissile*>(shot) != nullptr) {
            // The big-gun shot's sprite is turned by pi when it is aimed a quarter turn.
            EXPECT_NEAR(static_cast<CLayeredSprite*>(shot->m_Sprite)->m_Rotation, kPi, 1e-5f);
        }
        // The barrel followed the aim.
        auto* gun = static_cast<CBrickPlugInGun*>(brick->FindPlugInOfClass(CBrickPlugInGun::SGetClassInfo()));
        ASSERT_NE(gun, nullptr);
        // The firing plug-in gave this plain brick a CBrickPlugInGun and set its angle to the aim.
        EXPECT_FLOAT_EQ(gun->m_Angle, kQuarterTurn);
    }
}

TEST_F(FireProjectileTest, TheBarrelShowsTheFrameCentredOnItsAngle) {
    CBrickBase* brick = MakeBrick("Gun", 300, 200);
    auto* gun = dynamic_cast<CBrickGun*>(brick);
    ASSERT_NE(gun, nullptr);
    ASSERT_GT(gun->GetLayeredSprite()->GetLayerCount(), 0);
    struct Case {
        float m_Angle;
        int32_t m_Frame;
    };
    // Sixteen frames split a full turn into steps of pi/8, about 0.39 radians, and the nearest
    // frame wins: pi/2 divided by pi/8 is 4, 0.15 either side still rounds to 4, and 2*pi-0.01
    // wraps back to frame 0.
    const Case cases[] = {{0.0f, 0},
                          {-0.01f, 0},
                          {0.01f, 0},
                          {kQuarterTurn, 4},
                          {kQuarterTurn - 0.15f, 4},
                          {kQuarterTurn + 0.15f, 4},
                          {kPi, 8},
                          {kTwoPi - 0.01f, 0}};
    for (const Case& c : cases) {
        gun->m_Angle = c.m_Angle;
        gun->UpdateStyleAnimation();
        EXPECT_EQ(gun->GetLayeredSprite()->GetLayer(0)->m_FrameIndex, c.m_Frame) << c.m_Angle;
        // FrameForAngle must agree with the frame UpdateStyleAnimation picked.
        EXPECT_EQ(static_cast<int32_t>(CBrickPlugInGun::FrameForAngle(c.m_Angle, 16)), c.m_Frame) << c.m_Angle;
    }
    // A firing plug-in turns the gun brick's own barrel and adds no overlay.
    CBrickPlugInFireProjectile* plugIn = AddShooter(gun);
    AimAt(plugIn, kQuarterTurn);
    Step();
    EXPECT_FLOAT_EQ(gun->m_Angle, kQuarterTurn);
    EXPECT_EQ(gun->GetLayeredSprite()->GetLayer(0)->m_FrameIndex, 4);
    // A gun brick turns its own picture, so the plug-in adds no gun plug-in to it.
    EXPECT_EQ(gun->FindPlugInOfClass(CBrickPlugInGun::SGetClassInfo()), nullptr);
}

TEST_F(FireProjectileTest, ShotsFlyOnSafelyAfterTheGunBrickIsGone) {
    // The turned missiles meet the target with their own pictures: the test frames are not in the screen's format.
    SetUseTransformedFrames(false);
    for (int32_t type : {CBrickPlugInFireProjectile::kLaserBlasterGun, CBrickPlugInFireProjectile::kMegOBlasterGun,
                         CBrickPlugInFireProjectile::kStingerMissile}) {
        SCOPED_TRACE(type);
        // Both lists are emptied so each shot type starts with only the gun and the target.
        m_Playfield->GetShots().DeleteAll();
        m_Playfield->GetBricks().DeleteAll();
        CBrickBase* gun = MakeBrick("Gun", 150, 300);
        CBrickBase* target = MakeBrick("Target", 450, 300);
        ASSERT_NE(gun, nullptr);
        ASSERT_NE(target, nullptr);
        CBrickPlugInFireProjectile* plugIn = AddShooter(gun);
        plugIn->m_ShotType = type;
        plugIn->m_Number = 3;
        plugIn->m_Interval = 0.0f;
        // With interval 0 and no bursts, all three shots leave on the first playfield step.
        plugIn->m_BurstSize = 0;
        AimAt(plugIn, 0.0f);
        m_Playfield->Update(1.0f / 60.0f);
        ASSERT_EQ(m_Playfield->GetShots().GetCount(), 3u) << "interval 0 fires them all at once";

        CBrickHitterRecord record;
        ASSERT_TRUE(gun->Destroy(record));
        // The destroyed brick is only removed from the list during the next playfield update.
        m_Playfield->Update(1.0f / 60.0f);
        ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 1u) << "the gun brick was deleted";
        for (size_t i = 0; i < m_Playfield->GetShots().GetCount(); ++i)
            EXPECT_EQ(ShotAt(i)->m_ShooterBrick.Get(), nullptr) << "shot " << i << " let go of the deleted brick";

        CSprite* targetSprite = target->GetSprite();
        bool hit = false;
        for (int step = 0; step < 240 && !hit; ++step) {
            m_Playfield->Update(1.0f / 60.0f);
            // Either outcome counts as a hit: the target removed from the brick list or its sprite
            // marked dead.
            hit = m_Playfield->GetBricks().GetCount() == 0 || targetSprite->IsDead();
        }
        EXPECT_TRUE(hit) << "the shots went on to hit the other brick";
    }
    SetUseTransformedFrames(true);
}

TEST_F(FireProjectileTest, AConditionHoldsTheShotsBackWithoutLettingThemPileUp) {
    CBrickBase* brick = MakeBrick("Normal", 300, 200);
    ASSERT_NE(brick, nullptr);
    CBrickPlugInFireProjectile plugIn;
    plugIn.SetDefaults();
    auto* condition = new CExpressionNumber(0.0f);
    // The plug-in receives the condition while the test keeps a raw pointer to change its value
    // later.
    plugIn.m_pCondition = condition;
    plugIn.AttachToBrick(brick);
    plugIn.Start();
    CPlugInUpdateInfo info;
    // 600 steps are ten seconds at 60 steps per second, all with the condition false.
    for (int step = 0; step < 600; ++step)
        plugIn.Update(&info);
    EXPECT_EQ(plugIn.GetFiredCount(), 0u);
    EXPECT_EQ(plugIn.GetCountdown(), 0.0f) << "ten false seconds owe no shots";

    condition->m_Value = 1.0f;
    plugIn.Update(&info);
    EXPECT_EQ(plugIn.GetFiredCount(), 1u) << "one shot as soon as it holds";
    int steps = 1;
    while (plugIn.GetFiredCount() == 1 && steps < 200) {
        plugIn.Update(&info);
        ++steps;
    }
    // The count includes the step of the first shot, so 61 means the second shot came 60 steps
    // later.
    EXPECT_NEAR(steps, 61, 1) << "then the normal interval";
}

TEST_F(FireProjectileTest, TheBarrelOverlayDrawsAtTheBrickAndNothingWithoutAPicture) {
    CBrickBase* brick = MakeBrick("Normal", 300, 200);
    ASSERT_NE(brick, nullptr);
    CBrickPlugInGun* gun = CBrickPlugInGun::FindOrAddGunPlugIn(brick);
    ASSERT_NE(gun, nullptr);
    // A second call finds the existing gun plug-in instead of adding another.
    EXPECT_EQ(CBrickPlugInGun::FindOrAddGunPlugIn(brick), gun) << "one gun plug-in per brick";
    EXPECT_EQ(gun->m_GunSequence, GetSequenceList().Find("Effects/Shooter Brick Overlay"));
    CFrame target;
    target.AllocateAndBuildRows(400, 300, 32);
    target.Fill(CColor(0, 0, 0, 255));
    CPlugInDrawContext context;
    context.m_pPlayFrame = &target;
    // An index past the end of the sequence list must draw nothing.
    gun->m_GunSequence = GetSequenceList().GetCount() + 5;
    gun->Draw(&context);
    // Pixel (300, 200) at four bytes per pixel; offset 1 is green, still 0 on the black frame.
    EXPECT_EQ(target.GetRow(200)[300 * 4 + 1], 0) << "a list value past the end draws nothing";
    gun->m_GunSequence = GetSequenceList().Find("Effects/Shooter Brick Overlay");
    gun->Draw(&context);
    // The 6 x 6 grey barrel, centred on the brick at (300, 200), covers that pixel with value 200.
    EXPECT_EQ(target.GetRow(200)[300 * 4 + 1], 200) << "the barrel over the brick's centre";
}

// Level start loads what a brick's plug-ins name, so the barrel a plain brick gains when its gun first turns is
// read then, not in the frame that first draws it; a gun brick turns its own picture and gains none.
TEST_F(FireProjectileTest, AShooterNamesItsShotAndTheBarrelItWillAddEvenInsideASequence) {
    const int32_t barrel = GetSequenceList().Find("Effects/Shooter Brick Overlay");
    const int32_t shot = GetSequenceList().Find("Power Ups/LaserBall Shot");
    ASSERT_GT(barrel, 0);
    ASSERT_GT(shot, 0);
    CBrickBase* plain = MakeBrick("Normal", 300, 200);
    CBrickBase* gunBrick = MakeBrick("Gun", 100, 200);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(gunBrick, nullptr);
    // The shooter sits as a step inside a sequence plug-in, so CollectArt must look inside the
    // steps.
    auto* steps = new CBrickPlugInSequence;
    auto* shooter = new CBrickPlugInFireProjectile;
    shooter->SetDefaults();
    steps->AppendStep(shooter);
    plain->GetPlugIns().AddPlugIn(steps);
    AddShooter(gunBrick);
    CPlugInArt plainArt;
    plain->GetPlugIns().CollectArt(&plainArt);
    // The plain brick names the laser shot first and then the barrel it will add.
    EXPECT_EQ(plainArt.m_Sequences, (std::vector<int32_t>{shot, barrel}));
    EXPECT_TRUE(plainArt.m_BallLooks.empty());
    CPlugInArt gunArt;
    gunBrick->GetPlugIns().CollectArt(&gunArt);
    // The gun brick's list holds only the shot, without the overlay barrel.
    EXPECT_EQ(gunArt.m_Sequences, std::vector<int32_t>{shot});
}

// A level's gun of 9,999 shots without delay once filled the playfield with hundreds of thousands of shots: it fires
// a few per step, and none while the playfield holds its most.
TEST_F(FireProjectileTest, AGunOfThousandsOfShotsWithoutDelayIsHeldToItsCaps) {
    CBrickBase* brick = MakeBrick("Normal", 300, 200);
    ASSERT_NE(brick, nullptr);
    CBrickPlugInFireProjectile* plugIn = AddShooter(brick);
    // 9999 shots with no first delay, no interval and no bursts would all be due at once without
    // the caps.
    plugIn->m_Number = 9999;
    plugIn->m_FirstDelay = 0.0f;
    plugIn->m_Interval = 0.0f;
    plugIn->m_BurstSize = 0;
    size_t before = m_Playfield->GetShots().GetCount();
    for (int step = 0; step < 100; ++step) {
        Step();
        const size_t shots = m_Playfield->GetShots().GetCount();
        // Each step adds at most kMaxShotsPerStep shots.
        ASSERT_LE(shots, before + CBrickPlugInFireProjectile::kMaxShotsPerStep) << "step " << step;
        ASSERT_LE(shots, kMaxPlayfieldShots) << "step " << step;
        before = shots;
    }
    // Nothing removes the shots during these steps, so the list reaches the playfield cap and
    // stays there.
    EXPECT_EQ(m_Playfield->GetShots().GetCount(), kMaxPlayfieldShots) << "the shots never leave: the list stays full";
    EXPECT_LT(plugIn->GetFiredCount(), 9999u) << "the rest stay owed";
}
