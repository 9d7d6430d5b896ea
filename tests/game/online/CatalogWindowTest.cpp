// The catalog window's rules: the sort table and the order of lines, the cell texts, the filter's tables, date
// cut-off and search prefixes, the progress percentage, preview sizes and the safe storing of a downloaded set;
// then the window itself against the loopback service: a refresh during a download, the author, tag and rate
// buttons.
#include "game/online/CatalogWindow.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/JPEGCodec.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/online/CatalogList.h"
#include "game/online/CatalogListBox.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/RateSetWindow.h"
#include "game/online/RatingData.h"
#include "game/online/SubmitLevelSetWindow.h"
#include "game/online/WebTransfer.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/online/OnlineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<CCatalogLineFromServer> Line(uint32_t id, const char* name) {
    auto line = std::make_unique<CCatalogLineFromServer>();
    line->SetDefaults();
    line->m_ID = id;
    line->m_Name = name;
    return line;
}

std::vector<std::string> Names(const std::vector<int>& rows) {
    std::vector<std::string> names;
    for (int row : rows)
        names.push_back(CCatalog::GetInstance().GetAt(row)->m_Name.GetText());
    return names;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

using CatalogWindowTest = OnlineTest;

TEST(CatalogListTest, TheSortTableHasSixteenEntriesOfColumnAndDirection) {
    const auto& table = GetCatalogSortTable();
    const int32_t codes[] = {268, 11, 1, 258, 259, 260, 4, 261, 6, 269, 13, 263, 7, 264, 9, 265};
    ASSERT_EQ(table.size(), 16u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].m_Code, codes[i]) << i;
        EXPECT_EQ(FindCatalogSortEntry(codes[i]), static_cast<int>(i));
        // Every entry sorts a column that exists.
        EXPECT_NE(FindCatalogColumn(codes[i] & ~kSortDescending), nullptr) << i;
    }
    EXPECT_STREQ(table[0].m_Name, "Overall Rating");
    EXPECT_STREQ(table[15].m_Name, "Levels (Most to Least)");
    EXPECT_EQ(FindCatalogSortEntry(257), -1);
    EXPECT_EQ(FindCatalogColumn(0), nullptr);
    EXPECT_EQ(FindCatalogColumn(10), nullptr);
    EXPECT_EQ(MakeCatalogColumnIds(0, 0), (std::vector<int32_t>{14, 11, 13, 12}));
    EXPECT_EQ(MakeCatalogColumnIds(5, 1), (std::vector<int32_t>{14, 11, 13, 12, 5, 1}));
}

