// Quests and their planets: the campaigns a player chooses, each an ordered list of planets standing for round
// sets, as data (CQuest, CPlanetInfo and the quest list), and the rules that unlock planets and levels and tell
// when a quest or its rings are complete, all read from the current player's records.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

inline constexpr const char* kMainQuestName = "Caromble Zenthari";
inline constexpr const char* kSecondEpisodeQuestName = "Episode 2";

class CPlanetInfo : public CObject {
public:
    CPlanetInfo();
    ~CPlanetInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Whether the current player has completed this planet's round set.
    bool IsCompleted() const;
    const CJString& GetDisplayName() const { return m_DisplayName[1]; }

    CJString m_DisplayName[2];
    CJString m_Description[2];
    int32_t m_RoundSet = 0;
    uint32_t m_UnlockAfterCompleting = 0;
    int32_t m_SmallPlanetImage = 0;
    int32_t m_MediumPlanetImage = 0;
    int32_t m_LargePlanetImage = 0;
    CPropertyArray<int32_t> m_Environments;
    uint32_t m_Difficulty = 5;
};

class CQuest : public CObject {
public:
    CQuest();
    ~CQuest() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The first planet playing that round set, or null.
    CPlanetInfo* FindPlanetForRoundSet(int roundSetIndex) const;
    int CountCompletedPlanets() const;
    // Every planet completed (a quest without planets is).
    bool IsCompleted() const;
    int GetPlanetCount() const { return m_Planets.GetCount(); }
    CPlanetInfo* GetPlanet(int index) const { return m_Planets.m_Data[index]; }
    const CJString& GetDisplayName() const { return m_DisplayName[1]; }

    // The planet-select rules for the planet at a position: unlocked by the number of completed planets; a locked
    // one may still be played when the player's last chosen game type allows it and the position is below the
    // quest's "Number Of Playable Locked Planets".
    bool IsPlanetUnlocked(int position) const;
    bool IsPlanetPlayable(int position) const;
    // The round set the planet-select screen starts from: the selected one, or the first planet's when the
    // selected set belongs to a locked planet of this quest.
    int GetRoundSetForPlanetSelect() const;
    // True the first time an unlocked planet other than the first is shown (its reveal is played once), and the
    // first time a completed planet is shown (its mark is animated once); the player's record remembers both.
    bool TakeFirstReveal(int position) const;
    bool TakeFirstCheckMark(int position) const;
    // Every planet's round set has a completed round and all five rings in each of its rounds.
    bool AreAllRingsFound() const;
    // Every round of every planet has all five rings (completion not needed).
    bool AreAllRoundsRinged() const;

    CJString m_DisplayName[2];
    CPropertyArray<CPlanetInfo*> m_Planets;
    int32_t m_QuestImage = 0;
    int32_t m_SortRank = 0;
    CJString m_Description[2];
    uint32_t m_QuestID = 0;
    uint32_t m_NumberOfPlayableLockedPlanets = 0;
};

struct CQuestFileExtension {
    static const char* GetFileExtensions() { return "Quest.txt"; }
};

// Registered as "Quests" in "Resources".
class CQuestArray : public CObjectArrayTemplate<CQuest, CQuestFileExtension> {
public:
    CQuestArray();
};

CQuestArray& GetQuestArray();
// The quest of the current player's "Quest Selected", loaded.
CQuest* GetSelectedQuest();
bool IsSelectedRoundSetInSelectedQuest();
// The quest indexes in the order of the quest-select screen: ascending "Sort Rank", then display name without
// regard to case.
std::vector<int> GetQuestsInDisplayOrder();
// Whether choosing the quest is allowed: the second episode waits until the main quest is completed.
bool CanChooseQuest(int questIndex);
// Whether round i of the selected round set may be started from the level-select menu.
bool CanStartRound(uint32_t round);
// The game type the player chose last allows locked levels and early planets.
bool LastGameTypeAllowsLocked();
// Whether the planet's round set has all its rings found (the planet-select screen's ring badge).
bool ShowsRingBadge(const CPlanetInfo* planet);
// Every round of every planet of the main quest and of the second episode has all five rings.
bool IsRingGameComplete();
// Every round of the selected round set has all five rings found by the current player; a first round whose
// "Note 1" begins with "No Rings" holds none and is skipped.
bool AreAllRingsFoundInSelectedRoundSet();
