// Tests of the float polygon: editing, bounds and centre, containment and nearness, the swept contact against a
// brute-force search, symmetric overlap, offsetting, the "POLY2D" block and the text form of the property.
#include "engine/shapes/Polygon2D.h"
#include "engine/shapes/FontBitmap.h"
#include "tests/engine/shapes/FontTestHelpers.h"

#include "engine/files/File.h"
#include "engine/object/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

CPolygon2D MakePolygon(std::initializer_list<CFPoint> points) {
    CPolygon2D polygon;
    std::vector<CFPoint> list(points);
    polygon.SetPoints(list.data(), list.size());
    return polygon;
}

// A square of the given size with its top-left corner at the origin, listed clockwise on screen and closed.
CPolygon2D MakeBox(float w, float h) {
    return MakePolygon({{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}});
}

std::vector<uint8_t> BlockBytes(const CPolygon2D& polygon) {
    CFile file;
    file.AttachBuf(new CMemFileBuf, FILE_READ | FILE_WRITE);
    EXPECT_TRUE(polygon.WriteBinary(file));
    auto* buf = static_cast<CMemFileBuf*>(file.GetBuf());
    return std::vector<uint8_t>(buf->GetData(), buf->GetData() + buf->GetLength());
}

bool ReadBlock(CPolygon2D& polygon, const std::vector<uint8_t>& bytes) {
    CFile file;
    file.AttachBuf(new CMemFileBuf, FILE_READ | FILE_WRITE);
    if (!bytes.empty())
        file.Write(bytes.data(), bytes.size());
    file.Seek(0);
    return polygon.ReadBinary(file);
}

