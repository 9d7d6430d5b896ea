// Tests of quests and planets: unlocking by the number of completed planets, locked planets that a game type may
// play, completion, the order of the quest-select screen, old property names and the level-select rule.
#include "game/progress/Quest.h"
#include "game/progress/GameType.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/game/progress/ProgressFixture.h"

#include <gtest/gtest.h>

namespace {

// A quest file whose planets play the sets named, each unlocking after the given number of planets.
std::string QuestFile(const std::vector<std::pair<std::string, int>>& planets, const std::string& extra = "") {
    // For example, {{"P1",0},{"P2",1}} yields two planets that play sets P1 and P2 and unlock
    // after 0 and 1 completed planets. `extra` lands before the planet array, as quest-level lines
    // like "Number Of Playable Locked Planets=2".
    std::string text = "CQuest\r\n{\r\n" + extra + "\tPlanets=Array\r\n\t{\r\n";
    for (const auto& [set, unlock] : planets)
        text += "\t\tPlanet=CPlanetInfo\r\n\t\t{\r\n\t\t\tRound Set=" + set +
                "\r\n\t\t\tUnlock After Completing=" + std::to_string(unlock) + "\r\n\t\t}\r\n";
    return text + "\t}\r\n}\r\n";
}

// Writes the completed-round count straight into the current player's stats for that set. In these
// tests a planet counts as completed once the count reaches its set's two rounds, and a count
// above that (9) still counts.
void Complete(const char* set, uint32_t rounds) {
    CStats::GetInstance().GetCurrentPlayer()->GetStatsForRoundSetNamed(set)->m_NumberOfRoundsCompleted = rounds;
}

CQuest* Quest(const char* name) {
    return GetQuestArray().GetAt(GetQuestArray().Find(name));
}

class QuestTest : public ProgressTest {
protected:
    // Five two-round sets P1..P5 with unlock thresholds 0, 1, 2, 3, 3. The quest lets a game type
    // that allows locked levels play two locked planets. DeclareLists is called again because the
    // base SetUp declared before these files existed.
    void SetUp() override {
        ProgressTest::SetUp();
        for (const char* set : {"P1", "P2", "P3", "P4", "P5"})
            PutUserMadeSet(set, 2);
        PutResource("Main.Quest.txt", QuestFile({{"P1", 0}, {"P2", 1}, {"P3", 2}, {"P4", 3}, {"P5", 3}},
                                                "\tNumber Of Playable Locked Planets=2\r\n"));
        PutGameType("Free Play", true);
        DeclareLists();
    }
};

} // namespace

TEST_F(QuestTest, PlanetsUnlockByHowManyAreCompletedNotWhich) {
    CQuest* quest = Quest("Main");
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->GetPlanetCount(), 5);
    EXPECT_TRUE(quest->IsPlanetUnlocked(0));
    EXPECT_FALSE(quest->IsPlanetUnlocked(3));
    // P2 and P5 make two completed planets, although they are not the first two. Planet 3 needs
    // three.
    Complete("P2", 2);
    Complete("P5", 2);
    Complete("P3", 1); // one round short of its two
    EXPECT_EQ(quest->CountCompletedPlanets(), 2);
    EXPECT_FALSE(quest->IsPlanetUnlocked(3));
    // Now three planets are complete. Planets 3 and 4 share the threshold 3, so both unlock
    // together.
    Complete("P3", 2);
    EXPECT_EQ(quest->CountCompletedPlanets(), 3);
    EXPECT_TRUE(quest->IsPlanetUnlocked(3));
    EXPECT_TRUE(quest->IsPlanetUnlocked(4));
    EXPECT_FALSE(quest->IsCompleted());
    Complete("P1", 2);
    Complete("P4", 9);
    EXPECT_TRUE(quest->IsCompleted());
}

