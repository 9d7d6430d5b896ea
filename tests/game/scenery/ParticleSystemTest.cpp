// Particle systems: bursts and ramps of the generate-count curve, the pool sized from the largest rate and the
// longest life, definitions without life that still cost budget, a full pool carrying the budget over, tracing
// without the closing edge, launch angles, curves and the drawing pass.
#include "game/scenery/ParticleSystem.h"

#include "engine/blit/BlitXParams.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One step at 60 steps a second, as a float. Sixty calls make one second of simulated time, and 62
// make just over one second.
constexpr float kStep = 0.016666668f;

// Registers the opaque white 4 x 4 "ParticleBasicBlur" sequence with its hot spot at the centre
// (offset -2, -2). The static lambda runs only on the first call, and every later call returns the
// same index.
int BlurSequence() {
    static const int s_Index = [] {
        if (GetSequenceList().Find("!None") == -1)
            GetSequenceList().AddObject(new CSequence, CJString("!None"));
        auto* sequence = new CSequence;
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(4, 4, 32);
        frame->Fill(CColor(255, 255, 255, 255));
        frame->SetOffset(-2, -2);
        sequence->AppendFrame(frame, false, false);
        return GetSequenceList().AddObject(sequence, CJString("ParticleBasicBlur"));
    }();
    return s_Index;
}

// Fixture whose m_Settings holds the settings each test edits before Run makes a running copy from
// them.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        BlurSequence();
        m_Settings.SetDefaults();
        // The launch angle range is zeroed so particles launch without random spread and
        // directions can be compared exactly.
        m_Settings.m_AngleRangeMinimum = 0.0f;
        m_Settings.m_AngleRangeMaximum = 0.0f;
    }
    // Grows "Particle Definitions" by one through the class info's array property and creates the
    // new slot only if the resize left it null. Every definition added here draws the blur
    // sequence and lives for the given number of seconds.
    CParticleDefinition* AddDefinition(float life) {
        auto* definitions =
            static_cast<CArrayPropertyBase*>(CParticleSystem::SGetClassInfo()->FindProperty("Particle Definitions"));
        const int32_t count = m_Settings.m_pParticleDefinitionArray.GetCount();
        definitions->SetCount(&m_Settings, count + 1);
        CParticleDefinition*& slot = m_Settings.m_pParticleDefinitionArray[static_cast<size_t>(count)];
        if (slot == nullptr) {
            slot = new CParticleDefinition;
            slot->SetDefaults();
        }
        slot->m_TimeToLive = life;
        slot->m_Sequence = BlurSequence();
        return slot;
    }
    // Replaces the generate-count curve with the given values, after resizing it through the
    // "Generate Counts" property.
    void SetCounts(std::initializer_list<float> counts) {
        auto* property =
            static_cast<CArrayPropertyBase*>(CParticleSystem::SGetClassInfo()->FindProperty("Generate Counts"));
        property->SetCount(&m_Settings, static_cast<int32_t>(counts.size()));
        size_t i = 0;
        for (float count : counts)
            m_Settings.m_NumberToGenerateEachSecondArray[i++] = count;
    }
    // The running copy is taken from m_Settings at the time of the call, so a test changes the
    // settings first and calls Run afterwards. Each copy is placed at (100, 100).
    std::unique_ptr<CParticleSystem> Run() {
        std::unique_ptr<CParticleSystem> running = CParticleSystem::MakeRunningCopy(&m_Settings);
        running->SetPosition(100, 100);
        return running;
    }

    // Declared before m_Settings, so the blur sequence is registered before m_Settings is
    // constructed.
    int m_Blur = BlurSequence();
    CParticleSystem m_Settings;
};

} // namespace