float SegmentDistance(const CFPoint& p, const CFPoint& a, const CFPoint& b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float l2 = dx * dx + dy * dy;
    float t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0f;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    float ex = a.x + t * dx - p.x;
    float ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// The smallest distance from a vertex of one placed outline to an edge of the other, both ways.
float OutlineGap(const CPolygon2D& a, CFPoint pa, const CPolygon2D& b, CFPoint pb) {
    float best = 1e9f;
    auto pass = [&best](const CPolygon2D& from, CFPoint pf, const CPolygon2D& to, CFPoint pt) {
        for (size_t i = 0; i < from.GetPointCount(); ++i) {
            CFPoint v(from.GetPoint(i).x + pf.x, from.GetPoint(i).y + pf.y);
            for (size_t j = 0; j + 1 < to.GetPointCount(); ++j) {
                CFPoint s(to.GetPoint(j).x + pt.x, to.GetPoint(j).y + pt.y);
                CFPoint e(to.GetPoint(j + 1).x + pt.x, to.GetPoint(j + 1).y + pt.y);
                best = std::fmin(best, SegmentDistance(v, s, e));
            }
        }
    };
    pass(a, pa, b, pb);
    pass(b, pb, a, pa);
    return best;
}

// A convex outline around (0, 0), clockwise on screen and closed.
CPolygon2D RandomConvex(std::mt19937& random) {
    std::uniform_int_distribution<int> corners(3, 8);
    std::uniform_real_distribution<float> radius(8.0f, 30.0f);
    int n = corners(random);
    float r = radius(random);
    std::uniform_real_distribution<float> jitter(0.0f, 6.2831855f / static_cast<float>(n) * 0.5f);
    std::vector<CFPoint> points;
    for (int i = 0; i < n; ++i) {
        float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(n) + jitter(random);
        points.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    points.push_back(points[0]);
    CPolygon2D polygon;
    polygon.SetPoints(points.data(), points.size());
    return polygon;
}

} // namespace

TEST(Polygon2D, BoundsAndCentreFollowEveryEdit) {
    CPolygon2D polygon = MakePolygon({{-1.5f, 2.2f}, {10.2f, 2.2f}, {10.2f, 7.0f}});
    EXPECT_EQ(polygon.GetBounds().left, -2);
    EXPECT_EQ(polygon.GetBounds().top, 2);
    EXPECT_EQ(polygon.GetBounds().right, 11);
    EXPECT_EQ(polygon.GetBounds().bottom, 7);
    EXPECT_NEAR(polygon.GetCentre().x, (-1.5f + 10.2f + 10.2f) / 3, 1e-5);

    // A horizontal line still has a bounds height of 1; a centre x within 0.05 of 0 snaps to 0 (y is kept).
    CPolygon2D line = MakePolygon({{-0.04f, 3.5f}, {0.0f, 3.5f}, {0.02f, 3.5f}});
    EXPECT_EQ(line.GetBounds().bottom - line.GetBounds().top, 1);
    EXPECT_EQ(line.GetCentre().x, 0.0f);
    EXPECT_FLOAT_EQ(line.GetCentre().y, 3.5f);

    // The closing duplicate does not count for the centre.
    CPolygon2D box = MakeBox(10, 4);
    EXPECT_FLOAT_EQ(box.GetCentre().x, 5.0f);
    EXPECT_FLOAT_EQ(box.GetCentre().y, 2.0f);
    CIntRect at = box.GetBoundsAt(CFPoint(100.6f, -3.4f));
    EXPECT_EQ(at.left, 101);
    EXPECT_EQ(at.top, -3);
    EXPECT_EQ(at.right, 111);
}

// Points from a broken file may lie far outside any playfield: the bounds saturate.
TEST(Polygon2D, BoundsOfHugeOrUndefinedPointsSaturate) {
    CPolygon2D huge;
    huge.AppendFromText("111111E11,0, 5,5, -1e30,2");
    EXPECT_EQ(huge.GetBounds().right, 1 << 30);
    EXPECT_EQ(huge.GetBounds().left, -(1 << 30));
}

// A level's path of a million points (9.5 MB on one line) is read in one pass: reading it point by point, each
// point worked the bounds out again over all the points before it, and each number was measured to the end of the
// line. It never finished; now it takes well under a second (a test's time-out would fail it otherwise).
TEST(Polygon2D, AMillionPointsReadInOnePassAsSetPointWouldAddThem) {
    constexpr int kPoints = 1000000;
    std::string text;
    text.reserve(static_cast<size_t>(kPoints) * 12);
    char point[32];
    for (int i = 0; i < kPoints; ++i) {
        // Every tenth point repeats the one before it, which the reading leaves out as SetPoint does.
        const int x = i % 10 == 9 ? (i - 1) % 1000 : i % 1000;
        const int y = i % 10 == 9 ? (i - 1) / 1000 : i / 1000;
        text.append(point,
                    static_cast<size_t>(std::snprintf(point, sizeof point, i > 0 ? ", %d, %d" : "%d, %d", x, y)));
    }
    CPolygon2D polygon;
    polygon.AppendFromText(text.c_str());
    ASSERT_EQ(polygon.GetPointCount(), static_cast<size_t>(kPoints - kPoints / 10));
    EXPECT_EQ(polygon.GetBounds().left, 0);
    EXPECT_EQ(polygon.GetBounds().top, 0);
    EXPECT_EQ(polygon.GetBounds().right, 998); // x = 999 falls on the repeated points
    EXPECT_EQ(polygon.GetBounds().bottom, 999);

    // The same points set one by one give the same polygon.
    CPolygon2D small;
    small.AppendFromText("1, 2, 1, 2, 5, 7, -3, 4.5, -3, 4.5");
    CPolygon2D set;
    for (const CFPoint& point : {CFPoint(1, 2), CFPoint(1, 2), CFPoint(5, 7), CFPoint(-3, 4.5f), CFPoint(-3, 4.5f)})
        set.SetPoint(point.x, point.y, -1);
    ASSERT_EQ(small.GetPointCount(), set.GetPointCount());
    for (size_t i = 0; i < set.GetPointCount(); ++i) {
        EXPECT_EQ(small.GetPoint(i).x, set.GetPoint(i).x);
        EXPECT_EQ(small.GetPoint(i).y, set.GetPoint(i).y);
    }
    EXPECT_EQ(small.GetBounds().left, set.GetBounds().left);
    EXPECT_EQ(small.GetBounds().bottom, set.GetBounds().bottom);
    EXPECT_EQ(small.GetCentre().x, set.GetCentre().x);
    EXPECT_EQ(small.GetCentre().y, set.GetCentre().y);
}

TEST(Polygon2D, EditingKeepsClosedOutlinesClosed) {
    CPolygon2D polygon;
    polygon.SetPoint(0, 0, -1);
    polygon.SetPoint(0, 0, -1); // equal to the last point: not added
    polygon.SetPoint(10, 0, -1);
    polygon.SetPoint(10, 10, 5); // past the end appends
    EXPECT_EQ(polygon.GetPointCount(), 3u);
    polygon.SetPoint(5, -5, 0); // after point 0
    EXPECT_FLOAT_EQ(polygon.GetPoint(1).y, -5.0f);
    EXPECT_FALSE(polygon.IsClosed());
    polygon.Close();
    polygon.Close();
    EXPECT_TRUE(polygon.IsClosed());
    EXPECT_EQ(polygon.GetPointCount(), 5u);

    polygon.MovePoint(0, -1, -1);
    EXPECT_FLOAT_EQ(polygon.GetPoint(4).x, -1.0f);
    polygon.MovePointBy(4, 1, 1);
    EXPECT_FLOAT_EQ(polygon.GetPoint(0).x, 0.0f);
    EXPECT_TRUE(polygon.IsClosed());

    polygon.RemovePoint(0);
    EXPECT_EQ(polygon.GetPointCount(), 4u);
    EXPECT_TRUE(polygon.IsClosed());
    EXPECT_FLOAT_EQ(polygon.GetPoint(0).x, 5.0f);
    polygon.RemovePoint(17);
    EXPECT_EQ(polygon.GetPointCount(), 4u);
}

TEST(Polygon2D, EdgesTurningAndLengths) {
    CPolygon2D box = MakeBox(10, 4);
    ASSERT_EQ(box.GetEdgeCount(), 4u);
    EXPECT_FLOAT_EQ(box.GetEdge(0).m_Normal.y, -1.0f); // the top edge faces up
    EXPECT_FLOAT_EQ(box.GetEdge(1).m_Normal.x, 1.0f);
    EXPECT_NEAR(box.GetTotalTurn(), 6.2831855f, 1e-5);
    EXPECT_EQ(box.GetFlags(), uint32_t(CPolygon2D::kFlagFullPositiveTurn));
    EXPECT_FLOAT_EQ(box.GetLength(0), 28.0f);
    EXPECT_FLOAT_EQ(box.GetLength(2), 14.0f);
    CFPoint along = box.PointAlongSegment(1, 1.0f);
    EXPECT_FLOAT_EQ(along.x, 10.0f);
    EXPECT_FLOAT_EQ(along.y, 1.0f);

    CPolygon2D notch = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}, {0, 0}});
    EXPECT_TRUE(notch.GetFlags() & CPolygon2D::kFlagTurnsBothWays);
    CPolygon2D backwards = MakePolygon({{0, 0}, {0, 4}, {10, 4}, {10, 0}, {0, 0}});
    EXPECT_EQ(backwards.GetFlags(), 0u);

    CPolygon2D zero = MakePolygon({{3, 3}, {3, 3.0f}});
    EXPECT_EQ(zero.GetPointCount(), 2u);
    EXPECT_FLOAT_EQ(zero.GetEdge(0).m_Normal.y, 1.0f);
}

