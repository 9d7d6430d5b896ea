// Image files on frames: source TGAs from ImageMagick read into frames of each depth, the one-time rewrite of an
// uncompressed source as run-length TGA (and no rewrite where it cannot be written), damaged sources reported by
// name, the TGA writer for 16-bit frames, and JPEG files written and read through frames.
#include "engine/frames/FrameImageIO.h"

#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/Palette.h"
#include "engine/frames/TGACodec.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/engine/frames/ImageToolHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

using namespace image_test;

namespace {

// Fixture over a data folder where Put, Get and Disk reach the test's files; each test builds its
// TGA sources there with ImageMagick's convert.
class FrameImageIOTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        InitColorTables();
    }
    // An ImageMagick TGA of the test pattern at Disk(name).
    void MakeSource(const std::string& name, bool withAlpha, bool runLength) {
        // MakeRGBA gives 4 bytes per pixel in R, G, B, A order, as the later checks index it; it
        // is written raw so convert can read it through the rgba: prefix.
        const std::vector<uint8_t> rgba = MakeRGBA(kWidth, kHeight, withAlpha);
        Put("pattern.rgba", std::string(rgba.begin(), rgba.end()));
        // Nested names such as Art/Ship.TGA need their folder before convert writes into it.
        std::filesystem::create_directories(std::filesystem::path(Disk(name)).parent_path());
        // With no header in the raw file, -size and -depth 8 tell convert how to read it; -type
        // gives 32-bit or 24-bit output, -orient TopLeft stores rows top to bottom, and -compress
        // picks run-length or uncompressed.
        RunTool("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                " -depth 8 rgba:" + ShellQuote(Disk("pattern.rgba")) +
                (withAlpha ? " -alpha on -type TrueColorAlpha" : " -alpha off -type TrueColor") + " -orient TopLeft" +
                (runLength ? " -compress RLE " : " -compress None ") + ShellQuote(Disk(name)));
    }
    // The width is also what CTGAFileIO::Decode returns on success in DepthsOfTheDecodedFrame.
    static constexpr int kWidth = 12;
    static constexpr int kHeight = 7;
};

TEST_F(FrameImageIOTest, OnlyTGAIsASourceFormat) {
    // One image IO is registered, and its extension reads ".TGA" even though CreateImageIO below
    // keeps the ".tga" it is given.
    ASSERT_EQ(GetImageIOCount(), 1);
    EXPECT_STREQ(GetImageIOExtension(0), ".TGA");
    // CreateImageIO joins folder, name and extension with a slash and keeps their case as passed.
    std::unique_ptr<CFrameImageIO> io(CreateImageIO("Art", "Ship", ".tga"));
    ASSERT_TRUE(io);
    EXPECT_STREQ(io->m_Path.GetText(), "Art/Ship.tga");
    // JPEG is not a source format; JPEG files go only through ReadJPEGFile and WriteJPEGFile, as
    // in the last test.
    EXPECT_EQ(CreateImageIOForExtension(".JPG"), nullptr);
    MakeSource("Art/Ship.TGA", false, true);
    // The lookup ignores case: "art" and "ship" find Art/Ship.TGA, and the path keeps the folder
    // and name as asked but the extension as found on disk.
    std::unique_ptr<CFrameImageIO> found(FindSourceImage("art", "ship", 0));
    ASSERT_TRUE(found);
    EXPECT_STREQ(found->m_Path.GetText(), "art/ship.TGA");
    EXPECT_EQ(FindSourceImage("Art", "Missing", 0), nullptr);
}

TEST_F(FrameImageIOTest, UncompressedSourceIsRewrittenOnceAsRunLength) {
    // Alpha on and no compression: the one kind of source that ReadInto rewrites.
    MakeSource("Art/Ship.TGA", true, false);
    const std::string original = Get("Art/Ship.TGA");
    std::unique_ptr<CFrameImageIO> io(FindSourceImage("Art", "Ship", 0));
    ASSERT_TRUE(io);
    CFrameFilter chain;
    CFrame frame;
    // The rewrite happens inside this read, so the file is read again right after.
    ASSERT_TRUE(io->ReadInto(&frame, &chain, 0));
    const std::string rewritten = Get("Art/Ship.TGA");
    // 18 bytes is the TGA header; byte 2 is its image type, and 10 is run-length true-colour, so
    // the encoding changed.
    ASSERT_GE(rewritten.size(), 18u);
    EXPECT_EQ(rewritten[2], 10);
    EXPECT_FALSE(io->NeedsRewrite("Art/Ship.TGA"));
    // The same pixels as before, and a second read leaves the file alone.
    CImagePixels before, after;
    ASSERT_EQ(DecodeTGA(reinterpret_cast<const uint8_t*>(original.data()), original.size(), before), ETGAResult::kOk);
    ASSERT_EQ(DecodeTGA(reinterpret_cast<const uint8_t*>(rewritten.data()), rewritten.size(), after), ETGAResult::kOk);
    // Both versions decode to the same pixels: the rewrite changes only the encoding.
    EXPECT_EQ(std::memcmp(before.GetPixels(), after.GetPixels(), before.GetByteSize()), 0);
    // The modification time and the bytes are both checked after the second read, so neither an
    // identical rewrite nor a touch of the file passes.
    const auto stamp = std::filesystem::last_write_time(Disk("Art/Ship.TGA"));
    CFrame again;
    ASSERT_TRUE(io->ReadInto(&again, &chain, 0));
    EXPECT_EQ(std::filesystem::last_write_time(Disk("Art/Ship.TGA")), stamp);
    EXPECT_EQ(Get("Art/Ship.TGA"), rewritten);
    // With a chain that has no filters added, the frame keeps the source's 32 bits, and row 3
    // matches the decoded TGA over kWidth * 4 bytes.
    ASSERT_EQ(frame.GetBitDepth(), 32);
    EXPECT_EQ(std::memcmp(frame.GetRow(3), before.GetRow(3), kWidth * 4), 0);
}

