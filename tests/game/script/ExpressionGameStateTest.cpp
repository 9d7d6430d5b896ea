// Tests of the game-state expressions, one table case per expression on a fixture playfield (balls, ships, named
// bricks), with the time format, the ball speed percentage, the brick filters and the buttons.
#include "game/script/ExpressionGameState.h"

#include "engine/object/MathTables.h"
#include "game/play/Sprite.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Stats.h"
#include "game/script/ScriptPosition.h"
#include "tests/game/plugins/ScriptFixture.h"
#include "tests/game/progress/StatsFolderScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Reports an action as set or held only when it equals m_Set or m_Held; the default -1 matches no
// action, so no button is pressed until a test sets one.
class CTestButtons : public CShipInput {
public:
    bool IsActionSet(int action) override { return action == m_Set; }
    bool IsActionHeld(int action) override { return action == m_Held; }
    int GetMouseId() override { return -1; }
    bool HasJoystick() override { return false; }
    float GetJoystickX() override { return 0.0f; }
    int m_Set = -1;
    int m_Held = -1;
};

class ExpressionGameStateTest : public ScriptTest {
protected:
    // Fixture values used by the tables: 75.5 s of level time, 1234 points, 2 spare balls, 9 ship
    // hits, a last ball speed of 204; bricks "Left" and "left" that differ only in case, a steel
    // brick at (400, 300), one moving and one still ball, and a shown ship for player 0 next to a
    // hidden ship for player 1.
    void SetUp() override {
        ScriptTest::SetUp();
        m_Playfield->m_LevelTime = 75.5f;
        m_Playfield->m_Game.m_PointsScored = 1234;
        m_Playfield->m_SpareBalls = 2;
        m_Playfield->m_ShipHits = 9;
        m_Playfield->m_LastBallSpeed = 204.0f;
        m_Left = MakeBrick("Normal", 100.0f, 100.0f);
        m_Left->m_Name = "Left";
        m_Right = MakeBrick("Normal", 120.0f, 100.0f);
        m_Right->m_Name = "left";
        m_Steel = MakeBrick("Steel", 400.0f, 300.0f);
        m_Steel->m_Name = "Steel";
        AddBall(200.0f, 400.0f, 0.0f, 2.0f);
        AddBall(210.0f, 420.0f, 0.0f, 0.0f);
        AddShip(300.0f, 560.0f, 0, true);
        AddShip(500.0f, 560.0f, 1, false);
    }

    void TearDown() override {
        // The playfield lists are cleared before the base teardown, since the balls and ships were
        // allocated here.
        m_Playfield->ClearAllLists();
        ScriptTest::TearDown();
    }

    CSprite* AddBall(float x, float y, float vx, float vy) {
        auto* ball = new CLayeredSprite;
        ball->SetPosition(x, y);
        ball->m_Velocity = CFPoint(vx, vy);
        m_Playfield->GetBalls().Append(ball);
        return ball;
    }

    void AddShip(float x, float y, int player, bool visible) {
        auto* ship = new CLayeredSprite;
        ship->SetPosition(x, y);
        ship->SetVisible(visible);
        // Each ship's AI reads its buttons from m_Buttons[player], so setting a field there
        // presses a button for that player's ship.
        ship->AddAI(new CPlayerAI(nullptr, 0, player, &m_Buttons[player]));
        m_Playfield->GetShips().Append(ship);
    }

    // The owner becomes the context's object, so "this brick" expressions see it; the result is
    // returned as text and its variant type is reported when type is given.
    std::string Evaluate(CExpression& expression, CObject* owner, int32_t* type = nullptr) {
        CExpressionContext context(owner);
        CVariant result;
        expression.Evaluate(&context, &result);
        if (type != nullptr)
            *type = result.GetType();
        return result.GetTextRef().GetText();
    }

    CStatsFolderScope m_Stats;
    CBrickBase* m_Left = nullptr;
    CBrickBase* m_Right = nullptr;
    CBrickBase* m_Steel = nullptr;
    CTestButtons m_Buttons[2];
};

// A factory is stored so that each table case builds a fresh expression only once the fixture
// exists; setUp can adjust fields of the new node.
template <class C> std::function<CExpression*()> Make(std::function<void(C&)> setUp = nullptr) {
    return [setUp]() -> CExpression* {
        auto* expression = new C;
        if (setUp)
            setUp(*expression);
        return expression;
    };
}

template <class C> std::function<CExpression*()> Named(const char* name) {
    // Names the brick the expression looks up.
    return Make<C>([name](C& e) { e.m_Brick.m_Name = name; });
}

