// A busy particle effect: 2,000 live particles of a particle system updated and drawn into the 800 x 600 back frame
// per frame, and 2,000 live spark sprites of the playfield stepped and drawn. The frame budget is 16.7 ms; the
// goal for each is under 1 ms. Also the cost of a decoration set drawn from its composite, as every frame of play
// draws it.
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "game/play/Playfield.h"
#include "game/play/SpriteList.h"
#include "game/scenery/Decal.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"
#include "game/scenery/ParticleGeneratorInfo.h"
#include "game/scenery/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One sixtieth of a second: a step at 60 frames per second.
constexpr float kStep = 0.016666668f;

// A soft 8 x 8 dot centred on its hot spot, the usual particle picture.
int DotSequence() {
    // The lambda runs only on the first call. Later calls return the same sequence index without
    // adding another sequence.
    static const int s_Index = [] {
        // Makes sure a sequence named "!None" is in the list before the dot is added.
        if (GetSequenceList().Find("!None") == -1)
            GetSequenceList().AddObject(new CSequence, CJString("!None"));
        auto* sequence = new CSequence;
        sequence->SetDefaults();
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(8, 8, 32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // d is the squared distance from (4, 4), and alpha is 255 − 15d until d reaches
                // 16. For example, the centre gets 255, (6, 5) has d = 5 and gets 180, and (0, 0)
                // has d = 32 and gets 0.
                const int d = (x - 4) * (x - 4) + (y - 4) * (y - 4);
                frame->SetPixel(x, y, CColor(255, 220, 160, static_cast<uint8_t>(d >= 16 ? 0 : 255 - d * 15)));
            }
        // Moves the picture by half its size, so (4, 4) sits on the drawing position.
        frame->SetOffset(-4, -4);
        sequence->AppendFrame(frame, false, false);
        return GetSequenceList().AddObject(sequence, CJString("ParticleBasicBlur"));
    }();
    return s_Index;
}

// Expects the named property to exist and be an array property. It changes that array's length on
// the given object.
void Resize(CObject* object, const char* property, int32_t count) {
    static_cast<CArrayPropertyBase*>(object->GetClassInfo()->FindProperty(property))->SetCount(object, count);
}

// A fountain: 2,000 particles at once that live far longer than the run, falling, fading and growing.
std::unique_ptr<CParticleSystem> MakeFountain(CParticleSystem& settings) {
    DotSequence();
    settings.SetDefaults();
    settings.m_HowLongToGenerate = 0.0f;
    settings.m_Speed = 40.0f;
    settings.m_SpeedRange = 50.0f;
    // The arrays are given their length before index 0 is written.
    Resize(&settings, "Generate Counts", 1);
    settings.m_NumberToGenerateEachSecondArray[0] = 2000.0f;
    Resize(&settings, "Particle Definitions", 1);
    // A definition is created only when the slot is empty, so one already present is reused.
    if (settings.m_pParticleDefinitionArray[0] == nullptr)
        settings.m_pParticleDefinitionArray[0] = new CParticleDefinition;
    CParticleDefinition* definition = settings.m_pParticleDefinitionArray[0];
    definition->SetDefaults();
    definition->m_Sequence = DotSequence();
    // A life of 1,000 seconds means no particle dies during the measured steps.
    definition->m_TimeToLive = 1000.0f;
    definition->m_Gravity = 5.0f;
    // Two keyframes each: alpha goes from 255 to 0 and scale from 1 to 2.
    Resize(definition, "Alphas", 2);
    definition->m_AlphaArray[0] = 255.0f;
    definition->m_AlphaArray[1] = 0.0f;
    Resize(definition, "Scales", 2);
    definition->m_ScaleArray[0] = 1.0f;
    definition->m_ScaleArray[1] = 2.0f;
    // The caller keeps settings alive, in its own scope, for as long as running is used.
    auto running = CParticleSystem::MakeRunningCopy(&settings);
    running->SetPosition(400.0f, 300.0f);
    // One step is run before the system is returned, so the timed loop starts from a system that
    // has already stepped.
    running->Update(kStep);
    return running;
}

