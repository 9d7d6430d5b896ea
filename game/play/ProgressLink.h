// CProgressLink, what the playfield and the power-ups use of the player profile, the round set and the
// achievements beyond the current game's counters (which the playfield keeps): the player's difficulty and
// name, the round completion bits, the tutorials and the notices the achievements listen to. The statistics
// install their own link at start-up; until then (and in tests) the base class keeps the values in memory.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

#include <cstdint>
#include <utility>

class CBrickLayout;
struct CCurrentGameRecord;
class CJWindow;
class CObject;
class CVirtualArray;

class CTextSubstitutionList;

// What the planet-completed page shows of the finished round set and the player's records.
struct CPlanetCompletedValues {
    CJString m_PlanetName;     // display name of the selected round set
    CJString m_QuestName;      // display name of the selected quest
    CJString m_DifficultyName; // name of the game's "Level Of Difficulty"
    int32_t m_PlanetIndex = 0; // the round set's planet in the quest
    int32_t m_Score = 0;       // "Last Game Played" "Points Scored"
    int32_t m_CareerBestScore = 0;
    bool m_QuestCompleted = false;
    int32_t m_NumLivesLeft = 0;
    int32_t m_RingsFound = 0;
    int32_t m_TotalRings = 0;
    int32_t m_CareerScore = 0; // "Career Totals" plus the current game's
    int32_t m_BricksDestroyed = 0;
    int32_t m_BallsLost = 0;
    float m_LongestGameSeconds = 0.0f;
    int32_t m_TotalGames = 0; // "Career Totals" "Games Finished" plus one
    float m_TimePlayedSeconds = 0.0f;
};

class CProgressLink {
public:
    virtual ~CProgressLink() = default;

    // A new game (not a resumed one, nor an attract round) is about to start: the profile's counters of the
    // current game start over and the game type's player rules go to the playfield.
    virtual void OnNewGame() { ++m_NewGames; }
    // A suspended game goes on: the playfield takes the mode it was played in.
    virtual void OnGameResumed() {}
    // The selected round set's suspended game, taken out of the profile (which forgets it and is written): its
    // counters go into game, and the round it goes on at and its spare balls (with the quest's lives left) come
    // back. False when the set has none.
    virtual bool TakeSuspendedGame(CCurrentGameRecord&, int32_t&, uint32_t&) { return false; }
    // The game was aborted, or a suspended game discarded to start the set again: the streaks end.
    virtual void OnGameAbandoned() { ++m_GamesAbandoned; }
    // Records the finished game ("End Time" now) in the profile.
    virtual void RecordFinishedGame() { ++m_FinishedGames; }

    // The current player's chosen difficulty (0 to 4) and name.
    virtual int32_t GetPlayerDifficulty();
    virtual CJString GetPlayerName() { return m_PlayerName; }

    // The current game type's "Allowed To Unlock Levels".
    virtual bool AllowedToUnlockLevels() { return m_AllowedToUnlockLevels; }

    // The selected round set: its rounds in order. The stand-in plays the "Rounds" list itself.
    virtual int GetRoundCount();
    virtual CBrickLayout* GetRound(int index);
    // The object whose file holds that round, saved when the round changes: the round itself here; the set
    // itself for a set that packs its rounds into its own file.
    virtual CObject* GetObjectHoldingRound(int index);
    // The quest's "Num Lives Left" carried from the previous planet; it becomes 0.
    virtual uint32_t TakeQuestLivesLeft() { return std::exchange(m_QuestLivesLeft, 0u); }

    // The selected round set's completion bits, by round index.
    virtual bool IsRoundCompleted(int round);
    virtual void MarkRoundCompleted(int round);
    virtual bool HasCompletedRoundSet() { return false; }
    // Whether every round of the selected round set is open whatever is completed (the maker's own set). Its rounds
    // and the set itself count as completed before for the rewards of a first completion: they earn none, as when
    // such sets were opened by counting every round completed.
    virtual bool AreAllRoundsOpen() { return false; }
    // Whether the selected round set belongs to the selected quest.
    virtual bool IsRoundSetInQuest() { return false; }

