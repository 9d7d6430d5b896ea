// Tests of CFile and its streams: path rules (names matched without regard to case as files come and go),
// whole-file writes that survive a failing disk (caches without waiting for the disk), the compressed
// block against Python's zlib, line readers, text output, memory files and bulk operations.
#include "engine/files/File.h"

#include "engine/files/FileSearch.h"
#include "engine/files/InflateLimit.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/JString.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/DiskFile.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/engine/files/PackedBombs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileTest : public DataFolderTest {
protected:
    // Builds each string from its text and length, so a line with an embedded zero byte is kept
    // whole.
    std::vector<std::string> ReadLines(CFile& file) {
        std::vector<std::string> lines;
        CJString line;
        while (file.ReadLine(line)) {
            lines.emplace_back(line.GetText(), line.GetLength());
        }
        return lines;
    }
};

// A drive prefix, a leading slash or backslash, and "./" all give the same flags. A bare "/", a
// plain name and an empty path give none.
TEST_F(FileTest, PathRootFlags) {
    struct Case {
        const char* path;
        uint32_t flags;
    } cases[] = {{"C:/x.txt", 0xA0}, {"/x.txt", 0xA0}, {"\\x.txt", 0xA0}, {"./x.txt", 0xA0},
                 {"x/y.txt", 0},     {"/", 0},         {"x", 0},          {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetPathRootFlags(c.path), c.flags) << c.path;
    }
}

TEST_F(FileTest, RelativePathsAreJoinedToTheDataFolderAndMatchedWithoutCase) {
    Put("Music/Track.OGG", "abc");
    CFile file;
    // Backslashes and a different case still find "Music/Track.OGG". Four bytes are asked for, and
    // the three in the file come back.
    ASSERT_TRUE(file.Open("music\\track.ogg", FILE_READ));
    char bytes[4] = {};
    EXPECT_EQ(file.Read(bytes, 4), 3u);
    EXPECT_STREQ(bytes, "abc");
    EXPECT_TRUE(FileExists("MUSIC/TRACK.ogg"));
    EXPECT_FALSE(FileExists("Music/Other.ogg"));
    EXPECT_TRUE(FileExists(Disk("Music/Track.OGG").c_str(), FILE_ABSOLUTE));
}

// FileExists answers what a read would find, in the same places, without opening anything.
TEST_F(FileTest, FileExistsAgreesWithAReadOpen) {
    Put("data/Art/Ship.TGA", "ship");
    Put("data/Both.txt/inner", "a folder in the data folder hides a file of its name in the current folder");
    Put("data/Secret.txt", "hidden");
    Put("work/Local.txt", "only in the current folder");
    Put("work/Both.txt", "file");
    fs::permissions(Disk("data/Secret.txt"), fs::perms::none);
    // From here, relative paths have two places to be found: the data folder ("data") and the
    // current folder ("work").
    SetDataFolder(Disk("data").c_str());
    const fs::path saved = fs::current_path();
    fs::current_path(Disk("work"));
    struct Case {
        std::string path;
        uint32_t flags;
        bool exists;
    } cases[] = {
        {"Art/Ship.TGA", 0, true},
        {"art\\SHIP.tga", 0, true},
        {"Art", 0, false},
        {"Art/Missing.tga", 0, false},
        {"Local.txt", 0, true},
        {"local.TXT", 0, true},
        {"Both.txt", 0, false},
        {"Nowhere/Local.txt", 0, false},
        {Disk("data/Art/Ship.TGA"), FILE_ABSOLUTE, true},
        {Disk("data/Art"), FILE_ABSOLUTE, false},
        {"Local.txt", FILE_ABSOLUTE, true},
        {"Art/Ship.TGA", FILE_ABSOLUTE, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        CFile file;
        EXPECT_EQ(FileExists(c.path.c_str(), c.flags), c.exists) << c.path;
        EXPECT_EQ(file.Open(c.path.c_str(), FILE_READ | FILE_QUIET | c.flags), c.exists) << c.path;
    }
    // Whether an unreadable file exists depends on who runs the test; the answer must be the open's.
    CFile secret;
    EXPECT_EQ(FileExists("Secret.txt"), secret.Open("Secret.txt", FILE_READ | FILE_QUIET));
    // The current folder and the permissions are put back after the checks, so later tests run
    // from the original folder.
    fs::current_path(saved);
    fs::permissions(Disk("data/Secret.txt"), fs::perms::owner_all);
}

TEST_F(FileTest, FileExistsLeavesAMemoryFileInPlace) {
    CMemFileBuf* memory = new CMemFileBuf();
    memory->Write("abc", 3);
    // Registers the buffer under a made-up name that lookups by name can find.
    const CJString name = MakeMemoryFileName(memory, "Sound.wav");
    EXPECT_TRUE(FileExists(name.GetText()));
    EXPECT_EQ(FindMemoryFileBuf(name.GetText()), memory);
    // Looking the name up neither adopts nor removes the buffer: it is still found, and it can be
    // deleted by name afterwards.
    EXPECT_TRUE(FileExists(name.GetText()));
    EXPECT_TRUE(DeleteMemoryFileBuf(name.GetText()));
    EXPECT_FALSE(FileExists(name.GetText()));
}

TEST_F(FileTest, ClosedFileDoesNothing) {
    CFile file;
    char byte;
    // With nothing open, reads and writes move no bytes, Tell gives -1, the size is 0, and an
    // empty path does not open.
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_FALSE(file.Open("", FILE_READ));
}

TEST_F(FileTest, BinaryValuesAreLittleEndian) {
    CFile file;
    ASSERT_TRUE(file.Open("values.bin", FILE_CREATE | FILE_WRITE));
    file.WriteInt32(0x01020304);
    file.WriteInt64(-2);
    file.WriteByte(0xAB);
    file.WriteCountedString("hello");
    ASSERT_TRUE(file.Close());
    // 0x01020304 is written as 04 03 02 01, and -2 as FE followed by seven FF bytes. The counted
    // string is a 4-byte length (5) and then its bytes with no terminator. That makes 4 + 8 + 1 +
    // 4 + 5 = 22 bytes.
    EXPECT_EQ(Get("values.bin"),
              std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xAB\x05\0\0\0hello", 22));

    ASSERT_TRUE(file.Open("values.bin", FILE_READ));
    EXPECT_EQ(file.ReadInt32(), 0x01020304);
    EXPECT_EQ(file.ReadInt64(), -2);
    EXPECT_EQ(file.ReadByte(), 0xAB);
    char buffer[16];
    EXPECT_TRUE(file.ReadCountedString(buffer, sizeof(buffer)));
    // The bytes read back are terminated, so they compare as a C string.
    EXPECT_STREQ(buffer, "hello");
}

TEST_F(FileTest, CountedStringLongerThanTheFileOrBufferSetsErange) {
    Put("long.bin", std::string("\x10\0\0\0abc", 7));
    Put("fits.bin", std::string("\x05\0\0\0hello", 9));
    CFile file;
    char buffer[64];
    ASSERT_TRUE(file.Open("long.bin", FILE_READ));
    // errno is cleared first, so only the reader can have set ERANGE.
    errno = 0;
    // The header claims 16 bytes but only 3 follow.
    EXPECT_FALSE(file.ReadCountedString(buffer, sizeof(buffer)));
    EXPECT_EQ(errno, ERANGE);
    ASSERT_TRUE(file.Open("fits.bin", FILE_READ));
    errno = 0;
    // The five-byte string does not fit a four-byte buffer, even though the file holds all of it.
    EXPECT_FALSE(file.ReadCountedString(buffer, 4));
    EXPECT_EQ(errno, ERANGE);
}

TEST_F(FileTest, WholeFileWriteReplacesTheTargetOnlyAtClose) {
    Put("save.txt", "old");
    CFile file;
    ASSERT_TRUE(file.Open("save.txt", FILE_CREATE | FILE_WRITE));
    file.Write("new content", 11);
    // The bytes go elsewhere until Close, so the old contents are still on disk.
    EXPECT_EQ(Get("save.txt"), "old");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Get("save.txt"), "new content");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Root), fs::directory_iterator()), 1);
}

