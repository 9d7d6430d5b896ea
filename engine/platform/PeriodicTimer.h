// A periodic timer on a thread of its own: the callback runs once per period until the timer is stopped. The
// music stream refills its ring buffer from it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CPeriodicTimer {
public:
    using Callback = void (*)(void* user);

    CPeriodicTimer() = default;
    // Stops the timer.
    ~CPeriodicTimer();
    CPeriodicTimer(const CPeriodicTimer&) = delete;
    CPeriodicTimer& operator=(const CPeriodicTimer&) = delete;

    // False when the timer already runs or its thread cannot be started.
    bool Start(uint32_t periodMilliseconds, Callback callback, void* user);
    // Returns once the thread has ended; a callback that runs is finished first. Never call it from the callback.
    void Stop();
    bool IsRunning() const { return m_Thread.joinable(); }

private:
    void Run(uint32_t periodMilliseconds, Callback callback, void* user);

    std::thread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_StopRequested = false;
};
