// The packed image: alpha quantisation and delta coding, the choice between the loss-less and the JPEG body,
// round trips of both forms, a JPEG body made by cjpeg against djpeg, damaged data that must read as a failure, and
// the JPEG body decoded on two threads with the same pixels as on one.
#include "engine/frames/PackedImage.h"

#include "engine/files/File.h"
#include "engine/frames/JPEGCodec.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/WorkerThread.h"
#include "tests/engine/frames/ImageToolHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 32-bit picture (blue, green, red, alpha) from the test pattern.
std::vector<uint8_t> MakeBGRA(int width, int height) {
    std::vector<uint8_t> rgba = image_test::MakeRGBA(width, height, true);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
    }
    return rgba;
}

CMemFileBuf* AttachMemory(CFile& file) {
    CMemFileBuf* memory = new CMemFileBuf;
    file.AttachBuf(memory, FILE_READ | FILE_WRITE);
    return memory;
}

TEST(PackedImage, AlphaQuantisationKeepsTheFirstByteAndSteps) {
    std::vector<uint8_t> alpha = {3, 0, 1, 7, 8, 15, 16, 250, 251, 255, 100};
    QuantizePackedAlpha(alpha.data(), alpha.size());
    EXPECT_EQ(alpha, (std::vector<uint8_t>{3, 0, 8, 8, 8, 8, 16, 248, 255, 255, 96}));
}

TEST(PackedImage, DeltaCodingWrapsAndUndoes) {
    std::vector<uint8_t> plane = {10, 5, 250, 4, 4};
    DeltaEncodePlane(plane.data(), plane.size());
    EXPECT_EQ(plane, (std::vector<uint8_t>{10, 251, 245, 10, 0}));
    DeltaDecodePlane(plane.data(), plane.size());
    EXPECT_EQ(plane, (std::vector<uint8_t>{10, 5, 250, 4, 4}));
}

TEST(PackedImage, JPEGMustBeClearlySmaller) {
    EXPECT_FALSE(PreferJPEGBody(1262, 1000)); // (1000 + 200) * 100 / 95 = 1263.2
    EXPECT_TRUE(PreferJPEGBody(1264, 1000));
}

TEST(PackedImage, LosslessRoundTripQuantisesOnlyAlpha) {
    const int width = 40, height = 13;
    const std::vector<uint8_t> pixels = MakeBGRA(width, height);
    CFile file;
    CMemFileBuf* memory = AttachMemory(file);
    ASSERT_TRUE(WritePackedImage(file, pixels.data(), width, height, width * 4, 65, false));
    EXPECT_EQ(memory->GetData()[0], kPackedImageLossless);
    ASSERT_TRUE(file.Seek(0));
    CImagePixels picture;
    ASSERT_TRUE(ReadPackedImage(file, picture));
    ASSERT_EQ(picture.GetWidth(), width);
    ASSERT_EQ(picture.GetHeight(), height);
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < alpha.size(); ++i) {
        alpha[i] = pixels[i * 4 + 3];
    }
    QuantizePackedAlpha(alpha.data(), alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) {
        ASSERT_EQ(memcmp(picture.GetPixels() + i * 4, &pixels[i * 4], 3), 0) << i;
        ASSERT_EQ(picture.GetPixels()[i * 4 + 3], alpha[i]) << i;
    }
    EXPECT_EQ(file.Tell(), file.GetSize());
}

TEST(PackedImage, NoisyPictureTakesTheJPEGBodyAndKeepsAlphaExactlyQuantised) {
    const int width = 96, height = 64;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    srand(7);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const int x = static_cast<int>(i / 4) % width;
        pixels[i] = static_cast<uint8_t>(x * 2 + rand() % 40);
        pixels[i + 1] = static_cast<uint8_t>(rand() % 256);
        pixels[i + 2] = static_cast<uint8_t>(255 - x + rand() % 30);
        pixels[i + 3] = static_cast<uint8_t>(x < width / 2 ? 255 : 130);
    }
    CFile file;
    CMemFileBuf* memory = AttachMemory(file);
    ASSERT_TRUE(WritePackedImage(file, pixels.data(), width, height, width * 4, 65, true));
    ASSERT_EQ(memory->GetData()[0], kPackedImageJPEG);
    ASSERT_TRUE(file.Seek(0));
    CImagePixels picture;
    ASSERT_TRUE(ReadPackedImage(file, picture));
    ASSERT_EQ(picture.GetWidth(), width);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(picture.GetPixels()[i + 3], i == 0 ? 255 : (pixels[i + 3] == 255 ? 255 : 128)) << i;
    }
    // The same picture with JPEG not allowed is loss-less.
    CFile plain;
    CMemFileBuf* plainMemory = AttachMemory(plain);
    ASSERT_TRUE(WritePackedImage(plain, pixels.data(), width, height, width * 4, 65, false));
    EXPECT_EQ(plainMemory->GetData()[0], kPackedImageLossless);
    EXPECT_LT(memory->GetLength(), plainMemory->GetLength());
}

