// The counters of one game (CGameStats), the suspended-game record that adds the balls left
// (CSuspendedGameStats) and the formatted summary kept when a quest or the ring game is won (CWinStats).
// They are stored inside the player statistics; totals and bests are folded from finished games.
#pragma once

#include "engine/object/Object.h"

#include <cstdint>

class CGameStats : public CObject {
public:
    CGameStats();
    ~CGameStats() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Sums a finished game into career or all-player totals.
    void AddTotals(const CGameStats& game);
    // Keeps the larger of each value (finished games are counted).
    void KeepBest(const CGameStats& game);

    uint32_t m_StartingRoundNumber = 0;
    uint32_t m_EndingRoundNumber = 0;
    uint32_t m_BricksDestroyed = 0;
    uint32_t m_CoinsCollected = 0;
    uint32_t m_NumLivesLeft = 0;
    uint32_t m_BallsLost = 0;
    uint32_t m_PointsScored = 0;
    uint32_t m_GoldRingsCollectedThisLevelThisTime = 0;
    uint32_t m_MultiPlayerPointsScored[3] = {0, 0, 0};
    float m_SecondsPlayed = 0.0f;
    int64_t m_StartTime = 0;
    int64_t m_EndTime = 0;
    uint32_t m_LevelOfDifficulty = 0;
    bool m_UsedCheat = false;
    uint32_t m_GamesFinished = 0;
    // Index into the game-type list.
    int32_t m_GameType = 0;
};

class CSuspendedGameStats : public CGameStats {
public:
    CSuspendedGameStats();
    ~CSuspendedGameStats() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t m_BallsLeft = 0;
};

class CWinStats : public CObject {
public:
    CWinStats();
    ~CWinStats() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_DateAwarded;
    CJString m_RingsFound;
    CJString m_TotalRings;
    CJString m_RingPercent;
    CJString m_TournamentScore;
    CJString m_BricksDestroyed;
    CJString m_BallsLost;
    CJString m_BallsRemaining;
    CJString m_TotalTimePlayed;
};

// The percentage of found out of total for the win summaries: 0 without a total, otherwise rounded to the
// nearest (ties to even), never 0 while something was found and never 100 while something is missing.
int ComputeWinPercentage(uint32_t found, uint32_t total);
