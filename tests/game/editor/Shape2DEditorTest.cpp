// The outline editor on a shape decoration: drawing a new outline by clicks, dragging, merging and closing by a
// drop, deleting and stepping points, the curve order, the transforms that must give back the same outline
// (two flips, a full turn), the clipboard that carries outlines and the pointer that tells what a press or a drop
// would do.
#include "game/editor/Shape2DEditor.h"
#include "engine/app/Keyboard.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/platform/Clipboard.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/ScreenWindow.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/Shape2DEditorTool.h"
#include "game/scenery/DecorationShape.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Harvelton::CShape2D;

// One decoration per test, reached through a holder that is handed to the editor. The keyboard is
// global, so Shift and Ctrl are released in TearDown in case a test failed while holding one, and
// the clipboard is emptied so outlines do not pass between tests.
class Shape2DEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The holder must point at the decoration before SetHolder, because the editor reaches the
        // shape through it.
        m_Holder.m_Decoration = &m_Decoration;
        m_Decoration.m_Shape.Clear();
        m_Editor.SetHolder(&m_Holder);
    }
    void TearDown() override {
        GetKeyboard().OnKeyUp(kScanLeftShift);
        GetKeyboard().OnKeyUp(kScanLeftCtrl);
        PlatformEmptyClipboard();
    }

    // A press and a release at the same point with no move between them, so the editor treats it
    // as a click and not as a drag.
    void Click(float x, float y, int button = 0) {
        m_Editor.OnMouseDown(button, CFPoint(x, y));
        m_Editor.OnMouseUp(button, CFPoint(x, y));
    }
    // A square outline closed by a click near its first point.
    void DrawSquare() {
        // The last click at (3, 2) lies about 3.6 from (0, 0), close enough to close the loop. The
        // tests then expect five points, with point 4 as the twin of point 0.
        for (const CFPoint& p : {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100), CFPoint(3, 2)})
            Click(p.x, p.y);
    }
    // The whole outline, its points and its commands, formatted as text, so one string comparison
    // checks all of it.
    std::string Saved() {
        CJString text;
        Harvelton::FormatShape2DText(m_Decoration.m_Shape, text);
        return text.GetText();
    }

    CDecorationShape m_Decoration;
    CDecorationShapeHolder m_Holder;
    CShape2DEditor m_Editor;
};

TEST_F(Shape2DEditorTest, ClicksDrawAnOutlineThatAClickNearTheStartCloses) {
    DrawSquare();
    EXPECT_FALSE(m_Editor.IsCreating());
    ASSERT_EQ(m_Decoration.m_Shape.GetPointCount(), 5);
    EXPECT_TRUE(m_Decoration.m_Shape.IsClosedLoop());

    // Shift held at the right click leaves a new outline open.
    m_Editor.Delete(true);
    // Button 1 ends the drawing. With Shift held, the outline stays open and the right click adds
    // no point, which leaves the three clicked points.
    Click(0, 0);
    Click(50, 0);
    Click(50, 50);
    GetKeyboard().OnKeyDown(kScanLeftShift);
    Click(60, 60, 1);
    GetKeyboard().OnKeyUp(kScanLeftShift);
    EXPECT_FALSE(m_Editor.IsCreating());
    EXPECT_EQ(m_Decoration.m_Shape.GetPointCount(), 3);
    EXPECT_FALSE(m_Decoration.m_Shape.IsClosedLoop());
}

