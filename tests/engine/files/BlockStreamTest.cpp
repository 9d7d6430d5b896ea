// Tests of the block stream: bit order, ranged integers, byte-aligned values and strings, the filler byte,
// list references that send sizes and names once, block readers dispatched by name, and the reports of
// malformed streams (fatal for the program's own data, recorded for silent streams).
#include "engine/files/BlockStream.h"

#include "engine/files/FileListList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Message.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A fixed list of names that the list-index writers and readers look up by index and by name.
class CNamesList : public CSimpleVirtualArray {
public:
    explicit CNamesList(std::vector<std::string> names) : m_Names(std::move(names)) {}
    const char *GetItemName(int index) override { return m_Names[static_cast<size_t>(index)].c_str(); }
    CJString GetItemNameString(int index) override { return CJString(GetItemName(index)); }
    int GetCount() override { return static_cast<int>(m_Names.size()); }
    CJString GetListName() override { return "Test Names"; }

    std::vector<std::string> m_Names;
};

// Copies the written bytes, so tests can compare them with expected vectors.
std::vector<uint8_t> Bytes(const CBlockStream &stream) {
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
}

// Gives the bytes to a second stream, so they are read by a stream whose list and reader tables
// are its own and start empty.
void CopyInto(CBlockStream &to, const CBlockStream &from) {
    to.AppendBytes(from.GetData(), from.GetLength());
}

// What the block readers of these tests saw, in order: the reader's name and the payload it read.
std::vector<std::pair<std::string, int32_t>> &Seen() {
    // Static, so entries survive from test to test; the dispatch test clears it before reading.
    static std::vector<std::pair<std::string, int32_t>> seen;
    return seen;
}

// Templated on the name's address, so each reader records its own name; it reads the one ranged
// int written after each marker and returns 7, which ReadBlock hands back.
template <const char *Name> int ReadPayload(CBlockStream &stream) {
    Seen().emplace_back(Name, stream.ReadRangedInt(0, 1000));
    return 7;
}

// Counts the calls to the init function, which only g_Alpha is given.
int g_InitCalls = 0;
void CountInit() {
    ++g_InitCalls;
}

constexpr char kAa[] = "!TestAa";
constexpr char kAlpha[] = "!TestAlpha";
constexpr char kBeta[] = "!TestBeta";
constexpr char kGamma[] = "!TestGamma";

// The writing side registers mask 3 (alpha, beta, gamma); the reading side mask 1 also finds "!TestAa", which
// sorts first and moves every index by one.
CBlockReaderFunction g_Aa(kAa, 1, ReadPayload<kAa>);
// Registering mask 3 calls CountInit once.
CBlockReaderFunction g_Alpha(kAlpha, 3, ReadPayload<kAlpha>, CountInit);
CBlockReaderFunction g_Gamma(kGamma, 3, ReadPayload<kGamma>);
CBlockReaderFunction g_Beta(kBeta, 3, ReadPayload<kBeta>);

TEST(BlockStreamTest, BitsFillEachByteFromBitZeroAndIntsStartANewByte) {
    CBlockStream stream;
    // 5 fills bits 0-2 as 101 and the single 1 sets bit 3, giving 0b1101 = 0x0D; WriteInt then
    // starts a new byte and writes 7 in four little-endian bytes.
    stream.WriteBits(5, 3);
    stream.WriteBits(1, 1);
    stream.WriteInt(7);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x0D, 0x07, 0x00, 0x00, 0x00}));

    CBlockStream spanning;
    // 3 takes bits 0-1, 0xABC bits 2-13 and the bool bit 14: 3 + 0x2AF0 + 0x4000 = 0x6AF3, stored
    // low byte first as F3 6A; reads then come back from the start of the same stream.
    spanning.WriteBits(0x3, 2);
    spanning.WriteBits(0xABC, 12);
    spanning.WriteBool(true);
    EXPECT_EQ(Bytes(spanning), (std::vector<uint8_t>{0xF3, 0x6A}));
    EXPECT_EQ(spanning.ReadBits(2), 0x3u);
    EXPECT_EQ(spanning.ReadBits(12), 0xABCu);
    EXPECT_TRUE(spanning.ReadBool());
}

