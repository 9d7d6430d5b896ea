// Without a display the message box writes its caption and text to standard error and returns at once.
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, WritesToStandardErrorWithoutWaiting) {
    ::testing::internal::CaptureStderr();
    PlatformShowMessageBox("FATAL ERROR", "Could not open the screen");
    PlatformShowMessageBox(nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "FATAL ERROR: Could not open the screen\n: \n");
}

} // namespace
