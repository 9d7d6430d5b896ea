// The settings file and the disk helpers: read-only settings files are written all the same, floats and the
// marker character, the settings location's portable texts, path text in fixed buffers, unused names, folder
// creation and file times.
#include "engine/files/Settings.h"
#include "tests/CommaDecimalLocale.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test gets its own CTestFolder, and m_File is the Game.CFG in it. m_Folder is declared
// before m_File because m_File's initializer calls Path, which needs the folder already built.
class SettingsTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_Folder.Path(name); }
    void WriteFile(const std::string& name, const std::string& content) { m_Folder.WriteFile(name, content); }
    std::string ReadFile(const std::string& name) { return m_Folder.ReadFile(name); }
    void SetTime(const std::string& name, const char* when) { m_Folder.SetWriteTime(name, when); }

    CTestFolder m_Folder;
    std::string m_File = Path("Game.CFG");
};

TEST_F(SettingsTest, ReadOnlySettingsFileIsMadeWritableAndWritten) {
    const char* file = m_File.c_str();
    const struct {
        const char* key;
        bool (*write)(const char* file, const char* key);
        const char* expected;
    } writers[] = {
        {"Screen Width", [](const char* f, const char* k) { return WriteIniInt(f, "Options", k, 1024); }, "1024"},
        {"Full Screen", [](const char* f, const char* k) { return WriteIniBool(f, "Options", k, true); }, "1"},
        {"Screen Brightness", [](const char* f, const char* k) { return WriteIniFloat(f, "Options", k, 1.25f); },
         "1.25"},
        {"Channel Name", [](const char* f, const char* k) { return WriteIniString(f, "Options", k, "Retail"); },
         "Retail"},
    };
    // Each round starts from a read-only file that already has Screen Width=800; the write must
    // clear the read-only flag and store its value, so the first round also replaces an existing
    // key.
    for (const auto& w : writers) {
        WriteFile("Game.CFG", "[Options]\r\nScreen Width=800\r\n");
        ASSERT_TRUE(SetFileReadOnly(file, true));
        ASSERT_TRUE(IsFileReadOnly(file));
        EXPECT_TRUE(w.write(file, w.key)) << w.key;
        EXPECT_FALSE(IsFileReadOnly(file)) << w.key;
        char value[64] = "";
        ReadIniString(file, "Options", w.key, value, sizeof value);
        EXPECT_STREQ(value, w.expected) << w.key;
    }
}

TEST_F(SettingsTest, NumbersAreStoredAsDecimalAndGeneralFloat) {
    const char* file = m_File.c_str();
    ASSERT_TRUE(WriteIniInt(file, "Options", "Music Volume", -1112));
    ASSERT_TRUE(WriteIniBool(file, "Options", "Master Mute", false));
    ASSERT_TRUE(WriteIniFloat(file, "Options", "SFx Voume", 0.75f));
    // The file is made by the first write; keys follow in the order written with CRLF line ends,
    // the bool as 0 and the float in its short form. A missing bool gives back the default.
    EXPECT_EQ(ReadFile("Game.CFG"), "[Options]\r\nMusic Volume=-1112\r\nMaster Mute=0\r\nSFx Voume=0.75\r\n");
    EXPECT_EQ(ReadIniInt(file, "Options", "Music Volume", 0), -1112);
    EXPECT_FALSE(ReadIniBool(file, "Options", "Master Mute", true));
    EXPECT_TRUE(ReadIniBool(file, "Options", "Missing", true));
    EXPECT_FLOAT_EQ(ReadIniFloat(file, "Options", "SFx Voume", 1.0f), 0.75f);
}

TEST_F(SettingsTest, MissingFloatComesBackThroughItsGeneralFormat) {
    const char* file = m_File.c_str();
    // A missing float is not handed back as passed: the default is turned to text and read back,
    // so FLT_MAX returns as the float nearest 3.40282e+38, which is not FLT_MAX.
    EXPECT_EQ(ReadIniFloat(file, "Options", "Screen Brightness", 1.0f), 1.0f);
    EXPECT_EQ(ReadIniFloat(file, "Options", "Screen Brightness", 0.1f), 0.1f);
    // "%g" keeps six significant digits.
    EXPECT_EQ(ReadIniFloat(file, "Options", "Screen Brightness", 1.2345678f), 1.23457f);
    EXPECT_EQ(ReadIniFloat(file, "Options", "Screen Brightness", FLT_MAX), static_cast<float>(3.40282e+38));
}

