// The ship and ball panel: the ships and balls unlocked by the pre-unlocked lists and the ranks reached, the
// between-levels buttons (none outside, no Stop after the last round), Continue ending the tally, Trophies opening
// the trophy room, a rank reached during the tally, and the cells that keep the specialty background.
#include "game/menus/MyStuffWindow.h"

#include "engine/files/FileListList.h"
#include "engine/ui/JButton.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/menus/TrophyWindow.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Ranks.h"
#include "game/progress/Stats.h"
#include "tests/game/menus/PageScreenFixture.h"

#include <string>
#include <vector>

namespace {

// Sequences, ship style sheets and pages live in shared lists that outlast one test, so each
// addition is guarded by a look-up or goes through the helpers that add only what is missing.
class MyStuffWindowTest : public PageScreenTest {
protected:
    void SetUp() override {
        PageScreenTest::SetUp();
        // The index of "Falcon" is the sequence of every real ship and of the page's "Ship"
        // picture.
        const int falcon = Sequence("Falcon");
        Sequence("Icon Falcon");
        Sequence("Big Falcon");
        Sequence("Ball One");
        Sequence("Ball Two");
        CPlayerShipStyleSheetArray& ships = GetPlayerShipStyleSheetArray();
        // "!None" gets sequence 0 and the three real ships get Falcon; a ship already in the list
        // from an earlier test is left as it is.
        for (const char* name : {"!None", "Ship A", "Ship B", "Ship C"})
            if (ships.Find(name) < 0) {
                auto* ship = new CPlayerShipStyleSheet;
                ship->m_ShipSequence = std::string(name) == "!None" ? 0 : falcon;
                ships.AddObject(ship, CJString(name));
            }
        // Eight ship cells S_0 to S_7, 40 apart along y 412 from x 60, two ball cells on y 480,
        // and Stop, Trophies and Continue all on y 540.
        Page("MyStuff",
             {Marker("S_0", 60, 412, 40, 40), Marker("S_1", 100, 412, 40, 40), Marker("S_2", 140, 412, 40, 40),
              Marker("S_3", 180, 412, 40, 40), Marker("S_4", 220, 412, 40, 40), Marker("S_5", 260, 412, 40, 40),
              Marker("S_6", 300, 412, 40, 40), Marker("S_7", 340, 412, 40, 40), Marker("B_0", 60, 480, 40, 40),
              Marker("B_1", 100, 480, 40, 40), Picture("Ship", falcon, 440, 500), Picture("Ball", 0, 540, 500),
              Button("Stop", 60, 540), Button("Trophies", 240, 540), Button("Continue", 420, 540)});
        Page("BallShip Unlock tutorial", {});
        Page("ShipSpecialtyOverlay", {});
        // The two areas start on the cells S_0 and S_6; the specialty test's inside and outside
        // points are worked out from these markers.
        Page("ShipSpecialtyBackgroundOverlay",
             {Marker("ButtonArea1", 60, 412, 40, 40), Marker("ButtonArea2", 300, 412, 40, 40),
              Marker("ButtonAreaLowerLimit", 60, 492, 10, 10)});
        // The trophy room needs its DoneButton so the trophy test can close it again.
        Page("Trophy Room", {Button("DoneButton", 340, 548)});
    }

    void TearDown() override {
        PageScreenTest::TearDown();
        // The general objects go back to the program's folder, as the other tests of the program find them.
        RedeclareGeneralObjects();
    }
    static void RedeclareGeneralObjects() {
        CGeneralObjectArray& objects = GetGeneralObjectArray();
        // The object is unregistered only when the file-list list holds it, so the first call in a
        // run, when it is not yet there, goes straight on to declaring it.
        if (GetFileListList().IndexOfArray(&objects) >= 0)
            CFileListList::Unregister(&objects);
        // Registered with its folder, as the game makes it, so that every later scan of the folders reads it again.
        objects.DeclareNamed("General Objects", "Resources/General Objects");
        objects.Declare(nullptr, "Resources/General Objects", 0);
    }