TEST(BlockStreamTest, RangedIntegersUseTheFewestBits) {
    // The bits written, shown by a 1 bit written right after them: its place is the number of bits used.
    struct SCase {
        int32_t value, min, max;
        uint32_t packed;
    };
    // The range 0..4 holds five values: 1, 2 and 3 take two bits, 0 and 4 take three, a value
    // outside the range is stored as the nearest end, and a one-value range writes no bits.
    const SCase cases[] = {
        {1, 0, 4, 0b101},  {2, 0, 4, 0b110},   {3, 0, 4, 0b111}, // middle of the range: 2 bits
        {0, 0, 4, 0b1000}, {4, 0, 4, 0b1100},                    // the ends: 2 bits and a third
        {9, 0, 7, 0b1111}, {-3, 0, 4, 0b1000},                   // limited to the range
        {-5, -5, -5, 0b1}, {6, 5, 6, 0b11},    {5, 5, 6, 0b10},  // nothing, then one bit
    };
    for (const SCase &c : cases) {
        CBlockStream stream;
        stream.WriteRangedInt(c.value, c.min, c.max);
        stream.WriteBool(true);
        // Packs the bytes little-endian into one number, so the expected values above read
        // directly as binary.
        uint32_t packed = 0;
        for (size_t i = 0; i < stream.GetLength(); ++i)
            packed |= static_cast<uint32_t>(stream.GetData()[i]) << (8 * i);
        EXPECT_EQ(packed, c.packed) << c.value << " in " << c.min << ".." << c.max;
    }
}

TEST(BlockStreamTest, ATableOfValuesRoundTrips) {
    struct SRanged {
        int32_t min, max, value;
    };
    // Each value is followed by a one-bit bool, so the next one starts partway through a byte; the
    // table includes ranges spanning the whole int32, with INT_MIN and INT_MAX - 1 at their ends.
    const SRanged ranged[] = {{0, 4, 0},
                              {0, 4, 4},
                              {-100, 100, -37},
                              {0, 1000, 999},
                              {7, 7, 7},
                              {0, 1, 1},
                              {INT_MIN, INT_MAX, 123456},
                              {INT_MIN, INT_MAX - 1, INT_MAX - 1},
                              {INT_MIN, INT_MAX - 1, INT_MIN},
                              {-1, 1 << 30, 1 << 29}};
    CBlockStream stream;
    for (const SRanged &r : ranged) {
        stream.WriteRangedInt(r.value, r.min, r.max);
        stream.WriteBool(r.value & 1);
    }
    stream.WriteByte(0xEE);
    stream.WritePair(-1, 65536);
    stream.WritePair(CFPoint(1.5f, -0.25f));
    stream.WriteASCII("Brick");
    // A null string is written so that it reads back as an empty string.
    stream.WriteASCII(nullptr);
    stream.WriteString(CJString("narrow"));
    stream.WriteString(CJString(u"wide \u20AC"));
    const uint8_t raw[3] = {1, 2, 3};
    stream.AppendBytes(raw, 3);
    // A ranged point keeps whole numbers, so 3.6 and -2.4 come back as 4 and -2; in the next call
    // 1e30 is limited to the x maximum of 50, while 40 lies inside 30..45.
    stream.WriteRangedPoint(CFPoint(3.6f, -2.4f), -10, 10);
    stream.WriteRangedPoint(CFPoint(1e30f, 40.0f), 0, 50, 30, 45);
    stream.WriteInt(INT_MIN);

    for (const SRanged &r : ranged) {
        EXPECT_EQ(stream.ReadRangedInt(r.min, r.max), r.value) << r.min << ".." << r.max;
        EXPECT_EQ(stream.ReadBool(), (r.value & 1) != 0);
    }
    uint8_t byte = 0;
    ASSERT_TRUE(stream.ReadByte(byte));
    EXPECT_EQ(byte, 0xEE);
    int32_t a = 0, b = 0;
    ASSERT_TRUE(stream.ReadPair(a, b));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 65536);
    CFPoint point;
    ASSERT_TRUE(stream.ReadPair(point));
    EXPECT_EQ(point.x, 1.5f);
    EXPECT_EQ(point.y, -0.25f);
    EXPECT_STREQ(stream.ReadASCII().GetText(), "Brick");
    EXPECT_STREQ(stream.ReadASCII().GetText(), "");
    CJString text;
    ASSERT_TRUE(stream.ReadString(text));
    EXPECT_STREQ(text.GetText(), "narrow");
    ASSERT_TRUE(stream.ReadString(text));
    EXPECT_TRUE(text.IsWide());
    EXPECT_EQ(text.Compare(CJString(u"wide \u20AC")), 0);
    uint8_t back[3] = {};
    ASSERT_TRUE(stream.ReadBytes(back, 3));
    EXPECT_EQ(back[2], 3);
    point = stream.ReadRangedPoint(-10, 10);
    EXPECT_EQ(point.x, 4.0f);
    EXPECT_EQ(point.y, -2.0f);
    point = stream.ReadRangedPoint(0, 50, 30, 45);
    EXPECT_EQ(point.x, 50.0f);
    EXPECT_EQ(point.y, 40.0f);
    int32_t last = 0;
    ASSERT_TRUE(stream.ReadInt(last));
    EXPECT_EQ(last, INT_MIN);
    // Nothing is left after the last int, so every byte written was consumed by a read.
    EXPECT_FALSE(stream.HasBytes(1));
}

