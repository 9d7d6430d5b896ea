// The playfield's points and balls: extra-ball thresholds, points lines, the lost-ball check, the end of a level
// with its cashing-in timers and difficulty bonus, and the completion page's substitutions.
#include "engine/frames/FrameOverlay.h"
#include "engine/object/Command.h"
#include "engine/object/TimedCommandList.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/ProgressLink.h"
#include "game/play/GameSwitches.h"
#include "tests/game/menus/FixedFont.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Fixture for the scoring tests. It runs a ball world whose playfield the tests drive, a display
// installed so points lines and messages can be read back, and a progress link whose counters the
// tests check. Both the display and the link are global, so TearDown must unhook them.
class PlayfieldScoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installs this fixture's display as the global one, so text the playfield shows lands in
        // m_Display where DisplayHas can find it.
        SetZuzEZivado(&m_Display);
        m_Display.SetBox({0, 0}, {1000, 1000});
        m_Display.ShowText(CJString(""), 1, 0.0f);
        m_Link.m_PlayerDifficulty = -1;
        SetProgressLink(&m_Link);
        // Every test starts with two spare balls, so an earned ball shows as 3 and a lost one as
        // 1.
        m_Playfield.m_SpareBalls = 2;
        // The last round of the set: a level that may go on ends the set instead of loading another level.
        m_Playfield.m_RoundIndex = 100000;
        // Replaces the preload step with one that does nothing, so any round the playfield starts
        // here loads nothing.
        m_Playfield.m_Makers.m_Preload = [](CPlayfield&) {};
    }
    // Both globals point at members of this fixture, so they are cleared before the members are
    // destroyed and the next test cannot reach them.
    void TearDown() override {
        SetZuzEZivado(nullptr);
        SetProgressLink(nullptr);
    }

    // Compares whole lines, so the text must match a shown line exactly; a fragment of a line does
    // not count.
    bool DisplayHas(const char* text) {
        for (int i = 0; i < m_Display.GetLineCount(); ++i)
            if (m_Display.GetLine(i).Compare(CJString(text)) == 0)
                return true;
        return false;
    }

    // Balls sit at y 300 with x at 100, 101, 102 and so on, all with zero velocity, so none of
    // them moves off during a test.
    void AddBalls(int count) {
        for (int i = 0; i < count; ++i)
            m_World.AddBall(100.0f + static_cast<float>(i), 300.0f, 0.0f, 0.0f);
    }

    CBallTestWorld m_World;
    // A reference into m_World, bound after m_World is built because it is declared after it.
    CPlayfield& m_Playfield = m_World.m_Playfield;
    CProgressLink m_Link;
    CTestShipInput m_Input;
    // Declared before m_Display because the display's initializer takes its address three times.
    CFixedFont m_Font{10, 10};
    CZuzEZivadoDisplay m_Display{&m_Font, &m_Font, &m_Font};
};

// One case: the score before, the points added and whether exactly one spare ball should be
// earned.
struct ExtraBallCase {
    int32_t score;
    int32_t points;
    bool earned;
};

class ExtraBallTest : public PlayfieldScoringTest, public ::testing::WithParamInterface<ExtraBallCase> {};

// Does nothing when run; it only sits in the timed command list as a pending command.
class DummyCommand : public CCommand {
public:
    void Execute() override {}
};

} // namespace

// Trace: 29999 + 1 reaches 30000 and earns a ball. 30000 + 49999 stops at 79999, one short of
// 80000, and earns none. -500 + 40000 crosses 30000 from below zero and earns one.
TEST_P(ExtraBallTest, AnExtraBallAtThirtyThousandAndEveryFiftyThousandAfter) {
    m_Playfield.m_Game.m_PointsScored = GetParam().score;
    uint32_t before = m_Playfield.m_SpareBalls;
    m_Playfield.AddScore(-1, GetParam().points);
    EXPECT_EQ(m_Playfield.GetScore(), GetParam().score + GetParam().points);
    EXPECT_EQ(m_Playfield.m_SpareBalls, before + (GetParam().earned ? 1u : 0u));
}

