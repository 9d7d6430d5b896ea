// The performance monitors keep global state on the main thread: the monitor being timed, the count that
// allows timing (raised inside selected monitors, so that only their sections are timed while any is
// selected), and the profiling switch that the game's debug code flips between frames.
#include "engine/object/PerformanceMonitor.h"

#include "engine/object/CharArray.h"
#include "engine/platform/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Replaced through SetPerformanceClock; a null clock restores the platform clock.
PerformanceClockFunction g_Clock = &PlatformGetMilliseconds;
// RequestProfiling sets both of these. UpdatePerformanceMonitors applies the request at the end of
// the frame, so the last request before then wins.
bool g_RequestedProfiling = false;
bool g_ProfilingTogglePending = false;
// Timing happens only while this is non-zero. It is 1 with no selection, and 0 once any monitor is
// selected. Each selected monitor's Begin raises it and its End lowers it, so only sections nested
// inside a selected monitor are timed.
int g_TimingAllowed = 1;
// The innermost monitor being timed. Its exclusive time stops while a child runs and resumes when
// the child ends.
CPerformanceMonitor* g_CurrentMonitor = nullptr;
// May point past the end after monitors are removed, so every use checks or clamps it.
int g_MonitorCursor = 0;
bool g_DisplayOn = false;

int64_t Now() {
    return static_cast<int64_t>(g_Clock());
}

enum : int {
    kKeyHome = 5,
    kKeyPageUp = 7,
    kKeyEnd = 14,
    kKeyPageDown = 15,
    kKeyToggleDisplay = 117, // 'u'
    kKeySort = 124,          // '|'
};

// Steps the cursor through the monitors with history, wrapping around; stays put when none has any.
void MoveCursor(int step) {
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    int count = list.GetCount();
    if (count == 0) {
        return;
    }
    // Clamping gives a valid start after removals. The loop tries each position at most once and
    // may land back on the start. Example: with 4 monitors, cursor 3 and step 1, index 0 is tried
    // first.
    int index = std::clamp(g_MonitorCursor, 0, count - 1);
    for (int tries = 0; tries < count; ++tries) {
        index = (index + step + count) % count;
        if (list.GetAt(index)->HasHistory()) {
            g_MonitorCursor = index;
            return;
        }
    }
}

} // namespace

// The scale divides calls per frame in the sort key. Every monitor joins the list when it is made.
CPerformanceMonitor::CPerformanceMonitor(const char* name, int kind, float scale)
    : m_Name(name), m_Kind(kind), m_Scale(scale == 0.0f ? 1000.0f : scale) {
    GetPerformanceMonitorList().Add(this);
}

CPerformanceMonitor::~CPerformanceMonitor() {
    // Hands the current role back to the parent, so later spans do not touch the destroyed
    // monitor.
    if (g_CurrentMonitor == this) {
        g_CurrentMonitor = m_Parent;
    }
    GetPerformanceMonitorList().Remove(this);
}

// Only the outermost Begin of a monitor reads the clock and counts a call. A selected monitor
// raises the timing count before the test, so its own span is timed. The running parent's
// exclusive time is paused here. Example: A begins at 10 and B begins at 15, so A's exclusive time
// gains 5.
void CPerformanceMonitor::BeginTiming() {
    if (m_ActiveSelected) {
        ++g_TimingAllowed;
    }
    if (g_TimingAllowed == 0) {
        return;
    }
    if (m_NestingDepth == 0) {
        int64_t now = Now();
        ++m_Calls;
        m_StartTime = m_ResumeTime = now;
        if (g_CurrentMonitor) {
            g_CurrentMonitor->m_ExclusiveTime += now - g_CurrentMonitor->m_ResumeTime;
            g_CurrentMonitor->m_ResumeTime = 0;
        }
        m_Parent = g_CurrentMonitor;
        g_CurrentMonitor = this;
    }
    ++m_NestingDepth;
}

// Example: A spans 10 to 30 and B spans 15 to 25. A ends with inclusive 20 and exclusive 5+5=10; B
// ends with 10 and 10. The parent resumes at the child's end time.
void CPerformanceMonitor::EndTiming() {
    // An End without its Begin (timing was not allowed then) leaves the nesting alone.
    if (g_TimingAllowed != 0 && m_NestingDepth > 0) {
        if (--m_NestingDepth == 0) {
            int64_t now = Now();
            m_InclusiveTime += now - m_StartTime;
            m_ExclusiveTime += now - m_ResumeTime;
            g_CurrentMonitor = m_Parent;
            if (m_Parent) {
                m_Parent->m_ResumeTime = now;
            }
        }
    }
    // Lowered even when nothing was timed, so it balances the raise in BeginTiming.
    if (m_ActiveSelected) {
        --g_TimingAllowed;
    }
}

