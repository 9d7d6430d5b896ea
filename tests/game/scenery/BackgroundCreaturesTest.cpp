// Background creatures: fish that wrap at the edges of their tank and share tinted sequences, plankton that never
// moves without speed, the interval animation's timing, the flock's sight and turning rules, the smoke's spawn
// rate and four-at-a-time rule, the mass-particle world's fixed steps and sticks, and the seaweed's chain and
// frames by direction.
#include "game/scenery/Flocking.h"
#include "game/scenery/MassParticleWorld.h"
#include "game/scenery/SeaWeed.h"
#include "game/scenery/Smoke.h"
#include "game/scenery/SpriteAIBackground.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Random.h"
#include "game/play/LayeredSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A sequence of `count` frames at `fps` in the sequence list, added once under the name.
int AddSequence(const char* name, int count, float fps = 15.0f) {
    // A name already in the list returns its index, so tests that share a name reuse one sequence.
    int index = GetSequenceList().Find(name);
    if (index >= 0)
        return index;
    // Adds a "!None" entry when the list has none, before any test sequence is added.
    if (GetSequenceList().Find("!None") == -1)
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
    auto* sequence = new CSequence;
    sequence->SetDefaults();
    for (int i = 0; i < count; ++i) {
        auto* frame = new CFrame;
        // Every frame is 8 by 8 at 32 bits and filled with one colour, so any pixel shows the
        // effect of a tint.
        frame->AllocateAndBuildRows(8, 8, 32);
        frame->Fill(CColor(100, 150, 200, 255));
        sequence->AppendFrame(frame, false, false);
    }
    sequence->m_FramesPerSecond = fps;
    return GetSequenceList().AddObject(sequence, CJString(name));
}

// A layered sprite driven by a copy of the behaviour.
struct CCreature {
    // The test keeps its own pointer to the behaviour so it can inspect the behaviour's fields
    // after each step.
    explicit CCreature(CSpriteAI* behaviour) {
        sprite = std::make_unique<CLayeredSprite>();
        sprite->AddAI(behaviour);
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            sprite->Update();
    }
    std::unique_ptr<CLayeredSprite> sprite;
};

TEST(BackgroundCreatures, FishSwimAcrossTheirTankAndComeBackOnTheirOwnSide) {
    // A fixed seed makes the scenery's random choices repeat from run to run.
    g_SceneryRandom.Seed(7);
    for (float multiplier : {1.0f, 3.0f}) {
        auto* fish = new CFishAI;
        fish->m_TankSizeMultiplier = multiplier;
        // Equal minimum and maximum speeds of 6000 make the fish cross the tank and wrap many
        // times within 400 steps.
        fish->m_MinimumSpeed = fish->m_MaximumSpeed = 6000.0f;
        const float e = fish->GetExtraWidth();
        // A multiplier of 1 adds no extra width; a multiplier of 3 widens each side by 615, and
        // the tank edges move out by that amount.
        EXPECT_FLOAT_EQ(e, multiplier == 1.0f ? 0.0f : 615.0f);
        CCreature creature(fish);
        float lowest = 1e9f, highest = -1e9f;
        for (int step = 0; step < 400; ++step) {
            creature.Step();
            lowest = std::fmin(lowest, creature.sprite->m_Position.x);
            highest = std::fmax(highest, creature.sprite->m_Position.x);
            const float x = creature.sprite->m_Position.x;
            // At either respawn edge, a moving fish must head inwards: positive velocity on the
            // left side and negative on the right.
            if (std::fabs(creature.sprite->m_Velocity.x) > 0.0f && (x == -168.0f - e || x == e + 968.0f))
                EXPECT_EQ(creature.sprite->m_Velocity.x > 0.0f, x < 0.0f) << "a respawned fish swims inwards";
        }
        // Position stays within the widened edges plus 100 of slack for the distance covered in
        // one step.
        EXPECT_GE(lowest, -175.0f - e - 100.0f);
        EXPECT_LE(highest, e + 975.0f + 100.0f);
        EXPECT_GT(creature.sprite->m_Position.y, 39.0f);
        EXPECT_LT(creature.sprite->m_Position.y, 500.1f);
    }
}

