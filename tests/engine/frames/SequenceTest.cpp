// Sequences: which images a build keeps, the build from a folder of TGAs with "Properties.txt", the ".Sequence"
// cache (its text block read back with Python's zlib) reloaded into identical frames, damaged caches rebuilt,
// frame lookup by fraction and time, and the render offsets that move frames without a rebuild.
#include "engine/frames/Sequence.h"

#include "engine/blit/BlitType.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Property.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/engine/frames/ImageToolHelpers.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace image_test;

namespace {

// Each case lists the indices kept from n images: every "every"-th from 0, plus the last index
// when "last" is set and it is not already kept. For example, 10 images every 4 with last gives 0,
// 4, 8 and then 9, while 10 every 3 already ends on 9 and adds nothing. No images give an empty
// list.
TEST(SequenceImages, UseEveryAndAlwaysIncludeLast) {
    struct Case {
        int n;
        uint32_t every;
        bool last;
        std::vector<int> chosen;
    } cases[] = {
        {10, 3, false, {0, 3, 6, 9}}, {10, 3, true, {0, 3, 6, 9}}, {9, 3, false, {0, 3, 6}}, {9, 3, true, {0, 3, 6, 8}},
        {10, 4, true, {0, 4, 8, 9}},  {4, 1, true, {0, 1, 2, 3}},  {1, 5, true, {0}},        {0, 2, true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectSequenceImages(c.n, c.every, c.last), c.chosen) << c.n << " every " << c.every;
    }
}

// Tests run in a data folder, so paths like "Seq/-Spin" are relative to it, and Disk() gives their
// place on disk.
class SequenceTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The colour tables are built before any frame is made or loaded. Frames are kept at 32
        // bits and compressed, with JPEG allowed and run-length encoding off, so the loaded frames
        // can be compared byte for byte.
        InitColorTables();
        SetGameBitDepth(32);
        SetFrameCompression(true);
        SetNoJPEG(false);
        SetRunLengthEncodingEnabled(false);
    }
    void TearDown() override {
        // Sets the depth to 8 bits and turns run-length encoding back on for the tests that come
        // after.
        SetGameBitDepth(8);
        SetRunLengthEncodingEnabled(true);
        DataFolderTest::TearDown();
    }
    // Image i (1-based) of the folder: an opaque picture whose red channel is 20 x i, width 4 + i % 3.
    void MakeImages(const std::string& folder, int count) {
        for (int i = 1; i <= count; ++i) {
            // The widths cycle 5, 6, 4, 5, … as i goes 1, 2, 3, 4, so images with i = 1, 4, 7 and
            // 10 are all 5 wide.
            const int width = 4 + i % 3;
            const int height = 3;
            CFrame frame;
            frame.AllocateAndBuildRows(width, height, 24);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    uint8_t* p = frame.GetRow(y) + x * 3;
                    // Pixels are stored blue, green, red, so p[2] is red. Blue changes with x and
                    // green with y, so rows and columns can be told apart.
                    p[0] = static_cast<uint8_t>(x * 30 + 5);
                    p[1] = static_cast<uint8_t>(y * 40 + 5);
                    p[2] = static_cast<uint8_t>(20 * i);
                }
            }
            char name[32];
            snprintf(name, sizeof name, "/img%02d.TGA", i);
            std::filesystem::create_directories(Disk(folder));
            CTGAFileIO writer;
            // A write that fails stops only this helper. The test calling it goes on and fails
            // later.
            ASSERT_TRUE(writer.Write(&frame, (folder + name).c_str(), 0));
        }
    }
    void WriteProperties(const std::string& folder, uint32_t useEvery) {
        std::unique_ptr<CSequence> properties(new CSequence);
        properties->SetDefaults();
        properties->m_UseEvery = useEvery;
        // Loss-less is set so the frames built from the TGAs keep their exact pixel values.
        properties->m_Flags |= kSequenceLossLess;
        ASSERT_TRUE(properties->SaveToFile((folder + "/Properties.txt").c_str(), 0));
    }
    // Byte 2 of the first pixel is red in both 24-bit and 32-bit rows. A missing frame gives -1,
    // which no real red value can match.
    static int RedOf(const CFrame* frame) { return frame ? frame->GetRow(0)[2] : -1; }
    // Frames are equal only if size, offsets, depth and every row's pixel bytes match. A null
    // frame on either side counts as a difference.
    static bool SameFrames(const CSequence& a, const CSequence& b) {
        if (a.GetFrameCount() != b.GetFrameCount()) {
            return false;
        }
        for (uint32_t i = 0; i < a.GetFrameCount(); ++i) {
            const CFrame* x = a.GetFrame(i);
            const CFrame* y = b.GetFrame(i);
            if (!x || !y || x->GetWidth() != y->GetWidth() || x->GetHeight() != y->GetHeight() ||
                x->GetOffsetX() != y->GetOffsetX() || x->GetOffsetY() != y->GetOffsetY() ||
                x->GetBitDepth() != y->GetBitDepth()) {
                return false;
            }
            for (int r = 0; r < x->GetHeight(); ++r) {
                if (memcmp(x->GetRow(r), y->GetRow(r), size_t(x->GetWidth()) * x->GetBytesPerPixel()) != 0) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(SequenceTest, BuildsTheCacheAndReloadsIdentically) {
    MakeImages("Seq/-Spin", 10);
    WriteProperties("Seq/-Spin", 3);
    CSequence built;
    ASSERT_TRUE(built.LoadOrBuild("Seq", "Spin", nullptr));
    // Ten images kept every 3rd give indices 0, 3, 6 and 9, so four frames.
    ASSERT_EQ(built.GetFrameCount(), 4u);
    const int reds[] = {20, 80, 140, 200}; // images 1, 4, 7 and 10
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(built.GetFrame(i));
        EXPECT_EQ(RedOf(built.GetFrame(i)), reds[i]) << i;
        // The hot spot is centred by default.
        EXPECT_EQ(built.GetFrame(i)->GetOffsetX(), -built.GetFrame(i)->GetWidth() / 2);
    }
    ASSERT_TRUE(FileExists("Cache/Seq/Spin.Sequence"));

    // The text block is a plain zlib stream after the tag and the two lengths.
    RunTool("python3 -c \"import sys, zlib, struct; d = open(sys.argv[1], 'rb').read(); "
            "assert d[0] == 1; c, u = struct.unpack('<II', d[1:9]); t = zlib.decompress(d[9:9 + c]); "
            "assert len(t) == u; s = t.decode('latin-1'); "
            "assert s.startswith('CSequence') and 'CSequenceFrameInfoList' in s and 'Frame Infos' in s, s\" " +
            ShellQuote(Disk("Cache/Seq/Spin.Sequence")));

    CSequence cached;
    // The write time is read before the second load, so a load that rewrote the cache would show
    // up as a new time.
    const auto stamp = std::filesystem::last_write_time(Disk("Cache/Seq/Spin.Sequence"));
    ASSERT_TRUE(cached.LoadOrBuild("Seq", "Spin", nullptr));
    EXPECT_EQ(std::filesystem::last_write_time(Disk("Cache/Seq/Spin.Sequence")), stamp);
    EXPECT_TRUE(SameFrames(built, cached));
    EXPECT_EQ(cached.m_UseEvery, 3u);
    const CIntRect bounds = cached.GetBounds();
    // All frames span -2 to 3, so the bounds start at -2 and are 5 wide.
    EXPECT_EQ(bounds.left, -2);
    EXPECT_EQ(bounds.right - bounds.left, 5);
}

TEST_F(SequenceTest, MissingPropertiesAreWrittenWithDefaults) {
    MakeImages("Seq/-Blink", 3);
    CSequence sequence;
    ASSERT_TRUE(sequence.LoadOrBuild("Seq", "Blink", nullptr));
    EXPECT_EQ(sequence.GetFrameCount(), 3u);
    // When no Properties.txt is there, the build writes one, and it reads back as a CSequence
    // object.
    ASSERT_TRUE(FileExists("Seq/-Blink/Properties.txt"));
    std::unique_ptr<CObject> read(
        CreateObjectFromFile("Seq/-Blink/Properties.txt", 0, false, nullptr, false, true, nullptr));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->IsKindOf(CSequence::SGetClassInfo()));
}

TEST_F(SequenceTest, APropertiesFileThatDoesNotLoadIsKeptAndTheDefaultsAreUsed) {
    MakeImages("Seq/-Blink", 3);
    // The text has no closing brace, so it does not load.
    const std::string damaged = "CSequence\r\n{\r\n\t\"Use Every\" = 2\r\n";
    Put("Seq/-Blink/Properties.txt", damaged);
    CSequence sequence;
    ASSERT_TRUE(sequence.LoadOrBuild("Seq", "Blink", nullptr));
    // Three frames show the file's Use Every 2 was not applied. Three images every 2 would keep
    // only indices 0 and 2.
    EXPECT_EQ(sequence.GetFrameCount(), 3u);
    EXPECT_EQ(Get("Seq/-Blink/Properties.txt"), damaged);
}

TEST_F(SequenceTest, DamagedCacheIsRebuiltAndNoImagesFallBackToTheCache) {
    MakeImages("Seq/-Spin", 4);
    WriteProperties("Seq/-Spin", 1);
    CSequence first;
    ASSERT_TRUE(first.LoadOrBuild("Seq", "Spin", nullptr));
    const std::string cache = Get("Cache/Seq/Spin.Sequence");
    // Cutting the last 10 bytes damages the cache. The load must then rebuild from the images and
    // not read the broken file.
    Put("Cache/Seq/Spin.Sequence", cache.substr(0, cache.size() - 10));
    CSequence rebuilt;
    ASSERT_TRUE(rebuilt.LoadOrBuild("Seq", "Spin", nullptr));
    EXPECT_TRUE(SameFrames(first, rebuilt));
    // Without images the build gives up and the cache is read as it is.
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        snprintf(name, sizeof name, "Seq/-Spin/img%02d.TGA", i);
        // With the images gone, only the cache written by the rebuild above is left to load from.
        std::filesystem::remove(Disk(name));
    }
    CSequence fromCache;
    ASSERT_TRUE(fromCache.LoadOrBuild("Seq", "Spin", nullptr));
    EXPECT_TRUE(SameFrames(first, fromCache));
    CSequence none;
    // No image folder and no cache means the load fails with no frames.
    EXPECT_FALSE(none.LoadOrBuild("Seq", "Nothing", nullptr));
    EXPECT_EQ(none.GetFrameCount(), 0u);
}

