// Tests of the table-driven functions (exact values at the documented points, accuracy against the
// standard library elsewhere) and of the geometry and rounding helpers.
#include "engine/object/MathTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A full turn split into 4000 steps, about 0.00157 radians; the sine and cosine tests allow
// roughly one such step of error.
constexpr float kStep = 6.2831855f / 4000.0f;

TEST(MathTablesTest, FastSqrtExactPoints) {
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
    EXPECT_EQ(FastSqrt(16.0f), 4.0f);
    EXPECT_EQ(FastSqrt(9.0f), 3.0f);
    // The square root of 2 comes out as 181/128 instead of 1.41421…, the nearest value whose
    // fraction has 7 bits.
    EXPECT_EQ(FastSqrt(2.0f), 1.4140625f);
    EXPECT_EQ(FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastSqrt(0.25f), 0.5f);
}

// Input and output mantissas are both cut to 7 bits: at most 0.4 % plus 0.8 %, about 1 % on the whole.
TEST(MathTablesTest, FastSqrtWithinAboutOnePercent) {
    // Multiplying by 1.0137 takes about 2200 geometric steps across thirteen decades, so every
    // mantissa range is visited many times.
    for (float x = 1e-6f; x < 1e7f; x *= 1.0137f) {
        float exact = std::sqrt(x);
        EXPECT_LE(std::fabs(FastSqrt(x) - exact), exact * 0.0118f) << x;
    }
}

TEST(MathTablesTest, FastSinCosWithinOneStep) {
    // The range covers several full turns in both directions, so angle reduction is exercised
    // together with table lookup.
    for (float a = -20.0f; a < 20.0f; a += 0.0123f) {
        float s;
        float c;
        FastSinCos(a, s, c);
        EXPECT_NEAR(FastSin(a), std::sin(a), kStep * 1.01f + 1e-4f) << a;
        EXPECT_NEAR(FastCos(a), std::cos(a), kStep * 1.01f + 1e-4f) << a;
        // The combined call must return exactly the same values as the separate sine and cosine
        // calls.
        EXPECT_EQ(s, FastSin(a));
        EXPECT_EQ(c, FastCos(a));
    }
    EXPECT_EQ(FastCos(0.0f), 1.0f);
    EXPECT_EQ(FastSin(0.0f), 0.0f);
    // A NaN angle still yields a finite result.
    EXPECT_TRUE(std::isfinite(FastSin(NAN)));
}

TEST(MathTablesTest, FastAtan2SpecialCases) {
    EXPECT_FLOAT_EQ(FastAtan2(1.0f, 1.0f), 0.78539819f);
    EXPECT_EQ(FastAtan2(0.0f, -1.0f), kPi);
    // Both (0, -1) and (0, 0) give exactly kPi.
    EXPECT_EQ(FastAtan2(0.0f, 0.0f), kPi);
    EXPECT_EQ(FastAtan2(0.0f, 3.0f), 0.0f);
    EXPECT_EQ(FastAtan2(2.0f, 0.0f), kHalfPi);
    EXPECT_EQ(FastAtan2(-2.0f, 0.0f), -kHalfPi);
}

TEST(MathTablesTest, FastAtan2AllQuadrants) {
    // The sweep stays inside ±3.1, away from the jump at ±π. The three radii check that only the
    // direction matters, and the tolerance is 0.0006 radians.
    for (float a = -3.1f; a < 3.1f; a += 0.01f) {
        for (float r : {0.01f, 1.0f, 500.0f}) {
            float y = r * std::sin(a);
            float x = r * std::cos(a);
            EXPECT_NEAR(FastAtan2(y, x), std::atan2(y, x), 0.0006f) << a << " " << r;
        }
    }
}

TEST(MathTablesTest, NormalizeAngle) {
    const struct {
        float in, out;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {kTwoPi, kTwoPi}, {-1.0f, kTwoPi - 1.0f}, {kTwoPi + 1.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(NormalizeAngle(c.in), c.out, 1e-5f) << c.in;
    }
    for (float a = -100.0f; a < 100.0f; a += 0.37f) {
        float n = NormalizeAngle(a);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, kTwoPi);
    }
}

