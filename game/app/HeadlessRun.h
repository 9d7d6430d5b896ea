// The headless run ("/Headless" on the command line): the game plays the selected round set by itself with the
// autopilot, seeded, without a window or sound and as fast as one core allows, and tells how many seconds of game
// it played per second of wall time. A game that ends is started again at the level it ended on, and a level the
// autopilot cannot finish in its time is passed over, so that the run goes through the whole set. Nothing is
// saved: the player's profile is left as it was.
#pragma once

#include <cstdint>

class CCaromble;

struct CHeadlessRunOptions {
    uint32_t m_Seed = 20261214;
    int m_Difficulty = 2;
    // Game seconds to play; 0 plays to the end of the set.
    double m_GameSeconds = 0.0;
    // Game seconds the autopilot may spend on one level before it is passed over: long levels with many bricks
    // take it ten minutes and more.
    double m_SecondsPerLevel = 1200.0;

    // The options from the command line: "/Seed n", "/Difficulty n", "/GameSeconds n", "/LevelSeconds n".
    static CHeadlessRunOptions FromCommandLine();
};

struct CHeadlessRunResult {
    long m_Steps = 0;
    double m_WallSeconds = 0.0;
    int m_Rounds = 0; // in the set
    int m_LevelsCompleted = 0;
    int m_LevelsPassedOver = 0;
    int m_Games = 0;
    bool m_SetFinished = false;

    double GetGameSeconds() const { return static_cast<double>(m_Steps) / 60.0; }
    // Game seconds per wall second.
    double GetSpeed() const { return m_WallSeconds > 0.0 ? GetGameSeconds() / m_WallSeconds : 0.0; }
};

// Plays with the game object as the options say and answers what was played. The game must be started (its
// window on SDL's dummy drivers when no display is wanted).
CHeadlessRunResult RunHeadlessGame(CCaromble* game, const CHeadlessRunOptions& options);
// The run's report line: "... game seconds per wall second".
void PrintHeadlessRunResult(const CHeadlessRunOptions& options, const CHeadlessRunResult& result);