    // The ladder: ranks at 0, 100 (unlocks "Ship C") and 250 (unlocks "Ball Two"); the ships given from the start.
    // The main menu's options (the choices' sounds and sequences) are there with their defaults.
    void PutRanks(const std::vector<const char*>& preUnlockedShips) {
        // The ranks file is built in the object text format, with CRLF line ends and tab indents:
        // the Ranks array first, then the pre-unlocked ships and balls.
        std::string text = "CRanks\r\n{\r\n\tRanks=Array\r\n\t{\r\n";
        // Item 0 of a list means none; other tests of the program may have put other sequences first.
        const char* ranks[][3] = {{"0", nullptr, nullptr}, {"100", "Ship C", nullptr}, {"250", nullptr, "Ball Two"}};
        // Each rank writes its experience points, then a ship line and a ball line only when those
        // entries are not null.
        for (const auto& rank : ranks) {
            text += std::string("\t\tRank=CRank\r\n\t\t{\r\n\t\t\tExperience Points=") + rank[0] + "\r\n";
            if (rank[1] != nullptr)
                text += std::string("\t\t\tShip Style Sheet To Unlock=") + rank[1] + "\r\n";
            if (rank[2] != nullptr)
                text += std::string("\t\t\tBall To Unlock=") + rank[2] + "\r\n";
            text += "\t\t}\r\n";
        }
        text += "\t}\r\n\tPreUnlocked Ships=Array\r\n\t{\r\n";
        // One line per ship as given, repeats included; the eight-ship test relies on this by
        // passing A and B four times each.
        for (const char* ship : preUnlockedShips)
            text += std::string("\t\tPreUnlocked Ship=") + ship + "\r\n";
        // "Ball One" is always the single pre-unlocked ball.
        text += "\t}\r\n\tPreUnlocked Balls=Array\r\n\t{\r\n\t\tPreUnlocked Ball=Ball One\r\n\t}\r\n}\r\n";
        PutResource("General Objects/Ranks.Object.txt", text);
        PutResource("General Objects/Main Menu Options.Object.txt", "CMainMenuOptions\r\n{\r\n}\r\n");
        // The files just written take effect only once the general objects are declared again.
        RedeclareGeneralObjects();
    }
    static void SetPoints(uint32_t points) {
        // Subtracting the current total and then adding the target reaches the exact total from
        // any start: from 250 to 100, it adds −250 and then +100.
        AddExperiencePoints(-static_cast<int32_t>(GetCurrentPlayerExperiencePoints()));
        AddExperiencePoints(static_cast<int32_t>(points));
    }
    static int Ship(const char* name) { return GetPlayerShipStyleSheetArray().Find(name); }
    static int Ball(const char* name) { return GetSequenceList().Find(name); }
    // Only direct children that are CSpecialButtons count, which is every ship and ball button and
    // nothing else on the window.
    static int CountSpecialButtons(CJWindow* window) {
        int count = 0;
        for (CJWindow* w = window->GetFrontChild(); w; w = w->GetNextSibling())
            count += dynamic_cast<CSpecialButton*>(w) != nullptr;
        return count;
    }
};

// At 99 points no rank above 0 is reached; 100 adds Ship C after the pre-unlocked A and B, and
// 1000 also passes 250, which adds Ball Two after Ball One. In each list, −1 is what comes back
// for the place after the last unlocked item.
TEST_F(MyStuffWindowTest, ThePreUnlockedComeFirstThenTheUnlocksOfTheRanksReached) {
    PutRanks({"Ship A", "Ship B"});
    const struct {
        uint32_t m_Points;
        std::vector<int> m_Ships;
        std::vector<int> m_Balls;
    } cases[] = {
        {0, {Ship("Ship A"), Ship("Ship B"), -1}, {Ball("Ball One"), -1}},
        {99, {Ship("Ship A"), Ship("Ship B"), -1}, {Ball("Ball One"), -1}},
        {100, {Ship("Ship A"), Ship("Ship B"), Ship("Ship C"), -1}, {Ball("Ball One"), -1}},
        {1000, {Ship("Ship A"), Ship("Ship B"), Ship("Ship C"), -1}, {Ball("Ball One"), Ball("Ball Two"), -1}},
    };
    for (const auto& c : cases) {
        SetPoints(c.m_Points);
        CMyStuffWindow window;
        for (size_t n = 0; n < c.m_Ships.size(); ++n)
            EXPECT_EQ(window.GetUnlockedShip(static_cast<int>(n)), c.m_Ships[n]) << c.m_Points << " ship " << n;
        for (size_t n = 0; n < c.m_Balls.size(); ++n)
            EXPECT_EQ(window.GetUnlockedBall(static_cast<int>(n)), c.m_Balls[n]) << c.m_Points << " ball " << n;
        // Markers S_0, S_1, S_2 and B_0, B_1: a button for each that names an unlocked ship or ball.
        EXPECT_EQ(window.GetShipButtonCount(), c.m_Points >= 100 ? 3 : 2);
        // Special buttons are the ship buttons plus one per unlocked ball: only Ball One below
        // 250, and both balls from 250 on.
        EXPECT_EQ(CountSpecialButtons(&window), window.GetShipButtonCount() + (c.m_Points >= 250 ? 2 : 1));
    }
}

TEST_F(MyStuffWindowTest, TheButtonsBetweenLevelsAndAfterTheLastRound) {
    PutRanks({"Ship A"});
    const struct {
        bool m_Between;
        int m_Round;
        bool m_Buttons;
        bool m_Stop;
        int m_Shift;
    } cases[] = {
        {false, 0, false, false, 0}, {true, 0, true, true, 0}, {true, 10, true, true, 0}, {true, 11, true, false, 20}};
    for (const auto& c : cases) {
        // Each case replaces the fixture's playfield with a new one at the round.
        MakePlayfield(c.m_Round, c.m_Between);
        CMyStuffWindow window;
        SCOPED_TRACE(c.m_Round);
        EXPECT_EQ(window.GetContinueButton() != nullptr, c.m_Buttons);
        EXPECT_EQ(window.GetTrophiesButton() != nullptr, c.m_Buttons);
        EXPECT_EQ(window.GetStopButton() != nullptr, c.m_Stop);
        if (window.GetContinueButton() != nullptr) {
            EXPECT_EQ(window.GetContinueButton()->GetY(), 540 + c.m_Shift);
            EXPECT_EQ(window.GetTrophiesButton()->GetY(), 540 - c.m_Shift);
        }
        if (window.GetStopButton() != nullptr) {
            EXPECT_EQ(std::string(window.GetStopButton()->GetToolTipText().GetText()),
                      "This will save the game in progress\nand allow you to continue playing it\nat a later time.");
        }
    }
}

TEST_F(MyStuffWindowTest, ContinueEndsTheTallyAndClosesThePanel) {
    PutRanks({"Ship A"});
    CPlayfield& playfield = MakePlayfield(0, true);
    auto* window = AddToRoot(new CMyStuffWindow());
    // The tally's counter is pointed at the window, so ending the tally reaches this panel.
    playfield.m_pShownXPCounter->m_Window = window;
    ASSERT_NE(window->GetContinueButton(), nullptr);
    EXPECT_TRUE(Key(13)) << "Enter is Continue's key";
    EXPECT_TRUE(window->IsContinueRequested());
    // The panel is gone only after the root's update, not at the moment Continue is pressed.
    m_Root->Update(1.0f / 60.0f);
    EXPECT_FALSE(playfield.IsBetweenLevels());
    EXPECT_FALSE(HasChild(m_Root, window));
}

// Stop at round index 4 saves the game to start at round 5, copying the level's 3146 points and 3
// spare balls into the suspended game of the current round set.
TEST_F(MyStuffWindowTest, StopKeepsTheGameAtTheNextRoundAndEndsTheTally) {
    PutRanks({"Ship A"});
    CPlayfield& playfield = MakePlayfield(4, true);
    auto* window = AddToRoot(new CMyStuffWindow());
    playfield.m_pShownXPCounter->m_Window = window;
    // The profile's copy of the game was taken when the finished level started; the level scored since.
    CStats& stats = CStats::GetInstance();
    // The profile's copy is set to zero points, so the 3146 below can only have come from the
    // playfield.
    stats.GetCurrentGameStats().m_PointsScored = 0;
    stats.RefreshWorkingSuspendedGame(3);
    playfield.m_Game.m_PointsScored = 3146;
    playfield.m_SpareBalls = 3;
    ASSERT_NE(window->GetStopButton(), nullptr);
    Click(window->GetStopButton());
    EXPECT_FALSE(playfield.IsBetweenLevels());
    EXPECT_TRUE(playfield.m_HasSuspendedGame);
    EXPECT_EQ(playfield.m_SuspendedGame.m_EndingRound, 5);
    const CSuspendedGameStats* suspended = stats.GetCurrentRoundSetStats()->m_SuspendedGame;
    ASSERT_NE(suspended, nullptr);
    EXPECT_EQ(suspended->m_PointsScored, 3146u);
    EXPECT_EQ(suspended->m_EndingRoundNumber, 5u);
    EXPECT_EQ(suspended->m_BallsLeft, 3u);
    // The set's record of the game so far, which the planet screen's quest score reads, has it too.
    EXPECT_EQ(stats.GetCurrentRoundSetStats()->m_LastGamePlayed.m_PointsScored, 3146u);
    m_Root->Update(0.0f);
    EXPECT_FALSE(HasChild(m_Root, window));
}

TEST_F(MyStuffWindowTest, TrophiesOpensTheTrophyRoomOnTop) {
    PutRanks({"Ship A"});
    MakePlayfield(0, true);
    auto* window = AddToRoot(new CMyStuffWindow());
    // The room opens in front of the panel and is not modal; the panel stays among the root's
    // children until the room is closed.
    Click(window->GetTrophiesButton());
    auto* room = dynamic_cast<CTrophyWindow*>(m_Root->GetFrontChild());
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->IsModal());
    EXPECT_TRUE(HasChild(m_Root, window));
    Click(room->GetDoneButton());
    // Closing the room takes effect on update, leaving the panel in front again.
    m_Root->Update(0.0f);
    EXPECT_EQ(m_Root->GetFrontChild(), window);
}

