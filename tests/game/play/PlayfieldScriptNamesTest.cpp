// Script names on the playfield: bricks by name through the lookup cache, "this", the numbered and nearest
// ships and balls, and the fixed answers of the first moments of a round.
#include "game/bricks/BrickBase.h"
#include "game/script/ScriptReferenceToTarget.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

namespace {

// A minimal concrete brick for these tests: it is not required to finish the level and has no
// style-sheet class, so it carries only a name, a player index and a sprite.
class CNamedTestBrick : public CBrickBase {
public:
    CJString GetKindDisplayName() const override { return CJString("Test Brick"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return nullptr; }
};

class PlayfieldScriptNamesTest : public ::testing::Test {
protected:
    // The lookup cache is shared and keeps earlier answers, including misses, so each test starts
    // and ends with it empty.
    void SetUp() override {
        GetScriptTargetCache().Clear();
        // A level time of 1 puts every test past the first moments of a round; only the
        // early-round test sets it back to 0 to get the fixed answers.
        m_Playfield.m_LevelTime = 1.0f;
    }
    void TearDown() override { GetScriptTargetCache().Clear(); }

    // The brick is the AI of a sprite placed at (x, y), and the sprite is what goes into the
    // playfield's brick list; player defaults to -1.
    CNamedTestBrick* AddBrick(const char* name, float x, float y, int player = -1) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(x, y);
        auto* brick = new CNamedTestBrick;
        brick->m_Name = CJString(name);
        brick->m_PlayerIndex = player;
        brick->m_pSprite = sprite;
        sprite->AddAI(brick);
        m_Playfield.GetBricks().Append(sprite);
        return brick;
    }

    // The ball is added at rest, and its owner is what a resolved ball name reports as the player.
    CLayeredSprite* AddBall(float x, float y, int owner) {
        CLayeredSprite* ball = m_World.AddBall(x, y, 0.0f, 0.0f);
        GetBallAI(ball)->m_Owner = owner;
        return ball;
    }

    // The player is preset to -7 so a test can see whether the resolver wrote one; the early-round
    // PlayerShip leaves it at -7. With thisBrick null, names that depend on the script's own brick
    // have no origin.
    bool Resolve(const char* name, CFPoint& at, int& player, CBrickBase* thisBrick = nullptr) {
        CScriptReferenceToTarget target{CJString(name)};
        player = -7;
        return m_Playfield.ResolveScriptObjectName(&target, at, thisBrick, &player);
    }

    CBallTestWorld m_World;
    // Bound to the world's playfield; it is declared after m_World, so the world is built first.
    CPlayfield& m_Playfield = m_World.m_Playfield;
    CTestShipInput m_Input;
};

} // namespace

TEST_F(PlayfieldScriptNamesTest, PlayerShipNamesCountFromOneAndClampToTheLast) {
    m_World.AddShip(100.0f, 560.0f, &m_Input, 0);
    m_World.AddShip(500.0f, 560.0f, &m_Input, 1);
    struct Case {
        const char* name;
        float x;
        int player;
    };
    // Names ignore case and count ships from one: "playership2" is the second ship at x 500,
    // player 1. No number, 0 and 1 all give the first ship; 9 and a number too large for an int
    // clamp to the last, and a large negative number clamps to the first.
    for (const Case& c : {Case{"playership2", 500.0f, 1}, Case{"PlayerShip", 100.0f, 0}, Case{"PlayerShip0", 100.0f, 0},
                          Case{"PLAYERSHIP1", 100.0f, 0}, Case{"PlayerShip9", 500.0f, 1},
                          Case{"PlayerShip99999999999", 500.0f, 1}, Case{"PlayerShip-99999999999", 100.0f, 0}}) {
        CFPoint at;
        int player = 0;
        ASSERT_TRUE(Resolve(c.name, at, player)) << c.name;
        EXPECT_FLOAT_EQ(at.x, c.x) << c.name;
        EXPECT_EQ(player, c.player) << c.name;
    }
}

TEST_F(PlayfieldScriptNamesTest, EarlyInTheRoundShipsAndBallsAnswerFixedPlaces) {
    m_World.AddShip(100.0f, 560.0f, &m_Input, 0);
    AddBall(50.0f, 60.0f, 0);
    CNamedTestBrick* self = AddBrick("Self", 300.0f, 100.0f);
    // Setting the level time to 0 after the sprites are added puts the lookups in the first
    // moments of the round.
    m_Playfield.m_LevelTime = 0.0f;
    CFPoint at;
    int player = 0;
    // In the first moments PlayerShip answers (320, 560) instead of the ship at x 100, and leaves
    // the player at -7.
    ASSERT_TRUE(Resolve("PlayerShip", at, player));
    EXPECT_FLOAT_EQ(at.x, 320.0f);
    EXPECT_FLOAT_EQ(at.y, 560.0f);
    EXPECT_EQ(player, -7);
    // NearestBall answers (-328, 517) here, although a ball and the script brick both exist.
    ASSERT_TRUE(Resolve("NearestBall", at, player, self));
    EXPECT_FLOAT_EQ(at.x, -328.0f);
    EXPECT_FLOAT_EQ(at.y, 517.0f);
    // Plain Ball answers (350, 517), not the ball at (50, 60).
    ASSERT_TRUE(Resolve("Ball", at, player));
    EXPECT_FLOAT_EQ(at.x, 350.0f);
    EXPECT_FLOAT_EQ(at.y, 517.0f);
}

