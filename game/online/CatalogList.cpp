// The catalog list's tables, cell texts and line order.
#include "game/online/CatalogList.h"

#include "engine/files/Localization.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/online/RatingData.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Each entry reads: column id, header title, width, justification, whether its cells are numbers,
// and whether its first sort direction is descending.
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

// Callers subtract as double so that the difference of two large or unsigned counts cannot wrap;
// Sign folds it to -1, 0 or 1.
int Sign(double value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Widens to long long so that "%lld" matches the argument on every platform.
CJString Decimal(int64_t value) {
    CJString text;
    text.Format("%lld", static_cast<long long>(value));
    return text;
}

CJString WithThousands(uint32_t value) {
    const CJString digits = Decimal(value);
    CJString text;
    const int length = digits.GetLength();
    // A comma goes before each digit whose count of remaining digits is a multiple of three; for
    // 1234567 (length 7) that is before index 1 and index 4, giving "1,234,567".
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            text += ",";
        text += digits.Mid(i, 1);
    }
    return text;
}

// The grade cell: the player's own rating, or a featured line's "Spotlight", or the service's grade.
CJString GradeCell(const CCatalogLineFromServer& line, float shown, bool rated) {
    // A featured line shows "Spotlight" only while the player has not rated that grade; m_Featured
    // below 1, or the player's own rating, shows the rating image instead.
    if (line.m_Featured < 1 || rated)
        return GetRatingImageName(shown);
    return CJString(s_Spotlight);
}

int CompareGrades(const CCatalogLineFromServer& a, float shownA, bool ratedA, const CCatalogLineFromServer& b,
                  float shownB, bool ratedB) {
    // A rated grade sorts as unfeatured (key 0), so the featured value orders lines first and the
    // shown grade only breaks its ties.
    const int32_t keyA = ratedA ? 0 : a.m_Featured;
    const int32_t keyB = ratedB ? 0 : b.m_Featured;
    if (keyA != keyB)
        return keyA - keyB;
    return Sign(static_cast<double>(shownA) - shownB);
}

} // namespace

// Linear search over the thirteen columns; ids 0, 10 and any id not in the table give null.
const CCatalogColumn* FindCatalogColumn(int32_t id) {
    for (const CCatalogColumn& column : kColumns)
        if (column.m_Id == id)
            return &column;
    return nullptr;
}

// Descending codes are the column id plus kSortDescending: 260 is Date (4) + 256, 268 is Rating
// (12) + 256.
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

// The result indexes GetCatalogSortTable(), so it is the entry's place in the pop-up.
int FindCatalogSortEntry(int32_t code) {
    const auto& table = GetCatalogSortTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].m_Code == code)
            return static_cast<int>(i);
    return -1;
}

std::vector<int32_t> MakeCatalogColumnIds(int32_t column1, int32_t column2) {
    std::vector<int32_t> ids = {14, 11, 13, 12};
    // Only ids 1 to 9 are added, so 0 or any out-of-range choice leaves the column out; (5, 0)
    // gives {14, 11, 13, 12, 5}.
    for (int32_t id : {column1, column2})
        if (id >= 1 && id <= 9)
            ids.push_back(id);
    return ids;
}

int32_t LeadingNumber(const CJString& text) {
    int32_t value = 0;
    // Stops at the first non-digit, or once the value reaches 100000000, so at most one more digit
    // is added and the result stays below 2^31; "42%" gives 42, "" gives 0.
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
        // Zero downloads leave the cell blank rather than showing "0".
        return line.m_Downloads == 0 ? CJString() : WithThousands(line.m_Downloads);
    case 6: {
        // A fraction of exactly 0 reads "Downloading"; 0.42 reads as the short download text, a
        // space and "42%" through lround; a negative fraction falls through to the installed
        // state.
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
        // Blank at 0 percent, so a set with no rings found shows nothing.
        const int32_t percent = GetRingsPercent(line);
        if (percent == 0)
            return CJString();
        CJString text = Decimal(percent);
        text += "%";
        return text;
    }
    case 8:
        return Decimal(line.m_OverallRatings);
    case 9:
        return Decimal(GetLevelSetRoundCount(line));
    case 11: {
        // The name is trimmed for display only; sorting compares the untrimmed m_Name.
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
        // Zero or negative percentages, including 0 for no record, show as a blank cell.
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

// Only the three grade columns, the name and the edition column change their look; every other id
// uses the list font.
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
        // Only game version kZenthariVersion gets the Zenthari icon; any other value, including 0,
        // gets the Emberwastes one.
        return line.m_GameVersion == kZenthariVersion ? ECatalogCellLook::kZenthariIcon
                                                      : ECatalogCellLook::kEmberwastesIcon;
    default:
        return ECatalogCellLook::kListFont;
    }
}