TEST_F(SequenceTest, FramesByFractionTimeAndOffsets) {
    CSequence sequence;
    sequence.SetDefaults();
    for (int i = 0; i < 4; ++i) {
        CFrame* frame = new CFrame;
        frame->AllocateAndBuildRows(2, 2, 32);
        // Frame i gets an x offset of i, so the render offset's effect can be seen on each frame.
        frame->SetOffset(i, 0);
        sequence.AppendFrame(frame, false, false);
    }
    // Fraction 1.0 is clamped to the last frame and does not run one past it.
    EXPECT_EQ(sequence.GetFrameAtFraction(1.0f), sequence.GetFrame(3));
    EXPECT_EQ(sequence.GetFrameAtFraction(0.999f), sequence.GetFrame(3));
    EXPECT_EQ(sequence.GetFrameAtFraction(0.0f), sequence.GetFrame(0));
    EXPECT_EQ(sequence.GetFrame(4), nullptr);
    EXPECT_EQ(sequence.IndexOfFrame(sequence.GetFrame(2)), 2u);
    sequence.m_UseEvery = 2;
    // Use Every 2 sets the effective rate to 7.5 frames per second.
    EXPECT_FLOAT_EQ(sequence.GetEffectiveFramesPerSecond(), 7.5f);
    EXPECT_NE(sequence.GetFrameAtTime(), nullptr);

    CProperty* x = CSequence::SGetClassInfo()->FindProperty("X Offset");
    ASSERT_TRUE(x);
    // Setting X Offset to 5 moves the frames at once, with no rebuild. It is taken off each
    // frame's own offset: 0 - 5 = -5 for frame 0 and 3 - 5 = -2 for frame 3.
    x->SetFromText(&sequence, nullptr, "5", nullptr, 0);
    EXPECT_EQ(sequence.m_RenderXOffset, 5);
    EXPECT_EQ(sequence.GetFrame(0)->GetOffsetX(), -5);
    EXPECT_EQ(sequence.GetFrame(3)->GetOffsetX(), -2);
    EXPECT_EQ(sequence.GetBounds().left, -5);
}

