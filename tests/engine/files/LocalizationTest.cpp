// Tests of the localisation table: UTF-16 and 8-bit tables, comment-qualified keys, appending unknown texts in a
// form that always reads back, placeholder checks, the fatal reports of broken tables and pseudo-translation.
#include "engine/files/Localization.h"

#include "engine/files/File.h"
#include "engine/files/VirtualDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Every test gets a fresh temporary folder with m_Path inside it. GetLocalizationTable() returns
// one shared table, so TearDown puts back the settings that tests change on it.
class LocalizationTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the created folder's
        // name. On failure it returns null and the ASSERT stops SetUp before the members are set.
        char pattern[] = "/tmp/localization-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Path = m_Folder + "/Local.txt";
    }
    void TearDown() override {
        // Without this reset, the post-process function of PostProcessingAndCommentKeys or the
        // player's-copy setting of the held-entries test would stay active in later tests.
        GetLocalizationTable().SetPostProcessFunction(nullptr);
        GetLocalizationTable().SetAppendToFile(true);
        // Removes the folder and everything the tests put in it: tables, iconv output, archives
        // and subfolders.
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    // Binary mode writes "\r\n" byte for byte, and the table tests depend on exact CRLF sequences.
    void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // Reads raw bytes so that comparisons with the written or expected text see exactly what the
    // table wrote.
    std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // A UTF-16LE table with a byte-order mark, converted from UTF-8 by iconv.
    void WriteUnicodeTable(const std::string& utf8) {
        WriteFile(m_Folder + "/utf8.txt", utf8);
        // iconv's UTF-16LE output carries no byte-order mark, so printf writes the mark first and
        // the converted text is appended with >>.
        const std::string command = "printf '\\377\\376' > '" + m_Path + "' && iconv -f UTF-8 -t UTF-16LE '" +
                                    m_Folder + "/utf8.txt' >> '" + m_Path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string ReadUnicodeTableAsUtf8() {
        const std::string out = m_Folder + "/back.txt";
        // tail -c +3 starts at the third byte, skipping the two-byte mark. The result is plain
        // UTF-8 that can be matched against the tests' UTF-8 literals.
        const std::string command = "tail -c +3 '" + m_Path + "' | iconv -f UTF-16LE -t UTF-8 > '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ReadFile(out);
    }
    // Each search restarts one position after the last hit, so overlapping matches count: "aa" in
    // "aaa" gives 2. Tests use it to show an entry was appended exactly once.
    static int Count(const std::string& text, const std::string& pattern) {
        int n = 0;
        for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1))
            ++n;
        return n;
    }
    // Keeps only the low byte of each character, which is enough for readable failure messages.
    // Characters above 0xFF come out mangled.
    static std::string Narrow(const CJString& text) {
        std::string out;
        for (int i = 0; i < text.GetLength(); ++i)
            out.push_back(static_cast<char>(text.GetAt(i)));
        return out;
    }

    std::string m_Folder;
    std::string m_Path;
};

