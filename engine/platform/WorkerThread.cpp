// The worker sleeps on a counter of jobs handed over and the caller on the job's state (atomic waits, after a
// spin, since waking a thread costs a noticeable share of a short job). A caller claims the worker for one job; a
// second caller meanwhile is told no and does its work itself, so nothing ever queues behind a job. A job that
// the thread has not begun when its caller is ready to wait is taken back and run by the caller.
#include "engine/platform/WorkerThread.h"

#include <chrono>
#include <new>
#include <sched.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>

namespace {

// A thread that expects the other side soon spins this long before it sleeps: waking a sleeping thread takes tens
// of microseconds, a large share of a job that is worth handing over at all.
constexpr auto kCallerSpin = std::chrono::microseconds(200);
constexpr auto kWorkerSpin = std::chrono::microseconds(300);

thread_local const CWorkerThread* t_RunningWorker = nullptr;

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until counter differs from value or the time is up; false when it still equals value.
template <typename T>
bool SpinWhileEqual(const std::atomic<T>& counter, std::type_identity_t<T> value, std::chrono::microseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (counter.load(std::memory_order_acquire) != value) {
                return true;
            }
            Relax();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
}

} // namespace

CWorkerThread::~CWorkerThread() {
    Stop();
}

bool CWorkerThread::TryRun(Job job, void* context) {
    if (job == nullptr || m_Claimed.exchange(true)) {
        return false;
    }
    // A child made by fork has only the thread that forked: the worker stayed with the parent.
    const pid_t owner = m_OwnerProcess.load();
    if (m_Stopping.load() || (owner != 0 && owner != getpid())) {
        m_Claimed.store(false);
        return false;
    }
    // Holding the claim, this caller alone may start the thread.
    if (owner == 0) {
        m_OwnerProcess.store(getpid());
        try {
            m_Thread = std::thread(&CWorkerThread::Run, this);
        } catch (const std::system_error&) {
            m_OwnerProcess.store(0);
            m_Claimed.store(false);
            return false;
        }
    }
    m_Job = job;
    m_Context = context;
    m_JobState.store(kJobPosted, std::memory_order_release);
    m_Posted.fetch_add(1, std::memory_order_release);
    m_Posted.notify_one();
    return true;
}

void CWorkerThread::Finish() {
    int state = kJobPosted;
    if (m_JobState.compare_exchange_strong(state, kJobIdle, std::memory_order_acq_rel)) {
        // The thread has not begun it (it may be waking, or waiting for a processor): no point waiting for it.
        m_Job(m_Context);
    } else {
        if (state == kJobRunning && SpinWhileEqual(m_JobState, kJobRunning, kCallerSpin)) {
            state = m_JobState.load(std::memory_order_acquire);
        }
        while (state != kJobDone) {
            m_JobState.wait(state, std::memory_order_acquire);
            state = m_JobState.load(std::memory_order_acquire);
        }
        m_JobState.store(kJobIdle, std::memory_order_relaxed);
    }
    m_Claimed.store(false);
}

bool CWorkerThread::TakeBack() {
    int state = kJobPosted;
    if (!m_JobState.compare_exchange_strong(state, kJobIdle, std::memory_order_acq_rel)) {
        return false;
    }
    m_Claimed.store(false);
    return true;
}

void CWorkerThread::Stop() {
    if (m_Stopping.exchange(true)) {
        return;
    }
    // A child made by fork that ends (a death test, a helper that exits before it runs a program) has no worker
    // to wait for, and whatever the other threads held stays held; nor can the worker wait for itself.
    const pid_t owner = m_OwnerProcess.load();
    if (owner != 0 && owner != getpid()) {
        // The handle names a thread of the parent, which this process cannot detach or join: it is forgotten, a
        // fresh empty handle built over it without running its destructor (which would end the program).
        new (&m_Thread) std::thread();
        return;
    }
    if (owner != 0 && t_RunningWorker == this) {
        if (m_Thread.joinable()) {
            m_Thread.detach();
        }
        return;
    }
    // A caller whose job is under way keeps the claim until its Finish; later callers see m_Stopping and give up.
    while (m_Claimed.exchange(true)) {
        std::this_thread::yield();
    }
    if (m_Thread.joinable()) {
        m_Posted.fetch_add(1, std::memory_order_release);
        m_Posted.notify_one();
        m_Thread.join();
    }
}

void CWorkerThread::Run() {
    t_RunningWorker = this;
    uint32_t seen = 0;
    for (;;) {
        // Jobs often come in runs (a level's frames loaded one after another): the next one is awaited awake
        // for a while.
        if (seen != 0) {
            SpinWhileEqual(m_Posted, seen, kWorkerSpin);
        }
        uint32_t posted = m_Posted.load(std::memory_order_acquire);
        while (posted == seen) {
            m_Posted.wait(seen, std::memory_order_acquire);
            posted = m_Posted.load(std::memory_order_acquire);
        }
        seen = posted;
        // The job handed over is run unless its caller took it back meanwhile; the one in the posted state is
        // always the latest, whatever count this thread woke for. A job posted before a stop still runs here, so
        // a caller that waits for its job to begin is never left waiting.
        int state = kJobPosted;
        if (m_JobState.compare_exchange_strong(state, kJobRunning, std::memory_order_acq_rel)) {
            m_Job(m_Context);
            m_JobState.store(kJobDone, std::memory_order_release);
            m_JobState.notify_one();
        }
        if (m_Stopping.load()) {
            return;
        }
    }
}

int CWorkerThread::CountUsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 1 ? static_cast<int>(online) : 1;
}

namespace {

// Set once the shared worker has been destroyed at exit; a plain flag, so that it outlives every static object.
std::atomic<bool> g_SharedWorkerGone{false};

struct SSharedWorker {
    CWorkerThread m_Worker;
    ~SSharedWorker() { g_SharedWorkerGone.store(true); }
};

} // namespace

CWorkerThread* GetSharedWorkerThread() {
    static const bool s_Useful = CWorkerThread::CountUsableProcessors() > 1;
    if (!s_Useful || g_SharedWorkerGone.load()) {
        return nullptr;
    }
    static SSharedWorker s_Shared;
    return &s_Shared.m_Worker;
}
