// One player's saved data (CPlayerStats) and its progress records: one per round set touched
// (CPlayerStatsForRoundSet: completed rounds, rings found, career totals, suspended game) and one per quest
// (CPlayerStatsForQuest: lives carried between planets). They live inside CStats and are saved with it.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"
#include "game/progress/GameStats.h"

#include <cstdint>

class CPlayerStatsForRoundSet : public CObject {
public:
    static constexpr int kRingsPerRound = 5;

    CPlayerStatsForRoundSet();
    ~CPlayerStatsForRoundSet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool IsRoundCompleted(uint32_t round) const { return round < m_NumberOfRoundsCompleted; }
    // Raises the count of completed rounds to round + 1 (never lowers it); answers round + 1.
    uint32_t MarkRoundCompleted(uint32_t round);
    // Whether the round may be started: the first, one after a completed round, or any of a set whose rounds are
    // all open (the maker's own new set).
    bool IsRoundOpen(uint32_t round) const {
        return round == 0 || m_AllRoundsOpen || IsRoundCompleted(round - 1);
    }
    // Profiles written before "All Rounds Open" opened a new set's rounds by this count of completed rounds, which no
    // play can reach: read as every round open and none known completed.
    static constexpr uint32_t kOldAllRoundsOpenCount = 1000;
    void ReadOldAllRoundsOpenCount();

    // Ring r (1 to 5) of a round, recorded under the round's content checksum; a checksum of 0 skips the test.
    bool WasRingFound(uint32_t round, uint32_t ring, uint32_t checksum) const;
    // A changed checksum forgets the rings found in the round's earlier version first.
    void SetRingFound(uint32_t round, uint32_t ring, bool found, uint32_t checksum);
    int CountRingsFoundInRound(uint32_t round) const;
    bool AllRingsFoundInRound(uint32_t round) const { return CountRingsFoundInRound(round) == kRingsPerRound; }
    int CountRingsFound() const;
    // The player's rating of this round set, created with its defaults on first use (null when the rating class
    // is not part of the program).
    CObject* GetRatingData();

    CJString m_RoundSetName;
    uint32_t m_LastSelectedStartingRound = 0;
    CSuspendedGameStats* m_SuspendedGame = nullptr;
    CGameStats m_CareerTotals;
    CGameStats m_CareerBest;
    CGameStats m_LastGamePlayed;
    uint32_t m_NumberOfRoundsCompleted = 0;
    // Every round may be started, whatever is completed: the maker's own set, open from its making on. Completion
    // (the counts, percentages and ticks shown, what the catalog is sent) is only ever m_NumberOfRoundsCompleted.
    bool m_AllRoundsOpen = false;
    CPropertyArray<uint32_t> m_WhichRingsFoundEachRound;
    CPropertyArray<uint32_t> m_CRCForRingFoundEachRound;
    CObject* m_RatingData = nullptr;
    bool m_HasBeenCheckMarked = false;
    bool m_HasBeenRevealed = false;
    uint32_t m_ConsecutiveNonEasyLevelsBeat = 0;
    uint32_t m_ConsecutiveInsaneLevelsBeat = 0;

private:
    // Grows both per-round arrays with zero entries until they have one for the round.
    void EnsureRoundEntry(uint32_t round);
};

class CPlayerStatsForQuest : public CObject {
public:
    CPlayerStatsForQuest();
    ~CPlayerStatsForQuest() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_QuestName;
    uint32_t m_NumLivesLeft = 0;
};

class CPlayerStats : public CObject {
public:
    CPlayerStats();
    ~CPlayerStats() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Drops empty entries a damaged file may leave and sorts the round-set records by name.
    void AfterLoad(CUntypedCObjectPointer* owner) override;

    // The record of the round set with that index in the round-set list (-1: the selected one), created when
    // missing. Null only when the round-set list is empty.
    CPlayerStatsForRoundSet* GetStatsForRoundSet(int roundSetIndex);
    // The record keyed by the name (compared without regard to case; any folder part is ignored), or null.
    CPlayerStatsForRoundSet* FindStatsForRoundSet(const CJString& name);
    // The record keyed by the name, created when missing.
    CPlayerStatsForRoundSet* GetStatsForRoundSetNamed(const CJString& name);
    // The record of a renamed round set moves to the new name (folder parts ignored), so the set keeps its
    // progress. A record already under the new name belonged to a set that is gone and is dropped; a name that
    // changes only in letter case keeps the one record.
    void RenameRoundSetRecord(const CJString& oldName, const CJString& newName);
    int GetRoundSetStatsCount() const { return m_StatsForRoundSets.GetCount(); }
    CPlayerStatsForRoundSet* GetRoundSetStatsAt(int index) const { return m_StatsForRoundSets.m_Data[index]; }
    // The record of a quest by name, created when missing.
    CPlayerStatsForQuest* GetStatsForQuestNamed(const CJString& name);
    int GetQuestStatsCount() const { return m_StatsForQuests.GetCount(); }
    CPlayerStatsForQuest* GetQuestStatsAt(int index) const { return m_StatsForQuests.m_Data[index]; }
    // The player's catalog filter, created on first use (null when the catalog class is not part of the program).
    CObject* GetCatalogFilter();
    void SortRoundSetStats();

    CJString m_Name;
    int32_t m_ShipArt = 0;
    int32_t m_BallArt = 0;
    uint32_t m_Difficulty = 2;
    CPropertyArray<CPlayerStatsForRoundSet*> m_StatsForRoundSets;
    CPropertyArray<CPlayerStatsForQuest*> m_StatsForQuests;
    int32_t m_QuestSelected = 0;
    int32_t m_SelectedRoundSet = 0;
    bool m_ARoundSetHasBeenSelected = false;
    uint32_t m_ExperiencePoints = 0;
    int32_t m_LastSelectedGameType = 0;
    CObject* m_CatalogFilter = nullptr;
    CWinStats m_StandardQuestWinStats;
    CWinStats m_Episode2QuestWinStats;
    CWinStats m_RingMasterWinStats;
    bool m_HasSeenSuggestOtherModes = false;
};

// Whether the round-set list's item is one of the player's own sets (found in the writable "Rounds" folder): only
// these can be renamed or deleted.
bool IsUserRoundSetItem(const CJString& itemName);
// The writable "Rounds" folder with a trailing "/".
CJString GetUserRoundSetFolder();
// The key of a round set or quest in the records: its list item name without any folder part.
CJString MakeProgressKey(const CJString& itemName);
// Whether the record's round set is in the list and all its rounds (as the summary cache counts them) are
// completed.
bool HasCompletedRoundSet(const CPlayerStatsForRoundSet* record);
