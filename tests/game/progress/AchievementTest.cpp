// The award rules: scripted event sequences earn each achievement on the event that reaches its threshold, and
// not before; trophies are recorded silently; lost lives and game overs reset what they should; the counters and
// the history travel with the player's record in "Stats.dat".
#include "game/progress/Achievement.h"

#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "game/progress/GameStats.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"
#include "tests/game/progress/ProgressFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// SetUp writes one achievement file per name, so the loaded list holds these entries and tests
// look them up by display name; "Amazing Breath of Life" is the first of the list, which the
// retired-name test relies on.
const char* const kNames[] = {"Amazing Breath of Life", "Brick Shooter", "Delta Cup", "Fast Ball Special",
                              "Frantic Juggler", "Helping Hand", "Longevity", "Power Rush", "Power-Up Zen Master",
                              "Rarez az udi Vovez", "Ring Trophy", "Solar Traveler", "Straight Jacket", "World Cup"};

// The hooks installed in SetUp read these, so a test steers what the rules see (balls in play,
// ship shown, test play, several players) just by setting them; SetUp puts them back to their
// starting values before every test.
int g_Balls = 0;
bool g_ShipVisible = true;
bool g_TestPlay = false;
bool g_Multiplayer = false;
// Display names the earned hook announced, in order; "Ring Trophy" never lands here, and an
// achievement earned twice lands once.
std::vector<std::string> g_Queued;

class AchievementTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Each file is a CAchievement whose display name is its own name, written before the array
        // is fetched and the lists declared so that they load these files.
        for (const char* name : kNames)
            PutResource(std::string("Achievements/") + name + ".Achievement.txt",
                        std::string("CAchievement\r\n{\r\n\tDisplay Name=") + name + "\r\n}\r\n");
        GetAchievementArray();
        DeclareLists();
        g_Balls = 0;
        g_ShipVisible = true;
        g_TestPlay = false;
        g_Multiplayer = false;
        g_Queued.clear();
        // The view's hooks become lambdas over the globals above, so the award rules run without a
        // playfield.
        CAchievementGameView& view = GetAchievementGameView();
        view.m_CountBalls = [] { return g_Balls; };
        view.m_IsFirstShipVisible = [] { return g_ShipVisible; };
        view.m_IsTestPlay = [] { return g_TestPlay; };
        view.m_IsMultiplayer = [] { return g_Multiplayer; };
        // Keeps the display name of each announced achievement; the tests compare it to the name
        // they expect and count the entries.
        view.m_QueueEarned = [](CAchievement* achievement) {
            g_Queued.push_back(achievement->m_DisplayName.GetText());
        };
    }
    void TearDown() override {
        // Installs the achievement game view again, so the lambdas set in SetUp are not left in
        // place for later tests.
        InstallAchievementGameView(true);
        ProgressTest::TearDown();
    }

    // Looked up on every call, so after the instance is discarded it reaches the record reloaded
    // from the saved file.
    static CAchievementWorkVariables& Counters() { return *GetCurrentPlayerAchievementWorkVariables(); }
    static bool Earned(const char* name) { return GetCurrentPlayerAchievementHistory()->HasEarnedByName(name); }
    // Difficulty 1 counts as easy for the streak rules and 2 and above as non-easy, with 4 also
    // feeding the insane streak, as the lost-life test shows.
    static void SetDifficulty(uint32_t difficulty) {
        CStats::GetInstance().GetCurrentGameStats().m_LevelOfDifficulty = difficulty;
    }
    // Steps of 1/60 s.
    static void Play(int steps) {
        for (int i = 0; i < steps; ++i)
            Counters().UpdateTimers(1.0f / 60.0f);
    }
};

// One row of the threshold test: the name that must be absent after m_Before, and present and the
// only one announced after m_Reach.
struct CThresholdCase {
    const char* m_Name;
    // Brings the award one event short of its threshold.
    std::function<void()> m_Before;
    // The event that reaches it.
    std::function<void()> m_Reach;
};