TEST_F(FileTest, WholeFileWritesGoThroughSymbolicLinks) {
    fs::create_directories(m_Root / "real");
    Put("real/settings.txt", "old");
    // Three kinds of link are tested: one whose target is relative to the link's folder, one that
    // points to another link, and one whose target is made by the write.
    fs::create_symlink("real/settings.txt", m_Root / "link.txt");  // relative to the link's folder
    fs::create_symlink(m_Root / "link.txt", m_Root / "chain.txt"); // a link to a link
    fs::create_symlink("real/new.txt", m_Root / "dangling.txt");   // its target does not exist yet
    const std::pair<const char*, const char*> cases[] = {
        {"link.txt", "real/settings.txt"}, {"chain.txt", "real/settings.txt"}, {"dangling.txt", "real/new.txt"}};
    for (const auto& [link, target] : cases) {
        CFile file;
        ASSERT_TRUE(file.Open(link, FILE_CREATE | FILE_WRITE)) << link;
        file.WriteText(link);
        ASSERT_TRUE(file.Close()) << link;
        // The link itself is left as a link, and its final target receives the text.
        EXPECT_TRUE(fs::is_symlink(m_Root / link)) << link;
        EXPECT_EQ(link, Get(target));
    }
    // The temporary files went beside the target and none is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Root / "real"), fs::directory_iterator()), 2);
}

TEST_F(FileTest, AFolderIsNotAFileToOpen) {
    fs::create_directories(m_Root / "Folder");
    // Plain, memory, read-write and compressed opens each refuse a folder, whether the name's case
    // matches or not.
    for (uint32_t flags : {uint32_t{FILE_READ}, uint32_t{FILE_READ | FILE_MEMORY}, uint32_t{FILE_READ | FILE_WRITE},
                           uint32_t{FILE_READ | FILE_COMPRESSED}}) {
        CFile file;
        EXPECT_FALSE(file.Open("Folder", flags)) << flags;
        EXPECT_FALSE(file.Open("folder", flags)) << flags;
    }
}

TEST_F(FileTest, WriteFailingHalfWayLeavesTheOldFile) {
    const std::string old(100, 'o');
    Put("save.dat", old);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Files larger than 4096 bytes cannot be written while this limit holds.
    limited.rlim_cur = 4096; // the disk is "full" after 4 KB
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    CFile file;
    // Results are kept in variables and checked only after the limit is lifted, so that no failed
    // check returns while the limit is still in force.
    bool opened = file.Open("save.dat", FILE_CREATE | FILE_WRITE);
    std::string big(100000, 'n');
    file.Write(big.data(), big.size());
    bool closed = file.Close();
    CFile compressed;
    bool compressedOpened = compressed.Open("save.dat", FILE_CREATE | FILE_WRITE | FILE_COMPRESSED);
    // The random bytes barely compress, so the compressed file also grows past 4 KB and its close
    // fails.
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 100000; ++i) {
        noise += static_cast<char>(random());
    }
    compressed.Write(noise.data(), noise.size());
    bool compressedClosed = compressed.Close();

    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(compressedOpened);
    EXPECT_FALSE(compressedClosed);
    // Both failed closes left the old 100 bytes, and no temporary file is left.
    EXPECT_TRUE(Get("save.dat") == old);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Root), fs::directory_iterator()), 1);
}

