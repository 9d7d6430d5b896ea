// A seeded replay of a scripted game on the bundled data: the game object starts headless on SDL's dummy drivers
// over the rendered data folder and plays the first level of the bundled round set with scripted mouse input
// (the first ball let fall, the rest of the level played with the ship kept under the ball and turned towards
// the bricks still standing), goes on to the next level and lets every ball fall there until the game is over.
// Every step is the game's own; the score must come out the same on every run and in every build. Then the game's
// end leads back to the menus: the game-over box's "More Options" opens the planet select over the main menu, its
// planet the level select, a new game starts from there, and the end of the round set's last level brings the
// planets back too. A second replay
// plays the showcase round set from its first level to its last with the same autopilot.
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/MiceWin32.h"
#include "engine/app/Mouse.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "engine/app/ProductInfo.h"
#include "engine/app/StandInGame.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/Random.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenBanner.h"
#include "engine/ui/ScreenWindow.h"
#include "game/app/Autopilot.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/app/HeadlessRun.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickCoin.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickPoisonousSpaceship.h"
#include "game/hud/UILayout.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/CarombleOptionsMenu.h"
#include "game/menus/CaromblePauseMenu.h"
#include "game/menus/EndLevelCompetitiveWindow.h"
#include "game/menus/MenuPage.h"
#include "game/menus/MouseMeleeMenu.h"
#include "game/menus/MyStuffWindow.h"
#include "game/menus/NewGameMenu.h"
#include "game/menus/PlanetSelectWindow.h"
#include "game/menus/QuestSelectWindow.h"
#include "game/play/BallAI.h"
#include "game/play/PlayerController.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/ship/PlayerAI.h"
#include "game/plugins/BrickPlugInPoisoned.h"
#include "game/progress/Achievement.h"
#include "game/progress/GameType.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/Tutorial.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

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

using namespace in_process_game;

bool PlanetSelectIsInFront(CScreenWindow* screen) {
    return dynamic_cast<CPlanetSelectWindow*>(screen->GetFrontChild()) != nullptr;
}

// Where the ship waits for a ball it lets fall: the far left.
constexpr int kAside = 0;
constexpr float kMiddle = 318.0f;

// The background's creatures of every layer list.
long CountBackgroundCreatures(CPlayfield* playfield) {
    long count = 0;
    for (int i = 0; i < CPlayfield::kLayerListCount; ++i)
        count += static_cast<long>(playfield->GetLayerList(i).GetCount());
    return count;
}

