// The movement plug-ins on bricks of a playfield: legs, stops and bounces of the line mover, the orbit's loading
// and exact turns, path segments per loop type, equal time per segment, mimic flips, scales and rotations, the
// spring catching up with its anchor, guarded and free constant-speed movers at the play-area edge, and bricks
// that their kind holds still.
#include "engine/object/ArrayProperties.h"
#include "engine/frames/Frame.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/bricks/BrickServices.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/plugins/BrickPlugInMove.h"
#include "game/plugins/BrickPlugInMoveAlongPath.h"
#include "game/script/Expression.h"
#include "game/script/ScriptPosition.h"
#include "tests/game/plugins/ScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A plain brick whose kind can forbid plug-ins to move it.
class CHeldTestBrick : public CBrickNormal {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // A new brick starts held, so its plug-ins cannot move it until a test clears m_Held, as the
    // held-brick test does halfway through each case.
    bool CanPlugInsMove() override { return !m_Held; }
    bool m_Held = true;
};

} // namespace

// Registers the class under CBrickNormal's class info, so the engine treats it as a kind of normal
// brick.
IMPLEMENT_CLASS_INFO(CHeldTestBrick, CBrickNormal::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

// The start point shared by the tests that put a single brick on the playfield.
constexpr float kX = 300.0f;
constexpr float kY = 300.0f;

// Returns a new position; the tests delete a plug-in's default position and store this one in the
// same field.
CScriptPosition* Absolute(float x, float y) {
    auto* point = new CScriptPositionAbsolutePoint;
    point->m_Position = CFPoint(x, y);
    return point;
}

// Names the target instead of placing it, so each caller clears the script target cache after
// naming bricks. This lets the name resolve to the brick made in the current case.
CScriptPosition* Named(const char* name) {
    auto* point = new CScriptPositionNamedObject;
    point->m_Target.m_Name = name;
    return point;
}

CExpression* Number(float value) {
    return new CExpressionNumber(value);
}

class MovePlugInsTest : public ScriptTest {
protected:
    // Adds a style sheet named "Path" of the path-polygon class, so MakeBrick("Path", ...) in
    // MakePath yields a CBrickPathPolygon.
    void PutExtraStyleSheets() override {
        Put("Resources/Brick Style Sheets/Path.BrickStyleSheet",
            "CBrickStyleSheetPathPolygon\r\n{\r\n\tName=Path\r\n}\r\n");
    }

    CFPoint At(CBrickBase* brick) const { return brick->GetSprite()->m_Position; }

    // Steps until the plug-in reports done; 0 when it has not after `limit` steps.
    static int UpdateUntilDone(CBrickPlugIn* plugIn, int limit) {
        // Counting from 1 makes the result the number of updates, including the one that first
        // sets m_Done. For example, 60 means done on the sixtieth update.
        for (int update = 1; update <= limit; ++update) {
            CPlugInUpdateInfo info;
            plugIn->Update(&info);
            if (info.m_Done)
                return update;
        }
        return 0;
    }

    // A path object named "Route" at the point, with the points relative to it.
    CBrickPathPolygon* MakePath(float x, float y, std::initializer_list<CFPoint> points) {
        // The cast relies on the "Path" style sheet added in PutExtraStyleSheets.
        auto* path = static_cast<CBrickPathPolygon*>(MakeBrick("Path", x, y));
        // Every path gets this name, which Follow's m_Path refers to. A test that makes a second
        // path kills the first so the name stays unique.
        path->m_Name = "Route";
        CPolygon2D polygon;
        int index = 0;
        // Points take indices in list order. An empty list leaves a polygon with no points, which
        // the too-few-points test uses.
        for (const CFPoint& p : points)
            polygon.SetPoint(p.x, p.y, index++);
        path->SetCollisionPolygon(polygon);
        // Cleared after the rename, so a later name lookup finds this path rather than an earlier
        // result.
        GetScriptTargetCache().Clear();
        return path;
    }

    CBrickPlugInMoveAlongPath* Follow(CBrickBase* brick, int32_t loopType, int32_t speedType, float seconds) {
        auto* follow = new CBrickPlugInMoveAlongPath;
        follow->m_Path.m_Name = "Route";
        follow->m_LoopType = loopType;
        follow->m_PathSpeedType = speedType;
        follow->m_TimeToCompleteOneLoop = seconds;
        // With no easing, progress is linear in time, which the expected positions in the path
        // tests rely on.
        follow->m_EaseInOut = 0.0f;
        brick->GetPlugIns().AddPlugIn(follow);
        return follow;
    }

    // Built by hand instead of through MakeBrick so that the brick's class is CHeldTestBrick.
    // Appending the sprite to the playfield's bricks lets Step update it and its plug-ins.
    CBrickBase* MakeHeldBrick(float x, float y) {
        auto* held = new CHeldTestBrick;
        held->m_StyleSheetIndex = StyleIndex("Normal");
        auto* sprite = new CLayeredSprite;
        held->AttachSprite(sprite);
        sprite->SetPosition(x, y);
        m_Playfield->GetBricks().Append(sprite);
        return held;
    }
};

} // namespace

