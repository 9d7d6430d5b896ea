// Tinker options: the process-wide list, the check box's value kept under its settings key (or nowhere without
// one), and its box changing it.
#include "engine/editors/TinkerOption.h"

#include "engine/files/Settings.h"
#include "engine/ui/JButton.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class TinkerOptionTest : public UiTest {};

TEST_F(TinkerOptionTest, TheProgramsSwitchesAreListedAndStartOff) {
    // The list is process-wide and returned by reference, so the lookups below also see options
    // constructed after this line, such as "Passing".
    std::vector<CTinkerOption*>& options = GetTinkerOptions();
    auto named = [&](const char* name) {
        return std::find_if(options.begin(), options.end(),
                            [&](CTinkerOption* o) { return std::string(o->GetName().GetText()) == name; });
    };
    ASSERT_NE(named("Ball Image Fixed"), options.end());
    ASSERT_NE(named("Enable Loading Messages"), options.end());
    EXPECT_STREQ((*named("Ball Image Fixed"))->GetGroup().GetText(), "Default");
    EXPECT_STREQ((*named("Enable Loading Messages"))->GetGroup().GetText(), "Debug");
    // An unchecked option reports its value as the text "No".
    EXPECT_STREQ((*named("Ball Image Fixed"))->GetValueText().GetText(), "No");
    // An option leaves the list with its end.
    {
        // Built with no settings key; constructing it adds it to the list, and its destructor at
        // the end of this block removes it.
        CTinkerCheckBox passing("Passing", nullptr, false, "");
        EXPECT_NE(named("Passing"), options.end());
    }
    EXPECT_EQ(named("Passing"), options.end());
}

TEST_F(TinkerOptionTest, TheBoxSavesUnderItsKeyAndLoadsItBack) {
    // Keyed "Slow Motion" with a default of true, so its box starts checked.
    CTinkerCheckBox option("Slow Motion", "Slow Motion", true, "Runs the game slowly");
    option.CreateControl(m_Root);
    ASSERT_NE(option.GetCheckBox(), nullptr);
    EXPECT_TRUE(option.GetCheckBox()->IsChecked());
    option.GetCheckBox()->Click();
    // Code 0 is the one handled: it copies the box's state into the value and saves it, while code
    // 1 is refused.
    EXPECT_TRUE(option.OnNotify(option.GetCheckBox(), 0));
    EXPECT_FALSE(option.GetValue());
    EXPECT_FALSE(option.OnNotify(option.GetCheckBox(), 1));
    CSettingsLocation& settings = GetSettingsLocation();
    // The fallback 7 tells a missing key apart from the 0 that the notification saved.
    EXPECT_EQ(ReadIniInt(settings.GetFileName(), settings.GetSection(), "Slow Motion", 7), 0);
    option.SetValue(true);
    // SetValue alone does not save, so Load brings back the stored 0.
    option.Load();
    EXPECT_FALSE(option.GetValue());
}

TEST_F(TinkerOptionTest, ABoxWithoutAKeyNeitherLoadsNorSaves) {
    CSettingsLocation& settings = GetSettingsLocation();
    // The entry exists under the option's name, but an option without a key ignores it and keeps
    // its default of false.
    WriteIniInt(settings.GetFileName(), settings.GetSection(), "Loose", 1);
    CTinkerCheckBox option("Loose", nullptr, false, "");
    option.Load();
    EXPECT_FALSE(option.GetValue());
    option.CreateControl(m_Root);
    option.GetCheckBox()->Click();
    EXPECT_TRUE(option.OnNotify(option.GetCheckBox(), 0));
    EXPECT_TRUE(option.GetValue());
    // The click and the notification made the value true; toggling returns it to false.
    option.ToggleValue();
    EXPECT_STREQ(option.GetValueText().GetText(), "No");
}

} // namespace
