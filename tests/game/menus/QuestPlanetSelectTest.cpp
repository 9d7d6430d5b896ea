// The rules of the quest and planet select screens: the badges of the main quest and of the second episode (the
// episode's lock), how each planet's button looks (unlocked by the number of completed planets, playable while
// locked for a game type that allows it, revealed and check-marked once per player, the ring coin), the row of
// planet buttons, the share of rounds played, and the two timers of the celebration; then the two screens built
// from their pages: the quest buttons in order, the locked episode refused with its box and opened once the main
// quest is done, and the planet select's celebration with its back button held until the rebuild.
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "engine/ui/ScreenWindow.h"
#include "game/menus/PlanetSelectWindow.h"
#include "game/menus/QuestSelectWindow.h"
#include "game/progress/GameType.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/progress/ProgressFixture.h"

#include <gtest/gtest.h>

namespace {

// A quest file whose planets play the sets named, each unlocking after the given number of planets.
std::string QuestFile(const std::vector<std::pair<std::string, int>>& planets, const std::string& extra = "") {
    // Lines end in CRLF and nesting is shown with tabs; extra goes in before the Planets array, so
    // it holds quest-level fields.
    std::string text = "CQuest\r\n{\r\n" + extra + "\tPlanets=Array\r\n\t{\r\n";
    // Each planet is a CPlanetInfo naming its round set and how many completed planets it needs
    // before it unlocks.
    for (const auto& [set, unlock] : planets)
        text += "\t\tPlanet=CPlanetInfo\r\n\t\t{\r\n\t\t\tRound Set=" + set +
                "\r\n\t\t\tUnlock After Completing=" + std::to_string(unlock) + "\r\n\t\t}\r\n";
    return text + "\t}\r\n}\r\n";
}

// The current player's record for the named set.
CPlayerStatsForRoundSet* Record(const char* set) {
    return CStats::GetInstance().GetCurrentPlayer()->GetStatsForRoundSetNamed(set);
}

void Complete(const char* set) {
    // Every set made in SetUp has two rounds, so 2 completed rounds means the whole set is done.
    Record(set)->m_NumberOfRoundsCompleted = 2;
}

void FindEveryRing(const char* set) {
    // Rings 1 to 5 in both rounds; a single round is not enough, as the coin test shows.
    for (uint32_t round = 0; round < 2; ++round)
        for (uint32_t ring = 1; ring <= 5; ++ring)
            Record(set)->SetRingFound(round, ring, true, 0);
}

class QuestPlanetSelectTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        for (const char* set : {"P1", "P2", "P3", "E1", "Empty"})
            PutUserMadeSet(set, set[0] == 'E' && set[1] == 'm' ? 0 : 2);
        PutResource("Caromble Zenthari.Quest.txt",
                    QuestFile({{"P1", 0}, {"P2", 1}, {"P3", 2}}, "\tNumber Of Playable Locked Planets=2\r\n"));
        PutResource("Episode 2.Quest.txt", QuestFile({{"E1", 0}}));
        PutResource("Side.Quest.txt", QuestFile({{"Empty", 0}}));
        // The flag makes Free Play a game type that may play the quest's locked planets.
        PutGameType("Free Play", true);
        DeclareLists();
    }
    static int QuestIndex(const char* name) { return GetQuestArray().Find(name); }
    // Dereferences the array entry found by name, so the main quest must have been declared.
    static CQuest& Main() { return *GetQuestArray().GetAt(QuestIndex("Caromble Zenthari")); }
};

} // namespace

