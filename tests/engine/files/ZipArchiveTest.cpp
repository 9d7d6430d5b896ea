// Zip archives made by Info-ZIP and by Python's zipfile are mounted, looked up without regard to case, read
// back byte for byte, rewritten in place and appended to; the results are checked with unzip.
#include "engine/files/ZipArchive.h"
#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/object/JString.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Reads a whole disk file as bytes; a missing file gives an empty string.
std::string ReadDiskFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders first, so a file under "Sub/Deep" can be written into a fresh
// tree.
void WriteDiskFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns system's raw status. Tests compare it with 0, which means the command ran and exited
// with 0.
int RunCommand(const std::string& command) {
    return std::system(command.c_str());
}

// Reads in 1000-byte pieces until Read returns 0, collecting everything from the current position
// to the end.
std::string ReadStream(CFileBuf& stream) {
    std::string bytes;
    char buffer[1000];
    for (size_t n; (n = stream.Read(buffer, sizeof(buffer))) > 0;)
        bytes.append(buffer, n);
    return bytes;
}

// "<missing>" marks an entry that did not open. The stream is closed before it is destroyed, and
// Close must succeed.
std::string ReadEntry(CZipArchive& archive, const std::string& path, uint32_t flags = FILE_READ) {
    std::unique_ptr<CFileBuf> stream(archive.OpenEntry(path.c_str(), flags));
    if (!stream)
        return "<missing>";
    std::string bytes = ReadStream(*stream);
    EXPECT_TRUE(stream->Close());
    return bytes;
}

// Byte i is (i*131 + i/7) & 0xFF. Byte 0 is 0 and byte 7 is 150, and because the i/7 term grows,
// byte 256 is 36 rather than a repeat of byte 0, so a read at a wrong offset gives other bytes.
std::string Binary(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}

// Collects what an enumeration reports.
class CNameCollector : public CEnumerateFilesCallback {
public:
    int GetCount() override { return static_cast<int>(m_Names.size()); }
    bool Accept(const char* name, const CFileInformation& information) override {
        m_Names.push_back(name);
        m_Sizes.push_back(information.m_Size);
        return true;
    }
    // Compares exactly, so only the same spelling counts as already listed.
    bool IsListed(const char* name) override {
        return std::find(m_Names.begin(), m_Names.end(), name) != m_Names.end();
    }
    std::vector<std::string> m_Names;
    std::vector<uint64_t> m_Sizes;
};

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the random seed and the test's name, so tests never share files.
        // It is removed first, and again in TearDown.
        m_Root = fs::temp_directory_path() /
                 ("zip-archive-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        m_Source = m_Root / "src";
        // A CRLF text, an empty file, 70000 binary bytes two folders down, and a file in a dash
        // folder. std::map keeps the names sorted, which fixes the order in which archives are
        // built.
        m_Files = {{"Readme.TXT", "Read me\r\nplease\r\n"},
                   {"Sub/Text.txt", "A line of text"},
                   {"Sub/empty.txt", ""},
                   {"Sub/Deep/Bin.DAT", Binary(70000)},
                   {"Sub/-Source/Hidden.txt", "hidden"}};
        for (const auto& [name, bytes] : m_Files)
            WriteDiskFile(m_Source / name, bytes);
    }
    void TearDown() override { fs::remove_all(m_Root); }

    std::string Archive(const char* name) const { return (m_Root / name).string(); }

    // Runs zip from inside the source folder with the explicit name list, so entries get those
    // relative names in map order; options picks the zip flags.
    std::string MakeInfoZip(const char* name, const char* options) const {
        std::string path = Archive(name);
        EXPECT_EQ(0,
                  RunCommand("cd '" + m_Source.string() + "' && zip -q " + options + " '" + path + "' " + FileList()));
        return path;
    }

    // The script stores each listed file uncompressed under its relative name.
    std::string MakePythonZip(const char* name) const {
        std::string path = Archive(name);
        fs::path script = m_Root / "make.py";
        std::ofstream(script) << "import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                                 "    for name in sys.argv[3:]:\n"
                                 "        z.write(sys.argv[2] + '/' + name, name)\n";
        EXPECT_EQ(0, RunCommand("python3 '" + script.string() + "' '" + path + "' '" + m_Source.string() + "' " +
                                FileList()));
        return path;
    }

    // Each name is single-quoted, so names with spaces reach the shell as one argument.
    std::string FileList() const {
        std::string list;
        for (const auto& [name, bytes] : m_Files)
            list += " '" + name + "'";
        return list;
    }

    // Every source file must read back byte for byte under the prefix plus its name.
    void ExpectEveryEntry(CZipArchive& archive, const std::string& prefix) {
        for (const auto& [name, bytes] : m_Files)
            EXPECT_EQ(bytes, ReadEntry(archive, prefix + name)) << prefix + name;
    }

    fs::path m_Root;
    fs::path m_Source;
    std::map<std::string, std::string> m_Files;
};

// Splitting the input over two updates must give the same value as one pass, and empty input must
// finalise to 0.
TEST(ZipCrc32, MatchesTheStandardCheckValue) {
    uint32_t crc = ZipCrc32Update(kZipCrc32Start, "1234", 4);
    crc = ZipCrc32Update(crc, "56789", 5);
    EXPECT_EQ(0xCBF43926u, ZipCrc32Final(crc));
    EXPECT_EQ(0u, ZipCrc32Final(ZipCrc32Update(kZipCrc32Start, "", 0)));
}

// Archives come from Info-ZIP with its default extra fields, from Info-ZIP with -X, and from
// Python's zipfile. Each is mounted under three prefixes, and the big file is also read through a
// private stream.
TEST_F(ZipArchiveTest, ArchivesOfEveryMakerReadBackByteForByte) {
    const std::string archives[] = {MakeInfoZip("default.zip", "-0 -r"), MakeInfoZip("plain.zip", "-0 -X -r"),
                                    MakePythonZip("python.zip")};
    for (const std::string& path : archives) {
        for (const char* prefix : {"Foo/", "Foo/Bar/", ""}) {
            CZipArchive archive;
            ASSERT_TRUE(archive.Mount(path.c_str(), false, prefix, false, FILE_ABSOLUTE)) << path;
            EXPECT_EQ(m_Files.size(), archive.GetEntryCount());
            ExpectEveryEntry(archive, prefix);
            EXPECT_EQ(m_Files["Sub/Deep/Bin.DAT"],
                      ReadEntry(archive, std::string(prefix) + "Sub/Deep/Bin.DAT", FILE_READ | FILE_PRIVATE_ARCHIVE));
        }
        CZipArchive root;
        // Mounting at "/" leaves the prefix empty; here the fourth argument is true, unlike in the
        // loop above.
        ASSERT_TRUE(root.Mount(path.c_str(), false, "/", true, FILE_ABSOLUTE));
        EXPECT_EQ("", root.GetPrefix());
        ExpectEveryEntry(root, "");
    }
}