// The replay, in the game's own process; its results go to the result file and the process ends. With a trace
// file named, every step goes there; the short replay ends at the game over.
void PlayScriptedGame(const std::string& folder, int backgroundDetailLevel = 2, const char* traceFile = nullptr,
                      bool toGameOverOnly = false) {
    if (traceFile != nullptr)
        setenv("CAROMBLE_REPLAY_TRACE", (folder + "/" + traceFile).c_str(), 1);
    CCaromble* game = StartGame(folder, ECopy::kDevelopers, backgroundDetailLevel);
    CPlayfield* playfield = game->GetPlayfield();
    Check(game->IsInMainMenu() && GetCurrentMainMenu() != nullptr, "the start-up opens the main menu",
          game->GetMenuState());
    // Clicks on the background shoot balls from the attract round's teleporter exits, eight at the most.
    const size_t ballsBefore = playfield->GetBalls().GetCount();
    GetCurrentMainMenu()->LaunchBallAt(CIntPoint{400, 200});
    Record("main menu ball launched", static_cast<long>(playfield->GetBalls().GetCount() - ballsBefore));
    Record("main menu ball heads for the pointer", playfield->GetBalls().GetCount() > ballsBefore &&
                                       playfield->GetBalls().GetAt(playfield->GetBalls().GetCount() - 1)->m_Velocity.y > 0.0f);
    for (int click = 0; click < 12; ++click) {
        GetCurrentMainMenu()->LaunchBallAt(CIntPoint{400, 200});
        game->Update(1.0f / 60.0f);
    }
    long live = 0;
    for (size_t i = 0; i < playfield->GetBalls().GetCount(); ++i)
        if (CSprite* ball = playfield->GetBalls().GetAt(i); ball != nullptr && !ball->IsDead())
            ++live;
    Record("main menu balls after a dozen clicks", live);
    // The menus are left as a started game leaves them: the main menu closes.
    GetCurrentMainMenu()->Close();
    // A new game on the hardest difficulty (the quickest ball) from the round set's first level, with fixed random
    // sequences.
    // The background's creatures draw from a generator of their own, left seeded from the clock: the play must not
    // depend on them.
    g_GameRandom.Seed(20261219);
    g_MiscRandom.Seed(1219);
    game->StartNewGame(4, 0, false);
    const int firstRound = playfield->m_RoundIndex;
    const uint32_t spareAtStart = playfield->m_SpareBalls;
    Record("first round", firstRound);
    Record("spare balls", spareAtStart);
    CAutopilot player(game);

    // The level is laid and the ball waits on the ship.
    while (player.HeldBall() == nullptr && player.m_Steps < 1200)
        player.Step(CAutopilot::PointerFor(kMiddle), false);
    Check(player.HeldBall() != nullptr, "a ball on the ship", player.m_Steps);
    Record("background creatures at the first level", CountBackgroundCreatures(playfield));

    // The first ball is launched and let fall.
    player.Step(CAutopilot::PointerFor(kMiddle), true);
    Check(player.HeldBall() == nullptr, "the press launches the ball");
    while (playfield->m_SpareBalls == spareAtStart && player.m_Steps < 3000)
        player.Step(kAside, false);
    Record("spare balls after the lost ball", playfield->m_SpareBalls);
    Record("score after the lost ball", playfield->GetScore());

    // The rest of the level is played with the ship under the ball, until the level is complete.
    while (!playfield->m_LevelFinished && player.m_Steps < 20000)
        player.Step(player.AimPointer(), player.LaunchPress());
    Check(playfield->m_LevelFinished, "the first level completes", player.m_Steps);
    Record("level complete at step", player.m_Steps);
    Record("round of the completed level", playfield->m_RoundIndex);
    Record("score at level complete", playfield->GetScore());
    while (playfield->m_RoundIndex == firstRound && player.m_Steps < 22000)
        player.Step(player.AimPointer(), false);
    Record("next round", playfield->m_RoundIndex);
    Record("score at the next round", playfield->GetScore());

    // The next level: every ball is launched and let fall until the game is over.
    while (!playfield->m_GameOver && player.m_Steps < 30000)
        player.Step(player.HeldBall() != nullptr ? CAutopilot::PointerFor(kMiddle) : kAside, player.LaunchPress());
    Check(playfield->m_GameOver, "the game ends", player.m_Steps);
    Record("game over at step", player.m_Steps);
    Record("all balls lost", playfield->m_LostAllBalls);
    Record("round at game over", playfield->m_RoundIndex);
    Record("balls lost", playfield->m_Game.m_BallsLost);
    Record("final score", playfield->GetScore());
    if (toGameOverOnly)
        std::_Exit(0);

    // The game-over box stands over the play screen, whose score board shows the final score.
    CScreenWindow* screen = game->GetScreenWindow();
    for (int i = 0; i < 10 && dynamic_cast<CJMessageBox*>(screen->GetFrontChild()) == nullptr; ++i)
        player.Step(kAside, false);
    auto* box = dynamic_cast<CJMessageBox*>(screen->GetFrontChild());
    Check(box != nullptr && box->GetText().Compare(CJString("Game Over")) == 0, "the game-over box");
    Record("menu state under the game-over box", game->GetMenuState());
    CJButton* moreOptions = nullptr;
    for (CJWindow* child = box->GetFrontChild(); child; child = child->GetNextSibling())
        if (child->GetText().Compare(CJString("More Options")) == 0)
            moreOptions = dynamic_cast<CJButton*>(child);
    Check(moreOptions != nullptr, "the More Options button");
    moreOptions->Click();
    player.Step(kAside, false);
    auto* planets = dynamic_cast<CPlanetSelectWindow*>(screen->GetFrontChild());
    Check(planets != nullptr && !planets->GetPlanetButtons().empty(), "More Options opens the planet select");
    Record("main menu behind the planet select", GetCurrentMainMenu() != nullptr && game->IsInMainMenu());
    Record("windows after More Options", screen->CountChildren());
    planets->GetPlanetButtons()[0]->Click();
    player.Step(kAside, false);
    auto* levelSelect = dynamic_cast<CNewGameMenu*>(screen->GetFrontChild());
    Check(levelSelect != nullptr, "the planet opens the level select");

    // A new game from the level select's first round: every menu goes.
    levelSelect->GetLevelButton(0)->Click();
    player.Step(kAside, false);
    Record("playing after the level select", game->IsPlaying());
    Record("windows in play", screen->CountChildren());
    Record("main menu in play", GetCurrentMainMenu() != nullptr);

    // The round set's last level, its bricks taken away: its end leads back to the menus.
    game->StartNewGame(4, playfield->GetRoundCount() - 1, false);
    while (player.HeldBall() == nullptr && player.m_Steps < 40000)
        player.Step(kAside, false);
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (CSprite* brick = bricks.GetAt(i))
            brick->Kill();
    const long lastStart = player.m_Steps;
    while (game->IsPlaying() && player.m_Steps < lastStart + 3000)
        player.Step(kAside, false);
    for (int i = 0; i < 5; ++i)
        player.Step(kAside, false);
    Record("round set finished back in the main menu", game->IsInMainMenu() && GetCurrentMainMenu() != nullptr);
    Record("planet select after the last level", PlanetSelectIsInFront(screen));

    // The level grid shows the rounds' own thumbnails, which the build draws into the data folder's rounds.
    CRoundSet* roundSet = GetSelectedRoundSet();
    CObject* round0 = roundSet ? roundSet->GetRound(0) : nullptr;
    Record("first round's thumbnail bytes", round0 && round0->IsKindOf(CBrickLayout::SGetClassInfo())
                                                ? static_cast<CBrickLayout*>(round0)->m_CompressedThumbnailSize
                                                : -1);
    CFrame* thumbnail = round0 ? static_cast<CBrickLayout*>(round0)->GetThumbnail() : nullptr;
    Record("first round's thumbnail width", thumbnail ? thumbnail->GetWidth() : -1);

    // With a suspended game the planet opens the resume menu (Start goes through the quests and the planets);
    // starting anew from any level deletes the suspended game and opens the level select.
    auto backToMainMenu = [&] {
        while (screen->GetFrontChild() != nullptr && screen->GetFrontChild() != GetCurrentMainMenu())
            screen->GetFrontChild()->Close();
    };
    auto openResumeMenu = [&]() -> CResumeGameMenu* {
        GetCurrentMainMenu()->OnStart();
        auto* quests = dynamic_cast<CQuestSelectWindow*>(screen->GetFrontChild());
        if (quests == nullptr)
            return nullptr;
        quests->OnQuestChosen(static_cast<unsigned>(GetQuestArray().Find("Caromble Zenthari")));
        auto* chosen = dynamic_cast<CPlanetSelectWindow*>(screen->GetFrontChild());
        if (chosen == nullptr)
            return nullptr;
        chosen->OnPlanetChosen(0);
        return dynamic_cast<CResumeGameMenu*>(screen->GetFrontChild());
    };
    backToMainMenu();
    Check(GetCurrentMainMenu() != nullptr && screen->GetFrontChild() == GetCurrentMainMenu(), "the main menu again");
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentRoundSetStats();
    Check(record != nullptr, "the round set's record");
    record->m_SuspendedGame = new CSuspendedGameStats;
    record->m_SuspendedGame->SetDefaults();
    GetStats()->GetCurrentPlayer()->m_Name = "Tester";
    auto* resume = openResumeMenu();
    Record("resume menu for a suspended game", resume != nullptr);
    Check(resume != nullptr, "the resume menu");
    // Streaks that a discarded game must end.
    auto setStreaks = [] {
        CAchievementWorkVariables* counters = GetCurrentPlayerAchievementWorkVariables();
        counters->m_ConsecutiveNonEasyLevelsBeatTotal = 7;
        counters->m_ConsecutiveLevelsWithoutPowerUps = 7;
    };
    auto streaksLeft = [] {
        CAchievementWorkVariables* counters = GetCurrentPlayerAchievementWorkVariables();
        return static_cast<long>(counters->m_ConsecutiveNonEasyLevelsBeatTotal +
                                 counters->m_ConsecutiveLevelsWithoutPowerUps);
    };
    setStreaks();
    resume->GetStartNewButton()->Click();
    player.Step(kAside, false);
    Record("streaks left after starting anew", streaksLeft());
    Record("level select after starting anew", dynamic_cast<CNewGameMenu*>(screen->GetFrontChild()) != nullptr);
    Record("suspended game deleted", record->m_SuspendedGame == nullptr);

    // Resuming a suspended game goes on at its round with its score and lives.
    backToMainMenu();
    // A suspended game as the game writes it: its defaults (the quest's game type), then what was played.
    auto* suspended = new CSuspendedGameStats;
    suspended->SetDefaults();
    suspended->m_PointsScored = 1234;
    suspended->m_EndingRoundNumber = 2;
    suspended->m_BallsLeft = 3;
    suspended->m_LevelOfDifficulty = 1;
    record->m_SuspendedGame = suspended;
    resume = openResumeMenu();
    Check(resume != nullptr, "the resume menu again");
    resume->GetResumeButton()->Click();
    player.Step(kAside, false);
    Record("playing the resumed game", game->IsPlaying() && GetCurrentMainMenu() == nullptr);
    Record("resumed round", playfield->m_RoundIndex);
    Record("resumed score", playfield->GetScore());
    Record("resumed balls", playfield->m_SpareBalls);
    Record("resumed difficulty", playfield->m_Game.m_Difficulty);
    Record("suspended game taken", record->m_SuspendedGame == nullptr);

    // Esc pauses: the ball and the clock stand still and the pointer is free until Continue.
    while (player.HeldBall() == nullptr && player.m_Steps < 60000)
        player.Step(kAside, false);
    player.Step(kAside, true);
    for (int i = 0; i < 20; ++i)
        player.Step(kAside, false);
    game->OnCharacterTyped(27);
    CCaromblePauseMenu* pause = GetPauseMenu();
    Record("Esc opens the pause menu", pause != nullptr && screen->GetFrontChild() == pause);
    Check(pause != nullptr, "the pause menu");
    Record("pause menu offers restart and save", pause->GetRestartButton() != nullptr &&
                                                     pause->GetSaveAndExitButton() != nullptr);
    const float pausedAt = playfield->m_Game.m_SecondsPlayed;
    for (int i = 0; i < 60; ++i)
        player.Step(kAside, false);
    Record("clock still while paused", playfield->m_Game.m_SecondsPlayed == pausedAt);
    Record("pointer free while paused", !GetMouse().IsCapturing());
    game->OnCharacterTyped(27);
    Record("a second Esc opens no second menu", screen->CountChildren());
    pause->GetContinueButton()->Click();
    for (int i = 0; i < 60; ++i)
        player.Step(kAside, false);
    Record("paused after Continue", IsGamePaused());
    Record("clock runs after Continue", playfield->m_Game.m_SecondsPlayed > pausedAt);

    // Restart with no points goes at once: the level starts again from its beginning (and its starting score), at
    // the same round.
    playfield->m_Game.m_PointsScored = 0;
    game->OnCharacterTyped(27);
    pause = GetPauseMenu();
    Check(pause != nullptr, "the pause menu for the restart");
    pause->GetRestartButton()->Click();
    player.Step(kAside, false);
    Record("playing after restart", game->IsPlaying() && !IsGamePaused());
    Record("restarted round", playfield->m_RoundIndex);
    Record("restart leaves no suspended game", record->m_SuspendedGame == nullptr);
    while (player.HeldBall() == nullptr && player.m_Steps < 80000)
        player.Step(kAside, false);

    // Save and Exit without points gained in the level saves at once: the suspended game waits in the round set's
    // record (and in Stats.dat) at the level's start, and the main menu is back.
    playfield->m_Game.m_PointsScored = playfield->m_RoundStartGame.m_PointsScored;
    game->OnCharacterTyped(27);
    pause = GetPauseMenu();
    Check(pause != nullptr, "the pause menu again");
    std::error_code error;
    fs::remove("Stats.dat", error);
    pause->GetSaveAndExitButton()->Click();
    player.Step(kAside, false);
    Record("save and exit back in the main menu", game->IsInMainMenu() && GetCurrentMainMenu() != nullptr);
    Record("save and exit opens the planet select", PlanetSelectIsInFront(screen));
    Record("save and exit leaves no pause", IsGamePaused());
    Record("suspended round", record->m_SuspendedGame ? static_cast<long>(record->m_SuspendedGame->m_EndingRoundNumber)
                                                      : -1);
    Record("suspended score", record->m_SuspendedGame ? static_cast<long>(record->m_SuspendedGame->m_PointsScored)
                                                      : -1);
    Record("Stats.dat written at save and exit", fs::exists("Stats.dat"));

    // Abort Game after scoring asks first; its End Game ends the game, back in the menus.
    backToMainMenu();
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    game->StartNewGame(1, 0, false);
    while (player.HeldBall() == nullptr && player.m_Steps < 100000)
        player.Step(kAside, false);
    playfield->m_Game.m_PointsScored = 10;
    game->OnCharacterTyped(27);
    pause = GetPauseMenu();
    Check(pause != nullptr, "the pause menu for the abort");
    pause->GetAbortButton()->Click();
    auto* endBox = dynamic_cast<CJMessageBox*>(screen->GetFrontChild());
    Record("abort after scoring asks first",
           endBox != nullptr && endBox->GetText().Compare(CJString("End Game Confirmation")) == 0);
    Check(endBox != nullptr, "the end-game box");
    CJButton* endGame = nullptr;
    for (CJWindow* child = endBox->GetFrontChild(); child; child = child->GetNextSibling())
        if (child->GetText().FindNoCase("End Game") >= 0)
            endGame = dynamic_cast<CJButton*>(child);
    Check(endGame != nullptr, "the End Game button");
    setStreaks();
    endGame->Click();
    for (int i = 0; i < 5; ++i)
        player.Step(kAside, false);
    Record("aborted game back in the menus", GetCurrentMainMenu() != nullptr && screen->CountChildren() >= 1);
    Record("aborted game leaves play", !game->IsPlaying() && !IsGamePaused());
    Record("aborted game opens the planet select", PlanetSelectIsInFront(screen));
    Record("streaks left after the abort", streaksLeft());

    // A new game: the level's name on the banner once its ball waits; a tutorial page shows the desktop's cursor
    // until it is drawn, holds the level clock and gives the cursor back as it found it.
    backToMainMenu();
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    game->StartNewGame(1, 0, false);
    while (player.HeldBall() == nullptr && player.m_Steps < 120000)
        player.Step(kAside, false);
    CBrickLayout* level = playfield->GetCurrentRound();
    Record("banner names the level", level != nullptr && GetScreenBannerInstance().GetSecondsLeft() > 0.0f &&
                                         GetScreenBannerInstance().GetText().Compare(level->m_DisplayName[1]) == 0);
    player.Step(kAside, true);
    for (int i = 0; i < 10; ++i)
        player.Step(kAside, false);
    const bool cursorBefore = IsWindowsCursorShown();
    GetProgressLink().DisplayTutorial(GetTutorialArray().Find("Starfish"), true);
    auto* page = dynamic_cast<CTutorialWindow*>(screen->GetFrontChild());
    Check(page != nullptr, "the tutorial page");
    Record("desktop cursor shown as the page opens", IsWindowsCursorShown());
    CFrame drawn;
    drawn.AllocateAndBuildRows(800, 600, 32);
    page->Draw(&drawn);
    Record("desktop cursor hidden once the page is drawn", IsWindowsCursorShown());
    const float clockAtPage = playfield->m_Game.m_SecondsPlayed;
    for (int i = 0; i < 30; ++i)
        player.Step(kAside, false);
    Record("level clock held under the page", playfield->m_Game.m_SecondsPlayed == clockAtPage);
    for (int i = 0; i < 200 && dynamic_cast<CTutorialWindow*>(screen->GetFrontChild()) != nullptr; ++i)
        player.Step(kAside, false);
    Record("tutorial page closed", dynamic_cast<CTutorialWindow*>(screen->GetFrontChild()) == nullptr);
    Record("desktop cursor as before the page", IsWindowsCursorShown() == cursorBefore);
    for (int i = 0; i < 30; ++i)
        player.Step(kAside, false);
    Record("level clock runs after the page", playfield->m_Game.m_SecondsPlayed > clockAtPage);
    std::_Exit(0);
}

