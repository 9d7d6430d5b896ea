// The power-up kinds: the bundled definition files load into their classes with their values, and what each
// kind does to the balls, the ships and the playfield when it is activated.
#include "game/play/PowerUpKinds.h"

#include "engine/app/Audio.h"
#include "engine/files/FileListList.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Message.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/BallPlugIn.h"
#include "game/play/DischargeableBall.h"
#include "game/play/ProgressLink.h"
#include "game/play/ship/PlayerAI.h"
#include "game/scenery/ParticleGeneratorInfo.h"
#include "game/scenery/ParticleGeneratorInfoList.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/game/play/BallTestWorld.h"
#include "tests/game/progress/StatsFolderScope.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The sequences, sounds and brick styles a definition file names must be in their lists for it to load: each is
// added once, as an empty item of its kind.
void ProvideNamedItems(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF file on each line. Removing it keeps the '\r' out of
        // the names added to the lists.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines without '=', such as the class name and the braces, carry no setting and are
        // skipped.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const CJString value(line.substr(equals + 1).c_str());
        // Any key containing one of these words names a sequence. Keys are matched by substring,
        // so every key of that kind is covered.
        if (key.find("Sequence") != std::string::npos || key.find("Dissolve Effect") != std::string::npos ||
            key.find("Charger Overlay") != std::string::npos) {
            // Items are added only when Find reports the name absent (below 0). A name shared by
            // several fixture files therefore gets one item.
            if (GetSequenceList().Find(value) < 0)
                GetSequenceList().AddObject(new CSequence, value);
        } else if (key.find("Sound") != std::string::npos) {
            if (GetAudioArray().Find(value) < 0)
                GetAudioArray().AddObject(new CAudioSound, value);
        } else if (key.find("Particle Gen") != std::string::npos) {
            // Written with the list's name before the item's.
            const std::string name = line.substr(line.find('/', equals) + 1);
            if (GetParticleGeneratorInfoList().Find(name.c_str()) < 0)
                GetParticleGeneratorInfoList().AddObject(new CParticleGeneratorInfo, CJString(name.c_str()));
        } else if (key.find("Brick to Spawn") != std::string::npos) {
            // A brick to spawn must name a style in the brick style sheet list, so an empty nearly
            // indestructible style is added under that name.
            if (GetBrickStyleSheetArray().Find(value) < 0)
                GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNearlyIndestructible, value);
        }
    }
}

// SetUp copies every fixture file into the data root's power-up folder, then applies the folders.
// It then provides the items those files name. Load errors are made non-fatal so that Load can
// report them through GetLastError instead.
class PowerUpKindFilesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        const std::filesystem::path fixtures = std::string(CAROMBLE_SOURCE_DIR) + "/tests/game/play/fixtures/powerups";
        const std::filesystem::path folder = m_Root / "Resources/Kind Power Ups";
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(fixtures))
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        // Runs after the files are copied, so the new folder already holds them when the folders
        // are applied.
        GetFileListList().ApplyFolders();
        for (const auto& entry : std::filesystem::directory_iterator(fixtures))
            ProvideNamedItems(entry.path());
        m_List.SetFatalOnLoadError(false);
    }

    // Only an index above 0 counts as found; a failed lookup adds the list's last load error to
    // the failure message.
    CPowerUpBase* Load(const char* name) {
        const int index = m_List.Find(name);
        EXPECT_GT(index, 0) << name;
        CPowerUpBase* definition = index > 0 ? m_List.GetAt(index) : nullptr;
        EXPECT_NE(definition, nullptr) << name << ": " << m_List.GetLastError().GetText();
        return definition;
    }

    // The folder is given relative to the data root, matching the one SetUp creates under m_Root.
    CPowerUpTypeArray m_List{"Kind Test PowerUp", "Resources/Kind Power Ups"};
};

struct KindCase {
    const char* m_File;
    const char* m_Class;
};

// Names the case by its file in test listings.
void PrintTo(const KindCase& kind, std::ostream* out) {
    *out << kind.m_File;
}