TEST(BackgroundCreatures, FishWithATintShareOneCopyAndOthersKeepTheirSequence) {
    const int swim = AddSequence("Test Fish", 2);
    CSequence* source = static_cast<CSequence*>(GetSequenceList().GetObject(swim));
    auto* plain = new CFishAI;
    plain->m_SwimSequence = swim;
    auto* first = new CFishAI;
    first->m_SwimSequence = swim;
    // A tint with alpha 128 mixes each pixel about halfway toward black.
    first->m_DistantFishTintColor.SetRGBA(0, 0, 0, 128);
    // The copy keeps the tint, so both tinted fish must end up using one shared tinted sequence.
    auto* second = static_cast<CFishAI*>(first->Duplicate());
    CCreature a(plain), b(first), c(second);
    // An untinted fish uses the list's own sequence and makes no copy.
    EXPECT_EQ(plain->m_SequenceInUse, source);
    ASSERT_NE(first->m_SequenceInUse, nullptr);
    EXPECT_NE(first->m_SequenceInUse, source);
    EXPECT_EQ(first->m_SequenceInUse, second->m_SequenceInUse);
    CColor colour;
    CFrame* tinted = first->m_SequenceInUse->GetFrame(0);
    tinted->GetPixelColor(tinted->GetOffsetX(), tinted->GetOffsetY(), colour);
    // The fill's red of 100 becomes about 50, and the frame's alpha stays at 255.
    EXPECT_NEAR(colour.m_Red, 50, 1) << "halfway to black";
    EXPECT_EQ(colour.m_Alpha, 255);
}

TEST(BackgroundCreatures, PlanktonWithoutSpeedStaysPut) {
    auto* plankton = new CPlanktonAI;
    plankton->m_MaxSpeed = 0.0f;
    CCreature creature(plankton);
    const CFPoint start = creature.sprite->m_Position;
    // With a maximum speed of zero, 100 steps leave both coordinates exactly where they started.
    creature.Step(100);
    EXPECT_EQ(creature.sprite->m_Position.x, start.x);
    EXPECT_EQ(creature.sprite->m_Position.y, start.y);
}

TEST(BackgroundCreatures, AnIntervalAnimationStartsOnItsSecondStepAndWaitsBetweenPlays) {
    // 3 frames at 60 frames per second play in a twentieth of a second.
    const int sequence = AddSequence("Test Blink", 3, 60.0f);
    auto* blink = new CAnimateAtInterval;
    blink->m_Sequence = sequence;
    blink->m_TimeBetweenAnimations = 5.0f;
    CCreature creature(blink);
    CSpriteLayer* layer = creature.sprite->GetLayer(0);
    creature.Step();
    EXPECT_LT(blink->m_TimeUntilNextAnimation, 0.0f) << "the first step only counts down from 0";
    EXPECT_EQ(layer->m_Position, 0.0f);
    creature.Step();
    EXPECT_GT(layer->m_Position, 0.0f) << "playing from the second step";
    int steps = 0;
    // Steps until the wait restarts, capped at 100 so a stuck timer fails the test instead of
    // looping forever.
    while (blink->m_TimeUntilNextAnimation < 0.0f && steps < 100) {
        creature.Step();
        ++steps;
    }
    // After one play the wait is set back to the full interval and the layer returns to frame 0.
    EXPECT_FLOAT_EQ(blink->m_TimeUntilNextAnimation, 5.0f);
    EXPECT_EQ(layer->m_Position, 0.0f) << "back to the first frame";
}

TEST(BackgroundCreatures, BoidsSeeAheadAndAsideButNotBehindOrOnTop) {
    CFlockingSimulation flock;
    CBoid boid;
    boid.x = 100.0f;
    boid.y = 100.0f;
    boid.m_Heading = 0.0f;
    // With heading 0 facing +x: 40 behind, 40 to the side, the same spot, and 60 ahead.
    CBoid behind = boid, aside = boid, same = boid, far = boid;
    behind.x -= 40.0f;
    aside.y += 40.0f;
    far.x += 60.0f;
    // The boid behind is outside the field of view, the same spot is excluded, and 60 ahead is
    // beyond sight range, while 40 to the side is seen.
    EXPECT_FALSE(flock.Sees(boid, behind));
    EXPECT_TRUE(flock.Sees(boid, aside));
    EXPECT_FALSE(flock.Sees(boid, same));
    EXPECT_FALSE(flock.Sees(boid, far));
}