// Every case runs with the steel brick as owner. Worked values: 75.5 s shows as 1:15:50; 204 of
// 408 gives a speed of 50; a velocity of (0, 2) gives an angle of pi/2; only one ball moves;
// "LEFT" matches both left bricks whatever their case; "Ball2" finds the second ball at y 420; an
// unknown name gives empty text; Left at (100, 100) to the ball at (200, 400) is sqrt(100^2 +
// 300^2) = 316.228.
TEST_F(ExpressionGameStateTest, EachExpressionReadsTheFixturePlayfield) {
    const int32_t kInt = CVariant::kInt, kFloat = CVariant::kFloat, kText = CVariant::kText;
    const struct {
        const char* what;
        std::function<CExpression*()> make;
        std::string text;
        int32_t type;
    } cases[] = {
        {"score", Make<CExpressionScore>(), "1234", kInt},
        {"lives", Make<CExpressionLivesLeft>(), "2", kInt},
        {"bounces", Make<CExpressionTimesBallBouncedOffShip>(), "9", kInt},
        {"rings", Make<CExpressionRingsCollectedOnThisLevel>(), "0", kInt},
        {"seconds", Make<CExpressionSecondsSinceLevelStarted>(), "75.5", kFloat},
        {"time", Make<CExpressionFormatedTimeSinceLevelStarted>(), "1:15:50", kText},
        {"speed", Make<CExpressionBallSpeed>(), "50", kInt},
        {"angle", Make<CExpressionBallAngle>(), "1.5708", kFloat},
        {"balls", Make<CExpressionNumberOfBallsInPlay>(), "2", kInt},
        {"moving balls", Make<CExpressionNumberOfMovingBallsInPlay>(), "1", kInt},
        {"ships", Make<CExpressionNumberOfPlayerShips>(), "2", kInt},
        {"shown ships", Make<CExpressionNumberOfPlayerShips>([](auto& e) { e.m_bIncludeDestroyedShips = false; }), "1",
         kInt},
        {"required", Make<CExpressionNumberOfRequiredBricksLeft>(), "2", kInt},
        {"of style", Make<CExpressionNumberOfBricksOfStyle>([](auto& e) {
             // Only the steel brick uses this style.
             e.m_pBrickStyle = GetBrickStyleSheetArray().Find("Steel");
         }),
         "1", kInt},
        {"with name", Named<CExpressionNumberOfBricksWithName>("LEFT"), "2", kInt},
        {"with no name", Named<CExpressionNumberOfBricksWithName>("Nobody"), "0", kInt},
        {"exists", Named<CExpressionBrickWithNameExists>("steel"), "1", kInt},
        {"not exists", Named<CExpressionBrickWithNameExists>("Nobody"), "0", kInt},
        {"x", Named<CExpressionBrickXPosition>("Steel"), "400", kFloat},
        {"y of ball 2", Named<CExpressionBrickYPosition>("Ball2"), "420", kFloat},
        {"x of nothing", Named<CExpressionBrickXPosition>("Nobody"), "", kText},
        {"start x", Named<CExpressionBrickStartingXPosition>("Steel"), "400", kFloat},
        {"start y", Named<CExpressionBrickStartingYPosition>("Steel"), "300", kFloat},
        {"this name", Make<CExpressionThisBricksName>(), "Steel", kText},
        {"distance", Make<CExpressionDistanceBetweenPoints>([](auto& e) {
             // Measures from the brick "Left" to the brick named "Ball", the first ball at (200,
             // 400).
             static_cast<CScriptPositionNamedObject*>(e.m_pPoint1)->m_Target.m_Name = "Left";
             static_cast<CScriptPositionNamedObject*>(e.m_pPoint2)->m_Target.m_Name = "Ball";
         }),
         "316.228", kFloat},
        {"near", Make<CExpressionBricksNearPosition>([](auto& e) {
             // Both left bricks are within range of Left, the second one 20 pixels to its right.
             static_cast<CScriptPositionNamedObject*>(e.m_pPosition)->m_Target.m_Name = "Left";
         }),
         "2", kInt},
        {"fire", Make<CExpressionFireButtonPressed>(), "0", kInt},
        {"recall", Make<CExpressionRecallButtonPressed>(), "1", kInt},
    };
    // Player 1 holds action 1, which the recall case reads as pressed; fire reads 0 because no
    // ship has an action set yet.
    m_Buttons[1].m_Held = 1;
    for (const auto& c : cases) {
        std::unique_ptr<CExpression> expression(c.make());
        int32_t type = -1;
        EXPECT_EQ(Evaluate(*expression, m_Steel, &type), c.text) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
    }
    CExpressionPlayerName player;
    int32_t type = -1;
    // With no owner the player name comes from GetCurrentPlayerName, as text.
    EXPECT_EQ(Evaluate(player, nullptr, &type), GetCurrentPlayerName().GetText());
    EXPECT_EQ(type, kText);
    // Setting action 0 on the second ship's input turns fire on, even though that ship is hidden.
    m_Buttons[1].m_Set = 0;
    CExpressionFireButtonPressed fire;
    EXPECT_EQ(Evaluate(fire, nullptr), "1") << "fire on the second of two ships";
}