// "Playable" and "unlocked" differ. A game type allowing locked levels makes the first two planets
// playable (0 and 1, not 2), but planet 1 stays locked.
TEST_F(QuestTest, AGameTypeMayPlayTheFirstLockedPlanets) {
    CQuest* quest = Quest("Main");
    ASSERT_NE(quest, nullptr);
    // Before any selection the player's game type is the quest one, which does not allow locked
    // planets.
    EXPECT_FALSE(quest->IsPlanetPlayable(1)) << "the quest game type";
    CStats::GetInstance().GetCurrentPlayer()->m_LastSelectedGameType = GetGameTypeArray().Find("Free Play");
    EXPECT_TRUE(quest->IsPlanetPlayable(0));
    EXPECT_TRUE(quest->IsPlanetPlayable(1));
    EXPECT_FALSE(quest->IsPlanetPlayable(2));
    EXPECT_FALSE(quest->IsPlanetUnlocked(1));
}

// With zero planets there is nothing left to complete, so the quest counts as completed.
TEST_F(QuestTest, AQuestWithoutPlanetsIsCompleted) {
    PutResource("Catalog.Quest.txt", "CQuest\r\n{\r\n\tDisplay Name=Online\r\n}\r\n");
    DeclareLists();
    CQuest* quest = Quest("Catalog");
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetPlanetCount(), 0);
    EXPECT_TRUE(quest->IsCompleted());
}

// The "Main" quest from SetUp has neither a display name nor a rank, and it shows up as "" between
// rank -4 and rank 1. "zulu" comes first for its lower rank despite its name.
TEST_F(QuestTest, QuestsAreOrderedByRankThenNameIgnoringCase) {
    PutResource("A.Quest.txt", "CQuest\r\n{\r\n\tDisplay Name=beta\r\n\tSort Rank=1\r\n}\r\n");
    PutResource("B.Quest.txt", "CQuest\r\n{\r\n\tDisplay Name=Alpha\r\n\tSort Rank=1\r\n}\r\n");
    PutResource("C.Quest.txt", "CQuest\r\n{\r\n\tDisplay Name=zulu\r\n\tSort Rank=-4\r\n}\r\n");
    DeclareLists();
    std::vector<std::string> names;
    for (int index : GetQuestsInDisplayOrder())
        names.push_back(GetQuestArray().GetAt(index)->GetDisplayName().GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"zulu", "", "Alpha", "beta"}));
}

// The planet's description is stored under the misspelt key "Desciption" and lands in
// m_Description[0]. The neighbouring "Difficulty" is still read.
TEST_F(QuestTest, APlanetDescriptionUnderItsOldMisspeltNameLoads) {
    PutResource("Old.Quest.txt", "CQuest\r\n{\r\n\tPlanets=Array\r\n\t{\r\n\t\tPlanet=CPlanetInfo\r\n\t\t{\r\n"
                                 "\t\t\tDesciption=A warm place\r\n\t\t\tDifficulty=7\r\n\t\t}\r\n\t}\r\n}\r\n");
    DeclareLists();
    CQuest* quest = Quest("Old");
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->GetPlanetCount(), 1);
    EXPECT_STREQ(quest->GetPlanet(0)->m_Description[0].GetText(), "A warm place");
    EXPECT_EQ(quest->GetPlanet(0)->m_Difficulty, 7u);
}

// Episode 2 becomes choosable once the quest file added first is complete. Its only planet plays
// P1, so completing P1's two rounds is enough, although "Main" also has P1 and stays incomplete.
TEST_F(QuestTest, TheSecondEpisodeWaitsForTheMainQuest) {
    PutResource("Caromble Zenthari.Quest.txt", QuestFile({{"P1", 0}}));
    PutResource("Episode 2.Quest.txt", QuestFile({{"P2", 0}}));
    DeclareLists();
    const int episode = GetQuestArray().Find("Episode 2");
    EXPECT_TRUE(CanChooseQuest(GetQuestArray().Find("Main")));
    EXPECT_FALSE(CanChooseQuest(episode));
    Complete("P1", 2);
    EXPECT_TRUE(CanChooseQuest(episode));
}