// The longest loss-less body kept against a JPEG body is exactly where the choice turns.
TEST(PackedImage, LongestLosslessBodyKeptIsWhereTheChoiceTurns) {
    for (size_t jpeg : {size_t{0}, size_t{1}, size_t{17}, size_t{18}, size_t{19}, size_t{500}, size_t{1000},
                        size_t{1063}, size_t{4096}, size_t{18326}, size_t{65535}, size_t{1000003}}) {
        const size_t longest = LongestLosslessBodyKept(jpeg);
        EXPECT_FALSE(PreferJPEGBody(longest, jpeg)) << jpeg;
        EXPECT_TRUE(PreferJPEGBody(longest + 1, jpeg)) << jpeg;
    }
    EXPECT_EQ(LongestLosslessBodyKept(1000), 1263u); // (1000 + 200) * 100 / 95 = 1263.2
}

// A table of pictures (flat, smooth, noisy at several strengths, with and without alpha, of several sizes) at
// several JPEG qualities: the packed image is the same, byte for byte, whether the loss-less body is given up as
// soon as it is too long or deflated whole and then compared, as it was before. Both bodies are chosen in the table,
// and some loss-less bodies are given up.
TEST(PackedImage, GivingUpTheLosslessBodyEarlyWritesTheSameBytes) {
    struct Case {
        int width, height, noise;
        bool alpha;
    };
    const Case cases[] = {{1, 1, 0, false},     {7, 5, 255, true},    {40, 13, 0, true},    {64, 64, 2, false},
                          {64, 64, 8, true},    {64, 64, 32, false},  {64, 64, 128, true},  {96, 64, 255, false},
                          {200, 120, 4, false}, {200, 120, 16, true}, {333, 77, 64, false}, {17, 300, 24, true}};
    const uint32_t givenUpBefore = CountPackedImageLosslessGivenUp();
    int jpegChosen = 0;
    int losslessChosen = 0;
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4);
        uint32_t seed = static_cast<uint32_t>(c.width * 131 + c.height * 7 + c.noise);
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return range > 0 ? static_cast<int>((seed >> 8) % static_cast<uint32_t>(range + 1)) : 0;
        };
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * c.width + x) * 4];
                p[0] = static_cast<uint8_t>(x * 3 + next(c.noise));
                p[1] = static_cast<uint8_t>(y * 2 + next(c.noise));
                p[2] = static_cast<uint8_t>(128 + x - y + next(c.noise));
                p[3] = c.alpha ? static_cast<uint8_t>(x < c.width / 3 ? 0 : (x + y) * 5) : 255;
            }
        }
        for (int quality : {5, 30, 65, 90, 100}) {
            std::vector<uint8_t> written[2];
            for (int givingUp = 0; givingUp < 2; ++givingUp) {
                SetPackedImageLosslessGivingUp(givingUp != 0);
                CFile file;
                CMemFileBuf* memory = AttachMemory(file);
                ASSERT_TRUE(WritePackedImage(file, pixels.data(), c.width, c.height, c.width * 4, quality, true));
                written[givingUp].assign(memory->GetData(), memory->GetData() + memory->GetLength());
            }
            SetPackedImageLosslessGivingUp(true);
            ASSERT_EQ(written[0], written[1])
                << c.width << "x" << c.height << " noise " << c.noise << " quality " << quality;
            ASSERT_FALSE(written[1].empty());
            if (written[1][0] == kPackedImageJPEG) {
                ++jpegChosen;
            } else {
                ++losslessChosen;
                // The loss-less body is its stream and 18 bytes: the kind, the block's nine, the two sizes.
                const std::vector<uint8_t>& body = written[1];
                ASSERT_GE(body.size(), 18u);
                const size_t stream = body[2] | body[3] << 8 | body[4] << 16 | static_cast<size_t>(body[5]) << 24;
                EXPECT_EQ(body.size(), stream + 18);
            }
        }
    }
    EXPECT_GT(jpegChosen, 5);
    EXPECT_GT(losslessChosen, 5);
    EXPECT_GT(CountPackedImageLosslessGivenUp(), givenUpBefore);
}

