// The mascot's queue: the event operations, groups, the hand-over from one animation to the next with the camera
// static between two backgrounds, the idle loop's fidget, the tracking animation's frame for the ball's
// direction, and the guards for equal tracking angles, empty groups and empty sequences.
#include "game/hud/Mascot.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A mascot whose switch and round state the test sets.
class CTestMascot : public CMascot {
public:
    // Stands in for the mascot switch, read through IsOff.
    bool m_Off = false;
    // Stands in for the round state that decides how an empty queue is refilled.
    bool m_RoundIdle = false;

protected:
    bool IsOff() const override { return m_Off; }
    bool IsRoundIdle() const override { return m_RoundIdle; }
};

// SetUp clears the animation array and then registers the named animations before SetMascot. m_Ten
// has 10 frames at 20 per second, so it lasts 0.5 s. m_Empty has no frames, and the two background
// sequences have one frame each.
class MascotTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetMascotAnimationArray().DeleteAllEntries();
        m_Ten = AddSequence("Mascot Test Ten", 10, 20.0f);
        m_Empty = AddSequence("Mascot Test Empty", 0, 20.0f);
        m_BackA = AddSequence("Mascot Test Back A", 1, 20.0f);
        m_BackB = AddSequence("Mascot Test Back B", 1, 20.0f);
        m_Idle = AddIdle("Idle", 4.0f, 0.0f);
        m_Fidget = AddSimple("Fidget 01", m_Ten, 0);
        m_Turn = AddSimple("Turn To Track Ball", m_Ten, 0);
        m_Track = AddTrack("Track Ball", 0.0f, 3.14159265f);
        m_Lost = AddSimple("Lost Ball", m_Ten, m_BackA);
        m_LastLife = AddSimple("Lost Last Life", m_Ten, 0);
        m_Finished = AddSimple("Finished Level", m_Ten, 0);
        m_Static = AddSimple("Camera Change Static", m_Ten, 0);
        m_Rings = AddSimple("Got All Rings On Level", m_Ten, 0);
        SetMascot(&m_Mascot);
    }
    void TearDown() override {
        SetMascot(nullptr);
        GetMascotAnimationArray().DeleteAllEntries();
    }

    // The sequence list is not cleared between tests, so a name already there is reused instead of
    // being added twice.
    static int AddSequence(const char* name, int frames, float perSecond) {
        int index = GetSequenceList().Find(name);
        if (index >= 0)
            return index;
        auto* sequence = new CSequence;
        for (int i = 0; i < frames; ++i) {
            auto* frame = new CFrame;
            frame->AllocateAndBuildRows(2, 2, 32);
            sequence->AppendFrame(frame, false, false);
        }
        sequence->m_FramesPerSecond = perSecond;
        return GetSequenceList().AddObject(sequence, CJString(name));
    }
    // The background is a sequence index; Lost Ball alone gets m_BackA, so its background differs
    // from the others'.
    int AddSimple(const char* name, int sequence, int background) {
        auto* animation = new CMascotAnimationSimple;
        animation->m_MainSequence = sequence;
        animation->m_BackgroundSequence = background;
        return GetMascotAnimationArray().AddObject(animation, CJString(name));
    }
    int AddIdle(const char* name, float delay, float spread) {
        auto* animation = new CMascotAnimationIdle;
        animation->m_MainSequence = m_Ten;
        animation->m_FidgetDelay = delay;
        animation->m_FidgetDelayPlusOrMinus = spread;
        return GetMascotAnimationArray().AddObject(animation, CJString(name));
    }
    int AddTrack(const char* name, float minimum, float maximum) {
        auto* animation = new CMascotAnimationTrackBall;
        animation->m_MainSequence = m_Ten;
        animation->m_MinBallTrackingAngle = minimum;
        animation->m_MaxBallTrackingAngle = maximum;
        return GetMascotAnimationArray().AddObject(animation, CJString(name));
    }
    // The group's array is filled through its raw storage. The capacity is one more than the
    // count, so even an empty group gets a buffer.
    int AddGroup(const char* name, std::vector<int32_t> members) {
        auto* group = new CMascotAnimationGroup;
        group->m_Animations.m_Data = new int32_t[members.size() + 1];
        group->m_Animations.m_Capacity = static_cast<int32_t>(members.size() + 1);
        for (size_t i = 0; i < members.size(); ++i)
            group->m_Animations[i] = members[i];
        group->m_Animations.m_Count = static_cast<int32_t>(members.size());
        return GetMascotAnimationArray().AddObject(group, CJString(name));
    }
    template <class T> T* Animation(int index) { return static_cast<T*>(GetMascotAnimationArray().GetAt(index)); }

    CTestMascot m_Mascot;
    int m_Ten = 0, m_Empty = 0, m_BackA = 0, m_BackB = 0;
    int m_Idle = 0, m_Fidget = 0, m_Turn = 0, m_Track = 0, m_Lost = 0, m_LastLife = 0, m_Finished = 0;
    int m_Static = 0, m_Rings = 0;
};

