// The disk path helpers: names matched without regard to case, component by component, and whole files read
// in one go from an open stream whatever its position.
#include "engine/platform/DiskFile.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