// The length a polygon keeps is the sum of its edges from the last one down, exactly as worked out afresh, for every
// edge count asked in turn, and after every kind of change to its points (most of which keep the edge count, so a
// kept sum keyed by the count alone would be stale).
TEST(Polygon2D, TheKeptLengthIsTheFreshSumFromTheLastEdgeDownAfterEveryChange) {
    auto fresh = [](const CPolygon2D& polygon, int n) {
        const size_t points = polygon.GetPointCount();
        const size_t edges = points >= 2 ? points - 1 : 0;
        EXPECT_EQ(polygon.GetEdgeCount(), edges);
        const size_t count = n <= 0 || static_cast<size_t>(n) > edges ? edges : static_cast<size_t>(n);
        float total = 0.0f;
        for (size_t i = count; i-- > 0;) {
            const CFPoint a = polygon.GetPoint(i);
            const CFPoint b = polygon.GetPoint(i + 1);
            // Each edge's length is the distance between its points.
            EXPECT_NEAR(polygon.GetEdge(i).m_Length, std::hypot(b.x - a.x, b.y - a.y), 1e-3f);
            total += polygon.GetEdge(i).m_Length;
        }
        return total;
    };
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> place(-300.0f, 300.0f);
    auto points = [&](size_t count) {
        std::vector<CFPoint> list(count);
        for (CFPoint& p : list)
            p = CFPoint(place(random), place(random));
        return list;
    };
    auto check = [&](const CPolygon2D& polygon, const std::string& what) {
        const int count = static_cast<int>(polygon.GetPointCount());
        // Each count asked twice in a row (the second answer is the kept one), then the first again.
        for (int n : {0, 1, 2, count - 2, count - 1, count, count + 5, -3, 1}) {
            EXPECT_EQ(polygon.GetLength(n), fresh(polygon, n)) << what << ", first " << n << " edges";
            EXPECT_EQ(polygon.GetLength(n), fresh(polygon, n)) << what << ", first " << n << " edges again";
        }
    };
    for (size_t count : {0u, 1u, 2u, 3u, 17u, 500u}) {
        const std::string size = std::to_string(count) + " points";
        std::vector<CFPoint> list = points(count);
        CPolygon2D polygon;
        polygon.SetPoints(list.data(), list.size());
        check(polygon, size);
        if (count < 2)
            continue;
        polygon.MovePoint(static_cast<int>(count / 2), place(random), place(random));
        check(polygon, size + ", a point moved");
        polygon.MovePointBy(0, 0.5f, -0.25f);
        check(polygon, size + ", the first point moved by a little");
        std::vector<CFPoint> other = points(count);
        polygon.SetPoints(other.data(), other.size());
        check(polygon, size + ", other points of the same count");
        CPolygon2D copied;
        std::vector<CFPoint> third = points(count);
        copied.SetPoints(third.data(), third.size());
        check(copied, size + ", the polygon to copy");
        polygon = copied;
        check(polygon, size + ", assigned another of the same count");
        polygon.SetPoint(place(random), place(random), 0);
        check(polygon, size + ", a point inserted");
        polygon.RemovePoint(1);
        check(polygon, size + ", that point removed");
        polygon.Offset(1.5f);
        check(polygon, size + ", offset");
        polygon.Clear();
        check(polygon, size + ", cleared");
    }
}

