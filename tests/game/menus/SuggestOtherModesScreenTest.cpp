// The suggestion of the other modes: due once, after the configured round of the main quest's configured planet,
// never in a quest with fewer planets; Enter and Escape continue, "tryothermodes" leaves without continuing.
#include "game/menus/SuggestOtherModesScreen.h"

#include "engine/ui/JButton.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/game/menus/PageScreenFixture.h"

namespace {

class SuggestOtherModesTest : public PageScreenTest {
protected:
    // Two user-made sets of 12 rounds act as planets, and the suggestion and catalog pages give
    // the screens their buttons.
    void SetUp() override {
        PageScreenTest::SetUp();
        // The remembered suggestion set is forgotten on both sides of each test so none carries
        // over.
        ForgetSuggestOtherModesRoundSet();
        PutUserMadeSet("P1", 12);
        PutUserMadeSet("P2", 12);
        Page("SuggestOtherModes", {Button("continue", 200, 420), Button("tryothermodes", 420, 420)});
        // "tryothermodes" opens the catalog on its own page.
        Page("LevelSet Download Overlays",
             {Button("Play", 20, 552), Button("rate", 150, 552), Button("options", 280, 552),
              Button("update", 410, 552), Button("cancel", 660, 552), Button("ClearSearch", 436, 50)});
    }
    void TearDown() override {
        ForgetSuggestOtherModesRoundSet();
        PageScreenTest::TearDown();
    }
    // One Planet entry is written per set name, and DeclareLists loads the new quest.
    void PutMainQuest(std::initializer_list<const char*> sets) {
        std::string text = "CQuest\r\n{\r\n\tPlanets=Array\r\n\t{\r\n";
        for (const char* set : sets)
            text += std::string("\t\tPlanet=CPlanetInfo\r\n\t\t{\r\n\t\t\tRound Set=") + set + "\r\n\t\t}\r\n";
        PutResource(std::string(kMainQuestName) + ".Quest.txt", text + "\t}\r\n}\r\n");
        DeclareLists();
    }
    static void Select(const char* set) { SetSelectedRoundSetIndex(GetRoundSetList().Find(set)); }
};

// Round 9 of P1 is due; rounds 8 and 10, the second planet and an already-seen suggestion are not.
TEST_F(SuggestOtherModesTest, DueAfterTheTenthRoundOfTheFirstPlanetUntilSeen) {
    PutMainQuest({"P1", "P2"});
    const struct {
        const char* m_Set;
        int m_Round;
        bool m_Seen;
        bool m_Due;
    } cases[] = {
        {"P1", 9, false, true},  {"P1", 8, false, false}, {"P1", 10, false, false},
        {"P2", 9, false, false}, {"P1", 9, true, false},
    };
    for (const auto& c : cases) {
        Select(c.m_Set);
        CStats::GetInstance().GetCurrentPlayer()->m_HasSeenSuggestOtherModes = c.m_Seen;
        EXPECT_EQ(IsSuggestOtherModesDue(c.m_Round), c.m_Due) << c.m_Set << " round " << c.m_Round;
    }
}

TEST_F(SuggestOtherModesTest, AMainQuestWithFewerPlanetsNeverSuggests) {
    // A quest with no planets never makes the suggestion due, for all 12 rounds.
    PutMainQuest({});
    Select("P1");
    for (int round = 0; round < 12; ++round)
        EXPECT_FALSE(IsSuggestOtherModesDue(round));
}

TEST_F(SuggestOtherModesTest, WithoutTheScreenContinueRunsTheCommandOnce) {
    PutMainQuest({"P1"});
    Select("P1");
    // Round 9 of P1 is due, yet ContinueAfterLevel runs the command once and deletes it once.
    MakePlayfield(9, true);
    int runs = 0;
    int deleted = 0;
    ContinueAfterLevel(new CCountedCommand(&runs, &deleted));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deleted, 1);
}

TEST_F(SuggestOtherModesTest, EnterAndEscapeContinue) {
    // Keys 13 and 27 each run the command once, delete it, and close the screen after the next
    // update.
    for (int key : {13, 27}) {
        int runs = 0;
        int deleted = 0;
        auto* screen = AddToRoot(new CSuggestOtherModesScreen(nullptr, new CCountedCommand(&runs, &deleted)));
        EXPECT_TRUE(screen->IsModal());
        EXPECT_EQ(screen->GetWidth(), 800);
        ASSERT_NE(screen->GetContinueButton(), nullptr);
        EXPECT_TRUE(Key(key)) << key;
        EXPECT_EQ(runs, 1) << key;
        EXPECT_EQ(deleted, 1) << key;
        m_Root->Update(0.0f);
        EXPECT_FALSE(HasChild(m_Root, screen)) << key;
    }
}

// Trying other modes deletes the command without running it and closes the screen.
TEST_F(SuggestOtherModesTest, TryingOtherModesDropsTheContinuation) {
    int runs = 0;
    int deleted = 0;
    auto* screen = AddToRoot(new CSuggestOtherModesScreen(nullptr, new CCountedCommand(&runs, &deleted)));
    ASSERT_NE(screen->GetTryOtherModesButton(), nullptr);
    Click(screen->GetTryOtherModesButton());
    m_Root->Update(0.0f);
    EXPECT_FALSE(HasChild(m_Root, screen));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deleted, 1);
}

} // namespace
