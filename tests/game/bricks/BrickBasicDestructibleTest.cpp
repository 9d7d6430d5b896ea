// Tests of the destructible bricks: the nearly indestructible brick's 25 hits and its old sound name, ship
// contact, explosions and their blast, quiet destruction, and the kinds' answers.
#include "game/bricks/BrickBasicDestructible.h"

#include "engine/frames/Frame.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickServices.h"
#include "game/play/LayeredSprite.h"
#include "game/play/ship/PlayerAI.h"
#include "game/scenery/ParticleGeneratorInfoList.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

// A normal brick whose explosion does not reach its neighbours.
class CContainedTestBrick : public CBrickNormal {
public:
    // The class info is defined by the IMPLEMENT_CLASS_INFO lines below, on top of CBrickNormal's.
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Runs the normal brick's destruction but answers kDestroyNoBlast in place of its result. This
    // keeps Explode from reaching the neighbours.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override {
        CBrickNormal::OnDestroyed(record);
        return kDestroyNoBlast;
    }
};

// A normal brick that others pass through.
class CGhostTestBrick : public CBrickNormal {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // In every other way this is a normal brick. The ghost test below shows that it neither pushes
    // nor is pushed.
    bool IsSolid() override { return false; }
};

IMPLEMENT_CLASS_INFO(CContainedTestBrick, CBrickNormal::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CGhostTestBrick, CBrickNormal::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

class BrickBasicDestructibleTest : public BrickTest {
protected:
    // A test hitter used as the ball. Its sprite has the hitter as its behaviour only while an
    // explosion needs an owner.
    CBrickTestHitter m_Ball;
};

TEST_F(BrickBasicDestructibleTest, TheNearlyIndestructibleBrickFallsOnThe25thHit) {
    auto* style =
        dynamic_cast<CBrickStyleSheetNearlyIndestructible*>(GetBrickStyleSheetArray().GetAt(StyleIndex("Steel")));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->m_IndestructibleSound, GetAudioArray().Find("Clank")) << "read from \"Damaged Sound\"";
    CBrickBase* brick = MakeBrick("Steel", 200.0f, 150.0f);
    // Each of the first 24 hits leaves the brick standing and plays Clank.
    for (int hit = 1; hit <= 24; ++hit) {
        EXPECT_FALSE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
        EXPECT_FALSE(brick->IsDead());
    }
    EXPECT_EQ(m_Clank->m_Plays, 24);
    // The 25th hit breaks the brick: no Clank for this hit, one Pop, and 500 points.
    EXPECT_TRUE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_TRUE(brick->IsDead());
    EXPECT_EQ(m_Clank->m_Plays, 24);
    EXPECT_EQ(m_Pop->m_Plays, 1);
    EXPECT_EQ(m_Playfield->GetScore(), 500);
}

TEST_F(BrickBasicDestructibleTest, ANewSpriteStartsTheCountAgain) {
    CBrickBase* brick = MakeBrick("Steel", 200.0f, 150.0f);
    auto* steel = static_cast<CBrickNearlyIndestructible*>(brick);
    for (int hit = 0; hit < 10; ++hit)
        brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(steel->m_HitCount, 10u);
    // Applying the style image puts the count of 10 hits back to 0, so the brick again needs 25
    // hits.
    steel->ApplyStyleImage();
    EXPECT_EQ(steel->m_HitCount, 0u);
}

TEST_F(BrickBasicDestructibleTest, KindsAnswerTheirQuestions) {
    CBrickBase* normal = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* steel = MakeBrick("Steel", 300.0f, 150.0f);
    EXPECT_STREQ(normal->GetKindDisplayName().GetText(), "Normal");
    // Steel is reported as Indestructible, is not needed to finish the level, and cannot be
    // damaged from the point tried.
    EXPECT_STREQ(steel->GetKindDisplayName().GetText(), "Indestructible");
    EXPECT_TRUE(normal->IsRequiredToFinishLevel());
    EXPECT_FALSE(steel->IsRequiredToFinishLevel());
    EXPECT_TRUE(normal->CanBeChanged());
    EXPECT_TRUE(normal->CanBeDamagedFrom(CFPoint()));
    EXPECT_FALSE(steel->CanBeDamagedFrom(CFPoint()));
    EXPECT_EQ(normal->GetStyleSheetClassInfo(), CBrickStyleSheetNormal::SGetClassInfo());
}

