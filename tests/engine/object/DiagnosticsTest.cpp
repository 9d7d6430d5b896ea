// Tests of the error reports (death tests for the fatal path), starting programs through an argument
// vector (checked with python3, which reports what it received), the document opener and the integer helpers.
#include "engine/object/Diagnostics.h"

#include "engine/object/ModulePath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A file that is missing or not yet written reads as an empty string; WaitForReceived treats empty
// as not written yet.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps files from separate runs of the test binary apart.
std::string TempPath(const char *name) {
    return ::testing::TempDir() + "diag_" + std::to_string(getpid()) + "_" + name;
}

TEST(DiagnosticsDeathTest, FatalDataErrorReportsAndCallerExits) {
    // FatalDataError prints its report and returns, so the caller's exit decides the status:
    // exit(-1) ends with status 255. The pattern is matched against what was written to stderr.
    EXPECT_EXIT(
        {
            FatalDataError("Fatal Not Found Error", "Could not find \"Ball\" in list \"Sprites\"");
            std::exit(-1);
        },
        ::testing::ExitedWithCode(255), "Fatal Not Found Error.*Could not find \"Ball\" in list \"Sprites\"");
    EXPECT_EXIT(
        {
            FatalDataError(CJString("Caption"), CJString(u"Wide text"));
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "Caption.*Wide text");
}

TEST(DiagnosticsTest, ShowErrorMessageReturns) {
    ::testing::internal::CaptureStderr();
    // Unlike the fatal path, this only reports to stderr and returns.
    ShowErrorMessage("JPEG Error", "bad marker");
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("JPEG Error"), std::string::npos);
    EXPECT_NE(output.find("bad marker"), std::string::npos);
}

TEST(DiagnosticsTest, RunProgramSplitsPlainArgumentsWithoutShell) {
    std::string out = TempPath("args.txt");
    // python3 writes repr(sys.argv[2:]) to the output file named in sys.argv[1], so the file shows
    // exactly which arguments arrived.
    const std::string prefix = "-c \"import sys; open(sys.argv[1], 'w').write(repr(sys.argv[2:]))\" " + out + " ";
    const struct {
        const char *arguments;
        const char *expected;
    } cases[] = {
        {"a \"b c\" $(touch /tmp/never) ;x", "['a', 'b c', '$(touch', '/tmp/never)', ';x']"},
        {"  -quality 90   TempFrameToJPEG.TGA TempJPEGedFrame.jpg ",
         "['-quality', '90', 'TempFrameToJPEG.TGA', 'TempJPEGedFrame.jpg']"},
        {"\"\" x\"y z\"", "['', 'xy z']"},
    };
    for (const auto &c : cases) {
        std::string arguments = prefix + c.arguments;
        PlatformProcess process;
        ASSERT_TRUE(RunProgramAndWait("python3", arguments.c_str(), 1, &process, nullptr, true));
        EXPECT_EQ(PlatformWaitForProcess(process), 0);
        EXPECT_FALSE(IsProcessRunning(process));
        EXPECT_EQ(ReadAll(out), c.expected) << c.arguments;
    }
    std::remove(out.c_str());
}

TEST(DiagnosticsTest, RunProgramSingleArgumentAndFolder) {
    std::string folder = ::testing::TempDir();
    PlatformProcess process;
    // touch creates a file named by the whole argument text inside the given folder, so the spaces
    // and ; were not used to split it.
    ASSERT_TRUE(RunProgramAndWait("touch", "made by test; not split", 0, &process, folder.c_str(), false));
    EXPECT_EQ(PlatformWaitForProcess(process), 0);
    std::string made = folder + "/made by test; not split";
    struct stat info {};
    EXPECT_EQ(stat(made.c_str(), &info), 0);
    std::remove(made.c_str());
}

TEST(DiagnosticsTest, RunningStateAndFailures) {
    PlatformProcess process;
    // The 0.3 s sleep is still running when the call returns, and IsProcessRunning stays true
    // until PlatformWaitForProcess collects it.
    ASSERT_TRUE(RunProgramAndWait("sleep", "0.3", 0, &process, nullptr, false));
    EXPECT_TRUE(IsProcessRunning(process));
    EXPECT_EQ(PlatformWaitForProcess(process), 0);
    EXPECT_FALSE(IsProcessRunning(process));
    // An unknown program and an empty program name both fail to start.
    EXPECT_FALSE(RunProgramAndWait("no-such-program-here", nullptr, 0, &process, nullptr, false));
    EXPECT_FALSE(RunProgramAndWait("", nullptr, 0, &process, nullptr, false));
}

