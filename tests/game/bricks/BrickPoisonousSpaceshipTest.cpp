// The poisonous spaceship and its poison: the flight to the far wall and back out (not symmetric), one poison per
// brick whoever spread it, the kinds never poisoned, taking back only the ship's own poisons with the bricks'
// normal drawing, leaving without destruction effects, the spawn clock, the typed code, and the poisoned brick's
// speed-up and its survival of a change of style.
#include "game/bricks/BrickPoisonousSpaceship.h"

#include "engine/blit/BlitType.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/object/FunctionCommandRegistry.h"
#include "engine/object/Random.h"
#include "game/app/TypedCodes.h"
#include "game/bricks/BrickLayout.h"
#include "game/play/BallAI.h"
#include "game/play/PowerUpBase.h"
#include "game/plugins/BrickPlugInChangeBrick.h"
#include "game/plugins/BrickPlugInPoisoned.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A progress link that plays one round, the test's level.
class CSpaceshipTestProgress : public CBrickTestProgress {
public:
    int GetRoundCount() override { return 1; }
    CBrickLayout* GetRound(int index) override { return index == 0 ? &m_Level : nullptr; }

    CBrickLayout m_Level;
};

std::string Style(const char* cls, const char* name, const std::string& body) {
    return std::string(cls) + "\r\n{\r\n\tName=" + name + "\r\n" + body + "}\r\n";
}

// A ship 60 by 30 pixels that poisons what lies within 40 pixels below its centre line, flying at y 100.
const char kSpaceshipBody[] = "\tScore=500\r\n\tPrimary Sequence=Hull\r\n\tDestroyed Sound=Clank\r\n"
                              "\tCollision Poly=-30, -15, 30, -15, 30, 15, -30, 15, -30, -15\r\n"
                              "\tPoison Bricks Offset=0,40\r\n\tPoison Bricks Rect Width=20\r\n"
                              "\tPoison Bricks Rect Height=20\r\n\tRemove Poisons Sound=Clank\r\n"
                              "\tExit Sound Index=Pop Brick\r\n\tMin Seconds To Spawn=1\r\n"
                              "\tMax Seconds To Spawn=2\r\n\tMin Y Spawn Position=100\r\n"
                              "\tMax Y Spawn Position=100\r\n\tPercent To Spawn Bombing Ship=0\r\n"
                              "\tPoisonous Spaceship To Spawn=CBrickPoisonousSpaceship\r\n\t{\r\n"
                              "\t\tBrick Plug In To Clone=CBrickPlugInPoisoned\r\n\t\t{\r\n"
                              "\t\t\tPoisoned Effect Mask=Mask\r\n\t\t\tPoisoned Effect Overlay=Overlay\r\n"
                              "\t\t}\r\n\t}\r\n";

class BrickPoisonousSpaceshipTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        Put("Resources/Brick Style Sheets/Poisonous Spaceship.BrickStyleSheet",
            Style("CBrickStyleSheetPoisonousSpaceship", "Poisonous Spaceship", kSpaceshipBody));
        Put("Resources/Brick Style Sheets/Block.BrickStyleSheet",
            Style("CBrickStyleSheetNormal", "Block", "\tPrimary Sequence=Block\r\n"));
        Put("Resources/Brick Style Sheets/Green Block.BrickStyleSheet",
            Style("CBrickStyleSheetNormal", "Green Block", "\tPrimary Sequence=Block\r\n"));
        Put("Resources/Brick Style Sheets/Slayer.BrickStyleSheet",
            Style("CBrickStyleSheetSlayer", "Slayer", "\tPrimary Sequence=Block\r\n"));
        Put("Resources/Brick Style Sheets/Switch.BrickStyleSheet",
            Style("CBrickStyleSheetSwitch", "Switch", "\tPrimary Sequence=Block\r\n"));
        Put("Resources/Brick Style Sheets/Instant.BrickStyleSheet",
            Style("CBrickStyleSheetInstantPowerUp", "Instant", "\tPrimary Sequence=Block\r\n"));
    }

    void SetUp() override {
        BrickTest::SetUp();
        // The block is green, the poison's overlay magenta and its mask opaque.
        AddSequence("Block", 60, 40, CColor(40, 200, 40, 255));
        AddSequence("Hull", 60, 30, CColor(150, 150, 150, 255));
        AddSequence("Mask", 60, 40, CColor(255, 255, 255, 255));
        AddSequence("Overlay", 60, 40, CColor(200, 0, 200, 255));
        // The instant power-up brick's default power-up.
        CPowerUpTypeArray& powerUps = GetPowerUpTypeArray();
        for (const char* name : {"!None", "Fire Ball"})
            if (powerUps.Find(name) < 0)
                powerUps.AddObject(new CPowerUpBase, CJString(name));
        SetProgressLink(&m_Rounds);
        m_Playfield->m_RoundIndex = 0;
        g_GameRandom.Seed(4242);
        m_Spawner = GetPoisonousSpaceshipStyleSheet();
        ASSERT_NE(m_Spawner, nullptr);
        m_BallSprite = std::make_unique<CLayeredSprite>();
        m_Ball = new CBallAI;
        m_Ball->AttachToSprite(m_BallSprite.get(), nullptr, false);
    }

    // The definitions go with the test: other tests count on an empty list.
    void TearDown() override {
        GetPowerUpTypeArray().RemoveAll();
        m_BallSprite.reset();
        BrickTest::TearDown();
    }

    static void AddSequence(const char* name, int width, int height, const CColor& colour) {
        if (GetSequenceList().Find(name) >= 0)
            return;
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(width, height, 32);
        frame->Fill(colour);
        auto* sequence = new CSequence;
        sequence->AppendFrame(frame, false, true);
        GetSequenceList().AddObject(sequence, CJString(name));
    }

    // A ship that entered from the wanted side.
    CBrickPoisonousSpaceship* Spawn(bool fromRight) {
        for (int attempt = 0; attempt < 32; ++attempt) {
            CBrickPoisonousSpaceship* ship = m_Spawner->SpawnSpaceship();
            if (ship == nullptr)
                return nullptr;
            if (ship->EnteredFromRight() == fromRight)
                return ship;
            ship->GetSprite()->Kill();
        }
        return nullptr;
    }

    // Flies the ship one frame at a time until it turns or dies; false when it did not within the frames.
    static bool FlyUntil(CBrickPoisonousSpaceship* ship, bool turned, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            if (ship->GetSprite()->IsDead() || ship->IsFlyingBack() == turned)
                return true;
            ship->UpdateStyleAnimation();
        }
        return false;
    }

    // The ship's bounds in the frame in which it turned and in the frame in which it left.
    struct CFlight {
        CIntRect m_Turn;
        CIntRect m_Leave;
        bool m_Left = false;
    };
    static CFlight Fly(CBrickPoisonousSpaceship* ship) {
        CFlight flight;
        for (int i = 0; i < 3000 && !ship->GetSprite()->IsDead(); ++i) {
            const CIntRect before = ship->GetSpriteBounds();
            const bool turned = ship->IsFlyingBack();
            ship->UpdateStyleAnimation();
            if (!turned && ship->IsFlyingBack())
                flight.m_Turn = before;
            if (ship->GetSprite()->IsDead()) {
                flight.m_Leave = before;
                flight.m_Left = true;
            }
        }
        return flight;
    }

    static CBrickPlugInPoisoned* PoisonOf(CBrickBase* brick) {
        return dynamic_cast<CBrickPlugInPoisoned*>(brick->FindPlugInOfClass(CBrickPlugInPoisoned::SGetClassInfo()));
    }

    static int CountPoisons(CBrickBase* brick) {
        int count = 0;
        for (int32_t i = 0; i < brick->GetPlugIns().GetCount(); ++i)
            if (dynamic_cast<CBrickPlugInPoisoned*>(brick->GetPlugIns().GetAt(i)) != nullptr)
                ++count;
        return count;
    }

    // Blocks in a row under the ship's flight path (their centres 40 pixels below it).
    std::vector<CBrickBase*> MakeRow(std::initializer_list<float> xs) {
        std::vector<CBrickBase*> bricks;
        for (float x : xs)
            bricks.push_back(MakeBrick("Block", x, 140.0f));
        return bricks;
    }

    CSpaceshipTestProgress m_Rounds;
    CBrickStyleSheetPoisonousSpaceship* m_Spawner = nullptr;
    std::unique_ptr<CLayeredSprite> m_BallSprite;
    CBallAI* m_Ball = nullptr;
};

} // namespace

