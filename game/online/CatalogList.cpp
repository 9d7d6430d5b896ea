// The catalog list's tables, cell texts and line order.
#include "game/online/CatalogList.h"

#include "engine/files/Localization.h"
#include "game/online/Catalog.h"
#include "game/online/RatingData.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"

#include <cmath>

namespace {

const CCatalogColumn kColumns[] = {
    {14, "", 18, 2, true, true},         {11, "Name", 270, 0, false, false},  {13, "Played", 70, 2, true, true},
    {12, "Rating", 80, 0, false, true},  {1, "Author", 160, 0, false, false}, {2, "Gameplay", 80, 0, false, true},
    {3, "Visuals", 80, 0, false, true},  {4, "Date", 110, 0, false, true},    {5, "Downloads", 90, 2, true, true},
    {6, "Status", 120, 0, false, false}, {7, "Rings", 70, 2, true, true},     {8, "Times Rated", 100, 2, true, true},
    {9, "Levels", 80, 2, true, true},
};

CLocalizedString s_Spotlight("Spotlight");
CLocalizedString s_Downloading("Downloading");
CLocalizedString s_DownloadShort("DL");
CLocalizedString s_Installed("Installed");
CLocalizedString s_ZenthariLevels("Levels designed for Caromble Zenthari");
CLocalizedString s_EmberwastesLevels("Levels designed for Caromble Emberwastes");

// The game version of the sets made for Zenthari; every other version is an Emberwastes set.
constexpr uint32_t kZenthariVersion = 3;

int Sign(double value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

CJString Decimal(int64_t value) {
    CJString text;
    text.Format("%lld", static_cast<long long>(value));
    return text;
}

CJString WithThousands(uint32_t value) {
    const CJString digits = Decimal(value);
    CJString text;
    const int length = digits.GetLength();
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            text += ",";
        text += digits.Mid(i, 1);
    }
    return text;
}

// The grade cell: the player's own rating, or a featured line's "Spotlight", or the service's grade.
CJString GradeCell(const CCatalogLineFromServer& line, float shown, bool rated) {
    if (line.m_Featured < 1 || rated)
        return GetRatingImageName(shown);
    return CJString(s_Spotlight);
}

int CompareGrades(const CCatalogLineFromServer& a, float shownA, bool ratedA, const CCatalogLineFromServer& b,
                  float shownB, bool ratedB) {
    const int32_t keyA = ratedA ? 0 : a.m_Featured;
    const int32_t keyB = ratedB ? 0 : b.m_Featured;
    if (keyA != keyB)
        return keyA - keyB;
    return Sign(static_cast<double>(shownA) - shownB);
}

} // namespace

const CCatalogColumn* FindCatalogColumn(int32_t id) {
    for (const CCatalogColumn& column : kColumns)
        if (column.m_Id == id)
            return &column;
    return nullptr;
}

const std::vector<CCatalogSortChoice>& GetCatalogSortTable() {
    static const std::vector<CCatalogSortChoice> s_Table = {
        {268, "Overall Rating"},
        {11, "Name"},
        {1, "Author"},
        {258, "Gameplay Rating"},
        {259, "Visuals Rating"},
        {260, "Date Published (New to Old)"},
        {4, "Date Published (Old to New)"},
        {261, "Downloads"},
        {6, "Installed Status"},
        {269, "Percent Played (Most to Least)"},
        {13, "Percent Played (Least to Most)"},
        {263, "Rings Collected (Most to Least)"},
        {7, "Rings Collected (Least to Most)"},
        {264, "Times Rated"},
        {9, "Levels (Least to Most)"},
        {265, "Levels (Most to Least)"},
    };
    return s_Table;
}

int FindCatalogSortEntry(int32_t code) {
    const auto& table = GetCatalogSortTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].m_Code == code)
            return static_cast<int>(i);
    return -1;
}

std::vector<int32_t> MakeCatalogColumnIds(int32_t column1, int32_t column2) {
    std::vector<int32_t> ids = {14, 11, 13, 12};
    for (int32_t id : {column1, column2})
        if (id >= 1 && id <= 9)
            ids.push_back(id);
    return ids;
}

// The share of the set's rings (five a round) the player has found, 0 when none or the set has no rounds.
int32_t RingsPercent(const CCatalogLineFromServer& line) {
    if (line.m_RingsFound <= 0 || line.m_Rounds == 0)
        return 0;
    return static_cast<int32_t>(static_cast<int64_t>(line.m_RingsFound) * 100 /
                                (static_cast<int64_t>(line.m_Rounds) * 5));
}

int32_t LeadingNumber(const CJString& text) {
    int32_t value = 0;
    for (int i = 0; i < text.GetLength() && value < 100000000; ++i) {
        const unsigned c = text.GetAtUnchecked(i);
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<int32_t>(c - '0');
    }
    return value;
}