    // Loads every achievement and tutorial before a round, so that play reads no file.
    virtual void PreloadAssets() {}

    // Tutorials: the list ("Tutorial" properties index it) and showing one page once per player.
    virtual CVirtualArray* GetTutorialList() { return nullptr; }
    // -1 when the list has no such tutorial.
    virtual int FindTutorial(const char* name);
    virtual void DisplayTutorial(int index, bool forced);

    // Notices for the achievements of the current player.
    virtual void OnBallLost() { ++m_BallsLostNotices; }
    virtual void OnGameLost() { ++m_GamesLostNotices; }
    virtual void OnPowerUpCaught() { ++m_PowerUpsCaughtNotices; }
    virtual void OnRoundSetFinished() {}
    virtual void OnRoundSetCompletedFirstTime() {}
    virtual void OnNewRound() {}
    virtual void OnTimePlayed(float) {}
    virtual void OnLevelCompleted() {}
    // A ball bounced off a ship (not caught) at this speed in pixels per step.
    virtual void OnBallMeetsShip(float) {}
    virtual void OnBrickDestroyedByShot() {}
    // A brick was destroyed in a round that counts: the current game's "Bricks Destroyed".
    virtual void OnBrickDestroyed() { ++m_BricksDestroyed; }

    // The ship and ball art ("Ship Art" of the player, the game type's owner-art flag, a player's ball sequence).
    virtual int32_t GetShipArt() { return 0; }
    // The ship art of the ship flown by player 0 to 2 (the profile's in a game for one).
    virtual int32_t GetPlayerShipArt(int) { return GetShipArt(); }
    virtual bool BallsShowOwnerArt() { return false; }
    virtual int32_t GetPlayerBallArt(int) { return 0; }

    // Rings of the round already found by the player (0 to 5).
    virtual int CountRingsFound(int round);
    // Ring 1 to 5 of the round was found by the player.
    virtual void SetRingFound(int round, int ring);
    // Whether the player found ring 1 to 5 of the round in an earlier play of this version of the round.
    virtual bool WasRingFound(int round, int ring);
    // The current game type's "Disable Gold Rings".
    virtual bool AreGoldRingsDisabled() { return m_GoldRingsDisabled; }
    // A collected ring earns the player one experience point.
    virtual void AddRingExperience() { ++m_RingExperience; }
    // The last ring of the round was collected: the perfect-ring-level achievement counts it.
    virtual void OnAllRingsCollected() { ++m_AllRingsNotices; }
    // Every round of the selected round set has all five rings (a first round named "No Rings..." is skipped).
    virtual bool AreAllRingsFoundInSelectedRoundSet() { return false; }
    // The ring game's completion page: the substitutions of the player's win (earning "Ring Trophy") when the
    // round set belongs to the selected quest, else those of the round set; shows the page and waits.
    virtual void ShowRingGameCompleted(bool, CTextSubstitutionList&) { ++m_RingGamePages; }
    // The end of the round set: "Num Lives Left" of the game = spare balls, copied into "Last Game Played".
    virtual void RecordRoundSetFinished(uint32_t spareBalls) { m_LastSpareBalls = spareBalls; }
    // The end of a level's scoring: the game so far, with the spare balls as "Num Lives Left", becomes the
    // round set's "Last Game Played".
    virtual void RecordLastGamePlayed(uint32_t spareBalls) {
        m_LastSpareBalls = spareBalls;
        ++m_LastGamesRecorded;
    }
    // The quest's "Num Lives Left", carried to the next planet.
    virtual void SetQuestLivesLeft(uint32_t lives) { m_QuestLivesLeft = lives; }
    // Whether completing this planet completes a quest whose cup is not earned yet.
    virtual bool ShouldShowGameCompleted() { return false; }
    // The round set's "Last Selected Starting Round".
    virtual void SetLastSelectedStartingRound(int round) { m_LastSelectedStartingRound = round; }
    virtual int GetLastSelectedStartingRound() { return m_LastSelectedStartingRound; }
    // The tutorial index; a missing name is a fatal data error.
    virtual int FindTutorialOrFatal(const char* name);

