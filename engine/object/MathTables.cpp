// The math tables are built together on the first call of any table-driven function and kept until exit;
// everything else here is plain single-precision arithmetic.
#include "engine/object/MathTables.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The trig tables hold one entry per step over a full turn, plus one more, so that an angle of
// exactly two pi still has an entry.
constexpr int kTrigSteps = 4000;
// The arc tangent table covers ratios from 0 to 1 in this many steps.
constexpr int kAtanSteps = 1000;
// The pi of the tables is the single-precision pi widened to double.
constexpr double kTablePi = 3.1415927410125732;
constexpr double kTableTwoPi = 6.2831854820251465;

struct MathTables {
    uint8_t sqrtMantissa[256];
    float sine[kTrigSteps + 1];
    float cosine[kTrigSteps + 1];
    float tangent[kTrigSteps + 1];
    float atan[kAtanSteps + 1];

    MathTables() {
        // Entries 0 to 127 cover [1, 2) in steps of 1/128 and entries 128 to 255 cover [2, 4) in
        // steps of 1/64. For example, entry 128 is v = 2, root 1.41421, stored as 53.
        for (int i = 0; i < 256; ++i) {
            double v = i < 128 ? 1.0 + i / 128.0 : 2.0 + (i - 128) / 64.0;
            double root = std::sqrt(v); // in [1, 2), so its fraction times 128 gives the top 7 mantissa bits
            sqrtMantissa[i] = static_cast<uint8_t>((root - 1.0) * 128.0);
        }
        for (int i = 0; i <= kTrigSteps; ++i) {
            // Entry i is the angle i / 4000 of a full turn, rounded to float before the sine is
            // taken; entry 1000 is half pi.
            double x = static_cast<float>(static_cast<double>(i) / kTrigSteps * kTablePi * 2.0);
            sine[i] = static_cast<float>(std::sin(x));
            cosine[i] = static_cast<float>(std::cos(x));
            tangent[i] = static_cast<float>(std::tan(x));
        }
        atan[0] = 0.0f;
        // run is 10000 / i, so entry i holds atan(i / 1000); for example, entry 500 gives
        // atan2(10, 20) = atan(0.5).
        for (int i = 1; i <= kAtanSteps; ++i) {
            double run = static_cast<float>(10.0 / i * kAtanSteps);
            atan[i] = static_cast<float>(std::atan2(10.0, run));
        }
    }
};

// A function-local static is built exactly once, on the first call, even when first calls come
// from several threads.
const MathTables &Tables() {
    static const MathTables tables;
    return tables;
}

// Converts a float already holding a whole number; values outside the 32-bit range (and NaN) give the
// processor's "integer indefinite" value instead of undefined behaviour.
int32_t ToInt(float whole) {
    // The negated test also catches NaN, for which both comparisons are false.
    if (!(whole >= -2147483648.0f && whole < 2147483648.0f)) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(whole);
}

int32_t RoundToInt(float x) {
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return ToInt(std::nearbyint(x));
}

// Floors, so an angle snaps down to the step below it; half pi gives index 1000. NaN and
// out-of-range steps are clamped to the table's ends.
int TrigIndex(float angle) {
    float wrapped = NormalizeAngle(angle);
    float k = std::floor(static_cast<float>(static_cast<double>(wrapped) * kTrigSteps / kTableTwoPi));
    if (!(k >= 0.0f)) {
        return 0;
    }
    return k > kTrigSteps ? kTrigSteps : static_cast<int>(k);
}

// The arc tangent of small over large (small <= large, both positive) from the table.
float AtanLookup(float large, float small) {
    // The ratio lies in [0, 1]; large 4 and small 1 give index 250, that is atan(0.25). The clamp
    // catches rounding past the ends.
    int index = RoundToInt(small / large * kAtanSteps);
    if (index < 0 || index > kAtanSteps) {
        index = index < 0 ? 0 : kAtanSteps;
    }
    return Tables().atan[index];
}