// Every whole-file write replaces its target only at close and leaves no temporary file; only a cache (a file
// that can be rebuilt) is handed over without waiting for the disk, and a failing cache write keeps the old file.
TEST_F(FileTest, RebuildableWritesAreReplacedWholeWithoutWaitingForTheDisk) {
    const struct Case {
        uint32_t flags;
        int forced; // files forced to the disk
    } cases[] = {
        {FILE_CREATE | FILE_WRITE, 1},
        {FILE_CREATE | FILE_WRITE | FILE_COMPRESSED, 1},
        {FILE_CREATE | FILE_WRITE | FILE_REBUILDABLE, 0},
        {FILE_CREATE | FILE_WRITE | FILE_COMPRESSED | FILE_REBUILDABLE, 0},
    };
    for (const Case& c : cases) {
        Put("file.dat", "old");
        // The count of forced disk flushes shows whether Close waited for the disk: once for a
        // plain write, never for a rebuildable one.
        const int before = GetForcedDiskFlushCount();
        CFile file;
        ASSERT_TRUE(file.Open("file.dat", c.flags)) << c.flags;
        file.Write("new", 3);
        EXPECT_EQ(Get("file.dat"), "old") << c.flags;
        ASSERT_TRUE(file.Close()) << c.flags;
        EXPECT_EQ(GetForcedDiskFlushCount() - before, c.forced) << c.flags;
        // A compressed file does not hold "new" as plain text, so the check is only that the old
        // contents were replaced.
        EXPECT_NE(Get("file.dat"), "old") << c.flags;
        EXPECT_EQ(std::distance(fs::directory_iterator(m_Root), fs::directory_iterator()), 1) << c.flags;

        Put("file.dat", "old");
        // A disk write failure is injected only around this open, write and close. The close must
        // then fail and leave "old" in place.
        InjectDiskWriteFailure(2);
        ASSERT_TRUE(file.Open("file.dat", c.flags)) << c.flags;
        file.Write("newer", 5);
        const bool closed = file.Close();
        InjectDiskWriteFailure(-1);
        EXPECT_FALSE(closed) << c.flags;
        EXPECT_EQ(Get("file.dat"), "old") << c.flags;
        EXPECT_EQ(std::distance(fs::directory_iterator(m_Root), fs::directory_iterator()), 1) << c.flags;
    }
}

// A name looked up without regard to case is found as soon as its file exists, whoever made it: a file made or
// removed by another program right after a lookup in its folder, or written and removed by this one.
TEST_F(FileTest, FilesComingAndGoingAreFoundWithoutRegardToCase) {
    Put("Pictures/First.tga", "1");
    EXPECT_TRUE(FileExists("pictures/first.TGA"));
    EXPECT_FALSE(FileExists("pictures/second.tga"));
    const std::string folder = Disk("Pictures");
    const struct Step {
        const char* command; // run in the folder by the shell
        const char* asked;
        bool exists;
    } steps[] = {
        {"touch Second.tga", "PICTURES/second.tga", true},
        {"cp First.tga Third.TGA", "pictures/THIRD.tga", true},
        {"rm Second.tga", "pictures/SECOND.TGA", false},
        {"mv Third.TGA Fourth.tga", "Pictures/third.tga", false},
        {"true", "Pictures/fourth.TGA", true},
    };
    for (const Step& step : steps) {
        const std::string command = "cd '" + folder + "' && " + step.command;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(FileExists(step.asked), step.exists) << step.command;
    }
    CFile file;
    // A rebuildable write is handed over without waiting for the disk. It must still be found by a
    // lookup in another case right after Close.
    ASSERT_TRUE(file.Open("Pictures/Fifth.tga", FILE_CREATE | FILE_WRITE | FILE_REBUILDABLE));
    file.Write("5", 1);
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.Open("pictures/FIFTH.TGA", FILE_READ));
    EXPECT_EQ(file.ReadByte(), '5');
    file.Close();
    // The file is removed outside CFile, and the next lookup must notice.
    ASSERT_TRUE(RemoveDiskFile(Disk("Pictures/Fifth.tga").c_str()));
    EXPECT_FALSE(FileExists("pictures/fifth.tga"));
}

TEST_F(FileTest, ReadOnlyFileIsRefusedUnlessClearedFirst) {
    Put("locked.txt", "keep");
    // Removes the owner's write permission, which makes the file read-only.
    fs::permissions(Disk("locked.txt"), fs::perms::owner_write, fs::perm_options::remove);
    CFile file;
    EXPECT_FALSE(file.Open("locked.txt", FILE_CREATE | FILE_WRITE));
    ASSERT_TRUE(file.Open("locked.txt", FILE_CREATE | FILE_WRITE | FILE_CLEAR_READ_ONLY));
    file.Write("free", 4);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Get("locked.txt"), "free");
}

TEST_F(FileTest, CreateFoldersRetriesAfterMakingThem) {
    CFile file;
    // The open fails because "a/b" does not exist, and it succeeds only when asked to create the
    // folders.
    EXPECT_FALSE(file.Open("a/b/c.txt", FILE_CREATE | FILE_WRITE));
    ASSERT_TRUE(file.Open("a/b/c.txt", FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS));
    file.Write("x", 1);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Get("a/b/c.txt"), "x");
    EXPECT_TRUE(CreateFolder("d/e"));
    EXPECT_TRUE(fs::is_directory(m_Root / "d/e"));
}

TEST_F(FileTest, AppendAddsToTheEnd) {
    Put("log.txt", "one");
    CFile file;
    // Without FILE_CREATE, the existing file is opened and written at its end.
    ASSERT_TRUE(file.Open("log.txt", FILE_WRITE | FILE_APPEND));
    file.Write("two", 3);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Get("log.txt"), "onetwo");
}