TEST(BlockStreamTest, WideStringsCarryAByteOrderMarkAndA16BitEnd) {
    CBlockStream stream;
    stream.WriteString(CJString(u"H\u00E9"));
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0xFF, 0xFE, 'H', 0, 0xE9, 0, 0, 0}));
}

TEST(BlockStreamTest, ShortDataNeverReadsOutsideTheBuffer) {
    CBlockStream one;
    one.WriteByte(0xAB);
    // Bits past the end come from the filler byte: 0xAB fills the low eight bits and the filler
    // supplies the top four as F, and reading past the end leaves the read position at 1.
    EXPECT_EQ(one.ReadBits(12), 0xFABu);
    EXPECT_EQ(one.ReadBits(16), 0xCFCFu);
    EXPECT_EQ(one.GetReadPosition(), 1u);

    CBlockStream shortInt;
    const uint8_t three[3] = {1, 2, 3};
    shortInt.AppendBytes(three, 3);
    int32_t value = 99;
    // A read with too few bytes fails and changes neither the output value nor the read position,
    // and ReadASCII finds no terminating zero among 1, 2, 3, so it returns empty without moving.
    EXPECT_FALSE(shortInt.ReadInt(value));
    EXPECT_FALSE(shortInt.ReadPair(value, value));
    EXPECT_EQ(value, 99);
    EXPECT_STREQ(shortInt.ReadASCII().GetText(), "");
    EXPECT_EQ(shortInt.GetReadPosition(), 0u);
    uint8_t byte = 0;
    EXPECT_TRUE(shortInt.ReadByte(byte));
    EXPECT_EQ(byte, 1);

    CBlockStream wide;
    const uint8_t unterminated[5] = {0xFF, 0xFE, 'A', 0, 'B'};
    wide.AppendBytes(unterminated, 5);
    CJString text;
    // A wide string without its two-byte end fails and leaves the position at 0; Reset empties the
    // stream before it is reused.
    EXPECT_FALSE(wide.ReadString(text));
    EXPECT_EQ(wide.GetReadPosition(), 0u);
    const uint8_t emptyWide[4] = {0xFF, 0xFE, 0, 0};
    wide.Reset();
    wide.AppendBytes(emptyWide, 4);
    ASSERT_TRUE(wide.ReadString(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(wide.HasBytes(1));

    CBlockStream empty;
    EXPECT_EQ(empty.ReadRangedInt(0, 4), 3); // the low filler bits 11, which need no third bit
    empty.SetSilent(true);
    // A silent stream with nothing in it returns false instead of stopping the process.
    EXPECT_FALSE(empty.ReadBlock());
}

TEST(BlockStreamTest, ByteReadsSkipTheRestOfAPartlyReadByte) {
    CBlockStream stream;
    stream.WriteBits(1, 3);
    // WriteByte after three bits starts a new byte, and ReadByte skips the remaining five bits to
    // read it.
    stream.WriteByte(42);
    EXPECT_EQ(stream.ReadBits(3), 1u);
    uint8_t byte = 0;
    ASSERT_TRUE(stream.ReadByte(byte));
    EXPECT_EQ(byte, 42);
}

TEST(BlockStreamTest, ListSizesAndNamesAreSentOnce) {
    CNamesList single({"One"});
    CBlockStream stream;
    // The first reference writes the list size as a four-byte int, then the index in 0..0, which
    // needs no bits, then the name; the repeat adds nothing.
    stream.WriteListIndex(0, single);
    stream.WriteListIndex(0, single);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{1, 0, 0, 0, 'O', 'n', 'e', 0}));
    EXPECT_TRUE(stream.HasData());

    CNamesList three({"A", "B", "C"});
    CBlockStream refs;
    // Size 3, index 2 in 0..2, then "C"; the repeated 2 and the new 0 share the byte 0x02 (bits 10
    // then 00), followed by the new name "A".
    refs.WriteListIndex(2, three);
    refs.WriteListIndex(2, three);
    refs.WriteListIndex(0, three);
    EXPECT_EQ(Bytes(refs), (std::vector<uint8_t>{3, 0, 0, 0, 0x02, 'C', 0, 0x02, 'A', 0}));

    // A reader whose list is ordered otherwise finds the same items by name.
    CNamesList reversed({"C", "B", "A"});
    CBlockStream reader;
    CopyInto(reader, refs);
    // In the reversed list "C" sits at 0 and "A" at 2, so the reader returns its own indexes for
    // the names it was sent.
    EXPECT_EQ(reader.ReadListIndex(reversed), 0);
    EXPECT_EQ(reader.ReadListIndex(reversed), 0);
    EXPECT_EQ(reader.ReadListIndex(reversed), 2);
    EXPECT_FALSE(reader.HasError());

    // After the tables are forgotten, the size and the name travel again.
    refs.ResetListIndexes();
    // ResetListIndexes forgets what was sent and Reset clears the bytes, so the fresh buffer
    // starts with the size again: 1 in 0..2 is 0x01, then "B".
    refs.Reset();
    refs.WriteListIndex(1, three);
    EXPECT_EQ(Bytes(refs), (std::vector<uint8_t>{3, 0, 0, 0, 0x01, 'B', 0}));
}

