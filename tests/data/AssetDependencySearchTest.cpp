// The asset-dependency browser of a developer copy over the build's data with three pictures that are no TGA the
// game can read, opened from the level editor's File menu as a developer opens it: its search over every asset
// shows no box for them (each would wait for OK), names each once in the log and counts them in its status line.
#include "engine/editors/AssetDependencyBrowserWindow.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/Property.h"
#include "engine/platform/MessageBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/EditorMenuCommands.h"
#include "game/menus/CarombleMainMenu.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace in_process_game;

namespace {

const char kLogFile[] = "log.txt";
const char kSearchStatusFile[] = "status.txt";

int g_Boxes = 0;
bool CountBox(const char*, const char*) {
    ++g_Boxes;
    return true;
}


// The game's process: the editor over the main quest's first round, File > Asset Dependency Browser, the first
// brick style chosen and searched for to the end.
void SearchOverUnreadablePictures(const std::string& folder) {
    CCaromble* game = StartGameInTheEditor(folder);
    SetGameFeatureQuery(DeveloperFeatures);
    PlatformMessageBoxHooks hooks;
    hooks.showMessageBox = CountBox;
    SetPlatformMessageBoxHooks(hooks);
    auto* browser = OpenFromEditorMenu<CAssetDependencyBrowserWindow>(game, "File", "Asset Dependency Browser");
    CFileListList& registry = GetFileListList();
    int sheets = -1;
    for (int i = 0; i < registry.GetCount(); ++i)
        if (registry.GetItemNameString(i).Compare(CJString("BrickStyleSheet")) == 0)
            sheets = i;
    Check(sheets >= 0, "the brick styles' list");
    Check(std::freopen(kLogFile, "wb", stderr) != nullptr, "the log to a file");
    browser->SelectListAndItem(sheets, 1);
    StepAndPresent(game, 1);
    Check(browser->IsSearching(), "the search runs");
    for (int i = 0; i < 20000 && browser->IsSearching(); ++i)
        StepAndPresent(game, 1);
    Check(!browser->IsSearching(), "the search ends");
    std::fflush(stderr);
    std::FILE* status = std::fopen(kSearchStatusFile, "wb");
    Check(status != nullptr, "writing the status");
    std::fputs(browser->GetProgressLine()->GetTextChars(), status);
    std::fclose(status);
    Record("boxes", g_Boxes);
    std::_Exit(0);
}

} // namespace

TEST(AssetDependencySearch, UnreadablePicturesShowNoBoxButOneLogLineEachAndAreCounted) {
    // Three files named as pictures that hold no picture, in a folder of the game's data of its own.
    auto putGarbage = [](const std::string& folder) {
        const std::filesystem::path junk = std::filesystem::path(folder) / "Data" / "Resources" / "Junk";
        std::filesystem::create_directories(junk);
        for (const char* name : {"Garbage 1.tga", "Garbage 2.tga", "Garbage 3.tga"})
            std::ofstream(junk / name, std::ios::binary) << "not a picture at all, just some words " << name;
    };
    const CChildGameRun run = RunGameInChild("CAROMBLE_ASSET_SEARCH_FOLDER", "caromble-asset-search",
                                             SearchOverUnreadablePictures, {kLogFile, kSearchStatusFile}, putGarbage);
    const std::string& log = run.m_Files.at(kLogFile);
    const std::string& status = run.m_Files.at(kSearchStatusFile);
    EXPECT_NE(run.m_Results.find("boxes 0\n"), std::string::npos) << run.m_Results << log;
    for (const char* name : {"Junk/Garbage 1", "Junk/Garbage 2", "Junk/Garbage 3"}) {
        const std::string line = std::string("could not read \"") + name + "\"";
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << name << "\n" << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "named once: " << name << "\n" << log;
    }
    EXPECT_NE(log.find("is not a TGA the game can read"), std::string::npos) << log;
    EXPECT_NE(status.find(", 3 unreadable"), std::string::npos) << status;
}