// A stand-in opener on the search path records what it was given.
class OpenWithShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder = TempPath("bin");
        mkdir(m_Folder.c_str(), 0755);
        m_Out = m_Folder + "/received.txt";
        // The script writes the argument count and each argument, each followed by '|'. It writes
        // to a .tmp file and then uses mv, so a reader never sees a half-written result.
        std::ofstream script(m_Folder + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << m_Out << ".tmp\"\nmv \"" << m_Out << ".tmp\" \""
               << m_Out << "\"\n";
        script.close();
        chmod((m_Folder + "/xdg-open").c_str(), 0755);
        const char *path = std::getenv("PATH");
        m_SavedPath = path ? path : "";
        // The folder goes first on PATH so that OpenWithShell finds this script; TearDown restores
        // the saved PATH.
        setenv("PATH", (m_Folder + ":" + m_SavedPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", m_SavedPath.c_str(), 1);
        std::remove(m_Out.c_str());
        std::remove((m_Folder + "/xdg-open").c_str());
        rmdir(m_Folder.c_str());
    }
    std::string WaitForReceived() {
        // Polls up to 500 times, 10 ms apart, about 5 s in all. It removes the file once read, so
        // the next call waits for new output, and it returns an empty string if nothing arrives in
        // time.
        for (int i = 0; i < 500; ++i) {
            std::string text = ReadAll(m_Out);
            if (!text.empty()) {
                std::remove(m_Out.c_str());
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }
    std::string m_Folder;
    std::string m_Out;
    std::string m_SavedPath;
};

TEST_F(OpenWithShellTest, OpensAddressesAndExistingFilesAsOneArgument) {
    // An address reaches the opener as one argument, and "HTTP" in capitals is accepted too.
    EXPECT_TRUE(OpenWithShell("https://example.org/a?b=c&d=e"));
    EXPECT_EQ(WaitForReceived(), "1|https://example.org/a?b=c&d=e|");
    EXPECT_TRUE(OpenWithShell("HTTP://example.org/"));
    EXPECT_EQ(WaitForReceived(), "1|HTTP://example.org/|");

    std::string document = m_Folder + "/-read me; now.htm";
    std::ofstream(document) << "x";
    std::string relative = "-read me; now.htm";
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(m_Folder.c_str()), 0);
    // A relative name of an existing file reaches the opener as one absolute path. Its leading '-'
    // and its spaces stay inside that single argument.
    EXPECT_TRUE(OpenWithShell(relative.c_str()));
    ASSERT_EQ(chdir(saved), 0);
    char resolved[4096];
    ASSERT_NE(realpath(document.c_str(), resolved), nullptr);
    EXPECT_EQ(WaitForReceived(), "1|" + std::string(resolved) + "|");
    std::remove(document.c_str());
}

TEST_F(OpenWithShellTest, RefusesEverythingElse) {
    // Refused targets: empty text, other schemes, a file that does not exist, and addresses
    // containing a space or a line break.
    for (const char *target : {"", "ftp://example.org/", "file:///etc/passwd", "javascript:alert(1)",
                               "no such file.htm", "https://example.org/a b", "https://x\n--help"}) {
        EXPECT_FALSE(OpenWithShell(target)) << target;
    }
    EXPECT_FALSE(OpenWithShell(nullptr));
}

// The desktop's opener that finds no program for a document ends with status 3, maybe seconds later: the failure
// is kept, once, with the document, for the menus to report. Other endings are not failures of the opener.
TEST_F(OpenWithShellTest, AnOpenerThatFindsNoProgramIsReportedOnce) {
    const auto useOpener = [&](const char *body) {
        std::ofstream script(m_Folder + "/xdg-open");
        script << "#!/bin/sh\n" << body << "\n";
    };
    std::string failed;
    // Drains failures left from earlier opens, so only this test's report is counted.
    while (TakeFailedShellOpen(&failed)) {
    }
    // The shell reads its script as it starts: the next script is written once this one has run.
    const std::string ran = m_Folder + "/ran";
    useOpener(("touch '" + ran + "'; exit 0").c_str());
    EXPECT_TRUE(OpenWithShell("https://example.org/shown"));
    // Waits up to 600 × 50 ms, that is 30 s, for the first script to leave its marker.
    for (int i = 0; i < 600 && access(ran.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::remove(ran.c_str());
    // This opener exits with status 3 after a second. The loop below polls up to 30 s for the
    // report, which can be taken only once.
    useOpener("sleep 1; exit 3");
    EXPECT_TRUE(OpenWithShell("https://example.org/unshown"));
    bool reported = false;
    for (int i = 0; i < 600 && !reported; ++i) {
        reported = TakeFailedShellOpen(&failed);
        if (!reported)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(reported);
    EXPECT_EQ(failed, "https://example.org/unshown");
    EXPECT_FALSE(TakeFailedShellOpen(&failed));
}

TEST(DiagnosticsTest, MulDivShift) {
    const struct {
        int32_t number, denominator;
        int shift;
        int32_t result;
    } cases[] = {{3, 2, 0, 2},  {5, 2, 0, 3},    {-5, 2, 0, -3},         {7, 3, 4, 37},       {1, 3, 0, 0},
                 {1, 0, 4, -1}, {-7, -3, 4, 37}, {0x40000000, 1, 2, -1}, {100, 7, 16, 936229}};
    for (const auto &c : cases) {
        EXPECT_EQ(MulDivShift(c.number, c.denominator, c.shift), c.result)
            << c.number << " " << c.denominator << " " << c.shift;
    }
}

TEST(DiagnosticsTest, TickCount24) {
    // The tick count fits in 24 bits.
    EXPECT_LE(GetTickCount24(), 0xFFFFFFu);
}

TEST(DiagnosticsTest, ModuleFolder) {
    CJString path = GetModulePath();
    CJString folder = GetModuleFolder();
    std::string p = path.GetText();
    std::string f = folder.GetText();
    ASSERT_FALSE(f.empty());
    // The folder ends in '/' and begins the full module path, and the module is this test binary.
    EXPECT_EQ(f.back(), '/');
    EXPECT_EQ(p.substr(0, f.size()), f);
    EXPECT_NE(p.find("test_engine_object"), std::string::npos);
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    EXPECT_TRUE(SetCurrentDirectoryToModule());
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_EQ(std::string(now) + "/", f);
    // Restores the working directory so that later tests see the original one.
    ASSERT_EQ(chdir(saved), 0);
}

} // namespace
