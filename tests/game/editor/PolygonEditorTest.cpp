// The polygon editor tool: drawing a polygon by clicks, selecting and stepping, dragging and merging, the key
// table's deletes and turns, mirroring, copying whole polygons or selected points through the clipboard, and the
// pointer it shows for what a press or a drop would do. Every change reaches the owner at once.
#include "game/editor/PolygonEditor.h"
#include "engine/app/Keyboard.h"
#include "engine/frames/SequenceList.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/ScreenWindow.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CStoredPolygon : public CPolygon2DHolder {
public:
    const CPolygon2D* GetPolygon() override { return &m_Polygon; }
    void SetPolygon(const CPolygon2D& polygon) override {
        m_Polygon.CopyFrom(polygon);
        ++m_Stores;
    }
    CPolygon2D m_Polygon;
    int m_Stores = 0;
};

class PolygonEditorTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        PlatformEmptyClipboard();
        // Without a level editor the tool edits what its owner hands it.
        m_Editor = new CPolygonEditor(nullptr);
        m_Editor->SetPositionAndSize(0, 0, 800, 600);
        m_Screen->AddChild(m_Editor, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        m_Editor->SetTarget(&m_Owner);
    }
    void TearDown() override {
        PlatformEmptyClipboard();
        GetKeyboard().OnKeyUp(kScanLeftShift);
        GetKeyboard().OnKeyUp(kScanLeftAlt);
        ScreenTest::TearDown();
    }
    void Press(float x, float y) {
        m_Editor->PressLeft(CFPoint(x, y));
        m_Editor->ReleaseLeft();
    }
    // A closed square: four clicks and one near the first point.
    void DrawSquare() {
        for (const CFPoint& p : {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100), CFPoint(2, 3)})
            Press(p.x, p.y);
    }
    std::string Text() {
        CJString text;
        m_Owner.m_Polygon.FormatText(text);
        return text.GetText();
    }

    CStoredPolygon m_Owner;
    CPolygonEditor* m_Editor = nullptr;
};

TEST_F(PolygonEditorTest, ClicksDrawAPolygonClosedNearTheFirstPoint) {
    DrawSquare();
    EXPECT_FALSE(m_Editor->IsDrawing());
    ASSERT_EQ(m_Owner.m_Polygon.GetPointCount(), 5u);
    EXPECT_TRUE(m_Owner.m_Polygon.IsClosed());
    // Delete while drawing abandons the new polygon.
    m_Editor->Key(kKeyDelete);
    EXPECT_EQ(m_Owner.m_Polygon.GetPointCount(), 0u);
    Press(10, 10);
    Press(50, 10);
    EXPECT_TRUE(m_Editor->IsDrawing());
    EXPECT_TRUE(m_Editor->Key(kKeyDelete));
    EXPECT_FALSE(m_Editor->IsDrawing());
    EXPECT_EQ(m_Owner.m_Polygon.GetPointCount(), 0u);
}

TEST_F(PolygonEditorTest, SteppingDraggingMergingAndDeleting) {
    DrawSquare();
    m_Editor->Key(kKeyTab);
    EXPECT_EQ(m_Editor->GetSelection(), std::vector<unsigned>{1}) << "nothing selected: point 1";
    GetKeyboard().OnKeyDown(kScanLeftShift);
    m_Editor->Key(kKeyTab);
    m_Editor->Key(kKeyTab);
    GetKeyboard().OnKeyUp(kScanLeftShift);
    EXPECT_EQ(m_Editor->GetSelection(), std::vector<unsigned>{3}) << "from point 0 back to the last distinct point";

    // Arrow keys move the selection; the owner sees every change.
    const int stores = m_Owner.m_Stores;
    m_Editor->Key(kKeyRight);
    EXPECT_FLOAT_EQ(m_Owner.m_Polygon.GetPoint(3).x, 1.0f);
    EXPECT_GT(m_Owner.m_Stores, stores);

    // A point dragged onto another merges away on release.
    ASSERT_TRUE(m_Editor->PressLeft(CFPoint(100, 100)));
    m_Editor->Drag(CFPoint(100, 2), CFPoint(0, -98));
    m_Editor->ReleaseLeft();
    EXPECT_EQ(m_Owner.m_Polygon.GetPointCount(), 4u);

    // A press on an edge inserts a point there.
    ASSERT_TRUE(m_Editor->PressLeft(CFPoint(50, 1)));
    m_Editor->ReleaseLeft();
    EXPECT_EQ(m_Owner.m_Polygon.GetPointCount(), 5u);
    EXPECT_FALSE(m_Editor->PressLeft(CFPoint(400, 400))) << "a press on nothing is left to the editor";

    // Delete with too few points left empties the polygon.
    m_Editor->SelectAll();
    m_Editor->Key(kKeyDelete);
    EXPECT_EQ(m_Owner.m_Polygon.GetPointCount(), 0u);
}