TEST_F(FileTest, CompressedFileInflatesWithPythonZlib) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += "Line " + std::to_string(i) + " of the compressed file\r\n";
    }
    CFile file;
    ASSERT_TRUE(file.Open("packed.txt", FILE_CREATE | FILE_WRITE | FILE_COMPRESSED));
    file.Write(text.data(), text.size());
    ASSERT_TRUE(file.Close());
    Put("plain.txt", text);

    // Checks the header against zlib: byte 0 is 1, bytes 5 to 8 hold the inflated length in
    // little-endian order, and the zlib stream starts at byte 9.
    std::string script = "import zlib,sys; d=open(sys.argv[1],'rb').read(); "
                         "assert d[0]==1 and int.from_bytes(d[5:9],'little')==len(zlib.decompress(d[9:])); "
                         "sys.stdout.buffer.write(zlib.decompress(d[9:]))";
    std::string command = "python3 -c \"" + script + "\" " + Disk("packed.txt") + " > " + Disk("inflated.txt");
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_EQ(Get("inflated.txt"), text);

    // A compressed open also reads an uncompressed file ("plain.txt") as it is, from disk and from
    // memory.
    for (const char* name : {"packed.txt", "plain.txt"}) {
        for (uint32_t memory : {0u, static_cast<uint32_t>(FILE_MEMORY)}) {
            ASSERT_TRUE(file.Open(name, FILE_READ | FILE_COMPRESSED | memory)) << name;
            std::string back(static_cast<size_t>(file.GetSize()), 0);
            EXPECT_EQ(file.Read(back.data(), back.size()), text.size()) << name;
            EXPECT_EQ(back, text) << name;
        }
    }
}

TEST_F(FileTest, EmptyCompressedFileHoldsZlibOutputForEmptyInput) {
    CFile file;
    ASSERT_TRUE(file.Open("empty.bin", FILE_CREATE | FILE_WRITE | FILE_COMPRESSED));
    ASSERT_TRUE(file.Close());
    // zlib's level-6 stream for no data is 78 9C 03 00 00 00 00 01.
    EXPECT_EQ(Get("empty.bin"), std::string("\x01\x08\0\0\0\0\0\0\0\x78\x9C\x03\0\0\0\0\x01", 17));
    ASSERT_TRUE(file.Open("empty.bin", FILE_READ | FILE_COMPRESSED));
    EXPECT_EQ(file.GetSize(), 0);
}

TEST_F(FileTest, DamagedCompressedBlocksAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"compressed length beyond the file", std::string("\x01\xFF\xFF\x00\x00\x10\0\0\0xx", 11)},
        {"impossible expansion", std::string("\x01\x02\0\0\0\xFF\xFF\xFF\x3F\x78\x9C", 11)},
        {"garbage data", std::string("\x01\x04\0\0\0\x04\0\0\0abcd", 13)},
        {"truncated header", std::string("\x01\x04\0", 3)},
    };
    for (const Case& c : cases) {
        CFile file;
        // The false argument makes the buffer use the case's bytes in place, without growing them.
        ASSERT_TRUE(file.AttachBuf(new CMemFileBuf(const_cast<char*>(c.bytes.data()), c.bytes.size(), false), 0));
        // Starts the length at 99, so the check shows that a refused block sets it to 0.
        size_t length = 99;
        EXPECT_EQ(ReadCompressedBlock(file, &length), nullptr) << c.what;
        EXPECT_EQ(length, 0u) << c.what;
    }
}

// A block read in pieces gives what the whole-block reader gives, from memory (in place) and from the disk.
TEST_F(FileTest, CompressedBlockReadsInPieces) {
    std::string data(70000, 0);
    std::mt19937 random(5);
    for (size_t i = 0; i < data.size(); ++i) {
        // In each stretch of 997 bytes, the first 500 are random values 0 to 3 and the rest follow
        // i / 7. The block holds both noisy and regular data.
        data[i] = static_cast<char>(i % 997 < 500 ? random() % 4 : i / 7);
    }
    CFile writer;
    ASSERT_TRUE(writer.Open("block.bin", FILE_CREATE | FILE_WRITE));
    ASSERT_TRUE(WriteCompressedBlock(writer, data.data(), data.size(), 9));
    // A value written after the block shows where Open leaves the file.
    ASSERT_TRUE(writer.WriteInt32(77));
    ASSERT_TRUE(writer.Close());
    for (uint32_t memory : {0u, static_cast<uint32_t>(FILE_MEMORY)}) {
        CFile file;
        ASSERT_TRUE(file.Open("block.bin", FILE_READ | memory));
        CCompressedBlockReader reader;
        ASSERT_TRUE(reader.Open(file)) << memory;
        ASSERT_EQ(reader.GetLength(), data.size());
        EXPECT_EQ(file.ReadInt32(), 77) << "the file is left after the block";
        std::string back(data.size(), 0);
        // The piece sizes grow 1, 4, 13, 40 and so on (times 3, plus 1), and the last piece is cut
        // to what remains. Piece boundaries therefore fall at many different offsets in the
        // stream.
        for (size_t done = 0, piece = 1; done < back.size(); done += piece, piece = piece * 3 + 1) {
            piece = std::min(piece, back.size() - done);
            ASSERT_TRUE(reader.Read(reinterpret_cast<uint8_t*>(&back[done]), piece)) << done;
        }
        EXPECT_TRUE(reader.Finish());
        EXPECT_EQ(back, data) << memory;
        uint8_t more = 0;
        EXPECT_FALSE(reader.Read(&more, 1)) << "nothing beyond the declared length";
    }
}

// A loader of files from outside lowers the limit for its load: a small file that claims more is refused before
// anything is inflated, and the limit ends with its scope.
TEST_F(FileTest, ACompressedBlockLargerThanTheInflateLimitIsRefusedWhileTheLimitLasts) {
    // 2 MiB of one repeated byte compresses to a small file that still claims 2 MiB.
    const std::string data(2 << 20, 'x');
    CFile writer;
    ASSERT_TRUE(writer.Open("big.bin", FILE_CREATE | FILE_WRITE));
    ASSERT_TRUE(WriteCompressedBlock(writer, data.data(), data.size(), 9));
    ASSERT_TRUE(writer.Close());
    auto read = [] {
        CFile file;
        EXPECT_TRUE(file.Open("big.bin", FILE_READ));
        size_t length = 0;
        // The lambda frees whatever block comes back and reports only its length: 0 when the block
        // is refused.
        uint8_t* block = ReadCompressedBlock(file, &length);
        free(block);
        return length;
    };
    {
        // Two limits are nested inside this scope, and both end at its closing brace.
        CInflateLimit limit(1 << 20);
        CInflateLimit looser(64 << 20);
        EXPECT_EQ(CInflateLimit::GetCurrent(), uint64_t{1} << 20) << "the lowest of nested limits holds";
        EXPECT_EQ(read(), 0u);
    }
    // With the limits gone, the same file inflates in full.
    EXPECT_EQ(read(), data.size());
}

