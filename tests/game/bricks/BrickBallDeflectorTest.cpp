// The ball deflector, the ball factory and the floating ball: what nothing destroys, the balls a factory releases
// and where they go, and the ball a floating ball sets free.
#include "game/bricks/BrickBallDeflector.h"

#include "game/play/BallAI.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A shot: passes a deflector whose style lets shots through.
class CDeflectorTestShot : public CShotAI {
public:
    // Both callbacks do nothing, so handing the shot to LetsHitterPass has no effect beyond its
    // answer.
    void HitBrick(CBrickBase*) override {}
    void HitBall(CSprite*) override {}
};

// Adds the deflector, factory and floating-ball styles to the brick fixture. Every test also gets
// a ball at (200, 150) with speed 6, which the released and freed balls' velocities are checked
// against.
class BrickBallDeflectorTest : public BrickTest {
protected:
    // Each file's Name is how the tests pick the style. Deflector and Shot Deflector differ only
    // in letting shots through. Deflector's Indestructible Sound is Clank, whose plays the first
    // test counts. Empty Factory asks for 0 balls so that the stock's lower bound can be seen.
    void PutExtraStyleSheets() override {
        Put("Resources/Brick Style Sheets/Deflector.BrickStyleSheet",
            "CBrickStyleSheetBallDeflector\r\n{\r\n\tName=Deflector\r\n\tIndestructible Sound=Clank\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Shot Deflector.BrickStyleSheet",
            "CBrickStyleSheetBallDeflector\r\n{\r\n\tName=Shot Deflector\r\n\tShots Should Pass Through=1\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Factory.BrickStyleSheet",
            "CBrickStyleSheetBallFactory\r\n{\r\n\tName=Factory\r\n\tGenerate Seq=Generate\r\n"
            "\tPrimary Sequence=Idle\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Empty Factory.BrickStyleSheet",
            "CBrickStyleSheetBallFactory\r\n{\r\n\tName=Empty Factory\r\n\tNumber of Balls to Generate=0\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Floating.BrickStyleSheet",
            "CBrickStyleSheetFloatingBall\r\n{\r\n\tName=Floating\r\n}\r\n");
    }

    void SetUp() override {
        BrickTest::SetUp();
        // The Factory style names the Generate and Idle sequences. Each is added only when Find
        // reports it absent, so the list never holds two entries under one name.
        for (const char* name : {"Generate", "Idle"})
            if (GetSequenceList().Find(name) < 0)
                GetSequenceList().AddObject(new CSequence, CJString(name));
        m_BallSprite = std::make_unique<CLayeredSprite>();
        m_BallSprite->SetPosition(200.0f, 150.0f);
        // The ball is never put on the playfield, so the playfield's ball list holds only the
        // balls the bricks release.
        m_Ball = new CBallAI;
        m_Ball->AttachToSprite(m_BallSprite.get(), nullptr, false);
        // The factory's released ball and the ball a floating brick frees on a hit both take on
        // this speed 6.
        m_Ball->m_Speed = 6.0f;
    }

    void TearDown() override {
        // The sprite, and with it the ball it owns, goes before the base fixture's teardown runs.
        m_BallSprite.reset();
        BrickTest::TearDown();
    }

    // The velocities of the playfield's balls, in order.
    std::vector<CFPoint> BallVelocities() {
        std::vector<CFPoint> velocities;
        CSpriteList& balls = m_Playfield->GetBalls();
        for (size_t i = 0; i < balls.GetCount(); ++i)
            velocities.push_back(balls.GetAt(i)->m_Velocity);
        return velocities;
    }

    // The hitting ball; its sprite owns it.
    std::unique_ptr<CLayeredSprite> m_BallSprite;
    // Not owned here; it is the hitter in every test.
    CBallAI* m_Ball = nullptr;
};

} // namespace

