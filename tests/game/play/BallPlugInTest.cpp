// Ball powers: the common kind's trail, look and overlay in one- and several-player games, and the converter that
// makes destroyed bricks release captive balls.
#include "game/play/BallPlugIn.h"

#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/BallConverterBall.h"
#include "game/play/BallEffects.h"
#include "game/scenery/ParticleGeneratorInfo.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The spark generators "0".."9" as the ball's hooks see them; every fetch is recorded.
std::vector<int32_t>& Fetched() {
    // Every fetch adds its index here; SetUp clears the list before each test.
    static std::vector<int32_t> s_Fetched;
    return s_Fetched;
}

// Hands back one shared generator whose particle count is set to 0 on every call.
CParticleGeneratorInfo* FetchGenerator(int32_t index) {
    static CParticleGeneratorInfo s_Generator;
    Fetched().push_back(index);
    s_Generator.m_Particles = 0;
    return &s_Generator;
}

// A test brick that is not required to finish the level and reports CObject as its style-sheet
// class.
class CBallTestBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Test Brick"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
};

class BallPlugInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Routes the ball's spark-generator fetches through FetchGenerator, so each test sees
        // which indices were asked for.
        CBallGameHooks hooks;
        hooks.m_GetSparkGenerator = &FetchGenerator;
        SetBallGameHooks(hooks);
        Fetched().clear();
    }

    CBallTestWorld m_World;
};

// Sets generator 4 for a normal ball, 5 for a small one and 6 as the additional one, and uses the
// "Fire Look" sequence as its picture.
CBallPlugInType1* MakeFireLook() {
    auto* plugIn = new CBallPlugInType1;
    plugIn->m_ParticleGenerator = 4;
    plugIn->m_SmallParticleGenerator = 5;
    plugIn->m_AdditionalParticleGenerator = 6;
    plugIn->m_PrimarySequence = GetSequenceList().Find("Fire Look");
    return plugIn;
}

TEST_F(BallPlugInTest, TrailFollowsTheBallSizeAndStopsWhenTheLevelEnds) {
    CSprite* normal = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    GetBallAI(normal)->AddPlugIn(MakeFireLook(), false, true);
    GetBallAI(normal)->UpdatePlugIns();
    // A normal ball fetches 4 and then 6 in one update.
    EXPECT_EQ(Fetched(), (std::vector<int32_t>{4, 6}));

    Fetched().clear();
    CSprite* small = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f, true);
    GetBallAI(small)->AddPlugIn(MakeFireLook(), false, true);
    GetBallAI(small)->UpdatePlugIns();
    // A small ball fetches 5 in place of 4, still followed by 6.
    EXPECT_EQ(Fetched(), (std::vector<int32_t>{5, 6}));

    Fetched().clear();
    // A finished ball fetches no generators at all.
    GetBallAI(normal)->m_Finished = true;
    GetBallAI(normal)->UpdatePlugIns();
    EXPECT_TRUE(Fetched().empty());
}

TEST_F(BallPlugInTest, PowerTakesOverTheBallsPictureOnlyInOnePlayerGames) {
    CSequence* fire = GetSequenceList().GetAt(GetSequenceList().Find("Fire Look"));
    CLayeredSprite* single = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    GetBallAI(single)->AddPlugIn(MakeFireLook(), false, true);
    // In a one-player game the power's sequence replaces the ball's picture.
    EXPECT_EQ(single->GetLayer(0)->m_Sequence, fire);

    // With two players the ball keeps its own picture, though the trail still fetches generators.
    m_World.m_Playfield.m_Game.m_MaxPlayers = 2;
    CLayeredSprite* shared = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    CSequence* own = shared->GetLayer(0)->m_Sequence;
    GetBallAI(shared)->AddPlugIn(MakeFireLook(), false, true);
    EXPECT_EQ(shared->GetLayer(0)->m_Sequence, own);
    GetBallAI(shared)->UpdatePlugIns();
    EXPECT_FALSE(Fetched().empty()) << "the trail stays in several-player games";
}