// A brick finds its layered sprite whatever kind of sprite it stands on: a layered sprite, a kind made from one (which
// a cast finds), a plain sprite (none) or no sprite at all.
TEST_F(BrickBasicDestructibleTest, ABrickFindsItsLayeredSpriteOnEveryKindOfSprite) {
    // Made from CLayeredSprite, so a cast finds the layered sprite in it.
    class CMadeFromLayered : public CLayeredSprite {};
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CSprite* own = brick->GetSprite();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(brick->GetLayeredSprite(), dynamic_cast<CLayeredSprite*>(own));
    CLayeredSprite layered;
    CMadeFromLayered made;
    CSprite plain;
    // The sprite is swapped under the brick alone (attaching would hand each the brick as its behaviour).
    brick->m_pSprite = &layered;
    EXPECT_EQ(brick->GetLayeredSprite(), &layered);
    brick->m_pSprite = &made;
    EXPECT_EQ(brick->GetLayeredSprite(), static_cast<CLayeredSprite*>(&made));
    brick->m_pSprite = &plain;
    EXPECT_EQ(brick->GetLayeredSprite(), nullptr);
    brick->m_pSprite = nullptr;
    EXPECT_EQ(brick->GetLayeredSprite(), nullptr);
    // The brick's own sprite is put back before the stack sprites go out of scope.
    brick->m_pSprite = own;
}

TEST_F(BrickBasicDestructibleTest, ShipContactBreaksTheBrickOnTheNextFrameUnlessItIsSetNotTo) {
    auto* normal = static_cast<CBrickBasicDestructible*>(MakeBrick("Normal", 200.0f, 150.0f));
    CLayeredSprite ship;
    // Touching the ship does not break the brick at once; it sets a one-frame delay that the next
    // update ends.
    normal->OnTouchedByShip(&ship);
    EXPECT_FALSE(normal->IsDead());
    EXPECT_EQ(normal->GetDelayCountdown(), 1u);
    normal->Update(normal->GetSprite(), 0);
    EXPECT_TRUE(normal->IsDead());

    auto* sturdy = static_cast<CBrickBasicDestructible*>(MakeBrick("Normal", 300.0f, 150.0f));
    // With ship breaking turned off, the touch sets no delay.
    sturdy->m_BreaksOnShipContact = false;
    sturdy->OnTouchedByShip(&ship);
    EXPECT_EQ(sturdy->GetDelayCountdown(), 0u);
}

TEST_F(BrickBasicDestructibleTest, TheTouchingShipsPlayerIsCredited) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CPlayerAI ship(nullptr, 0, 1, static_cast<CShipInput*>(nullptr));
    CLayeredSprite shipSprite;
    // The ship is the sprite's behaviour only for the touch, from which the brick takes player
    // index 1.
    shipSprite.m_AI = &ship;
    brick->OnTouchedByShip(&shipSprite);
    shipSprite.m_AI = nullptr;
    EXPECT_EQ(brick->m_PlayerIndex, 1);
    brick->Update(brick->GetSprite(), 0);
    EXPECT_TRUE(brick->IsDead());
    // The delayed break then scores the normal brick's 50.
    EXPECT_EQ(m_Playfield->GetScore(), 50);
}

TEST_F(BrickBasicDestructibleTest, AnExplosionBlastsTheEllipseOfItsFactor) {
    auto* centre = static_cast<CBrickBasicDestructible*>(MakeBrick("Normal", 300.0f, 300.0f));
    // The side brick is 39 to the right and the brick above is 25 up. A factor of 1 reaches the
    // first but not the second.
    CBrickBase* side = MakeBrick("Normal", 339.0f, 300.0f);
    CBrickBase* above = MakeBrick("Normal", 300.0f, 275.0f);
    // Owner 0, with the hitter as its sprite's behaviour, lets the blast credit the points. The
    // behaviour is cleared again straight after.
    m_Ball.m_Owner = 0;
    m_Ball.GetSprite()->m_AI = &m_Ball;
    EXPECT_TRUE(centre->Explode(1.0f, 0.0f, m_Ball.GetSprite()));
    m_Ball.GetSprite()->m_AI = nullptr;
    EXPECT_TRUE(centre->IsDead());
    EXPECT_TRUE(side->IsDead());
    EXPECT_FALSE(above->IsDead());
    // Two normal bricks at 50 each make 100, with one Pop for each.
    EXPECT_EQ(m_Playfield->GetScore(), 100);
    EXPECT_EQ(m_Pop->m_Plays, 2);
    EXPECT_TRUE(centre->Explode(1.0f, 0.0f, nullptr)) << "a dead brick answers true";
}

TEST_F(BrickBasicDestructibleTest, AnExplosionThatStaysInItsBrickSparesTheNeighbours) {
    CBrickBase* normal = MakeBrick("Normal", 300.0f, 300.0f);
    // Built by hand with Normal's style index and a centre 39 right of the normal brick, the
    // distance the test above shows the blast reaching. It also gets a sprite and a place in the
    // playfield's brick list.
    auto* contained = new CContainedTestBrick;
    contained->m_StyleSheetIndex = normal->m_StyleSheetIndex;
    contained->SetCenter(CFPoint(339.0f, 300.0f));
    auto* sprite = new CLayeredSprite;
    contained->AttachSprite(sprite);
    m_Playfield->GetBricks().Append(sprite);
    EXPECT_TRUE(contained->Explode(1.0f, 0.0f, nullptr));
    EXPECT_TRUE(contained->IsDead());
    EXPECT_FALSE(normal->IsDead());
}

