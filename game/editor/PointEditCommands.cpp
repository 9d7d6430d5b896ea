// The keys, the point marker and the pointers that the level editor's polygon tool and outline editor share.
#include "game/editor/PointEditCommands.h"

#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/frames/SequenceList.h"
#include "engine/ui/ScreenWindow.h"

// Returns true when the key was handled, so the caller can pass any other key on; Shift makes
// arrow moves 10 pixels instead of 1.
bool CPointEditCommands::HandleSharedKey(int key, bool shift) {
    const float step = shift ? 10.0f : 1.0f;
    switch (key) {
    case kKeyUp:
        MovePointsBy(0.0f, -step);
        return true;
    case kKeyDown:
        MovePointsBy(0.0f, step);
        return true;
    case kKeyLeft:
        MovePointsBy(-step, 0.0f);
        return true;
    case kKeyRight:
        MovePointsBy(step, 0.0f);
        return true;
    case kKeyTab:
        StepPointSelection(shift);
        return true;
    // Both '+' and '=' scale up, so the unshifted key works without Shift.
    case '+':
    case '=':
        // The plain factors multiply to about 1, so + then - comes back close to the start size;
        // the Shift factors 2 and 0.5 undo each other exactly.
        ScalePoints(shift ? 2.0f : 1.1892071f);
        return true;
    case '-':
        ScalePoints(shift ? 0.5f : 0.8408964f);
        return true;
    case 'H':
    case 'h':
        FlipPoints(true);
        return true;
    case 'V':
    case 'v':
        FlipPoints(false);
        return true;
    case 'L':
    case 'l':
        AlignPoints();
        return true;
    default:
        return false;
    }
}

// A selected point is drawn as an outlined square around it, an unselected one as a filled 2 by 2
// block from (x, y) to (x + 1, y + 1).
void DrawPointMarker(CFrameInterface* frame, int x, int y, bool selected, const CColor& colour,
                     const CColor& frameColour) {
    if (selected) {
        frame->FrameRectCoords(x - 2, y - 2, x + 4, y + 4, frameColour);
        return;
    }
    frame->SetPixel(x, y, colour);
    frame->SetPixel(x + 1, y, colour);
    frame->SetPixel(x, y + 1, colour);
    frame->SetPixel(x + 1, y + 1, colour);
}

// Arrow and Moving use the standard cursors; the others are looked up by name in the sequence
// list, and a missing one falls back to the standard arrow.
CSequence* GetPointCursorSequence(CPointCursor cursor) {
    const char* name = nullptr;
    switch (cursor) {
    case CPointCursor::kArrow:
        return CJWindow::GetStandardCursor(kCursorArrow);
    case CPointCursor::kMoving:
        return CJWindow::GetStandardCursor(kCursorMoving);
    case CPointCursor::kSetXY:
        name = "Set XY Cursor";
        break;
    case CPointCursor::kAddPoint:
        name = "Add Point";
        break;
    case CPointCursor::kNewPolygon:
        name = "New Polygon";
        break;
    case CPointCursor::kDelete:
        name = "Delete";
        break;
    }
    CSequenceList& list = GetSequenceList();
    const int found = name != nullptr ? list.Find(name) : -1;
    CSequence* sequence = found >= 0 ? list.GetAt(found) : nullptr;
    return sequence != nullptr ? sequence : CJWindow::GetStandardCursor(kCursorArrow);
}
