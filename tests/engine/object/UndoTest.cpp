// Tests of the undo list: merging of named checkpoints, the cap on their number, undo and redo as exchanges,
// recorded changes against the reference copy, and the hooks through which editors make a list current.
#include "engine/object/Undo.h"
#include "tests/engine/object/ObjectTestClasses.h"
#include "tests/engine/object/TestUndoHooks.h"

#include <gtest/gtest.h>

namespace {

// Makes the list and the object current for the length of a test and clears the hooks afterwards.
class UndoHooksTest : public testing::Test {
protected:
    // The defaults are set before the hooks are installed, so the first checkpoint captures the
    // default state.
    void SetUp() override {
        m_Box.SetDefaults();
        CTestUndoHooks::Install(&m_List, &m_Box);
    }
    // Clearing the hooks ensures no later test sees this fixture's list or box as current.
    void TearDown() override { CTestUndoHooks::Clear(); }
    // An edit as the property editors make it: a named checkpoint, then the change.
    void Edit(const char* checkpoint, int count) {
        AddUndoCheckpoint(checkpoint, "");
        m_Box.m_Count = count;
    }
    int CheckpointCount(size_t index) const {
        // Each checkpoint is a copy of the box, so casting it back shows the count that was
        // stored.
        return static_cast<const CTestBox*>(m_List.GetCheckpoint(index))->m_Count;
    }

