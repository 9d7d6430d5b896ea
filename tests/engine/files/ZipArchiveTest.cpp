// Zip archives made by Info-ZIP and by Python's zipfile are mounted, looked up without regard to case, read
// back byte for byte, rewritten in place and appended to; the results are checked with unzip.
#include "engine/files/ZipArchive.h"
#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/object/JString.h"

#include <gtest/gtest.h>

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

std::string ReadDiskFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteDiskFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

int RunCommand(const std::string& command) {
    return std::system(command.c_str());
}

std::string ReadStream(CFileBuf& stream) {
    std::string bytes;
    char buffer[1000];
    for (size_t n; (n = stream.Read(buffer, sizeof(buffer))) > 0;)
        bytes.append(buffer, n);
    return bytes;
}

std::string ReadEntry(CZipArchive& archive, const std::string& path, uint32_t flags = FILE_READ) {
    std::unique_ptr<CFileBuf> stream(archive.OpenEntry(path.c_str(), flags));
    if (!stream)
        return "<missing>";
    std::string bytes = ReadStream(*stream);
    EXPECT_TRUE(stream->Close());
    return bytes;
}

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
    bool IsListed(const char* name) override {
        return std::find(m_Names.begin(), m_Names.end(), name) != m_Names.end();
    }
    std::vector<std::string> m_Names;
    std::vector<uint64_t> m_Sizes;
};

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Root = fs::temp_directory_path() /
                 ("zip-archive-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        m_Source = m_Root / "src";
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

    std::string MakeInfoZip(const char* name, const char* options) const {
        std::string path = Archive(name);
        EXPECT_EQ(0,
                  RunCommand("cd '" + m_Source.string() + "' && zip -q " + options + " '" + path + "' " + FileList()));
        return path;
    }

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

    std::string FileList() const {
        std::string list;
        for (const auto& [name, bytes] : m_Files)
            list += " '" + name + "'";
        return list;
    }

    void ExpectEveryEntry(CZipArchive& archive, const std::string& prefix) {
        for (const auto& [name, bytes] : m_Files)
            EXPECT_EQ(bytes, ReadEntry(archive, prefix + name)) << prefix + name;
    }

    fs::path m_Root;
    fs::path m_Source;
    std::map<std::string, std::string> m_Files;
};

TEST(ZipCrc32, MatchesTheStandardCheckValue) {
    uint32_t crc = ZipCrc32Update(kZipCrc32Start, "1234", 4);
    crc = ZipCrc32Update(crc, "56789", 5);
    EXPECT_EQ(0xCBF43926u, ZipCrc32Final(crc));
    EXPECT_EQ(0u, ZipCrc32Final(ZipCrc32Update(kZipCrc32Start, "", 0)));
}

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
        ASSERT_TRUE(root.Mount(path.c_str(), false, "/", true, FILE_ABSOLUTE));
        EXPECT_EQ("", root.GetPrefix());
        ExpectEveryEntry(root, "");
    }
}

TEST_F(ZipArchiveTest, NamesAreFoundWithoutRegardToCaseOrSeparator) {
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(MakePythonZip("a.zip").c_str(), false, "Foo/", true, FILE_ABSOLUTE));
    EXPECT_EQ(m_Files["Sub/Text.txt"], ReadEntry(archive, "foo/sub/TEXT.TXT"));
    EXPECT_EQ(m_Files["Sub/Text.txt"], ReadEntry(archive, "FOO\\Sub\\text.txt"));
    EXPECT_TRUE(archive.Exists("foo/readme.txt"));
    EXPECT_FALSE(archive.Exists("Readme.TXT"));         // outside the prefix
    EXPECT_FALSE(archive.Exists("Foo/Sub/Readme.TXT")); // wrong folder
    EXPECT_EQ(nullptr, archive.OpenEntry("Foo/Missing.txt", FILE_READ));
    size_t where = 99;
    EXPECT_EQ(nullptr, archive.FindEntry("Foo/Sub/Deep/Bin.DAU", &where));
    EXPECT_LT(where, archive.GetEntryCount() + 1);
    EXPECT_TRUE(archive.MatchesPrefix("fo", 2, true));
    EXPECT_FALSE(archive.MatchesPrefix("fo", 2, false));
    EXPECT_FALSE(archive.MatchesPrefix("Bar/x", 4, true));
}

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
    EXPECT_FALSE(stream->SetSize(1)); // only a rewrite changes an entry's length
    EXPECT_EQ(1u, archive.GetOpenEntryCount());
    stream.reset();
    EXPECT_EQ(0u, archive.GetOpenEntryCount());
}

