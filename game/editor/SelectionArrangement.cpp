// The alignment and even-spacing computations of the level editor's Align menu.
#include "game/editor/SelectionArrangement.h"

#include <numeric>

// Left and top take the smallest coordinate, right and bottom the largest, and the centres the
// rounded mean. On an empty list these give 1e9, -1e9 and 0.
float ComputeAlignValue(EAlignment alignment, const std::vector<CFPoint>& positions) {
    const bool useX = AlignsX(alignment);
    auto coordinate = [useX](const CFPoint& p) { return useX ? p.x : p.y; };
    switch (alignment) {
    case kAlignLeft:
    case kAlignTop: {
        float value = 1e9f;
        for (const CFPoint& p : positions)
            value = std::min(value, coordinate(p));
        return value;
    }
    case kAlignRight:
    case kAlignBottom: {
        float value = -1e9f;
        for (const CFPoint& p : positions)
            value = std::max(value, coordinate(p));
        return value;
    }
    default: {
        if (positions.empty())
            return 0.0f;
        double sum = 0.0;
        for (const CFPoint& p : positions)
            sum += coordinate(p);
        // lround sends halves away from zero. Example: x values 1, 2 and 4 average 2.33, so the
        // result is 2, while a mean of 2.5 gives 3.
        return static_cast<float>(std::lround(sum / static_cast<double>(positions.size())));
    }
    }
}

// Example: (0,0), (10,5) and (3,1) give stepX 5 and stepY 2.5, rising because the rightmost point
// is not lower. Sorted by x, they end at (0,0), (10,5) and (5,3), the last from lround(2.5).
std::vector<CFPoint> ComputeEvenSpacing(const std::vector<CFPoint>& positions) {
    const size_t n = positions.size();
    if (n < 2)
        return positions;
    // The extremes of x keep the y of the brick where each is first found.
    size_t minXAt = 0;
    size_t maxXAt = 0;
    float minY = positions[0].y;
    float maxY = positions[0].y;
    for (size_t i = 1; i < n; ++i) {
        if (positions[i].x < positions[minXAt].x)
            minXAt = i;
        if (positions[i].x > positions[maxXAt].x)
            maxXAt = i;
        minY = std::min(minY, positions[i].y);
        maxY = std::max(maxY, positions[i].y);
    }
    const float minX = positions[minXAt].x;
    const float maxX = positions[maxXAt].x;
    const float steps = static_cast<float>(n - 1);
    const float stepX = (maxX - minX) / steps;
    const float stepY = (maxY - minY) / steps;
    // Equal y at both x extremes counts as rising.
    const bool rising = !(positions[maxXAt].y < positions[minXAt].y);
    const float startY = rising ? minY : maxY;
    const float signedStepY = rising ? stepY : -stepY;

    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // The sort runs along the wider spread, and equal spreads sort by y. stable_sort keeps the
    // given order among equal coordinates.
    const bool byX = (maxY - minY) < (maxX - minX);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return byX ? positions[a].x < positions[b].x : positions[a].y < positions[b].y;
    });
    // Sorting by y runs from the top; a falling diagonal then starts at the largest y, so it is walked reversed.
    if (!byX && !rising)
        std::reverse(order.begin(), order.end());

    std::vector<CFPoint> result(positions);
    for (size_t k = 0; k < n; ++k) {
        const float fk = static_cast<float>(k);
        result[order[k]] = CFPoint(static_cast<float>(std::lround(minX + fk * stepX)),
                                   static_cast<float>(std::lround(startY + fk * signedStepY)));
    }
    return result;
}
