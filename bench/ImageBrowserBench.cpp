// The image browser over a folder of 1,000 pictures (TGA files made in a temporary data folder, removed at the
// end): the time from opening it to its first screen drawn (goal: under 200 ms), and the game frames (update and
// draw of the screen) while it loads the rest one picture per due time (goal: no frame over 16.7 ms, 60 frames a
// second). Each run starts cold: new files, no caches, nothing loaded.
#include "engine/blit/ColorTables.h"
#include "engine/editors/ImageBrowser.h"
#include "engine/editors/ImageBrowserFrameWindow.h"
#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontFace.h"
#include "engine/ui/ScreenWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 1000;
constexpr double kFrameGoalMilliseconds = 1000.0 / 60.0;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A data folder of its own (DejaVu Sans as the default font, the settings file inside it) with a folder of
// pictures of several sizes; the screen and the toolkit over an 800 x 600 32-bit frame.
class CBrowserBench {
public:
    CBrowserBench() {
        m_Root = fs::temp_directory_path() / ("image-browser-bench-XXXXXX");
        std::string root = m_Root.string();
        if (mkdtemp(root.data()) == nullptr)
            std::abort();
        m_Root = root;
        fs::create_directories(m_Root / "Resources/Fonts");
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", m_Root / "Resources/Fonts/!default.ttf");
        SetDataFolder(m_Root.c_str());
        m_SavedSettings = GetSettingsLocation().GetFileName();
        GetSettingsLocation().SetFileName((m_Root / "Settings.ini").c_str());
        InitColorTables();
        SetGameBitDepth(32);
        ResetFontFileList();
        ScanFontFiles();
        m_Font = std::make_unique<CFont>();
        m_Font->SetDefaults();
        CJWindow::ResetToolkitState();
        m_ScreenFrame.AllocateAndBuildRows(800, 600, 32);
        m_Screen = std::make_unique<CScreenWindow>(&m_ScreenFrame, m_Font.get());
        m_Screen->SetPositionAndSize(0, 0, 800, 600);
        m_Screen->SetActive(true);
    }
    ~CBrowserBench() {
        CloseBrowser();
        m_List.reset();
        m_Screen.reset();
        CJWindow::ResetToolkitState();
        m_Font.reset();
        GetSettingsLocation().SetFileName(m_SavedSettings.c_str());
        SetDataFolder(".");
        fs::remove_all(m_Root);
    }

    // The picture folder made anew (its caches and property files gone) and a new list over it.
    void MakePictures() {
        m_List.reset();
        fs::remove_all(m_Root / "Pictures");
        fs::remove_all(m_Root / "Cache");
        fs::create_directories(m_Root / "Pictures");
        CTGAFileIO writer;
        for (int i = 0; i < kPictures; ++i) {
            CFrame picture;
            const int width = 48 + (i * 37) % 81;
            const int height = 32 + (i * 23) % 65;
            picture.AllocateAndBuildRows(width, height, 24);
            for (int y = 0; y < height; ++y) {
                uint8_t* row = picture.GetRow(y);
                for (int x = 0; x < width; ++x) {
                    row[x * 3] = static_cast<uint8_t>(x * 5 + i);
                    row[x * 3 + 1] = static_cast<uint8_t>(y * 7 + i * 3);
                    row[x * 3 + 2] = static_cast<uint8_t>(200 - i % 100);
                }
            }
            char name[64];
            std::snprintf(name, sizeof(name), "Pictures/Picture %04d.tga", i);
            if (!writer.Write(&picture, name, 0))
                std::abort();
        }
        m_List = std::make_unique<CFrameList>(CStandAloneFrame::SGetClassInfo());
        m_List->Declare(nullptr, "Pictures", 0);
        if (m_List->GetCount() != kPictures)
            std::abort();
    }
    void OpenBrowser() {
        m_Browser =
            new CImageBrowserFrameWindow(m_Screen.get(), CJString("Image Browser"), 0, nullptr, nullptr, m_List.get());
        m_Screen->AddChildOnTop(m_Browser, kPlaceNone);
    }
    void CloseBrowser() {
        if (m_Browser == nullptr)
            return;
        m_Screen->RemoveChild(m_Browser);
        delete m_Browser;
        m_Browser = nullptr;
    }
    // One game frame: the screen's update and its drawing.
    void Frame(float seconds) {
        m_Screen->Update(seconds);
        m_Screen->DrawScreen();
    }
    CImageBrowser* Grid() const { return m_Browser->GetGrid(); }
    int LoadedCells() const {
        int loaded = 0;
        for (int i = 0; i < Grid()->GetCount(); ++i)
            loaded += Grid()->GetRecord(i).m_NotLoaded ? 0 : 1;
        return loaded;
    }

private:
    fs::path m_Root;
    std::string m_SavedSettings;
    std::unique_ptr<CFont> m_Font;
    CFrame m_ScreenFrame;
    std::unique_ptr<CScreenWindow> m_Screen;
    std::unique_ptr<CFrameList> m_List;
    CImageBrowserFrameWindow* m_Browser = nullptr;
};

// Opening the browser on the folder and drawing its first screen (placeholders until the first load is due).
void BM_ImageBrowserFirstScreen(benchmark::State& state) {
    CBrowserBench bench;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.MakePictures();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bench.OpenBrowser();
        bench.Frame(1.0f / 60.0f);
        longest = std::max(longest, MillisecondsSince(start));
        state.PauseTiming();
        if (bench.Grid()->GetCount() != kPictures)
            state.SkipWithError("the grid does not show every picture");
        bench.CloseBrowser();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
    state.counters["goal_ms"] = 200;
}
BENCHMARK(BM_ImageBrowserFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames back to back from the opening until every picture is loaded; the time is that of the whole load, the
// counters say how many frames it took, the mean and the longest frame, and how many frames were over 16.7 ms.
void BM_ImageBrowserFramesWhileLoading(benchmark::State& state) {
    CBrowserBench bench;
    double longest = 0;
    double total = 0;
    double frames = 0;
    double slow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.MakePictures();
        bench.OpenBrowser();
        bench.Frame(1.0f / 60.0f);
        state.ResumeTiming();
        while (bench.LoadedCells() < kPictures) {
            const auto start = std::chrono::steady_clock::now();
            bench.Frame(1.0f / 60.0f);
            const double took = MillisecondsSince(start);
            longest = std::max(longest, took);
            total += took;
            frames += 1;
            slow += took > kFrameGoalMilliseconds ? 1 : 0;
        }
        state.PauseTiming();
        bench.CloseBrowser();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["mean_frame_ms"] = frames > 0 ? total / frames : 0;
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_over_16.7ms"] = slow;
}
BENCHMARK(BM_ImageBrowserFramesWhileLoading)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
