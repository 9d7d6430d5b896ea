// The level editor's speed over the rendered data: one editor frame (the game's update and draw with the editor
// open) over a round of 300 bricks that are all selected, goal under 2 ms; and the undo of a move of all of them,
// goal under 20 ms. The counters give the mean and the longest time in milliseconds.
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "engine/object/Undo.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/SelectedObjects.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBricks = 300;

// The game in a folder of its own over the rendered data, started once per process.
CCaromble* StartGameOnce() {
    static CCaromble* s_Game = [] {
        static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        static std::string folder = (fs::temp_directory_path() / "caromble-level-editor-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0)
            std::abort();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
            setenv(name, folder.c_str(), 1);
        const fs::path data = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";
        std::error_code error;
        fs::create_directories("Data/Resources", error);
        fs::create_directories("Rounds", error);
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "Resources")
                fs::create_symlink(entry.path(), fs::path("Data") / entry.path().filename(), error);
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "Resources"))
            if (entry.path().stem() != "CompanyLogo")
                fs::create_symlink(entry.path(), fs::path("Data/Resources") / entry.path().filename(), error);
        std::ofstream("Caromble.CFG", std::ios::binary) << "[Options]\r\nFull Screen=0\r\n";
        SetHostStartupInfo(&info);
        InstallAutopilotClock();
        CreateMainWindow();
        CreateGame();
        CCaromble* game = GetCaromble();
        if (game == nullptr)
            std::abort();
        CStats::SetReadOnly(true);
        if (GetCurrentMainMenu() != nullptr)
            GetCurrentMainMenu()->Close();
        return game;
    }();
    return s_Game;
}

// A user-made set of one round of 300 bricks in rows, as the one set in the program's "Rounds" folder.
int InstallEditorSet() {
    std::ostringstream bricks;
    for (int i = 0; i < kBricks; ++i)
        bricks << "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=" << 25 + (i % 15) * 40 << ","
               << 60 + (i / 15) * 22 << "\r\n\t\t\tStyle Sheet=" << (i % 2 != 0 ? "Cyan" : "Orange") << "\r\n\t\t}\r\n";
    std::ofstream file("Rounds/Editor Bench.CarombleZ", std::ios::binary | std::ios::trunc);
    file << "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tRound=CBrickLayout\r\n"
         << "\t\t{\r\n\t\t\tDisplay Name=Editor Bench\r\n\t\t\tBackground Type=Nebula\r\n\t\t\tBricks=Array\r\n"
         << "\t\t\t{\r\n\t\t\t\tItem Count=" << kBricks << "\r\n"
         << bricks.str() << "\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n";
    file.close();
    CRoundSetList& list = GetRoundSetList();
    list.Declare("Round Sets", "Resources", 0);
    return list.Find("Editor Bench");
}

// The editor open on the set's round with every brick selected; null when it did not open.
CBrickLayoutEditorWindow* OpenEditorWithAllSelected(CCaromble* game) {
    static const int s_Set = InstallEditorSet();
    if (s_Set < 0)
        return nullptr;
    SetSelectedRoundSetIndex(s_Set);
    if (GetCurrentLevelEditor() == nullptr) {
        game->GetPlayfield()->m_RoundIndex = 0;
        OpenLevelEditor();
    }
    CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
    if (editor == nullptr)
        return nullptr;
    std::vector<CBrickBase*> all;
    if (CBrickLayout* round = game->GetPlayfield()->GetCurrentRound())
        for (int i = 0; i < round->GetBrickCount(); ++i)
            all.push_back(round->GetBrick(i));
    editor->SelectObjects(all, kBrickLayer);
    return editor;
}

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double total, double longest, long count) {
    state.counters["mean_ms"] = count > 0 ? total / static_cast<double>(count) : 0.0;
    state.counters["longest_ms"] = longest;
}

void BM_EditorFrameWith300SelectedBricks(benchmark::State& state) {
    CCaromble* game = StartGameOnce();
    CBrickLayoutEditorWindow* editor = OpenEditorWithAllSelected(game);
    if (editor == nullptr || editor->GetSelection().GetCount() != kBricks) {
        state.SkipWithError("the editor did not open on the 300-brick round");
        return;
    }
    double total = 0.0;
    double longest = 0.0;
    long count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game->Update(1.0f / 60.0f);
        game->Present();
        const double took = Milliseconds(start);
        total += took;
        longest = std::max(longest, took);
        ++count;
    }
    Report(state, total, longest, count);
}
BENCHMARK(BM_EditorFrameWith300SelectedBricks)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_UndoMoveOf300Bricks(benchmark::State& state) {
    CCaromble* game = StartGameOnce();
    double total = 0.0;
    double longest = 0.0;
    long count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CBrickLayoutEditorWindow* editor = OpenEditorWithAllSelected(game);
        if (editor == nullptr) {
            state.SkipWithError("the editor did not open on the 300-brick round");
            return;
        }
        // The move as a drag makes it (a round of a downloaded set may not be saved, so the bricks are moved
        // here rather than through the editor's refusing move).
        AddUndoCheckpoint("DraggingCheckpoint", "");
        for (CBrickBase* brick : editor->GetSelectedBricks()->m_pSelectedBrickArray) {
            brick->m_Position.x += 5.0f;
            brick->m_Position.y += 3.0f;
        }
        TakeUndoSnapshot();
        editor->RefreshAfterChange(true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        editor->Undo();
        const double took = Milliseconds(start);
        total += took;
        longest = std::max(longest, took);
        ++count;
    }
    Report(state, total, longest, count);
}
BENCHMARK(BM_UndoMoveOf300Bricks)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