// The loss-less body within a limit: written whole, with the same bytes as without a limit, when it is at most
// that long (down to a stream that fills its room exactly), and given up when it is a byte longer.
TEST(PackedImage, LosslessBodyWithinALimitIsWholeOrGivenUpAtItsExactLength) {
    struct Case {
        int width, height;
        bool noisy;
    };
    for (const Case& c : {Case{1, 1, false}, Case{3, 2, true}, Case{40, 13, false}, Case{64, 64, true},
                          Case{200, 120, false}, Case{97, 61, true}}) {
        std::vector<uint8_t> pixels = MakeBGRA(c.width, c.height);
        uint32_t seed = 12345;
        for (size_t i = 0; c.noisy && i < pixels.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            pixels[i] = static_cast<uint8_t>(pixels[i] + (seed >> 27));
        }
        CFile whole;
        CMemFileBuf* wholeMemory = AttachMemory(whole);
        ASSERT_EQ(WriteLosslessPackedBody(whole, pixels.data(), c.width, c.height, c.width * 4),
                  EPackedBodyWrite::kWritten);
        const size_t length = wholeMemory->GetLength();
        const std::vector<uint8_t> expected(wholeMemory->GetData(), wholeMemory->GetData() + length);
        CFile packed;
        CMemFileBuf* packedMemory = AttachMemory(packed);
        ASSERT_TRUE(WritePackedImage(packed, pixels.data(), c.width, c.height, c.width * 4, 65, false));
        ASSERT_EQ(std::vector<uint8_t>(packedMemory->GetData(), packedMemory->GetData() + packedMemory->GetLength()),
                  expected);
        for (size_t limit : {length - 1, length, length + 1, length + 64, length / 2, size_t{17}, size_t{18}}) {
            CFile file;
            CMemFileBuf* memory = AttachMemory(file);
            const EPackedBodyWrite result =
                WriteLosslessPackedBody(file, pixels.data(), c.width, c.height, c.width * 4, limit);
            if (limit >= length) {
                ASSERT_EQ(result, EPackedBodyWrite::kWritten) << c.width << "x" << c.height << " limit " << limit;
                EXPECT_EQ(std::vector<uint8_t>(memory->GetData(), memory->GetData() + memory->GetLength()), expected);
            } else {
                EXPECT_EQ(result, EPackedBodyWrite::kOverLimit)
                    << c.width << "x" << c.height << " limit " << limit << " of " << length;
            }
        }
    }
}

