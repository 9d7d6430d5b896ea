// A seeded replay of a scripted game on the bundled data: the game object starts headless on SDL's dummy drivers
// over the rendered data folder and plays the first level of the bundled round set with scripted mouse input
// (the first ball let fall, the rest of the level played with the ship kept under the ball and turned towards
// the bricks still standing), goes on to the next level and lets every ball fall there until the game is over.
// Every step is the game's own; the score must come out the same on every run and in every build. The showcase
// round set is played the same way from its first level to the end of its last.
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/Mouse.h"
#include "engine/app/StandInGame.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickTeleporter.h"
#include "game/play/BallAI.h"
#include "game/play/Caromble.h"
#include "game/play/Playfield.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kRenderedData = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";

// What the replay reached, written by the game's process for the test to compare: one "key value" a line.
const char kResultFile[] = "replay.txt";

uint64_t g_Clock = 100000;
uint64_t FakeClock() {
    return g_Clock;
}

void Record(const char* key, long value) {
    std::FILE* file = std::fopen(kResultFile, "ab");
    if (file == nullptr)
        std::_Exit(4);
    std::fprintf(file, "%s %ld\n", key, value);
    std::fclose(file);
}

void Check(bool condition, const char* what, long value = 0) {
    if (condition)
        return;
    Record((std::string("failed: ") + what).c_str(), value);
    std::_Exit(3);
}

// The game in a folder of its own (settings, profile and registry go there too) over the rendered data folder,
// seen through links so that its frame caches stay valid and are kept. The company logo is left out: its splash would
// hold the start-up for three seconds of real time.
CCaromble* StartGame(const std::string& folder) {
    Check(chdir(folder.c_str()) == 0, "chdir");
    std::error_code error;
    // The caches the game writes stay with the rendered data, as they do when the game runs from the build.
    fs::create_directories(kRenderedData / "Cache", error);
    fs::create_directories("Data/Resources", error);
    for (const fs::directory_entry& entry : fs::directory_iterator(kRenderedData))
        if (entry.path().filename() != "Resources")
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
    std::fputs("[Options]\r\nFull Screen=0\r\n", settings);
    std::fclose(settings);
    static CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
    SetHostStartupInfo(&info);
    SetGameClock(FakeClock);
    CreateMainWindow();
    CGameBase* game = CreateGame();
    Check(game != nullptr && game == GetCaromble(), "the game object is the game's own");
    return GetCaromble();
}

// The player: the pointer and the left button, one game step at a time.
class CScriptedPlayer {
public:
    explicit CScriptedPlayer(CCaromble* game) : m_Game(game), m_Playfield(game->GetPlayfield()) {}

    // One step of the game with the pointer at x and the left button as given; the clock moves one frame on.
    void Step(int pointerX, bool button) {
        GetMouse().OnMove(pointerX, 450);
        if (button)
            GetMouse().SetButtonBits(CMouse::kLeft);
        else
            GetMouse().ClearButtonBits(CMouse::kLeft);
        m_Game->Update(1.0f / 60.0f);
        g_Clock += 17;
        ++m_Steps;
        m_Pressed = button;
    }

    CSprite* HeldBall() {
        CPlayerAI* ai = GetPlayerAI(m_Playfield->GetShips().GetFirst());
        return ai != nullptr ? ai->GetHeldBall() : nullptr;
    }

    // The pointer x that puts the ship at x (the ship spans 35..602 over the 800 pixels of the picture).
    static int PointerFor(float x) { return static_cast<int>(std::lround((x - 35.0f) * 800.0f / 567.0f)); }

    // A held ball is launched by a press; the button goes up in between, so that each press is a new one.
    bool LaunchPress() { return HeldBall() != nullptr && !m_Pressed; }

    // The ball to keep in play: the lowest one coming down, else the lowest.
    CSprite* BallToFollow() {
        CSpriteList& balls = m_Playfield->GetBalls();
        CSprite* best = nullptr;
        bool bestFalling = false;
        for (size_t i = 0; i < balls.GetCount(); ++i) {
            CSprite* ball = balls.GetAt(i);
            if (ball == nullptr || ball->IsDead())
                continue;
            const bool falling = ball->m_Velocity.y > 0.0f;
            if (best == nullptr || (falling && !bestFalling) ||
                (falling == bestFalling && ball->m_Position.y > best->m_Position.y)) {
                best = ball;
                bestFalling = falling;
            }
        }
        return best;
    }

