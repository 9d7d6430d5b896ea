// Work too long for one frame, run a slice at a time across the frames of the thread that owns it: checking a
// downloaded round set, reading the lines of a catalog reply. The work runs on a thread of its own, but only while
// its owner waits inside Step; it hands control back at points of its choosing (Pause) once the slice is used up,
// and Step returns. The two threads never run at once, so the work may use whatever the owner's thread uses (the
// object model, the lists, the memory pool) as if it ran there, while each frame holds it for about one slice.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CSlicedJob {
public:
    // The work does not start before the first Step.
    explicit CSlicedJob(std::function<void()> work);
    // Cancels work that has begun and not ended (its next Pause answers false) and waits for it to end.
    ~CSlicedJob();
    CSlicedJob(const CSlicedJob&) = delete;
    CSlicedJob& operator=(const CSlicedJob&) = delete;

    // Runs the work until it pauses after about the given time, or ends; true once it has ended. Without a thread
    // of its own (one could not be started) the work runs whole in the first Step.
    bool Step(double milliseconds);
    bool IsDone() const { return m_Done; }

    // Called by the work where it may stop for the frame: returns at once while the slice lasts; otherwise the
    // owner's Step returns, and this returns at the next Step. False once the job is being cancelled: the work
    // then ends as soon as it can. Outside the work of a sliced job it returns true at once.
    static bool Pause();
    // Called by the work for a part that blocks without using anything of the owner's thread (writing a block of
    // bytes to a file: no object of the game, no allocation from the memory pool): the function runs while the
    // owner goes on, every Step meanwhile returning at once, and the work goes on at the first Step after it has
    // ended. Outside the work of a sliced job the function runs at once.
    static void RunAside(const std::function<void()>& function);

private:
    enum class ETurn { kOwner, kWork };

    void Run();
    // On the work's thread: hands the turn to the owner and waits for it back.
    void WaitForTurn();

    std::function<void()> m_Work;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // Guarded by the mutex.
    ETurn m_Turn = ETurn::kOwner;
    bool m_Ended = false;
    bool m_Aside = false;
    // Written by the owner while it has the turn, read by the work while it has it.
    bool m_Cancelled = false;
    // The owner's view: the work has ended (set by the owner's thread once it has the turn back).
    bool m_Done = false;
    bool m_Started = false;
    // When the slice ends, in steady-clock nanoseconds; written by the owner before it hands the turn over.
    long long m_SliceEnd = 0;
};
