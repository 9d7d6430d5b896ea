// Presenting a frame: copying only the areas a dirty-rectangle frame recorded against copying the whole
// 800 by 600 picture, with twenty 32 by 32 sprites moving over a background; and the whole cost of one frame of
// the empty game loop (pump, one fixed update, presenting through SDL's dummy driver).
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/StandInGame.h"
#include "engine/blit/BlitNormal.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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

CGameBase* g_Game = nullptr;
std::string g_Folder;
std::filesystem::path g_StartFolder;

// The game is started once per process: the start-up mounts the archives only once.
CGameBase* StartGameOnce() {
    static CGameBase* s_Game = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        g_StartFolder = std::filesystem::current_path();
        g_Folder = (std::filesystem::temp_directory_path() / "caromble-bench-XXXXXX").string();
        if (!mkdtemp(g_Folder.data()) || chdir(g_Folder.c_str()) != 0)
            std::abort();
        static const CHostStartupInfo info{"Loop Bench", kHostStartupInfoTag, ""};
        SetHostStartupInfo(&info);
        SetGameClock(BenchClock);
        CreateMainWindow();
        g_Game = CreateGame();
        SetWindowFocusForTesting(true, false);
        return g_Game;
    }();
    return s_Game;
}

// A started game is ended as the game window ends it, before static destruction: the game, then the screen's
// surfaces, then the window; and the temporary folder goes.
void EndGame() {
    if (!g_Game)
        return;
    SetQuitting();
    delete g_Game;
    SetGameBase(nullptr);
    g_Game = nullptr;
    GetScreenFrame().ReleaseSurfaces();
    CSdlGameWindow::Get().ShutDown();
    std::error_code error;
    std::filesystem::current_path(g_StartFolder, error);
    std::filesystem::remove_all(g_Folder, error);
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndGame();
    return 0;
}
