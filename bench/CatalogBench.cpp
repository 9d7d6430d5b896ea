// A catalog of 10,000 level sets: reading the service's reply into lines, filtering them into the list's rows (no
// filter, a search, a tag with a date range) and ordering the rows by the list's columns, as the catalog window does
// whenever the player types, picks a choice or clicks a column title (that over 5,000 and over 50,000 lines too, the
// most a reply may hold, beside a stable sort by the comparator); then the real catalog window in the running
// game with all 10,000 lines in its list, scrolled one step a frame while the game draws its frames (the goal: every
// frame under 16.7 ms); and the game's frames while a catalog reply of 50,000 lines, or a level-set download of some
// 30 MB, arrives from a loopback server and is read or checked (the same goal). Whatever the game writes lands in a
// folder of its own, removed at the end, as does the server's.
#include "bench/BenchGameFolder.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "engine/editors/CallCommand.h"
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
#include "game/online/CatalogWebResponse.h"
#include "game/online/CatalogWindow.h"
#include "game/online/WebTransfer.h"
#include "game/progress/Stats.h"
#include "tests/game/online/TlsService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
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
// The catalog window once it is open over the game (null before).
CCatalogWindow* g_OpenWindow = nullptr;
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
        g_OpenWindow = window;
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

// ---- a catalog reply at its line cap and a large level-set download, frame by frame ----

// The loopback server the transfers below go to, made once; plain http, so that what is measured is the reading of
// the replies (bench_WebTransferBench measures the transfers themselves).
CLoopbackTlsService* GetReplyServer() {
    static std::unique_ptr<CLoopbackTlsService> s_Server =
        std::make_unique<CLoopbackTlsService>(CAROMBLE_SOURCE_DIR, true);
    return s_Server->GetPort() != 0 ? s_Server.get() : nullptr;
}

// Puts a file where the server answers it as "/file/<name>"; its URL.
std::string ServeFile(CLoopbackTlsService& server, const char* name, const std::string& bytes) {
    std::FILE* file = std::fopen((server.GetFolder() + "/" + name).c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return server.Url(std::string("/file/") + name);
}

// The text of a user-made round set of about that many bytes: the showcase's rounds (bricks with plug-ins, paths,
// scripts and thumbnails), over and over, as the set's own rounds.
std::string MakeRoundSetText(size_t bytes) {
    namespace fs = std::filesystem;
    std::vector<std::string> rounds;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(g_Folder->GetPath() / "Data" / "Resources" / "Showcase"))
        if (entry.path().extension() == ".Caromble")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            continue;
        std::string text;
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, got);
        std::fclose(file);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        rounds.push_back(text);
    }
    std::string body;
    size_t count = 0;
    while (!rounds.empty() && body.size() < bytes)
        body += "Round=" + rounds[count++ % rounds.size()] + "\r\n";
    return "CRoundSetUserMade\r\n{\r\n\tAuthor=Bench\r\n\tRound List=Array\r\n\t{\r\n\t\tItem Count=" +
           std::to_string(count) + "\r\n" + body + "\t}\r\n}\r\n";
}

