// The game started in the test's own process over the build's rendered data: in a folder of its own (settings,
// profile and registry go there too), headless on SDL's dummy drivers. The game's start-up mounts the data once
// per process, so each test that starts it runs in a child process (a death test) and writes what it found to a
// result file there, which the calling test reads.
#pragma once

#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/ProductInfo.h"
#include "engine/app/StandInGame.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace in_process_game {

namespace fs = std::filesystem;

inline const fs::path kRenderedData = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";
inline const fs::path kSourceTable = fs::path(CAROMBLE_SOURCE_DIR) / "data" / "Local.txt";

// What the game's process found, written for the test to compare: one "key value" a line.
inline constexpr char kResultFile[] = "replay.txt";

inline void Record(const char* key, long value) {
    std::FILE* file = std::fopen(kResultFile, "ab");
    if (file == nullptr)
        std::_Exit(4);
    std::fprintf(file, "%s %ld\n", key, value);
    std::fclose(file);
}

inline void Check(bool condition, const char* what, long value = 0) {
    if (condition)
        return;
    Record((std::string("failed: ") + what).c_str(), value);
    std::_Exit(3);
}

// The game in the folder over the rendered data folder, seen through links so that its frame caches stay valid and
// are kept. The company logo is left out: its splash would hold the start-up for three seconds of real time.
// Every setting the replays depend on is written here: "Background Detail Level" would otherwise default from the
// processor (1 on the oldest classes, 2 on the rest), and a replay must not depend on the machine.
inline CCaromble* StartGame(const std::string& folder, int backgroundDetailLevel = 2) {
    Check(chdir(folder.c_str()) == 0, "chdir");
    std::error_code error;
    // The caches the game writes stay with the rendered data, as they do when the game runs from the build.
    fs::create_directories(kRenderedData / "Cache", error);
    fs::create_directories("Data/Resources", error);
    // The localisation table is the source's, copied: the game appends the texts it misses to it, which must
    // neither reach the build's data nor go unnoticed (TextsTheGameAppended).
    fs::copy_file(kSourceTable, "Data/Local.txt", error);
    for (const fs::directory_entry& entry : fs::directory_iterator(kRenderedData))
        if (entry.path().filename() != "Resources" && entry.path().filename() != "Local.txt")
            fs::create_symlink(entry.path(), fs::path("Data") / entry.path().filename(), error);
    for (const fs::directory_entry& entry : fs::directory_iterator(kRenderedData / "Resources"))
        if (entry.path().stem() != "CompanyLogo")
            fs::create_symlink(entry.path(), fs::path("Data/Resources") / entry.path().filename(), error);
    Check(!error, "linking the rendered data");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, folder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::FILE* settings = std::fopen("Caromble.CFG", "wb");
    Check(settings != nullptr, "writing the settings");
    std::fprintf(settings, "[Options]\r\nFull Screen=0\r\nBackground Detail Level=%d\r\n", backgroundDetailLevel);
    std::fclose(settings);
    static CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
    SetHostStartupInfo(&info);
    InstallAutopilotClock();
    CreateMainWindow();
    CGameBase* game = CreateGame();
    Check(game != nullptr && game == GetCaromble(), "the game object is the game's own");
    // The data's product description answers, not the built-in defaults.
    Check(GetProductInfo()->m_NumberOfLevels == 12 && GetProductInfo()->m_ProductName.CompareText("Caromble") == 0,
          "the data's Product Info");
    return GetCaromble();
}

// Game steps of 1/60 s, each presented as the main loop presents it (the playfield captures thumbnails as it draws).
inline void StepAndPresent(CCaromble* game, int steps) {
    for (int i = 0; i < steps; ++i) {
        game->Update(1.0f / 60.0f);
        game->Present();
    }
}

// The tools a developer's copy offers as well (the game offers them where its credits file is absent, which the
// bundled data has): the asset browsers, the Browse and New buttons of lists. Editing the bundled data itself stays
// off, so that nothing is written through the test folder's links into the build's data.
inline bool DeveloperFeatures(const char* feature) {
    return std::strcmp(feature, "Edit Asset") != 0;
}

// The folder of a test whose game runs in a death test's child: made under /tmp with the name's prefix and kept in
// the environment variable, where the child (which runs the test again from its start) finds it. Empty when no
// folder could be made.
inline std::string ChildGameFolder(const char* variable, const char* prefix) {
    if (const char* inherited = std::getenv(variable))
        return inherited;
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    setenv(variable, pattern.c_str(), 1);
    return pattern;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// What the game appended to its copy of the localisation table: every text the program asks for is in
// data/Local.txt, so nothing.
inline std::string TextsTheGameAppended(const std::string& folder) {
    const std::string original = ReadWholeFile(kSourceTable.string());
    const std::string copy = ReadWholeFile(folder + "/Data/Local.txt");
    if (copy.compare(0, original.size(), original) != 0)
        return "(the table was changed, not appended to)";
    return copy.substr(original.size());
}

} // namespace in_process_game