TEST(CatalogListTest, EachCellChoosesItsFontIconAndToolTipFromItsLine) {
    using Look = ECatalogCellLook;
    const char* const zenthari = "Levels designed for Caromble Zenthari";
    const char* const emberwastes = "Levels designed for Caromble Emberwastes";
    struct Case {
        const char* m_What;
        bool m_RatedOverall, m_RatedGameplay, m_RatedVisuals, m_Prerelease;
        uint32_t m_GameVersion;
        int32_t m_Id;
        Look m_Look;
        const char* m_ToolTip;
    };
    const Case cases[] = {
        {"own overall rating", true, false, false, false, 2, 12, Look::kRatedFont, ""},
        {"own overall, gameplay not", true, false, false, false, 2, 2, Look::kListFont, ""},
        {"own overall, visuals not", true, false, false, false, 2, 3, Look::kListFont, ""},
        {"own gameplay rating", false, true, false, false, 2, 2, Look::kRatedFont, ""},
        {"own gameplay, overall not", false, true, false, false, 2, 12, Look::kListFont, ""},
        {"own visuals rating", false, false, true, false, 2, 3, Look::kRatedFont, ""},
        {"service's ratings only", false, false, false, false, 2, 12, Look::kListFont, ""},
        {"every rating own, other column", true, true, true, false, 2, 8, Look::kListFont, ""},
        {"prerelease name", false, false, false, true, 2, 11, Look::kPrereleaseFont, ""},
        {"released name", false, false, false, false, 2, 11, Look::kListFont, ""},
        {"prerelease, rating column", false, false, false, true, 2, 12, Look::kListFont, ""},
        {"prerelease, own rating", true, false, false, true, 2, 12, Look::kRatedFont, ""},
        {"version 3", false, false, false, false, 3, 14, Look::kZenthariIcon, zenthari},
        {"version 3, prerelease and rated", true, true, true, true, 3, 14, Look::kZenthariIcon, zenthari},
        {"version 2", false, false, false, false, 2, 14, Look::kEmberwastesIcon, emberwastes},
        {"version 0", false, false, false, false, 0, 14, Look::kEmberwastesIcon, emberwastes},
        {"version 4", false, false, false, false, 4, 14, Look::kEmberwastesIcon, emberwastes},
        {"version 3, name column", false, false, false, false, 3, 11, Look::kListFont, ""},
        {"version 3, author column", false, false, false, false, 3, 1, Look::kListFont, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        auto line = Line(1, "Set");
        line->m_RatedOverall = c.m_RatedOverall;
        line->m_RatedGameplay = c.m_RatedGameplay;
        line->m_RatedVisuals = c.m_RatedVisuals;
        line->m_Prerelease = c.m_Prerelease;
        line->m_GameVersion = c.m_GameVersion;
        EXPECT_EQ(ChooseCatalogCellLook(*line, c.m_Id), c.m_Look);
        EXPECT_STREQ(MakeCatalogCellToolTip(*line, c.m_Id).GetText(), c.m_ToolTip);
    }
}

TEST_F(CatalogWindowTest, TheComparatorOrdersEachColumnAndBreaksTiesByName) {
    auto a = Line(1, "alpha");
    auto b = Line(2, "Beta");
    a->m_Downloads = b->m_Downloads = 7;
    EXPECT_LT(CompareCatalogLines(5, *a, *b), 0) << "equal downloads go by name";
    b->m_Downloads = 3;
    EXPECT_GT(CompareCatalogLines(5, *a, *b), 0);
    a->m_Author = "zed";
    b->m_Author = "Ann";
    EXPECT_GT(CompareCatalogLines(1, *a, *b), 0);
    a->m_Date = "2024-01-02";
    b->m_Date = "2024-01-10";
    EXPECT_LT(CompareCatalogLines(4, *a, *b), 0);
    a->m_Rounds = 12;
    b->m_Rounds = 3;
    EXPECT_GT(CompareCatalogLines(9, *a, *b), 0);
    // A featured line the player has not rated sorts by its "Featured" value first.
    a->m_Featured = 2;
    a->m_ShownOverall = 1;
    b->m_ShownOverall = 15;
    EXPECT_GT(CompareCatalogLines(12, *a, *b), 0);
    EXPECT_STREQ(MakeCatalogCellText(*a, 12, -1).GetText(), "Spotlight");
    a->m_RatedOverall = true;
    EXPECT_LT(CompareCatalogLines(12, *a, *b), 0);
    // Numeric cells compare their leading digits: "9%" before "10%".
    a->m_PlayedPercent = 10;
    b->m_PlayedPercent = 9;
    EXPECT_GT(CompareCatalogLines(13, *a, *b), 0);
    // Rings: five a round; 9 of 12 rounds' 60 rings reads "15%", 2 of 3 rounds' 15 "13%"; none found is blank.
    a->m_RingsFound = 9;
    b->m_RingsFound = 2;
    EXPECT_STREQ(MakeCatalogCellText(*a, 7, -1).GetText(), "15%");
    EXPECT_STREQ(MakeCatalogCellText(*b, 7, -1).GetText(), "13%");
    EXPECT_GT(CompareCatalogLines(7, *a, *b), 0);
    b->m_RingsFound = 0;
    EXPECT_STREQ(MakeCatalogCellText(*b, 7, -1).GetText(), "");
    EXPECT_GT(CompareCatalogLines(7, *a, *b), 0);
    EXPECT_EQ(CompareCatalogLines(11, *a, *a), 0);
}

// The list's sort works each line's key out once; the order must be the one a stable sort by the comparator gives,
// in both directions, for every column: lines that tie on the column keep going by name, lines equal in both keep
// the order they came in. The lines are made to tie: few values per field, names that differ only in case or after
// their sixteenth letter, empty texts, letters between the two cases ('_'), bytes over 127.
TEST_F(CatalogWindowTest, TheListsSortOrdersAsTheComparatorDoesForEveryColumnAndDirection) {
    const char* const names[] = {"alpha",
                                 "Alpha",
                                 "ALPHA",
                                 "beta",
                                 "",
                                 "a_b",
                                 "aZb",
                                 "Crystal Ember Trail 7",
                                 "crystal ember trail 12",
                                 "Crystal Ember Trail",
                                 "Crystal Ember Tra",
                                 "crystal ember tr",
                                 "\xe9t\xe9",
                                 "\xc9T\xc9",
                                 "zz"};
    const char* const authors[] = {
        "Ann", "ann", "", "Bob", "b_b", "Anna Maria Longname The Second", "anna maria longname the first"};
    const char* const dates[] = {"2024-01-02", "2024-01-10", "", "2023-12-31", "2024-1-5", "2024-01-02"};
    const float shown[] = {0.0f, -0.0f, 1.5f, 3.0f, 14.5f, 15.0f};
    std::mt19937 random(81);
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    std::vector<std::unique_ptr<CCatalogLineFromServer>> owned;
    std::vector<const CCatalogLineFromServer*> lines;
    for (int i = 0; i < 600; ++i) {
        auto line = Line(static_cast<uint32_t>(i + 1), names[pick(15)]);
        line->m_Author = authors[pick(7)];
        line->m_Date = dates[pick(6)];
        line->m_Downloads = static_cast<uint32_t>(pick(4) * 1000);
        line->m_OverallRatings = pick(3);
        line->m_Rounds = static_cast<uint32_t>(pick(4));
        line->m_GameVersion = static_cast<uint32_t>(2 + pick(3));
        line->m_Featured = pick(3) - 1;
        line->m_Prerelease = pick(4) == 0;
        line->m_Installed = pick(2) == 0;
        line->m_RatedOverall = pick(3) == 0;
        line->m_RatedGameplay = pick(3) == 0;
        line->m_RatedVisuals = pick(3) == 0;
        line->m_ShownOverall = shown[pick(6)];
        line->m_ShownGameplay = shown[pick(6)];
        line->m_ShownVisuals = shown[pick(6)];
        line->m_PlayedPercent = pick(4) * 40 - 10;
        line->m_RingsFound = pick(4) * 3;
        lines.push_back(line.get());
        owned.push_back(std::move(line));
    }
    for (int32_t id = 0; id <= 15; ++id)
        for (bool descending : {false, true}) {
            SCOPED_TRACE(testing::Message() << "column " << id << (descending ? " descending" : " ascending"));
            std::vector<int> expected(lines.size());
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = static_cast<int>(i);
            std::stable_sort(expected.begin(), expected.end(), [&lines, id, descending](int a, int b) {
                const int result =
                    CompareCatalogLines(id, *lines[static_cast<size_t>(a)], *lines[static_cast<size_t>(b)]);
                return descending ? result > 0 : result < 0;
            });
            EXPECT_EQ(OrderCatalogLines(id, descending, lines), expected);
        }
    // A name in two bytes a character (past the first 256 codes) is still ordered as the comparator orders it.
    owned[5]->m_Name = CJString(u"\u0100lpha");
    owned[6]->m_Name = CJString(u"alpha");
    for (int32_t id : {4, 5, 11}) {
        std::vector<int> expected(lines.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<int>(i);
        std::stable_sort(expected.begin(), expected.end(), [&lines, id](int a, int b) {
            return CompareCatalogLines(id, *lines[static_cast<size_t>(a)], *lines[static_cast<size_t>(b)]) < 0;
        });
        EXPECT_EQ(OrderCatalogLines(id, false, lines), expected) << "column " << id;
    }
    EXPECT_TRUE(OrderCatalogLines(11, false, {}).empty());
    EXPECT_EQ(OrderCatalogLines(11, false, {lines[0]}), std::vector<int>{0});
}

TEST_F(CatalogWindowTest, CellTexts) {
    auto line = Line(1, "  Spaced  ");
    line->m_Downloads = 1234567;
    line->m_Prerelease = true;
    EXPECT_STREQ(MakeCatalogCellText(*line, 5, -1).GetText(), "1,234,567");
    EXPECT_STREQ(MakeCatalogCellText(*line, 11, -1).GetText(), "Spaced (PRERELEASE)");
    EXPECT_STREQ(MakeCatalogCellText(*line, 6, 0).GetText(), "Downloading");
    EXPECT_STREQ(MakeCatalogCellText(*line, 6, 0.426f).GetText(), "DL 43%");
    line->m_Installed = true;
    EXPECT_STREQ(MakeCatalogCellText(*line, 6, -1).GetText(), "Installed");
    line->m_Downloads = 0;
    EXPECT_STREQ(MakeCatalogCellText(*line, 5, -1).GetText(), "");
}

TEST(CatalogFilterTest, ChoiceTablesAndTheDateCutOff) {
    EXPECT_EQ(GetGameVersionChoices().size(), 3u);
    EXPECT_EQ(GetDateRangeChoices().size(), 8u);
    EXPECT_EQ(GetRatingChoices().size(), 4u);
    EXPECT_EQ(GetPlayedChoices().size(), 4u);
    EXPECT_EQ(GetColumnChoices().size(), 10u);
    EXPECT_STREQ(GetColumnChoices()[5].m_Name, "Downloads");
    // 2024-03-10 12:00 UTC.
    const std::time_t now = 1710072000;
    const std::pair<int, const char*> cases[] = {{0, ""},           {1, "2024-03-07"}, {2, "2024-03-03"},
                                                 {3, "2024-02-25"}, {4, "2024-02-08"}, {7, "2023-03-11"}};
    for (const auto& c : cases)
        EXPECT_STREQ(MakeDateCutOff(c.first, now).GetText(), c.second) << c.first;
}

TEST_F(CatalogWindowTest, TheFilterTakesPrefixesTagsDatesAndVersions) {
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.RemoveAllLines();
    FetchCatalog(Url("/gateway/catalog.php"));
    CCatalogFilter filter;
    filter.SetDefaults();
    std::vector<int> rows;
    uint32_t sum = 0;
    const std::time_t now = 1710072000; // 2024-03-10
    struct Case {
        const char* search;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"", {"Crystal Caves", "Red,Blue", "Examples"}},
        {"aUtHoR: bo", {"Red,Blue"}},
        {"name:CAVES", {"Crystal Caves"}},
        {"Like:Crystal Caves", {"Red,Blue", "Examples"}},
        {"Like:No Such Set", {}},
        {"shiny", {"Crystal Caves"}},
    };
    for (const Case& c : cases) {
        filter.m_SearchText = c.search;
        FilterCatalog(catalog, filter, now, rows, sum);
        std::vector<std::string> names = Names(rows);
        // Local sets after the service's lines are not part of these cases.
        names.resize(std::min(names.size(), c.names.size()));
        EXPECT_EQ(names, c.names) << c.search;
    }
    filter.m_SearchText.Empty();
    filter.SetTag("hard");
    FilterCatalog(catalog, filter, now, rows, sum);
    EXPECT_EQ(Names(rows), std::vector<std::string>{"Red,Blue"});
    EXPECT_EQ(sum, 5u);
    filter.SetTag("");
    filter.m_DateRange = 5; // 3 months: 2023-12-09 onwards
    FilterCatalog(catalog, filter, now, rows, sum);
    EXPECT_EQ(Names(rows), std::vector<std::string>{"Crystal Caves"});
    filter.m_DateRange = 0;
    filter.m_GameVersion = 1; // version 2 only
    FilterCatalog(catalog, filter, now, rows, sum);
    EXPECT_EQ(Names(rows), std::vector<std::string>{"Red,Blue"});
    filter.m_GameVersion = 0;
    filter.m_RatingLimit = 3; // A- and better
    FilterCatalog(catalog, filter, now, rows, sum);
    EXPECT_EQ(Names(rows), std::vector<std::string>{"Crystal Caves"});
    catalog.RemoveAllLines();
}

TEST(DownloadProgressTest, ThePercentageShowsOneAtFirstAndAHundredOnlyAtTheEnd) {
    EXPECT_EQ(DownloadPercent(0), 0);
    EXPECT_EQ(DownloadPercent(0.001f), 1);
    EXPECT_EQ(DownloadPercent(0.5f), 50);
    EXPECT_EQ(DownloadPercent(0.999f), 99);
    EXPECT_EQ(DownloadPercent(1), 100);
}

TEST(PreviewTest, ThePictureSizeIsReadBeforeDecoding) {
    // A frame header of 5000 x 3000 after the start marker.
    const uint8_t huge[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x0B, 0xB8, 0x13, 0x88, 0x03};
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadJPEGSize(huge, sizeof(huge), width, height));
    EXPECT_EQ(width, 5000);
    EXPECT_EQ(height, 3000);
    CMemFileBuf buffer;
    buffer.Write(huge, sizeof(huge));
    EXPECT_EQ(DecodeCheckedPreview(buffer), nullptr);
    const uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o', 't'};
    EXPECT_FALSE(ReadJPEGSize(junk, sizeof(junk), width, height));
}