// The headless run for two game minutes, in the game's own process; its results go to the result file.
void PlayHeadless(const std::string& folder) {
    CCaromble* game = StartGame(folder, ECopy::kDevelopers);
    CHeadlessRunOptions options;
    options.m_GameSeconds = 120.0;
    options.m_SecondsPerLevel = 40.0;
    const CHeadlessRunResult result = RunHeadlessGame(game, options);
    Record("steps", result.m_Steps);
    Record("rounds", result.m_Rounds);
    Record("games", result.m_Games);
    Record("levels", result.m_LevelsCompleted + result.m_LevelsPassedOver);
    Record("speed known", result.GetSpeed() > 0.0);
    // A second run in the same process plays the same game: nothing the first left behind (the levels it
    // completed, the experience it earned, the clock it ran) reaches it.
    const long score = game->GetPlayfield()->GetScore();
    const long draws = static_cast<long>(g_GameRandom.GetDraws());
    // Three more runs earn the experience of a rank or more, as the benchmark's runs do before its long run.
    for (int run = 0; run < 2; ++run)
        RunHeadlessGame(game, options);
    const CHeadlessRunResult again = RunHeadlessGame(game, options);
    Record("second run: the same levels completed", again.m_LevelsCompleted == result.m_LevelsCompleted);
    Record("second run: the same levels passed over", again.m_LevelsPassedOver == result.m_LevelsPassedOver);
    Record("second run: the same games", again.m_Games == result.m_Games);
    Record("second run: the same score", game->GetPlayfield()->GetScore() == score);
    Record("second run: the same draws", static_cast<long>(g_GameRandom.GetDraws()) == draws);
    // The run is no game of the player's: nothing of it is saved, even when the game closes.
    CStats::SaveAtExit();
    Record("profile written", fs::exists("Stats.dat"));
    std::_Exit(0);
}

// The showcase replay: the showcase set chosen, a game on the easiest difficulty, every level played with the
// autopilot until the set is finished (or the game is lost, which the test then reports).
void PlayShowcase(const std::string& folder) {
    CCaromble* game = StartGame(folder, ECopy::kDevelopers);
    CPlayfield* playfield = game->GetPlayfield();
    const int set = GetRoundSetList().Find("Caromble Showcase");
    Check(set >= 0, "the showcase round set is in the data");
    // The menus are left as a started game leaves them: the main menu closes.
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    SetSelectedRoundSetIndex(set);
    // The showcase is the planet of the second episode: finishing it wins that quest.
    const int episode = GetQuestArray().Find(kSecondEpisodeQuestName);
    Check(episode >= 0, "the second episode is in the data");
    SetSelectedQuestIndex(episode);
    GetStats()->GetCurrentPlayer()->m_Name = "Tester";
    g_GameRandom.Seed(20261215);
    g_MiscRandom.Seed(1215);
    game->StartNewGame(0, 0, false);
    Record("showcase rounds", GetRoundSetList().GetAt(set)->GetRoundCount());
    CAutopilot player(game);
    long completed = 0;
    int lastRound = playfield->m_RoundIndex;
    // The enemy spaceships that came during the game, and whether one of them poisoned a brick.
    long spaceships = 0;
    uint32_t spaceshipsThisRound = 0;
    bool poisoned = false;
    while (!playfield->m_GameOver && player.m_Steps < 300000) {
        const bool finished = playfield->m_LevelFinished;
        player.Step(player.AimPointer(), !finished && player.LaunchPress());
        if (playfield->m_SpaceshipCounter != spaceshipsThisRound) {
            if (playfield->m_SpaceshipCounter > spaceshipsThisRound)
                spaceships += playfield->m_SpaceshipCounter - spaceshipsThisRound;
            spaceshipsThisRound = playfield->m_SpaceshipCounter;
        }
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount() && !poisoned && spaceshipsThisRound > 0; ++i)
            if (CBrickBase* brick = bricks.GetAt(i) ? GetBrickOfSprite(bricks.GetAt(i)) : nullptr)
                poisoned = brick->FindPlugInOfClass(CBrickPlugInPoisoned::SGetClassInfo()) != nullptr;
        if (!finished && playfield->m_LevelFinished) {
            ++completed;
            Record("level complete at step", player.m_Steps);
        }
        if (playfield->m_RoundIndex != lastRound)
            lastRound = playfield->m_RoundIndex;
    }
    Check(playfield->m_GameOver, "the showcase game ends", player.m_Steps);
    Record("showcase levels completed", completed);
    Record("showcase last round", lastRound);
    Record("showcase all balls lost", playfield->m_LostAllBalls);
    Record("showcase final score", playfield->GetScore());
    Record("showcase spaceships", spaceships);
    Record("showcase bricks poisoned", poisoned);
    CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
    Record("showcase Delta Cup", history != nullptr && history->HasEarnedByName("Delta Cup"));
    Record("showcase World Cup", history != nullptr && history->HasEarnedByName("World Cup"));
    Record("showcase completion page shown", GetProgressLink().m_LastSplash.Compare(CJString("Completed Delta")) == 0);
    Record("showcase win record written",
           GetStats()->GetCurrentPlayer()->m_Episode2QuestWinStats.m_DateAwarded.IsNotEmpty());
    std::_Exit(0);
}