// Lookups ignore case and accept either separator, but must include the "Foo/" prefix.
TEST_F(ZipArchiveTest, NamesAreFoundWithoutRegardToCaseOrSeparator) {
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(MakePythonZip("a.zip").c_str(), false, "Foo/", true, FILE_ABSOLUTE));
    EXPECT_EQ(m_Files["Sub/Text.txt"], ReadEntry(archive, "foo/sub/TEXT.TXT"));
    EXPECT_EQ(m_Files["Sub/Text.txt"], ReadEntry(archive, "FOO\\Sub\\text.txt"));
    EXPECT_TRUE(archive.Exists("foo/readme.txt"));
    EXPECT_FALSE(archive.Exists("Readme.TXT"));         // outside the prefix
    EXPECT_FALSE(archive.Exists("Foo/Sub/Readme.TXT")); // wrong folder
    EXPECT_EQ(nullptr, archive.OpenEntry("Foo/Missing.txt", FILE_READ));
    // where starts at 99 so that the check shows FindEntry wrote it; for a missing name it holds a
    // position no greater than the entry count.
    size_t where = 99;
    EXPECT_EQ(nullptr, archive.FindEntry("Foo/Sub/Deep/Bin.DAU", &where));
    EXPECT_LT(where, archive.GetEntryCount() + 1);
    // With the last argument true, "fo", a leading part of "Foo/" when case is ignored, matches;
    // with false it does not. "Bar/" matches in no way.
    EXPECT_TRUE(archive.MatchesPrefix("fo", 2, true));
    EXPECT_FALSE(archive.MatchesPrefix("fo", 2, false));
    EXPECT_FALSE(archive.MatchesPrefix("Bar/x", 4, true));
}

// Of names that are equal without regard to case, the first in the directory answers, whatever order the lookups
// come in (in name order, again, or back and forth), and entries stay in directory order by offset.
TEST_F(ZipArchiveTest, OfEqualNamesTheFirstInTheDirectoryAnswersInAnyLookupOrder) {
    const std::string path = Archive("twice.zip");
    fs::path script = m_Root / "twice.py";
    // Python warns about the repeated name, so warnings are silenced and only the exit status
    // counts. The lookups go forward, repeat, and jump back.
    std::ofstream(script) << "import sys, warnings, zipfile\n"
                             "warnings.simplefilter('ignore')\n"
                             "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                             "    for name, text in [('c.txt', 'c'), ('B.TXT', 'first'), ('A.txt', 'a'),\n"
                             "                       ('b.txt', 'second'), ('d.txt', 'd')]:\n"
                             "        z.writestr(name, text)\n";
    ASSERT_EQ(0, RunCommand("python3 '" + script.string() + "' '" + path + "'"));
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE));
    const std::pair<const char*, const char*> lookups[] = {
        {"a.txt", "a"},     {"b.txt", "first"}, {"B.txt", "first"}, {"c.txt", "c"},         {"d.txt", "d"},
        {"b.txt", "first"}, {"a.txt", "a"},     {"B.TXT", "first"}, {"e.txt", "<missing>"}, {"b.txt", "first"},
    };
    for (const auto& [name, text] : lookups)
        EXPECT_EQ(text, ReadEntry(archive, name)) << name;
    // GetEntry(i) follows directory order, which here is the order in which the script wrote the
    // entries.
    ASSERT_EQ(5u, archive.GetEntryCount());
    const char* byOffset[] = {"c.txt", "B.TXT", "A.txt", "b.txt", "d.txt"};
    for (size_t i = 0; i < std::size(byOffset); ++i)
        EXPECT_EQ(byOffset[i], archive.GetEntry(i).m_FullName);
}

// The entry "A line of text" is 14 bytes. Seek(14) is accepted, yet SeekRelative from 2 by 12 to
// that same end is refused. A failed relative seek stays at 2, so -3 fails too, and +11 lands on
// 13, where a 3-byte read gets only the final "t".
TEST_F(ZipArchiveTest, EntryStreamsSeekWithinTheEntry) {
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(MakeInfoZip("a.zip", "-0 -r").c_str(), false, "", false, FILE_ABSOLUTE));
    std::unique_ptr<CFileBuf> stream(archive.OpenEntry("Sub/Text.txt", FILE_READ));
    ASSERT_TRUE(stream);
    const int64_t length = static_cast<int64_t>(m_Files["Sub/Text.txt"].size());
    EXPECT_EQ(length, stream->GetSize());
    EXPECT_TRUE(stream->Seek(length));
    EXPECT_EQ(length, stream->Tell());
    EXPECT_TRUE(stream->Seek(2));
    EXPECT_FALSE(stream->SeekRelative(length - 2)); // the very end
    EXPECT_FALSE(stream->SeekRelative(-3));
    EXPECT_TRUE(stream->SeekRelative(length - 3));
    EXPECT_FALSE(stream->Seek(length + 1));
    char last[4] = {};
    EXPECT_EQ(1u, stream->Read(last, 3));
    EXPECT_EQ('t', last[0]);
    // SetSize is refused on an entry stream.
    EXPECT_FALSE(stream->SetSize(1)); // only a rewrite changes an entry's length
    // The archive counts the stream as open until the stream is destroyed.
    EXPECT_EQ(1u, archive.GetOpenEntryCount());
    stream.reset();
    EXPECT_EQ(0u, archive.GetOpenEntryCount());
}