TEST(BackgroundCreatures, ALoneBoidTurnsAtMostItsRateAndNotAtAllAtRateZero) {
    // Rates of 0 and one full turn per second, stepped at 1/90 second, so the most a boid may turn
    // in one step is zero or 2π/90.
    for (float rate : {0.0f, 6.2831855f}) {
        CFlockingSimulation flock;
        flock.m_TurningRate = rate;
        flock.m_NumBoids = 1;
        flock.m_MaxDistFromCenter = 1000.0f;
        flock.Rebuild();
        const float dt = 0.011111111f;
        for (int step = 0; step < 50; ++step) {
            const float before = flock.m_Boids[0].m_Heading;
            flock.Update(dt);
            float turned = std::fabs(flock.m_Boids[0].m_Heading - before);
            // Takes the shorter way round so a heading that wraps past 2π is not counted as a turn
            // of almost a full circle.
            turned = std::fmin(turned, 6.2831855f - turned);
            EXPECT_LE(turned, rate * dt + 1e-4f);
        }
    }
    CFlockingSimulation none;
    // Zero boids gives an empty array.
    none.m_NumBoids = 0;
    none.Rebuild();
    EXPECT_EQ(none.m_Boids.GetCount(), 0u);
}

TEST(BackgroundCreatures, SmokeSpawnsAtItsRateAndOnlyFourSmokersAreActive) {
    const int puff = AddSequence("Test Puff", 8, 16.0f);
    CSmokeGenerator generator;
    generator.m_Sequence = puff;
    int spawned = 0;
    size_t before = 0;
    // 90 steps of 1/90 second make one second, so about ten new puffs are expected.
    for (int step = 0; step < 90; ++step) {
        generator.Update(0.011111111f, CFPoint(10.0f, 20.0f));
        if (generator.m_Puffs.GetCount() > before)
            ++spawned;
        before = generator.m_Puffs.GetCount();
    }
    EXPECT_NEAR(spawned, 10, 1) << "about ten puffs a second";
    // A puff lives 8/16 = 0.5 seconds, so at about ten a second roughly five are alive at once;
    // six leaves room for one more.
    EXPECT_LE(generator.m_Puffs.GetCount(), 6u) << "8 frames at 16 per second live half a second";

    const int active = CSmokeGeneratorAI::GetActiveCount();
    std::vector<std::unique_ptr<CCreature>> smokers;
    // One more smoker than the limit is created. The active count rises only up to kMaxActive, so
    // the last one must stay idle.
    for (int i = 0; i < CSmokeGeneratorAI::kMaxActive + 1; ++i)
        smokers.push_back(std::make_unique<CCreature>(new CSmokeGeneratorAI));
    EXPECT_EQ(CSmokeGeneratorAI::GetActiveCount(), std::min(active + 5, CSmokeGeneratorAI::kMaxActive));
    EXPECT_FALSE(static_cast<CSmokeGeneratorAI*>(smokers.back()->sprite->m_AI)->m_Active) << "the fifth stays idle";
    // Destroying the sprites gives back their active slots.
    smokers.clear();
    EXPECT_EQ(CSmokeGeneratorAI::GetActiveCount(), active);
}

TEST(BackgroundCreatures, TheMassWorldStepsInFixedSixtiethsFromItsAccumulator) {
    CMassParticleWorld world;
    world.Resize(1);
    world.Step(0.016666668f);
    // After one step of exactly 1/60 the accumulator still holds that amount, so no fixed step has
    // run yet.
    EXPECT_FLOAT_EQ(world.GetAccumulator(), 0.016666668f) << "exactly one sixtieth does not step yet";
    int steps = 0;
    struct CCounter : CMassParticleMover {
        explicit CCounter(int* count) : m_Count(count) {}
        void Apply(CMassParticleWorld&) override { ++*m_Count; }
        int* m_Count;
    };
    world.AddMover(new CCounter(&steps));
    // The second sixtieth brings the accumulator to 2/60, and exactly one fixed step runs the
    // mover.
    world.Step(0.016666668f);
    EXPECT_EQ(steps, 1);
    CMassParticleWorld fresh;
    int freshSteps = 0;
    fresh.AddMover(new CCounter(&freshSteps));
    fresh.Step(0.1f);
    EXPECT_EQ(freshSteps, 6) << "the float accumulator is still above a sixtieth after five";
}