// Only column 14 has a tool tip; the text names the game the set was made for, matching the icon
// ChooseCatalogCellLook picks.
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
        result = Sign(static_cast<double>(GetLevelSetRoundCount(a)) - GetLevelSetRoundCount(b));
        break;
    case 11:
        // Returns at once since the tie-break below would be the same comparison.
        return a.m_Name.CompareNoCase(b.m_Name);
    case 12:
        result = CompareGrades(a, a.m_ShownOverall, a.m_RatedOverall, b, b.m_ShownOverall, b.m_RatedOverall);
        break;
    case 14:
        result = Sign(static_cast<double>(a.m_GameVersion) - b.m_GameVersion);
        break;
    // The two percentage columns order by their numbers (a blank cell counts as none), as the cells read.
    case 7:
        result = Sign(static_cast<double>(GetRingsPercent(a)) - GetRingsPercent(b));
        break;
    case 13:
        result = Sign(static_cast<double>(std::max(a.m_PlayedPercent, 0)) - std::max(b.m_PlayedPercent, 0));
        break;
    default: {
        // A running download is passed as fraction 0 so that the status cell reads "Downloading"
        // regardless of progress, keeping the order stable while a download advances; without one
        // it reads "Installed" or blank.
        const CJString cellA = MakeCatalogCellText(a, id, a.m_RunningDownload != nullptr ? 0.0f : -1.0f);
        const CJString cellB = MakeCatalogCellText(b, id, b.m_RunningDownload != nullptr ? 0.0f : -1.0f);
        const CCatalogColumn* column = FindCatalogColumn(id);
        // Numeric columns compare by their leading digits, so "9%" sorts before "10%" rather than
        // after it as text would.
        if (column != nullptr && column->m_Numeric)
            result = LeadingNumber(cellA) - LeadingNumber(cellB);
        else
            result = cellA.CompareNoCase(cellB);
        break;
    }
    }
    // Every column ties by name without case, so two lines compare equal only when their names do.
    return result != 0 ? result : a.m_Name.CompareNoCase(b.m_Name);
}

namespace {

// The first sixteen bytes of a text as a number that orders as the bytes do (a shorter text padded with zeros,
// which no text holds).
using SHead = unsigned __int128;

// A line's place in a sort: the number its column compares by, or the column's text; the name that decides ties.
// Texts are kept folded to lower case, as the comparison without case folds them, in one buffer of the sort's
// texts; each with its head.
struct SNumberKey {
    int64_t m_Number;
    SHead m_NameHead;
    uint32_t m_Name, m_NameLength;
    int m_Position;
};
struct STextKey {
    SHead m_TextHead;
    SHead m_NameHead;
    uint32_t m_Text, m_TextLength, m_Name, m_NameLength;
    int m_Position;
};

// Appends the text folded to the buffer; its offset, length and head go to the key's fields.
void AddFolded(std::string& buffer, const CJString& text, uint32_t& offset, uint32_t& length, SHead& head) {
    const char* chars = text.GetText();
    const size_t size = std::strlen(chars);
    // Offsets rather than pointers are stored because later appends may reallocate the buffer.
    offset = static_cast<uint32_t>(buffer.size());
    length = static_cast<uint32_t>(size);
    head = 0;
    buffer.resize(buffer.size() + size);
    char* out = buffer.data() + offset;
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(chars[i]);
        const auto folded = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        out[i] = static_cast<char>(folded);
        // The first sixteen folded bytes are packed high byte first: byte 0 fills bits 120 to 127,
        // byte 1 bits 112 to 119, so comparing heads as unsigned numbers orders as comparing the
        // bytes.
        if (i < 16)
            head |= static_cast<SHead>(folded) << (8 * (15 - i));
    }
}