TEST_F(Shape2DEditorTest, DragsMoveAndDropsMergeOrCloseTheOutline) {
    Click(0, 0);
    Click(100, 0);
    Click(100, 100);
    Click(120, 120, 1);
    GetKeyboard().OnKeyDown(kScanLeftShift); // keep it open for the drops below
    m_Editor.Delete(true);
    Click(0, 0);
    Click(100, 0);
    Click(100, 100);
    Click(120, 120, 1);
    GetKeyboard().OnKeyUp(kScanLeftShift);
    // The outline is now open, with its ends at (0, 0) and (100, 100).
    ASSERT_EQ(m_Decoration.m_Shape.GetPointCount(), 3);

    // Dragging the last end onto the first closes the outline.
    ASSERT_TRUE(m_Editor.OnMouseDown(0, CFPoint(100, 100)));
    m_Editor.OnMouseMove(CFPoint(50, 50));
    m_Editor.OnMouseMove(CFPoint(2, 1));
    EXPECT_TRUE(m_Editor.IsSnapTargetFound());
    EXPECT_TRUE(m_Editor.SnapClosesOutline());
    m_Editor.OnMouseUp(0, CFPoint(2, 1));
    EXPECT_TRUE(m_Decoration.m_Shape.IsClosedLoop());

    // Dragging a point onto another merges it away.
    const int before = m_Decoration.m_Shape.GetPointCount();
    // The press is on point (100, 0), and the drop at (1, 1) is on point (0, 0) rather than on an
    // open end, so the drop merges the two points and does not close the outline.
    ASSERT_TRUE(m_Editor.OnMouseDown(0, CFPoint(100, 0)));
    m_Editor.OnMouseMove(CFPoint(1, 1));
    EXPECT_TRUE(m_Editor.IsSnapTargetFound());
    EXPECT_FALSE(m_Editor.SnapClosesOutline());
    m_Editor.OnMouseUp(0, CFPoint(1, 1));
    EXPECT_EQ(m_Decoration.m_Shape.GetPointCount(), before - 1);

    // A press on a segment inserts a point there and drags it.
    m_Editor.SetHolder(&m_Holder);
    m_Editor.Delete(true);
    DrawSquare();
    // (50, 1) is 1 pixel from the edge from (0, 0) to (100, 0). The press inserts point 1 on that
    // edge and starts dragging it, which gives 5 + 1 = 6 points.
    ASSERT_TRUE(m_Editor.OnMouseDown(0, CFPoint(50, 1)));
    EXPECT_EQ(m_Decoration.m_Shape.GetPointCount(), 6);
    m_Editor.OnMouseMove(CFPoint(50, -20));
    m_Editor.OnMouseUp(0, CFPoint(50, -20));
    // The point moves by the pointer's offset and does not jump to the pointer. It was inserted on
    // the edge at y 0, the drag goes from y 1 to y -20, and so the point ends at 0 - 21 = -21.
    EXPECT_FLOAT_EQ(m_Decoration.m_Shape.GetPoint(1).y, -21.0f);
    // A press on nothing is left to the editor window.
    EXPECT_FALSE(m_Editor.OnMouseDown(0, CFPoint(500, 500)));
}

