// CStats, everything the game remembers about its players, saved as "Stats.dat" beside the program: the player
// profiles and the current one, counters over all players, the game in progress and the catalog session. It is
// written whole-file compressed (plain text under "/NoCompression") through a durable save that keeps the
// previous file as "Stats.dat.bak"; an unreadable file is moved aside, never overwritten. The free functions
// below are the thin current-player accessors the rest of the game uses.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"
#include "game/progress/GameStats.h"
#include "game/progress/PlayerStats.h"

#include <cstdint>
#include <vector>

class CStats : public CObject {
public:
    static constexpr const char* kFileName = "Stats.dat";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    CStats();
    ~CStats() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The one instance, created and loaded on first call; saved and destroyed at process exit.
    static CStats& GetInstance();
    // Saves and deletes the instance now (the next GetInstance loads again).
    static void SaveAtExit();
    // Deletes the instance without saving (tests and tools).
    static void DiscardInstance();
    // The folder of "Stats.dat" and "Levelsets.dat" ("." by default: the program's folder).
    static void SetFolder(const char* folder);
    static const CJString& GetFolder();
    static CJString MakePath(const char* fileName);

    // Reads "Stats.dat" (compressed or plain). A missing file gives a fresh profile unless "Stats.dat.bak" exists;
    // an unreadable one is moved aside and the backup is tried. A profile restored from the backup is written
    // back as "Stats.dat" at once, and the player is told. False when no saved profile could be read.
    bool Load();
    // Writes "Stats.dat" now; false (logged, the player told once, the profile kept) when it could not.
    bool Save();
    // A run that must leave the saved profile as it was (the headless run): saves then write nothing.
    static void SetReadOnly(bool readOnly);
    // The writing half of Save: the bytes Serialize made, written durably with the backup kept.
    bool SaveBytes(const std::vector<uint8_t>& bytes);
    // The file's bytes as Save writes them: compressed, or plain text when compressed is false.
    void Serialize(bool compressed, std::vector<uint8_t>& out);
    // Whether saves are compressed (false when the command line has "/NoCompression").
    static bool IsCompressionOn();
    static void SetCompressionOverride(int on); // -1 follows the command line
    // Reads one file into this object; false when it is not a readable "CStats" file (error tells why, and the
    // object is left with its defaults). Either way the profile then has a valid current player.
    bool ReadFile(const CJString& path, CJString& error);

    // Counts a start of the program (and one fewer start until the version check).
    void NoteProgramStart();
    // Counts one game update step, and one playfield step of a round in play (also as a several-mice step when
    // the game type admits two players or more).
    void NoteGameStep() { ++m_FramesRunning; }
    void NotePlayStep(bool severalMice);

    void RecordFinishedGame();
    void RecordLastGamePlayed();
    void ResetCurrentGame();
    CGameStats& GetCurrentGameStats() { return m_CurrentGame; }
    CSuspendedGameStats& GetWorkingSuspendedGame() { return m_WorkingSuspendedGame; }
    // The catalog's service directory, created when absent; its address is set from the setting "Catalog URL".
    CObject* GetURLDirectory();
    void StoreURLDirectory(const CObject& response);
    void CollectRatingTags(std::vector<CJString>& tags);

    int GetPlayerCount() const { return m_Players.GetCount(); }
    CPlayerStats* GetPlayer(int index) const { return m_Players.m_Data[index]; }
    CPlayerStats* GetCurrentPlayer() const;
    void SetCurrentPlayer(uint32_t index) { m_CurrentPlayer = index; }
    void AddPlayer(CPlayerStats* record);
    void RemovePlayer(int index);

    CPlayerStatsForRoundSet* FindCurrentRoundSetStats(const CJString& name);
    // A renamed round set keeps its progress: every player's record of it moves to the new name (not saved here).
    void RenameRoundSetRecords(const CJString& oldName, const CJString& newName);
    CPlayerStatsForRoundSet* GetCurrentRoundSetStats();
    CPlayerStatsForQuest* GetCurrentQuestStats();
    int GetSelectedRoundSetIndex();
    void SetSelectedRoundSetIndex(int index);
    int SelectDefaultRoundSet();