TEST_F(LocalizationTest, UnicodeTableTranslatesRegisteredStringsAndAppendsUnknownOnce) {
    // Two "Quit" entries differ only by the "(menu button)" comment after [END]. Entries span
    // CRLF-separated lines and are divided by one or more blank lines.
    WriteUnicodeTable("ENGLISH: Play Game[END]\r\nLOCALIZED: Spiel spielen[END]\r\n\r\n"
                      "ENGLISH: Quit[END] (menu button)\r\nLOCALIZED: Beenden[END]\r\n\r\n"
                      "ENGLISH: Quit[END]\r\nLOCALIZED: Aufh\xC3\xB6ren[END]\r\n\r\n"
                      "ENGLISH: Two\r\nlines[END]\r\nLOCALIZED: Zwei\r\nZeilen[END]\r\n\r\n\r\n"
                      "ENGLISH: %d[HitCount] Hit[END]\r\nLOCALIZED: %d[HitCount] Treffer \xE2\x98\x83[END]\r\n");
    // These objects exist before Load, and the test expects Load to translate them in place.
    CLocalizedString play("Play Game");
    CLocalizedString quitButton("Quit", "menu button");
    CLocalizedString quit("Quit");
    CLocalizedString two("Two\nlines");
    CLocalizedString hits("%d[HitCount] Hit");
    CLocalizedString unknown("Never Seen Before", nullptr, true);

    // The second argument false loads without pseudo-translation; the missing-table test shows
    // that true turns it on.
    ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
    EXPECT_STREQ(play.GetText(), "Spiel spielen");
    EXPECT_STREQ(quitButton.GetText(), "Beenden");
    // Translations outside ASCII are checked with Compare against a UTF-16 literal rather than
    // through GetText.
    EXPECT_EQ(quit.Compare(CJString(u"Aufh\u00f6ren")), 0);
    // The CRLF inside the stored entry reads back as a single "\n".
    EXPECT_STREQ(two.GetText(), "Zwei\nZeilen");
    EXPECT_EQ(hits.Compare(CJString(u"%d[HitCount] Treffer \u2603")), 0);
    EXPECT_STREQ(unknown.GetText(), "Never Seen Before");
    EXPECT_STREQ(unknown.GetEnglish(), "Never Seen Before");

    CJString again("Never Seen Before");
    // This text is met a second time here, after the object above. The Count below still expects
    // one entry.
    LocalizeString(again);
    CJString fresh("Brand New");
    LocalizeString(fresh, "title");
    // Assigning resets fresh before the second lookup, so the same key with the "title" comment is
    // met twice.
    LocalizeString(fresh = "Brand New", "title");
    std::string table = ReadUnicodeTableAsUtf8();
    // An appended entry repeats the English as its localized text, followed by a blank line.
    EXPECT_EQ(Count(table, "ENGLISH: Never Seen Before[END]\r\nLOCALIZED: Never Seen Before[END]\r\n\r\n"), 1);
    EXPECT_EQ(Count(table, "ENGLISH: Brand New[END] (title)\r\nLOCALIZED: Brand New[END]\r\n"), 1);

    // The next start finds the appended entries and appends nothing more.
    ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
    EXPECT_STREQ(play.GetText(), "Spiel spielen");
    // MakeKey joins the English and the comment into one lookup key. The post-processing test
    // shows that key as "Open[END] (verb)".
    EXPECT_NE(GetLocalizationTable().FindTranslation(CLocalizationTable::MakeKey("Brand New", "title")), nullptr);
    // Reloading a table that already holds the appended entries leaves its bytes unchanged.
    EXPECT_EQ(ReadUnicodeTableAsUtf8(), table);
}