// Entry streams read at their offset through a window of their own: reads of every size, two streams taking
// turns and seeks back must all give the entry's bytes, from the shared archive file and from a private one.
TEST_F(ZipArchiveTest, ReadsOfAnySizeFromStreamsTakingTurnsGiveTheEntryBytes) {
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(MakeInfoZip("a.zip", "-0 -r").c_str(), false, "", false, FILE_ABSOLUTE));
    const std::string& big = m_Files["Sub/Deep/Bin.DAT"];
    const std::string& text = m_Files["Sub/Text.txt"];
    // Both the shared archive file and a private one, opened with FILE_PRIVATE_ARCHIVE, are
    // checked.
    for (uint32_t flags : {uint32_t{FILE_READ}, uint32_t{FILE_READ | FILE_PRIVATE_ARCHIVE}}) {
        std::unique_ptr<CFileBuf> bin(archive.OpenEntry("Sub/Deep/Bin.DAT", flags));
        std::unique_ptr<CFileBuf> line(archive.OpenEntry("Sub/Text.txt", flags));
        ASSERT_TRUE(bin && line);
        std::string read;
        std::string other;
        // The sizes straddle 4096 and add up to 97830 per cycle. The first seven take 32294 bytes,
        // the eighth (65536) gets the last 37706, and the line stream reads one byte in each of
        // those 8 rounds, "A line o".
        const size_t sizes[] = {1, 3, 4095, 4096, 4097, 2, 20000, 65536};
        for (size_t i = 0; read.size() < big.size(); ++i) {
            std::string chunk(sizes[i % std::size(sizes)], '\0');
            chunk.resize(bin->Read(chunk.data(), chunk.size()));
            // A zero-byte read before the end would loop forever, so it fails the test at once.
            ASSERT_FALSE(chunk.empty());
            read += chunk;
            char c;
            if (line->Read(&c, 1) == 1)
                other += c;
        }
        EXPECT_EQ(read, big) << flags;
        EXPECT_EQ(other, text.substr(0, other.size())) << flags;
        char none;
        // At the end Read returns 0, and a seek back to 5 gives bytes 5 to 14 again.
        EXPECT_EQ(bin->Read(&none, 1), 0u);
        ASSERT_TRUE(bin->Seek(5));
        std::string again(10, '\0');
        ASSERT_EQ(bin->Read(again.data(), again.size()), again.size());
        EXPECT_EQ(again, big.substr(5, 10)) << flags;
    }
}

// The first open of an entry reads its local header and its first bytes together; the header's own name and
// extra lengths decide where the data starts, also where they differ from the central record's (Info-ZIP's
// default extra fields), and entries of every size around the read-ahead give their bytes to small reads.
TEST_F(ZipArchiveTest, FirstReadsOfEntriesAfterTheirLocalHeaderGiveTheEntryBytes) {
    // The tree is replaced with entries of 0, 1 and 17 bytes, sizes around 4096 and 9000 bytes,
    // all stored at the top level.
    m_Files.clear();
    for (const size_t size : {0, 1, 17, 4095, 4096, 4097, 9000})
        m_Files["Size" + std::to_string(size) + ".bin"] = Binary(size);
    for (const auto& [name, bytes] : m_Files)
        WriteDiskFile(m_Source / name, bytes);
    const std::string archives[] = {MakeInfoZip("default.zip", "-0"), MakeInfoZip("plain.zip", "-0 -X"),
                                    MakePythonZip("python.zip")};
    for (const std::string& path : archives) {
        CZipArchive archive;
        ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << path;
        for (const auto& [name, bytes] : m_Files) {
            std::unique_ptr<CFileBuf> stream(archive.OpenEntry(name.c_str(), FILE_READ));
            ASSERT_TRUE(stream) << path << " " << name;
            std::string read;
            char c;
            // Reading one byte at a time makes the first read after the header as small as
            // possible.
            while (stream->Read(&c, 1) == 1)
                read += c;
            EXPECT_EQ(read, bytes) << path << " " << name;
        }
        // Opened again, the entries' data starts are known and read without their headers.
        ExpectEveryEntry(archive, "");
    }
}

TEST_F(ZipArchiveTest, LinesReadFromEntriesAsFromDiskFiles) {
    // CR LF, LF CR and CR CR LF each end one line, and "a\r\n\nb" also gives two lines, while
    // "a\n\nb" gives an empty line between. A last line without a break is kept, an empty entry
    // gives no lines, and a 300-byte line comes back whole.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a\r\r\nb", {"a", "b"}},
        {"a\r\n\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\rb\r\n", {"a", "b"}},
        {"last line without break", {"last line without break"}},
        {"", {}},
        {std::string(300, 'x') + "\r\ny", {std::string(300, 'x'), "y"}},
    };
    m_Files.clear();
    for (size_t i = 0; i < std::size(cases); ++i)
        m_Files["Lines" + std::to_string(i) + ".txt"] = cases[i].first;
    for (const auto& [name, bytes] : m_Files)
        WriteDiskFile(m_Source / name, bytes);
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(MakeInfoZip("lines.zip", "-0").c_str(), false, "", false, FILE_ABSOLUTE));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case is read through the shared archive file and through a private one.
        for (uint32_t extra : {0u, static_cast<uint32_t>(FILE_PRIVATE_ARCHIVE)}) {
            const std::string name = "Lines" + std::to_string(i) + ".txt";
            CFile file;
            // AttachBuf hands the entry stream to a CFile, so the lines come from CFile::ReadLine.
            ASSERT_TRUE(file.AttachBuf(archive.OpenEntry(name.c_str(), FILE_READ | extra), FILE_READ)) << name;
            std::vector<std::string> lines;
            CJString line;
            while (file.ReadLine(line))
                lines.emplace_back(line.GetText(), static_cast<size_t>(line.GetLength()));
            EXPECT_EQ(cases[i].second, lines) << name;
            EXPECT_TRUE(file.Close());
        }
    }
}

// The comment starts with a fake end signature, and the real record before it must still be found.
TEST_F(ZipArchiveTest, ArchiveWithCommentOrLeadingDataMounts) {
    std::string commented = MakePythonZip("c.zip");
    std::string bytes = ReadDiskFile(commented);
    const std::string comment = "PK\x05\x06" + std::string(30, 'x'); // looks like a record, but is not one
    // Python writes no comment, so the 22-byte end record is last and its comment length sits in
    // the final two bytes. The low byte becomes 34, the fake record's length.
    bytes[bytes.size() - 2] = static_cast<char>(comment.size());     // the end record's comment length
    WriteDiskFile(commented, bytes + comment);
    std::string shifted = Archive("shifted.zip");
    // The 25 bytes put in front are not counted by the offsets inside the copied archive, so each
    // offset is 25 short of where its data now lies.
    WriteDiskFile(shifted, "#!program bytes in front\n" + ReadDiskFile(MakeInfoZip("i.zip", "-0 -r")));
    for (const std::string& path : {commented, shifted}) {
        CZipArchive archive;
        // GetLoadError tells why a mount was refused.
        ASSERT_TRUE(archive.Mount(path.c_str(), false, "Foo/", false, FILE_ABSOLUTE)) << archive.GetLoadError();
        ExpectEveryEntry(archive, "Foo/");
    }
}