TEST(ParticleCurves, InterpolateBetweenTheirValues) {
    BlurSequence(); // the definitions' default sequence
    CParticleSystem system;
    auto* property =
        static_cast<CArrayPropertyBase*>(CParticleSystem::SGetClassInfo()->FindProperty("Generate Counts"));
    // An empty curve evaluates to 1 anywhere, and a single value is constant at any time.
    EXPECT_FLOAT_EQ(EvaluateCurve(system.m_NumberToGenerateEachSecondArray, 0.5f), 1.0f);
    property->SetCount(&system, 1);
    system.m_NumberToGenerateEachSecondArray[0] = 7.0f;
    EXPECT_FLOAT_EQ(EvaluateCurve(system.m_NumberToGenerateEachSecondArray, 0.9f), 7.0f);
    property->SetCount(&system, 3);
    system.m_NumberToGenerateEachSecondArray[1] = 9.0f;
    system.m_NumberToGenerateEachSecondArray[2] = 1.0f;
    // The three values sit evenly over 0 to 1, at 0, 0.5 and 1. So 0.25 lies halfway between 7 and
    // 9 and gives 8, 0.75 lies halfway between 9 and 1 and gives 5, and a time just under 1 lands
    // near the last value.
    const float cases[][2] = {{0.0f, 7.0f}, {0.25f, 8.0f}, {0.5f, 9.0f}, {0.75f, 5.0f}, {0.9999f, 1.0008f}};
    for (const auto& c : cases)
        EXPECT_NEAR(EvaluateCurve(system.m_NumberToGenerateEachSecondArray, c[0]), c[1], 1e-3f) << c[0];
    CParticleDefinition definition;
    // A default definition's colour curve keeps green at 255.
    EXPECT_EQ(EvaluateColorCurve(definition.m_ColorArray, 0.3f).m_Green, 255);
}

TEST_F(ParticleSystemTest, ABurstOfTwentyFiveComesOnceOutsideTheEditor) {
    // Generating for 0 seconds makes the curve's single value a one-off burst on the first update.
    m_Settings.m_HowLongToGenerate = 0.0f;
    SetCounts({25.0f});
    AddDefinition(10.0f);
    std::unique_ptr<CParticleSystem> running = Run();
    running->Update(kStep);
    EXPECT_EQ(running->GetLiveCount(), 25);
    // Two more seconds pass with a 10-second life, so nothing dies and nothing new is made.
    for (int i = 0; i < 120; ++i)
        running->Update(kStep);
    EXPECT_EQ(running->GetLiveCount(), 25);

    // In the editor the burst comes again every second.
    SetLevelEditorOpenQuery([] { return true; });
    std::unique_ptr<CParticleSystem> editing = Run();
    // 62 steps pass the one-second mark, so the burst repeats once: 25 + 25 = 50.
    for (int i = 0; i < 62; ++i)
        editing->Update(kStep);
    // The editor query is cleared before the check, so it does not stay set for later tests.
    SetLevelEditorOpenQuery(nullptr);
    EXPECT_EQ(editing->GetLiveCount(), 50);
}

TEST_F(ParticleSystemTest, ALinearRampOwesMoreAsItGoesAndStopsAtTheEnd) {
    // Generation lasts 2 seconds while the two-value curve ramps from 0 to 60.
    m_Settings.m_HowLongToGenerate = 2.0f;
    SetCounts({0.0f, 60.0f});
    AddDefinition(100.0f);
    std::unique_ptr<CParticleSystem> running = Run();
    for (int i = 0; i < 60; ++i)
        running->Update(kStep);
    const int firstSecond = running->GetLiveCount();
    for (int i = 0; i < 60; ++i)
        running->Update(kStep);
    const int bothSeconds = running->GetLiveCount();
    // The rate climbs from 0 to 60 a second: about 15 in the first second, 45 in the second.
    EXPECT_NEAR(firstSecond, 15, 2);
    // The amount owed over two seconds is the area under the ramp, half of 60 times 2, which is
    // 60. The tolerance of 2 covers rounding at step edges.
    EXPECT_NEAR(bothSeconds, 60, 2);
    for (int i = 0; i < 60; ++i)
        running->Update(kStep);
    // Generation has ended after 2 seconds and the life is 100 seconds, so the count holds.
    EXPECT_EQ(running->GetLiveCount(), bothSeconds);
}

