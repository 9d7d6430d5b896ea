// A point or vector of two floats, the engine's basic position type for sprites, shapes and transforms.
#pragma once

struct CFPoint {
    float x = 0.0f;
    float y = 0.0f;

    CFPoint() = default;
    CFPoint(float px, float py) : x(px), y(py) {}

    // The direction of the vector in [0, 2 pi), from the standard arc tangent.
    float GetAngle() const;
    // Turns the vector by the angle (radians, counter-clockwise in mathematical axes) with the table sine and cosine.
    void Rotate(float angle);
    void SetDifference(const CFPoint &a, const CFPoint &b) {
        x = a.x - b.x;
        y = a.y - b.y;
    }
};