// The shared core of the segment tests: 0 apart, 1 crossing (a / d along p1-p2), 2 nearly parallel.
int IntersectSegments(const CFPoint &p1, const CFPoint &p2, const CFPoint &p3, const CFPoint &p4, float parallelLimit,
                      float &a, float &d) {
    // The bounding boxes are compared first, so segments far apart skip the arithmetic.
    if (std::fmax(p1.x, p2.x) < std::fmin(p3.x, p4.x) || std::fmax(p3.x, p4.x) < std::fmin(p1.x, p2.x) ||
        std::fmax(p1.y, p2.y) < std::fmin(p3.y, p4.y) || std::fmax(p3.y, p4.y) < std::fmin(p1.y, p2.y)) {
        return 0;
    }
    // d is the cross product of the two directions. a and b are the numerators of the crossing's
    // position along p1-p2 and along p3-p4, which must both lie in [0, 1]. This is tested without
    // dividing, by comparing with d on d's sign.
    d = (p3.x - p4.x) * (p2.y - p1.y) - (p2.x - p1.x) * (p3.y - p4.y);
    a = (p3.y - p4.y) * (p1.x - p3.x) - (p3.x - p4.x) * (p1.y - p3.y);
    float b = (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x);
    if (d > 0.0f) {
        if (a < 0.0f || a > d || b < 0.0f || b > d) {
            return 0;
        }
    } else if (a < d || a > 0.0f || b < d || b > 0.0f) {
        return 0;
    }
    // Only segments that pass the range tests can report 2.
    if (std::fabs(d) < parallelLimit) {
        return 2;
    }
    return 1;
}

} // namespace

// -1 gives -1 + 2 pi, about 5.28, and 7 gives 7 - 2 pi, about 0.72. Exactly two pi is kept, not
// turned into 0, and the last clamps catch float rounding.
float NormalizeAngle(float angle) {
    if (angle < 0.0f) {
        angle += (std::floor(-angle / kTwoPi) + 1.0f) * kTwoPi;
    } else if (angle > kTwoPi) {
        angle -= std::floor(angle / kTwoPi) * kTwoPi;
    }
    if (angle < 0.0f) {
        return 0.0f;
    }
    return angle > kTwoPi ? kTwoPi : angle;
}

// Only the top 7 mantissa bits choose the entry, and the result carries just those 7 bits. For x =
// 2, the exponent 128 is even, so the index is 128 and the result is 1.414. For x = 0.5, halfPower
// is -1, giving 0.707.
float FastSqrt(float x) {
    if (x == 0.0f) {
        return 0.0f;
    }
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int exponent = static_cast<int>((bits >> 23) & 0xFF);
    // An odd biased exponent is an even power of two, whose root is taken from the [1, 2) half of the table.
    uint32_t index = ((static_cast<uint32_t>(exponent & 1) ^ 1u) << 7) | ((bits >> 16) & 0x7F);
    // For negative odd powers this rounds toward minus infinity: exponent 126 gives -1, not 0.
    int halfPower = exponent - 127 >= 0 ? (exponent - 127) / 2 : -((128 - exponent) / 2);
    uint32_t resultBits =
        (static_cast<uint32_t>(halfPower + 127) << 23) | (static_cast<uint32_t>(Tables().sqrtMantissa[index]) << 16);
    float result;
    std::memcpy(&result, &resultBits, sizeof result);
    return result;
}

float FastSin(float angle) {
    return Tables().sine[TrigIndex(angle)];
}

float FastCos(float angle) {
    return Tables().cosine[TrigIndex(angle)];
}

// One index serves both tables, so the two values belong to the same snapped angle.
void FastSinCos(float angle, float &sine, float &cosine) {
    int k = TrigIndex(angle);
    sine = Tables().sine[k];
    cosine = Tables().cosine[k];
}

// The axes are handled first so that no lookup divides by zero, and (0, 0) gives pi. Each quadrant
// is split at its diagonal so that the table's ratio stays at most 1; y 3 and x 1 give half pi
// minus atan(1/3).
float FastAtan2(float y, float x) {
    if (y == 0.0f) {
        return x > 0.0f ? 0.0f : kPi;
    }
    if (x == 0.0f) {
        return y > 0.0f ? kHalfPi : -kHalfPi;
    }
    if (x > 0.0f && y > 0.0f) {
        return y < x ? AtanLookup(x, y) : kHalfPi - AtanLookup(y, x);
    }
    if (x > 0.0f) {
        return x > -y ? -AtanLookup(x, -y) : AtanLookup(-y, x) - kHalfPi;
    }
    if (y > 0.0f) {
        return y < -x ? kPi - AtanLookup(-x, y) : AtanLookup(y, -x) + kHalfPi;
    }
    return -y < -x ? AtanLookup(-x, -y) - kPi : -kHalfPi - AtanLookup(-y, -x);
}

