// The end-of-level experience tally: the bonuses of a first completion and of rings all found the first time,
// the count that puts the points back one by one at its pace, leaving early (the screen going through black), and
// the rank texts of the display.
#include "game/play/EndLevelXPCounter.h"

#include "engine/files/FileListList.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/TimedCommandList.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

class EndLevelXPCounterTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        std::string ranks = "CRanks\r\n{\r\n\tRanks=Array\r\n\t{\r\n";
        for (const char* points : {"0", "100", "250"})
            ranks += std::string("\t\tRank=CRank\r\n\t\t{\r\n\t\t\tName=Rank") + points +
                     "\r\n\t\t\tExperience Points=" + points + "\r\n\t\t}\r\n";
        ranks += "\t}\r\n}\r\n";
        PutResource("General Objects/Ranks.Object.txt", ranks);
        CGeneralObjectArray& objects = GetGeneralObjectArray();
        if (GetFileListList().IndexOfArray(&objects) >= 0)
            CFileListList::Unregister(&objects);
        objects.Declare("General Objects", "Resources/General Objects", 0);
        GetTimedCommandList().DeleteAll();
    }
    void TearDown() override {
        GetTimedCommandList().DeleteAll();
        ProgressTest::TearDown();
    }

    static void SetPoints(uint32_t points) {
        AddExperiencePoints(-static_cast<int32_t>(GetCurrentPlayerExperiencePoints()));
        AddExperiencePoints(static_cast<int32_t>(points));
    }
    static std::string Text(const CEndLevelXPCounter& counter, const char* key) {
        CTextSubstitutionList substitutions;
        counter.AddTextSubstitutions(substitutions);
        return substitutions.Apply(CJString(key)).GetText();
    }
};

// A round without rings (an empty round of a new set) pays nothing for its first completion.
TEST_F(EndLevelXPCounterTest, TheTotalIsTheRingsOfThePlayWithTheFirstTimeBonuses) {
    struct Case {
        bool completed, completedBefore, allNow, allBefore;
        int rings;
        uint32_t total;
        bool holdsRings = true;
    };
    for (const Case& c : {Case{true, false, true, false, 3, 13}, Case{true, true, true, true, 2, 2},
                          Case{true, false, false, false, 0, 5}, Case{true, true, true, false, 1, 6},
                          Case{false, false, false, false, 4, 4}, Case{true, false, false, false, 0, 0, false}}) {
        CEndLevelXPCounter counter;
        counter.m_LevelCompleted = c.completed;
        counter.m_RoundHoldsRings = c.holdsRings;
        counter.m_CompletedBefore = c.completedBefore;
        counter.m_AllRingsNow = c.allNow;
        counter.m_AllRingsBefore = c.allBefore;
        counter.m_RingsCollected = c.rings;
        SetPoints(c.rings);
        counter.ComputeXP();
        EXPECT_EQ(counter.m_Total, c.total) << c.rings;
        // The bonuses are in the player's points with the rings, all of the total.
        EXPECT_EQ(GetCurrentPlayerExperiencePoints(), c.total) << c.rings;
    }
}

TEST_F(EndLevelXPCounterTest, TwelvePointsAreCountedBackIn3Point5PlusElevenTimes0Point75Seconds) {
    CPlayfield playfield;
    auto* counter = new CEndLevelXPCounter();
    counter->m_Total = 12;
    playfield.m_pShownXPCounter = counter;
    SetPoints(40);
    counter->StartCountingPoints();
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 28u);
    const int steps = static_cast<int>((3.5f + 11 * 0.75f) * 60.0f);
    for (int i = 0; i < steps - 2; ++i)
        GetTimedCommandList().Advance(1.0f / 60.0f);
    EXPECT_EQ(counter->m_Counted, 11u);
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 39u);
    for (int i = 0; i < 4; ++i)
        GetTimedCommandList().Advance(1.0f / 60.0f);
    EXPECT_EQ(counter->m_Counted, 12u);
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 40u);
    EXPECT_FALSE(GetTimedCommandList().IsNotEmpty());
    // Nothing is left to grant.
    playfield.FinishEndLevelXPTally();
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 40u);
}

TEST_F(EndLevelXPCounterTest, LeavingInTheMiddleGrantsThePointsNotYetCounted) {
    CPlayfield playfield;
    auto* counter = new CEndLevelXPCounter();
    counter->m_Total = 12;
    playfield.m_pShownXPCounter = counter;
    SetPoints(12);
    counter->StartCountingPoints();
    for (int i = 0; i < 306; ++i)
        GetTimedCommandList().Advance(1.0f / 60.0f);
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 3u);
    CScreenFrame& screen = GetScreenFrame();
    screen.UpdateBrightnessFade(10.0f);
    playfield.FinishEndLevelXPTally();
    EXPECT_EQ(playfield.m_pShownXPCounter, nullptr);
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 12u);
    // Leaving the tally takes the screen through black and brings it back in.
    EXPECT_EQ(screen.GetFadeState(), CScreenFrame::kFadingIn);
    screen.UpdateBrightnessFade(0.125f);
    EXPECT_FLOAT_EQ(screen.GetEffectiveBrightness(), 0.5f * screen.GetScreenBrightness());
    screen.UpdateBrightnessFade(10.0f);
    // The next point finds no counter shown and does nothing.
    for (int i = 0; i < 60; ++i)
        GetTimedCommandList().Advance(1.0f / 60.0f);
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 12u);
}

