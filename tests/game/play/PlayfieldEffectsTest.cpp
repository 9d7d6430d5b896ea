// Tests of the playfield's effects: effect sprites, the thinning and the stratified type picks of spark bursts,
// radial and directed sparks, and the nuclear flash with its alpha.
#include "engine/frames/ColorProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/play/EffectSpriteAI.h"
#include "game/play/PowerUpBase.h"
#include "game/scenery/ParticleGeneratorInfo.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A power-up subclass with two properties added through the class-info system. Its constructor and
// destructor build and tear down those property members for this class info.
class CTestNuclearBeam : public CPowerUpBase {
public:
    CTestNuclearBeam() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CTestNuclearBeam() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    float m_SecondsToFlash = 2.0f;
    CColor m_FlashColor;
};

// Passed to IMPLEMENT_CLASS_INFO below to add the properties. Flash seconds default to 2 within
// -10 to 10, and the flash colour defaults to red 40, green 80, blue 120, alpha 255; the draw
// check below expects that red 40.
void RegisterTestNuclearBeam() {
    CClassInfo* info = CTestNuclearBeam::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Seconds To Flash Beam", "Seconds",
                                         PROPERTY_MEMBER(CTestNuclearBeam, m_SecondsToFlash), kPropertyNormal, 2.0f,
                                         nullptr, -10.0f, 10.0f, 0.1));
    info->AddProperty(new CColorProperty("Flash Color", PROPERTY_MEMBER(CTestNuclearBeam, m_FlashColor),
                                         kPropertyNormal, 40, 80, 120, 255, nullptr));
}

} // namespace

// Ties the class to CPowerUpBase's class info as its parent, with RegisterTestNuclearBeam adding
// its properties.
IMPLEMENT_CLASS_INFO(CTestNuclearBeam, CPowerUpBase::SGetClassInfo(), 1.0f, false, RegisterTestNuclearBeam);

namespace {

class PlayfieldEffectsTest : public ::testing::Test {
protected:
    // Each fixture adds two 4-frame test sequences. It also sets up a generator of 10 particles at
    // speed 120 with a quarter fade-out, drawing only the small sequence at weight 1.
    PlayfieldEffectsTest() {
        m_Small = AddTestSequence("Effects Test Small", 4);
        m_Large = AddTestSequence("Effects Test Large", 4);
        m_Generator.m_Particles = 10;
        m_Generator.m_Velocity = 120.0f;
        m_Generator.m_FadeOutFraction = 0.25f;
        m_Generator.m_ParticleTypes.Add(Type(m_Small, 1.0f));
    }
    ~PlayfieldEffectsTest() override { m_Playfield.ClearAllLists(); }

    // Builds a type entry that holds both the sequence index and the sequence it names, with the
    // given weight.
    static CParticleTypeEntry Type(int sequenceIndex, float weight) {
        CParticleTypeEntry type;
        type.m_SequenceIndex = sequenceIndex;
        type.m_Sequence = GetSequenceList().GetAt(sequenceIndex);
        type.m_Weight = weight;
        return type;
    }
    // Effect sprites land in this layer when no list is passed, as the first test shows.
    CSpriteList& Foreground() { return m_Playfield.GetLayerList(CPlayfield::kForegroundLayer); }

    int m_Small = -1;
    int m_Large = -1;
    CParticleGeneratorInfo m_Generator;
    CPlayfield m_Playfield;
};

} // namespace

TEST(SparkBursts, ThinOutAboveAThousandLiveEffects) {
    // Rows are requested sparks, live effects, and expected count; an expected count of 0 or less
    // means none. Up to 1000 live, the request stands. Above that the count shrinks, so 1500 live
    // halves 10 to 5. The total is capped so that live plus new stays at most 2000, so 900 live
    // and 1200 asked gives 1100.
    const int64_t cases[][3] = {{10, 0, 10},         {10, 1000, 10},        {10, 1500, 5},
                                {10, 1900, 1},       {10, 2000, 0},         {10, 2600, -1},
                                {5000, 0, 2000},     {4000000000, 0, 2000}, {4000000000, 1500, 500},
                                {1200, 900, 1100}};
    for (const auto& c : cases) {
        // The 4000000000 rows still fit once cast to uint32_t.
        const int count = ComputeSparkCount(static_cast<uint32_t>(c[0]), static_cast<int>(c[1]));
        if (c[2] > 0)
            EXPECT_EQ(count, c[2]) << c[0] << " " << c[1];
        else
            EXPECT_LE(count, 0) << c[0] << " " << c[1];
    }
}