TEST_F(SettingsTest, FloatsIgnoreTheProcessLocale) {
    CCommaDecimalLocale locale;
    // The test is skipped unless the comma locale is active; floats must still be written with a
    // point, parsed back from it, and a missing default must survive the same trip.
    if (!locale.IsActive())
        GTEST_SKIP() << "no decimal-comma locale could be built";
    const char* file = m_File.c_str();
    ASSERT_TRUE(WriteIniFloat(file, "Options", "Screen Brightness", 0.75f));
    EXPECT_EQ(ReadFile("Game.CFG"), "[Options]\r\nScreen Brightness=0.75\r\n");
    EXPECT_EQ(ReadIniFloat(file, "Options", "Screen Brightness", 1.0f), 0.75f);
    EXPECT_EQ(ReadIniFloat(file, "Options", "Missing", 0.1f), 0.1f);
}

TEST_F(SettingsTest, FloatTextIsReadToNineteenCharacters) {
    // Long has 22 characters; only the first 19, "1." and seventeen zeros, are read, giving 1.0,
    // while the shorter Short is read whole.
    WriteFile("Game.CFG", "[Options]\nLong=1.00000000000000000009\nShort=2.5\n");
    EXPECT_EQ(ReadIniFloat(m_File.c_str(), "Options", "Long", 0.0f), 1.0f);
    EXPECT_EQ(ReadIniFloat(m_File.c_str(), "Options", "Short", 0.0f), 2.5f);
}

TEST_F(SettingsTest, SectionLosesItsLeadingWhiteSpace) {
    const char* file = m_File.c_str();
    // Blanks, tabs and line breaks before the section name are dropped when writing, and spaces
    // when reading, so both meet at [Options].
    ASSERT_TRUE(WriteIniInt(file, " \t\r\nOptions", "Display FPS", 1));
    EXPECT_EQ(ReadFile("Game.CFG"), "[Options]\r\nDisplay FPS=1\r\n");
    EXPECT_EQ(ReadIniInt(file, "  Options", "Display FPS", 0), 1);
}

TEST_F(SettingsTest, ReadStringHonoursTheMarkerAndTheBufferSize) {
    WriteFile("Game.CFG", "[Options]\nName=abc\n");
    const char* file = m_File.c_str();
    // The destination's own text is the default. A \1 marker in it puts a \1 before every
    // character of the result, the default's own markers being dropped first: "de\1f" gives
    // \1d\1e\1f. Size counts the terminator and a marked pair is never split, so size 6 holds
    // \1a\1b and size 2 holds nothing. Markers in section and key names are ignored.
    const struct {
        const char* section;
        const char* key;
        const char* defaultValue;
        size_t size;
        const char* expected;
    } cases[] = {
        {"Options", "Name", "", 10, "abc"},
        {"Options", "Name", "", 3, "ab"},
        {"Options", "Name", "", 1, ""},
        {"Options", "Name", "x\1y", 10, "\1a\1b\1c"},
        {"Options", "Name", "\1", 6, "\1a\1b"},
        {"Options", "Name", "\1", 2, ""},
        {"Options", "Missing", "de\1f", 10, "\1d\1e\1f"},
        {"Options", "Missing", "default", 10, "default"},
        {"Opt\1ions", "Na\1me", "", 10, "abc"},
    };
    for (const auto& c : cases) {
        char destination[16];
        // The '#' fill shows whether anything past the given size was touched; destination[c.size]
        // must still hold it.
        memset(destination, '#', sizeof destination);
        strcpy(destination, c.defaultValue);
        const size_t stored = ReadIniString(file, c.section, c.key, destination, c.size);
        EXPECT_STREQ(destination, c.expected) << c.key << " " << c.size;
        EXPECT_EQ(stored, strlen(c.expected));
        EXPECT_EQ(destination[c.size], '#') << "wrote past the buffer";
    }
}

TEST_F(SettingsTest, WriteStringDropsMarkers) {
    ASSERT_TRUE(WriteIniString(m_File.c_str(), "Opt\1ions", "K\1ey", "\1va\1lue"));
    EXPECT_EQ(ReadFile("Game.CFG"), "[Options]\r\nKey=value\r\n");
}

