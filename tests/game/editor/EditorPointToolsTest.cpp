// The level editor's point tools as the palette reaches them: "Ed.Shape" and "Ed.Poly" grey by the selection, make
// their tool the editor's one tool and hand back to the default tool, and a point dragged with either tool is one
// undo step that undo takes back.
#include "engine/object/Undo.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JButton.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickToolPalette.h"
#include "game/editor/PolygonEditor.h"
#include "game/editor/RotateAndScaleTool.h"
#include "game/editor/Shape2DEditorTool.h"
#include "game/scenery/DecorationShape.h"
#include "tests/engine/object/TestUndoHooks.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

namespace {

class EditorPointToolsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The editor's options name their font by its item name.
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
        m_Editor = new CBrickLayoutEditorWindow(m_Screen);
        m_Screen->AddChild(m_Editor, kPlaceNone);
        m_Palette = m_Editor->GetToolPalette();
        m_Shape.SetDefaults();
        m_Shape.m_Position = CFPoint(100, 100);
        CPolygon2D square;
        for (const CFPoint& p : {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100)})
            square.SetPoint(p.x, p.y, -1);
        square.Close();
        m_Path.SetCollisionPolygon(square);
    }
    void TearDown() override {
        m_Editor->ClearSelection();
        delete m_Editor;
        CTestUndoHooks::Clear();
        ScreenTest::TearDown();
    }

    // One frame of the palette: the switches follow the tools.
    void Frame() { m_Palette->UpdateToolSwitches(); }
    // Checkpoints go to the test's own list for the given object (the editor would name its round).
    void RecordUndoOf(CObject* object) {
        CTestUndoHooks::Install(&m_Undo, object);
        m_Undo.SetReference(object);
    }
    // A press, moves in steps of (4, 2) and a release, as the toolkit hands them to the current tool.
    void Drag(CEditorTool* tool, CIntPoint from, int steps) {
        tool->MouseDown(0, from);
        for (int i = 0; i < steps; ++i) {
            const CIntPoint to{from.x + 4, from.y + 2};
            tool->MouseMove(to, CIntPoint{4, 2}, nullptr);
            from = to;
        }
        tool->MouseUp(0, from);
    }

    CBrickLayoutEditorWindow* m_Editor = nullptr;
    CJBrickToolPalette* m_Palette = nullptr;
    CDecorationShape m_Shape;
    CBrickPathPolygon m_Path;
    CUndoList m_Undo;
};

TEST_F(EditorPointToolsTest, TheSwitchesGreyByTheSelectionAndMakeTheirToolTheOnlyOne) {
    CJCheckBox* shapeSwitch = m_Palette->GetShapeSwitch();
    CJCheckBox* polygonSwitch = m_Palette->GetPolygonSwitch();
    Frame();
    EXPECT_FALSE(shapeSwitch->IsEnabled()) << "nothing selected";
    EXPECT_FALSE(polygonSwitch->IsEnabled());
    EXPECT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetRotateAndScaleTool());

    // The brick first: it is the polygon tool's; the shape behind it is the shape tool's first decoration.
    m_Editor->SelectObject(kBrickLayer, &m_Path, false);
    m_Editor->SelectObject(kBackgroundLayer, &m_Shape, true);
    Frame();
    EXPECT_TRUE(shapeSwitch->IsEnabled());
    EXPECT_TRUE(polygonSwitch->IsEnabled());

    shapeSwitch->Click();
    EXPECT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetShapeEditor());
    EXPECT_EQ(m_Editor->GetShapeEditor()->GetShapeEditor().GetPointCount(), m_Shape.m_Shape.GetPointCount());
    polygonSwitch->Click();
    Frame();
    EXPECT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetPolygonEditor());
    EXPECT_EQ(m_Editor->GetPolygonEditor()->GetBrick(), &m_Path);
    EXPECT_FALSE(shapeSwitch->IsChecked()) << "one tool at a time";
    EXPECT_TRUE(polygonSwitch->IsChecked());
    EXPECT_EQ(m_Editor->GetShapeEditor()->GetShapeEditor().GetHolder(), nullptr) << "the shape tool let go";

    // Unticking goes back to the default tool, which lets the brick go.
    polygonSwitch->Click();
    EXPECT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetRotateAndScaleTool());
    EXPECT_EQ(m_Editor->GetPolygonEditor()->GetBrick(), nullptr);

    // A tool whose object leaves the selection hands over by itself; its switch is unticked on the next frame.
    shapeSwitch->Click();
    ASSERT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetShapeEditor());
    m_Editor->DeselectObject(&m_Shape);
    EXPECT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetRotateAndScaleTool());
    Frame();
    EXPECT_FALSE(shapeSwitch->IsChecked());
    EXPECT_FALSE(shapeSwitch->IsEnabled());

    // Asked for with nothing to edit, a tool is not taken.
    m_Editor->ClearSelection();
    m_Editor->SetTool(m_Editor->GetPolygonEditor());
    EXPECT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetRotateAndScaleTool());
}