TEST_F(CatalogWindowTest, ADownloadedSetIsStoredOnlyUnderOneSafeNameAndNeverOverAnotherCase) {
    const std::string folder = Path("Rounds");
    const std::string bytes = "CRoundSetUserMade\r\n{\r\n}\r\n";
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    CJString error;
    for (const char* name : {"", ".", "..", ".hidden", "../escape", "a/b", "a\\b", "bell\a", "C:x"}) {
        EXPECT_FALSE(StoreDownloadedRoundSet(folder.c_str(), name, data, bytes.size(), error)) << name;
        EXPECT_FALSE(error.IsEmpty()) << name;
    }
    ASSERT_TRUE(StoreDownloadedRoundSet(folder.c_str(), "Crystal Caves", data, bytes.size(), error)) << error.GetText();
    // The same name is replaced; another case of it is refused.
    EXPECT_TRUE(StoreDownloadedRoundSet(folder.c_str(), "Crystal Caves", data, bytes.size(), error));
    EXPECT_FALSE(StoreDownloadedRoundSet(folder.c_str(), "crystal caves", data, bytes.size(), error));
    // Nothing else was left behind: no temporary file, no refused name.
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"Crystal Caves.CarombleZ"});
    EXPECT_FALSE(std::filesystem::exists(Path("escape.CarombleZ")));
}

