// One whole frame of a busy level on one core: the playfield's fixed step (list updates and the ten collision
// passes) and its drawing (background, lists, overlays) into an 800 x 600 32-bit back frame, with 300 bricks,
// 100 balls bouncing between them and a floor, and spark bursts keeping a few hundred effect sprites alive.
// The goal is under 2 ms a frame, an eighth of the 16.7 ms budget.
//
// The balls are the game's own ball behaviour; the bricks are layered sprites with a box outline and no brick
// behaviour (a brick needs its style sheet from the data), so ball hits bounce without breaking anything.
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Random.h"
#include "engine/shapes/Polygon2D.h"
#include "game/play/BallAI.h"
#include "game/play/EffectSpriteAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/scenery/ParticleGeneratorInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A brick stand-in: a box outline and nothing else.
class CBenchBrickAI : public CSpriteAI {
public:
    // Five points: the first corner is repeated at the end so the box is closed.
    CBenchBrickAI(float halfWidth, float halfHeight) {
        const CFPoint points[] = {{-halfWidth, -halfHeight},
                                  {halfWidth, -halfHeight},
                                  {halfWidth, halfHeight},
                                  {-halfWidth, halfHeight},
                                  {-halfWidth, -halfHeight}};
        m_Outline.SetPoints(points, 5);
    }
    // Does nothing itself and passes the update on to the next behaviour on the sprite.
    void Update(CSprite* sprite, int argument) override { UpdateNext(sprite, argument); }
    const CPolygon2D* GetCollisionPolygon(CSprite*) override { return &m_Outline; }

    CPolygon2D m_Outline;
};

CFrame* MakeFrame(int width, int height, uint8_t red, uint8_t green, uint8_t blue, bool round) {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel centres are normalised to −0.5 to 0.5. For a 16-pixel ball, x = 0 gives 0.5 /
            // 16 − 0.5 = −0.46875.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
            // Inside the disc of radius 0.5, which reaches the frame's edges. A box frame counts
            // every pixel as inside.
            const bool inside = !round || dx * dx + dy * dy <= 0.25f;
            uint8_t* pixel = frame->GetRow(y) + x * 4;
            // The bytes are written blue, green, red, alpha.
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            // Round frames are partly see-through (alpha 200) inside and clear outside. Box frames
            // are fully opaque.
            pixel[3] = inside ? (round ? 200 : 255) : 0;
        }
    frame->SetOffset(-width / 2, -height / 2);
    return frame;
}

int AddSequence(const char* name, int frames, int width, int height, bool round) {
    // All three benchmarks build a level. A name that is already present returns its index, so the
    // sequences are added only once.
    int index = GetSequenceList().Find(name);
    if (index >= 0)
        return index;
    auto* sequence = new CSequence;
    // The red level steps 120, 140, 160, 180 across the four frames, so each frame differs.
    for (int i = 0; i < frames; ++i)
        sequence->AppendFrame(MakeFrame(width, height, static_cast<uint8_t>(120 + 20 * i), 180, 90, round), false,
                              false);
    return GetSequenceList().AddObject(sequence, CJString(name));
}

class CBusyLevel {
public:
    CBusyLevel() {
        // Fixed seeds make the bursts and random animation positions repeat from run to run.
        g_GameRandom.Seed(7);
        g_MiscRandom.Seed(11);
        AddSequence("Ball", 1, 16, 16, true);
        AddSequence("Small Ball", 1, 6, 6, true);
        const int brickSequence = AddSequence("Bench Brick", 4, 36, 18, false);
        const int sparkSmall = AddSequence("Bench Spark", 4, 6, 6, true);
        const int sparkLarge = AddSequence("Bench Flash", 4, 12, 12, true);

        m_Playfield.m_Game.m_Difficulty = 1;
        m_Background.reset(MakeFrame(800, 600, 20, 30, 60, false));
        m_Playfield.m_pBackgroundImage = m_Background.get();
        m_Back.AllocateAndBuildRows(800, 600, 32);

        // A 15 x 20 grid gives 300 bricks, with centres from (40, 60) to (591, 354).
        for (int row = 0; row < 15; ++row)
            for (int column = 0; column < 20; ++column)
                AddBrick(brickSequence, 40.0f + 29.0f * static_cast<float>(column),
                         60.0f + 21.0f * static_cast<float>(row), 18.0f, 9.0f);
        // A floor keeps the balls in play without a ship.
        AddBrick(-1, 318.0f, 590.0f, 320.0f, 6.0f);

        TopUpBalls();
        // The first 100 balls are not counted as replacements.
        m_Replaced = 0;

        m_Sparks.m_Particles = 12;
        m_Sparks.m_Velocity = 150.0f;
        // The cone angle is 2π.
        m_Sparks.m_ConeAngle = 6.2831855f;
        m_Sparks.m_FadeOutFraction = 0.5f;
        for (int index : {sparkSmall, sparkLarge}) {
            CParticleTypeEntry type;
            type.m_SequenceIndex = index;
            type.m_Sequence = GetSequenceList().GetAt(index);
            // Weights 3 to 1 favour the small spark.
            type.m_Weight = index == sparkSmall ? 3.0f : 1.0f;
            m_Sparks.m_ParticleTypes.Add(type);
        }
    }
    // The level's sprites are cleared while the playfield is still whole.
    ~CBusyLevel() { m_Playfield.ClearAllLists(); }