TEST_F(ParticleSystemTest, AnEmptyCurveEmitsOneASecondWithoutABurst) {
    m_Settings.m_HowLongToGenerate = 3.0f;
    AddDefinition(100.0f);
    std::unique_ptr<CParticleSystem> running = Run();
    // With no counts the rate is 1 a second and no burst is owed, so one step owes only 1/60 of a
    // particle and emits none.
    running->Update(kStep);
    EXPECT_EQ(running->GetLiveCount(), 0);
    for (int i = 0; i < 179; ++i)
        running->Update(kStep);
    // 180 steps make 3 seconds, so about 3 particles.
    EXPECT_NEAR(running->GetLiveCount(), 3, 1);
}

TEST_F(ParticleSystemTest, ThePoolFitsTheLargestRateOverTheLongestLifeAndDefinitionsTakeTurns) {
    m_Settings.m_HowLongToGenerate = 0.0f;
    SetCounts({10.0f});
    CParticleDefinition* first = AddDefinition(1.0f);
    CParticleDefinition* second = AddDefinition(3.0f);
    std::unique_ptr<CParticleSystem> running = Run();
    // The first update builds the pool and emits the burst.
    running->Update(kStep);
    EXPECT_EQ(running->GetPoolSize(), 1501);
    int ofFirst = 0, ofSecond = 0;
    for (CParticle* particle = running->GetLiveHead(); particle != nullptr; particle = particle->m_Next) {
        ofFirst += particle->m_Definition == first ? 1 : 0;
        ofSecond += particle->m_Definition == second ? 1 : 0;
    }
    // The burst of 10 alternates between the two definitions, giving 5 each.
    EXPECT_EQ(ofFirst, 5);
    EXPECT_EQ(ofSecond, 5);
    // The first kind dies after a second, the second after three.
    for (int i = 0; i < 70; ++i)
        running->Update(kStep);
    // 70 steps are about 1.17 seconds, so the 1-second kind is gone and the 3-second kind remains.
    EXPECT_EQ(running->GetLiveCount(), 5);
}

TEST_F(ParticleSystemTest, AllRunningPoolsTogetherStayWithinTheirBudget) {
    // Huge systems on many bricks of one level: each gets what is left, then none until one ends.
    m_Settings.m_HowLongToGenerate = 0.0f;
    // This rate and life ask for more than any pool may hold, so each pool is capped.
    SetCounts({1e30f});
    AddDefinition(8999999488.0f);
    // Measured relative to the starting total, since the total is shared by every running system,
    // including any left by other tests.
    const int64_t before = CParticleSystem::GetPooledParticles();
    std::vector<std::unique_ptr<CParticleSystem>> systems;
    for (int i = 0; i < 10; ++i) {
        systems.push_back(Run());
        systems.back()->Update(kStep);
    }
    EXPECT_LE(CParticleSystem::GetPooledParticles(), CParticleSystem::kMaxPooledParticles);
    EXPECT_EQ(systems.back()->GetPoolSize(), 0) << "nothing left for the tenth";
    // Destroying a system returns its pool to the shared total, so the tenth system's next update
    // can take a full-size pool.
    systems.front().reset();
    systems.back()->Update(kStep);
    EXPECT_EQ(systems.back()->GetPoolSize(), CParticleSystem::kMaxPoolSize) << "the first one's share came back";
    systems.clear();
    // Clearing every system brings the shared total back to where it started.
    EXPECT_EQ(CParticleSystem::GetPooledParticles(), before);
}

TEST_F(ParticleSystemTest, PoolsFromHugeRatesAndLivesAreBounded) {
    m_Settings.m_HowLongToGenerate = 0.0f;
    SetCounts({1e30f});
    AddDefinition(8999999488.0f);
    std::unique_ptr<CParticleSystem> running = Run();
    running->Update(kStep);
    // The pool stops at kMaxPoolSize, and the burst fills all of it.
    EXPECT_EQ(running->GetPoolSize(), CParticleSystem::kMaxPoolSize);
    EXPECT_EQ(running->GetLiveCount(), CParticleSystem::kMaxPoolSize);
    // With the pool full, the owed budget carries over.
    EXPECT_GT(running->GetBudget(), 1e29f);
    running->Update(kStep);
    // The next step finds no free particle, so the count stays at the cap.
    EXPECT_EQ(running->GetLiveCount(), CParticleSystem::kMaxPoolSize);
}

