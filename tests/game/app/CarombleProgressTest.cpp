// The game object's start-up and shutdown with the saved statistics, headless on SDL's dummy drivers: round sets
// under the old extension are renamed, the statistics' link is the one in use, the developer game plays the
// selected round set, and "Stats.dat" holds the program starts and the game's points after each run. The set has
// no rounds, since a round needs far more data than a test folder holds. Each run is a child process, since the
// start-up mounts the archives once per process.
#include "game/app/Caromble.h"

#include "engine/app/GameWindow.h"
#include "engine/app/StandInGame.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

uint64_t g_FakeClock = 5000;
uint64_t FakeClock() {
    return g_FakeClock;
}

void Check(bool condition, const char* what, long value = 0) {
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s (%ld)\n", what, value);
        std::_Exit(3);
    }
}

void PutFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A user-made round set without rounds, as a player's own set in the disk folder "Rounds/".
const char kEmptyRoundSet[] = "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t}\r\n}\r\n";

CCaromble* StartGameIn(const std::string& folder) {
    Check(chdir(folder.c_str()) == 0, "chdir");
    std::error_code error;
    std::filesystem::create_directories("Data/Resources", error);
    std::filesystem::copy(std::string(CAROMBLE_SOURCE_DIR) + "/data/Resources/Fonts", "Data/Resources/Fonts",
                          std::filesystem::copy_options::recursive, error);
    // The game's window theme, which the start-up requires.
    std::filesystem::copy_file(std::string(CAROMBLE_SOURCE_DIR) + "/data/Resources/Caromble.JWindowSkin",
                               "Data/Resources/Caromble.JWindowSkin", error);
    // The main menu that the start-up opens: its settings object and its page, both plain.
    std::filesystem::create_directories("Data/Resources/General Objects", error);
    std::FILE* options = std::fopen("Data/Resources/General Objects/Main Menu Options.Object.txt", "wb");
    std::fputs("CMainMenuOptions\r\n{\r\n}\r\n", options);
    std::fclose(options);
    // The main menu's ship and ball panel: its page and the ladder of ranks, both plain.
    for (const char* name : {"Data/Resources/Main Menu.FOO", "Data/Resources/MyStuff.FOO"}) {
        std::FILE* page = std::fopen(name, "wb");
        std::fputs("CFrameOverlayOptions\r\n{\r\n}\r\n", page);
        std::fclose(page);
    }
    std::FILE* ranks = std::fopen("Data/Resources/General Objects/Ranks.Object.txt", "wb");
    std::fputs("CRanks\r\n{\r\n}\r\n", ranks);
    std::fclose(ranks);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PutFile("Caromble Test.CFG", "[Options]\r\nFull Screen=0\r\nBackground Detail Level=2\r\nMascot View Option=1\r\n");
    static CHostStartupInfo info{nullptr, kHostStartupInfoTag, ""};
    info.m_ApplicationTitle = "Caromble Test";
    SetHostStartupInfo(&info);
    SetGameClock(FakeClock);
    CreateMainWindow();
    CreateGame();
    Check(GetCaromble() != nullptr, "the game object");
    return GetCaromble();
}

// First run: the old-extension set is renamed and played; the game scores and the program ends.
void RunFirstStart(const std::string& folder) {
    CCaromble* game = StartGameIn(folder);
    Check(std::filesystem::exists("Rounds/Caromble Emberwastes Standard.CarombleZ"), "the set is renamed");
    Check(!std::filesystem::exists("Rounds/Caromble Emberwastes Standard.CarombleEW"), "the old name is gone");
    Check(dynamic_cast<CStatsProgressLink*>(&GetProgressLink()) != nullptr, "the statistics' link is installed");
    Check(GetRoundSetList().GetCount() == 1, "the round-set list holds the set", GetRoundSetList().GetCount());
    Check(CStatsProgressLink::GetPlayableRoundSet() != nullptr, "the set is playable");
    CPlayfield* playfield = GetPlayfield();
    Check(playfield != nullptr, "the playfield");
    Check(playfield->GetRoundCount() == 0, "the playfield plays the set's rounds", playfield->GetRoundCount());
    Check(!game->IsPlaying(), "the start-up opens the main menu, no game");
    playfield->AddScore(-1, 2500);
    delete game;
    Check(!std::filesystem::exists("Stats.dat.tmp"), "no temporary file is left");
    std::_Exit(std::filesystem::exists("Stats.dat") ? 0 : 4);
}

// Second run: the profile holds both starts and the first game's points.
void RunSecondStart(const std::string& folder) {
    StartGameIn(folder);
    CStats& stats = CStats::GetInstance();
    Check(stats.m_ProgramLaunches == 2, "two program starts", stats.m_ProgramLaunches);
    std::_Exit(0);
}

} // namespace

TEST(CarombleProgressTest, TheGameUsesTheSelectedRoundSetAndItsProfileOutlivesTheProgram) {
    CTestFolder folder;
    PutFile(folder.GetPath() + "/Rounds/Caromble Emberwastes Standard.CarombleEW", kEmptyRoundSet);
    EXPECT_EXIT(RunFirstStart(folder.GetPath()), ::testing::ExitedWithCode(0), "");

    CStats::SetFolder(folder.GetPath().c_str());
    CStats::DiscardInstance();
    CStats& stats = CStats::GetInstance();
    EXPECT_EQ(stats.m_ProgramLaunches, 1u);
    EXPECT_EQ(stats.GetCurrentGameStats().m_PointsScored, 2500u);
    CStats::DiscardInstance();
    CStats::SetFolder(".");

    EXPECT_EXIT(RunSecondStart(folder.GetPath()), ::testing::ExitedWithCode(0), "");
}
