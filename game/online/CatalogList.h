// The catalog list's columns (the fixed ones and the two the player chooses), the sort choices of the sort
// pop-up, the text, look and tool tip of every cell and the order of two lines for a column.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>
#include <vector>

class CCatalogLineFromServer;

// A column of the list: its id selects its content.
struct CCatalogColumn {
    int32_t m_Id;
    const char* m_Title;
    int32_t m_Width;
    int32_t m_Justification; // 0 left, 2 right
    bool m_Numeric;
    bool m_Descending; // the first direction of the column
};

// A sort choice: a column id, plus kSortDescending for the descending order.
struct CCatalogSortChoice {
    int32_t m_Code;
    const char* m_Name;
};

inline constexpr int32_t kSortDescending = 256;
inline constexpr int32_t kOverallRatingSortCode = 268;

// The column of an id (null for 0, 10 and ids past the table).
const CCatalogColumn* FindCatalogColumn(int32_t id);
// The sixteen sort choices in the order of the pop-up.
const std::vector<CCatalogSortChoice>& GetCatalogSortTable();
// The entry of a code, or -1.
int FindCatalogSortEntry(int32_t code);
// The column ids of the header: the four fixed ones, then the two chosen ones (0 adds none).
std::vector<int32_t> MakeCatalogColumnIds(int32_t column1, int32_t column2);

// The text of one cell (the line's player fields must be up to date); downloadFraction < 0 without a download.
CJString MakeCatalogCellText(const CCatalogLineFromServer& line, int32_t id, float downloadFraction);
// How the list draws a cell: its text in the list's font, in the font of a rating that is the player's own or of a
// prerelease set, or the icon of the game the set was made for in place of the text.
enum class ECatalogCellLook { kListFont, kRatedFont, kPrereleaseFont, kZenthariIcon, kEmberwastesIcon };
ECatalogCellLook ChooseCatalogCellLook(const CCatalogLineFromServer& line, int32_t id);
// The tool tip of a cell: the game the set was made for over its icon; empty for the other columns.
CJString MakeCatalogCellToolTip(const CCatalogLineFromServer& line, int32_t id);
// Negative, 0 or positive: the ascending order of two lines for a column, ties decided by name.
int CompareCatalogLines(int32_t id, const CCatalogLineFromServer& a, const CCatalogLineFromServer& b);
// The order of lines for a column, as a stable sort by CompareCatalogLines (reversed when descending) gives it:
// the positions 0 to lines.size() - 1 of lines, sorted. Each line's key is worked out once, not at every step.
std::vector<int> OrderCatalogLines(int32_t id, bool descending,
                                   const std::vector<const CCatalogLineFromServer*>& lines);
// The cell's leading digits as a number (0 without any).
int32_t LeadingNumber(const CJString& text);
