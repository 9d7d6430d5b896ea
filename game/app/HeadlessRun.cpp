// The headless run's loop: the autopilot plays step after step, games are started again where they ended, levels
// that take too long are passed over, and the wall time of the whole is measured.
#include "game/app/HeadlessRun.h"

#include "engine/app/CommandLine.h"
#include "engine/app/GameBase.h"
#include "engine/object/CharArray.h"
#include "engine/object/Random.h"
#include "engine/platform/TerminationSignals.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/ScreenWindow.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/play/Playfield.h"
#include "game/progress/Stats.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kStepsPerSecond = 60.0;

// A figure rounded to hundredths, in the locale-free form.
std::string Figure(double value) {
    char text[64];
    FormatGeneralFloat(text, sizeof text, std::round(value * 100.0) / 100.0, 12);
    return text;
}

// Closes every window over the play screen (the main menu the start-up opened, a game-over box), as a game
// started from the menus leaves them: the autopilot's presses must reach the ship, not a menu.
void CloseScreenWindows(CCaromble* game) {
    CScreenWindow* screen = game->GetScreenWindow();
    for (int i = 0; screen != nullptr && i < 64; ++i) {
        CJWindow* front = screen->GetFrontChild();
        if (front == nullptr)
            break;
        front->Close();
    }
}

} // namespace

CHeadlessRunOptions CHeadlessRunOptions::FromCommandLine() {
    CHeadlessRunOptions options;
    options.m_Seed = static_cast<uint32_t>(GetCommandLineInt("/Seed", static_cast<int>(options.m_Seed)));
    options.m_Difficulty = GetCommandLineInt("/Difficulty", options.m_Difficulty);
    if (options.m_Difficulty < 0 || options.m_Difficulty > 4)
        options.m_Difficulty = 2;
    options.m_GameSeconds = GetCommandLineInt("/GameSeconds", 0);
    if (options.m_GameSeconds < 0.0)
        options.m_GameSeconds = 0.0;
    const int levelSeconds = GetCommandLineInt("/LevelSeconds", static_cast<int>(options.m_SecondsPerLevel));
    if (levelSeconds > 0)
        options.m_SecondsPerLevel = levelSeconds;
    return options;
}

CHeadlessRunResult RunHeadlessGame(CCaromble* game, const CHeadlessRunOptions& options) {
    CHeadlessRunResult result;
    CPlayfield* playfield = game != nullptr ? game->GetPlayfield() : nullptr;
    if (playfield == nullptr)
        return result;
    // A run of the autopilot is no game of the player's.
    CStats::SetReadOnly(true);
    InstallAutopilotClock(GetMilliseconds());
    g_GameRandom.Seed(options.m_Seed);
    g_MiscRandom.Seed(options.m_Seed ^ 0x5eed5eedu);
    g_SceneryRandom.Seed(options.m_Seed ^ 0x5ce7e5u);
    result.m_Rounds = playfield->GetRoundCount();
    const long budget = options.m_GameSeconds > 0.0 ? static_cast<long>(options.m_GameSeconds * kStepsPerSecond) : 0;
    const long perLevel = static_cast<long>(options.m_SecondsPerLevel * kStepsPerSecond);

    const auto start = std::chrono::steady_clock::now();
    CAutopilot pilot(game);
    int round = 0;
    auto startGame = [&](int at) {
        CloseScreenWindows(game);
        game->StartNewGame(options.m_Difficulty, at, false);
        ++result.m_Games;
        round = playfield->m_RoundIndex;
    };
    startGame(0);
    long levelStart = 0;
    bool finished = false;
    while (budget == 0 || pilot.m_Steps < budget) {
        // A headless run saves nothing: SIGTERM or SIGINT ends it at once.
        EndIfTerminationRequested();
        pilot.Play();
        if (playfield->m_LevelFinished && !finished) {
            ++result.m_LevelsCompleted;
            if (playfield->m_RoundIndex + 1 >= result.m_Rounds)
                result.m_SetFinished = true;
        }
        finished = playfield->m_LevelFinished;
        if (result.m_SetFinished && (playfield->m_GameOver || !game->IsPlaying()))
            break;
        if (playfield->m_RoundIndex != round) {
            round = playfield->m_RoundIndex;
            levelStart = pilot.m_Steps;
        }
        int restartAt = -1;
        if (playfield->m_GameOver || !game->IsPlaying()) {
            restartAt = round;
        } else if (!finished && pilot.m_Steps - levelStart > perLevel) {
            ++result.m_LevelsPassedOver;
            restartAt = round + 1;
        }
        if (restartAt >= 0) {
            if (restartAt >= result.m_Rounds)
                break;
            startGame(restartAt);
            levelStart = pilot.m_Steps;
            finished = false;
        }
    }
    result.m_Steps = pilot.m_Steps;
    result.m_WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

void PrintHeadlessRunResult(const CHeadlessRunOptions& options, const CHeadlessRunResult& result) {
    std::printf("Headless run, seed %u, difficulty %d: %d of %d levels completed, %d passed over, %d games%s\n",
                options.m_Seed, options.m_Difficulty, result.m_LevelsCompleted, result.m_Rounds,
                result.m_LevelsPassedOver, result.m_Games, result.m_SetFinished ? ", the set finished" : "");
    std::printf("%s game seconds in %s wall seconds: %s game seconds per wall second\n",
                Figure(result.GetGameSeconds()).c_str(), Figure(result.m_WallSeconds).c_str(),
                Figure(result.GetSpeed()).c_str());
    std::fflush(stdout);
}