TEST_F(Shape2DEditorTest, ThePointerTellsWhatAPressOrADropWouldDo) {
    // The states the loop builds before each query; kDraggingOpenEnd leaves a press held on an
    // open end.
    enum CState { kEmpty, kCreating, kClosed, kDraggingOpenEnd };
    struct CCase {
        const char* m_What;
        CState m_State;
        CFPoint m_At;
        bool m_Ctrl;
        CPointCursor m_Cursor;
    };
    // The reaches are set by these cases. A point counts as hit 8 pixels away ((108, 0) against
    // (100, 0)). A segment counts as hit 4 pixels away but not 8. Ctrl turns off insertion on a
    // segment.
    const CCase cases[] = {
        {"no outline: a click starts one", kEmpty, CFPoint(40, 40), false, CPointCursor::kNewPolygon},
        {"drawing: a click adds a point", kCreating, CFPoint(60, 60), false, CPointCursor::kAddPoint},
        {"over a point", kClosed, CFPoint(100, 0), false, CPointCursor::kMoving},
        {"within 10 pixels of a point", kClosed, CFPoint(108, 0), false, CPointCursor::kMoving},
        {"near a segment: a press inserts a point", kClosed, CFPoint(50, 4), false, CPointCursor::kAddPoint},
        {"near a segment with Ctrl: a press does nothing", kClosed, CFPoint(50, 4), true, CPointCursor::kArrow},
        {"8 pixels from a segment", kClosed, CFPoint(50, 8), false, CPointCursor::kArrow},
        {"over nothing", kClosed, CFPoint(50, 50), false, CPointCursor::kArrow},
        {"an open end dragged onto the other end: the drop closes", kDraggingOpenEnd, CFPoint(2, 1), false,
         CPointCursor::kNewPolygon},
        {"dragged onto another point: the drop merges it", kDraggingOpenEnd, CFPoint(100, 2), false,
         CPointCursor::kDelete},
        {"dragged over nothing", kDraggingOpenEnd, CFPoint(50, 50), false, CPointCursor::kMoving},
    };
    // Every case first deletes the whole outline and then rebuilds its own state, so the cases are
    // independent of each other.
    for (const CCase& c : cases) {
        m_Editor.SetHolder(&m_Holder);
        m_Editor.Delete(true);
        if (c.m_State == kCreating) {
            Click(0, 0);
        } else if (c.m_State == kClosed) {
            DrawSquare();
        } else if (c.m_State == kDraggingOpenEnd) {
            Click(0, 0);
            Click(100, 0);
            Click(100, 100);
            GetKeyboard().OnKeyDown(kScanLeftShift);
            Click(120, 120, 1);
            GetKeyboard().OnKeyUp(kScanLeftShift);
            // The press is held with no release, so GetCursor reports what a drop at m_At would
            // do.
            ASSERT_TRUE(m_Editor.OnMouseDown(0, CFPoint(100, 100)));
        }
        if (c.m_Ctrl)
            GetKeyboard().OnKeyDown(kScanLeftCtrl);
        EXPECT_EQ(m_Editor.GetCursor(c.m_At), c.m_Cursor) << c.m_What;
        // Ctrl is released for every case, even when it was not pressed, so the next case always
        // starts with it up.
        GetKeyboard().OnKeyUp(kScanLeftCtrl);
    }
}

TEST_F(Shape2DEditorTest, DeletingAndSteppingPoints) {
    DrawSquare(); // points 0..4, the last the twin of point 0
    // Two Tabs step the selection to point 2. The three steps back below go 1, 0, then wrap to 4.
    m_Editor.OnKey(kKeyTab, CFPoint());
    m_Editor.OnKey(kKeyTab, CFPoint());
    ASSERT_EQ(m_Editor.GetSelectedPoints(), std::vector<int>{2});
    m_Editor.SelectPreviousPoint();
    m_Editor.SelectPreviousPoint();
    m_Editor.SelectPreviousPoint();
    EXPECT_EQ(m_Editor.GetSelectedPoints(), std::vector<int>{4}) << "from point 0 back to the last";

    // Deleting point 2 while 3 and 4 are selected leaves the former 3 and 4 selected as 2 and 3.
    m_Editor.OnMouseDown(0, CFPoint(0, 100));
    m_Editor.OnMouseUp(0, CFPoint(0, 100));
    GetKeyboard().OnKeyDown(kScanLeftCtrl);
    m_Editor.OnMouseDown(0, CFPoint(100, 100));
    m_Editor.OnMouseUp(0, CFPoint(100, 100));
    GetKeyboard().OnKeyUp(kScanLeftCtrl);
    ASSERT_EQ(m_Editor.GetSelectedPoints(), (std::vector<int>{3, 2}));
    // Deleting point 1 shifts each selected index above it down by one, so {3, 2} becomes {2, 1}.
    m_Editor.DeletePointAt(1);
    EXPECT_EQ(m_Editor.GetSelectedPoints(), (std::vector<int>{2, 1}));
    // The Delete key removes both selected points, which leaves 4 - 2 = 2, and clears the
    // selection.
    m_Editor.OnKey(kKeyDelete, CFPoint());
    EXPECT_EQ(m_Decoration.m_Shape.GetPointCount(), 2);
    EXPECT_TRUE(m_Editor.GetSelectedPoints().empty());
}