TEST(MathTablesTest, FloorAndCeil) {
    const struct {
        float x;
        int floor, ceil;
    } cases[] = {{0.0f, 0, 0},    {0.5f, 0, 1},    {1.5f, 1, 2}, {2.5f, 2, 3},    {-0.5f, -1, 0},
                 {-1.5f, -2, -1}, {-2.5f, -3, -2}, {3.0f, 3, 3}, {-3.0f, -3, -3}, {2.9999f, 2, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(FloorToInt(c.x), c.floor) << c.x;
        EXPECT_EQ(CeilToInt(c.x), c.ceil) << c.x;
        EXPECT_EQ(FloorFloat(c.x), static_cast<float>(c.floor)) << c.x;
        EXPECT_EQ(CeilFloat(c.x), static_cast<float>(c.ceil)) << c.x;
    }
    // A value too large for an int, and NaN, both give INT32_MIN.
    EXPECT_EQ(FloorToInt(1e20f), INT32_MIN);
    EXPECT_EQ(FloorToInt(NAN), INT32_MIN);
}

TEST(MathTablesTest, LerpAndMoveTowards) {
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // The step stops at the target: moving from 0 toward 2 by 3 gives 2, not 3.
    EXPECT_EQ(MoveTowards(0.0f, 2.0f, 3.0f), 2.0f);
}

TEST(MathTablesTest, EaseInOut) {
    // The ends are met only within 0.002, while the midpoint is exact.
    EXPECT_NEAR(EaseInOut(0.0f, 0.25f, 0.75f), 0.0f, 0.002f);
    EXPECT_NEAR(EaseInOut(1.0f, 0.25f, 0.75f), 1.0f, 0.002f);
    EXPECT_NEAR(EaseInOut(0.5f, 0.25f, 0.75f), 0.5f, 1e-6f);
    EXPECT_NEAR(EaseInOutSymmetric(0.5f, 0.25f), 0.5f, 1e-6f);
    float previous = -1.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        float v = EaseInOut(t, 0.25f, 0.75f);
        // The curve must not fall by more than 0.002 from one sample to the next.
        EXPECT_GE(v, previous - 0.002f) << t;
        previous = v;
    }
}

TEST(MathTablesTest, DisplayPercent) {
    const struct {
        float fraction;
        int percent;
    } cases[] = {{0.001f, 1}, {0.996f, 99}, {1.0f, 100}, {0.0f, 0}, {0.5f, 50}, {0.994f, 99}, {1.2f, 120}};
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayPercent(c.fraction), c.percent) << c.fraction;
    }
    EXPECT_EQ(DisplayPercentOf(1.0f, 4.0f), 25);
    // A zero total gives 0.
    EXPECT_EQ(DisplayPercentOf(1.0f, 0.0f), 0);
}

TEST(MathTablesTest, SolveQuadratic) {
    float roots[2] = {};
    // The coefficients are {c, b} of x² + bx + c, so {1, -2} is (x - 1)². The single root fills
    // both slots.
    const float single[2] = {1.0f, -2.0f};
    EXPECT_EQ(SolveQuadratic(single, roots), 1);
    EXPECT_EQ(roots[0], 1.0f);
    EXPECT_EQ(roots[1], 1.0f);
    // x² + 2 has no real root.
    const float none[2] = {2.0f, 0.0f};
    EXPECT_EQ(SolveQuadratic(none, roots), 0);
    const float two[2] = {-6.0f, -1.0f}; // x^2 - x - 6 = (x - 3)(x + 2)
    EXPECT_EQ(SolveQuadratic(two, roots), 2);
    // The larger root comes first.
    EXPECT_FLOAT_EQ(roots[0], 3.0f);
    EXPECT_FLOAT_EQ(roots[1], -2.0f);
}

TEST(MathTablesTest, MinimumOf) {
    const float values[] = {3.0f, -1.0f, 2.0f};
    EXPECT_EQ(MinimumOf(values, 3), -1.0f);
    // A count of zero gives 0.
    EXPECT_EQ(MinimumOf(values, 0), 0.0f);
}

TEST(MathTablesTest, SegmentIntersection) {
    const struct {
        CFPoint p1, p2, p3, p4;
        int result;
        CFPoint point;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},   // crossing
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, 1, {1, 1}},   // shared end point
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, 2, {}},       // collinear overlap
        {{0, 0}, {1, 1}, {2, 2}, {3, 0}, 0, {}},       // ranges apart
        {{0, 0}, {2, 2}, {0, 1}, {0.9f, 1.9f}, 0, {}}, // ranges overlap, lines cross outside
        {{0, 0}, {4, 0}, {1, -1}, {1, 3}, 1, {1, 0}},  // perpendicular
    };
    for (const auto& c : cases) {
        CFPoint point{-99, -99};
        EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.p3, c.p4, &point, false), c.result);
        if (c.result == 1) {
            EXPECT_FLOAT_EQ(point.x, c.point.x);
            EXPECT_FLOAT_EQ(point.y, c.point.y);
            CFPoint untouched{-99, -99};
            // With the last argument true, the count is still returned but the point is not
            // written.
            EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.p3, c.p4, &untouched, true), 1);
            EXPECT_EQ(untouched.x, -99.0f);
        }
    }
    float t = -1.0f;
    EXPECT_EQ(SegmentIntersectionParameter({0, 0}, {4, 0}, {1, -1}, {1, 3}, &t), 1);
    // t is measured along the first segment: the crossing at x = 1 on a segment from x = 0 to x =
    // 4 gives 1/4.
    EXPECT_FLOAT_EQ(t, 0.25f);
}

TEST(MathTablesTest, LineIntersection) {
    CFPoint point;
    // Lines are unbounded: the x axis meets the line x = 5 at (5, 0), outside both given spans.
    EXPECT_EQ(LineIntersection({0, 0}, {1, 0}, {5, 1}, {5, 2}, &point), 1);
    EXPECT_FLOAT_EQ(point.x, 5.0f);
    EXPECT_FLOAT_EQ(point.y, 0.0f);
    // Parallel lines give 2.
    EXPECT_EQ(LineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}, &point), 2);
}

