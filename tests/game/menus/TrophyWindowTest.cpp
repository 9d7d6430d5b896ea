// The trophy room and the new-trophy window: only earned trophies replay their screen, the texts of the
// achievement under the pointer (none over a clear pixel or off every element), one replay per press, and the
// new-trophy window showing the achievements of a level one per Done before the level goes on.
#include "game/menus/TrophyWindow.h"

#include "engine/ui/JButton.h"
#include "game/progress/Achievement.h"
#include "game/progress/Stats.h"
#include "tests/game/menus/PageScreenFixture.h"

#include <string>

namespace {

class TrophyWindowTest : public PageScreenTest {
protected:
    void SetUp() override {
        PageScreenTest::SetUp();
        // Every achievement shares these two sequences, gold when earned and grey when not.
        const int gold = Sequence("Trophy Half Clear", true);
        const int grey = Sequence("Trophy Grey");
        CAchievementArray& list = GetAchievementArray();
        for (const char* name : {"World Cup", "Delta Cup", "Ring Trophy", "Power Rush"})
            if (list.Find(name) < 0) {
                auto* achievement = new CAchievement;
                achievement->m_DisplayName = name;
                achievement->m_Description = (std::string(name) + " described").c_str();
                achievement->m_JustEarnedDescription = (std::string(name) + " just earned").c_str();
                // Power Rush is the one achievement that is not clickable when earned.
                achievement->m_IsClickableWhenEarned = std::string(name) != "Power Rush";
                achievement->m_EarnedImage = gold;
                achievement->m_UnEarnedImage = grey;
                list.AddObject(achievement, CJString(name));
            }
        Page("Trophy Room", {Element("WorldCup", "World Cup", 100, 100), Element("DeltaCup", "Delta Cup", 200, 100),
                             Element("RingTrophy", "Ring Trophy", 300, 100),
                             Element("Power Rush", "Power Rush", 300, 200), Button("DoneButton", 340, 548)});
        Page("New Trophy Earned",
             {Picture("trophy", grey, 400, 240), Button("TrophyRoom", 250, 405), Button("DoneButton", 420, 405)});
        // The hover is cleared so each test starts with no achievement under the pointer.
        SetHoveredAchievement(-1);
    }
    void TearDown() override {
        // The left button is released so a held button does not carry into the next test.
        GetMouse().ClearButtonBits(CMouse::kLeft);
        PageScreenTest::TearDown();
    }
    static CFrameOverlay* Element(const char* id, const char* achievement, int x, int y) {
        auto* element = new CAchievementFrameOverlayOverlay;
        element->m_ID = id;
        element->m_Achievement = GetAchievementArray().Find(achievement);
        element->m_Position = CIntPoint{x, y};
        return element;
    }
    // Finds the overlay by its ID on the "Trophy Room" page.
    static CAchievementFrameOverlayOverlay* ElementOf(const char* id) {
        return dynamic_cast<CAchievementFrameOverlayOverlay*>(
            GetFrameOverlayOptionsList().GetAt(GetFrameOverlayOptionsList().Find("Trophy Room"))->FindOverlay(id));
    }
    static int Index(const char* name) { return GetAchievementArray().Find(name); }
    static void Earn(const char* name) { GetCurrentPlayerAchievementHistory()->Earn(Index(name)); }
    // Fills a substitution list with the hover texts for the achievement and applies it to the
    // key.
    static std::string Text(int achievement, const char* key) {
        CTextSubstitutionList substitutions;
        CTrophyWindow::AddHoverTexts(achievement, substitutions);
        return substitutions.Apply(CJString(key)).GetText();
    }
};

// World Cup, earned and clickable, gets a command; Delta Cup and Ring Trophy are unearned, and
// Power Rush is earned but not clickable.
TEST_F(TrophyWindowTest, OnlyEarnedTrophiesReplayTheirScreen) {
    Earn("World Cup");
    Earn("Power Rush");
    CTrophyWindow room(nullptr);
    EXPECT_NE(ElementOf("WorldCup")->GetClickCommand(), nullptr);
    EXPECT_EQ(ElementOf("DeltaCup")->GetClickCommand(), nullptr);
    EXPECT_EQ(ElementOf("RingTrophy")->GetClickCommand(), nullptr);
    EXPECT_EQ(ElementOf("Power Rush")->GetClickCommand(), nullptr) << "only the three trophies replay a screen";
    EXPECT_EQ(room.GetWidth(), 800);
    // The room's Done button also serves as its cancel button.
    EXPECT_EQ(room.GetCancelButton(), room.GetDoneButton());
}

TEST_F(TrophyWindowTest, TheTextsNameThePointedAchievementAndOfferAClickOnlyOnAnEarnedTrophy) {
    Earn("World Cup");
    Earn("Power Rush");
    const struct {
        int m_Achievement;
        const char* m_Name;
        bool m_Click;
    } cases[] = {{-1, "", false},
                 {Index("World Cup"), "World Cup", true},
                 {Index("Delta Cup"), "Delta Cup", false},
                 {Index("Power Rush"), "Power Rush", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.m_Achievement, "%s[Name]"), c.m_Name);
        EXPECT_EQ(Text(c.m_Achievement, "%s[Description]"), *c.m_Name ? std::string(c.m_Name) + " described" : "");
        EXPECT_EQ(Text(c.m_Achievement, "%s[ClickMessage]"),
                  c.m_Click ? "Click on trophy to view more information" : "")
            << c.m_Name;
    }
}