namespace {

// The bytes of a compressed block around the text, as the game saves its sets.
std::string Compressed(const std::string& text, int level = 6) {
    CFile file;
    file.AttachBuf(new CMemFileBuf(), FILE_WRITE);
    EXPECT_TRUE(WriteCompressedBlock(file, text.data(), text.size(), level));
    auto* buffer = static_cast<CMemFileBuf*>(file.GetBuf());
    const std::string bytes(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    file.Close();
    return bytes;
}

} // namespace

TEST(DownloadedSetTest, ACompressedSetIsAcceptedAsAPlainOneWithinTheSameCap) {
    const std::string plain = "CRoundSetUserMade\r\n{\r\n}\r\n";
    const std::string packed = Compressed(plain);
    ASSERT_EQ(packed[0], 1);
    // Text a little over a download's cap (32 MB) that compresses some twentyfold, well within a block's own ratio:
    // refused for its size alone, though a set loaded from the disk may inflate to 64 MB. A block of blanks with a
    // random letter every 64 bytes, longer than the compressor's window, repeated.
    std::string block(64u << 10, ' ');
    uint32_t seed = 12345;
    for (size_t i = 0; i < block.size(); i += 64) {
        seed = seed * 1103515245u + 12345u;
        block[i] = static_cast<char>('a' + (seed >> 27) % 26);
    }
    std::string text = plain;
    text.reserve((33u << 20) + plain.size());
    while (text.size() < (33u << 20))
        text += block;
    const std::string huge = Compressed(text, 1);
    text.clear();
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x55;
    const struct {
        const char* m_Case;
        std::string m_Bytes;
        bool m_Accepted;
    } cases[] = {
        {"plain", plain, true},
        {"compressed", packed, true},
        {"compressed beyond the cap", huge, false},
        {"damaged block", damaged, false},
        {"cut block", packed.substr(0, packed.size() - 3), false},
        {"compressed other class", Compressed("CStats\r\n{\r\n}\r\n"), false},
        {"plain other class", "CStats\r\n{\r\n}\r\n", false},
        {"a lone 1", std::string(1, '\1'), false},
        {"empty", std::string(), false},
    };
    for (const auto& c : cases) {
        CJString reason;
        EXPECT_EQ(IsDownloadedRoundSet(reinterpret_cast<const uint8_t*>(c.m_Bytes.data()), c.m_Bytes.size(), reason),
                  c.m_Accepted)
            << c.m_Case;
        EXPECT_EQ(reason.IsEmpty(), c.m_Accepted) << c.m_Case << ": " << reason.GetText();
    }
}

// ---- the window itself, on a root window with the toolkit's test font and its two pages made in memory ----

namespace {

std::vector<std::string> g_Rated;
std::string g_ShownToolTip;

// A root that stands for the screen, so that tool tips reach the screen's hook.
class CToolTipScreen : public CJWindow {
public:
    CToolTipScreen() : CJWindow(nullptr) {}
    bool IsScreenWindow() const override { return true; }
};

bool OpenRatingStub(CMenuWindow*, const CJString& name, CCommand* whenClosed) {
    g_Rated.push_back(name.GetText());
    delete whenClosed;
    return true;
}

} // namespace

class CatalogScreenTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        InitColorTables();
        SetGameBitDepth(32);
        CJWindow::ResetToolkitState();
        CJWindow::SetDefaultFont(GetUiTestFont());
        InstallFrameOverlayToolkit();
        CFrameOverlayButton* tag = Button("TagSearch", "%s[Tag]", 70, 490, 60);
        tag->m_SizeAutomatically = true;
        MakePage("LevelSet Download Overlays",
                 {Marker("tag", 20, 50, 150, 24), Marker("search", 180, 50, 250, 24), Marker("sort", 506, 50, 274, 24),
                  Marker("List", 20, 84, 760, 290), Marker("Image", 20, 384, 105, 80),
                  Marker("TagStop", 70, 490, 710, 24), Button("ClearSearch", "Clear", 436, 50, 60),
                  Button("AuthorSearch", "More by %s[Author]", 580, 460, 200), tag, Button("Play", "Play", 20, 552),
                  Button("rate", "Rate", 150, 552), Button("options", "Options", 280, 552),
                  Button("update", "Connect", 410, 552), Button("cancel", "Close", 660, 552)});
        MakePage("Download Progress", {Button("Cancel", "Cancel", 120, 108)});
        m_Screen = new CJWindow(nullptr);
        m_Screen->SetPositionAndSize(0, 0, 800, 600);
        m_Screen->SetActive(true);
        CCatalogWindow::ResetConsent();
        SetRateSetWindowOpener(nullptr);
        g_Rated.clear();
    }
    void TearDown() override {
        delete m_Screen;
        m_Screen = nullptr;
        SetRateSetWindowOpener(&OpenRatingWindow);
        CJWindow::ResetToolkitState();
        OnlineTest::TearDown();
    }
    // The service's catalog, agreed to, in a new catalog window on the screen.
    CCatalogWindow* OpenOnline() {
        FetchCatalog(Url("/gateway/catalog.php"));
        SetCatalogOnline();
        auto* window = new CCatalogWindow(m_Screen);
        m_Screen->AddChild(window, kPlaceNone);
        return window;
    }
    static bool SelectNamed(CCatalogWindow& window, const char* name) {
        const int index = CCatalog::GetInstance().FindLevelSet(CJString(name));
        const std::vector<int>& rows = window.GetView().m_Rows;
        const auto found = std::find(rows.begin(), rows.end(), index);
        if (index < 0 || found == rows.end())
            return false;
        window.GetList()->SelectByData(static_cast<int>(found - rows.begin()), false);
        return window.GetSelectedLine() == CCatalog::GetInstance().GetAt(index);
    }
    // Runs the window's frames until its transfers are done.
    static void RunUntilIdle(CCatalogWindow& window) {
        for (int frame = 0; frame < 4000 && (window.GetPendingCount() > 0 || window.GetProgressWindow()); ++frame) {
            window.Update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    CJWindow* m_Screen = nullptr;
};

TEST_F(CatalogScreenTest, ARefreshDuringADownloadWritesAndMarksOnlyTheDownloadedSet) {
    CCatalogWindow* window = OpenOnline();
    ASSERT_TRUE(SelectNamed(*window, "Crystal Caves"));
    // The service holds the download until the list has moved on: the web thread would otherwise finish it while
    // the catalog is fetched again.
    struct SHold {
        std::string m_Path;
        void Release() {
            std::error_code ignored;
            std::filesystem::remove(m_Path, ignored);
        }
        ~SHold() { Release(); }
    } hold{s_RecordFolder + "/hold-downloads"};
    std::ofstream(hold.m_Path).put('1');
    window->DownloadLevelSet();
    ASSERT_NE(window->GetProgressWindow(), nullptr);
    // While it runs, the catalog comes again (new lines, the same IDs) and the list now shows another set on the
    // row the download started from.
    FetchCatalog(Url("/gateway/catalog.php"));
    GetCurrentCatalogFilter().m_SearchText = "Name:Examples";
    GetCurrentCatalogFilter().m_Changed = true;
    window->Update(0.016f);
    ASSERT_EQ(window->GetView().m_Rows.size(), 1u);
    const bool selected = SelectNamed(*window, "Examples");
    hold.Release();
    ASSERT_TRUE(selected);
    RunUntilIdle(*window);
    EXPECT_EQ(window->GetProgressWindow(), nullptr);
    EXPECT_TRUE(CCatalog::GetInstance().FindLevelSetByName("Crystal Caves")->m_Installed);
    EXPECT_FALSE(CCatalog::GetInstance().FindLevelSetByName("Examples")->m_Installed);
    EXPECT_FALSE(CCatalog::GetInstance().FindLevelSetByName("Red,Blue")->m_Installed);
    EXPECT_EQ(FolderNames(Path("Rounds")), std::vector<std::string>{"Crystal Caves.CarombleZ"});
    // The set on the selected row was neither played nor downloaded in its place.
    EXPECT_EQ(window->GetPendingCount(), 0);
    EXPECT_EQ(window->GetProgressWindow(), nullptr);
    for (const CRecordedRequest& request : Requests())
        EXPECT_EQ(request.m_Path.find("/download/Examples"), std::string::npos);
}

TEST_F(CatalogScreenTest, TheAuthorAndTagButtonsSearchAndTheRateButtonNeedsTheRatingScreen) {
    CCatalogWindow* window = OpenOnline();
    ASSERT_TRUE(SelectNamed(*window, "Crystal Caves"));
    // The author's button, the set's tags with their words capitalised, then "All".
    std::vector<std::string> captions;
    for (CJButton* button : window->GetTagButtons())
        captions.push_back(button->GetText().GetText());
    EXPECT_EQ(captions, (std::vector<std::string>{"More by Ada", "Puzzle", "Easy", "All"}));
    window->GetTagButtons()[0]->Click();
    EXPECT_STREQ(GetCurrentCatalogFilter().m_SearchText.GetText(), "Author:Ada");
    EXPECT_STREQ(window->GetSearchBox()->GetText().GetText(), "Author:Ada");
    window->Update(0.016f);
    ASSERT_EQ(window->GetView().m_Rows.size(), 1u);
    ASSERT_TRUE(SelectNamed(*window, "Crystal Caves"));
    window->GetTagButtons()[2]->Click();
    EXPECT_STREQ(GetCurrentCatalogFilter().m_Tag.GetText(), "easy");
    EXPECT_TRUE(GetCurrentCatalogFilter().m_SearchText.IsEmpty());
    window->Update(0.016f);
    EXPECT_EQ(window->GetView().m_Rows.size(), 1u);

    // Rating: only an installed set, and only once the rating screen has installed its opener.
    ASSERT_TRUE(SelectNamed(*window, "Crystal Caves"));
    window->Update(0.016f);
    EXPECT_FALSE(window->GetRateButton()->IsEnabled());
    window->SearchByTag(CJString());
    window->Update(0.016f);
    ASSERT_TRUE(SelectNamed(*window, "Caromble Emberwastes Standard"));
    ASSERT_TRUE(window->GetSelectedLine()->m_Installed);
    window->Update(0.016f);
    EXPECT_FALSE(window->GetRateButton()->IsEnabled());
    SetRateSetWindowOpener(&OpenRatingStub);
    window->Update(0.016f);
    ASSERT_TRUE(window->GetRateButton()->IsEnabled());
    window->RateSelected();
    EXPECT_EQ(g_Rated, std::vector<std::string>{"Caromble Emberwastes Standard"});
}

TEST_F(CatalogScreenTest, RatingsGivenBeforeTheFirstSessionGoWithTheSessionTheCatalogGives) {
    CStats* stats = GetStats();
    stats->m_SessionID = "";
    auto* rating = static_cast<CRatingData*>(
        stats->GetCurrentPlayer()->GetStatsForRoundSetNamed(CJString("Crystal Caves"))->GetRatingData());
    rating->SetOverallRating(12);
    SetCatalogUrl(Url("/gateway/catalog.php"));
    SetCatalogOnline();
    auto* window = new CCatalogWindow(m_Screen);
    m_Screen->AddChild(window, kPlaceNone);
    // The game's frames: the window polls its catalog request, the game the ratings upload.
    for (int frame = 0; frame < 4000 && !rating->m_DidSend; ++frame) {
        window->Update(0.016f);
        GetWebTransfers().PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    RunUntilIdle(*window);
    const std::string session = stats->m_SessionID.GetText();
    ASSERT_FALSE(session.empty());
    std::vector<CRecordedRequest> uploads;
    for (const CRecordedRequest& request : Requests())
        if (request.m_Path == "/gateway/rate.php")
            uploads.push_back(request);
    ASSERT_EQ(uploads.size(), 1u) << "no upload goes without a session";
    EXPECT_EQ(uploads[0].Field("SessionID"), session);
    EXPECT_NE(uploads[0].Field("ratings").find(",Crystal Caves,12,0,0,,"), std::string::npos);
    EXPECT_TRUE(rating->m_DidSend);
}

TEST_F(CatalogScreenTest, TheEditionIconNamesItsGameInTheToolTipUnderThePointer) {
    // The window on a root that is the screen, as in the game.
    auto* screen = new CToolTipScreen;
    screen->SetPositionAndSize(0, 0, 800, 600);
    screen->SetActive(true);
    const auto saved = GetJWindowScreenHooks().m_ShowToolTip;
    GetJWindowScreenHooks().m_ShowToolTip = [](CJWindow*, CJWindow*, int, int, const CJString& text, int, int, int) {
        g_ShownToolTip = text.GetText();
    };
    FetchCatalog(Url("/gateway/catalog.php"));
    SetCatalogOnline();
    auto* window = new CCatalogWindow(screen);
    screen->AddChild(window, kPlaceNone);
    auto* list = dynamic_cast<CCatalogListBox*>(window->GetList());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetHeader()->GetColumnData(0), 14);
    ASSERT_EQ(list->GetHeader()->GetColumnData(1), 11);

    // The screen point over a column of the row that shows a set.
    auto pointOver = [&](const char* name, int column, CIntPoint& point) {
        const int index = CCatalog::GetInstance().FindLevelSet(CJString(name));
        const std::vector<int>& rows = window->GetView().m_Rows;
        const auto found = std::find(rows.begin(), rows.end(), index);
        if (index < 0 || found == rows.end())
            return false;
        const int row = list->FindRowOfData(static_cast<int>(found - rows.begin()));
        const int x = list->GetHeader()->GetColumnX(column) + 4;
        for (int y = 0; y < list->GetHeight(); ++y) {
            if (list->RowAt(CIntPoint{x, y}) == row && list->ColumnAt(CIntPoint{x, y}) == column) {
                point = CIntPoint{list->GetScreenRect().left + x, list->GetScreenRect().top + y + 2};
                return true;
            }
        }
        return false;
    };
    struct Case {
        const char* m_Name;
        const char* m_ToolTip;
    };
    // Crystal Caves is made for version 3, Red,Blue for version 2.
    for (const Case& c : {Case{"Crystal Caves", "Levels designed for Caromble Zenthari"},
                          Case{"Red,Blue", "Levels designed for Caromble Emberwastes"}}) {
        SCOPED_TRACE(c.m_Name);
        CIntPoint point;
        ASSERT_TRUE(pointOver(c.m_Name, 0, point));
        g_ShownToolTip.clear();
        CSequence* cursor = nullptr;
        screen->MouseMove(point, CIntPoint{0, 0}, &cursor);
        EXPECT_EQ(g_ShownToolTip, c.m_ToolTip);
        // The name beside it is no edition.
        ASSERT_TRUE(pointOver(c.m_Name, 1, point));
        g_ShownToolTip.clear();
        screen->MouseMove(point, CIntPoint{0, 0}, &cursor);
        EXPECT_EQ(g_ShownToolTip.find("Levels designed"), std::string::npos);
    }
    EXPECT_TRUE(list->GetCellToolTip(-1, 0).IsEmpty());
    EXPECT_TRUE(list->GetCellToolTip(list->GetRowCount(), 0).IsEmpty());

    // Without the catalog fonts and icons (this test has no data), every cell falls back to the list's own drawing.
    CFrame frame;
    frame.AllocateAndBuildRows(800, 600, 32);
    screen->Draw(&frame);

    GetJWindowScreenHooks().m_ShowToolTip = saved;
    delete screen;
}

TEST_F(CatalogScreenTest, ASetSavedByTheGameIsSubmittedAndDownloadedByAnotherPlayer) {
    // The service as a player runs it, serving a folder of its own; its database and the submissions stay in a
    // state folder outside it.
    char pattern[] = "/tmp/catalog-served-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string top = pattern;
    const std::string served = top + "/sets";
    const std::string state = top + "/state";
    std::filesystem::create_directory(served);
    const std::string program = "python3 -B '" CAROMBLE_SOURCE_DIR
                                "/tools/catalog-service/catalog_service.py' --serve '" +
                                served + "' --state '" + state + "'";
    const std::string command = "echo $$ > '" + top + "/pid'; exec " + program + " --port 0";
    FILE* service = popen(command.c_str(), "r");
    ASSERT_NE(service, nullptr);
    // A player's service has no shutdown request: it ends as its operator ends it, also when a check below fails
    // (its output is the test's, so a service left running would hold the test's run open).
    struct CStopService {
        ~CStopService() {
            std::ifstream pidFile(m_Top + "/pid");
            long pid = 0;
            if (pidFile >> pid && pid > 0)
                kill(static_cast<pid_t>(pid), SIGTERM);
            pclose(m_Service);
            std::error_code ignored;
            std::filesystem::remove_all(m_Top, ignored);
        }
        std::string m_Top;
        FILE* m_Service;
    } stopService{top, service};
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), service), nullptr);
    std::string catalogUrl(line);
    ASSERT_EQ(catalogUrl.rfind("Catalog URL=", 0), 0u) << catalogUrl;
    catalogUrl = catalogUrl.substr(12, catalogUrl.find_last_not_of("\r\n") - 11);

    // The maker's set, saved by the game in its own (compressed) form, goes to the service.
    FetchCatalog(catalogUrl);
    ASSERT_TRUE(CreateUserRoundSet(CJString("Shared Caves")).IsEmpty());
    const std::string saved = Get("Rounds/Shared Caves.CarombleZ");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], 1) << "saved compressed";
    CWebTransfer* submission = CreateLevelSetSubmission(CJString(Path("Rounds/Shared Caves.CarombleZ").c_str()));
    CJString error;
    ASSERT_TRUE(StartLevelSetSubmission(*submission, error)) << error.GetText();
    PollUntilDone(*submission);
    std::unique_ptr<CWebResponse> reply(submission->GetResponse());
    EXPECT_TRUE(reply->m_Success) << reply->m_ErrorMessage.GetText();
    delete submission;
    // The operator publishes it: the service checks the set and moves it into the served folder under its name.
    std::vector<std::string> submitted;
    for (const auto& entry : std::filesystem::directory_iterator(state + "/submissions"))
        if (entry.path().filename().string().rfind("submission-", 0) == 0)
            submitted.push_back(entry.path().filename().string());
    ASSERT_EQ(submitted.size(), 1u);
    ASSERT_EQ(std::system((program + " --publish '" + submitted[0] + "' > /dev/null").c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(served + "/Shared Caves.CarombleZ"));

    // Another player, who has not got the set, finds it in the catalog and downloads it.
    const int made = GetRoundSetList().Find("Shared Caves");
    ASSERT_TRUE(DeleteUserRoundSet(made));
    ASSERT_FALSE(Exists("Rounds/Shared Caves.CarombleZ"));
    auto* other = new CPlayerStats();
    other->SetDefaults();
    other->m_Name = "Second";
    GetStats()->AddPlayer(other);
    CCatalog::GetInstance().RemoveAllLines();
    FetchCatalog(catalogUrl);
    SetCatalogOnline();
    auto* window = new CCatalogWindow(m_Screen);
    m_Screen->AddChild(window, kPlaceNone);
    ASSERT_TRUE(SelectNamed(*window, "Shared Caves"));
    EXPECT_FALSE(window->GetSelectedLine()->m_Installed);
    window->DownloadLevelSet();
    ASSERT_NE(window->GetProgressWindow(), nullptr);
    // The list filtered to other sets meanwhile, so that the finished download is not played (the level select
    // menu has no page here).
    GetCurrentCatalogFilter().m_SearchText = "Name:Nothing Like It";
    GetCurrentCatalogFilter().m_Changed = true;
    window->Update(0.016f);
    RunUntilIdle(*window);
    EXPECT_TRUE(CCatalog::GetInstance().FindLevelSetByName(CJString("Shared Caves"))->m_Installed);
    EXPECT_EQ(Get("Rounds/Shared Caves.CarombleZ"), saved) << "the set as the maker's game saved it";
    EXPECT_FALSE(IsRoundSetDeletedInThisRun(GetRoundSetList().Find("Shared Caves")));
}