TEST_F(FrameImageIOTest, UncompressedSourceThatCannotBeWrittenLoadsAsItIs) {
    MakeSource("Art/Ship.TGA", false, false);
    // 0444 gives read-only permission to owner, group and others, so the rewrite cannot open the
    // file for writing; the read must still succeed.
    ASSERT_EQ(chmod(Disk("Art/Ship.TGA").c_str(), 0444), 0);
    const std::string original = Get("Art/Ship.TGA");
    std::unique_ptr<CFrameImageIO> io(FindSourceImage("Art", "Ship", 0));
    CFrameFilter chain;
    CFrame frame;
    ASSERT_TRUE(io->ReadInto(&frame, &chain, 0));
    EXPECT_EQ(Get("Art/Ship.TGA"), original);
    // 24 bits because this source has no alpha.
    EXPECT_EQ(frame.GetBitDepth(), 24);
    EXPECT_EQ(frame.GetWidth(), kWidth);
}

TEST_F(FrameImageIOTest, DepthsOfTheDecodedFrame) {
    // A run-length source without alpha, decoded straight from memory, so neither FindSourceImage
    // nor the rewrite takes part.
    MakeSource("a.tga", false, true);
    const std::string bytes = Get("a.tga");
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    CTGAFileIO io;
    const std::vector<uint8_t> rgba = MakeRGBA(kWidth, kHeight, false);
    // 8-bit frames take the fixed screen palette: a grey ramp will do.
    CPalette& palette = GetScreenPalette();
    palette.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i) {
        palette.SetEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    }
    for (int depth : {8, 16, 24, 32}) {
        CFrame frame;
        // Decode returns the width on success; its last argument sets the frame's bit depth,
        // checked on the next line.
        ASSERT_EQ(io.Decode(&frame, data, bytes.size(), "a.tga", depth), kWidth) << depth;
        ASSERT_EQ(frame.GetBitDepth(), depth);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* want = &rgba[(size_t(y) * kWidth + x) * 4];
                // Black means all three colour bytes are zero; it is the case that gets alpha 0 at
                // 32 bits and index 0 at 8 bits.
                const bool black = !(want[0] | want[1] | want[2]);
                const uint8_t* got = frame.GetRow(y) + x * frame.GetBytesPerPixel();
                if (depth == 32) {
                    // The source has no alpha, yet the frame's alpha byte is 0 for black pixels
                    // and 255 for all others.
                    ASSERT_EQ(got[3], black ? 0 : 255);
                }
                // 24 and 32 bits store blue, green, red: byte 2 holds the source red and byte 0
                // its blue; green is not checked.
                if (depth >= 24) {
                    ASSERT_EQ(got[2], want[0]);
                    ASSERT_EQ(got[0], want[2]);
                } else if (depth == 16) {
                    // 16 bits are RGB565 stored low byte first, so the two bytes are joined before
                    // the compare.
                    ASSERT_EQ(got[0] | (got[1] << 8), PackRGB565(want[0], want[1], want[2]));
                } else {
                    // Black keeps index 0; other colours take what FindNearest(..., 1, 256) picks
                    // on the grey ramp.
                    ASSERT_EQ(got[0], black ? 0 : palette.FindNearest(want[0], want[1], want[2], 1, 256));
                }
            }
        }
    }
}

