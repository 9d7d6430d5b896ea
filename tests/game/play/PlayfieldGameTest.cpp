// A scripted game on the playfield, headless and seeded: the first level is laid, a ball is lost, the level
// completes and is cashed in, the next level starts, every ball is lost and the game ends with the score the
// rules give and the game-over box.
#include "engine/object/ArrayProperties.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelList.h"
#include "game/play/PowerUpBase.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/ProgressLink.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

namespace {

class PlayfieldGameTest : public ::testing::Test {
protected:
    PlayfieldGameTest() {
        g_GameRandom.Seed(2024);
        g_MiscRandom.Seed(4202);
        SetProgressLink(&m_Link);
        m_Playfield.m_pBrickLayer = &m_Layer;
        m_Playfield.m_Makers = MakeFakeMakers();
    }
    ~PlayfieldGameTest() override {
        m_Playfield.ClearAllLists();
        SetProgressLink(nullptr);
    }

    // Two empty levels next to each other in the round list, made once.
    static int FirstLevel() {
        static int s_First = -1;
        if (s_First < 0) {
            s_First = GetRoundList().AddObject(new CBrickLayout, CJString("Scripted Game Level 1"));
            GetRoundList().AddObject(new CBrickLayout, CJString("Scripted Game Level 2"));
        }
        return s_First;
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            m_Playfield.Update(1.0f / 60.0f);
    }

    // The brick layer has laid the level: the ball goes onto the ship.
    void FinishLaying() {
        m_Layer.Stop();
        m_Playfield.PutBallInPlay();
    }

    // Every ball leaves the play area; the next step notices it.
    void LoseTheBalls() {
        m_Playfield.GetBalls().DeleteAll();
        Step();
    }

    CProgressLink m_Link;
    CRecordingBrickLayer m_Layer;
    CPlayfield m_Playfield;
};

} // namespace

TEST_F(PlayfieldGameTest, FromTheFirstLevelThroughALostBallAndACompletedLevelToGameOver) {
    const int first = FirstLevel();
    m_Playfield.StartNewGame(first, 1, false, false, false, false);
    EXPECT_EQ(m_Playfield.m_RoundIndex, first);
    EXPECT_EQ(m_Playfield.m_SpareBalls, 4u);
    EXPECT_TRUE(m_Playfield.GetLevelState());

    // While the bricks are laid nothing is lost.
    Step(5);
    EXPECT_EQ(m_Playfield.m_SpareBalls, 4u);
    FinishLaying();
    ASSERT_EQ(m_Playfield.GetBalls().GetCount(), 1u);

    // A lost ball costs a life and puts a new ball on the ship.
    Step(30);
    LoseTheBalls();
    EXPECT_EQ(m_Playfield.m_SpareBalls, 3u);
    EXPECT_EQ(m_Playfield.GetBalls().GetCount(), 1u);
    EXPECT_EQ(m_Link.m_BallsLostNotices, 1);
    EXPECT_EQ(m_Playfield.m_Game.m_BallsLost, 1u);

    // Nothing is left to destroy: the level completes after its first three seconds.
    int steps = 0;
    while (!m_Playfield.m_LevelFinished && steps < 400) {
        Step();
        ++steps;
    }
    ASSERT_TRUE(m_Playfield.m_LevelFinished);
    EXPECT_TRUE(m_Playfield.m_FirstCompletion);
    EXPECT_EQ(m_Playfield.m_EndLevelTimer, 45);

    // 45 frames to the level's end (1000 points), 120 to the first cashing (the ball, 500 points; the step that
    // ends the level counts the first of them), 60 more to the next round.
    Step(45);
    EXPECT_EQ(m_Playfield.GetScore(), 1000);
    EXPECT_EQ(m_Playfield.m_ScoringTimer, 119);
    Step(118);
    EXPECT_EQ(m_Playfield.GetScore(), 1000);
    Step();
    EXPECT_EQ(m_Playfield.GetScore(), 1500);
    EXPECT_EQ(m_Playfield.m_ScoringTimer, 60);
    Step(60);
    EXPECT_EQ(m_Playfield.m_RoundIndex, first + 1);
    EXPECT_FALSE(m_Playfield.m_LevelFinished);
    EXPECT_EQ(m_Playfield.m_ScoreAtRoundStart, 1500);
    EXPECT_EQ(m_Layer.m_Starts, 2);

    // The second level: the spare balls go one by one, then the last ball ends the game.
    FinishLaying();
    for (uint32_t spare = 2;; --spare) {
        LoseTheBalls();
        if (m_Playfield.m_GameOver)
            break;
        ASSERT_EQ(m_Playfield.m_SpareBalls, spare);
        ASSERT_GT(spare + 1, 0u);
    }
    EXPECT_EQ(m_Playfield.m_SpareBalls, 0u);
    EXPECT_TRUE(m_Playfield.m_LostAllBalls);
    EXPECT_TRUE(m_Playfield.m_GameOverReason);
    EXPECT_EQ(m_Link.m_GamesLostNotices, 1);
    EXPECT_EQ(m_Link.m_BallsLostNotices, 5);
    EXPECT_EQ(m_Playfield.m_Game.m_BallsLost, 4u);

    // The next step leaves the finished game: it is recorded and the game-over box is shown.
    Step();
    EXPECT_EQ(m_Link.m_FinishedGames, 1);
    EXPECT_EQ(m_Link.m_GameOverBoxes, 1);
    EXPECT_EQ(m_Playfield.m_Game.m_EndingRound, first + 1);
    EXPECT_EQ(m_Playfield.GetScore(), 1500);
}