// Results are compared as reported, not sorted, and the expected lists are in name order ignoring
// case ("empty.txt" before "Text.txt"). Descent 1 skips "-Source", 0 enters it, and 2 stays in the
// folder. The empty extension takes every file, and a folder outside the prefix gives nothing.
TEST_F(ZipArchiveTest, EnumerationHonoursFolderExtensionAndDescent) {
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(MakeInfoZip("a.zip", "-0 -r").c_str(), false, "Foo/", true, FILE_ABSOLUTE));
    struct Case {
        const char* folder;
        const char* extension;
        int descent, foldersOnly, bareNames;
        std::vector<std::string> expected;
    } cases[] = {
        {"Foo/", "txt", 1, 0, 0, {"Foo/Readme.TXT", "Foo/Sub/empty.txt", "Foo/Sub/Text.txt"}},
        {"Foo/",
         "TXT",
         0,
         0,
         0,
         {"Foo/Readme.TXT", "Foo/Sub/-Source/Hidden.txt", "Foo/Sub/empty.txt", "Foo/Sub/Text.txt"}},
        {"Foo/", "txt", 2, 0, 1, {"Readme.TXT"}},
        {"foo/sub/", "", 1, 0, 1, {"Bin.DAT", "empty.txt", "Text.txt"}},
        {"", "dat", 1, 0, 0, {"Foo/Sub/Deep/Bin.DAT"}},
        {"Foo/Sub/", "", 1, 1, 0, {"Foo/Sub/-Source", "Foo/Sub/Deep"}},
        {"Foo/Sub/", "", 1, 1, 1, {"-Source", "Deep"}},
        {"Bar/", "", 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        CFileSearchSpec spec;
        spec.SetFolder(c.folder);
        spec.AddExtension(c.extension);
        spec.SetDescentMode(c.descent);
        spec.m_FoldersOnly = c.foldersOnly;
        spec.m_BareNames = c.bareNames;
        CNameCollector names;
        archive.Enumerate(names, spec);
        EXPECT_EQ(c.expected, names.m_Names) << c.folder << " " << c.extension;
    }
    // An entry another source listed first is not registered for the enumerated-only lookup.
    CFileSearchSpec spec;
    spec.SetFolder("Foo/");
    spec.AddExtension("txt");
    CNameCollector names;
    // Listing "Foo/Readme.TXT" in advance makes Enumerate skip it.
    names.m_Names.push_back("Foo/Readme.TXT");
    archive.Enumerate(names, spec);
    // FILE_ENUMERATED_ONLY finds only what this archive's enumeration reported, so the skipped
    // entry fails while "Sub/Text.txt" opens.
    EXPECT_EQ(nullptr, archive.OpenEntry("Foo/Readme.TXT", FILE_READ | FILE_ENUMERATED_ONLY));
    EXPECT_EQ(m_Files["Sub/Text.txt"], ReadEntry(archive, "Foo/Sub/Text.txt", FILE_READ | FILE_ENUMERATED_ONLY));
}

// "A.txt" is the first entry. The loop builds the archive with and without Info-ZIP's extra fields
// and adds a comment to it.
TEST_F(ZipArchiveTest, RewritingTheFirstEntryMovesItLast) {
    m_Files = {{"A.txt", "first entry"}, {"B.txt", Binary(5000)}, {"C.txt", "third"}};
    for (const auto& [name, bytes] : m_Files)
        WriteDiskFile(m_Source / name, bytes);
    for (const char* options : {"-0 -r", "-0 -X"}) {
        std::string path = MakeInfoZip("r.zip", options);
        // zip -z takes the archive comment from its standard input.
        RunCommand("cd '" + m_Source.string() + "' && echo 'archive comment' | zip -q -z '" + path + "' >/dev/null");
        {
            CZipArchive archive;
            // The second argument is true here, unlike the mount that the read-only test refuses
            // to rewrite.
            ASSERT_TRUE(archive.Mount(path.c_str(), true, "Foo/", false, FILE_ABSOLUTE));
            bool writable = false;
            // The result says whether the entry exists, and writable is set only for a found
            // entry; "Z.txt" is not in the archive.
            EXPECT_TRUE(archive.IsWritable("Foo/A.txt", writable));
            EXPECT_TRUE(writable);
            EXPECT_FALSE(archive.IsWritable("Foo/Z.txt", writable));

            std::unique_ptr<CFileBuf> reader(archive.OpenEntry("Foo/C.txt", FILE_READ));
            // A rewrite does not open while another entry of the archive is open; once the reader
            // is gone it does.
            EXPECT_EQ(nullptr, archive.OpenEntry("Foo/A.txt", FILE_CREATE | FILE_WRITE)); // another entry is open
            reader.reset();

            std::unique_ptr<CFileBuf> writer(archive.OpenEntry("Foo/A.txt", FILE_CREATE | FILE_WRITE));
            ASSERT_TRUE(writer);
            // The rewrite starts at length 0, and the new text is about 3000 bytes longer than
            // "first entry".
            EXPECT_EQ(0, writer->GetSize());
            m_Files["A.txt"] = "the first entry, now longer than before: " + Binary(3000);
            EXPECT_EQ(m_Files["A.txt"].size(), writer->Write(m_Files["A.txt"].data(), m_Files["A.txt"].size()));
            EXPECT_EQ(m_Files["B.txt"], ReadEntry(archive, "Foo/B.txt")); // others stay readable meanwhile
            EXPECT_TRUE(writer->Close());
            // After Close the rewritten entry comes after the others in the directory: B, C, A.
            EXPECT_EQ("Foo/B.txt", archive.GetEntry(0).m_FullName);
            EXPECT_EQ("Foo/C.txt", archive.GetEntry(1).m_FullName);
            EXPECT_EQ("Foo/A.txt", archive.GetEntry(2).m_FullName);
            ExpectEveryEntry(archive, "Foo/");
        }
        // unzip -tq checks the file from outside, and a fresh mount finds the standard end
        // signature again.
        EXPECT_EQ(0, RunCommand("unzip -tq '" + path + "' >/dev/null")) << options;
        CZipArchive again;
        ASSERT_TRUE(again.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << again.GetLoadError();
        EXPECT_EQ(kZipEndSignature, again.GetSignature());
        ExpectEveryEntry(again, "");
        fs::remove(path);
    }
}

// A read-only mount finds the entry but reports it as not writable; the rewrite open returns null
// and every entry still reads.
TEST_F(ZipArchiveTest, RewriteIsRefusedForReadOnlyMounts) {
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(MakePythonZip("a.zip").c_str(), false, "", false, FILE_ABSOLUTE));
    bool writable = true;
    EXPECT_TRUE(archive.IsWritable("Readme.TXT", writable));
    EXPECT_FALSE(writable);
    EXPECT_EQ(nullptr, archive.OpenEntry("Readme.TXT", FILE_CREATE | FILE_WRITE));
    ExpectEveryEntry(archive, "");
}