TEST_F(FrameImageIOTest, DamagedSourceIsReportedByNameAndLoadsNothing) {
    // A hand-made 18-byte header in the TGA layout: type 10 (run-length true-colour) at byte 2,
    // width 3 at byte 12, height 1 at byte 14, 24 bits per pixel at byte 16.
    std::vector<uint8_t> file(18, 0);
    file[2] = 10;
    file[12] = 3;
    file[14] = 1;
    file[16] = 24;
    // The bytes after the header are what the decoder rejects; its report names row 0.
    file.insert(file.end(), {0x83, 1, 2, 3});
    Put("Art/Bad.TGA", std::string(file.begin(), file.end()));
    std::unique_ptr<CFrameImageIO> io(FindSourceImage("Art", "Bad", 0));
    ASSERT_TRUE(io);
    CFrameFilter chain;
    CFrame frame;
    // The report goes to stderr, so gtest captures it to check the text.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(io->ReadInto(&frame, &chain, 0));
    const std::string report = testing::internal::GetCapturedStderr();
    // The message quotes the path as found, Art/Bad.TGA, and the row where decoding stopped.
    EXPECT_NE(report.find("The TGA you loaded 'Art/Bad.TGA' is corrupt (line 0)."), std::string::npos) << report;
    // A failed read leaves the frame without pixels rather than half filled.
    EXPECT_EQ(frame.GetPixels(), nullptr);
}

TEST_F(FrameImageIOTest, SixteenBitFramesAreWrittenAsTwentyFourBits) {
    CFrame frame;
    frame.AllocateAndBuildRows(3, 2, 16);
    // Pure red, green, blue, white, black and a grey; the grey's 5-bit 16 and 6-bit 32 match 132
    // and 130 below with their top bits copied low (16 << 3 | 16 >> 2 = 132).
    const uint16_t values[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    for (int i = 0; i < 6; ++i) {
        // Each value goes in low byte first, the order the 16-bit decode check reads.
        frame.GetPixels()[i * 2] = values[i] & 0xFF;
        frame.GetPixels()[i * 2 + 1] = values[i] >> 8;
    }
    CTGAFileIO io;
    ASSERT_TRUE(io.Write(&frame, "out.tga", 0));
    // convert reads the written TGA, -auto-orient puts rows top to bottom, and rgb: dumps 3 bytes
    // per pixel: 18 bytes for 6 pixels.
    RunTool("convert " + ShellQuote(Disk("out.tga")) + " -auto-orient -depth 8 rgb:" + ShellQuote(Disk("out.rgb")));
    const std::string rgb = Get("out.rgb");
    ASSERT_EQ(rgb.size(), 18u);
    const uint8_t want[18] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 132, 130, 132};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(static_cast<uint8_t>(rgb[i]), want[i]) << i;
    }
}

TEST_F(FrameImageIOTest, JPEGThroughFramesKeepsChannelsInPlace) {
    for (int depth : {24, 32}) {
        CFrame frame;
        frame.AllocateAndBuildRows(16, 16, depth);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = frame.GetRow(y) + x * frame.GetBytesPerPixel();
                // Red is the 10 in byte 2, so a writer that swapped the order would read back 10
                // and 200 the other way round.
                p[0] = 200; // blue
                p[1] = 40;
                p[2] = 10;
            }
        }
        // Quality 90; JPEG is lossy, hence the tolerance of 4 below.
        ASSERT_TRUE(WriteJPEGFile(&frame, "shot.jpg", 90, 0));
        CFrame back;
        ASSERT_TRUE(ReadJPEGFile(&back, "shot.jpg", 0));
        // The frame read back is 24-bit even when the one written was 32-bit.
        ASSERT_EQ(back.GetBitDepth(), 24);
        ASSERT_EQ(back.GetWidth(), 16);
        // Pixel (8, 8), inside the uniform block, at 3 bytes per pixel.
        const uint8_t* p = back.GetRow(8) + 8 * 3;
        EXPECT_NEAR(p[0], 200, 4) << depth;
        EXPECT_NEAR(p[1], 40, 4) << depth;
        EXPECT_NEAR(p[2], 10, 4) << depth;
        // djpeg decodes the same file, its output thrown away.
        RunTool("djpeg " + ShellQuote(Disk("shot.jpg")) + " > /dev/null");
    }
    CFrame empty;
    // A default CFrame has no pixels; the write fails and leaves no empty.jpg behind.
    EXPECT_FALSE(WriteJPEGFile(&empty, "empty.jpg", 90, 0));
    EXPECT_FALSE(FileExists("empty.jpg"));
}

} // namespace

namespace {

TEST_F(FrameImageIOTest, AbsolutePathsAreReadWithoutARewriteOfRunLengthSources) {
    MakeSource("Art/Ship.TGA", true, true);
    const auto stamp = std::filesystem::last_write_time(Disk("Art/Ship.TGA"));
    // With FILE_ABSOLUTE the folder is a full filesystem path from Disk, and the same flag goes to
    // ReadInto.
    std::unique_ptr<CFrameImageIO> io(FindSourceImage(Disk("Art").c_str(), "Ship", FILE_ABSOLUTE));
    ASSERT_TRUE(io);
    CFrameFilter chain;
    CFrame frame;
    ASSERT_TRUE(io->ReadInto(&frame, &chain, FILE_ABSOLUTE));
    // The source was already run-length, so its modification time is unchanged by the read.
    EXPECT_EQ(std::filesystem::last_write_time(Disk("Art/Ship.TGA")), stamp);
}

} // namespace
