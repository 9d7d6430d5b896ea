// The frame caches: frame records of plain and run-length frames (and damaged ones refused), the ".Frame" file
// with its offsets and alpha steps, and the loader: a cache built from the source, reused, rebuilt when the
// source or the property file is touched or the cache is damaged or cut short (it is written without waiting for the
// disk), and taken from an archive without a date test.
#include "engine/frames/FrameCache.h"

#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/PackedImage.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/platform/DiskFile.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/engine/frames/ImageToolHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace image_test;

namespace {

CMemFileBuf* AttachMemory(CFile& file) {
    CMemFileBuf* memory = new CMemFileBuf;
    file.AttachBuf(memory, FILE_READ | FILE_WRITE);
    return memory;
}

// A 32-bit frame with a translucent ramp, some transparent pixels and opaque colours.
void FillPattern(CFrame& frame, int width, int height) {
    frame.AllocateAndBuildRows(width, height, 32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = frame.GetRow(y) + x * 4;
            p[0] = static_cast<uint8_t>(x * 9);
            p[1] = static_cast<uint8_t>(y * 21);
            p[2] = 180;
            p[3] = x < 2 ? 0 : (x < 5 ? static_cast<uint8_t>(x * 40 + y) : 255);
        }
    }
}

bool SamePixels(const CFrame& a, const CFrame& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBitDepth() != b.GetBitDepth()) {
        return false;
    }
    for (int y = 0; y < a.GetHeight(); ++y) {
        if (memcmp(a.GetRow(y), b.GetRow(y), size_t(a.GetWidth()) * a.GetBytesPerPixel()) != 0) {
            return false;
        }
    }
    return true;
}

class FrameCacheTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        InitColorTables();
        SetGameBitDepth(32);
        SetFrameCompression(true);
        SetNoJPEG(false);
    }
    void TearDown() override {
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
        SetGameBitDepth(8);
        DataFolderTest::TearDown();
    }
    // A 32-bit source TGA (run-length, top-down) of a pattern that depends on seed.
    void MakeSource(const std::string& name, int seed) {
        std::vector<uint8_t> rgba = MakeRGBA(kWidth, kHeight, true);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = static_cast<uint8_t>(rgba[i] + seed * 50);
            rgba[i + 3] = 255;
        }
        Put("pattern.rgba", std::string(rgba.begin(), rgba.end()));
        std::filesystem::create_directories(std::filesystem::path(Disk(name)).parent_path());
        RunTool("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                " -depth 8 rgba:" + ShellQuote(Disk("pattern.rgba")) +
                " -alpha on -type TrueColorAlpha -orient TopLeft -compress RLE " + ShellQuote(Disk(name)));
    }
    void SetTime(const std::string& name, const char* when) {
        RunTool("touch -d '" + std::string(when) + "' " + ShellQuote(Disk(name)));
    }
    // A chain that leaves the pixels alone: a head and nothing else.
    CFrameFilter m_PlainChain;
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 6;
};

TEST_F(FrameCacheTest, PlainRecordRoundTrips) {
    CFrame frame;
    frame.AllocateAndBuildRows(3, 4, 16);
    for (int i = 0; i < 24; ++i) {
        frame.GetPixels()[i] = static_cast<uint8_t>(i * 7);
    }
    frame.SetOffset(-5, 7);
    CFile file;
    CMemFileBuf* memory = AttachMemory(file);
    ASSERT_TRUE(frame.WriteRecord(file));
    ASSERT_EQ(memory->GetLength(), 36u + 3 * 4 * 2 + 4 * 4);
    const uint8_t* header = memory->GetData();
    EXPECT_EQ(header[0], 53);
    EXPECT_EQ(header[1], 16);
    EXPECT_EQ(header[2] | (header[3] << 8), 5); // minus offset x
    EXPECT_EQ(header[16] | (header[17] << 8), 24);
    for (int i = 20; i < 36; ++i) {
        EXPECT_EQ(header[i], 0) << i;
    }
    ASSERT_TRUE(file.Seek(0));
    CFrame back;
    ASSERT_TRUE(back.ReadRecord(file));
    EXPECT_TRUE(SamePixels(frame, back));
    EXPECT_EQ(back.GetOffsetX(), -5);
    EXPECT_EQ(back.GetOffsetY(), 7);
    EXPECT_EQ(back.GetPitch(), 3);
}

