// A JPEG cut in two at a restart marker: files made by cjpeg with restart markers (colour subsampled every way,
// grey, odd sizes, intervals of one to three rows, fill bytes before markers) and by our own encoder decode in
// two parts to exactly the pixels of one decode, also with the parts on two threads at once; the top part stops
// at the cut or goes on; files that cannot be cut are refused and damaged data fails without a message.
#include "engine/files/File.h"
#include "engine/frames/JPEGCodec.h"
#include "tests/engine/frames/ImageToolHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using image_test::MakeRGBA;
using image_test::RunTool;
using image_test::ShellQuote;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A JPEG from cjpeg with the given options, of a width x height picture with some noise (so that the entropy-coded
// data holds stuffed bytes).
std::vector<uint8_t> MakeWithCjpeg(CTestFolder& folder, int width, int height, const std::string& options) {
    std::vector<uint8_t> rgba = MakeRGBA(width, height, false);
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    unsigned noise = 12345;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        noise = noise * 1103515245u + 12345u;
        rgba[i + 1] = static_cast<uint8_t>(rgba[i + 1] ^ ((noise >> 16) & 0x3F));
        ppm.append(reinterpret_cast<const char*>(&rgba[i]), 3);
    }
    folder.WriteFile("in.ppm", ppm);
    RunTool("cjpeg -quality 85 " + options + " " + ShellQuote(folder.Path("in.ppm")) + " > " +
            ShellQuote(folder.Path("out.jpg")));
    return Bytes(folder.ReadFile("out.jpg"));
}

// Decodes the file whole and in two parts at cuts near the top, the middle and the bottom; the pixels must agree
// byte for byte.
void ExpectPartsDecodeLikeTheWhole(const std::vector<uint8_t>& jpeg, const std::string& label) {
    CImagePixels whole;
    CJString error;
    ASSERT_TRUE(DecodeJPEG(jpeg.data(), jpeg.size(), whole, &error)) << label << ": " << error.GetText();
    for (const double share : {0.0, 0.37, 0.5, 0.6, 1.0}) {
        CJPEGHalves halves;
        ASSERT_TRUE(halves.Plan(jpeg.data(), jpeg.size(), share)) << label;
        ASSERT_EQ(halves.GetWidth(), whole.GetWidth()) << label;
        ASSERT_EQ(halves.GetHeight(), whole.GetHeight()) << label;
        ASSERT_GT(halves.GetCutRow(), 0) << label;
        ASSERT_LT(halves.GetCutRow(), whole.GetHeight()) << label;
        CImagePixels parts;
        ASSERT_TRUE(parts.Allocate(whole.GetWidth(), whole.GetHeight()));
        ASSERT_TRUE(halves.DecodeTop(parts)) << label << " share " << share;
        ASSERT_TRUE(halves.DecodeBottom(parts)) << label << " share " << share;
        for (int y = 0; y < whole.GetHeight(); ++y) {
            ASSERT_EQ(memcmp(parts.GetRow(y), whole.GetRow(y), static_cast<size_t>(whole.GetWidth()) * 4), 0)
                << label << " share " << share << " (cut at " << halves.GetCutRow() << ") row " << y;
        }
    }
}

struct SCutCase {
    int m_Width;
    int m_Height;
    const char* m_Options;
};

TEST(JPEGHalvesTest, CjpegFilesWithRestartMarkersDecodeInPartsLikeTheWhole) {
    CTestFolder folder;
    const SCutCase cases[] = {
        {64, 64, "-restart 1 -sample 2x2"},   // 4:2:0, four rows of MCUs
        {131, 203, "-restart 1 -sample 2x2"}, // odd sizes, height no multiple of 16
        {97, 61, "-restart 1 -sample 2x1"},   // 4:2:2
        {75, 90, "-restart 1 -sample 1x2"},   // 4:4:0
        {50, 45, "-restart 1 -sample 1x1"},   // 4:4:4
        {37, 41, "-restart 1 -grayscale"},    // grey: rows of eight
        {1, 100, "-restart 1 -sample 2x2"},   // one column
        {200, 150, "-restart 2 -sample 2x2"}, // two rows of MCUs per interval
        {40, 210, "-restart 3 -sample 2x2"},  // three rows per interval, the last one short
    };
    for (const SCutCase& c : cases) {
        const std::string label = std::to_string(c.m_Width) + "x" + std::to_string(c.m_Height) + " " + c.m_Options;
        ExpectPartsDecodeLikeTheWhole(MakeWithCjpeg(folder, c.m_Width, c.m_Height, c.m_Options), label);
    }
}