TEST_F(PlayfieldScriptNamesTest, BallNamesClampAndAnEmptyListAnswersTheFallback) {
    CFPoint at;
    int player = 0;
    // With no balls at all, Ball still resolves and answers the fallback x of 350.
    ASSERT_TRUE(Resolve("Ball", at, player));
    EXPECT_FLOAT_EQ(at.x, 350.0f);
    AddBall(50.0f, 60.0f, 2);
    // With one ball, Ball3 clamps to it and reports its owner, 2; Balloon, which carries no number
    // after Ball, answers the same ball.
    ASSERT_TRUE(Resolve("Ball3", at, player));
    EXPECT_FLOAT_EQ(at.x, 50.0f);
    EXPECT_EQ(player, 2);
    ASSERT_TRUE(Resolve("Balloon", at, player));
    EXPECT_FLOAT_EQ(at.x, 50.0f);
}

TEST_F(PlayfieldScriptNamesTest, NearestBallAndShipToTheScriptBrick) {
    AddBall(50.0f, 60.0f, 0);
    AddBall(290.0f, 110.0f, 1);
    m_World.AddShip(100.0f, 560.0f, &m_Input, 0);
    m_World.AddShip(320.0f, 560.0f, &m_Input, 1);
    CNamedTestBrick* self = AddBrick("Self", 300.0f, 100.0f);
    CFPoint at;
    int player = 0;
    // From the brick at (300, 100) the ball at (290, 110) is nearer than the one at (50, 60), so
    // its owner 1 is the player; of the ships, the one at x 320 is 20 across against 200.
    ASSERT_TRUE(Resolve("nearestball", at, player, self));
    EXPECT_FLOAT_EQ(at.x, 290.0f);
    EXPECT_EQ(player, 1);
    ASSERT_TRUE(Resolve("NearestPlayerShip", at, player, self));
    EXPECT_FLOAT_EQ(at.x, 320.0f);
    // Without a script brick NearestBall has no origin and answers -328, the same place as in the
    // first moments.
    ASSERT_TRUE(Resolve("NearestBall", at, player));
    EXPECT_FLOAT_EQ(at.x, -328.0f);
}

TEST_F(PlayfieldScriptNamesTest, ThisNeedsTheWholeWord) {
    CNamedTestBrick* self = AddBrick("", 300.0f, 100.0f, 1);
    CFPoint at;
    int player = 0;
    // THIS in capitals finds the script brick even though its name is empty, answering its
    // position and its player index 1; a longer word fails, and so does this with no brick.
    ASSERT_TRUE(Resolve("THIS", at, player, self));
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    EXPECT_EQ(player, 1);
    EXPECT_FALSE(Resolve("Thisx", at, player, self));
    EXPECT_FALSE(Resolve("this", at, player));
}

TEST_F(PlayfieldScriptNamesTest, BricksByNameWinOverReservedNamesAndCarryTheirLastHitter) {
    AddBall(50.0f, 60.0f, 0);
    // The brick is named Ball and a real ball also exists; the lookup by name wins and reports the
    // brick's own player index 2 rather than the ball's owner 0.
    AddBrick("Ball", 400.0f, 300.0f, 2);
    CFPoint at;
    int player = 0;
    ASSERT_TRUE(Resolve("ball", at, player));
    EXPECT_FLOAT_EQ(at.x, 400.0f);
    EXPECT_EQ(player, 2);
}

TEST_F(PlayfieldScriptNamesTest, ABrickLookedUpBeforeItExistsStaysMissingUntilTheCacheIsEmptied) {
    CNamedTestBrick* door = AddBrick("", 200.0f, 200.0f);
    CScriptReferenceToTarget target{CJString("Door")};
    // The first lookup finds no brick named Door and the cache keeps that miss, so renaming the
    // brick does not help until the cache is cleared. An empty reference finds nothing.
    EXPECT_EQ(m_Playfield.LookUpScriptTarget(&target), nullptr);
    door->m_Name = CJString("Door");
    EXPECT_EQ(m_Playfield.LookUpScriptTarget(&target), nullptr);
    GetScriptTargetCache().Clear();
    EXPECT_EQ(m_Playfield.LookUpScriptTarget(&target), door);
    CScriptReferenceToTarget empty;
    EXPECT_EQ(m_Playfield.LookUpScriptTarget(&empty), nullptr);
}

TEST_F(PlayfieldScriptNamesTest, FindingBricksByNameIgnoresCaseAndOptionallyReservedCharacters) {
    AddBrick("Gate/1", 100.0f, 100.0f);
    AddBrick("gate1", 200.0f, 100.0f);
    AddBrick("Other", 300.0f, 100.0f);
    CDynamicArray<CBrickBase*> found;
    // With false only "gate1" matches GATE1 apart from case; with true the slash in "Gate/1" is
    // set aside too, so two bricks count. An empty name counts none.
    m_Playfield.FindBricksWithName(CJString("GATE1"), found, false);
    EXPECT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(m_Playfield.CountBricksWithName(CJString("GATE1"), true), 2);
    EXPECT_EQ(m_Playfield.CountBricksWithName(CJString(""), true), 0);
    CScriptReferenceToTarget target{CJString("other")};
    CDynamicArray<CBrickBase*> matching;
    // FindBricksMatching takes a script reference and also matches the brick by name regardless of
    // case.
    m_Playfield.FindBricksMatching(&target, matching, 0);
    EXPECT_EQ(matching.GetCount(), 1u);
}