// The main quest played to its end: a game for one from the first round of its only planet on the easiest
// difficulty, every level played with the autopilot. Every ring of both quests counts as found beforehand except the
// five of the round "Rings", which the ball collects when that round comes: the last of them completes the ring game.
// The end of the last level completes the planet and with it the quest.
void PlayMainQuest(const std::string& folder) {
    CCaromble* game = StartGame(folder, ECopy::kDevelopers);
    CPlayfield* playfield = game->GetPlayfield();
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    player->m_Name = "Tester";
    const int quest = GetQuestArray().Find(kMainQuestName);
    Check(quest >= 0, "the main quest is in the data");
    SetSelectedQuestIndex(quest);
    const int set = GetRoundSetList().Find("Caromble Emberwastes Standard");
    Check(set >= 0, "the main quest's round set is in the data");
    SetSelectedRoundSetIndex(set);
    Check(IsSelectedRoundSetInSelectedQuest(), "the round set is the quest's planet");
    CRoundSet* roundSet = GetRoundSetList().GetAt(set);
    int ringsRound = -1;
    for (int i = 0; i < roundSet->GetRoundCount(); ++i) {
        CObject* round = roundSet->GetRound(i);
        if (round != nullptr && round->IsKindOf(CBrickLayout::SGetClassInfo()) &&
            static_cast<CBrickLayout*>(round)->m_DisplayName[0].CompareText("Rings") == 0)
            ringsRound = i;
    }
    Check(ringsRound >= 0, "the round named Rings");
    for (const char* name : {kMainQuestName, kSecondEpisodeQuestName}) {
        const CQuest* each = GetQuestArray().GetAt(GetQuestArray().Find(name));
        for (int p = 0; each != nullptr && p < each->GetPlanetCount(); ++p) {
            const int planetSet = each->GetPlanet(p)->m_RoundSet;
            const int rounds = GetRoundSetList().GetAt(planetSet)->GetRoundCount();
            for (int round = 0; round < rounds; ++round) {
                // Rings are kept for the layout they were found in: a ring found again in a round played on the way
                // must not make the round's record start over.
                CObject* layout = GetRoundSetList().GetAt(planetSet)->GetRound(round);
                const uint32_t checksum = layout != nullptr && layout->IsKindOf(CBrickLayout::SGetClassInfo())
                                              ? static_cast<CBrickLayout*>(layout)->ComputeLayoutChecksum(false)
                                              : 0u;
                for (uint32_t ring = 1; ring <= 5; ++ring)
                    if (planetSet != set || round != ringsRound)
                        player->GetStatsForRoundSet(planetSet)->SetRingFound(static_cast<uint32_t>(round), ring, true,
                                                                             checksum);
            }
        }
    }
    g_GameRandom.Seed(20261216);
    g_MiscRandom.Seed(1216);
    game->StartNewGame(0, 0, false);
    Record("quest rounds", playfield->GetRoundCount());
    CAutopilot pilot(game);
    long completed = 0;
    long ringsTaken = 0;
    while (!playfield->m_GameOver && pilot.m_Steps < 400000) {
        const bool finished = playfield->m_LevelFinished;
        pilot.Step(pilot.AimPointer(), !finished && pilot.LaunchPress());
        // On the round of rings, the ball in play is put on each ring in turn.
        CSprite* ball = playfield->GetBalls().GetCount() > 0 ? playfield->GetBalls().GetAt(0) : nullptr;
        if (playfield->m_RoundIndex == ringsRound && !playfield->m_LevelFinished && ball != nullptr &&
            !ball->IsDead() && pilot.HeldBall() == nullptr && GetBallAI(ball) != nullptr) {
            CSpriteList& bricks = playfield->GetBricks();
            for (size_t i = 0; i < bricks.GetCount(); ++i) {
                auto* coin = bricks.GetAt(i) ? dynamic_cast<CBrickCoin*>(GetBrickOfSprite(bricks.GetAt(i))) : nullptr;
                if (coin == nullptr || coin->IsCollected() || coin->IsDead())
                    continue;
                coin->TakeHit(GetBallAI(ball), CFPoint(0.0f, -1.0f));
                ++ringsTaken;
                break;
            }
        }
        if (!finished && playfield->m_LevelFinished)
            ++completed;
    }
    Check(playfield->m_GameOver, "the quest's game ends", pilot.m_Steps);
    CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
    Record("quest levels completed", completed);
    Record("quest all balls lost", playfield->m_LostAllBalls);
    Record("quest rings put on", ringsTaken);
    Record("quest completed", GetSelectedQuest() != nullptr && GetSelectedQuest()->IsCompleted());
    Record("World Cup earned", history != nullptr && history->HasEarnedByName("World Cup"));
    Record("Ring Trophy earned", history != nullptr && history->HasEarnedByName("Ring Trophy"));
    Record("Delta Cup earned", history != nullptr && history->HasEarnedByName("Delta Cup"));
    Record("game completion page shown", GetProgressLink().m_LastSplash.Compare(CJString("Completed Game")) == 0);
    Record("quest win record dated", player->m_StandardQuestWinStats.m_DateAwarded.IsNotEmpty());
    Record("quest win record scored", player->m_StandardQuestWinStats.m_TournamentScore.IsNotEmpty());
    Record("ring win record dated", player->m_RingMasterWinStats.m_DateAwarded.IsNotEmpty());
    std::_Exit(0);
}

// Two mice read separately, as the several-mice layer hands their reports on: each moves to absolute points of
// the picture and presses and releases its left button, one game step between.
class CTwoMice {
public:
    explicit CTwoMice(CCaromble* game) : m_Game(game) {}