TEST_F(MyStuffWindowTest, ARankReachedDuringTheTallyAddsItsShipAndShowsTheUnlockPage) {
    PutRanks({"Ship A", "Ship B"});
    MakePlayfield(0, true);
    SetPoints(90);
    CMyStuffWindow window;
    EXPECT_EQ(window.GetShipButtonCount(), 2);
    // Drawing is where a newly reached rank is noticed: at 90 points there is no change, and once
    // the total is raised to 100 the next Draw records rank 1, adds Ship C's button and shows the
    // unlock tutorial.
    window.Draw(&m_Frame);
    EXPECT_FALSE(window.ShowsUnlockTutorial());
    SetPoints(100);
    window.Draw(&m_Frame);
    EXPECT_EQ(window.GetLastRank(), 1);
    EXPECT_EQ(window.GetShipButtonCount(), 3);
    EXPECT_TRUE(window.ShowsUnlockTutorial());
    EXPECT_NE(window.GetContinueButton(), nullptr);
}

TEST_F(MyStuffWindowTest, AChoiceGoesToThePlayerAndInChooseOnlyModeToItsCommand) {
    PutRanks({"Ship A", "Ship B"});
    int shipRuns = 0;
    int ballRuns = 0;
    int deleted = 0;
    CMyStuffWindow window;
    // Both commands share one deletion counter, so the final count of 2 shows that leaving
    // choose-only mode deletes each command once.
    window.SetChooseOnlyMode(true, new CCountedCommand(&shipRuns, &deleted), new CCountedCommand(&ballRuns, &deleted));
    // Ship index 1 is Ship B, the second pre-unlocked ship, and ball index 0 is Ball One; each
    // choice is stored on the player and on the window, and each runs its command once.
    window.OnShipChosen(1);
    window.OnBallChosen(0);
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    EXPECT_EQ(player->m_ShipArt, Ship("Ship B"));
    EXPECT_EQ(player->m_BallArt, Ball("Ball One"));
    EXPECT_EQ(window.GetChosenShip(), Ship("Ship B"));
    EXPECT_EQ(window.GetChosenBall(), Ball("Ball One"));
    EXPECT_EQ(shipRuns, 1);
    EXPECT_EQ(ballRuns, 1);
    window.SetChooseOnlyMode(false, nullptr, nullptr);
    EXPECT_EQ(deleted, 2);
}

TEST_F(MyStuffWindowTest, TheSpecialtyBackgroundStaysOverTheShipCellsInUse) {
    // Eight ships: the six cells of the first area and the first two of the second.
    PutRanks({"Ship A", "Ship B", "Ship A", "Ship B", "Ship A", "Ship B", "Ship A", "Ship B"});
    CMyStuffWindow window;
    EXPECT_EQ(window.GetShipButtonCount(), 8);
    const struct {
        int m_X;
        int m_Y;
        bool m_Inside;
    } cases[] = {{60, 412, true},   {299, 451, true},  {300, 412, true}, {379, 430, true},
                 {380, 430, false}, {100, 452, false}, {59, 420, false}};
    for (const auto& c : cases)
        EXPECT_EQ(window.IsPointerInShipButtonArea(CIntPoint{c.m_X, c.m_Y}), c.m_Inside) << c.m_X << "," << c.m_Y;
}

} // namespace