// Both bodies of a picture larger than one inflated piece, with a width that is no multiple of 16, read alike
// from memory (where the data is used in place) and from a disk stream.
TEST(PackedImage, LargePicturesReadAlikeFromMemoryAndDisk) {
    const int width = 131, height = 129;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    srand(11);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const int x = static_cast<int>(i / 4) % width;
        const int y = static_cast<int>(i / 4) / width;
        pixels[i] = static_cast<uint8_t>(x + rand() % 50);
        pixels[i + 1] = static_cast<uint8_t>(rand() % 256);
        pixels[i + 2] = static_cast<uint8_t>(y * 2);
        pixels[i + 3] = static_cast<uint8_t>((x * 5 + y * 3) % 256);
    }
    std::vector<uint8_t> alpha(pixels.size() / 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        alpha[i] = pixels[i * 4 + 3];
    }
    QuantizePackedAlpha(alpha.data(), alpha.size());
    for (const bool allowJPEG : {false, true}) {
        CFile written;
        CMemFileBuf* memory = AttachMemory(written);
        ASSERT_TRUE(WritePackedImage(written, pixels.data(), width, height, width * 4, 65, allowJPEG));
        ASSERT_EQ(memory->GetData()[0], allowJPEG ? kPackedImageJPEG : kPackedImageLossless);
        const std::vector<uint8_t> bytes(memory->GetData(), memory->GetData() + memory->GetLength());

        FILE* disk = tmpfile();
        ASSERT_NE(disk, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), disk), bytes.size());
        rewind(disk);
        CFile fromDisk;
        ASSERT_TRUE(fromDisk.AttachBuf(new CFileBuf(disk, true), FILE_READ));
        ASSERT_TRUE(written.Seek(0));
        CImagePixels inMemory, onDisk;
        ASSERT_TRUE(ReadPackedImage(written, inMemory)) << allowJPEG;
        ASSERT_TRUE(ReadPackedImage(fromDisk, onDisk)) << allowJPEG;
        EXPECT_EQ(written.Tell(), written.GetSize());
        EXPECT_EQ(fromDisk.Tell(), fromDisk.GetSize());
        ASSERT_EQ(inMemory.GetWidth(), width);
        ASSERT_EQ(inMemory.GetHeight(), height);
        ASSERT_EQ(onDisk.GetByteSize(), inMemory.GetByteSize());
        EXPECT_EQ(memcmp(onDisk.GetPixels(), inMemory.GetPixels(), inMemory.GetByteSize()), 0) << allowJPEG;
        for (size_t i = 0; i < alpha.size(); ++i) {
            ASSERT_EQ(inMemory.GetPixels()[i * 4 + 3], alpha[i]) << i;
            if (!allowJPEG) {
                ASSERT_EQ(memcmp(inMemory.GetPixels() + i * 4, &pixels[i * 4], 3), 0) << i;
            }
        }
    }
}

// Caches stay readable both ways: a loss-less body whose block was made with zlib's default settings (as older
// caches were) reads back, and the block of a body written now is a plain zlib stream, with its check value,
// that Python's zlib and the file layer's checked reader both inflate to the delta-coded planes.
TEST(PackedImage, LosslessBlocksReadBothWays) {
    const int width = 45, height = 23;
    const std::vector<uint8_t> pixels = MakeBGRA(width, height);
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<uint8_t> planes(n * 4);
    const int byteOfPlane[4] = {2, 1, 0, 3};
    for (int p = 0; p < 4; ++p) {
        for (size_t i = 0; i < n; ++i) {
            planes[p * n + i] = pixels[i * 4 + byteOfPlane[p]];
        }
    }
    QuantizePackedAlpha(planes.data() + 3 * n, n);
    for (int p = 0; p < 4; ++p) {
        DeltaEncodePlane(planes.data() + p * n, n);
    }

    CFile older;
    AttachMemory(older);
    ASSERT_TRUE(older.WriteByte(kPackedImageLossless));
    ASSERT_TRUE(WriteCompressedBlock(older, planes.data(), planes.size(), 9));
    ASSERT_TRUE(older.WriteInt32(width) && older.WriteInt32(height));
    ASSERT_TRUE(older.Seek(0));
    CImagePixels fromOlder;
    ASSERT_TRUE(ReadPackedImage(older, fromOlder));
    ASSERT_EQ(fromOlder.GetWidth(), width);
    ASSERT_EQ(fromOlder.GetHeight(), height);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(memcmp(fromOlder.GetPixels() + i * 4, &pixels[i * 4], 3), 0) << i;
    }

    CFile newer;
    CMemFileBuf* memory = AttachMemory(newer);
    ASSERT_TRUE(WritePackedImage(newer, pixels.data(), width, height, width * 4, 65, false));
    ASSERT_EQ(memory->GetData()[0], kPackedImageLossless);
    ASSERT_TRUE(newer.Seek(1));
    size_t length = 0;
    uint8_t* block = ReadCompressedBlock(newer, &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + length), planes);
    free(block);

    CTestFolder folder;
    folder.WriteFile("body.bin", std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength()));
    folder.WriteFile("planes.bin", std::string(planes.begin(), planes.end()));
    image_test::RunTool("python3 -c \"import sys, zlib, struct; d = open(sys.argv[1], 'rb').read(); "
                        "assert d[0] == 1 and d[1] == 1; c, u = struct.unpack('<II', d[2:10]); "
                        "t = zlib.decompress(d[10:10 + c]); assert len(t) == u and d[10 + c:] == struct.pack('<ii', " +
                        std::to_string(width) + ", " + std::to_string(height) +
                        "); assert t == open(sys.argv[2], 'rb').read()\" " + folder.Path("body.bin") + " " +
                        folder.Path("planes.bin"));
}