    void MoveTo(uintptr_t device, const CIntPoint& point) {
        PlatformRawMouseInput report;
        report.device = device;
        report.absolute = true;
        report.x = (point.x * 65535 + 798) / 799;
        report.y = (point.y * 65535 + 598) / 599;
        GetMiceWin32().HandleRawInput(report);
        Steps(1);
    }
    void Click(uintptr_t device, const CIntPoint& point) {
        MoveTo(device, point);
        for (uint16_t flag : {RI_MOUSE_LEFT_BUTTON_DOWN, RI_MOUSE_LEFT_BUTTON_UP}) {
            PlatformRawMouseInput report;
            report.device = device;
            report.buttonFlags = flag;
            GetMiceWin32().HandleRawInput(report);
            Steps(1);
        }
    }
    void Click(uintptr_t device, CJWindow* window) {
        Check(window != nullptr, "a window to click");
        const CIntRect& rect = window->GetScreenRect();
        Click(device, CIntPoint{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            m_Game->Update(1.0f / 60.0f);
    }

private:
    CCaromble* m_Game;
};

bool PixelIsLit(CFrame& frame, int x, int y) {
    const uint8_t* pixel = frame.GetRow(y) + x * 4;
    return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
}

constexpr uintptr_t kMouseA = 101;
constexpr uintptr_t kMouseB = 102;

// The two-mice game: the setup screen from the main menu, two simulated mice choosing ships and balls with their
// own pointers, the rounds chosen, a Competitive game played with a ship for each mouse, and the result after a
// level and after the set's last one.
void PlayTwoMice(const std::string& folder) {
    CCaromble* game = StartGame(folder, ECopy::kDevelopers);
    CPlayfield* playfield = game->GetPlayfield();
    CScreenWindow* screen = game->GetScreenWindow();
    CPlayerStats* profile = GetStats()->GetCurrentPlayer();
    profile->m_Name = "Tester";

    // The main menu's ship and ball panel lies over the whole menu: its cells choose, the menu's buttons and the
    // background keep their clicks.
    CCarombleMainMenu* mainMenu = GetCurrentMainMenu();
    CMyStuffWindow* panel = mainMenu->GetMyStuff();
    Check(panel != nullptr && panel->GetParent() == mainMenu, "the panel in the main menu");
    Record("main menu: panel drawn over the buttons", panel->GetDrawLayer() == 1 && panel->GetWidth() == 800);
    Record("main menu: no between-levels buttons", panel->GetContinueButton() == nullptr &&
                                                       panel->GetTrophiesButton() == nullptr &&
                                                       panel->GetStopButton() == nullptr);
    const auto press = [&](const CIntPoint& point) {
        CSequence* cursor = nullptr;
        screen->MouseMove(point, CIntPoint{1, 1}, &cursor);
        screen->MouseDown(0, point);
        screen->MouseUp(0, point);
        game->Update(1.0f / 60.0f);
    };
    const auto centre = [](const CIntRect& r) { return CIntPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    const auto menuCell = [&](const char* id) {
        const CFrameOverlayPositionMarker* marker = CMenuPage::Get("MyStuff")->FindPositionMarker(CJString(id));
        Check(marker != nullptr, id);
        const CIntRect& r = panel->GetScreenRect();
        return CIntPoint{r.left + marker->m_Position.x + marker->m_Size.x / 2,
                         r.top + marker->m_Position.y + marker->m_Size.x / 2};
    };
    // Every ship and ball cell of the panel stays clear of the menu's buttons.
    bool cellsClear = true;
    const CFrameOverlayOptions* myStuff = CMenuPage::Get("MyStuff");
    for (int i = 0; i < myStuff->m_ListOfOverlays.GetCount(); ++i) {
        const auto* marker = dynamic_cast<const CFrameOverlayPositionMarker*>(myStuff->m_ListOfOverlays.m_Data[i]);
        if (marker == nullptr || marker->m_ID.GetLength() < 3 || marker->m_ID.GetText()[1] != '_')
            continue;
        const CIntPoint& p = marker->m_Position;
        const int side = marker->m_Size.x;
        for (CJButton* button : {mainMenu->GetStartButton(), mainMenu->GetOtherGamesButton(),
                                 mainMenu->GetOptionsButton(), mainMenu->GetExitButton()}) {
            const CIntRect& r = button->GetScreenRect();
            if (p.x < r.right && p.x + side > r.left && p.y < r.bottom && p.y + side > r.top)
                cellsClear = false;
        }
    }
    Record("main menu: panel cells clear of the buttons", cellsClear);
    const int32_t shipArt = profile->m_ShipArt;
    const int32_t ballArt = profile->m_BallArt;
    const size_t ballsBefore = playfield->GetBalls().GetCount();
    press(menuCell("S_1"));
    press(menuCell("B_0"));
    Record("main menu: ship and ball chosen", profile->m_ShipArt == panel->GetUnlockedShip(1) &&
                                                  profile->m_BallArt == panel->GetUnlockedBall(0) &&
                                                  panel->GetUnlockedShip(1) > 0 && panel->GetUnlockedBall(0) > 0);
    Record("main menu: balls shot by the choices", static_cast<long>(playfield->GetBalls().GetCount() - ballsBefore));
    press(CIntPoint{700, 300});
    Record("main menu: balls shot by a background click",
           static_cast<long>(playfield->GetBalls().GetCount() - ballsBefore));
    profile->m_ShipArt = shipArt;
    profile->m_BallArt = ballArt;
    press(centre(mainMenu->GetOptionsButton()->GetScreenRect()));
    CJWindow* options = screen->GetFrontChild();
    Record("main menu: Options opens its menu", dynamic_cast<CCarombleOptionsMenu*>(options) != nullptr);
    Check(dynamic_cast<CCarombleOptionsMenu*>(options) != nullptr, "the options menu");
    options->Close();
    game->Update(1.0f / 60.0f);
    press(centre(mainMenu->GetOtherGamesButton()->GetScreenRect()));
    auto* menu = dynamic_cast<CMouseMeleeMenu*>(screen->GetFrontChild());
    Check(menu != nullptr, "the two-mice setup in place of the main menu");
    Record("main menu kept behind the setup", menu->GetPreviousMenu() == GetCurrentMainMenu());
    CGameTypeArray& types = GetGameTypeArray();
    const int competitive = types.Find("Competitive");
    const int tailGunner = types.Find("Tail Gunner");
    Record("Competitive selected at the start", menu->GetSelectedMode() == competitive && competitive >= 0);
    Record("notice about several mice",
           menu->IsShowingMiceNotice() && menu->GetHoverText().Find("You must have multiple mice connected") == 0);

    CTwoMice mice(game);
    mice.MoveTo(kMouseA, CIntPoint{40, 40});
    mice.MoveTo(kMouseB, CIntPoint{760, 40});
    Record("mice read separately", GetMiceWin32().GetCount());
    Record("shared mouse left to the setup", !screen->IsPointerInput());
    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    Record("mice unclaimed at first", players.FindDevice(0) == -1 && players.FindDevice(1) == -1);
    // Each mouse draws its own pointer; one that no player has claimed draws the grey one.
    CFrame picture;
    picture.AllocateAndBuildRows(800, 600, 32);
    menu->Draw(&picture);
    Record("unclaimed pointers drawn", PixelIsLit(picture, 43, 50) && PixelIsLit(picture, 763, 50));

    // The ship and ball panel covers the setup; its buttons stand on the "S_n" and "B_n" cells of its page.
    CMyStuffWindow* chooser = menu->GetChooser();
    const auto cell = [&](const char* id) {
        const CFrameOverlayPositionMarker* marker = CMenuPage::Get("MyStuff")->FindPositionMarker(CJString(id));
        Check(marker != nullptr, id);
        const CIntRect& panel = chooser->GetScreenRect();
        return CIntPoint{panel.left + marker->m_Position.x + marker->m_Size.x / 2,
                         panel.top + marker->m_Position.y + marker->m_Size.x / 2};
    };
    mice.Click(kMouseA, cell("S_0"));
    mice.Click(kMouseB, cell("S_1"));
    Record("first mouse is player 1", players.FindDevice(0));
    Record("second mouse is player 2", players.FindDevice(1));
    Record("ships of the two players differ", players.GetAt(0)->m_Ship != players.GetAt(1)->m_Ship &&
                                                  players.GetAt(0)->m_Ship > 0 && players.GetAt(1)->m_Ship > 0);
    mice.Click(kMouseA, menu->GetPlayButton());
    Record("Play refused without balls",
           dynamic_cast<CMouseMeleeMenu*>(screen->GetFrontChild()) == menu &&
               menu->GetErrorText().CompareText("Each player must select a ship and ball before the game can begin.") ==
                   0);
    mice.MoveTo(kMouseB, CIntPoint{10, 10});
    mice.MoveTo(kMouseB, [&] {
        const CIntRect& r = menu->GetModeButton(tailGunner)->GetScreenRect();
        return CIntPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }());
    Record("error outranks the hover text", menu->GetHoverText().Compare(menu->GetErrorText()) == 0);
    Record("hovered mode", menu->GetHoveredMode() == tailGunner && !menu->IsShowingMiceNotice());
    // In the tail gunner's mode the second player's choice of a ship makes that mouse the first player.
    mice.Click(kMouseB, menu->GetModeButton(tailGunner));
    Record("tail gunner selected, the error gone",
           menu->GetSelectedMode() == tailGunner && menu->GetErrorText().IsEmpty());
    mice.Click(kMouseB, cell("S_1"));
    Record("the ship's mouse became player 1", players.FindDevice(1));
    mice.Click(kMouseA, menu->GetModeButton(competitive));
    mice.Click(kMouseA, cell("B_0"));
    mice.Click(kMouseB, cell("B_0"));
    Record("both players have a ball", players.GetAt(0)->m_Ball > 0 && players.GetAt(1)->m_Ball > 0);
    const int32_t shipOfMouseB = players.GetAt(0)->m_Ship;
    const int32_t shipOfMouseA = players.GetAt(1)->m_Ship;
    mice.Click(kMouseA, menu->GetPlayButton());
    auto* quests = dynamic_cast<CQuestSelectWindow*>(screen->GetFrontChild());
    Record("Play leads to the quests", quests != nullptr);
    Record("shared mouse back after Play", screen->IsPointerInput());
    Check(quests != nullptr, "the quest select");
    quests->OnQuestChosen(static_cast<unsigned>(GetQuestArray().Find("Caromble Zenthari")));
    auto* planets = dynamic_cast<CPlanetSelectWindow*>(screen->GetFrontChild());
    Check(planets != nullptr, "the planet select");
    planets->OnPlanetChosen(0);
    auto* rounds = dynamic_cast<CNewGameMenu*>(screen->GetFrontChild());
    Record("the planet leads to the rounds", rounds != nullptr);
    Check(rounds != nullptr, "the level select");
    Record("mode kept in the profile", GetStats()->GetCurrentPlayer()->m_LastSelectedGameType == competitive);

    g_GameRandom.Seed(20261216);
    g_MiscRandom.Seed(1216);
    rounds->StartGame();
    mice.Steps(3);
    Record("playing the two-mice game", game->IsPlaying());
    Record("a ship for each mouse", static_cast<long>(playfield->GetShips().GetCount()));
    Record("each player has a score", playfield->IsMultiplayer() && playfield->m_Game.m_EachPlayerHasOwnScore);
    Record("first ship's mouse", game->GetPlayerController(0)->GetMouseDevice());
    Record("second ship's mouse", game->GetPlayerController(1)->GetMouseDevice());
    Record("each flies the chosen ship",
           GetPlayerShipForMouse(0) == shipOfMouseB && GetPlayerShipForMouse(1) == shipOfMouseA);
    Record("each plays the chosen ball", GetProgressLink().GetPlayerBallArt(0) == players.GetAt(0)->m_Ball &&
                                             GetProgressLink().GetPlayerBallArt(1) == players.GetAt(1)->m_Ball);
    // The ships follow their own mice.
    for (int i = 0; i < 90; ++i) {
        mice.MoveTo(kMouseB, CIntPoint{100, 300});
        mice.MoveTo(kMouseA, CIntPoint{500, 300});
    }
    CSprite* first = playfield->GetShips().GetAt(0);
    CSprite* second = playfield->GetShips().GetAt(1);
    Record("ships apart, each under its mouse",
           first != nullptr && second != nullptr && first->m_Position.x < 250.0f && second->m_Position.x > 350.0f);

    // The level's end: every brick gone, the result window after the scoring.
    auto finishLevel = [&]() -> CEndLevelCompetitiveWindow* {
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i)
            if (CSprite* brick = bricks.GetAt(i))
                brick->Kill();
        for (int step = 0; step < 6000 && playfield->m_pCompetitiveWindow == nullptr; ++step)
            mice.Steps(1);
        return dynamic_cast<CEndLevelCompetitiveWindow*>(playfield->m_pCompetitiveWindow);
    };
    playfield->m_Game.m_PlayerPoints[0] = 300;
    playfield->m_Game.m_PlayerPoints[1] = 200;
    CEndLevelCompetitiveWindow* result = finishLevel();
    Check(result != nullptr, "the result window after the first level");
    // The screen was taken through black as the window opened, and comes back in.
    Record("result: the screen dims as it opens",
           GetScreenFrame().GetFadeState() == CScreenFrame::kFadingIn &&
               GetScreenFrame().GetEffectiveBrightness() < GetScreenFrame().GetScreenBrightness());
    Record("result on top", screen->GetFrontChild() == result);
    Record("result: both buttons", result->GetContinueButton() != nullptr && result->GetEndGameButton() != nullptr);
    Record("result: the level tallied", playfield->m_Player1Wins == 1 && playfield->m_Player2Wins == 0);
    Record("result: nothing revealed at first", !result->IsLevelWinnerRevealed() && !result->IsMatchWinnerRevealed());
    mice.Steps(55);
    Record("result: level winner hidden before its delay", result->IsLevelWinnerRevealed());
    mice.Steps(10);
    Record("result: level winner after its delay", result->IsLevelWinnerRevealed());
    CTextSubstitutionList texts;
    result->FillPage(CMenuPage::Get("End Of Level Competitive Display"), texts);
    Record("result: player 1 is the winner", texts.Apply(CJString("%s[player1won]")).CompareText("Winner!") == 0);
    mice.Steps(120);
    Record("result: no match winner before the last level", result->IsMatchWinnerRevealed());
    result->GetContinueButton()->Click();
    mice.Steps(3);
    Record("continue: next round", playfield->m_RoundIndex);
    Record("continue: scores reset", playfield->GetPlayerScore(0) + playfield->GetPlayerScore(1));
    Record("continue: window gone", playfield->m_pCompetitiveWindow == nullptr && game->IsPlaying());

    // A match winner revealed before the level's winner: the level's texts never show.
    CUILayout* layout = GetUILayoutOrDefaults();
    const float matchDelay = layout->m_DelayForMatchWinnerReveal;
    layout->m_DelayForMatchWinnerReveal = 0.5f;
    playfield->StartNewRound(playfield->GetRoundCount() - 1, false);
    mice.Steps(3);
    playfield->m_Game.m_PlayerPoints[0] = 50;
    result = finishLevel();
    Check(result != nullptr, "the result window after the last level");
    long levelTextsShown = 0;
    for (int i = 0; i < 90; ++i) {
        mice.Steps(1);
        CTextSubstitutionList shown;
        result->FillPage(CMenuPage::Get("End Of Level Competitive Display"), shown);
        levelTextsShown += shown.Apply(CJString("%s[player1won]%s[player2won]")).IsNotEmpty();
        if (i == 35)
            Record("early match: match first", result->IsMatchWinnerRevealed() && !result->IsLevelWinnerRevealed());
    }
    Record("early match: level texts shown", levelTextsShown);
    layout->m_DelayForMatchWinnerReveal = matchDelay;
    result->OnEndGame();
    mice.Steps(10);
    Record("end game: back in the main menu", game->IsInMainMenu());
    // A new two-player game for the last level.
    GetMouseMeleePlayerList().SetPlayerCount(2);
    game->StartNewGame(2, playfield->GetRoundCount() - 1, false);
    mice.Steps(3);
    playfield->m_Player1Wins = 1;

    // The set's last level: a tie, the match winner shown after its own delay, Continue ends the game.
    playfield->StartNewRound(playfield->GetRoundCount() - 1, false);
    mice.Steps(3);
    playfield->m_Game.m_PlayerPoints[0] = 100;
    playfield->m_Game.m_PlayerPoints[1] = 100;
    result = finishLevel();
    Check(result != nullptr, "the result window after the last level");
    Record("last: no endgame button", result->IsLastLevel() && result->GetEndGameButton() == nullptr);
    Record("last: tied levels", playfield->m_Draws);
    mice.Steps(125);
    Record("last: match winner after its delay", result->IsMatchWinnerRevealed());
    CTextSubstitutionList last;
    result->FillPage(CMenuPage::Get("End Of Level Competitive Display"), last);
    Record("last: match winner named", last.Apply(CJString("%s[matchwinner]")).CompareText("Player 1 Wins!") == 0);
    Record("last: title", result->GetText().CompareText("Match Complete") == 0);
    result->GetContinueButton()->Click();
    for (int i = 0; i < 10; ++i)
        mice.Steps(1);
    Record("last: back in the main menu", game->IsInMainMenu() && GetCurrentMainMenu() != nullptr);
    Record("attract round ships after the two-mice game", static_cast<long>(playfield->GetShips().GetCount()));

    // A game for one after the two-mice game: Start, the quest, its planet and the first level play the quest with
    // one ship, whatever the mice played last; a restart keeps it so.
    auto oneShipQuest = [&] {
        return playfield->GetShips().GetCount() == 1 && playfield->m_Game.m_MaxPlayers == 1 &&
               !playfield->m_Game.m_IsTailGunner && !playfield->m_Game.m_EachPlayerHasOwnScore &&
               playfield->m_Game.m_GameType == GetGameTypeArray().Find("Quest");
    };
    Check(GetCurrentMainMenu() != nullptr, "the main menu after the two-mice game");
    GetCurrentMainMenu()->OnStart();
    auto* soloQuests = dynamic_cast<CQuestSelectWindow*>(screen->GetFrontChild());
    Check(soloQuests != nullptr, "Start opens the quests after the two-mice game");
    soloQuests->OnQuestChosen(static_cast<unsigned>(GetQuestArray().Find(kMainQuestName)));
    auto* soloPlanets = dynamic_cast<CPlanetSelectWindow*>(screen->GetFrontChild());
    Check(soloPlanets != nullptr, "the quest opens its planets after the two-mice game");
    soloPlanets->OnPlanetChosen(0);
    auto* levels = dynamic_cast<CNewGameMenu*>(screen->GetFrontChild());
    Check(levels != nullptr, "the planet opens the level select after the two-mice game");
    levels->GetLevelButton(0)->Click();
    mice.Steps(3);
    Record("one player after two mice: playing", game->IsPlaying());
    Record("one player after two mice: the quest with one ship", oneShipQuest());
    game->OnCharacterTyped(27);
    Check(GetPauseMenu() != nullptr, "the pause menu of the game for one");
    GetPauseMenu()->GetRestartButton()->Click();
    mice.Steps(3);
    Record("one player after two mice: restarted", game->IsPlaying());
    Record("one player after two mice: the quest with one ship after the restart", oneShipQuest());

    // A page without the "Competitive" mode leaves no mode selected: every player then may hold a ship and a
    // ball, and "Play" waits for a mode.
    for (CFrameOverlay* overlay : CMenuPage::Get("MouseMeleeMenu")->m_ListOfOverlays)
        if (overlay != nullptr && overlay->m_ID.CompareText("MODE_Competitive") == 0)
            overlay->m_ID = "Retired";
    auto* bare = new CMouseMeleeMenu(nullptr);
    Record("no mode: none selected", bare->GetSelectedMode());
    Record("no mode: each player has a ship and a ball", bare->EachPlayerHasOwnBall());
    bare->Draw(&picture);
    bare->OnPlay();
    Record("no mode: Play waits", bare->GetErrorText().IsEmpty() && bare->GetParent() == nullptr);
    delete bare;
    std::_Exit(0);
}

// Runs the scripted replay in a process of its own and gives its results (and, when a trace file is named, the
// trace). The game's start-up mounts the data once per process: the replay's process runs the calling test again
// from its start and so learns its folder from the environment variable named.
std::map<std::string, long> RunScriptedGame(const char* folderVariable, int backgroundDetailLevel, bool toGameOverOnly,
                                            std::string& text, std::string* trace = nullptr) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder;
    if (const char* inherited = std::getenv(folderVariable)) {
        folder = inherited;
    } else {
        char pattern[] = "/tmp/caromble-replay-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return {};
        }
        folder = pattern;
        setenv(folderVariable, pattern, 1);
    }
    const char* traceFile = trace != nullptr ? "trace.txt" : nullptr;
    EXPECT_EXIT(PlayScriptedGame(folder, backgroundDetailLevel, traceFile, toGameOverOnly),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, long> results = ReadResults(folder + "/" + kResultFile, text);
    if (trace != nullptr)
        *trace = ReadWholeFile(folder + "/" + traceFile);
    unsetenv(folderVariable);
    std::error_code error;
    EXPECT_EQ(TextsTheGameAppended(folder), "") << "data/Local.txt lacks these texts";
    fs::remove_all(folder, error);
    return results;
}

} // namespace