TEST_F(BallPlugInTest, OnlyOneCommonKindPowerAtATime) {
    auto* first = new CBallPlugInType1;
    auto* second = new CBallPlugInType1;
    // Two common-kind powers cannot coexist, while a common one and a converter can, in either
    // order.
    EXPECT_FALSE(first->CanCoexistWith(second));
    auto* converter = new CBallConverterBall;
    EXPECT_TRUE(first->CanCoexistWith(converter));
    EXPECT_TRUE(converter->CanCoexistWith(first));
    // None of these was given to a ball, so the test deletes them.
    delete first;
    delete second;
    delete converter;
}

TEST_F(BallPlugInTest, ConverterReleasesOneSmallCaptiveBallFallingWithinItsAngle) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    auto* converter = new CBallConverterBall;
    GetBallAI(ball)->AddPlugIn(converter, true, true);
    // Each of 20 bricks is hit once and its sprite deleted straight away.
    for (int i = 0; i < 20; ++i) {
        auto* brickSprite = new CLayeredSprite;
        brickSprite->SetPosition(200.0f + static_cast<float>(i), 150.0f);
        auto* brick = new CBallTestBrick;
        brickSprite->AddAI(brick);
        brick->m_pSprite = brickSprite;
        converter->AfterBrickHit(brick);
        delete brickSprite;
    }
    CSpriteList& captives = m_World.m_Playfield.GetSecondBalls();
    // Each hit releases exactly one captive ball, which stays on the second-ball list.
    ASSERT_EQ(captives.GetCount(), 20u);
    for (size_t i = 0; i < captives.GetCount(); ++i) {
        CSprite* released = captives.GetAt(i);
        CBallAI* ai = GetBallAI(released);
        ASSERT_NE(ai, nullptr);
        EXPECT_TRUE(ai->m_Captive);
        EXPECT_TRUE(ai->IsSmall());
        const CFPoint v = released->m_Velocity;
        // Each released ball is small and captive, moves at 200/60 px per step, heads no more than
        // 45 degrees from straight down, and starts at its brick's x.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 200.0f / 60.0f, 1e-4f);
        EXPECT_LE(std::fabs(DegreesOf(v) - 90.0f), 45.001f);
        EXPECT_FLOAT_EQ(released->m_Position.x, 200.0f + static_cast<float>(i));
        // The main ball list still holds only the original ball.
        EXPECT_EQ(m_World.m_Playfield.GetBalls().GetCount(), 1u);
    }
}

CSprite* AddTestBrick(CPlayfield& playfield, float x, float y) {
    // A brick taking a hit looks at its style sheet.
    static const int s_Style = GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("Ball Test"));
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(x, y);
    auto* brick = new CBallTestBrick;
    sprite->AddAI(brick);
    brick->m_pSprite = sprite;
    brick->m_StyleSheetIndex = s_Style;
    // Appending the brick to the playfield's brick list puts it in play.
    playfield.GetBricks().Append(sprite);
    return sprite;
}

TEST_F(BallPlugInTest, BallThatDestroysABrickTellsItsPlugInsAndCaptiveBallsHitNothing) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 0.0f, -3.0f);
    GetBallAI(ball)->AddPlugIn(new CBallConverterBall, true, true);
    CSprite* brick = AddTestBrick(m_World.m_Playfield, 300.0f, 280.0f);
    // A hit from the converter ball destroys the brick and releases one captive ball.
    GetBallAI(ball)->HitBrick(ball, brick, false, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(brick->IsDead());
    EXPECT_EQ(m_World.m_Playfield.GetSecondBalls().GetCount(), 1u);

    CSprite* captive = m_World.m_Playfield.GetSecondBalls().GetAt(0);
    CSprite* other = AddTestBrick(m_World.m_Playfield, 100.0f, 100.0f);
    // The captive's hit leaves the other brick alive.
    GetBallAI(captive)->HitBrick(captive, other, false, CFPoint(0.0f, 1.0f));
    EXPECT_FALSE(other->IsDead());
}

} // namespace

// Registers the test brick's class info with CBrickBase as its parent and no registration hook.
IMPLEMENT_CLASS_INFO(CBallTestBrick, CBrickBase::SGetClassInfo(), 1.0f, false, nullptr);
