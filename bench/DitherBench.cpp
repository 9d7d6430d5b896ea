// Dithered bit-depth reduction of an 800x600 32-bit frame: to 5-6-5 pixels and to palette indices, in pixels
// per second, with the undithered 5-6-5 packing beside them.
#include "engine/blit/ColorTables.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Each iteration reduces 800 x 600 = 480,000 pixels, the count that SetItemsProcessed reports per
// iteration.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

void DrawPhoto(CFrame& frame) {
    // The fixed seed gives every run and every argument pair the same source frame.
    std::mt19937 random(3);
    frame.AllocateAndBuildRows(kWidth, kHeight, 32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = frame.GetRow(y) + 4 * x;
            // A horizontal gradient plus 0 to 7 of noise, so the blue channel is not a smooth
            // ramp.
            p[0] = uint8_t(x * 255 / kWidth + random() % 8);
            p[1] = uint8_t(y * 255 / kHeight);
            p[2] = uint8_t((x ^ y) & 255);
            p[3] = 255;
        }
}

void BM_Reduce(benchmark::State& state) {
    // The tables and both palettes are set up once per process, not once for each argument pair.
    static bool s_Prepared = false;
    if (!s_Prepared) {
        s_Prepared = true;
        InitColorTables();
        for (CPalette* palette : {&GetGamePalette(), &GetScreenPalette()}) {
            palette->SetKind(CPalette::kColors256);
            for (int i = 0; i < 256; ++i)
                palette->SetEntry(i, uint8_t((i & 7) * 36), uint8_t(((i >> 3) & 7) * 36), uint8_t((i >> 6) * 85));
        }
    }
    const int depth = int(state.range(0));
    const bool dither = state.range(1) != 0;
    CFrame source;
    DrawPhoto(source);
    for (auto _ : state) {
        // The copy runs untimed, so every timed reduction starts from the full 32-bit source and
        // not from the previous result.
        state.PauseTiming();
        CFrame frame;
        frame.CopyFrom(&source);
        state.ResumeTiming();
        ChangeFrameBitDepth(frame, depth, dither);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
// The arguments are the target depth and the dither flag; {16, 0} is the undithered 5-6-5 packing.
BENCHMARK(BM_Reduce)->Args({16, 1})->Args({8, 1})->Args({16, 0})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