TEST(JPEGHalvesTest, OwnEncoderWithRestartRowsDecodesInPartsLikeTheWhole) {
    for (const int size : {48, 255, 512}) {
        const std::vector<uint8_t> rgba = MakeRGBA(size, size + 7, true);
        CFile file;
        CMemFileBuf* memory = new CMemFileBuf;
        file.AttachBuf(memory, FILE_READ | FILE_WRITE);
        ASSERT_TRUE(EncodeJPEG(file, rgba.data(), size, size + 7, static_cast<size_t>(size) * 4, 4, 65, nullptr, true));
        const std::vector<uint8_t> jpeg(memory->GetData(), memory->GetData() + memory->GetLength());
        ExpectPartsDecodeLikeTheWhole(jpeg, "own " + std::to_string(size));
    }
}

// The two parts on two threads at once, as the packed image reader runs them.
TEST(JPEGHalvesTest, PartsDecodeAtOnceOnTwoThreads) {
    CTestFolder folder;
    const std::vector<uint8_t> jpeg = MakeWithCjpeg(folder, 320, 240, "-restart 1 -sample 2x2");
    CImagePixels whole;
    ASSERT_TRUE(DecodeJPEG(jpeg.data(), jpeg.size(), whole));
    CJPEGHalves halves;
    ASSERT_TRUE(halves.Plan(jpeg.data(), jpeg.size(), 0.5));
    for (int round = 0; round < 4; ++round) {
        CImagePixels parts;
        ASSERT_TRUE(parts.Allocate(whole.GetWidth(), whole.GetHeight(), false));
        bool bottom = false;
        std::thread other([&] { bottom = halves.DecodeBottom(parts); });
        const bool top = halves.DecodeTop(parts);
        other.join();
        ASSERT_TRUE(top && bottom);
        ASSERT_EQ(memcmp(parts.GetPixels(), whole.GetPixels(), whole.GetByteSize()), 0) << round;
    }
}

// Fill bytes (0xFF runs) may stand before any marker, and the entropy-coded data holds stuffed 0xFF 0x00 pairs:
// neither is taken for a restart marker.
TEST(JPEGHalvesTest, FillBytesAndStuffedBytesAreReadAsLibjpegReadsThem) {
    CTestFolder folder;
    const std::vector<uint8_t> plain = MakeWithCjpeg(folder, 120, 100, "-restart 1 -sample 2x2");
    size_t stuffed = 0;
    std::vector<uint8_t> filled;
    for (size_t i = 0; i < plain.size(); ++i) {
        const bool marker = plain[i] == 0xFF && i + 1 < plain.size() && plain[i + 1] != 0x00 && plain[i + 1] != 0xD8;
        stuffed += plain[i] == 0xFF && i + 1 < plain.size() && plain[i + 1] == 0x00;
        if (marker && (plain[i + 1] & 0xF8) == 0xD0) {
            filled.insert(filled.end(), {0xFF, 0xFF, 0xFF}); // before each restart marker
        } else if (marker && plain[i + 1] == 0xDB) {
            filled.push_back(0xFF); // before the quantisation tables
        }
        filled.push_back(plain[i]);
    }
    ASSERT_GT(stuffed, 0u);
    ASSERT_GT(filled.size(), plain.size() + 3 * 5);
    ExpectPartsDecodeLikeTheWhole(filled, "fill bytes");
}

bool GoOn(void*) {
    return true;
}

bool StopHere(void* context) {
    ++*static_cast<int*>(context);
    return false;
}

// At the cut the top part either stops, leaving the rows below alone, or goes on to the end as one plain decode.
TEST(JPEGHalvesTest, TopPartStopsAtTheCutOrGoesOnToTheEnd) {
    CTestFolder folder;
    const std::vector<uint8_t> jpeg = MakeWithCjpeg(folder, 150, 120, "-restart 1 -sample 2x2");
    CImagePixels whole;
    ASSERT_TRUE(DecodeJPEG(jpeg.data(), jpeg.size(), whole));
    CJPEGHalves halves;
    ASSERT_TRUE(halves.Plan(jpeg.data(), jpeg.size(), 0.5));
    const size_t cutBytes = static_cast<size_t>(halves.GetCutRow()) * whole.GetWidth() * 4;

    CImagePixels stopped;
    ASSERT_TRUE(stopped.Allocate(whole.GetWidth(), whole.GetHeight()));
    memset(stopped.GetPixels(), 0x5A, stopped.GetByteSize());
    int asked = 0;
    ASSERT_TRUE(halves.DecodeTop(stopped, nullptr, &asked, StopHere));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(memcmp(stopped.GetPixels(), whole.GetPixels(), cutBytes), 0);
    const std::vector<uint8_t> untouched(stopped.GetByteSize() - cutBytes, 0x5A);
    EXPECT_EQ(memcmp(stopped.GetPixels() + cutBytes, untouched.data(), untouched.size()), 0);

    CImagePixels onToTheEnd;
    ASSERT_TRUE(onToTheEnd.Allocate(whole.GetWidth(), whole.GetHeight(), false));
    ASSERT_TRUE(halves.DecodeTop(onToTheEnd, nullptr, nullptr, GoOn));
    EXPECT_EQ(memcmp(onToTheEnd.GetPixels(), whole.GetPixels(), whole.GetByteSize()), 0);
}

