// CPointEditCommands, what the level editor's two point editors (the polygon tool and the outline editor) share:
// the keys that act alike in both, smart alignment, the rounded centre of a set of points, the marker a point is
// drawn with, the pointers they show and the menu entry that runs one step of an editor.
#pragma once

#include "engine/object/Command.h"
#include "engine/object/FPoint.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class CColor;
class CFrameInterface;
class CSequence;

// The pointers the point editors show: two of the toolkit's standard cursors and three sequences of their own.
enum class CPointCursor {
    kArrow,      // the standard cursor 0: nothing to do here
    kMoving,     // the standard cursor 6: over a point, or dragging points
    kSetXY,      // "Set XY Cursor": a click would close the polygon being drawn
    kAddPoint,   // "Add Point": a click adds a point (drawing, or on an edge)
    kNewPolygon, // "New Polygon": a click starts an outline, or the drop closes one
    kDelete,     // "Delete": the dragged point would merge away
};

// The sequence a pointer is drawn with: the toolkit's standard cursor, or the sequence of the game's list found by
// name (the standard arrow when the data lack it).
CSequence* GetPointCursorSequence(CPointCursor cursor);

class CPointEditCommands {
public:
    // Smart alignment gathers points whose coordinate lies this close to a reference point's.
    static constexpr float kSmartAlignReach = 16.0f;

    virtual ~CPointEditCommands() = default;

    // Moves the selected points (all when none is selected); consecutive moves are one undo step.
    virtual void MovePointsBy(float dx, float dy) = 0;
    // The point after (before) the first selected one becomes the selection.
    virtual void StepPointSelection(bool backwards) = 0;
    virtual void ScalePoints(float factor) = 0;
    virtual void FlipPoints(bool horizontally) = 0;
    virtual void AlignPoints() = 0;

    // The keys both editors read alike: the arrows (1 unit, 10 with Shift), Tab (Shift: backwards), '+' and '='
    // (two to the power 1/4, 2 with Shift), '-' (the reciprocals), H, V and L. False for every other key.
    bool HandleSharedKey(int key, bool shift);
};

// The centre of the bounds of count points, each coordinate rounded to a whole unit; (0, 0) without points.
template <typename PointAt> CFPoint RoundedBoundsCentre(size_t count, PointAt pointAt) {
    if (count == 0)
        return CFPoint();
    const CFPoint first = pointAt(0);
    float left = first.x, right = first.x, top = first.y, bottom = first.y;
    for (size_t i = 1; i < count; ++i) {
        const CFPoint p = pointAt(i);
        left = std::fmin(left, p.x);
        right = std::fmax(right, p.x);
        top = std::fmin(top, p.y);
        bottom = std::fmax(bottom, p.y);
    }
    return CFPoint(std::round((left + right) / 2.0f), std::round((top + bottom) / 2.0f));
}

// Smart alignment of the selected points, in selection order: the other selected points within reach of a
// reference point in x (in y) and the reference itself are averaged, and every selected point within reach takes
// that average; later references see the moved points. getPoint(index) reads a point, setPoint(index, point)
// writes one.
template <typename Index, typename GetPoint, typename SetPoint>
void SmartAlignPoints(const std::vector<Index>& selection, GetPoint getPoint, SetPoint setPoint) {
    const float reach = CPointEditCommands::kSmartAlignReach;
    for (size_t r = 0; r < selection.size(); ++r) {
        const CFPoint reference = getPoint(selection[r]);
        float sumX = reference.x, sumY = reference.y;
        int countX = 0, countY = 0;
        for (size_t o = 0; o < selection.size(); ++o) {
            if (o == r)
                continue;
            const CFPoint other = getPoint(selection[o]);
            if (std::fabs(other.x - reference.x) <= reach) {
                sumX += other.x;
                ++countX;
            }
            if (std::fabs(other.y - reference.y) <= reach) {
                sumY += other.y;
                ++countY;
            }
        }
        if (countX == 0 && countY == 0)
            continue;
        const float meanX = sumX / static_cast<float>(countX + 1);
        const float meanY = sumY / static_cast<float>(countY + 1);
        for (Index index : selection) {
            CFPoint p = getPoint(index);
            if (countX > 0 && std::fabs(p.x - reference.x) <= reach)
                p.x = meanX;
            if (countY > 0 && std::fabs(p.y - reference.y) <= reach)
                p.y = meanY;
            setPoint(index, p);
        }
    }
}

// A point at screen position (x, y): a selected one as a 6-pixel square frame in frameColour, another as a
// 2 x 2 pixel dot in colour.
void DrawPointMarker(CFrameInterface* frame, int x, int y, bool selected, const CColor& colour,
                     const CColor& frameColour);

// A menu entry that runs one step of an editor.
class CPointEditStepCommand : public CCommand {
public:
    explicit CPointEditStepCommand(std::function<void()> step) : m_Step(std::move(step)) {}
    void Execute() override { m_Step(); }
    bool CanExecute() override { return true; }

private:
    std::function<void()> m_Step;
};