// A JPEG body whose JPEG comes from cjpeg: the colours as djpeg decodes them (within one step), the alpha plane
// exactly, over several bands of rows and a width that is no multiple of 16.
TEST(PackedImage, JPEGBodyFromCjpegReadsLikeDjpegWithItsAlpha) {
    const int width = 37, height = 41;
    CTestFolder folder;
    const std::vector<uint8_t> rgba = image_test::MakeRGBA(width, height, true);
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < alpha.size(); ++i) {
        ppm.append(reinterpret_cast<const char*>(&rgba[i * 4]), 3);
        alpha[i] = (i / width) % 3 == 0 ? 255 : rgba[i * 4 + 3]; // opaque rows between varied ones
    }
    folder.WriteFile("in.ppm", ppm);
    image_test::RunTool("cjpeg -quality 65 " + folder.Path("in.ppm") + " > " + folder.Path("in.jpg"));
    image_test::RunTool("djpeg -pnm " + folder.Path("in.jpg") + " > " + folder.Path("ref.ppm"));
    const std::string jpeg = folder.ReadFile("in.jpg");
    QuantizePackedAlpha(alpha.data(), alpha.size());
    std::vector<uint8_t> coded = alpha;
    DeltaEncodePlane(coded.data(), coded.size());

    CFile file;
    AttachMemory(file);
    ASSERT_TRUE(file.WriteByte(kPackedImageJPEG));
    ASSERT_TRUE(file.WriteInt32(static_cast<int32_t>(jpeg.size() + 4)));
    ASSERT_EQ(file.Write(jpeg.data(), jpeg.size()), jpeg.size());
    ASSERT_TRUE(WriteCompressedBlock(file, coded.data(), coded.size(), 9));
    ASSERT_TRUE(file.Seek(0));
    CImagePixels picture;
    ASSERT_TRUE(ReadPackedImage(file, picture));

    int refWidth = 0, refHeight = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(image_test::ReadPNM(folder.ReadFile("ref.ppm"), refWidth, refHeight, rgb));
    ASSERT_EQ(picture.GetWidth(), refWidth);
    ASSERT_EQ(picture.GetHeight(), refHeight);
    for (size_t i = 0; i < alpha.size(); ++i) {
        const uint8_t* got = picture.GetPixels() + i * 4;
        ASSERT_LE(std::abs(got[2] - rgb[i * 3]), 1) << i;
        ASSERT_LE(std::abs(got[1] - rgb[i * 3 + 1]), 1) << i;
        ASSERT_LE(std::abs(got[0] - rgb[i * 3 + 2]), 1) << i;
        ASSERT_EQ(got[3], alpha[i]) << i;
    }
}

TEST(PackedImage, DamagedImagesReadAsFailures) {
    const int width = 8, height = 8;
    const std::vector<uint8_t> pixels = MakeBGRA(width, height);
    CFile file;
    CMemFileBuf* memory = AttachMemory(file);
    ASSERT_TRUE(WritePackedImage(file, pixels.data(), width, height, width * 4, 65, false));
    const std::vector<uint8_t> good(memory->GetData(), memory->GetData() + memory->GetLength());
    auto readsBack = [](std::vector<uint8_t> bytes) {
        CFile damaged;
        uint8_t* copy = static_cast<uint8_t*>(malloc(bytes.size() + 1));
        if (!bytes.empty()) {
            memcpy(copy, bytes.data(), bytes.size());
        }
        damaged.AttachBuf(new CMemFileBuf(copy, bytes.size(), true), FILE_READ);
        CImagePixels picture;
        const bool ok = ReadPackedImage(damaged, picture);
        EXPECT_EQ(ok, !picture.IsEmpty());
        return ok;
    };
    EXPECT_TRUE(readsBack(good));
    std::vector<uint8_t> wrongSize = good;
    wrongSize[wrongSize.size() - 8] = 9; // width 9 with 64 pixels of data
    EXPECT_FALSE(readsBack(wrongSize));
    std::vector<uint8_t> cut(good.begin(), good.end() - 12);
    EXPECT_FALSE(readsBack(cut));
    std::vector<uint8_t> unknownKind = good;
    unknownKind[0] = 2;
    EXPECT_FALSE(readsBack(unknownKind));
    EXPECT_FALSE(readsBack({0, 0x40, 0, 0, 0})); // a JPEG body longer than the file
    EXPECT_FALSE(readsBack({}));
}

