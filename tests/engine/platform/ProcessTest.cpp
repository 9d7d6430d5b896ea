// Tests of starting programs and collecting their exit status, and of splitting command-line tails.
#include "engine/platform/Process.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessTest, ExitCodesAndSignals) {
    const struct {
        std::vector<std::string> arguments;
        // A program ended by a signal is expected to report 128 plus the signal number, so the
        // SIGKILL case gives 128 + 9 = 137, and a normal exit gives its own code, such as 7 from
        // SystemExit(7).
        int exitCode;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"python3", "-c", "raise SystemExit(7)"}, 7},
        {{"python3", "-c", "import os, signal; os.kill(os.getpid(), signal.SIGKILL)"}, 128 + 9},
    };
    for (const auto &c : cases) {
        PlatformProcess process;
        ASSERT_TRUE(PlatformStartProcess(c.arguments, nullptr, process)) << c.arguments[0];
        EXPECT_EQ(PlatformWaitForProcess(process), c.exitCode) << c.arguments.back();
        // The second wait must give the same code, so the status is expected to be kept in process
        // after the first wait.
        EXPECT_EQ(PlatformWaitForProcess(process), c.exitCode) << "the status is kept";
        EXPECT_FALSE(PlatformIsProcessRunning(process));
    }
}

TEST(ProcessTest, NothingStarted) {
    PlatformProcess process;
    // Both an empty argument list and a program that cannot be found return false; afterwards the
    // process is not running and waiting on it gives -1.
    EXPECT_FALSE(PlatformStartProcess({}, nullptr, process));
    EXPECT_FALSE(PlatformStartProcess({"/no/such/program"}, nullptr, process));
    EXPECT_FALSE(PlatformIsProcessRunning(process));
    EXPECT_EQ(PlatformWaitForProcess(process), -1);
}

// Spaces and tabs separate arguments; quotes group text and join the text next to them ("x\"y
// z\"w" gives "xy zw"); a pair of empty quotes gives one empty argument; an unclosed quote runs to
// the end; null gives no arguments.
TEST(ProcessTest, SplitArguments) {
    const struct {
        const char *text;
        std::vector<std::string> arguments;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\"", {""}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PlatformSplitArguments(c.text), c.arguments) << c.text;
    }
    EXPECT_TRUE(PlatformSplitArguments(nullptr).empty());
}

TEST(ProcessTest, ExecutablePath) {
    std::string path = PlatformGetExecutablePath();
    // The path is expected to name this test's own binary.
    EXPECT_NE(path.find("test_engine_platform"), std::string::npos);
    EXPECT_FALSE(PlatformSetCurrentDirectory(""));
    EXPECT_FALSE(PlatformSetCurrentDirectory("/no/such/folder"));
}

} // namespace
