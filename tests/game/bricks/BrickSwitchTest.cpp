// The switch and the trapped ball: "Triggered" taken by an idle switch and passed on while it switches, the
// indestructible sound of hits that did not trigger it, and the trapped ball's release once play runs.
#include "game/bricks/BrickSwitch.h"

#include "engine/object/Message.h"
#include "game/play/BallAI.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts the "Triggered" messages that reach the brick's plug-ins.
class CSwitchTestPlugIn : public CBrickPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Only the Triggered message is counted, so the count shows which triggers the switch passed
    // on to its plug-ins.
    void ReceiveMessage(CMessage* message) override {
        if (message->GetId() == GetTriggeredMessageId())
            ++s_Triggered;
    }
    // Static, so it survives between tests; SetUp sets it back to zero.
    static int s_Triggered;
};
int CSwitchTestPlugIn::s_Triggered = 0;
IMPLEMENT_CLASS_INFO(CSwitchTestPlugIn, CBrickPlugIn::SGetClassInfo(), 1.0f, false, nullptr);

class BrickSwitchTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        // The Switch style plays Clank for hits that do not switch it and Pop Brick when it
        // switches, and it animates with Flip.
        Put("Resources/Brick Style Sheets/Switch.BrickStyleSheet",
            "CBrickStyleSheetSwitch\r\n{\r\n\tName=Switch\r\n\tIndestructible Sound=Clank\r\n"
            "\tSwitching Sound=Pop Brick\r\n\tSwitching Sequence=Flip\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Trapped.BrickStyleSheet",
            "CBrickStyleSheetTrappedBall\r\n{\r\n\tName=Trapped\r\n}\r\n");
    }

    void SetUp() override {
        BrickTest::SetUp();
        // An empty Flip sequence is added only if none exists, so the Switching Sequence named in
        // the style can be found.
        if (GetSequenceList().Find("Flip") < 0)
            GetSequenceList().AddObject(new CSequence, CJString("Flip"));
        CSwitchTestPlugIn::s_Triggered = 0;
    }

    // Serves only as the hitter passed to OnHit.
    CBallAI m_Ball;
};

} // namespace

TEST_F(BrickSwitchTest, ASecondTriggerWhileSwitchingGoesToThePlugIns) {
    auto* brick = dynamic_cast<CBrickSwitch*>(MakeBrick("Switch", 200.0f, 200.0f));
    ASSERT_NE(brick, nullptr);
    brick->SetPlugIns(new CSwitchTestPlugIn);
    // m_Pop counts plays of Pop Brick, which is the switching sound here.
    const int plays = m_Pop->m_Plays;
    CMessage triggered(GetTriggeredMessageId());
    // The first trigger is taken by the idle switch: it starts switching and plays its sound, and
    // the plug-in sees nothing.
    brick->SendMessageToPlugIns(&triggered);
    EXPECT_TRUE(brick->IsSwitching());
    EXPECT_EQ(m_Pop->m_Plays, plays + 1);
    EXPECT_EQ(CSwitchTestPlugIn::s_Triggered, 0);
    // A trigger that arrives while the switch is still switching is passed on, so the plug-in
    // count becomes 1.
    brick->SendMessageToPlugIns(&triggered);
    EXPECT_EQ(CSwitchTestPlugIn::s_Triggered, 1);
    // The switching animation ends and the switch takes the next trigger itself again.
    for (int i = 0; i < 200 && brick->IsSwitching(); ++i)
        brick->UpdateStyleAnimation();
    EXPECT_FALSE(brick->IsSwitching());
    brick->SendMessageToPlugIns(&triggered);
    EXPECT_EQ(CSwitchTestPlugIn::s_Triggered, 1);
}

TEST_F(BrickSwitchTest, HitsThatDidNotTriggerTheSwitchPlayTheIndestructibleSound) {
    auto* brick = dynamic_cast<CBrickSwitch*>(MakeBrick("Switch", 200.0f, 200.0f));
    const int clanks = m_Clank->m_Plays;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_EQ(m_Clank->m_Plays, clanks + 3);
    // A trigger just before the hit (as a plug-in gives on the hit message) silences that hit.
    CMessage triggered(GetTriggeredMessageId());
    brick->SendMessageToPlugIns(&triggered);
    brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(m_Clank->m_Plays, clanks + 3);
    // The switch also refuses Destroy and does not hold up the end of the level.
    EXPECT_FALSE(brick->Destroy(CBrickHitterRecord()));
    EXPECT_FALSE(brick->IsRequiredToFinishLevel());
}

TEST_F(BrickSwitchTest, ATrappedBallIsReleasedAt45DegreesAsAFreeFloatingSmallBall) {
    auto* brick = dynamic_cast<CBrickTrappedBall*>(MakeBrick("Trapped", 200.0f, 200.0f));
    ASSERT_NE(brick, nullptr);
    CSprite* sprite = brick->GetSprite();
    // A single update with play running releases the ball: the brick's sprite dies and one ball
    // joins the second-ball list.
    brick->Update(sprite, 0);
    ASSERT_EQ(m_Playfield->GetSecondBalls().GetCount(), 1u);
    EXPECT_TRUE(sprite->IsDead());
    CSprite* released = m_Playfield->GetSecondBalls().GetAt(0);
    EXPECT_FLOAT_EQ(released->m_Position.x, 200.0f);
    EXPECT_FLOAT_EQ(released->m_Position.y, 200.0f);
    // A speed of 200/60 ≈ 3.333 at 45 degrees gives each component 3.333 × 0.7071 ≈ 2.357.
    const float component = 200.0f / 60.0f * std::cos(0.7853982f);
    EXPECT_NEAR(released->m_Velocity.x, component, 0.01f);
    EXPECT_NEAR(released->m_Velocity.y, component, 0.01f);
    CBallAI* ball = GetBallAI(released);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->m_Captive);
    EXPECT_TRUE(ball->IsSmall());
    // The released ball is not added to the main ball list.
    EXPECT_EQ(m_Playfield->GetBalls().GetCount(), 0u);
}

TEST_F(BrickSwitchTest, NoTrappedBallIsReleasedWhileTheLevelIsFinished) {
    auto* brick = dynamic_cast<CBrickTrappedBall*>(MakeBrick("Trapped", 200.0f, 200.0f));
    // Once the level is finished, the update releases nothing and the trapped-ball brick stays
    // alive.
    m_Playfield->m_LevelFinished = true;
    brick->Update(brick->GetSprite(), 0);
    EXPECT_EQ(m_Playfield->GetSecondBalls().GetCount(), 0u);
    EXPECT_FALSE(brick->IsDead());
}
