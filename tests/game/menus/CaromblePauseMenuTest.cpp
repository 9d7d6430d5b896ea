// The pause menu's rate check box: in a user level set, ticking it before the set's first level is finished
// unticks it again and tells the player "Rating Not Allowed"; afterwards the tick sets the rate-on-exit flag.
#include "game/menus/CaromblePauseMenu.h"

#include "engine/ui/JButton.h"
#include "engine/ui/JMessageBox.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

// The progress tests' program folder with its user-made round set, kept for the length of one test.
class CProgressFolder : public ProgressTest {
public:
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }
};

class CaromblePauseMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_Progress.Begin();
        SetSelectedRoundSetIndex(GetRoundSetList().Find("Caromble Emberwastes Standard"));
        m_Menu = new CCaromblePauseMenu(m_Root);
        m_Root->AddChild(m_Menu, kPlaceCentered);
    }
    void TearDown() override {
        delete m_Menu;
        m_Progress.End();
        UiTest::TearDown();
    }
    CJWindow* RefusalBox() const { return m_Root->FindChildByTitle(CJString("Rating Not Allowed")); }

    CProgressFolder m_Progress;
    CCaromblePauseMenu* m_Menu = nullptr;
};

TEST_F(CaromblePauseMenuTest, TheRateBoxWaitsForTheFirstLevelOfAUserSet) {
    m_Menu->OpenSaveBox();
    CJImageCheckBox* rate = m_Menu->GetRateCheckBox();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->IsChecked(), 0);

    rate->Click();
    EXPECT_EQ(rate->IsChecked(), 0);
    EXPECT_FALSE(m_Menu->GetRateOnExit());
    ASSERT_NE(RefusalBox(), nullptr);
    delete RefusalBox();

    MarkRoundCompletedInSelectedRoundSet(0);
    rate->Click();
    EXPECT_EQ(rate->IsChecked(), 1);
    EXPECT_TRUE(m_Menu->GetRateOnExit());
    EXPECT_EQ(RefusalBox(), nullptr);
    rate->Click();
    EXPECT_FALSE(m_Menu->GetRateOnExit());
    delete rate->GetParent();
    EXPECT_EQ(m_Menu->GetRateCheckBox(), nullptr);
}

TEST_F(CaromblePauseMenuTest, TheEndGameBoxStartsTickedOnceTheFirstLevelIsDoneAndTheSetNotRated) {
    m_Menu->OpenEndGameBox();
    ASSERT_NE(m_Menu->GetRateCheckBox(), nullptr);
    EXPECT_EQ(m_Menu->GetRateCheckBox()->IsChecked(), 0);
    EXPECT_FALSE(m_Menu->GetRateOnExit());

    MarkRoundCompletedInSelectedRoundSet(0);
    m_Menu->OpenEndGameBox();
    EXPECT_EQ(m_Menu->GetRateCheckBox()->IsChecked(), 1);
    EXPECT_TRUE(m_Menu->GetRateOnExit());
}

} // namespace