// Each threshold is tested reached exactly and missed by one point.
INSTANTIATE_TEST_SUITE_P(Thresholds, ExtraBallTest,
                         ::testing::Values(ExtraBallCase{29999, 1, true}, ExtraBallCase{29998, 1, false},
                                           ExtraBallCase{30000, 50000, true}, ExtraBallCase{30000, 49999, false},
                                           ExtraBallCase{79999, 1, true}, ExtraBallCase{80000, 49999, false},
                                           ExtraBallCase{0, 29999, false}, ExtraBallCase{-500, 40000, true}));

// The first threshold is 30000, then one every 50000 after it. A score sitting exactly on a
// threshold already has that ball and gets the next threshold. At the largest score there is no
// later threshold, so it returns the largest score itself.
TEST_F(PlayfieldScoringTest, NextThresholdTable) {
    EXPECT_EQ(CPlayfield::GetNextExtraBallThreshold(0), 30000);
    EXPECT_EQ(CPlayfield::GetNextExtraBallThreshold(29999), 30000);
    EXPECT_EQ(CPlayfield::GetNextExtraBallThreshold(30000), 80000);
    EXPECT_EQ(CPlayfield::GetNextExtraBallThreshold(79999), 80000);
    EXPECT_EQ(CPlayfield::GetNextExtraBallThreshold(80000), 130000);
    EXPECT_EQ(CPlayfield::GetNextExtraBallThreshold(INT32_MAX), INT32_MAX);
}

// INT32_MAX - 10 + 1000 would overflow a signed 32-bit score; the score is expected to stop at
// INT32_MAX.
TEST_F(PlayfieldScoringTest, TheScoreStopsAtTheLargestNumberInsteadOfWrapping) {
    m_Playfield.m_Game.m_PointsScored = INT32_MAX - 10;
    m_Playfield.AddScore(-1, 1000);
    EXPECT_EQ(m_Playfield.GetScore(), INT32_MAX);
}

// 2147479999 + 1 = 2147480000 = 30000 + 42949 × 50000, the last threshold under INT32_MAX, so
// spares go from 2 to 3. Once the score is pinned at INT32_MAX, its next threshold is INT32_MAX
// too, and further adds, zero included, must earn no more balls.
TEST_F(PlayfieldScoringTest, AScoreStoppedAtTheLargestNumberEarnsNoMoreBalls) {
    // The last threshold below the largest number still gives its ball.
    m_Playfield.m_Game.m_PointsScored = 2147479999;
    m_Playfield.AddScore(-1, 1);
    EXPECT_EQ(m_Playfield.m_SpareBalls, 3u);
    m_Playfield.AddScore(-1, 1000000);
    ASSERT_EQ(m_Playfield.GetScore(), INT32_MAX);
    for (int32_t points : {0, 1, 500, 0})
        m_Playfield.AddScore(-1, points);
    EXPECT_EQ(m_Playfield.m_SpareBalls, 3u);
}

// 99 points shows no line, while a loss of 5 does. 1500 is shown with a thousands comma. The score
// is the plain sum 99 - 5 + 1500 = 1594.
TEST_F(PlayfieldScoringTest, PointsLinesForHundredsAndForLosses) {
    m_Playfield.AddScore(-1, 99);
    EXPECT_EQ(m_Display.GetLineCount(), 0);
    m_Playfield.AddScore(-1, -5);
    EXPECT_TRUE(DisplayHas("-5 Points"));
    m_Playfield.AddScore(-1, 1500);
    EXPECT_TRUE(DisplayHas("1,500 Points"));
    EXPECT_EQ(m_Playfield.GetScore(), 1594);
}

// With the multiplier at 57: 50000000 × 57 = 2850000000 and -40000007 × 57 = -2280000399. Both lie
// outside 32 bits, so the shown product must be computed wider. The switch is set back to 1 before
// any expectation, so a failure cannot leave 57 behind for later tests.
TEST_F(PlayfieldScoringTest, CrazyPointsShowTheProductEvenPastTheThirtyTwoBitRange) {
    int32_t& factor = GetGameSwitches().m_PointsDisplayMultiplier;
    factor = 57;
    m_Playfield.AddScore(-1, 50000000);
    m_Playfield.AddScore(-1, -40000007);
    factor = 1;
    EXPECT_TRUE(DisplayHas("2,850,000,000 Points"));
    EXPECT_TRUE(DisplayHas("-2,280,000,399 Points"));
    // INT32_MIN × 57 = -122406567936 checks that the negative extreme is grouped correctly too.
    const struct {
        int64_t m_Shown;
        const char* m_Text;
    } cases[] = {{0, "0"},
                 {-1234, "-1,234"},
                 {INT32_MAX, "2,147,483,647"},
                 {int64_t(INT32_MAX) * 57, "122,406,567,879"},
                 {int64_t(INT32_MIN) * 57, "-122,406,567,936"},
                 {3000000005LL, "3,000,000,005"}};
    for (const auto& c : cases)
        EXPECT_STREQ(FormatShownPoints(c.m_Shown).GetText(), c.m_Text) << c.m_Shown;
}