TEST_F(Shape2DEditorTest, CurveOrderRisesAndFallsAtThePointer) {
    DrawSquare();
    ASSERT_TRUE(m_Editor.CanIncreaseCurveOrder(1));
    // Each '.' raises the order of segment 1 at the pointer, from line to quadratic and then to
    // cubic. Cubic is the top, so a third raise is refused.
    m_Editor.OnKey('.', CFPoint(50, 5));
    EXPECT_EQ(m_Decoration.m_Shape.GetCommand(1), Harvelton::kShape2DQuadratic);
    EXPECT_FLOAT_EQ(m_Decoration.m_Shape.GetPoint(1).x, 50.0f) << "the control point starts at the pointer";
    m_Editor.OnKey('.', CFPoint(50, 5));
    EXPECT_EQ(m_Decoration.m_Shape.GetCommand(1), Harvelton::kShape2DCubic);
    EXPECT_FALSE(m_Editor.CanIncreaseCurveOrder(1));
    // Each decrease lowers the order by one step, so two steps bring the cubic back to a line, and
    // a line cannot go lower.
    m_Editor.DecreaseCurveOrder(1);
    m_Editor.DecreaseCurveOrder(1);
    EXPECT_EQ(m_Decoration.m_Shape.GetCommand(1), Harvelton::kShape2DLine);
    EXPECT_FALSE(m_Editor.CanDecreaseCurveOrder(1));
}

TEST_F(Shape2DEditorTest, FlipsTwiceAFullTurnAndSmartAlignKeepOrSettleTheOutline) {
    Click(3, 7);
    Click(91, 13);
    Click(60, 77.5f);
    Click(200, 200, 1);
    // The curve's control point is included, so the round trips below move control points as well
    // as end points.
    m_Editor.IncreaseCurveOrder(1, CFPoint(40, -10));
    const std::string before = Saved();
    // Two 'h' and two 'v' flip each axis twice. The formatted text must match exactly.
    for (int key : {'h', 'h', 'v', 'v'})
        m_Editor.OnKey(key, CFPoint());
    EXPECT_EQ(Saved(), before);
    m_Editor.RotateShape(static_cast<float>(2.0 * 3.14159265358979323846));
    EXPECT_EQ(Saved(), before);
    for (int i = 0; i < 4; ++i)
        m_Editor.OnKey('0', CFPoint()); // four quarter turns
    EXPECT_EQ(Saved(), before);

    // Two points 10 apart across and 30 apart down: both take the mean x, their y stay.
    m_Editor.Delete(true);
    Click(0, 0);
    Click(10, 30);
    Click(0, 60, 1);
    // As in the first part: the outline drawn without Shift is replaced by one whose closing right
    // click has Shift held, which keeps the two points open.
    GetKeyboard().OnKeyDown(kScanLeftShift);
    m_Editor.Delete(true);
    Click(0, 0);
    Click(10, 30);
    Click(99, 99, 1);
    GetKeyboard().OnKeyUp(kScanLeftShift);
    // The points differ by 10 in x and by 30 in y. The larger spread is vertical, so both x become
    // the mean, (0 + 10) / 2 = 5.
    m_Editor.SmartAlign();
    EXPECT_FLOAT_EQ(m_Decoration.m_Shape.GetPoint(0).x, 5.0f);
    EXPECT_FLOAT_EQ(m_Decoration.m_Shape.GetPoint(1).x, 5.0f);
    EXPECT_FLOAT_EQ(m_Decoration.m_Shape.GetPoint(0).y, 0.0f);
    EXPECT_FLOAT_EQ(m_Decoration.m_Shape.GetPoint(1).y, 30.0f);
}

