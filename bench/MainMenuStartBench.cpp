// From the start of the game to the main menu's first picture: the game object is made over the build's rendered
// data folder (its caches as the last run left them) on SDL's dummy drivers, initialised (which opens the main
// menu and starts its attract round), stepped once and drawn once. The start-up runs once per process, so each
// run of this program measures it once; run it a second time for the figure with the caches built. The start-up
// splashes (the company logo, which stays up for its display time, and the splash picture with its quarter-second
// fades in and out) are left out: they are fixed waits, not work. The goal is under 0.5 s.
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
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for the settings and the profile, the rendered data seen through links.
bool PrepareFolder(const fs::path& folder) {
    const fs::path data = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";
    std::error_code error;
    fs::create_directories(folder / "Data/Resources", error);
    fs::create_directories(data / "Cache", error);
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "Resources")
            fs::create_symlink(entry.path(), folder / "Data" / entry.path().filename(), error);
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "Resources"))
        if (entry.path().stem() != "CompanyLogo" && entry.path().stem() != "Splash")
            fs::create_symlink(entry.path(), folder / "Data/Resources" / entry.path().filename(), error);
    if (error || chdir(folder.c_str()) != 0)
        return false;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, folder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::FILE* settings = std::fopen("Caromble.CFG", "wb");
    if (!settings)
        return false;
    std::fputs("[Options]\r\nFull Screen=0\r\n", settings);
    std::fclose(settings);
    return true;
}

void BM_StartToMainMenuPicture(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("main-menu-bench-" + std::to_string(getpid()));
    if (!PrepareFolder(folder)) {
        state.SkipWithError("the game folder could not be prepared");
        return;
    }
    static CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SetHostStartupInfo(&info);
        CreateMainWindow();
        CGameBase* game = CreateGame();
        if (!game || !GetCurrentMainMenu()) {
            state.SkipWithError("the game did not open its main menu");
            break;
        }
        game->Update(1.0f / 60.0f);
        game->Present();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        state.counters["first_picture_ms"] = took.count() * 1000.0;
    }
    std::error_code error;
    fs::remove_all(folder, error);
}

// The data are mounted once per process: one start-up per run.
BENCHMARK(BM_StartToMainMenuPicture)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The game object's own shutdown belongs to its window; the process ends here.
    std::fflush(stdout);
    std::_Exit(0);
}