TEST_F(FrameCacheTest, RunLengthRecordRoundTripsAndDamageIsRefused) {
    CFrame frame;
    FillPattern(frame, 20, 9);
    SetRunLengthEncodingEnabled(true);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, 1, 16, false));
    ASSERT_TRUE(frame.IsCompressed());
    CFile file;
    CMemFileBuf* memory = AttachMemory(file);
    ASSERT_TRUE(frame.WriteRecord(file));
    const std::vector<uint8_t> good(memory->GetData(), memory->GetData() + memory->GetLength());
    auto read = [](std::vector<uint8_t> bytes, CFrame& into) {
        CFile in;
        uint8_t* copy = static_cast<uint8_t*>(malloc(bytes.size() + 1));
        if (!bytes.empty()) {
            memcpy(copy, bytes.data(), bytes.size());
        }
        in.AttachBuf(new CMemFileBuf(copy, bytes.size(), true), FILE_READ);
        return into.ReadRecord(in);
    };
    CFrame back;
    ASSERT_TRUE(read(good, back));
    EXPECT_EQ(back.GetFlags(), frame.GetFlags());
    EXPECT_EQ(GetPlaneLength(back.GetPixels()), GetPlaneLength(frame.GetPixels()));
    EXPECT_EQ(memcmp(back.GetPixels(), frame.GetPixels(), GetPlaneLength(frame.GetPixels())), 0);
    EXPECT_TRUE(CheckRunLengthLayout(back, nullptr, nullptr));

    struct Damage {
        const char* what;
        size_t at;
        uint8_t value;
    } damages[] = {
        {"tag", 0, 52},
        {"depth disagreeing with the flags", 1, 24},
        {"primary size beyond the limit", 19, 0x7F},
        {"first row offset outside the plane", size_t(36 + (good[16] | (good[17] << 8) | (good[18] << 16)) + 1), 0x40},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = good;
        bad[d.at] = d.value;
        CFrame refused;
        EXPECT_FALSE(read(bad, refused)) << d.what;
        EXPECT_EQ(refused.GetPixels(), nullptr) << d.what;
    }
    CFrame cut;
    EXPECT_FALSE(read(std::vector<uint8_t>(good.begin(), good.end() - 3), cut));
    // A plain record whose size does not match its width and height.
    CFrame plain;
    plain.AllocateAndBuildRows(4, 4, 32);
    CFile plainFile;
    CMemFileBuf* plainMemory = AttachMemory(plainFile);
    ASSERT_TRUE(plain.WriteRecord(plainFile));
    std::vector<uint8_t> wide(plainMemory->GetData(), plainMemory->GetData() + plainMemory->GetLength());
    wide[6] = 5;
    CFrame refused;
    EXPECT_FALSE(read(wide, refused));
    // A 3 x 1 alpha-plane frame that also carries plane 2: the depth changes rewrite only planes 3 and 4 of such
    // frames, so this one would come out of a change to 24 bits with plane 2 unreadable.
    const std::vector<uint8_t> strayPlane = {
        0x35, 0x20, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00,
        0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x0a, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x41, 0x01, 0x02, 0x03, 0xff, 0x82, 0x04, 0x00,
        0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x41, 0x01, 0x02, 0x03, 0xff, 0x82, 0x04, 0x00, 0x00, 0x00,
        0x0a, 0x00, 0x00, 0x00, 0x81, 0x02, 0x09, 0x09, 0x09, 0x64, 0x04, 0x00, 0x00, 0x00,
    };
    CFrame stray;
    EXPECT_FALSE(read(strayPlane, stray));
    EXPECT_EQ(stray.GetPixels(), nullptr);
}

