// The "Sound Options" window: its rows start from the settings, a moved slider writes its value and unchecks the
// row's mute box, a mute box writes its key and disables the slider, and DONE closes the window.
#include "engine/ui/SoundOptions.h"

#include "engine/app/SoundOptions.h"
#include "engine/files/Settings.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JSlider.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <filesystem>
#include <string>

namespace {

class SoundOptionsWindowTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Saves the game's settings file name so TearDown can point the settings back at it.
        m_OldSettings = GetSettingsLocation().GetFileName();
        // A temp ini file named by gtest's random seed. It is removed first, so each test starts
        // with no saved keys.
        m_File = (std::filesystem::temp_directory_path() /
                  ("sound-options-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   ".ini"))
                     .string();
        std::filesystem::remove(m_File);
        GetSettingsLocation().Set(m_File.c_str(), "Options");
    }
    void TearDown() override {
        GetSettingsLocation().Set(m_OldSettings.c_str(), "Options");
        std::filesystem::remove(m_File);
        ScreenTest::TearDown();
    }
    // Adds the window centred and active on the screen, so clicks and keys reach it.
    CSoundOptions* Open() {
        auto* options = new CSoundOptions(m_Screen);
        m_Screen->AddChildOnTop(options, kPlaceCentered);
        m_Screen->ActivateChild(options);
        return options;
    }
    // Reads the key straight from the file; -99999 comes back for a key never written.
    int Int(const char* key) const { return ReadIniInt(m_File.c_str(), "Options", key, -99999); }
    // Clicks the centre of the window's screen rectangle.
    void ClickOn(CJWindow* window) {
        const CIntRect& r = window->GetScreenRect();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    std::string m_OldSettings;
    std::string m_File;
};

} // namespace

TEST_F(SoundOptionsWindowTest, RowsStartFromTheSettings) {
    // These are written before Open so the window reads them while it is built. Music Mute is the
    // key of row 2.
    WriteIniInt(m_File.c_str(), "Options", "Master Volume", 3000);
    WriteIniInt(m_File.c_str(), "Options", "Music Mute", 1);
    CSoundOptions* options = Open();
    EXPECT_STREQ(options->GetTextChars(), "Sound Options");
    EXPECT_EQ(options->GetSlider(0)->GetValue(), 3000);
    // The rows are master, sound effects and music, in that order, the same order as the keys in
    // the mute test.
    EXPECT_EQ(options->GetMuteBox(0)->IsChecked(), 0);
    EXPECT_EQ(options->GetMuteBox(2)->IsChecked(), 1);
    EXPECT_TRUE(options->GetSlider(0)->IsEnabled());
    EXPECT_FALSE(options->GetSlider(2)->IsEnabled()) << "a muted row's slider is disabled";
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(options->GetSlider(row)->GetWidth(), 125);
    // DONE is both the default and the cancel button, which is why Escape closes the window in
    // DoneAndEscapeClose.
    EXPECT_EQ(options->GetDefaultButton(), options->GetDoneButton());
    EXPECT_EQ(options->GetCancelButton(), options->GetDoneButton());
}

TEST_F(SoundOptionsWindowTest, AMuteBoxWritesItsKeyAndDisablesTheSlider) {
    CSoundOptions* options = Open();
    const char* keys[] = {"Master Mute", "SFx Mute", "Music Mute"};
    for (int row = 0; row < 3; ++row) {
        // Each click toggles the box, writes 1 or 0 under the row's mute key, and disables or
        // re-enables that row's slider.
        ClickOn(options->GetMuteBox(row));
        EXPECT_EQ(options->GetMuteBox(row)->IsChecked(), 1) << row;
        EXPECT_EQ(Int(keys[row]), 1) << row;
        EXPECT_FALSE(options->GetSlider(row)->IsEnabled()) << row;
        ClickOn(options->GetMuteBox(row));
        EXPECT_EQ(Int(keys[row]), 0) << row;
        EXPECT_TRUE(options->GetSlider(row)->IsEnabled()) << row;
    }
}

TEST_F(SoundOptionsWindowTest, AMovedSliderWritesItsValueAndUnmutes) {
    WriteIniInt(m_File.c_str(), "Options", "Master Mute", 1);
    CSoundOptions* options = Open();
    // A slider changed from outside the mouse (as the arrow keys do) is handled like a drag.
    options->GetSlider(0)->SetValue(1234);
    EXPECT_EQ(Int("Master Volume"), 1234);
    EXPECT_EQ(Int("Master Mute"), 0);
    // The write also reached the box, which is now unchecked, not only the file.
    EXPECT_EQ(options->GetMuteBox(0)->IsChecked(), 0);
    EXPECT_TRUE(options->GetSlider(0)->IsEnabled());
    options->GetSlider(2)->SetValue(kSoundSliderMaximum);
    EXPECT_EQ(Int("Music Volume"), 0) << "the music volume is the slider less 3333";
}

TEST_F(SoundOptionsWindowTest, DoneAndEscapeClose) {
    // Runs once with the DONE button and once with Escape, each time on a newly opened window.
    for (int way = 0; way < 2; ++way) {
        CSoundOptions* options = Open();
        if (way == 0) {
            ClickOn(options->GetDoneButton());
        } else {
            Type(kKeyEscape);
        }
        // Step lets the screen act on the close before the screen's children are checked.
        Step();
        EXPECT_FALSE(m_Screen->HasChildren()) << "way " << way;
    }
}