TEST_F(ParticleSystemTest, DefinitionsWithoutLifeAreNeverEmittedButCostBudget) {
    m_Settings.m_HowLongToGenerate = 0.0f;
    SetCounts({10.0f});
    // The first definition has no life, and turns alternate between it and the living one.
    AddDefinition(0.0f);
    CParticleDefinition* living = AddDefinition(5.0f);
    std::unique_ptr<CParticleSystem> running = Run();
    // Skip, emit, skip: a step ends once as many turns were skipped as there are definitions.
    running->Update(kStep);
    EXPECT_EQ(running->GetLiveCount(), 1);
    // Of the 10 owed, three turns are spent (skip, emit, skip), leaving 7.
    EXPECT_FLOAT_EQ(running->GetBudget(), 7.0f);
    for (int i = 0; i < 5; ++i)
        running->Update(kStep);
    EXPECT_EQ(running->GetLiveCount(), 5);
    // After five more steps the burst is spent, with 5 particles in all, and every one belongs to
    // the living definition.
    EXPECT_LT(running->GetBudget(), 1.0f);
    for (CParticle* particle = running->GetLiveHead(); particle != nullptr; particle = particle->m_Next)
        EXPECT_EQ(particle->m_Definition, living);
}

TEST_F(ParticleSystemTest, TracingWithoutTheLastEdgeNeverTouchesTheClosingEdge) {
    std::unique_ptr<CParticleSystem> running = Run();
    for (int i = 0; i <= 200; ++i) {
        // Multiplying by 0.9999 keeps the parameter below 1 while sampling 201 points across the
        // outline.
        const CFPoint point = running->PointAlongOutline(static_cast<float>(i) / 200.0f * 0.9999f, true);
        // The closing edge runs from (-6, 0) to (0, -6): x + -y = ... points on it have x < 0 and y < 0.
        EXPECT_FALSE(point.x < -0.01f && point.y < -0.01f) << point.x << "," << point.y;
    }
    // Halfway along the full outline, with the closing edge included, the point is (0, 6).
    const CFPoint half = running->PointAlongOutline(0.5f, false);
    EXPECT_NEAR(half.x, 0.0f, 1e-4f);
    EXPECT_NEAR(half.y, 6.0f, 1e-4f);

    // Emits along the traced outline without its last edge. Each particle's position, taken
    // relative to the system at (100, 100), must lie off the closing edge.
    m_Settings.m_EmitFrom = CParticleSystem::kTracingEdgeSkipLast;
    m_Settings.m_HowLongToGenerate = 10.0f;
    SetCounts({60.0f});
    AddDefinition(100.0f);
    m_Settings.m_TimeToTrace = 1.0f;
    m_Settings.m_Speed = 0.0f;
    std::unique_ptr<CParticleSystem> tracing = Run();
    for (int i = 0; i < 120; ++i)
        tracing->Update(kStep);
    // Two seconds at 60 a second with a 100-second life give well over 100 particles to check.
    ASSERT_GT(tracing->GetLiveCount(), 100);
    for (CParticle* particle = tracing->GetLiveHead(); particle != nullptr; particle = particle->m_Next) {
        const float x = particle->m_Position.x - 100.0f, y = particle->m_Position.y - 100.0f;
        EXPECT_FALSE(x < -0.01f && y < -0.01f) << x << "," << y;
    }
}

TEST_F(ParticleSystemTest, LaunchAnglesAreDegreesClockwiseFromUp) {
    m_Settings.m_HowLongToGenerate = 0.0f;
    m_Settings.m_EmitFrom = CParticleSystem::kSystemPosition;
    // A zero count owes nothing, so particles come only from the direct EmitParticle calls below.
    SetCounts({0.0f});
    AddDefinition(10.0f);
    for (float launch : {0.0f, 90.0f}) {
        m_Settings.m_EmitterAngleOffset = launch;
        std::unique_ptr<CParticleSystem> running = Run();
        running->Update(kStep); // makes the pool, owes nothing
        ASSERT_EQ(running->GetLiveCount(), 0);
        // Index 0 is the only definition, so index 1 is refused.
        ASSERT_TRUE(running->EmitParticle(running->GetFreeHead(), 0));
        EXPECT_FALSE(running->EmitParticle(running->GetFreeHead(), 1)) << "past the end";
        CParticle* particle = running->GetLiveHead();
        EXPECT_NEAR(particle->m_Angle, launch, 1e-3f);
        if (launch == 0.0f) {
            // Angle 0 points up, toward negative y, and 90 points right, toward positive x.
            EXPECT_LT(particle->m_Velocity.y, 0.0f);
        } else {
            EXPECT_GT(particle->m_Velocity.x, 0.0f);
        }
        // Emitting from the system position places the particle exactly at (100, 100).
        EXPECT_FLOAT_EQ(particle->m_Position.x, 100.0f);
        EXPECT_FLOAT_EQ(particle->m_Position.y, 100.0f);
    }
}