TEST_F(FrameCacheTest, CacheFileKeepsNegativeOffsetsAndQuantisesAlpha) {
    CFrame frame;
    FillPattern(frame, 8, 5);
    frame.SetOffset(-300, -2);
    ASSERT_TRUE(frame.WriteCacheFile("Art", "Ship", 65, true));
    ASSERT_TRUE(FileExists("Cache/Art/Ship.Frame"));
    const std::string bytes = Get("Cache/Art/Ship.Frame");
    int32_t x = 0;
    memcpy(&x, bytes.data(), 4);
    EXPECT_EQ(x, -300);
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), kPackedImageLossless);
    CFrame back;
    ASSERT_TRUE(back.ReadCacheFile("Art", "Ship"));
    EXPECT_EQ(back.GetOffsetX(), -300);
    EXPECT_EQ(back.GetOffsetY(), -2);
    ASSERT_EQ(back.GetBitDepth(), 32);
    for (int y = 0; y < 5; ++y) {
        for (int i = 0; i < 8; ++i) {
            const uint8_t* a = frame.GetRow(y) + i * 4;
            const uint8_t* b = back.GetRow(y) + i * 4;
            ASSERT_EQ(memcmp(a, b, 3), 0);
            // Every alpha byte but the first is quantised; the quantiser leaves the first of its bytes alone.
            uint8_t alpha[2] = {0, a[3]};
            if (y || i) {
                QuantizePackedAlpha(alpha, 2);
            }
            ASSERT_EQ(b[3], alpha[1]) << i << "," << y;
        }
    }
    EXPECT_FALSE(back.ReadCacheFile("Art", "Missing"));
}

TEST_F(FrameCacheTest, ExtensionsFollowCompressionAndDepth) {
    EXPECT_STREQ(GetFrameCacheExtension().GetText(), "FRAME");
    SetFrameCompression(false);
    const char* expected[] = {"frm", "frm16", "frm24", "frm32"};
    int depths[] = {8, 16, 24, 32};
    for (int i = 0; i < 4; ++i) {
        SetGameBitDepth(depths[i]);
        EXPECT_STREQ(GetFrameCacheExtension().GetText(), expected[i]);
    }
    SetFrameCompression(true);
    EXPECT_STREQ(MakeFrameCachePath("Art", "Ship").GetText(), "Cache/Art/Ship.Frame");
}

