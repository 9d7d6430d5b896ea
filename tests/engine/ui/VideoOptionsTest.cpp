// The display options window: its pages and texts, the brightness slider's position, what moving it writes and
// tells, and the Done button.
#include "engine/ui/VideoOptions.h"
#include "engine/files/Settings.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JSlider.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JTabControl.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

// Texts of the statics on a page, front to back.
std::vector<std::string> Texts(CJWindow* page) {
    // Only CJStatic children are collected, in sibling order from the front child; other controls
    // such as the slider are skipped.
    std::vector<std::string> texts;
    for (CJWindow* child = page->GetFrontChild(); child; child = child->GetNextSibling())
        if (dynamic_cast<CJStatic*>(child))
            texts.push_back(child->GetTextChars());
    return texts;
}

class VideoOptionsTest : public ScreenTest {
protected:
    // The screen frame's brightness is shared beyond one test. It is saved here and put back in
    // TearDown, because tests set it and moving the slider changes it.
    void SetUp() override {
        ScreenTest::SetUp();
        m_SavedBrightness = GetScreenFrame().GetScreenBrightness();
    }
    void TearDown() override {
        GetScreenFrame().SetScreenBrightness(m_SavedBrightness);
        ScreenTest::TearDown();
    }
    CVideoOptions* Open() {
        // Each call makes a new options window, added on top of the screen and centred.
        auto* options = new CVideoOptions(m_Screen);
        m_Screen->AddChildOnTop(options, kPlaceCentered);
        return options;
    }
    float m_SavedBrightness = 1.0f;
};

TEST_F(VideoOptionsTest, HasItsPagesAndTexts) {
    CVideoOptions* options = Open();
    EXPECT_STREQ(options->GetTextChars(), "Display Options");
    ASSERT_EQ(options->GetTabs()->GetPageCount(), 2);
    EXPECT_STREQ(options->GetTabs()->GetPage(0)->GetTextChars(), "General");
    EXPECT_STREQ(options->GetTabs()->GetPage(1)->GetTextChars(), "Info");
    EXPECT_EQ(options->GetTabs()->GetCurrentPage(), 0);
    const std::vector<std::string> general = Texts(options->GetGeneralPage());
    ASSERT_EQ(general.size(), 1u);
    // The only static on the General page is the brightness label, with its three leading spaces
    // kept as they are.
    EXPECT_EQ(general[0], "   Brightness:");
    CJStatic* label = nullptr;
    for (CJWindow* child = options->GetGeneralPage()->GetFrontChild(); child; child = child->GetNextSibling())
        if (auto* text = dynamic_cast<CJStatic*>(child))
            label = text;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetWidth(), 210);
    EXPECT_EQ(label->GetAlignment(), 2);
    // The slider starts right of the label's right edge, separated by the label's horizontal gap.
    EXPECT_EQ(options->GetBrightnessSlider()->GetX(), label->GetRect().right + label->GetHorizontalGap());
    // Done serves as both the default and the cancel button, which is why Escape and the
    // default-button key close the window in DoneClosesTheWindow.
    EXPECT_EQ(options->GetDefaultButton(), options->GetDoneButton());
    EXPECT_EQ(options->GetCancelButton(), options->GetDoneButton());
    EXPECT_STREQ(options->GetDoneButton()->GetTextChars(), " Done ");
    // GetY greater than bottom - 1 means Done starts at or below the tab control's bottom edge.
    EXPECT_GT(options->GetDoneButton()->GetY(), options->GetTabs()->GetRect().bottom - 1);
}

TEST_F(VideoOptionsTest, InfoShowsTheBackBuffers) {
    CVideoOptions* options = Open();
    const std::vector<std::string> info = Texts(options->GetInfoPage());
    ASSERT_GE(info.size(), 2u);
    // The last two statics are the back buffer label and its value: the buffer count followed by
    // where the buffers live.
    EXPECT_EQ(info[info.size() - 2], "Back Buffers:");
    const std::string expected = std::to_string(GetScreenFrame().GetBackBufferCount()) +
                                 (GetScreenFrame().IsInVideoMemory() ? " In Video memory" : " In System memory");
    EXPECT_EQ(info.back(), expected);
    // On screens other than 16-bit, these two statics are all the Info page holds.
    if (GetScreenFrame().GetBitDepth() != 16) {
        EXPECT_EQ(info.size(), 2u) << "the pixel format only for 16-bit screens";
    }
}

TEST_F(VideoOptionsTest, TheSliderFollowsTheBrightness) {
    // The three pairs fit position = (brightness - 1.0) x 200: for example 1.25 gives 50, and
    // position 100 gives 1.5.
    EXPECT_EQ(CVideoOptions::BrightnessToPosition(1.25f), 50);
    EXPECT_EQ(CVideoOptions::BrightnessToPosition(1.0f), 0);
    EXPECT_FLOAT_EQ(CVideoOptions::PositionToBrightness(100), 1.5f);
    GetScreenFrame().SetScreenBrightness(1.25f);
    CVideoOptions* options = Open();
    EXPECT_EQ(options->GetBrightnessSlider()->GetValue(), 50);
}

TEST_F(VideoOptionsTest, TheSliderAtItsRightEndWritesOnePointFive) {
    GetScreenFrame().SetScreenBrightness(1.0f);
    CVideoOptions* options = Open();
    // The options window and its General page are made active so the click is routed through them
    // down to the slider.
    m_Screen->ActivateChild(options);
    options->GetTabs()->ActivateChild(options->GetGeneralPage());
    CJSlider* slider = options->GetBrightnessSlider();
    // Pressing at the slider's right end moves the knob there.
    const CIntRect& r = slider->GetScreenRect();
    // The press lands one pixel inside the slider's right edge at mid-height.
    Click(r.right - 1, (r.top + r.bottom) / 2);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_FLOAT_EQ(GetScreenFrame().GetScreenBrightness(), 1.5f);
    // The new brightness is also written under "Screen Brightness" in the settings file, which the
    // UI fixture points at a file of this test's own.
    EXPECT_FLOAT_EQ(ReadIniFloat(GetSettingsLocation().GetFileName(), GetSettingsLocation().GetSection(),
                                 "Screen Brightness", 0.0f),
                    1.5f);
}

TEST_F(VideoOptionsTest, DoneClosesTheWindow) {
    // Way 0 clicks the middle of Done, way 1 types Escape and way 2 types the default-button key.
    // Each pass opens a fresh window and expects the screen to be left with no children.
    for (int way = 0; way < 3; ++way) {
        CVideoOptions* options = Open();
        m_Screen->ActivateChild(options);
        if (way == 0) {
            const CIntRect& r = options->GetDoneButton()->GetScreenRect();
            Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        } else {
            Type(way == 1 ? kKeyEscape : kKeyDefaultButton);
            // After a key, one Step is taken before checking that the window is gone.
            Step();
        }
        EXPECT_FALSE(m_Screen->HasChildren()) << "way " << way;
    }
}

} // namespace