using Queue = std::vector<int32_t>;

TEST_F(MascotTest, EventsQueueTheirAnimations) {
    m_Mascot.PlayTrackBall();
    // Each event keeps the first entry and replaces what follows it. Finishing the level also
    // appends Idle.
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Turn, m_Track}));
    m_Mascot.OnLostBall();
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Turn, m_Lost}));
    m_Mascot.OnFinishedLevel();
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Turn, m_Finished, m_Idle}));
    m_Mascot.OnLostLastLife();
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Turn, m_LastLife}));
}

TEST_F(MascotTest, ClearingTheQueueLeavesItToTheNextUpdate) {
    m_Mascot.OnFinishedLevel();
    ASSERT_GT(m_Mascot.GetQueueLength(), 0);
    m_Mascot.ClearQueue();
    EXPECT_EQ(m_Mascot.GetQueueLength(), 0);
    // An empty queue is filled again on the next Update. m_RoundIdle is false here, so the refill
    // is the tracking pair.
    m_Mascot.Update(1.0f / 60.0f);
    EXPECT_GT(m_Mascot.GetQueueLength(), 0);
}

TEST_F(MascotTest, TrackingGivesWayAtOnceWithTheStaticBetweenBackgrounds) {
    m_Mascot.PlayAnimation(m_Track, false);
    m_Mascot.OnLostBall();
    m_Mascot.PlayTrackBall();
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Track, m_Lost, m_Turn, m_Track}));
    // Track Ball has no background and Lost Ball has one: no static, since the one before had none.
    m_Mascot.Update(1.0f / 60.0f);
    // Tracking gives way at once even though only 1/60 s has passed.
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Lost, m_Turn, m_Track}));
    // Lost Ball's background differs from Turn To Track Ball's: the static comes first.
    m_Mascot.Update(1.0f);
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Static, m_Turn, m_Track}));
}

TEST_F(MascotTest, ASimpleAnimationHoldsItsLastFrameUntilItsEnd) {
    m_Mascot.PlayAnimation(m_Finished, false);
    m_Mascot.PlayAnimation(m_Idle, false);
    for (int i = 0; i < 9; ++i)
        m_Mascot.Update(0.05f);
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Finished, m_Idle}));
    EXPECT_EQ(static_cast<int>(Animation<CMascotAnimationSimple>(m_Finished)->m_FramePosition), 9);
    m_Mascot.Update(0.05f);
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Idle}));
}

TEST_F(MascotTest, AnEmptyQueueRefillsByTheRoundState) {
    // A round at rest refills with Idle. A fresh mascot with the flag false gets the tracking pair
    // instead.
    m_Mascot.m_RoundIdle = true;
    m_Mascot.Update(0.01f);
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Idle}));
    CTestMascot playing;
    playing.Update(0.01f);
    EXPECT_EQ(playing.GetQueue(), (Queue{m_Turn, m_Track}));
}

TEST_F(MascotTest, SwitchedOffTheMascotQueuesNothingAndEmpties) {
    m_Mascot.PlayAnimation(m_Idle, false);
    // Once the mascot is off, events add nothing, and the next Update empties what was already
    // queued.
    m_Mascot.m_Off = true;
    m_Mascot.PlayTrackBall();
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Idle}));
    m_Mascot.Update(0.01f);
    EXPECT_TRUE(m_Mascot.GetQueue().empty());
}

TEST_F(MascotTest, GroupsResolveLevelByLevelAndAnEmptyOneGivesWay) {
    const int inner = AddGroup("Inner", {m_Lost});
    const int outer = AddGroup("Outer", {inner});
    // Playing Outer resolves through Inner down to Lost Ball, so only the leaf is queued.
    m_Mascot.PlayAnimation(outer, false);
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Lost}));
    CTestMascot other;
    const int empty = AddGroup("Empty", {});
    other.PlayAnimation(empty, false);
    other.PlayAnimation(m_Idle, false);
    // An empty group resolves to nothing and stays in the queue as itself until the next Update
    // moves past it.
    EXPECT_EQ(other.GetQueue(), (Queue{empty, m_Idle}));
    // The group's own background (none of a sequence, -1) differs from Idle's: the static covers the cut.
    other.Update(0.01f);
    EXPECT_EQ(other.GetQueue(), (Queue{m_Static, m_Idle}));
}

