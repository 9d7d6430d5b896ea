// Tests of the performance monitors with a clock the test moves by hand: nested exclusive and inclusive
// times, the 90-frame history, selections, the display keys and the execution-time log.
#include "engine/object/PerformanceMonitor.h"

#include "tests/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The clock the monitors read once SetUp installs FakeClock; tests set this value directly, so
// every duration below is an exact number of ticks.
uint64_t g_FakeNow = 0;
uint64_t FakeClock() {
    return g_FakeNow;
}

class PerformanceMonitorTest : public ::testing::Test {
protected:
    // Installs the fake clock and starts it at a non-zero time. Profiling is requested and then
    // applied by UpdatePerformanceMonitors, the same order the tests use whenever they change
    // profiling or a selection before timing.
    void SetUp() override {
        SetPerformanceClock(&FakeClock);
        g_FakeNow = 1000;
        RequestProfiling(true);
        UpdatePerformanceMonitors();
    }
    // Clears every monitor's selection, applies that, turns profiling off and applies that, then
    // passes nullptr to SetPerformanceClock. This keeps global selection and profiling state from
    // leaking into the next test.
    void TearDown() override {
        CPerformanceMonitorList& list = GetPerformanceMonitorList();
        for (int i = 0; i < list.GetCount(); ++i) {
            list.GetAt(i)->SetSelected(false);
        }
        UpdatePerformanceMonitors();
        RequestProfiling(false);
        UpdatePerformanceMonitors();
        SetPerformanceClock(nullptr);
    }
    // The values stored for the frame that was rolled last.
    static int64_t LastExclusive(const CPerformanceMonitor& m) { return m.GetExclusiveHistory(LastPos(m)); }
    static int64_t LastInclusive(const CPerformanceMonitor& m) { return m.GetInclusiveHistory(LastPos(m)); }
    static int64_t LastCalls(const CPerformanceMonitor& m) { return m.GetCallsHistory(LastPos(m)); }
    // The history position is the slot the next frame will fill, so the frame rolled last is one
    // slot behind, wrapping. After the 100 frames of NinetyFrameHistory the position is 10 and
    // this returns 9; at position 0 it returns kHistoryFrames - 1.
    static int LastPos(const CPerformanceMonitor& m) {
        return (m.GetHistoryPosition() + CPerformanceMonitor::kHistoryFrames - 1) % CPerformanceMonitor::kHistoryFrames;
    }
};

// Trace: Outer runs from 10 to 40 for 30 ticks, and Inner runs from 15 to 25 for 10 ticks. Outer's
// exclusive time is 30 - 10 = 20. The frame spans 0 to 50, so the Everything monitor's exclusive
// time is 50 - 30 = 20.
TEST_F(PerformanceMonitorTest, NestedExclusiveAndInclusiveTimes) {
    CPerformanceMonitor outer("Outer");
    CPerformanceMonitor inner("Inner");
    g_FakeNow = 0;
    BeginFrameTiming();
    g_FakeNow = 10;
    outer.Begin();
    g_FakeNow = 15;
    inner.Begin();
    g_FakeNow = 25;
    inner.End();
    g_FakeNow = 40;
    outer.End();
    g_FakeNow = 50;
    EndFrameTiming();

    EXPECT_EQ(LastInclusive(outer), 30);
    EXPECT_EQ(LastExclusive(outer), 20);
    EXPECT_EQ(LastCalls(outer), 1);
    EXPECT_EQ(LastInclusive(inner), 10);
    EXPECT_EQ(LastExclusive(inner), 10);
    CPerformanceMonitor& everything = GetEverythingMonitor();
    EXPECT_EQ(LastInclusive(everything), 50);
    EXPECT_EQ(LastExclusive(everything), 20);
    EXPECT_EQ(outer.GetInclusiveTime(), 0) << "the frame's totals are cleared after rolling";
}

// A second Begin while the monitor is already running only deepens the nesting. Only the outermost
// span, from 0 to 12, is timed, and it is counted as one call.
TEST_F(PerformanceMonitorTest, BegunTwiceCountsOneSpan) {
    CPerformanceMonitor m("Twice");
    g_FakeNow = 0;
    m.Begin();
    g_FakeNow = 5;
    m.Begin();
    EXPECT_EQ(m.GetNestingDepth(), 2);
    g_FakeNow = 7;
    m.End();
    g_FakeNow = 12;
    m.End();
    EXPECT_EQ(m.GetCalls(), 1);
    EXPECT_EQ(m.GetInclusiveTime(), 12);
    EXPECT_EQ(m.GetNestingDepth(), 0);
}