// A sprite-like picture with noise in the colours (a JPEG body is chosen for it) and soft, varied alpha.
std::vector<uint8_t> MakeNoisySprite(int width, int height, unsigned seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    unsigned noise = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 3 + ((noise >> 16) & 31));
            p[1] = static_cast<uint8_t>(y * 2 + ((noise >> 8) & 63));
            p[2] = static_cast<uint8_t>(200 - x / 2);
            p[3] = static_cast<uint8_t>(x < width / 4 ? 0 : (x + y) % 7 == 0 ? 90 : 255 - (y * 255) / height);
        }
    }
    return pixels;
}

std::vector<uint8_t> WritePacked(const std::vector<uint8_t>& pixels, int width, int height) {
    CFile file;
    CMemFileBuf* memory = AttachMemory(file);
    EXPECT_TRUE(WritePackedImage(file, pixels.data(), width, height, static_cast<size_t>(width) * 4, 65, true));
    return std::vector<uint8_t>(memory->GetData(), memory->GetData() + memory->GetLength());
}

// The JPEG inside a JPEG body.
std::vector<uint8_t> EmbeddedJPEG(const std::vector<uint8_t>& packed) {
    const uint32_t length = packed[1] | packed[2] << 8 | packed[3] << 16 | static_cast<uint32_t>(packed[4]) << 24;
    return std::vector<uint8_t>(packed.begin() + 5, packed.begin() + 5 + (length - 4));
}

// Reads the bytes, held in memory or from a disk file, with decoding on two threads allowed or not; *split tells
// whether it happened.
bool ReadPacked(const std::vector<uint8_t>& bytes, bool allowSplit, CImagePixels& picture, bool* split = nullptr,
                bool onDisk = false) {
    CFile file;
    if (onDisk) {
        FILE* disk = tmpfile();
        EXPECT_NE(disk, nullptr);
        EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), disk), bytes.size());
        rewind(disk);
        file.AttachBuf(new CFileBuf(disk, true), FILE_READ);
    } else {
        uint8_t* copy = static_cast<uint8_t*>(malloc(bytes.size() + 1));
        memcpy(copy, bytes.data(), bytes.size());
        file.AttachBuf(new CMemFileBuf(copy, bytes.size(), true), FILE_READ);
    }
    SetPackedImageSplitDecoding(allowSplit);
    const uint32_t before = CountSplitPackedImageDecodes();
    const bool ok = ReadPackedImage(file, picture);
    SetPackedImageSplitDecoding(true);
    if (split) {
        *split = CountSplitPackedImageDecodes() != before;
    }
    EXPECT_EQ(ok, !picture.IsEmpty());
    return ok;
}

bool SamePixels(const CImagePixels& a, const CImagePixels& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           (a.IsEmpty() || memcmp(a.GetPixels(), b.GetPixels(), a.GetByteSize()) == 0);
}

bool HaveWorker() {
    return GetSharedWorkerThread() != nullptr;
}