TEST_F(SettingsTest, SettingsFileNames) {
    // With true the name gets .CFG after a doubled backslash; with false, CD and .INI follow it.
    EXPECT_STREQ(GetConfigIniName(), ".\\Config.INI");
    EXPECT_STREQ(MakeSettingsFileName("Caromble", true).GetText(), ".\\\\Caromble.CFG");
    EXPECT_STREQ(MakeSettingsFileName("Caromble", false).GetText(), "CarombleCD.INI");

    // The product's file name, backslashes and all, names a file in the current folder.
    const fs::path previous = fs::current_path();
    // The process's current folder is changed only for the two writes and restored before the
    // checks, with no ASSERT in between that could skip the restore; both relative names must land
    // in the test folder.
    fs::current_path(m_Folder.GetPath());
    const CJString name = MakeSettingsFileName("Game", true);
    EXPECT_TRUE(WriteIniInt(name.GetText(), "Options", "Screen Width", 800));
    EXPECT_TRUE(WriteIniInt(GetConfigIniName(), "Options", "Screen Width", 640));
    fs::current_path(previous);
    EXPECT_EQ(ReadIniInt(m_File.c_str(), "Options", "Screen Width", 0), 800);
    EXPECT_EQ(ReadIniInt(Path("Config.INI").c_str(), "Options", "Screen Width", 0), 640);
}

TEST_F(SettingsTest, ProgramLocationStartsAtTheConfigFile) {
    EXPECT_STREQ(GetSettingsLocation().GetFileName(), ".\\Config.INI");
    EXPECT_STREQ(GetSettingsLocation().GetSection(), "Options");
}

TEST_F(SettingsTest, NewFileNameKeepsTheSection) {
    // The section is handed back to the location it comes from; the copy must survive that.
    CSettingsLocation location(m_File.c_str(), "Options");
    EXPECT_TRUE(location.SetFileName(".\\\\Caromble.CFG"));
    EXPECT_STREQ(location.GetFileName(), ".\\\\Caromble.CFG");
    EXPECT_STREQ(location.GetSection(), "Options");
    EXPECT_TRUE(location.Set(location.GetFileName(), location.GetSection()));
    EXPECT_STREQ(location.GetSection(), "Options");
}

TEST_F(SettingsTest, LocationRefusesNamesThatDoNotFit) {
    CSettingsLocation location(m_File.c_str(), "Options");
    // kNameChars counts the terminator: kNameChars - 1 characters fit and kNameChars do not. A
    // refused name leaves the old file name and section in place.
    const std::string longest(CSettingsLocation::kNameChars - 1, 'a');
    const std::string tooLong(CSettingsLocation::kNameChars, 'a');
    EXPECT_FALSE(location.SetFileName(tooLong.c_str()));
    EXPECT_STREQ(location.GetFileName(), m_File.c_str());
    EXPECT_FALSE(location.Set("x", tooLong.c_str()));
    EXPECT_STREQ(location.GetSection(), "Options");
    EXPECT_TRUE(location.Set(longest.c_str(), longest.c_str()));
    EXPECT_EQ(location.GetFileName(), longest);
}

TEST_F(SettingsTest, LocationKeepsWideTextsInPortableForm) {
    CSettingsLocation location(m_File.c_str(), "Channel");
    const CJString wide(u"Caf\u00e9 \u263a");
    ASSERT_TRUE(location.WriteString("Channel", "Channel Name", wide));
    EXPECT_EQ(ReadFile("Game.CFG").find("\u263a"), std::string::npos) << "the file holds 8-bit text only";

    CJString read("default");
    location.ReadString("Channel Name", read);
    EXPECT_TRUE(read.IsWide());
    EXPECT_EQ(read.Compare(wide), 0);

    CJString missing(u"\u263a kept");
    // A missing key leaves the passed string as it was, wide characters included.
    location.ReadString("Absent", missing);
    EXPECT_EQ(missing.Compare(CJString(u"\u263a kept")), 0);
}

TEST(SettingsPaths, FileNamesAndExtensions) {
    const struct {
        const char* path;
        const char* name;
        const char* extension;
    } cases[] = {
        {"Data/Images/Ball.tga", "Ball.tga", ".tga"},
        {"Data\\Images\\Ball.Old.tga", "Ball.Old.tga", ".tga"},
        {"Data/Im.ages/Ball", "Ball", ""},
        {"Ball", "Ball", ""},
        {"Folder/", "", ""},
        {"Mixed\\Sub/Name.txt", "Name.txt", ".txt"},
        {".hidden", ".hidden", ".hidden"},
    };
    // For every path, the folder part left by CutFileNameFromPath, separator included, plus the
    // file name rebuilds the path. Dots in folder names are no extension, both separators count,
    // and a name starting with a dot is all extension.
    for (const auto& c : cases) {
        EXPECT_STREQ(GetFileNameFromPath(c.path), c.name) << c.path;
        EXPECT_STREQ(GetFileExtension(c.path), c.extension) << c.path;
        char cut[kMaxPathChars];
        strcpy(cut, c.path);
        CutFileNameFromPath(cut);
        EXPECT_EQ(std::string(cut) + c.name, c.path);
    }
    EXPECT_STREQ(GetFileNameFromPath(nullptr), "In Path Name Null!");
    CutFileNameFromPath(nullptr);
}

