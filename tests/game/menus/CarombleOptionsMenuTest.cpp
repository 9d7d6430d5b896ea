// The options menu's user manual: the shipped "readme.htm" of the data folder, handed to the opener by its full
// path.
#include "game/menus/CarombleOptionsMenu.h"

#include "engine/files/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(CarombleOptionsMenuTest, TheUserManualIsTheDataFoldersReadme) {
    const std::string saved = GetDataFolder();
    const std::string data = std::string(CAROMBLE_SOURCE_DIR) + "/data";
    SetDataFolder(data.c_str());
    const std::string path = GetUserManualPath();
    SetDataFolder(saved.c_str());
    EXPECT_EQ(std::filesystem::path(path).filename().string(), "readme.htm");
    EXPECT_TRUE(std::filesystem::equivalent(path, data + "/readme.htm")) << path;
}
