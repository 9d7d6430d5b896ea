// The level editor's point tools as the palette reaches them: "Ed.Shape" and "Ed.Poly" grey by the selection, make
// their tool the editor's one tool and hand back to the default tool, and a point dragged with either tool is one
// undo step that undo takes back; a style sheet's polygon has undo steps of its own for the editing session, the
// style sheet is saved at its end only when its polygon changed, and a shipped style sheet is the developer's
// only. The tools stay behind the editor's panels.
#include "engine/files/FileListList.h"
#include "engine/object/Property.h"
#include "engine/object/Undo.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JButton.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickToolPalette.h"
#include "game/editor/PolygonEditor.h"
#include "game/editor/RotateAndScaleTool.h"
#include "game/editor/Shape2DEditorTool.h"
#include "game/scenery/DecorationShape.h"
#include "tests/engine/object/TestUndoHooks.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string PolygonText(const CPolygon2D& polygon) {
    CJString text;
    polygon.FormatText(text);
    return text.GetText();
}

// The style sheet a test watches, and its collision polygon as each save found it (nothing is written to disk).
CObject*& WatchedSheet() {
    static CObject* s_Sheet = nullptr;
    return s_Sheet;
}
std::vector<std::string>& SavedPolygons() {
    static std::vector<std::string> s_Saved;
    return s_Saved;
}
// The watched style sheet may be saved (its list may name a file the test does not have).
bool MaySave(CObject* object, bool& result) {
    if (object == nullptr || object != WatchedSheet())
        return false;
    result = true;
    return true;
}
// The watched style sheet's file is one of the bundled data, which a developer copy may change.
bool WatchedSheetFile(const CObject* object, CJString& path) {
    if (object == nullptr || object != WatchedSheet())
        return false;
    path = "Resources/Point Tools Plain.BrickStyleSheet";
    return true;
}
bool DeveloperCopy(const char*) {
    return true;
}
bool RecordSave(CObject* object, bool& result) {
    if (object == nullptr || object != WatchedSheet())
        return false;
    SavedPolygons().push_back(PolygonText(static_cast<CBrickStyleSheet*>(object)->m_CollisionPoly));
    result = true;
    return true;
}

// The hooks above, added once for the test program.
void HookWatchedSheet() {
    static const bool s_Hooked = (AddSaveObjectHook(&RecordSave), AddCheckObjectFileHook(&MaySave),
                                  AddObjectFileNameHook(&WatchedSheetFile), true);
    (void)s_Hooked;
}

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