TEST_F(BrickPoisonousSpaceshipTest, AShipTurnsAtTheFarWallAndLeavesWhereItCameFrom) {
    struct Case {
        bool fromRight;
        int startX;
        int turnEdge;
        int leaveEdge;
    };
    // From the left it turns at right edge 616 and leaves at right edge 1; from the right it turns at left edge
    // 21 and leaves at left edge 636.
    for (const Case& c : {Case{false, 1, 616, 1}, Case{true, 636, 21, 636}}) {
        SCOPED_TRACE(c.fromRight ? "from the right" : "from the left");
        CBrickPoisonousSpaceship* ship = Spawn(c.fromRight);
        ASSERT_NE(ship, nullptr);
        EXPECT_FLOAT_EQ(ship->GetSprite()->m_Position.x, static_cast<float>(c.startX));
        EXPECT_FLOAT_EQ(ship->GetSprite()->m_Position.y, 100.0f);
        EXPECT_EQ(ship->m_Name.Compare(CJString("Enemy Spaceship")), 0);
        const CFlight flight = Fly(ship);
        ASSERT_TRUE(flight.m_Left);
        EXPECT_EQ(c.fromRight ? flight.m_Turn.left : flight.m_Turn.right, c.turnEdge);
        EXPECT_EQ(c.fromRight ? flight.m_Leave.left : flight.m_Leave.right, c.leaveEdge);
    }
}

TEST_F(BrickPoisonousSpaceshipTest, AShipPoisonsEachBrickOnceAndTheBrickDrawsThroughThePoison) {
    std::vector<CBrickBase*> row = MakeRow({150.0f, 300.0f, 450.0f});
    CBrickPoisonousSpaceship* first = Spawn(false);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(FlyUntil(first, true));
    ASSERT_TRUE(FlyUntil(first, false));
    for (CBrickBase* brick : row) {
        EXPECT_EQ(CountPoisons(brick), 1);
        CBrickPlugInPoisoned* poison = PoisonOf(brick);
        ASSERT_NE(poison, nullptr);
        EXPECT_EQ(brick->GetSprite()->m_BlitType, &poison->GetPoisonBlit());
        EXPECT_EQ(poison->GetSpaceship(), first);
    }
    EXPECT_EQ(first->CountLivePoisons(), row.size());
    // A second ship finds every brick poisoned already.
    CBrickPoisonousSpaceship* second = Spawn(true);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(FlyUntil(second, true));
    for (CBrickBase* brick : row)
        EXPECT_EQ(CountPoisons(brick), 1);
    EXPECT_EQ(second->CountLivePoisons(), 0u);
    // The ship itself sits in the brick list but is never poisoned.
    EXPECT_EQ(CountPoisons(first), 0);
}

TEST_F(BrickPoisonousSpaceshipTest, SlayerSwitchAndInstantPowerUpBricksAreNeverPoisoned) {
    CBrickPoisonousSpaceship* ship = Spawn(false);
    ASSERT_NE(ship, nullptr);
    for (const char* style : {"Slayer", "Switch", "Instant", "Block"}) {
        SCOPED_TRACE(style);
        CBrickBase* brick = MakeBrick(style, 200.0f, 300.0f);
        ASSERT_NE(brick, nullptr);
        ship->PoisonBrick(brick);
        EXPECT_EQ(CountPoisons(brick), std::string(style) == "Block" ? 1 : 0);
    }
}

TEST_F(BrickPoisonousSpaceshipTest, DestroyingAShipTakesBackOnlyItsOwnPoisonsAndRestoresTheirDrawing) {
    std::vector<CBrickBase*> row = MakeRow({150.0f, 300.0f});
    CBrickBase* other = MakeBrick("Block", 450.0f, 300.0f);
    CBrickPoisonousSpaceship* mine = Spawn(false);
    CBrickPoisonousSpaceship* theirs = Spawn(true);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    for (CBrickBase* brick : row)
        mine->PoisonBrick(brick);
    theirs->PoisonBrick(other);
    ASSERT_EQ(mine->CountLivePoisons(), 2u);
    const int clanks = m_Clank->m_Plays;

    CBrickHitterRecord record;
    record.m_pHitter = m_Ball;
    EXPECT_TRUE(mine->Destroy(record));
    EXPECT_TRUE(mine->GetSprite()->IsDead());
    EXPECT_TRUE(mine->IsDying());
    CBlitType* normal = GetBlitTypeList().GetBlitType(0);
    for (CBrickBase* brick : row) {
        EXPECT_EQ(CountPoisons(brick), 0);
        EXPECT_EQ(brick->GetSprite()->m_BlitType, normal);
    }
    EXPECT_EQ(CountPoisons(other), 1);
    EXPECT_EQ(other->GetSprite()->m_BlitType, &PoisonOf(other)->GetPoisonBlit());
    // One removal sound per brick given back, and the destroyed sound.
    EXPECT_EQ(m_Clank->m_Plays, clanks + 3);
    EXPECT_EQ(m_Playfield->GetScore(), 500);
    // A dying ship poisons nothing more.
    CBrickBase* late = MakeBrick("Block", 300.0f, 400.0f);
    mine->PoisonBrick(late);
    EXPECT_EQ(CountPoisons(late), 0);
}