TEST_F(Shape2DEditorTest, BreakOpensAClosedOutlineAtASegment) {
    DrawSquare();
    // (100, 30) and (100, 70) both lie on the right edge. The half of the edge the pointer is in
    // decides which segment is returned.
    EXPECT_EQ(m_Editor.FindBreakSegment(CFPoint(100, 30)), 2);
    EXPECT_EQ(m_Editor.FindBreakSegment(CFPoint(100, 70)), 3) << "past the middle: the next segment";
    m_Editor.BreakShape(2);
    const CShape2D& shape = m_Decoration.m_Shape;
    EXPECT_FALSE(shape.IsClosedLoop());
    ASSERT_EQ(shape.GetPointCount(), 5);
    // The new ends sit on either side of (100, 0), at (104, -2) and (96, 2), so the open outline
    // does not touch itself.
    EXPECT_FLOAT_EQ(shape.GetPoint(0).x, 104.0f);
    EXPECT_FLOAT_EQ(shape.GetPoint(0).y, -2.0f);
    EXPECT_FLOAT_EQ(shape.GetPoint(4).x, 96.0f);
    EXPECT_FLOAT_EQ(shape.GetPoint(4).y, 2.0f);
}

TEST_F(Shape2DEditorTest, OutlinesTravelThroughTheClipboard) {
    DrawSquare();
    ASSERT_TRUE(m_Editor.Copy(true));
    // The paste made with false gives the text that is used as the reference. After everything is
    // deleted, the paste made with true must rebuild that same text.
    EXPECT_TRUE(m_Editor.Paste(false));
    const std::string square = Saved();
    m_Editor.Delete(true);
    EXPECT_EQ(m_Decoration.m_Shape.GetPointCount(), 0);
    ASSERT_TRUE(m_Editor.Paste(true));
    EXPECT_EQ(Saved(), square);
    // Something else on the clipboard is not pasted.
    GetTextClipboard()->SetText(CJString("CLevelEditorOptions\n{\n}\n"));
    EXPECT_FALSE(m_Editor.Paste(false));
    EXPECT_FALSE(m_Editor.Paste(true));
    EXPECT_EQ(Saved(), square);
}

class ShapeToolTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The editor window reads its options, which name the editor's font.
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
    }
};

TEST_F(ShapeToolTest, TheToolFollowsTheSelectedShapeAndItsPointMenuGoesWithIt) {
    // The tool needs a real editor window, so both are placed on the fixture's screen.
    auto* editor = new CBrickLayoutEditorWindow(m_Screen);
    m_Screen->AddChild(editor, kPlaceNone);
    CDecorationShape shape;
    shape.m_Position = CFPoint(100, 100);
    auto* tool = new CDecorationShapeEditor(editor);
    editor->AddChild(tool, kPlaceNone);
    // With nothing selected, Activate fails and StillFitsSelection is not checked.
    EXPECT_FALSE(tool->Activate()) << "nothing selected";
    editor->SelectObject(kBackgroundLayer, &shape, false);
    ASSERT_TRUE(tool->Activate());
    EXPECT_TRUE(tool->StillFitsSelection());
    // Clicks in the tool's window draw the outline in the decoration's own coordinates.
    auto click = [tool](int button, const CIntPoint& at) {
        tool->MouseDown(button, at);
        tool->MouseUp(button, at);
    };
    // The decoration sits at (100, 100), so window point (150, 110) becomes shape point (50, 10),
    // and the x checked below is 150 - 100 = 50.
    click(0, CIntPoint{110, 110});
    click(0, CIntPoint{150, 110});
    EXPECT_EQ(shape.m_Shape.GetPointCount(), 2);
    EXPECT_FLOAT_EQ(shape.m_Shape.GetPoint(1).x, 50.0f);
    click(1, CIntPoint{150, 150}); // finishes the outline
    click(1, CIntPoint{400, 400}); // declined by the outline: the point menu
    // The point menu opens as the front child of the root window.
    EXPECT_NE(tool->GetRootWindow()->GetFrontChild(), nullptr);
    editor->ClearSelection();
    EXPECT_FALSE(tool->StillFitsSelection());
    tool->Deactivate();
    delete tool;
    delete editor;
}

} // namespace
