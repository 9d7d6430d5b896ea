// One holder at a time: a second lock of the same name fails while the first is held, in this process and in
// another one, and the lock file may not be a symbolic link.
#include "engine/platform/InstanceLock.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstReleases) {
    CTestFolder folder;
    CInstanceLock first;
    CInstanceLock second;
    ASSERT_EQ(first.Acquire("QimCurrentlyRunningMutex", folder.GetPath().c_str()), CInstanceLock::kAcquired);
    EXPECT_EQ(second.Acquire("QimCurrentlyRunningMutex", folder.GetPath().c_str()), CInstanceLock::kHeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.Acquire("OtherName", folder.GetPath().c_str()), CInstanceLock::kAcquired);
    first.Release();
    EXPECT_EQ(second.Acquire("QimCurrentlyRunningMutex", folder.GetPath().c_str()), CInstanceLock::kAcquired);
}

TEST(InstanceLockTest, AnotherProcessIsRefused) {
    CTestFolder folder;
    CInstanceLock lock;
    ASSERT_EQ(lock.Acquire("Game", folder.GetPath().c_str()), CInstanceLock::kAcquired);
    pid_t child = fork();
    if (child == 0) {
        CInstanceLock other;
        _exit(other.Acquire("Game", folder.GetPath().c_str()) == CInstanceLock::kHeldElsewhere ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(InstanceLockTest, SymbolicLinkInPlaceOfTheLockIsRefused) {
    CTestFolder folder;
    folder.WriteFile("target", "keep");
    ASSERT_EQ(symlink(folder.Path("target").c_str(), folder.Path("Game.lock").c_str()), 0);
    CInstanceLock lock;
    EXPECT_EQ(lock.Acquire("Game", folder.GetPath().c_str()), CInstanceLock::kFailed);
    EXPECT_EQ(folder.ReadFile("target"), "keep");
}

} // namespace