TEST(SettingsPaths, ReplacingExtensions) {
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"Cache/Ball.tga", ".Frame", "Cache/Ball.Frame"},
        {"Cache.d/Ball", ".Frame", "Cache.d/Ball.Frame"},
        {"Ball.a.b", "", "Ball.a"},
    };
    // Only the last extension is replaced, a dot in a folder does not count, and an empty
    // extension removes the last one.
    for (const auto& c : cases) {
        char path[kMaxPathChars];
        strcpy(path, c.path);
        EXPECT_TRUE(ReplaceFileExtension(path, sizeof path, c.extension));
        EXPECT_STREQ(path, c.expected);
    }
    // "ab.Frame" needs 9 bytes with its terminator, one more than small has, so the call fails and
    // the path stays as it was.
    char small[8] = "ab.tga";
    EXPECT_FALSE(ReplaceFileExtension(small, sizeof small, ".Frame"));
    EXPECT_STREQ(small, "ab.tga");
}

TEST(SettingsPaths, JoiningAddsOneSeparator) {
    const struct {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"Data", "Ball.tga", "Data/Ball.tga"},
        {"Data/", "Ball.tga", "Data/Ball.tga"},
        {"Data\\", "Ball.tga", "Data\\Ball.tga"},
        {"", "Ball.tga", "Ball.tga"},
    };
    // A separator is added only when the folder does not end in one of either kind, and not at all
    // after an empty folder; JoinPath overwrites whatever the buffer held.
    for (const auto& c : cases) {
        char joined[kMaxPathChars] = "garbage";
        EXPECT_TRUE(JoinPath(joined, sizeof joined, c.folder, c.name));
        EXPECT_STREQ(joined, c.expected);
        char appended[kMaxPathChars];
        strcpy(appended, c.folder);
        EXPECT_TRUE(AppendPathComponent(appended, sizeof appended, c.name));
        EXPECT_STREQ(appended, c.expected);
    }
    // "abc/def" fills all 8 bytes with its terminator; appending "/g" would need 10 and joining
    // "abcd" with "efg" 9, so both fail, the append leaving the text unchanged.
    char fits[8] = "abc";
    EXPECT_TRUE(AppendPathComponent(fits, sizeof fits, "def"));
    EXPECT_STREQ(fits, "abc/def");
    EXPECT_FALSE(AppendPathComponent(fits, sizeof fits, "g"));
    EXPECT_STREQ(fits, "abc/def");
    EXPECT_FALSE(JoinPath(fits, sizeof fits, "abcd", "efg"));
}

TEST_F(SettingsTest, UnusedFileNameSkipsExistingOnes) {
    WriteFile("Shot00.TGA", "x");
    WriteFile("Shot01.TGA", "x");
    WriteFile("Shot03.TGA", "x");
    const std::string format = Path("Shot%02d.TGA");
    char name[kMaxPathChars];
    // The lowest free number, 02, is used even though 03 exists.
    MakeUnusedFileName(name, sizeof name, format.c_str());
    EXPECT_EQ(std::string(name), Path("Shot02.TGA"));
    char tiny[4];
    // A 4-byte buffer cannot hold the name, so the result is an empty string.
    MakeUnusedFileName(tiny, sizeof tiny, format.c_str());
    EXPECT_STREQ(tiny, "");
}

TEST_F(SettingsTest, FindAndFolderTests) {
    WriteFile("a.txt", "x");
    fs::create_directory(Path("Empty"));
    // The pattern matches without regard to case; the folder tests accept a trailing backslash and
    // a name in another case, but not a plain file.
    EXPECT_TRUE(FindFileExists(Path("*.TXT").c_str()));
    EXPECT_FALSE(FindFileExists(Path("*.bmp").c_str()));
    EXPECT_TRUE(DiskFolderExists(Path("Empty").c_str()));
    EXPECT_TRUE(DiskFolderExists((Path("Empty") + "\\").c_str()));
    EXPECT_FALSE(DiskFolderExists(Path("Missing").c_str()));
    EXPECT_TRUE(DiskFolderExists(m_Folder.GetPath().c_str()));
    EXPECT_TRUE(DiskFolderExists(Path("EMPTY").c_str()));
    EXPECT_FALSE(DiskFolderExists(Path("a.txt").c_str()));
}