TEST_F(QuestPlanetSelectTest, OnlyTheMainQuestAndTheSecondEpisodeCarryBadgesAndTheEpisodeWaitsForTheMainQuest) {
    struct Expected {
        bool m_Locked, m_Completed, m_AllRings;
    };
    auto check = [](const char* quest, Expected expected, const char* when) {
        const CQuestBadges badges = GetQuestBadges(QuestIndex(quest));
        EXPECT_EQ(badges.m_Locked, expected.m_Locked) << quest << ", " << when;
        EXPECT_EQ(badges.m_Completed, expected.m_Completed) << quest << ", " << when;
        EXPECT_EQ(badges.m_AllRings, expected.m_AllRings) << quest << ", " << when;
    };
    check("Caromble Zenthari", {false, false, false}, "at first");
    check("Episode 2", {true, false, false}, "at first");
    // The side quest is fully done with every ring found, yet it still shows no badge because of
    // its name.
    FindEveryRing("Empty");
    Complete("Empty");
    check("Side", {false, false, false}, "a quest of neither name");
    Complete("P1");
    Complete("P2");
    // The episode stays locked until all three of the main quest's planets are done.
    check("Episode 2", {true, false, false}, "two of three planets done");
    Complete("P3");
    check("Caromble Zenthari", {false, true, false}, "the main quest done");
    check("Episode 2", {false, false, false}, "the main quest done");
    for (const char* set : {"P1", "P2", "P3"})
        FindEveryRing(set);
    check("Caromble Zenthari", {false, true, true}, "every ring found");
    Complete("E1");
    FindEveryRing("E1");
    check("Episode 2", {false, true, true}, "the episode done");
}

TEST_F(QuestPlanetSelectTest, PlanetsUnlockByTheCountOfCompletedPlanetsAndAGameTypeMayPlayTheFirstLockedOnes) {
    struct Expected {
        bool m_Chooseable, m_ShowsPlanet;
    };
    auto check = [](int planet, Expected expected, const char* when) {
        const CPlanetButtonLook look = DecidePlanetButton(Main(), planet);
        EXPECT_EQ(look.m_Chooseable, expected.m_Chooseable) << "planet " << planet << ", " << when;
        EXPECT_EQ(look.m_ShowsPlanet, expected.m_ShowsPlanet) << "planet " << planet << ", " << when;
        EXPECT_FALSE(look.m_Reveal) << "planet " << planet << ", " << when;
    };
    check(0, {true, true}, "the first planet is always open");
    check(1, {false, false}, "nothing completed");
    check(2, {false, false}, "nothing completed");
    CStats::GetInstance().GetCurrentPlayer()->m_LastSelectedGameType = GetGameTypeArray().Find("Free Play");
    // Under Free Play the quest's value of 2 opens planet 1 for play but leaves planet 2 shut.
    check(1, {true, true}, "a game type that plays two locked planets");
    check(2, {false, false}, "the third is beyond the quest's two");
    // Back to the Quest game type, so only completion counts from here on.
    CStats::GetInstance().GetCurrentPlayer()->m_LastSelectedGameType = GetGameTypeArray().Find("Quest");
    // One completed planet meets planet 1's unlock count of 1 but not planet 2's count of 2.
    Complete("P3"); // which planet was completed does not matter, only how many
    EXPECT_TRUE(Main().IsPlanetUnlocked(1));
    EXPECT_FALSE(Main().IsPlanetUnlocked(2));
}

TEST_F(QuestPlanetSelectTest, ANewlyUnlockedPlanetIsRevealedAndANewlyCompletedOneCheckMarkedOncePerPlayer) {
    Complete("P1");
    // Deciding a look also updates the player's records: P1 is marked as check-marked and P2 as
    // revealed, so each celebration is given only once.
    const CPlanetButtonLook first = DecidePlanetButton(Main(), 0);
    EXPECT_TRUE(first.m_CheckMarkLater);
    EXPECT_FALSE(first.m_CheckMark);
    EXPECT_FALSE(first.m_Reveal) << "the first planet is never revealed";
    const CPlanetButtonLook unlocked = DecidePlanetButton(Main(), 1);
    EXPECT_TRUE(unlocked.m_Chooseable);
    EXPECT_TRUE(unlocked.m_Reveal);
    // On the first look the newly unlocked planet still shows its locked picture, although it is
    // chooseable and set to be revealed.
    EXPECT_FALSE(unlocked.m_ShowsPlanet) << "the locked picture until the celebration builds the screen again";
    EXPECT_TRUE(Record("P2")->m_HasBeenRevealed);
    EXPECT_TRUE(Record("P1")->m_HasBeenCheckMarked);

    // The flags set by the first pass now give an immediate check mark and a shown planet.
    const CPlanetButtonLook again = DecidePlanetButton(Main(), 0);
    EXPECT_FALSE(again.m_CheckMarkLater);
    EXPECT_TRUE(again.m_CheckMark);
    const CPlanetButtonLook shown = DecidePlanetButton(Main(), 1);
    EXPECT_FALSE(shown.m_Reveal);
    EXPECT_TRUE(shown.m_ShowsPlanet);
    EXPECT_FALSE(DecidePlanetButton(Main(), 2).m_Reveal) << "still locked";
}