TEST_F(SequenceTest, BinaryBodyRoundTrips) {
    CSequence sequence;
    sequence.SetDefaults();
    CFrame* frame = new CFrame;
    frame->AllocateAndBuildRows(3, 2, 16);
    frame->GetPixels()[5] = 9;
    sequence.AppendFrame(frame, false, false);
    // A null frame is written too, and it must come back as null in slot 1.
    sequence.AppendFrame(nullptr, false, false);
    CObjectStream out;
    out.OpenMemory(new CMemFileBuf, FILE_CREATE | FILE_WRITE, true);
    sequence.WriteBinary(out);
    const CMemFileBuf* memory = static_cast<const CMemFileBuf*>(out.GetBuf());
    std::vector<uint8_t> bytes(memory->GetData(), memory->GetData() + memory->GetLength());
    CObjectStream in;
    // The reader is given a separate malloc'd copy of the written bytes, not the writer's buffer.
    uint8_t* copy = static_cast<uint8_t*>(malloc(bytes.size()));
    memcpy(copy, bytes.data(), bytes.size());
    in.OpenMemory(new CMemFileBuf(copy, bytes.size(), true), FILE_READ, true);
    CSequence back;
    ASSERT_TRUE(back.ReadBinary(in));
    ASSERT_EQ(back.GetFrameCount(), 2u);
    ASSERT_TRUE(back.GetFrame(0));
    EXPECT_EQ(back.GetFrame(0)->GetPixels()[5], 9);
    EXPECT_EQ(back.GetFrame(1), nullptr);
}

} // namespace