TEST_F(MovePlugInsTest, LineMoverLegsStopsAndBounces) {
    struct Case {
        const char* what;
        float stopAfter;
        float legsPerSecond;
        float startPosition;
        float startDirection;
        float position;
        float direction;
        float legs;
        bool done;
    } cases[] = {
        {"a step past the far end folds back", -2.0f, 9.0f, 0.95f, 1.0f, 0.9f, -1.0f, 0.15f, false},
        {"a step past the near end folds forward", -2.0f, 9.0f, 0.05f, -1.0f, 0.1f, 1.0f, 0.15f, false},
        {"more than a leg folds by its fraction", -2.0f, 78.0f, 0.5f, 1.0f, 0.2f, -1.0f, 1.3f, false},
        {"at end stops on the point", -1.0f, 9.0f, 0.95f, 1.0f, 1.0f, -1.0f, -1.0f, true},
        {"the stop shortens the last step", 0.1f, 9.0f, 0.5f, 1.0f, 0.6f, 1.0f, 0.1f, true},
    };
    for (const Case& c : cases) {
        CBrickBase* brick = MakeBrick("Normal", kX, kY);
        auto* mover = new CBrickPlugInMoveBetweenPoints;
        mover->m_EaseInOut = 0.0f;
        mover->m_StopAfter = c.stopAfter;
        // The default speed object is deleted before the legs-per-second one takes its place.
        delete mover->m_pSpeed;
        auto* speed = new CLegsPerSecondsMoveBetweenPointsSpeed;
        speed->m_Speed = c.legsPerSecond;
        mover->m_pSpeed = speed;
        brick->GetPlugIns().AddPlugIn(mover);
        // The plug-in is started by hand so Update can be called directly without Step. The case's
        // position and direction are set after Start, so they are what that single Update begins
        // from.
        brick->m_PlugInsStarted = true;
        mover->Start();
        mover->m_Position = c.startPosition;
        mover->m_Direction = c.startDirection;
        CPlugInUpdateInfo info;
        mover->Update(&info);
        EXPECT_NEAR(mover->m_Position, c.position, 1e-5f) << c.what;
        EXPECT_EQ(mover->m_Direction, c.direction) << c.what;
        EXPECT_NEAR(mover->m_LegsTravelled, c.legs, 1e-5f) << c.what;
        EXPECT_EQ(info.m_Done, c.done) << c.what;
        // Killing the brick and stepping once clears it before the next case.
        brick->GetSprite()->Kill();
        Step();
    }
}

TEST_F(MovePlugInsTest, StopOneAndAHalfEndsHalfwayBackAfterExactlyOneAndAHalfLegs) {
    CBrickBase* brick = MakeBrick("Normal", kX, kY);
    auto* mover = new CBrickPlugInMoveBetweenPoints;
    mover->m_StartType = CBrickPlugInMoveBetweenPoints::kStartFromPoint1;
    mover->m_StopAfter = 1.5f;
    mover->m_EaseInOut = 0.0f;
    // The static_cast holds only because the default speed is seconds per leg, which the next
    // checks confirm.
    auto* speed = static_cast<CSecondsPerLegMoveBetweenPointsSpeed*>(mover->m_pSpeed);
    ASSERT_NE(speed, nullptr) << "a seconds-per-leg speed by default";
    EXPECT_FLOAT_EQ(speed->m_Speed, 5.0f);
    speed->m_Speed = 0.7f; // 42 steps a leg: the last step overshoots 1.5 without the shortening
    brick->GetPlugIns().AddPlugIn(mover);
    int doneAt = 0;
    // At 0.7 s a leg, a leg takes 42 steps, so 1.5 legs should arrive at step 42 + 21 = 63.
    for (int step = 1; step <= 200 && doneAt == 0; ++step) {
        Step();
        if (mover->m_LegsTravelled >= 1.5f)
            doneAt = step;
    }
    EXPECT_EQ(doneAt, 63);
    // Exact equality: the stop shortens the last step to land on 1.5 rather than past it.
    EXPECT_EQ(mover->m_LegsTravelled, 1.5f);
    const CFPoint start(kX - 34.0f + 34.0f, kY);
    EXPECT_NEAR(At(brick).x, start.x + 50.0f, 0.01f) << "halfway back along the 100-pixel line";
    CPlugInUpdateInfo info;
    // One more update past the stop neither moves the brick nor clears the done report.
    mover->Update(&info);
    EXPECT_TRUE(info.m_Done) << "and done on every later update";
    EXPECT_NEAR(At(brick).x, start.x + 50.0f, 0.01f);
}

// The file stores only the single-value leg time. Reading it must build a seconds-per-leg speed
// object holding that value.
TEST_F(MovePlugInsTest, FormerLegTimeLoadsAsASecondsPerLegSpeed) {
    std::unique_ptr<CObject> read(
        ReadObject("CBrickPlugInMoveBetweenPoints\r\n{\r\n\tTime To Complete One Leg=3\r\n}\r\n"));
    auto* mover = dynamic_cast<CBrickPlugInMoveBetweenPoints*>(read.get());
    ASSERT_NE(mover, nullptr);
    auto* speed = dynamic_cast<CSecondsPerLegMoveBetweenPointsSpeed*>(mover->m_pSpeed);
    ASSERT_NE(speed, nullptr);
    EXPECT_FLOAT_EQ(speed->m_Speed, 3.0f);
}