TEST_F(ZipArchiveTest, LinesReadFromEntriesAsFromDiskFiles) {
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
        for (uint32_t extra : {0u, static_cast<uint32_t>(FILE_PRIVATE_ARCHIVE)}) {
            const std::string name = "Lines" + std::to_string(i) + ".txt";
            CFile file;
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

TEST_F(ZipArchiveTest, ArchiveWithCommentOrLeadingDataMounts) {
    std::string commented = MakePythonZip("c.zip");
    std::string bytes = ReadDiskFile(commented);
    const std::string comment = "PK\x05\x06" + std::string(30, 'x'); // looks like a record, but is not one
    bytes[bytes.size() - 2] = static_cast<char>(comment.size());     // the end record's comment length
    WriteDiskFile(commented, bytes + comment);
    std::string shifted = Archive("shifted.zip");
    WriteDiskFile(shifted, "#!program bytes in front\n" + ReadDiskFile(MakeInfoZip("i.zip", "-0 -r")));
    for (const std::string& path : {commented, shifted}) {
        CZipArchive archive;
        ASSERT_TRUE(archive.Mount(path.c_str(), false, "Foo/", false, FILE_ABSOLUTE)) << archive.GetLoadError();
        ExpectEveryEntry(archive, "Foo/");
    }
}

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
    names.m_Names.push_back("Foo/Readme.TXT");
    archive.Enumerate(names, spec);
    EXPECT_EQ(nullptr, archive.OpenEntry("Foo/Readme.TXT", FILE_READ | FILE_ENUMERATED_ONLY));
    EXPECT_EQ(m_Files["Sub/Text.txt"], ReadEntry(archive, "Foo/Sub/Text.txt", FILE_READ | FILE_ENUMERATED_ONLY));
}

TEST_F(ZipArchiveTest, RewritingTheFirstEntryMovesItLast) {
    m_Files = {{"A.txt", "first entry"}, {"B.txt", Binary(5000)}, {"C.txt", "third"}};
    for (const auto& [name, bytes] : m_Files)
        WriteDiskFile(m_Source / name, bytes);
    for (const char* options : {"-0 -r", "-0 -X"}) {
        std::string path = MakeInfoZip("r.zip", options);
        RunCommand("cd '" + m_Source.string() + "' && echo 'archive comment' | zip -q -z '" + path + "' >/dev/null");
        {
            CZipArchive archive;
            ASSERT_TRUE(archive.Mount(path.c_str(), true, "Foo/", false, FILE_ABSOLUTE));
            bool writable = false;
            EXPECT_TRUE(archive.IsWritable("Foo/A.txt", writable));
            EXPECT_TRUE(writable);
            EXPECT_FALSE(archive.IsWritable("Foo/Z.txt", writable));

            std::unique_ptr<CFileBuf> reader(archive.OpenEntry("Foo/C.txt", FILE_READ));
            EXPECT_EQ(nullptr, archive.OpenEntry("Foo/A.txt", FILE_CREATE | FILE_WRITE)); // another entry is open
            reader.reset();

            std::unique_ptr<CFileBuf> writer(archive.OpenEntry("Foo/A.txt", FILE_CREATE | FILE_WRITE));
            ASSERT_TRUE(writer);
            EXPECT_EQ(0, writer->GetSize());
            m_Files["A.txt"] = "the first entry, now longer than before: " + Binary(3000);
            EXPECT_EQ(m_Files["A.txt"].size(), writer->Write(m_Files["A.txt"].data(), m_Files["A.txt"].size()));
            EXPECT_EQ(m_Files["B.txt"], ReadEntry(archive, "Foo/B.txt")); // others stay readable meanwhile
            EXPECT_TRUE(writer->Close());
            EXPECT_EQ("Foo/B.txt", archive.GetEntry(0).m_FullName);
            EXPECT_EQ("Foo/C.txt", archive.GetEntry(1).m_FullName);
            EXPECT_EQ("Foo/A.txt", archive.GetEntry(2).m_FullName);
            ExpectEveryEntry(archive, "Foo/");
        }
        EXPECT_EQ(0, RunCommand("unzip -tq '" + path + "' >/dev/null")) << options;
        CZipArchive again;
        ASSERT_TRUE(again.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE)) << again.GetLoadError();
        EXPECT_EQ(kZipEndSignature, again.GetSignature());
        ExpectEveryEntry(again, "");
        fs::remove(path);
    }
}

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
    std::string bytes = ReadDiskFile(path);
    size_t end = bytes.size() - kZipEndRecordSize;
    EXPECT_EQ("VT\x05\x06", bytes.substr(end, 4));
    bytes.replace(end, 4, "PK\x05\x06");
    std::string copy = path + ".standard.zip";
    WriteDiskFile(copy, bytes);
    return copy;
}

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
    ASSERT_TRUE(viaFile.Open((path + ";New/Via File.txt").c_str(), FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE));
    viaFile.WriteText("written through a file");
    EXPECT_TRUE(viaFile.Close());
    m_Files["New/Via File.txt"] = "written through a file";
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), false, "Foo/", false, FILE_ABSOLUTE)) << archive.GetLoadError();
    EXPECT_EQ(kZipVariantEndSignature, archive.GetSignature());
    ExpectEveryEntry(archive, "Foo/");
    const CZipEntry* entry = archive.FindEntry("Foo/New/First.txt");
    ASSERT_TRUE(entry);
    EXPECT_NE(0, entry->m_Central.m_Date);
    EXPECT_EQ(ZipCrc32Final(ZipCrc32Update(kZipCrc32Start, added[0].second.data(), added[0].second.size())),
              entry->m_Central.m_Crc32);
    EXPECT_EQ(0, RunCommand("unzip -tq '" + WithStandardSignature(path) + "' >/dev/null"));
}