TEST(Polygon2D, ContainsPointTable) {
    CPolygon2D box = MakeBox(10, 10);
    CPolygon2D open = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CPolygon2D notch = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}, {0, 0}});
    struct Case {
        const CPolygon2D* polygon;
        float x, y;
        bool inside;
    } cases[] = {
        {&box, 5, 5, true},      {&box, 0.5f, 9.5f, true}, {&box, -1, 5, false}, {&box, 11, 5, false},
        {&box, 5, 10.5f, false}, {&notch, 5, 8, false},    {&notch, 5, 3, true}, {&notch, 1, 8, true},
        {&open, 5, 5, false}, // an open outline is not joined back to its first point
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.polygon->ContainsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
    CPolygon2D single = MakePolygon({{1, 1}});
    EXPECT_FALSE(single.ContainsPoint(1, 1));
}

TEST(Polygon2D, NearnessAndNearestVertex) {
    CPolygon2D box = MakeBox(10, 10);
    float distance = 0;
    float along = 0;
    EXPECT_EQ(box.NearestSegment(CFPoint(4, -2), 3, &distance, -1, &along), 0);
    EXPECT_FLOAT_EQ(distance, 2.0f);
    EXPECT_FLOAT_EQ(along, 4.0f);
    EXPECT_EQ(box.NearestSegment(CFPoint(12, 7), 3, &distance, -1, &along), 1);
    EXPECT_EQ(box.NearestSegment(CFPoint(12, 7), 3, &distance, 1, &along), -1); // only edge 0 searched
    EXPECT_EQ(along, 0.0f);
    EXPECT_EQ(box.NearestSegment(CFPoint(50, 50), 3, &distance, -1, &along), -1);

    EXPECT_TRUE(box.IsNear(5, 5, 1));
    EXPECT_TRUE(box.IsNear(-2, 5, 3));
    EXPECT_FALSE(box.IsNear(-4, 5, 3));

    float squared = 0;
    EXPECT_EQ(box.NearestPoint(CFPoint(9, 9), &squared, -1), 2);
    EXPECT_FLOAT_EQ(squared, 2.0f);
    EXPECT_EQ(box.NearestPoint(CFPoint(-1, -1), &squared, 0), 1); // the closing duplicate of 0 is skipped too
    CPolygon2D empty;
    EXPECT_EQ(empty.NearestPoint(CFPoint(), &squared, -1), -1);
}

TEST(Polygon2D, CircleHelpers) {
    CFPoint normal;
    float distance = 0;
    float along = 0;
    // Beside the face, beyond its start, beyond its end, and outside.
    EXPECT_TRUE(CircleTouchesSegment(CFPoint(0, 0), 10, CFPoint(1, 0), CFPoint(5, 2), 3, &normal, &distance, &along));
    EXPECT_FLOAT_EQ(distance, 2);
    EXPECT_FLOAT_EQ(normal.y, 1);
    EXPECT_TRUE(CircleTouchesSegment(CFPoint(0, 0), 10, CFPoint(1, 0), CFPoint(-1, 1), 3, &normal, &distance, &along));
    EXPECT_FLOAT_EQ(along, 0);
    EXPECT_NEAR(distance, std::sqrt(2.0f), 1e-6);
    EXPECT_TRUE(CircleTouchesSegment(CFPoint(0, 0), 10, CFPoint(1, 0), CFPoint(12, 0), 3, &normal, &distance, &along));
    EXPECT_FLOAT_EQ(along, 10);
    EXPECT_FLOAT_EQ(normal.x, 1);
    EXPECT_FALSE(CircleNearSegment(CFPoint(0, 0), 10, CFPoint(1, 0), CFPoint(5, 4), 3));
    // On the segment itself the normal is the segment's own.
    EXPECT_TRUE(CircleTouchesSegment(CFPoint(0, 0), 10, CFPoint(1, 0), CFPoint(5, 0), 3, &normal, &distance, &along));
    EXPECT_EQ(distance, 0.0f);
    EXPECT_FLOAT_EQ(normal.y, -1.0f);

    EXPECT_FLOAT_EQ(TimeToTouchPoint(CFPoint(1, 0), CFPoint(10, 0), CFPoint(0, 0), 2), 8.0f);
    EXPECT_EQ(TimeToTouchPoint(CFPoint(1, 0), CFPoint(10, 5), CFPoint(0, 0), 2), 0.0f);
}