TEST(SparkBursts, TypesArePickedByWeightInListOrder) {
    CParticleTypesList types;
    for (float weight : {1.0f, 3.0f}) {
        CParticleTypeEntry type;
        type.m_Weight = weight;
        types.Add(type);
    }
    std::vector<int> picks;
    // Weights 1 and 3 over 4 picks give one of type 0 and three of type 1, in list order; 8 picks
    // double each share.
    PickStratifiedTypes(types, 4, picks);
    EXPECT_EQ(picks, (std::vector<int>{0, 1, 1, 1}));
    PickStratifiedTypes(types, 8, picks);
    EXPECT_EQ(picks, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1}));
    CParticleTypeEntry third;
    third.m_Weight = 0.0f;
    types.Add(third); // a type without weight gets nothing
    PickStratifiedTypes(types, 4, picks);
    EXPECT_EQ(picks, (std::vector<int>{0, 1, 1, 1}));
}

TEST_F(PlayfieldEffectsTest, EffectSpritesPlayOnceAndCountThemselves) {
    // The live count is process-wide, so the test compares with the value before rather than with
    // 0.
    const int before = CEffectSpriteAI::GetLiveCount();
    const CFPoint velocity{1, 2};
    const CColor tint(10, 20, 30, 255);
    // No list is given, so the sprite goes to the foreground layer. The checks below read back its
    // position, velocity, rotation 0.25, Y scale 3 and tint.
    CLayeredSprite* sprite = m_Playfield.SpawnEffectSprite(GetSequenceList().GetAt(m_Small), CFPoint{100, 200}, nullptr,
                                                           &velocity, nullptr, 1.0f, &tint, 0.5f, 0.25f, 2.0f, 3.0f);
    ASSERT_EQ(Foreground().GetCount(), 1u);
    EXPECT_EQ(Foreground().GetAt(0), sprite);
    EXPECT_EQ(sprite->m_X, 100);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(sprite->m_Rotation, 0.25f);
    EXPECT_FLOAT_EQ(sprite->m_ScaleY, 3.0f);
    EXPECT_EQ(sprite->m_Tint, tint);
    EXPECT_EQ(CEffectSpriteAI::GetLiveCount(), before + 1);
    // 4 frames at 15 per second, one step plays 0.25 of a frame: 16 steps to the end.
    for (int step = 0; step < 15; ++step)
        Foreground().UpdateAll();
    EXPECT_EQ(Foreground().GetCount(), 1u);
    Foreground().UpdateAll();
    EXPECT_EQ(Foreground().GetCount(), 0u);
    // Removing the finished sprite takes it out of the live count again.
    EXPECT_EQ(CEffectSpriteAI::GetLiveCount(), before);

    // Speed 0 plays nothing: the sprite stays.
    m_Playfield.SpawnEffectSprite(GetSequenceList().GetAt(m_Small), CFPoint{1, 1}, &m_Playfield.GetLayerList(0),
                                  nullptr, nullptr, 0.0f, nullptr, 0.0f, 0.0f, 1.0f, 1.0f);
    // A speed of 0 neither counts the sprite as a live effect nor removes it from the layer it was
    // given.
    EXPECT_EQ(CEffectSpriteAI::GetLiveCount(), before);
    EXPECT_EQ(m_Playfield.GetLayerList(0).GetCount(), 1u);
}

