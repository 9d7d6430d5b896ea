// Mouse state: wheel notches, double clicks, capture motion, the desktop cursor's show count and the cursor
// animation.
#include "engine/app/Mouse.h"

#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "tests/engine/app/CursorFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(MouseTest, ThreeHalfNotchesGiveOneClickAndKeepAHalf) {
    CMouse mouse;
    for (int i = 0; i < 3; ++i)
        mouse.AddWheel(0.5f);
    EXPECT_EQ(mouse.TakeWheelClicks(), 1);
    EXPECT_FLOAT_EQ(mouse.GetWheel(), 0.5f);
    mouse.AddWheel(-2.0f);
    EXPECT_EQ(mouse.TakeWheelClicks(), -1); // toward zero
    EXPECT_FLOAT_EQ(mouse.GetWheel(), -0.5f);
}

TEST(MouseTest, DoubleClickSetsBothBitsAndTakingItClearsThem) {
    CMouse mouse;
    mouse.SetDoubleClickBits(CMouse::kLeft);
    EXPECT_EQ(mouse.GetButtons(), CMouse::kLeft);
    EXPECT_FALSE(mouse.TakeDoubleClick(CMouse::kRight));
    EXPECT_TRUE(mouse.TakeDoubleClick(CMouse::kLeft | CMouse::kRight));
    EXPECT_EQ(mouse.GetButtons(), 0);
    EXPECT_EQ(mouse.GetDoubleClicks(), 0);
}

TEST(MouseTest, CaptureAccumulatesMotion) {
    CMouse mouse;
    mouse.OnMove(100, 100);
    mouse.BeginCapture();
    mouse.OnMove(110, 95);
    mouse.OnMove(130, 90);
    EXPECT_EQ(mouse.GetMotionX(), 30);
    EXPECT_EQ(mouse.GetMotionY(), -10);
    mouse.EndCapture();
    mouse.OnMove(0, 0);
    EXPECT_EQ(mouse.GetMotionX(), 30);
}

TEST(MouseTest, DesktopCursorCount) {
    HideWindowsCursor();
    HideWindowsCursor();
    HideWindowsCursor();
    EXPECT_EQ(GetWindowsCursorCount(), -1);
    EXPECT_FALSE(IsWindowsCursorShown());
    ShowWindowsCursor();
    EXPECT_TRUE(IsWindowsCursorShown());
    HideWindowsCursor();
    EXPECT_FALSE(IsWindowsCursorShown()); // hiding takes the cursor image away whatever the count
}

TEST(MouseTest, GameCursorDecidesTheDesktopCursor) {
    CMouse mouse;
    mouse.ShowGameCursor(); // no cursor sequence: the desktop's cursor stands in
    EXPECT_TRUE(IsWindowsCursorShown());
    mouse.HideGameCursor();
    EXPECT_FALSE(IsWindowsCursorShown());
    mouse.ReleaseToWindows();
    EXPECT_TRUE(IsWindowsCursorShown());
    EXPECT_FALSE(mouse.SetCursorVisible(true));
    EXPECT_TRUE(mouse.SetCursorVisible(false));
    EXPECT_TRUE(IsWindowsCursorShown());
    mouse.TakeFromWindows();
    EXPECT_FALSE(IsWindowsCursorShown());
}

TEST(MouseTest, CursorAnimation) {
    CMouse mouse;
    auto* sequence = reinterpret_cast<CSequence*>(&mouse); // only compared, never used
    mouse.SetCursorSequence(sequence, true, false, false);
    mouse.AdvanceCursorAnimation(0.1f, 1, 10.0f);
    EXPECT_TRUE(mouse.IsAnimationFinished());
    EXPECT_FLOAT_EQ(mouse.GetAnimationPosition(), 0.0f);
    mouse.SetCursorSequence(sequence, true, false, false);
    mouse.AdvanceCursorAnimation(0.25f, 4, 10.0f);
    EXPECT_FLOAT_EQ(mouse.GetAnimationPosition(), 2.5f);
    EXPECT_FALSE(mouse.IsAnimationFinished());
    mouse.AdvanceCursorAnimation(0.2f, 4, 10.0f);
    EXPECT_TRUE(mouse.IsAnimationFinished());
    EXPECT_FLOAT_EQ(mouse.GetAnimationPosition(), 0.0f);
    mouse.SetCursorSequence(sequence, false, true, false);
    mouse.AdvanceCursorAnimation(0.5f, 4, 10.0f);
    EXPECT_TRUE(mouse.IsAnimationFinished());
    EXPECT_FLOAT_EQ(mouse.GetAnimationPosition(), 0.0f);
}