TEST(Polygon2D, SweptBoundsGrowAlongTheMotion) {
    CPolygon2D box = MakeBox(10, 10);
    CMovementSegment motion;
    motion.SetFromVector(CFPoint(20, -5));
    CIntRect rect = box.GetSweptBoundsAt(CFPoint(0, 0), motion);
    EXPECT_EQ(rect.right, 10 + 21);
    EXPECT_EQ(rect.left, -1);
    EXPECT_EQ(rect.top, -6);
    EXPECT_EQ(rect.bottom, 11);
}

TEST(Polygon2D, SweptBoundsOverlapMatchesTheIntegerRule) {
    // The rule written out plainly; the quick float rejection in front of it must never change the answer.
    auto reference = [](const CPolygon2D& p, CFPoint a, const CPolygon2D& q, CFPoint b, CFPoint d, int margin) {
        auto r = [](float v) { return static_cast<int>(std::lround(v)); };
        const CIntRect& m = p.GetBounds();
        const CIntRect& o = q.GetBounds();
        int left = std::min(m.left + r(std::floor(a.x) - b.x), m.left + r(std::floor(a.x + d.x - b.x))) - margin;
        int top = std::min(m.top + r(std::floor(a.y) - b.y), m.top + r(std::floor(a.y + d.y - b.y))) - margin;
        int right = std::max(m.right + r(std::ceil(a.x - b.x)), m.right + r(std::ceil(a.x + d.x - b.x))) + margin;
        int bottom = std::max(m.bottom + r(std::ceil(a.y - b.y)), m.bottom + r(std::ceil(a.y + d.y - b.y))) + margin;
        return left < o.right && o.left < right && o.top < bottom && top < o.bottom;
    };
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    std::uniform_int_distribution<int> halves(-120, 120);
    for (int round = 0; round < 20000; ++round) {
        CPolygon2D a = RandomConvex(random);
        CPolygon2D b = RandomConvex(random);
        // Half-pixel positions hit the rounding edges often.
        CFPoint pa(halves(random) * 0.5f, halves(random) * 0.5f);
        CFPoint pb(coordinate(random), coordinate(random));
        CMovementSegment motion;
        motion.SetFromVector(CFPoint(halves(random) * 0.25f, halves(random) * 0.25f));
        int margin = round % 3;
        ASSERT_EQ(a.SweptBoundsOverlap(pa, b, pb, motion, margin), reference(a, pa, b, pb, motion.m_Delta, margin))
            << "round " << round;
    }
}

TEST(Polygon2D, CollideBoxIntoWall) {
    CPolygon2D mover = MakeBox(10, 10);
    CPolygon2D wall = MakeBox(10, 100);
    CMovementSegment motion;
    motion.SetFromVector(CFPoint(40, 0));
    CPolygonContact contact;
    ASSERT_TRUE(mover.Collide(CFPoint(0, 20), wall, CFPoint(30, 0), motion, contact));
    // The vertices are circles of radius 1: contact one pixel before the faces meet.
    EXPECT_NEAR(contact.m_Time, 19.0f / 40.0f, 1e-5);
    EXPECT_NEAR(contact.m_Push.x, 19.0f, 1e-4);
    EXPECT_FLOAT_EQ(contact.m_Normal.x, -1.0f);

    // Moving away, or far from it: no contact.
    CPolygonContact none;
    motion.SetFromVector(CFPoint(-40, 0));
    EXPECT_FALSE(mover.Collide(CFPoint(0, 20), wall, CFPoint(30, 0), motion, none));
    EXPECT_FLOAT_EQ(none.m_Time, 1.0f);
    motion.SetFromVector(CFPoint(40, 0));
    EXPECT_FALSE(mover.Collide(CFPoint(0, 200), wall, CFPoint(30, 0), motion, none));

    // A contact only replaces an earlier one.
    CPolygonContact earlier;
    earlier.m_Time = 0.1f;
    EXPECT_FALSE(mover.Collide(CFPoint(0, 20), wall, CFPoint(30, 0), motion, earlier));
    EXPECT_FLOAT_EQ(earlier.m_Time, 0.1f);

    // A mover whose corner meets a smaller obstacle's face is found by the obstacle's vertices traced backwards.
    CPolygon2D peg = MakeBox(2, 2);
    CPolygonContact fromBehind;
    motion.SetFromVector(CFPoint(0, 30));
    ASSERT_TRUE(wall.Collide(CFPoint(0, -120), peg, CFPoint(4, 0), motion, fromBehind));
    EXPECT_NEAR(fromBehind.m_Time, 19.0f / 30.0f, 1e-5);
    EXPECT_FLOAT_EQ(fromBehind.m_Normal.y, -1.0f);
}

