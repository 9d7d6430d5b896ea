// The tab control driven through the screen window: adding pages, overlapping tabs, switching by click and by
// Ctrl+Tab with the switch sound, and page sizes following the control.
#include "engine/ui/JTabControl.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

class TabControlTest : public ScreenTest {
protected:
    // A tab control on the screen with pages titled by the given names.
    CJTabControl* Build(std::initializer_list<const char*> titles) {
        auto* tabs = new CJTabControl(m_Screen);
        m_Screen->AddChild(tabs, kPlaceAt, nullptr, 50, 50, kPlaceFlagPixels | kPlaceFlagNoGrow);
        for (const char* title : titles) {
            auto* page = new CRecordingWindow(tabs, title);
            page->SetSize(60, 60);
            tabs->AddPage(page);
        }
        tabs->SetSize(300, 200);
        m_Screen->ActivateChild(tabs);
        return tabs;
    }
    void ClickTab(CJTabControl* tabs, int index) {
        const CIntRect& tab = tabs->GetTabRect(index);
        const CIntRect& screen = tabs->GetScreenRect();
        Click(screen.left + tab.right - 3, screen.top + tab.bottom / 2);
    }
};

TEST_F(TabControlTest, AddingPagesShowsTheNewestSilently) {
    CSoundRecorder sounds;
    CJTabControl* tabs = Build({"One", "Two"});
    EXPECT_STREQ(tabs->GetTextChars(), "~CJTabControl");
    EXPECT_EQ(tabs->GetPageCount(), 2);
    EXPECT_EQ(tabs->GetCurrentPage(), 1);
    EXPECT_FALSE(tabs->GetPage(0)->IsVisible());
    EXPECT_TRUE(tabs->GetPage(1)->IsVisible());
    EXPECT_TRUE(sounds.m_Sounds.empty());
    const int strip = GetUiTestFont()->GetLineHeight() + 2 * tabs->GetBevelWidth() + 2;
    EXPECT_EQ(tabs->GetStripHeight(), strip);
    EXPECT_EQ(tabs->GetPage(0)->GetY(), strip) << "pages sit right under the strip";
    EXPECT_EQ(tabs->FindChildByTitle(CJString("Two")), tabs->GetPage(1));
}

TEST_F(TabControlTest, ClickingATabSwitchesWithTheSwitchSound) {
    CSoundRecorder sounds;
    CJTabControl* tabs = Build({"One", "Two"});
    ClickTab(tabs, 0);
    EXPECT_EQ(tabs->GetCurrentPage(), 0);
    EXPECT_TRUE(tabs->GetPage(0)->IsVisible());
    EXPECT_FALSE(tabs->GetPage(1)->IsVisible());
    ASSERT_EQ(sounds.m_Sounds.size(), 1u);
    EXPECT_EQ(sounds.m_Sounds[0], "UI/Button Switch.wav");
    // The current tab again changes nothing.
    ClickTab(tabs, 0);
    EXPECT_EQ(sounds.m_Sounds.size(), 1u);
}

TEST_F(TabControlTest, TabsThatDoNotFitOverlapEvenly) {
    // Each title is 26 pixels wide, so each tab needs 40 with the default bevel: 120 in all.
    CJTabControl* tabs = Build({"A11", "B22", "C33"});
    const int tab = 26 + 2 * tabs->GetBevelWidth() + 2;
    tabs->SetSize(3 * tab - 20, 200);
    EXPECT_EQ(tabs->GetOverlapStep(), 10);
    EXPECT_EQ(tabs->GetTabRect(0).left, 0);
    EXPECT_EQ(tabs->GetTabRect(1).left, tab - 10);
    EXPECT_EQ(tabs->GetTabRect(2).left, 2 * tab - 20);
    EXPECT_EQ(tabs->GetTabRect(2).right, tabs->GetWidth());
    // A click where two tabs overlap goes to the right-hand one.
    ClickTab(tabs, 0);
    EXPECT_EQ(tabs->GetCurrentPage(), 1);
    // Pages follow the control's size.
    EXPECT_EQ(tabs->GetPage(0)->GetWidth(), tabs->GetWidth());
    EXPECT_EQ(tabs->GetPage(0)->GetHeight(), 200 - tabs->GetStripHeight());
}

TEST_F(TabControlTest, CtrlTabCyclesAndCtrlShiftTabGoesBack) {
    CSoundRecorder sounds;
    CJTabControl* tabs = Build({"One", "Two", "Three"});
    tabs->SelectPage(0);
    EXPECT_TRUE(sounds.m_Sounds.empty()) << "selecting from code is silent";
    GetKeyboard().OnKeyDown(kScanLeftCtrl);
    GetKeyboard().OnKeyDown(kScanLeftShift);
    Type(kKeyTab);
    EXPECT_EQ(tabs->GetCurrentPage(), 2) << "from the first page back to the last";
    GetKeyboard().OnKeyUp(kScanLeftShift);
    Type(kKeyTab);
    EXPECT_EQ(tabs->GetCurrentPage(), 0) << "from the last page on to the first";
    GetKeyboard().OnKeyUp(kScanLeftCtrl);
    EXPECT_EQ(sounds.m_Sounds.size(), 2u);
    tabs->SelectPageWindow(tabs->GetPage(1));
    EXPECT_EQ(tabs->GetCurrentPage(), 1);
}

TEST_F(TabControlTest, TheCurrentTabOpensIntoItsPage) {
    CJTabControl* tabs = Build({"One", "Two"});
    tabs->SetSize(300, 200);
    m_Frame.Fill(CColor(100, 100, 100, 255));
    DrawScreen();
    const CIntRect& screen = tabs->GetScreenRect();
    const int lineY = screen.top + tabs->GetStripHeight();
    const CIntRect& current = tabs->GetTabRect(1);
    // Below the current tab the body's top edge is open; beside it the light bevel runs along.
    EXPECT_EQ(Pixel(screen.left + (current.left + current.right) / 2, lineY), 0x646464u);
    EXPECT_NE(Pixel(screen.left + current.right + 20, lineY), 0x646464u);
}

} // namespace