// Round 0 can always start, and round n can start once round n-1 is completed.
TEST_F(QuestTest, ARoundMayStartWhenItsPredecessorIsDone) {
    SetSelectedRoundSetIndex(GetRoundSetList().Find("P1"));
    EXPECT_TRUE(CanStartRound(0));
    EXPECT_FALSE(CanStartRound(1));
    MarkRoundCompletedInSelectedRoundSet(0);
    EXPECT_TRUE(CanStartRound(1));
    EXPECT_FALSE(CanStartRound(2));
    // Under "Free Play", which allows locked levels, even round 5 of a two-round set may start.
    CStats::GetInstance().GetCurrentPlayer()->m_LastSelectedGameType = GetGameTypeArray().Find("Free Play");
    EXPECT_TRUE(CanStartRound(5));
}

TEST_F(QuestTest, TheLevelSelectReachesTheRoundAfterTheLastCompletedOneOnly) {
    SetSelectedRoundSetIndex(GetRoundSetList().Find("P2"));
    MarkRoundCompletedInSelectedRoundSet(0);
    MarkRoundCompletedInSelectedRoundSet(1);
    // With P2's rounds 0 and 1 completed, the quest game type reaches rounds 0..2 but not 3 or 11.
    // "Free Play" reaches all of them. Each pass also checks that LastGameTypeAllowsLocked follows
    // the game type just set.
    const struct {
        uint32_t m_Round;
        bool m_Locked;
        bool m_Free;
    } cases[] = {{0, true, true}, {1, true, true}, {2, true, true}, {3, false, true}, {11, false, true}};
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    for (const auto& c : cases) {
        player->m_LastSelectedGameType = GetGameTypeArray().Find("Quest");
        EXPECT_EQ(CanStartRound(c.m_Round), c.m_Locked) << "round " << c.m_Round;
        EXPECT_FALSE(LastGameTypeAllowsLocked());
        player->m_LastSelectedGameType = GetGameTypeArray().Find("Free Play");
        EXPECT_EQ(CanStartRound(c.m_Round), c.m_Free) << "round " << c.m_Round << " with locked levels allowed";
        EXPECT_TRUE(LastGameTypeAllowsLocked());
    }
}

// 5 sets × 2 rounds × 5 rings gives 50 rings. All are set found before any round is completed,
// which is why AreAllRoundsRinged holds while AreAllRingsFound does not.
TEST_F(QuestTest, RingsOfAQuestAndItsWinSummary) {
    CQuest* quest = Quest("Main");
    ASSERT_NE(quest, nullptr);
    SetSelectedQuestIndex(GetQuestArray().Find("Main"));
    SetSelectedRoundSetIndex(GetRoundSetList().Find("P3"));
    EXPECT_TRUE(IsSelectedRoundSetInSelectedQuest());
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    for (const char* set : {"P1", "P2", "P3", "P4", "P5"})
        for (uint32_t round = 0; round < 2; ++round)
            for (uint32_t ring = 1; ring <= 5; ++ring)
                player->GetStatsForRoundSetNamed(set)->SetRingFound(round, ring, true, 0);
    EXPECT_TRUE(quest->AreAllRoundsRinged());
    EXPECT_FALSE(quest->AreAllRingsFound()) << "no round completed yet";
    EXPECT_TRUE(ShowsRingBadge(quest->GetPlanet(0)));
    for (const char* set : {"P1", "P2", "P3", "P4", "P5"})
        Complete(set, 1);
    // One completed round per set is enough for AreAllRingsFound here.
    EXPECT_TRUE(quest->AreAllRingsFound());

    // The bricks total is P1's career 30 plus the current game's 5, giving the 35 checked below.
    player->GetStatsForRoundSetNamed("P1")->m_CareerTotals.m_BricksDestroyed = 30;
    player->GetStatsForRoundSetNamed("P2")->m_CareerBest.m_PointsScored = 1500;
    player->GetStatsForRoundSetNamed("P2")->m_LastGamePlayed.m_PointsScored = 700;
    CStats::GetInstance().GetCurrentGameStats().m_BricksDestroyed = 5;
    CWinStats summary;
    summary.SetDefaults();
    // The rings line reads 50 of 50, which is 100 percent.
    MakeQuestWinStats(GetQuestArray().Find("Main"), summary);
    EXPECT_STREQ(summary.m_RingsFound.GetText(), "50");
    EXPECT_STREQ(summary.m_TotalRings.GetText(), "50");
    EXPECT_STREQ(summary.m_RingPercent.GetText(), "100");
    EXPECT_STREQ(summary.m_BricksDestroyed.GetText(), "35");
    EXPECT_NE(std::string(summary.m_TournamentScore.GetText()).find("500"), std::string::npos);
    EXPECT_FALSE(summary.m_DateAwarded.IsEmpty());
}

