// Intervals are capped at one second, so a stall weighs no more than a one-frame-per-second frame.
#include "engine/app/FrameTimeAverager.h"

#include "engine/app/GameBase.h"

void CFrameTimeAverager::Reset() {
    for (int64_t& sample : m_Samples)
        sample = 0;
    m_Total = 0;
    m_LastMark = 0;
    m_Index = 0;
    m_Count = 0;
    m_Frequency = GetClockFrequency();
}

void CFrameTimeAverager::MarkTime() {
    m_LastMark = static_cast<int64_t>(GetMilliseconds());
}

float CFrameTimeAverager::Sample() {
    float rate = 0.0f;
    int64_t now = static_cast<int64_t>(GetMilliseconds());
    // With no mark yet, the call only sets one and returns 0.
    if (m_LastMark != 0) {
        if (m_Count < kSamples)
            ++m_Count;
        int64_t interval = now - m_LastMark;
        if (interval > m_Frequency)
            interval = m_Frequency;
        // The total is kept running: the interval this slot held is taken off and the new one is
        // added.
        m_Total += interval - m_Samples[m_Index];
        m_Samples[m_Index] = interval;
        m_Index = (m_Index + 1) % kSamples;
        // Thirty intervals of 20 ms total 600, so the rate is 1000 × 30 / 600 = 50 per second.
        if (m_Total != 0 && m_Count == kSamples)
            rate = static_cast<float>(m_Frequency) * static_cast<float>(m_Count) / static_cast<float>(m_Total);
    }
    // Each sample becomes the next mark, so sampling without MarkTime measures from sample to
    // sample.
    m_LastMark = now;
    m_LastRate = rate;
    return rate;
}