    // The x of the brick nearest to the ball, across, among those the level still needs destroyed.
    float TargetX(const CSprite* ball) {
        CSpriteList& bricks = m_Playfield->GetBricks();
        float best = ball->m_Position.x;
        float bestDistance = -1.0f;
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = sprite != nullptr && !sprite->IsDead() ? GetBrickOfSprite(sprite) : nullptr;
            if (brick == nullptr || !brick->IsRequiredToFinishLevel())
                continue;
            const float distance = std::fabs(sprite->m_Position.x - ball->m_Position.x);
            if (bestDistance < 0.0f || distance < bestDistance) {
                best = sprite->m_Position.x;
                bestDistance = distance;
            }
        }
        return best;
    }

    // The ship stands under the ball, off its centre by as much as turns the bounce towards the nearest brick
    // (the bounce turns the ball from straight up by its distance from the shield's centre / 62 x 45 degrees).
    int Autopilot() {
        CSprite* ball = BallToFollow();
        if (ball == nullptr)
            return PointerFor(318.0f);
        const float angle =
            std::atan2(TargetX(ball) - ball->m_Position.x, std::max(ball->m_Position.y - 150.0f, 50.0f));
        const float offset = std::clamp(angle / 0.7853982f * 62.0f, -22.0f, 22.0f);
        return PointerFor(ball->m_Position.x - offset);
    }

    CCaromble* m_Game;
    CPlayfield* m_Playfield;
    long m_Steps = 0;
    bool m_Pressed = false;
};

// Where the ship waits for a ball it lets fall: the far left.
constexpr int kAside = 0;
constexpr float kMiddle = 318.0f;

// The replay, in the game's own process; its results go to the result file and the process ends.
void PlayScriptedGame(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    CPlayfield* playfield = game->GetPlayfield();
    Check(game->IsPlaying(), "the start-up goes straight into the first round", game->GetMenuState());
    // A new game on the hardest difficulty (the quickest ball) from the round set's first level, with fixed random
    // sequences.
    g_GameRandom.Seed(20261214);
    g_MiscRandom.Seed(1214);
    game->StartNewGame(4, 0, false);
    const int firstRound = playfield->m_RoundIndex;
    const uint32_t spareAtStart = playfield->m_SpareBalls;
    Record("first round", firstRound);
    Record("spare balls", spareAtStart);
    CScriptedPlayer player(game);

    // The level is laid and the ball waits on the ship.
    while (player.HeldBall() == nullptr && player.m_Steps < 1200)
        player.Step(CScriptedPlayer::PointerFor(kMiddle), false);
    Check(player.HeldBall() != nullptr, "a ball on the ship", player.m_Steps);

    // The first ball is launched and let fall.
    player.Step(CScriptedPlayer::PointerFor(kMiddle), true);
    Check(player.HeldBall() == nullptr, "the press launches the ball");
    while (playfield->m_SpareBalls == spareAtStart && player.m_Steps < 3000)
        player.Step(kAside, false);
    Record("spare balls after the lost ball", playfield->m_SpareBalls);
    Record("score after the lost ball", playfield->GetScore());

    // The rest of the level is played with the ship under the ball, until the level is complete.
    while (!playfield->m_LevelFinished && player.m_Steps < 20000)
        player.Step(player.Autopilot(), player.LaunchPress());
    Check(playfield->m_LevelFinished, "the first level completes", player.m_Steps);
    Record("level complete at step", player.m_Steps);
    Record("round of the completed level", playfield->m_RoundIndex);
    Record("score at level complete", playfield->GetScore());
    while (playfield->m_RoundIndex == firstRound && player.m_Steps < 22000)
        player.Step(player.Autopilot(), false);
    Record("next round", playfield->m_RoundIndex);
    Record("score at the next round", playfield->GetScore());

    // The next level: every ball is launched and let fall until the game is over.
    while (!playfield->m_GameOver && player.m_Steps < 30000)
        player.Step(player.HeldBall() != nullptr ? CScriptedPlayer::PointerFor(kMiddle) : kAside, player.LaunchPress());
    Check(playfield->m_GameOver, "the game ends", player.m_Steps);
    Record("game over at step", player.m_Steps);
    Record("all balls lost", playfield->m_LostAllBalls);
    Record("round at game over", playfield->m_RoundIndex);
    Record("balls lost", playfield->m_Game.m_BallsLost);
    Record("final score", playfield->GetScore());
    std::_Exit(0);
}

