// The level editor's speed over the rendered data: one editor frame (the game's update and draw with the editor
// open) over a round of 1,000 bricks that are all selected and all on screen, goal under 2 ms and no frame of 300
// over 4 ms; and the undo of a move of all of them, goal under 20 ms. The counters give the mean and the longest time
// in milliseconds, and for the frame the mean and the longest processor time of this thread (which a busy machine
// stretches less than the clock's). The editor's opening over rounds of 500, 1,000 and 2,000 bricks shows how it grows.
#include "bench/BenchGame.h"
#include "engine/object/Undo.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/SelectedObjects.h"
#include "game/play/Playfield.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBricks = 1000;
constexpr int kColumns = 15;

// A user-made set of one round of the given number of bricks in rows, as the one set in the program's "Rounds"
// folder; its index in the list of sets. Rows are 22 pixels apart where they fit in 440 pixels, closer
// (overlapping) where they do not: every brick on screen.
int InstallEditorSet(const std::string& name, int bricks) {
    const int rows = (bricks + kColumns - 1) / kColumns;
    const int rowStep = rows * 22 <= 440 ? 22 : 440 / rows;
    std::ostringstream round;
    round << "CBrickLayout\r\n{\r\n\tDisplay Name=" << name
          << "\r\n\tBackground Type=Nebula\r\n\tBricks=Array\r\n\t{\r\n\t\tItem Count=" << bricks << "\r\n";
    for (int i = 0; i < bricks; ++i)
        round << "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=" << 25 + (i % kColumns) * 40 << ","
              << 60 + (i / kColumns) * rowStep << "\r\n\t\t\tStyle Sheet=" << (i % 2 != 0 ? "Cyan" : "Orange")
              << "\r\n\t\t}\r\n";
    round << "\t}\r\n}\r\n";
    return CBenchGame::InstallOneRoundSet(name, round.str());
}

// The rounds the editor's opening is measured over.
constexpr int kOpeningBricks[] = {500, 1000, 2000};

// Every set of the benchmarks, written once before the editor first opens (declaring the sets again frees the one
// an open editor plays); false when one was not. Each is found again by its name.
bool InstalledSets() {
    static const bool s_Installed = [] {
        bool installed = InstallEditorSet("Editor Bench", kBricks) >= 0;
        for (int count : kOpeningBricks)
            installed = InstallEditorSet("Editor Opening " + std::to_string(count), count) >= 0 && installed;
        return installed;
    }();
    return s_Installed;
}

// The processor time this thread has used, in milliseconds.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time of the process's first opening of the editor (which builds the caches of the round's
// background and of the play's pictures, as a player's first opening does), in milliseconds; -1 before it.
double g_FirstOpening = -1.0;

// Opens the editor over the selected set's first round; the processor time it took, in milliseconds.
double OpenEditorTimed(CCaromble* game) {
    game->GetPlayfield()->m_RoundIndex = 0;
    const double begun = ThreadMilliseconds();
    OpenLevelEditor();
    const double used = ThreadMilliseconds() - begun;
    if (g_FirstOpening < 0.0)
        g_FirstOpening = used;
    return used;
}

