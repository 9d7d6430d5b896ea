// The level editor's rules that hold without a window: the selection-highlight intensity over time, the snap
// remainder, the merging of named undo checkpoints, the selection's borrowed records and the options file.
#include "engine/files/WritePaths.h"
#include "engine/object/Undo.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/editor/SelectedObjects.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelEditorHighlight, IntensityFollowsDurationAndTimer) {
    struct {
        float m_Duration;
        float m_Timer;
        float m_Expected;
    } const cases[] = {
        {3.0f, -1.0f, 1.0f},  // before the first selection change
        {3.0f, 3.0f, 1.0f},   // full for the first two seconds
        {3.0f, 1.5f, 1.0f},   //
        {3.0f, 0.5f, 0.5f},   // fading through the last second
        {3.0f, 0.0f, 0.0f},   //
        {0.5f, 0.25f, 0.5f},  // a short duration fades over all of it
        {0.5f, 0.5f, 1.0f},   //
        {0.0f, 0.0f, 0.0f},   // never shown
        {-1.0f, -1.0f, 1.0f}, // "Forever"
    };
    for (const auto& c : cases) {
        float timer = c.m_Timer;
        bool toggle = false;
        EXPECT_FLOAT_EQ(ComputeSelectionHighlightIntensity(c.m_Duration, timer, toggle), c.m_Expected)
            << "duration " << c.m_Duration << " timer " << c.m_Timer;
    }
}

TEST(LevelEditorHighlight, TheDKeyTurnsTheHighlightOnAndOff) {
    // Faded out: the toggle shows it fully.
    float timer = 0.0f;
    bool toggle = true;
    EXPECT_FLOAT_EQ(ComputeSelectionHighlightIntensity(3.0f, timer, toggle), 1.0f);
    EXPECT_TRUE(toggle);
    // Still showing: the toggle ends it at once and clears itself.
    timer = 2.0f;
    toggle = true;
    EXPECT_FLOAT_EQ(ComputeSelectionHighlightIntensity(3.0f, timer, toggle), 0.0f);
    EXPECT_FALSE(toggle);
    EXPECT_FLOAT_EQ(timer, 0.0f);
    // Shown for ever: the toggle hides it.
    timer = -1.0f;
    toggle = true;
    EXPECT_FLOAT_EQ(ComputeSelectionHighlightIntensity(-1.0f, timer, toggle), 0.0f);
}

TEST(LevelEditorSnap, TheSelectionSticksToAPointAndCatchesUpLater) {
    // A selected brick with a corner at x (y 100) is dragged right towards another brick's corner at (110, 100);
    // each step tests where the corner stands plus what is owed, then moves.
    const std::vector<std::vector<CIntPoint>> others = {{CIntPoint{200, 200}}, {CIntPoint{110, 100}}};
    struct {
        int32_t m_At;
        int32_t m_Delta;
        bool m_Snapped;
        int32_t m_Move;
        int32_t m_Remainder;
    } const steps[] = {
        {100, 7, false, 7, 0},  // 10 away: out of reach, the whole step is taken
        {107, 1, true, 3, -2},  // 3 away: jumps onto the corner, 2 more than asked are owed back
        {110, 2, true, 0, 0},   // the pointer catches up while the corner holds
        {110, 20, true, 0, 20}, // a long step is owed while the corner still holds
        {110, 1, false, 21, 0}, // out of reach: the owed pixels are paid with the step
    };
    CIntPoint remainder;
    for (const auto& step : steps) {
        const CSnapMove move =
            ComputeSnapMove({{CIntPoint{step.m_At, 100}}}, others, CIntPoint{step.m_Delta, 0}, remainder, 6);
        EXPECT_EQ(move.m_Snapped, step.m_Snapped) << "at " << step.m_At;
        EXPECT_EQ(move.m_Move, (CIntPoint{step.m_Move, 0})) << "at " << step.m_At;
        EXPECT_EQ(move.m_Remainder, (CIntPoint{step.m_Remainder, 0})) << "at " << step.m_At;
        remainder = move.m_Remainder;
    }
}

TEST(LevelEditorSnap, NoOtherBrickMovesByTheWholeDelta) {
    const CSnapMove move = ComputeSnapMove({{CIntPoint{5, 5}}}, {}, CIntPoint{-3, 4}, CIntPoint{1, 1}, 6);
    EXPECT_FALSE(move.m_Snapped);
    EXPECT_EQ(move.m_Move, (CIntPoint{-2, 5}));
}

