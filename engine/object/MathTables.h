// The engine's numerical helpers: table-driven square root, sine, cosine and arc tangent for code that runs
// many times a frame, rounding to integers, easing curves, segment intersection and the polygon quadrant
// test, and small float helpers. Results are single-precision.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"

#include <cstddef>
#include <cstdint>

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// Wraps an angle in radians into [0, 2 pi] by whole turns.
float NormalizeAngle(float angle);

// About 1 % relative error: the top 7 mantissa bits come from a table. Negative inputs are not supported.
float FastSqrt(float x);
// Table entries at the step at or below the angle, 4000 steps per turn, no interpolation.
float FastSin(float angle);
float FastCos(float angle);
void FastSinCos(float angle, float &sine, float &cosine);
// The arc tangent from a 1001-entry table; (0, 0) gives pi.
float FastAtan2(float y, float x);

// Truncation toward zero that is defined for every float: NaN gives 0, values beyond the 32-bit range saturate.
int32_t TruncateToIntSaturated(float x);

// Rounding to the nearest integer, then one step toward the requested side when it went the wrong way.
int32_t FloorToInt(float x);
float FloorFloat(float x);
int32_t CeilToInt(float x);
float CeilFloat(float x);

float Lerp(float a, float b, float t);
float MoveTowards(float value, float target, float step);
// Maps [0, 1] to [0, 1]: sine-shaped speed-up on [0, in], constant speed to out, sine-shaped slow-down after.
float EaseInOut(float t, float in, float out);
float EaseInOutSymmetric(float t, float in);

// A fraction as a whole percentage that never shows 0 for something nor 100 for less than all.
int32_t DisplayPercent(float fraction);
int32_t DisplayPercentOf(float a, float b);

// Real roots of x^2 + p x + q = 0 for coefficients {q, p}; returns how many (a double root is stored twice).
int SolveQuadratic(const float coefficients[2], float roots[2]);
float MinimumOf(const float *values, size_t count);

// 0: the segments p1-p2 and p3-p4 do not meet; 1: they meet (at point unless testOnly); 2: (nearly) parallel.
int SegmentIntersection(const CFPoint &p1, const CFPoint &p2, const CFPoint &p3, const CFPoint &p4, CFPoint *point,
                        bool testOnly);
// As SegmentIntersection, giving the position along p1-p2 (0 at p1, 1 at p2) instead of the point.
int SegmentIntersectionParameter(const CFPoint &p1, const CFPoint &p2, const CFPoint &p3, const CFPoint &p4, float *t);
// The lines through p1-p2 and p3-p4: 2 when nearly parallel, otherwise 1 and the crossing point.
int LineIntersection(const CFPoint &p1, const CFPoint &p2, const CFPoint &p3, const CFPoint &p4, CFPoint *point);

// Quadrants around origin, counted clockwise on screen from the top left: 0 to 3.
int PointQuadrant(const CFPoint &origin, float x, float y);
// Turns the quadrant change between consecutive polygon vertices a and b into a winding step for (x, y).
int AdjustQuadrantDelta(const CFPoint &a, int delta, const CFPoint &b, float x, float y);

// Grows rect on the side a movement goes to, so that it covers the swept area; 1 pixel on the other side.
void ExpandRectAlongMotion(const CFPoint &motion, float scale, CIntRect &rect);

// Gives recently seen integer points small stable indexes; the oldest entry is replaced when a new point comes.
class PointCache {
public:
    static constexpr int kSize = 200;
    int IndexOf(const CFPoint &point);

private:
    int32_t m_X[kSize] = {};
    int32_t m_Y[kSize] = {};
    int m_Count = 0;
    int m_Next = 0;
};
