// Laying out and drawing a screen of wrapped text (800 x 600, 32 bits) with a DejaVu TrueType font: cold (a new
// font each time, so every glyph is rendered by FreeType first) and warm (the glyph cache already full). The rate
// is glyphs drawn per second. Then texts from outside of up to a million characters laid out as the game lays
// them out.
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontFace.h"
#include "game/hud/ZuzEZivadoDisplay.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A data folder of its own with DejaVu Sans as the default TrueType file.
class CBenchDataFolder {
public:
    CBenchDataFolder() {
        m_Root = std::filesystem::temp_directory_path() / ("font-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Resources/Fonts");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   m_Root / "Resources/Fonts/!default.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        SetDataFolder(m_Root.c_str());
        InitColorTables();
        SetGameBitDepth(32);
        ResetFontFileList();
        ScanFontFiles();
    }
    ~CBenchDataFolder() {
        SetDataFolder(".");
        std::filesystem::remove_all(m_Root);
    }

private:
    std::filesystem::path m_Root;
};

// Paragraphs of ordinary prose with numbers and punctuation, about a screenful at 12 points in 760 pixels.
CJString MakeScreenText() {
    const char* paragraph = "The ship glides along the bottom of the playfield while three balls race through the "
                            "bricks above; every 1,250 points a power-up falls, and catching it (quickly!) "
                            "changes the ball, the ship or the score. Level 17 of 40: Ember Wastes.\n";
    std::string text;
    for (int i = 0; i < 14; ++i)
        text += paragraph;
    return CJString(text.c_str());
}

void DrawScreen(benchmark::State& state, bool warm) {
    CBenchDataFolder folder;
    const CJString text = MakeScreenText();
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    auto font = std::make_unique<CFont>();
    font->SetDefaults();
    const int glyphs = CFont::CountPrintableChars(text);
    if (warm)
        font->DrawParagraphs(&screen, 20, 10, text, 760, 2, 0, 0, 0, 0, 0, 0);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            font = std::make_unique<CFont>();
            font->SetDefaults();
            state.ResumeTiming();
        }
        const int lines = font->DrawParagraphs(&screen, 20, 10, text, 760, 2, 0, 0, 0, 0, 0, 0);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["glyphs/s"] = benchmark::Counter(
        static_cast<double>(glyphs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WrappedScreenCold(benchmark::State& state) {
    DrawScreen(state, false);
}
void BM_WrappedScreenWarm(benchmark::State& state) {
    DrawScreen(state, true);
}

// Measuring alone through the one-entry cache: the same string object again is a hit.
void BM_WrappedHeightCached(benchmark::State& state) {
    CBenchDataFolder folder;
    const CJString text = MakeScreenText();
    CFont font;
    font.SetDefaults();
    font.GetWrappedTextHeight(text, 760, 2, 0, 0, 0, 0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.GetWrappedTextHeight(text, 760, 2, 0, 0, 0, 0, 0, 0));
}

// A text from outside of any length (a level's or a level set's name or description) laid out as the game lays
// such texts out: re-flowed to a width (FitText, as the screen banner does), measured wrapped (as a label sizes
// itself) and added to the centre display (as a level's name at the start of its level, in the room the display
// has and all of it). Arguments: the operation (0 to 3), the length in characters, and 0 for words, 1 for a single
// word without a blank. The goal is time in proportion to the length: a million characters were minutes.
void BM_LongTextLayout(benchmark::State& state) {
    CBenchDataFolder folder;
    const auto length = static_cast<size_t>(state.range(1));
    std::string words;
    if (state.range(2) == 0) {
        while (words.size() < length)
            words += "ember ";
        words.resize(length);
    } else {
        words.assign(length, 'x');
    }
    const CJString text(words.c_str());
    CFont font;
    font.SetDefaults();
    CZuzEZivadoDisplay display(&font, &font, &font);
    int width = 300;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(font.FitText(text, 760).GetLength());
            break;
        case 1:
            // Another width each time: the measurement cache would answer the same one without laying out.
            width = width == 300 ? 301 : 300;
            benchmark::DoNotOptimize(font.GetWrappedTextHeight(text, width, 2, 0, 0, 0, 0, 0, 0));
            break;
        case 2:
            display.ShowText(CJString("Level 1 of 12"), 1, 0.0f);
            display.AddTextInRoom(text, 0);
            break;
        default:
            display.ShowText(text, 0, 0.0f);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length));
}

} // namespace

BENCHMARK(BM_LongTextLayout)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrappedScreenCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrappedScreenWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrappedHeightCached);

BENCHMARK_MAIN();
