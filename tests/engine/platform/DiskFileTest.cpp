// The disk path helpers: names matched without regard to case, component by component (with the listings of
// folders kept between lookups and following their changes), and whole files read in one go from an open stream
// whatever its position.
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

// Without the kernel's reports of changes, only the names of a folder that has not changed for a while are kept
// between lookups; adding, renaming and removing entries, or putting another folder in its place, must still be
// seen at once.
TEST(DiskFile, SettledFolderSeesItsChanges) {
    namespace fs = std::filesystem;
    UseFolderChangeReports(false);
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
    const int listings = GetFolderListingCount();
    resolve("SHIP.TGA", true, "Ship.TGA");
    resolve("boat.tga", false, "boat.tga");
    EXPECT_EQ(GetFolderListingCount(), listings); // kept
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
    UseFolderChangeReports(true);
}

// With the kernel's reports a folder is listed once, even one that has just changed and goes on changing, and
// what other programs do in it right after a lookup (touch, cp, mv, rm, a folder put in its place) is seen at the
// next lookup, as is what this program does.
TEST(DiskFile, KeptFolderFollowsChangesByOtherPrograms) {
    namespace fs = std::filesystem;
    UseFolderChangeReports(true);
    CTestFolder folder;
    fs::create_directories(folder.Path("Data/Art"));
    folder.WriteFile("Data/Art/Ship.TGA", "x");
    const std::string art = folder.Path("Data/Art/");
    auto resolve = [&](const std::string& name) {
        std::string path = art + name;
        return ResolveMissingPathCase(path) ? path.substr(art.size()) : std::string("(none)");
    };
    ASSERT_EQ(resolve("ship.tga"), "Ship.TGA");
    const int listings = GetFolderListingCount();
    struct Step {
        const char* command; // run in the folder by the shell
        const char* asked;
        const char* found;
    } steps[] = {
        {"touch Boat.tga", "BOAT.TGA", "Boat.tga"},
        {"cp Ship.TGA Raft.Tga", "raft.tga", "Raft.Tga"},
        {"mv Ship.TGA Hull.TGA", "ship.tga", "(none)"},
        {"true", "hull.tga", "Hull.TGA"},
        {"rm Boat.tga", "boat.tga", "(none)"},
        {"mkdir Sub", "SUB", "Sub"},
        {"rmdir Sub", "sub", "(none)"},
    };
    for (const Step& step : steps) {
        const std::string command = "cd '" + art + "' && " + step.command;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(resolve(step.asked), step.found) << step.command;
    }
    // This program's own new file and removal.
    FILE* made = std::fopen((art + "Sail.tga").c_str(), "wb");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    EXPECT_EQ(resolve("SAIL.TGA"), "Sail.tga");
    std::remove((art + "Sail.tga").c_str());
    EXPECT_EQ(resolve("sail.tga"), "(none)");
    EXPECT_EQ(GetFolderListingCount(), listings) << "the folder was listed again";

    // Another folder put in the place of the kept one is listed afresh.
    const std::string command = "cd '" + folder.Path("Data") + "' && mv Art Old && mkdir Art && touch Art/Mast.tga";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(resolve("hull.tga"), "(none)");
    EXPECT_EQ(resolve("mast.TGA"), "Mast.tga");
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