TEST(BackgroundCreatures, SticksMoveFreeParticlesByTheirShareOfTheStretch) {
    struct Case {
        float massA, massB, expectedA, expectedB;
    };
    // The stick's rest length is 10 and the particles are 12 apart, a stretch of 2. With A pinned
    // by inverse mass 0, B moves the whole 2 back to 10; with equal masses, each moves 1, giving 1
    // and 11.
    for (const Case& c : {Case{0.0f, 1.0f, 0.0f, 10.0f}, Case{1.0f, 1.0f, 1.0f, 11.0f}}) {
        CMassParticleWorld world;
        world.Resize(2);
        world[0].m_InverseMass = c.massA;
        world[1].m_InverseMass = c.massB;
        world[1].x = 12.0f;
        world.AddConstraint(new CMassParticleStickConstraint(0, 1, 10.0f));
        world.Relax(100.0f, 1);
        EXPECT_NEAR(world[0].x, c.expectedA, 1e-3f);
        EXPECT_NEAR(world[1].x, c.expectedB, 1e-3f);
    }
    CMassParticleWorld still;
    still.Resize(2);
    still[1].x = 12.0f;
    still[1].m_InverseMass = 1.0f;
    still.AddConstraint(new CMassParticleStickConstraint(0, 1, 10.0f));
    still.Relax(0.1f, 0);
    EXPECT_EQ(still[1].x, 12.0f) << "no passes, no constraints";
    CMassParticleWorld pinned;
    pinned.Resize(2);
    pinned.AddConstraint(new CMassParticleStickConstraint(0, 1, 10.0f));
    pinned.Relax(0.1f, 5);
    // Both particles keep the default zero inverse mass at the same point, so nothing moves and no
    // division by a zero distance or zero mass takes place.
    EXPECT_EQ(pinned[1].x, 0.0f) << "coinciding, pinned particles ask for nothing";
}

TEST(BackgroundCreatures, SeaweedGrowsFromItsAnchorAndPicksFramesByDirection) {
    CSeaWeed weed;
    // Six pieces 10 apart from an anchor at y 400; the anchor piece is pinned with inverse mass 0.
    weed.Rebuild(0.2f, 6, CIntPoint{100, 400}, 10.0f);
    ASSERT_EQ(weed.m_World.GetCount(), 6u);
    EXPECT_EQ(weed.m_World[0].m_InverseMass, 0.0f);
    // With y growing downwards, the last piece of a rising weed sits at 400 − 5 × 10 = 350, and a
    // hanging weed reaches 450.
    EXPECT_FLOAT_EQ(weed.m_World[5].y, 350.0f) << "positive buoyancy builds upwards";
    weed.Rebuild(-0.2f, 6, CIntPoint{100, 400}, 10.0f);
    EXPECT_FLOAT_EQ(weed.m_World[5].y, 450.0f) << "negative buoyancy hangs down";
    weed.Rebuild(0.2f, 100000, CIntPoint{100, 400}, 10.0f);
    // A huge piece count is capped at kMaxPieces.
    EXPECT_EQ(weed.m_World.GetCount(), CSeaWeed::kMaxPieces);

    CMassParticle p, q;
    q.x = 3.42f;
    q.y = -9.4f; // about 290 degrees with y growing downwards
    // With eight frames, each frame covers 45 degrees; about 290 degrees gives 290 / 45 ≈ 6.4,
    // which selects frame 6.
    EXPECT_EQ(weed.FrameForDirection(p, q, 8), 6);

    CSeaWeed tide;
    tide.m_TidePeriod = 0.0f;
    tide.m_TideStrength = 0.02f;
    tide.m_RandomCurrent = 0.0f;
    // A period of 0 leaves the tide as a constant push, and no random current is added.
    tide.Rebuild(0.0f, 2, CIntPoint{0, 0}, 10.0f);
    tide.Update(0.02f);
    EXPECT_NEAR(tide.m_World[1].x, 0.02f, 1e-4f) << "a constant push of the tide's strength";

    // The tide follows the game's clock, not the time since the machine started: before any game step (no game
    // runs here) it pushes with its full strength whatever its period.
    CSeaWeed timed;
    timed.m_TidePeriod = 4.0f;
    timed.m_TideStrength = 0.02f;
    timed.m_RandomCurrent = 0.0f;
    timed.Rebuild(0.0f, 2, CIntPoint{0, 0}, 10.0f);
    timed.Update(0.02f);
    EXPECT_NEAR(timed.m_World[1].x, 0.02f, 1e-4f);

    CFrame target;
    target.AllocateAndBuildRows(64, 64, 32);
    target.Fill(CColor(0, 0, 0, 255));
    CSeaWeed root;
    root.m_Sequence = AddSequence("Test Weed", 8);
    // A single piece is only the root, so no segment is drawn and the pixel just above the anchor
    // stays black.
    root.Rebuild(0.2f, 1, CIntPoint{30, 60}, 10.0f);
    root.Draw(&target, false);
    CColor colour;
    target.GetPixelColor(30, 56, colour);
    EXPECT_EQ(colour.m_Red, 0) << "one piece is only the root: nothing is drawn";
}

} // namespace
