// The timer thread sleeps on a condition variable until the next tick is due, so that Stop wakes it at once.
#include "engine/platform/PeriodicTimer.h"

#include <chrono>
#include <system_error>

CPeriodicTimer::~CPeriodicTimer() {
    Stop();
}

bool CPeriodicTimer::Start(uint32_t periodMilliseconds, Callback callback, void* user) {
    if (m_Thread.joinable() || callback == nullptr)
        return false;
    m_StopRequested = false;
    try {
        m_Thread = std::thread(&CPeriodicTimer::Run, this, periodMilliseconds, callback, user);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CPeriodicTimer::Stop() {
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_StopRequested = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void CPeriodicTimer::Run(uint32_t periodMilliseconds, Callback callback, void* user) {
    const auto period = std::chrono::milliseconds(periodMilliseconds);
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_StopRequested) {
        if (m_Wake.wait_until(lock, next, [this] { return m_StopRequested; }))
            break;
        lock.unlock();
        callback(user);
        lock.lock();
        next += period;
        // A late tick is not made up for by a burst of ticks.
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now + period;
    }
}
