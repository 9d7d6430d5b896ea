// A clock that goes back is taken as the new start: no time is added for it.
#include "engine/app/FixedStepClock.h"

void CFixedStepClock::AddElapsed(double now, double ticksPerSecond, bool profiling) {
    if (now < m_LastClock)
        m_LastClock = now;
    m_Accumulator += static_cast<float>((now - m_LastClock) / ticksPerSecond);
    if (m_Accumulator > m_MaximumAccumulation)
        m_Accumulator = m_MaximumAccumulation;
    if (profiling)
        m_Accumulator = m_MaximumStep;
    m_LastClock = now;
}

float CFixedStepClock::TakeStep() {
    if (m_Accumulator > m_MaximumStep) {
        m_Accumulator -= m_MaximumStep;
        return m_MaximumStep;
    }
    float step = m_Accumulator;
    m_Accumulator = 0.0f;
    return step;
}