TEST_F(PolygonEditorTest, TurnsFlipsAndMirrors) {
    DrawSquare();
    const std::string square = Text();
    m_Editor->Key('h');
    m_Editor->Key('h');
    m_Editor->Key('v');
    m_Editor->Key('v');
    EXPECT_EQ(Text(), square);
    m_Editor->Key('4'); // a quarter turn
    GetKeyboard().OnKeyDown(kScanLeftAlt);
    m_Editor->Key('4'); // and back
    GetKeyboard().OnKeyUp(kScanLeftAlt);
    for (size_t i = 0; i < m_Owner.m_Polygon.GetPointCount(); ++i) {
        EXPECT_NEAR(m_Owner.m_Polygon.GetPoint(i).x, i == 1 || i == 2 ? 100.0f : 0.0f, 0.001f);
        EXPECT_NEAR(m_Owner.m_Polygon.GetPoint(i).y, i == 2 || i == 3 ? 100.0f : 0.0f, 0.001f);
    }

    // A half outline left of the axis is mirrored to the right.
    m_Editor->Key(kKeyDelete);
    for (const CFPoint& p : {CFPoint(0, -50), CFPoint(-40, 0), CFPoint(0, 50), CFPoint(30, 0)})
        Press(p.x, p.y);
    m_Editor->PressRight();
    m_Editor->MirrorLeftToRight();
    const CPolygon2D& mirrored = m_Owner.m_Polygon;
    ASSERT_GE(mirrored.GetPointCount(), 6u);
    EXPECT_FLOAT_EQ(mirrored.GetPoint(3).x, 0.0f);
    EXPECT_FLOAT_EQ(mirrored.GetPoint(4).x, 40.0f);
    EXPECT_FLOAT_EQ(mirrored.GetPoint(5).x, 0.0f);
}

TEST_F(PolygonEditorTest, WholePolygonsAndSelectedPointsTravelThroughTheClipboard) {
    DrawSquare();
    const std::string square = Text();
    ASSERT_TRUE(m_Editor->ClipboardCopy(CJWindow::kClipboardPerform));
    ASSERT_TRUE(m_Editor->ClipboardDelete(CJWindow::kClipboardPerform));
    EXPECT_EQ(m_Owner.m_Polygon.GetPointCount(), 0u);
    EXPECT_TRUE(m_Editor->ClipboardPaste(CJWindow::kClipboardQuery));
    ASSERT_TRUE(m_Editor->ClipboardPaste(CJWindow::kClipboardPerform));
    EXPECT_EQ(Text(), square);

    // Two selected points relative to their centre, put onto two other selected points.
    m_Editor->Key(kKeyTab); // point 1
    m_Editor->ClipboardCopy(CJWindow::kClipboardPerform);
    m_Editor->Key(kKeyTab); // point 2
    ASSERT_TRUE(m_Editor->ClipboardPaste(CJWindow::kClipboardPerform));
    EXPECT_EQ(Text(), square) << "one point pasted onto one point at its own place";
    // A point count that does not match changes nothing.
    m_Editor->SelectAll();
    m_Editor->ClipboardPaste(CJWindow::kClipboardPerform);
    EXPECT_EQ(Text(), square);
}