TEST_F(ParticleSystemTest, DrawsItsLiveParticlesAndLeavesTheFilteringAsItWas) {
    m_Settings.m_HowLongToGenerate = 0.0f;
    m_Settings.m_EmitFrom = CParticleSystem::kSystemPosition;
    m_Settings.m_Speed = 0.0f;
    SetCounts({3.0f});
    CParticleDefinition* definition = AddDefinition(10.0f);
    definition->m_DrawBlendMode = CParticleDefinition::kNormal;
    std::unique_ptr<CParticleSystem> running = Run();
    running->Update(kStep);
    CFrame frame;
    frame.AllocateAndBuildRows(200, 200, 32);
    frame.Fill(CColor(0, 0, 0, 255));
    // Filtering is set true beforehand, so the check after Draw shows it was restored to its prior
    // value.
    ImageFiltering[0] = true;
    running->Draw(&frame);
    EXPECT_TRUE(ImageFiltering[0]);
    CColor pixel;
    frame.GetPixelColor(100, 100, pixel);
    // Three opaque white dots at the system's position brighten (100, 100), while (150, 150) lies
    // well beyond a 4 x 4 dot.
    EXPECT_GT(pixel.m_Red, 200);
    frame.GetPixelColor(150, 150, pixel);
    EXPECT_EQ(pixel.m_Red, 0);
    running->DrawEmitterIndicator(&frame);
    // The indicator paints blue at (120, 100), 20 pixels right of the system.
    frame.GetPixelColor(120, 100, pixel);
    EXPECT_EQ(pixel.m_Blue, 255);
}

TEST(ParticleSystemList, ReadsSystemsWithTheirDefinitions) {
    BlurSequence();
    // The text form uses CRLF line ends and tab indents. Subtracting 1 from sizeof leaves out the
    // terminating zero.
    const char text[] = "CParticleSystem\r\n{\r\n\tHow Long To Generate=0\r\n\tEmit From=Emit From Particle System "
                        "Position\r\n\tParticle Definitions=Array\r\n\t{\r\n\t\tArray Count=1\r\n\t\tParticle "
                        "Definition=CParticleDefinition\r\n\t\t{\r\n\t\t\tTime To Live=2\r\n\t\t\tSequence="
                        "ParticleBasicBlur\r\n\t\t\tDraw Blend Mode=Normal\r\n\t\t}\r\n\t}\r\n}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromMemory(text, sizeof(text) - 1));
    ASSERT_NE(object, nullptr);
    auto* system = dynamic_cast<CParticleSystem*>(object.get());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_EmitFrom, CParticleSystem::kSystemPosition);
    ASSERT_EQ(system->m_pParticleDefinitionArray.GetCount(), 1);
    CParticleDefinition* definition = system->m_pParticleDefinitionArray[0];
    EXPECT_FLOAT_EQ(definition->m_TimeToLive, 2.0f);
    // The sequence name in the text resolves to the blur sequence's index.
    EXPECT_EQ(definition->m_Sequence, BlurSequence());
    // "Draw Blend Mode=Normal" leaves m_Intense false.
    EXPECT_FALSE(definition->m_Intense);
    // The emitter polygon has 5 points even though the text gives none.
    EXPECT_EQ(system->GetEmitterPolygon().GetPointCount(), 5u);
}

