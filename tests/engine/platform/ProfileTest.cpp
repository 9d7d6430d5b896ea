// INI profile files: reading hand-written files by the profile rules, writing in place with CRLF, agreement with
// Python's configparser, and refusal of read-only files and of names that would change the file's structure.
#include "engine/platform/Profile.h"
#include "engine/platform/FileSystem.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Each test gets a fresh CTestFolder, so the INI file starts out missing unless the test writes
// it.
class ProfileTest : public ::testing::Test {
protected:
    void WriteFile(const std::string &content) { m_Folder.WriteFile("Test.INI", content); }
    std::string ReadFile() { return m_Folder.ReadFile("Test.INI"); }
    // "<default>" is passed as the default, so a missing key can be told apart from a key with an
    // empty value.
    std::string Read(const char *section, const char *key) {
        return PlatformReadProfileString(m_File.c_str(), section, key, "<default>");
    }

    CTestFolder m_Folder;
    // m_File is built from m_Folder, so it must stay declared after m_Folder; members are
    // initialised in the order they are declared.
    std::string m_File = m_Folder.Path("Test.INI");
};

// Traced from the cases: sections and keys match without regard to case or surrounding spaces; the
// first matching line wins (1024, not 640); lines whose first non-blank is ';' are comments; one
// matching pair of quotes is stripped; the value is everything after the first '='; a line without
// '=' reads as empty; keys before any section can't be reached; only the first of two same-named
// sections is searched, so "Later" gives the default.
TEST_F(ProfileTest, HandWrittenFileIsReadByTheProfileRules) {
    WriteFile("orphan=before any section\n"
              "; a comment line\n"
              "[Options]\r\n"
              "Screen Width = 1024 \r\n"
              "screen width=640\n"
              "  ;Full Screen=1\n"
              "Quoted=\"  spaced out  \"\n"
              "Single='single'\n"
              "Lopsided=\"open\n"
              "Inner=a \"b\" c\n"
              "Empty=\n"
              "NoEquals\n"
              "Equals=a=b\n"
              "[ Sounds ]\n"
              "Master Volume=-1112\n"
              "[OPTIONS]\n"
              "Later=only in the second section\n"
              "[Last]\n"
              "Tail=no newline");
    const struct {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"Options", "Screen Width", "1024"},
        {"OPTIONS", "SCREEN WIDTH", "1024"},
        {"  Options ", " screen width\t", "1024"},
        {"Options", "Full Screen", "<default>"},
        {"Options", ";Full Screen", "<default>"},
        {"Options", "Quoted", "  spaced out  "},
        {"Options", "Single", "single"},
        {"Options", "Lopsided", "\"open"},
        {"Options", "Inner", "a \"b\" c"},
        {"Options", "Empty", ""},
        {"Options", "NoEquals", ""},
        {"Options", "Equals", "a=b"},
        {"Options", "Later", "<default>"},
        {"Options", "orphan", "<default>"},
        {"sounds", "Master Volume", "-1112"},
        {"Last", "Tail", "no newline"},
        {"Missing", "Tail", "<default>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << " / " << c.key;
}

// With no file, both the string and the integer readers give back the caller's default.
TEST_F(ProfileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(Read("Options", "Anything"), "<default>");
    EXPECT_EQ(PlatformReadProfileInt(m_File.c_str(), "Options", "Anything", 33), 33);
}

// The value is trimmed and unquoted first, then its leading decimal digits are read: "12abc" gives
// 12 and "abc" gives 0, but an empty value gives the default 99, not 0.
TEST_F(ProfileTest, IntegersAreTheLeadingDecimalNumber) {
    WriteFile("[N]\nplain=42\nnegative=-1112\nspaced=  7  \ntrailing=12abc\nletters=abc\nempty=\nquoted=\"5\"\n");
    const struct {
        const char *key;
        int expected;
    } cases[] = {{"plain", 42},  {"negative", -1112}, {"spaced", 7}, {"trailing", 12},
                 {"letters", 0}, {"empty", 99},       {"quoted", 5}, {"missing", 99}};
    for (const auto &c : cases)
        EXPECT_EQ(PlatformReadProfileInt(m_File.c_str(), "N", c.key, 99), c.expected) << c.key;
}

// A new file and each new section are written with CRLF line ends, and sections are added in the
// order they are first written.
TEST_F(ProfileTest, WritingCreatesFileAndSectionWithCrlf) {
    ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), "Options", "Screen Width", "800"));
    ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), "Options", "Screen Height", "600"));
    ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), "Sounds", "Music Mute", "0"));
    EXPECT_EQ(ReadFile(), "[Options]\r\nScreen Width=800\r\nScreen Height=600\r\n[Sounds]\r\nMusic Mute=0\r\n");
}

// Only the first matching key line is rewritten, with the caller's spelling and CRLF; the
// duplicate and the LF lines stay as they were. A new key goes after the section's last key line,
// before the blank line. The unended "x=1" gets a CRLF before "y=2" follows.
TEST_F(ProfileTest, WritingEditsInPlaceAndKeepsOtherLines) {
    WriteFile("; settings\n"
              "[options]\n"
              "screen width = 1024\n"
              "SCREEN WIDTH=2\n"
              "\n"
              "[Other]\n"
              "x=1");
    ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), "Options", "Screen Width", "800"));
    ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), "OPTIONS", "Full Screen", "0"));
    ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), "Other", "y", "2"));
    EXPECT_EQ(ReadFile(), "; settings\n"
                          "[options]\n"
                          "Screen Width=800\r\n"
                          "SCREEN WIDTH=2\n"
                          "Full Screen=0\r\n"
                          "\n"
                          "[Other]\n"
                          "x=1\r\n"
                          "y=2\r\n");
    EXPECT_EQ(Read("options", "screen width"), "800");
}

