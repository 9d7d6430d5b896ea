// Named performance monitors that time sections of the frame (exclusive and inclusive time, calls) with a
// 90-frame history, the whole-frame timing around each main-loop turn, and scope timers that log to a file.
#pragma once

#include "engine/object/VirtualArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whether the monitors time anything: the game's debug code flips it between frames. Off, a span costs a test.
inline bool g_PerformanceProfilingOn = false;

class CPerformanceMonitor {
public:
    static constexpr int kHistoryFrames = 90;

    // The name must outlive the monitor (monitors are usually globals named by literals). A scale of 0 means 1000.
    CPerformanceMonitor(const char* name, int kind = 0, float scale = 0.0f);
    ~CPerformanceMonitor();
    CPerformanceMonitor(const CPerformanceMonitor&) = delete;
    CPerformanceMonitor& operator=(const CPerformanceMonitor&) = delete;

    // Both do nothing while profiling is off; nested Begin/End pairs of one monitor count as one span.
    void Begin() {
        if (g_PerformanceProfilingOn)
            BeginTiming();
    }
    void End() {
        if (g_PerformanceProfilingOn)
            EndTiming();
    }

    // Adds this frame's totals to the history and clears them and the nesting state.
    void Roll();
    void ClearHistory();
    // Larger for monitors that cost more of the frame or are called more often.
    double GetSortKey() const;
    bool HasHistory() const;

    const char* GetName() const { return m_Name; }
    int GetKind() const { return m_Kind; }
    float GetScale() const { return m_Scale; }
    bool IsSelected() const { return m_Selected; }
    void SetSelected(bool selected) { m_Selected = selected; }
    bool IsActiveSelected() const { return m_ActiveSelected; }
    int GetNestingDepth() const { return m_NestingDepth; }
    int64_t GetInclusiveTime() const { return m_InclusiveTime; }
    int64_t GetExclusiveTime() const { return m_ExclusiveTime; }
    int64_t GetCalls() const { return m_Calls; }
    int GetFramesRecorded() const { return m_FramesRecorded; }
    int GetHistoryPosition() const { return m_HistoryPosition; }
    int64_t GetExclusiveSum() const { return m_ExclusiveSum; }
    int64_t GetInclusiveSum() const { return m_InclusiveSum; }
    int64_t GetCallsSum() const { return m_CallsSum; }
    // Frame i of the ring (0 to 89), as stored at that position.
    int64_t GetExclusiveHistory(int i) const { return m_ExclusiveHistory[i]; }
    int64_t GetInclusiveHistory(int i) const { return m_InclusiveHistory[i]; }
    int64_t GetCallsHistory(int i) const { return m_CallsHistory[i]; }

private:
    friend void BeginFrameTiming();
    friend void EndFrameTiming();
    friend void UpdatePerformanceMonitors();

    void BeginTiming();
    void EndTiming();
    void ClearFrame();

    const char* m_Name;
    int m_Kind;
    float m_Scale;
    bool m_Selected = false;
    bool m_ActiveSelected = false;
    int m_NestingDepth = 0;
    int64_t m_StartTime = 0;
    int64_t m_ResumeTime = 0;
    int64_t m_InclusiveTime = 0;
    int64_t m_ExclusiveTime = 0;
    int64_t m_Calls = 0;
    CPerformanceMonitor* m_Parent = nullptr;
    int64_t m_ExclusiveHistory[kHistoryFrames] = {};
    int64_t m_InclusiveHistory[kHistoryFrames] = {};
    int64_t m_CallsHistory[kHistoryFrames] = {};
    int m_HistoryPosition = 0;
    int m_FramesRecorded = 0;
    int64_t m_ExclusiveSum = 0;
    int64_t m_InclusiveSum = 0;
    int64_t m_CallsSum = 0;
};

// Times the rest of a scope with a monitor (Begin now, End on every way out).
class CPerformanceMonitorSpan {
public:
    explicit CPerformanceMonitorSpan(CPerformanceMonitor& monitor) : m_Monitor(monitor) { m_Monitor.Begin(); }
    ~CPerformanceMonitorSpan() { m_Monitor.End(); }
    CPerformanceMonitorSpan(const CPerformanceMonitorSpan&) = delete;
    CPerformanceMonitorSpan& operator=(const CPerformanceMonitorSpan&) = delete;

private:
    CPerformanceMonitor& m_Monitor;
};

// Every monitor in the order of construction (or of the last sort); made on first use and kept until exit,
// so that global monitors may leave it from their destructors. As a list of names it is found by name (without
// regard to case), with FindOrFatal, and shown by the list browsers.
class CPerformanceMonitorList : public CSimpleVirtualArray {
public:
    int GetCount() override { return static_cast<int>(m_Monitors.size()); }
    int GetCount() const { return static_cast<int>(m_Monitors.size()); }
    CPerformanceMonitor* GetAt(int index) const { return m_Monitors[static_cast<size_t>(index)]; }
    const char* GetItemName(int index) override { return IsValidIndex(index) ? GetAt(index)->GetName() : nullptr; }
    const char* GetItemName(int index) const { return GetAt(index)->GetName(); }
    CJString GetItemNameString(int index) override { return CJString(GetItemName(index)); }
    CJString GetListName() override { return CJString("Performance Monitors"); }
    using CSimpleVirtualArray::Find;
    // The index of the first monitor of exactly that name, or -1.
    int Find(const char* name) const;
    using CSimpleVirtualArray::Add;
    void Add(CPerformanceMonitor* monitor) { m_Monitors.push_back(monitor); }
    void Remove(CPerformanceMonitor* monitor);
    // Larger sort keys first; monitors of equal keys keep their order.
    void Sort();

private:
    std::vector<CPerformanceMonitor*> m_Monitors;
};

CPerformanceMonitorList& GetPerformanceMonitorList();

// The millisecond clock of the monitors and scope timers; tests put a clock of their own in its place.
using PerformanceClockFunction = uint64_t (*)();
void SetPerformanceClock(PerformanceClockFunction clock);

// The whole frame ("Everything"), timed even while profiling is off; EndFrameTiming then updates the monitors.
void BeginFrameTiming();
void EndFrameTiming();
void UpdatePerformanceMonitors();
// Rolls every monitor once and clears all histories.
void ResetPerformanceMonitors();
// The display's keys while profiling is on: true when the key was one of them.
bool PerformanceMonitorCommand(int keyCode);

// Asks for profiling to be switched on or off at the end of the current frame.
void RequestProfiling(bool on);
bool IsProfilingOn();
bool IsPerformanceDisplayOn();
int GetPerformanceMonitorCursor();
CPerformanceMonitor& GetEverythingMonitor();
CPerformanceMonitor& GetNothingMonitor();

// Remembers when it was made.
class CCalcualteExecutionTime {
public:
    CCalcualteExecutionTime();

protected:
    int64_t m_StartTime;
};

// On destruction appends the seconds since construction ("%g seconds") as a line to the log file.
class CLogExecutionTime : public CCalcualteExecutionTime {
public:
    explicit CLogExecutionTime(const char* logFileName);
    ~CLogExecutionTime();
    CLogExecutionTime(const CLogExecutionTime&) = delete;
    CLogExecutionTime& operator=(const CLogExecutionTime&) = delete;

private:
    std::string m_LogFileName;
};
