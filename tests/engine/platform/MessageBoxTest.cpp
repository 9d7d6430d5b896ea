// Without a display the message box writes its caption and text to standard error, in UTF-8, and returns at once.
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, WritesToStandardErrorWithoutWaiting) {
    ::testing::internal::CaptureStderr();
    PlatformShowMessageBox("FATAL ERROR", "Could not open the screen");
    PlatformShowMessageBox(nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "FATAL ERROR: Could not open the screen\n: \n");
}

TEST(MessageBoxTest, TheProgramsSingleByteTextReachesStandardErrorInUtf8) {
    // The box and the copy a shown box leaves in the log.
    for (void (*write)(const char*, const char*) : {&PlatformShowMessageBox, &WriteMessageBoxToStandardError}) {
        ::testing::internal::CaptureStderr();
        write("Caf\xE9 \x99", "\x80 5, \xAB\xA0na\xEFve\xBB");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Caf\xC3\xA9 \xE2\x84\xA2: \xE2\x82\xAC 5, \xC2\xAB\xC2\xA0na\xC3\xAFve\xC2\xBB\n");
    }
}

TEST(MessageBoxTest, LongTextsAreWrappedAtSpacesAndLongWordsCut) {
    const struct {
        const char* text;
        size_t columns;
        const char* wrapped;
    } cases[] = {
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"one two three four", 7, "one two\nthree\nfour"},
        {"Sounds/Engines/AVeryLongMissingSoundFileName.wav is missing", 16,
         "Sounds/Engines/A\nVeryLongMissingS\noundFileName.wav\nis missing"},
        {"kept\nbreaks stay here", 6, "kept\nbreaks\nstay\nhere"},
        {"", 5, ""},
        {"trailing\n", 20, "trailing\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapMessageText(c.text, c.columns), c.wrapped) << c.text;
    // A missing sound's report of thousands of characters comes out in lines that fit.
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += "Sounds/Effect" + std::to_string(i) + ".wav ";
    const std::string wrapped = WrapMessageText(longText, 100);
    size_t lineStart = 0;
    for (size_t at = 0; at <= wrapped.size(); ++at) {
        if (at == wrapped.size() || wrapped[at] == '\n') {
            EXPECT_LE(at - lineStart, 100u);
            lineStart = at + 1;
        }
    }
}

} // namespace
