// The headless run on one core: the game plays the bundled round set by itself with the autopilot, seeded,
// without a window or sound, over the data folder the build renders. The figure is game seconds per wall second
// ("x_real_time"); the goal is 30 or more for the whole set.
#include "bench/BenchGameFolder.h"
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "game/app/Caromble.h"
#include "game/app/HeadlessRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The game's folder for the whole run, removed at the end of main.
CBenchGameFolder* g_Folder = nullptr;

// The game in a folder of its own over the rendered data, started once per process (the start-up mounts the
// archives only once). The company logo is left out: its splash waits in real time.
CCaromble* StartGameOnce() {
    static CCaromble* s_Game = [] {
        static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, "/Headless"};
        g_Folder = new CBenchGameFolder(fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data", {"CompanyLogo"});
        if (!g_Folder->Enter())
            std::abort();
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Folder;
    // The game object's own shutdown belongs to its window; the process ends here.
    std::fflush(stdout);
    std::_Exit(0);
}
