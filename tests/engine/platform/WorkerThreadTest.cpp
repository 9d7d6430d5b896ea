// The worker thread: a job's writes are seen after Finish, a second caller is turned away while a job is under
// way, a stopped worker takes nothing, many short jobs in a row run exactly once each, on the thread or taken back
// by their caller (run under the sanitizers), a job taken back never runs, and a forked child leaves the worker
// alone.
#include "engine/platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct SFill {
    std::vector<int> m_Values;
};

void FillValues(void* context) {
    SFill& fill = *static_cast<SFill*>(context);
    for (size_t i = 0; i < fill.m_Values.size(); ++i) {
        fill.m_Values[i] = static_cast<int>(i * 3);
    }
}

struct SGate {
    std::atomic<bool> m_Started{false};
    std::atomic<bool> m_Open{false};
    std::thread::id m_RanOn;
};

void WaitAtGate(void* context) {
    SGate& gate = *static_cast<SGate*>(context);
    gate.m_Started.store(true);
    while (!gate.m_Open.load()) {
        std::this_thread::yield();
    }
}

void WaitAtGateOnAnotherThread(void* context) {
    SGate& gate = *static_cast<SGate*>(context);
    gate.m_RanOn = std::this_thread::get_id();
    WaitAtGate(context);
}

TEST(WorkerThreadTest, BusyWorkerTurnsAnotherCallerAwayAndIsFreeAgainAfterFinish) {
    CWorkerThread worker;
    SGate gate;
    ASSERT_TRUE(worker.TryRun(WaitAtGateOnAnotherThread, &gate));
    while (!gate.m_Started.load()) {
        std::this_thread::yield();
    }
    EXPECT_NE(gate.m_RanOn, std::this_thread::get_id());
    bool taken = true;
    SFill other;
    std::thread([&] { taken = worker.TryRun(FillValues, &other); }).join();
    EXPECT_FALSE(taken);
    gate.m_Open.store(true);
    worker.Finish();
    // A job waited for at once runs somewhere; its writes are seen.
    SFill fill;
    fill.m_Values.assign(1000, -1);
    ASSERT_TRUE(worker.TryRun(FillValues, &fill));
    worker.Finish();
    for (size_t i = 0; i < fill.m_Values.size(); ++i) {
        ASSERT_EQ(fill.m_Values[i], static_cast<int>(i * 3)) << i;
    }
}

TEST(WorkerThreadTest, StoppedWorkerTakesNothingAndStopWaitsForTheJobUnderWay) {
    CWorkerThread unused;
    unused.Stop(); // never started
    SFill fill;
    EXPECT_FALSE(unused.TryRun(FillValues, &fill));

    CWorkerThread worker;
    SGate gate;
    ASSERT_TRUE(worker.TryRun(WaitAtGate, &gate));
    std::thread stopper([&] { worker.Stop(); });
    while (!gate.m_Started.load()) {
        std::this_thread::yield();
    }
    gate.m_Open.store(true);
    worker.Finish();
    stopper.join();
    EXPECT_FALSE(worker.TryRun(FillValues, &fill));
    EXPECT_FALSE(worker.TryRun(nullptr, nullptr));
}

void CountUp(void* context) {
    ++*static_cast<int*>(context);
}

// Two threads take turns with the shared worker, waiting for each job at once: every job they got in runs exactly
// once, wherever it ran.
TEST(WorkerThreadTest, ManyShortJobsFromTwoThreadsEachRunOnce) {
    CWorkerThread* shared = GetSharedWorkerThread();
    if (CWorkerThread::CountUsableProcessors() < 2) {
        EXPECT_EQ(shared, nullptr);
        GTEST_SKIP() << "one processor: no shared worker";
    }
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(GetSharedWorkerThread(), shared);
    auto run = [shared](int* ran, int* taken) {
        for (int i = 0; i < 2000; ++i) {
            if (shared->TryRun(CountUp, ran)) {
                ++*taken;
                shared->Finish();
            }
        }
    };
    int ran[2] = {0, 0};
    int taken[2] = {0, 0};
    std::thread other(run, &ran[1], &taken[1]);
    run(&ran[0], &taken[0]);
    other.join();
    EXPECT_EQ(ran[0], taken[0]);
    EXPECT_EQ(ran[1], taken[1]);
    EXPECT_GT(taken[0] + taken[1], 0);
}

// A job taken back before the thread began it never runs there; one the thread began still needs Finish. Every
// job handed over runs exactly once or not at all, and the worker is free after either.
TEST(WorkerThreadTest, TakenBackJobsNeverRunAndBegunOnesFinish) {
    CWorkerThread worker;
    int ran = 0;
    int takenBack = 0;
    constexpr int kJobs = 3000;
    for (int i = 0; i < kJobs; ++i) {
        ASSERT_TRUE(worker.TryRun(CountUp, &ran));
        if (worker.TakeBack()) {
            ++takenBack;
        } else {
            worker.Finish();
        }
    }
    EXPECT_EQ(ran + takenBack, kJobs);
    SGate gate;
    ASSERT_TRUE(worker.TryRun(WaitAtGate, &gate));
    while (!gate.m_Started.load()) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(worker.TakeBack());
    gate.m_Open.store(true);
    worker.Finish();
}

// A child made by fork (as a death test is) has no worker thread: it does its work itself and ends without
// waiting for the thread that stayed with the parent.
TEST(WorkerThreadTest, ForkedChildNeitherUsesNorWaitsForTheWorker) {
    CWorkerThread* shared = GetSharedWorkerThread();
    if (shared == nullptr) {
        GTEST_SKIP() << "one processor: no shared worker";
    }
    int ran = 0;
    ASSERT_TRUE(shared->TryRun(CountUp, &ran));
    shared->Finish();
    ASSERT_EQ(ran, 1);
    EXPECT_EXIT(
        {
            int count = 0;
            exit(shared->TryRun(CountUp, &count) ? 1 : 7);
        },
        testing::ExitedWithCode(7), "");
}

} // namespace