// The current tool covers the level but stays behind the editor's panels, so that the pointer over a panel
// reaches the panel's controls (their hover and tool tips); a brick under the pointer names itself in a tip.
TEST_F(EditorPointToolsTest, TheToolStaysBehindThePanelsAndABrickNamesItselfInATip) {
    m_Editor->SelectDefaultTool();
    CEditorTool* tool = m_Editor->GetCurrentTool();
    ASSERT_NE(tool, nullptr);
    auto* panel = new CJWindow(m_Editor, "Later Panel");
    m_Editor->AddChild(panel, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    EXPECT_EQ(m_Editor->GetBackChild(), panel);
    m_Editor->Update(0.016f);
    EXPECT_EQ(m_Editor->GetBackChild(), tool);
    m_Editor->ActivateChild(m_Palette);
    EXPECT_EQ(m_Editor->GetFrontChild(), m_Palette);
    EXPECT_EQ(m_Editor->GetBackChild(), tool);

    CBrickNormal brick;
    EXPECT_STREQ(CBrickLayoutEditorWindow::DescribeObjectForToolTip(&brick).GetText(), "");
    brick.m_Name = "Gate";
    EXPECT_STREQ(CBrickLayoutEditorWindow::DescribeObjectForToolTip(&brick).GetText(), "Gate");
}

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

TEST_F(EditorPointToolsTest, AStyleSheetPolygonUndoesWithinTheSessionAndIsSavedAsShown) {
    HookWatchedSheet();
    SetGameFeatureQuery(&DeveloperCopy);
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    if (styles.Find("Point Tools Plain") < 0)
        styles.AddObject(new CBrickStyleSheetNormal, CJString("Point Tools Plain"));
    CBrickNormal brick;
    brick.m_StyleSheetIndex = styles.Find("Point Tools Plain");
    CBrickStyleSheet* sheet = brick.GetStyleSheet();
    ASSERT_NE(sheet, nullptr);
    CPolygon2D square;
    for (const CFPoint& p : {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100)})
        square.SetPoint(p.x, p.y, -1);
    square.Close();
    brick.SetCollisionPolygon(square);
    const std::string original = PolygonText(square);
    WatchedSheet() = sheet;
    SavedPolygons().clear();
    // The editor's list (the round's) must not gain steps that change nothing in the round.
    RecordUndoOf(&m_Shape);

    m_Editor->SelectObject(kBrickLayer, &brick, false);
    Frame();
    m_Palette->GetPolygonSwitch()->Click();
    CEditorTool* tool = m_Editor->GetCurrentTool();
    ASSERT_EQ(tool, m_Editor->GetPolygonEditor());
    EXPECT_FALSE(tool->CanUndoStep(false));

    // A drag in steps, a point inserted and dragged, and a key's scaling seen by the next frame: three steps.
    Drag(tool, CIntPoint{100, 0}, 5);
    EXPECT_EQ(sheet->m_CollisionPoly.GetPoint(1).x, 120.0f);
    const std::string dragged = PolygonText(sheet->m_CollisionPoly);
    Drag(tool, CIntPoint{0, 50}, 2);
    EXPECT_EQ(sheet->m_CollisionPoly.GetPointCount(), 6u);
    const std::string inserted = PolygonText(sheet->m_CollisionPoly);
    EXPECT_TRUE(m_Editor->KeyPressed('='));
    Step();
    EXPECT_NE(PolygonText(sheet->m_CollisionPoly), inserted);
    EXPECT_EQ(m_Undo.GetCheckpointCount(), 0u);

    // Ctrl+Z (a key no window took) takes them back one by one; the tool stays on the brick, and the half-pixel
    // grid copy follows.
    EXPECT_TRUE(m_Editor->HotKeyPressed(kKeyUndo));
    EXPECT_EQ(PolygonText(sheet->m_CollisionPoly), inserted);
    EXPECT_EQ(m_Editor->GetCurrentTool(), tool);
    EXPECT_TRUE(m_Editor->HotKeyPressed(kKeyUndo));
    EXPECT_EQ(PolygonText(sheet->m_CollisionPoly), dragged) << "the inserted point goes with its drag";
    EXPECT_TRUE(m_Editor->HotKeyPressed(kKeyUndo));
    EXPECT_EQ(PolygonText(sheet->m_CollisionPoly), original);
    EXPECT_FLOAT_EQ(sheet->m_GridPolygon.GetPoint(1).x, 100.5f);
    EXPECT_EQ(m_Editor->GetPolygonEditor()->GetPolygon().GetPoint(1).x, 100.0f) << "the tool shows what is kept";
    EXPECT_FALSE(tool->CanUndoStep(false));
    // Ctrl+Y gives the drag again, and a second Ctrl+Z takes it back once more.
    EXPECT_TRUE(m_Editor->HotKeyPressed(25));
    EXPECT_EQ(sheet->m_CollisionPoly.GetPoint(1).x, 120.0f);
    EXPECT_TRUE(m_Editor->HotKeyPressed(kKeyUndo));

    // Switching the tool off with every edit undone leaves the style sheet's file alone: the square is what the
    // file holds already.
    EXPECT_TRUE(SavedPolygons().empty());
    m_Palette->GetPolygonSwitch()->Click();
    EXPECT_TRUE(SavedPolygons().empty()) << "an undone edit wrote the style sheet";
    EXPECT_EQ(PolygonText(sheet->m_CollisionPoly), original);
    // The next session starts without the last one's steps; a drag it keeps is saved as shown when it ends.
    m_Palette->GetPolygonSwitch()->Click();
    ASSERT_EQ(m_Editor->GetCurrentTool(), tool);
    EXPECT_FALSE(tool->CanUndoStep(false));
    EXPECT_FALSE(tool->CanUndoStep(true));
    Drag(tool, CIntPoint{100, 0}, 5);
    // The tool lets the brick go before the brick goes.
    m_Palette->GetPolygonSwitch()->Click();
    ASSERT_EQ(SavedPolygons().size(), 1u);
    EXPECT_EQ(SavedPolygons()[0], dragged);
    m_Editor->ClearSelection();
    WatchedSheet() = nullptr;
    SetGameFeatureQuery(nullptr);
}

// In a copy that players play (with "Credits.txt") a shipped style sheet is not the maker's to change: "Ed.Poly"
// stays greyed for a brick of it.
TEST_F(EditorPointToolsTest, AShippedStyleSheetIsNotOfferedForPolygonEditingInAPlayersCopy) {
    HookWatchedSheet();
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    if (styles.Find("Point Tools Plain") < 0)
        styles.AddObject(new CBrickStyleSheetNormal, CJString("Point Tools Plain"));
    CBrickNormal brick;
    brick.m_StyleSheetIndex = styles.Find("Point Tools Plain");
    WatchedSheet() = brick.GetStyleSheet();
    EXPECT_FALSE(CBrickPolygonEditor::CanEdit(&brick));
    SetGameFeatureQuery(&DeveloperCopy);
    EXPECT_TRUE(CBrickPolygonEditor::CanEdit(&brick));
    SetGameFeatureQuery(nullptr);
    WatchedSheet() = nullptr;
}

} // namespace
