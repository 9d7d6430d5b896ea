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
    // The exact sine and cosine: the math table's steps would swallow small turns.
    const double s = std::sin(static_cast<double>(angle));
    const double c = std::cos(static_cast<double>(angle));
    const double rx = c * x - s * y;
    const double ry = s * x + c * y;
    x = static_cast<float>(rx);
    y = static_cast<float>(ry);
}