TEST_F(EditorPointToolsTest, AShapePointDraggedInStepsIsOneUndoStep) {
    m_Editor->SelectObject(kBackgroundLayer, &m_Shape, false);
    m_Palette->GetShapeSwitch()->Click();
    CEditorTool* tool = m_Editor->GetCurrentTool();
    ASSERT_EQ(tool, m_Editor->GetShapeEditor());
    RecordUndoOf(&m_Shape);
    const CFPoint before = m_Shape.m_Shape.GetPoint(0);
    // The outline's first point, at its decoration's position.
    Drag(tool, CIntPoint{static_cast<int>(100 + before.x), static_cast<int>(100 + before.y)}, 10);
    EXPECT_FLOAT_EQ(m_Shape.m_Shape.GetPoint(0).x, before.x + 40.0f);
    EXPECT_FLOAT_EQ(m_Shape.m_Shape.GetPoint(0).y, before.y + 20.0f);
    EXPECT_EQ(m_Undo.GetCheckpointCount(), 1u) << "ten moves, one step";
    // Undo works on the editor's undo hooks: the editor lets go of the shape first.
    m_Editor->ClearSelection();
    m_Editor->OnSelectionChanged();
    EXPECT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetRotateAndScaleTool());
    ASSERT_TRUE(m_Undo.Undo(&m_Shape));
    EXPECT_FLOAT_EQ(m_Shape.m_Shape.GetPoint(0).x, before.x);
    EXPECT_FLOAT_EQ(m_Shape.m_Shape.GetPoint(0).y, before.y);
}

TEST_F(EditorPointToolsTest, APolygonPointDraggedAndOneInsertedEachUndoAsTheirOwnStep) {
    m_Editor->SelectObject(kBrickLayer, &m_Path, false);
    m_Palette->GetPolygonSwitch()->Click();
    CEditorTool* tool = m_Editor->GetCurrentTool();
    ASSERT_EQ(tool, m_Editor->GetPolygonEditor());
    RecordUndoOf(&m_Path);
    Drag(tool, CIntPoint{100, 0}, 5);
    const CPolygon2D* path = m_Path.GetStyleCollisionPolygon();
    EXPECT_FLOAT_EQ(path->GetPoint(1).x, 120.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(1).y, 10.0f);
    EXPECT_EQ(m_Undo.GetCheckpointCount(), 1u);
    // A press on an edge inserts a point there and drags it: a step of its own, since the selection changed.
    Drag(tool, CIntPoint{0, 50}, 2);
    EXPECT_EQ(path->GetPointCount(), 6u);
    EXPECT_EQ(m_Undo.GetCheckpointCount(), 2u);
    m_Editor->ClearSelection();
    m_Editor->OnSelectionChanged();
    ASSERT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetRotateAndScaleTool());
    ASSERT_TRUE(m_Undo.Undo(&m_Path));
    ASSERT_TRUE(m_Undo.Undo(&m_Path));
    path = m_Path.GetStyleCollisionPolygon();
    EXPECT_FLOAT_EQ(path->GetPoint(1).x, 100.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(1).y, 0.0f);
}

TEST_F(EditorPointToolsTest, KeysReachTheCurrentPointToolBeforeTheEditor) {
    m_Editor->SelectObject(kBackgroundLayer, &m_Shape, false);
    m_Palette->GetShapeSwitch()->Click();
    ASSERT_EQ(m_Editor->GetCurrentTool(), m_Editor->GetShapeEditor());
    const float x = m_Shape.m_Shape.GetPoint(0).x;
    // H flips the outline (the editor's own H would hide the selection).
    EXPECT_TRUE(m_Editor->KeyPressed('h'));
    EXPECT_FLOAT_EQ(m_Shape.m_Shape.GetPoint(0).x, -x);
    EXPECT_TRUE(m_Editor->IsSelected(&m_Shape));
}

} // namespace