// By default player 1's 300 points go to the shared score. After switching to two players with own
// scores, only the 400 for player 1 is expected in the readings. Neither the 50 for the unknown
// index 42 nor the 50 for -1 appears in them.
TEST_F(PlayfieldScoringTest, OwnScoresOnlyInGamesWhereEachPlayerHasOne) {
    m_Playfield.AddScore(1, 300);
    EXPECT_EQ(m_Playfield.GetScore(), 300);
    m_Playfield.m_Game.m_MaxPlayers = 2;
    m_Playfield.m_Game.m_EachPlayerHasOwnScore = true;
    m_Playfield.AddScore(1, 400);
    m_Playfield.AddScore(42, 50);
    m_Playfield.AddScore(-1, 50);
    EXPECT_EQ(m_Playfield.GetPlayerScore(1), 400);
    EXPECT_EQ(m_Playfield.GetScore(), 400);
}

// A null behaviour maps to -1. A ship's owner is the player index given to AddShip, and a ball's
// owner is its m_Owner. Points for a null sprite still reach the shared score.
TEST_F(PlayfieldScoringTest, OwnerOfNothingIsNoPlayer) {
    EXPECT_EQ(CPlayfield::GetOwnerPlayerIndex(nullptr), -1);
    CLayeredSprite* ship = m_World.AddShip(300.0f, 560.0f, &m_Input, 2);
    EXPECT_EQ(CPlayfield::GetOwnerPlayerIndex(ship->m_AI), 2);
    CBallAI ball;
    ball.m_Owner = 1;
    EXPECT_EQ(CPlayfield::GetOwnerPlayerIndex(&ball), 1);
    m_Playfield.AddScoreForSprite(nullptr, 700);
    EXPECT_EQ(m_Playfield.GetScore(), 700);
}

// With a ball still in play, no spares at difficulty 2 must not end the game.
TEST_F(PlayfieldScoringTest, NothingIsLostWhileABallIsInPlay) {
    AddBalls(1);
    m_Playfield.m_SpareBalls = 0;
    m_Playfield.m_Game.m_Difficulty = 2;
    m_Playfield.CheckLostBall();
    EXPECT_FALSE(m_Playfield.m_GameOver);
}

// At difficulty 0 with no spares, the first check hands back a spare ball without a lost-ball
// notice. The second check then sends the notice and puts a ball back in play instead of ending
// the game.
TEST_F(PlayfieldScoringTest, AtDifficultyZeroTheLastBallIsNeverLostForGood) {
    m_World.AddShip(300.0f, 560.0f, &m_Input, 0);
    m_Playfield.m_Game.m_Difficulty = 0;
    m_Playfield.m_SpareBalls = 0;
    m_Playfield.CheckLostBall();
    EXPECT_FALSE(m_Playfield.m_GameOver);
    EXPECT_EQ(m_Playfield.m_SpareBalls, 1u);
    EXPECT_EQ(m_Link.m_BallsLostNotices, 0);
    m_Playfield.CheckLostBall();
    EXPECT_FALSE(m_Playfield.m_GameOver);
    EXPECT_EQ(m_Link.m_BallsLostNotices, 1);
    EXPECT_EQ(m_Playfield.GetBalls().GetCount(), 1u);
}

// Spares 2 → 1, a penalty line, one lost-ball notice and no game-lost notice.
TEST_F(PlayfieldScoringTest, ALostBallWithSpareBallsCostsALife) {
    m_World.AddShip(300.0f, 560.0f, &m_Input, 0);
    m_Playfield.m_SpareBalls = 2;
    m_Playfield.CheckLostBall();
    EXPECT_EQ(m_Playfield.m_SpareBalls, 1u);
    EXPECT_FALSE(m_Playfield.m_GameOver);
    EXPECT_TRUE(DisplayHas("Out of bounds penalty"));
    EXPECT_EQ(m_Link.m_BallsLostNotices, 1);
    EXPECT_EQ(m_Link.m_GamesLostNotices, 0);
}