// A copy with the standard end signature, so that tools that know only that one can check the rest.
std::string WithStandardSignature(const std::string& path) {
    // Takes the end record to be the last kZipEndRecordSize bytes, so the archive must have no
    // comment, and expects the variant signature there.
    std::string bytes = ReadDiskFile(path);
    size_t end = bytes.size() - kZipEndRecordSize;
    EXPECT_EQ("VT\x05\x06", bytes.substr(end, 4));
    bytes.replace(end, 4, "PK\x05\x06");
    std::string copy = path + ".standard.zip";
    WriteDiskFile(copy, bytes);
    return copy;
}

// Appends a 100000-byte entry and an empty one, then a third through CFile.
TEST_F(ZipArchiveTest, AppendedEntriesGetTheirCrcAndDate) {
    std::string path = MakeInfoZip("a.zip", "-0 -r");
    const std::pair<std::string, std::string> added[] = {{"New/First.txt", Binary(100000)}, {"New/Empty.txt", ""}};
    for (const auto& [name, bytes] : added) {
        std::unique_ptr<CFileBuf> stream(OpenZipEntryForAppend(path.c_str(), name.c_str()));
        ASSERT_TRUE(stream);
        EXPECT_EQ(bytes.size(), stream->Write(bytes.data(), bytes.size()));
        EXPECT_TRUE(stream->Close());
        m_Files[name] = bytes;
    }
    // The file layer's form of the same: "archive;entry" opened for writing with the create flag.
    CFile viaFile;
    // FILE_ABSOLUTE makes the part before ";" a disk path.
    ASSERT_TRUE(viaFile.Open((path + ";New/Via File.txt").c_str(), FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE));
    viaFile.WriteText("written through a file");
    EXPECT_TRUE(viaFile.Close());
    m_Files["New/Via File.txt"] = "written through a file";
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), false, "Foo/", false, FILE_ABSOLUTE)) << archive.GetLoadError();
    // After an append the end record carries the variant signature, so unzip gets a copy with the
    // standard one.
    EXPECT_EQ(kZipVariantEndSignature, archive.GetSignature());
    ExpectEveryEntry(archive, "Foo/");
    const CZipEntry* entry = archive.FindEntry("Foo/New/First.txt");
    ASSERT_TRUE(entry);
    // The stored date must be set, and the stored CRC must equal one computed over the same 100000
    // bytes.
    EXPECT_NE(0, entry->m_Central.m_Date);
    EXPECT_EQ(ZipCrc32Final(ZipCrc32Update(kZipCrc32Start, added[0].second.data(), added[0].second.size())),
              entry->m_Central.m_Crc32);
    EXPECT_EQ(0, RunCommand("unzip -tq '" + WithStandardSignature(path) + "' >/dev/null"));
}

// A file without an end record and a missing file both return null, and the text file is left byte
// for byte as it was.
TEST_F(ZipArchiveTest, AppendRefusesFilesThatAreNotArchives) {
    WriteDiskFile(m_Root / "text.zip", "not an archive at all, just words");
    EXPECT_EQ(nullptr, OpenZipEntryForAppend(Archive("text.zip").c_str(), "x.txt"));
    EXPECT_EQ(nullptr, OpenZipEntryForAppend(Archive("missing.zip").c_str(), "x.txt"));
    EXPECT_EQ("not an archive at all, just words", ReadDiskFile(m_Root / "text.zip"));
}

TEST_F(ZipArchiveTest, RewriteKeepsTheVariantSignature) {
    // The stream is released at the end of its scope without Close, and Z.txt must read back
    // afterwards.
    std::string path = MakePythonZip("a.zip");
    {
        std::unique_ptr<CFileBuf> stream(OpenZipEntryForAppend(path.c_str(), "Z.txt"));
        ASSERT_TRUE(stream);
        stream->Write("zz", 2);
    }
    m_Files["Z.txt"] = "zz";
    CZipArchive archive;
    // Rewriting through a writable mount must keep the variant signature that the append wrote.
    ASSERT_TRUE(archive.Mount(path.c_str(), true, "", false, FILE_ABSOLUTE));
    std::unique_ptr<CFileBuf> writer(archive.OpenEntry("Readme.TXT", FILE_CREATE | FILE_WRITE));
    ASSERT_TRUE(writer);
    writer->Write("new", 3);
    EXPECT_TRUE(writer->Close());
    m_Files["Readme.TXT"] = "new";
    CZipArchive again;
    ASSERT_TRUE(again.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE));
    EXPECT_EQ(kZipVariantEndSignature, again.GetSignature());
    ExpectEveryEntry(again, "");
    EXPECT_EQ(0, RunCommand("unzip -tq '" + WithStandardSignature(path) + "' >/dev/null"));
}

TEST_F(ZipArchiveTest, DamagedArchivesAreRefusedWithTheReason) {
    const std::string good = ReadDiskFile(MakePythonZip("good.zip"));
    // Reads the directory offset little-endian from the end record's four bytes at 16, taking the
    // highest byte first into the shift.
    const size_t end = good.size() - kZipEndRecordSize;
    size_t directory = 0;
    for (int i = 3; i >= 0; --i)
        directory = directory << 8 | static_cast<uint8_t>(good[end + 16 + i]);
    // Copies the good archive and overwrites it at the given place.
    auto patched = [&](size_t at, std::string bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // Places follow the zip format: the end record's entry total is at 10, directory size at 12
    // and directory offset at 16; the first central record's compressed size is at 20, name length
    // at 28 and local header offset at 42. An offset of all ones marks zip64.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"short", "PK\x05\x06"},
        {"no end record", good.substr(0, end)},
        {"count too large", patched(end + 10, "\xFF\x7F"s)},
        {"directory offset beyond end", patched(end + 16, "\xFF\xFF\x00\x01"s)},
        {"directory size too large", patched(end + 12, "\xFF\xFF\xFF\x00"s)},
        {"name length past directory", patched(directory + 28, "\xFF\xFF"s)},
        {"local header beyond", patched(directory + 42, "\x00\x00\x00\x10"s)},
        {"stored sizes differ", patched(directory + 20, "\xFF\xFF\x00\x00"s)},
        {"wrong record signature", patched(directory, "PK\x09\x09"s)},
        {"zip64 offset", patched(end + 16, "\xFF\xFF\xFF\xFF"s)},
    };
    for (const auto& [what, bytes] : cases) {
        std::string path = Archive("bad.zip");
        WriteDiskFile(path, bytes);
        CZipArchive archive;
        EXPECT_FALSE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << what;
        // Each refusal message contains the archive's path.
        EXPECT_NE(std::string::npos, archive.GetLoadError().find(path)) << what;
    }
    // A local header that is not one: the directory reads, the entry does not open.
    std::string path = Archive("bad.zip");
    // Python's first local header starts at byte 0, and "XX" breaks its signature: the mount never
    // reads it, but the open does.
    WriteDiskFile(path, patched(0, "XX"));
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE));
    EXPECT_EQ(nullptr, archive.OpenEntry(archive.GetEntry(0).m_FullName.c_str(), FILE_READ));
}

