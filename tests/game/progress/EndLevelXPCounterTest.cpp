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
#include "game/progress/Stats.h"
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

TEST_F(EndLevelXPCounterTest, TheTotalIsTheRingsOfThePlayWithTheFirstTimeBonuses) {
    struct Case {
        bool completed, completedBefore, allNow, allBefore;
        int rings;
        uint32_t total;
    };
    for (const Case& c : {Case{true, false, true, false, 3, 13}, Case{true, true, true, true, 2, 2},
                          Case{true, false, false, false, 0, 5}, Case{true, true, true, false, 1, 6},
                          Case{false, false, false, false, 4, 4}}) {
        CEndLevelXPCounter counter;
        counter.m_LevelCompleted = c.completed;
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
    for (const Case& c : {Case{99, "1", "1"}, Case{100, "2", "150"}, Case{250, "3", "Finished"},
                          Case{1000, "3", "Finished"}}) {
        SetPoints(c.points);
        EXPECT_EQ(Text(counter, "%d[RankNumber]"), c.number) << c.points;
        EXPECT_EQ(Text(counter, "%d[GoldRingsNeededForNextRank]"), c.needed) << c.points;
    }
}

} // namespace