TEST_F(SettingsTest, DiskFileWritability) {
    WriteFile("writable.txt", "x");
    WriteFile("locked.txt", "x");
    SetFileReadOnly(Path("locked.txt").c_str(), true);
    fs::create_directory(Path("Folder"));
    const struct {
        std::string path;
        bool expected;
    } cases[] = {
        {Path("writable.txt"), true},   {Path("locked.txt"), false},     {Path("new.txt"), true},
        {Path("Folder/new.txt"), true}, {Path("Folder\\new.txt"), true}, {Path("Missing/new.txt"), false},
        {"no-folder-part.txt", true},
    };
    // A path is writable if the file exists and is not read-only, or does not exist but its folder
    // does; a bare name counts as being in the current folder.
    for (const auto& c : cases)
        EXPECT_EQ(IsDiskFileWritable(c.path.c_str()), c.expected) << c.path;
}

TEST_F(SettingsTest, CreateFolderPathMakesMissingFoldersTopDown) {
    const std::string path = Path("One/Two/Three/");
    // Missing folders are made level by level; the result is true only when something was made, so
    // an existing path gives false. Separators may be mixed, while a file in the way or a path of
    // kMaxPathChars characters, too long with its terminator, fails.
    EXPECT_TRUE(CreateFolderPath(path.c_str()));
    EXPECT_TRUE(fs::is_directory(Path("One/Two/Three")));
    EXPECT_FALSE(CreateFolderPath(path.c_str())) << "an existing folder reports false";
    EXPECT_TRUE(fs::is_directory(Path("One/Two/Three")));

    EXPECT_TRUE(CreateFolderPath((Path("One") + "\\Four/Five\\Six").c_str()));
    EXPECT_TRUE(fs::is_directory(Path("One/Four/Five/Six")));

    WriteFile("Blocker", "x");
    EXPECT_FALSE(CreateFolderPath(Path("Blocker/Sub").c_str()));
    EXPECT_FALSE(CreateFolderPath(std::string(kMaxPathChars, 'a').c_str()));
}

TEST_F(SettingsTest, WriteTimesOfFilesAndPatterns) {
    WriteFile("Cache.Frame", "x");
    WriteFile("Ball.tga", "x");
    WriteFile("Paddle.tga", "x");
    WriteFile(".Hidden.tga", "x");
    fs::create_directory(Path("Folder.tga"));
    SetTime("Cache.Frame", "2020-01-01 00:00:00 UTC");
    SetTime("Ball.tga", "2019-01-01 00:00:00 UTC");
    SetTime("Paddle.tga", "2019-06-01 00:00:00 UTC");
    SetTime(".Hidden.tga", "2021-01-01 00:00:00 UTC");
    SetTime("Folder.tga", "2021-01-01 00:00:00 UTC");

    uint64_t time = 0;
    ASSERT_TRUE(GetFileWriteTime(Path("*.tga").c_str(), time));
    // 2019-01-01 00:00:00 UTC is 1546300800 seconds after 1970: the first visible match, by name.
    EXPECT_EQ(time, (1546300800ULL + 11644473600ULL) * kFileTimeTicksPerSecond);
    EXPECT_FALSE(GetFileWriteTime(Path("*.bmp").c_str(), time));
    // A folder named directly, like a pattern with no match, gives false.
    EXPECT_FALSE(GetFileWriteTime(Path("Folder.tga").c_str(), time));

    EXPECT_FALSE(IsAnyFileNewer(Path("*.tga").c_str(), Path("Cache.Frame").c_str()))
        << "hidden files and folders do not count";
    // With a missing target any matching file counts as newer, and with no matching source nothing
    // does. Once Paddle.tga is moved past Cache.Frame's time, both the pattern and that name alone
    // report newer, while Ball.tga still does not.
    EXPECT_TRUE(IsAnyFileNewer(Path("*.tga").c_str(), Path("Missing.Frame").c_str()));
    SetTime("Paddle.tga", "2020-06-01 00:00:00 UTC");
    EXPECT_TRUE(IsAnyFileNewer(Path("*.tga").c_str(), Path("Cache.Frame").c_str()));
    EXPECT_TRUE(IsAnyFileNewer(Path("Paddle.tga").c_str(), Path("Cache.Frame").c_str()));
    EXPECT_FALSE(IsAnyFileNewer(Path("Ball.tga").c_str(), Path("Cache.Frame").c_str()));
    EXPECT_FALSE(IsAnyFileNewer(Path("Missing.tga").c_str(), Path("Cache.Frame").c_str()));
}

} // namespace