TEST_F(BrickBasicDestructibleTest, AQuietDestructionScoresWithoutEffects) {
    CBrickBase* brick = MakeBrick("Normal", 300.0f, 300.0f);
    CBrickHitterRecord record;
    record.m_Quiet = true;
    // The record's quiet flag keeps the Pop from playing, but the 50 points are still scored.
    EXPECT_TRUE(brick->Destroy(record));
    EXPECT_EQ(m_Pop->m_Plays, 0);
    EXPECT_EQ(m_Playfield->GetScore(), 50);
}

TEST_F(BrickBasicDestructibleTest, DestructionSequencesTakeTheBricksScales) {
    auto* boom = new CSequence;
    boom->SetDefaults();
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(4, 4, 32);
    boom->AppendFrame(frame, false, false);
    // A one-frame Boom sequence serves as both the destroyed and the alternate destroyed sequence.
    const int boomIndex = GetSequenceList().AddObject(boom, CJString("Boom"));
    auto* style = dynamic_cast<CBrickStyleSheetNormal*>(GetBrickStyleSheetArray().GetAt(StyleIndex("Normal")));
    style->m_DestroyedSequence = boomIndex;
    style->m_AlternateDestroyedSequence = boomIndex;
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    auto* sprite = brick->GetLayeredSprite();
    // The sprite is stretched 2 by 1 and turned 0.5, so the two effects can be told apart.
    sprite->m_ScaleX = 2.0f;
    sprite->m_ScaleY = 1.0f;
    sprite->m_Rotation = 0.5f;
    brick->Destroy(CBrickHitterRecord());
    CSpriteList& effects = m_Playfield->GetLayerList(CPlayfield::kForegroundLayer);
    // The first effect has a fixed 1.5 by 1.5 scale and no turn. The second takes the brick
    // sprite's 2, 1 and 0.5.
    ASSERT_EQ(effects.GetCount(), 2u);
    auto* first = static_cast<CLayeredSprite*>(effects.GetAt(0));
    auto* second = static_cast<CLayeredSprite*>(effects.GetAt(1));
    EXPECT_FLOAT_EQ(first->m_ScaleX, 1.5f);
    EXPECT_FLOAT_EQ(first->m_ScaleY, 1.5f);
    EXPECT_FLOAT_EQ(first->m_Rotation, 0.0f);
    EXPECT_FLOAT_EQ(second->m_ScaleX, 2.0f);
    EXPECT_FLOAT_EQ(second->m_ScaleY, 1.0f);
    EXPECT_FLOAT_EQ(second->m_Rotation, 0.5f);
    // Set back to 0, so the Normal style does not keep pointing at Boom after this test.
    style->m_DestroyedSequence = 0;
    style->m_AlternateDestroyedSequence = 0;
}

TEST_F(BrickBasicDestructibleTest, ANonSolidBrickMovesThroughOthersAndIsNeverPushed) {
    CBrickBase* solid = MakeBrick("Normal", 200.0f, 150.0f);
    auto* ghost = new CGhostTestBrick;
    ghost->m_StyleSheetIndex = solid->m_StyleSheetIndex;
    ghost->SetCenter(CFPoint(240.0f, 150.0f));
    auto* sprite = new CLayeredSprite;
    ghost->AttachSprite(sprite);
    m_Playfield->GetBricks().Append(sprite);
    // Moving the solid brick 5 right, toward the ghost 40 away, leaves the ghost at 240.
    solid->MoveBy(CFPoint(5.0f, 0.0f), true, true, nullptr, false);
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 240.0f) << "not pushed";
    // The ghost moves 30 left to 210, only 5 from the solid brick at 205, and the solid brick
    // stays where it was.
    ghost->MoveBy(CFPoint(-30.0f, 0.0f), true, true, nullptr, false);
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 210.0f);
    EXPECT_FLOAT_EQ(solid->GetSprite()->m_Position.x, 205.0f) << "nor does it push";
}