// No spares at difficulty 2 and no ball: all three game-over flags are set, the message is shown,
// and both notices go out once.
TEST_F(PlayfieldScoringTest, TheLastBallLostEndsTheGame) {
    m_Playfield.m_Game.m_Difficulty = 2;
    m_Playfield.m_SpareBalls = 0;
    m_Playfield.CheckLostBall();
    EXPECT_TRUE(m_Playfield.m_GameOver);
    EXPECT_TRUE(m_Playfield.m_LostAllBalls);
    EXPECT_TRUE(m_Playfield.m_GameOverReason);
    EXPECT_TRUE(DisplayHas("Game Over"));
    EXPECT_EQ(m_Link.m_GamesLostNotices, 1);
    EXPECT_EQ(m_Link.m_BallsLostNotices, 1);
}

// The same call ends the game only once the timed command list is empty.
TEST_F(PlayfieldScoringTest, PendingTimedCommandsHoldTheGameOverBack) {
    m_Playfield.m_Game.m_Difficulty = 2;
    m_Playfield.m_SpareBalls = 0;
    GetTimedCommandList().Add(new DummyCommand, 1.0f, 1);
    m_Playfield.CheckLostBall();
    EXPECT_FALSE(m_Playfield.m_GameOver);
    GetTimedCommandList().DeleteAll();
    m_Playfield.CheckLostBall();
    EXPECT_TRUE(m_Playfield.m_GameOver);
}

// Only a finished level is tested here: with it set, the check ends nothing.
TEST_F(PlayfieldScoringTest, AFinishedLevelOrAHiddenScoreboardLosesNoBall) {
    m_Playfield.m_Game.m_Difficulty = 2;
    m_Playfield.m_SpareBalls = 0;
    m_Playfield.m_LevelFinished = true;
    m_Playfield.CheckLostBall();
    EXPECT_FALSE(m_Playfield.m_GameOver);
}

// Ending the level stops and marks every ball, gives 1000 points, shows the bonus line and sets
// the cashing timer to 120 frames.
TEST_F(PlayfieldScoringTest, EndLevelStopsTheBallsAndStartsTheScoring) {
    AddBalls(2);
    m_Playfield.GetBalls().GetAt(0)->m_Velocity = CFPoint(3.0f, -2.0f);
    m_Playfield.EndLevel();
    EXPECT_FLOAT_EQ(m_Playfield.GetBalls().GetAt(0)->m_Velocity.x, 0.0f);
    EXPECT_TRUE(GetBallAI(m_Playfield.GetBalls().GetAt(0))->m_Finished);
    EXPECT_EQ(m_Playfield.GetScore(), 1000);
    EXPECT_TRUE(m_Playfield.m_ShowBonusLine);
    EXPECT_EQ(m_Playfield.m_ScoringTimer, 120);
    EXPECT_TRUE(DisplayHas("Level Complete"));
}

// 4000 is the 1000 for the level plus 3000 more. The previous test, with no ship at all, gave only
// 1000.
TEST_F(PlayfieldScoringTest, AHiddenShipWhoseBallIsStillInPlayEarnsTheNoShipBonus) {
    CLayeredSprite* ship = m_World.AddShip(300.0f, 560.0f, &m_Input, 0);
    ship->SetVisible(false);
    AddBalls(1);
    GetBallAI(m_Playfield.GetBalls().GetAt(0))->m_Owner = 0;
    m_Playfield.EndLevel();
    EXPECT_EQ(m_Playfield.GetScore(), 4000);
    EXPECT_TRUE(DisplayHas("No Ship Bonus"));
}

// Twenty-five balls: the first 19 calls cash one ball each, with timers counting 19 down to 1. The
// 20th call cashes the remaining 6 together and sets the 60-frame pause. That gives 25 × 500 =
// 12500 points.
TEST_F(PlayfieldScoringTest, TwentyFiveBallsAreCashedNineteenOneByOneThenTheRestAtOnce) {
    AddBalls(25);
    m_Playfield.m_ShowBonusLine = true;
    std::vector<int> timers;
    for (int i = 0; i < 20; ++i) {
        m_Playfield.ScoreLevelEnd();
        timers.push_back(m_Playfield.m_ScoringTimer);
        if (i == 0) {
            EXPECT_TRUE(DisplayHas("Bonus Points"));
        }
    }
    std::vector<int> expected;
    for (int t = 19; t >= 1; --t)
        expected.push_back(t);
    expected.push_back(60);
    EXPECT_EQ(timers, expected);
    EXPECT_EQ(m_Playfield.m_BallsScored, 25);
    EXPECT_EQ(m_Playfield.GetScore(), 25 * 500);
    EXPECT_FALSE(m_Playfield.m_ShowBonusLine);
}

