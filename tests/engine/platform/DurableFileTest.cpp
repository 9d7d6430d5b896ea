// Tests of the durable whole-file write and the renames that never replace a file: the backup of the previous
// content, a failed write that leaves the target alone, and names that are taken.
#include "engine/platform/DurableFile.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Three saves in a row. The first has no earlier file, so no backup appears. The second moves
// "first" into the backup. The third passes a null backup path, so "second" is dropped and the old
// backup still holds "first".
TEST(DurableFile, WritesWholeAndKeepsThePreviousContentAsBackup) {
    CTestFolder folder;
    const std::string target = folder.Path("Profile.dat");
    const std::string backup = target + ".bak";
    std::string error;
    ASSERT_TRUE(WriteFileDurably(target.c_str(), "first", 5, backup.c_str(), &error)) << error;
    EXPECT_EQ(folder.ReadFile("Profile.dat"), "first");
    EXPECT_FALSE(std::filesystem::exists(backup)) << "nothing to keep before the first save";
    ASSERT_TRUE(WriteFileDurably(target.c_str(), "second", 6, backup.c_str(), &error)) << error;
    EXPECT_EQ(folder.ReadFile("Profile.dat"), "second");
    EXPECT_EQ(folder.ReadFile("Profile.dat.bak"), "first");
    ASSERT_TRUE(WriteFileDurably(target.c_str(), "", 0, nullptr, &error)) << error;
    EXPECT_EQ(folder.ReadFile("Profile.dat"), "");
    EXPECT_EQ(folder.ReadFile("Profile.dat.bak"), "first");
    // Only the target and its backup remain: no temporary files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), {}), 2);
}

// The parent folder does not exist, so the write fails. The error text must contain the target's
// path; only the relative tail is checked because the test folder's root varies.
TEST(DurableFile, AWriteThatCannotBeMadeLeavesNothingAndSaysWhy) {
    CTestFolder folder;
    const std::string target = folder.Path("Missing/Profile.dat");
    std::string error;
    EXPECT_FALSE(WriteFileDurably(target.c_str(), "x", 1, nullptr, &error));
    EXPECT_NE(error.find("Missing/Profile.dat"), std::string::npos) << error;
}

// A rename onto a taken name fails and leaves both files unchanged. A rename onto a free name
// moves the file away from its old name.
TEST(DurableFile, RenamesNeverReplaceAnExistingFile) {
    CTestFolder folder;
    folder.WriteFile("Old.txt", "old");
    folder.WriteFile("Taken.txt", "taken");
    EXPECT_FALSE(RenameFileNoReplace(folder.Path("Old.txt").c_str(), folder.Path("Taken.txt").c_str()));
    EXPECT_EQ(folder.ReadFile("Old.txt"), "old");
    EXPECT_EQ(folder.ReadFile("Taken.txt"), "taken");
    EXPECT_TRUE(RenameFileNoReplace(folder.Path("Old.txt").c_str(), folder.Path("New.txt").c_str()));
    EXPECT_EQ(folder.ReadFile("New.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Old.txt")));

    // MoveFileAside appends the suffix and returns the chosen name in moved. When that name is
    // taken, it adds "-2", so the first moved file keeps its content "1".
    std::string moved;
    folder.WriteFile("Bad.dat", "1");
    ASSERT_TRUE(MoveFileAside(folder.Path("Bad.dat").c_str(), ".unreadable", moved));
    EXPECT_EQ(moved, folder.Path("Bad.dat.unreadable"));
    folder.WriteFile("Bad.dat", "2");
    ASSERT_TRUE(MoveFileAside(folder.Path("Bad.dat").c_str(), ".unreadable", moved));
    EXPECT_EQ(moved, folder.Path("Bad.dat.unreadable-2"));
    EXPECT_EQ(folder.ReadFile("Bad.dat.unreadable"), "1");
}

// Both files start with ".save-", but only one is removed and the count returned is 1. The
// decision depends on the rest of the name, and files outside that pattern, such as Profile.dat,
// are untouched.
TEST(DurableFile, TheTemporaryFilesOfAbandonedSavesAreRemoved) {
    CTestFolder folder;
    folder.WriteFile(".save-a1B2c3", "half");
    folder.WriteFile(".save-keep", "not ours");
    folder.WriteFile("Profile.dat", "whole");
    EXPECT_EQ(RemoveAbandonedSaves(folder.GetPath().c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path(".save-a1B2c3")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path(".save-keep")));
    EXPECT_EQ(folder.ReadFile("Profile.dat"), "whole");
}

TEST(DurableFile, AGivenModeNarrowsTheFileAndItsBackup) {
    namespace fs = std::filesystem;
    CTestFolder folder;
    const std::string target = folder.Path("Private.dat");
    const std::string backup = target + ".bak";
    folder.WriteFile("Private.dat", "old");
    // Starting from 0644 shows that the mode 0600 narrows the permissions rather than copying them
    // from the old file. The backup, which holds the old content, is narrowed as well.
    fs::permissions(target, fs::perms(0644));
    std::string error;
    ASSERT_TRUE(WriteFileDurably(target.c_str(), "new", 3, backup.c_str(), &error, 0600)) << error;
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(fs::status(backup).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(folder.ReadFile("Private.dat.bak"), "old");
}