TEST(JPEGHalvesTest, FilesThatCannotBeCutAreRefused) {
    CTestFolder folder;
    struct SRefused {
        int m_Width;
        int m_Height;
        const char* m_Options;
        const char* m_Why;
    };
    const SRefused refused[] = {
        {64, 64, "-sample 2x2", "no restart markers"},
        {64, 64, "-restart 1 -progressive", "progressive"},
        {64, 64, "-restart 1 -arithmetic", "arithmetic coding"},
        {64, 64, "-restart 3B -sample 2x2", "interval of part of a row"},
        {300, 16, "-restart 1 -sample 2x2", "one row of MCUs"},
        {64, 48, "-restart 1 -sample 2x2", "three rows of MCUs"},
        {64, 64, "-restart 1 -sample 2x2,1x1,2x1", "odd sampling"},
    };
    for (const SRefused& r : refused) {
        const std::vector<uint8_t> jpeg = MakeWithCjpeg(folder, r.m_Width, r.m_Height, r.m_Options);
        CJPEGHalves halves;
        EXPECT_FALSE(halves.Plan(jpeg.data(), jpeg.size(), 0.5)) << r.m_Why;
    }

    // Damage to the markers: cut short, a restart marker out of order, a second scan's marker, nothing at all.
    const std::vector<uint8_t> good = MakeWithCjpeg(folder, 64, 64, "-restart 1 -sample 2x2");
    CJPEGHalves halves;
    ASSERT_TRUE(halves.Plan(good.data(), good.size(), 0.5));
    for (size_t cut : {good.size() - 2, good.size() / 2, size_t{20}, size_t{2}}) {
        EXPECT_FALSE(halves.Plan(good.data(), cut, 0.5)) << cut;
    }
    std::vector<uint8_t> reordered = good;
    size_t markers = 0;
    for (size_t i = 0; i + 1 < reordered.size(); ++i) {
        if (reordered[i] == 0xFF && reordered[i + 1] == 0xD1) {
            reordered[i + 1] = 0xD2;
            ++markers;
            break;
        }
    }
    ASSERT_EQ(markers, 1u);
    EXPECT_FALSE(halves.Plan(reordered.data(), reordered.size(), 0.5));
    std::vector<uint8_t> extraScan = good;
    extraScan.insert(extraScan.end() - 2, {0xFF, 0xC4, 0x00, 0x02});
    EXPECT_FALSE(halves.Plan(extraScan.data(), extraScan.size(), 0.5));
    EXPECT_FALSE(halves.Plan(nullptr, 0, 0.5));
    // A refused plan leaves nothing to decode.
    CImagePixels picture;
    ASSERT_TRUE(picture.Allocate(64, 64));
    EXPECT_FALSE(halves.DecodeTop(picture));
    EXPECT_FALSE(halves.DecodeBottom(picture));
}

// Damaged entropy-coded data between intact markers: each part fails or decodes, never crashes, and a warning
// of libjpeg counts as a failure (no message is shown from a part).
TEST(JPEGHalvesTest, DamagedDataFailsInThePartsWithoutAMessage) {
    CTestFolder folder;
    const std::vector<uint8_t> good = MakeWithCjpeg(folder, 160, 160, "-restart 1 -sample 2x2");
    std::vector<uint8_t> damaged = good;
    // Ones over a stretch in the middle: codes that do not exist in the tables.
    for (size_t i = good.size() / 2; i < good.size() / 2 + 40; ++i) {
        if (damaged[i] != 0xFF && damaged[i - 1] != 0xFF) {
            damaged[i] = 0xFE;
        }
    }
    CJPEGHalves halves;
    ASSERT_TRUE(halves.Plan(damaged.data(), damaged.size(), 0.5));
    CImagePixels picture;
    ASSERT_TRUE(picture.Allocate(160, 160));
    ::testing::internal::CaptureStderr();
    const bool top = halves.DecodeTop(picture);
    const bool bottom = halves.DecodeBottom(picture);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(top && bottom);
}

} // namespace
