// An integer point or offset {x, y}, as point properties store it.
#pragma once

#include <cstdint>

struct CIntPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const CIntPoint& other) const { return x == other.x && y == other.y; }
};