namespace {

TEST_F(SequenceTest, OldLoadBlackBiasSelectsTheBlackBiasBlitType) {
    const int blackBias = GetBlitTypeList().Find("Blend Black Bias");
    ASSERT_GE(blackBias, 0);
    // "Load Black Bias" is an older property. Setting it to 1 picks the "Blend Black Bias" blit
    // type, and 0 leaves "Transparent Mask".
    Put("On.txt", "CSequence\r\n{\r\n\tLoad Black Bias=1\r\n}\r\n");
    Put("Off.txt", "CSequence\r\n{\r\n\tLoad Black Bias=0\r\n}\r\n");
    CSequence on, off;
    ASSERT_TRUE(on.LoadFromFile("On.txt", 0));
    ASSERT_TRUE(off.LoadFromFile("Off.txt", 0));
    EXPECT_EQ(on.m_BlitTypeIndex, blackBias);
    EXPECT_EQ(off.m_BlitTypeIndex, GetBlitTypeList().Find("Transparent Mask"));
    // The black-bias blit type loads its images black biased.
    CFrameFilter chain;
    // The filter chain comes from the blit type. Only the black-bias type adds the black-bias
    // filter.
    on.BuildFilterChain(&chain);
    EXPECT_TRUE(chain.HasFilter(CFrameFilter::kBlackBias));
    CFrameFilter plain;
    off.BuildFilterChain(&plain);
    EXPECT_FALSE(plain.HasFilter(CFrameFilter::kBlackBias));
}

TEST_F(SequenceTest, OptionChangeSavesAndRebuilds) {
    MakeImages("Seq/-Spin", 3);
    CSequenceList list;
    // Declaring the folder "Seq" finds the sequence in "Seq/-Spin", which becomes entry 0.
    list.Declare("Test Sequences", "Seq", 0);
    CSequence* sequence = list.GetAt(0);
    ASSERT_TRUE(sequence);
    ASSERT_TRUE(sequence->GetFrame(0));
    EXPECT_NE(sequence->GetFrame(0)->GetOffsetX(), 0);
    CProperty* center = CSequence::SGetClassInfo()->FindProperty("Center Hot Spot");
    ASSERT_TRUE(center);
    // Turning off Center Hot Spot through the property rebuilds the frames at once with offset 0.
    // It also writes the option to Properties.txt and rebuilds the cache.
    center->SetFromText(sequence, nullptr, "0", nullptr, 0);
    ASSERT_TRUE(sequence->GetFrame(0));
    EXPECT_EQ(sequence->GetFrame(0)->GetOffsetX(), 0);
    EXPECT_NE(Get("Seq/-Spin/Properties.txt").find("Center Hot Spot"), std::string::npos);
    // The cache was rebuilt with the new option: a fresh load agrees.
    CSequence again;
    ASSERT_TRUE(again.LoadOrBuild("Seq", "Spin", nullptr));
    EXPECT_TRUE(SameFrames(*sequence, again));
}

} // namespace

