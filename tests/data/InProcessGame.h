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
#include "engine/frames/FrameOverlay.h"
#include "engine/object/Property.h"
#include "engine/ui/ScreenWindow.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/EditorMenuCommands.h"
#include "game/menus/CarombleMainMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Game steps of 1/60 s, each presented as the main loop presents it (the playfield captures thumbnails as it draws).
inline void StepAndPresent(CCaromble* game, int steps) {
    for (int i = 0; i < steps; ++i) {
        game->Update(1.0f / 60.0f);
        game->Present();
    }
}

// While it lives, the game's page texts are drawn as before and every text drawn is kept, one entry a text.
class CTextsDrawn : public CFrameOverlayTextDrawer {
public:
    CTextsDrawn() : m_Drawer(GetFrameOverlayTextDrawer()) { SetFrameOverlayTextDrawer(this); }
    ~CTextsDrawn() override { SetFrameOverlayTextDrawer(m_Drawer); }
    CTextsDrawn(const CTextsDrawn&) = delete;
    CTextsDrawn& operator=(const CTextsDrawn&) = delete;

    int GetAscent(int32_t font) override { return m_Drawer->GetAscent(font); }
    int GetLineHeight(int32_t font) override { return m_Drawer->GetLineHeight(font); }
    int MeasureWrapped(int32_t font, const CJString& text, int width, int lineGap) override {
        return m_Drawer->MeasureWrapped(font, text, width, lineGap);
    }
    int GetTextWidth(int32_t font, const CJString& text) override { return m_Drawer->GetTextWidth(font, text); }
    void DrawWrapped(CFrameInterface* target, int32_t font, int x, int y, const CJString& text, int width, int lineGap,
                     int32_t justification) override {
        m_Texts.push_back(text);
        m_Drawer->DrawWrapped(target, font, x, y, text, width, lineGap, justification);
    }
    // The texts drawn since the last call.
    std::vector<CJString> Take() { return std::exchange(m_Texts, {}); }

private:
    CFrameOverlayTextDrawer* m_Drawer;
    std::vector<CJString> m_Texts;
};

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

// The files of the build's data written since the time, one a line: the game sees them through links, and a
// copy that players play writes none of them.
inline std::string DataFilesWrittenSince(fs::file_time_type since) {
    std::string written;
    std::error_code walkError;
    for (const auto& entry : fs::recursive_directory_iterator(kRenderedData / "Resources", walkError))
        if (entry.is_regular_file() && entry.last_write_time() > since)
            written += entry.path().string() + "\n";
    return written;
}

// What a game run in a death test's child left in its folder: the result file and the other files asked for.
struct CChildGameRun {
    std::string m_Results;
    std::map<std::string, std::string> m_Files;
};

// Runs the game's process (body, given its folder) in a death test's child over a folder of its own, kept in the
// environment variable, where the child (which runs the test again from its start) finds it; prepare, when given,
// readies the folder before. The child must end with exit code 0 and record no failure; its files are read and the
// folder removed afterwards.
inline CChildGameRun RunGameInChild(const char* variable, const char* prefix,
                                    const std::function<void(const std::string&)>& body,
                                    std::initializer_list<const char*> files = {},
                                    const std::function<void(const std::string&)>& prepare = {}) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CChildGameRun run;
    const std::string folder = ChildGameFolder(variable, prefix);
    EXPECT_FALSE(folder.empty());
    if (folder.empty())
        return run;
    if (prepare)
        prepare(folder);
    EXPECT_EXIT(body(folder), ::testing::ExitedWithCode(0), "");
    run.m_Results = ReadWholeFile(folder + "/" + kResultFile);
    for (const char* name : files)
        run.m_Files[name] = ReadWholeFile(folder + "/" + name);
    unsetenv(variable);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    EXPECT_EQ(run.m_Results.find("failed"), std::string::npos) << run.m_Results;
    return run;
}

// The window of that class among the window's children and theirs (modal windows stand on the screen or on its
// front window), or null.
template <class T> T* FindWindow(CJWindow* within) {
    for (CJWindow* w = within->GetFrontChild(); w != nullptr; w = w->GetNextSibling()) {
        if (auto* found = dynamic_cast<T*>(w))
            return found;
        if (T* found = FindWindow<T>(w))
            return found;
    }
    return nullptr;
}

// Closes what stands over the level editor (its welcome page, a box).
inline void CloseWindowsOverTheEditor(CCaromble* game) {
    CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
    for (int i = 0; i < 5 && editor != nullptr && game->GetScreenWindow()->GetFrontChild() != editor; ++i) {
        game->GetScreenWindow()->GetFrontChild()->RequestClose();
        StepAndPresent(game, 2);
    }
}

// The level editor's menu entry run as its click runs it.
inline void RunMenuEntry(CBrickLayoutEditorWindow* editor, const char* menu, const char* entry) {
    const CEditorMenuEntry* found = CEditorMenuCommands::Find(menu, entry);
    Check(found != nullptr && found->m_Action != nullptr, entry);
    found->m_Action(*editor);
}

// The entry run in the open level editor, then two frames; the window of that class it opened, which must be there.
template <class T> T* OpenFromEditorMenu(CCaromble* game, const char* menu, const char* entry) {
    RunMenuEntry(GetCurrentLevelEditor(), menu, entry);
    StepAndPresent(game, 2);
    T* window = FindWindow<T>(game->GetScreenWindow());
    Check(window != nullptr, entry);
    return window;
}

// The game started and playing the main quest's first round, the level editor opened over it as from the game,
// its welcome page gone. A developer's copy keeps its tools that edit the bundled data off (DeveloperFeatures).
inline CCaromble* StartGameInTheEditor(const std::string& folder, ECopy copy = ECopy::kPlayers) {
    CCaromble* game = StartGame(folder, copy);
    if (copy == ECopy::kDevelopers)
        SetGameFeatureQuery(DeveloperFeatures);
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->Close();
    game->StartNewGame(2, 0, false);
    for (int i = 0; i < 600 && !game->IsPlaying(); ++i)
        StepAndPresent(game, 1);
    StepAndPresent(game, 30);
    OpenLevelEditor();
    StepAndPresent(game, 10);
    Check(GetCurrentLevelEditor() != nullptr, "the level editor opens");
    CloseWindowsOverTheEditor(game);
    return game;
}

// The results the game's process recorded ("key value" a line) by key.
inline std::map<std::string, long> ParseResults(const std::string& text) {
    std::map<std::string, long> results;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find_last_of(' ');
        if (space != std::string::npos)
            results[line.substr(0, space)] = std::strtol(line.c_str() + space + 1, nullptr, 10);
    }
    return results;
}

// The results the game's process recorded in the file, by key, and the whole text in `text`.
inline std::map<std::string, long> ReadResults(const std::string& path, std::string& text) {
    text = ReadWholeFile(path);
    return ParseResults(text);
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
