// The TGA and JPEG codecs against files made by ImageMagick's convert and libjpeg's cjpeg and djpeg: every
// orientation and compression of 24- and 32-bit TGAs, corrupt and cut-short files, the writer's run-length
// packets, and JPEG decoding within one step of djpeg.
#include "engine/frames/JPEGCodec.h"
#include "engine/frames/TGACodec.h"

#include "engine/files/File.h"
#include "tests/engine/frames/ImageToolHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace image_test;

namespace {

// Copies each character of the string into a byte vector. This is used to hand file contents to
// the decoders.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One TGA form: bit depth, run-length or plain, origin at the top or the bottom, and
// right-to-left. rightToLeft defaults to false, so cases that list only three fields are
// left-to-right.
struct TGACase {
    int bits;
    bool runLength;
    bool topDown;
    bool rightToLeft = false;
};

class TGAFromImageMagick : public ::testing::TestWithParam<TGACase> {};

// ImageMagick keeps a TGA's rows in stored order and records the origin as the image's orientation, so its
// "-auto-orient" reading is the upright picture the file describes.
TEST_P(TGAFromImageMagick, LoadsUprightWithTheRightAlpha) {
    const TGACase c = GetParam();
    CTestFolder folder;
    const int width = 23;
    const int height = 9;
    const std::vector<uint8_t> rgba = MakeRGBA(width, height, c.bits == 32);
    folder.WriteFile("in.rgba", std::string(rgba.begin(), rgba.end()));
    // The -size geometry must match width and height, or the raw pixels are read with the wrong
    // layout.
    std::string command = "convert -size 23x9 -depth 8 rgba:" + ShellQuote(folder.Path("in.rgba"));
    command += c.bits == 32 ? " -alpha on -type TrueColorAlpha" : " -alpha off -type TrueColor";
    command += std::string(" -orient ") + (c.topDown ? "Top" : "Bottom") + (c.rightToLeft ? "Right" : "Left");
    command += c.runLength ? " -compress RLE" : " -compress None";
    command += " " + ShellQuote(folder.Path("out.tga"));
    RunTool(command);
    // ImageMagick reads the TGA back, turned upright, into raw RGBA. This gives the reference
    // picture for the decoder.
    RunTool("convert " + ShellQuote(folder.Path("out.tga")) +
            " -auto-orient -depth 8 rgba:" + ShellQuote(folder.Path("upright.rgba")));
    const std::string upright = folder.ReadFile("upright.rgba");
    ASSERT_EQ(upright.size(), rgba.size());
    const std::vector<uint8_t> file = Bytes(folder.ReadFile("out.tga"));
    CTGAHeader header;
    // These header checks confirm that ImageMagick wrote the requested form before the decoder is
    // judged on it.
    ASSERT_TRUE(ReadTGAHeader(file.data(), file.size(), header));
    ASSERT_EQ(header.m_BitsPerPixel, c.bits);
    ASSERT_EQ(header.IsRunLength(), c.runLength);
    ASSERT_EQ(header.IsTopDown(), c.topDown);
    ASSERT_EQ(header.IsRightToLeft(), c.rightToLeft);

    CImagePixels picture;
    ASSERT_EQ(DecodeTGA(file.data(), file.size(), picture), ETGAResult::kOk);
    ASSERT_EQ(picture.GetWidth(), width);
    ASSERT_EQ(picture.GetHeight(), height);
    EXPECT_EQ(picture.m_SourceBits, c.bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* want = reinterpret_cast<const uint8_t*>(upright.data()) + (size_t(y) * width + x) * 4;
            const uint8_t* got = picture.GetRow(y) + x * 4;
            // The decoder stores pixels as blue, green, red, alpha, so got[0] is compared with the
            // red-green-blue reference's third byte.
            ASSERT_EQ(got[0], want[2]) << x << "," << y;
            ASSERT_EQ(got[1], want[1]) << x << "," << y;
            ASSERT_EQ(got[2], want[0]) << x << "," << y;
            // For 24-bit files the decoder sets alpha to 0 on pure black and 255 elsewhere. For
            // example, at x = 10, y = 0 in a width of 23, x is past 23 / 3 = 7 and (10 + 0) % 5 ==
            // 0. That pixel is black, so the expected alpha is 0.
            const bool black = want[0] == 0 && want[1] == 0 && want[2] == 0;
            const uint8_t alpha = c.bits == 32 ? want[3] : (black ? 0 : 255);
            ASSERT_EQ(got[3], alpha) << x << "," << y;
        }
    }
    if (c.topDown && !c.rightToLeft) {
        // A top-down file needs no turning: the picture is the pixels it was made from.
        EXPECT_EQ(upright, std::string(rgba.begin(), rgba.end()).substr(0, upright.size()));
    }
}