namespace {

// A set of three levels whose middle one (or last one) was refused when it was read.
class CRefusingLink : public CProgressLink {
public:
    int GetRoundCount() override { return 3; }
    CBrickLayout* GetRound(int index) override {
        return index == m_Refused || index == m_AlsoRefused ? nullptr : &m_Levels[index];
    }
    int m_Refused = 1;
    int m_AlsoRefused = -1;
    CBrickLayout m_Levels[3];
};

} // namespace

TEST_F(PlayfieldGameTest, ARefusedLevelIsPassedOverAndTheGamePlaysOn) {
    CRefusingLink link;
    SetProgressLink(&link);
    m_Playfield.StartNewGame(0, 1, false, false, false, false);
    EXPECT_EQ(m_Playfield.m_RoundIndex, 0);
    m_Playfield.StartNewRound(1, false);
    EXPECT_EQ(m_Playfield.m_RoundIndex, 2);
    EXPECT_FALSE(m_Playfield.m_GameOver);
    EXPECT_EQ(m_Layer.m_Starts, 2);

    // With no level left after it, the game ends as a finished set does (back to the level selection).
    link.m_AlsoRefused = 2;
    m_Playfield.StartNewRound(1, false);
    EXPECT_TRUE(m_Playfield.m_GameOver);
    EXPECT_FALSE(m_Playfield.m_GameOverReason);
    EXPECT_EQ(m_Layer.m_Starts, 2);
    SetProgressLink(&m_Link);
}

TEST_F(PlayfieldGameTest, TheLevelsAutomaticPowerUpsComeWithEveryBallPutInPlay) {
    CPowerUpTypeArray& types = GetPowerUpTypeArray();
    if (types.GetCount() == 0)
        types.AddObject(new CPowerUpBase, CJString("Automatic Test Placeholder"));
    int extraBall = types.Find("Automatic Extra Ball");
    if (extraBall < 0)
        extraBall = types.AddObject(new CPowerUpExtraBall, CJString("Automatic Extra Ball"));
    CRefusingLink link;
    link.m_Refused = -1;
    auto* automatic =
        dynamic_cast<CArrayPropertyBase*>(CBrickLayout::SGetClassInfo()->FindProperty("Automatic Power Ups"));
    ASSERT_NE(automatic, nullptr);
    automatic->SetCount(&link.m_Levels[0], 2);
    // Type 0 stands for none and gives nothing.
    link.m_Levels[0].m_AutomaticPowerUps.m_Data[0] = 0;
    link.m_Levels[0].m_AutomaticPowerUps.m_Data[1] = extraBall;
    SetProgressLink(&link);
    m_Playfield.StartNewGame(0, 1, false, false, false, false);
    const uint32_t spare = m_Playfield.m_SpareBalls;
    FinishLaying();
    EXPECT_EQ(m_Playfield.m_SpareBalls, spare + 1) << "the ball put in play at the start";
    Step(30);
    LoseTheBalls();
    EXPECT_EQ(m_Playfield.m_SpareBalls, spare + 1) << "a life lost, and a ball given with the new ball in play";
    SetProgressLink(&m_Link);
}