TEST_F(TrophyWindowTest, OnlyAnOpaquePixelUnderThePointerCountsAndEachDrawStartsAfresh) {
    Earn("Power Rush");
    CTrophyWindow room(nullptr);
    room.SetPositionAndSize(0, 0, 800, 600);
    const struct {
        int m_X;
        int m_Y;
        int m_Hovered;
    } cases[] = {{310, 205, Index("Power Rush")}, {302, 205, -1}, {600, 400, -1}, {105, 105, Index("World Cup")}};
    for (const auto& c : cases) {
        GetMouse().OnMove(c.m_X, c.m_Y);
        // Each Draw sets the hover again from the pointer, so an earlier hit does not linger.
        room.Draw(&m_Frame);
        EXPECT_EQ(GetHoveredAchievement(), c.m_Hovered) << c.m_X << "," << c.m_Y;
    }
}

TEST_F(TrophyWindowTest, AHeldButtonRunsTheClickCommandOnce) {
    int runs = 0;
    int deleted = 0;
    CAchievementFrameOverlayOverlay* element = ElementOf("Power Rush");
    element->SetClickCommand(new CCountedCommand(&runs, &deleted));
    CFrameOverlayOptions* page = GetFrameOverlayOptionsList().GetAt(GetFrameOverlayOptionsList().Find("Trophy Room"));
    GetMouse().SetButtonBits(CMouse::kLeft);
    // Three draws with the button held run the command once; a new run needs a release and a new
    // press.
    for (int draw = 0; draw < 3; ++draw)
        page->DrawInto(&m_Frame, nullptr, false, CIntPoint{310, 205});
    EXPECT_EQ(runs, 1);
    GetMouse().ClearButtonBits(CMouse::kLeft);
    page->DrawInto(&m_Frame, nullptr, false, CIntPoint{310, 205});
    GetMouse().SetButtonBits(CMouse::kLeft);
    page->DrawInto(&m_Frame, nullptr, false, CIntPoint{310, 205});
    EXPECT_EQ(runs, 2);
    // Replacing the command with null deletes it once.
    element->SetClickCommand(nullptr);
    EXPECT_EQ(deleted, 1);
}

TEST_F(TrophyWindowTest, TwoAchievementsOfALevelAreShownOnePerDone) {
    CPlayfield& playfield = MakePlayfield(0, false);
    // Two achievements are queued on the playfield, and the window shows them in that order.
    playfield.NoteAchievementEarned(GetAchievementArray().GetAt(Index("Power Rush")));
    playfield.NoteAchievementEarned(GetAchievementArray().GetAt(Index("Delta Cup")));
    auto* window = AddToRoot(new CNewTrophyEarnedWindow(nullptr));
    playfield.m_pTrophyWindow = window;
    CFrameOverlayOptions* page =
        GetFrameOverlayOptionsList().GetAt(GetFrameOverlayOptionsList().Find("New Trophy Earned"));
    auto* picture = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString("trophy")));
    window->Draw(&m_Frame);
    // The picture shows Power Rush's earned image.
    EXPECT_EQ(picture->m_Sequence, GetSequenceList().Find("Trophy Half Clear"));
    // The first Done keeps the window open and leaves Delta Cup queued; the second closes it,
    // empties the queue and clears m_pTrophyWindow.
    Click(window->GetDoneButton());
    m_Root->Update(0.0f);
    EXPECT_TRUE(HasChild(m_Root, window));
    ASSERT_EQ(playfield.m_EarnedAchievements.GetCount(), 1u);
    EXPECT_EQ(playfield.m_EarnedAchievements[0], GetAchievementArray().GetAt(Index("Delta Cup")));
    EXPECT_EQ(playfield.m_pTrophyWindow, window);
    Click(window->GetDoneButton());
    m_Root->Update(0.0f);
    EXPECT_FALSE(HasChild(m_Root, window));
    EXPECT_TRUE(playfield.m_EarnedAchievements.IsEmpty());
    EXPECT_EQ(playfield.m_pTrophyWindow, nullptr) << "the end-of-level scoring goes on";
}

TEST_F(TrophyWindowTest, TheNewTrophyWindowOpensTheTrophyRoomModally) {
    auto* window = AddToRoot(new CNewTrophyEarnedWindow(nullptr));
    // The room opens modally in front; Escape closes it and brings the new-trophy window back to
    // the front.
    Click(window->GetTrophyRoomButton());
    auto* room = dynamic_cast<CTrophyWindow*>(m_Root->GetFrontChild());
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsModal());
    EXPECT_TRUE(Key(27)) << "Escape is the room's Done";
    m_Root->Update(0.0f);
    EXPECT_EQ(m_Root->GetFrontChild(), window);
}

} // namespace