// A table that lives in a mounted archive is read, but unknown texts are not appended to it: neither into the
// archive nor into a new "Local.txt" beside it.
TEST_F(LocalizationTest, NothingIsAppendedToATableReadFromAnArchive) {
    const std::string source = m_Folder + "/src";
    ASSERT_EQ(std::system(("mkdir -p '" + source + "'").c_str()), 0);
    WriteFile(source + "/Local.txt", "ENGLISH: Yes[END]\r\nLOCALIZED: Ja[END]\r\n");
    const std::string archive = m_Folder + "/Data.zip";
    // -q silences zip and -0 stores Local.txt uncompressed. The archive's bytes are kept below to
    // prove nothing was written into it.
    ASSERT_EQ(std::system(("cd '" + source + "' && zip -q -0 '" + archive + "' Local.txt").c_str()), 0);
    const std::string before = ReadFile(archive);
    const std::string dataFolder = m_Folder + "/data";
    ASSERT_EQ(std::system(("mkdir -p '" + dataFolder + "'").c_str()), 0);
    // The data folder is empty, so the relative name "Local.txt" can only be found through the
    // mounted archive.
    SetDataFolder(dataFolder.c_str());
    ASSERT_TRUE(GetVirtualDirectory().Mount(archive.c_str(), true, true, "", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);

    ASSERT_TRUE(GetLocalizationTable().Load("Local.txt", false));
    CJString yes("Yes");
    LocalizeString(yes);
    EXPECT_STREQ(yes.GetText(), "Ja");
    CJString unknown("Not In The Archive");
    LocalizeString(unknown);
    EXPECT_STREQ(unknown.GetText(), "Not In The Archive");

    // The global mount and data-folder state is undone before the checks, so later tests see plain
    // files again.
    GetVirtualDirectory().Clear();
    SetArchivesMounted(false);
    SetDataFolder(".");
    EXPECT_EQ(ReadFile(archive), before);
    // test -e exits nonzero when the path is absent, so this checks that no new table was created
    // beside the archive.
    EXPECT_NE(std::system(("test -e '" + dataFolder + "/Local.txt'").c_str()), 0);
}

TEST_F(LocalizationTest, UnicodeAppendsReadBackAsTheSameEntries) {
    WriteUnicodeTable("ENGLISH: Yes[END]\r\nLOCALIZED: Ja[END]\r\n");
    ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
    // A continuation line that begins with a byte-order mark would lose it when read back.
    for (const char16_t* text : {u"Schnee \u2603\nzwei", u"Mark\n\uFEFFed"}) {
        CJString copy(text);
        LocalizeString(copy);
        // Both texts come back unchanged whether or not they were written to the file.
        EXPECT_EQ(copy.Compare(CJString(text)), 0);
    }
    const std::string table = ReadUnicodeTableAsUtf8();
    EXPECT_EQ(Count(table, "ENGLISH: Schnee \xE2\x98\x83\r\nzwei[END]\r\n"), 1);
    // The absence of "Mark" shows that this text was left out of the file rather than written in a
    // form that reads back differently.
    EXPECT_EQ(table.find("Mark"), std::string::npos);

    ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
    EXPECT_NE(GetLocalizationTable().FindTranslation(CJString(u"Schnee \u2603\nzwei")), nullptr);
}

TEST_F(LocalizationTest, AppendsNeverMakeTheTableUnreadable) {
    // An 8-bit table whose last line has no line break.
    WriteFile(m_Path, "ENGLISH: Yes[END]\r\nLOCALIZED: Ja[END]");
    ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
    // These are texts that would break the format if written as they are: an embedded [END],
    // continuation lines that start like entry markers, a carriage return, and a character that
    // 8-bit cannot hold. "Caf\xE9" and the rest fit the format.
    const CJString texts[] = {CJString("Has [END] inside"),
                              CJString("Line\nENGLISH: trick"),
                              CJString("Line\nLOCALIZED: trick"),
                              CJString("Carriage\r\nReturn"),
                              CJString("Normal\nTwo lines\n"),
                              CJString(u"Snowman \u2603"),
                              CJString("Caf\xE9"),
                              CJString("Save")};
    for (const CJString& text : texts) {
        CJString copy(text);
        LocalizeString(copy);
        EXPECT_EQ(copy.Compare(text), 0);
    }
    CJString verb("Save");
    LocalizeString(verb, "verb");
    CJString split("Split");
    // A comment containing a line break cannot follow [END] on one line, so this entry is also
    // left out.
    LocalizeString(split, "two\nlines");

    const std::string file = ReadFile(m_Path);
    EXPECT_EQ(file.find("trick"), std::string::npos);
    EXPECT_EQ(file.find("inside"), std::string::npos);
    EXPECT_EQ(file.find("Carriage"), std::string::npos);
    EXPECT_EQ(file.find("Snowman"), std::string::npos);
    EXPECT_EQ(file.find("Split"), std::string::npos);
    // Exactly one match shows the first appended entry starts on its own line, even though the
    // file ended without a line break.
    EXPECT_EQ(Count(file, "LOCALIZED: Ja[END]\r\nENGLISH: "), 1);
    EXPECT_EQ(
        Count(file, "\r\n\r\nENGLISH: Normal\r\nTwo lines\r\n[END]\r\nLOCALIZED: Normal\r\nTwo lines\r\n[END]\r\n"), 1);
    // In an 8-bit table the é stays the single byte \xE9.
    EXPECT_EQ(Count(file, "ENGLISH: Caf\xE9[END]\r\nLOCALIZED: Caf\xE9[END]\r\n"), 1);
    EXPECT_EQ(Count(file, "ENGLISH: Save[END] (verb)\r\n"), 1);

    // Still one translation per entry after the reload; the left-out texts are simply unknown again.
    ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
    for (const char* key : {"Yes", "Normal\nTwo lines\n", "Caf\xE9", "Save"})
        EXPECT_NE(GetLocalizationTable().FindTranslation(CJString(key)), nullptr) << key;
    EXPECT_NE(GetLocalizationTable().FindTranslation(CLocalizationTable::MakeKey("Save", "verb")), nullptr);
    CJString yes("Yes");
    LocalizeString(yes);
    EXPECT_STREQ(yes.GetText(), "Ja");
}

TEST_F(LocalizationTest, TableInTheDataFolderIsReadAndAppendedTo) {
    WriteFile(m_Path, "ENGLISH: Yes[END]\r\nLOCALIZED: Oui[END]\r\n");
    // The previous data folder is restored right after the table is used, before the checks run.
    const std::string previous = GetDataFolder();
    SetDataFolder(m_Folder.c_str());
    const char* name = "LocalizationTestTable.txt";
    // Renaming makes the table reachable only by its relative name through the data folder.
    std::rename(m_Path.c_str(), (m_Folder + "/" + name).c_str());
    EXPECT_TRUE(GetLocalizationTable().Load(name, false));
    CJString yes("Yes"), fresh("Only Here");
    LocalizeString(yes);
    LocalizeString(fresh);
    SetDataFolder(previous.c_str());
    EXPECT_STREQ(yes.GetText(), "Oui");
    EXPECT_EQ(Count(ReadFile(m_Folder + "/" + name), "ENGLISH: Only Here[END]\r\n"), 1);
    // No file of that name appeared in the working directory, so appends went to the data-folder
    // copy.
    EXPECT_EQ(access(name, F_OK), -1);
}

// The program loads its table before it knows whether it is a developer's copy: the texts the table lacks wait in
// memory until it decides, and are then written in the order they were met (a developer's copy), or never (a
// player's copy, whose file stays as it is whatever it meets later). Either way the table knows them at once.
TEST_F(LocalizationTest, HeldEntriesAreWrittenInTheirOrderOrDroppedWhenTheProgramDecides) {
    // The file's last line has no line break: the first entry written must still start on a line of its own.
    const std::string original = "ENGLISH: Yes[END]\r\nLOCALIZED: Ja[END]";
    for (const bool developer : {true, false}) {
        SCOPED_TRACE(developer ? "a developer's copy" : "a player's copy");
        WriteFile(m_Path, original);
        // HoldAppends is called before both the object below and Load, so every text met until
        // SetAppendToFile waits in memory.
        GetLocalizationTable().HoldAppends();
        CLocalizedString registered("Met While Loading");
        ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
        CJString before("Met Before The Decision");
        LocalizeString(before, "menu");
        EXPECT_NE(GetLocalizationTable().FindTranslation(CJString("Met While Loading")), nullptr);
        // Texts are known to the table at once, yet the file is still untouched.
        EXPECT_EQ(ReadFile(m_Path), original);

        GetLocalizationTable().SetAppendToFile(developer);
        CJString after("Met After The Decision");
        // Met after the decision, this text goes straight to the file in a developer's copy.
        LocalizeString(after);
        CJString again("Met While Loading");
        // A held text met again is not written a second time (see the Count below).
        LocalizeString(again);
        EXPECT_NE(GetLocalizationTable().FindTranslation(CJString("Met After The Decision")), nullptr);
        const std::string grown = ReadFile(m_Path);
        if (!developer) {
            EXPECT_EQ(grown, original);
            continue;
        }
        // The program's own texts that this table lacks come first, in their order, then the test's.
        const std::string last =
            "ENGLISH: Met While Loading[END]\r\nLOCALIZED: Met While Loading[END]\r\n\r\n"
            "ENGLISH: Met Before The Decision[END] (menu)\r\nLOCALIZED: Met Before The Decision[END]\r\n\r\n"
            "ENGLISH: Met After The Decision[END]\r\nLOCALIZED: Met After The Decision[END]\r\n\r\n";
        // 11 is the length of "\r\nENGLISH: ". Only the first entry's start is checked, because
        // the program's own registered texts come before the test's.
        EXPECT_EQ(grown.compare(0, original.size() + 11, original + "\r\nENGLISH: "), 0) << grown;
        ASSERT_GE(grown.size(), last.size());
        // The file must end with the three test entries, in the order they were met.
        EXPECT_EQ(grown.compare(grown.size() - last.size(), last.size(), last), 0) << grown;
        EXPECT_EQ(Count(grown, "ENGLISH: Met While Loading[END]"), 1);
        // The developer's next start reads the entries back and appends nothing more.
        ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
        // Reading the developer's file back appends nothing, so its bytes stay the same.
        EXPECT_EQ(ReadFile(m_Path), grown);
    }
}

TEST_F(LocalizationTest, MissingTableLeavesTextsEnglishAndCreatesNoFile) {
    CLocalizedString title("Brick Breaker");
    CLocalizedString letter("x");
    // Load returns false for a missing file, and the texts stay English.
    EXPECT_FALSE(GetLocalizationTable().Load(m_Path.c_str(), false));
    EXPECT_FALSE(GetLocalizationTable().HasTable());
    EXPECT_STREQ(title.GetText(), "Brick Breaker");
    EXPECT_EQ(access(m_Path.c_str(), F_OK), -1);

    // Passing true turns on pseudo-translation even without a table. Each character is preceded by
    // \1, and a fixed prefix and suffix are added.
    EXPECT_FALSE(GetLocalizationTable().Load(m_Path.c_str(), true));
    EXPECT_TRUE(IsSimulatingTranslation());
    EXPECT_EQ(title.Compare(CJString(u"\1\u00CA\1l\1 \1B\1r\1i\1c\1k\1 \1B\1r\1e\1a\1k\1e\1r\1 \1\u00D5\1\u2194")), 0);
    // A one-character text gets only the \1 marker, with no prefix or suffix.
    EXPECT_STREQ(letter.GetText(), "\1x");
    EXPECT_EQ(access(m_Path.c_str(), F_OK), -1);
    // Loading again with false turns simulation off and brings the English texts back.
    GetLocalizationTable().Load(m_Path.c_str(), false);
    EXPECT_FALSE(IsSimulatingTranslation());
    EXPECT_STREQ(title.GetText(), "Brick Breaker");
}

TEST_F(LocalizationTest, PseudoTranslationKeepsPlaceholdersAndLineBreakTags) {
    struct Case {
        const char16_t* text;
        const char16_t* result;
    } cases[] = {
        {u"a", u"\1a"},
        {u"%d[Count] x", u"\1\u00CA\1l\1 \1%d[Count]\1 \1x\1 \1\u00D5\1\u2194"},
        {u"A<bR>B", u"\1\u00CA\1l\1 \1A\1<bR>\1B\1 \1\u00D5\1\u2194"},
        {u"5%d", u"\1\u00CA\1l\1 \0015\1%d\1 \1\u00D5\1\u2194"},
    };
    for (const Case& c : cases) {
        CJString text(c.text);
        PseudoTranslate(text);
        // Narrow makes the failing result printable in the message.
        EXPECT_EQ(text.Compare(CJString(c.result)), 0) << Narrow(text);
    }
}

TEST_F(LocalizationTest, PostProcessingAndCommentKeys) {
    WriteFile(m_Path, "ENGLISH: Open[END] (verb)\r\nLOCALIZED: Oeffnen[END]\r\n\r\n"
                      "ENGLISH: Open[END] (adjective)\r\nLOCALIZED: Offen[END]\r\n");
    ASSERT_TRUE(GetLocalizationTable().Load(m_Path.c_str(), false));
    // The stored key is the English text, then "[END]", then the comment in parentheses.
    EXPECT_STREQ(GetLocalizationTable().FindTranslation(CJString("Open[END] (verb)"))->GetText(), "Oeffnen");
    GetLocalizationTable().SetPostProcessFunction(
        [](CJString& text) { text.ReplaceAll(CJString("(TM)"), CJString(u"\u2122")); });
    CJString verb("Open"), adjective("Open"), brand("Caromble(TM)");
    LocalizeString(verb, "verb");
    LocalizeString(adjective, "adjective");
    LocalizeString(brand);
    EXPECT_STREQ(verb.GetText(), "Oeffnen");
    EXPECT_STREQ(adjective.GetText(), "Offen");
    EXPECT_EQ(brand.Compare(CJString(u"Caromble\u2122")), 0);
}

TEST_F(LocalizationTest, TokenCheckReportsEveryMissingPlaceholder) {
    struct Case {
        const char* english;
        const char* translation;
        const char* report; // null: no report
    } cases[] = {
        {"%d[HitCount] Hit", "Treffer", "missing the \"%d[HitCount]\" token"},
        {"%d[HitCount] Hit", "%d[HitCount] Treffer", nullptr},
        {"%s of %d", "%d von %s", nullptr},
        {"%s and %s", "%s und", "missing the \"%s\" token"},
        {"100% sure, 5%. 3%,", "ganz sicher", nullptr},
        {"50%% off", "50 Prozent", "missing the \"%%\" token"},
        {"%d[Broken", "%d[Broken", "Bad string to be localized.  No closing ]"},
        {"ends with %", "", nullptr},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The -1 passed here shows up in the report as "at line -1".
        GetLocalizationTable().CheckTokens(-1, CJString(c.english), CJString(c.translation));
        const std::string output = testing::internal::GetCapturedStderr();
        if (c.report) {
            EXPECT_NE(output.find("Error in localization text: Error in localization text at line -1.  "),
                      std::string::npos)
                << c.english;
            EXPECT_NE(output.find(c.report), std::string::npos) << c.english << output;
            EXPECT_NE(output.find(std::string("  The problem occured in the line with english text of \"") + c.english +
                                  "\""),
                      std::string::npos);
        } else {
            EXPECT_EQ(output, "") << c.english;
        }
    }
    // With the check off, a missing placeholder is silent. It is turned back on so later tests,
    // such as the death test, get their reports.
    SetLocalizationTokenCheck(false);
    testing::internal::CaptureStderr();
    GetLocalizationTable().CheckTokens(-1, CJString("%d[HitCount] Hit"), CJString("Treffer"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SetLocalizationTokenCheck(true);
    EXPECT_TRUE(IsLocalizationTokenCheckOn());
}

using LocalizationDeathTest = LocalizationTest;

TEST_F(LocalizationDeathTest, BrokenTableStopsTheStartWithTheReport) {
    struct Case {
        const char* table;
        const char* report;
    } cases[] = {
        {"ENGLISH: A[END]\r\nLOCALIZED: B[END]\r\nStray line\r\n",
         "at line 3\\.  Was expecting to find a line starting with \"ENGLISH: \" but instead found \"Stray line\"\\. "
         " "},
        {"ENGLISH: A[END]\r\nLOCALISED: B[END]\r\n",
         "at line 2\\.  Was expecting to find a line starting with \"LOCALIZED: \" but instead found \"LOCALISED: "
         "B\\[END\\]\"\\.    The problem occured in the line with english text of \"A\""},
        {"ENGLISH: A\r\nENGLISH: B[END]\r\nLOCALIZED: B[END]\r\n",
         "at line 2\\.  Found the begining of a new line before the previous line was properly terminated\\.  The "
         "previous line is mising a proper \"\\[END\\]\"\\."},
        {"ENGLISH: A\r\nmore\r\n", "at line 2\\.  Could not find the \"\\[END\\]\" in the english version of the "
                                   "string\""},
        {"ENGLISH: A[END]\r\nLOCALIZED: B\r\n", "at line 2\\.  Could not find the \"\\[END\\]\" in the localized "
                                                "version of the string\"  The problem occured"},
        {"ENGLISH: %d[HitCount] Hit[END]\r\nLOCALIZED: Treffer[END]\r\n",
         "at line 2\\.  Bad Localization\\.  Localized version of the string is missing the \"%d\\[HitCount\\]\" token "
         " "
         "The problem occured in the line with english text of \"%d\\[HitCount\\] Hit\""},
    };
    for (const Case& c : cases) {
        WriteFile(m_Path, c.table);
        // EXPECT_EXIT runs Load in a child process, expects exit code 255, and matches stderr
        // against a regular expression. That is why ".", "[" and "]" are escaped in the reports.
        EXPECT_EXIT(GetLocalizationTable().Load(m_Path.c_str(), false), testing::ExitedWithCode(255),
                    std::string("Error in localization text: Error in localization text ") + c.report)
            << c.table;
    }
}

} // namespace