class PowerUpKindFileClassTest : public PowerUpKindFilesTest, public ::testing::WithParamInterface<KindCase> {};

} // namespace

// The class is compared by its registered class name, so each case checks that the definition
// file's class line built that exact type.
TEST_P(PowerUpKindFileClassTest, EachBundledDefinitionLoadsIntoItsClass) {
    CPowerUpBase* definition = Load(GetParam().m_File);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->GetClassInfo()->GetName(), GetParam().m_Class);
}

// Several files share one class, and the five plug-in balls differ only in their files' values.
// Bonus Points loads as the plain base class.
INSTANTIATE_TEST_SUITE_P(
    Bundled, PowerUpKindFileClassTest,
    ::testing::Values(
        KindCase{"Catch", "CPowerUpBallCatcher"}, KindCase{"Expand Ship", "CPowerUpExpandPaddle"},
        KindCase{"Extra Ball", "CPowerUpExtraBall"}, KindCase{"Fast Ball", "CPowerUpFast"},
        KindCase{"Freeze", "CPowerUpFreeze"}, KindCase{"Nuclear Beam", "CPowerUpNuclearBeam"},
        KindCase{"Ship Helper", "CPowerUpShipHelper"}, KindCase{"Ship Specialty", "CPowerUpShipSpecialty"},
        KindCase{"Shrink Ship", "CPowerUpShrinkPaddle"}, KindCase{"Slow Ball", "CPowerUpSlow"},
        KindCase{"Small Ball", "CPowerUpSmallBall"}, KindCase{"Split Ball", "CPowerUpSplitBall"},
        KindCase{"Bonus Points", "CPowerUpBase"}, KindCase{"Normal Ball", "CPowerUpNormalBall"},
        KindCase{"Normal Ship", "CPowerUpNormalShip"}, KindCase{"Big Gun", "CPowerUpBigGun"},
        KindCase{"Safety Bumper", "CPowerUpSaftyBumper"}, KindCase{"Acid Ball", "CPowerUpAddPlugInToBall"},
        KindCase{"Fire Ball", "CPowerUpAddPlugInToBall"}, KindCase{"Lightning Ball", "CPowerUpAddPlugInToBall"},
        KindCase{"Laser Ball", "CPowerUpAddPlugInToBall"}, KindCase{"Rail Ball", "CPowerUpAddPlugInToBall"},
        KindCase{"Bomb Ball", "CPowerUpDischargeableBall"}, KindCase{"Blossom Ball", "CPowerUpDischargeableBall"}));

// These values come from the fixture files. The split range of 6.2831855 is a full turn in radians
// as a float.
TEST_F(PowerUpKindFilesTest, TheKindsOwnValuesAreRead) {
    auto* slow = dynamic_cast<CPowerUpSlow*>(Load("Slow Ball"));
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(slow->m_NewSpeed, 0.74f);
    auto* split = dynamic_cast<CPowerUpSplitBall*>(Load("Split Ball"));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->m_NewBallCount, 3u);
    EXPECT_FLOAT_EQ(split->m_NewAngleRange, 6.2831855f);
    auto* freeze = dynamic_cast<CPowerUpFreeze*>(Load("Freeze"));
    ASSERT_NE(freeze, nullptr);
    EXPECT_FLOAT_EQ(freeze->m_SecondsToFreeze, 2.5f);
    EXPECT_EQ(freeze->m_ShipOverlayOffset.y, -4);
    EXPECT_EQ(freeze->m_FreezeBonusPoints, 1000u);
    EXPECT_STREQ(freeze->m_FreezeBonusMegOVisionString.GetText(), "Survived Freeze Bonus");
    auto* helper = dynamic_cast<CPowerUpShipHelper*>(Load("Ship Helper"));
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->m_ShipOffset.x, 56);
    EXPECT_EQ(helper->m_ShipOffset.y, -12);
    auto* specialty = dynamic_cast<CPowerUpShipSpecialty*>(Load("Ship Specialty"));
    ASSERT_NE(specialty, nullptr);
    EXPECT_FLOAT_EQ(specialty->m_DelayBetweenEachPowerupAwarded, 0.2f);
    EXPECT_EQ(specialty->m_PowerupImageYOffset, -30);
    EXPECT_FLOAT_EQ(specialty->m_PowerupImageVelocity, -40.0f);
    EXPECT_FLOAT_EQ(specialty->m_PowerupImageSecondsToLive, 1.0f);
}

