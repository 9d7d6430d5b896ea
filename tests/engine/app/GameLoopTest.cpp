// The whole start-up and a few hundred turns of the main loop, headless on SDL's dummy drivers with the game
// clock driven by the test; closing the window then ends the process with code 0. Each run is a child process,
// since the start-up mounts the archives once per process.
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Mouse.h"
#include "engine/app/StandInGame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

uint64_t g_FakeClock = 5000;

uint64_t FakeClock() {
    return g_FakeClock;
}

[[noreturn]] void Fail(const char* what, long value) {
    std::fprintf(stderr, "FAILED: %s (%ld)\n", what, value);
    std::_Exit(3);
}

void RunGameAndClose(const std::string& folder) {
    if (chdir(folder.c_str()) != 0)
        Fail("chdir", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::FILE* settings = std::fopen("Loop Test.CFG", "wb");
    std::fputs("[Options]\r\nFull Screen=0\r\nScreen Brightness=1.5\r\n", settings);
    std::fclose(settings);
    static const CHostStartupInfo info{"Loop Test", kHostStartupInfoTag, ""};
    SetHostStartupInfo(&info);
    SetGameClock(FakeClock);
    CreateMainWindow();
    CGameBase* game = CreateGame();
    if (GetGameBase() != game)
        Fail("game object", 0);
    if (!IsScreenReady() || IsScreenFullScreen() || GetScreenFrame().GetWidth() != 800)
        Fail("windowed 800 by 600 screen", GetScreenFrame().GetWidth());
    if (GetScreenFrame().GetScreenBrightness() != 1.5f)
        Fail("brightness from the settings", 0);
    SetWindowFocusForTesting(true, false);

    unsigned presentsBefore = CSdlGameWindow::Get().GetPresentCount();
    // The first turn finds the whole clock elapsed: five updates and one presented frame.
    RunMainLoopTurn();
    if (game->GetUpdateCount() != 5 || game->GetPresentCount() != 1)
        Fail("first turn", static_cast<long>(game->GetUpdateCount()));
    unsigned updates = game->GetUpdateCount();
    unsigned presents = game->GetPresentCount();
    const unsigned updatesBefore = updates;
    const unsigned presentsBeforeTurns = presents;
    for (int turn = 0; turn < 300; ++turn) {
        g_FakeClock += turn % 2 ? 10 : 40; // 25 ms a turn on average: 1.5 updates
        RunMainLoopTurn();
        unsigned ran = game->GetUpdateCount() - updates;
        unsigned presented = game->GetPresentCount() - presents;
        if (ran > 5 || (ran == 0 && presented != 0) || presented > 1)
            Fail("turn counts", turn);
        updates = game->GetUpdateCount();
        presents = game->GetPresentCount();
    }
    // The stand-in's picture soon stops changing and nobody touches the game: the screen rests, drawn once every
    // six updates, and a picture that shows nothing new is not handed to SDL.
    if (presents - presentsBeforeTurns > (updates - updatesBefore) / 6 + 30)
        Fail("still screen drawn at full rate", static_cast<long>(presents - presentsBeforeTurns));
    if (CSdlGameWindow::Get().GetPresentCount() - presentsBefore >= game->GetPresentCount())
        Fail("unchanged pictures shown", static_cast<long>(CSdlGameWindow::Get().GetPresentCount() - presentsBefore));
    // Input wakes a resting screen at once: the next turn with an update draws.
    CSdlGameWindow::Get().PostMessage({WM_MOUSEMOVE, 0, 0});
    g_FakeClock += 17;
    RunMainLoopTurn();
    if (game->GetPresentCount() != presents + 1)
        Fail("input woke the screen", static_cast<long>(game->GetPresentCount() - presents));
    // A press and its release queued within one turn: the turn's update sees the button down, the next one up.
    CSdlGameWindow::Get().PostMessage({WM_LBUTTONDOWN, MK_LBUTTON, 0});
    CSdlGameWindow::Get().PostMessage({WM_LBUTTONUP, 0, 0});
    PumpMessages();
    if (GetMouse().GetButtons() != CMouse::kLeft)
        Fail("tap held for the update", GetMouse().GetButtons());
    g_FakeClock += 17;
    RunMainLoopTurn();
    if (GetMouse().GetButtons() != 0)
        Fail("tap released after the update", GetMouse().GetButtons());
    updates = game->GetUpdateCount();
    // 7.5 s of play is 450 updates of 1/60 s, give or take the one still accumulating, and one for the wake.
    if (game->GetUpdateCount() < 5 + 451 || game->GetUpdateCount() > 5 + 452)
        Fail("update count", static_cast<long>(game->GetUpdateCount()));
    // An inactive game neither steps nor flips.
    SetWindowFocusForTesting(false, false);
    GameWindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    g_FakeClock += 100;
    unsigned shown = CSdlGameWindow::Get().GetPresentCount();
    RunMainLoopTurn();
    if (game->GetUpdateCount() != updates || CSdlGameWindow::Get().GetPresentCount() != shown)
        Fail("inactive game stepped", 0);
    if (!std::filesystem::exists("Loop Test.CFG") || std::filesystem::exists("TestSave.dat"))
        Fail("settings file", 0);
    // The start-up wrote the video keys back, and the screen the mode it set.
    std::FILE* written = std::fopen("Loop Test.CFG", "rb");
    char text[512] = {};
    std::fread(text, 1, sizeof text - 1, written);
    std::fclose(written);
    for (const char* line : {"Screen Width=800", "Screen Height=600", "Full Screen=0", "Screen Brightness=1.5"}) {
        if (!std::strstr(text, line))
            Fail(line, 0);
    }
    PostCloseToMainWindow();
    RunMainLoopTurn();
    Fail("still running after close", 0);
}

TEST(GameLoopTest, StartUpRunsTheLoopAndClosingEndsTheProcess) {
    CTestFolder folder;
    EXPECT_EXIT(RunGameAndClose(folder.GetPath()), ::testing::ExitedWithCode(0), "");
}

} // namespace
