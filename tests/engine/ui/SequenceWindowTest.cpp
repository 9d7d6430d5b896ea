// The sequence window: its size from the sequence's bounds, looping and play-once timing, and drawing the frame
// at its position.
#include "engine/ui/SequenceWindow.h"
#include "engine/frames/Sequence.h"
#include "engine/object/Command.h"
#include "engine/ui/CloseNotification.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

// The callback for the close command, counting how often it runs.
void Increment(int* counter) {
    ++*counter;
}

class SequenceWindowTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Ten frames of 20 by 10 pixels centred on the origin, each a grey of its own index.
        for (int i = 0; i < 10; ++i) {
            auto* frame = new CFrame();
            frame->AllocateAndBuildRows(20, 10, 32);
            // Frame i has red 10 * i + 10, so frame 3 is red 40, or 0x28, which shows as pixel
            // 0x280000.
            frame->Fill(CColor(static_cast<uint8_t>(10 * i + 10), 0, 0, 255));
            // The offset centres each 20 by 10 frame on the origin, which gives the window its 20
            // by 10 size.
            frame->SetOffset(-10, -5);
            m_Sequence.AppendFrame(frame, false, false);
        }
        // At 10 frames a second, one second of update advances the position by 10 frames.
        m_Sequence.m_FramesPerSecond = 10.0f;
    }
    void TearDown() override {
        ScreenTest::TearDown();
        m_Sequence.FreeFrames();
    }
    CSequence m_Sequence;
};

TEST_F(SequenceWindowTest, IsSizedAroundTheOriginAndTakesNoInput) {
    CSequenceWindow window(m_Screen, &m_Sequence, CJString("Seq"));
    EXPECT_EQ(window.GetWidth(), 20);
    EXPECT_EQ(window.GetHeight(), 10);
    EXPECT_FALSE(window.IsEnabled());
}

TEST_F(SequenceWindowTest, LoopingWrapsAsManyTimesAsNeeded) {
    CSequenceWindow window(m_Screen, &m_Sequence, CJString("Seq"));
    // 0.35 s * 10 = 3.5 frames.
    window.Update(0.35f);
    EXPECT_NEAR(window.GetPosition(), 3.5f, 1e-4);
    // 2.5 s adds 25 frames: 3.5 + 25 = 28.5, less two wraps of 10, is 8.5.
    window.Update(2.5f);
    EXPECT_NEAR(window.GetPosition(), 8.5f, 1e-3) << "28.5 frames wrap twice";
    // 8.5 + 1 = 9.5, which rounds to 10, the frame count, so 10 is taken off and the position
    // becomes -0.5.
    window.Update(0.1f);
    EXPECT_NEAR(window.GetPosition(), -0.5f, 1e-3) << "9.5 rounds to the frame count and wraps";
}

TEST_F(SequenceWindowTest, PlayOnceClosesWhenTheRoundedPositionReachesTheEnd) {
    auto* window = new CSequenceWindow(m_Screen, &m_Sequence, CJString("Seq"));
    window->SetPlayOnce(true);
    m_Screen->AddChild(window, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
    int closed = 0;
    // The close notification child runs Increment on &closed when the window closes.
    window->AddChild(new CCloseNotification(new CFunctionLParamCommand<int*>(Increment, &closed)), kPlaceNone, nullptr,
                     0, 0, kPlaceFlagNoGrow);
    // 0.94 s gives position 9.4.
    m_Screen->Update(0.94f);
    EXPECT_EQ(closed, 0) << "position 9.4 rounds to 9";
    m_Screen->Update(0.02f);
    EXPECT_EQ(closed, 1) << "position 9.6 rounds to 10";
    // On closing, the window is removed from the screen.
    EXPECT_FALSE(m_Screen->HasChildren());
}

TEST_F(SequenceWindowTest, DrawsTheFrameAtItsPosition) {
    auto* window = new CSequenceWindow(m_Screen, &m_Sequence, CJString("Seq"));
    window->MoveTo(100, 100);
    m_Screen->AddChild(window, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
    // Position 3 selects frame 3, drawn red 0x28.
    window->SetPosition(3.0f);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    DrawScreen();
    // The window covers x 100 to 119, so 110 is inside it and 99 is just outside.
    EXPECT_EQ(Pixel(110, 105), 0x280000u);
    EXPECT_EQ(Pixel(99, 105), 0u);
}

} // namespace
