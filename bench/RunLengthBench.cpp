// Run-length encoding and decoding of an 800x600 frame of each payload size, drawn like a sprite sheet: clear
// gaps, flat areas that make fill runs, and noisy areas that make literals.
#include "engine/blit/ColorTables.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/frames/RunLengthFrame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void Prepare() {
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    InitColorTables();
    CPalette& game = GetGamePalette();
    game.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i)
        game.SetEntry(i, uint8_t(i), uint8_t((i * 5) & 255), uint8_t(255 - i));
}

// One frame of the depth: per 40-pixel tile, a quarter clear, a quarter one flat colour, the rest noise; 32-bit
// pixels mix opaque and translucent alphas.
void DrawSheet(CFrame& frame, int depth) {
    std::mt19937 random(7);
    frame.AllocateAndBuildRows(kWidth, kHeight, depth);
    const int bpp = depth / 8;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int tile = ((x / 40) + (y / 40)) % 4;
            if (tile == 0)
                continue;
            uint32_t value = tile == 1 ? 0x80C0A0u + uint32_t(y / 40) : random();
            uint8_t* p = frame.GetRow(y) + size_t(x) * bpp;
            if (depth == 32)
                value = (value & 0xFFFFFF) | (tile == 3 && (x & 1) ? 0x90000000u : 0xFF000000u);
            if (depth == 8)
                value = 1 + value % 254;
            std::memcpy(p, &value, size_t(bpp));
        }
}

void BM_Encode(benchmark::State& state) {
    Prepare();
    const int depth = int(state.range(0));
    CFrame source;
    DrawSheet(source, depth);
    for (auto _ : state) {
        state.PauseTiming();
        CFrame frame;
        frame.CopyFrom(&source);
        state.ResumeTiming();
        EncodeRunLengthFrame(frame, 1, 16, false);
        benchmark::DoNotOptimize(frame.m_Pixels);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_Encode)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    Prepare();
    const int depth = int(state.range(0));
    CFrame frame;
    DrawSheet(frame, depth);
    EncodeRunLengthFrame(frame, 1, 16, false);
    const int bpp = depth / 8;
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * size_t(bpp));
    for (auto _ : state) {
        DecodeRunLengthPlane(frame.m_Pixels, frame.m_RowTable, kWidth, kHeight, bpp, out.data(), size_t(kWidth) * bpp);
        if (frame.GetPlaneData(4))
            DecodeRunLengthPlane(frame.GetPlaneData(4), frame.GetPlaneRows(4), kWidth, kHeight, bpp, out.data(),
                                 size_t(kWidth) * bpp);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_Decode)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