// A set whose catalog line has no round count ("Rounds" 0, as a service that does not know it sends), installed
// here with its own ten rounds: the list's percent and "Played" choices, the details pane's played and rings
// figures, the totals, the "Levels" and "Rings" cells and the rating's percent complete all measure it by the
// installed set's ten rounds, and agree.
TEST_F(CatalogScreenTest, ALineWithoutARoundCountIsMeasuredByTheInstalledSetEverywhere) {
    ASSERT_TRUE(CreateUserRoundSet(CJString("Untold Caves")).IsEmpty());
    const std::string text = "ID,Name,Rounds\r\n7,Untold Caves,0\r\n8,Told,4\r\n";
    CMemFileBuf buffer;
    buffer.Write(text.data(), text.size());
    buffer.Seek(0);
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.ReadLines(buffer);
    CCatalogLineFromServer* line = catalog.FindLevelSetByName(CJString("Untold Caves"));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->m_Installed);
    ASSERT_EQ(line->m_Rounds, 0u);
    CPlayerStatsForRoundSet* record =
        GetStats()->GetCurrentPlayer()->GetStatsForRoundSetNamed(CJString("Untold Caves"));
    MakePage(CRateSetWindow::kPageName,
             {Button("Continue", "Continue", 20, 552), Button("AuthorSearch", "More by %s[Author]", 150, 552)});
    GetCurrentCatalogFilter().m_SearchText = "Name:Untold";
    auto* window = new CCatalogWindow(m_Screen);
    m_Screen->AddChild(window, kPlaceNone);
    ASSERT_EQ(window->GetSelectedLine(), line);
    // Whether the "Played" choice (1 never, 2 partly, 3 finished) lists the line.
    auto listed = [&](int32_t played) {
        CCatalogFilter filter;
        filter.SetDefaults();
        filter.m_PlayedLimit = played;
        std::vector<int> rows;
        uint32_t sum = 0;
        FilterCatalog(catalog, filter, 0, rows, sum);
        return std::find(rows.begin(), rows.end(), catalog.FindLevelSet(line->m_Name)) != rows.end();
    };
    struct Case {
        uint32_t m_Completed;
        uint32_t m_Rings;
        const char* m_Played;
        const char* m_RingsShown;
        int32_t m_Choice;
    };
    // One of ten rounds is 10%, four of fifty rings 8%; all ten rounds are finished.
    const Case cases[] = {{1, 4, "10", "8", 2}, {7, 23, "70", "46", 2}, {10, 50, "100", "100", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Completed << " rounds");
        record->m_NumberOfRoundsCompleted = c.m_Completed;
        for (uint32_t ring = 0; ring < c.m_Rings; ++ring)
            record->SetRingFound(ring / 5, ring % 5 + 1, true, 0);
        window->RefreshList(false);
        ASSERT_EQ(window->GetSelectedLine(), line);
        EXPECT_EQ(std::string(MakeCatalogCellText(*line, 13, -1).GetText()), std::string(c.m_Played) + "%");
        EXPECT_EQ(std::string(MakeCatalogCellText(*line, 7, -1).GetText()), std::string(c.m_RingsShown) + "%");
        EXPECT_STREQ(MakeCatalogCellText(*line, 9, -1).GetText(), "10");
        for (int32_t choice = 1; choice <= 3; ++choice)
            EXPECT_EQ(listed(choice), choice == c.m_Choice) << "choice " << choice;
        CTextSubstitutionList pane;
        window->FillTextSubstitutions(pane, nullptr);
        EXPECT_EQ(std::string(pane.Apply(CJString("Played %d[Played]%, rings %d[RingsPercent]%")).GetText()),
                  std::string("Played ") + c.m_Played + "%, rings " + c.m_RingsShown + "%");
        EXPECT_STREQ(pane.Apply(CJString("%d[LevelSets] level sets, %d[SumOfLevels] levels")).GetText(),
                     "1 level sets, 10 levels");
        auto* rating = new CRateSetWindow(nullptr, false, nullptr);
        rating->StoreRatings();
        EXPECT_EQ(rating->GetRating()->m_PercentComplete, std::atoi(c.m_Played));
        delete rating;
    }
}