TEST_F(BrickPoisonousSpaceshipTest, AShipThatLeavesKeepsItsPoisonsAndPlaysNoDestruction) {
    std::vector<CBrickBase*> row = MakeRow({300.0f});
    CBrickPoisonousSpaceship* ship = Spawn(false);
    ASSERT_NE(ship, nullptr);
    const int clanks = m_Clank->m_Plays;
    const int pops = m_Pop->m_Plays;
    for (int i = 0; i < 3000 && !ship->GetSprite()->IsDead(); ++i)
        ship->UpdateStyleAnimation();
    ASSERT_TRUE(ship->GetSprite()->IsDead());
    EXPECT_EQ(CountPoisons(row[0]), 1);
    EXPECT_EQ(m_Pop->m_Plays, pops + 1) << "the exit sound";
    EXPECT_EQ(m_Clank->m_Plays, clanks) << "no destroyed sound";
    EXPECT_EQ(m_Playfield->GetScore(), 0);
}

TEST_F(BrickPoisonousSpaceshipTest, TheSpawnClockCountsOnlyWhileShipsMaySpawnAndDrawsANewIntervalAfterEachTry) {
    m_Spawner->ResetSpawnTimer();
    const float first = m_Spawner->GetSecondsUntilSpawn();
    EXPECT_GE(first, 1.0f);
    EXPECT_LE(first, 2.0f);

    // No ship may spawn in a round: the clock does not even count.
    m_Spawner->m_MaxSpaceshipsPerLevel = 0;
    for (int i = 0; i < 200; ++i)
        m_Spawner->UpdateSpawnTimer();
    EXPECT_FLOAT_EQ(m_Spawner->GetSecondsUntilSpawn(), first);
    m_Spawner->m_MaxSpaceshipsPerLevel = 3;

    // Without a template nothing spawns, yet a new interval is drawn.
    CBrickPoisonousSpaceship* poisonous = m_Spawner->m_pPoisonousTemplate;
    m_Spawner->m_pPoisonousTemplate = nullptr;
    int steps = 0;
    for (float before = first; steps < 200; ++steps) {
        m_Spawner->UpdateSpawnTimer();
        if (m_Spawner->GetSecondsUntilSpawn() > before)
            break;
        before = m_Spawner->GetSecondsUntilSpawn();
    }
    m_Spawner->m_pPoisonousTemplate = poisonous;
    EXPECT_NEAR(static_cast<float>(steps), first * 60.0f, 1.5f);
    EXPECT_GE(m_Spawner->GetSecondsUntilSpawn(), 1.0f);
    EXPECT_LE(m_Spawner->GetSecondsUntilSpawn(), 2.0f);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 0u);
    EXPECT_EQ(m_Playfield->m_SpaceshipCounter, 0u);

    // With it, the clock spawns up to the round's limit.
    for (int i = 0; i < 60 * 10; ++i)
        m_Spawner->UpdateSpawnTimer();
    EXPECT_EQ(m_Playfield->m_SpaceshipCounter, 3u);
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 3u);
}

TEST_F(BrickPoisonousSpaceshipTest, TheTypedCodeSpawnsAShipAtOnce) {
    CFunctionCommandRegistry registry;
    RegisterTypedCodes(registry);
    for (unsigned char c : std::string("ProbeBreedRocketbox"))
        registry.OnTypedChar(c);
    ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 1u);
    EXPECT_NE(dynamic_cast<CBrickPoisonousSpaceship*>(GetBrickOfSprite(m_Playfield->GetBricks().GetAt(0))), nullptr);
}