TEST(ScriptedGame, TheBundledRoundSetFromTheFirstLevelToGameOverScoresTheSameEveryTime) {
    std::string text;
    std::map<std::string, long> results = RunScriptedGame("CAROMBLE_REPLAY_FOLDER", 2, false, text);
    SCOPED_TRACE(text);
    // The figures in every log, so that two machines' runs compare at a glance (CAROMBLE_REPLAY_TRACE gives the
    // steps themselves).
    std::printf("replay: level complete at step %ld with score %ld, next round at score %ld, game over at step %ld "
                "with score %ld\n",
                results["level complete at step"], results["score at level complete"],
                results["score at the next round"], results["game over at step"], results["final score"]);

    EXPECT_EQ(results["first round"], 0);
    EXPECT_EQ(results["spare balls"], 2);
    EXPECT_EQ(results["spare balls after the lost ball"], 1);
    EXPECT_EQ(results["score after the lost ball"], 10);
    EXPECT_EQ(results["round of the completed level"], 0);
    EXPECT_EQ(results["next round"], 1);
    EXPECT_EQ(results["all balls lost"], 1);
    EXPECT_EQ(results["round at game over"], 1);
    // The first level leaves the ship a spare ball more than it found: three balls go before the game is over.
    EXPECT_EQ(results["balls lost"], 3);
    // The seeded replay: the same steps and the same score every time, on every machine (the same trace with one
    // processor or eight, without the frame caches, and with another HOME and user) over a freshly rendered data
    // folder, and at either background detail level (the test below), so on every processor class. Each round
    // starts with its bricks laid on screen, which draws the effect from the game's generator and holds the ball.
    EXPECT_EQ(results["level complete at step"], 4914);
    EXPECT_EQ(results["score at level complete"], 6560);
    EXPECT_EQ(results["score at the next round"], 9416);
    // The steps between include the experience tally shown after the completed level.
    EXPECT_EQ(results["game over at step"], 6621);
    EXPECT_EQ(results["final score"], 9456);
    // The first level's background has creatures at detail level 2.
    EXPECT_GT(results["background creatures at the first level"], 0);
    EXPECT_EQ(results["main menu ball launched"], 1);
    EXPECT_EQ(results["main menu ball heads for the pointer"], 1);
    EXPECT_EQ(results["main menu balls after a dozen clicks"], 8);
    // The end of the game leads back to the menus, where a new game starts.
    EXPECT_EQ(results["menu state under the game-over box"], CCaromble::kOtherMenu);
    EXPECT_EQ(results["main menu behind the planet select"], 1);
    EXPECT_EQ(results["windows after More Options"], 1);
    EXPECT_EQ(results["playing after the level select"], 1);
    EXPECT_EQ(results["windows in play"], 0);
    EXPECT_EQ(results["main menu in play"], 0);
    EXPECT_EQ(results["round set finished back in the main menu"], 1);
    EXPECT_EQ(results["planet select after the last level"], 1);
    EXPECT_GT(results["first round's thumbnail bytes"], 1000);
    EXPECT_EQ(results["first round's thumbnail width"], 105);
    EXPECT_EQ(results["resume menu for a suspended game"], 1);
    EXPECT_EQ(results["level select after starting anew"], 1);
    EXPECT_EQ(results["suspended game deleted"], 1);
    EXPECT_EQ(results["playing the resumed game"], 1);
    EXPECT_EQ(results["resumed round"], 2);
    EXPECT_EQ(results["resumed score"], 1234);
    EXPECT_EQ(results["resumed balls"], 3);
    // The game goes on at the player's chosen difficulty (the profile's default, 2), not the one it was left at.
    EXPECT_EQ(results["resumed difficulty"], 2);
    EXPECT_EQ(results["suspended game taken"], 1);
    // The pause menu holds the game still; Save and Exit keeps the game for later.
    EXPECT_EQ(results["Esc opens the pause menu"], 1);
    EXPECT_EQ(results["pause menu offers restart and save"], 1);
    EXPECT_EQ(results["clock still while paused"], 1);
    EXPECT_EQ(results["pointer free while paused"], 1);
    EXPECT_EQ(results["a second Esc opens no second menu"], 1);
    EXPECT_EQ(results["paused after Continue"], 0);
    EXPECT_EQ(results["clock runs after Continue"], 1);
    EXPECT_EQ(results["playing after restart"], 1);
    EXPECT_EQ(results["restarted round"], 2);
    EXPECT_EQ(results["restart leaves no suspended game"], 1);
    EXPECT_EQ(results["save and exit back in the main menu"], 1);
    EXPECT_EQ(results["save and exit opens the planet select"], 1);
    EXPECT_EQ(results["save and exit leaves no pause"], 0);
    EXPECT_EQ(results["suspended round"], 2);
    EXPECT_EQ(results["suspended score"], 1234);
    EXPECT_EQ(results["Stats.dat written at save and exit"], 1);
    EXPECT_EQ(results["abort after scoring asks first"], 1);
    EXPECT_EQ(results["aborted game back in the menus"], 1);
    EXPECT_EQ(results["aborted game leaves play"], 1);
    EXPECT_EQ(results["aborted game opens the planet select"], 1);
    EXPECT_EQ(results["streaks left after starting anew"], 0);
    EXPECT_EQ(results["streaks left after the abort"], 0);
    EXPECT_EQ(results["banner names the level"], 1);
    EXPECT_EQ(results["desktop cursor shown as the page opens"], 1);
    EXPECT_EQ(results["desktop cursor hidden once the page is drawn"], 0);
    EXPECT_EQ(results["level clock held under the page"], 1);
    EXPECT_EQ(results["tutorial page closed"], 1);
    EXPECT_EQ(results["desktop cursor as before the page"], 1);
    EXPECT_EQ(results["level clock runs after the page"], 1);
}