TEST_F(EndLevelXPCounterTest, RanksAt0And100And250GiveTheirNumbersAndWhatTheNextNeeds) {
    CEndLevelXPCounter counter;
    struct Case {
        uint32_t points;
        const char* number;
        const char* needed;
    };
    for (const Case& c :
         {Case{99, "1", "1"}, Case{100, "2", "150"}, Case{250, "3", "Finished"}, Case{1000, "3", "Finished"}}) {
        SetPoints(c.points);
        EXPECT_EQ(Text(counter, "%d[RankNumber]"), c.number) << c.points;
        EXPECT_EQ(Text(counter, "%d[GoldRingsNeededForNextRank]"), c.needed) << c.points;
    }
}

// A round of the maker's own set, every round of it open from its making, earns no points for its first completion
// (as when such sets counted every round completed); a set of rounds opened one by one does.
TEST_F(EndLevelXPCounterTest, AFirstCompletionInASetWithEveryRoundOpenEarnsNoCompletionPoints) {
    PutUserMadeSet("Open", 2);
    DeclareLists();
    InstallStatsProgressLink(true);
    CStats::GetInstance().SetSelectedRoundSetIndex(GetRoundSetList().Find("Open"));
    CPlayfield playfield;
    CPlayerStatsForRoundSet* record = CStats::GetInstance().GetCurrentRoundSetStats();
    for (const bool open : {true, false}) {
        record->m_AllRoundsOpen = open;
        CEndLevelXPCounter counter;
        counter.RememberStateBeforeRound(0);
        counter.m_LevelCompleted = true;
        counter.m_RoundHoldsRings = true;
        counter.ComputeXP();
        EXPECT_EQ(counter.m_CompletedBefore, open) << open;
        EXPECT_EQ(counter.m_CompletionPoints, open ? 0 : 5) << open;
    }
    InstallStatsProgressLink(false);
}

// The tally's five rings stand, once the count is over, as the score board's count of the level's rings, whatever
// the count itself comes to (the rings of the play with the bonuses of a first completion and of all five rings).
// Rows as seen: a round already completed with three rings collected (the board 3/5, the count 3); one with all
// five (the board 5/5, the count 10, no ring lit yet at its fourth point); a first completion; a replay that finds
// the last ring.
TEST_F(EndLevelXPCounterTest, AtTheEndOfTheCountTheTallyLightsAsManyRingsAsTheScoreBoardCounts) {
    PutUserMadeSet("Rings", 2);
    DeclareLists();
    InstallStatsProgressLink(true);
    CStats::GetInstance().SetSelectedRoundSetIndex(GetRoundSetList().Find("Rings"));
    CPlayfield playfield;
    struct Round {
        const char* name;
        int foundBefore, collected;
        bool completedBefore;
        uint32_t total;
        int board;
        uint32_t midCount;
        int litAtMidCount;
    };
    for (const Round& r : {Round{"rings 3 of a completed round", 0, 3, true, 3, 3, 1, 1},
                           Round{"all five of a completed round", 0, 5, true, 10, 5, 4, 0},
                           Round{"first completion", 0, 2, false, 7, 2, 6, 1},
                           Round{"the last ring of a replay", 4, 1, true, 6, 5, 3, 2}}) {
        SCOPED_TRACE(r.name);
        CPlayerStatsForRoundSet* record = CStats::GetInstance().GetCurrentRoundSetStats();
        for (uint32_t ring = 1; ring <= 5; ++ring)
            record->SetRingFound(0, ring, false, 0);
        record->m_NumberOfRoundsCompleted = 0;
        for (int ring = 1; ring <= r.foundBefore; ++ring)
            GetProgressLink().SetRingFound(0, ring);
        if (r.completedBefore)
            GetProgressLink().MarkRoundCompleted(0);
        CEndLevelXPCounter counter;
        counter.RememberStateBeforeRound(0);
        // The play: each new ring collected, then the level completed.
        for (int ring = r.foundBefore + 1; ring <= r.foundBefore + r.collected; ++ring) {
            GetProgressLink().SetRingFound(0, ring);
            ++counter.m_RingsCollected;
        }
        counter.m_AllRingsNow = GetProgressLink().CountRingsFound(0) == 5;
        counter.m_LevelCompleted = true;
        counter.m_RoundHoldsRings = true;
        counter.ComputeXP();
        const int board = GetProgressLink().CountRingsFound(0);
        EXPECT_EQ(board, r.board);
        EXPECT_EQ(counter.m_Total, r.total);
        const auto lit = [&counter] {
            int count = 0;
            for (const char* key :
                 {"%s[ShowRing1]", "%s[ShowRing2]", "%s[ShowRing3]", "%s[ShowRing4]", "%s[ShowRing5]"})
                count += Text(counter, key) == "1";
            return count;
        };
        counter.m_Counted = r.midCount;
        EXPECT_EQ(lit(), r.litAtMidCount);
        counter.m_Counted = counter.m_Total;
        EXPECT_EQ(lit(), board) << "the tally's rings against the board's";
        EXPECT_EQ(Text(counter, "%d[GoldRingsAwardedSoFar] of %d[GoldRingsCollected]"),
                  std::to_string(r.total) + " of " + std::to_string(r.total));
    }
    InstallStatsProgressLink(false);
}

} // namespace
