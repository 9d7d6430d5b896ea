// The loading animation's tick gate and frame stepping, and the busy brackets with their late splash.
#include "game/play/LoadingFeedback.h"

#include "engine/app/GameBase.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

namespace {

// A fake time in milliseconds, read by TestClock. BusyBracketsTest installs TestClock as the game
// clock, so tests move time forward by adding to g_Now.
uint64_t g_Now = 100000;
uint64_t TestClock() {
    return g_Now;
}

// A sequence of count 4 by 4 frames at the given rate.
std::unique_ptr<CSequence> MakeSequence(int count, float framesPerSecond) {
    // Each frame is a cleared 4 by 4 frame of 32 bits, and the rate is set after the frames are
    // appended.
    auto sequence = std::make_unique<CSequence>();
    sequence->SetDefaults();
    for (int i = 0; i < count; ++i) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(4, 4, 32);
        frame->Clear();
        sequence->AppendFrame(frame, false, false);
    }
    sequence->m_FramesPerSecond = framesPerSecond;
    return sequence;
}

} // namespace

// A tick runs only when more than 50 ms have passed since the last run that was taken. 1050 - 1000
// = 50 is refused and keeps the last tick time at 1000, while 1051 runs. A null sequence and
// screen still count as a run.
TEST(LoadingAnimationTest, TicksFiftyMillisecondsApartRunOnce) {
    CLoadingAnimation animation;
    EXPECT_TRUE(animation.Tick(1000, nullptr, nullptr, 0, 0));
    EXPECT_FALSE(animation.Tick(1050, nullptr, nullptr, 0, 0));
    EXPECT_EQ(animation.GetLastTickTime(), 1000u);
    EXPECT_TRUE(animation.Tick(1051, nullptr, nullptr, 0, 0));
    EXPECT_EQ(animation.GetLastTickTime(), 1051u);
}

// The ticks come a whole second apart at 10 frames a second. At 1100 ms the clock would point at
// frame 11 mod 8 = 3, yet the frames shown are 1, 2, 3, 4 and 5: each tick moves one frame on
// instead of jumping to the clock's frame.
TEST(LoadingAnimationTest, ASlowTickRateShowsEveryFrameInTurn) {
    std::unique_ptr<CSequence> sequence = MakeSequence(8, 10.0f);
    CFrame screen;
    screen.AllocateAndBuildRows(16, 16, 32);
    CLoadingAnimation animation;
    std::vector<int> shown;
    for (uint32_t second = 1; second <= 5; ++second) {
        EXPECT_TRUE(animation.Tick(second * 1000 + 100, sequence.get(), &screen, 0, 0));
        shown.push_back(animation.GetShownFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(LoadingAnimationTest, NothingIsDrawnWhileTheClockStaysOnTheShownFrame) {
    std::unique_ptr<CSequence> sequence = MakeSequence(8, 1.0f);
    CFrame screen;
    screen.AllocateAndBuildRows(16, 16, 32);
    CLoadingAnimation animation;
    // At 1 frame a second, 8000 ms is frame 0 again: the animation stays where it is.
    EXPECT_TRUE(animation.Tick(8000, sequence.get(), &screen, 0, 0));
    EXPECT_EQ(animation.GetShownFrame(), 0);
    // At 9000 ms the clock's frame is 9 mod 8 = 1, which differs from the shown frame, so the
    // animation steps once.
    EXPECT_TRUE(animation.Tick(9000, sequence.get(), &screen, 0, 0));
    EXPECT_EQ(animation.GetShownFrame(), 1);
}

// Installs the fake clock at 100000 ms before each test, and removes it afterwards so later tests
// do not read a stale g_Now.
class BusyBracketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Now = 100000;
        SetGameClock(TestClock);
    }
    void TearDown() override { SetGameClock(nullptr); }
};

// A file load makes the splash only when it comes more than 250 ms after Begin. The End that
// closes the last bracket also drops the splash.
TEST_F(BusyBracketsTest, AFileLoadAt250MillisecondsMakesNoSplashButOneAt251Does) {
    CBusyBrackets brackets;
    brackets.Begin();
    g_Now += 250;
    brackets.OnFileLoad();
    EXPECT_FALSE(brackets.HasSplash());
    g_Now += 1;
    brackets.OnFileLoad();
    EXPECT_TRUE(brackets.HasSplash());
    brackets.End();
    EXPECT_FALSE(brackets.HasSplash());
    EXPECT_EQ(brackets.GetDepth(), 0);
}

// The inner Begin, 300 ms later, keeps the outer start time of 100000. Its load at 300 ms is past
// 250 and makes the splash. The splash lasts until the outer End.
TEST_F(BusyBracketsTest, NestedBracketsCloseWithTheOutermostEnd) {
    CBusyBrackets brackets;
    brackets.Begin();
    g_Now += 300;
    brackets.Begin();
    EXPECT_EQ(brackets.GetStartTime(), 100000u);
    brackets.OnFileLoad();
    brackets.End();
    EXPECT_EQ(brackets.GetDepth(), 1);
    EXPECT_TRUE(brackets.HasSplash());
    brackets.End();
    EXPECT_EQ(brackets.GetDepth(), 0);
    EXPECT_FALSE(brackets.HasSplash());
}

// A stray End leaves the depth at 0, and the next Begin still starts a fresh bracket at the
// current time.
TEST_F(BusyBracketsTest, AnEndWithoutABeginKeepsTheDepthAtZero) {
    CBusyBrackets brackets;
    brackets.End();
    EXPECT_EQ(brackets.GetDepth(), 0);
    brackets.Begin();
    EXPECT_EQ(brackets.GetDepth(), 1);
    EXPECT_EQ(brackets.GetStartTime(), 100000u);
    brackets.End();
    EXPECT_EQ(brackets.GetDepth(), 0);
}

// The defaults place the feedback at 400, 300. Each property name is looked up exactly as spelled
// here, and the test needs the class info to hold a property under that name.
TEST(LoadingFeedbackDisplayOptionsTest, DefaultsAndStoredNames) {
    CLoadingFeedbackDisplayOptions options;
    options.SetDefaults();
    EXPECT_EQ(options.m_X, 400);
    EXPECT_EQ(options.m_Y, 300);
    CClassInfo* info = CLoadingFeedbackDisplayOptions::SGetClassInfo();
    EXPECT_NE(info->FindProperty("X Positon"), nullptr);
    EXPECT_NE(info->FindProperty("Y Positon"), nullptr);
    EXPECT_NE(info->FindProperty("Sequence To Use"), nullptr);
}
