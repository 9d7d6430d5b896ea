// The headless run on one core: the game plays the bundled round set by itself with the autopilot, seeded,
// without a window or sound, over the data folder the build renders. The figure is game seconds per wall second
// ("x_real_time"); the goal is 30 or more for the whole set.
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "game/app/Caromble.h"
#include "game/app/HeadlessRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The game in a folder of its own over the rendered data, started once per process (the start-up mounts the
// archives only once). The company logo is left out: its splash waits in real time.
CCaromble* StartGameOnce() {
    static CCaromble* s_Game = [] {
        static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, "/Headless"};
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        static std::string folder = (fs::temp_directory_path() / "caromble-headless-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0)
            std::abort();
        const fs::path data = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";
        std::error_code error;
        fs::create_directories("Data/Resources", error);
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "Resources")
                fs::create_symlink(entry.path(), fs::path("Data") / entry.path().filename(), error);
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "Resources"))
            if (entry.path().stem() != "CompanyLogo")
                fs::create_symlink(entry.path(), fs::path("Data/Resources") / entry.path().filename(), error);
        SetHostStartupInfo(&info);
        CreateMainWindow();
        CreateGame();
        CCaromble* game = GetCaromble();
        if (game == nullptr)
            std::abort();
        return game;
    }();
    return s_Game;
}

void Report(benchmark::State& state, const CHeadlessRunResult& total) {
    state.counters["x_real_time"] = total.GetSpeed();
    state.counters["game_seconds"] = total.GetGameSeconds();
    state.counters["levels_completed"] = total.m_LevelsCompleted;
    state.counters["levels_passed_over"] = total.m_LevelsPassedOver;
}

// Two game minutes from the first level, again and again.
void BM_HeadlessTwoGameMinutes(benchmark::State& state) {
    CCaromble* game = StartGameOnce();
    CHeadlessRunOptions options;
    options.m_GameSeconds = 120.0;
    CHeadlessRunResult total;
    for (auto _ : state) {
        const CHeadlessRunResult run = RunHeadlessGame(game, options);
        total.m_Steps += run.m_Steps;
        total.m_WallSeconds += run.m_WallSeconds;
        total.m_LevelsCompleted += run.m_LevelsCompleted;
        total.m_LevelsPassedOver += run.m_LevelsPassedOver;
    }
    Report(state, total);
}
BENCHMARK(BM_HeadlessTwoGameMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole bundled round set, from its first level to its end.
void BM_HeadlessWholeRoundSet(benchmark::State& state) {
    CCaromble* game = StartGameOnce();
    CHeadlessRunOptions options;
    CHeadlessRunResult total;
    for (auto _ : state)
        total = RunHeadlessGame(game, options);
    Report(state, total);
}
BENCHMARK(BM_HeadlessWholeRoundSet)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
