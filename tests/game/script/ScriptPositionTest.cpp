// Tests of script positions: fixed, relative to the brick's stored place, named (with its last answer), ball, ship
// and own brick, calculated, the old "Position Name" line, and the fixed answers of reserved names.
#include "game/script/ScriptPosition.h"

#include "game/play/Sprite.h"
#include "game/script/Expression.h"
#include "tests/game/plugins/ScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture for the position tests, built on the scripting fixture, which supplies m_Playfield,
// MakeBrick and ReadObject.
class ScriptPositionTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Level time starts above zero here; the reserved-name test sets it back to 0.0 to reach
        // the early answers.
        m_Playfield->m_LevelTime = 1.0f;
    }

    // A brick whose stored top-left is (x, y).
    CBrickBase* StoredAt(float x, float y) { return MakeBrick("Normal", x + 34.0f, y + 23.0f); }

    // Fills a point that starts at the -99 sentinel and checks that GetPoint returns the same
    // pointer it was given. Any coordinate GetPoint does not write would read back as -99.
    static CFPoint Point(CScriptPosition& position, CBrickBase* brick) {
        CFPoint out(-99.0f, -99.0f);
        EXPECT_EQ(position.GetPoint(&out, brick), &out);
        return out;
    }
};

// StoredAt(200, 300) passes (234, 323) to MakeBrick, and the offset (100, 0) lands at (334, 323).
TEST_F(ScriptPositionTest, RelativePositionsFollowTheStoredPlaceNotTheSprite) {
    CBrickBase* brick = StoredAt(200.0f, 300.0f);
    CScriptPositionPointRelativeToBrickStartingPosition relative(100.0f, 0.0f);
    // The sprite is moved to (10, 10) before the position is read, and the answer does not change.
    brick->GetSprite()->SetPosition(10.0f, 10.0f);
    const struct {
        CBrickBase* brick;
        float x, y;
    } cases[] = {{brick, 334.0f, 323.0f}, {nullptr, 100.0f, 0.0f}};
    for (const auto& c : cases) {
        const CFPoint p = Point(relative, c.brick);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    CFPoint delta(5.0f, -2.0f);
    // MoveBy shifts the offset: 100 + 5 gives 105.
    relative.MoveBy(&delta);
    EXPECT_EQ(Point(relative, nullptr).x, 105.0f);
}

TEST_F(ScriptPositionTest, CalculatedPointsAreTheirExpressionsPlusTheStartWhenRelative) {
    CBrickBase* brick = StoredAt(0.0f, 0.0f);
    CScriptPositionCalculatedPoint calculated;
    // After SetDefaults, the x expression gives 100 when the point is not relative.
    calculated.SetDefaults();
    EXPECT_EQ(Point(calculated, brick).x, 100.0f);
    // Relative to the start of a brick made at (34, 23), the default expressions give (134, 123).
    calculated.m_bRelativeToStartingPoint = true;
    const CFPoint p = Point(calculated, brick);
    EXPECT_EQ(p.x, 134.0f);
    EXPECT_EQ(p.y, 123.0f);
    // The test deletes the x expression itself and then nulls the field, so the field never points
    // at freed memory. Without an x expression and without a brick, x reads 0.
    delete calculated.m_pX;
    calculated.m_pX = nullptr;
    EXPECT_EQ(Point(calculated, nullptr).x, 0.0f);
}

TEST_F(ScriptPositionTest, NamedPositionsKeepTheirLastAnswer) {
    CScriptPositionNamedObject named;
    named.m_Target.m_Name = "Gate";
    // Before any brick carries the name, x reads -1. The lookup then finds "Gate" in a brick named
    // "gate", so the case of the name does not matter.
    EXPECT_EQ(Point(named, nullptr).x, -1.0f) << "never resolved";
    CBrickBase* gate = MakeBrick("Normal", 250.0f, 120.0f);
    gate->m_Name = "gate";
    EXPECT_EQ(Point(named, nullptr).x, 250.0f);
    gate->GetSprite()->Kill();
    m_Playfield->GetBricks().DeleteAll();
    // The brick is killed and every brick is deleted, yet the position still answers 250, the last
    // place it found.
    EXPECT_EQ(Point(named, nullptr).x, 250.0f) << "the destroyed brick's last place";

    // The stream class name spelled CScriptPositionNammedObject reads as a named position, and its
    // Position Name line fills m_Target.
    std::unique_ptr<CObject> read(ReadObject("CScriptPositionNammedObject\r\n{\r\n\tPosition Name=Gate\r\n}\r\n"));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(static_cast<CScriptPositionNamedObject*>(read.get())->m_Target.m_Name.GetText(), "Gate");
    // The old CScriptedPosition block with a Position line reads as a point relative to the
    // brick's starting position.
    std::unique_ptr<CObject> old(ReadObject("CScriptedPosition\r\n{\r\n\tPosition=3,4\r\n}\r\n"));
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsKindOf(CScriptPositionPointRelativeToBrickStartingPosition::SGetClassInfo()));
}

// At level time 0 the ship answers (320, 560), the ball (350, 517) and NearestBall (-328, 517).
// Own brick answers the brick's place, (200, 150).
TEST_F(ScriptPositionTest, ReservedNamesAnswerTheirDefaultPointsWhileEarly) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    m_Playfield->m_LevelTime = 0.0f;
    CScriptPositionPlayerShip ship;
    CScriptPositionBall ball;
    CScriptPositionNamedObject nearest;
    nearest.m_Target.m_Name = "NearestBall";
    CScriptPositionThisBrick self;
    const struct {
        CScriptPosition* position;
        float x, y;
    } cases[] = {{&ship, 320.0f, 560.0f}, {&ball, 350.0f, 517.0f}, {&nearest, -328.0f, 517.0f}, {&self, 200.0f, 150.0f}};
    for (const auto& c : cases) {
        const CFPoint p = Point(*c.position, brick);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    // Without a brick, the own-brick position keeps the 200 it answered just before.
    EXPECT_EQ(Point(self, nullptr).x, 200.0f) << "without a brick the last answer stays";
}

// The first lookup of "Late" misses. The brick is named "late" only after MakeBrick, and the
// second lookup must find it, so the earlier miss is not kept once a brick is created.
TEST_F(ScriptPositionTest, CreatingABrickEmptiesTheNameCache) {
    CScriptReferenceToTarget target(CJString("Late"));
    EXPECT_EQ(m_Playfield->LookUpScriptTarget(&target), nullptr);
    CBrickBase* late = MakeBrick("Normal", 200.0f, 150.0f);
    late->m_Name = "late";
    EXPECT_EQ(m_Playfield->LookUpScriptTarget(&target), late);
}

} // namespace