// Each frame keeps m running for `frame` ticks. After 100 frames, only frames 11 to 100 remain in
// the 90 slots, and the position has wrapped to 10.
TEST_F(PerformanceMonitorTest, NinetyFrameHistory) {
    CPerformanceMonitor m("History");
    for (int frame = 1; frame <= 100; ++frame) {
        BeginFrameTiming();
        m.Begin();
        g_FakeNow += static_cast<uint64_t>(frame);
        m.End();
        EndFrameTiming();
    }
    EXPECT_EQ(m.GetFramesRecorded(), 90);
    EXPECT_EQ(m.GetHistoryPosition(), 100 % 90);
    // 1 + … + 100 = 5050, minus 1 + … + 10 = 55, gives 4995.
    int64_t expected = 0;
    for (int frame = 11; frame <= 100; ++frame) {
        expected += frame;
    }
    EXPECT_EQ(m.GetInclusiveSum(), expected);
    EXPECT_EQ(m.GetExclusiveSum(), expected);
    EXPECT_EQ(m.GetCallsSum(), 90);
    EXPECT_EQ(LastInclusive(m), 100);
}

// With profiling off, Begin and End record nothing, and the display-toggle key 117 is not handled.
TEST_F(PerformanceMonitorTest, NothingIsTimedWhileProfilingIsOff) {
    RequestProfiling(false);
    UpdatePerformanceMonitors();
    CPerformanceMonitor m("Off");
    m.Begin();
    g_FakeNow += 10;
    m.End();
    EXPECT_EQ(m.GetCalls(), 0);
    EXPECT_EQ(m.GetInclusiveTime(), 0);
    EXPECT_FALSE(PerformanceMonitorCommand(117));
}

// Once a monitor is selected, only it and the monitors nested inside it are timed. Outside gets
// nothing, while Everything still spans the whole frame: 3 + 4 + 5 = 12 ticks.
TEST_F(PerformanceMonitorTest, SelectionLimitsTimingToSelectedSections) {
    CPerformanceMonitor outside("Outside");
    CPerformanceMonitor selected("Selected");
    CPerformanceMonitor child("Child");
    selected.SetSelected(true);
    UpdatePerformanceMonitors();
    EXPECT_TRUE(selected.IsActiveSelected());

    BeginFrameTiming();
    outside.Begin();
    g_FakeNow += 3;
    outside.End();
    selected.Begin();
    child.Begin();
    g_FakeNow += 4;
    child.End();
    selected.End();
    outside.Begin();
    g_FakeNow += 5;
    outside.End();
    EndFrameTiming();

    EXPECT_EQ(LastCalls(outside), 0);
    EXPECT_EQ(LastInclusive(outside), 0);
    EXPECT_EQ(LastCalls(selected), 1);
    EXPECT_EQ(LastInclusive(selected), 4);
    EXPECT_EQ(LastInclusive(child), 4);
    EXPECT_EQ(LastInclusive(GetEverythingMonitor()), 12);

    EXPECT_TRUE(PerformanceMonitorCommand(5)); // Home clears every selection
    EXPECT_FALSE(selected.IsSelected());
    // The cleared selection takes effect only after this update; after it, Outside is timed again.
    UpdatePerformanceMonitors();
    outside.Begin();
    g_FakeNow += 2;
    outside.End();
    EXPECT_EQ(outside.GetCalls(), 1);
}

TEST_F(PerformanceMonitorTest, DisplayKeys) {
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    CPerformanceMonitor idle("Idle");
    // Busy is given kind 0 and scale 1.0, and it is the only monitor here that runs, so it becomes
    // the busiest.
    CPerformanceMonitor busy("Busy", 0, 1.0f);
    busy.Begin();
    g_FakeNow += 7;
    busy.End();
    UpdatePerformanceMonitors();
    int busyIndex = list.Find("Busy");
    ASSERT_GE(busyIndex, 0);
    EXPECT_EQ(list.GetItemName(busyIndex), std::string("Busy"));

    // Everything also has history (it was rolled with time from the set-up); only monitors with history are visited.
    for (int i = 0; i < 2 * list.GetCount(); ++i) {
        // Key 15 moves the cursor among monitors that have history. Going round the list twice
        // proves that Idle, which never ran, is never landed on.
        EXPECT_TRUE(PerformanceMonitorCommand(15));
        EXPECT_NE(GetPerformanceMonitorCursor(), list.Find("Idle"));
    }
    // Key 7 also moves the cursor; it is pressed until the cursor reaches Busy.
    while (GetPerformanceMonitorCursor() != busyIndex) {
        PerformanceMonitorCommand(7);
    }
    // Key 14 toggles the selection of the monitor under the cursor.
    EXPECT_TRUE(PerformanceMonitorCommand(14));
    EXPECT_TRUE(busy.IsSelected());
    EXPECT_TRUE(PerformanceMonitorCommand(14));
    EXPECT_FALSE(busy.IsSelected());

    bool display = IsPerformanceDisplayOn();
    // Key 117 toggles the display; the second press restores the state seen before the test.
    EXPECT_TRUE(PerformanceMonitorCommand(117));
    EXPECT_NE(IsPerformanceDisplayOn(), display);
    PerformanceMonitorCommand(117);

    // Key 124 sorts the list, busiest first. A key with no binding, such as 42, returns false.
    EXPECT_TRUE(PerformanceMonitorCommand(124));
    EXPECT_EQ(list.GetAt(0), &busy) << "the busiest monitor sorts first";
    EXPECT_FALSE(PerformanceMonitorCommand(42));
}