// A mounted archive may be read through a map of its file; another program emptying the file (a copy over it
// starts that way) makes reads fail like short reads, for streams already open and for new ones alike.
TEST_F(ZipArchiveTest, AnArchiveEmptiedWhileMountedFailsItsReads) {
    const std::string path = MakeInfoZip("a.zip", "-0 -r");
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE));
    ExpectEveryEntry(archive, "");
    const std::string& big = m_Files["Sub/Deep/Bin.DAT"];
    std::unique_ptr<CFileBuf> shared(archive.OpenEntry("Sub/Deep/Bin.DAT", FILE_READ));
    std::unique_ptr<CFileBuf> own(archive.OpenEntry("Sub/Deep/Bin.DAT", FILE_READ | FILE_PRIVATE_ARCHIVE));
    ASSERT_TRUE(shared && own);
    std::string start(10, '\0');
    ASSERT_EQ(shared->Read(start.data(), start.size()), start.size());
    ASSERT_EQ(own->Read(start.data(), start.size()), start.size());
    EXPECT_EQ(start, big.substr(0, 10));

    // Each stream has read 10 bytes, and after truncation what remains must come back shorter than
    // the 69990 bytes left.
    fs::resize_file(path, 0);
    EXPECT_LT(ReadStream(*shared).size(), big.size() - 10);
    EXPECT_LT(ReadStream(*own).size(), big.size() - 10);
    shared.reset();
    own.reset();
    // Empty entries are skipped, since their expected text is empty and could match even now.
    for (const auto& [name, bytes] : m_Files) {
        if (bytes.empty())
            continue;
        EXPECT_NE(bytes, ReadEntry(archive, name)) << name;
    }
}

using ZipArchiveDeathTest = ZipArchiveTest;

// Without -0, zip compresses. A full mount ends with one message, while a deferred mount succeeds
// and its first lookup ends with another. Calling Load directly returns Compressed instead of
// ending the process.
TEST_F(ZipArchiveDeathTest, CompressedAndDamagedArchivesAreFatal) {
    std::string deflated = MakeInfoZip("deflated.zip", "-r");
    EXPECT_EXIT(
        {
            CZipArchive archive;
            archive.Mount(deflated.c_str(), false, "", false, FILE_ABSOLUTE);
        },
        testing::ExitedWithCode(255), "unsupported type of compression");
    EXPECT_EXIT(
        {
            CZipArchive archive;
            archive.Mount(deflated.c_str(), false, "", true, FILE_ABSOLUTE);
            archive.Exists("Readme.TXT");
        },
        testing::ExitedWithCode(255), "Compressed Zip File Found");
    CZipArchive deferred;
    ASSERT_TRUE(deferred.Mount(deflated.c_str(), false, "", true, FILE_ABSOLUTE));
    EXPECT_EQ(EZipLoadResult::Compressed, deferred.Load());

    std::string damaged = Archive("damaged.zip");
    WriteDiskFile(damaged, "nothing here");
    // A deferred mount of a file with no archive inside succeeds and ends the process at its first
    // open.
    EXPECT_EXIT(
        {
            CZipArchive archive;
            archive.Mount(damaged.c_str(), false, "", true, FILE_ABSOLUTE);
            archive.OpenEntry("x", FILE_READ);
        },
        testing::ExitedWithCode(255), "It may be an empty or damaged archive");
}

} // namespace

// Every entry of an archive file as Python's zipfile reads it, one "name=crc-ok" line per entry; run on a copy
// with the standard end signature where the system's own one was written.
std::string PythonListing(const std::string& path) {
    // The first line is "ok" or "bad" from testzip, the entry count and the comment's repr. Then
    // comes one line per entry with its name, size and data-descriptor flag (8 or 0). Errors go
    // into the same file.
    std::string out = path + ".listing";
    std::string command = "python3 -c \"import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "bad = z.testzip()\n"
                          "print('bad' if bad else 'ok', len(z.namelist()), repr(z.comment))\n"
                          "for i in z.infolist(): print(i.filename, i.file_size, i.flag_bits & 8)\n\" '" +
                          path + "' > '" + out + "' 2>&1";
    RunCommand(command);
    return ReadDiskFile(out);
}

std::string StandardCopy(const std::string& path) {
    std::string bytes = ReadDiskFile(path);
    // The last end record: the system writes its comment after it, so it is not always the last 22 bytes.
    size_t end = bytes.rfind("VT\x05\x06");
    // Only a signature with a whole record after it is replaced.
    if (end != std::string::npos && end + kZipEndRecordSize <= bytes.size())
        bytes.replace(end, 4, "PK\x05\x06");
    std::string copy = path + ".standard.zip";
    WriteDiskFile(copy, bytes);
    return copy;
}

// rfind at position 0 tests whether a name starts with ".tmp-".
std::vector<std::string> TempFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename().string().rfind(".tmp-", 0) == 0)
            names.push_back(item.path().filename().string());
    return names;
}

// Appends one entry; false when any step reports a failure.
bool AppendEntry(const std::string& path, const std::string& name, const std::string& bytes) {
    // Close is called even after a short write, and both must succeed.
    std::unique_ptr<CFileBuf> stream(OpenZipEntryForAppend(path.c_str(), name.c_str()));
    if (!stream)
        return false;
    bool ok = stream->Write(bytes.data(), bytes.size()) == bytes.size();
    return stream->Close() && ok;
}

// Needs a writable mount; returns false when the entry does not open.
bool RewriteEntry(CZipArchive& archive, const std::string& name, const std::string& bytes) {
    std::unique_ptr<CFileBuf> stream(archive.OpenEntry(name.c_str(), FILE_CREATE | FILE_WRITE));
    if (!stream)
        return false;
    bool ok = stream->Write(bytes.data(), bytes.size()) == bytes.size();
    return stream->Close() && ok;
}