// A 90-slot ring. Once it is full, the oldest slot's values leave the sums before being
// overwritten, so the sums always cover the recorded frames.
void CPerformanceMonitor::Roll() {
    int pos = m_HistoryPosition;
    if (m_FramesRecorded == kHistoryFrames) {
        m_ExclusiveSum -= m_ExclusiveHistory[pos];
        m_InclusiveSum -= m_InclusiveHistory[pos];
        m_CallsSum -= m_CallsHistory[pos];
    } else {
        ++m_FramesRecorded;
    }
    m_ExclusiveHistory[pos] = m_ExclusiveTime;
    m_InclusiveHistory[pos] = m_InclusiveTime;
    m_CallsHistory[pos] = m_Calls;
    m_ExclusiveSum += m_ExclusiveTime;
    m_InclusiveSum += m_InclusiveTime;
    m_CallsSum += m_Calls;
    m_HistoryPosition = pos + 1 == kHistoryFrames ? 0 : pos + 1;
    ClearFrame();
}

// Clearing the depth makes an End of a span still open across a roll do nothing.
void CPerformanceMonitor::ClearFrame() {
    if (g_CurrentMonitor == this) {
        g_CurrentMonitor = nullptr;
    }
    m_InclusiveTime = 0;
    m_ExclusiveTime = 0;
    m_Calls = 0;
    m_NestingDepth = 0;
    m_StartTime = 0;
    m_ResumeTime = 0;
    m_Parent = nullptr;
}

void CPerformanceMonitor::ClearHistory() {
    std::fill(std::begin(m_ExclusiveHistory), std::end(m_ExclusiveHistory), 0);
    std::fill(std::begin(m_InclusiveHistory), std::end(m_InclusiveHistory), 0);
    std::fill(std::begin(m_CallsHistory), std::end(m_CallsHistory), 0);
    m_HistoryPosition = 0;
    m_FramesRecorded = 0;
    m_ExclusiveSum = 0;
    m_InclusiveSum = 0;
    m_CallsSum = 0;
}

// Exclusive time counts four times, plus inclusive time, as a share of Everything's inclusive sum,
// plus average calls per frame over the scale. Example: (4·100+300)/1000 + 180/90/1000 = 0.702.
double CPerformanceMonitor::GetSortKey() const {
    double key = 0.0;
    int64_t frameSum = GetEverythingMonitor().m_InclusiveSum;
    if (frameSum != 0) {
        key += (4.0 * static_cast<double>(m_ExclusiveSum) + static_cast<double>(m_InclusiveSum)) /
               static_cast<double>(frameSum);
    }
    if (m_FramesRecorded != 0) {
        key += static_cast<double>(m_CallsSum) / m_FramesRecorded / m_Scale;
    }
    return key;
}

bool CPerformanceMonitor::HasHistory() const {
    return m_ExclusiveSum != 0 || m_InclusiveSum != 0 || m_CallsSum != 0;
}

