// The disk helpers: the read-only attribute as the owner's write bit, wildcard searches, folder creation, file
// times checked against touch, and DOS dates in local time both ways under several time zones.
#include "engine/platform/FileSystem.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh CTestFolder. Find gathers the name of every match, because the callback
// returns true to keep going. Callers sort the result because the search promises no order.
class FileSystemTest : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const { return m_Folder.Path(name); }
    void Touch(const std::string &name) { m_Folder.WriteFile(name, "x"); }
    std::vector<std::string> Find(const std::string &pattern) {
        std::vector<std::string> names;
        PlatformFindFiles(Path(pattern).c_str(), [&](const PlatformFoundFile &found) {
            names.push_back(found.m_Name);
            return true;
        });
        return names;
    }

    CTestFolder m_Folder;
};

// Runs a test body under a POSIX time-zone rule and restores the previous one.
class ScopedTimeZone {
public:
    // m_HadOld records whether TZ was set, so an unset TZ is restored as unset rather than as an
    // empty value. tzset makes the local-time functions pick up the new rule.
    explicit ScopedTimeZone(const char *zone) {
        const char *old = getenv("TZ");
        m_HadOld = old != nullptr;
        if (old)
            m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_HadOld)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        // Without this tzset, later tests would keep converting with the zone that was just
        // removed.
        tzset();
    }

private:
    bool m_HadOld = false;
    std::string m_Old;
};

// The file starts at 0664. Setting read-only gives 0444, so every write bit is cleared. Clearing
// it gives 0644, so only the owner's write bit returns and the group's bit from 0664 does not.
TEST_F(FileSystemTest, ReadOnlyAttributeIsTheOwnersWriteBit) {
    Touch("a.txt");
    const std::string path = Path("a.txt");
    fs::permissions(path, fs::perms(0664));
    EXPECT_FALSE(IsFileReadOnly(path.c_str()));

    ASSERT_TRUE(SetFileReadOnly(path.c_str(), true));
    EXPECT_TRUE(IsFileReadOnly(path.c_str()));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));

    ASSERT_TRUE(SetFileReadOnly(path.c_str(), false));
    EXPECT_FALSE(IsFileReadOnly(path.c_str()));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));

    // With the owner's write bit off, the file counts as read-only whatever its read and execute
    // bits.
    fs::permissions(path, fs::perms(0555));
    EXPECT_TRUE(IsFileReadOnly(path.c_str()));
}

TEST_F(FileSystemTest, MissingFileIsNotReadOnlyAndCannotBeChanged) {
    const std::string path = Path("missing.txt");
    EXPECT_FALSE(IsFileReadOnly(path.c_str()));
    // The failed change must not create the missing file.
    EXPECT_FALSE(SetFileReadOnly(path.c_str(), true));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FileSystemTest, WildcardSearchMatchesTheLastComponentWithoutRegardToCase) {
    Touch("Shot00.TGA");
    Touch("shot01.tga");
    Touch("shot1.png");
    Touch("readme");
    fs::create_directory(Path("Sub"));
    const struct {
        const char *pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {"*.tga", {"Shot00.TGA", "shot01.tga"}},
        {"SHOT??.*", {"Shot00.TGA", "shot01.tga"}},
        {"shot?.png", {"shot1.png"}},
        {"*", {".", "..", "readme", "shot1.png", "Shot00.TGA", "shot01.tga", "Sub"}},
        {"*.*", {".", "..", "readme", "shot1.png", "Shot00.TGA", "shot01.tga", "Sub"}},
        {"*1*", {"shot01.tga", "shot1.png"}},
        {"readme", {"readme"}},
        {"*.bmp", {}},
        {"missing", {}},
        {"Nowhere/*.*", {}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> found = Find(c.pattern);
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.pattern;
    }
}

// The callback returns false at once, so only one entry is reported and counted. In an empty
// folder that entry is a folder, presumably "." or "..". A pattern with no wildcard, joined with a
// backslash, names the folder itself and is found once.
TEST_F(FileSystemTest, SearchReportsFoldersAndStopsWhenAsked) {
    fs::create_directory(Path("Empty"));
    bool sawFolder = false;
    const size_t count = PlatformFindFiles(Path("Empty/*.*").c_str(), [&](const PlatformFoundFile &found) {
        sawFolder = found.m_IsFolder;
        return false;
    });
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(sawFolder);
    EXPECT_EQ(
        PlatformFindFiles((m_Folder.GetPath() + "\\Empty").c_str(), [](const PlatformFoundFile &) { return true; }),
        1u);
}

// Only one level is made. Creating a folder that already exists fails, and so does creating one
// whose parent is missing. A folder does not count as a file.
TEST_F(FileSystemTest, CreateDirectoryMakesOneLevel) {
    EXPECT_TRUE(PlatformCreateDirectory(Path("One").c_str()));
    EXPECT_FALSE(PlatformCreateDirectory(Path("One").c_str()));
    EXPECT_FALSE(PlatformCreateDirectory(Path("Two/Three").c_str()));
    EXPECT_TRUE(PlatformFolderExists(Path("One").c_str()));
    EXPECT_FALSE(PlatformFileExists(Path("One").c_str()));
}

TEST_F(FileSystemTest, WriteTimeAndSizeAgreeWithTouch) {
    Touch("dated.txt");
    m_Folder.SetWriteTime("dated.txt", "2001-02-03 04:05:06.5 UTC");
    PlatformFileInfo info;
    ASSERT_TRUE(PlatformGetFileInfo(Path("dated.txt").c_str(), info));
    // 2001-02-03 04:05:06 UTC is 981173106 seconds after 1970; file times count from 1601.
    EXPECT_EQ(info.m_WriteTime, (981173106ULL + 11644473600ULL) * kFileTimeTicksPerSecond + 5000000);
    EXPECT_EQ(info.m_Size, 1u);
    EXPECT_FALSE(info.m_IsFolder);
    EXPECT_TRUE(PlatformFileExists(Path("dated.txt").c_str()));
}

TEST(FileTimes, SystemFileTimeIsTheCurrentUtcTime) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t expected =
        (static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()) + 11644473600ULL) *
        kFileTimeTicksPerSecond;
    const uint64_t actual = GetSystemFileTime();
    // The expected value is cut to whole seconds, so the gap allows up to five seconds either way.
    EXPECT_LT(actual > expected ? actual - expected : expected - actual, 5 * kFileTimeTicksPerSecond);
}