// The stored game keeps round 1 and 3 balls. After a reset and CarryQuestLives(7), resuming gives
// round 1 with 7 balls, so the carried lives replace the stored count. Points and rings come back,
// and the stored game and the carried lives are both used up, so a second resume fails.
TEST_F(QuestTest, ASuspendedGameResumesWithTheLivesCarriedInTheQuest) {
    SetSelectedQuestIndex(GetQuestArray().Find("Main"));
    SetSelectedRoundSetIndex(GetRoundSetList().Find("P2"));
    CStats& stats = CStats::GetInstance();
    CGameStats& game = stats.GetCurrentGameStats();
    game.m_PointsScored = 1234;
    game.m_GoldRingsCollectedThisLevelThisTime = 2;
    // Saving the suspended game also writes "Stats.dat", which the test checks after SuspendGame.
    stats.RefreshWorkingSuspendedGame(5);
    stats.SuspendGame(1, 3);
    ASSERT_NE(stats.GetCurrentRoundSetStats()->m_SuspendedGame, nullptr);
    EXPECT_EQ(stats.GetCurrentRoundSetStats()->m_SuspendedGame->m_BallsLeft, 3u);
    EXPECT_TRUE(Exists("Stats.dat"));

    stats.ResetCurrentGame();
    stats.CarryQuestLives(7);
    uint32_t round = 0;
    uint32_t balls = 0;
    ASSERT_TRUE(stats.ResumeSuspendedGame(round, balls));
    EXPECT_EQ(round, 1u);
    EXPECT_EQ(balls, 7u);
    EXPECT_EQ(game.m_PointsScored, 1234u);
    EXPECT_EQ(game.m_GoldRingsCollectedThisLevelThisTime, 2u);
    EXPECT_EQ(stats.GetCurrentRoundSetStats()->m_SuspendedGame, nullptr);
    EXPECT_EQ(stats.GetCurrentQuestStats()->m_NumLivesLeft, 0u);
    EXPECT_FALSE(stats.ResumeSuspendedGame(round, balls));

    // At difficulty 1 a new game gets 4 balls. The test expects carrying 3 there to leave nothing
    // stored.
    SetCurrentPlayerDifficulty(1);
    EXPECT_EQ(stats.TakeNewGameBalls(true), 4u);
    stats.CarryQuestLives(3);
    EXPECT_EQ(stats.GetCurrentQuestStats()->m_NumLivesLeft, 0u) << "no more than a new game gets";
    // At difficulty 3 the carried 3 stays stored. TakeNewGameBalls(false) gives 2 and leaves them.
    // The next call with true gives 3, and the call after it gives 2 again.
    SetCurrentPlayerDifficulty(3);
    stats.CarryQuestLives(3);
    EXPECT_EQ(stats.TakeNewGameBalls(false), 2u);
    EXPECT_EQ(stats.TakeNewGameBalls(true), 3u);
    EXPECT_EQ(stats.TakeNewGameBalls(true), 2u);
}

