// A catalog of 10,000 level sets: reading the service's reply into lines, filtering them into the list's rows (no
// filter, a search, a tag with a date range) and ordering the rows by the list's columns, as the catalog window does
// whenever the player types, picks a choice or clicks a column title (that over 5,000 and over 50,000 lines too, the
// most a reply may hold, beside a stable sort by the comparator); then the real catalog window in the running
// game with all 10,000 lines in its list, scrolled one step a frame while the game draws its frames (the goal: every
// frame under 16.7 ms). Whatever the game writes lands in a folder of its own, removed at the end.
#include "bench/BenchGameFolder.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/online/CatalogList.h"
#include "game/online/CatalogWindow.h"
#include "game/progress/Stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;
// 2024-03-10 12:00 UTC: the dates below lie in the two years before.
constexpr std::time_t kNow = 1710072000;

const char* const kWords[] = {"Crystal", "Ember", "Comet", "Basalt", "Aurora", "Tidal", "Nova", "Quartz",
                              "Drift",   "Steps", "Trail", "Caves",  "Orbit",  "Storm", "Glow", "Maze"};
const char* const kTags[] = {"puzzle", "easy", "hard", "kids", "space race", "long", "short", "arcade"};

// The reply's header and lines, as the catalog service writes them.
std::string MakeReply(int lines) {
    std::mt19937 random(7);
    std::string text = "ID,Name,Description,Author,Tags,imageurl,Rounds,Date,overall_rating,overall_ratings,"
                       "fun_rating,fun_ratings,graphics_rating,graphics_ratings,Downloads,GameVersion,Featured,"
                       "Prerelease,also_like,required_build\r\n";
    for (int i = 0; i < lines; ++i) {
        const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        std::string name = std::string(kWords[pick(16)]) + " " + kWords[pick(16)] + " " + std::to_string(i);
        const int day = 1 + pick(28);
        const int month = 1 + pick(12);
        char date[16];
        std::snprintf(date, sizeof(date), "%d-%02d-%02d", 2022 + pick(3), month, day);
        text += std::to_string(i + 1) + "," + name + ",A level set of " + kWords[pick(16)] + " rounds,Author " +
                std::to_string(pick(400)) + "," + kTags[pick(8)] + ";" + kTags[pick(8)] + ",p" + std::to_string(i) +
                ".jpg," + std::to_string(1 + pick(40)) + "," + date + "," + std::to_string(pick(16)) + "." +
                std::to_string(pick(10)) + "," + std::to_string(pick(200)) + "," + std::to_string(pick(16)) + "," +
                std::to_string(pick(100)) + "," + std::to_string(pick(16)) + "," + std::to_string(pick(100)) + "," +
                std::to_string(pick(100000)) + "," + std::to_string(2 + pick(2)) + "," + std::to_string(pick(10) / 9) +
                "," + std::to_string(pick(20) / 19) + "," + std::to_string(1 + pick(lines)) + ";" +
                std::to_string(1 + pick(lines)) + ",62\r\n";
    }
    return text;
}

