// The catalog filter's class, its choice tables and the filtering of the catalog into the list's rows.
#include "game/online/CatalogFilter.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogWindow.h"
#include "game/online/RatingData.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"

#include <algorithm>

namespace {

// last is the highest index of the choice's table, for example 7 for the eight date ranges.
// FilterCatalog clamps the stored values to the same bounds.
void AddChoice(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, int32_t last) {
    info->AddProperty(new CIntProperty(name, offset, size, ignored, kPropertyNormal, 0, nullptr, 0, last));
}

void RegisterCatalogFilter() {
    using C = CCatalogFilter;
    CClassInfo* info = C::SGetClassInfo();
    AddChoice(info, "Game Version", PROPERTY_MEMBER(C, m_GameVersion), 2);
    AddChoice(info, "Date Range", PROPERTY_MEMBER(C, m_DateRange), 7);
    AddChoice(info, "Rating Limit", PROPERTY_MEMBER(C, m_RatingLimit), 3);
    AddChoice(info, "Played Limit", PROPERTY_MEMBER(C, m_PlayedLimit), 3);
    AddChoice(info, "ConfigurableColumn1", PROPERTY_MEMBER(C, m_Column1), 9);
    AddChoice(info, "ConfigurableColumn2", PROPERTY_MEMBER(C, m_Column2), 9);
    AddChoice(info, "SortBy", PROPERTY_MEMBER(C, m_SortBy), 15);
}

bool StartsWithNoCase(const CJString& text, const char* prefix, int length) {
    // The caller passes the prefix's length. Text shorter than the prefix never matches.
    return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

// Only the text is lowered, so the pattern must already be lower-case; FilterCatalog lowers the
// search text and the tag once before its loop.
bool ContainsNoCase(const CJString& text, const CJString& lowerPattern) {
    CJString lower(text);
    lower.MakeLower();
    return lower.Find(lowerPattern) >= 0;
}

// Choices stored by hand in a profile are kept inside their tables.
int32_t Clamp(int32_t value, int32_t last) {
    // For example, a stored date range of 12 is read as 7, and -3 is read as 0.
    return std::clamp<int32_t>(value, 0, last);
}

} // namespace

IMPLEMENT_CLASS_INFO(CCatalogFilter, CObject::SGetClassInfo(), 1.0f, false, RegisterCatalogFilter);

CCatalogFilter::CCatalogFilter() {
    ConstructPropertyMembers(SGetClassInfo());
}

CCatalogFilter::~CCatalogFilter() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CCatalogFilter::SetSearchAuthor(const CJString& author) {
    m_SearchText = "Author:";
    m_SearchText += author;
    // The tag is cleared here, and SetTag clears the search text, so an author search and a tag
    // never narrow the list together.
    m_Tag.Empty();
    m_Changed = true;
}

void CCatalogFilter::SetSearchLike(const CJString& name) {
    m_SearchText = "Like:";
    m_SearchText += name;
    m_Tag.Empty();
    m_Changed = true;
}

void CCatalogFilter::SetTag(const CJString& tag) {
    m_Tag = tag;
    m_SearchText.Empty();
    m_Changed = true;
}

const std::vector<CCatalogChoice>& GetGameVersionChoices() {
    // Each table's values are the indices FilterCatalog tests, so a row's value must equal its
    // position.
    static const std::vector<CCatalogChoice> s_Table = {
        {0, "All Games"}, {1, "Emberwastes Only"}, {2, "Zenthari Only"}};
    return s_Table;
}

const std::vector<CCatalogChoice>& GetDateRangeChoices() {
    static const std::vector<CCatalogChoice> s_Table = {{0, "All Dates"}, {1, "3 Days"},  {2, "7 Days"},
                                                        {3, "2 Weeks"},   {4, "1 Month"}, {5, "3 Months"},
                                                        {6, "6 Months"},  {7, "1 Year"}};
    return s_Table;
}

const std::vector<CCatalogChoice>& GetRatingChoices() {
    static const std::vector<CCatalogChoice> s_Table = {
        {0, "All Ratings"}, {1, "C Or Higher"}, {2, "B Or Higher"}, {3, "A Or Higher"}};
    return s_Table;
}

const std::vector<CCatalogChoice>& GetPlayedChoices() {
    static const std::vector<CCatalogChoice> s_Table = {
        {0, "Any Played Status"}, {1, "Never Played"}, {2, "Partially Completed"}, {3, "Finished Playing"}};
    return s_Table;
}

const std::vector<CCatalogChoice>& GetColumnChoices() {
    static const std::vector<CCatalogChoice> s_Table = {
        {0, "Blank"},     {1, "Author"},           {2, "Gameplay Rating"}, {3, "Visuals Rating"}, {4, "Date Published"},
        {5, "Downloads"}, {6, "Installed Status"}, {7, "Rings Collected"}, {8, "Times Rated"},    {9, "Levels"}};
    return s_Table;
}

CCatalogFilter& GetCurrentCatalogFilter() {
    CObject* filter = GetStats()->GetCurrentPlayer()->GetCatalogFilter();
    if (filter != nullptr && filter->IsKindOf(CCatalogFilter::SGetClassInfo()))
        return *static_cast<CCatalogFilter*>(filter);
    // A profile without the class (or with another one there): one filter for the process.
    static CCatalogFilter* s_Fallback = nullptr;
    if (s_Fallback == nullptr) {
        s_Fallback = new CCatalogFilter();
        s_Fallback->SetDefaults();
    }
    return *s_Fallback;
}

CJString MakeDateCutOff(int32_t dateRange, std::time_t now) {
    static const int kDays[] = {0, 3, 7, 14, 31, 92, 183, 365};
    const int32_t range = Clamp(dateRange, 7);
    if (range == 0)
        return CJString();
    // The day counts match the date-range table, for example range 2 steps back 7 × 86,400 =
    // 604,800 seconds. Range 0 gives the empty string, which turns the date test off.
    const std::time_t then = now - static_cast<std::time_t>(kDays[range]) * 24 * 60 * 60;
    std::tm parts{};
    gmtime_r(&then, &parts);
    char text[16];
    // The cut-off is a UTC day as YYYY-MM-DD, 10 characters that fit in the buffer. FilterCatalog
    // compares a line's Date with it as text, which orders correctly only for that layout.
    std::strftime(text, sizeof(text), "%Y-%m-%d", &parts);
    return CJString(text);
}

int32_t GetPlayedPercent(const CPlayerStatsForRoundSet* record, uint32_t rounds) {
    if (record == nullptr)
        return 0;
    const uint32_t done = record->m_NumberOfRoundsCompleted;
    const bool played = done > 0 || record->m_CareerTotals.m_PointsScored > 0;
    if (rounds == 0) {
        // A set whose round count nobody knows (a line without one for a set not installed here, or an installed
        // set that cannot be read) is never finished: played at all, it counts as partly played.
        return played ? 1 : 0;
    }
    // Only a finished set reaches 100, because the ratio is capped at 99. A set with points scored
    // but no round completed is raised to 1, so it counts as partly played.
    if (done >= rounds)
        return 100;
    const int32_t percent = std::min(DownloadPercent(static_cast<float>(done) / static_cast<float>(rounds)), 99);
    return played ? std::max(percent, 1) : percent;
}

int32_t GetRingsPercent(const CCatalogLineFromServer& line) {
    const uint32_t rounds = GetLevelSetRoundCount(line);
    if (line.m_RingsFound <= 0 || rounds == 0)
        return 0;
    // The denominator is every ring of every round; the result is not capped here.
    return DownloadPercent(static_cast<float>(line.m_RingsFound) /
                           (static_cast<float>(rounds) * CPlayerStatsForRoundSet::kRingsPerRound));
}

void UpdateLineForPlayer(CCatalogLineFromServer& line) {
    // Every per-player field is reset first, so a line never keeps the previous player's values. A
    // set with no record keeps these defaults.
    line.m_AllTags = line.m_Tags;
    line.m_ShownOverall = line.m_OverallRating;
    line.m_ShownGameplay = line.m_FunRating;
    line.m_ShownVisuals = line.m_GraphicsRating;
    line.m_RatedOverall = line.m_RatedGameplay = line.m_RatedVisuals = false;
    line.m_PlayedPercent = 0;
    line.m_RingsFound = 0;
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentPlayer()->FindStatsForRoundSet(line.m_Name);
    if (record == nullptr)
        return;
    line.m_RingsFound = record->CountRingsFound();
    line.m_PlayedPercent = GetPlayedPercent(record, GetLevelSetRoundCount(line));
    const auto* rating = dynamic_cast<const CRatingData*>(record->m_RatingData);
    if (rating == nullptr)
        return;
    if (rating->m_Tags.IsNotEmpty()) {
        line.m_AllTags += ";";
        line.m_AllTags += rating->m_Tags;
    }
    // The player's own grade is the one shown and sorted on its scale.
    const int32_t values[3] = {rating->m_OverallRating, rating->m_FunRating, rating->m_GraphicsRating};
    bool* rated[3] = {&line.m_RatedOverall, &line.m_RatedGameplay, &line.m_RatedVisuals};
    float* shown[3] = {&line.m_ShownOverall, &line.m_ShownGameplay, &line.m_ShownVisuals};
    for (int i = 0; i < 3; ++i) {
        // A value of 0 means the player did not give that grade, so the service's average stays
        // shown.
        if (values[i] == 0)
            continue;
        *rated[i] = true;
        *shown[i] = static_cast<float>(values[i]);
    }
}

void FilterCatalog(const CCatalog& catalog, const CCatalogFilter& filter, std::time_t now, std::vector<int>& rows,
                   uint32_t& levelSum) {
    // The rows are indices into the catalog, and levelSum adds up the kept rows' round counts.
    // UpdateLineForPlayer runs on every line, including those filtered out.
    rows.clear();
    levelSum = 0;
    const CJString cutOff = MakeDateCutOff(filter.m_DateRange, now);
    enum { kAll, kAuthors, kRelated, kNames } mode = kAll;
    CJString search = filter.m_SearchText;
    std::vector<uint32_t> wanted;
    // The prefixes are matched without regard to case. Text with none of them is searched for in
    // the name, the author and the description.
    if (StartsWithNoCase(search, "Author:", 7)) {
        search = search.Mid(7);
        mode = kAuthors;
    } else if (StartsWithNoCase(search, "Like:", 5)) {
        search = search.Mid(5);
        mode = kRelated;
        if (const CCatalogLineFromServer* like = catalog.FindLevelSetByName(search)) {
            std::vector<CJString> ids;
            // The also_like IDs are parsed with strtoul, so a piece that is not a number becomes
            // 0.
            SplitString(like->m_AlsoLike, ';', ids, kMaxTagsPerLine);
            for (const CJString& id : ids)
                wanted.push_back(static_cast<uint32_t>(std::strtoul(id.GetText(), nullptr, 10)));
        }
    } else if (StartsWithNoCase(search, "Name:", 5)) {
        search = search.Mid(5);
        mode = kNames;
    }
    search.TrimLeft();
    search.TrimRight();
    search.MakeLower();
    CJString tag = filter.m_Tag;
    tag.MakeLower();
    static const float kRatingFloor[] = {0.0f, 6.5f, 9.5f, 12.5f};
    for (int i = 0; i < catalog.GetCount(); ++i) {
        CCatalogLineFromServer& line = *catalog.GetAt(i);
        UpdateLineForPlayer(line);
        // An empty search lets every line through, except in "Like:" mode, whose match depends on
        // the listed IDs.
        if (search.IsNotEmpty() || mode == kRelated) {
            bool match = false;
            switch (mode) {
            case kNames:
                match = ContainsNoCase(line.m_Name, search);
                break;
            case kAuthors:
                match = ContainsNoCase(line.m_Author, search);
                break;
            case kRelated:
                // "Like:" with nothing after it lists every line.
                match = search.IsEmpty() || std::find(wanted.begin(), wanted.end(), line.m_ID) != wanted.end();
                break;
            case kAll:
                match = ContainsNoCase(line.m_Name, search) || ContainsNoCase(line.m_Author, search) ||
                        ContainsNoCase(line.m_Description, search);
                break;
            }
            if (!match)
                continue;
        }
        // "Like:" rows ignore the tag, date, version, played and rating limits.
        if (mode != kRelated) {
            if (tag.IsNotEmpty() && !ContainsNoCase(line.m_AllTags, tag))
                continue;
            if (cutOff.IsNotEmpty() && line.m_Date.Compare(cutOff) < 0)
                continue;
            const int32_t version = Clamp(filter.m_GameVersion, 2);
            // Choice 1 keeps lines with GameVersion 2, and choice 2 keeps lines with GameVersion
            // 3.
            if ((version == 1 && line.m_GameVersion != 2) || (version == 2 && line.m_GameVersion != 3))
                continue;
            const int32_t played = Clamp(filter.m_PlayedLimit, 3);
            // Choice 1 keeps 0 percent, choice 2 keeps 1 through 99, and choice 3 keeps 100.
            if ((played == 1 && line.m_PlayedPercent >= 1) ||
                (played == 2 && (line.m_PlayedPercent == 0 || line.m_PlayedPercent == 100)) ||
                (played == 3 && line.m_PlayedPercent < 100))
                continue;
            // The floor is tested against the shown overall grade, which is the player's own when
            // they gave one; for example, "B Or Higher" needs at least 9.5.
            if (line.m_ShownOverall < kRatingFloor[Clamp(filter.m_RatingLimit, 3)])
                continue;
        }
        rows.push_back(i);
        levelSum += GetLevelSetRoundCount(line);
    }
}
