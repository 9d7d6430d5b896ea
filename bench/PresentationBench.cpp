// Presenting a frame: copying only the areas a dirty-rectangle frame recorded against copying the whole
// 800 by 600 picture, with twenty 32 by 32 sprites moving over a background; and the whole cost of one frame of
// the empty game loop (pump, one fixed update, presenting through SDL's dummy driver).
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/StandInGame.h"
#include "engine/blit/BlitNormal.h"
#include "engine/frames/DirtyRectFrame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSprites = 20;

struct CScene {
    CFrame background;
    CFrame sprite;
    CFrame target;
    CDirtyRectFrame frame;
    int turn = 0;

    CScene() {
        background.AllocateAndBuildRows(800, 600, 32);
        background.Fill(CColor(20, 40, 60, 255));
        sprite.AllocateAndBuildRows(32, 32, 32);
        sprite.Fill(CColor(255, 200, 0, 255));
        target.AllocateAndBuildRows(800, 600, 32);
        frame.Resize(800, 600, 32);
        frame.SetBufferCount(1);
        frame.SetBackgroundFrame(&background);
    }

    void Draw() {
        frame.Clear();
        for (int i = 0; i < kSprites; ++i) {
            int x = (i * 97 + turn * 3) % 768;
            int y = (i * 53 + turn * 2) % 568;
            frame.BlitAt(&sprite, x, y, GetBlitNormal());
        }
        ++turn;
    }
};

void BM_PresentDirtyRects(benchmark::State& state) {
    CScene scene;
    scene.Draw();
    scene.frame.PresentTo(&scene.target, GetBlitNormal());
    for (auto _ : state) {
        scene.Draw();
        scene.frame.PresentTo(&scene.target, GetBlitNormal());
        scene.frame.NextBuffer();
    }
}
BENCHMARK(BM_PresentDirtyRects)->Unit(benchmark::kMicrosecond);

void BM_PresentFullCopy(benchmark::State& state) {
    CScene scene;
    for (auto _ : state) {
        scene.Draw();
        scene.target.BlitAt(&scene.frame, 0, 0, GetBlitNormal());
    }
}
BENCHMARK(BM_PresentFullCopy)->Unit(benchmark::kMicrosecond);

uint64_t g_Clock = 1000;
uint64_t BenchClock() {
    return g_Clock;
}

// The game is started once per process: the start-up mounts the archives only once.
CGameBase* StartGameOnce() {
    static CGameBase* s_Game = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        static std::string folder = (std::filesystem::temp_directory_path() / "caromble-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0)
            std::abort();
        static const CHostStartupInfo info{"Loop Bench", kHostStartupInfoTag, ""};
        SetHostStartupInfo(&info);
        SetGameClock(BenchClock);
        CreateMainWindow();
        CGameBase* game = CreateGame();
        SetWindowFocusForTesting(true, false);
        return game;
    }();
    return s_Game;
}

void BM_EmptyGameLoopFrame(benchmark::State& state) {
    CGameBase* game = StartGameOnce();
    unsigned presents = game->GetPresentCount();
    for (auto _ : state) {
        g_Clock += 17;
        RunMainLoopTurn();
    }
    state.counters["presented"] = static_cast<double>(game->GetPresentCount() - presents);
}
BENCHMARK(BM_EmptyGameLoopFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
