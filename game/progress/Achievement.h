// Achievements: named awards a player earns once and keeps. Their definitions (names, texts, pictures) are data,
// one object file each in the achievement list; what earns them is the fixed set of award rules below, each
// driven by a counter of the player's work variables that the game advances at its events. The counters and the
// earned list travel with the player's record in the statistics, so progress survives from game to game.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CPlayerStats;

class CAchievement : public CObject {
public:
    CAchievement();
    ~CAchievement() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The headline of the display options and this achievement's name on the centre display, with the sound.
    void Announce() const;

    CJString m_DisplayName;
    CJString m_Description;
    CJString m_JustEarnedDescription;
    bool m_IsClickableWhenEarned = false;
    int32_t m_EarnedImage = 0;
    int32_t m_UnEarnedImage = 0;
    int32_t m_HoverSequence = 0;
    uint32_t m_360AchievementID = 0;
};

struct CAchievementFileExtension {
    static const char* GetFileExtensions() { return "Achievement.txt"; }
};

// Registered as "Achievement" in "Resources".
class CAchievementArray : public CObjectArrayTemplate<CAchievement, CAchievementFileExtension> {
public:
    CAchievementArray();
};

CAchievementArray& GetAchievementArray();

// One player's earned achievements, as indexes of the achievement list in the order earned.
class CAchievementHistory : public CObject {
public:
    CAchievementHistory();
    ~CAchievementHistory() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Records the achievement; the first time also queues it on the playfield and announces it, except for the
    // three trophies, which are recorded silently.
    void Earn(int index);
    void EarnByName(const char* name);
    bool HasEarned(int index) const;
    bool HasEarnedByName(const char* name) const;
    void Clear() { m_AchievementIndexesHaveBeenEarned.m_Count = 0; }
    int GetCount() const { return m_AchievementIndexesHaveBeenEarned.GetCount(); }
    int GetAt(int position) const { return m_AchievementIndexesHaveBeenEarned[size_t(position)]; }

    CPropertyArray<int32_t> m_AchievementIndexesHaveBeenEarned;
};

// One player's counters towards the awards, advanced by the game's events.
class CAchievementWorkVariables : public CObject {
public:
    CAchievementWorkVariables();
    ~CAchievementWorkVariables() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Each step of a round in play: the fast-ball run's time and the three-ball time.
    void UpdateTimers(float seconds);
    // A ball bounced off a ship (not caught) at this speed on the percentage scale.
    void OnBallHitShip(float speedPercent);
    void OnPowerUpCaught();
    void OnBrickShotDestroyed();
    void OnAllRingsCollected();
    void OnRoundSetBeaten();
    // Not called for a test play from the level editor.
    void OnLevelCompleted();
    void OnRoundStarted();
    void OnNewGame();
    void OnRoundSetFinished();
    void OnLifeLost();
    void OnGameOver();
    void OnGameAbandoned();

    uint32_t m_PowerupsCaught = 0;
    float m_BallSpeedOver200Duration = 0.0f;
    uint32_t m_BallSpeedOver200PaddleHits = 0;
    uint32_t m_BricksShotWithLaserOrMissile = 0;
    uint32_t m_TotalLevelSetsBeaten = 0;
    uint32_t m_LevelsCollectedAllRings = 0;
    bool m_HasCollectedAllRingsThisRound = false;
    float m_ThreeOrMoreBallsDuration = 0.0f;
    uint32_t m_ConsecutiveLevelsWithoutPowerUps = 0;
    bool m_HasPowerUpBeenPickedUpThisLevel = false;
    uint32_t m_ConsecutiveNonEasyLevelsBeatTotal = 0;
    uint32_t m_ConsecutiveMouseMeleeLevelsBeatTotal = 0;
};

// What the award rules read of the running game: the playfield's, installed at start-up (tests install their
// own). Unset, the rules see no balls, no visible ship, no test play and one player.
struct CAchievementGameView {
    int (*m_CountBalls)() = nullptr;
    bool (*m_IsFirstShipVisible)() = nullptr;
    bool (*m_IsTestPlay)() = nullptr;
    bool (*m_IsMultiplayer)() = nullptr;
    // Queues an earned achievement for the end-of-level window (the playfield keeps each once).
    void (*m_QueueEarned)(CAchievement* achievement) = nullptr;
};
CAchievementGameView& GetAchievementGameView();

// The player's objects, created with zero counters when the player has none yet.
CAchievementWorkVariables* GetAchievementWorkVariables(CPlayerStats* player);
CAchievementHistory* GetAchievementHistory(CPlayerStats* player);
// The current player's, or null when there is no current player.
CAchievementWorkVariables* GetCurrentPlayerAchievementWorkVariables();
CAchievementHistory* GetCurrentPlayerAchievementHistory();
// The next access makes fresh counters.
void DropCurrentPlayerAchievementWorkVariables();
// The debug reset: the current player's history emptied and counters dropped.
void ResetCurrentPlayerAchievements();

// A ball speed in pixels per step on the percentage scale of the game (13.6 pixels per step is 200).
float BallSpeedPercent(float pixelsPerStep);

// Points the award rules at the running playfield (balls, first ship, test play, players, the queue of earned
// achievements), or back at nothing. The playfield defines it and installs the view at start-up.
void InstallAchievementGameView(bool install);