// Speed, split, size, normal-ball and dischargeable kinds report that they affect balls. Extra
// ball, expand and bomb do not.
TEST(PowerUpKindTest, OnlyTheBallKindsAffectBalls) {
    EXPECT_TRUE(CPowerUpSlow().AffectsBall());
    EXPECT_TRUE(CPowerUpFast().AffectsBall());
    EXPECT_TRUE(CPowerUpSplitBall().AffectsBall());
    EXPECT_TRUE(CPowerUpSmallBall().AffectsBall());
    EXPECT_TRUE(CPowerUpNormalBall().AffectsBall());
    EXPECT_TRUE(CPowerUpDischargeableBall().AffectsBall());
    EXPECT_FALSE(CPowerUpExtraBall().AffectsBall());
    EXPECT_FALSE(CPowerUpExpandPaddle().AffectsBall());
    EXPECT_FALSE(CPowerUpBomb().AffectsBall());
}

namespace {

class PowerUpKindEffectTest : public ::testing::Test {
protected:
    void SetUp() override { m_Ship = m_World.AddShip(300.0f, 560.0f, &m_Input, 0); }

    // Resets the shared record to just this ship and marks it silent, so no score or call-out is
    // made. Other fields such as m_Ball keep what a test set;
    // APlugInPowerUpForOneBallLeavesTheOthers relies on that.
    CPowerUpActivation& CaughtBy(CSprite* ship) {
        m_Record.m_Ships.RemoveAll();
        m_Record.m_Ships.Append(ship);
        m_Record.m_Silent = true;
        return m_Record;
    }
    static float SpeedOf(CSprite* ball) { return std::hypot(ball->m_Velocity.x, ball->m_Velocity.y); }

    // Declared first, so it is built before the world and destroyed after it.
    CStatsFolderScope m_Stats;
    CBallTestWorld m_World;
    CTestShipInput m_Input;
    CLayeredSprite* m_Ship = nullptr;
    CPowerUpActivation m_Record;
};

} // namespace

TEST_F(PowerUpKindEffectTest, SpeedFactorsMultiplyOneAfterAnother) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CPowerUpSlow slow;
    CPowerUpFast fast;
    // Read first because the progress link is global; the two slows must raise it by exactly 2.
    const uint32_t highlights = GetProgressLink().m_BallSpeedChanges;
    slow.Activate(CaughtBy(m_Ship));
    slow.Activate(CaughtBy(m_Ship));
    EXPECT_EQ(GetProgressLink().m_BallSpeedChanges, highlights + 2);
    EXPECT_NEAR(SpeedOf(ball), 4.0f * 0.74f * 0.74f, 1e-4f);
    fast.Activate(CaughtBy(m_Ship));
    EXPECT_NEAR(SpeedOf(ball), 4.0f * 0.74f * 0.74f * 1.35f, 1e-4f);
    // The level's end does not stop them.
    m_World.m_Playfield.m_LevelFinished = true;
    fast.Activate(CaughtBy(m_Ship));
    EXPECT_NEAR(SpeedOf(ball), 4.0f * 0.74f * 0.74f * 1.35f * 1.35f, 1e-4f);
}

// Five expands leave the shield size at 4 and six shrinks leave it at 0. Neither end wraps around.
TEST_F(PowerUpKindEffectTest, ShipSizeSaturatesAtBothEnds) {
    CPlayerAI* ai = GetPlayerAI(m_Ship);
    CPowerUpExpandPaddle expand;
    for (int i = 0; i < 5; ++i)
        expand.Activate(CaughtBy(m_Ship));
    EXPECT_EQ(ai->m_ShieldSize, 4u);
    CPowerUpShrinkPaddle shrink;
    for (int i = 0; i < 6; ++i)
        shrink.Activate(CaughtBy(m_Ship));
    EXPECT_EQ(ai->m_ShieldSize, 0u);
}