// Worked cases: 5.25 s gives 0:05:25, and 3600 s gives 60:00:00, so minutes are never carried into
// hours.
TEST_F(ExpressionGameStateTest, TheTimeShowsMinutesSecondsAndHundredths) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{75.5f, "1:15:50"}, {5.25f, "0:05:25"}, {3600.0f, "60:00:00"}, {0.0f, "0:00:00"}};
    for (const auto& c : cases)
        EXPECT_STREQ(FormatLevelTime(c.seconds).GetText(), c.text) << c.seconds;
}

// The percent is truncated, never rounded: 407.9 / 408 is 99.97, which shows as 99.
TEST_F(ExpressionGameStateTest, TheBallSpeedIsAPercentageOf408PixelsASecondTruncated) {
    const struct {
        float speed;
        const char* percent;
    } cases[] = {{204.0f, "50"}, {407.9f, "99"}, {408.0f, "100"}, {0.0f, "0"}};
    for (const auto& c : cases) {
        m_Playfield->m_LastBallSpeed = c.speed;
        CExpressionBallSpeed speed;
        EXPECT_EQ(Evaluate(speed, nullptr), c.percent) << c.speed;
    }
}

// The angle comes from the first ball's velocity and lies in [0, 2pi): (0, -1) gives 3pi/2, not
// -pi/2. With no balls the result is empty text.
TEST_F(ExpressionGameStateTest, TheBallAngleFollowsTheFirstBallAndIsEmptyWithoutOne) {
    const struct {
        float vx, vy, angle;
    } cases[] = {{0.0f, 1.0f, kPi / 2.0f}, {0.0f, -1.0f, 3.0f * kPi / 2.0f}, {-1.0f, 0.0f, kPi}, {1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        m_Playfield->GetBalls().GetFirst()->m_Velocity = CFPoint(c.vx, c.vy);
        CExpressionBallAngle angle;
        CExpressionContext context;
        CVariant result;
        angle.Evaluate(&context, &result);
        EXPECT_NEAR(result.GetFloat(), c.angle, 1e-5f) << c.vx << "," << c.vy;
    }
    m_Playfield->GetBalls().DeleteAll();
    CExpressionBallAngle angle;
    int32_t type = -1;
    EXPECT_EQ(Evaluate(angle, nullptr, &type), "");
    EXPECT_EQ(type, CVariant::kText);
}

TEST_F(ExpressionGameStateTest, StyleAndRequiredCountsHonourTheDeadInvisibleAndOffScreenFlags) {
    // Left is hidden and right is moved off screen to x 900; the steel brick never counts as
    // required here.
    m_Left->GetSprite()->SetVisible(false);
    m_Right->GetSprite()->SetPosition(900.0f, 100.0f);
    CExpressionNumberOfRequiredBricksLeft required;
    const struct {
        bool invisible, offScreen;
        const char* count;
    } cases[] = {{false, true, "1"}, {true, true, "2"}, {false, false, "0"}, {true, false, "1"}};
    for (const auto& c : cases) {
        required.m_bIncludeInvisibleBricks = c.invisible;
        required.m_bIncludeOffScreenBricks = c.offScreen;
        EXPECT_EQ(Evaluate(required, nullptr), c.count) << c.invisible << c.offScreen;
    }
    // A killed brick drops out of the required count even with both flags on, while the name count
    // still includes it.
    m_Right->GetSprite()->Kill();
    required.m_bIncludeInvisibleBricks = true;
    required.m_bIncludeOffScreenBricks = true;
    EXPECT_EQ(Evaluate(required, nullptr), "1") << "a dead brick never counts";
    CExpressionNumberOfBricksWithName named;
    named.m_Brick.m_Name = "Left";
    EXPECT_EQ(Evaluate(named, nullptr), "2") << "the name count still sees it";
}

// The point is (90, 80): Left at (100, 100) is 20 pixels away on y, so it counts under the default
// range but not with a range of 19; Right at (120, 100) does not count under the default range.
TEST_F(ExpressionGameStateTest, BricksNearAPositionAreCountedInABoxWithItsEdges) {
    CExpressionBricksNearPosition near;
    delete near.m_pPosition;
    auto* point = new CScriptPositionAbsolutePoint;
    point->m_Position = CFPoint(90.0f, 80.0f);
    near.m_pPosition = point;
    EXPECT_EQ(Evaluate(near, nullptr), "1") << "a brick 20 pixels away counts";
    near.m_Range = CFPoint(19.0f, 19.0f);
    EXPECT_EQ(Evaluate(near, nullptr), "0");
}

// With no owning brick the result is left alone, still kNone and empty.
TEST_F(ExpressionGameStateTest, ThisBricksNameLeavesTheResultAloneWithoutABrick) {
    CExpressionThisBricksName name;
    int32_t type = -1;
    EXPECT_EQ(Evaluate(name, nullptr, &type), "");
    EXPECT_EQ(type, CVariant::kNone);
}

} // namespace