// The set packed as the game saves its sets: one compressed block around the text.
std::string Packed(const std::string& text) {
    auto* memory = new CMemFileBuf();
    CFile file;
    file.AttachBuf(memory, FILE_WRITE | FILE_READ);
    WriteCompressedBlock(file, text.data(), text.size(), 6);
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

// The processor time the whole process has used, in milliseconds: a frame's reading or check runs on the sliced
// job's thread while the game's thread waits for it, and counts here.
double ProcessMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The game's frames while a transfer runs, in three parts: those while its body arrives, those after it has all
// arrived (where the reading or the check runs when it runs across frames), and the one that runs its completion.
// The processor time of a frame is the process's (the game's thread, the sliced job's, and while the body arrives
// the web thread's too); the wall time counts whatever else the machine ran meanwhile.
struct CTransferFrameFigures {
    CFrameFigures m_All;
    double m_LongestProcessor[3] = {};
    enum EPart { kReceiving, kReading, kCompletion };

    void Add(int part, double processor, double took) {
        m_All.Add(processor, took);
        m_LongestProcessor[part] = std::max(m_LongestProcessor[part], processor);
    }
    void Report(benchmark::State& state) const {
        const double frames = m_All.m_Frames > 0 ? static_cast<double>(m_All.m_Frames) : 1.0;
        state.counters["longest_ms"] = m_All.m_Longest;
        state.counters["longest_cpu_ms"] = m_All.m_LongestProcessor;
        state.counters["receive_cpu_ms"] = m_LongestProcessor[kReceiving];
        state.counters["read_cpu_ms"] = m_LongestProcessor[kReading];
        state.counters["completion_cpu_ms"] = m_LongestProcessor[kCompletion];
        state.counters["over_16.7ms"] = static_cast<double>(m_All.m_OverGoal);
        state.counters["frames"] = frames / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    }
};

// The game's first frames load what it draws on first use: they are run once before any transfer is timed.
void WarmUpGame(CCaromble* game) {
    static const bool s_Warm = [game] {
        for (int i = 0; i < kWarmUpFrames; ++i)
            RunFrame(game);
        return true;
    }();
    (void)s_Warm;
}

// The game, warmed up, and the loopback server for a transfer benchmark; null (the run skipped) when either did not
// start.
CCaromble* StartGameAndServer(benchmark::State& state, CLoopbackTlsService*& server) {
    CCaromble* game = StartGameOnce();
    server = GetReplyServer();
    if (game == nullptr || server == nullptr) {
        state.SkipWithError("the game or the loopback server did not start");
        return nullptr;
    }
    WarmUpGame(game);
    return game;
}

// The game's frames while the transfer of a body of that many bytes runs, until its completion has run: each
// frame is the game's update and drawing with the transfer polled in it, as the catalog window polls its
// transfers once a frame, followed by a sleep to the next sixtieth of a second, as the main loop waits for its
// next step.
bool RunTransferFrames(CCaromble* game, CWebTransfer& transfer, size_t bodyBytes, const bool& completed,
                       CTransferFrameFigures& figures) {
    auto next = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60 * 120 && !completed; ++frame) {
        const CMemFileBuf* before = transfer.GetReplyBuffer();
        const bool arrived = before != nullptr && before->GetLength() >= bodyBytes;
        const auto start = std::chrono::steady_clock::now();
        const double begun = ProcessMilliseconds();
        game->Update(1.0f / 60.0f);
        transfer.Poll();
        game->Present();
        const int part = completed ? CTransferFrameFigures::kCompletion
                                   : (arrived ? CTransferFrameFigures::kReading : CTransferFrameFigures::kReceiving);
        figures.Add(part, ProcessMilliseconds() - begun,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(std::max(next, std::chrono::steady_clock::now()));
    }
    return completed;
}

// The catalog reply at its cap of 50,000 lines, fetched as the catalog window fetches it and taken into the catalog
// by its completion, as the window's completion takes it. The argument: 0 reads the lines in the completion's frame
// (as the game did before), 1 as the game reads them now (the request's reply check, across frames). Each iteration
// is one request, from its start to its completion; the figures are its frames'.
void BM_CatalogReplyFrames(benchmark::State& state) {
    CLoopbackTlsService* server = nullptr;
    CCaromble* game = StartGameAndServer(state, server);
    if (game == nullptr)
        return;
    static const std::string s_Reply =
        "CCatalogWebResponse\r\n{\r\n\tSessionID=bench\r\n\tSuccess=1\r\n}\r\n" + MakeReply(kMaxCatalogLines);
    static const std::string s_Url = ServeFile(*server, "catalog.txt", s_Reply);
    const bool acrossFrames = state.range(0) == 1;
    CTransferFrameFigures figures;
    int lines = 0;
    for (auto _ : state) {
        // As the catalog window asks for the catalog: the lines it holds go first, and the list with them.
        CCatalog::GetInstance().RemoveAllLines();
        if (g_OpenWindow != nullptr)
            g_OpenWindow->RefreshList(true);
        std::unique_ptr<CWebTransfer> transfer(CreateCatalogRequest());
        if (!acrossFrames)
            transfer->SetReplyCheck(nullptr);
        bool completed = false;
        CWebTransfer* running = transfer.get();
        transfer->SetCompletionCommand(new CCallCommand([running, &completed] {
            CCatalog::GetInstance().ReceiveReply(*running);
            if (g_OpenWindow != nullptr)
                g_OpenWindow->RefreshList(false);
            completed = true;
        }));
        transfer->Start(CJString(s_Url.c_str()));
        if (!RunTransferFrames(game, *transfer, s_Reply.size(), completed, figures)) {
            state.SkipWithError("the catalog did not arrive");
            return;
        }
        lines = CCatalog::GetInstance().GetCount();
    }
    figures.Report(state);
    state.counters["lines"] = lines;
    // The window's benchmarks find the catalog of kLines lines.
    LoadCatalog();
}
BENCHMARK(BM_CatalogReplyFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A level-set download of some 30 MB, checked as the catalog window checks one before it is stored (its text read
// through a silent stream as a round set). The first argument: 0 checks in the completion's frame (as the game did
// before), 1 as the game checks now (the download's reply check, across frames); the second: 0 the set as plain
// text, 1 packed as the game saves it. Each iteration is one download, from its start to its completion.
void BM_LevelSetDownloadCheckFrames(benchmark::State& state) {
    CLoopbackTlsService* server = nullptr;
    CCaromble* game = StartGameAndServer(state, server);
    if (game == nullptr)
        return;
    static const std::string s_Text = MakeRoundSetText(30u << 20);
    const bool packed = state.range(1) == 1;
    static std::string s_Bodies[2];
    static std::string s_Urls[2];
    std::string& body = s_Bodies[packed ? 1 : 0];
    std::string& url = s_Urls[packed ? 1 : 0];
    if (url.empty()) {
        body = packed ? Packed(s_Text) : s_Text;
        url = ServeFile(*server, packed ? "packed.CarombleZ" : "plain.CarombleZ", body);
    }
    const bool acrossFrames = state.range(0) == 1;
    CTransferFrameFigures figures;
    bool accepted = true;
    for (auto _ : state) {
        auto transfer = std::make_unique<CWebTransfer>();
        transfer->SetMaxBodyBytes(32u << 20);
        if (acrossFrames)
            transfer->SetReplyCheck(&CheckLevelSetDownload);
        bool completed = false;
        CWebTransfer* running = transfer.get();
        const size_t expected = body.size();
        transfer->SetCompletionCommand(new CCallCommand([running, acrossFrames, expected, &completed, &accepted] {
            const CMemFileBuf* arrived = running->GetReplyBuffer();
            accepted = accepted && IsRoundSetFileReply(*running) && arrived->GetLength() == expected;
            if (acrossFrames) {
                accepted = accepted && !running->IsReplyRefused();
            } else {
                CJString reason;
                const CMemFileBuf* reply = running->GetReplyBuffer();
                accepted = accepted && IsDownloadedRoundSet(reply->GetData(), reply->GetLength(), reason);
            }
            completed = true;
        }));
        transfer->Start(CJString(url.c_str()));
        if (!RunTransferFrames(game, *transfer, body.size(), completed, figures)) {
            state.SkipWithError("the download did not arrive");
            return;
        }
    }
    if (!accepted)
        state.SkipWithError("the set did not arrive whole, or was not taken for a round set");
    figures.Report(state);
    state.counters["set_MB"] = static_cast<double>(s_Text.size()) / (1 << 20);
}
BENCHMARK(BM_LevelSetDownloadCheckFrames)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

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