// Case-sensitive, unlike the name lookup of the base list.
int CPerformanceMonitorList::Find(const char* name) const {
    for (size_t i = 0; i < m_Monitors.size(); ++i) {
        if (std::strcmp(m_Monitors[i]->GetName(), name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CPerformanceMonitorList::Remove(CPerformanceMonitor* monitor) {
    // Removes every occurrence of the pointer.
    m_Monitors.erase(std::remove(m_Monitors.begin(), m_Monitors.end(), monitor), m_Monitors.end());
}

void CPerformanceMonitorList::Sort() {
    // Equal keys keep their current order.
    std::stable_sort(
        m_Monitors.begin(), m_Monitors.end(),
        [](const CPerformanceMonitor* a, const CPerformanceMonitor* b) { return a->GetSortKey() > b->GetSortKey(); });
}

CPerformanceMonitorList& GetPerformanceMonitorList() {
    // Never destroyed: global monitors leave it from their destructors at exit, in any order.
    static CPerformanceMonitorList* list = new CPerformanceMonitorList;
    return *list;
}

CPerformanceMonitor& GetEverythingMonitor() {
    // Everything registers on first use; its inclusive sum is the base of every sort key.
    static CPerformanceMonitor* everything = new CPerformanceMonitor("Everything");
    return *everything;
}

CPerformanceMonitor& GetNothingMonitor() {
    static CPerformanceMonitor* nothing = new CPerformanceMonitor("Nothing");
    return *nothing;
}

void SetPerformanceClock(PerformanceClockFunction clock) {
    g_Clock = clock ? clock : &PlatformGetMilliseconds;
}

// Calls BeginTiming directly, so the frame is timed even while profiling is off.
void BeginFrameTiming() {
    // The whole frame is timed even inside a selection, so that it always gives the sort keys their base.
    ++g_TimingAllowed;
    GetEverythingMonitor().BeginTiming();
    --g_TimingAllowed;
}

void EndFrameTiming() {
    ++g_TimingAllowed;
    GetEverythingMonitor().EndTiming();
    --g_TimingAllowed;
    UpdatePerformanceMonitors();
}

// Selections made during a frame take effect only here. Begin and End of one span thus see the
// same flag, and the timing count stays balanced.
void UpdatePerformanceMonitors() {
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    bool selectionChanged = false;
    if (g_PerformanceProfilingOn) {
        bool anySelected = false;
        for (int i = 0; i < list.GetCount(); ++i) {
            CPerformanceMonitor* monitor = list.GetAt(i);
            monitor->Roll();
            if (monitor->m_ActiveSelected != monitor->m_Selected) {
                selectionChanged = true;
                monitor->m_ActiveSelected = monitor->m_Selected;
            }
            anySelected = anySelected || monitor->m_Selected;
        }
        // Resetting the count here also drops any imbalance left by the frame.
        g_TimingAllowed = anySelected ? 0 : 1;
    }
    if (g_ProfilingTogglePending) {
        g_ProfilingTogglePending = false;
        bool wasOn = g_PerformanceProfilingOn;
        g_PerformanceProfilingOn = g_RequestedProfiling;
        // When profiling turns on, one empty Nothing span is timed inside Everything with timing
        // forced on, and Nothing is rolled.
        if (g_PerformanceProfilingOn && !wasOn) {
            CPerformanceMonitor& everything = GetEverythingMonitor();
            CPerformanceMonitor& nothing = GetNothingMonitor();
            ++g_TimingAllowed;
            everything.BeginTiming();
            nothing.BeginTiming();
            nothing.EndTiming();
            everything.EndTiming();
            --g_TimingAllowed;
            nothing.Roll();
            nothing.ClearFrame();
        }
        // Any switch, on or off, rolls and clears every history.
        ResetPerformanceMonitors();
    } else if (selectionChanged) {
        // Old history measured other sections, so it is discarded.
        ResetPerformanceMonitors();
    }
}

void ResetPerformanceMonitors() {
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    for (int i = 0; i < list.GetCount(); ++i) {
        // Rolling first clears the frame and the open spans before the history is zeroed.
        list.GetAt(i)->Roll();
        list.GetAt(i)->ClearHistory();
    }
}

bool PerformanceMonitorCommand(int keyCode) {
    // While profiling is off no key is taken, so the caller may use it.
    if (!g_PerformanceProfilingOn) {
        return false;
    }
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    switch (keyCode) {
    case kKeyHome:
        // Clears only the pending selection; it takes effect at the next update.
        for (int i = 0; i < list.GetCount(); ++i) {
            list.GetAt(i)->SetSelected(false);
        }
        return true;
    case kKeyPageUp:
        MoveCursor(-1);
        return true;
    case kKeyPageDown:
        MoveCursor(1);
        return true;
    case kKeyEnd:
        if (g_MonitorCursor >= 0 && g_MonitorCursor < list.GetCount()) {
            CPerformanceMonitor* monitor = list.GetAt(g_MonitorCursor);
            monitor->SetSelected(!monitor->IsSelected());
        }
        return true;
    case kKeyToggleDisplay:
        g_DisplayOn = !g_DisplayOn;
        return true;
    case kKeySort:
        // The cursor keeps its index, which may now name another monitor.
        list.Sort();
        return true;
    default:
        return false;
    }
}

void RequestProfiling(bool on) {
    g_RequestedProfiling = on;
    g_ProfilingTogglePending = true;
}

bool IsProfilingOn() {
    return g_PerformanceProfilingOn;
}

bool IsPerformanceDisplayOn() {
    return g_DisplayOn;
}

int GetPerformanceMonitorCursor() {
    return g_MonitorCursor;
}

CCalcualteExecutionTime::CCalcualteExecutionTime() : m_StartTime(Now()) {}

CLogExecutionTime::CLogExecutionTime(const char* logFileName) : m_LogFileName(logFileName ? logFileName : "") {}

CLogExecutionTime::~CLogExecutionTime() {
    int64_t elapsed = Now() - m_StartTime;
    constexpr int64_t kClockFrequency = 1000;
    // Splitting whole seconds from the remainder keeps precision. Example: 2345 ms gives 2 +
    // 345/1000 = 2.345.
    double seconds = static_cast<double>(elapsed / kClockFrequency) +
                     static_cast<double>(elapsed % kClockFrequency) / static_cast<double>(kClockFrequency);
    // The number is written the same in every locale.
    char number[48];
    FormatGeneralFloat(number, sizeof number, seconds);
    char line[64];
    std::snprintf(line, sizeof line, "%s seconds", number);
    // Appends one line per timer. If the file cannot be opened, nothing is written.
    if (std::FILE* file = std::fopen(m_LogFileName.c_str(), "a")) {
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }
}