// The catalog of that many lines (10,000 unless asked), its reply made once per size.
void LoadCatalog(int lines = kLines) {
    static std::map<int, std::string> s_Replies;
    std::string& reply = s_Replies[lines];
    if (reply.empty())
        reply = MakeReply(lines);
    CMemFileBuf buffer;
    buffer.Write(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
    buffer.Seek(0);
    CCatalog::GetInstance().ReadLines(buffer);
}

void BM_CatalogReadReply(benchmark::State& state) {
    for (auto _ : state)
        LoadCatalog();
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CatalogReadReply)->Unit(benchmark::kMillisecond);

// Filters with: 0 nothing, 1 a search of every field, 2 an author prefix, 3 a tag and a date range, 4 a played
// status and a rating.
void BM_CatalogFilter(benchmark::State& state) {
    LoadCatalog();
    CCatalogFilter filter;
    filter.SetDefaults();
    switch (state.range(0)) {
    case 1:
        filter.m_SearchText = "comet trail";
        break;
    case 2:
        filter.m_SearchText = "Author:author 12";
        break;
    case 3:
        filter.m_Tag = "space race";
        filter.m_DateRange = 7;
        break;
    case 4:
        filter.m_PlayedLimit = 1;
        filter.m_RatingLimit = 2;
        break;
    default:
        break;
    }
    std::vector<int> rows;
    uint32_t sum = 0;
    for (auto _ : state) {
        FilterCatalog(CCatalog::GetInstance(), filter, kNow, rows, sum);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CatalogFilter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The rows of the whole catalog ordered by one column, descending where the column starts so; the column ids are
// those of the list (11 name, 12 overall grade, 5 downloads, 4 date, 7 rings, 13 played), over 5,000 lines and over
// the 50,000 a reply may hold. Items are lines.
void CatalogSort(benchmark::State& state, bool byComparator) {
    const auto id = static_cast<int32_t>(state.range(0));
    LoadCatalog(static_cast<int>(state.range(1)));
    CCatalog& catalog = CCatalog::GetInstance();
    CCatalogFilter filter;
    filter.SetDefaults();
    std::vector<int> rows;
    uint32_t sum = 0;
    FilterCatalog(catalog, filter, kNow, rows, sum);
    const bool descending = FindCatalogColumn(id)->m_Descending;
    std::vector<int> order;
    std::vector<const CCatalogLineFromServer*> lines;
    for (auto _ : state) {
        order = rows;
        if (byComparator)
            std::stable_sort(order.begin(), order.end(), [&catalog, id, descending](int a, int b) {
                const int result = CompareCatalogLines(id, *catalog.GetAt(a), *catalog.GetAt(b));
                return descending ? result > 0 : result < 0;
            });
        else {
            lines.clear();
            for (int row : rows)
                lines.push_back(catalog.GetAt(row));
            const std::vector<int> positions = OrderCatalogLines(id, descending, lines);
            for (size_t i = 0; i < positions.size(); ++i)
                order[i] = rows[static_cast<size_t>(positions[i])];
        }
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["lines"] = static_cast<double>(rows.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
    // The window's benchmarks below find the catalog of kLines lines.
    LoadCatalog();
}
// The list's own sort, as the catalog window runs it.
void BM_CatalogSort(benchmark::State& state) {
    CatalogSort(state, false);
}
// The peer: a stable sort that compares two lines at each step.
void BM_CatalogSortByComparator(benchmark::State& state) {
    CatalogSort(state, true);
}
BENCHMARK(BM_CatalogSort)
    ->ArgsProduct({{11, 12, 5, 4, 7, 13}, {5000, kMaxCatalogLines}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogSortByComparator)
    ->ArgsProduct({{11, 12, 5, 4, 7, 13}, {5000, kMaxCatalogLines}})
    ->Unit(benchmark::kMillisecond);

// ---- the catalog window in the running game ----

constexpr double kFrameGoalMilliseconds = 1000.0 / 60.0;
// Frames run before the timed ones: the game loads some pictures on their first use (the mascot's idle animations
// start a few seconds after the window opens), which is no part of scrolling; their longest frame is reported apart.
constexpr int kWarmUpFrames = 600;

// The game's folder for the whole run (made before the first benchmark, removed at the end of main).
CBenchGameFolder* g_Folder = nullptr;
// The longest of the warm-up frames (wall clock and processor), reported beside the timed ones.
double g_WarmUpLongest = 0.0;
double g_WarmUpLongestProcessor = 0.0;

// The processor time this thread has used, in milliseconds.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The game started once, its main menu closed, the statistics read-only; null when it did not start.
CCaromble* StartGameOnce() {
    static CCaromble* s_Game = []() -> CCaromble* {
        static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
        std::error_code error;
        std::filesystem::create_directories("Rounds", error);
        SetHostStartupInfo(&info);
        InstallAutopilotClock();
        CreateMainWindow();
        CreateGame();
        CCaromble* game = GetCaromble();
        if (game == nullptr)
            return nullptr;
        CStats::SetReadOnly(true);
        if (GetCurrentMainMenu() != nullptr)
            GetCurrentMainMenu()->Close();
        return game;
    }();
    return s_Game;
}

// One frame of the game as its main loop runs it; the wall-clock milliseconds it took.
double RunFrame(CCaromble* game) {
    const auto start = std::chrono::steady_clock::now();
    game->Update(1.0f / 60.0f);
    game->Present();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The catalog window over the game's screen with the 10,000 lines in its list, every line shown (all games, all
// dates) and the first row selected; the player declined to connect, so nothing is sent. Null when it could not
// be shown so.
CCatalogWindow* OpenFullCatalog(CCaromble* game) {
    static CCatalogWindow* s_Window = [game]() -> CCatalogWindow* {
        auto* window = dynamic_cast<CCatalogWindow*>(ShowCatalogWindow(nullptr));
        if (window == nullptr)
            return nullptr;
        // The first frame asks before connecting; the player says no.
        RunFrame(game);
        CScreenWindow* screen = game->GetScreenWindow();
        auto* box = screen != nullptr ? dynamic_cast<CJMessageBox*>(screen->GetFrontChild()) : nullptr;
        if (box == nullptr || box->GetFirstButton() == nullptr)
            return nullptr;
        box->GetFirstButton()->Click();
        RunFrame(game);
        if (!CCatalogWindow::HasPlayerDeclined())
            return nullptr;
        LoadCatalog();
        CCatalogFilter& filter = GetCurrentCatalogFilter();
        filter.SetDefaults();
        filter.m_GameVersion = 0;
        window->GetList()->Select(-1, true);
        window->RefreshList(true);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            const double begun = ThreadMilliseconds();
            g_WarmUpLongest = std::max(g_WarmUpLongest, RunFrame(game));
            g_WarmUpLongestProcessor = std::max(g_WarmUpLongestProcessor, ThreadMilliseconds() - begun);
        }
        return window;
    }();
    return s_Window;
}

// The ways the player scrolls: the wheel turned one notch down a frame (the view glides a row a frame, the
// selection stays), the down arrow each frame (the selection moves a row and the window's texts, tag buttons and
// picture follow it, the view keeps it in sight), or not at all (the same frame without a step).
enum EScroll { kWheel, kArrow, kStill };

void ScrollStep(CJListBox* list, int mode) {
    if (mode == kWheel)
        list->MouseWheel(-1, CIntPoint{0, 0});
    else if (mode == kArrow)
        list->KeyPressed(kKeyDown);
}

// The list at the top with its first row selected; null (the run skipped) when the window is not there.
CJListBox* PrepareList(benchmark::State& state) {
    CCaromble* game = StartGameOnce();
    CCatalogWindow* window = game != nullptr ? OpenFullCatalog(game) : nullptr;
    if (window == nullptr) {
        state.SkipWithError("the catalog window did not open over the game");
        return nullptr;
    }
    CJListBox* list = window->GetList();
    if (list->GetRowCount() != kLines) {
        state.SkipWithError("the list does not hold every line");
        return nullptr;
    }
    list->ScrollToTop();
    list->Select(0, false);
    RunFrame(game);
    return list;
}

struct CFrameFigures {
    double m_Processor = 0.0;
    double m_LongestProcessor = 0.0;
    double m_Total = 0.0;
    double m_Longest = 0.0;
    long m_Frames = 0;
    long m_OverGoal = 0;

    void Add(double processor, double took) {
        m_Processor += processor;
        m_LongestProcessor = std::max(m_LongestProcessor, processor);
        m_Total += took;
        m_Longest = std::max(m_Longest, took);
        m_OverGoal += took > kFrameGoalMilliseconds ? 1 : 0;
        ++m_Frames;
    }
    void Report(benchmark::State& state, CJListBox* list, int startScroll) const {
        const double frames = m_Frames > 0 ? static_cast<double>(m_Frames) : 1.0;
        state.counters["cpu_ms"] = m_Processor / frames;
        state.counters["longest_cpu_ms"] = m_LongestProcessor;
        state.counters["mean_ms"] = m_Total / frames;
        state.counters["longest_ms"] = m_Longest;
        state.counters["over_16.7ms"] = static_cast<double>(m_OverGoal);
        state.counters["rows"] = static_cast<double>(list->GetRowCount());
        state.counters["rows_scrolled"] = static_cast<double>(list->GetScroll() - startScroll) / list->GetRowHeight();
    }
};

// Whole frames of the game over the catalog window while the list scrolls (the argument is an EScroll): each
// iteration is the scroll step, the game's update and the drawing of the screen with every window on it, as the
// main loop runs them.
void BM_CatalogWindowScrollFrame(benchmark::State& state) {
    CJListBox* list = PrepareList(state);
    if (list == nullptr)
        return;
    CCaromble* game = StartGameOnce();
    const int mode = static_cast<int>(state.range(0));
    const int startScroll = list->GetScroll();
    CFrameFigures figures;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double begun = ThreadMilliseconds();
        ScrollStep(list, mode);
        RunFrame(game);
        figures.Add(ThreadMilliseconds() - begun,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (mode != kStill && list->GetScroll() == startScroll)
        state.SkipWithError("the list did not scroll");
    figures.Report(state, list, startScroll);
    state.counters["warm_up_longest_ms"] = g_WarmUpLongest;
    state.counters["warm_up_longest_cpu_ms"] = g_WarmUpLongestProcessor;
}
BENCHMARK(BM_CatalogWindowScrollFrame)
    ->Arg(kWheel)
    ->Arg(kArrow)
    ->Arg(kStill)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The list's own share of such a frame: the scroll step and the list drawn into a picture of its size (its rows,
// the selection bar, the scroll bar, then the smooth-scroll step that follows every draw).
void BM_CatalogListScrollDraw(benchmark::State& state) {
    CJListBox* list = PrepareList(state);
    if (list == nullptr)
        return;
    const int mode = static_cast<int>(state.range(0));
    CFrame picture;
    picture.AllocateAndBuildRows(list->GetWidth(), list->GetHeight(), 32);
    const int startScroll = list->GetScroll();
    CFrameFigures figures;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double begun = ThreadMilliseconds();
        ScrollStep(list, mode);
        list->Draw(&picture);
        figures.Add(ThreadMilliseconds() - begun,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (list->GetScroll() == startScroll)
        state.SkipWithError("the list did not scroll");
    figures.Report(state, list, startScroll);
    state.counters["visible_rows"] = static_cast<double>(list->GetListClientHeight() / list->GetRowHeight());
}
BENCHMARK(BM_CatalogListScrollDraw)->Arg(kWheel)->Arg(kArrow)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The game's data linked into a folder of its own (the company logo left out: its splash waits in real time).
    g_Folder = new CBenchGameFolder(std::filesystem::path(CAROMBLE_BINARY_DIR) / "game" / "Data", {"CompanyLogo"},
                                    "caromble-catalog-bench");
    if (!g_Folder->Enter()) {
        std::fprintf(stderr, "the benchmark's game folder could not be made\n");
        delete g_Folder;
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Folder;
    // The game object's own shutdown belongs to its window; the process ends here.
    std::fflush(stdout);
    std::_Exit(0);
}