TEST_F(ZipArchiveTest, FailedWritesAtAnyByteLeaveTheArchiveWhole) {
    m_Files = {{"A.txt", "first entry"}, {"B.txt", Binary(300)}, {"C.txt", "third"}};
    for (const auto& [name, bytes] : m_Files)
        WriteDiskFile(m_Source / name, bytes);
    std::string path = MakeInfoZip("s.zip", "-0 -X");
    // The comment is checked after each operation to show that it survived.
    RunCommand("echo 'kept comment' | zip -q -z '" + path + "' >/dev/null");
    const std::string original = ReadDiskFile(path);
    const std::string added = Binary(200);
    // More bytes than either operation writes, so the sweep ends with successes; every fifth byte keeps it quick.
    const int64_t sweepEnd = static_cast<int64_t>(original.size() + added.size() + 200);
    // Operation 0 appends through the path, and operation 1 rewrites A.txt through the mount.
    for (int operation = 0; operation < 2; ++operation) {
        bool succeeded = false;
        // Each round restores the original bytes and mounts them afresh, then allows 5 more bytes
        // than the round before.
        for (int64_t budget = 0; budget < sweepEnd && !succeeded; budget += 5) {
            WriteDiskFile(path, original);
            CZipArchive mount;
            ASSERT_TRUE(mount.Mount(path.c_str(), true, "", false, FILE_ABSOLUTE));
            // The budget is the number of bytes disk writes may take before failing; it is reset
            // with -1 right after the operation, before the checks read anything.
            InjectDiskWriteFailure(budget);
            succeeded = operation == 0 ? AppendEntry(path, "New.txt", added) : RewriteEntry(mount, "A.txt", added);
            InjectDiskWriteFailure(-1);
            // No temporary file may be left, whether the operation failed or succeeded.
            EXPECT_TRUE(TempFilesIn(m_Root).empty()) << budget;
            if (succeeded) {
                EXPECT_EQ(added, ReadEntry(mount, operation == 0 ? "New.txt" : "A.txt")) << budget;
                break;
            }
            // A failure must leave the archive's bytes exactly as they were.
            ASSERT_EQ(original, ReadDiskFile(path)) << "operation " << operation << " failing after " << budget;
            // The mount still reads every old entry after the failure.
            ExpectEveryEntry(mount, "");
        }
        EXPECT_TRUE(succeeded) << operation;
        CZipArchive again;
        ASSERT_TRUE(again.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << again.GetLoadError();
        EXPECT_EQ("kept comment", std::string(again.GetComment().begin(), again.GetComment().end()));
    }
}

// The process ends at the byte where a file-size limit stops it (SIGXFSZ), with no chance to tidy up.
TEST_F(ZipArchiveTest, AProcessKilledMidWriteLeavesTheArchiveWhole) {
    std::string path = MakeInfoZip("k.zip", "-0 -r");
    const std::string original = ReadDiskFile(path);
    const std::string added = Binary(150000);
    // The limits run from 10 bytes to 100000 past the archive's size. 150000 added bytes exceed
    // each one, so every child must be killed.
    for (rlim_t limit :
         {rlim_t{10}, rlim_t{original.size() / 2}, rlim_t{original.size() + 1000}, rlim_t{original.size() + 100000}}) {
        for (int operation = 0; operation < 2; ++operation) {
            WriteDiskFile(path, original);
            // The limit is set only in the child; _exit is reached only if no write passed the
            // limit.
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                struct rlimit cap = {limit, limit};
                setrlimit(RLIMIT_FSIZE, &cap);
                if (operation == 0) {
                    AppendEntry(path, "New.txt", added);
                } else {
                    CZipArchive mount;
                    mount.Mount(path.c_str(), true, "", false, FILE_ABSOLUTE);
                    RewriteEntry(mount, "Readme.TXT", added);
                }
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << limit;
            // The disk file must still be the original, mount, and read back whole.
            EXPECT_EQ(original, ReadDiskFile(path)) << "operation " << operation << " limit " << limit;
            CZipArchive archive;
            ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << archive.GetLoadError();
            ExpectEveryEntry(archive, "");
            // A killed child cannot remove its temporary files, so they are removed here before
            // the next round.
            for (const std::string& temp : TempFilesIn(m_Root))
                fs::remove(m_Root / temp);
        }
    }
}

TEST_F(ZipArchiveTest, AppendsAndRewritesKeepTheArchiveComment) {
    std::string path = MakeInfoZip("c.zip", "-0 -r");
    RunCommand("echo 'the archive comment' | zip -q -z '" + path + "' >/dev/null");
    // After this append and the rewrite, Python must read 6 entries (the five plus "New.txt") with
    // the comment intact.
    ASSERT_TRUE(AppendEntry(path, "New.txt", "added"));
    {
        CZipArchive mount;
        ASSERT_TRUE(mount.Mount(path.c_str(), true, "", false, FILE_ABSOLUTE));
        ASSERT_TRUE(RewriteEntry(mount, "Sub/Text.txt", "rewritten"));
    }
    std::string listing = PythonListing(StandardCopy(path));
    EXPECT_EQ(0u, listing.find("ok 6 b'the archive comment'")) << listing;
    EXPECT_EQ(0, RunCommand("unzip -tq '" + StandardCopy(path) + "' >/dev/null"));
}

// The second append spells the name in other case with a backslash, and it still replaces: the
// archive keeps 5 entries, and Python counts 5 too.
TEST_F(ZipArchiveTest, AppendingAnExistingNameReplacesTheEntry) {
    std::string path = MakePythonZip("a.zip");
    ASSERT_TRUE(AppendEntry(path, "Sub/Text.txt", "the new text"));
    ASSERT_TRUE(AppendEntry(path, "sub\\TEXT.txt", "newer still")); // the same name, as the lookup sees it
    m_Files["Sub/Text.txt"] = "newer still";
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE));
    EXPECT_EQ(m_Files.size(), archive.GetEntryCount());
    ExpectEveryEntry(archive, "");
    std::string listing = PythonListing(StandardCopy(path));
    EXPECT_EQ(0u, listing.find("ok 5")) << listing;
}