TEST_F(AchievementTest, EveryRuleFiresOnTheEventThatReachesItsThreshold) {
    // Returns a lambda holding its own copy of the event, so it can still run it n times after the
    // call that built it has returned.
    auto times = [](int n, const std::function<void()>& event) {
        return [n, event] {
            for (int i = 0; i < n; ++i)
                event();
        };
    };
    auto completeLevel = [] { Counters().OnLevelCompleted(); };
    // The caught power-up keeps the level out of the count for "Power-Up Zen Master", which ten
    // levels completed without one earn, so cases built on this event announce nothing else.
    auto completeLevelWithPowerUp = [] {
        Counters().OnRoundStarted();
        Counters().OnPowerUpCaught();
        Counters().OnLevelCompleted();
    };
    // Five rings this time is the whole round, so OnAllRingsCollected counts the level; with four
    // it would not, as RingsFoundInAnEarlierPlayDoNotCount shows.
    auto allRingsLevel = [] {
        Counters().OnRoundStarted();
        CStats::GetInstance().GetCurrentGameStats().m_GoldRingsCollectedThisLevelThisTime = 5;
        Counters().OnAllRingsCollected();
        Counters().OnPowerUpCaught();
        Counters().OnLevelCompleted();
    };
    // Thresholds read off the rows: 25 power-ups, 100 bricks shot, 20 round sets beaten, 8
    // non-easy levels, 30 levels at difficulty 3, 10 at difficulty 4, 20 with several players, 10
    // levels without a power-up, 15 all-ring levels, 480 steps with three balls.
    const std::vector<CThresholdCase> cases = {
        {"Power Rush", times(24, [] { Counters().OnPowerUpCaught(); }), [] { Counters().OnPowerUpCaught(); }},
        {"Brick Shooter", times(99, [] { Counters().OnBrickShotDestroyed(); }),
         [] { Counters().OnBrickShotDestroyed(); }},
        {"Solar Traveler", times(19, [] { Counters().OnRoundSetBeaten(); }), [] { Counters().OnRoundSetBeaten(); }},
        {"Longevity", [&] { SetDifficulty(2), times(7, completeLevelWithPowerUp)(); }, completeLevelWithPowerUp},
        {"Amazing Breath of Life",
         [&] {
             // Thirty levels at difficulty 3 earn this one; clearing the power-up count after each
             // level keeps the catches from reaching the 25 that earn "Power Rush".
             SetDifficulty(3);
             for (int i = 0; i < 29; ++i) {
                 completeLevelWithPowerUp();
                 // Across round sets, and short of "Power Rush".
                 Counters().OnRoundSetFinished();
                 Counters().m_PowerupsCaught = 0;
             }
         },
         completeLevelWithPowerUp},
        // A lost life after each level keeps "Longevity" away.
        {"Straight Jacket",
         [&] {
             // The lost life empties the non-easy streak but not the insane one, so ten levels at
             // difficulty 4 still reach the threshold here.
             SetDifficulty(4);
             for (int i = 0; i < 9; ++i) {
                 completeLevelWithPowerUp();
                 Counters().OnLifeLost();
             }
         },
         completeLevelWithPowerUp},
        {"Helping Hand", [&] { g_Multiplayer = true, times(19, completeLevelWithPowerUp)(); },
         completeLevelWithPowerUp},
        {"Power-Up Zen Master", times(9, completeLevel), completeLevel},
        {"Rarez az udi Vovez", times(14, allRingsLevel), allRingsLevel},
        {"Frantic Juggler", [] { g_Balls = 3, Play(479); }, [] { Play(1); }},
        {"Fast Ball Special",
         [] {
             // Hits at 0 s and 5 s at speeds of at least 200, then time runs to one step short of
             // 10 s; the reach adds that step and a third fast hit, three within 10 s.
             Counters().OnBallHitShip(200.0f);
             Play(300);
             Counters().OnBallHitShip(250.0f);
             Play(299);
         },
         [] {
             Play(1);
             Counters().OnBallHitShip(BallSpeedPercent(13.6f));
         }},
    };
    // Every case starts from an empty history and fresh counters, at easy difficulty, with one
    // player and no announcements, so an earlier case cannot lend it progress.
    for (const CThresholdCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ResetCurrentPlayerAchievements();
        Counters().OnNewGame();
        SetDifficulty(1);
        g_Balls = 0;
        g_Multiplayer = false;
        g_Queued.clear();
        c.m_Before();
        EXPECT_FALSE(Earned(c.m_Name));
        c.m_Reach();
        EXPECT_TRUE(Earned(c.m_Name));
        // Exactly one announcement also proves the lead-up earned nothing else on the way.
        ASSERT_EQ(g_Queued.size(), 1u);
        EXPECT_EQ(g_Queued[0], c.m_Name);
    }
}