TEST(BlockStreamTest, ResetEmptiesTheStreamAndCountsWhatWasRead) {
    CBlockStream stream;
    CNamesList list({"X"});
    stream.WriteListIndex(0, list);
    stream.WriteInt(5);
    int32_t value = 0;
    ASSERT_TRUE(stream.ReadInt(value));
    stream.Reset();
    EXPECT_EQ(stream.GetLength(), 0u);
    EXPECT_FALSE(stream.HasData());
    // ReadInt took the first four bytes, the list's size rather than the 5, and those four bytes
    // are what GetConsumed reports after Reset.
    EXPECT_EQ(stream.GetConsumed(), 4u);
    stream.WriteByte(1);
    EXPECT_EQ(stream.GetData()[0], 1);
}

TEST(BlockStreamTest, AddedItemsMakeAssetListsSendTheirSizesAgain) {
    CNamesList list({"P", "Q"});
    CBlockStream stream;
    stream.WriteListIndex(0, list);
    // Four bytes of size, one byte with index 0 in 0..1, and "P" with its zero make seven.
    const size_t first = stream.GetLength();
    CItemAddedToVirtualArrayMessage added(&list, 1);
    ASSERT_EQ(GetFileListList().GetCount(), 0);
    EXPECT_TRUE(BroadcastToGamePlugIns(added)); // no asset lists are registered: the tables stay
    // The tables were kept, so the repeat adds only the one byte that holds the index bit.
    stream.WriteListIndex(0, list);
    EXPECT_EQ(stream.GetLength(), first + 1);

    // Registers placeholder entries until one exists at the list's array id.
    while (GetFileListList().GetCount() <= list.GetArrayId())
        GetFileListList().Register("Placeholder", "", nullptr, nullptr, 0);
    EXPECT_TRUE(BroadcastToGamePlugIns(added));
    CFileListList::Unregister(nullptr);
    stream.WriteListIndex(0, list);
    // After this broadcast the write sends the size and name again, adding the first write's seven
    // bytes once more.
    EXPECT_EQ(stream.GetLength(), first + 1 + first);
}

