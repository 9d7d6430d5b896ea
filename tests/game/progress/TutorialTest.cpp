// The tutorial pages a player has seen: each page once per player, again while Shift is held or when forced,
// never page 0, and the record kept with the player in "Stats.dat".
#include "game/progress/Tutorial.h"

#include "engine/app/Keyboard.h"
#include "game/progress/Stats.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

class TutorialTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        for (const char* name : {"!None", "Starfish", "Suggest Harder Setting"})
            PutResource(std::string("Tutorials/") + name + ".Tutorial.txt", "CTutorial\r\n{\r\n}\r\n");
        GetTutorialArray();
        DeclareLists();
    }
    void TearDown() override {
        GetKeyboard().OnKeyUp(42);
        ProgressTest::TearDown();
    }
    static CTutorialHistory& History() { return *GetTutorialHistory(CStats::GetInstance().GetCurrentPlayer()); }
};

TEST_F(TutorialTest, APageIsShownOncePerPlayerUnlessShiftIsHeld) {
    const int starfish = GetTutorialArray().Find("Starfish");
    ASSERT_GT(starfish, 0);
    EXPECT_FALSE(History().HasBeenDisplayed(starfish));
    DisplayTutorial(starfish, false);
    DisplayTutorial(starfish, false);
    DisplayTutorial(starfish, true);
    EXPECT_EQ(History().m_TutorialIndexesHaveBeenDisplayed.GetCount(), 1);
    EXPECT_TRUE(History().HasBeenDisplayed(starfish));
    GetKeyboard().OnKeyDown(42);
    EXPECT_FALSE(History().HasBeenDisplayed(starfish));
    GetKeyboard().OnKeyUp(42);
    // Page 0 stands for none.
    DisplayTutorial(0, true);
    EXPECT_FALSE(History().HasBeenDisplayed(0));
    CStats::GetInstance().Save();
    CStats::DiscardInstance();
    EXPECT_TRUE(History().HasBeenDisplayed(starfish));
    EXPECT_FALSE(History().HasBeenDisplayed(GetTutorialArray().Find("Suggest Harder Setting")));
}

} // namespace