TEST(MouseTest, TheCursorIsDrawnAtThePointerOverItsShadowOnlyWhileTheGameShowsIt) {
    CSequence sequence; // owns its frames
    sequence.AppendFrame(SolidFrame(2, CColor(255, 0, 0, 255)), false, false);
    sequence.AppendFrame(SolidFrame(2, CColor(0, 255, 0, 255)), false, false);
    std::unique_ptr<CFrame> shadow(SolidFrame(3, CColor(200, 200, 200, 255)));
    CFrame target;
    target.AllocateAndBuildRows(10, 10, 32);
    CMouse mouse;
    mouse.OnMove(3, 4);
    mouse.SetCursorSequence(&sequence, true, false, false);
    auto red = [&target](int x, int y) {
        CColor colour;
        target.GetPixelColor(x, y, colour);
        return static_cast<int>(colour.m_Red);
    };

    CIntRect bounds;
    mouse.HideGameCursor();
    mouse.DrawCursor(&target);
    EXPECT_EQ(red(3, 4), 0);
    EXPECT_FALSE(mouse.GetCursorBounds(bounds));

    mouse.ShowGameCursor();
    ASSERT_TRUE(mouse.GetCursorBounds(bounds));
    EXPECT_EQ(bounds.left, 3);
    EXPECT_EQ(bounds.top, 4);
    EXPECT_EQ(bounds.right, 5);
    EXPECT_EQ(bounds.bottom, 6);
    mouse.DrawCursor(&target);
    EXPECT_EQ(red(3, 4), 255);
    EXPECT_EQ(red(5, 6), 0);

    // The animation position picks the frame; the still frame is the first whatever the position.
    mouse.AdvanceCursorAnimation(0.1f, 2, 10.0f);
    mouse.DrawCursor(&target);
    EXPECT_EQ(red(3, 4), 0);
    mouse.SetCursorSequence(&sequence, true, false, true);
    mouse.DrawCursor(&target);
    EXPECT_EQ(red(3, 4), 255);

    // The shadow goes under the cursor at the shadow's opacity; the translucent type gets its own back.
    mouse.SetCursorShadow(shadow.get(), 0.5f);
    target.Clear();
    mouse.DrawCursor(&target);
    EXPECT_EQ(red(3, 4), 255);
    EXPECT_NEAR(red(5, 6), 100, 2);
    EXPECT_FLOAT_EQ(GetBlitTrans()->GetOpacity(), 1.0f);
}

// The pointer's picture is what DrawCursor draws, cut to the frame and its shadow, with the pointer's place in it.
TEST(MouseTest, TheCursorPictureIsWhatDrawCursorDrawsWithItsHotSpot) {
    CSequence sequence;
    CFrame* frame = SolidFrame(4, CColor(255, 0, 0, 255));
    frame->SetOffset(-1, -2); // the pointer one pixel right of the frame's left and two below its top
    sequence.AppendFrame(frame, false, false);
    CMouse mouse;
    mouse.OnMove(300, 200); // where the pointer is does not matter
    mouse.SetCursorSequence(&sequence, true, false, false);
    std::vector<uint32_t> argb;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    mouse.HideGameCursor();
    EXPECT_FALSE(mouse.MakeCursorPicture(argb, width, height, hotX, hotY));

    mouse.ShowGameCursor();
    ASSERT_TRUE(mouse.MakeCursorPicture(argb, width, height, hotX, hotY));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(hotX, 1);
    EXPECT_EQ(hotY, 2);
    ASSERT_EQ(argb.size(), 16u);
    EXPECT_EQ(argb[0], 0xFFFF0000u);
    EXPECT_EQ(argb[15], 0xFFFF0000u);

    // A shadow reaching past the frame widens the picture; where only the shadow lies, the picture lets half of
    // what is behind it through.
    std::unique_ptr<CFrame> shadow(SolidFrame(6, CColor(200, 200, 200, 255)));
    mouse.SetCursorShadow(shadow.get(), 0.5f);
    ASSERT_TRUE(mouse.MakeCursorPicture(argb, width, height, hotX, hotY));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(hotX, 1);
    EXPECT_EQ(hotY, 2);
    ASSERT_EQ(argb.size(), 56u);
    const uint32_t shadowOnly = argb[7 * 7 + 6];
    EXPECT_NEAR(static_cast<int>(shadowOnly >> 24), 128, 3);
    EXPECT_NEAR(static_cast<int>((shadowOnly >> 16) & 0xFF), 200, 3);
    EXPECT_EQ(argb[0], 0xFFFF0000u);         // the frame alone
    EXPECT_EQ(argb[2 * 7 + 1], 0xFFFF0000u); // the frame over its shadow, at the pointer
    EXPECT_EQ(argb[6], 0u);                  // neither
    EXPECT_FLOAT_EQ(GetBlitTrans()->GetOpacity(), 1.0f);
}

} // namespace