// Sizes with widths and heights that are no multiple of 16, wide and tall pictures, and one too small to be worth
// a second thread.
TEST(PackedImage, JPEGBodiesReadOnTwoThreadsLikeOnOne) {
    const int sizes[][3] = {{224, 224, 1}, {400, 131, 1}, {511, 511, 1}, {1000, 64, 1},
                            {171, 300, 1}, {700, 97, 1},  {128, 128, 0}};
    for (const auto& size : sizes) {
        const int width = size[0], height = size[1];
        const bool splits = size[2] != 0 && HaveWorker();
        const std::vector<uint8_t> pixels = MakeNoisySprite(width, height, static_cast<unsigned>(width * height));
        const std::vector<uint8_t> packed = WritePacked(pixels, width, height);
        ASSERT_EQ(packed[0], kPackedImageJPEG) << width << "x" << height;
        const std::vector<uint8_t> jpeg = EmbeddedJPEG(packed);
        CJPEGHalves halves;
        EXPECT_TRUE(halves.Plan(jpeg.data(), jpeg.size(), 0.5)) << width << "x" << height;

        CImagePixels one, two, fromDisk;
        bool split = false;
        bool splitOnDisk = false;
        ASSERT_TRUE(ReadPacked(packed, false, one));
        ASSERT_TRUE(ReadPacked(packed, true, two, &split));
        ASSERT_TRUE(ReadPacked(packed, true, fromDisk, &splitOnDisk, true));
        EXPECT_EQ(split, splits) << width << "x" << height;
        EXPECT_EQ(splitOnDisk, splits) << width << "x" << height;
        EXPECT_TRUE(SamePixels(one, two)) << width << "x" << height;
        EXPECT_TRUE(SamePixels(one, fromDisk)) << width << "x" << height;
        EXPECT_EQ(two.m_SourceBits, 32);
        std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < alpha.size(); ++i) {
            alpha[i] = pixels[i * 4 + 3];
        }
        QuantizePackedAlpha(alpha.data(), alpha.size());
        for (size_t i = 1; i < alpha.size(); ++i) {
            ASSERT_EQ(two.GetPixels()[i * 4 + 3], alpha[i]) << width << "x" << height << " pixel " << i;
        }
    }
}

// The restart markers cost little, and the JPEG of a new cache still opens in djpeg with the same colours.
TEST(PackedImage, JPEGBodyWithRestartMarkersOpensInDjpegAndStaysSmall) {
    const int width = 256, height = 200;
    const std::vector<uint8_t> pixels = MakeNoisySprite(width, height, 5);
    const std::vector<uint8_t> jpeg = EmbeddedJPEG(WritePacked(pixels, width, height));
    CFile plain;
    CMemFileBuf* plainMemory = AttachMemory(plain);
    ASSERT_TRUE(EncodeJPEG(plain, pixels.data(), width, height, static_cast<size_t>(width) * 4, 4, 65));
    EXPECT_GT(jpeg.size(), plainMemory->GetLength());
    EXPECT_LT(jpeg.size(), plainMemory->GetLength() + plainMemory->GetLength() / 50);

    CTestFolder folder;
    folder.WriteFile("body.jpg", std::string(jpeg.begin(), jpeg.end()));
    image_test::RunTool("djpeg -pnm " + folder.Path("body.jpg") + " > " + folder.Path("body.ppm"));
    int refWidth = 0, refHeight = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(image_test::ReadPNM(folder.ReadFile("body.ppm"), refWidth, refHeight, rgb));
    ASSERT_EQ(refWidth, width);
    ASSERT_EQ(refHeight, height);
    CImagePixels picture;
    ASSERT_TRUE(DecodeJPEG(jpeg.data(), jpeg.size(), picture));
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        const uint8_t* got = picture.GetPixels() + i * 4;
        ASSERT_LE(std::abs(got[2] - rgb[i * 3]), 1) << i;
        ASSERT_LE(std::abs(got[1] - rgb[i * 3 + 1]), 1) << i;
        ASSERT_LE(std::abs(got[0] - rgb[i * 3 + 2]), 1) << i;
    }
}

struct SGate {
    std::atomic<bool> m_Started{false};
    std::atomic<bool> m_Open{false};
};

void HoldWorker(void* context) {
    SGate& gate = *static_cast<SGate*>(context);
    gate.m_Started.store(true);
    while (!gate.m_Open.load()) {
        std::this_thread::yield();
    }
}

// While another caller holds the shared worker the body is read on one thread, with the same pixels, from memory
// and from disk.
TEST(PackedImage, JPEGBodyReadsOnOneThreadWhileTheWorkerIsBusy) {
    CWorkerThread* worker = GetSharedWorkerThread();
    if (worker == nullptr) {
        GTEST_SKIP() << "one processor: no worker";
    }
    const std::vector<uint8_t> packed = WritePacked(MakeNoisySprite(300, 200, 9), 300, 200);
    CImagePixels one, busy;
    ASSERT_TRUE(ReadPacked(packed, false, one));
    SGate gate;
    std::thread holder([&] {
        ASSERT_TRUE(worker->TryRun(HoldWorker, &gate));
        worker->Finish();
    });
    while (!gate.m_Started.load()) {
        std::this_thread::yield();
    }
    bool split = true;
    bool splitOnDisk = true;
    CImagePixels busyOnDisk;
    EXPECT_TRUE(ReadPacked(packed, true, busy, &split));
    EXPECT_TRUE(ReadPacked(packed, true, busyOnDisk, &splitOnDisk, true)); // the alpha block is read again
    gate.m_Open.store(true);
    holder.join();
    EXPECT_FALSE(split);
    EXPECT_FALSE(splitOnDisk);
    EXPECT_TRUE(SamePixels(one, busy));
    EXPECT_TRUE(SamePixels(one, busyOnDisk));
}

