// Memory maps of open files: copies give the file's bytes, and a file cut short under its map makes the copies of
// the lost pages fail instead of ending the process; bus errors that have nothing to do with a map still do.
#include "engine/platform/MappedFile.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::string Pattern(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string Copy(const CMappedFile& map, size_t n, int64_t offset) {
    std::string bytes(n, '\0');
    bytes.resize(map.CopyAt(bytes.data(), n, offset));
    return bytes;
}

TEST(MappedFile, CopiesGiveTheFileBytesUpToItsEnd) {
    CTestFolder folder;
    const std::string bytes = Pattern(3 * 4096 + 100);
    folder.WriteFile("data.bin", bytes);
    FILE* file = std::fopen(folder.Path("data.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CMappedFile map;
    ASSERT_TRUE(map.Map(file));
    EXPECT_EQ(map.GetSize(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(Copy(map, 10, 0), bytes.substr(0, 10));
    EXPECT_EQ(Copy(map, 5000, 4000), bytes.substr(4000, 5000));
    EXPECT_EQ(Copy(map, 500, static_cast<int64_t>(bytes.size()) - 50), bytes.substr(bytes.size() - 50));
    EXPECT_EQ(Copy(map, 1, static_cast<int64_t>(bytes.size())), "");
    EXPECT_EQ(Copy(map, 1, -1), "");
    std::fclose(file);
    // The map outlives the stream it was made from.
    EXPECT_EQ(Copy(map, 3, 4096), bytes.substr(4096, 3));
}

TEST(MappedFile, EmptyFilesAndFoldersAreNotMapped) {
    CTestFolder folder;
    folder.WriteFile("empty.bin", "");
    for (const std::string name : {"empty.bin", ""}) {
        FILE* file = std::fopen(folder.Path(name).c_str(), "rb");
        ASSERT_NE(file, nullptr) << name;
        CMappedFile map;
        EXPECT_FALSE(map.Map(file)) << name;
        EXPECT_FALSE(map.IsMapped());
        EXPECT_EQ(Copy(map, 4, 0), "");
        std::fclose(file);
    }
}

// Another program cutting the file (a copy over it starts by emptying it) takes the pages past the new end from
// the map; copies of them fail, on this thread and on others, and copies of what is left still work.
TEST(MappedFile, AFileCutShortUnderItsMapFailsTheCopiesOfLostPages) {
    CTestFolder folder;
    const std::string bytes = Pattern(5 * 4096);
    folder.WriteFile("data.bin", bytes);
    FILE* file = std::fopen(folder.Path("data.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CMappedFile map;
    ASSERT_TRUE(map.Map(file));
    EXPECT_EQ(Copy(map, 100, 4 * 4096), bytes.substr(4 * 4096, 100));
    std::filesystem::resize_file(folder.Path("data.bin"), 2 * 4096);
    EXPECT_EQ(Copy(map, 100, 4 * 4096), "");
    EXPECT_EQ(Copy(map, 100, 2 * 4096), "");
    EXPECT_EQ(Copy(map, 100, 4096), bytes.substr(4096, 100));
    // The lifted block of the signal lets a second fault be caught too.
    EXPECT_EQ(Copy(map, 9000, 0), "");
    std::string other = "unset";
    std::thread([&] { other = Copy(map, 10, 3 * 4096); }).join();
    EXPECT_EQ(other, "");
    std::filesystem::resize_file(folder.Path("data.bin"), 0);
    EXPECT_EQ(Copy(map, 10, 0), "");
    std::fclose(file);
}

TEST(MappedFileDeathTest, OtherBusErrorsStillEndTheProcess) {
    CTestFolder folder;
    folder.WriteFile("data.bin", Pattern(100));
    FILE* file = std::fopen(folder.Path("data.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CMappedFile map;
    ASSERT_TRUE(map.Map(file));
    EXPECT_DEATH(raise(SIGBUS), "");
    std::fclose(file);
}

} // namespace