    CUndoList m_List;
    CTestBox m_Box;
};

// Three "Move" edits merge into one checkpoint. That checkpoint keeps the defaults that were
// stored before the first edit, so its count is 3 and not 100, 101 or 102.
TEST_F(UndoHooksTest, ConsecutiveCheckpointsWithTheSameNameMerge) {
    for (int i = 0; i < 3; ++i)
        Edit("Move", 100 + i);
    ASSERT_EQ(m_List.GetCheckpointCount(), 1u);
    // The state stored by the first checkpoint is the one kept.
    EXPECT_EQ(CheckpointCount(0), 3);

    // "move" also merges, so names are compared without regard to case. "Resize" starts a new
    // checkpoint.
    AddUndoCheckpoint("move", "");
    EXPECT_EQ(m_List.GetCheckpointCount(), 1u);
    AddUndoCheckpoint("Resize", "");
    EXPECT_EQ(m_List.GetCheckpointCount(), 2u);
}

// Name and detail are joined with no separator. A different detail therefore gives a different
// name, which does not merge.
TEST_F(UndoHooksTest, NameAndDetailMakeOneName) {
    AddUndoCheckpoint("IntPropertyCheckpoint", "Count");
    EXPECT_STREQ(m_List.GetName().GetText(), "IntPropertyCheckpointCount");
    AddUndoCheckpoint("IntPropertyCheckpoint", "Width");
    EXPECT_EQ(m_List.GetCheckpointCount(), 2u);
}

// Two checkpoints with empty names stay separate.
TEST_F(UndoHooksTest, EmptyNamesNeverMerge) {
    m_List.AddCheckpoint(&m_Box, CJString());
    m_List.AddCheckpoint(&m_Box, CJString());
    EXPECT_EQ(m_List.GetCheckpointCount(), 2u);
}

// With no current object, and then with no current list, checkpoint and snapshot requests do
// nothing. The object hook still answers after the list hook is removed.
TEST_F(UndoHooksTest, RequestsWithoutAListOrObjectAreIgnored) {
    CTestUndoHooks::Object() = nullptr;
    AddUndoCheckpoint("Move", "");
    TakeUndoSnapshot();
    CTestUndoHooks::Object() = &m_Box;
    SetUndoListHook(nullptr);
    AddUndoCheckpoint("Move", "");
    TakeUndoSnapshot();
    EXPECT_EQ(m_List.GetCheckpointCount(), 0u);
    EXPECT_EQ(m_List.GetReferenceCopy(), nullptr);
    EXPECT_EQ(GetCurrentUndoList(), nullptr);
    EXPECT_EQ(GetCurrentUndoObject(), &m_Box);
}

// The reference copy is a separate object equal to the box, taken at the time of the snapshot.
TEST_F(UndoHooksTest, SnapshotRenewsTheReferenceCopy) {
    m_Box.m_Width = 55;
    TakeUndoSnapshot();
    ASSERT_NE(m_List.GetReferenceCopy(), nullptr);
    EXPECT_TRUE(m_List.GetReferenceCopy()->IsEqual(m_Box));
    EXPECT_NE(m_List.GetReferenceCopy(), &m_Box);
}

// The counts 0 to 40 are checkpointed. Index 0 holds the newest, 40, and index 39 holds 1, so the
// oldest, 0, was dropped to keep the cap.
TEST_F(UndoHooksTest, AtMostFortyCheckpointsAreKeptAndTheOldestGoes) {
    for (int i = 0; i < 41; ++i) {
        m_Box.m_Count = i;
        m_List.AddCheckpoint(&m_Box, CJString());
    }
    ASSERT_EQ(m_List.GetCheckpointCount(), CUndoList::kMaxCheckpoints);
    EXPECT_EQ(CheckpointCount(0), 40);
    EXPECT_EQ(CheckpointCount(39), 1);
}

// Checkpoints hold 1 and 2, and the box holds 3. The first Undo gives the box 2 and stores 3 in
// that checkpoint for redo. Undo never removes checkpoints, so there are still two at the end.
TEST_F(UndoHooksTest, UndoAndRedoExchangeStates) {
    m_Box.m_Count = 1;
    Edit("Move", 2);
    Edit("Resize", 3);

    EXPECT_FALSE(m_List.CanRedo());
    ASSERT_TRUE(m_List.Undo(&m_Box));
    EXPECT_EQ(m_Box.m_Count, 2);
    EXPECT_EQ(CheckpointCount(0), 3);
    ASSERT_TRUE(m_List.Undo(&m_Box));
    EXPECT_EQ(m_Box.m_Count, 1);
    EXPECT_FALSE(m_List.CanUndo());
    EXPECT_FALSE(m_List.Undo(&m_Box));
    // After an undo, the reference copy matches the box.
    EXPECT_TRUE(m_List.GetReferenceCopy()->IsEqual(m_Box));

    ASSERT_TRUE(m_List.Redo(&m_Box));
    EXPECT_EQ(m_Box.m_Count, 2);
    ASSERT_TRUE(m_List.Redo(&m_Box));
    EXPECT_EQ(m_Box.m_Count, 3);
    EXPECT_FALSE(m_List.Redo(&m_Box));
    EXPECT_EQ(m_List.GetCheckpointCount(), 2u);
}

// Undoing twice from 4 leaves the box at 2. A new checkpoint drops the two undone steps and stores
// 2 above the untouched checkpoint that holds 1.
TEST_F(UndoHooksTest, ANewCheckpointAfterUndoDiscardsTheUndoneSteps) {
    for (int i = 1; i <= 3; ++i) {
        m_Box.m_Count = i;
        m_List.AddCheckpoint(&m_Box, CJString());
    }
    m_Box.m_Count = 4;
    m_List.Undo(&m_Box);
    m_List.Undo(&m_Box);
    ASSERT_EQ(m_Box.m_Count, 2);
    AddUndoCheckpoint("Move", "");
    EXPECT_FALSE(m_List.CanRedo());
    ASSERT_EQ(m_List.GetCheckpointCount(), 2u);
    EXPECT_EQ(CheckpointCount(0), 2);
    EXPECT_EQ(CheckpointCount(1), 1);
}

// After the undo, the box is 1 and the checkpoint holds 2 for redo. The next "Move" does not merge
// with it. It stores 1 as a new step and drops the redo, so undo returns to 1 and redo returns to
// 5.
TEST_F(UndoHooksTest, ACheckpointAfterUndoUnderTheLastNameIsANewStep) {
    m_Box.m_Count = 1;
    Edit("Move", 2);
    ASSERT_TRUE(m_List.Undo(&m_Box));
    Edit("Move", 5);
    // The state that the undo restored is not lost to the edit that follows.
    ASSERT_TRUE(m_List.Undo(&m_Box));
    EXPECT_EQ(m_Box.m_Count, 1);
    EXPECT_FALSE(m_List.CanUndo());
    ASSERT_TRUE(m_List.Redo(&m_Box));
    EXPECT_EQ(m_Box.m_Count, 5);
}

// The first RecordChange only takes the reference copy. A second call with nothing changed adds no
// checkpoint.
TEST_F(UndoHooksTest, RecordChangeStoresTheStateBeforeTheEdit) {
    m_List.RecordChange(&m_Box);
    EXPECT_EQ(m_List.GetCheckpointCount(), 0u);
    ASSERT_NE(m_List.GetReferenceCopy(), nullptr);
    m_List.RecordChange(&m_Box);
    EXPECT_EQ(m_List.GetCheckpointCount(), 0u);

    // Each change stores the previous reference copy as a checkpoint and then renews the copy. The
    // checkpoints hold widths 10 and 20, and undo walks back through 20 and then 10.
    m_Box.m_Width = 20;
    m_List.RecordChange(&m_Box);
    m_Box.m_Width = 30;
    m_List.RecordChange(&m_Box);
    ASSERT_EQ(m_List.GetCheckpointCount(), 2u);
    EXPECT_TRUE(m_List.GetReferenceCopy()->IsEqual(m_Box));
    m_List.Undo(&m_Box);
    EXPECT_EQ(m_Box.m_Width, 20);
    m_List.Undo(&m_Box);
    EXPECT_EQ(m_Box.m_Width, 10);

    // A null object is ignored by both RecordChange and SetReference.
    m_List.RecordChange(nullptr);
    m_List.SetReference(nullptr);
    EXPECT_EQ(m_List.GetCheckpointCount(), 2u);
}

// DeleteCheckpoints also removes a step that was undone, so neither undo nor redo is left.
TEST_F(UndoHooksTest, DeleteCheckpointsEmptiesTheList) {
    m_List.AddCheckpoint(&m_Box, "a");
    m_List.AddCheckpoint(&m_Box, "b");
    m_List.Undo(&m_Box);
    m_List.DeleteCheckpoints();
    EXPECT_EQ(m_List.GetCheckpointCount(), 0u);
    EXPECT_FALSE(m_List.CanUndo());
    EXPECT_FALSE(m_List.CanRedo());
}

} // namespace