TEST_F(MascotTest, TheIdleLoopFidgetsAfterItsCountdownAtTheNextWrap) {
    m_Mascot.PlayAnimation(m_Idle, false);
    const float countdown = Animation<CMascotAnimationIdle>(m_Idle)->m_FidgetCountdown;
    EXPECT_FLOAT_EQ(countdown, 4.0f);
    // With a 4 s delay and no spread, eight steps of 0.5 s use up the countdown, and the fidget is
    // queued ahead of Idle.
    for (int i = 0; i < 8; ++i)
        m_Mascot.Update(0.5f);
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Fidget, m_Idle}));
}

TEST_F(MascotTest, AFidgetDelayAtOrBelowZeroBecomesAThousandth) {
    const int eager = AddIdle("Eager", -1.0f, 0.0f);
    m_Mascot.PlayAnimation(eager, false);
    // A delay of -1 is raised to 0.001 so that the countdown still runs out.
    EXPECT_FLOAT_EQ(Animation<CMascotAnimationIdle>(eager)->m_FidgetCountdown, 0.001f);
}

// The tracking range in radians, the ball's position, and the frame fraction expected for it.
struct TrackingCase {
    float m_Minimum, m_Maximum, m_BallX, m_BallY, m_Fraction;
};

TEST_F(MascotTest, TheTrackingFractionFollowsTheBallsDirection) {
    const float pi = 3.14159265f;
    // Directions are measured from (951, 500), with y growing down. Straight down is pi/2, which
    // is half of the range 0 to pi. Up is 3pi/2, which lies outside the range and is clamped to
    // just under 1. When both limits are equal, the fraction is 0.
    const TrackingCase cases[] = {
        {0.0f, pi, 951.0f, 600.0f, 0.5f},    // straight down: a quarter turn
        {0.0f, pi, 1051.0f, 500.0f, 0.0f},   // to the right: the first frame
        {0.0f, pi, 951.0f, 400.0f, 0.999f},  // up (3/2 pi) lies past the range: clamped to the end
        {0.0f, 0.0f, 951.0f, 600.0f, 0.0f},  // equal angles: the first frame, no division by zero
        {1.0f, 1.0f, 300.0f, 2000.0f, 0.0f}, // equal angles away from zero
    };
    for (const TrackingCase& c : cases) {
        CMascotAnimationTrackBall track;
        track.m_MinBallTrackingAngle = c.m_Minimum;
        track.m_MaxBallTrackingAngle = c.m_Maximum;
        const float fraction = track.TrackingFraction(c.m_BallX, c.m_BallY);
        EXPECT_NEAR(fraction, c.m_Fraction, 1e-4) << c.m_BallX << "," << c.m_BallY;
        EXPECT_TRUE(std::isfinite(fraction));
    }
}

TEST_F(MascotTest, TrackingTurnsNoFasterThanItsLimit) {
    CMascotAnimationTrackBall* track = Animation<CMascotAnimationTrackBall>(m_Track);
    // One loop per second means the turn moves at most a tenth of the loop in 0.1 s, which is 1
    // frame of 10.
    track->m_MaxLoopsPerSecond = 1.0f;
    track->m_InitialFractionIntoAnimation = 0.0f;
    m_Mascot.PlayAnimation(m_Track, false);
    EXPECT_FLOAT_EQ(track->m_FramePosition, 0.0f);
    // Without a playfield the mascot looks at (300, 2000), down and to the left: past a quarter turn.
    m_Mascot.Update(0.1f);
    // The target lies past a quarter turn, more than one frame away, so the limit holds the
    // position at 1.
    EXPECT_NEAR(track->m_FramePosition, 1.0f, 1e-4);
}

TEST_F(MascotTest, AnEmptyMainSequenceFinishesAtOnce) {
    const int blank = AddSimple("Blank", m_Empty, 0);
    // A main sequence with no frames has nothing to play, so the first Update passes on to Idle.
    m_Mascot.PlayAnimation(blank, false);
    m_Mascot.PlayAnimation(m_Idle, false);
    m_Mascot.Update(0.01f);
    EXPECT_EQ(m_Mascot.GetQueue(), (Queue{m_Idle}));
}

} // namespace