// "Added=yes\r\n" is 11 bytes, so the rfind check holds only if the new entry is the file's last
// line; a line ending in bare '\r' counts as not ended.
TEST_F(ProfileTest, LastLineWithoutLineFeedIsEndedBeforeAppending) {
    for (const char *content : {"x=1", "x=1\r", "[Options]", "junk\r\r"}) {
        WriteFile(content);
        ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), "Options", "Added", "yes"));
        EXPECT_EQ(Read("Options", "Added"), "yes") << content;
        EXPECT_EQ(ReadFile().rfind("Added=yes\r\n"), ReadFile().size() - 11) << content;
    }
}

// Screen Width is written twice, so configparser must see one key with the later value, kept at
// its first place. It lowercases keys. The ';', '#' and '=' inside a value survive because
// configparser treats them as comments only at the start of a line, and it splits a line only at
// its first '='.
TEST_F(ProfileTest, WrittenFileReadsBackTheSameWithConfigparser) {
    const struct {
        const char *section;
        const char *key;
        const char *value;
    } settings[] = {
        {"Options", "Screen Width", "800"},
        {"Options", "Screen Brightness", "1.25"},
        {"Options", "Master Volume", "-1112"},
        {"Options", "Catalog Text", "100% sure; #1 = best"},
        {"Player 2", "Controller ID Number", "3"},
        {"Options", "Screen Width", "1024"},
        {"Keys", "Jump", "57,0,0,0"},
    };
    for (const auto &s : settings)
        ASSERT_TRUE(PlatformWriteProfileString(m_File.c_str(), s.section, s.key, s.value));

    // The script is passed to python3 -c with its line breaks inside the shell's double quotes,
    // and the file path is given as sys.argv[1].
    const std::string command = "python3 -c \"import configparser,sys\n"
                                "p = configparser.RawConfigParser()\n"
                                "p.read(sys.argv[1], encoding='latin-1')\n"
                                "for s in p.sections():\n"
                                "    for k, v in p.items(s):\n"
                                "        print(s + '|' + k + '|' + v)\" " +
                                m_File;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char block[256];
    while (fgets(block, sizeof block, pipe))
        output += block;
    // A status of 0 means Python read the file and printed everything without an error.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output, "Options|screen width|1024\n"
                      "Options|screen brightness|1.25\n"
                      "Options|master volume|-1112\n"
                      "Options|catalog text|100% sure; #1 = best\n"
                      "Player 2|controller id number|3\n"
                      "Keys|jump|57,0,0,0\n");
}

TEST_F(ProfileTest, ReadOnlyFileIsNotWritten) {
    WriteFile("[Options]\nA=1\n");
    // With the file read-only, the write must return false and leave every byte as it was.
    ASSERT_TRUE(SetFileReadOnly(m_File.c_str(), true));
    EXPECT_FALSE(PlatformWriteProfileString(m_File.c_str(), "Options", "A", "2"));
    EXPECT_EQ(ReadFile(), "[Options]\nA=1\n");
}

// The link's relative target resolves against the link's folder. The edit must change the target's
// contents and leave m_File still a symbolic link, not a plain file standing in its place.
TEST_F(ProfileTest, AnEditGoesThroughASymbolicLinkAndKeepsIt) {
    std::filesystem::create_directories(m_Folder.Path("real"));
    m_Folder.WriteFile("real/Settings.INI", "[Options]\r\nA=1\r\n");
    std::filesystem::create_symlink("real/Settings.INI", m_File);
    EXPECT_TRUE(PlatformWriteProfileString(m_File.c_str(), "Options", "A", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_File));
    EXPECT_EQ(m_Folder.ReadFile("real/Settings.INI"), "[Options]\r\nA=2\r\n");
    EXPECT_EQ(Read("Options", "A"), "2");
}

// Each case would add a line, a section or a key=value split of its own: line breaks in any field,
// '=' in a key, ']' in a section, keys starting with ';' or '[', blank keys and an empty section.
// All of them are refused, and the file stays unchanged.
TEST_F(ProfileTest, NamesAndValuesThatWouldChangeTheFileStructureAreRefused) {
    WriteFile("[Options]\nA=1\n");
    const struct {
        const char *section;
        const char *key;
        const char *value;
    } cases[] = {
        {"Options", "B", "1\r\n[Injected]"},
        {"Options", "B\nC", "1"},
        {"Options", "B=C", "1"},
        {"Opt]ions", "B", "1"},
        {"Options", ";B", "1"},
        {"Options", "[B", "1"},
        {"Options", "  ", "1"},
        {"", "B", "1"},
        {"Opt\nions", "B", "1"},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(PlatformWriteProfileString(m_File.c_str(), c.section, c.key, c.value)) << c.key;
    EXPECT_EQ(ReadFile(), "[Options]\nA=1\n");
}

// The missing folder is not created, so the write fails.
TEST_F(ProfileTest, FileInMissingFolderIsNotWritten) {
    const std::string file = m_Folder.Path("missing/Test.INI");
    EXPECT_FALSE(PlatformWriteProfileString(file.c_str(), "Options", "A", "1"));
}

// A backslash separator is expected to name the same file as '/', so the value written through it
// reads back through m_File.
TEST_F(ProfileTest, BackslashPathsNameTheSameFile) {
    const std::string windowsStyle = m_Folder.GetPath() + "\\Test.INI";
    ASSERT_TRUE(PlatformWriteProfileString(windowsStyle.c_str(), "Options", "A", "1"));
    EXPECT_EQ(Read("Options", "A"), "1");
}

} // namespace