// How much of the background the game makes is a display setting, which defaults from the processor: it must not
// change a single step of play. The same replay at "Background Detail Level" 1 (the default on the oldest
// processor classes) and 2 gives the same trace (both generators' draw counts, the ship and every ball at every
// step) and the same figures.
TEST(ScriptedGame, TheBundledReplayPlaysTheSameStepsAtEitherBackgroundDetailLevel) {
    std::string textAt1, textAt2, traceAt1, traceAt2;
    std::map<std::string, long> at1 = RunScriptedGame("CAROMBLE_REPLAY_FOLDER_1", 1, true, textAt1, &traceAt1);
    std::map<std::string, long> at2 = RunScriptedGame("CAROMBLE_REPLAY_FOLDER_2", 2, true, textAt2, &traceAt2);
    SCOPED_TRACE(textAt1 + "---\n" + textAt2);
    // The setting took: level 1 makes no background creatures, level 2 makes them.
    EXPECT_EQ(at1["background creatures at the first level"], 0);
    EXPECT_GT(at2["background creatures at the first level"], 0);
    for (const char* key : {"level complete at step", "score at level complete", "score at the next round",
                            "game over at step", "final score"}) {
        EXPECT_EQ(at1[key], at2[key]) << key;
        EXPECT_GT(at1[key], 0) << key;
    }
    ASSERT_FALSE(traceAt2.empty());
    if (traceAt1 != traceAt2) {
        std::istringstream one(traceAt1), two(traceAt2);
        std::string lineAt1, lineAt2;
        while (std::getline(one, lineAt1) && std::getline(two, lineAt2) && lineAt1 == lineAt2) {
        }
        ADD_FAILURE() << "the traces part at\n  level 1: " << lineAt1 << "\n  level 2: " << lineAt2;
    }
}