TEST_F(QuestPlanetSelectTest, TheCoinNeedsEveryRingOfEveryRound) {
    EXPECT_FALSE(DecidePlanetButton(Main(), 0).m_Coin);
    for (uint32_t ring = 1; ring <= 5; ++ring)
        Record("P1")->SetRingFound(0, ring, true, 0);
    EXPECT_FALSE(DecidePlanetButton(Main(), 0).m_Coin) << "one round of two";
    FindEveryRing("P1");
    EXPECT_TRUE(DecidePlanetButton(Main(), 0).m_Coin);
    const int side = QuestIndex("Side");
    // Side's only planet plays "Empty", which has no rounds, and such a set never earns the coin.
    EXPECT_FALSE(DecidePlanetButton(*GetQuestArray().GetAt(side), 0).m_Coin) << "a set without rounds";
    // An index past the quest's three planets is not chooseable.
    EXPECT_FALSE(DecidePlanetButton(Main(), 7).m_Chooseable) << "no such planet";
}

TEST(PlanetSelectRow, TheButtonsStandAFifthOfAWidthApartCentredOnTheMarker) {
    const struct {
        int m_Width, m_Count, m_Index, m_X;
    } cases[] = {{100, 3, 0, 150}, {100, 3, 1, 270}, {100, 3, 2, 390}, {100, 1, 0, 270}, {80, 2, 1, 328}};
    for (const auto& c : cases)
        EXPECT_EQ(PlanetButtonX(320, c.m_Width, c.m_Count, c.m_Index), c.m_X)
            << c.m_Count << " buttons of " << c.m_Width << ", button " << c.m_Index;
}