// The sign of a stored speed becomes the direction: -3 reads as a speed of 3 turning
// counterclockwise.
TEST_F(MovePlugInsTest, AnOrbitStoredWithANegativeSpeedTurnsTheOtherWay) {
    std::unique_ptr<CObject> read(ReadObject(
        "CBrickPlugInOrbit\r\n{\r\n\tSpeed=CSecondsPerRotationOrbitSpeed\r\n\t{\r\n\t\tSpeed=-3\r\n\t}\r\n}\r\n"));
    auto* orbit = dynamic_cast<CBrickPlugInOrbit*>(read.get());
    ASSERT_NE(orbit, nullptr);
    ASSERT_NE(orbit->m_pSpeed, nullptr);
    EXPECT_FLOAT_EQ(orbit->m_pSpeed->m_Speed, 3.0f);
    EXPECT_EQ(orbit->m_Direction, CBrickPlugInOrbit::kCounterclockwise);
}

// With the default settings the orbit has radius 50, and a turn lasts 300 updates, five seconds at
// 60 updates a second.
TEST_F(MovePlugInsTest, OneTurnAtTheDefaultSpeedIsExactAndEndsWhereItBegan) {
    CBrickBase* brick = MakeBrick("Normal", kX, kY);
    const CFPoint start = At(brick);
    auto* orbit = new CBrickPlugInOrbit;
    orbit->m_StopAfter = 1.0f;
    brick->GetPlugIns().AddPlugIn(orbit);
    brick->m_PlugInsStarted = true;
    orbit->Start();
    EXPECT_FLOAT_EQ(orbit->m_Radius, 50.0f) << "about the relative centre 50 pixels to the right";
    const int doneAt = UpdateUntilDone(orbit, 400);
    EXPECT_EQ(doneAt, 300) << "five seconds a turn";
    // Exactly 1, not merely near it, which is why the test title calls the turn exact.
    EXPECT_EQ(orbit->m_RotationsDone, 1.0f);
    // Back where it began, to the resolution of the sine table (a 4000th of a turn).
    EXPECT_NEAR(At(brick).x, start.x, 0.1f);
    EXPECT_NEAR(At(brick).y, start.y, 0.1f);

    // A quarter of a turn clockwise from the left of the centre is above it (y grows down the screen).
    orbit->m_StopAfter = -2.0f;
    orbit->Start();
    for (int i = 0; i < 75; ++i) {
        CPlugInUpdateInfo info;
        orbit->Update(&info);
    }
    EXPECT_NEAR(At(brick).x, start.x + 50.0f, 0.2f);
    EXPECT_NEAR(At(brick).y, start.y - 50.0f, 0.2f);
}