// Every block that would inflate past the limit is refused for its size, whatever its header claims: a claim
// beyond the limit (even one no stream could give) before anything is inflated, and a stream that goes on past
// the limit under a smaller claim once it has (both were taken for damaged blocks, and the packed bytes read as
// text). A stream a little longer than its claim but within the limit is only damaged, and a file opened to be
// read whole says that instead.
TEST_F(FileTest, EveryBlockThatWouldInflatePastTheLimitIsRefusedForItsSize) {
    const uint64_t limit = 4u << 20;
    std::vector<CPackedBomb> bombs = MakePackedBombs(limit);
    // Adds a block that is only damaged, not over the limit. Its empty refusal text means no size
    // refusal is expected.
    bombs.push_back({"a stream a little longer than its header claims", PackedBlock(3u << 20, 2u << 20), ""});
    for (const CPackedBomb& bomb : bombs) {
        CInflateLimit scope(limit);
        // Discards any refusal left from an earlier case, so the next TakeRefusal sees only this
        // case's.
        CInflateLimit::TakeRefusal();
        CFile file;
        ASSERT_TRUE(file.AttachBuf(new CMemFileBuf(const_cast<char*>(bomb.m_Bytes.data()), bomb.m_Bytes.size(), false),
                                   FILE_READ));
        size_t length = 0;
        EXPECT_EQ(ReadCompressedBlock(file, &length), nullptr) << bomb.m_Kind;
        // A size refusal reads as the case's text followed by " a file of its kind may take". A
        // damaged block gives no refusal text.
        EXPECT_EQ(CInflateLimit::TakeRefusal(),
                  bomb.m_Told + (bomb.m_Told.empty() ? "" : " a file of its kind may take"))
            << bomb.m_Kind;
        // A file opened to be read whole says so too, instead of handing out the packed bytes.
        Put("bomb.bin", bomb.m_Bytes);
        CFile opened;
        // A compressed memory open of the same bytes must fail instead of handing out the packed
        // bytes. It says why in its refusal text.
        EXPECT_FALSE(opened.Open("bomb.bin", FILE_READ | FILE_MEMORY | FILE_COMPRESSED)) << bomb.m_Kind;
        EXPECT_EQ(CInflateLimit::TakeRefusal(), bomb.m_Told.empty()
                                                    ? "the file's packed data is damaged and cannot be unpacked"
                                                    : bomb.m_Told + " a file of its kind may take")
            << bomb.m_Kind;
    }
}

// The declared length must be exactly what the stream holds: a reader that stops early or a stream that ends
// early is a failure, as is a damaged check value unless the reader was told not to verify it.
TEST_F(FileTest, CompressedBlockPiecesMustMatchTheStream) {
    const std::string data(1000, 'q');
    CFile writer;
    // The block is written to a memory buffer so its exact bytes can be copied and altered below.
    CMemFileBuf* memory = new CMemFileBuf;
    ASSERT_TRUE(writer.AttachBuf(memory, FILE_WRITE | FILE_READ));
    ASSERT_TRUE(WriteCompressedBlock(writer, data.data(), data.size(), 9));
    const std::string good(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
    auto attach = [](CFile& file, std::string& bytes) {
        return file.AttachBuf(new CMemFileBuf(bytes.data(), bytes.size(), false), FILE_READ);
    };
    std::vector<uint8_t> out(data.size() + 1);
    {
        std::string bytes = good;
        CFile file;
        ASSERT_TRUE(attach(file, bytes));
        CCompressedBlockReader reader;
        ASSERT_TRUE(reader.Open(file));
        // Reads 999 of the 1000 declared bytes, so Finish must report the byte that was never
        // read.
        ASSERT_TRUE(reader.Read(out.data(), 999));
        EXPECT_FALSE(reader.Finish()) << "one byte was not read";
    }
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"declared one byte short",
         [&] {
             std::string b = good;
             // 1000 is 0x03E8, so the declared length lives in bytes 5 and 6 of the header (bytes
             // 7 and 8 are zero). 999 puts E7 and 03 there.
             b[5] = static_cast<char>(999 & 0xFF);
             b[6] = static_cast<char>(999 >> 8);
             return b;
         }()},
        {"declared one byte long",
         [&] {
             std::string b = good;
             b[5] = static_cast<char>(1001 & 0xFF);
             b[6] = static_cast<char>(1001 >> 8);
             return b;
         }()},
        {"damaged check value",
         [&] {
             std::string b = good;
             // The last byte of the stream belongs to its check value, and flipping one bit
             // damages only that check.
             b[b.size() - 1] = static_cast<char>(b[b.size() - 1] ^ 1);
             return b;
         }()},
    };
    for (Case& c : cases) {
        CFile file;
        ASSERT_TRUE(attach(file, c.bytes));
        CCompressedBlockReader reader;
        ASSERT_TRUE(reader.Open(file)) << c.what;
        const bool read = reader.Read(out.data(), reader.GetLength());
        // A case may fail in Read or in Finish, but the pair must not succeed.
        EXPECT_FALSE(read && reader.Finish()) << c.what;
        CFile whole;
        ASSERT_TRUE(attach(whole, c.bytes));
        size_t length = 0;
        EXPECT_EQ(ReadCompressedBlock(whole, &length), nullptr) << c.what;
    }
    // Without the check value only the stream's structure and length are tested.
    std::string badCheck = good;
    badCheck[badCheck.size() - 1] = static_cast<char>(badCheck[badCheck.size() - 1] ^ 1);
    CFile file;
    ASSERT_TRUE(attach(file, badCheck));
    CCompressedBlockReader reader;
    // The false argument makes the reader skip the check value.
    ASSERT_TRUE(reader.Open(file, false));
    ASSERT_TRUE(reader.Read(out.data(), data.size()));
    EXPECT_TRUE(reader.Finish());
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(data.size())), data);
}