TEST(Polygon2D, CollideTimeMatchesBruteForce) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-80.0f, 80.0f);
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        CPolygon2D a = RandomConvex(random);
        CPolygon2D b = RandomConvex(random);
        CFPoint pa(coordinate(random), coordinate(random));
        CFPoint pb(0, 0);
        // Aim roughly at the obstacle, long enough to reach it often.
        CFPoint delta((pb.x - pa.x) * 1.3f + coordinate(random) * 0.2f,
                      (pb.y - pa.y) * 1.3f + coordinate(random) * 0.2f);
        if (OutlineGap(a, pa, b, pb) < 3.0f || a.Intersect(pa, &b, pb))
            continue;
        CMovementSegment motion;
        motion.SetFromVector(delta);
        CPolygonContact contact;
        bool hit = a.Collide(pa, b, pb, motion, contact);

        // The first time the outlines come within one pixel, by sub-steps and then bisection.
        const int steps = 4000;
        float first = -1.0f;
        for (int s = 1; s <= steps; ++s) {
            float t = static_cast<float>(s) / steps;
            if (OutlineGap(a, CFPoint(pa.x + delta.x * t, pa.y + delta.y * t), b, pb) <= 1.0f) {
                float lo = static_cast<float>(s - 1) / steps;
                float hi = t;
                for (int k = 0; k < 30; ++k) {
                    float mid = 0.5f * (lo + hi);
                    if (OutlineGap(a, CFPoint(pa.x + delta.x * mid, pa.y + delta.y * mid), b, pb) <= 1.0f)
                        hi = mid;
                    else
                        lo = mid;
                }
                first = hi;
                break;
            }
        }
        ASSERT_EQ(hit, first >= 0.0f) << "round " << round;
        if (hit) {
            EXPECT_NEAR(contact.m_Time, first, 1e-3) << "round " << round;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

TEST(Polygon2D, IntersectIsSymmetric) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    int overlaps = 0;
    for (int round = 0; round < 2000; ++round) {
        CPolygon2D a = RandomConvex(random);
        CPolygon2D b = RandomConvex(random);
        CFPoint pa(coordinate(random), coordinate(random));
        CFPoint pb(coordinate(random), coordinate(random));
        bool ab = a.Intersect(pa, &b, pb);
        ASSERT_EQ(ab, b.Intersect(pb, &a, pa)) << "round " << round;
        overlaps += ab;
    }
    EXPECT_GT(overlaps, 100);

    CPolygon2D box = MakeBox(10, 10);
    CPolygon2D empty;
    EXPECT_FALSE(box.Intersect(CFPoint(), nullptr, CFPoint()));
    EXPECT_FALSE(box.Intersect(CFPoint(), &empty, CFPoint()));
    // Crossing edges with no vertex inside either: a plus sign.
    CPolygon2D wide = MakeBox(30, 4);
    CPolygon2D tall = MakeBox(4, 30);
    EXPECT_TRUE(wide.Intersect(CFPoint(0, 13), &tall, CFPoint(13, 0)));
    EXPECT_FALSE(wide.Intersect(CFPoint(0, 40), &tall, CFPoint(13, 0)));
}

TEST(Polygon2D, OffsetMovesEdgesOutwards) {
    CPolygon2D box = MakeBox(10, 10);
    box.Offset(2.0f);
    ASSERT_EQ(box.GetPointCount(), 5u);
    EXPECT_TRUE(box.IsClosed());
    EXPECT_NEAR(box.GetPoint(0).x, -2.0f, 1e-5);
    EXPECT_NEAR(box.GetPoint(0).y, -2.0f, 1e-5);
    EXPECT_NEAR(box.GetPoint(2).x, 12.0f, 1e-5);
    EXPECT_NEAR(box.GetPoint(2).y, 12.0f, 1e-5);
}

