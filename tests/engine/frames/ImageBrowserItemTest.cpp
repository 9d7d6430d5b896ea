// Sequence browser items (playing position, stepping, recording points) and the sequence's recorded coordinates,
// which travel with its properties.
#include "engine/frames/ImageBrowserItem.h"

#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/object/PObjectProperty.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a sequence with defaults, the given frame rate and `frames` frames, each built with
// AllocateAndBuildRows(2, 2, 32). The caller owns the sequence through the returned unique_ptr.
std::unique_ptr<CSequence> MakeSequence(int frames, float fps) {
    std::unique_ptr<CSequence> sequence(new CSequence);
    sequence->SetDefaults();
    sequence->m_FramesPerSecond = fps;
    for (int i = 0; i < frames; ++i) {
        CFrame* frame = new CFrame;
        frame->AllocateAndBuildRows(2, 2, 32);
        sequence->AppendFrame(frame, false, false);
    }
    return sequence;
}

TEST(SequenceBrowserItem, PlayingWrapsAndSteppingCircles) {
    std::unique_ptr<CSequence> sequence = MakeSequence(5, 10.0f);
    CSequenceBrowserItem item(sequence.get());
    item.Update(1.25f); // 12.5 frames: wraps twice
    // The playing position keeps its fraction. 12.5 frames minus two passes of 5 leaves 2.5, not a
    // whole frame.
    EXPECT_FLOAT_EQ(item.m_Position, 2.5f);
    item.m_Position = 0;
    // Stepping back from frame 0 goes to the last frame, index count - 1 = 4. The step forward
    // below goes from 4 back round to 0.
    item.PreviousFrame();
    EXPECT_FLOAT_EQ(item.m_Position, 4.0f);
    item.NextFrame();
    EXPECT_FLOAT_EQ(item.m_Position, 0.0f);
    item.m_Playing = false;
    // With m_Playing cleared, Update leaves the position where it was.
    item.Update(1.0f);
    EXPECT_FLOAT_EQ(item.m_Position, 0.0f);
    // With no frames there is nothing to wrap against. 3 s at 10 fps adds 30 frames, so 0.5
    // becomes 30.5.
    std::unique_ptr<CSequence> empty = MakeSequence(0, 10.0f);
    CSequenceBrowserItem none(empty.get());
    none.m_Position = 0.5f;
    none.Update(3.0f);
    EXPECT_FLOAT_EQ(none.m_Position, 30.5f);
}

TEST(SequenceBrowserItem, ClicksRecordPointsOnlyWhenAsked) {
    std::unique_ptr<CSequence> sequence = MakeSequence(4, 15.0f);
    CSequenceBrowserItem item(sequence.get());
    item.m_ShowCoordinates = true;
    // Without stored coordinates there is nothing to record into.
    item.m_Playing = false;
    // The sequence has no coordinates value yet, so this click returns false even while paused and
    // showing coordinates.
    EXPECT_FALSE(item.Click(false, {3, 4}));
    sequence->AddDynamicValue(GetSequenceOfCoordinatesProperty());
    item.m_Playing = true;
    // While playing, a click records nothing even though the coordinates value now exists.
    EXPECT_FALSE(item.Click(false, {3, 4}));
    item.m_Playing = false;
    // A click whose first argument is true is refused as well.
    EXPECT_FALSE(item.Click(true, {3, 4}));
    // Position 2.7 records into entry 2, so the frame index is truncated, not rounded to 3.
    item.m_Position = 2.7f;
    ASSERT_TRUE(item.Click(false, {3, 4}));
    CSequenceOfCoordinates* coordinates = FindSequenceOfCoordinates(sequence.get());
    ASSERT_TRUE(coordinates);
    // The list holds one entry per frame (4). Entries never clicked, such as entry 0, read as (0,
    // 0).
    ASSERT_EQ(coordinates->m_Coordinates.GetCount(), 4);
    EXPECT_EQ(coordinates->m_Coordinates[2], (CIntPoint{3, 4}));
    EXPECT_EQ(coordinates->m_Coordinates[0], (CIntPoint{0, 0}));
}

class SequenceCoordinatesTest : public DataFolderTest {};

TEST_F(SequenceCoordinatesTest, SavedWithTheSequenceProperties) {
    std::unique_ptr<CSequence> sequence = MakeSequence(2, 15.0f);
    sequence->AddDynamicValue(GetSequenceOfCoordinatesProperty());
    CSequenceOfCoordinates* coordinates = FindSequenceOfCoordinates(sequence.get());
    ASSERT_TRUE(coordinates);
    // GrowTo(2) gives one entry per frame. Entry 1 gets a negative x, so the round trip must carry
    // signed values.
    coordinates->GrowTo(2);
    coordinates->m_Coordinates[1] = {-7, 9};
    ASSERT_TRUE(sequence->SaveToFile("Properties.txt", 0));
    // The saved text names the property. The whole file is printed if the check fails.
    EXPECT_NE(Get("Properties.txt").find("Sequence of Coordinates"), std::string::npos) << Get("Properties.txt");
    CSequence back;
    ASSERT_TRUE(back.LoadFromFile("Properties.txt", 0));
    CSequenceOfCoordinates* read = FindSequenceOfCoordinates(&back);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->m_Coordinates.GetCount(), 2);
    EXPECT_EQ(read->m_Coordinates[1], (CIntPoint{-7, 9}));
    // Without AddDynamicValue there is no coordinates value, even after SetDefaults, so the lookup
    // gives null.
    CSequence plain;
    plain.SetDefaults();
    EXPECT_EQ(FindSequenceOfCoordinates(&plain), nullptr);
}

} // namespace