// Unlike ToInt, NaN gives 0 and overflow saturates; 3e9 gives the int32 maximum.
int32_t TruncateToIntSaturated(float x) {
    if (std::isnan(x))
        return 0;
    // 2^31 is exact in float; every float below it truncates into range.
    if (x >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

int32_t FloorToInt(float x) {
    return ToInt(FloorFloat(x));
}

// 2.7 rounds to 3, which is above it, so the result is 2; -2.5 rounds to -2, so the result is -3.
float FloorFloat(float x) {
    float r = std::nearbyint(x);
    return r > x ? r - 1.0f : r;
}

int32_t CeilToInt(float x) {
    return ToInt(CeilFloat(x));
}

// 2.5 rounds to the even neighbour 2, which is below it, so the result is 3.
float CeilFloat(float x) {
    float r = std::nearbyint(x);
    return r < x ? r + 1.0f : r;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Moves by at most step and lands on target once it is within reach: 5 toward 10 by 2 gives 7.
float MoveTowards(float value, float target, float step) {
    if (target < value - step) {
        return value - step;
    }
    if (target > value + step) {
        return value + step;
    }
    return target;
}

// A sine ramp runs on [0, in], a straight line in the middle, and a sine ramp on [out, 1]. g and h
// scale the ramps so that their slope is 1 where they meet the line. Dividing by total maps t = 0
// to 0 and t = 1 to 1.
float EaseInOut(float t, float in, float out) {
    float g = in * 2.0f / kPi;
    float h = (1.0f - out) * 2.0f / kPi;
    float total = h + g + (out - in);
    float v;
    if (t < in) {
        v = (FastSin(t / in * kPi / 2.0f - kPi / 2.0f) + 1.0f) * g;
    } else if (t > out) {
        v = FastSin((t - out) / (1.0f - out) * kPi / 2.0f) * h + g + (out - in);
    } else {
        v = t + g - in;
    }
    return v / total;
}

float EaseInOutSymmetric(float t, float in) {
    return EaseInOut(t, in, 1.0f - in);
}

int32_t DisplayPercent(float fraction) {
    int32_t percent = RoundToInt(fraction * 100.0f);
    if (fraction > 0.0f && percent < 1) {
        return 1;
    }
    if (fraction < 1.0f && percent > 99) {
        return 99;
    }
    return percent;
}

int32_t DisplayPercentOf(float a, float b) {
    return b == 0.0f ? 0 : DisplayPercent(a / b);
}

// Solves x*x + p*x + q = 0 with q first. For p = -3 and q = 2, d is 0.25, giving roots 2 and 1; a
// d near zero counts as one double root.
int SolveQuadratic(const float coefficients[2], float roots[2]) {
    float q = coefficients[0];
    float p = coefficients[1];
    float d = (p / 2.0f) * (p / 2.0f) - q;
    if (std::fabs(d) < 0.00001f) {
        roots[0] = roots[1] = -p / 2.0f;
        return 1;
    }
    if (d < 0.0f) {
        return 0;
    }
    float root = std::sqrt(d);
    roots[0] = root - p / 2.0f;
    roots[1] = -p / 2.0f - root;
    return 2;
}

// An empty array gives 0.
float MinimumOf(const float *values, size_t count) {
    if (count == 0) {
        return 0.0f;
    }
    float minimum = values[0];
    for (size_t i = 1; i < count; ++i) {
        if (values[i] < minimum) {
            minimum = values[i];
        }
    }
    return minimum;
}

// The point is p1 + (p2 - p1) * a / d and is filled only for a crossing. For example, (0,0)-(2,0)
// against (1,-1)-(1,1) gives d 4 and a 2, so the point is (1, 0).
int SegmentIntersection(const CFPoint &p1, const CFPoint &p2, const CFPoint &p3, const CFPoint &p4, CFPoint *point,
                        bool testOnly) {
    float a = 0.0f;
    float d = 0.0f;
    int result = IntersectSegments(p1, p2, p3, p4, 0.0099999998f, a, d);
    if (result == 1 && !testOnly && point) {
        point->x = p1.x + (p2.x - p1.x) * a / d;
        point->y = p1.y + (p2.y - p1.y) * a / d;
    }
    return result;
}

// t is the crossing's fraction along p1-p2, and a much smaller limit separates near-parallel
// segments.
int SegmentIntersectionParameter(const CFPoint &p1, const CFPoint &p2, const CFPoint &p3, const CFPoint &p4, float *t) {
    float a = 0.0f;
    float d = 0.0f;
    int result = IntersectSegments(p1, p2, p3, p4, 0.0001f, a, d);
    if (result == 1 && t) {
        *t = a / d;
    }
    return result;
}

// Tests the infinite lines, with no range test; a near-parallel pair returns 2 and leaves point
// unchanged, and point must not be null.
int LineIntersection(const CFPoint &p1, const CFPoint &p2, const CFPoint &p3, const CFPoint &p4, CFPoint *point) {
    float d = (p3.x - p4.x) * (p2.y - p1.y) - (p2.x - p1.x) * (p3.y - p4.y);
    if (std::fabs(d) < 0.01f) {
        return 2;
    }
    float a = (p3.y - p4.y) * (p1.x - p3.x) - (p3.x - p4.x) * (p1.y - p3.y);
    point->x = p1.x + (p2.x - p1.x) * a / d;
    point->y = p1.y + (p2.y - p1.y) * a / d;
    return 1;
}

// Numbers 0 and 1 have y below the origin's (left, then right), and 2 and 3 the rest (right, then
// left), so the numbers run around the origin in order.
int PointQuadrant(const CFPoint &origin, float x, float y) {
    bool right = x >= origin.x;
    if (y < origin.y) {
        return right ? 1 : 0;
    }
    return right ? 2 : 3;
}

// Turns the change of quadrant number from a to b into a signed step: ±3 is one step across the
// 3-to-0 wrap, and for ±2 the sign follows which side of x the edge passes at height y.
int AdjustQuadrantDelta(const CFPoint &a, int delta, const CFPoint &b, float x, float y) {
    if (delta == 3) {
        return -1;
    }
    if (delta == -3) {
        return 1;
    }
    if (delta == 2 || delta == -2) {
        // Consecutive vertices two quadrants apart lie on both sides of the origin's height, so b.y != a.y.
        float edgeX = b.y == a.y ? a.x : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < edgeX) {
            return -delta;
        }
    }
    return delta;
}

// Motion.x 2.3 at scale 1 adds ceil(3.3) = 4 to the right and 1 to the left; zero motion takes the
// negative branch.
void ExpandRectAlongMotion(const CFPoint &motion, float scale, CIntRect &rect) {
    if (motion.x > 0.0f) {
        rect.right += CeilToInt(motion.x * scale + 1.0f);
        rect.left -= 1;
    } else {
        rect.left -= CeilToInt(-motion.x * scale + 1.0f);
        rect.right += 1;
    }
    if (motion.y > 0.0f) {
        rect.bottom += CeilToInt(motion.y * scale + 1.0f);
        rect.top -= 1;
    } else {
        rect.top -= CeilToInt(-motion.y * scale + 1.0f);
        rect.bottom += 1;
    }
}

// Points are matched on their rounded coordinates. A miss overwrites the slot at m_Next in ring
// order, so once all kSize slots are full the oldest entry is replaced and its index then names
// the new point.
int PointCache::IndexOf(const CFPoint &point) {
    int32_t x = RoundToInt(point.x);
    int32_t y = RoundToInt(point.y);
    for (int i = 0; i < m_Count; ++i) {
        if (m_X[i] == x && m_Y[i] == y) {
            return i;
        }
    }
    int slot = m_Next;
    m_X[slot] = x;
    m_Y[slot] = y;
    if (m_Count < kSize) {
        ++m_Count;
    }
    m_Next = slot + 1 == kSize ? 0 : slot + 1;
    return slot;
}