int CompareFolded(const char* buffer, SHead headA, uint32_t a, uint32_t lengthA, SHead headB, uint32_t b,
                  uint32_t lengthB) {
    // Different heads settle the order without touching the buffer, which is the common case.
    if (headA != headB)
        return headA < headB ? -1 : 1;
    // Only when both texts run past sixteen bytes is the rest compared; string_view compares char
    // as unsigned bytes, matching the head.
    if (lengthA > 16 && lengthB > 16) {
        const std::string_view x(buffer + a + 16, lengthA - 16), y(buffer + b + 16, lengthB - 16);
        const int result = x.compare(y);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    // With equal heads and one text of at most sixteen bytes, the shorter is a prefix of the
    // longer and sorts first; equal lengths mean equal texts.
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

// A float as a number that orders as the float does; both zeros are one, and so is not-a-number (which no sane
// grade is).
int64_t OrderedFloat(float value) {
    // Zeros and NaN map to 0 before the bit trick, which would otherwise give -0.0 its own place
    // below +0.0.
    if (std::isnan(value) || value == 0.0f)
        return 0;
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    // Positive floats order as their bit patterns; a negative one becomes its negated magnitude
    // bits, so 1.0f gives 1065353216 and -1.0f gives -1065353216.
    return bits < 0 ? -static_cast<int64_t>(bits & 0x7FFFFFFF) : bits;
}

// Checks the name for every column, plus the author or date for columns 1 and 4 and any made
// cells, since these are the texts the keyed sort folds as single bytes.
bool AnyWide(int32_t id, const std::vector<const CCatalogLineFromServer*>& lines, const std::vector<CJString>& cells) {
    for (const CCatalogLineFromServer* line : lines)
        if (line->m_Name.IsWide() || (id == 1 && line->m_Author.IsWide()) || (id == 4 && line->m_Date.IsWide()))
            return true;
    for (const CJString& cell : cells)
        if (cell.IsWide())
            return true;
    return false;
}

// Sorts the keys stably (compare gives negative, 0 or positive) and gives their positions in the new order.
template <typename Key, typename Compare>
std::vector<int> SortKeys(std::vector<Key>& keys, bool descending, Compare compare) {
    // Stable sorting keeps equal keys in their input order in both directions, as the stable sort
    // by CompareCatalogLines in the wide path does.
    if (descending)
        std::stable_sort(keys.begin(), keys.end(),
                         [&compare](const Key& a, const Key& b) { return compare(a, b) > 0; });
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [&compare](const Key& a, const Key& b) { return compare(a, b) < 0; });
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].m_Position;
    return order;
}

} // namespace

