// An integer rectangle {left, top, right, bottom}; right and bottom lie just outside it.
#pragma once

#include <cstdint>

struct CIntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    void Set(int32_t l, int32_t t, int32_t r, int32_t b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetFromSize(int32_t x, int32_t y, int32_t w, int32_t h) { Set(x, y, x + w, y + h); }
    void Inflate(int32_t dx, int32_t dy) { Set(left - dx, top - dy, right + dx, bottom + dy); }
    void Offset(int32_t dx, int32_t dy) { Set(left + dx, top + dy, right + dx, bottom + dy); }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return left >= right || top >= bottom; }
    // left <= x < right and top <= y < bottom.
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Stores the overlap of a and b (either may be this rectangle) and answers whether it is not empty.
    bool Intersect(const CIntRect& a, const CIntRect& b) {
        Set(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
            a.bottom < b.bottom ? a.bottom : b.bottom);
        return left < right && top < bottom;
    }
};
