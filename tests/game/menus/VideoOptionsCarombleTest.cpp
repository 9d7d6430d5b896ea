// The game's display options window without a running game: its rows below the brightness row, the shared choice
// lists, and the full-screen box showing the mode that resulted from a switch.
#include "game/menus/VideoOptionsCaromble.h"
#include "engine/app/GameBase.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JTabControl.h"
#include "engine/ui/ScreenWindow.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

class VideoOptionsCarombleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_Screen = new CScreenWindow(&m_Frame, GetUiTestFont());
    }
    void TearDown() override {
        delete m_Screen;
        UiTest::TearDown();
    }
    CScreenWindow* m_Screen = nullptr;
};

TEST_F(VideoOptionsCarombleTest, RowsFollowTheBrightnessRow) {
    auto* options = new CVideoOptionsCaromble(m_Screen);
    m_Screen->AddChildOnTop(options, kPlaceCentered);
    CJPopUpMenu* background = options->GetBackgroundMenu();
    CJPopUpMenu* mascot = options->GetMascotMenu();
    CJPopUpMenu* internet = options->GetInternetMenu();
    ASSERT_NE(background, nullptr);
    EXPECT_GT(background->GetY(), 0);
    EXPECT_GT(mascot->GetY(), background->GetY());
    EXPECT_GT(internet->GetY(), mascot->GetY());
    EXPECT_GT(options->GetFullScreenBox()->GetY(), internet->GetY());
    EXPECT_EQ(background->GetSelectedData(), 0);
    EXPECT_STREQ(background->GetSelectedText().GetText(), "No Background Image");
    // The Done button stays below the tab control that grew.
    EXPECT_GE(options->GetDoneButton()->GetY(), options->GetTabs()->GetRect().bottom);
    EXPECT_GE(options->GetTabs()->GetPage(0)->GetRect().bottom, options->GetFullScreenBox()->GetRect().bottom);

    // The lists are filled once: a second window shows the same choices.
    auto* second = new CVideoOptionsCaromble(m_Screen);
    EXPECT_STREQ(second->GetMascotMenu()->GetSelectedText().GetText(), "Show Kelo");
    delete second;
}

TEST_F(VideoOptionsCarombleTest, TheFullScreenBoxShowsTheModeThatResulted) {
    auto* options = new CVideoOptionsCaromble(m_Screen);
    m_Screen->AddChildOnTop(options, kPlaceCentered);
    CJImageCheckBox* box = options->GetFullScreenBox();
    EXPECT_EQ(box->IsChecked(), IsScreenFullScreen() ? 1 : 0);
    // Without a display no switch succeeds, and the box says so whichever way it was clicked.
    for (int i = 0; i < 2; ++i) {
        box->Click();
        EXPECT_EQ(box->IsChecked(), IsScreenFullScreen() ? 1 : 0);
    }
}

} // namespace
