// The game's fixed-step clock: elapsed time accumulates (capped), and while at least the minimum step has
// accumulated the simulation advances by at most the maximum step; the rest carries over to the next turn.
#pragma once

class CFixedStepClock {
public:
    CFixedStepClock(float minimumStep, float maximumStep, float maximumAccumulation)
        : m_MinimumStep(minimumStep), m_MaximumStep(maximumStep), m_MaximumAccumulation(maximumAccumulation) {}

    // Takes the clock's reading in milliseconds; with profiling exactly one maximum step is due, whatever the time.
    void AddElapsed(double nowMilliseconds, double ticksPerSecond, bool profiling);
    bool IsStepDue() const { return m_Accumulator >= m_MinimumStep; }
    // The next step's length, taken off the accumulator; call only while a step is due.
    float TakeStep();
    // The time until the next step is due.
    float GetTimeUntilDue() const { return m_MinimumStep - m_Accumulator; }

    float GetAccumulator() const { return m_Accumulator; }
    float GetMinimumStep() const { return m_MinimumStep; }
    double GetLastClock() const { return m_LastClock; }

private:
    float m_MinimumStep;
    float m_MaximumStep;
    float m_MaximumAccumulation;
    float m_Accumulator = 0.0f;
    double m_LastClock = 0.0;
};