TEST_F(BrickBallDeflectorTest, ADeflectorSurvivesEveryDestructionAndDestroysABrickPushedIntoIt) {
    CBrickBase* deflector = MakeBrick("Deflector", 200.0f, 200.0f);
    CBrickBase* pusher = MakeBrick("Normal", 260.0f, 200.0f);
    ASSERT_NE(deflector, nullptr);
    // Taking the count first lets the check below see exactly one Clank for the one hit.
    const int plays = m_Clank->m_Plays;
    EXPECT_FALSE(deflector->OnHit(m_Ball, CFPoint(0.0f, -1.0f)));
    EXPECT_EQ(m_Clank->m_Plays, plays + 1);
    EXPECT_FALSE(deflector->Destroy(CBrickHitterRecord()));
    // A delayed destruction is not even scheduled: the countdown stays 0.
    deflector->DestroyAfterDelay(0.5f);
    EXPECT_EQ(deflector->GetDelayCountdown(), 0u);
    CAcidImmunityQuery acid;
    deflector->CheckAcidImmunity(&acid);
    EXPECT_TRUE(acid.m_Immune);
    EXPECT_FALSE(deflector->IsDead());
    EXPECT_FALSE(deflector->IsRequiredToFinishLevel());
    EXPECT_FALSE(deflector->CanBePoisoned());
    // The pusher, 60 to the right, pushes along (-5, 0) into the deflector. Only with the last
    // argument true is the pusher destroyed.
    deflector->PushedBy(pusher, CFPoint(-5.0f, 0.0f), false);
    EXPECT_FALSE(pusher->IsDead());
    deflector->PushedBy(pusher, CFPoint(-5.0f, 0.0f), true);
    EXPECT_TRUE(pusher->IsDead());
}

TEST_F(BrickBallDeflectorTest, ShotsPassADeflectorOnlyWhenItsStyleSaysSoAndBallsNever) {
    CDeflectorTestShot shot;
    struct Row {
        const char* style;
        bool shotPasses;
    };
    for (const Row& row : {Row{"Deflector", false}, Row{"Shot Deflector", true}}) {
        CBrickBase* deflector = MakeBrick(row.style, 200.0f, 200.0f);
        EXPECT_EQ(deflector->LetsHitterPass(&shot), row.shotPasses) << row.style;
        EXPECT_FALSE(deflector->LetsHitterPass(m_Ball)) << row.style;
    }
}

TEST_F(BrickBallDeflectorTest, AFactoryReleasesOneBallPerHitAndGoesWithTheLast) {
    auto* factory = dynamic_cast<CBrickBallFactory*>(MakeBrick("Factory", 200.0f, 200.0f));
    ASSERT_NE(factory, nullptr);
    // Set before OnBallPutInPlay, which settles the stock (see the next test); 3 is kept as given.
    factory->m_BallsToGenerate = 3;
    factory->OnBallPutInPlay();
    std::vector<int32_t> results;
    for (int hit = 0; hit < 3; ++hit) {
        results.push_back(factory->TakeHit(m_Ball, CFPoint(0.0f, -1.0f)));
        // A hit while the generating animation plays does nothing.
        EXPECT_EQ(factory->TakeHit(m_Ball, CFPoint(0.0f, -1.0f)), kHitNoEffect);
        // Stepping the style animation until generating ends lets the next hit count again.
        while (factory->IsGenerating())
            factory->UpdateStyleAnimation();
    }
    // The third hit empties the stock of 3, so it answers kHitDestroy instead of kHitCounted.
    EXPECT_EQ(results, (std::vector<int32_t>{kHitCounted, kHitCounted, kHitDestroy}));
    EXPECT_EQ(m_Playfield->GetBalls().GetCount(), 3u);
    EXPECT_FALSE(factory->IsRequiredToFinishLevel());
}