TEST_F(ZipArchiveTest, AppendRefusesFilesThatAreNotArchives) {
    WriteDiskFile(m_Root / "text.zip", "not an archive at all, just words");
    EXPECT_EQ(nullptr, OpenZipEntryForAppend(Archive("text.zip").c_str(), "x.txt"));
    EXPECT_EQ(nullptr, OpenZipEntryForAppend(Archive("missing.zip").c_str(), "x.txt"));
    EXPECT_EQ("not an archive at all, just words", ReadDiskFile(m_Root / "text.zip"));
}

TEST_F(ZipArchiveTest, RewriteKeepsTheVariantSignature) {
    std::string path = MakePythonZip("a.zip");
    {
        std::unique_ptr<CFileBuf> stream(OpenZipEntryForAppend(path.c_str(), "Z.txt"));
        ASSERT_TRUE(stream);
        stream->Write("zz", 2);
    }
    m_Files["Z.txt"] = "zz";
    CZipArchive archive;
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
    const size_t end = good.size() - kZipEndRecordSize;
    size_t directory = 0;
    for (int i = 3; i >= 0; --i)
        directory = directory << 8 | static_cast<uint8_t>(good[end + 16 + i]);
    auto patched = [&](size_t at, std::string bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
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
        EXPECT_NE(std::string::npos, archive.GetLoadError().find(path)) << what;
    }
    // A local header that is not one: the directory reads, the entry does not open.
    std::string path = Archive("bad.zip");
    WriteDiskFile(path, patched(0, "XX"));
    CZipArchive archive;
    ASSERT_TRUE(archive.Mount(path.c_str(), false, "", false, FILE_ABSOLUTE));
    EXPECT_EQ(nullptr, archive.OpenEntry(archive.GetEntry(0).m_FullName.c_str(), FILE_READ));
}

using ZipArchiveDeathTest = ZipArchiveTest;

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
    EXPECT_EXIT(
        {
            CZipArchive archive;
            archive.Mount(damaged.c_str(), false, "", true, FILE_ABSOLUTE);
            archive.OpenEntry("x", FILE_READ);
        },
        testing::ExitedWithCode(255), "It may be an empty or damaged archive");
}

} // namespace