// The date packs year-1980 into bits 9–15, the month into bits 5–8 and the day into bits 0–4. The
// time packs the hour into bits 11–15, the minute into bits 5–10 and the seconds halved into bits
// 0–4. For example, 0x50cf/0x645c is 2020-06-15 12:34:56. UTC+3 ("XYZ-3") is 3 hours, or
// 108000000000 ticks, lower than UTC. June EDT is 4 hours higher. 0xff9f/0xbf7d is 2107-12-31
// 23:59:58. The zero results are invalid fields: day 0 (0x50c0), month 13 (0x51af), hour 24
// (0xc000), minute 60 (0x0780) and seconds 60 (0x001e).
TEST(FileTimes, DosDateAndTimeAreLocalTime) {
    // Expected values from Python's time.mktime under the same zone rules.
    const struct {
        const char *zone;
        uint16_t date;
        uint16_t time;
        uint64_t expected;
    } cases[] = {
        {"UTC0", 0x50cf, 0x645c, 132366980960000000ULL},
        {"XYZ-3", 0x50cf, 0x645c, 132366872960000000ULL},
        {"EST5EDT,M3.2.0,M11.1.0", 0x50cf, 0x645c, 132367124960000000ULL},
        {"EST5EDT,M3.2.0,M11.1.0", 0x502f, 0x645c, 132235832960000000ULL},
        {"UTC0", 0x0021, 0x0000, 119600064000000000ULL},
        {"XYZ-3", 0xff9f, 0xbf7d, 159992819980000000ULL},
        {"UTC0", 0x0000, 0x0000, 0},
        {"UTC0", 0x50c0, 0x645c, 0},
        {"UTC0", 0x51af, 0x645c, 0},
        {"UTC0", 0x50cf, 0xc000, 0},
        {"UTC0", 0x50cf, 0x0780, 0},
        {"UTC0", 0x50cf, 0x001e, 0},
    };
    for (const auto &c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(DosTimeToUtcFileTime(c.date, c.time), c.expected) << c.zone << " " << c.date << " " << c.time;
    }
}

TEST(FileTimes, DosTimeNowRoundTripsToTheSystemTime) {
    // The zones cover UTC, a whole-hour offset east, a half-hour offset west ("ABC+9:30" is
    // UTC−9:30 in POSIX notation) and a zone with daylight-saving rules.
    for (const char *zoneName : {"UTC0", "XYZ-3", "ABC+9:30", "EST5EDT,M3.2.0,M11.1.0"}) {
        ScopedTimeZone zone(zoneName);
        uint16_t date = 0, time = 0;
        GetDosDateTimeNow(date, time);
        const uint64_t now = GetSystemFileTime();
        const uint64_t dos = DosTimeToUtcFileTime(date, time);
        ASSERT_NE(dos, 0u) << zoneName;
        // DOS times have two-second steps, and the clock may tick between the two calls.
        EXPECT_LE(dos, now) << zoneName;
        EXPECT_LT(now - dos, 4 * kFileTimeTicksPerSecond) << zoneName;
    }
}

} // namespace
