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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace in_process_game {

namespace fs = std::filesystem;

inline const fs::path kRenderedData = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";
inline const fs::path kSourceTable = fs::path(CAROMBLE_SOURCE_DIR) / "data" / "Local.txt";

// What the game's process found, written for the test to compare: one "key value" a line.
inline constexpr char kResultFile[] = "replay.txt";

// Appends the text to a file of the game's folder at once, so that it is kept however the process ends.
inline void AppendToFile(const char* path, const std::string& text) {
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr)
        std::_Exit(4);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

inline void Record(const char* key, long value) {
    AppendToFile(kResultFile, std::string(key) + " " + std::to_string(value) + "\n");
}

inline void Check(bool condition, const char* what, long value = 0) {
    if (condition)
        return;
    Record((std::string("failed: ") + what).c_str(), value);
    std::_Exit(3);
}

// Which copy of the game runs: a player's, over the build's data as it is, or a developer's, without the credits
// file. A developer's copy appends the texts its localisation table lacks to its file (here the folder's copy,
// which TextsTheGameAppended shows) and offers the tools that edit the bundled data, which write through the links
// into the build's data: the replays, which edit nothing, run as developers' copies, the editor tests as players'.
enum class ECopy { kPlayers, kDevelopers };

// The game in the folder over the rendered data folder, seen through links so that its frame caches stay valid and
// are kept. The company logo is left out: its splash would hold the start-up for three seconds of real time.
// Every setting the replays depend on is written here: "Background Detail Level" would otherwise default from the
// processor (1 on the oldest classes, 2 on the rest), and a replay must not depend on the machine.
// A test may give files of its own in place of the data's: their paths under "Resources" (one folder deep at most,
// such as "General Objects/Brick Layer.Object.txt") with their text; the rest of that folder is linked as before.
inline CCaromble* StartGame(const std::string& folder, ECopy copy = ECopy::kPlayers, int backgroundDetailLevel = 2,
                            const std::map<std::string, std::string>& ownFiles = {}) {
    Check(chdir(folder.c_str()) == 0, "chdir");
    std::error_code error;
    // The caches the game writes stay with the rendered data, as they do when the game runs from the build.
    fs::create_directories(kRenderedData / "Cache", error);
    fs::create_directories("Data/Resources", error);
    // The localisation table is the source's, copied: the game appends the texts it misses to it, which must
    // neither reach the build's data nor go unnoticed (TextsTheGameAppended).
    fs::copy_file(kSourceTable, "Data/Local.txt", error);
    for (const fs::directory_entry& entry : fs::directory_iterator(kRenderedData))
        if (entry.path().filename() != "Resources" && entry.path().filename() != "Local.txt" &&
            (copy == ECopy::kPlayers || entry.path().filename() != "Credits.txt"))
            fs::create_symlink(entry.path(), fs::path("Data") / entry.path().filename(), error);
    const fs::path resources("Data/Resources");
    for (const fs::directory_entry& entry : fs::directory_iterator(kRenderedData / "Resources")) {
        if (entry.path().stem() == "CompanyLogo")
            continue;
        const std::string name = entry.path().filename().string();
        const bool holdsOwnFile = std::any_of(ownFiles.begin(), ownFiles.end(), [&](const auto& file) {
            return file.first.compare(0, name.size() + 1, name + "/") == 0;
        });
        if (!holdsOwnFile) {
            fs::create_symlink(entry.path(), resources / name, error);
            continue;
        }
        fs::create_directories(resources / name, error);
        for (const fs::directory_entry& inner : fs::directory_iterator(entry.path()))
            if (ownFiles.count(name + "/" + inner.path().filename().string()) == 0)
                fs::create_symlink(inner.path(), resources / name / inner.path().filename(), error);
    }
    Check(!error, "linking the rendered data");
    for (const auto& [path, text] : ownFiles) {
        std::ofstream out(resources / path, std::ios::binary);
        out << text;
        Check(static_cast<bool>(out), "writing a file of the test's own", static_cast<long>(path.size()));
    }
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
    Check(GetCaromble()->IsFeatureEnabled("Edit Asset") == (copy == ECopy::kDevelopers), "the kind of copy");
    // The data's product description answers, not the built-in defaults.
    Check(GetProductInfo()->m_NumberOfLevels == 12 && GetProductInfo()->m_ProductName.CompareText("Caromble") == 0,
          "the data's Product Info");
    return GetCaromble();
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

// The results the game's process recorded ("key value" a line) by key, and the whole text in `text`.
inline std::map<std::string, long> ReadResults(const std::string& path, std::string& text) {
    text = ReadWholeFile(path);
    std::map<std::string, long> results;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find_last_of(' ');
        if (space != std::string::npos)
            results[line.substr(0, space)] = std::strtol(line.c_str() + space + 1, nullptr, 10);
    }
    return results;
}

// What a developer's copy of the game appended to its copy of the localisation table: every text the program asks
// for is in data/Local.txt, so nothing. (A player's copy appends nothing, whatever its table lacks.)
inline std::string TextsTheGameAppended(const std::string& folder) {
    const std::string original = ReadWholeFile(kSourceTable.string());
    const std::string copy = ReadWholeFile(folder + "/Data/Local.txt");
    if (copy.compare(0, original.size(), original) != 0)
        return "(the table was changed, not appended to)";
    return copy.substr(original.size());
}

} // namespace in_process_game
