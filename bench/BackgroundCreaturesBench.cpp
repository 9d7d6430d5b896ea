// One frame of a lively background: a flock of 100 boids, 4 smoke generators and 6 seaweed stalks stepped and
// drawn into a 32-bit playfield frame, with pictures of the sizes the bundled art uses.
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Random.h"
#include "game/scenery/Flocking.h"
#include "game/scenery/SeaWeed.h"
#include "game/scenery/Smoke.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Adds a sequence of count square frames, each side pixels wide, filled with one translucent
// colour, and returns the index the list gives it. When the list is empty, a placeholder "!None"
// sequence is added first, so the benchmark's sequences always come after it.
int AddSequence(const char* name, int count, int size, float fps) {
    CSequenceList& list = GetSequenceList();
    if (list.GetCount() == 0)
        list.AddObject(new CSequence, CJString("!None"));
    auto* sequence = new CSequence;
    sequence->SetDefaults();
    for (int i = 0; i < count; ++i) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(size, size, 32);
        frame->Fill(CColor(120, 180, 220, 160));
        // Centres each frame on its drawing point: for size 64 the offset is (-32, -32).
        frame->SetOffset(-size / 2, -size / 2);
        sequence->AppendFrame(frame, false, false);
    }
    sequence->m_FramesPerSecond = fps;
    return list.AddObject(sequence, CJString(name));
}

// The sequences are function-local statics, so they are added to the shared list once per process
// even when the benchmark runs again. Reseeding g_MiscRandom with 1 on every run gives each run
// the same random draws.
void BackgroundFrame(benchmark::State& state) {
    SetGameBitDepth(32);
    g_MiscRandom.Seed(1);
    static const int boid = AddSequence("Boid", 16, 12, 15.0f);
    static const int puff = AddSequence("Puff", 12, 64, 5.0f);
    static const int leaf = AddSequence("Leaf", 16, 36, 15.0f);
    CFlockingSimulation flock;
    flock.m_Sequence = boid;
    flock.m_NumBoids = 100;
    flock.Rebuild();
    std::vector<std::unique_ptr<CSmokeGenerator>> smoke;
    for (int i = 0; i < 4; ++i) {
        smoke.push_back(std::make_unique<CSmokeGenerator>());
        smoke.back()->m_Sequence = puff;
        smoke.back()->m_SpawnRate = 5.0f;
        smoke.back()->m_StartingVelocity = CFPoint(6.0f, -45.0f);
        smoke.back()->m_VelocityVariance = CFPoint(14.0f, 6.0f);
    }
    std::vector<std::unique_ptr<CSeaWeed>> weeds;
    for (int i = 0; i < 6; ++i) {
        weeds.push_back(std::make_unique<CSeaWeed>());
        weeds.back()->m_Sequence = leaf;
        // Stalks stand 90 pixels apart from x = 80 (80, 170, up to 530), rooted at y = 600, the
        // height of the target.
        weeds.back()->Rebuild(0.2f, 8, CIntPoint{80 + 90 * i, 600}, 18.0f);
    }
    CFrame target;
    target.AllocateAndBuildRows(800, 600, 32);
    // Let the smoke fill up to its steady number of puffs first.
    for (int i = 0; i < 400; ++i)
        for (auto& generator : smoke)
            generator->Update(0.011111111f, CFPoint(static_cast<float>(100 + 150 * i % 600), 400.0f));
    // Each iteration steps and draws the flock, then each smoke generator, then each stalk, all
    // into one target that is never cleared, so the drawings pile up.
    for (auto _ : state) {
        flock.Update(0.011111111f);
        flock.Draw(&target);
        for (size_t i = 0; i < smoke.size(); ++i) {
            // The generators sit at x = 100, 250, 400 and 550.
            smoke[i]->Update(0.011111111f, CFPoint(100.0f + 150.0f * static_cast<float>(i), 400.0f));
            smoke[i]->Draw(&target);
        }
        for (auto& weed : weeds) {
            weed->Update(0.011111111f);
            weed->Draw(&target, false);
        }
        // Keeps the writes into the target from being dropped as unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BackgroundFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