TEST(PlanetSelectTexts, ThePercentPlayedRoundsToNearestAndASetWithoutRoundsShowsZero) {
    const struct {
        uint32_t m_Played, m_Total;
        int32_t m_Percent;
    } cases[] = {{0, 0, 0}, {3, 0, 0}, {0, 12, 0}, {1, 12, 8}, {1, 8, 13}, {6, 12, 50}, {11, 12, 92}, {12, 12, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(PercentPlayed(c.m_Played, c.m_Total), c.m_Percent) << c.m_Played << " of " << c.m_Total;
}

TEST(PlanetCelebration, TheCheckMarkComesAfterItsDelayWithTheBackButtonDisabledMeanwhile) {
    CPlanetCelebration celebration;
    EXPECT_TRUE(celebration.IsIdle());
    celebration.StartCheckMark(1.0f);
    EXPECT_TRUE(celebration.IsBackDisabled());
    // Update takes the elapsed time and the unlock delay; after 0.5 of the 1.0 second delay
    // nothing has fired.
    CPlanetCelebration::CSteps steps = celebration.Update(0.5f, 2.0f);
    EXPECT_FALSE(steps.m_ShowCheckMark);
    EXPECT_TRUE(celebration.IsBackDisabled());
    steps = celebration.Update(0.5f, 2.0f);
    // At 1.0 seconds in total the check mark fires, and with no reveal pending the back button is
    // enabled again.
    EXPECT_TRUE(steps.m_ShowCheckMark);
    EXPECT_FALSE(steps.m_Reveal);
    EXPECT_FALSE(celebration.IsBackDisabled());
    EXPECT_TRUE(celebration.IsIdle());
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(celebration.Update(1.0f, 2.0f).m_ShowCheckMark) << "once only";
}

TEST(PlanetCelebration, ARevealFollowsTheCheckMarkAfterTheUnlockDelayAndOnlyThen) {
    CPlanetCelebration celebration;
    celebration.SetRevealPending();
    for (int i = 0; i < 5; ++i) {
        const CPlanetCelebration::CSteps steps = celebration.Update(1.0f, 0.5f);
        // A pending reveal waits for a check mark, so time alone never starts it.
        EXPECT_FALSE(steps.m_ShowCheckMark || steps.m_Reveal) << "no check mark, no celebration";
    }
    celebration.StartCheckMark(0.25f);
    // The check mark fires, and the unlock timer starts at 0.75 and loses this same 0.25, leaving
    // 0.5.
    CPlanetCelebration::CSteps steps = celebration.Update(0.25f, 0.75f);
    EXPECT_TRUE(steps.m_ShowCheckMark);
    EXPECT_FALSE(steps.m_Reveal);
    EXPECT_FALSE(celebration.m_RevealPending);
    EXPECT_TRUE(celebration.IsBackDisabled()) << "until the rebuild";
    EXPECT_FALSE(celebration.Update(0.25f, 0.75f).m_Reveal);
    // Two more steps of 0.25 bring the unlock timer to zero, and the reveal fires, which also
    // enables back again.
    steps = celebration.Update(0.25f, 0.75f);
    EXPECT_TRUE(steps.m_Reveal);
    EXPECT_FALSE(steps.m_ShowCheckMark);
    EXPECT_TRUE(celebration.IsIdle());
}

TEST(PlanetCelebration, ADelayOfZeroFiresAtTheNextUpdate) {
    CPlanetCelebration celebration;
    celebration.SetRevealPending();
    celebration.StartCheckMark(0.0f);
    EXPECT_FALSE(celebration.IsIdle());
    // Both delays are zero, so one frame's Update fires the check mark and then the reveal.
    const CPlanetCelebration::CSteps steps = celebration.Update(1.0f / 60.0f, 0.0f);
    EXPECT_TRUE(steps.m_ShowCheckMark);
    EXPECT_TRUE(steps.m_Reveal) << "the unlock timer counts down in the same update";
    EXPECT_TRUE(celebration.IsIdle());
}

namespace {

// The pages of the two screens with the buttons and markers they are built from (no pictures).
std::string Button(const char* id, const char* position, const char* size) {
    // One CFrameOverlayButton entry, with its ID and its position and size given as x,y and w,h.
    return std::string("\t\tArray Item=CFrameOverlayButton\r\n\t\t{\r\n\t\t\tID=") + id +
           "\r\n\t\t\tPosition=" + position + "\r\n\t\t\tSize=" + size + "\r\n\t\t}\r\n";
}

std::string Page(const std::string& items) {
    // The buttons are placed in the page's Text Overlays array, followed by a Corner marker that
    // reaches 600,440, the size the quest window is checked to have below.
    return "CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n" + items +
           "\t\tArray Item=CFrameOverlayPositionMarker\r\n\t\t{\r\n\t\t\tID=Corner\r\n\t\t\tPosition=580,420\r\n"
           "\t\t\tSize=20,20\r\n\t\t}\r\n\t}\r\n}\r\n";
}

class SelectScreenTest : public QuestPlanetSelectTest {
protected:
    void SetUp() override {
        QuestPlanetSelectTest::SetUp();
        // Colours, bit depth, toolkit state, font and overlay toolkit are set up before the pages
        // are declared and any window is built from them.
        InitColorTables();
        SetGameBitDepth(32);
        CJWindow::ResetToolkitState();
        CJWindow::SetDefaultFont(GetUiTestFont());
        InstallFrameOverlayToolkit();
        PutResource("Quest Select.FOO", Page(Button("Quest", "20,64", "330,64") + Button("Back", "20,386", "100,30") +
                                             Button("changeplayer", "440,386", "140,30")));
        PutResource("Planet Select.FOO", Page(Button("Planet", "320,60", "80,80") + Button("Back", "20,416", "100,30") +
                                              Button("Stats", "500,416", "120,30")));
        GetFrameOverlayOptionsList().DeclareNamed("Frame Overlay Options", "Resources");
        DeclareLists();
        // An 800x600 frame at 32 bits for the root screen to draw into.
        m_Frame.AllocateAndBuildRows(800, 600, 32);
        m_Root = new CScreenWindow(&m_Frame, GetUiTestFont());
    }
    void TearDown() override {
        // The root and its windows are deleted before the toolkit state is reset and the resources
        // are removed.
        delete m_Root;
        CJWindow::ResetToolkitState();
        QuestPlanetSelectTest::TearDown();
    }
    // Null when the front child is of another type.
    template <typename T> T* Front() const { return dynamic_cast<T*>(m_Root->GetFrontChild()); }

    CFrame m_Frame;
    CScreenWindow* m_Root = nullptr;
};

} // namespace

TEST_F(SelectScreenTest, TheQuestsStackDownAFifthOfAButtonApartAndTheLockedEpisodeIsRefusedUntilTheMainQuestIsDone) {
    SetSelectedQuestIndex(QuestIndex("Caromble Zenthari"));
    auto* quests = new CQuestSelectWindow(m_Root);
    m_Root->ShowModal(quests, kPlaceCentered);
    EXPECT_EQ(quests->GetWidth(), 600);
    EXPECT_EQ(quests->GetHeight(), 440);
    const auto& buttons = quests->GetQuestButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].first, static_cast<unsigned>(QuestIndex("Caromble Zenthari")));
    EXPECT_EQ(buttons[1].first, static_cast<unsigned>(QuestIndex("Episode 2")));
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i].second->GetRect().top, 64 + static_cast<int>(i) * (64 + 12));
    EXPECT_TRUE(buttons[0].second->IsActive()) << "the selected quest's button";

    buttons[1].second->Click();
    auto* box = Front<CJMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->GetText().GetText(), "Quest Locked");
    // The index changes before the lock is checked and the box is shown.
    EXPECT_EQ(GetSelectedQuestIndex(), QuestIndex("Episode 2")) << "already chosen when the box shows";
    box->Close();
    EXPECT_EQ(Front<CQuestSelectWindow>(), quests);

    for (const char* set : {"P1", "P2", "P3"})
        Complete(set);
    buttons[1].second->Click();
    auto* planets = Front<CPlanetSelectWindow>();
    ASSERT_NE(planets, nullptr) << "the episode opens its planets once the main quest is done";
    // The planet window is opened with the quest window as the menu to go back to.
    EXPECT_EQ(planets->GetPreviousMenu(), quests);
    // The episode has one planet, E1.
    EXPECT_EQ(planets->GetPlanetButtons().size(), 1u);
    planets->Close();
    EXPECT_EQ(Front<CQuestSelectWindow>(), quests) << "Back unwinds to the quests";

    // Another player, whose selected quest is the episode: the screen is built again for that player.
    auto* other = new CPlayerStats;
    other->SetDefaults();
    other->m_Name = "Other";
    other->m_QuestSelected = QuestIndex("Episode 2");
    CStats::GetInstance().AddPlayer(other);
    // The rebuild shows the episode's button active and the episode locked again, so it read the
    // added player's record.
    quests->OnPlayerChanged();
    const auto& rebuilt = quests->GetQuestButtons();
    ASSERT_EQ(rebuilt.size(), 3u);
    EXPECT_TRUE(rebuilt[1].second->IsActive()) << "the new player's quest";
    EXPECT_TRUE(GetQuestBadges(QuestIndex("Episode 2")).m_Locked) << "the new player has finished nothing";
    EXPECT_NE(quests->GetCancelButton(), nullptr);
    // There is a cancel button, so the window handles the key.
    EXPECT_TRUE(quests->KeyPressed(27));
}