TEST(BlockStreamTest, BlocksAreDispatchedToReadersByName) {
    CBlockStream writer;
    g_InitCalls = 0;
    // Registers the three readers whose mask is 3, sorted by name: Alpha, Beta, Gamma.
    writer.RegisterReaders(3);
    EXPECT_EQ(g_InitCalls, 1);
    ASSERT_EQ(writer.GetReaderList().GetCount(), 3);
    EXPECT_STREQ(writer.GetReaderList().GetItemName(0), kAlpha);
    EXPECT_STREQ(writer.GetReaderList().GetItemName(2), kGamma);
    writer.ResetListIndexes();

    const std::pair<CBlockReaderObject *, int32_t> blocks[] = {{&g_Gamma, 11}, {&g_Alpha, 22}, {&g_Gamma, 33}};
    for (const auto &[reader, payload] : blocks) {
        // The payload follows each marker as a ranged int in 0..1000, which ReadPayload reads
        // back; Gamma's second marker does not send its name again.
        writer.WriteMarker(reader, 0);
        writer.WriteRangedInt(payload, 0, 1000);
    }
    writer.WriteMarker(&g_Aa, 0); // not registered in the writer: nothing is written
    // Header of the first block: the reader count, Gamma's index 2 of 0..2, its name.
    const std::vector<uint8_t> bytes = Bytes(writer);
    // Four bytes of count, one index byte, and "!TestGamma" with its zero make sixteen.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{3, 0, 0, 0, 0x02}));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&bytes[5])), kGamma);

    CBlockStream reader;
    // With mask 1 the reader's list also holds "!TestAa", so its indexes differ from the writer's
    // and each block is dispatched by name.
    reader.RegisterReaders(1);
    ASSERT_EQ(reader.GetReaderList().GetCount(), 4);
    CopyInto(reader, writer);
    Seen().clear();
    int result = 0;
    while (reader.HasBytes(1))
        ASSERT_TRUE(reader.ReadBlock(&result));
    // ReadBlock stores the reader's return value, 7, in result, and the current reader is the last
    // one dispatched.
    EXPECT_EQ(result, 7);
    const std::vector<std::pair<std::string, int32_t>> expected = {{kGamma, 11}, {kAlpha, 22}, {kGamma, 33}};
    EXPECT_EQ(Seen(), expected);
    EXPECT_EQ(reader.GetCurrentReader(), &g_Gamma);
}

TEST(BlockStreamTest, OnlySomeMarkerKindsMarkTheStreamAsHoldingData) {
    CBlockStream stream;
    stream.RegisterReaders(3);
    // The header is sent here and then discarded, so the markers below write no size or name.
    stream.WriteMarker(&g_Beta, 2); // the first header carries the size and the name
    stream.Reset();
    // Marker kinds 2, 3 and 5 leave HasData false even when several are written in a row; kinds 0,
    // 1 and 4 each set it on a fresh buffer.
    for (const int kind : {2, 3, 5}) {
        stream.WriteMarker(&g_Beta, kind);
        EXPECT_FALSE(stream.HasData()) << kind;
    }
    for (const int kind : {0, 1, 4}) {
        stream.Reset();
        stream.WriteMarker(&g_Beta, kind);
        EXPECT_TRUE(stream.HasData()) << kind;
    }
}

