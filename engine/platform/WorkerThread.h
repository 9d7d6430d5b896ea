// A thread that runs one job at a time for a caller that does another share of the same work meanwhile and then
// waits for it, such as the second half of a picture being decoded. The process keeps one such worker, started on
// first use and joined when the program ends; a machine with a single processor has none.
#pragma once

#include <atomic>
#include <cstdint>
#include <sys/types.h>
#include <thread>

class CWorkerThread {
public:
    using Job = void (*)(void* context);

    CWorkerThread() = default;
    // Lets a job that runs finish, then ends the thread.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Hands job(context) to the thread, starting the thread the first time. False when the worker cannot take it
    // (another caller's job is under way, the thread cannot be started, or the worker is stopping): the caller
    // then does that work itself. After true, the caller must call Finish before it touches what the job uses.
    bool TryRun(Job job, void* context);
    // Returns once the job handed over by the last successful TryRun has run: on the thread, or right here when
    // the thread had not begun it yet. Everything the job wrote is then visible to the caller. Only the caller
    // whose TryRun succeeded calls it, once.
    void Finish();
    // Instead of Finish: when the thread has not begun the job, it never will, the worker is free again and true
    // comes back (the caller does that work itself, or drops it); false when the job has begun, and Finish is
    // then still due.
    bool TakeBack();
    // Ends the thread after the job under way; later TryRun calls fail.
    void Stop();

    // Processors this process may run on (at least 1).
    static int CountUsableProcessors();

private:
    enum : int { kJobIdle, kJobPosted, kJobRunning, kJobDone };

    void Run();

    std::thread m_Thread;
    std::atomic<pid_t> m_OwnerProcess{0};  // the process that started the thread (0 before it is started)
    std::atomic<bool> m_Claimed{false};    // a caller owns the worker from TryRun to Finish (and may start it)
    std::atomic<bool> m_Stopping{false};   // set by Stop: TryRun refuses from then on
    std::atomic<uint32_t> m_Posted{0};     // count of jobs handed over (the thread waits for it to change)
    std::atomic<int> m_JobState{kJobIdle}; // whoever moves it from kJobPosted runs the job
    Job m_Job = nullptr;                   // written before the job is posted, read by whoever runs it
    void* m_Context = nullptr;
};

// The process's shared worker, or null where it would not help (one processor) or once the program is ending.
CWorkerThread* GetSharedWorkerThread();