// ResetPerformanceMonitors empties the sums, the frame count and the history flag all at once.
TEST_F(PerformanceMonitorTest, ResetClearsHistories) {
    CPerformanceMonitor m("Reset");
    m.Begin();
    g_FakeNow += 3;
    m.End();
    UpdatePerformanceMonitors();
    EXPECT_EQ(m.GetInclusiveSum(), 3);
    ResetPerformanceMonitors();
    EXPECT_EQ(m.GetInclusiveSum(), 0);
    EXPECT_EQ(m.GetFramesRecorded(), 0);
    EXPECT_FALSE(m.HasHistory());
}

// A monitor built with only a name gets a scale of 1000. The second and third constructor
// arguments set the kind and the scale.
TEST_F(PerformanceMonitorTest, ScaleDefaultsToThousand) {
    CPerformanceMonitor m("Scale");
    EXPECT_EQ(m.GetScale(), 1000.0f);
    CPerformanceMonitor n("Scaled", 1, 2.0f);
    EXPECT_EQ(n.GetScale(), 2.0f);
    EXPECT_EQ(n.GetKind(), 1);
}

TEST_F(PerformanceMonitorTest, LogExecutionTimeAppendsSeconds) {
    // The process id keeps the file name apart from other runs. Removing the file first leaves
    // only the lines this test appends.
    std::string path = ::testing::TempDir() + "exectime_" + std::to_string(getpid()) + ".log";
    std::remove(path.c_str());
    g_FakeNow = 5000;
    {
        // Each timer measures from construction to destruction on the fake clock and appends one
        // line. Here 1000 ticks are written as one second, so 1500 ticks become "1.5 seconds" and
        // 2000 ticks become "2 seconds".
        CLogExecutionTime timer(path.c_str());
        g_FakeNow += 1500;
    }
    {
        CLogExecutionTime timer(path.c_str());
        g_FakeNow += 2000;
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1.5 seconds\n2 seconds\n");
    std::remove(path.c_str());
    // The same in a locale whose decimal mark is a comma.
    CCommaDecimalLocale comma;
    {
        CLogExecutionTime timer(path.c_str());
        g_FakeNow += 250;
    }
    std::ifstream again(path);
    std::stringstream commaText;
    commaText << again.rdbuf();
    EXPECT_EQ(commaText.str(), "0.25 seconds\n") << comma.IsActive();
    std::remove(path.c_str());
}

TEST_F(PerformanceMonitorTest, TheListIsAListOfNamesForBrowsers) {
    CPerformanceMonitor mine("Browsed Monitor");
    CVirtualArray& names = GetPerformanceMonitorList();
    // The monitor list doubles as a CVirtualArray. Find matches names regardless of case and
    // returns -1 when nothing matches.
    const int index = names.Find("browsed monitor");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(names.GetItemName(index), "Browsed Monitor");
    EXPECT_STREQ(names.GetItemNameString(index).GetText(), "Browsed Monitor");
    EXPECT_EQ(names.FindOrFatal("BROWSED MONITOR"), index);
    EXPECT_EQ(names.Find("No Such Monitor"), -1);
    // Asking for a name one past the end gives nullptr rather than an entry.
    EXPECT_EQ(names.GetItemName(names.GetCount()), nullptr);
    // FindOrFatal ends the process with exit code 255 and prints the missing name.
    EXPECT_EXIT(names.FindOrFatal("No Such Monitor"), ::testing::ExitedWithCode(255), "No Such Monitor");
}

} // namespace