// Streams of the program's own data hold no malformed references: one stops the process.
TEST(BlockStreamDeathTest, MalformedOwnDataIsFatal) {
    CNamesList list({"A", "B"});
    CBlockStream tooMany;
    // A list size above kMaxListCount ends the process with code 255.
    tooMany.WriteInt(CBlockStream::kMaxListCount + 1);
    EXPECT_EXIT(tooMany.ReadListIndex(list), testing::ExitedWithCode(255), "Networked Computer \\(NULL\\)");

    CBlockStream missing;
    CNamesList other({"Elsewhere"});
    // A name from another list is not found in the reader's list.
    missing.WriteListIndex(0, other);
    EXPECT_EXIT(missing.ReadListIndex(list), testing::ExitedWithCode(255), "Fatal Not Found Error");

    CBlockStream wide;
    // A wide string read as ASCII is fatal.
    wide.WriteString(CJString(u"x"));
    EXPECT_EXIT(wide.ReadASCII(), testing::ExitedWithCode(255), "Error 368:  A UNICODE string");

    CBlockStream writer;
    // The stray reader has mask 64 and is registered only in the writer; the reader stream
    // registers none, so the name it receives has no handler.
    CBlockReaderFunction stray("!TestStray", 64, ReadPayload<kAa>);
    writer.RegisterReaders(64);
    writer.WriteMarker(&stray, 0);
    CBlockStream reader;
    CopyInto(reader, writer);
    EXPECT_EXIT(reader.ReadBlock(), testing::ExitedWithCode(255), "Missing network message handler");

    CBlockStream garbage;
    // A reader count of 1 followed by bytes that form no valid header.
    garbage.WriteInt(1);
    garbage.WriteByte(1);
    garbage.WriteByte(0);
    EXPECT_EXIT(garbage.ReadBlock(), testing::ExitedWithCode(255), "Improperly formatted network message");
}

TEST(BlockStreamTest, SilentStreamsRecordTheErrorAndStop) {
    struct SCase {
        std::vector<uint8_t> bytes;
        const char *caption;
        const char *text;
    };
    const SCase cases[] = {
        {{0x51, 0xC3, 0, 0}, "Improperly formatted network message", "improperly formatted message of type \"(NULL)\""},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "Improperly formatted network message", "disruption in the network link."},
        {{1, 0, 0, 0, '!', 'N', 'o', 'p', 'e', 0}, "Missing network message handler", "type \"!Nope\" was received"},
        {{1, 0, 0, 0, 0xFF, 0xFE, 'x', 0, 0, 0}, "Programming BUG", "Error 368"},
    };
    for (const SCase &c : cases) {
        CBlockStream stream;
        // A silent stream records the caption and message instead of exiting, and the checks below
        // read them back.
        stream.SetSilent(true);
        stream.RegisterReaders(3);
        stream.AppendBytes(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(stream.ReadBlock());
        EXPECT_TRUE(stream.HasError());
        EXPECT_STREQ(stream.GetErrorCaption().GetText(), c.caption);
        EXPECT_NE(std::string(stream.GetErrorMessage().GetText()).find(c.text), std::string::npos)
            << stream.GetErrorMessage().GetText();
        // Once an error is recorded, every further ReadBlock returns false.
        EXPECT_FALSE(stream.ReadBlock()); // an error stops every further block
    }

    CNamesList list({"A", "B"});
    CBlockStream missing;
    missing.SetSilent(true);
    // A size of 2, index 0 in its single bit, and a name "Gone" that the list lacks: a silent
    // stream returns -1 and records the error.
    missing.WriteInt(2);
    missing.WriteBits(0, 1);
    missing.WriteASCII("Gone");
    EXPECT_EQ(missing.ReadListIndex(list), -1);
    EXPECT_STREQ(missing.GetErrorCaption().GetText(), "Fatal Not Found Error");
    EXPECT_NE(std::string(missing.GetErrorMessage().GetText()).find("\"Networked Computer (NULL)\""),
              std::string::npos);
    EXPECT_STREQ(CurrentLoadSource.GetText(), "Program.EXE");
}

} // namespace