// The first eight cases cover every mix of 24/32 bits, plain/run-length and bottom/top origin. The
// last four add right-to-left files.
INSTANTIATE_TEST_SUITE_P(AllForms, TGAFromImageMagick,
                         ::testing::Values(TGACase{24, false, false}, TGACase{24, false, true},
                                           TGACase{24, true, false}, TGACase{24, true, true}, TGACase{32, false, false},
                                           TGACase{32, false, true}, TGACase{32, true, false}, TGACase{32, true, true},
                                           TGACase{24, false, true, true}, TGACase{24, true, false, true},
                                           TGACase{32, false, false, true}, TGACase{32, true, true, true}));

// Builds an 18-byte TGA header with all other bytes zero. Byte 2 is the image type, bytes 12–15
// hold width and height low byte first, byte 16 is bits per pixel and byte 17 is the descriptor.
// For example, a width of 300 gives h[12] = 0x2C and h[13] = 0x01.
std::vector<uint8_t> Header(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor) {
    std::vector<uint8_t> h(18, 0);
    h[2] = type;
    h[12] = width & 0xFF;
    h[13] = width >> 8;
    h[14] = height & 0xFF;
    h[15] = height >> 8;
    h[16] = bits;
    h[17] = descriptor;
    return h;
}

TEST(TGACodec, RefusesHeadersTheGameDoesNotRead) {
    // Each case breaks one thing. The cases are a run-length colour-mapped type (9), a
    // colour-mapped type (1) with a map, 16 bits, zero width, zero height, a colour map on a
    // 32-bit run-length file, and an 8-bit grey type (3).
    struct Case {
        uint8_t type, bits;
        uint16_t width, height;
        uint8_t colorMap;
    } cases[] = {{9, 24, 2, 2, 0}, {1, 8, 2, 2, 1},   {2, 16, 2, 2, 0}, {2, 24, 0, 2, 0},
                 {2, 24, 2, 0, 0}, {10, 32, 2, 2, 1}, {3, 8, 2, 2, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = Header(c.type, c.width, c.height, c.bits, 0);
        // Byte 1 is the colour-map type. The 64 padding bytes make sure the refusal comes from the
        // header and not from missing data.
        file[1] = c.colorMap;
        file.resize(file.size() + 64, 0x11);
        CImagePixels picture;
        EXPECT_EQ(DecodeTGA(file.data(), file.size(), picture), ETGAResult::kNotAccepted) << int(c.type);
        EXPECT_TRUE(picture.IsEmpty());
    }
}

TEST(TGACodec, PacketPastTheRowEndIsCorruptNamingTheRow) {
    // Two rows of 3 pixels, bottom up; the second file row (frame row 0) holds a run of 4.
    std::vector<uint8_t> file = Header(10, 3, 2, 24, 0);
    // A packet byte with the high bit set is a run of (low 7 bits + 1) pixels. 0x82 repeats 3
    // pixels and fills the first row; 0x83 asks for 4, one more than the row holds.
    const uint8_t rows[] = {0x82, 1, 2, 3, 0x83, 4, 5, 6};
    file.insert(file.end(), rows, rows + sizeof rows);
    CImagePixels picture;
    // Starts at -1 so the check below shows that the decoder wrote the row number.
    int row = -1;
    EXPECT_EQ(DecodeTGA(file.data(), file.size(), picture, &row), ETGAResult::kCorruptRow);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(picture.IsEmpty());
    // The message carries both the file name given and the row the decoder reported.
    EXPECT_STREQ(DescribeTGAResult(ETGAResult::kCorruptRow, "Art/x.tga", row).GetText(),
                 "The TGA you loaded 'Art/x.tga' is corrupt (line 0).");
}

TEST(TGACodec, FilesCutShortFailWithoutReadingPastTheData) {
    // A 4x4 32-bit file needs 64 pixel bytes and gets 63.
    std::vector<uint8_t> plain = Header(2, 4, 4, 32, 0x20);
    plain.resize(plain.size() + 4 * 4 * 4 - 1, 7);
    // Three runs of 4 fill three rows. The final literal header 0x03 asks for 4 pixels (12 bytes)
    // but only 2 bytes follow.
    std::vector<uint8_t> packed = Header(10, 4, 4, 24, 0x20);
    for (int i = 0; i < 3; ++i) {
        packed.insert(packed.end(), {0x83, 1, 2, 3});
    }
    packed.insert(packed.end(), {0x03, 1, 2}); // a literal whose pixels are missing
    std::vector<uint8_t> idPastEnd = Header(2, 1, 1, 24, 0);
    // Byte 0 is the length of the image ID field. Here 200 ID bytes are claimed, far beyond the
    // 18-byte file.
    idPastEnd[0] = 200;
    for (const std::vector<uint8_t>* file : {&plain, &packed, &idPastEnd}) {
        // A copy of exactly the file's size, so that the sanitizer sees any read past it.
        std::vector<uint8_t> exact(*file);
        CImagePixels picture;
        EXPECT_EQ(DecodeTGA(exact.data(), exact.size(), picture), ETGAResult::kTruncated);
        EXPECT_TRUE(picture.IsEmpty());
    }
}

TEST(TGACodec, HugeHeaderIsRefusedBeforeReserving) {
    // 65535 × 65535 × 4 bytes is about 17 GB. With only 100 data bytes, the decoder must refuse on
    // size instead of reserving that memory.
    std::vector<uint8_t> file = Header(10, 65535, 65535, 32, 0);
    file.resize(file.size() + 100, 0xFF);
    CImagePixels picture;
    EXPECT_EQ(DecodeTGA(file.data(), file.size(), picture), ETGAResult::kTooLarge);
}

// The encoder writes run packets (0x80 | count - 1) and literal packets (count - 1) for one row.
// In every case below, the row's last pixel ends up in a packet of its own.
TEST(TGACodec, RowEncoderPackets) {
    struct Case {
        int bytesPerPixel;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> encoded;
    } cases[] = {
        // Ten different 8-bit values: a literal of 9, then one of 1.
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9}},
        // Three equal 8-bit values make a run; two do not.
        {1, {5, 5, 5, 7}, {0x82, 5, 0, 7}},
        {1, {5, 5, 7}, {1, 5, 5, 0, 7}},
        // 24 bits: two equal pixels already make a run; literals stop before a pair.
        {3, {1, 1, 1, 1, 1, 1, 2, 2, 2}, {0x81, 1, 1, 1, 0, 2, 2, 2}},
        {3, {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 2, 2, 2, 0x81, 3, 3, 3}},
        {4, {9, 9, 9, 9}, {0, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        // The pixel count is bytes divided by bytes per pixel. For example, 9 bytes at 3 per pixel
        // is 3 pixels.
        EncodeTGARow(out, c.pixels.data(), static_cast<int>(c.pixels.size()) / c.bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(out, c.encoded) << c.bytesPerPixel << " bytes, " << c.pixels.size();
    }
}

TEST(TGACodec, LongRunsAreSplitAt128) {
    std::vector<uint8_t> row(300 * 3, 4);
    std::vector<uint8_t> out;
    EncodeTGARow(out, row.data(), 300, 3);
    // 300 equal pixels split as 128 + 128 + 44. 0xFF is 0x80 | 127 (128 pixels) and 0xAB is 0x80 |
    // 43 (44 pixels).
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 4, 4, 4, 0xFF, 4, 4, 4, 0xAB, 4, 4, 4}));
}