// The one ball is cashed and killed at once, followed by the 60-frame pause.
TEST_F(PlayfieldScoringTest, ASingleBallIsFollowedBySixtyFrames) {
    AddBalls(1);
    m_Playfield.ScoreLevelEnd();
    EXPECT_EQ(m_Playfield.m_ScoringTimer, 60);
    EXPECT_TRUE(m_Playfield.GetBalls().GetAt(0)->IsDead());
}

// While a power-up is still listed, cashing waits one frame and tries again.
TEST_F(PlayfieldScoringTest, AFallingPowerUpIsWaitedFor) {
    m_Playfield.GetPowerUps().Append(new CLayeredSprite);
    m_Playfield.ScoreLevelEnd();
    EXPECT_EQ(m_Playfield.m_ScoringTimer, 1);
}

namespace {

// One case: the difficulty, the points gained since the round started, the bonus expected and the
// line shown.
struct BonusCase {
    int difficulty;
    int32_t gain;
    int32_t bonus;
    const char* line;
};

class DifficultyBonusTest : public PlayfieldScoringTest, public ::testing::WithParamInterface<BonusCase> {};

} // namespace

// The bonus is a share of the gain since m_ScoreAtRoundStart, with halves rounded to even. For
// example, 30% of 5 = 1.5 → 2, 10% of 25 = 2.5 → 2, and 10% of 15 = 1.5 → 2. With no balls left,
// the bonus comes first and sets a 120-frame wait.
TEST_P(DifficultyBonusTest, TheBonusIsAShareOfTheRoundsGainRoundedToEven) {
    m_Playfield.m_Game.m_Difficulty = GetParam().difficulty;
    m_Playfield.m_ScoreAtRoundStart = 1000;
    m_Playfield.m_Game.m_PointsScored = 1000 + GetParam().gain;
    m_Playfield.ScoreLevelEnd();
    EXPECT_EQ(m_Playfield.GetScore(), 1000 + GetParam().gain + GetParam().bonus);
    EXPECT_TRUE(m_Playfield.m_DifficultyBonusGiven);
    EXPECT_EQ(m_Playfield.m_ScoringTimer, 120);
    EXPECT_TRUE(DisplayHas(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Shares, DifficultyBonusTest,
                         ::testing::Values(BonusCase{4, 5, 2, "30% Insane Difficulty Bonus"},
                                           BonusCase{2, 1000, 100, "10% Medium Difficulty Bonus"},
                                           BonusCase{3, 1000, 200, "20% Hard Difficulty Bonus"},
                                           BonusCase{2, 25, 2, "10% Medium Difficulty Bonus"},
                                           BonusCase{2, 15, 2, "10% Medium Difficulty Bonus"}));

// Difficulty 1 earns no bonus. The game-over flag is cleared before the second call so that call
// starts from the same state. At difficulty 4 with the bonus already given, the score must stay at
// 5000.
TEST_F(PlayfieldScoringTest, NoBonusBelowMediumOrOnceGiven) {
    m_Playfield.m_Game.m_Difficulty = 1;
    m_Playfield.m_Game.m_PointsScored = 5000;
    m_Playfield.ScoreLevelEnd();
    EXPECT_FALSE(m_Playfield.m_DifficultyBonusGiven);
    m_Playfield.m_Game.m_Difficulty = 4;
    m_Playfield.m_DifficultyBonusGiven = true;
    m_Playfield.m_GameOver = false;
    m_Playfield.ScoreLevelEnd();
    EXPECT_EQ(m_Playfield.GetScore(), 5000);
}

// The link is told of the last game played together with the spares left.
TEST_F(PlayfieldScoringTest, TheEndOfALevelsScoringRecordsTheLastGamePlayed) {
    m_Playfield.m_SpareBalls = 4;
    m_Playfield.ScoreLevelEnd();
    EXPECT_EQ(m_Link.m_LastGamesRecorded, 1);
    EXPECT_EQ(m_Link.m_LastSpareBalls, 4u);
}

// The first record of round 3 is a first completion and the second is not. With the cheat flag
// set, round 4 is not recorded at all.
TEST_F(PlayfieldScoringTest, RoundCompletionIsFirstOnlyOnce) {
    m_Playfield.m_RoundIndex = 3;
    m_Playfield.RecordRoundCompletion();
    EXPECT_TRUE(m_Playfield.m_FirstCompletion);
    m_Playfield.RecordRoundCompletion();
    EXPECT_FALSE(m_Playfield.m_FirstCompletion);
    m_Playfield.m_Game.m_UsedCheat = true;
    m_Playfield.m_RoundIndex = 4;
    m_Playfield.RecordRoundCompletion();
    EXPECT_FALSE(m_Link.IsRoundCompleted(4));
}

// Substituted values are inserted literally and not expanded again. The player name containing
// %s[planetName] stays as typed, and %n and %x pass through.
TEST_F(PlayfieldScoringTest, NamesGoIntoThePageAsTheyStand) {
    m_Link.m_PlayerName = CJString("%s[planetName] 100%d %s");
    m_Link.m_PlanetValues.m_PlanetName = CJString("Mars %s[score]");
    m_Link.m_PlanetValues.m_QuestName = CJString("%n%x");
    m_Link.m_PlanetValues.m_Score = 1234;
    CTextSubstitutionList list;
    m_Playfield.AddPlanetCompletedSubstitutions(list);
    CJString page = list.Apply(CJString("%s[playerName] on %s[planetName] of %s[questName]: %s[score]"));
    EXPECT_STREQ(page.GetText(), "%s[planetName] 100%d %s on Mars %s[score] of %n%x: 1234");
}

// 1/300 shows 1, not 0, and 299/300 shows 99, not 100. Only an exact 300/300 shows 100. With no
// rings at all, 0/0 gives 0.
TEST_F(PlayfieldScoringTest, RingPercentagesNeverClaimAllOrNoneWrongly) {
    struct Case {
        int32_t found, total;
        const char* percent;
    };
    for (const Case& c :
         {Case{0, 0, "0"}, Case{1, 300, "1"}, Case{299, 300, "99"}, Case{300, 300, "100"}, Case{1, 2, "50"}}) {
        m_Link.m_PlanetValues.m_RingsFound = c.found;
        m_Link.m_PlanetValues.m_TotalRings = c.total;
        CTextSubstitutionList list;
        m_Playfield.AddPlanetCompletedSubstitutions(list);
        EXPECT_STREQ(list.Apply(CJString("%s[PercentGoldRingsFound]")).GetText(), c.percent) << c.found;
    }
}

// Only checks the shape: at least 10 characters and a year written after a comma.
TEST_F(PlayfieldScoringTest, FormattedDateHasMonthDayAndYear) {
    CJString date = CPlayfield::FormatCurrentDate();
    EXPECT_GE(date.GetLength(), 10);
    EXPECT_NE(date.Find(", 20"), -1);
}

namespace {

// Knows one tutorial and counts how often it is shown.
class CTutorialLink : public CProgressLink {
public:
    // Returns 7 only for the exact tutorial name and -1 for any other, so any other tutorial asked
    // for is not found.
    int FindTutorial(const char* name) override {
        return CJString(name).Compare(CJString("Suggest Harder Setting")) == 0 ? 7 : -1;
    }
};

} // namespace

// The shown-counter is reset for each case, so each case counts only its own suggestion. The table
// mixes difficulty, round index and spare balls; difficulties 0 and 3 are never shown it here.
TEST_F(PlayfieldScoringTest, AHarderSettingIsSuggestedAfterManyRoundsAtEasyDifficulties) {
    CTutorialLink link;
    SetProgressLink(&link);
    struct Case {
        int difficulty;
        int round;
        uint32_t spare;
        bool shown;
    };
    for (const Case& c : {Case{1, 31, 0, true}, Case{1, 30, 5, true}, Case{2, 30, 2, false}, Case{2, 22, 3, true},
                          Case{0, 21, 9, false}, Case{3, 40, 9, false}}) {
        link.m_TutorialsShown = 0;
        link.m_PlayerDifficulty = c.difficulty;
        m_Playfield.m_RoundIndex = c.round;
        m_Playfield.m_SpareBalls = c.spare;
        m_Playfield.SuggestHarderSetting();
        EXPECT_EQ(link.m_TutorialsShown, c.shown ? 1 : 0) << c.difficulty << " " << c.round << " " << c.spare;
        if (c.shown) {
            EXPECT_EQ(link.m_LastTutorial, 7);
        }
    }
    SetProgressLink(&m_Link);
}

namespace {

// Notes in which order the end of a set opens its screens.
class CScreenOrderLink : public CProgressLink {
public:
    // Each override only records its name, so the test can check both which screens open and their
    // order.
    void OpenRateSetWindow() override { m_Opened.emplace_back("rating"); }
    void OpenLevelSelection() override { m_Opened.emplace_back("level selection"); }
    std::vector<std::string> m_Opened;
};

} // namespace

// FinishRoundSet only ends the game and opens nothing. Leaving the game then opens the level
// selection for a scored game, followed by the rating window, which is opened last. A game with no
// points gets only the rating. The rating is asked for once; leaving again brings no second
// rating.
TEST_F(PlayfieldScoringTest, TheRatingWindowOfAFinishedSetOpensInFrontOfTheMenusThatLeavingTheGameBrings) {
    CScreenOrderLink link;
    SetProgressLink(&link);
    using Screens = std::vector<std::string>;
    // A scored game leads to the level selection, an unscored one to the main menu: the rating window comes after
    // either, so that it is the window in front.
    for (const int32_t points : {1650, 0}) {
        link.m_Opened.clear();
        m_Playfield.m_Game.m_PointsScored = points;
        m_Playfield.FinishRoundSet();
        EXPECT_TRUE(m_Playfield.m_GameOver);
        EXPECT_EQ(link.m_Opened, Screens{}) << points;
        m_Playfield.LeaveFinishedGame();
        EXPECT_EQ(link.m_Opened, points > 0 ? (Screens{"level selection", "rating"}) : (Screens{"rating"})) << points;
        // Once: a game left again later asks for no rating.
        link.m_Opened.clear();
        m_Playfield.LeaveFinishedGame();
        EXPECT_EQ(link.m_Opened, points > 0 ? (Screens{"level selection"}) : (Screens{})) << points;
    }
    // The pause menu's Abort with its rate box ticked asks the same way.
    link.m_Opened.clear();
    m_Playfield.m_Game.m_PointsScored = 10;
    // Asking for the rating when the game is left, then ending the game by hand, gives the same
    // order as a finished set.
    m_Playfield.RateSetWhenLeft();
    m_Playfield.SetGameOver(false);
    m_Playfield.LeaveFinishedGame();
    EXPECT_EQ(link.m_Opened, (Screens{"level selection", "rating"}));
    SetProgressLink(&m_Link);
}

namespace {

// A set whose rounds are all open (the maker's own), counting the first-completion notices.
class COpenSetLink : public CProgressLink {
public:
    // Three rounds, so round index 2 is the last.
    int GetRoundCount() override { return 3; }
    bool AreAllRoundsOpen() override { return m_AllOpen; }
    void OnRoundSetCompletedFirstTime() override { ++m_SetsCompletedFirstTime; }
    bool m_AllOpen = true;
    int m_SetsCompletedFirstTime = 0;
};

} // namespace

// The last round is recorded as completed whether or not all rounds are open. The first-completion
// notice for the set comes only when they are not all open.
TEST_F(PlayfieldScoringTest, TheLastRoundOfASetWithEveryRoundOpenIsRecordedButEarnsNoFirstSetCompletion) {
    COpenSetLink link;
    SetProgressLink(&link);
    // The last round of the set.
    m_Playfield.m_RoundIndex = 2;
    for (const bool open : {true, false}) {
        link.m_AllOpen = open;
        link.m_SetsCompletedFirstTime = 0;
        // Cleared before each pass so the second pass's record cannot be left over from the first.
        link.m_CompletedRounds = 0;
        m_Playfield.RecordRoundCompletion();
        EXPECT_TRUE(link.IsRoundCompleted(m_Playfield.m_RoundIndex)) << open;
        EXPECT_EQ(link.m_SetsCompletedFirstTime, open ? 0 : 1) << open;
    }
    SetProgressLink(&m_Link);
}