namespace {

TEST_F(SequenceTest, SequenceLoadsWhereNoCacheCanBeWritten) {
    MakeImages("Seq/-Spin", 3);
    // A plain file named "Cache" stands where the cache folder would go, so no cache can be
    // written.
    Put("Cache", "not a folder");
    CSequence sequence;
    ASSERT_TRUE(sequence.LoadOrBuild("Seq", "Spin", nullptr));
    ASSERT_EQ(sequence.GetFrameCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(sequence.GetFrame(i));
        // With no Properties.txt every image is kept, so frame i has red 20 x (i + 1).
        EXPECT_EQ(RedOf(sequence.GetFrame(i)), 20 * static_cast<int>(i + 1));
    }
}

} // namespace

namespace {

TEST_F(SequenceTest, NewerImageOrPropertiesRebuildTheCache) {
    MakeImages("Seq/-Spin", 3);
    WriteProperties("Seq/-Spin", 1);
    for (const char* name :
         {"Seq/-Spin/img01.TGA", "Seq/-Spin/img02.TGA", "Seq/-Spin/img03.TGA", "Seq/-Spin/Properties.txt"}) {
        // Every input is given a fixed past time, so the cache written by the first load is newer
        // than all of them.
        RunTool("touch -d '2020-01-01 00:00:00 UTC' " + ShellQuote(Disk(name)));
    }
    // A file edited after the cache was written. The file system's clock may give a file written a moment after
    // the cache the very same time, so the cache is aged by two seconds instead of trusting the clock.
    const auto editAfterCache = [this](const char* name) {
        RunTool("touch " + ShellQuote(Disk(name)));
        std::filesystem::last_write_time(Disk("Cache/Seq/Spin.Sequence"),
                                         std::filesystem::last_write_time(Disk(name)) - std::chrono::seconds(2));
    };
    CSequence first;
    ASSERT_TRUE(first.LoadOrBuild("Seq", "Spin", nullptr));
    // Right after a build the cache is newer than every input, so no rebuild is needed.
    EXPECT_FALSE(SequenceNeedsRebuild("Seq", "Spin"));
    editAfterCache("Seq/-Spin/img02.TGA");
    EXPECT_TRUE(SequenceNeedsRebuild("Seq", "Spin"));
    CSequence second;
    ASSERT_TRUE(second.LoadOrBuild("Seq", "Spin", nullptr));
    // The second load rebuilt the cache, so it is newer than the edited image again.
    EXPECT_FALSE(SequenceNeedsRebuild("Seq", "Spin"));
    editAfterCache("Seq/-Spin/Properties.txt");
    EXPECT_TRUE(SequenceNeedsRebuild("Seq", "Spin"));
}

} // namespace