// The showcase round set on the easiest difficulty (a ball that falls bounces back, so none is lost): every level is
// played with the ship under the ball until the set's last level is complete.
void PlayShowcase(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    CPlayfield* playfield = game->GetPlayfield();
    const int set = GetRoundSetList().Find("Caromble Showcase");
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    Check(set >= 0 && player != nullptr, "the showcase round set and a player", set);
    player->m_SelectedRoundSet = set;
    player->m_ARoundSetHasBeenSelected = true;
    g_GameRandom.Seed(20261215);
    g_MiscRandom.Seed(1215);
    game->StartNewGame(0, 0, false);
    const int rounds = playfield->GetRoundCount();
    Record("showcase rounds", rounds);
    Check(rounds > 0, "the showcase has rounds");
    CScriptedPlayer scripted(game);
    int completed = 0;
    bool finished = false;
    size_t mostBalls = 0;
    bool freeFloating = false;
    bool teleported = false;
    while (completed < rounds && !playfield->m_GameOver && scripted.m_Steps < 60000L * rounds) {
        scripted.Step(scripted.Autopilot(), scripted.LaunchPress());
        if (scripted.m_Steps % 3 == 0)
            game->Present();
        if (playfield->m_LevelFinished && !finished)
            ++completed;
        finished = playfield->m_LevelFinished;
        mostBalls = std::max(mostBalls, playfield->GetBalls().GetCount());
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i)
            if (auto* teleporter = dynamic_cast<CBrickTeleporter*>(GetBrickOfSprite(bricks.GetAt(i))))
                teleported = teleported || teleporter->IsActivated();
        CSpriteList& second = playfield->GetSecondBalls();
        for (size_t i = 0; i < second.GetCount(); ++i)
            if (CBallAI* ball = GetBallAI(second.GetAt(i)))
                freeFloating = freeFloating || ball->m_Captive;
    }
    Record("showcase levels completed", completed);
    Record("showcase steps", scripted.m_Steps);
    Record("rings collected", playfield->m_Game.m_CoinsCollected);
    Record("most balls at once", static_cast<long>(mostBalls));
    Record("a trapped ball floated free", freeFloating);
    Record("a ball was teleported", teleported);
    Record("showcase game over", playfield->m_GameOver);
    std::_Exit(0);
}

std::map<std::string, long> ReadResults(const std::string& path, std::string& text) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    std::map<std::string, long> results;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find_last_of(' ');
        if (space != std::string::npos)
            results[line.substr(0, space)] = std::strtol(line.c_str() + space + 1, nullptr, 10);
    }
    return results;
}

} // namespace

TEST(ScriptedGame, TheBundledRoundSetFromTheFirstLevelToGameOverScoresTheSameEveryTime) {
    // The game's start-up mounts the data once per process: the replay runs in a process of its own, which runs
    // this test again from its start and so learns the folder from the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder;
    if (const char* inherited = std::getenv("CAROMBLE_REPLAY_FOLDER")) {
        folder = inherited;
    } else {
        char pattern[] = "/tmp/caromble-replay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("CAROMBLE_REPLAY_FOLDER", pattern, 1);
    }
    EXPECT_EXIT(PlayScriptedGame(folder), ::testing::ExitedWithCode(0), "");
    std::string text;
    std::map<std::string, long> results = ReadResults(folder + "/" + kResultFile, text);
    unsetenv("CAROMBLE_REPLAY_FOLDER");
    std::error_code error;
    fs::remove_all(folder, error);
    SCOPED_TRACE(text);

    EXPECT_EQ(results["first round"], 0);
    EXPECT_EQ(results["spare balls"], 2);
    EXPECT_EQ(results["spare balls after the lost ball"], 1);
    EXPECT_EQ(results["score after the lost ball"], 10);
    EXPECT_EQ(results["round of the completed level"], 0);
    EXPECT_EQ(results["next round"], 1);
    EXPECT_EQ(results["all balls lost"], 1);
    EXPECT_EQ(results["round at game over"], 1);
    EXPECT_EQ(results["balls lost"], 2);
    // The seeded replay: the same steps and the same score every time.
    EXPECT_EQ(results["level complete at step"], 4290);
    EXPECT_EQ(results["score at level complete"], 810);
    EXPECT_EQ(results["score at the next round"], 5291);
    EXPECT_EQ(results["game over at step"], 4845);
    EXPECT_EQ(results["final score"], 5311);
}

TEST(ScriptedGame, TheShowcaseRoundSetIsPlayedToItsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder;
    if (const char* inherited = std::getenv("CAROMBLE_SHOWCASE_FOLDER")) {
        folder = inherited;
    } else {
        char pattern[] = "/tmp/caromble-showcase-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("CAROMBLE_SHOWCASE_FOLDER", pattern, 1);
    }
    EXPECT_EXIT(PlayShowcase(folder), ::testing::ExitedWithCode(0), "");
    std::string text;
    std::map<std::string, long> results = ReadResults(folder + "/" + kResultFile, text);
    unsetenv("CAROMBLE_SHOWCASE_FOLDER");
    std::error_code error;
    fs::remove_all(folder, error);
    SCOPED_TRACE(text);

    EXPECT_GT(results["showcase rounds"], 0);
    EXPECT_EQ(results["showcase levels completed"], results["showcase rounds"]);
    EXPECT_EQ(results["showcase game over"], 0);
    // The balls-and-bricks rounds: rings are collected (more than one round's five, so every round numbers its rings
    // from 1 again), the factory and floating balls make balls, the trapped ball floats free and a teleporter sends a
    // ball on.
    EXPECT_GE(results["rings collected"], 6);
    EXPECT_GT(results["most balls at once"], 1);
    EXPECT_EQ(results["a trapped ball floated free"], 1);
    EXPECT_EQ(results["a ball was teleported"], 1);
}
