// What the ball powers cost to draw: one acid-dissolving brick (the overlay-and-alpha blit, which builds its work
// frames and auxiliary blit types on every drawing) beside the plain "Transparent Mask" drawing of the same brick,
// and a window background tiled with a texture of any size beside the power-of-two wrap.
#include "engine/blit/BlitNormalWithOverlayAndAlpha.h"
#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/blit/BlitNormalWrapPow2.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void FillRandom(CFrame& frame, bool holes) {
    std::mt19937 random(5);
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x) {
            uint8_t* p = frame.GetRow(y) + 4 * x;
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(random());
            p[3] = holes && (x + y) % 5 == 0 ? 0 : 255;
        }
}

struct SScene {
    CFrame screen;
    CFrame brick;
    int maskIndex = 0;
    int overlayIndex = 0;

    SScene() {
        InitColorTables();
        screen.AllocateAndBuildRows(800, 600, 32);
        brick.AllocateAndBuildRows(40, 24, 32);
        FillRandom(brick, false);
        brick.SetOffset(-20, -12);
        CSequenceList& list = GetSequenceList();
        if (list.GetCount() == 0)
            list.AddObject(new CSequence, CJString("!None"));
        maskIndex = list.AddObject(MakeSequence(true), CJString("Bench Acid Mask"));
        overlayIndex = list.AddObject(MakeSequence(false), CJString("Bench Acid Overlay"));
    }
    static CSequence* MakeSequence(bool holes) {
        auto* sequence = new CSequence;
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(100, 70, 32);
        FillRandom(*frame, holes);
        frame->SetOffset(-50, -35);
        sequence->AppendFrame(frame, false, false);
        return sequence;
    }
};

SScene& Scene() {
    static SScene s_Scene;
    return s_Scene;
}

void DissolvingBrick(benchmark::State& state) {
    SScene& scene = Scene();
    CBlitNormalWithOverlayAndAlpha dissolve(scene.maskIndex, state.range(0) ? scene.overlayIndex : 0, 5, 3);
    for (auto _ : state)
        scene.screen.BlitAt(&scene.brick, 300, 200, &dissolve);
    benchmark::DoNotOptimize(scene.screen.GetPixels());
}
BENCHMARK(DissolvingBrick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void PlainBrick(benchmark::State& state) {
    SScene& scene = Scene();
    for (auto _ : state)
        scene.screen.BlitAt(&scene.brick, 300, 200, GetBlitTrans());
    benchmark::DoNotOptimize(scene.screen.GetPixels());
}
BENCHMARK(PlainBrick)->Unit(benchmark::kMicrosecond);

// The whole 800 x 600 screen tiled with a texture of the given side.
void TiledBackground(benchmark::State& state) {
    SScene& scene = Scene();
    CFrame texture;
    texture.AllocateAndBuildRows(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), 32);
    FillRandom(texture, false);
    CBlitType* type = GetTilingBlitType(&texture);
    const CIntRect all{0, 0, 800, 600};
    for (auto _ : state)
        scene.screen.Blit(&texture, all, all, type);
    benchmark::DoNotOptimize(scene.screen.GetPixels());
}
BENCHMARK(TiledBackground)->Arg(64)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