// The ring game spans the quest file added first (P1, P2) and Episode 2 (P3): three sets of 10
// rings.
TEST_F(QuestTest, TheRingGameCoversTheMainQuestAndTheSecondEpisode) {
    PutResource("Caromble Zenthari.Quest.txt", QuestFile({{"P1", 0}, {"P2", 1}}));
    PutResource("Episode 2.Quest.txt", QuestFile({{"P3", 0}}));
    DeclareLists();
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    auto ringAll = [player](const char* set) {
        for (uint32_t round = 0; round < 2; ++round)
            for (uint32_t ring = 1; ring <= 5; ++ring)
                player->GetStatsForRoundSetNamed(set)->SetRingFound(round, ring, true, 0);
    };
    ringAll("P1");
    ringAll("P2");
    EXPECT_FALSE(IsRingGameComplete());
    player->GetStatsForRoundSetNamed("P3")->SetRingFound(0, 1, true, 0);
    CWinStats summary;
    summary.SetDefaults();
    MakeRingMasterWinStats(summary);
    // 20 rings from P1 and P2 plus 1 in P3 makes 21 of 30, which is 70 percent.
    EXPECT_STREQ(summary.m_RingsFound.GetText(), "21");
    EXPECT_STREQ(summary.m_TotalRings.GetText(), "30");
    EXPECT_STREQ(summary.m_RingPercent.GetText(), "70");
    ringAll("P3");
    EXPECT_TRUE(IsRingGameComplete());
}

// Without Episode 2 only P1's 10 rings count, and finding them all completes the ring game.
TEST_F(QuestTest, WithoutASecondEpisodeTheRingGameIsTheMainQuestAlone) {
    PutResource("Caromble Zenthari.Quest.txt", QuestFile({{"P1", 0}}));
    DeclareLists();
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    EXPECT_FALSE(IsRingGameComplete());
    for (uint32_t round = 0; round < 2; ++round)
        for (uint32_t ring = 1; ring <= 5; ++ring)
            player->GetStatsForRoundSetNamed("P1")->SetRingFound(round, ring, true, 0);
    EXPECT_TRUE(IsRingGameComplete());
    CWinStats summary;
    summary.SetDefaults();
    MakeRingMasterWinStats(summary);
    EXPECT_STREQ(summary.m_TotalRings.GetText(), "10");
}

// A locked selection (P4 needs three completed planets) makes the planet screen start at P1. A
// reveal fires once, when a planet first becomes unlocked. A check mark fires once, when a planet
// is first completed.
TEST_F(QuestTest, ThePlanetScreenStartsUnlockedAndRevealsAndMarksOnce) {
    CQuest* quest = Quest("Main");
    ASSERT_NE(quest, nullptr);
    SetSelectedRoundSetIndex(GetRoundSetList().Find("P4"));
    EXPECT_EQ(quest->GetRoundSetForPlanetSelect(), GetRoundSetList().Find("P1")) << "P4 is locked";
    SetSelectedRoundSetIndex(GetRoundSetList().Find("P1"));
    EXPECT_EQ(quest->GetRoundSetForPlanetSelect(), GetRoundSetList().Find("P1"));

    EXPECT_FALSE(quest->TakeFirstReveal(0)) << "the first planet is never revealed";
    EXPECT_FALSE(quest->TakeFirstReveal(1)) << "still locked";
    Complete("P1", 2);
    EXPECT_TRUE(quest->TakeFirstReveal(1));
    EXPECT_FALSE(quest->TakeFirstReveal(1));
    EXPECT_TRUE(quest->TakeFirstCheckMark(0));
    EXPECT_FALSE(quest->TakeFirstCheckMark(0));
    EXPECT_FALSE(quest->TakeFirstCheckMark(1)) << "not completed";
}
