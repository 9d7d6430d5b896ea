// The player's catalog filter (saved in the profile as "CatalogFilter"): the search text with its "Author:",
// "Like:" and "Name:" prefixes, the tag, the game-version, date, played and rating choices, the two extra columns
// and the sort choice; the choice tables; and the filtering that turns the catalog into the list's rows.
#pragma once

#include "engine/object/Object.h"

#include <cstdint>
#include <ctime>
#include <vector>

class CCatalog;
class CCatalogLineFromServer;
class CPlayerStatsForRoundSet;

// One entry of a choice table.
struct CCatalogChoice {
    int32_t m_Code;
    const char* m_Name;
};

class CCatalogFilter : public CObject {
public:
    CCatalogFilter();
    ~CCatalogFilter() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void SetSearchAuthor(const CJString& author);
    void SetSearchLike(const CJString& name);
    void SetTag(const CJString& tag);
    void SetPendingSelection(const CJString& name) { m_PendingSelection = name; }

    CJString m_PendingSelection;
    CJString m_SearchText;
    int32_t m_GameVersion = 0;
    int32_t m_DateRange = 0;
    int32_t m_PlayedLimit = 0;
    int32_t m_RatingLimit = 0;
    int32_t m_Column1 = 0;
    int32_t m_Column2 = 0;
    int32_t m_SortBy = 0;
    CJString m_Tag;
    bool m_Changed = false;
    bool m_ColumnsChanged = false;
};

// The choice tables, in their order.
const std::vector<CCatalogChoice>& GetGameVersionChoices();
const std::vector<CCatalogChoice>& GetDateRangeChoices();
const std::vector<CCatalogChoice>& GetRatingChoices();
const std::vector<CCatalogChoice>& GetPlayedChoices();
const std::vector<CCatalogChoice>& GetColumnChoices();

// The current player's filter (made with its defaults when the player has none).
CCatalogFilter& GetCurrentCatalogFilter();

// "%Y-%m-%d" of the day the date range reaches back to from now, in universal time; empty for "All Dates".
CJString MakeDateCutOff(int32_t dateRange, std::time_t now);

// The player's progress in a set of that many rounds, the one figure the list, its "Played" filter, the details
// pane and the rating's percent complete show: 0 without a record; 100 once every round is completed; otherwise the
// rounded percentage (as the details pane rounds), at most 99 and at least 1 once the player completed a round or
// scored in the set. A set of unknown round count (0) is never finished: 1 once played.
int32_t GetPlayedPercent(const CPlayerStatsForRoundSet* record, uint32_t rounds);
// The share of the set's rings (five a round, GetLevelSetRoundCount rounds) the player has found, from the line's
// rings found; 0 when none or the round count is unknown. The list's cell and the details pane show it alike.
int32_t GetRingsPercent(const CCatalogLineFromServer& line);

// The run-time fields of a line for the current player: all tags, shown ratings, played percent, rings found.
void UpdateLineForPlayer(CCatalogLineFromServer& line);

// The catalog indexes the filter lets through, in catalog order, and the sum of their round counts
// (GetLevelSetRoundCount).
void FilterCatalog(const CCatalog& catalog, const CCatalogFilter& filter, std::time_t now, std::vector<int>& rows,
                   uint32_t& levelSum);
