// The sliced job's hand-over: one mutex and one condition variable carry the turn between the owner's thread and
// the work's, so everything one side wrote before it handed the turn over is seen by the other.
#include "engine/platform/SlicedJob.h"

#include <chrono>
#include <system_error>

namespace {

// The job whose work runs on this thread (null on every other thread).
thread_local CSlicedJob* t_Running = nullptr;

long long NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CSlicedJob::CSlicedJob(std::function<void()> work) : m_Work(std::move(work)) {}

CSlicedJob::~CSlicedJob() {
    if (!m_Started)
        return;
    if (!m_Done) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Cancelled = true;
        while (!m_Ended) {
            m_Turn = ETurn::kWork;
            m_Changed.notify_all();
            m_Changed.wait(lock, [this] { return m_Turn == ETurn::kOwner; });
        }
    }
    if (m_Thread.joinable())
        m_Thread.join();
}

bool CSlicedJob::Step(double milliseconds) {
    if (m_Done)
        return true;
    m_SliceEnd = NowNanoseconds() + static_cast<long long>(milliseconds * 1e6);
    if (!m_Started) {
        m_Started = true;
        m_Turn = ETurn::kWork;
        try {
            m_Thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread: the work runs here, whole, with nothing to pause for.
            m_Work();
            m_Turn = ETurn::kOwner;
            m_Ended = true;
            m_Done = true;
            return true;
        }
    } else {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A part run aside goes on by itself: the frame does not wait for it.
        if (m_Aside)
            return false;
        m_Turn = ETurn::kWork;
        m_Changed.notify_all();
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Turn == ETurn::kOwner; });
    m_Done = m_Ended;
    return m_Done;
}

void CSlicedJob::RunAside(const std::function<void()>& function) {
    CSlicedJob* job = t_Running;
    if (job == nullptr) {
        function();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(job->m_Mutex);
        job->m_Aside = true;
        job->m_Turn = ETurn::kOwner;
        job->m_Changed.notify_all();
    }
    function();
    std::unique_lock<std::mutex> lock(job->m_Mutex);
    job->m_Aside = false;
    job->m_Changed.wait(lock, [job] { return job->m_Turn == ETurn::kWork; });
}

bool CSlicedJob::Pause() {
    CSlicedJob* job = t_Running;
    if (job == nullptr)
        return true;
    // The owner changes the flag and the slice's end only while it has the turn, and the turn passes under the
    // mutex: while the work runs, both stay as they were when it got the turn.
    if (job->m_Cancelled)
        return false;
    if (NowNanoseconds() < job->m_SliceEnd)
        return true;
    job->WaitForTurn();
    return !job->m_Cancelled;
}

void CSlicedJob::WaitForTurn() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Turn = ETurn::kOwner;
    m_Changed.notify_all();
    m_Changed.wait(lock, [this] { return m_Turn == ETurn::kWork; });
}

void CSlicedJob::Run() {
    {
        // The thread is started with the turn already the work's; the owner waits for it under the mutex.
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Turn == ETurn::kWork; });
    }
    t_Running = this;
    m_Work();
    t_Running = nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Ended = true;
    m_Turn = ETurn::kOwner;
    m_Changed.notify_all();
}