// Message boxes shown while the body is read, with the thread that showed each.
struct SShownMessages {
    std::mutex m_Lock;
    std::vector<std::string> m_Captions;
    std::vector<std::thread::id> m_Threads;
};
SShownMessages* g_Shown = nullptr;

bool RecordMessageBox(const char* caption, const char*) {
    std::lock_guard<std::mutex> lock(g_Shown->m_Lock);
    g_Shown->m_Captions.push_back(caption ? caption : "");
    g_Shown->m_Threads.push_back(std::this_thread::get_id());
    return true;
}

// A body whose JPEG or alpha block is damaged reads the same with and without the second thread: a failure, or
// the pixels of the plain decode with libjpeg's warnings shown as often as by it, from the reading thread.
TEST(PackedImage, DamagedJPEGBodiesReadTheSameOnTwoThreads) {
    const int width = 320, height = 176;
    const std::vector<uint8_t> good = WritePacked(MakeNoisySprite(width, height, 3), width, height);
    const size_t jpegEnd = 5 + EmbeddedJPEG(good).size();
    std::vector<std::vector<uint8_t>> damaged;
    for (const size_t at : {jpegEnd / 3, jpegEnd / 2, jpegEnd * 4 / 5}) {
        std::vector<uint8_t> bytes = good;
        for (size_t i = at; i < at + 24; ++i) {
            if (bytes[i] != 0xFF && bytes[i - 1] != 0xFF) {
                bytes[i] = static_cast<uint8_t>(bytes[i] ^ 0x5A) == 0xFF ? 0x00 : static_cast<uint8_t>(bytes[i] ^ 0x5A);
            }
        }
        damaged.push_back(bytes);
    }
    std::vector<uint8_t> alphaBroken = good;
    alphaBroken[jpegEnd + 12] ^= 0x77; // inside the alpha block's zlib stream
    damaged.push_back(alphaBroken);
    std::vector<uint8_t> alphaShort = good;
    alphaShort[jpegEnd + 5] ^= 0x01; // the alpha block's plain length
    damaged.push_back(alphaShort);

    SShownMessages shown;
    g_Shown = &shown;
    PlatformMessageBoxHooks hooks;
    hooks.showMessageBox = RecordMessageBox;
    SetPlatformMessageBoxHooks(hooks);
    for (size_t k = 0; k < damaged.size(); ++k) {
        CImagePixels one, two;
        const size_t before = shown.m_Captions.size();
        const bool oneOk = ReadPacked(damaged[k], false, one);
        const size_t shownByOne = shown.m_Captions.size() - before;
        bool split = true;
        const bool twoOk = ReadPacked(damaged[k], true, two, &split);
        const size_t shownByTwo = shown.m_Captions.size() - before - shownByOne;
        EXPECT_TRUE(!split || shownByOne == 0) << k; // the second thread is kept only for a clean decode
        EXPECT_EQ(oneOk, twoOk) << k;
        EXPECT_TRUE(SamePixels(one, two)) << k;
        EXPECT_EQ(shownByOne, shownByTwo) << k;
    }
    SetPlatformMessageBoxHooks(PlatformMessageBoxHooks());
    g_Shown = nullptr;
    EXPECT_FALSE(shown.m_Captions.empty()); // damage in the JPEG gives libjpeg's warning, not a failure
    for (size_t i = 0; i < shown.m_Captions.size(); ++i) {
        EXPECT_EQ(shown.m_Captions[i], "JPEG Error");
        EXPECT_EQ(shown.m_Threads[i], std::this_thread::get_id());
    }
}

} // namespace