TEST(TGACodec, WrittenFilesReadBackAndOpenInImageMagick) {
    CTestFolder folder;
    const int width = 31;
    const int height = 7;
    const std::vector<uint8_t> rgba = MakeRGBA(width, height, true);
    for (int bits : {24, 32}) {
        const int bpp = bits / 8;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * bpp);
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
            // The encoder takes blue, green, red (and alpha for 32 bits), so the first and third
            // channels of the reference are swapped.
            pixels[i * bpp] = rgba[i * 4 + 2];
            pixels[i * bpp + 1] = rgba[i * 4 + 1];
            pixels[i * bpp + 2] = rgba[i * 4];
            if (bpp == 4) {
                pixels[i * bpp + 3] = rgba[i * 4 + 3];
            }
        }
        std::vector<uint8_t> file;
        // The stride is width × bytes per pixel, so rows are packed with no padding.
        ASSERT_TRUE(EncodeTGA(file, pixels.data(), width, height, static_cast<size_t>(width) * bpp, bits, nullptr));
        // Type 10 is run-length true colour. Descriptor byte 17 gives 8 alpha bits for 32-bit
        // files and none for 24-bit files.
        EXPECT_EQ(file[2], 10);
        EXPECT_EQ(file[17], bits == 32 ? 8 : 0);
        folder.WriteFile("ours.tga", std::string(file.begin(), file.end()));
        RunTool("convert " + ShellQuote(folder.Path("ours.tga")) +
                " -auto-orient -depth 8 rgba:" + ShellQuote(folder.Path("back")));
        const std::string back = folder.ReadFile("back");
        ASSERT_EQ(back.size(), rgba.size());
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                ASSERT_EQ(static_cast<uint8_t>(back[i * 4 + ch]), rgba[i * 4 + ch]) << bits << " pixel " << i;
            }
            // Alpha is compared only for 32 bits, because a 24-bit file holds none.
            if (bits == 32) {
                ASSERT_EQ(static_cast<uint8_t>(back[i * 4 + 3]), rgba[i * 4 + 3]) << "alpha of pixel " << i;
            }
        }
    }
}