TEST_F(PlayfieldEffectsTest, AFullConeSendsSparksStraightOutAndANarrowOneAlongTheDirection) {
    // 6.2831855 is a full turn in radians, so sparks may head in any direction.
    m_Generator.m_ConeAngle = 6.2831855f;
    const CFPoint centre{300, 300};
    // In mode 1 with radius 20, each of the 10 sparks starts within 20 of the centre.
    EXPECT_EQ(m_Playfield.EmitSparks(centre, 1, 20.0f, 0.0f, 0.0f, &m_Generator, nullptr, nullptr, nullptr, 1, 1), 10);
    for (size_t i = 0; i < Foreground().GetCount(); ++i) {
        CSprite* spark = Foreground().GetAt(i);
        const CFPoint out{spark->m_Position.x - centre.x, spark->m_Position.y - centre.y};
        EXPECT_LE(std::hypot(out.x, out.y), 20.001f);
        if (std::hypot(out.x, out.y) > 0.01f) {
            // A zero cross product of offset and velocity means each spark moves straight out
            // along its offset.
            EXPECT_NEAR(out.x * spark->m_Velocity.y - out.y * spark->m_Velocity.x, 0.0f, 1e-3f);
        }
        const float speed = std::hypot(spark->m_Velocity.x, spark->m_Velocity.y);
        // 120 divided by 60 gives 2, and the bounds allow 25% either way.
        EXPECT_GE(speed, 2.0f * 0.75f - 1e-4f);
        EXPECT_LE(speed, 2.0f * 1.25f + 1e-4f);
    }
    Foreground().DeleteAll();

    m_Generator.m_ConeAngle = 0.0f;
    // With a zero cone every spark follows the direction, here a quarter turn of 1.5707964. So
    // velocity x stays 0, y is positive, and each spark starts within 5 of the centre in x.
    m_Playfield.EmitSparksAt(centre, 5.0f, 5.0f, 1.5707964f, &m_Generator, nullptr);
    ASSERT_EQ(Foreground().GetCount(), 10u);
    for (size_t i = 0; i < Foreground().GetCount(); ++i) {
        const CSprite* spark = Foreground().GetAt(i);
        EXPECT_NEAR(spark->m_Velocity.x, 0.0f, 1e-4f);
        EXPECT_GT(spark->m_Velocity.y, 0.0f);
        EXPECT_LE(std::fabs(spark->m_Position.x - centre.x), 5.0f);
    }
}

TEST_F(PlayfieldEffectsTest, BurstsHonourTypesScalesAndTheLiveCount) {
    CParticleTypesList types;
    types.Add(Type(m_Small, 1.0f));
    types.Add(Type(m_Large, 3.0f));
    m_Generator.m_Particles = 4;
    CSprite anchor;
    anchor.SetPosition(50, 60);
    const CColor tint(1, 2, 3, 255);
    // Four sparks over weights 1 and 3 give three of the large sequence, each with the tint and
    // scale passed in.
    m_Playfield.SpawnParticlesAtSprite(&anchor, &m_Generator, &tint, &types, 2.0f, 2.0f);
    ASSERT_EQ(Foreground().GetCount(), 4u);
    int large = 0;
    for (size_t i = 0; i < 4; ++i) {
        auto* spark = static_cast<CLayeredSprite*>(Foreground().GetAt(i));
        large += spark->GetLayer(0)->m_Sequence == GetSequenceList().GetAt(m_Large) ? 1 : 0;
        EXPECT_EQ(spark->m_Tint, tint);
        EXPECT_FLOAT_EQ(spark->m_ScaleX, 2.0f);
        EXPECT_LE(std::fabs(spark->m_Position.x - 50.0f), 19.75f);
        EXPECT_LE(std::fabs(spark->m_Position.y - 60.0f), 11.0f);
    }
    EXPECT_EQ(large, 3);
    Foreground().DeleteAll();

    // With 2000 effects alive no burst is emitted.
    std::vector<std::unique_ptr<CEffectSpriteAI>> alive;
    // Bare CEffectSpriteAI objects count as live effects, so the count is raised to 2000 without
    // any sprites.
    while (CEffectSpriteAI::GetLiveCount() < 2000)
        alive.push_back(std::make_unique<CEffectSpriteAI>());
    EXPECT_EQ(m_Playfield.EmitSparks(CFPoint{}, 0, 1, 1, 0, &m_Generator, nullptr, nullptr, nullptr, 1, 1), 0);
    alive.resize(alive.size() - 500); // 1500 alive: half of the burst
    m_Generator.m_Particles = 10;
    // Ten asked with 1500 alive gives 5, as in the table above.
    EXPECT_EQ(m_Playfield.EmitSparks(CFPoint{}, 0, 1, 1, 0, &m_Generator, nullptr, nullptr, nullptr, 1, 1), 5);
}