// Normal ship does nothing once the level is finished. While the level runs, it clears the catch
// ability and sets the shield size back to 2, undoing the expand.
TEST_F(PowerUpKindEffectTest, TheCatcherAndNormalShipUndoIt) {
    CPlayerAI* ai = GetPlayerAI(m_Ship);
    CPowerUpBallCatcher catcher;
    catcher.Activate(CaughtBy(m_Ship));
    EXPECT_TRUE(ai->m_CanCatch);
    CPowerUpExpandPaddle().Activate(CaughtBy(m_Ship));
    CPowerUpNormalShip normal;
    m_World.m_Playfield.m_LevelFinished = true;
    normal.Activate(CaughtBy(m_Ship));
    EXPECT_TRUE(ai->m_CanCatch) << "skipped once the level is finished";
    m_World.m_Playfield.m_LevelFinished = false;
    normal.Activate(CaughtBy(m_Ship));
    EXPECT_FALSE(ai->m_CanCatch);
    EXPECT_EQ(ai->m_ShieldSize, 2u);
}

// ChooseBall picks the first ball owned by the catching ship's player. The ship at x 100 is player
// 1, so it gets the ball at x 400; m_Ship is player 0, so it gets the ball at x 200. Splitting for
// player 1 takes the ball count from two to four.
TEST_F(PowerUpKindEffectTest, SplitTakesTheFirstBallOfTheCatchingPlayer) {
    m_World.m_Playfield.m_Game.m_MaxPlayers = 2;
    CLayeredSprite* second = m_World.AddShip(100.0f, 560.0f, &m_Input, 1);
    CSprite* first = m_World.AddBall(200.0f, 300.0f, 0.0f, -4.0f);
    CSprite* owned = m_World.AddBall(400.0f, 300.0f, 0.0f, -4.0f);
    GetBallAI(first)->m_Owner = 0;
    GetBallAI(owned)->m_Owner = 1;
    CPowerUpSplitBall split;
    EXPECT_EQ(split.ChooseBall(CaughtBy(second)), GetBallAI(owned));
    EXPECT_EQ(split.ChooseBall(CaughtBy(m_Ship)), GetBallAI(first));
    split.Activate(CaughtBy(second));
    EXPECT_EQ(m_World.m_Playfield.GetBalls().GetCount(), 4u);
}

// With no balls, ChooseBall returns nullptr, and Activate makes no balls.
TEST_F(PowerUpKindEffectTest, ASplitWithoutBallsChangesNothing) {
    CPowerUpSplitBall split;
    EXPECT_EQ(split.ChooseBall(CaughtBy(m_Ship)), nullptr);
    split.Activate(CaughtBy(m_Ship));
    EXPECT_EQ(m_World.m_Playfield.GetBalls().GetCount(), 0u);
}

// Small ball does nothing while the level is finished. Normal ball undoes it.
TEST_F(PowerUpKindEffectTest, SmallAndNormalBallFollowTheLevelEnd) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    m_World.m_Playfield.m_LevelFinished = true;
    CPowerUpSmallBall().Activate(CaughtBy(m_Ship));
    EXPECT_FALSE(GetBallAI(ball)->IsSmall());
    m_World.m_Playfield.m_LevelFinished = false;
    CPowerUpSmallBall().Activate(CaughtBy(m_Ship));
    EXPECT_TRUE(GetBallAI(ball)->IsSmall());
    CPowerUpNormalBall().Activate(CaughtBy(m_Ship));
    EXPECT_FALSE(GetBallAI(ball)->IsSmall());
}

// Extra ball is not blocked by the level's end: two spares become three.
TEST_F(PowerUpKindEffectTest, ExtraBallAddsASpareEvenAfterTheLevelEnds) {
    m_World.m_Playfield.SetSpareBalls(2);
    m_World.m_Playfield.m_LevelFinished = true;
    CPowerUpExtraBall().Activate(CaughtBy(m_Ship));
    EXPECT_EQ(m_World.m_Playfield.m_SpareBalls, 3u);
}

