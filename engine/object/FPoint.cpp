// Angle and rotation of float points: the angle uses the standard arc tangent, the rotation the engine's
// sine and cosine tables, as every caller that moves sprites expects.
#include "engine/object/FPoint.h"

#include "engine/object/MathTables.h"

#include <cmath>

float CFPoint::GetAngle() const {
    float angle = std::atan2(y, x);
    if (angle < 0.0f) {
        return angle + kTwoPi;
    }
    return angle >= kTwoPi ? angle - kTwoPi : angle;
}

void CFPoint::Rotate(float angle) {
    float s;
    float c;
    FastSinCos(-angle, s, c);
    float rx = c * x + s * y;
    float ry = c * y - s * x;
    x = rx;
    y = ry;
}