TEST(Polygon2D, BinaryBlockRoundTripAndRefusals) {
    CPolygon2D polygon = MakePolygon({{1.5f, -2.25f}, {1e6f, 3}, {-7, 0.125f}});
    std::vector<uint8_t> bytes = BlockBytes(polygon);
    ASSERT_EQ(bytes.size(), 12u + 3 * 8);
    EXPECT_EQ(std::memcmp(bytes.data(), "POLY2D\0\7", 8), 0);
    EXPECT_EQ(bytes[8], 3);
    CPolygon2D read;
    ASSERT_TRUE(ReadBlock(read, bytes));
    EXPECT_TRUE(PolygonsEqual(read, polygon));
    EXPECT_EQ(read.GetBounds().right, polygon.GetBounds().right);

    CPolygon2D keep = MakeBox(3, 3);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        size_t truncate;
    } cases[] = {
        {"tag", 0, 'Q', 0},
        {"tag terminator", 6, 'X', 0},
        {"version", 7, 6, 0},
        {"count past the end", 8, 4, 0},
        {"count above the cap", 10, 2, 0},
        {"short points", 0, 'P', 5},
        {"short header", 0, 'P', 30},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = bytes;
        bad[c.at] = c.value;
        if (c.what == std::string("count above the cap")) {
            // 0x00020000 points claimed, with that many bytes really there: still refused by the cap.
            bad.resize(12 + size_t(0x20003) * 8);
        }
        bad.resize(bad.size() - c.truncate);
        EXPECT_FALSE(ReadBlock(keep, bad)) << c.what;
        EXPECT_TRUE(PolygonsEqual(keep, MakeBox(3, 3))) << c.what;
    }
    CPolygon2D empty;
    CPolygon2D emptyRead = MakeBox(1, 1);
    ASSERT_TRUE(ReadBlock(emptyRead, BlockBytes(empty)));
    EXPECT_EQ(emptyRead.GetPointCount(), 0u);
}

namespace {
class CPolygonHolder : public CObject {
public:
    CPolygon2D m_Outline;
};

CPolygon2DProperty MakeProperty(const CPolygon2D* defaultPolygon) {
    return CPolygon2DProperty("Outline", PROPERTY_MEMBER(CPolygonHolder, m_Outline), kPropertyNormal, defaultPolygon);
}
} // namespace

TEST(Polygon2DProperty, TextRoundTripAndParsing) {
    CPolygon2D defaultPolygon = MakeBox(4, 2);
    CPolygon2DProperty property = MakeProperty(&defaultPolygon);
    CPolygonHolder holder;
    property.SetDefault(&holder);
    EXPECT_TRUE(property.IsDefault(&holder));
    CJString text;
    property.FormatValue(&holder, text);
    EXPECT_STREQ(text.GetText(), "0, 0, 4, 0, 4, 2, 0, 2, 0, 0");

    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    for (int round = 0; round < 50; ++round) {
        CPolygonHolder source;
        for (int i = 0; i < 6; ++i)
            source.m_Outline.SetPoint(std::round(coordinate(random) * 4) / 4, std::round(coordinate(random) * 4) / 4,
                                      -1);
        property.FormatValue(&source, text);
        CPolygonHolder copy;
        property.ParseValue(&copy, text, nullptr);
        EXPECT_TRUE(property.IsEqual(&copy, &source, &property)) << text.GetText();
    }

    struct Case {
        const char* text;
        size_t points;
    } cases[] = {
        {"0, 0, 10, 0, 10, 5", 3},
        {"0,0,10,0", 2},
        {"1.5, 2", 1},
        {"", 0},
        {"junk", 0},
        {"1, 2, 3", 1},
        {"1e1, 2", 0},
        {"1, 2, x, 4", 1},
        {"3, 3, 3, 3", 1},
    };
    for (const Case& c : cases) {
        CPolygonHolder target;
        target.m_Outline = MakeBox(9, 9);
        property.ParseValue(&target, CJString(c.text), nullptr);
        EXPECT_EQ(target.m_Outline.GetPointCount(), c.points) << c.text;
    }

    // Without a default the points read are added to those already there.
    CPolygon2DProperty plain = MakeProperty(nullptr);
    CPolygonHolder target;
    target.m_Outline = MakePolygon({{1, 1}});
    plain.ParseValue(&target, CJString("2, 2"), nullptr);
    EXPECT_EQ(target.m_Outline.GetPointCount(), 2u);
    plain.SetDefault(&target);
    EXPECT_EQ(target.m_Outline.GetPointCount(), 0u);
}

TEST(Polygon2DProperty, ArraysAndCopies) {
    CPolygon2DProperty property = MakeProperty(nullptr);
    auto* array = static_cast<CPolygon2D*>(property.AllocateValueArray(3));
    EXPECT_EQ(array[2].GetPointCount(), 0u);
    array[0] = MakeBox(2, 2);
    property.CopyValueBytes(&array[1], &array[0]);
    EXPECT_TRUE(PolygonsEqual(array[1], array[0]));
    property.FreeValueArray(array);

    CPolygonHolder a;
    CPolygonHolder b;
    a.m_Outline = MakeBox(5, 5);
    property.CopyValue(&b, &a, &property);
    EXPECT_TRUE(property.IsEqual(&a, &b, &property));
    b.m_Outline.MovePoint(1, 6, 0);
    EXPECT_FALSE(property.IsEqual(&a, &b, &property));
}