TEST_F(BrickPoisonousSpaceshipTest, APoisonedBrickSpeedsBallsUpAndStaysPoisonedThroughAChangeOfStyle) {
    CBrickBase* brick = MakeBrick("Block", 300.0f, 140.0f);
    CBrickPoisonousSpaceship* ship = Spawn(false);
    ASSERT_NE(ship, nullptr);
    ship->PoisonBrick(brick);
    ASSERT_NE(PoisonOf(brick), nullptr);

    CBrickHitByBallOrShotMessage hit(m_Ball);
    brick->SendMessageToPlugIns(&hit);
    EXPECT_EQ(m_Ball->m_SpeedChangeLength, 120);
    EXPECT_FLOAT_EQ(m_Ball->m_SpeedChangeFactor, 2.0f);

    ASSERT_TRUE(ReplaceBrick(brick, StyleIndex("Green Block")));
    CSprite* sprite = m_Playfield->GetBricks().GetAt(0);
    CBrickBase* changed = GetBrickOfSprite(sprite);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetStyleSheetIndex(), StyleIndex("Green Block"));
    CBrickPlugInPoisoned* poison = PoisonOf(changed);
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(poison->GetOwnerBrick(), changed);
    EXPECT_EQ(sprite->m_BlitType, &poison->GetPoisonBlit());
    // The ship still takes it back.
    EXPECT_EQ(ship->CountLivePoisons(), 1u);
    ship->Destroy(CBrickHitterRecord());
    EXPECT_EQ(PoisonOf(changed), nullptr);
    EXPECT_EQ(sprite->m_BlitType, GetBlitTypeList().GetBlitType(0));
}

TEST_F(BrickPoisonousSpaceshipTest, APoisonedBrickShowsThePoisonUntilItIsTakenAwayOrDeleted) {
    InitColorTables();
    CBrickBase* brick = MakeBrick("Block", 100.0f, 100.0f);
    CBrickPoisonousSpaceship* ship = Spawn(false);
    ASSERT_NE(ship, nullptr);
    auto centreColour = [&]() {
        CFrame target;
        target.AllocateAndBuildRows(200, 200, 32);
        brick->GetSprite()->Draw(&target);
        CColor pixel;
        target.GetPixelColor(100, 100, pixel);
        return pixel;
    };
    EXPECT_EQ(centreColour().m_Green, 200);
    ship->PoisonBrick(brick);
    const CColor poisoned = centreColour();
    EXPECT_EQ(poisoned.m_Red, 200);
    EXPECT_EQ(poisoned.m_Green, 0);
    // Taken out of the brick and deleted without being told first, the poison still gives the drawing back.
    CBrickPlugInPoisoned* poison = PoisonOf(brick);
    ASSERT_NE(poison, nullptr);
    brick->GetPlugIns().RemovePlugIn(poison);
    delete poison;
    EXPECT_EQ(brick->GetSprite()->m_BlitType, GetBlitTypeList().GetBlitType(0));
    EXPECT_EQ(centreColour().m_Green, 200);
    EXPECT_EQ(ship->CountLivePoisons(), 0u) << "the ship forgets a poison that is gone";
}

TEST_F(BrickPoisonousSpaceshipTest, TheBombLayerSlidesDownWhileItReloadsAndHangsReadyWithoutAReloadTime) {
    struct Case {
        float reloadSeconds;
        int offsetAfterOneFrame;
    };
    // The bomb starts at "Bomb Position" after a drop and eases down by "Bomb Reload Y Offset"; a reload time of
    // 0 shows it ready at once.
    for (const Case& c : {Case{0.0f, 16}, Case{2.0f, 4}}) {
        SCOPED_TRACE(c.reloadSeconds);
        auto* ship = new CBrickPoisonousSpaceship;
        ship->m_BombSequence = GetSequenceList().Find("Hull");
        ship->m_BombPosition = CIntPoint{0, 4};
        ship->m_BombReloadYOffset = 12;
        ship->m_SecondsToReload = c.reloadSeconds;
        ship->m_SecondsToDropPowerUp = 60.0f;
        ASSERT_TRUE(ship->SetStyleSheetIndex(StyleIndex("Poisonous Spaceship")));
        auto* sprite = new CLayeredSprite;
        ship->AttachSprite(sprite);
        m_Playfield->GetBricks().Append(sprite);
        ASSERT_EQ(sprite->GetLayerCount(), 2);
        ship->UpdateStyleAnimation();
        EXPECT_EQ(sprite->GetLayer(0)->m_OffsetY, c.offsetAfterOneFrame);
        for (int i = 0; i < 180; ++i)
            ship->UpdateStyleAnimation();
        EXPECT_EQ(sprite->GetLayer(0)->m_OffsetY, 16) << "ready after the reload";
    }
}