// A ball hit after exactly kFramesBeforeBallCanDestroy updates does nothing. After one more
// update, the hit kills the bomb and adds its 1000 points for the ball owner's player 0. A later
// hit adds nothing.
TEST_F(PowerUpKindEffectTest, ABombSurvivesBallsForTwelveFramesThenScoresForTheBallsPlayer) {
    auto* bomb = new CPowerUpBomb;
    bomb->m_DestroyedByBallScore = 1000;
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(300.0f, 100.0f);
    m_World.m_Playfield.GetPowerUps().Append(sprite);
    bomb->Launch(sprite);
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    GetBallAI(ball)->m_Owner = 0;
    const int32_t before = m_World.m_Playfield.GetScore();
    for (int i = 0; i < CPowerUpBomb::kFramesBeforeBallCanDestroy; ++i)
        bomb->Update(sprite, 0);
    bomb->OnHitByBall(GetBallAI(ball));
    EXPECT_FALSE(sprite->IsDead());
    EXPECT_EQ(m_World.m_Playfield.GetScore(), before);
    bomb->Update(sprite, 0);
    bomb->OnHitByBall(GetBallAI(ball));
    EXPECT_TRUE(sprite->IsDead());
    EXPECT_EQ(m_World.m_Playfield.GetScore(), before + 1000);
    bomb->OnHitByBall(GetBallAI(ball));
    EXPECT_EQ(m_World.m_Playfield.GetScore(), before + 1000) << "a destroyed bomb scores once";
}

// Catching a bomb hides the ship that caught it.
TEST_F(PowerUpKindEffectTest, ABombWrecksTheShipItReaches) {
    CPowerUpBomb bomb;
    bomb.Activate(CaughtBy(m_Ship));
    EXPECT_FALSE(m_Ship->IsVisible());
}

namespace {

// Records the messages it hears.
class CListeningPlugIn : public CBallPlugIn {
public:
    explicit CListeningPlugIn(std::vector<std::string>* heard) : m_Heard(heard) {}
    // Keeps only each message's name, in order, so the test can compare the whole sequence.
    void OnMessage(CMessage& message) override { m_Heard->push_back(message.GetName().GetText()); }
    // Does nothing, so adding the plug-in has no effect on the ball beyond receiving messages.
    void Start(int) override {}
    std::vector<std::string>* m_Heard;
};

// Makes sure item 0 exists as the "!None" placeholder. Then it finds or adds the helper style and
// returns its index, which is therefore never 0.
int AddHelperStyle() {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    // Item 0 stands for none.
    if (styles.GetCount() == 0)
        styles.AddObject(new CBrickStyleSheetNearlyIndestructible, CJString("!None"));
    const int found = styles.Find("Kinds Test Helper");
    return found >= 0 ? found
                      : styles.AddObject(new CBrickStyleSheetNearlyIndestructible, CJString("Kinds Test Helper"));
}

// A nearly indestructible style whose bricks collide as a box of that half width and half height.
int AddBoxStyle(const char* name, float halfWidth, float halfHeight) {
    // Called first so the placeholder takes item 0 before this style is added.
    AddHelperStyle();
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    const int found = styles.Find(name);
    if (found >= 0)
        return found;
    auto* style = new CBrickStyleSheetNearlyIndestructible;
    // The four corners run around the box in order, so closing the polygon gives a rectangle
    // 2·halfWidth wide and 2·halfHeight tall.
    const float corners[4][2] = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    for (const auto& corner : corners)
        style->m_CollisionPoly.SetPoint(corner[0], corner[1], -1);
    style->m_CollisionPoly.Close();
    return styles.AddObject(style, CJString(name));
}

} // namespace