TEST_F(FrameCacheTest, LoaderBuildsReusesAndRebuildsTheCache) {
    MakeSource("Art/Ship.TGA", 0);
    SetTime("Art/Ship.TGA", "2020-01-01 00:00:00 UTC");
    CFrame first;
    ASSERT_TRUE(first.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    ASSERT_TRUE(FileExists("Cache/Art/Ship.Frame"));
    EXPECT_EQ(first.GetWidth(), kWidth);
    EXPECT_EQ(first.GetBitDepth(), 32);

    // A current cache is used even when the source is gone.
    std::filesystem::rename(Disk("Art/Ship.TGA"), Disk("Art/Ship.keep"));
    CFrame cached;
    ASSERT_TRUE(cached.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_TRUE(SamePixels(first, cached));
    std::filesystem::rename(Disk("Art/Ship.keep"), Disk("Art/Ship.TGA"));

    // A newer source rebuilds it.
    MakeSource("Art/Ship.TGA", 1);
    CFrame rebuilt;
    ASSERT_TRUE(rebuilt.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_FALSE(SamePixels(first, rebuilt));
    CFrame fromCache;
    ASSERT_TRUE(fromCache.ReadCacheFile("Art", "Ship"));
    EXPECT_TRUE(SamePixels(rebuilt, fromCache));

    // A newer property file rebuilds it too: the source goes back to the old pixels with an old date.
    MakeSource("Art/Ship.TGA", 0);
    SetTime("Art/Ship.TGA", "2020-01-01 00:00:00 UTC");
    CFrame stale;
    ASSERT_TRUE(stale.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_TRUE(SamePixels(rebuilt, stale));
    Put("Art/Ship.txt", "CFrame\r\n{\r\n}\r\n");
    CFrame touched;
    ASSERT_TRUE(touched.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_TRUE(SamePixels(first, touched));
}

// A cache is written without waiting for the disk, so a crash may leave it short (never torn under its name: it
// is renamed into place whole). Cut anywhere, it is refused and rebuilt from the source.
TEST_F(FrameCacheTest, ShortCacheIsRefusedAndRebuiltFromTheSource) {
    MakeSource("Art/Ship.TGA", 0);
    SetTime("Art/Ship.TGA", "2020-01-01 00:00:00 UTC");
    CFrame first;
    const int forced = GetForcedDiskFlushCount();
    ASSERT_TRUE(first.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_EQ(GetForcedDiskFlushCount(), forced) << "a cache write waited for the disk";
    const std::string cache = Get("Cache/Art/Ship.Frame");
    ASSERT_GT(cache.size(), 16u);
    for (size_t length : {size_t{0}, size_t{4}, size_t{8}, size_t{12}, cache.size() / 2, cache.size() - 1}) {
        Put("Cache/Art/Ship.Frame", cache.substr(0, length));
        CFrame cut;
        EXPECT_FALSE(cut.ReadCacheFile("Art", "Ship")) << length;
        CFrame again;
        ASSERT_TRUE(again.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0)) << length;
        EXPECT_TRUE(SamePixels(first, again)) << length;
        EXPECT_EQ(Get("Cache/Art/Ship.Frame"), cache) << length;
    }
    // A write that fails half-way keeps the old cache, and leaves no temporary file beside it.
    InjectDiskWriteFailure(10);
    EXPECT_FALSE(first.WriteCacheFile("Art", "Ship", 65, false));
    InjectDiskWriteFailure(-1);
    EXPECT_EQ(Get("Cache/Art/Ship.Frame"), cache);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(Disk("Cache/Art")), std::filesystem::directory_iterator()),
        1);
    // Without the source a damaged cache loads nothing.
    Put("Cache/Art/Ship.Frame", cache.substr(0, 20));
    std::filesystem::remove(Disk("Art/Ship.TGA"));
    CFrame none;
    EXPECT_FALSE(none.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_FALSE(none.LoadFromAsset("Art", "Nothing", &m_PlainChain, 0, 0));
}

TEST_F(FrameCacheTest, CacheInAnArchiveIsUsedWithoutADateTest) {
    MakeSource("Art/Ship.TGA", 0);
    CFrame shipped;
    ASSERT_TRUE(shipped.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    std::filesystem::create_directories(Disk("pack/Cache/Art"));
    std::filesystem::rename(Disk("Cache/Art/Ship.Frame"), Disk("pack/Cache/Art/Ship.Frame"));
    RunTool("cd " + ShellQuote(Disk("pack")) + " && zip -q -0 -r " + ShellQuote(Disk("Data.zip")) + " .");
    ASSERT_TRUE(GetVirtualDirectory().Mount(Disk("Data.zip").c_str(), true, false, "/", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);
    // Newer source and property file on disk, different pixels: the archived cache still wins.
    MakeSource("Art/Ship.TGA", 1);
    Put("Art/Ship.txt", "CFrame\r\n{\r\n}\r\n");
    CFrame loaded;
    ASSERT_TRUE(loaded.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_TRUE(SamePixels(shipped, loaded));
    EXPECT_FALSE(std::filesystem::exists(Disk("Cache/Art/Ship.Frame")));
}

TEST_F(FrameCacheTest, DefaultChainGivesTheGameDepth) {
    MakeSource("Art/Ship.TGA", 0);
    SetGameBitDepth(16);
    CFrame frame;
    ASSERT_TRUE(frame.LoadFromAsset("Art", "Ship", nullptr, 0, 0));
    EXPECT_EQ(frame.GetBitDepth(), 16);
    CFrameFilter* chain = GetDefaultFrameFilters();
    int kinds[] = {3, 6, 7, 8, 11};
    int i = 0;
    for (CFrameFilter* f = chain->GetNext(); f; f = f->GetNext(), ++i) {
        ASSERT_LT(i, 5);
        EXPECT_EQ(f->GetKind(), kinds[i]);
    }
    EXPECT_EQ(i, 5);
}

} // namespace

namespace {

TEST_F(FrameCacheTest, FrameLoadsWhereNoCacheCanBeWritten) {
    MakeSource("Art/Ship.TGA", 0);
    // A file where the cache folder should be: nothing can be written below it.
    Put("Cache", "not a folder");
    CFrame frame;
    ASSERT_TRUE(frame.LoadFromAsset("Art", "Ship", &m_PlainChain, 0, 0));
    EXPECT_EQ(frame.GetWidth(), kWidth);
    EXPECT_EQ(frame.GetBitDepth(), 32);
    EXPECT_EQ(Get("Cache"), "not a folder");
}

} // namespace