TEST(MathTablesTest, QuadrantsAndWinding) {
    CFPoint origin{0, 0};
    EXPECT_EQ(PointQuadrant(origin, -1, -1), 0);
    EXPECT_EQ(PointQuadrant(origin, 0, -1), 1);
    EXPECT_EQ(PointQuadrant(origin, 0, 0), 2);
    EXPECT_EQ(PointQuadrant(origin, -1, 1), 3);
    // A delta of 3 becomes -1 and -3 becomes 1, so a three-quadrant jump counts as one step the
    // other way.
    EXPECT_EQ(AdjustQuadrantDelta({0, 0}, 3, {0, 0}, 0, 0), -1);
    EXPECT_EQ(AdjustQuadrantDelta({0, 0}, -3, {0, 0}, 0, 0), 1);
    EXPECT_EQ(AdjustQuadrantDelta({0, 0}, 1, {0, 0}, 0, 0), 1);
    // Edge from (-1, -1) to (3, 1) crosses height 0 at x = 1.
    EXPECT_EQ(AdjustQuadrantDelta({-1, -1}, 2, {3, 1}, 0, 0), -2);
    EXPECT_EQ(AdjustQuadrantDelta({-1, -1}, 2, {3, 1}, 2, 0), 2);
    EXPECT_EQ(AdjustQuadrantDelta({-1, -1}, -2, {3, 1}, 0, 0), 2);
}

TEST(MathTablesTest, ExpandRectAlongMotion) {
    CIntRect rect;
    rect.Set(10, 10, 20, 20);
    // The motion times 2 is (5, -3). The rectangle extends 5 to the right and 3 at the top, plus 1
    // on every side: right 20 + 5 + 1, top 10 - 3 - 1, left 10 - 1, bottom 20 + 1.
    ExpandRectAlongMotion({2.5f, -1.5f}, 2.0f, rect);
    EXPECT_EQ(rect.left, 9);
    EXPECT_EQ(rect.right, 26);
    EXPECT_EQ(rect.top, 6);
    EXPECT_EQ(rect.bottom, 21);
}

TEST(MathTablesTest, PointCache) {
    PointCache cache;
    EXPECT_EQ(cache.IndexOf({1.2f, 2.0f}), 0);
    EXPECT_EQ(cache.IndexOf({5, 5}), 1);
    // (0.8, 1.9) lies within about 0.41 of the first point, so it reuses slot 0.
    EXPECT_EQ(cache.IndexOf({0.8f, 1.9f}), 0);
    for (int i = 2; i < PointCache::kSize; ++i) {
        EXPECT_EQ(cache.IndexOf({100.0f + i, 0}), i);
    }
    // Once all slots are full, a new point overwrites slot 0.
    EXPECT_EQ(cache.IndexOf({-7, -7}), 0);
    EXPECT_EQ(cache.IndexOf({5, 5}), 1);
    // (5, 5) was just looked up, yet (-8, -8) still replaces slot 1, so slots are overwritten in
    // turn, not by recent use. (-8, -8) lies about 1.41 from (-7, -7), which is too far to share a
    // slot.
    EXPECT_EQ(cache.IndexOf({-8, -8}), 1);
}

TEST(MathTablesTest, PointAngleAndRotation) {
    // Angles lie in [0, 2π), so straight down, (0, -1), gives 3π/2.
    EXPECT_FLOAT_EQ(CFPoint(0, -1).GetAngle(), 4.712389f);
    EXPECT_FLOAT_EQ(CFPoint(1, 0).GetAngle(), 0.0f);
    CFPoint p{1, 0};
    p.Rotate(kHalfPi);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // Small turns turn by what they say, both ways.
    for (float angle : {0.001f, -0.001f, 0.0001f}) {
        CFPoint q{1, 0};
        q.Rotate(angle);
        // A small negative turn reads as just under 2π, so 2π is subtracted before the comparison.
        EXPECT_NEAR(q.GetAngle() > 3.0f ? q.GetAngle() - 2 * 3.14159265f : q.GetAngle(), angle, 1e-6f) << angle;
        EXPECT_NEAR(q.y, std::sin(angle), 1e-7f) << angle;
    }
    CFPoint d;
    d.SetDifference({3, 4}, {1, 1});
    // The difference is the first point minus the second: (3, 4) - (1, 1).
    EXPECT_EQ(d.x, 2.0f);
    EXPECT_EQ(d.y, 3.0f);
}

TEST(MathTablesTest, IntRect) {
    CIntRect r;
    r.SetFromSize(1, 2, 3, 4);
    // The arguments are position then size, so right is 1 + 3 and bottom is 2 + 4.
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 6);
    // Inflate grows each side, by 1 across and 2 down, moving left and top to 0.
    r.Inflate(1, 2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 8);
}

} // namespace