TEST(Polygon2D, IntersectRectClipsEdgeByEdge) {
    CIntRect bounds;
    bounds.Set(0, 0, 100, 50);
    struct Case {
        CIntRect rect;
        bool kept;
        CIntRect expected;
    } cases[] = {
        {{-10, -10, 20, 20}, true, {0, 0, 20, 20}},  {{90, 40, 120, 60}, true, {90, 40, 100, 50}},
        {{10, 60, 20, 70}, false, {10, 60, 20, 70}}, // below: stops at the bottom edge
        {{-30, 10, -5, 20}, false, {0, 10, -5, 20}}, {{10, 10, 10, 20}, false, {10, 10, 10, 20}},
    };
    for (const Case& c : cases) {
        CIntRect rect = c.rect;
        EXPECT_EQ(IntersectRect(bounds, rect), c.kept);
        if (c.kept) {
            EXPECT_EQ(rect.left, c.expected.left);
            EXPECT_EQ(rect.top, c.expected.top);
            EXPECT_EQ(rect.right, c.expected.right);
            EXPECT_EQ(rect.bottom, c.expected.bottom);
        }
    }
}

namespace {

TEST(Polygon2D, PointNumbersStandHalfALineOutAlongEachDrawnEdge) {
    std::unique_ptr<CFontBitmap> font = MakeTestFont();
    font->m_PointSize = 20.0f;
    // A straight path of three points: two edges, numbered 0 and 1 at the points that start them.
    CPolygon2D path;
    path.SetPoint(0, 0, 0);
    path.SetPoint(100, 0, 1);
    path.SetPoint(100, 50, 2);
    CRecordingFrame frame(640, 480);
    path.DrawPointNumbers(&frame, 200.0f, 100.0f, font.get());
    ASSERT_EQ(frame.m_Draws.size(), 2u);
    const CFPoint normal0 = path.GetEdge(0).m_Normal;
    const CFPoint normal1 = path.GetEdge(1).m_Normal;
    // Each number is one glyph of the same width (digits are alike), so the two draws lie apart as their spots do.
    const long x0 = std::lround(200.0f + normal0.x * 10.0f);
    const long x1 = std::lround(300.0f + normal1.x * 10.0f);
    const long y0 = std::lround(100.0f + normal0.y * 10.0f);
    const long y1 = std::lround(100.0f + normal1.y * 10.0f);
    EXPECT_EQ(frame.m_Draws[1].m_X - frame.m_Draws[0].m_X, x1 - x0);
    EXPECT_EQ(frame.m_Draws[1].m_Y - frame.m_Draws[0].m_Y, y1 - y0);
    // Centred: the glyph starts half its width left of its spot (a bitmap glyph's own offset aside).
    const CFrame* glyph = font->GetGlyphFrame('0');
    ASSERT_NE(glyph, nullptr);
    EXPECT_NEAR(frame.m_Draws[0].m_X, x0 - font->GetCharWidth('0') / 2 + glyph->GetOffsetX(), 1);
    // Each number stands on a dark box a little wider than itself, readable over any colour.
    CRecordingFrame white(640, 480);
    white.Fill(CColor(255, 255, 255, 255));
    path.DrawPointNumbers(&white, 200.0f, 100.0f, font.get());
    const int boxTop = static_cast<int>(y0) - font->GetHeightScaled() / 2;
    const int numberLeft = static_cast<int>(x0) - font->GetTextWidth(CJString("0")) / 2;
    EXPECT_EQ(white.GetPixelValue(numberLeft - 1, boxTop + 1) & 0xFFFFFF, 0u) << "left of the number";
    EXPECT_EQ(white.GetPixelValue(numberLeft - 4, boxTop + 1) & 0xFFFFFF, 0xFFFFFFu) << "clear of the box";
    // Leaving out the last edge leaves out its number; no font, or a lone point, numbers nothing.
    CRecordingFrame open(640, 480);
    path.DrawPointNumbers(&open, 200.0f, 100.0f, font.get(), 1);
    EXPECT_EQ(open.m_Draws.size(), 1u);
    path.DrawPointNumbers(&open, 200.0f, 100.0f, nullptr);
    CPolygon2D lone;
    lone.SetPoint(5, 5, 0);
    lone.DrawPointNumbers(&open, 0.0f, 0.0f, font.get());
    EXPECT_EQ(open.m_Draws.size(), 1u);
}

} // namespace