std::vector<int> OrderCatalogLines(int32_t id, bool descending,
                                   const std::vector<const CCatalogLineFromServer*>& lines) {
    const size_t count = lines.size();
    // Zero lines give an empty order and one line gives {0}, with no keys built.
    if (count < 2)
        return std::vector<int>(count, 0);
    const CCatalogColumn* column = FindCatalogColumn(id);
    std::vector<CJString> cells;
    // Author and date compare as text, the name column by name alone; every column with its own
    // case below compares by a number.
    bool text = id == 1 || id == 4;
    bool nameOnly = id == 11;
    bool cellNumber = false;
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
        break;
    default:
        // The cells as they read, each made once.
        cells.reserve(count);
        for (const CCatalogLineFromServer* line : lines)
            cells.push_back(MakeCatalogCellText(*line, id, line->m_RunningDownload != nullptr ? 0.0f : -1.0f));
        // Columns without their own case compare by their cell text, or by its leading number when
        // the column is numeric, as in the default of CompareCatalogLines.
        cellNumber = column != nullptr && column->m_Numeric;
        text = !cellNumber;
        break;
    }
    // Texts in two bytes a character compare as they always have, a pair at a time.
    if (AnyWide(id, lines, cells)) {
        std::vector<int> order(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&lines, id, descending](int a, int b) {
            const int result = CompareCatalogLines(id, *lines[static_cast<size_t>(a)], *lines[static_cast<size_t>(b)]);
            return descending ? result > 0 : result < 0;
        });
        return order;
    }
    std::string buffer;
    // Reserving forty bytes a line is only a first capacity; the buffer grows as needed.
    buffer.reserve(count * 40);
    if (text) {
        std::vector<STextKey> keys(count);
        for (size_t i = 0; i < count; ++i) {
            const CCatalogLineFromServer& line = *lines[i];
            STextKey& key = keys[i];
            key.m_Position = static_cast<int>(i);
            AddFolded(buffer, line.m_Name, key.m_Name, key.m_NameLength, key.m_NameHead);
            AddFolded(buffer,
                      id == 1   ? line.m_Author
                      : id == 4 ? line.m_Date
                                : cells[i],
                      key.m_Text, key.m_TextLength, key.m_TextHead);
        }
        // The buffer's address is taken only after every text is appended, since appending may
        // move it.
        const char* chars = buffer.data();
        return SortKeys(keys, descending, [chars](const STextKey& a, const STextKey& b) {
            const int result =
                CompareFolded(chars, a.m_TextHead, a.m_Text, a.m_TextLength, b.m_TextHead, b.m_Text, b.m_TextLength);
            return result != 0 ? result
                               : CompareFolded(chars, a.m_NameHead, a.m_Name, a.m_NameLength, b.m_NameHead, b.m_Name,
                                               b.m_NameLength);
        });
    }
    std::vector<SNumberKey> keys(count);
    for (size_t i = 0; i < count; ++i) {
        const CCatalogLineFromServer& line = *lines[i];
        SNumberKey& key = keys[i];
        key.m_Position = static_cast<int>(i);
        AddFolded(buffer, line.m_Name, key.m_Name, key.m_NameLength, key.m_NameHead);
        int64_t number = 0;
        switch (id) {
        case 2:
        case 3:
        case 12: {
            // The grade's "Featured" value first (none where the player rated the set), then the grade shown.
            const bool rated = id == 2 ? line.m_RatedGameplay : id == 3 ? line.m_RatedVisuals : line.m_RatedOverall;
            const float shown = id == 2 ? line.m_ShownGameplay : id == 3 ? line.m_ShownVisuals : line.m_ShownOverall;
            // The featured value is shifted 32 bits up and OrderedFloat stays within plus or minus
            // 2^31, so the featured value decides first and the grade breaks its ties, as
            // CompareGrades orders them.
            number = static_cast<int64_t>(rated ? 0 : line.m_Featured) * (int64_t{1} << 32) + OrderedFloat(shown);
            break;
        }
        case 5:
            number = line.m_Downloads;
            break;
        case 7:
            number = GetRingsPercent(line);
            break;
        case 8:
            number = line.m_OverallRatings;
            break;
        case 9:
            number = GetLevelSetRoundCount(line);
            break;
        case 13:
            // Negative percentages count as 0, matching the max with 0 in CompareCatalogLines.
            number = std::max(line.m_PlayedPercent, 0);
            break;
        case 14:
            number = line.m_GameVersion;
            break;
        default:
            if (cellNumber)
                number = LeadingNumber(cells[i]);
            break;
        }
        // The name column keeps every number at 0 so that lines order by folded name alone.
        key.m_Number = nameOnly ? 0 : number;
    }
    const char* chars = buffer.data();
    // Ties on the number fall to the folded name, as the final name comparison in
    // CompareCatalogLines does.
    return SortKeys(keys, descending, [chars](const SNumberKey& a, const SNumberKey& b) {
        if (a.m_Number != b.m_Number)
            return a.m_Number < b.m_Number ? -1 : 1;
        return CompareFolded(chars, a.m_NameHead, a.m_Name, a.m_NameLength, b.m_NameHead, b.m_Name, b.m_NameLength);
    });
}