// Normal ball sends "BallOutOfPlay" to each plug-in exactly once, and only then removes them,
// leaving the ball with none.
TEST_F(PowerUpKindEffectTest, NormalBallTellsThePlugInsBeforeTakingThemOff) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    std::vector<std::string> heard;
    GetBallAI(ball)->AddPlugIn(new CListeningPlugIn(&heard), true, false);
    ASSERT_EQ(GetBallAI(ball)->GetPlugIns().GetCount(), 1u);
    CPowerUpNormalBall().Activate(CaughtBy(m_Ship));
    EXPECT_EQ(heard, std::vector<std::string>{"BallOutOfPlay"});
    EXPECT_EQ(GetBallAI(ball)->GetPlugIns().GetCount(), 0u);
}

// The bumper ends at y 595 under the play area's rule: a bar that fits between y 590 and 600 stays and bounces the
// ball the ship missed back up; a brick as tall as a level's bricks would stick out below and is pushed out.
TEST_F(PowerUpKindEffectTest, AThinSafetyBumperStaysBelowTheShipAndSendsAMissedBallBackUp) {
    // The bar is 9 tall and, centred on y 595, spans 590.5 to 599.5. The block is 46 tall and
    // would span 572 to 618.
    const struct {
        const char* m_Style;
        float m_HalfHeight;
        bool m_Stays;
    } cases[] = {{"Kinds Test Bumper Bar", 4.5f, true}, {"Kinds Test Bumper Block", 23.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Style);
        CSpriteList& bricks = m_World.m_Playfield.GetBricks();
        // Both lists are emptied so each case starts with no bricks and no balls.
        bricks.DeleteAll();
        m_World.m_Playfield.GetBalls().DeleteAll();
        CPowerUpSaftyBumper bumper;
        bumper.m_BrickToSpawn = AddBoxStyle(c.m_Style, 60.0f, c.m_HalfHeight);
        bumper.Activate(CaughtBy(m_Ship));
        ASSERT_EQ(bricks.GetCount(), 1u);
        CBrickBase* brick = GetBrickOfSprite(bricks.GetAt(0));
        ASSERT_NE(brick, nullptr);
        // The brick counts as staying only if both the brick and its sprite are alive.
        EXPECT_EQ(!brick->IsDead() && !bricks.GetAt(0)->IsDead(), c.m_Stays);
        if (!c.m_Stays)
            continue;
        EXPECT_EQ(bricks.GetAt(0)->m_Y, 595);
        // A ball falling past the ship's side towards the bottom of the field.
        CSprite* ball = m_World.AddBall(360.0f, 560.0f, 0.0f, 5.0f);
        float lowest = ball->m_Position.y;
        // Steps the playfield for up to 30 frames, or until the ball dies or turns upward,
        // recording the lowest point it reached.
        for (int step = 0; step < 30 && !ball->IsDead() && ball->m_Velocity.y > 0.0f; ++step) {
            m_World.m_Playfield.Update(1.0f / 60.0f);
            lowest = std::max<float>(lowest, ball->m_Position.y);
        }
        EXPECT_LT(ball->m_Velocity.y, 0.0f);
        // A lowest point above 600 means the ball turned back before reaching the bottom edge.
        EXPECT_LT(lowest, 600.0f);
        EXPECT_FALSE(brick->IsDead());
    }
}

// One catch puts two helper bricks at the ship's x minus and plus 56, and at its y minus 12. A
// second catch while helpers are present adds none.
TEST_F(PowerUpKindEffectTest, ShipHelpersStandBesideTheShipOnceAtATime) {
    CPowerUpShipHelper helper;
    helper.m_BrickToSpawn = AddHelperStyle();
    helper.m_ShipOffset = CIntPoint{56, -12};
    helper.Activate(CaughtBy(m_Ship));
    CSpriteList& bricks = m_World.m_Playfield.GetBricks();
    ASSERT_EQ(bricks.GetCount(), 2u);
    EXPECT_EQ(bricks.GetAt(0)->m_X, m_Ship->m_X - 56);
    EXPECT_EQ(bricks.GetAt(1)->m_X, m_Ship->m_X + 56);
    EXPECT_EQ(bricks.GetAt(0)->m_Y, m_Ship->m_Y - 12);
    EXPECT_TRUE(GetPlayerAI(m_Ship)->HasHelperBricks());
    helper.Activate(CaughtBy(m_Ship));
    EXPECT_EQ(bricks.GetCount(), 2u);
}

