// The statistics' progress link under a real playfield: a game's points, completed rounds and rings reach
// "Stats.dat" and come back when it is read again; the selected round set is the one played; data without round
// sets play the shared round list without touching the profile's round-set records.
#include "game/progress/StatsProgressLink.h"

#include "engine/app/MouseMeleePlayerList.h"
#include "engine/frames/FrameOverlay.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/LevelList.h"
#include "game/play/Playfield.h"
#include "game/progress/Achievement.h"
#include "game/progress/GameType.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/game/progress/ProgressFixture.h"

#include <filesystem>

namespace {

class StatsProgressLinkTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        InstallStatsProgressLink(true);
    }
    void TearDown() override {
        InstallStatsProgressLink(false);
        ProgressTest::TearDown();
    }

    // Makes the named user-made set the player's choice.
    static void Select(const char* name) {
        const int index = GetRoundSetList().Find(name);
        ASSERT_GE(index, 0) << name;
        CStats::GetInstance().SetSelectedRoundSetIndex(index);
    }
};

TEST_F(StatsProgressLinkTest, AGamesPointsCompletedRoundAndRingAreInStatsDatWhenItIsReadAgain) {
    PutUserMadeSet("Other", 2);
    PutUserMadeSet("Planet", 3);
    DeclareLists();
    Select("Planet");
    CProgressLink& link = GetProgressLink();
    ASSERT_EQ(&link, dynamic_cast<CStatsProgressLink*>(&link));

    CPlayfield playfield;
    link.OnNewGame();
    // The playfield plays the selected set.
    EXPECT_EQ(playfield.GetRoundCount(), 3);
    playfield.m_RoundIndex = 1;
    link.OnNewRound();
    playfield.AddScore(-1, 1234);
    playfield.m_Game.m_BallsLost = 2;
    // Frames played go into the profile's total once each, however often the game is copied.
    playfield.m_Game.m_FramesPlayed = 100;
    link.OnLevelCompleted();
    playfield.m_Game.m_FramesPlayed = 120;
    link.OnLevelCompleted();
    link.OnLevelCompleted();
    link.OnBrickDestroyed();
    link.OnBrickDestroyed();
    playfield.RecordRoundCompletion();
    EXPECT_TRUE(playfield.m_FirstCompletion);
    link.SetRingFound(1, 3);
    // A ring outside 1 to 5 is no ring.
    link.SetRingFound(1, 6);
    // The completed planet's page counts the game being played into the career values.
    CPlanetCompletedValues page;
    link.GetPlanetCompletedValues(page);
    EXPECT_EQ(page.m_PlanetName.Compare(CJString("Planet")), 0);
    EXPECT_EQ(page.m_Score, 1234);
    EXPECT_EQ(page.m_CareerScore, 1234);
    EXPECT_EQ(page.m_BricksDestroyed, 2);
    EXPECT_EQ(page.m_BallsLost, 2);
    EXPECT_EQ(page.m_RingsFound, 1);
    EXPECT_EQ(page.m_TotalRings, 15);
    EXPECT_EQ(page.m_TotalGames, 1);
    link.RecordFinishedGame();
    ASSERT_TRUE(Exists("Stats.dat"));

    CStats::DiscardInstance();
    CStats& stats = CStats::GetInstance();
    CPlayerStatsForRoundSet* record = stats.GetCurrentPlayer()->FindStatsForRoundSet(CJString("Planet"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_NumberOfRoundsCompleted, 2u); // rounds 0 and 1: a later round completes those before it
    EXPECT_EQ(record->CountRingsFoundInRound(1), 1);
    EXPECT_TRUE(record->WasRingFound(1, 3, 0));
    EXPECT_EQ(record->m_CareerTotals.m_PointsScored, 1234u);
    EXPECT_EQ(record->m_CareerTotals.m_BricksDestroyed, 2u);
    EXPECT_EQ(record->m_CareerTotals.m_BallsLost, 2u);
    EXPECT_EQ(record->m_CareerTotals.m_GamesFinished, 1u);
    EXPECT_EQ(stats.m_AllPlayersBest.m_PointsScored, 1234u);
    EXPECT_EQ(stats.m_FramesPlayed, 120u);
    EXPECT_EQ(stats.GetCurrentGameStats().m_PointsScored, 1234u);
    EXPECT_EQ(stats.GetCurrentGameStats().m_EndingRoundNumber, 1u);
    EXPECT_EQ(stats.GetCurrentPlayer()->FindStatsForRoundSet(CJString("Other")), nullptr);
    // The link reads the reloaded profile.
    EXPECT_TRUE(link.IsRoundCompleted(1));
    EXPECT_FALSE(link.IsRoundCompleted(2));
    EXPECT_EQ(link.CountRingsFound(1), 1);
}

TEST_F(StatsProgressLinkTest, ACompletedRoundIsSavedAtOnceWithTheScoreSoFar) {
    PutUserMadeSet("Planet", 3);
    DeclareLists();
    Select("Planet");
    CPlayfield playfield;
    GetProgressLink().OnNewGame();
    playfield.AddScore(-1, 500);
    playfield.m_RoundIndex = 0;
    playfield.RecordRoundCompletion();

    // No save at exit: the profile as a crash would leave it.
    CStats::DiscardInstance();
    CStats& stats = CStats::GetInstance();
    EXPECT_EQ(stats.GetCurrentGameStats().m_PointsScored, 500u);
    EXPECT_TRUE(IsRoundCompletedInSelectedRoundSet(0));
    EXPECT_FALSE(IsRoundCompletedInSelectedRoundSet(1));
}

TEST_F(StatsProgressLinkTest, ANewGameStartsTheCountersOverAndPlaysTheModeThePlayersChose) {
    PutResource("Quest.GameType.txt",
                "CGameType\r\n{\r\n\tMaximum Players=1\r\n\tEach Player Has Own Score=0\r\n}\r\n");
    PutResource("Gunner.GameType.txt", "CTailGunner\r\n{\r\n\tMaximum Players=2\r\n\tEach Player Has Own Score=0\r\n"
                                       "\tAllowed To Unlock Levels=0\r\n}\r\n");
    PutResource("Versus.GameType.txt",
                "CGameType\r\n{\r\n\tMaximum Players=2\r\n\tEach Player Has Own Score=1\r\n}\r\n");
    PutUserMadeSet("Planet", 2);
    DeclareLists();
    Select("Planet");
    const int quest = GetGameTypeArray().Find("Quest");
    const int gunner = GetGameTypeArray().Find("Gunner");
    const int versus = GetGameTypeArray().Find("Versus");
    ASSERT_GE(quest, 0);
    ASSERT_GE(gunner, 0);
    ASSERT_GE(versus, 0);
    CStats& stats = CStats::GetInstance();
    CPlayerStats* player = stats.GetCurrentPlayer();
    CMouseMeleePlayerList& mice = GetMouseMeleePlayerList();
    CPlayfield playfield;
    CProgressLink& link = GetProgressLink();

    // The players of two mice chose the tail gunner.
    mice.SetPlayerCount(2);
    player->m_LastSelectedGameType = gunner;
    stats.GetCurrentGameStats().m_PointsScored = 99;
    stats.GetCurrentGameStats().m_BricksDestroyed = 7;
    link.OnNewGame();
    EXPECT_EQ(stats.GetCurrentGameStats().m_PointsScored, 0u);
    EXPECT_EQ(stats.GetCurrentGameStats().m_BricksDestroyed, 0u);
    EXPECT_EQ(stats.GetCurrentGameStats().m_GameType, gunner);
    EXPECT_NE(stats.GetCurrentGameStats().m_StartTime, 0);
    EXPECT_TRUE(playfield.m_Game.m_IsTailGunner);
    EXPECT_EQ(playfield.m_Game.m_MaxPlayers, 2u);
    EXPECT_FALSE(playfield.m_Game.m_EachPlayerHasOwnScore);
    // This game type unlocks nothing: the completed round is not recorded.
    playfield.m_RoundIndex = 0;
    playfield.RecordRoundCompletion();
    EXPECT_FALSE(link.IsRoundCompleted(0));

    // After a two-mice game, a game for one (the main menu's Start leaves one mouse) is the quest, not the last
    // game's mode; a restart starts a new game the same way. After a competitive game likewise.
    for (int lastMode : {gunner, versus}) {
        mice.SetPlayerCount(2);
        player->m_LastSelectedGameType = lastMode;
        link.OnNewGame();
        EXPECT_EQ(playfield.m_Game.m_GameType, lastMode);
        mice.SetPlayerCount(1);
        for (int start = 0; start < 2; ++start) {
            link.OnNewGame();
            EXPECT_EQ(stats.GetCurrentGameStats().m_GameType, quest) << lastMode << " " << start;
            EXPECT_EQ(player->m_LastSelectedGameType, quest);
            EXPECT_EQ(playfield.m_Game.m_GameType, quest);
            EXPECT_FALSE(playfield.m_Game.m_IsTailGunner);
            EXPECT_FALSE(playfield.m_Game.m_EachPlayerHasOwnScore);
            EXPECT_EQ(playfield.m_Game.m_MaxPlayers, 1u);
        }
    }

    // A resumed game is played in the mode it was suspended in.
    stats.GetCurrentGameStats().m_GameType = versus;
    link.OnGameResumed();
    EXPECT_EQ(playfield.m_Game.m_GameType, versus);
    EXPECT_TRUE(playfield.m_Game.m_EachPlayerHasOwnScore);
}

TEST_F(StatsProgressLinkTest, AnAbandonedGameEndsTheStreaksOfTheCurrentPlayer) {
    PutUserMadeSet("Planet", 2);
    DeclareLists();
    Select("Planet");
    CAchievementWorkVariables* counters = GetCurrentPlayerAchievementWorkVariables();
    ASSERT_NE(counters, nullptr);
    counters->m_ConsecutiveNonEasyLevelsBeatTotal = 12;
    counters->m_ConsecutiveLevelsWithoutPowerUps = 9;
    counters->m_PowerupsCaught = 4;
    GetProgressLink().OnGameAbandoned();
    EXPECT_EQ(counters->m_ConsecutiveNonEasyLevelsBeatTotal, 0u);
    EXPECT_EQ(counters->m_ConsecutiveLevelsWithoutPowerUps, 0u);
    EXPECT_EQ(counters->m_PowerupsCaught, 4u);
}

TEST_F(StatsProgressLinkTest, ASuspendedGameIsHandedToThePlayfieldOnceWithItsPointsRoundAndBalls) {
    PutUserMadeSet("Planet", 8);
    DeclareLists();
    Select("Planet");
    CStats& stats = CStats::GetInstance();
    CProgressLink& link = GetProgressLink();
    CCurrentGameRecord game;
    int32_t round = -1;
    uint32_t balls = 0;
    EXPECT_FALSE(link.TakeSuspendedGame(game, round, balls));

    CGameStats& current = stats.GetCurrentGameStats();
    current.m_PointsScored = 3146;
    current.m_StartingRoundNumber = 2;
    current.m_BallsLost = 1;
    current.m_CoinsCollected = 6;
    stats.RefreshWorkingSuspendedGame(3);
    stats.SuspendGame(5, 3);
    current.m_PointsScored = 0;
    ASSERT_TRUE(link.TakeSuspendedGame(game, round, balls));
    EXPECT_EQ(round, 5);
    EXPECT_EQ(balls, 3u);
    EXPECT_EQ(game.m_PointsScored, 3146);
    EXPECT_EQ(game.m_StartingRound, 2);
    EXPECT_EQ(game.m_EndingRound, 5);
    EXPECT_EQ(game.m_BallsLost, 1u);
    EXPECT_EQ(game.m_CoinsCollected, 6u);
    EXPECT_EQ(current.m_PointsScored, 3146u);
    // The profile forgot it, on disk too.
    EXPECT_FALSE(link.TakeSuspendedGame(game, round, balls));
    CStats::DiscardInstance();
    EXPECT_EQ(CStats::GetInstance().GetCurrentRoundSetStats()->m_SuspendedGame, nullptr);
}

// Data without round sets, and data whose sets lack the default one while the player chose none: asking the
// statistics for the selected set would be a fatal data error, so the shared round list is played.
TEST_F(StatsProgressLinkTest, WithoutAPlayableRoundSetTheSharedRoundListIsPlayedAndNoRoundSetRecordIsMade) {
    for (const bool otherSet : {false, true}) {
        SCOPED_TRACE(otherSet ? "a set other than the default" : "no sets");
        std::filesystem::remove(Path("Data/Resources/Caromble Emberwastes Standard.CarombleZ"));
        if (otherSet)
            PutUserMadeSet("Planet", 2);
        DeclareLists();
        ASSERT_EQ(GetRoundSetList().GetCount(), otherSet ? 1 : 0);
        CStats::DiscardInstance();
        std::filesystem::remove(Path("Stats.dat"));
        EXPECT_EQ(CStatsProgressLink::GetPlayableRoundSet(), nullptr);
        CProgressLink& link = GetProgressLink();
        EXPECT_EQ(link.GetRoundCount(), GetRoundList().GetCount());
        EXPECT_FALSE(link.IsRoundSetInQuest());
        EXPECT_EQ(link.CountRingsFound(0), 0);
        CPlayfield playfield;
        link.OnNewGame();
        playfield.AddScore(-1, 300);
        link.MarkRoundCompleted(0);
        link.SetRingFound(0, 1);
        link.RecordFinishedGame();

        CStats::DiscardInstance();
        CStats& stats = CStats::GetInstance();
        EXPECT_EQ(stats.GetCurrentPlayer()->GetRoundSetStatsCount(), 0);
        EXPECT_EQ(stats.m_AllPlayersTotals.m_PointsScored, 300u);
        EXPECT_EQ(stats.m_AllPlayersTotals.m_GamesFinished, 1u);
    }
}

TEST_F(StatsProgressLinkTest, AChosenSetThatCannotBeLoadedIsNotPlayedWhenTheDefaultSetIsMissing) {
    std::filesystem::remove(Path("Data/Resources/Caromble Emberwastes Standard.CarombleZ"));
    PutResource("Broken.CarombleZ", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n");
    DeclareLists();
    Select("Broken");
    EXPECT_EQ(CStatsProgressLink::GetPlayableRoundSet(), nullptr);
    EXPECT_EQ(GetProgressLink().GetRoundCount(), GetRoundList().GetCount());
}

} // namespace

namespace {

TEST_F(StatsProgressLinkTest, TheBrickLayerTakesEffectLevelsFromTheRoundSetNamedBrickLayerEffects) {
    PutResource("Brick Layer Effects.CarombleZ", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n"
                                                 "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t}\r\n"
                                                 "\t\tRound=CTestLevel\r\n\t\t{\r\n\t\t}\r\n"
                                                 "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
    DeclareLists();
    InstallBrickLayerEffectSources(true);
    CBrickLayerServices& services = GetBrickLayerServices();
    ASSERT_NE(services.m_GetEffectCount, nullptr);
    EXPECT_EQ(services.m_GetEffectCount(kEffectsRoundSet), 3);
    EXPECT_NE(services.m_GetEffect(kEffectsRoundSet, 0), nullptr);
    // A round that is not a level is no effect; neither is an index out of range.
    EXPECT_EQ(services.m_GetEffect(kEffectsRoundSet, 1), nullptr);
    EXPECT_NE(services.m_GetEffect(kEffectsRoundSet, 2), nullptr);
    EXPECT_EQ(services.m_GetEffect(kEffectsRoundSet, 3), nullptr);
    EXPECT_EQ(services.m_GetEffect(kEffectsRoundSet, -1), nullptr);
    // The default set has no effect list of its own.
    EXPECT_EQ(services.m_GetEffectCount(kEffectsOfSelectedRoundSet), 0);
    EXPECT_EQ(services.m_GetEffect(kEffectsOfSelectedRoundSet, 0), nullptr);
    InstallBrickLayerEffectSources(false);
    EXPECT_EQ(services.m_GetEffectCount, nullptr);
    EXPECT_EQ(services.m_GetEffect, nullptr);
}

} // namespace

// A round of a set of the maker's own lives in the set's file: the round in play may be saved, and saving it writes
// the set, so that its thumbnail and test records reach the file the set is shared with.
TEST_F(StatsProgressLinkTest, ARoundOfAMakersSetIsSavedInTheSetsFile) {
    Put("Plain Text Roundsets.txt", "");
    ResetPlainTextRoundSetDecision();
    Put("Rounds/Own.CarombleZ", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n"
                                "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
    DeclareLists();
    Select("Own");
    CPlayfield playfield;
    GetProgressLink().OnNewGame();
    playfield.m_RoundIndex = 0;
    CBrickLayout* round = playfield.GetCurrentRound();
    ASSERT_NE(round, nullptr);
    EXPECT_TRUE(round->CanSaveCurrentRound());
    const uint8_t picture[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x7B, 0x7D};
    round->SetCompressedThumbnail(picture, sizeof(picture));
    EXPECT_TRUE(round->SaveIfCurrentRound());
    const std::string text = Get("Rounds/Own.CarombleZ");
    EXPECT_EQ(text.rfind("CRoundSetUserMade", 0), 0u) << text;
    EXPECT_NE(text.find("Compressed Thumbnail=6 bytes"), std::string::npos) << text;
    ResetPlainTextRoundSetDecision();
}

TEST_F(StatsProgressLinkTest, EachFinishedLevelBecomesTheSetsLastGamePlayed) {
    PutUserMadeSet("Planet", 3);
    DeclareLists();
    Select("Planet");
    GetProgressHooks().m_GetPlayfieldBalls = [] { return 3u; };
    CPlayfield playfield;
    GetProgressLink().OnNewGame();
    playfield.m_RoundIndex = 1;
    playfield.m_SpareBalls = 3;
    playfield.AddScore(-1, 700);
    GetProgressLink().RecordLastGamePlayed(playfield.m_SpareBalls);
    const CGameStats& last = CStats::GetInstance().GetCurrentRoundSetStats()->m_LastGamePlayed;
    EXPECT_EQ(last.m_PointsScored, 700u);
    EXPECT_EQ(last.m_NumLivesLeft, 3u);
    EXPECT_EQ(last.m_EndingRoundNumber, 1u);
}

TEST_F(StatsProgressLinkTest, RingsFoundAreRememberedForTheRoundAndCompleteTheSelectedRoundSet) {
    PutUserMadeSet("Planet", 2, "No Rings here");
    DeclareLists();
    Select("Planet");
    CProgressLink& link = GetProgressLink();
    CPlayfield playfield;
    link.OnNewGame();
    EXPECT_FALSE(link.WasRingFound(1, 4));
    link.SetRingFound(1, 4);
    EXPECT_TRUE(link.WasRingFound(1, 4));
    EXPECT_FALSE(link.WasRingFound(0, 4));
    EXPECT_FALSE(link.AreAllRingsFoundInSelectedRoundSet());
    for (int ring = 1; ring <= 5; ++ring)
        link.SetRingFound(1, ring);
    // Round 0 holds no rings: the set is complete without it.
    EXPECT_TRUE(link.AreAllRingsFoundInSelectedRoundSet());

    const uint32_t experience = GetCurrentPlayerExperiencePoints();
    link.AddRingExperience();
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), experience + 1);
    playfield.m_Game.m_CoinsCollected = 3;
    link.OnLevelCompleted();
    EXPECT_EQ(CStats::GetInstance().GetCurrentGameStats().m_CoinsCollected, 3u);

    // The generic completion page names the round set and its ring total.
    CTextSubstitutionList substitutions;
    link.ShowRingGameCompleted(false, substitutions);
    EXPECT_STREQ(link.m_LastSplash.GetText(), "Completed Ring Generic");
    EXPECT_STREQ(substitutions.Apply(CJString("%s[TotalRings]")).GetText(), "5");
}
