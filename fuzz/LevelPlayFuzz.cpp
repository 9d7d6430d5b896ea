// Plays arbitrary bytes as a level: the bytes become the one round of a user-made round set, which the round-set
// list reads as it reads a downloaded set (refusing one it cannot read), and the game, started once over the
// rendered data without a window or sound, plays that set with the autopilot for a few hundred steps, drawing
// every few steps. Whatever the level's bricks, plug-ins and scripts do with the values they read must neither
// crash the game nor hold up a step, nor take the live shots, drops, bricks or balls past their caps.
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "engine/object/Random.h"
#include "fuzz/ScratchFolder.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/Playfield.h"
#include "game/play/SpriteList.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Steps played of each level, and how often the picture is drawn among them.
constexpr long kSteps = 300;
constexpr long kDrawEvery = 10;
// A step of a sanitized build takes a few milliseconds; one that takes this long is a stall. The first steps of a
// level load what it shows (pictures, their turned copies) and may take longer.
constexpr double kMaxStepSeconds = 10.0;
constexpr long kLoadingSteps = 10;
constexpr double kMaxLoadingStepSeconds = 60.0;
// What the game keeps alive at most (the bricks a level lays itself are not capped: a level of many bricks is
// as large as its file).
constexpr size_t kMaxBalls = 100;

// The rendered data folder of the build; CAROMBLE_FUZZ_DATA names another.
fs::path RenderedData() {
    if (const char* data = std::getenv("CAROMBLE_FUZZ_DATA"))
        return data;
    return fs::path(CAROMBLE_LEVEL_PLAY_DATA);
}

// The seed level a brief run starts from, and its bytes once read: that input must play (a level whose set is
// refused, or a game that does not start it, would let every input pass untried).
std::string g_SeedToPlay;
std::string g_SeedBytes;

void Fail(const char* what, long step, double value) {
    std::fprintf(stderr, "LevelPlayFuzz: %s at step %ld (%g)\n", what, step, value);
    std::abort();
}

// The game in a scratch folder of its own over the rendered data, seen through links; the folder of levels is a
// real one (its files linked), so that nothing the run writes reaches the build's data. Without data, or a game
// that does not start, the run stops.
struct CLevelPlayWorld {
    CLevelPlayWorld() {
        const fs::path data = RenderedData();
        // Without data no input would be played, and the run would pass for having tried nothing.
        if (!fs::is_directory(data / "Resources")) {
            std::fprintf(stderr,
                         "LevelPlayFuzz: no rendered game data at %s (build the data, or set CAROMBLE_FUZZ_DATA)\n",
                         data.c_str());
            std::abort();
        }
        std::error_code error;
        fs::create_directories(m_Folder / "Data/Resources", error);
        fs::create_directories(m_Folder / "Rounds", error);
        if (chdir(m_Folder.c_str()) != 0)
            return;
        // The data folder's own files are copied: the game appends the texts it misses to "Local.txt".
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), fs::path("Data") / entry.path().filename(), error);
            else if (entry.path().filename() != "Resources")
                fs::create_symlink(entry.path(), fs::path("Data") / entry.path().filename(), error);
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "Resources"))
            if (entry.path().stem() != "CompanyLogo")
                fs::create_symlink(entry.path(), fs::path("Data/Resources") / entry.path().filename(), error);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
            setenv(name, m_Folder.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::ofstream("Caromble.CFG", std::ios::binary) << "[Options]\r\nFull Screen=0\r\n";
        static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
        SetHostStartupInfo(&info);
        InstallAutopilotClock();
        CreateMainWindow();
        CreateGame();
        m_Game = GetCaromble();
        if (m_Game == nullptr) {
            std::fprintf(stderr, "LevelPlayFuzz: the game did not start over %s\n", data.c_str());
            std::abort();
        }
        // A run of the autopilot is no game of the player's, and a refused set is only logged.
        CStats::SetReadOnly(true);
        GetProgressHooks().m_TellPlayer = [](const char*, const char*) {};
        if (GetCurrentMainMenu() != nullptr)
            GetCurrentMainMenu()->Close();
        m_DefaultSet = GetSelectedRoundSetIndex();
    }

    CFuzzScratchFile m_Scratch{"level-play-fuzz"};
    fs::path m_Folder = m_Scratch.GetPath();
    CCaromble* m_Game = nullptr;
    int m_DefaultSet = 0;
};

CLevelPlayWorld& GetWorld() {
    static CLevelPlayWorld world;
    return world;
}

// The level's text as the one round of a user-made set, as the editor and the catalog give sets.
void WriteSet(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "CRoundSetUserMade\r\n{\r\n\tAuthor=Fuzz\r\n\tRound List=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tRound=";
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    file << "\r\n\t}\r\n}\r\n";
}

void CheckCaps(CPlayfield* playfield, long step, size_t maxBricks) {
    if (playfield->GetBricks().GetCount() > maxBricks)
        Fail("too many bricks", step, static_cast<double>(playfield->GetBricks().GetCount()));
    if (playfield->GetShots().GetCount() > kMaxPlayfieldShots)
        Fail("too many shots", step, static_cast<double>(playfield->GetShots().GetCount()));
    if (playfield->GetPowerUps().GetCount() > kMaxPlayfieldDrops)
        Fail("too many falling power-ups", step, static_cast<double>(playfield->GetPowerUps().GetCount()));
    if (playfield->GetBalls().GetCount() > kMaxBalls)
        Fail("too many balls", step, static_cast<double>(playfield->GetBalls().GetCount()));
}

} // namespace