// After Connect the catalog window selects the player's set once the list arrives; that row's preview is fetched
// and shown without the player choosing another row.
TEST_F(CatalogScreenTest, AfterConnectTheSelectedSetsPreviewShowsWithoutChoosingAnotherRow) {
    // The player's set is installed and listed by the service as "Crystal Caves", with the preview "cc.jpg".
    ASSERT_TRUE(CreateUserRoundSet(CJString("Crystal Caves")).IsEmpty());
    const int width = 40;
    const int height = 30;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 30;      // blue
        pixels[i + 1] = 40;  // green
        pixels[i + 2] = 200; // red
    }
    const std::string picture = s_RecordFolder + "/picture-cc.jpg";
    struct CRemove {
        std::string m_Path;
        ~CRemove() { std::remove(m_Path.c_str()); }
    } removePicture{picture};
    CFile file;
    ASSERT_TRUE(file.Open(picture.c_str(), FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE));
    ASSERT_TRUE(EncodeJPEG(file, pixels.data(), width, height, static_cast<size_t>(width) * 3, 3, 95));
    ASSERT_TRUE(file.Close());
    SetCatalogUrl(Url("/gateway/catalog.php"));

    // Opened offline (the local sets only), then Connect, as its button does.
    auto* window = new CCatalogWindow(m_Screen);
    m_Screen->AddChild(window, kPlaceNone);
    window->OnUpdatePressed();
    ASSERT_NE(window->GetCatalogTransfer(), nullptr);
    for (int frame = 0; frame < 4000 && (!window->GetCatalogTransfer()->IsDone() || window->GetPendingCount() > 0);
         ++frame) {
        window->Update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const CCatalogLineFromServer* line = window->GetSelectedLine();
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->m_Name.GetText(), "Crystal Caves");
    EXPECT_EQ(line->m_ID, 11u) << "the service's line";
    CFrame* shown = window->GetSelectedPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidth(), width);
    EXPECT_EQ(shown->GetHeight(), height);
    // Drawn where the page's "Image" marker stands.
    CFrame frame;
    frame.AllocateAndBuildRows(800, 600, 32);
    m_Screen->Draw(&frame);
    const uint32_t colour = frame.GetPixelValue(20 + width / 2, 384 + height / 2);
    EXPECT_NEAR(static_cast<int>((colour >> 16) & 0xFF), 200, 16);
    EXPECT_NEAR(static_cast<int>((colour >> 8) & 0xFF), 40, 16);
    EXPECT_NEAR(static_cast<int>(colour & 0xFF), 30, 16);
}
