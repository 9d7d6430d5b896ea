// A frame-rate averager: the last 30 intervals between marks and samples, in milliseconds, give a rate per
// second once 30 have been taken. The game base keeps four (updates, draws, update-and-draw, presents).
#pragma once

#include <cstdint>

class CFrameTimeAverager {
public:
    static constexpr int kSamples = 30;

    CFrameTimeAverager() { Reset(); }
    void Reset();
    void MarkTime();
    // The rate per second over the last 30 intervals; 0 until 30 were taken or without a mark.
    float Sample();
    float GetLastRate() const { return m_LastRate; }
    int GetCount() const { return m_Count; }

private:
    int64_t m_Samples[kSamples] = {};
    int64_t m_Total = 0;
    int64_t m_LastMark = 0;
    int m_Index = 0;
    int m_Count = 0;
    int64_t m_Frequency = 1000;
    float m_LastRate = 0.0f;
};