// The game runs in a folder of its own (it reads "Data" beside it): the corpus, seed and artifact paths given
// relative to where the run started are made absolute first, so that libFuzzer still finds them afterwards.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> s_Arguments;
    static std::vector<char*> s_Pointers;
    const fs::path start = fs::current_path();
    // Each input is a few hundred steps of a whole game: a run of a few seconds (the test script's) would spend
    // minutes on the corpus and seeds before its time is looked at, so it starts from the first seed level alone
    // (which must play: g_SeedToPlay) and mutates that.
    bool brief = false;
    for (int i = 1; i < *argc; ++i) {
        const std::string argument = (*argv)[i];
        if (argument.rfind("-max_total_time=", 0) == 0)
            brief = std::atoi(argument.c_str() + 16) <= 30;
    }
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (brief && i > 0 && !argument.empty() && argument[0] != '-') {
            const fs::path folder = argument[0] == '/' ? fs::path(argument) : start / argument;
            if (g_SeedToPlay.empty() && fs::is_directory(folder)) {
                std::vector<fs::path> levels;
                std::error_code error;
                for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
                    if (entry.path().extension() == ".Caromble")
                        levels.push_back(entry.path());
                if (!levels.empty()) {
                    std::sort(levels.begin(), levels.end());
                    g_SeedToPlay = levels.front().string();
                }
            }
            continue;
        }
        for (const char* option : {"-artifact_prefix=", "-exact_artifact_path="}) {
            const std::string prefix = option;
            if (argument.rfind(prefix, 0) == 0 && argument.size() > prefix.size() && argument[prefix.size()] != '/')
                argument = prefix + (start / argument.substr(prefix.size())).string();
        }
        if (i > 0 && !argument.empty() && argument[0] != '-' && argument[0] != '/')
            argument = (start / argument).string();
        s_Arguments.push_back(argument);
    }
    if (std::none_of(s_Arguments.begin(), s_Arguments.end(),
                     [](const std::string& a) { return a.rfind("-artifact_prefix=", 0) == 0; }))
        s_Arguments.push_back("-artifact_prefix=" + start.string() + "/");
    if (!g_SeedToPlay.empty())
        s_Arguments.push_back("-seed_inputs=" + g_SeedToPlay);
    for (std::string& argument : s_Arguments)
        s_Pointers.push_back(argument.data());
    s_Pointers.push_back(nullptr);
    *argc = static_cast<int>(s_Arguments.size());
    *argv = s_Pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CLevelPlayWorld& world = GetWorld();
    if (!g_SeedToPlay.empty() && g_SeedBytes.empty()) {
        std::ifstream seed(g_SeedToPlay, std::ios::binary);
        g_SeedBytes.assign(std::istreambuf_iterator<char>(seed), std::istreambuf_iterator<char>());
    }
    const bool seed = !g_SeedBytes.empty() && size == g_SeedBytes.size() &&
                      std::equal(data, data + size, reinterpret_cast<const uint8_t*>(g_SeedBytes.data()));
    WriteSet(world.m_Folder / "Rounds/Fuzzed.CarombleZ", data, size);
    // A new scan forgets the entry of the last input, refused or loaded.
    CRoundSetList& list = GetRoundSetList();
    list.Declare("Round Sets", "Resources", 0);
    const int index = list.Find("Fuzzed");
    CRoundSet* set = index >= 0 ? list.GetObjectWithErrorMode(index, false) : nullptr;
    if (set == nullptr || set->GetRoundCount() == 0) {
        if (seed)
            Fail("the seed level's set was refused", 0, 0.0);
        if (index >= 0)
            list.Unload(index);
        return 0;
    }
    // The level's own bricks, or the cap on bricks made in play (with room for the few a power-up lays).
    auto* level = dynamic_cast<CBrickLayout*>(set->GetRound(0));
    const size_t laid = level != nullptr ? static_cast<size_t>(std::max(level->GetBrickCount(), 0)) : 0;
    const size_t maxBricks = std::max(laid, kMaxPlayfieldBricks) + 64;
    CCaromble* game = world.m_Game;
    CPlayfield* playfield = game->GetPlayfield();
    SetSelectedRoundSetIndex(index);
    g_GameRandom.Seed(20261215);
    g_MiscRandom.Seed(1215);
    game->StartNewGame(2, 0, false);
    CAutopilot pilot(game);
    if (seed && (!game->IsPlaying() || playfield->GetCurrentRound() != set->GetRound(0) ||
                 playfield->GetBricks().GetCount() == 0))
        Fail("the seed level is not played", 0, 0.0);
    for (long step = 0; step < kSteps && game->IsPlaying(); ++step) {
        const auto start = std::chrono::steady_clock::now();
        pilot.Step(pilot.AimPointer(), !playfield->m_LevelFinished && pilot.LaunchPress());
        if (step % kDrawEvery == 0)
            game->Present();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > (step < kLoadingSteps ? kMaxLoadingStepSeconds : kMaxStepSeconds))
            Fail("a step took too long", step, seconds);
        CheckCaps(playfield, step, maxBricks);
    }
    // The played level is cleared away, and the default set chosen again, before the set is let go.
    playfield->ClearAllLists();
    SetSelectedRoundSetIndex(world.m_DefaultSet);
    list.Unload(index);
    return 0;
}
