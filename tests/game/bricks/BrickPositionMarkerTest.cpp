// Position markers and optional bricks: their answers to the brick queries, the marker's picture only for the level
// maker, destruction refused or done at the first hit, and a round left with only these bricks is finished.
#include "game/bricks/BrickPositionMarker.h"

#include "game/play/BallAI.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

namespace {

class BrickPositionMarkerTest : public BrickTest {
protected:
    // Writes two style sheets into the test resources. The marker's primary sequence is "Marker
    // Look", and the optional brick scores 25, which the destruction test reads back as the
    // playfield score.
    void PutExtraStyleSheets() override {
        Put("Resources/Brick Style Sheets/Marker.BrickStyleSheet",
            "CBrickStyleSheetPositionMarker\r\n{\r\n\tName=Marker\r\n\tPrimary Sequence=Marker Look\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Optional.BrickStyleSheet",
            "CBrickStyleSheetOptional\r\n{\r\n\tName=Optional\r\n\tScore=25\r\n}\r\n");
    }

    // The base setup runs first. "Marker Look" is added only when the sequence list lacks it, so
    // the marker's primary sequence resolves and the list never holds the name twice.
    void SetUp() override {
        BrickTest::SetUp();
        if (GetSequenceList().Find("Marker Look") < 0)
            GetSequenceList().AddObject(new CSequence, CJString("Marker Look"));
    }

    // The hitter used both for the pass query and for the hit that breaks the optional brick.
    CBallAI m_Ball;
};

} // namespace

TEST_F(BrickPositionMarkerTest, TheKindsAnswerTheBrickQueries) {
    CBrickBase* marker = MakeBrick("Marker", 100.0f, 100.0f);
    CBrickBase* optional = MakeBrick("Optional", 200.0f, 100.0f);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(optional, nullptr);
    struct Row {
        CBrickBase* brick;
        const char* kind;
        const char* noun;
        bool passes, required, real, solid, damaged, shownEarly;
    };
    // The marker lets the ball pass and is neither required, real, solid nor damageable, and it is
    // drawn before the brick layer. The optional brick is real, solid and damageable but still not
    // required to finish.
    const Row rows[] = {
        {marker, "Position Marker", "Marker", true, false, false, false, false, true},
        {optional, "Optional", "Brick", false, false, true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_STREQ(row.brick->GetKindDisplayName().GetText(), row.kind);
        EXPECT_STREQ(row.brick->GetObjectNoun().GetText(), row.noun);
        EXPECT_EQ(row.brick->LetsHitterPass(&m_Ball), row.passes);
        EXPECT_EQ(row.brick->IsRequiredToFinishLevel(), row.required);
        EXPECT_EQ(row.brick->IsRealBrick(), row.real);
        EXPECT_EQ(row.brick->IsSolid(), row.solid);
        EXPECT_EQ(row.brick->CanBeDamagedFrom(CFPoint()), row.damaged);
        EXPECT_EQ(row.brick->IsShownBeforeBrickLayer(), row.shownEarly);
        // Both kinds come out immune to acid, since the check sits inside the loop and runs for
        // each row.
        CAcidImmunityQuery acid;
        row.brick->CheckAcidImmunity(&acid);
        EXPECT_TRUE(acid.m_Immune);
    }
    // A marker has no outline of its own: it collides with nothing.
    EXPECT_EQ(marker->GetStyleSheet()->m_CollisionPoly.GetPointCount(), 0u);
    EXPECT_EQ(marker->GetStyleSheet()->m_GridPolygon.GetPointCount(), 0u);
}

// The marker made before m_ShowEditorBricks is set gets no sprite layers. The one made after it
// gets exactly one, its picture.
TEST_F(BrickPositionMarkerTest, AMarkerShowsItsPictureOnlyToTheLevelMaker) {
    CBrickBase* inPlay = MakeBrick("Marker", 100.0f, 100.0f);
    EXPECT_EQ(inPlay->GetLayeredSprite()->GetLayerCount(), 0);
    m_Playfield->m_ShowEditorBricks = true;
    CBrickBase* shown = MakeBrick("Marker", 100.0f, 100.0f);
    EXPECT_EQ(shown->GetLayeredSprite()->GetLayerCount(), 1);
}

TEST_F(BrickPositionMarkerTest, NothingDestroysAMarkerAndOneHitBreaksAnOptionalBrick) {
    CBrickBase* marker = MakeBrick("Marker", 100.0f, 100.0f);
    CBrickBase* optional = MakeBrick("Optional", 200.0f, 100.0f);
    // Destroy refuses the marker. A blast of radius 300 around the marker's own sprite and an
    // expired delay also leave it alive.
    EXPECT_FALSE(marker->Destroy(CBrickHitterRecord()));
    DestroyBricksInEllipse(marker->GetSprite(), 300.0f, 300.0f, 0.0f, true, 0.0f, nullptr);
    marker->OnDelayExpired();
    EXPECT_FALSE(marker->IsDead());
    // A single hit from below kills the optional brick and adds its style's Score=25 to the
    // playfield score.
    optional->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(optional->IsDead());
    EXPECT_EQ(m_Playfield->GetScore(), 25);
}

TEST_F(BrickPositionMarkerTest, AShipDoesNotBreakAnOptionalBrickWhateverItsFileSays) {
    auto* optional = dynamic_cast<CBrickOptional*>(MakeBrick("Optional", 200.0f, 100.0f));
    ASSERT_NE(optional, nullptr);
    // Setting m_BreaksOnShipContact does not make the brick destructible. A ship touch leaves the
    // delay countdown at 0, so no delayed break is started.
    optional->m_BreaksOnShipContact = true;
    EXPECT_FALSE(optional->IsDestructible());
    optional->OnTouchedByShip(nullptr);
    EXPECT_EQ(optional->GetDelayCountdown(), 0u);
}

TEST_F(BrickPositionMarkerTest, ARoundWithOnlyOptionalBricksAndMarkersLeftIsFinished) {
    MakeBrick("Marker", 100.0f, 100.0f);
    MakeBrick("Optional", 200.0f, 100.0f);
    // With only a marker and an optional brick laid, no brick is required, so the lookup returns
    // null.
    EXPECT_EQ(m_Playfield->FindBrickRequiredToFinish(), nullptr);
    CBrickBase* plain = MakeBrick("Normal", 300.0f, 100.0f);
    // Laid bricks are visible.
    plain->GetSprite()->SetVisible(true);
    // The lookup returns the sprite of the one required brick, not the brick itself.
    EXPECT_EQ(m_Playfield->FindBrickRequiredToFinish(), plain->GetSprite());
}