TEST_F(BrickBallDeflectorTest, TheFactoryStockComesFromTheStyleAndIsAtLeastOne) {
    struct Row {
        const char* style;
        uint32_t stock;
        uint32_t settled;
    };
    // With kDefaultStock the stock comes from the style: Factory, which sets none, gives 5, and
    // Empty Factory's 0 is raised to 1. An explicit 0 is also raised to 1, and 7 is kept.
    const Row rows[] = {{"Factory", CBrickBallFactory::kDefaultStock, 5},
                        {"Empty Factory", CBrickBallFactory::kDefaultStock, 1},
                        {"Factory", 0, 1},
                        {"Factory", 7, 7}};
    for (const Row& row : rows) {
        auto* factory = dynamic_cast<CBrickBallFactory*>(MakeBrick(row.style, 200.0f, 200.0f));
        factory->m_BallsToGenerate = row.stock;
        factory->OnBallPutInPlay();
        EXPECT_EQ(factory->m_BallsToGenerate, row.settled) << row.style << " " << row.stock;
    }
    // "Default" is the file's name of the style's stock.
    auto* factory = dynamic_cast<CBrickBallFactory*>(MakeBrick("Factory", 200.0f, 200.0f));
    CJString text;
    CBrickBallFactory::SGetClassInfo()->FindProperty("Balls To Generate")->FormatValue(factory, text);
    EXPECT_STREQ(text.GetText(), "Default");
}

TEST_F(BrickBallDeflectorTest, ABallHittingAFactoryFromAboveReleasesABallGoingDownAtItsSpeed) {
    auto* factory = dynamic_cast<CBrickBallFactory*>(MakeBrick("Factory", 200.0f, 200.0f));
    factory->OnBallPutInPlay();
    // The direction (0, -1) is the ball coming from above. The released ball starts at the
    // factory's centre (200, 200) with velocity (0, 6), downward at the hitter's speed.
    factory->TakeHit(m_Ball, CFPoint(0.0f, -1.0f));
    const std::vector<CFPoint> velocities = BallVelocities();
    ASSERT_EQ(velocities.size(), 1u);
    EXPECT_FLOAT_EQ(velocities[0].x, 0.0f);
    EXPECT_FLOAT_EQ(velocities[0].y, 6.0f);
    CSprite* released = m_Playfield->GetBalls().GetAt(0);
    EXPECT_FLOAT_EQ(released->m_Position.x, 200.0f);
    EXPECT_FLOAT_EQ(released->m_Position.y, 200.0f);
}

TEST_F(BrickBallDeflectorTest, AFloatingBallSetsItsBallFreeAwayFromTheBallOrStraightUpAfterABlast) {
    CBrickBase* byBall = MakeBrick("Floating", 200.0f, 200.0f);
    CBrickBase* byBlast = MakeBrick("Floating", 300.0f, 200.0f);
    CAcidImmunityQuery acid;
    byBall->CheckAcidImmunity(&acid);
    EXPECT_TRUE(acid.m_Immune);
    // Hit along (1, 0), the brick frees a ball that leaves at (-6, 0): against the hit direction,
    // at the hitter's speed 6.
    EXPECT_TRUE(byBall->OnHit(m_Ball, CFPoint(1.0f, 0.0f)));
    EXPECT_TRUE(byBall->IsDead());
    // With no hitter in the record, this brick's freed ball moves straight up at its own speed, as
    // the second velocity below shows.
    byBlast->Destroy(CBrickHitterRecord());
    const std::vector<CFPoint> velocities = BallVelocities();
    ASSERT_EQ(velocities.size(), 2u);
    EXPECT_FLOAT_EQ(velocities[0].x, -6.0f);
    EXPECT_FLOAT_EQ(velocities[0].y, 0.0f);
    const CBallAI* freed = GetBallAI(m_Playfield->GetBalls().GetAt(1));
    EXPECT_FLOAT_EQ(velocities[1].x, 0.0f);
    EXPECT_FLOAT_EQ(velocities[1].y, -freed->m_Speed);
    EXPECT_FALSE(byBall->IsRequiredToFinishLevel());
}