    // The page values of a completed planet; the stand-in gives the player name and what the tests put in.
    virtual void GetPlanetCompletedValues(CPlanetCompletedValues& values) { values = m_PlanetValues; }
    // True when every ring of both quests has been found by the player.
    virtual bool HasFoundAllRings() { return false; }
    // Shows the frame and overlay page of that name with the substitutions for at least 3 seconds and waits.
    virtual void ShowCompletionSplash(const char* frameName, const char*, const CTextSubstitutionList&) {
        m_LastSplash = frameName;
    }
    // The completed quest (null: the selected one): earns its cup, records the win when asked, adds the win
    // statistics to the substitutions and shows its "Completed Game" page.
    virtual void ShowGameCompleted(CObject*, bool, CTextSubstitutionList&) { m_LastSplash = "Completed Game"; }

    // The windows and screens of the end of a level and of a game. Each answers the window it opened (the
    // playfield waits while it is open and is told when it closes), or null when none opened.
    // The new-trophy window shows the playfield's newly earned achievements one at a time.
    virtual CJWindow* OpenTrophyWindow() { return nullptr; }
    // The between-levels window over the tally of a finished level; the tally ends when the player leaves it.
    virtual CJWindow* OpenBetweenLevelsWindow() { return nullptr; }
    virtual CJWindow* OpenCompetitiveWindow() { return nullptr; }
    virtual void OpenRateSetWindow() {}
    // The game-over box with its "Replay" and "More Options" buttons.
    virtual void ShowGameOverBox() { ++m_GameOverBoxes; }
    // The planet selection of the quest, else the catalog.
    virtual void OpenLevelSelection() {}
    // The scoreboard's spare-ball counter lights up.
    virtual void OnExtraBallAwarded() {}
    // The scoreboard's ball-speed readout lights up (a power-up changed every ball's speed).
    virtual void OnBallSpeedChanged() { ++m_BallSpeedChanges; }

    // The in-memory state of the stand-in (tests set and read it).
    uint32_t m_BallSpeedChanges = 0;
    // -1 follows the difficulty of the game being played.
    int32_t m_PlayerDifficulty = -1;
    uint32_t m_LastSpareBalls = 0;
    int32_t m_LastGamesRecorded = 0;
    uint32_t m_QuestLivesLeft = 0;
    int32_t m_LastSelectedStartingRound = 0;
    int32_t m_GameOverBoxes = 0;
    uint32_t m_BricksDestroyed = 0;
    CPlanetCompletedValues m_PlanetValues;
    CJString m_LastSplash;
    int32_t m_FinishedGames = 0;
    int32_t m_NewGames = 0;
    int32_t m_GamesAbandoned = 0;
    CJString m_PlayerName;
    bool m_AllowedToUnlockLevels = true;
    uint64_t m_CompletedRounds = 0;
    int32_t m_BallsLostNotices = 0;
    int32_t m_GamesLostNotices = 0;
    int32_t m_PowerUpsCaughtNotices = 0;
    int32_t m_TutorialsShown = 0;
    int32_t m_LastTutorial = -1;
    // Rings found, by round: bit r for ring r.
    CDynamicArray<uint32_t> m_RingsFound;
    bool m_GoldRingsDisabled = false;
    int32_t m_RingExperience = 0;
    int32_t m_AllRingsNotices = 0;
    int32_t m_RingGamePages = 0;
};

// The link in use: the one installed last, else a stand-in made on first use.
CProgressLink& GetProgressLink();
// The caller keeps ownership; null goes back to the stand-in.
void SetProgressLink(CProgressLink* link);
