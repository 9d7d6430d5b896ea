// The sliced job: the work advances only inside Step and stops at its pauses once the slice is used, it never runs
// while its owner does, it sees what the owner did between steps, and a job dropped halfway tells its work to stop.
#include "engine/platform/SlicedJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(SlicedJobTest, EachStepOfNoTimeRunsTheWorkToItsNextPause) {
    std::vector<int> seen;
    int owner = 0;
    std::thread::id workThread;
    CSlicedJob job([&] {
        workThread = std::this_thread::get_id();
        for (int i = 0; i < 3; ++i) {
            // What the owner wrote before this step is seen here.
            seen.push_back(owner);
            EXPECT_TRUE(CSlicedJob::Pause());
        }
    });
    EXPECT_TRUE(seen.empty()) << "nothing runs before the first step";
    for (int step = 1; step <= 3; ++step) {
        owner = step * 10;
        EXPECT_FALSE(job.Step(0.0)) << step;
        EXPECT_EQ(seen.size(), static_cast<size_t>(step));
        EXPECT_FALSE(job.IsDone());
    }
    EXPECT_TRUE(job.Step(0.0));
    EXPECT_TRUE(job.IsDone());
    EXPECT_TRUE(job.Step(0.0)) << "an ended job stays ended";
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    EXPECT_NE(workThread, std::this_thread::get_id());
}

TEST(SlicedJobTest, ASliceLongEnoughRunsTheWholeWorkInOneStep) {
    int pauses = 0;
    CSlicedJob job([&] {
        for (int i = 0; i < 1000; ++i)
            pauses += CSlicedJob::Pause() ? 1 : 0;
    });
    EXPECT_TRUE(job.Step(1e9));
    EXPECT_EQ(pauses, 1000);
}

TEST(SlicedJobTest, AJobDroppedHalfwayTellsItsWorkToStop) {
    std::vector<bool> answers;
    bool ended = false;
    {
        CSlicedJob job([&] {
            for (int i = 0; i < 100; ++i) {
                const bool goOn = CSlicedJob::Pause();
                answers.push_back(goOn);
                if (!goOn)
                    break;
            }
            ended = true;
        });
        EXPECT_FALSE(job.Step(0.0));
        EXPECT_FALSE(job.Step(0.0));
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // A job never stepped never runs its work.
    bool ran = false;
    {
        CSlicedJob never([&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

// A part run aside (a file written, memory given back) goes on by itself: the steps meanwhile return at once
// instead of waiting for it, and the work goes on at the first step after it has ended.
TEST(SlicedJobTest, APartRunAsideDoesNotHoldTheSteps) {
    std::atomic<bool> released{false};
    std::atomic<bool> asideEnded{false};
    bool after = false;
    CSlicedJob job([&] {
        CSlicedJob::RunAside([&] {
            while (!released.load())
                std::this_thread::yield();
            asideEnded.store(true);
        });
        after = true;
    });
    for (int step = 0; step < 5; ++step)
        EXPECT_FALSE(job.Step(1e9)) << "the part aside still runs, and the step does not wait for it";
    EXPECT_FALSE(after);
    released.store(true);
    // Once the part aside has ended, a step runs the rest of the work (a step that comes while the part is
    // finishing still returns at once).
    bool done = false;
    for (int step = 0; step < 1000000 && !done; ++step) {
        done = job.Step(1e9);
        if (!done)
            std::this_thread::yield();
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(asideEnded.load());
    EXPECT_TRUE(after);
}

TEST(SlicedJobTest, OutsideAJobPauseGoesOnAtOnce) {
    EXPECT_TRUE(CSlicedJob::Pause());
    bool ran = false;
    CSlicedJob::RunAside([&] { ran = true; });
    EXPECT_TRUE(ran);
}