TEST(NuclearFlash, AlphaFallsWithTheTimeAndNeedsAFlashTime) {
    // Alpha matches remaining over seconds times 255, rounded and capped. For example, 1 of 2
    // seconds is 127.5, giving 128, and 3 of 2 is capped at 255.
    const struct {
        float remaining;
        float seconds;
        int alpha;
    } cases[] = {{2.0f, 2.0f, 255},
                 {1.0f, 2.0f, 128},
                 {0.0f, 2.0f, 0},
                 {3.0f, 2.0f, 255},
                 // No flash time: no flash at all, not a division by zero.
                 {1.0f, 0.0f, 0},
                 {1.0f, -1.0f, 0},
                 {0.0f, 0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ComputeNuclearFlashAlpha(c.remaining, c.seconds), c.alpha) << c.remaining << " " << c.seconds;
}

TEST(NuclearFlash, StartsFromTheDefinitionAndFillsTheScreen) {
    CPlayfield playfield;
    playfield.m_Game.m_Difficulty = 1;
    playfield.StartNuclearFlash(); // without the definition nothing happens
    EXPECT_FLOAT_EQ(playfield.m_NuclearFlashTime, 0.0f);
    EXPECT_EQ(playfield.GetNuclearFlashAlpha(), 0);

    // The definition is added to the global power-up list under "Nuclear Beam", and
    // StartNuclearFlash then takes its 2-second flash time.
    auto* definition = new CTestNuclearBeam;
    definition->SetDefaults();
    definition->m_OccurrenceFrequencyWeighting = 0; // never dropped by the other tests of this process
    GetPowerUpTypeArray().AddObject(definition, CJString("Nuclear Beam"));
    playfield.StartNuclearFlash();
    EXPECT_FLOAT_EQ(playfield.m_NuclearFlashTime, 2.0f);
    EXPECT_EQ(playfield.GetNuclearFlashAlpha(), 255);
    // One second later half the time remains, and alpha is 128.
    playfield.Update(1.0f);
    EXPECT_EQ(playfield.GetNuclearFlashAlpha(), 128);

    CRecordingFrame target;
    // The flash is the last fill of the draw, in the definition's colour (red 40) at the current
    // alpha.
    playfield.Draw(&target);
    ASSERT_FALSE(target.m_Fills.empty());
    EXPECT_EQ(target.m_Fills.back().m_Red, 40);
    EXPECT_EQ(target.m_Fills.back().m_Alpha, 128);

    // A definition whose flash time is 0 gives no flash.
    definition->m_SecondsToFlash = 0.0f;
    // A zero flash time starts no flash.
    playfield.StartNuclearFlash();
    EXPECT_EQ(playfield.GetNuclearFlashAlpha(), 0);
    // The definition stays in the global list for the rest of the process, so its default is put
    // back.
    definition->m_SecondsToFlash = 2.0f;
}

TEST_F(PlayfieldEffectsTest, BurstsOfNoWeightEmitNothingAndOtherModesStartAtTheCentre) {
    CParticleTypesList weightless;
    // With every type at weight 0, the burst emits nothing.
    weightless.Add(Type(m_Small, 0.0f));
    weightless.Add(Type(m_Large, 0.0f));
    EXPECT_EQ(m_Playfield.EmitSparks(CFPoint{}, 0, 1, 1, 0, &m_Generator, nullptr, &weightless, nullptr, 1, 1), 0);
    EXPECT_EQ(Foreground().GetCount(), 0u);

    const CFPoint centre{120, 80};
    // Modes 2, 7 and -1 place each of the 10 sparks exactly at the centre, unlike the spread of
    // mode 1.
    for (int mode : {2, 7, -1}) {
        EXPECT_EQ(m_Playfield.EmitSparks(centre, mode, 30, 30, 0, &m_Generator, nullptr, nullptr, nullptr, 1, 1), 10);
        for (size_t i = 0; i < Foreground().GetCount(); ++i) {
            EXPECT_FLOAT_EQ(Foreground().GetAt(i)->m_Position.x, centre.x) << mode;
            EXPECT_FLOAT_EQ(Foreground().GetAt(i)->m_Position.y, centre.y) << mode;
        }
        Foreground().DeleteAll();
    }
}

TEST(SparkBursts, WeightsThirtyAndTenSplitTenSparksSevenToThree) {
    CParticleTypesList types;
    for (float weight : {30.0f, 10.0f}) {
        CParticleTypeEntry type;
        type.m_Weight = weight;
        types.Add(type);
    }
    std::vector<int> picks;
    PickStratifiedTypes(types, 10, picks);
    // Ten picks over weights 30 and 10 match slot midpoints. Slot i lies at (i + 0.5) / 10 of the
    // total 40, that is 2, 6, and so on up to 38. The seven midpoints below 30 take type 0, and
    // the three at 30, 34 and 38 take type 1.
    EXPECT_EQ(picks, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
}