// The mount sees an entry appended through the path without being mounted again, deferred or not.
// A rewrite through the mount keeps that entry, and a fresh mount agrees.
TEST_F(ZipArchiveTest, MountAndAppendStayOneTruth) {
    std::string path = MakeInfoZip("m.zip", "-0 -r");
    for (bool defer : {false, true}) {
        CZipArchive mount;
        ASSERT_TRUE(mount.Mount(path.c_str(), true, "", defer, FILE_ABSOLUTE));
        EXPECT_TRUE(mount.Exists("Readme.TXT"));
        std::string name = defer ? "Later.txt" : "Added.txt";
        ASSERT_TRUE(AppendEntry(path, name, "appended " + name));
        m_Files[name] = "appended " + name;
        EXPECT_TRUE(mount.Exists(name.c_str()));
        EXPECT_EQ(m_Files[name], ReadEntry(mount, name));
        // A rewrite through the mount keeps the entry appended after the mount was made.
        ASSERT_TRUE(RewriteEntry(mount, "Sub/Text.txt", "changed " + name));
        m_Files["Sub/Text.txt"] = "changed " + name;
        ExpectEveryEntry(mount, "");
        CZipArchive fresh;
        ASSERT_TRUE(fresh.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE));
        ExpectEveryEntry(fresh, "");
    }
}

TEST_F(ZipArchiveTest, PipedInfoZipArchivesWithZip64EndRecordsRead) {
    std::string path = Archive("piped.zip");
    // Reading from stdin, zip stores an entry named "-" and writes zip64 end records; a rewrite
    // and an append must keep the archive readable.
    ASSERT_EQ(0, RunCommand("printf 'piped bytes\\n' | zip -q -0 '" + path + "' -"));
    ASSERT_NE(std::string::npos, ReadDiskFile(path).find("PK\x06\x07")); // the zip64 locator is there
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), true, "", false, FILE_ABSOLUTE)) << archive.GetLoadError();
    EXPECT_EQ("piped bytes\n", ReadEntry(archive, "-"));
    ASSERT_TRUE(RewriteEntry(archive, "-", "rewritten"));
    ASSERT_TRUE(AppendEntry(path, "second.txt", "two"));
    CZipArchive again;
    ASSERT_TRUE(again.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << again.GetLoadError();
    EXPECT_EQ("rewritten", ReadEntry(again, "-"));
    EXPECT_EQ("two", ReadEntry(again, "second.txt"));
    EXPECT_EQ(0, RunCommand("unzip -tq '" + StandardCopy(path) + "' >/dev/null"));

    // An archive that really needs 64-bit fields is refused, and the error says so.
    std::string bytes = ReadDiskFile(Archive("piped.zip.standard.zip"));
    std::string big = Archive("big.zip");
    ASSERT_EQ(0, RunCommand("printf 'x' | zip -q -0 '" + big + "' -"));
    bytes = ReadDiskFile(big);
    // With no comment the end record is the last 22 bytes, so its directory offset at byte 16
    // starts 6 bytes from the end.
    bytes.replace(bytes.size() - 6, 4, "\xFF\xFF\xFF\xFF"s); // the directory offset lives in the zip64 record
    WriteDiskFile(big, bytes);
    CZipArchive refused;
    EXPECT_FALSE(refused.Mount(big.c_str(), false, "", false, FILE_ABSOLUTE));
    EXPECT_NE(std::string::npos, refused.GetLoadError().find("zip64")) << refused.GetLoadError();
}

TEST_F(ZipArchiveTest, BytesAfterTheEndRecordAreIgnoredAsOtherReadersDo) {
    const std::string good = ReadDiskFile(MakePythonZip("g.zip"));
    std::string oneShort = good;
    // The length says 9 but 10 bytes follow. In the next case 7 covers "comment" with junk after
    // it, and the third has trailing bytes with no comment at all; unzip accepts all three first.
    oneShort[oneShort.size() - 2] = 9; // the comment length
    oneShort += "ten bytes!";
    std::string commented = good;
    commented[commented.size() - 2] = 7;
    commented += "comment" + std::string("junk after the comment");
    for (const std::string& bytes : {oneShort, commented, good + "trailing bytes"}) {
        std::string path = Archive("t.zip");
        WriteDiskFile(path, bytes);
        ASSERT_EQ(0, RunCommand("unzip -tq '" + path + "' >/dev/null 2>&1"));
        CZipArchive archive;
        ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << archive.GetLoadError();
        ExpectEveryEntry(archive, "");
    }
    CZipArchive none;
    // The end record is dropped and 100 other bytes take its place.
    WriteDiskFile(Archive("n.zip"), good.substr(0, good.size() - kZipEndRecordSize) + std::string(100, 'x'));
    EXPECT_FALSE(none.Mount(Archive("n.zip").c_str(), false, "", false, FILE_ABSOLUTE));
    EXPECT_NE(std::string::npos, none.GetLoadError().find("no end-of-directory record")) << none.GetLoadError();
}

TEST_F(ZipArchiveTest, RewrittenEntriesWithDataDescriptorsKeepTrueFlags) {
    // Python writes data descriptors when its output cannot seek.
    std::string path = Archive("d.zip");
    ASSERT_EQ(0, RunCommand("cd '" + m_Source.string() +
                            "' && python3 -c \"import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_STORED)\n"
                            "for name in sys.argv[1:]:\n"
                            "    with z.open(name, 'w') as out: out.write(open(name, 'rb').read())\n"
                            "z.close()\" " +
                            FileList() + " | cat > '" + path + "'"));
    // Python lists Readme.TXT with its 17 bytes and flag 8.
    ASSERT_NE(std::string::npos, PythonListing(path).find("Readme.TXT 17 8"));
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), true, "", false, FILE_ABSOLUTE)) << archive.GetLoadError();
    // The first entry, a middle one and the last one.
    for (const char* name : {"Readme.TXT", "Sub/Text.txt", "Sub/-Source/Hidden.txt"}) {
        m_Files[name] = std::string("rewritten ") + name;
        ASSERT_TRUE(RewriteEntry(archive, name, m_Files[name])) << name;
    }
    ExpectEveryEntry(archive, "");
    std::string listing = PythonListing(path);
    EXPECT_EQ(0u, listing.find("ok 5")) << listing;
    // "rewritten Readme.TXT" is 20 bytes and its flag is now 0, while the untouched Bin.DAT keeps
    // 8.
    EXPECT_NE(std::string::npos, listing.find("Readme.TXT 20 0")) << listing;
    EXPECT_NE(std::string::npos, listing.find("Sub/Deep/Bin.DAT 70000 8")) << listing;
    std::string unzipLog = Archive("unzip.log");
    EXPECT_EQ(0, RunCommand("unzip -t '" + path + "' > '" + unzipLog + "' 2>&1")) << ReadDiskFile(unzipLog);
    // The log from unzip must not report overlapping entries.
    EXPECT_EQ(std::string::npos, ReadDiskFile(unzipLog).find("overlap")) << ReadDiskFile(unzipLog);
}
