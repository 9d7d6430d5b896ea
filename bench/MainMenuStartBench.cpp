// From the start of the game to the main menu's first picture: the game object is made over the build's rendered
// data on SDL's dummy drivers, initialised (which shows the splash, opens the main menu and starts its attract
// round), stepped once and drawn once. The data are mounted once per process, so each start runs in a child
// process of its own, over one folder for the whole run: the first start builds the caches ("cold_ms"), the
// others find them ("warm_ms"). The company logo is left out: it stays up for its display time, a fixed wait, not
// work. The splash is shown, with its quarter-second fades in and out, while the start-up loads behind it.
#include "bench/BenchGameFolder.h"
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "game/app/Caromble.h"
#include "game/menus/CarombleMainMenu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

CBenchGameFolder* g_Folder = nullptr;

// In the child: one start-up, its milliseconds written to the pipe; negative when the main menu did not open.
[[noreturn]] void StartInChild(int pipe) {
    double milliseconds = -1.0;
    if (g_Folder->Enter()) {
        static CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
        const auto start = std::chrono::steady_clock::now();
        SetHostStartupInfo(&info);
        CreateMainWindow();
        CGameBase* game = CreateGame();
        if (game != nullptr && GetCurrentMainMenu() != nullptr) {
            game->Update(1.0f / 60.0f);
            game->Present();
            milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    const bool written = write(pipe, &milliseconds, sizeof milliseconds) == static_cast<ssize_t>(sizeof milliseconds);
    // The game object's own shutdown belongs to its window; the process ends here.
    std::_Exit(written ? 0 : 1);
}

// One start-up in a child process: its milliseconds, or a negative figure when it failed.
double StartOnce() {
    int ends[2];
    if (pipe(ends) != 0)
        return -1.0;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        StartInChild(ends[1]);
    }
    close(ends[1]);
    double milliseconds = -1.0;
    if (child < 0 || read(ends[0], &milliseconds, sizeof milliseconds) != static_cast<ssize_t>(sizeof milliseconds))
        milliseconds = -1.0;
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? milliseconds : -1.0;
}

void BM_StartToMainMenuPicture(benchmark::State& state) {
    if (!g_Folder->IsReady()) {
        state.SkipWithError("the game folder could not be prepared");
        return;
    }
    double cold = -1.0, warm = 0.0;
    int warmStarts = 0;
    for (auto _ : state) {
        const double milliseconds = StartOnce();
        if (milliseconds < 0.0) {
            state.SkipWithError("the game did not open its main menu");
            break;
        }
        state.SetIterationTime(milliseconds / 1000.0);
        if (cold < 0.0) {
            cold = milliseconds;
        } else {
            warm += milliseconds;
            ++warmStarts;
        }
    }
    state.counters["cold_ms"] = cold;
    state.counters["warm_ms"] = warmStarts > 0 ? warm / warmStarts : 0.0;
}
BENCHMARK(BM_StartToMainMenuPicture)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_Folder = new CBenchGameFolder(fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data", {"CompanyLogo"});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Folder;
    return 0;
}