TEST(TGACodec, EightBitFileCarriesAGreyRampWithoutAPalette) {
    const uint8_t pixels[] = {1, 2, 3, 4};
    std::vector<uint8_t> file;
    // A 2x2 picture of 8-bit values with a stride of 2 bytes.
    ASSERT_TRUE(EncodeTGA(file, pixels, 2, 2, 2, 8, nullptr));
    // Byte 1 = 1 marks a colour map and type 9 is run-length colour-mapped. Bytes 5–6 give 256
    // entries, low byte first, and byte 7 gives 24 bits per entry.
    EXPECT_EQ(file[1], 1);
    EXPECT_EQ(file[2], 9);
    EXPECT_EQ(file[5] | (file[6] << 8), 256);
    EXPECT_EQ(file[7], 24);
    for (int i = 0; i < 256; ++i) {
        // Entry i carries i in its first and third bytes, so each value maps to a grey of the same
        // level.
        ASSERT_EQ(file[18 + i * 3], i);
        ASSERT_EQ(file[18 + i * 3 + 2], i);
    }
    // Rows bottom up, (3, 4) first; a literal never reaches the row's last pixel.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 18 + 768, file.end()),
              (std::vector<uint8_t>{0, 3, 0, 4, 0, 1, 0, 2}));
}

// ---------------------------------------------------------------------------------------------------------------
// JPEG

class JPEGCodecTest : public ::testing::Test {
protected:
    // Writes the reference as a binary PPM by taking the first 3 of every 4 RGBA bytes, dropping
    // alpha.
    void SetUp() override {
        const std::vector<uint8_t> rgba = MakeRGBA(kWidth, kHeight, false);
        std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        for (size_t i = 0; i < rgba.size(); i += 4) {
            ppm.append(reinterpret_cast<const char*>(&rgba[i]), 3);
        }
        m_Folder.WriteFile("in.ppm", ppm);
    }
    // Decodes the file ourselves and with djpeg; every channel of every pixel within tolerance.
    void ExpectMatchesDjpeg(const std::string& name, int tolerance) {
        const std::vector<uint8_t> file = Bytes(m_Folder.ReadFile(name));
        CImagePixels picture;
        CJString error;
        ASSERT_TRUE(DecodeJPEG(file.data(), file.size(), picture, &error)) << error.GetText();
        // djpeg writes a PGM for grey files. ReadPNM repeats the grey sample into all three
        // channels, so one comparison serves colour and grey.
        RunTool("djpeg -pnm " + ShellQuote(m_Folder.Path(name)) + " > " + ShellQuote(m_Folder.Path("ref.pnm")));
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(ReadPNM(m_Folder.ReadFile("ref.pnm"), width, height, rgb));
        ASSERT_EQ(picture.GetWidth(), width);
        ASSERT_EQ(picture.GetHeight(), height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* got = picture.GetRow(y) + x * 4;
                const uint8_t* want = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                // The decoder's channel order is blue, green, red, alpha, hence got[2] against
                // red.
                ASSERT_LE(std::abs(got[2] - want[0]), tolerance) << name << " red " << x << "," << y;
                ASSERT_LE(std::abs(got[1] - want[1]), tolerance) << name << " green " << x << "," << y;
                ASSERT_LE(std::abs(got[0] - want[2]), tolerance) << name << " blue " << x << "," << y;
                // JPEG carries no alpha, so every decoded pixel is opaque.
                ASSERT_EQ(got[3], 255);
            }
        }
    }

    // Neither size is a multiple of 8, so the right and bottom edges fall inside partly filled 8x8
    // blocks.
    static constexpr int kWidth = 37;
    static constexpr int kHeight = 21;
    CTestFolder m_Folder;
};