    // The suspended-game operations of the playfield. At every round start the working buffer becomes a copy of
    // the current game with the playfield's balls.
    void RefreshWorkingSuspendedGame(uint32_t balls);
    // Suspends the game in the selected round set, to resume at the given round, and saves.
    void SuspendGame(uint32_t resumeRound, uint32_t balls);
    // Makes the selected round set's suspended game current again, forgets it and saves; false when there is none.
    // The round to start and the balls to start with come back (the balls raised to the lives carried in the
    // selected quest when the set is one of its planets, which are then used up).
    bool ResumeSuspendedGame(uint32_t& round, uint32_t& balls);
    // The balls of a new game at the player's difficulty; on a planet of the selected quest the lives carried from
    // the last planet count too, and are used up.
    uint32_t TakeNewGameBalls(bool onQuestPlanet);
    // A planet's set was completed within the selected quest with these balls: more than a new game would get are
    // carried to the next planet.
    void CarryQuestLives(uint32_t balls);

    // The last save failed and waits for the next save point.
    bool IsSavePending() const { return m_SavePending; }

    CPropertyArray<CPlayerStats*> m_Players;
    uint32_t m_CurrentPlayer = 0;
    uint32_t m_ProgramLaunchesSinceVersionCheck = 3;
    CGameStats m_AllPlayersTotals;
    CGameStats m_AllPlayersBest;
    CGameStats m_CurrentGame;
    CJString m_SessionID;
    uint32_t m_ProgramLaunches = 0;
    uint32_t m_FramesRunning = 0;
    uint32_t m_FramesPlayed = 0;
    uint32_t m_FramesPlayedMouseMelee = 0;
    CObject* m_URLDirectory = nullptr;

private:
    // The rules that follow every read: no empty player entries, at least one player, a valid current player.
    void FixUpAfterLoad();

    CSuspendedGameStats m_WorkingSuspendedGame;
    bool m_SavePending = false;
    bool m_ToldAboutSaveFailure = false;
    // The unreadable file could not be moved aside; saving would overwrite it.
    bool m_SavesBlocked = false;
    // The last save runs as the game closes: a failure cannot be retried later.
    bool m_Closing = false;
};

inline CStats* GetStats() {
    return &CStats::GetInstance();
}

// The current player's data.
CJString GetCurrentPlayerName();
int GetSelectedQuestIndex();
void SetSelectedQuestIndex(int index);
int GetSelectedRoundSetIndex();
void SetSelectedRoundSetIndex(int index);
uint32_t GetCurrentPlayerDifficulty();
void SetCurrentPlayerDifficulty(uint32_t value);
uint32_t GetCurrentPlayerExperiencePoints();
// Adds a signed amount; the points never go below 0.
void AddExperiencePoints(int32_t delta);
uint32_t GetLastSelectedStartingRound();
void SetLastSelectedStartingRound(uint32_t round);
bool IsRoundCompletedInSelectedRoundSet(uint32_t round);
uint32_t MarkRoundCompletedInSelectedRoundSet(uint32_t round);
void MarkRoundCompletedInRoundSet(int roundSetIndex, uint32_t round);
uint32_t GetRoundsCompletedInRoundSet(int roundSetIndex);
bool WasRingFoundInSelectedRoundSet(uint32_t round, uint32_t ring, uint32_t checksum);
void SetRingFoundInSelectedRoundSet(uint32_t round, uint32_t ring, bool found, uint32_t checksum);
int CountRingsFoundInRound(uint32_t round);

// The localisable name of a difficulty level: "Kids", "Easy", "Medium" (also any unknown value), "Hard", "Insane".
const CJString& GetDifficultyName(uint32_t level);

// The win summaries of a quest and of the ring game, from the current player's records.
void MakeQuestWinStats(int questIndex, CWinStats& out);
void MakeRingMasterWinStats(CWinStats& out);
// Today's date as "December 14, 2026" (English month names whatever the locale).
CJString FormatCurrentDate();
// The wall-clock time in 100-nanosecond intervals since 1 January 1601 UTC.
int64_t GetCurrentFileTime();