TEST_F(SelectScreenTest, ANewlyCompletedPlanetIsMarkedAfterItsDelayThenTheScreenIsBuiltAgainWithThePlanetItUnlocked) {
    SetSelectedQuestIndex(QuestIndex("Caromble Zenthari"));
    Complete("P1");
    // No previous menu, and added as a plain child rather than shown modal.
    auto* planets = new CPlanetSelectWindow(nullptr);
    m_Root->AddChild(planets, kPlaceCentered);
    const std::vector<CJButton*> before = planets->GetPlanetButtons();
    ASSERT_EQ(before.size(), 3u);
    // The planet buttons are 80 wide and so 96 apart; the row of three is 96*3 - 16 = 272 wide,
    // and its left edge is 320 - 136 = 184.
    EXPECT_EQ(before[0]->GetRect().left, 320 - (96 * 3 - 16) / 2);
    EXPECT_EQ(before[2]->GetRect().left, 320 - (96 * 3 - 16) / 2 + 2 * 96);
    EXPECT_NE(planets->GetStatsButton(), nullptr) << "the completed first planet is highlighted";
    // Building the screen already marked the records, so a second window has nothing left to
    // celebrate.
    EXPECT_TRUE(Record("P2")->m_HasBeenRevealed);
    EXPECT_TRUE(Record("P1")->m_HasBeenCheckMarked);

    // The default layout waits 1 second for the check mark and 1 more for the rebuild.
    planets->Update(0.5f);
    EXPECT_FALSE(planets->GetBackButton()->IsEnabled());
    // At 1.1 seconds the check mark has fired; the unlock timer started at 1.0 and has 0.9 left.
    planets->Update(0.6f);
    EXPECT_FALSE(planets->GetCelebration().m_RevealPending);
    EXPECT_FALSE(planets->GetBackButton()->IsEnabled()) << "until the rebuild";
    EXPECT_EQ(planets->GetPlanetButtons(), before);
    // This step uses up the unlock timer, so the reveal rebuilds the buttons and enables back.
    planets->Update(1.0f);
    EXPECT_NE(planets->GetPlanetButtons(), before) << "built again";
    EXPECT_TRUE(planets->GetBackButton()->IsEnabled());
    EXPECT_TRUE(planets->GetCelebration().IsIdle());

    // A second visit celebrates nothing.
    planets->Close();
    auto* again = new CPlanetSelectWindow(nullptr);
    m_Root->AddChild(again, kPlaceCentered);
    // The marks were stored during the first visit, so the new window starts idle with back
    // enabled.
    EXPECT_TRUE(again->GetCelebration().IsIdle());
    again->Update(0.1f);
    EXPECT_TRUE(again->GetBackButton()->IsEnabled());
}