void BM_ParticleSystem2000UpdatedAndDrawn(benchmark::State& state) {
    CParticleSystem settings;
    std::unique_ptr<CParticleSystem> running = MakeFountain(settings);
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    screen.Fill(CColor(10, 10, 30, 255));
    for (auto _ : state) {
        running->Update(kStep);
        running->Draw(&screen);
        benchmark::ClobberMemory();
    }
    // Reports the live count, to show whether the 2,000 particles stayed alive through the run.
    state.counters["live"] = running->GetLiveCount();
}
BENCHMARK(BM_ParticleSystem2000UpdatedAndDrawn)->Unit(benchmark::kMicrosecond);

void BM_ParticleSystem2000Updated(benchmark::State& state) {
    CParticleSystem settings;
    std::unique_ptr<CParticleSystem> running = MakeFountain(settings);
    for (auto _ : state) {
        running->Update(kStep);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleSystem2000Updated)->Unit(benchmark::kMicrosecond);

void BM_Sparks2000SteppedAndDrawn(benchmark::State& state) {
    CParticleGeneratorInfo generator;
    generator.SetDefaults();
    generator.m_Particles = 2000;
    generator.m_Velocity = 60.0f;
    CParticleTypeEntry type;
    type.m_SequenceIndex = DotSequence();
    type.m_Sequence = GetSequenceList().GetAt(DotSequence());
    generator.m_ParticleTypes.Add(type);
    CPlayfield playfield;
    CSpriteList& sparks = playfield.GetLayerList(CPlayfield::kForegroundLayer);
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    for (auto _ : state) {
        // Refilling the burst is left out of the timing.
        state.PauseTiming();
        // Sparks play their animation once; a fresh burst keeps 2,000 alive.
        if (sparks.GetCount() < 2000) {
            sparks.DeleteAll();
            playfield.EmitSparks(CFPoint{400.0f, 300.0f}, 1, 200.0f, 0.0f, 0.0f, &generator, nullptr, nullptr, nullptr,
                                 1.0f, 1.0f);
        }
        state.ResumeTiming();
        sparks.UpdateAll();
        sparks.DrawAll(&screen);
        benchmark::ClobberMemory();
    }
    state.counters["live"] = static_cast<double>(sparks.GetCount());
    // The counter is read before the sprites are removed.
    sparks.DeleteAll();
}
BENCHMARK(BM_Sparks2000SteppedAndDrawn)->Unit(benchmark::kMicrosecond);

void BM_DecorationSetFromItsComposite(benchmark::State& state) {
    CDecorationSet set;
    for (int i = 0; i < 20; ++i) {
        auto* shape = new CDecorationShape;
        shape->SetDefaults();
        shape->SetPosition(40.0f * i, 300.0f);
        // Shapes 0, 3, 6, 9, 12, 15 and 18 are blurred, which is 7 of the 20 shapes.
        shape->m_BlurRadius = i % 3 == 0 ? 4.0f : 0.0f;
        set.Add(shape);
    }
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    CDecorationDrawContext context;
    context.m_Target = &screen;
    // The draw before the loop builds the composite, so the loop times drawing from it.
    set.Draw(context);
    for (auto _ : state) {
        set.Draw(context);
        benchmark::ClobberMemory();
    }
    // Shows how many renders happened in all, so a re-render inside the loop can be seen.
    state.counters["renders"] = set.GetRenderCount();
}
BENCHMARK(BM_DecorationSetFromItsComposite)->Unit(benchmark::kMicrosecond);

// The same set made again after an edit (a decoration moved), as at the start of a decorated level.
void BM_DecorationSetRenderedAfterAnEdit(benchmark::State& state) {
    CDecorationSet set;
    for (int i = 0; i < 20; ++i) {
        auto* shape = new CDecorationShape;
        shape->SetDefaults();
        shape->SetPosition(40.0f * i, 300.0f);
        shape->m_BlurRadius = i % 3 == 0 ? 4.0f : 0.0f;
        set.Add(shape);
    }
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    CDecorationDrawContext context;
    context.m_Target = &screen;
    float step = 1.0f;
    for (auto _ : state) {
        // The step alternates between +1 and −1. Shape 0 swings between two positions and never
        // drifts, and each draw follows an edit.
        set.GetAt(0)->Move(step, 0.0f);
        step = -step;
        set.Draw(context);
        benchmark::ClobberMemory();
    }
    state.counters["renders"] = set.GetRenderCount();
}
BENCHMARK(BM_DecorationSetRenderedAfterAnEdit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