TEST_F(JPEGCodecTest, BaselineProgressiveAndGreyDecodeLikeDjpeg) {
    const std::string in = ShellQuote(m_Folder.Path("in.ppm"));
    RunTool("cjpeg -quality 90 " + in + " > " + ShellQuote(m_Folder.Path("q90.jpg")));
    RunTool("cjpeg -quality 90 -progressive " + in + " > " + ShellQuote(m_Folder.Path("prog.jpg")));
    RunTool("cjpeg -quality 90 -grayscale " + in + " > " + ShellQuote(m_Folder.Path("grey.jpg")));
    ExpectMatchesDjpeg("q90.jpg", 1);
    ExpectMatchesDjpeg("prog.jpg", 1);
    ExpectMatchesDjpeg("grey.jpg", 1);
}

TEST_F(JPEGCodecTest, OwnJPEGOpensInDjpegWithChannelsInPlace) {
    const std::vector<uint8_t> rgba = MakeRGBA(kWidth, kHeight, false);
    for (int bytesPerPixel : {3, 4}) {
        // The 0x5A fill stays in the unused fourth byte when bytesPerPixel is 4. This shows the
        // encoder reads only the first three bytes as colour.
        std::vector<uint8_t> bgr(static_cast<size_t>(kWidth) * kHeight * bytesPerPixel, 0x5A);
        for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
            bgr[i * bytesPerPixel] = rgba[i * 4 + 2];
            bgr[i * bytesPerPixel + 1] = rgba[i * 4 + 1];
            bgr[i * bytesPerPixel + 2] = rgba[i * 4];
        }
        CFile file;
        ASSERT_TRUE(file.Open(m_Folder.Path("ours.jpg").c_str(), FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE));
        CJString error;
        // The stride is width × bytes per pixel, and the quality is 95.
        ASSERT_TRUE(EncodeJPEG(file, bgr.data(), kWidth, kHeight, static_cast<size_t>(kWidth) * bytesPerPixel,
                               bytesPerPixel, 95, &error))
            << error.GetText();
        ASSERT_TRUE(file.Close());
        RunTool("djpeg -pnm " + ShellQuote(m_Folder.Path("ours.jpg")) + " > " + ShellQuote(m_Folder.Path("ours.pnm")));
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(ReadPNM(m_Folder.ReadFile("ours.pnm"), width, height, rgb));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        // Lossy, but a flat run keeps its colour: red 40 + 7y, green 200, blue 10 in the first columns.
        for (int y = 0; y < kHeight; ++y) {
            // Column 3 lies in MakeRGBA's first third (37 / 3 = 12 columns). Its colour is red 40
            // + 7y, green 200 and blue 10; for example, y = 20 gives red 180. A margin of 12
            // allows for compression loss.
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + 3) * 3];
            EXPECT_NEAR(p[0], 40 + y * 7, 12) << y;
            EXPECT_NEAR(p[1], 200, 12) << y;
            EXPECT_NEAR(p[2], 10, 12) << y;
        }
        // Besides djpeg opening the file, our decoder must read our own file within one step of
        // djpeg.
        ExpectMatchesDjpeg("ours.jpg", 1);
    }
}

TEST_F(JPEGCodecTest, BrokenDataFailsWithLibjpegsMessage) {
    // The data starts with JPEG start-of-image and APP0 marker bytes, but the rest is text, so
    // libjpeg fails partway through the header.
    const std::string junk = "\xFF\xD8\xFF\xE0 not really a jpeg";
    CImagePixels picture;
    CJString error;
    EXPECT_FALSE(DecodeJPEG(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), picture, &error));
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_FALSE(error.IsEmpty());
    // Null data of size zero fails as well.
    EXPECT_FALSE(DecodeJPEG(nullptr, 0, picture, &error));
}

} // namespace