TEST_F(FileTest, DiskLineReaderBreaks) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\r\nb", {"a", "b"}},
        {"a\r\n\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb\r\n", {"a", "b"}},
        {"last line without break", {"last line without break"}},
        {"", {}},
        {std::string(300, 'x') + "\r\ny", {std::string(300, 'x'), "y"}},
    };
    for (const Case& c : cases) {
        Put("lines.txt", c.bytes);
        CFile file;
        ASSERT_TRUE(file.Open("lines.txt", FILE_READ));
        EXPECT_EQ(ReadLines(file), c.lines) << c.bytes;
        // The line count equals the number of lines read.
        EXPECT_EQ(file.GetLineCount(), static_cast<int>(c.lines.size()));
    }
}

TEST_F(FileTest, MemoryLineReaderTakesOneCrAndOneLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"end\n", {"end"}},
    };
    for (const Case& c : cases) {
        Put("lines.txt", c.bytes);
        CFile file;
        ASSERT_TRUE(file.Open("lines.txt", FILE_READ | FILE_MEMORY));
        EXPECT_EQ(ReadLines(file), c.lines) << c.bytes;
    }
}

TEST_F(FileTest, Utf16LinesWithByteOrderMarkFromIconv) {
    Put("utf8.txt", "first\r\nsecond \xC3\xA9\r\nthird \xE2\x82\xAC\r\n");
    std::string command = "iconv -f UTF-8 -t UTF-16 " + Disk("utf8.txt") + " > " + Disk("wide.txt");
    ASSERT_EQ(system(command.c_str()), 0);
    // iconv writes the byte order mark FF FE, which marks the file as little-endian UTF-16.
    ASSERT_EQ(Get("wide.txt").substr(0, 2), "\xFF\xFE");

    CFile file;
    ASSERT_TRUE(file.Open("wide.txt", FILE_READ | FILE_MEMORY));
    EXPECT_TRUE(file.IsUnicode());
    CJString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_FALSE(line.IsWide());
    EXPECT_STREQ(line.GetText(), "first");
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_FALSE(line.IsWide()); // every character fits in 8 bits
    // "second " is 7 characters, so index 7 is the é, U+00E9.
    EXPECT_EQ(line.GetAt(7), 0xE9u);
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_TRUE(line.IsWide());
    // "third " is 6 characters, so index 6 is the euro sign, U+20AC, which needs a wide string.
    EXPECT_EQ(line.GetAt(6), 0x20ACu);
    EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(FileTest, ReadNextLineSkipsBlankLinesAndBufferMustHoldTheLine) {
    Put("gaps.txt", "\r\n  \t\r\nword\r\nlonger line\r\n");
    CFile file;
    ASSERT_TRUE(file.Open("gaps.txt", FILE_READ));
    CJString line;
    // The empty line and the line of only spaces and a tab are skipped.
    ASSERT_TRUE(file.ReadNextLine(line));
    EXPECT_STREQ(line.GetText(), "word");
    char small[5];
    // "longer line" has 11 characters and cannot fit a 5-byte buffer.
    EXPECT_FALSE(file.ReadLineToBuffer(small, sizeof(small)));
}

// The object reader takes lines of 8-bit text in memory as views; they must be the lines the string reader
// gives, trimmed on the left, with blank lines skipped, from the same positions and with the same line count.
TEST_F(FileTest, LineViewsAreTheTrimmedLinesOfTheStringReader) {
    // The cases cover mixed breaks, embedded zero bytes, a last line with no break, whitespace
    // only, an empty file, and a deep indent before a long line.
    const std::string cases[] = {
        std::string("a=1\r\n\tb = 2\r\n\r\n  \t \r\n}\r\n"),
        std::string("a\n\rb\r\r\nc\n\nd"),
        std::string("x\0y=1\r\n\0\r\n  \0z\r\nlast", 20),
        std::string(" \t"),
        std::string(""),
        std::string(300, ' ') + "deep\r\n" + std::string(40, '=') + "\n",
    };
    for (const std::string& bytes : cases) {
        CFile strings;
        CFile views;
        // Two buffers over the same bytes let the two readers keep separate positions.
        ASSERT_TRUE(
            strings.AttachBuf(new CMemFileBuf(const_cast<char*>(bytes.data()), bytes.size(), false), FILE_READ));
        ASSERT_TRUE(views.AttachBuf(new CMemFileBuf(const_cast<char*>(bytes.data()), bytes.size(), false), FILE_READ));
        ASSERT_TRUE(views.HasLineViews());
        CJString line;
        std::string_view view;
        for (;;) {
            const bool more = strings.ReadNextLine(line);
            line.TrimLeft();
            // The view reader must stop exactly when the string reader does.
            ASSERT_EQ(views.ReadNextTrimmedLineView(view), more) << bytes;
            if (!more)
                break;
            EXPECT_EQ(std::string(view), std::string(line.GetText(), line.GetLength())) << bytes;
            // After each line, both readers must stand at the same offset.
            EXPECT_EQ(views.Tell(), strings.Tell()) << bytes;
        }
        EXPECT_EQ(views.GetLineCount(), strings.GetLineCount()) << bytes;
    }
}

TEST_F(FileTest, OnlyEightBitTextInMemoryHasLineViews) {
    Put("plain.txt", "a\r\n");
    CFile disk;
    ASSERT_TRUE(disk.Open("plain.txt", FILE_READ));
    // A file read from disk offers no line views, and asking for one fails.
    EXPECT_FALSE(disk.HasLineViews());
    std::string_view view;
    EXPECT_FALSE(disk.ReadNextTrimmedLineView(view));
    Put("wide.txt", std::string("\xFF\xFE"
                                "a\0\r\0\n\0",
                                8));
    CFile wide;
    ASSERT_TRUE(wide.Open("wide.txt", FILE_READ | FILE_MEMORY));
    // UTF-16 text in memory has no line views either, and only 8-bit text in memory does.
    EXPECT_FALSE(wide.HasLineViews());
    CFile memory;
    ASSERT_TRUE(memory.Open("plain.txt", FILE_READ | FILE_MEMORY));
    ASSERT_TRUE(memory.ReadNextTrimmedLineView(view));
    EXPECT_EQ(view, "a");
}

TEST_F(FileTest, TextOutputWithCrlfAndTabs) {
    CFile file;
    ASSERT_TRUE(file.Open("out.txt", FILE_CREATE | FILE_WRITE));
    file.WriteText("CObject");
    file.NewLine();
    file.WriteText("{");
    file.Indent();
    file.NewLine("Name Value");
    file.WriteLine(CJString(u"wide \u20AC"));
    file.Unindent();
    file.WriteText("}");
    file.NewLine();
    // Four CRLFs were written, so the count is 4.
    EXPECT_EQ(file.GetLineCount(), 4);
    ASSERT_TRUE(file.Close());
    // The file is 8-bit, so the wide line is written as its portable text.
    std::string escaped = CJString(u"wide \u20AC").ToPortableText().GetText();
    EXPECT_EQ(Get("out.txt"), "CObject\r\n{\tName Value\r\n\t" + escaped + "\r\n}\r\n");
}

TEST_F(FileTest, Utf16FileReceivesWideText) {
    Put("wide.txt", "\xFF\xFE");
    CFile file;
    // A file holding only the byte order mark is taken as UTF-16.
    ASSERT_TRUE(file.Open("wide.txt", FILE_READ | FILE_WRITE));
    ASSERT_TRUE(file.IsUnicode());
    // Skips the two-byte mark, so the text follows it.
    file.Seek(2);
    file.WriteString(CJString(u"\u20ACa"));
    file.NewLine();
    ASSERT_TRUE(file.Close());
    // The euro sign is written as AC 20, and "a", CR and LF each take two bytes.
    EXPECT_EQ(Get("wide.txt"), std::string("\xFF\xFE\xAC\x20"
                                           "a\0\r\0\n\0",
                                           10));
}

TEST_F(FileTest, MemoryFilesAreFoundByNameWhileTheyLive) {
    CMemFileBuf* memory = new CMemFileBuf();
    memory->Write("sound data", 10);
    memory->Seek(0);
    CJString name = MakeMemoryFileName(memory, "Click.wav");
    EXPECT_EQ(strncmp(name.GetText(), "~CFileBuf 0x", 12), 0);
    EXPECT_EQ(FindMemoryFileBuf(name.GetText()), memory);
    // The name is "~CFileBuf 0x" (12 characters), then 8 hex digits, then "/" and the given name.
    // That is why the given part starts at offset 20.
    EXPECT_EQ(std::string(name.GetText()).substr(20), "/Click.wav");
    EXPECT_EQ(FindMemoryFileBuf("~CFileBuf 0x1234/Click.wav"), nullptr); // too few digits: a disk path
    // This name is well formed, but no buffer is registered under it.
    EXPECT_EQ(FindMemoryFileBuf("~CFileBuf 0xFFFFFFF0/Click.wav"), nullptr);

    CFile file;
    ASSERT_TRUE(file.Open(name.GetText(), FILE_READ));
    char bytes[10];
    EXPECT_EQ(file.Read(bytes, 10), 10u);
    file.Close(); // the file owned the memory file and deleted it
    EXPECT_EQ(FindMemoryFileBuf(name.GetText()), nullptr);

    CMemFileBuf* other = new CMemFileBuf();
    CJString otherName = MakeMemoryFileName(other, "x");
    EXPECT_TRUE(DeleteMemoryFileBuf(otherName.GetText()));
    // The second delete fails because the first already removed the buffer.
    EXPECT_FALSE(DeleteMemoryFileBuf(otherName.GetText()));
}

TEST_F(FileTest, AdoptedMemoryFileCannotBeAdoptedOrDeletedAgain) {
    CMemFileBuf* memory = new CMemFileBuf();
    memory->Write("abc", 3);
    memory->Seek(0);
    CJString name = MakeMemoryFileName(memory, "Twice.wav");
    CFile first;
    ASSERT_TRUE(first.Open(name.GetText(), FILE_READ));
    CFile second;
    // The first open took the buffer, so it can be neither opened again nor deleted by name. The
    // first file can still read it.
    EXPECT_FALSE(second.Open(name.GetText(), FILE_READ | FILE_QUIET)); // no disk file of that name either
    EXPECT_FALSE(DeleteMemoryFileBuf(name.GetText()));
    char bytes[3] = {};
    EXPECT_EQ(first.Read(bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    EXPECT_TRUE(first.Close());
}

TEST_F(FileTest, MemoryStreamGrowsAndBorrowedBlocksDoNot) {
    CMemFileBuf grown;
    for (int i = 0; i < 100; ++i) {
        grown.Write("abcd", 4);
    }
    // A buffer with no block of its own grows with each write: 100 × 4 = 400 bytes.
    EXPECT_EQ(grown.GetSize(), 400);
    char block[6] = "12345";
    CMemFileBuf borrowed(block, 5, false);
    borrowed.Seek(3);
    // The borrowed block is 5 bytes and does not grow. Only 2 of the 3 bytes fit after position 3,
    // and the terminator at index 5 is untouched.
    EXPECT_EQ(borrowed.Write("xyz", 3), 2u);
    EXPECT_STREQ(block, "123xy");

    CMemFileBuf copy;
    copy.CopyContentsFrom(grown);
    EXPECT_TRUE(copy.ContentsEqual(grown));
    copy.Seek(0);
    copy.Write("z", 1);
    EXPECT_FALSE(copy.ContentsEqual(grown));
    size_t length = 0;
    // The block is handed to the caller, who frees it, and the buffer is left empty.
    uint8_t* detached = copy.DetachBlock(&length);
    EXPECT_EQ(length, 400u);
    free(detached);
    EXPECT_EQ(copy.GetSize(), 0);
}

TEST_F(FileTest, MoveCopyAndCompare) {
    std::string data;
    for (int i = 0; i < 200000; ++i) {
        data += static_cast<char>('a' + i % 26);
    }
    Put("big.bin", data);
    CFile file;
    ASSERT_TRUE(file.Open("big.bin", FILE_READ | FILE_WRITE));
    // Moving 5 bytes from 10 to 100 is refused, and a move onto the same place succeeds.
    EXPECT_FALSE(file.MoveBytes(100, 10, 5));
    EXPECT_TRUE(file.MoveBytes(7, 7, 5));
    ASSERT_TRUE(file.MoveBytes(0, 70000, 130000));
    ASSERT_TRUE(file.Close());
    // The 130000 bytes from 70000 were copied to the start. The last 70000 bytes stay where they
    // were, and the length stays 200000.
    std::string moved = data.substr(70000) + data.substr(130000);
    EXPECT_EQ(Get("big.bin"), moved);

    std::vector<float> steps;
    ASSERT_TRUE(file.Open("big.bin", FILE_READ));
    ASSERT_TRUE(file.CopyToPath(
        "copy.bin", 0, [](float f, void* c) { static_cast<std::vector<float>*>(c)->push_back(f); }, &steps));
    EXPECT_EQ(Get("copy.bin"), moved);
    // The copy reported its progress three times, from 0 to 1.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps.front(), 0.0f);
    EXPECT_EQ(steps.back(), 1.0f);
    CFile copy;
    ASSERT_TRUE(copy.Open("copy.bin", FILE_READ));
    EXPECT_TRUE(file.ContentsEqual(copy));
}

TEST_F(FileTest, LoadNotificationSkipsQuietAndMusic) {
    // The vector is static because the callback lambda captures nothing and so can be passed as a
    // plain function.
    static std::vector<std::string> seen;
    seen.clear();
    SetFileLoadCallback([](const char* path) { seen.emplace_back(path); });
    Put("a.txt", "a");
    Put("Music/b.ogg", "b");
    CFile file;
    file.Open("a.txt", FILE_READ);
    file.Open("a.txt", FILE_READ | FILE_QUIET);
    file.Open("Music/b.ogg", FILE_READ);
    SuspendFileLoadCallback("stage");
    file.Open("a.txt", FILE_READ);
    ResumeFileLoadCallback();
    SetFileLoadCallback(nullptr);
    // Only the plain open of "a.txt" was reported. The quiet open, the file under "Music/", and
    // the open while suspended were not.
    EXPECT_EQ(seen, std::vector<std::string>{"a.txt"});
}

TEST_F(FileTest, OpenFileCountFollowsOpensAndCloses) {
    Put("a.txt", "a");
    int before = CFile::GetOpenFileCount();
    {
        CFile one, two;
        ASSERT_TRUE(one.Open("a.txt", FILE_READ));
        ASSERT_TRUE(two.Open("a.txt", FILE_READ));
        EXPECT_EQ(CFile::GetOpenFileCount(), before + 2);
        // The peak is at least the current count and may be higher from earlier opens.
        EXPECT_GE(CFile::GetPeakOpenFileCount(), before + 2);
    }
    // Both files closed when their scope ended.
    EXPECT_EQ(CFile::GetOpenFileCount(), before);
}

TEST_F(FileTest, PathWritability) {
    Put("free.txt", "x");
    Put("locked.txt", "x");
    fs::permissions(Disk("locked.txt"), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_TRUE(IsPathWritable("free.txt"));
    EXPECT_FALSE(IsPathWritable("locked.txt"));
    // A missing file counts as writable when its folder exists, but not when the folder is missing
    // too.
    EXPECT_TRUE(IsPathWritable("missing.txt"));
    EXPECT_FALSE(IsPathWritable("nofolder/missing.txt"));
}

TEST_F(FileTest, NamedTimingSectionsCountOpensMissesAndEnumerations) {
    // Turns profiling on, so the named timing sections below count their calls.
    RequestProfiling(true);
    UpdatePerformanceMonitors();
    Put("a.txt", "x");
    CFile file;
    ASSERT_TRUE(file.Open("a.txt", FILE_READ));
    file.Close();
    // This failed open is counted in the opens and as the only name never found.
    EXPECT_FALSE(file.Open("missing.txt", FILE_READ));
    CFileSearchSpec spec;
    spec.AddExtension("txt");
    CRoughFileCounter counter;
    // The search has no folder set, so it looks in the data folder, where a.txt is the only .txt
    // file.
    EXPECT_EQ(EnumerateFiles(counter, spec, 0), 1);
    EXPECT_FALSE(IsNewer("a.txt", 0, "a.txt", 0));

    const struct {
        const char* name;
        int64_t calls;
    } expected[] = {
        {"CFile_Open", 2},     {"fopen", 2},          {"OpenFileTryFOpenFirst", 2},
        {"OpenNeverFound", 1}, {"EnumerateFiles", 1}, {"EnumerateFilesNormal", 1},
        {"IsNewer", 1},
    };
    CPerformanceMonitorList& monitors = GetPerformanceMonitorList();
    for (const auto& e : expected) {
        const int index = monitors.Find(e.name);
        ASSERT_GE(index, 0) << e.name;
        EXPECT_EQ(monitors.GetAt(index)->GetCalls(), e.calls) << e.name;
    }
    // Profiling is turned off again, so later tests are not timed.
    RequestProfiling(false);
    UpdatePerformanceMonitors();
}

} // namespace