CJString MakeCatalogCellText(const CCatalogLineFromServer& line, int32_t id, float downloadFraction) {
    switch (id) {
    case 1:
        return line.m_Author;
    case 2:
        return GradeCell(line, line.m_ShownGameplay, line.m_RatedGameplay);
    case 3:
        return GradeCell(line, line.m_ShownVisuals, line.m_RatedVisuals);
    case 4:
        return line.m_Date;
    case 5:
        return line.m_Downloads == 0 ? CJString() : WithThousands(line.m_Downloads);
    case 6: {
        if (downloadFraction >= 0) {
            if (downloadFraction <= 0)
                return CJString(s_Downloading);
            CJString text(s_DownloadShort);
            text += " ";
            text += Decimal(std::lround(downloadFraction * 100));
            text += "%";
            return text;
        }
        return line.m_Installed ? CJString(s_Installed) : CJString();
    }
    case 7: {
        const int32_t percent = RingsPercent(line);
        if (percent == 0)
            return CJString();
        CJString text = Decimal(percent);
        text += "%";
        return text;
    }
    case 8:
        return Decimal(line.m_OverallRatings);
    case 9:
        return Decimal(line.m_Rounds);
    case 11: {
        CJString name(line.m_Name);
        name.TrimLeft();
        name.TrimRight();
        if (line.m_Prerelease)
            name += " (PRERELEASE)";
        return name;
    }
    case 12:
        return GradeCell(line, line.m_ShownOverall, line.m_RatedOverall);
    case 13: {
        if (line.m_PlayedPercent < 1)
            return CJString();
        CJString text = Decimal(line.m_PlayedPercent);
        text += "%";
        return text;
    }
    case 14:
        // The edition shows as the tool tip; the cell itself stays blank.
        return CJString(" ");
    default:
        return CJString(" ");
    }
}

ECatalogCellLook ChooseCatalogCellLook(const CCatalogLineFromServer& line, int32_t id) {
    switch (id) {
    case 2:
        return line.m_RatedGameplay ? ECatalogCellLook::kRatedFont : ECatalogCellLook::kListFont;
    case 3:
        return line.m_RatedVisuals ? ECatalogCellLook::kRatedFont : ECatalogCellLook::kListFont;
    case 12:
        return line.m_RatedOverall ? ECatalogCellLook::kRatedFont : ECatalogCellLook::kListFont;
    case 11:
        return line.m_Prerelease ? ECatalogCellLook::kPrereleaseFont : ECatalogCellLook::kListFont;
    case 14:
        return line.m_GameVersion == kZenthariVersion ? ECatalogCellLook::kZenthariIcon
                                                      : ECatalogCellLook::kEmberwastesIcon;
    default:
        return ECatalogCellLook::kListFont;
    }
}

CJString MakeCatalogCellToolTip(const CCatalogLineFromServer& line, int32_t id) {
    if (id != 14)
        return CJString();
    return CJString(line.m_GameVersion == kZenthariVersion ? s_ZenthariLevels : s_EmberwastesLevels);
}

int CompareCatalogLines(int32_t id, const CCatalogLineFromServer& a, const CCatalogLineFromServer& b) {
    int result = 0;
    switch (id) {
    case 1:
        result = a.m_Author.CompareNoCase(b.m_Author);
        break;
    case 2:
        result = CompareGrades(a, a.m_ShownGameplay, a.m_RatedGameplay, b, b.m_ShownGameplay, b.m_RatedGameplay);
        break;
    case 3:
        result = CompareGrades(a, a.m_ShownVisuals, a.m_RatedVisuals, b, b.m_ShownVisuals, b.m_RatedVisuals);
        break;
    case 4:
        result = a.m_Date.CompareNoCase(b.m_Date);
        break;
    case 5:
        result = Sign(static_cast<double>(a.m_Downloads) - b.m_Downloads);
        break;
    case 8:
        result = Sign(static_cast<double>(a.m_OverallRatings) - b.m_OverallRatings);
        break;
    case 9:
        result = Sign(static_cast<double>(a.m_Rounds) - b.m_Rounds);
        break;
    case 11:
        return a.m_Name.CompareNoCase(b.m_Name);
    case 12:
        result = CompareGrades(a, a.m_ShownOverall, a.m_RatedOverall, b, b.m_ShownOverall, b.m_RatedOverall);
        break;
    case 14:
        result = Sign(static_cast<double>(a.m_GameVersion) - b.m_GameVersion);
        break;
    // The two percentage columns order by their numbers (a blank cell counts as none), as the cells read.
    case 7:
        result = Sign(static_cast<double>(RingsPercent(a)) - RingsPercent(b));
        break;
    case 13:
        result = Sign(static_cast<double>(std::max(a.m_PlayedPercent, 0)) - std::max(b.m_PlayedPercent, 0));
        break;
    default: {
        const CJString cellA = MakeCatalogCellText(a, id, a.m_RunningDownload != nullptr ? 0.0f : -1.0f);
        const CJString cellB = MakeCatalogCellText(b, id, b.m_RunningDownload != nullptr ? 0.0f : -1.0f);
        const CCatalogColumn* column = FindCatalogColumn(id);
        if (column != nullptr && column->m_Numeric)
            result = LeadingNumber(cellA) - LeadingNumber(cellB);
        else
            result = cellA.CompareNoCase(cellB);
        break;
    }
    }
    return result != 0 ? result : a.m_Name.CompareNoCase(b.m_Name);
}
