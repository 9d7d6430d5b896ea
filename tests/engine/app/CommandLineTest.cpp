// Switches are found anywhere, without regard to case; only their first occurrence counts, and it must end
// at white space or the end of the line.
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// One command line, the switch looked up in it, and whether it should be found.
struct OptionCase {
    const char* line;
    const char* option;
    bool expected;
};

// "/NoJPEGX /NoJPEG" is false because only the first occurrence is checked, and that one runs on
// into "X". A trailing "\r\n" ends a switch like a space.
TEST(CommandLineTest, OptionsMatchWholeWordsAtTheirFirstOccurrence) {
    const OptionCase cases[] = {
        {"/NoJPEG", "/NoJPEG", true},
        {"game /nojpeg /exit", "/NoJPEG", true},
        {"/NOJPEG\t/x", "/NoJPEG", true},
        {"/NoJPEGX", "/NoJPEG", false},
        {"/NoJPEGX /NoJPEG", "/NoJPEG", false},
        {"/exit", "/exit", true},
        {"/exitnow", "/exit", false},
        {"", "/exit", false},
        {"/SkipMovies\r\n", "/SkipMovies", true},
    };
    // KeepCommandLine replaces the kept line for each case.
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.line);
        KeepCommandLine(c.line);
        EXPECT_EQ(HasCommandLineOption(c.option), c.expected);
    }
}

struct ValueCase {
    const char* line;
    bool found;
    const char* value;
};

// A value may follow white space or come straight after the switch. Quotes keep inner spaces, and
// an unclosed quote gives only its first word.
TEST(CommandLineTest, ValuesFollowTheSwitch) {
    const ValueCase cases[] = {
        {"/ScreenBitDepth 16", true, "16"},
        {"/ScreenBitDepth\t  24 /exit", true, "24"},
        {"/screenbitdepth32", true, "32"},
        {"/ScreenBitDepth", false, ""},
        {"/ScreenBitDepth   ", false, ""},
        {"/Level \"My Levels/one\" /exit", true, "My Levels/one"},
        {"/Level \"unclosed value", true, "unclosed"},
        {"/Other 5", false, ""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.line);
        KeepCommandLine(c.line);
        // Lines starting with "/Level" look up that switch. Every other line, including "/Other
        // 5", looks up /ScreenBitDepth.
        const char* option = std::string(c.line).find("/Level") == 0 ? "/Level" : "/ScreenBitDepth";
        // The value is filled beforehand and is only checked when the switch is found.
        CJString value("unchanged");
        EXPECT_EQ(GetCommandLineValue(option, value), c.found);
        if (c.found) {
            EXPECT_STREQ(value.GetText(), c.value);
        }
    }
}

// A value that is not a number gives 0, a missing switch gives the default, and a number too large
// gives 2147483647.
TEST(CommandLineTest, IntegerValues) {
    KeepCommandLine("/ScreenBitDepth 16");
    EXPECT_EQ(GetCommandLineInt("/ScreenBitDepth", 32), 16);
    KeepCommandLine("/ScreenBitDepth deep");
    EXPECT_EQ(GetCommandLineInt("/ScreenBitDepth", 32), 0);
    KeepCommandLine("/exit");
    EXPECT_EQ(GetCommandLineInt("/ScreenBitDepth", 32), 32);
    KeepCommandLine("/ScreenBitDepth 99999999999");
    EXPECT_EQ(GetCommandLineInt("/ScreenBitDepth", 32), 2147483647);
    // Ends with an empty line so no switch is left kept for later tests.
    KeepCommandLine("");
}

} // namespace
