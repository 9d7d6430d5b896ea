// Tests of what the playfield asks of real bricks, made with the brick fixture: the brick still required to
// finish the level, the action on screen that holds the fast-forward back, and the completion that waits
// for the last required brick.
#include "game/play/Playfield.h"

#include "engine/object/Message.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

namespace {

class PlayfieldBricksTest : public BrickTest {
protected:
    void SetUp() override {
        BrickTest::SetUp();
        m_Playfield->m_Game.m_Difficulty = 1;
        // No level of the round list takes part: other tests of this program leave items there.
        m_Playfield->SetRound(-1, false);
    }
};

} // namespace

TEST_F(PlayfieldBricksTest, RequiredBricksHoldTheLevelAndKeepTheActionOn) {
    CBrickBase* steel = MakeBrick("Steel", 200, 200);
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(m_Playfield->FindBrickRequiredToFinish(), nullptr); // an indestructible brick need not go
    EXPECT_FALSE(m_Playfield->IsActionOnScreen());

    CBrickBase* plain = MakeBrick("Plain", 300, 200);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(m_Playfield->FindBrickRequiredToFinish(), plain->GetSprite());
    EXPECT_TRUE(m_Playfield->IsActionOnScreen());

    // Off the play area a brick still has to go, but is no action on screen.
    plain->GetSprite()->SetPosition(700, 200);
    EXPECT_EQ(m_Playfield->FindBrickRequiredToFinish(), plain->GetSprite());
    EXPECT_FALSE(m_Playfield->IsActionOnScreen());

    // Hidden or dead bricks count for nothing.
    plain->GetSprite()->SetPosition(300, 200);
    plain->GetSprite()->SetVisible(false);
    EXPECT_EQ(m_Playfield->FindBrickRequiredToFinish(), nullptr);
    plain->GetSprite()->SetVisible(true);
    plain->GetSprite()->Kill();
    EXPECT_EQ(m_Playfield->FindBrickRequiredToFinish(), nullptr);
    EXPECT_FALSE(m_Playfield->IsActionOnScreen());
}

TEST_F(PlayfieldBricksTest, TheLevelCompletesWhenTheLastRequiredBrickIsGone) {
    CBrickBase* plain = MakeBrick("Plain", 300, 200);
    ASSERT_NE(plain, nullptr);
    auto* ball = new CLayeredSprite;
    ball->SetPosition(100, 500);
    m_Playfield->GetBalls().Append(ball);
    for (int step = 0; step < 240; ++step)
        m_Playfield->Update(1.0f / 60.0f);
    EXPECT_FALSE(m_Playfield->m_LevelFinished);
    plain->GetSprite()->Kill();
    m_Playfield->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_Playfield->m_LevelFinished);
}