TEST_F(AchievementTest, TheJugglerAndFastBallRunsStartAgainWhenBroken) {
    // Three balls for 479 steps, one step with two, then 479 more with three: the run restarts
    // when the count drops, so 959 steps in all still earn nothing.
    g_Balls = 3;
    Play(479);
    g_Balls = 2;
    Play(1);
    g_Balls = 3;
    Play(479);
    EXPECT_FALSE(Earned("Frantic Juggler"));
    // Hidden ship: no juggling.
    g_ShipVisible = false;
    // With three balls still in play, 600 steps, more than the 480 that would earn it, pass
    // without the award.
    Play(600);
    EXPECT_FALSE(Earned("Frantic Juggler"));

    // Hits at 200, 199 and 200 five seconds apart: 199 is too slow, leaving only two fast hits.
    Counters().OnBallHitShip(200.0f);
    Play(300);
    Counters().OnBallHitShip(199.0f);
    Play(300);
    Counters().OnBallHitShip(200.0f);
    EXPECT_FALSE(Earned("Fast Ball Special"));
    // Two fast hits 10 s apart are not enough.
    Counters().OnRoundStarted();
    // The round start just before restarts the run; without it this hit would be the third fast
    // one within 10 s of the first and earn the award here.
    Counters().OnBallHitShip(200.0f);
    Play(600);
    Counters().OnBallHitShip(200.0f);
    EXPECT_FALSE(Earned("Fast Ball Special"));
    // The third fast hit, in the same instant as the second and 10 s after the first, earns it.
    Counters().OnBallHitShip(200.0f);
    EXPECT_TRUE(Earned("Fast Ball Special"));
}

TEST_F(AchievementTest, ALostLifeResetsLongevityButNotStraightJacketAndAGameOverResetsBoth) {
    SetDifficulty(4);
    // The current round set's record, read after each event to see the per-set streaks.
    CPlayerStatsForRoundSet* set = CStats::GetInstance().GetCurrentRoundSetStats();
    for (int i = 0; i < 7; ++i)
        Counters().OnLevelCompleted();
    // After seven levels at difficulty 4 the lost life empties the non-easy streak and its total
    // but leaves the insane streak at 7, so three more levels make 10 for "Straight Jacket" while
    // "Longevity" sees only 3.
    Counters().OnLifeLost();
    EXPECT_EQ(set->m_ConsecutiveNonEasyLevelsBeat, 0u);
    EXPECT_EQ(set->m_ConsecutiveInsaneLevelsBeat, 7u);
    EXPECT_EQ(Counters().m_ConsecutiveNonEasyLevelsBeatTotal, 0u);
    for (int i = 0; i < 3; ++i)
        Counters().OnLevelCompleted();
    EXPECT_TRUE(Earned("Straight Jacket"));
    EXPECT_FALSE(Earned("Longevity"));
    // A game over followed by a lost life clears the insane streak as well.
    Counters().OnGameOver();
    Counters().OnLifeLost();
    EXPECT_EQ(set->m_ConsecutiveNonEasyLevelsBeat, 0u);
    EXPECT_EQ(set->m_ConsecutiveInsaneLevelsBeat, 0u);
    // Easy levels neither count nor reset.
    SetDifficulty(2);
    Counters().OnLevelCompleted();
    SetDifficulty(1);
    Counters().OnLevelCompleted();
    EXPECT_EQ(set->m_ConsecutiveNonEasyLevelsBeat, 1u);
    // A test play from the level editor changes nothing.
    g_TestPlay = true;
    SetDifficulty(2);
    Counters().OnLevelCompleted();
    EXPECT_EQ(set->m_ConsecutiveNonEasyLevelsBeat, 1u);
}

