// The level editor's rules that hold without a window: the selection-highlight intensity over time, the snap
// remainder, the merging of named undo checkpoints, the selection's borrowed records and the options file.
#include "engine/files/WritePaths.h"
#include "engine/object/Undo.h"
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
    // One selected brick with a corner at (100, 100); another brick with a corner at (110, 100).
    const std::vector<std::vector<CIntPoint>> own = {{CIntPoint{100, 100}}};
    const std::vector<std::vector<CIntPoint>> others = {{CIntPoint{200, 200}}, {CIntPoint{110, 100}}};
    // Moving 7 to the right lands within 6 of the other corner: the move is 10, 3 is owed back.
    CSnapMove move = ComputeSnapMove(own, others, CIntPoint{7, 0}, CIntPoint{}, 6);
    EXPECT_TRUE(move.m_Snapped);
    EXPECT_EQ(move.m_Move, (CIntPoint{10, 0}));
    EXPECT_EQ(move.m_Remainder, (CIntPoint{-3, 0}));
    // Now at 110: a further 2 keeps it there (the pointer is at 109 + 2 = 111 - within reach).
    const std::vector<std::vector<CIntPoint>> moved = {{CIntPoint{110, 100}}};
    move = ComputeSnapMove(moved, others, CIntPoint{2, 0}, move.m_Remainder, 6);
    EXPECT_TRUE(move.m_Snapped);
    EXPECT_EQ(move.m_Move, (CIntPoint{0, 0}));
    EXPECT_EQ(move.m_Remainder, (CIntPoint{-1, 0}));
    // Far enough away nothing is in reach: the owed pixels are paid with the move and the remainder is empty.
    move = ComputeSnapMove(moved, others, CIntPoint{20, 0}, move.m_Remainder, 6);
    EXPECT_FALSE(move.m_Snapped);
    EXPECT_EQ(move.m_Move, (CIntPoint{19, 0}));
    EXPECT_EQ(move.m_Remainder, (CIntPoint{0, 0}));
}

TEST(LevelEditorSnap, NoOtherBrickMovesByTheWholeDelta) {
    const CSnapMove move = ComputeSnapMove({{CIntPoint{5, 5}}}, {}, CIntPoint{-3, 4}, CIntPoint{1, 1}, 6);
    EXPECT_FALSE(move.m_Snapped);
    EXPECT_EQ(move.m_Move, (CIntPoint{-2, 5}));
}

TEST(LevelEditorUndo, CheckpointsOfOneNameMergeUntilTheSelectionChanges) {
    CLevelEditorOptions object;
    object.SetDefaults();
    CUndoList undo;
    // A drag over many frames is one step.
    for (int frame = 0; frame < 10; ++frame) {
        undo.AddCheckpoint(&object, CJString("DraggingCheckpoint"));
        object.m_SnapDistance += 1;
        undo.SetReference(&object);
    }
    EXPECT_EQ(undo.GetCheckpointCount(), 1u);
    // The same name after the selection changed starts a second step.
    undo.ForgetName();
    undo.AddCheckpoint(&object, CJString("DraggingCheckpoint"));
    object.m_SnapDistance += 1;
    EXPECT_EQ(undo.GetCheckpointCount(), 2u);
    // Another name is another step; names compare without regard to case.
    undo.AddCheckpoint(&object, CJString("RotateCheckpoint"));
    undo.AddCheckpoint(&object, CJString("rotatecheckpoint"));
    EXPECT_EQ(undo.GetCheckpointCount(), 3u);
    // Undoing the first drag step brings the state before the drag back.
    ASSERT_TRUE(undo.Undo(&object));
    ASSERT_TRUE(undo.Undo(&object));
    ASSERT_TRUE(undo.Undo(&object));
    EXPECT_EQ(object.m_SnapDistance, 6u);
    ASSERT_TRUE(undo.Redo(&object));
    EXPECT_EQ(object.m_SnapDistance, 16u);
}

TEST(LevelEditorSelection, RecordsLetGoWithoutDeletingTheObjects) {
    CLevelEditorOptions a;
    CLevelEditorOptions b;
    CLevelEditorOptions c;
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
