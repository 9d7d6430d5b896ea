// Frame selectors over in-memory sequences: loop wrapping both ways, the eased ping-pong and its turns, still
// frames past the end, brick-synchronised frames, hashes and drawing nothing without a frame.
#include "engine/frames/FrameSelector.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CTestLists : public CFrameSelectorLists {
public:
    CSequence* GetSequence(int32_t index) override {
        // Index 0 is "Ten" (10 frames) and 1 is "Five" (5 frames); an index past the end gives
        // nullptr.
        return index < int32_t(m_Sequences.size()) ? m_Sequences[size_t(index)].get() : nullptr;
    }
    CJString GetSequenceName(int32_t index) override { return index == 0 ? "Ten" : "Five"; }
    int32_t FindSequence(const CJString& name) override {
        return name.CompareText("Ten") == 0 ? 0 : name.CompareText("Five") == 0 ? 1 : -1;
    }
    // The frame list has a single 2 x 2 frame at index 0, named "Single".
    CFrame* GetFrame(int32_t index) override { return index == 0 ? &m_Frame : nullptr; }
    CJString GetFrameName(int32_t) override { return "Single"; }
    int32_t FindFrame(const CJString& name) override { return name.CompareText("Single") == 0 ? 0 : -1; }

    std::vector<std::unique_ptr<CSequence>> m_Sequences;
    CFrame m_Frame;
};

class FrameSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each frame's red channel equals its index in the sequence, so DrawAt can be checked by
        // reading red. At 10 frames per second, one second of Update moves 10 frames.
        for (uint32_t count : {10u, 5u}) {
            auto sequence = std::make_unique<CSequence>();
            for (uint32_t i = 0; i < count; ++i) {
                auto* frame = new CFrame;
                frame->AllocateAndBuildRows(1, 1, 32);
                frame->SetPixel(0, 0, CColor(uint8_t(i), 0, 0, 255));
                sequence->AppendFrame(frame, false, false);
            }
            sequence->m_FramesPerSecond = 10.0f;
            m_Lists.m_Sequences.push_back(std::move(sequence));
        }
        m_Lists.m_Frame.AllocateAndBuildRows(2, 2, 32);
        SetFrameSelectorLists(&m_Lists);
    }
    void TearDown() override { SetFrameSelectorLists(nullptr); }
    // A null frame maps to 0xFFFFFFFF, so an expected index can never match by accident.
    uint32_t IndexOf(CFrame* frame, int sequence) {
        return frame ? m_Lists.m_Sequences[size_t(sequence)]->IndexOfFrame(frame) : 0xFFFFFFFFu;
    }
    CTestLists m_Lists;
    // The context is shared across Update calls within a test, and its wrapped flag stays set
    // until the test clears it.
    FrameSelectContext m_Context;
};

TEST_F(FrameSelectorTest, LoopRunsBackwardsAndWraps) {
    CLoopFrameSelector loop;
    loop.SetImageByName("Ten");
    loop.m_Speed = -1.0f;
    // At speed -1, 0.02 s * 10 fps moves back 0.2 frames from 0, which wraps to 10 - 0.2 = 9.8.
    m_Context.seconds = 0.02f; // 0.2 frames back from 0
    loop.Update(m_Context);
    EXPECT_TRUE(m_Context.wrapped);
    EXPECT_NEAR(loop.m_Position, 9.8f, 1e-5f);
    // The loop shows frame 9 at position 9.8, so it takes the whole-number part and does not
    // round.
    EXPECT_EQ(IndexOf(loop.GetFrame(m_Context), 0), 9u);
    m_Context.wrapped = false;
    loop.m_Speed = 1.0f;
    // Moving forward 0.5 frames from 9.8 gives 10.3, which wraps to 0.3 and frame 0. Clearing
    // wrapped first means the flag checked next comes from this update.
    m_Context.seconds = 0.05f;
    loop.Update(m_Context);
    EXPECT_TRUE(m_Context.wrapped);
    EXPECT_NEAR(loop.m_Position, 0.3f, 1e-5f);
    EXPECT_EQ(IndexOf(loop.GetFrame(m_Context), 0), 0u);
}

TEST_F(FrameSelectorTest, PingPongTurnsAtBothEnds) {
    CPingPongFrameSelector pingPong;
    pingPong.SetImageByName("Five");
    pingPong.m_Ease = 0.0f;
    // Moving 4.5 frames forward over 5 frames passes index 4, so the position is held just below
    // the end and the speed turns to -1.
    m_Context.seconds = 0.45f; // 4.5 frames forward: past the last frame
    pingPong.Update(m_Context);
    EXPECT_TRUE(m_Context.wrapped);
    EXPECT_NEAR(pingPong.m_Position, 3.999f, 1e-4f);
    EXPECT_EQ(pingPong.m_Speed, -1.0f);
    EXPECT_EQ(IndexOf(pingPong.GetFrame(m_Context), 1), 4u);
    // Moving 5 frames back from 3.999 would go below 0, so the position stops at 0 and the speed
    // turns to +1.
    m_Context.seconds = 0.5f;
    pingPong.Update(m_Context);
    EXPECT_EQ(pingPong.m_Position, 0.0f);
    EXPECT_EQ(pingPong.m_Speed, 1.0f);
    // With no easing, the ping-pong rounds: 1.4 shows frame 1 and 1.5 shows frame 2.
    pingPong.m_Position = 1.4f;
    EXPECT_EQ(IndexOf(pingPong.GetFrame(m_Context), 1), 1u);
    pingPong.m_Position = 1.5f;
    EXPECT_EQ(IndexOf(pingPong.GetFrame(m_Context), 1), 2u);
}