TEST_F(AchievementTest, RingsFoundInAnEarlierPlayDoNotCount) {
    // Four rings collected this time: OnAllRingsCollected neither counts the level nor marks the
    // round.
    CStats::GetInstance().GetCurrentGameStats().m_GoldRingsCollectedThisLevelThisTime = 4;
    Counters().OnAllRingsCollected();
    EXPECT_EQ(Counters().m_LevelsCollectedAllRings, 0u);
    EXPECT_FALSE(Counters().m_HasCollectedAllRingsThisRound);
}

TEST_F(AchievementTest, TrophiesAreRecordedSilentlyAndNothingIsEarnedTwice) {
    CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
    // "Ring Trophy" is earned but never announced; "Longevity" is announced once, and its second
    // earning changes neither the count of 2 nor the queue.
    history->EarnByName("Ring Trophy");
    EXPECT_TRUE(Earned("Ring Trophy"));
    EXPECT_TRUE(g_Queued.empty());
    history->EarnByName("Longevity");
    history->EarnByName("Longevity");
    EXPECT_EQ(history->GetCount(), 2);
    EXPECT_EQ(g_Queued.size(), 1u);
}

TEST_F(AchievementTest, CountersAndHistoryAreSavedWithThePlayerAndANewPlayerStartsAtZero) {
    EXPECT_EQ(Counters().m_PowerupsCaught, 0u);
    Counters().OnPowerUpCaught();
    Counters().OnBrickShotDestroyed();
    GetCurrentPlayerAchievementHistory()->EarnByName("Solar Traveler");
    GetCurrentPlayerAchievementHistory()->EarnByName("Delta Cup");
    // Save writes the record and discarding the instance makes the next access read it back, so
    // the checks below see what the file held, in the order earned.
    CStats::GetInstance().Save();
    CStats::DiscardInstance();
    EXPECT_EQ(Counters().m_PowerupsCaught, 1u);
    EXPECT_EQ(Counters().m_BricksShotWithLaserOrMissile, 1u);
    CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
    ASSERT_EQ(history->GetCount(), 2);
    EXPECT_EQ(history->GetAt(0), GetAchievementArray().Find("Solar Traveler"));
    EXPECT_EQ(history->GetAt(1), GetAchievementArray().Find("Delta Cup"));
    // The debug reset empties both.
    ResetCurrentPlayerAchievements();
    EXPECT_EQ(GetCurrentPlayerAchievementHistory()->GetCount(), 0);
    EXPECT_EQ(Counters().m_PowerupsCaught, 0u);
}

TEST_F(AchievementTest, ARetiredNameInASavedHistoryEarnsNothingAndIsWrittenBackAsRead) {
    CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
    // The history's "Have Been Earned" array property, used here to feed in names the way reading
    // a profile would.
    auto* array =
        static_cast<CPropertyArrayProperty*>(CAchievementHistory::SGetClassInfo()->FindProperty("Have Been Earned"));
    ASSERT_NE(array, nullptr);
    CProperty* element = array->GetElementProperty();
    // A history as read from a profile written when the list still had "Old Award".
    for (const char* name : {"Longevity", "Old Award", "Power Rush"})
        element->ParseValue(static_cast<CObject*>(array->AppendElement(history)), CJString(name), nullptr);
    // Saving and reloading passes all three entries, the unknown one included, through the file.
    CStats::GetInstance().Save();
    CStats::DiscardInstance();
    history = GetCurrentPlayerAchievementHistory();
    ASSERT_EQ(history->GetCount(), 3);
    EXPECT_TRUE(Earned("Longevity"));
    EXPECT_TRUE(Earned("Power Rush"));
    // Not the first achievement of the list, nor anything else.
    EXPECT_FALSE(Earned("Amazing Breath of Life"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(i == 1 || history->GetAt(i) >= 0) << i;
    // The retired entry is held as a value below -1, which no position in the list takes, so it
    // matches nothing while the other two keep real indices.
    EXPECT_LT(history->GetAt(1), -1);
    CJString written;
    // Formatting that entry gives back the name as read, so saving again keeps it.
    element->FormatValue(static_cast<const CObject*>(array->GetElement(static_cast<const CObject*>(history), 1)),
                         written);
    EXPECT_STREQ(written.GetText(), "Old Award");
    // Earning still works past the kept entry.
    history->EarnByName("Amazing Breath of Life");
    EXPECT_TRUE(Earned("Amazing Breath of Life"));
}

} // namespace