TEST_F(PolygonEditorTest, ThePointerTellsWhatAPressOrADropWouldDo) {
    enum CState { kEmpty, kDrawing, kIdle, kDraggingCorner };
    struct CCase {
        const char* m_What;
        CState m_State;
        CFPoint m_At;
        bool m_Ctrl;
        CPointCursor m_Cursor;
    };
    const CCase cases[] = {
        {"an empty polygon: a click starts drawing", kEmpty, CFPoint(40, 40), false, CPointCursor::kAddPoint},
        {"drawing, near the first point: a click closes", kDrawing, CFPoint(3, 2), false, CPointCursor::kSetXY},
        {"drawing, elsewhere: a click adds a point", kDrawing, CFPoint(60, 60), false, CPointCursor::kAddPoint},
        {"over a point", kIdle, CFPoint(100, 4), false, CPointCursor::kMoving},
        {"over a point with Ctrl (toggles it)", kIdle, CFPoint(100, 4), true, CPointCursor::kMoving},
        {"over an edge: a press inserts a point", kIdle, CFPoint(50, 6), false, CPointCursor::kAddPoint},
        {"over an edge with Ctrl: a press does nothing", kIdle, CFPoint(50, 6), true, CPointCursor::kArrow},
        {"over nothing", kIdle, CFPoint(50, 50), false, CPointCursor::kArrow},
        {"dragging onto another point: the drop merges it", kDraggingCorner, CFPoint(100, 6), false,
         CPointCursor::kDelete},
        {"dragging over nothing", kDraggingCorner, CFPoint(150, 150), false, CPointCursor::kMoving},
    };
    for (const CCase& c : cases) {
        m_Editor->SetTarget(&m_Owner);
        m_Editor->ClipboardDelete(CJWindow::kClipboardPerform);
        if (c.m_State == kDrawing) {
            Press(0, 0);
            Press(100, 0);
        } else if (c.m_State != kEmpty) {
            DrawSquare();
        }
        if (c.m_State == kDraggingCorner)
            ASSERT_TRUE(m_Editor->PressLeft(CFPoint(100, 100)));
        if (c.m_Ctrl)
            GetKeyboard().OnKeyDown(kScanLeftCtrl);
        EXPECT_EQ(m_Editor->ChooseCursor(c.m_At), c.m_Cursor) << c.m_What;
        GetKeyboard().OnKeyUp(kScanLeftCtrl);
        m_Editor->ReleaseLeft();
    }
}

TEST_F(PolygonEditorTest, TheHoveredToolShowsItsOwnPointersFromTheSequenceList) {
    // The toolkit's arrow and moving cursors, and the tool's own sequences in the game's list.
    CSequenceList standard;
    auto* arrow = new CSequence;
    auto* moving = new CSequence;
    standard.AddObject(arrow, CJString("MouseCursor"));
    standard.AddObject(moving, CJString("Moving Cursor"));
    CJWindow::LoadStandardCursor(kCursorArrow, "MouseCursor", &standard);
    CJWindow::LoadStandardCursor(kCursorMoving, "Moving Cursor", &standard);
    CSequenceList& list = GetSequenceList();
    for (const char* name : {"Add Point", "Set XY Cursor", "Delete"})
        if (list.Find(name) < 0)
            list.AddObject(new CSequence, CJString(name));
    CSequence* addPoint = list.GetAt(list.Find("Add Point"));
    EXPECT_EQ(GetPointCursorSequence(CPointCursor::kAddPoint), addPoint);
    EXPECT_EQ(GetPointCursorSequence(CPointCursor::kDelete), list.GetAt(list.Find("Delete")));
    EXPECT_EQ(GetPointCursorSequence(CPointCursor::kMoving), moving);
    if (list.Find("New Polygon") < 0)
        EXPECT_EQ(GetPointCursorSequence(CPointCursor::kNewPolygon), arrow) << "missing from the data: the arrow";

    // The pointer over the empty polygon offers to start one; over a point of the square it offers to move it.
    MoveMouse(300, 300);
    Step();
    EXPECT_EQ(GetMouse().GetCursorSequence(), addPoint);
    DrawSquare();
    MoveMouse(100, 0);
    Step();
    EXPECT_EQ(GetMouse().GetCursorSequence(), moving);
    MoveMouse(300, 300);
    Step();
    EXPECT_EQ(GetMouse().GetCursorSequence(), arrow);
    // The standard cursors go before the list that holds them.
    GetMouse().SetCursorSequence(nullptr, true, false, false);
    CSequenceList none;
    CJWindow::LoadStandardCursor(kCursorArrow, "MouseCursor", &none);
    CJWindow::LoadStandardCursor(kCursorMoving, "Moving Cursor", &none);
}

} // namespace