// The editor open on the set's round with every brick selected; null when it did not open.
CBrickLayoutEditorWindow* OpenEditorWithAllSelected(CCaromble* game) {
    const int set = InstalledSets() ? GetRoundSetList().Find("Editor Bench") : -1;
    if (set < 0)
        return nullptr;
    SetSelectedRoundSetIndex(set);
    if (GetCurrentLevelEditor() == nullptr) {
        // The editor opens over a game that has been drawing, as it does from the options: the game's own first
        // frame (the whole back frame, the panels' folders, the mascot's pictures) is not the editor's.
        game->Update(1.0f / 60.0f);
        game->Present();
        OpenEditorTimed(game);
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

void BM_EditorFrameWith1000SelectedBricks(benchmark::State& state) {
    CCaromble* game = CBenchGame::StartOnce("caromble-level-editor-bench");
    CBrickLayoutEditorWindow* editor = OpenEditorWithAllSelected(game);
    if (editor == nullptr || editor->GetSelection().GetCount() != kBricks) {
        state.SkipWithError("the editor did not open on the 1,000-brick round");
        return;
    }
    double total = 0.0;
    double longest = 0.0;
    double processor = 0.0;
    double longestProcessor = 0.0;
    long count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double begun = ThreadMilliseconds();
        game->Update(1.0f / 60.0f);
        game->Present();
        const double used = ThreadMilliseconds() - begun;
        processor += used;
        longestProcessor = std::max(longestProcessor, used);
        const double took = Milliseconds(start);
        total += took;
        longest = std::max(longest, took);
        ++count;
    }
    Report(state, total, longest, count);
    state.counters["cpu_ms"] = count > 0 ? processor / static_cast<double>(count) : 0.0;
    state.counters["longest_cpu_ms"] = longestProcessor;
}
BENCHMARK(BM_EditorFrameWith1000SelectedBricks)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_UndoMoveOf1000Bricks(benchmark::State& state) {
    CCaromble* game = CBenchGame::StartOnce("caromble-level-editor-bench");
    double total = 0.0;
    double longest = 0.0;
    long count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CBrickLayoutEditorWindow* editor = OpenEditorWithAllSelected(game);
        if (editor == nullptr) {
            state.SkipWithError("the editor did not open on the 1,000-brick round");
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
BENCHMARK(BM_UndoMoveOf1000Bricks)->Unit(benchmark::kMillisecond)->Iterations(30);

// Opening the editor over a round of as many bricks as the argument says (the editor's own game starts on the round,
// the layers and the palette are made), the processor time of this thread. The process's first opening (here or in
// the frame benchmark) builds the caches of the round's background and of the play's pictures, as a player's first
// opening does: it is left out of the timed ones and reported as first_open_cpu_ms; the timed openings find those
// pictures loaded, as every later opening does. The editor is closed again between openings, untimed.
void BM_OpenEditorOverBricks(benchmark::State& state) {
    CCaromble* game = CBenchGame::StartOnce("caromble-level-editor-bench");
    const int bricks = static_cast<int>(state.range(0));
    const std::string name = "Editor Opening " + std::to_string(bricks);
    const int set = InstalledSets() ? GetRoundSetList().Find(name.c_str()) : -1;
    if (set < 0) {
        state.SkipWithError("the set was not installed");
        return;
    }
    auto open = [&]() {
        CloseLevelEditor();
        SetSelectedRoundSetIndex(set);
        return OpenEditorTimed(game);
    };
    if (g_FirstOpening < 0.0) {
        // As in the frame benchmark: over a game that has been drawing.
        game->Update(1.0f / 60.0f);
        game->Present();
        open();
    }
    double processor = 0.0;
    double longest = 0.0;
    long count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CloseLevelEditor();
        state.ResumeTiming();
        const double used = open();
        CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
        CBrickLayout* round = game->GetPlayfield()->GetCurrentRound();
        if (editor == nullptr || round == nullptr || round->GetBrickCount() != bricks) {
            state.SkipWithError("the editor did not open on the round");
            return;
        }
        processor += used;
        longest = std::max(longest, used);
        ++count;
    }
    state.counters["cpu_ms"] = count > 0 ? processor / static_cast<double>(count) : 0.0;
    state.counters["longest_cpu_ms"] = longest;
    state.counters["cpu_ms_per_100_bricks"] = count > 0 ? processor / static_cast<double>(count) * 100.0 / bricks : 0.0;
    state.counters["first_open_cpu_ms"] = g_FirstOpening;
}
BENCHMARK(BM_OpenEditorOverBricks)
    ->Arg(kOpeningBricks[0])
    ->Arg(kOpeningBricks[1])
    ->Arg(kOpeningBricks[2])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