TEST(ParticleDefinition, TurnedFramesAreMadeOncePerStepAndOnlyForKeepableScales) {
    BlurSequence();
    CParticleDefinition definition;
    definition.SetDefaults();
    definition.m_Sequence = BlurSequence();
    CFrame* frame = definition.GetParticleFrame();
    ASSERT_NE(frame, nullptr);
    // Scale 1 at angle 0 gives the upright frame. Angles and scales close to it return that very
    // same cached pointer.
    CFrame* upright = definition.GetTurnedFrame(frame, 1.0f, 1.0f);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(definition.GetTurnedFrame(frame, 2.4f, 1.01f), upright);
    EXPECT_EQ(definition.GetTurnedFrame(frame, 359.0f, 1.0f), upright);
    // 45 degrees is far enough from upright to get a different frame.
    EXPECT_NE(definition.GetTurnedFrame(frame, 45.0f, 1.0f), upright);
    CFrame* doubled = definition.GetTurnedFrame(frame, 0.0f, 2.0f);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->GetWidth(), 2 * upright->GetWidth());
    // A scale of 4.5 yields no cached frame.
    EXPECT_EQ(definition.GetTurnedFrame(frame, 0.0f, 4.5f), nullptr);
    // The turned frame keeps the picture's alpha and centres it on the hot spot.
    CColor centre;
    upright->GetPixelColor(0, 0, centre);
    // Pixel (0, 0) of the upright copy keeps the picture's full alpha, and its offset matches the
    // sequence's -2.
    EXPECT_EQ(centre.m_Alpha, 255);
    EXPECT_EQ(upright->GetOffsetX(), -2);
}

namespace {

// The bundled particle picture's kind: a soft white dot, 16 x 16 around its hot spot, whose alpha never reaches
// the opaque (at most 232).
int SoftDotSequence() {
    // Uses the same static-lambda pattern as BlurSequence, calling it first so "!None" and the
    // blur sequence exist before this one.
    static const int s_Index = [] {
        BlurSequence();
        auto* sequence = new CSequence;
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(16, 16, 32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // d is the distance of the pixel's centre from (8, 8) in units of the radius 8.
                // For example, pixel (7, 7) has d = hypot(0.5, 0.5) / 8, about 0.088, so its alpha
                // is about 211. Corner pixels have d above 1 and alpha 0.
                const float d = std::hypot(x + 0.5f - 8.0f, y + 0.5f - 8.0f) / 8.0f;
                frame->SetPixel(x, y, CColor(255, 255, 255, static_cast<uint8_t>(d >= 1.0f ? 0 : 232 * (1 - d))));
            }
        frame->SetOffset(-8, -8);
        sequence->AppendFrame(frame, false, false);
        return GetSequenceList().AddObject(sequence, CJString("Soft Dot"));
    }();
    return s_Index;
}

// Totals over a whole frame: the red and green sums and the number of lit pixels.
struct SChannelSums {
    long red = 0;
    long green = 0;
    int lit = 0;
};

SChannelSums SumOverBlack(CFrame& frame) {
    SChannelSums sums;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x) {
            CColor pixel;
            frame.GetPixelColor(x, y, pixel);
            sums.red += pixel.m_Red;
            sums.green += pixel.m_Green;
            // Over a black background, red above 16 marks a pixel the particle visibly lit.
            sums.lit += pixel.m_Red > 16 ? 1 : 0;
        }
    return sums;
}

} // namespace