TEST(LevelEditorUndo, CheckpointsOfOneNameMergeUntilTheSelectionChanges) {
    CSelectedObjectInfo object;
    object.SetDefaults();
    object.m_Layer = 6;
    CUndoList undo;
    // A drag over many frames is one step.
    for (int frame = 0; frame < 10; ++frame) {
        undo.AddCheckpoint(&object, CJString("DraggingCheckpoint"));
        object.m_Layer += 1;
        undo.SetReference(&object);
    }
    EXPECT_EQ(undo.GetCheckpointCount(), 1u);
    // The same name after the selection changed starts a second step.
    undo.ForgetName();
    undo.AddCheckpoint(&object, CJString("DraggingCheckpoint"));
    object.m_Layer += 1;
    EXPECT_EQ(undo.GetCheckpointCount(), 2u);
    // Another name is another step; names compare without regard to case.
    undo.AddCheckpoint(&object, CJString("RotateCheckpoint"));
    undo.AddCheckpoint(&object, CJString("rotatecheckpoint"));
    EXPECT_EQ(undo.GetCheckpointCount(), 3u);
    // Undoing the first drag step brings the state before the drag back.
    ASSERT_TRUE(undo.Undo(&object));
    ASSERT_TRUE(undo.Undo(&object));
    ASSERT_TRUE(undo.Undo(&object));
    EXPECT_EQ(object.m_Layer, 6);
    ASSERT_TRUE(undo.Redo(&object));
    EXPECT_EQ(object.m_Layer, 16);
}

TEST(LevelEditorSelection, RecordsLetGoWithoutDeletingTheObjects) {
    CSelectedObjectInfo a;
    CSelectedObjectInfo b;
    CSelectedObjectInfo c;
    {
        CSelectedObjects selection;
        selection.AddObject(kBrickLayer, &a);
        selection.AddObject(kCanvasArtLayer, &b);
        selection.AddObject(kBackgroundLayer, &c);
        selection.RemoveObject(&b);
        ASSERT_EQ(selection.GetCount(), 2);
        EXPECT_EQ(selection.GetObjectAt(0), &a);
        EXPECT_EQ(selection.GetObjectAt(1), &c);
        EXPECT_EQ(selection.GetInfo(1)->m_Layer, kBackgroundLayer);
        EXPECT_FALSE(selection.Contains(&b));
        selection.RemoveObject(&b);
        EXPECT_EQ(selection.GetCount(), 2);
        selection.ClearBorrowed();
        EXPECT_TRUE(selection.IsEmpty());
        selection.AddObject(kBrickLayer, &a);
        // Whatever is still borrowed when the selection goes is let go as well by its owner's clear.
        selection.ClearBorrowed();
    }
    // The objects are still whole (the sanitizers would report a double delete otherwise).
    a.SetDefaults();
    b.SetDefaults();
    c.SetDefaults();
}

TEST(LevelEditorOptionsFile, DefaultsThenRoundTripInTheWritableFolder) {
    CTestFolder folder;
    // The editor font's default names a font of the bundled data.
    if (GetFontList().Find("Plain White 12") < 0)
        GetFontList().AddObject(new CFont, CJString("Plain White 12"));
    RedirectWrites(folder.GetPath().c_str(), folder.GetPath().c_str());
    ResetLevelEditorOptionsForTesting();
    CLevelEditorOptions* options = GetLevelEditorOptions();
    EXPECT_TRUE(options->m_EnableUndo);
    EXPECT_TRUE(options->m_SnapToNearestPoint);
    EXPECT_TRUE(options->m_AddRotateAndScaleHandles);
    EXPECT_FALSE(options->m_ShowGrid);
    EXPECT_EQ(options->m_SnapDistance, 6u);
    EXPECT_EQ(options->m_GridSize, (CIntPoint{40, 40}));
    EXPECT_EQ(options->m_GridOffset, (CIntPoint{10, 10}));
    EXPECT_FLOAT_EQ(options->m_DurationToShowSelection, 3.0f);
    EXPECT_EQ(options->m_ShowMovementOption, CLevelEditorOptions::kAllBrickMovement);

    options->m_ShowGrid = true;
    options->m_GridSize = CIntPoint{25, 30};
    options->m_SnapDistance = 9;
    options->m_DurationToShowSelection = CLevelEditorOptions::kForever;
    options->m_EnableUndo = false;
    options->m_ShowMovementOption = CLevelEditorOptions::kOnlySelectedMovement;
    ASSERT_TRUE(SaveLevelEditorOptions());
    const std::string text = folder.ReadFile("EditorOptions.txt");
    EXPECT_NE(text.find("Forever"), std::string::npos) << text;
    EXPECT_NE(text.find("Only Movement of Selected Bricks"), std::string::npos) << text;

    options->SetDefaults();
    ResetLevelEditorOptionsForTesting();
    options = GetLevelEditorOptions();
    EXPECT_TRUE(options->m_ShowGrid);
    EXPECT_EQ(options->m_GridSize, (CIntPoint{25, 30}));
    EXPECT_EQ(options->m_SnapDistance, 9u);
    EXPECT_FLOAT_EQ(options->m_DurationToShowSelection, -1.0f);
    EXPECT_FALSE(options->m_EnableUndo);
    EXPECT_EQ(options->m_ShowMovementOption, CLevelEditorOptions::kOnlySelectedMovement);

    RedirectWrites(nullptr, nullptr);
    ResetLevelEditorOptionsForTesting();
}

} // namespace