// Two catches leave one plug-in on the ball, because the second recharges the first. Every ship,
// including one that caught nothing, records definition index 7.
TEST_F(PowerUpKindEffectTest, DischargeableBallArmsEveryBallOnceAndEveryShip) {
    CLayeredSprite* other = m_World.AddShip(100.0f, 560.0f, &m_Input, 0);
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    auto* definition = new CPowerUpDischargeableBall;
    definition->m_BallPlugIn = new CBallPlugInBombBall;
    definition->m_DefinitionIndex = 7;
    definition->Activate(CaughtBy(m_Ship));
    definition->Activate(CaughtBy(m_Ship));
    EXPECT_EQ(GetBallAI(ball)->GetPlugIns().GetCount(), 1u) << "a second catch recharges the same plug-in";
    EXPECT_EQ(GetPlayerAI(m_Ship)->m_DischargeablePowerUp, 7);
    EXPECT_EQ(GetPlayerAI(other)->m_DischargeablePowerUp, 7);
    delete definition;
}

// When the record names a ball, only that ball gets the plug-in. With no ball named, nothing
// happens while the level is finished; once the level runs again, the other ball gets it too.
TEST_F(PowerUpKindEffectTest, APlugInPowerUpForOneBallLeavesTheOthers) {
    CSprite* named = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CSprite* other = m_World.AddBall(200.0f, 300.0f, 0.0f, -4.0f);
    CPowerUpAddPlugInToBall definition;
    definition.m_PlugInToAddToBalls = new CBallPlugInType1;
    CPowerUpActivation& record = CaughtBy(m_Ship);
    record.m_Ball = GetBallAI(named);
    definition.Activate(record);
    EXPECT_EQ(GetBallAI(named)->GetPlugIns().GetCount(), 1u);
    EXPECT_EQ(GetBallAI(other)->GetPlugIns().GetCount(), 0u);
    record.m_Ball = nullptr;
    m_World.m_Playfield.m_LevelFinished = true;
    definition.Activate(record);
    EXPECT_EQ(GetBallAI(other)->GetPlugIns().GetCount(), 0u);
    m_World.m_Playfield.m_LevelFinished = false;
    definition.Activate(record);
    EXPECT_EQ(GetBallAI(other)->GetPlugIns().GetCount(), 1u);
}

// Two catches put one plug-in on the ball, and every ship records the probe's index 5.
TEST_F(PowerUpKindEffectTest, AProbeGoesOnceOnEachBallAndEveryShipReArms) {
    CLayeredSprite* other = m_World.AddShip(100.0f, 560.0f, &m_Input, 0);
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -4.0f);
    CPowerUpProbe probe;
    probe.m_BallPlugIn = new CBallPlugInType1;
    probe.m_DefinitionIndex = 5;
    probe.Activate(CaughtBy(m_Ship));
    probe.Activate(CaughtBy(m_Ship));
    EXPECT_EQ(GetBallAI(ball)->GetPlugIns().GetCount(), 1u);
    EXPECT_EQ(GetPlayerAI(m_Ship)->m_ProbePowerUp, 5);
    EXPECT_EQ(GetPlayerAI(other)->m_ProbePowerUp, 5);
}

// The bumper brick goes to x 318, y 595 with the ship at x 300. Unlike helpers, each catch adds
// another brick.
TEST_F(PowerUpKindEffectTest, EveryBumperCatchAddsABrickBelowTheShips) {
    CPowerUpSaftyBumper bumper;
    bumper.m_BrickToSpawn = AddHelperStyle();
    bumper.Activate(CaughtBy(m_Ship));
    CSpriteList& bricks = m_World.m_Playfield.GetBricks();
    ASSERT_EQ(bricks.GetCount(), 1u);
    EXPECT_EQ(bricks.GetAt(0)->m_X, 318);
    EXPECT_EQ(bricks.GetAt(0)->m_Y, 595);
    bumper.Activate(CaughtBy(m_Ship));
    EXPECT_EQ(bricks.GetCount(), 2u);
}