TEST_F(MovePlugInsTest, PathSegmentsPerLoopTypeWithEqualTimeEach) {
    // Four points, the last one closing the triangle: three segments looping, two going back and forth.
    CBrickPathPolygon* path = MakePath(100.0f, 100.0f, {{0, 0}, {100, 0}, {0, 100}, {0, 0}});
    // A closed path counts its closing segment; an open, back-and-forth one counts one fewer.
    EXPECT_EQ(path->GetSegmentCount(false), 3);
    EXPECT_EQ(path->GetSegmentCount(true), 2);
    struct Case {
        const char* what;
        int32_t loopType;
        float seconds;
        CFPoint at60, at120, at180;
    } cases[] = {
        {"loop forward", CBrickPlugInMoveAlongPath::kLoopForward, 3.0f, {200, 100}, {100, 200}, {100, 100}},
        // The turn stands one step on the last real point, so the way back is one step behind.
        {"back and forth",
         CBrickPlugInMoveAlongPath::kBackAndForth,
         2.0f,
         {200, 100},
         {100, 200},
         {198.333f, 101.667f}},
        {"loop backwards", CBrickPlugInMoveAlongPath::kLoopBackwards, 3.0f, {100, 200}, {200, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        CBrickBase* brick = MakeBrick("Normal", 100.0f, 100.0f);
        GetScriptTargetCache().Clear();
        // The cache is cleared on the line above so that the "Route" name in Follow resolves to
        // the path made at the start of this test.
        Follow(brick, c.loopType, CBrickPlugInMoveAlongPath::kVariableSpeed, c.seconds);
        const CFPoint expected[] = {c.at60, c.at120, c.at180};
        for (const CFPoint& e : expected) {
            Step(60);
            EXPECT_NEAR(At(brick).x, e.x, 0.05f) << c.what;
            EXPECT_NEAR(At(brick).y, e.y, 0.05f) << c.what;
        }
        brick->GetSprite()->Kill();
        Step();
    }
}

TEST_F(MovePlugInsTest, VariableSpeedGivesEverySegmentTheSameTimeAndConstantSpeedDoesNot) {
    // Segments of 300, 100 and 316 pixels, the last closing the loop.
    MakePath(100.0f, 100.0f, {{0, 0}, {300, 0}, {300, 100}, {0, 0}});
    // The segments are 300, 100 and 316.2 pixels long, so 60 steps is a third of a 3-second loop
    // either way.
    for (int32_t speedType : {CBrickPlugInMoveAlongPath::kVariableSpeed, CBrickPlugInMoveAlongPath::kConstantSpeed}) {
        CBrickBase* brick = MakeBrick("Normal", 100.0f, 100.0f);
        GetScriptTargetCache().Clear();
        Follow(brick, CBrickPlugInMoveAlongPath::kLoopForward, speedType, 3.0f);
        Step(60);
        const float perimeter = 400.0f + std::sqrt(300.0f * 300.0f + 100.0f * 100.0f);
        // With variable speed, each segment gets a second, so after 60 steps the brick is at the
        // first corner, x = 400. At constant speed it covers a third of the 716.2-pixel perimeter,
        // about 238.7 pixels, so x ≈ 338.7.
        const float expectedX =
            speedType == CBrickPlugInMoveAlongPath::kVariableSpeed ? 400.0f : 100.0f + perimeter / 3.0f;
        EXPECT_NEAR(At(brick).x, expectedX, 0.05f) << speedType;
        brick->GetSprite()->Kill();
        Step();
    }
}

TEST_F(MovePlugInsTest, APathWithTooFewPointsForItsModeLeavesTheBrickWhereItIs) {
    struct Case {
        const char* what;
        int32_t loopType;
        std::initializer_list<CFPoint> points;
    } cases[] = {
        {"two points back and forth", CBrickPlugInMoveAlongPath::kBackAndForth, {{0, 0}, {100, 0}}},
        {"two points forth and back", CBrickPlugInMoveAlongPath::kForthAndBack, {{0, 0}, {100, 0}}},
        {"one point looping", CBrickPlugInMoveAlongPath::kLoopForward, {{0, 0}}},
        {"no points", CBrickPlugInMoveAlongPath::kLoopForward, {}},
    };
    for (const Case& c : cases) {
        // Each case makes a new path, and the old one is killed at the end of the case, so "Route"
        // names only the current path.
        CBrickPathPolygon* path = MakePath(100.0f, 100.0f, c.points);
        CBrickBase* brick = MakeBrick("Normal", 150.0f, 150.0f);
        GetScriptTargetCache().Clear();
        auto* follow = Follow(brick, c.loopType, CBrickPlugInMoveAlongPath::kVariableSpeed, 1.0f);
        Step(30);
        EXPECT_FLOAT_EQ(At(brick).x, 150.0f) << c.what;
        EXPECT_FLOAT_EQ(At(brick).y, 150.0f) << c.what;
        // The brick must stay put, and the plug-in's own position must also remain a finite
        // number.
        EXPECT_TRUE(std::isfinite(follow->m_Position)) << c.what;
        brick->GetSprite()->Kill();
        path->GetSprite()->Kill();
        Step();
    }
}

TEST_F(MovePlugInsTest, ThePathObjectAnswersPointsAlongItsLengthAndSegments) {
    // World points are (100,100), (400,100) and (400,200); the length is 400, so half of it is 200
    // pixels along the first segment, at x = 300.
    CBrickPathPolygon* path = MakePath(100.0f, 100.0f, {{0, 0}, {300, 0}, {300, 100}});
    CFPoint out;
    path->GetPointAtLengthFraction(0.5f, false, out);
    EXPECT_NEAR(out.x, 300.0f, 1e-3f);
    // Half of the two closed segments ends the first segment at x = 400.
    path->GetPointAtSegmentFraction(0.5f, false, out);
    EXPECT_NEAR(out.x, 400.0f, 1e-3f);
    // Open, three points give a single segment, so the fraction 1 is that segment's end at
    // (400,100).
    path->GetPointAtSegmentFraction(1.0f, true, out);
    EXPECT_NEAR(out.x, 400.0f, 1e-3f) << "open: the end of the last segment used";
    EXPECT_NEAR(out.y, 100.0f, 1e-3f);
    // Fractions past 1 clamp to the final point, (400,200).
    path->GetPointAtSegmentFraction(1.5f, false, out);
    EXPECT_NEAR(out.y, 200.0f, 1e-3f) << "past the end: the last point";
    path->m_CurvedPath = true;
    path->GetPointAtSegmentFraction(0.5f, false, out);
    EXPECT_NEAR(out.x, 400.0f, 1e-3f) << "three points stay straight even when curved";

    CBrickPathPolygon* square = MakePath(300.0f, 300.0f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    square->m_CurvedPath = true;
    // A quarter of the square's four segments would be its first corner at (400,300). The curve
    // cuts inside that corner, by 100 / 6 in each axis.
    square->GetPointAtSegmentFraction(0.25f, false, out);
    EXPECT_GT(std::fabs(out.x - 400.0f) + std::fabs(out.y - 300.0f), 1.0f) << "the curve passes near, not through";
    EXPECT_NEAR(out.x, 400.0f - 100.0f / 6.0f, 1e-3f);
    EXPECT_NEAR(out.y, 300.0f + 100.0f / 6.0f, 1e-3f);
    // The path object can neither be hit nor destroyed. It is not collidable, Destroy returns
    // false, and it stays alive.
    EXPECT_FALSE(path->GetSprite()->m_Flags & kSpriteCollidable);
    CBrickHitterRecord record;
    EXPECT_FALSE(path->Destroy(record)) << "destroying a path is refused";
    EXPECT_FALSE(path->IsDead());
}

// The point at a fraction of a path's length is the one a walk that asks every segment for its length finds, to the
// bit: on long zig-zag paths of uneven segments, open and closed, at fractions inside, on, before and past the ends,
// with the total worked out by the path or handed in, and again after a point of the path moved (which keeps the
// count of segments, so a kept total would be stale).
TEST_F(MovePlugInsTest, APointAtAFractionOfThePathsLengthIsTheOneASegmentBySegmentWalkFinds) {
    // A fixed linear congruential generator makes every run draw the same points, moves and
    // fractions.
    uint32_t seed = 20261216;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits before the modulo avoids the generator's weakest bits.
        return (seed >> 8) % range;
    };
    // This is the reference the path must match bit for bit. A negative total means the walk sums
    // the segment lengths itself; any other value is used as handed in.
    auto walk = [](const CBrickPathPolygon* path, float t, bool open, float total) {
        const CPolygon2D& polygon = path->m_Polygon;
        const int n = static_cast<int>(polygon.GetPointCount());
        const int segments = path->GetSegmentCount(open);
        if (total < 0.0f) {
            total = 0.0f;
            // The sum runs from the last counted segment down. Float addition depends on order, so
            // a bitwise match needs the same order.
            for (int i = segments; i-- > 0;)
                total += polygon.GetSegmentLength(i);
        }
        const CFPoint position = path->GetSprite()->m_Position;
        float d = t * total;
        // Distance is walked over all n - 1 segments whatever the segment count. With a total
        // handed in, the distance can run past the counted ones.
        for (int i = 0; i < n - 1; ++i) {
            const float length = polygon.GetSegmentLength(i);
            // "<=" puts a distance that falls exactly on a joint at the end of the earlier
            // segment, not the start of the next.
            if (d <= length) {
                const CFPoint local = polygon.PointAlongSegment(i, d);
                return CFPoint(local.x + position.x, local.y + position.y);
            }
            d -= length;
        }
        // Distances past the whole length, such as t = 1.5, end on the last point.
        const CFPoint& last = polygon.GetPoint(static_cast<size_t>(n - 1));
        return CFPoint(last.x + position.x, last.y + position.y);
    };
    for (int points : {2, 3, 41, 500}) {
        std::vector<CFPoint> list;
        // x grows by about 1.37 per point plus up to about 10 of jitter. y jumps between -15 and
        // +15 plus up to about 14, which makes the zig-zag.
        for (int i = 0; i < points; ++i)
            list.push_back(CFPoint(static_cast<float>(i) * 1.37f + static_cast<float>(next(1000)) / 97.0f,
                                   static_cast<float>(next(2)) * 30.0f - 15.0f + static_cast<float>(next(100)) / 7.0f));
        // Longer lists are closed by repeating the first point; two and three points stay open.
        if (points > 3)
            list.push_back(list.front());
        // The path starts empty and gets its points straight into m_Polygon, since the list length
        // is known only at run time.
        CBrickPathPolygon* path = MakePath(100.5f, 130.25f, std::initializer_list<CFPoint>{});
        path->m_Polygon.SetPoints(list.data(), list.size());
        for (int change = 0; change < 3; ++change) {
            // Moving a point keeps the segment count but changes lengths, so a total kept from
            // before the move would be stale.
            if (change > 0)
                path->m_Polygon.MovePoint(static_cast<int>(next(static_cast<uint32_t>(points))),
                                          static_cast<float>(next(600)) / 3.0f, static_cast<float>(next(60)) / 7.0f);
            // The fixed fractions cover both ends, both sides outside the path, and values a hair
            // from 0 and 1.
            std::vector<float> fractions = {0.0f, 1.0f, -0.5f, 1.5f, 0.5f, 1e-7f, 0.9999999f};
            for (int k = 0; k < 200; ++k)
                fractions.push_back(static_cast<float>(next(1000001)) / 1000000.0f);
            for (bool open : {false, true}) {
                for (float t : fractions) {
                    const std::string what = std::to_string(points) + " points, change " + std::to_string(change) +
                                             (open ? ", open" : ", closed") + ", t " + std::to_string(t);
                    CFPoint got;
                    path->GetPointAtLengthFraction(t, open, got);
                    const CFPoint want = walk(path, t, open, -1.0f);
                    ASSERT_EQ(got.x, want.x) << what;
                    ASSERT_EQ(got.y, want.y) << what;
                    // With 123 handed in, the path must use that total instead of its own, just as
                    // the walk does.
                    path->GetPointAtLengthFraction(t, open, got, 123.0f);
                    const CFPoint handed = walk(path, t, open, 123.0f);
                    ASSERT_EQ(got.x, handed.x) << what << ", total handed in";
                    ASSERT_EQ(got.y, handed.y) << what << ", total handed in";
                }
            }
        }
    }
}

TEST_F(MovePlugInsTest, MimicFlipsScalesAndRotatesTheGuidesMotion) {
    struct Case {
        const char* what;
        bool mirrorX, mirrorY;
        float scale;
        float rotation;
        CFPoint expected;
    } cases[] = {
        {"copied", false, false, 1.0f, 0.0f, {10, 4}},
        {"flipped horizontally", true, false, 1.0f, 0.0f, {-10, 4}},
        {"flipped vertically", false, true, 1.0f, 0.0f, {10, -4}},
        {"half as far", false, false, 0.5f, 0.0f, {5, 2}},
        {"turned a quarter", false, false, 1.0f, 1.5707964f, {-4, 10}},
    };
    for (const Case& c : cases) {
        CBrickBase* guide = MakeBrick("Normal", 100.0f, 100.0f);
        guide->m_Name = "Guide";
        CBrickBase* brick = MakeBrick("Normal", 300.0f, 300.0f);
        GetScriptTargetCache().Clear();
        auto* mimic = new CBrickPlugInMimicMovement;
        mimic->m_Guide.m_Name = "Guide";
        mimic->m_MirrorX = c.mirrorX;
        mimic->m_MirrorY = c.mirrorY;
        // The cast assumes the mimic's default scale object is the proportionate kind.
        static_cast<CScaleTypeProportionate*>(mimic->m_pScale)->m_By = c.scale;
        mimic->m_Rotation = c.rotation;
        brick->GetPlugIns().AddPlugIn(mimic);
        // One step first, so the plug-in has run before the guide moves; only the (10,4) move is
        // then expected on the brick.
        Step();
        guide->MoveBy(CFPoint(10.0f, 4.0f), false, false, nullptr, false);
        Step();
        EXPECT_NEAR(At(brick).x - 300.0f, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(At(brick).y - 300.0f, c.expected.y, 1e-3f) << c.what;
        guide->GetSprite()->Kill();
        brick->GetSprite()->Kill();
        Step();
    }
}

TEST_F(MovePlugInsTest, ADistanceScaleGrowsPastItsMaximumFarAway) {
    CBrickBase* reference = MakeBrick("Normal", 100.0f, 100.0f);
    reference->m_Name = "Reference";
    CBrickBase* brick = MakeBrick("Normal", 100.0f, 1000.0f);
    GetScriptTargetCache().Clear();
    // A mimic on the stack, attached to the brick, gives the scale a brick whose distance from the
    // reference is 900 pixels.
    CBrickPlugInMimicMovement mimic;
    mimic.AttachToBrick(brick);
    CScaleTypeBasedOnDistance scale;
    scale.m_ReferencePoint.m_Name = "Reference";
    CFPoint motion(2.0f, 0.0f);
    scale.Apply(&mimic, motion);
    EXPECT_NEAR(motion.x, 5.0f, 1e-4f) << "900 pixels away the factor is 2.5";
    // With no object of that name found, Apply must leave the motion as it was.
    scale.m_ReferencePoint.m_Name = "Nobody";
    motion = CFPoint(2.0f, 0.0f);
    scale.Apply(&mimic, motion);
    EXPECT_FLOAT_EQ(motion.x, 2.0f) << "unscaled without a reference";
}

TEST_F(MovePlugInsTest, ASpringFollowsItsAnchorAHundredPixelsAwayWithinOneFrame) {
    CBrickBase* anchor = MakeBrick("Normal", 200.0f, 200.0f);
    anchor->m_Name = "Anchor";
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 250.0f);
    GetScriptTargetCache().Clear();
    auto* spring = new CBrickPlugInSpring;
    // The points array is sized through its array property, which fills slot 0 with a default
    // position. That default is deleted before the named one replaces it.
    auto* property =
        static_cast<CPropertyArrayProperty*>(CBrickPlugInSpring::SGetClassInfo()->FindProperty("Points List"));
    property->SetCount(spring, 1);
    delete spring->m_pPoints[0];
    spring->m_pPoints[0] = Named("Anchor");
    brick->GetPlugIns().AddPlugIn(spring);
    // One step with the anchor still, so the brick stays 50 pixels below it.
    Step();
    EXPECT_NEAR(At(brick).y, 250.0f, 0.01f) << "at rest";
    // The anchor jumps 100 pixels sideways. After a single step the brick must be back at the same
    // 50-pixel distance, within 0.2.
    anchor->MoveBy(CFPoint(100.0f, 0.0f), false, false, nullptr, false);
    Step();
    const float dx = At(brick).x - At(anchor).x;
    const float dy = At(brick).y - At(anchor).y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50.0f, 0.2f);
}

TEST_F(MovePlugInsTest, GuardedConstantSpeedMoversAreDestroyedAtTheEdgeAndFreeOnesLeave) {
    for (bool passThrough : {false, true}) {
        // At 600 pixels a second the brick moves 10 pixels per step. After 10 steps, a free mover
        // ends at x = 690.
        CBrickBase* brick = MakeBrick("Normal", 590.0f, 300.0f);
        // This pointer reads null once the sprite has been destroyed, which is how the guarded
        // case is checked.
        CSpritePointer alive(brick->GetSprite());
        auto* mover = new CBrickPlugInMoveInDirection;
        delete mover->m_pAngle;
        mover->m_pAngle = Number(0.0f);
        delete mover->m_pSpeed;
        mover->m_pSpeed = Number(600.0f);
        mover->m_CanMoveThroughOtherBricks = passThrough;
        brick->GetPlugIns().AddPlugIn(mover);
        Step(10);
        if (passThrough) {
            ASSERT_NE(alive.Get(), nullptr);
            EXPECT_NEAR(At(brick).x, 690.0f, 0.01f) << "out of the play area";
            brick->GetSprite()->Kill();
            Step();
        } else {
            EXPECT_EQ(alive.Get(), nullptr) << "destroyed at the edge";
        }
    }
}

TEST_F(MovePlugInsTest, ConstantSpeedMoversReportDoneAtTheirDistances) {
    CBrickBase* brick = MakeBrick("Normal", kX, kY);
    auto* direction = new CBrickPlugInMoveInDirection;
    delete direction->m_pStopAfter;
    // With a stop distance of 100 and the default speed and angle, the mover must report done on
    // update 60, 100 pixels down.
    direction->m_pStopAfter = Number(100.0f);
    brick->GetPlugIns().AddPlugIn(direction);
    brick->m_PlugInsStarted = true;
    direction->Start();
    EXPECT_EQ(UpdateUntilDone(direction, 200), 60);
    EXPECT_NEAR(At(brick).y, kY + 100.0f, 0.01f) << "90 degrees is down the screen";

    CBrickBase* away = MakeBrick("Normal", kX, kY);
    auto* avoid = new CBrickPlugInMoveAwayFromPointAtConstantSpeed;
    delete avoid->m_pPointToAvoid;
    avoid->m_pPointToAvoid = Absolute(kX - 10.0f, kY);
    avoid->m_MaximumMovement = 10.0f;
    away->GetPlugIns().AddPlugIn(avoid);
    away->m_PlugInsStarted = true;
    avoid->Start();
    // With the point 10 pixels to the left and a maximum movement of 10, the mover must report
    // done on the twelfth update.
    EXPECT_EQ(UpdateUntilDone(avoid, 100), 12);

    CBrickBase* homing = MakeBrick("Normal", kX, kY);
    auto* to = new CBrickPlugInMoveToPointAtConstantSpeed;
    delete to->m_pEndPoint;
    // A target only 0.3 pixels away is reached within a single update.
    to->m_pEndPoint = Absolute(kX + 0.3f, kY);
    homing->GetPlugIns().AddPlugIn(to);
    EXPECT_EQ(UpdateUntilDone(to, 10), 2) << "lands in one frame, done on the next";
    EXPECT_FLOAT_EQ(At(homing).x, kX + 0.3f);
}

TEST_F(MovePlugInsTest, ABrickHeldStillByItsKindMakesNoProgress) {
    using Make = std::function<CBrickPlugIn*()>;
    const struct {
        const char* what;
        Make make;
    } cases[] = {
        {"between points", [] { return new CBrickPlugInMoveBetweenPoints; }},
        {"to a point", [] { return new CBrickPlugInMoveToPoint; }},
        {"to a point at constant speed", [] { return new CBrickPlugInMoveToPointAtConstantSpeed; }},
        {"in a direction", [] { return new CBrickPlugInMoveInDirection; }},
        {"orbit", [] { return new CBrickPlugInOrbit; }},
        {"away from a point",
         [] {
             auto* away = new CBrickPlugInMoveAwayFromPointAtConstantSpeed;
             delete away->m_pPointToAvoid;
             away->m_pPointToAvoid = Absolute(kX - 10.0f, kY);
             return away;
         }},
    };
    // Every plug-in keeps its defaults, except the avoid point. Thirty steps while held must leave
    // the brick in place; thirty more once released must move it.
    for (const auto& c : cases) {
        CBrickBase* brick = MakeHeldBrick(kX, kY);
        CBrickPlugIn* plugIn = c.make();
        brick->GetPlugIns().AddPlugIn(plugIn);
        Step(30);
        EXPECT_FLOAT_EQ(At(brick).x, kX) << c.what;
        EXPECT_FLOAT_EQ(At(brick).y, kY) << c.what;
        // Released through the flag that CanPlugInsMove reads.
        static_cast<CHeldTestBrick*>(brick)->m_Held = false;
        Step(30);
        EXPECT_TRUE(At(brick).x != kX || At(brick).y != kY) << c.what << " moves once let go";
        brick->GetSprite()->Kill();
        Step();
    }
}

TEST_F(MovePlugInsTest, BlendKeepsTheBrickHalfwayBetweenBricksThatMoveApart) {
    CBrickBase* left = MakeBrick("Normal", 200.0f, 200.0f);
    left->m_Name = "Left";
    CBrickBase* right = MakeBrick("Normal", 300.0f, 200.0f);
    right->m_Name = "Right";
    // The brick starts halfway between Left and Right, 20 pixels below the line through them.
    CBrickBase* brick = MakeBrick("Normal", 250.0f, 220.0f);
    GetScriptTargetCache().Clear();
    auto* blend = new CBrickPlugInBlendPositions;
    delete blend->m_pPoint1;
    blend->m_pPoint1 = Named("Left");
    delete blend->m_pPoint2;
    blend->m_pPoint2 = Named("Right");
    brick->GetPlugIns().AddPlugIn(blend);
    Step();
    // Both bricks move 50 pixels apart symmetrically, so the midpoint stays at x = 250 and the
    // brick keeps its 20-pixel offset.
    left->MoveBy(CFPoint(-50.0f, 0.0f), false, false, nullptr, false);
    right->MoveBy(CFPoint(50.0f, 0.0f), false, false, nullptr, false);
    Step();
    EXPECT_NEAR(At(brick).x, 250.0f, 1e-3f);
    EXPECT_NEAR(At(brick).y, 220.0f, 1e-3f) << "keeping its offset from the line";
}

TEST_F(MovePlugInsTest, SpeedUpBoostFramesAreWholeSeconds) {
    const struct {
        float seconds;
        uint32_t frames;
    } cases[] = {{2.5f, 120},      {0.5f, 1},      {100.0f, 3600},  {-1.0f, 3600},    {3.0e38f, 3600},
                 {-3.0e38f, 3600}, {1.0e9f, 3600}, {-1.0e9f, 3600}, {INFINITY, 3600}, {-INFINITY, 3600}};
    for (const auto& c : cases) {
        CBrickPlugInSpeedUp speedUp;
        speedUp.m_SpeedBoostTime = c.seconds;
        EXPECT_EQ(speedUp.GetBoostFrames(), c.frames) << c.seconds;
    }
}

namespace {

// The option the path drawing sees. Each case sets it, and the brick services read it through
// ShowPathsForTest.
bool g_ShowPaths = false;
bool ShowPathsForTest() {
    return g_ShowPaths;
}

TEST_F(MovePlugInsTest, AnUnselectedPathIsDrawnInGreyOnlyWithTheEditorsOption) {
    CBrickPathPolygon* path = MakePath(300.0f, 200.0f, {{0, 0}, {100, 0}, {100, 60}});
    // The level editor's own options are not at hand here: the test stands in for them.
    CBrickServices& services = GetBrickServices();
    // A copy of the services is restored at the end, so later tests see the original hooks. Only
    // EXPECT checks run in between, so the restore is always reached.
    const CBrickServices saved = services;
    services.m_ShowPathPolygons = &ShowPathsForTest;
    // The other hooks are cleared so that only the path option decides what is drawn.
    services.m_OnlySelectedMovement = nullptr;
    services.m_ShowCollisionPolygons = nullptr;
    services.m_ShowGridPolygons = nullptr;
    enum EShown { kNothing, kGrey, kSelectedCyan };
    struct Case {
        bool m_Option;
        bool m_Selected;
        EShown m_Shown; // at the middle of the first segment
    } cases[] = {{false, false, kNothing}, {true, false, kGrey}, {false, true, kSelectedCyan}, {true, true, kSelectedCyan}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.m_Option << ", selected " << c.m_Selected);
        g_ShowPaths = c.m_Option;
        CFrame target;
        // A fresh 800-by-600, 32-bit frame for each case. Nothing drawn shows as 0 in the low 24
        // bits.
        target.AllocateAndBuildRows(800, 600, 32);
        CBrickEditorDrawInfo info;
        info.m_pTarget = &target;
        info.m_Selected = c.m_Selected;
        path->DrawEditorOverlay(&info);
        // The line is smoothed over the rows next to it: the strongest of them tells its colour.
        const CFPoint at = path->GetSprite()->m_Position;
        uint32_t strongest = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            const uint32_t pixel =
                target.GetPixelValue(static_cast<int>(at.x) + 50, static_cast<int>(std::lround(at.y)) + dy) & 0xFFFFFF;
            strongest = std::max(strongest, pixel);
        }
        const uint32_t red = strongest >> 16, green = (strongest >> 8) & 255, blue = strongest & 255;
        switch (c.m_Shown) {
        case kNothing:
            EXPECT_EQ(strongest, 0u);
            break;
        case kGrey: // 196, 196, 196
            EXPECT_GT(red, 90u);
            EXPECT_EQ(red, green);
            EXPECT_EQ(green, blue);
            break;
        case kSelectedCyan: // 200, 255, 255
            EXPECT_GT(green, red);
            EXPECT_EQ(green, blue);
            break;
        }
    }
    // Restoring the saved services undoes the hooks installed above.
    services = saved;
}

} // namespace