// A particle drawn through the turned-frame cache shows as the transformed blit draws it directly: the cached
// frame keeps the picture's own alpha, also where the picture is nowhere opaque (the soft dot of the bundled
// particle systems once left every cached frame transparent, and no particle reached the screen).
TEST_F(ParticleSystemTest, AParticleDrawnThroughTheTurnedFrameCacheShowsAsTheDirectTransformedBlitDrawsIt) {
    struct Case {
        CParticleDefinition::EBlend mode;
        float angle;
        float scale;
    };
    for (const Case& c :
         {Case{CParticleDefinition::kIntense, 0.0f, 1.0f}, Case{CParticleDefinition::kNormal, 0.0f, 1.0f},
          Case{CParticleDefinition::kIntense, 30.0f, 0.75f}, Case{CParticleDefinition::kNormal, 120.0f, 2.0f}}) {
        // The cases cover both blend modes, both unturned and turned, at full, shrunk and grown
        // scales.
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " angle " << c.angle << " scale " << c.scale);
        CParticleSystem settings;
        settings.SetDefaults();
        settings.m_HowLongToGenerate = 0.0f;
        settings.m_Speed = 0.0f;
        settings.m_EmitFrom = CParticleSystem::kSystemPosition;
        auto* counts =
            static_cast<CArrayPropertyBase*>(CParticleSystem::SGetClassInfo()->FindProperty("Generate Counts"));
        counts->SetCount(&settings, 1);
        settings.m_NumberToGenerateEachSecondArray[0] = 1.0f;
        auto* definitions =
            static_cast<CArrayPropertyBase*>(CParticleSystem::SGetClassInfo()->FindProperty("Particle Definitions"));
        definitions->SetCount(&settings, 1);
        CParticleDefinition*& definition = settings.m_pParticleDefinitionArray[0];
        if (definition == nullptr)
            definition = new CParticleDefinition;
        definition->SetDefaults();
        definition->m_TimeToLive = 10.0f;
        definition->m_Sequence = SoftDotSequence();
        definition->m_DrawBlendMode = c.mode;
        // An absolute angle with one-entry angle and scale curves holds the particle at c.angle
        // and c.scale for its whole life.
        definition->m_DirectionOverTime = CParticleDefinition::kAbsoluteAngle;
        auto* angles = static_cast<CArrayPropertyBase*>(CParticleDefinition::SGetClassInfo()->FindProperty("Angles"));
        angles->SetCount(definition, 1);
        definition->m_AngleArray[0] = c.angle;
        auto* scales = static_cast<CArrayPropertyBase*>(CParticleDefinition::SGetClassInfo()->FindProperty("Scales"));
        scales->SetCount(definition, 1);
        definition->m_ScaleArray[0] = c.scale;
        std::unique_ptr<CParticleSystem> running = CParticleSystem::MakeRunningCopy(&settings);
        running->SetPosition(50, 50);
        // A single count of 1 with 0 seconds of generation gives exactly one particle on the first
        // step.
        running->Update(kStep);
        ASSERT_EQ(running->GetLiveCount(), 1);

        CFrame cached;
        cached.AllocateAndBuildRows(100, 100, 32);
        cached.Fill(CColor(0, 0, 0, 255));
        // DrawParticles goes through the definition's turned-frame cache.
        running->DrawParticles(&cached);

        CFrame direct;
        direct.AllocateAndBuildRows(100, 100, 32);
        direct.Fill(CColor(0, 0, 0, 255));
        // Filtering is saved and turned off for the direct blit, then restored, so the reference
        // is unfiltered and later code sees the original state.
        const bool filtering[2] = {ImageFiltering[0], ImageFiltering[1]};
        ImageFiltering[0] = ImageFiltering[1] = false;
        // The reference draws the definition's own frame at (50, 50) with the same angle and
        // scales in white, passing 1 for the intense mode and 0 otherwise.
        CBlitXParams blit(definition->GetParticleFrame(), 50.0f, 50.0f, c.angle, c.scale, c.scale,
                          CColor(255, 255, 255, 255), c.mode == CParticleDefinition::kIntense ? 1u : 0u, 0.0f, 0.0f,
                          true);
        direct.BlitTo(&blit);
        ImageFiltering[0] = filtering[0];
        ImageFiltering[1] = filtering[1];

        const SChannelSums fromCache = SumOverBlack(cached), drawn = SumOverBlack(direct);
        // The reference must show something, or the ratios below would divide by zero.
        ASSERT_GT(drawn.red, 0);
        // Total red must agree within 12 % and the lit-pixel count within 20 %, which leaves room
        // for small pixel differences between the two paths.
        EXPECT_NEAR(static_cast<double>(fromCache.red) / drawn.red, 1.0, 0.12);
        EXPECT_NEAR(static_cast<double>(fromCache.lit) / drawn.lit, 1.0, 0.2);
        CColor centre, centreDirect;
        cached.GetPixelColor(50, 50, centre);
        direct.GetPixelColor(50, 50, centreDirect);
        EXPECT_NEAR(centre.m_Red, centreDirect.m_Red, 24);
    }
}