TEST_F(FrameSelectorTest, EasedPingPongIsFasterInTheMiddle) {
    CPingPongFrameSelector pingPong;
    pingPong.SetImageByName("Ten");
    // Easing of 30 bends the position curve, so the shown frame differs from the linear, rounded
    // one.
    pingPong.m_Ease = 30.0f;
    // The start lingers on frame 0 where linear would show frame 1; past the middle it runs ahead.
    pingPong.m_Position = 0.6f;
    EXPECT_EQ(IndexOf(pingPong.GetFrame(m_Context), 0), 0u);
    pingPong.m_Position = 7.4f; // linear would show frame 7
    EXPECT_EQ(IndexOf(pingPong.GetFrame(m_Context), 0), 8u);
}

TEST_F(FrameSelectorTest, StillFrameIsLimitedToTheLast) {
    CStillFrameSelector still;
    still.SetImageByName("Ten");
    // Frame 12 is past the 10-frame sequence, so the last frame, 9, is shown.
    still.m_Frame = 12;
    EXPECT_EQ(IndexOf(still.GetFrame(m_Context), 0), 9u);
    still.m_Frame = 3;
    EXPECT_EQ(IndexOf(still.GetFrame(m_Context), 0), 3u);
    // An unknown name sets the sequence to -1, and GetFrame then returns null.
    still.SetImageByName("Missing");
    EXPECT_EQ(still.m_Sequence, -1);
    EXPECT_EQ(still.GetFrame(m_Context), nullptr);
}

TEST_F(FrameSelectorTest, FrameSelectorAndNamesAndHashes) {
    CFrameFrameSelector frame;
    frame.SetImageByName("Single");
    EXPECT_EQ(frame.GetFrame(m_Context), &m_Lists.m_Frame);
    EXPECT_STREQ(frame.GetImageName().GetText(), "Single");
    CStillFrameSelector a, b;
    a.m_Sequence = b.m_Sequence = 1;
    b.m_Frame = 2;
    // Two stills that differ only in frame number must hash differently.
    EXPECT_NE(a.GetHash(0), b.GetHash(0));
    CLoopFrameSelector loop;
    // CopyFrom works across selector types and carries the sequence index over.
    loop.CopyFrom(b);
    EXPECT_EQ(loop.m_Sequence, 1);
}

TEST_F(FrameSelectorTest, SyncWithBrickFollowsTheLayer) {
    CSyncWithBrickFrameSelector sync;
    sync.SetImageByName("Ten");
    SBrickAnimationState brick;
    m_Context.brick = &brick;
    // Without layers, the brick drives nothing and no frame is given.
    EXPECT_EQ(sync.GetFrame(m_Context), nullptr); // no layers
    brick.hasLayers = true;
    // Brick position 0.5 of a 10-frame sequence gives frame 5; the test then expects -1.0 to give
    // the last frame, 9.
    brick.position = 0.5f;
    EXPECT_EQ(IndexOf(sync.GetFrame(m_Context), 0), 5u);
    brick.position = -1.0f;
    EXPECT_EQ(IndexOf(sync.GetFrame(m_Context), 0), 9u);
    brick.layerSequenceExists = true;
    // Even with the layer sequence flag and a large layerUseEvery, the frame index must stay
    // inside the 10 frames.
    brick.layerUseEvery = 99;
    EXPECT_LT(IndexOf(sync.GetFrame(m_Context), 0), 10u);
}

TEST_F(FrameSelectorTest, DrawAtWithoutAFrameDrawsNothing) {
    CFrame target;
    target.AllocateAndBuildRows(4, 4, 32);
    CStillFrameSelector none;
    // A still with no image leaves the target's fresh, transparent pixels as they were.
    none.DrawAt(&target, 0, 0, m_Context);
    CColor c;
    target.GetPixelColor(0, 0, c);
    EXPECT_EQ(c.m_Alpha, 0);
    CStillFrameSelector still;
    still.SetImageByName("Ten");
    still.m_Frame = 7;
    still.DrawAt(&target, 1, 1, m_Context);
    target.GetPixelColor(1, 1, c);
    // Red 7 shows that frame 7 was drawn with its pixel at (1, 1).
    EXPECT_EQ(c.m_Red, 7);
}

} // namespace