namespace {

CIntPoint CentreOf(const CJWindow* window) {
    const CIntRect& rect = window->GetScreenRect();
    // Midpoint of the window's rectangle on screen, using integer division.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

} // namespace

TEST_F(SelectScreenTest, ThePointerGoingFromPlanetToPlanetShowsAndTakesAwayTheStatisticsButton) {
    SetSelectedQuestIndex(QuestIndex("Caromble Zenthari"));
    // Two planets done and the third open: its button is the last planet's, next to the statistics button.
    for (const char* set : {"P1", "P2"}) {
        Complete(set);
        Record(set)->m_HasBeenCheckMarked = true;
    }
    for (const char* set : {"P1", "P2", "P3"})
        Record(set)->m_HasBeenRevealed = true;
    // No planet of the quest holds the set played last: the buttons keep the order they were made in.
    auto* planets = new CPlanetSelectWindow(nullptr);
    m_Root->AddChild(planets, kPlaceCentered);
    const std::vector<CJButton*> buttons = planets->GetPlanetButtons();
    ASSERT_GE(buttons.size(), 2u);
    ASSERT_NE(planets->GetStatsButton(), nullptr);
    // The statistics button is taken away while the window walks its children for the pointer: it must outlive
    // that walk (the sanitizer build ends here otherwise).
    const auto countChildren = [planets] {
        // Walks the sibling chain from the front child and counts each window.
        int count = 0;
        for (CJWindow* child = planets->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
            ++count;
        return count;
    };
    const int children = countChildren();
    // Two passes show that the statistics button can be removed and made again more than once.
    for (int pass = 0; pass < 2; ++pass) {
        // The pointer rests on planet 0, which is completed, so the statistics button is shown.
        m_Root->MouseMove(CentreOf(buttons[0]), {1, 0}, nullptr);
        ASSERT_NE(planets->GetStatsButton(), nullptr);
        m_Root->MouseMove(CentreOf(buttons.back()), {1, 0}, nullptr);
        EXPECT_EQ(planets->GetStatsButton(), nullptr) << "the last planet is not completed";
        // A frame passes before the pointer moves back.
        m_Root->Update(1.0f / 60.0f);
        m_Root->MouseMove(CentreOf(buttons[0]), {-1, 0}, nullptr);
        ASSERT_NE(planets->GetStatsButton(), nullptr) << "the first planet is";
        m_Root->Update(1.0f / 60.0f);
    }
    EXPECT_EQ(countChildren(), children) << "no statistics button is left behind";
}