    void AddBrick(int sequenceIndex, float x, float y, float halfWidth, float halfHeight) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(x, y);
        sprite->StorePreviousPosition();
        if (sequenceIndex >= 0) {
            sprite->AddLayer(GetSequenceList().GetAt(sequenceIndex));
            sprite->GetLayer(0)->RandomizeAnimationPosition();
        }
        sprite->AddAI(new CBenchBrickAI(halfWidth, halfHeight));
        m_Playfield.GetBricks().Append(sprite);
    }

    // Balls that slip past the floor are replaced, so that the level stays at 100 balls.
    void TopUpBalls() {
        while (m_Playfield.GetBalls().GetCount() < 100) {
            const auto i = static_cast<float>(m_Playfield.GetBalls().GetCount());
            CBallAI* ball = m_Playfield.AddNewBall();
            CSprite* sprite = ball->GetSprite();
            // Ball i starts at x = 40 + 5.5i, from 40 to 584.5, with y cycling through 420, 440, …
            // 540.
            sprite->SetPosition(40.0f + 5.5f * i, 420.0f + std::fmod(i, 7.0f) * 20.0f);
            // The angles run from 3.6 to about 5.78 radians, where sine is negative. Every ball
            // starts at speed 6 with a negative vertical component.
            const float angle = 3.6f + 0.022f * i;
            sprite->m_Velocity = CFPoint{6.0f * std::cos(angle), 6.0f * std::sin(angle)};
            ball->m_Speed = 6.0f;
            ++m_Replaced;
        }
    }

    void Frame() {
        TopUpBalls();
        // Two bursts of 12 sparks at random bricks each frame keep effect sprites coming.
        for (int burst = 0; burst < 2; ++burst) {
            CSprite* brick = m_Playfield.GetBricks().GetAt(g_MiscRandom.GetInt(300));
            m_Playfield.SpawnParticlesAtSprite(brick, &m_Sparks, nullptr, nullptr, 1.0f, 1.0f);
        }
        // The update runs before drawing, so each frame shows the state after its own step.
        m_Playfield.Update(1.0f / 60.0f);
        m_Playfield.DrawBackground(&m_Back);
        m_Playfield.Draw(&m_Back);
        m_Playfield.DrawOverlays(&m_Back);
    }

    CPlayfield m_Playfield;
    std::unique_ptr<CFrame> m_Background;
    CFrame m_Back;
    CParticleGeneratorInfo m_Sparks;
    int m_Replaced = 0;
};

void BM_BusyLevelFrame(benchmark::State& state) {
    CBusyLevel level;
    // 120 warm-up frames, two seconds of play, fill the level with sparks before timing begins.
    for (int warm = 0; warm < 120; ++warm)
        level.Frame();
    for (auto _ : state) {
        level.Frame();
        // Keeps the drawn frame from being treated as unused.
        benchmark::DoNotOptimize(level.m_Back.GetRow(300));
    }
    state.counters["balls"] = static_cast<double>(level.m_Playfield.GetBalls().GetCount());
    state.counters["bricks"] = static_cast<double>(level.m_Playfield.GetBricks().GetCount());
    // A live count held by the effect behaviour's class, not by this level.
    state.counters["effects"] = static_cast<double>(CEffectSpriteAI::GetLiveCount());
    state.counters["replaced"] = static_cast<double>(level.m_Replaced);
}
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond);

void BM_BusyLevelUpdateOnly(benchmark::State& state) {
    CBusyLevel level;
    for (int warm = 0; warm < 120; ++warm)
        level.Frame();
    for (auto _ : state) {
        // Balls are topped up here too, so the update sees 100 balls as in a full frame.
        level.TopUpBalls();
        level.m_Playfield.Update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_BusyLevelUpdateOnly)->Unit(benchmark::kMillisecond);

void BM_BusyLevelDrawOnly(benchmark::State& state) {
    CBusyLevel level;
    for (int warm = 0; warm < 120; ++warm)
        level.Frame();
    for (auto _ : state) {
        // Nothing changes between iterations, so each one draws the same state.
        level.m_Playfield.DrawBackground(&level.m_Back);
        level.m_Playfield.Draw(&level.m_Back);
        level.m_Playfield.DrawOverlays(&level.m_Back);
    }
}
BENCHMARK(BM_BusyLevelDrawOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