TEST(ScriptedGame, TheHeadlessRunPlaysItsGameTimeThroughTheLevelsAndSavesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder;
    if (const char* inherited = std::getenv("CAROMBLE_HEADLESS_FOLDER")) {
        folder = inherited;
    } else {
        char pattern[] = "/tmp/caromble-headless-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("CAROMBLE_HEADLESS_FOLDER", pattern, 1);
    }
    EXPECT_EXIT(PlayHeadless(folder), ::testing::ExitedWithCode(0), "");
    std::string text;
    std::map<std::string, long> results = ReadResults(folder + "/" + kResultFile, text);
    unsetenv("CAROMBLE_HEADLESS_FOLDER");
    std::error_code error;
    EXPECT_EQ(TextsTheGameAppended(folder), "") << "data/Local.txt lacks these texts";
    fs::remove_all(folder, error);
    SCOPED_TRACE(text);
    EXPECT_EQ(results["steps"], 120 * 60);
    EXPECT_EQ(results["rounds"], 12);
    EXPECT_GE(results["games"], 1);
    // At most 40 game seconds a level: two levels or more were played through or passed over.
    EXPECT_GE(results["levels"], 2);
    EXPECT_EQ(results["speed known"], 1);
    EXPECT_EQ(results["profile written"], 0);
    for (const char* same : {"levels completed", "levels passed over", "games", "score", "draws"})
        EXPECT_EQ(results[std::string("second run: the same ") + same], 1) << same;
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
    EXPECT_EQ(TextsTheGameAppended(folder), "") << "data/Local.txt lacks these texts";
    fs::remove_all(folder, error);
    SCOPED_TRACE(text);

    ASSERT_GT(results["showcase rounds"], 0);
    EXPECT_EQ(results["showcase levels completed"], results["showcase rounds"]);
    EXPECT_EQ(results["showcase last round"], results["showcase rounds"] - 1);
    EXPECT_EQ(results["showcase all balls lost"], 0);
    // The enemy spaceships come in the longer rounds and poison bricks.
    EXPECT_GE(results["showcase spaceships"], 1);
    EXPECT_EQ(results["showcase bricks poisoned"], 1);
    // The showcase is the second episode's planet: its end wins that quest's cup, not the main quest's.
    EXPECT_EQ(results["showcase Delta Cup"], 1);
    EXPECT_EQ(results["showcase World Cup"], 0);
    EXPECT_EQ(results["showcase completion page shown"], 1);
    EXPECT_EQ(results["showcase win record written"], 1);
}

// The whole main quest with the autopilot: about 345,000 steps, some 16 minutes in a debug build with the sanitizers.
TEST(ScriptedGame, TheMainQuestPlayedToItsEndWinsTheWorldCupAndTheRingGameTheRingTrophy) {
    // Some 345,000 steps: about a quarter of an hour in the sanitizer build, more than the whole suite may take in
    // CI. It runs when asked for: CAROMBLE_LONG_REPLAYS=1 build/debug/test_data --gtest_filter='*MainQuest*'.
    if (std::getenv("CAROMBLE_LONG_REPLAYS") == nullptr)
        GTEST_SKIP() << "the main quest's replay runs with CAROMBLE_LONG_REPLAYS=1";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder;
    if (const char* inherited = std::getenv("CAROMBLE_QUEST_FOLDER")) {
        folder = inherited;
    } else {
        char pattern[] = "/tmp/caromble-quest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("CAROMBLE_QUEST_FOLDER", pattern, 1);
    }
    EXPECT_EXIT(PlayMainQuest(folder), ::testing::ExitedWithCode(0), "");
    std::string text;
    std::map<std::string, long> results = ReadResults(folder + "/" + kResultFile, text);
    unsetenv("CAROMBLE_QUEST_FOLDER");
    std::error_code error;
    EXPECT_EQ(TextsTheGameAppended(folder), "") << "data/Local.txt lacks these texts";
    fs::remove_all(folder, error);
    SCOPED_TRACE(text);

    ASSERT_GT(results["quest rounds"], 0);
    EXPECT_EQ(results["quest levels completed"], results["quest rounds"]);
    EXPECT_EQ(results["quest all balls lost"], 0);
    EXPECT_EQ(results["quest rings put on"], 5);
    EXPECT_EQ(results["quest completed"], 1);
    EXPECT_EQ(results["World Cup earned"], 1);
    EXPECT_EQ(results["Ring Trophy earned"], 1);
    EXPECT_EQ(results["Delta Cup earned"], 0);
    EXPECT_EQ(results["game completion page shown"], 1);
    EXPECT_EQ(results["quest win record dated"], 1);
    EXPECT_EQ(results["quest win record scored"], 1);
    EXPECT_EQ(results["ring win record dated"], 1);
}

TEST(ScriptedGame, TwoMiceChooseTheirShipsAndBallsAndPlayACompetitiveGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder;
    if (const char* inherited = std::getenv("CAROMBLE_TWO_MICE_FOLDER")) {
        folder = inherited;
    } else {
        char pattern[] = "/tmp/caromble-two-mice-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("CAROMBLE_TWO_MICE_FOLDER", pattern, 1);
    }
    EXPECT_EXIT(PlayTwoMice(folder), ::testing::ExitedWithCode(0), "");
    std::string text;
    std::map<std::string, long> results = ReadResults(folder + "/" + kResultFile, text);
    unsetenv("CAROMBLE_TWO_MICE_FOLDER");
    std::error_code error;
    EXPECT_EQ(TextsTheGameAppended(folder), "") << "data/Local.txt lacks these texts";
    fs::remove_all(folder, error);
    SCOPED_TRACE(text);

    EXPECT_EQ(results["main menu: panel drawn over the buttons"], 1);
    EXPECT_EQ(results["main menu: no between-levels buttons"], 1);
    EXPECT_EQ(results["main menu: panel cells clear of the buttons"], 1);
    EXPECT_EQ(results["main menu: ship and ball chosen"], 1);
    EXPECT_EQ(results["main menu: balls shot by the choices"], 0);
    EXPECT_EQ(results["main menu: balls shot by a background click"], 1);
    EXPECT_EQ(results["main menu: Options opens its menu"], 1);
    EXPECT_EQ(results["main menu kept behind the setup"], 1);
    EXPECT_EQ(results["Competitive selected at the start"], 1);
    EXPECT_EQ(results["notice about several mice"], 1);
    EXPECT_EQ(results["mice read separately"], 2);
    EXPECT_EQ(results["shared mouse left to the setup"], 1);
    EXPECT_EQ(results["mice unclaimed at first"], 1);
    EXPECT_EQ(results["first mouse is player 1"], 0);
    EXPECT_EQ(results["second mouse is player 2"], 1);
    EXPECT_EQ(results["ships of the two players differ"], 1);
    EXPECT_EQ(results["Play refused without balls"], 1);
    EXPECT_EQ(results["error outranks the hover text"], 1);
    EXPECT_EQ(results["hovered mode"], 1);
    EXPECT_EQ(results["tail gunner selected, the error gone"], 1);
    EXPECT_EQ(results["the ship's mouse became player 1"], 0);
    EXPECT_EQ(results["both players have a ball"], 1);
    EXPECT_EQ(results["Play leads to the quests"], 1);
    EXPECT_EQ(results["the planet leads to the rounds"], 1);
    EXPECT_EQ(results["shared mouse back after Play"], 1);
    EXPECT_EQ(results["mode kept in the profile"], 1);
    EXPECT_EQ(results["playing the two-mice game"], 1);
    EXPECT_EQ(results["a ship for each mouse"], 2);
    EXPECT_EQ(results["each player has a score"], 1);
    EXPECT_EQ(results["first ship's mouse"], 1);
    EXPECT_EQ(results["second ship's mouse"], 0);
    EXPECT_EQ(results["each flies the chosen ship"], 1);
    EXPECT_EQ(results["each plays the chosen ball"], 1);
    EXPECT_EQ(results["ships apart, each under its mouse"], 1);
    EXPECT_EQ(results["result on top"], 1);
    EXPECT_EQ(results["result: the screen dims as it opens"], 1);
    EXPECT_EQ(results["result: both buttons"], 1);
    EXPECT_EQ(results["result: the level tallied"], 1);
    EXPECT_EQ(results["result: nothing revealed at first"], 1);
    EXPECT_EQ(results["result: level winner hidden before its delay"], 0);
    EXPECT_EQ(results["result: level winner after its delay"], 1);
    EXPECT_EQ(results["result: player 1 is the winner"], 1);
    EXPECT_EQ(results["result: no match winner before the last level"], 0);
    EXPECT_EQ(results["continue: next round"], 1);
    EXPECT_EQ(results["continue: scores reset"], 0);
    EXPECT_EQ(results["continue: window gone"], 1);
    EXPECT_EQ(results["early match: match first"], 1);
    EXPECT_EQ(results["early match: level texts shown"], 0);
    EXPECT_EQ(results["end game: back in the main menu"], 1);
    EXPECT_EQ(results["last: no endgame button"], 1);
    EXPECT_EQ(results["last: tied levels"], 1);
    EXPECT_EQ(results["last: match winner after its delay"], 1);
    EXPECT_EQ(results["last: match winner named"], 1);
    EXPECT_EQ(results["last: title"], 1);
    EXPECT_EQ(results["last: back in the main menu"], 1);
    EXPECT_EQ(results["attract round ships after the two-mice game"], 1);
    EXPECT_EQ(results["one player after two mice: playing"], 1);
    EXPECT_EQ(results["one player after two mice: the quest with one ship"], 1);
    EXPECT_EQ(results["one player after two mice: restarted"], 1);
    EXPECT_EQ(results["one player after two mice: the quest with one ship after the restart"], 1);
    EXPECT_EQ(results["unclaimed pointers drawn"], 1);
    EXPECT_EQ(results["no mode: none selected"], -1);
    EXPECT_EQ(results["no mode: each player has a ship and a ball"], 1);
    EXPECT_EQ(results["no mode: Play waits"], 1);
}