TEST_F(BrickBasicDestructibleTest, APaintedBrickBreaksIntoParticlesOfItsPaintColour) {
    auto* boom = new CSequence;
    boom->SetDefaults();
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(4, 4, 32);
    boom->AppendFrame(frame, false, false);
    GetSequenceList().AddObject(boom, CJString("Spark"));
    CParticleGeneratorInfoList& generators = GetParticleGeneratorInfoList();
    // An entry is put in before Bits so that Bits does not take index 0, the value the style is
    // set back to at the end.
    generators.Declare("Particle Generators", "Generators", 0);
    generators.GetCount();
    generators.AddObject(new CParticleGeneratorInfo, CJString("!None"));
    auto* generator = new CParticleGeneratorInfo;
    // One particle type using the sequence added above, and 4 particles per burst.
    generator->m_Particles = 4;
    CParticleTypeEntry type;
    type.m_Sequence = boom;
    generator->m_ParticleTypes.Add(type);
    const int generatorIndex = generators.AddObject(generator, CJString("Bits"));
    // The brick services now give out this list as the particle generator list.
    GetBrickServices().m_GetParticleGeneratorList = []() -> CVirtualArray* { return &GetParticleGeneratorInfoList(); };
    auto* style = dynamic_cast<CBrickStyleSheetNormal*>(GetBrickStyleSheetArray().GetAt(StyleIndex("Normal")));
    style->m_BreakParticleGenerator = generatorIndex;

    struct Case {
        bool painted;
        CColor expected;
    };
    // A painted brick's particles take its paint colour (1, 2, 3); an unpainted brick's take its
    // tint (9, 9, 9). Only red and blue are compared.
    const Case cases[] = {{true, CColor(1, 2, 3, 255)}, {false, CColor(9, 9, 9, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.painted);
        // Cleared each round, so only this brick's particles are counted.
        m_Playfield->GetLayerList(CPlayfield::kForegroundLayer).DeleteAll();
        auto* brick = static_cast<CBrickBasicDestructible*>(MakeBrick("Normal", 200.0f, 150.0f));
        brick->m_Tint = CColor(9, 9, 9, 255);
        brick->m_HasPaintColor = c.painted;
        brick->m_PaintColor = CColor(1, 2, 3, 255);
        brick->Destroy(CBrickHitterRecord());
        CSpriteList& particles = m_Playfield->GetLayerList(CPlayfield::kForegroundLayer);
        ASSERT_GT(particles.GetCount(), 0u);
        for (size_t i = 0; i < particles.GetCount(); ++i) {
            EXPECT_EQ(particles.GetAt(i)->m_Tint.m_Red, c.expected.m_Red);
            EXPECT_EQ(particles.GetAt(i)->m_Tint.m_Blue, c.expected.m_Blue);
        }
    }

    // The style's own "Break Particle Types" take the place of the generator's.
    auto* ember = new CSequence;
    ember->SetDefaults();
    auto* emberFrame = new CFrame;
    emberFrame->AllocateAndBuildRows(2, 2, 32);
    ember->AppendFrame(emberFrame, false, false);
    const int emberIndex = GetSequenceList().AddObject(ember, CJString("Ember"));
    auto* types =
        static_cast<CArrayPropertyBase*>(CBrickStyleSheet::SGetClassInfo()->FindProperty("Break Particle Types"));
    ASSERT_NE(types, nullptr);
    // The array is grown through its property to hold one entry, which is then filled with an
    // Ember particle type.
    types->SetCount(style, 1);
    auto* own = new CParticleType;
    own->SetDefaults();
    own->m_ParticleType = emberIndex;
    style->m_BreakParticleTypes[0] = own;
    ASSERT_NE(style->GetBreakParticleTypes(), nullptr);
    m_Playfield->GetLayerList(CPlayfield::kForegroundLayer).DeleteAll();
    MakeBrick("Normal", 200.0f, 150.0f)->Destroy(CBrickHitterRecord());
    CSpriteList& particles = m_Playfield->GetLayerList(CPlayfield::kForegroundLayer);
    // The generator's count of 4 still applies, but each particle now shows Ember on its first
    // layer.
    ASSERT_EQ(particles.GetCount(), 4u);
    for (size_t i = 0; i < particles.GetCount(); ++i)
        EXPECT_EQ(static_cast<CLayeredSprite*>(particles.GetAt(i))->GetLayer(0)->m_Sequence, ember);
    // An edited entry is seen at the next break.
    own->m_Weight = 0;
    particles.DeleteAll();
    MakeBrick("Normal", 200.0f, 150.0f)->Destroy(CBrickHitterRecord());
    EXPECT_EQ(particles.GetCount(), 0u) << "a burst whose weights total 0 makes no spark";
    // With the array emptied, the style again has no break particle types of its own.
    types->SetCount(style, 0);
    EXPECT_EQ(style->GetBreakParticleTypes(), nullptr);

    // The style and the services are put back, so later tests see neither the generator nor the
    // list.
    style->m_BreakParticleGenerator = 0;
    GetBrickServices().m_GetParticleGeneratorList = nullptr;
}

} // namespace
