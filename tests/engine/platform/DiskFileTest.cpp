// The disk path helpers: names matched without regard to case, component by component, and whole files read
// in one go from an open stream whatever its position.
#include "engine/platform/DiskFile.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

TEST(DiskFile, PathsResolveWithoutRegardToCase) {
    CTestFolder folder;
    std::filesystem::create_directories(folder.Path("Data/Art"));
    folder.WriteFile("Data/Art/Ship.TGA", "x");
    struct Case {
        const char* asked;
        const char* resolved;
        bool found; // every component matched something
    } cases[] = {
        {"Data/Art/Ship.TGA", "Data/Art/Ship.TGA", true},
        {"Data/Art/ship.tga", "Data/Art/Ship.TGA", true},
        {"data/ART/SHIP.tga", "Data/Art/Ship.TGA", true},
        {"Data\\Art\\ship.tga", "Data/Art/Ship.TGA", true},
        {"Data/Art/Missing.tga", "Data/Art/Missing.tga", false},
        {"data/art/Missing.tga", "Data/Art/Missing.tga", false},
        {"data/Nowhere/ship.tga", "Data/Nowhere/ship.tga", false},
        {"Data/art", "Data/Art", true},
        {"Data/Art/Ship.TGA/x", "Data/Art/Ship.TGA/x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvePathCase(folder.Path(c.asked).c_str()), folder.Path(c.resolved)) << c.asked;
        std::string path = folder.Path(c.asked);
        if (path.find('\\') != std::string::npos || std::filesystem::exists(std::filesystem::symlink_status(path))) {
            continue; // the in-place form takes '/' only and a name that is missing as written
        }
        EXPECT_EQ(ResolveMissingPathCase(path), c.found) << c.asked;
        EXPECT_EQ(path, folder.Path(c.resolved)) << c.asked;
    }
}

// The names of a folder that has not changed for a while are kept between lookups; adding, renaming and
// removing entries, or putting another folder in its place, must still be seen at once.
TEST(DiskFile, SettledFolderSeesItsChanges) {
    namespace fs = std::filesystem;
    CTestFolder folder;
    fs::create_directories(folder.Path("Data/Art"));
    folder.WriteFile("Data/Art/Ship.TGA", "x");
    // Folders changed within the last few seconds are always listed afresh.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    const std::string art = folder.Path("Data/Art/");
    auto resolve = [&](const char* name, bool expectFound, const char* expected) {
        std::string path = art + name;
        EXPECT_EQ(ResolveMissingPathCase(path), expectFound) << name;
        EXPECT_EQ(path, art + expected) << name;
    };
    resolve("ship.tga", true, "Ship.TGA");
    resolve("SHIP.TGA", true, "Ship.TGA");
    resolve("boat.tga", false, "boat.tga");
    folder.WriteFile("Data/Art/Boat.tga", "y");
    resolve("BOAT.TGA", true, "Boat.tga");
    fs::rename(art + "Ship.TGA", art + "Hull.TGA");
    resolve("ship.tga", false, "ship.tga");
    resolve("hull.tga", true, "Hull.TGA");
    fs::remove(art + "Boat.tga");
    resolve("boat.tga", false, "boat.tga");
    fs::rename(folder.Path("Data/Art"), folder.Path("Data/Old"));
    fs::create_directories(folder.Path("Data/Art"));
    folder.WriteFile("Data/Art/Sail.TGA", "z");
    resolve("hull.tga", false, "hull.tga");
    resolve("sail.tga", true, "Sail.TGA");
}

TEST(DiskFile, WholeOpenFileIsReadFromItsStart) {
    CTestFolder folder;
    std::string content(70000, 0);
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7 + i / 256);
    }
    folder.WriteFile("whole.bin", content);
    folder.WriteFile("empty.bin", "");
    FILE* file = fopen(folder.Path("whole.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char first[10];
    ASSERT_EQ(fread(first, 1, sizeof first, file), sizeof first);
    size_t length = 0;
    uint8_t* block = ReadWholeOpenFile(file, &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), length), content);
    free(block);
    EXPECT_EQ(ftell(file), static_cast<long>(sizeof first)) << "the stream's position is kept";
    fclose(file);

    FILE* empty = fopen(folder.Path("empty.bin").c_str(), "rb");
    ASSERT_NE(empty, nullptr);
    block = ReadWholeOpenFile(empty, &length);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(length, 0u);
    free(block);
    fclose(empty);

    FILE* directory = fopen(folder.GetPath().c_str(), "rb");
    if (directory != nullptr) {
        length = 5;
        EXPECT_EQ(ReadWholeOpenFile(directory, &length), nullptr) << "a folder is no file";
        EXPECT_EQ(length, 0u);
        fclose(directory);
    }
}

} // namespace
