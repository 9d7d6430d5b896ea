// Run-length encoded frames: the exact bytes of the encoder's runs, the plane splits of translucent frames,
// round trips of random frames of every format, and the layout checks that refuse broken planes.
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"

#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// A game palette of 256 distinct colours, so that every entry is its own nearest entry.
class RunLengthFrameTest : public ::testing::Test {
protected:
    // The game palette is shared, so SetUp fills it and TearDown empties it. Red runs up while
    // green runs down, which keeps every entry distinct. The minimum fill run is global and some
    // cases change it, so both methods set it back to 8.
    void SetUp() override {
        CPalette& game = GetGamePalette();
        game.SetKind(CPalette::kColors256);
        for (int i = 0; i < 256; ++i)
            game.SetEntry(i, uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 0xFF));
        SetMinimumFillRun(8);
        SetRunLengthEncodingEnabled(true);
    }
    void TearDown() override {
        GetGamePalette().SetKind(CPalette::kEmpty);
        SetMinimumFillRun(8);
    }
};

// Returns the encoded bytes of one row; plane 0 is the frame's main pixels. A row ends where the
// next begins, and the last row ends at the length GetPlaneLength reads from the plane.
std::vector<uint8_t> RowBytes(const CFrame& frame, int plane, int row) {
    const uint8_t* data = plane == 0 ? frame.m_Pixels : frame.GetPlaneData(plane);
    const int32_t* rows = plane == 0 ? frame.m_RowTable : frame.GetPlaneRows(plane);
    uint32_t end = row + 1 < frame.GetHeight() ? uint32_t(rows[row + 1]) : GetPlaneLength(data);
    return std::vector<uint8_t>(data + rows[row], data + end);
}

// Decodes a whole plane into a zeroed buffer of width × height pixels of size bytes each, with
// rows packed and no padding.
std::vector<uint8_t> DecodePlane(const uint8_t* data, const int32_t* rows, int width, int height, int size) {
    std::vector<uint8_t> pixels(size_t(width) * height * size, 0);
    DecodeRunLengthPlane(data, rows, width, height, size, pixels.data(), size_t(width) * size);
    return pixels;
}

// Each case builds row 0 of a two-row 8-bit frame from (count, value) runs under a given minimum
// fill run, then compares that row's bytes. Ten equal pixels become a fill at 8 but stay literal
// at 64. Eight equal pixels at 8 stay literal, so a fill needs more than the threshold.
TEST_F(RunLengthFrameTest, RowEncodingsOfSkipLiteralAndFillRuns) {
    struct Case {
        int width;
        std::vector<std::pair<int, uint8_t>> runs;
        uint32_t threshold;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {10, {{10, 5}}, 8, {0x0A, 5}},
        {10, {{10, 5}}, 64, {0x4A, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {200, {{200, 0}}, 8, {0xFF, 0xC9}},
        {8, {{8, 9}}, 8, {0x48, 9, 9, 9, 9, 9, 9, 9, 9}},
        // A literal stops where a run of T equal pixels begins; that run is a literal too unless longer than T.
        {14, {{2, 0}, {1, 3}, {1, 4}, {10, 6}}, 8, {0x82, 0x42, 3, 4, 0x0A, 6}},
        {11, {{1, 1}, {8, 2}, {2, 0}}, 8, {0x41, 1, 0x48, 2, 2, 2, 2, 2, 2, 2, 2, 0x82}},
    };
    for (const Case& c : cases) {
        SetMinimumFillRun(c.threshold);
        CFrame frame;
        frame.AllocateAndBuildRows(c.width, 2, 8);
        int x = 0;
        for (auto [count, value] : c.runs)
            for (int i = 0; i < count; ++i)
                frame.GetRow(0)[x++] = value;
        // The second argument picks the variant. The frame must then report kFrameBanded as its
        // compressed kind and pass the layout check.
        ASSERT_TRUE(EncodeRunLengthFrame(frame, 0, 8, false));
        EXPECT_EQ(frame.GetFlags() & kFrameCompressedMask, uint32_t(kFrameBanded));
        EXPECT_EQ(RowBytes(frame, 0, 0), c.expected) << c.width << " " << c.threshold;
        EXPECT_TRUE(CheckRunLengthLayout(frame, nullptr, nullptr));
    }
}

// A single pixel of the given alpha is encoded, and each case names the plane that must hold it.
// The cases sit on band edges: variant 0 drops 25, puts 26 and 76 in plane 1, 77 in plane 2, 128
// in plane 3, 179 and 229 in plane 4, and 230 in plane 0. Variant 1 drops 5, sends 6 to 250 to
// plane 4 together with plane 3, and keeps 251 in plane 0.
TEST_F(RunLengthFrameTest, AlphaBandsOfBothVariants) {
    struct Case {
        int variant;
        uint8_t alpha;
        int plane; // -1: dropped
    };
    const Case cases[] = {
        {0, 25, -1}, {0, 26, 1},  {0, 76, 1}, {0, 77, 2}, {0, 128, 3}, {0, 179, 4},
        {0, 229, 4}, {0, 230, 0}, {1, 5, -1}, {1, 6, 4},  {1, 250, 4}, {1, 251, 0},
    };
    for (const Case& c : cases) {
        CFrame frame;
        frame.AllocateAndBuildRows(3, 1, 32);
        // With offset (−4, 9), x = −3 is the frame's second column. The offset must survive
        // encoding.
        frame.SetOffset(-4, 9);
        frame.SetPixel(-3, 9, CColor(10, 20, 30, c.alpha));
        ASSERT_TRUE(EncodeRunLengthFrame(frame, c.variant, c.variant == 0 ? 8 : 16, false));
        EXPECT_EQ(frame.GetOffsetX(), -4);
        EXPECT_EQ(frame.GetOffsetY(), 9);
        ASSERT_TRUE(CheckRunLengthLayout(frame, nullptr, nullptr));
        for (int plane = 0; plane <= 4; ++plane) {
            const uint8_t* data = plane == 0 ? frame.m_Pixels : frame.GetPlaneData(plane);
            // A plane holds the pixel when it exists and its row is more than one skip over the
            // three columns. Extra planes that should not hold the pixel must not be allocated at
            // all.
            bool holds = data && RowBytes(frame, plane, 0) != std::vector<uint8_t>{0x83};
            bool expected = plane == c.plane || (c.variant == 1 && c.plane == 4 && plane == 3);
            EXPECT_EQ(holds, expected) << "variant " << c.variant << " alpha " << int(c.alpha) << " plane " << plane;
            if (plane != 0 && !expected) {
                EXPECT_EQ(data, nullptr);
            }
        }
    }
}

// With encoding switched off, the filter still reports success but leaves the frame plain. Once it
// is on, the frame is encoded. A second Apply on the encoded frame returns false and leaves the
// plane length unchanged.
TEST_F(RunLengthFrameTest, DisabledOrEncodedFramesAreLeftAlone) {
    CFrame frame;
    frame.AllocateAndBuildRows(4, 4, 8);
    frame.GetPixels()[3] = 7;
    CFilterRLEColor0 filter(0);
    CIntRect rect;
    SetRunLengthEncodingEnabled(false);
    EXPECT_TRUE(filter.Apply(&frame, rect));
    EXPECT_FALSE(frame.IsCompressed());
    SetRunLengthEncodingEnabled(true);
    EXPECT_TRUE(filter.Apply(&frame, rect));
    ASSERT_TRUE(frame.IsCompressed());
    uint32_t length = GetPlaneLength(frame.m_Pixels);
    EXPECT_FALSE(filter.Apply(&frame, rect));
    EXPECT_EQ(GetPlaneLength(frame.m_Pixels), length);
}

// Random frames: pixels are drawn from values the run tests keep apart, so decoding gives the source back.
TEST_F(RunLengthFrameTest, RandomFramesRoundTrip) {
    InitColorTables();
    std::mt19937 random(1234);
    // Variant 1 is tried only on 32-bit frames. The fixed seed makes every run draw the same
    // frames.
    for (int depth : {8, 16, 32}) {
        for (int variant : {0, 1}) {
            if (depth != 32 && variant == 1)
                continue;
            for (int trial = 0; trial < 20; ++trial) {
                int width = 1 + int(random() % 300), height = 1 + int(random() % 6);
                CFrame frame;
                frame.AllocateAndBuildRows(width, height, depth);
                int bpp = depth / 8;
                int palette = 1 + int(random() % 4); // few values make long runs
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        uint8_t* p = frame.GetRow(y) + size_t(x) * bpp;
                        // Pick 0 leaves the pixel zero half the time. Otherwise the entry is 1 +
                        // (pick × 37 + 0 or 1) mod 254, which stays within 1 to 254.
                        int pick = int(random() % (palette + 1));
                        if (pick == 0 && random() % 2)
                            continue; // transparent
                        int entry = 1 + (pick * 37 + int(random() % 2)) % 254;
                        uint8_t r, g, b;
                        GetGamePalette().GetEntry(entry, r, g, b);
                        if (depth == 8) {
                            p[0] = uint8_t(entry);
                        } else if (depth == 16) {
                            // Both bytes hold the entry, with the low bit set.
                            uint16_t v = uint16_t(entry * 257 | 1);
                            std::memcpy(p, &v, 2);
                        } else {
                            // Variant 1 colours go through Expand565 of the same 16-bit value, so
                            // each is a colour a 5-6-5 pixel can hold.
                            if (variant == 1) {
                                uint16_t v = uint16_t(entry * 257 | 1);
                                uint8_t bgr[3];
                                Expand565(v, bgr);
                                b = bgr[0], g = bgr[1], r = bgr[2];
                            }
                            // 255 stays in plane 0. By the band test, 100 and 40 fall in planes 2
                            // and 1 of variant 0, while 247 and 15 go to plane 4 of variant 1.
                            static const uint8_t kAlphas[2][3] = {{255, 100, 40}, {255, 247, 15}};
                            p[0] = b, p[1] = g, p[2] = r, p[3] = kAlphas[variant][random() % 3];
                        }
                    }
                // The copy is taken before encoding replaces the frame's pixels, so it serves as
                // the reference.
                CFrame source;
                source.CopyFrom(&frame);
                ASSERT_TRUE(EncodeRunLengthFrame(frame, variant, variant == 0 ? 8 : 16, false));
                ASSERT_TRUE(CheckRunLengthLayout(frame, nullptr, nullptr));
                std::vector<uint8_t> decoded = DecodePlane(frame.m_Pixels, frame.m_RowTable, width, height, bpp);
                // Each extra plane is decoded and laid over plane 0: a pixel with any non-zero
                // byte replaces the one beneath it. Plane 3 of variant 1, which is written
                // alongside plane 4, is not laid over.
                for (int plane = 1; plane <= 4; ++plane) {
                    if (!frame.GetPlaneData(plane) || (variant == 1 && plane == 3))
                        continue;
                    std::vector<uint8_t> extra =
                        DecodePlane(frame.GetPlaneData(plane), frame.GetPlaneRows(plane), width, height, bpp);
                    for (size_t i = 0; i < extra.size(); i += size_t(bpp))
                        if (std::any_of(&extra[i], &extra[i] + bpp, [](uint8_t v) { return v != 0; }))
                            std::memcpy(&decoded[i], &extra[i], size_t(bpp));
                }
                ASSERT_EQ(std::memcmp(decoded.data(), source.GetPixels(), decoded.size()), 0)
                    << depth << " variant " << variant << " trial " << trial;
            }
        }
    }
}

// A 10 × 2 frame with one non-zero pixel is encoded. The sizes array gives the buffer length of
// each of the five planes. Each change below is undone before the next, so each refusal has one
// cause.
TEST_F(RunLengthFrameTest, BrokenLayoutsAreRefused) {
    CFrame frame;
    frame.AllocateAndBuildRows(10, 2, 8);
    frame.GetPixels()[12] = 4;
    ASSERT_TRUE(EncodeRunLengthFrame(frame, 0, 8, false));
    uint32_t length = GetPlaneLength(frame.m_Pixels);
    size_t sizes[5] = {length, 0, 0, 0, 0};
    CJString problem;
    ASSERT_TRUE(CheckRunLengthLayout(frame, sizes, &problem));

    sizes[0] = length - 1;
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem)) << "length beyond the buffer";
    sizes[0] = length;

    frame.m_Width = 11;
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem)) << "rows shorter than the width";
    frame.m_Width = 9;
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem)) << "rows longer than the width";
    frame.m_Width = 10;

    // Row 1's offset must lie inside the plane and after the bytes of row 0.
    int32_t saved = frame.m_RowTable[1];
    frame.m_RowTable[1] = int32_t(length);
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem)) << "row offset at the end";
    frame.m_RowTable[1] = -5;
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem)) << "negative row offset";
    frame.m_RowTable[1] = 4;
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem)) << "rows overlap";
    frame.m_RowTable[1] = saved;

    // The check also reads the run codes themselves, and when it refuses it leaves a description
    // in problem.
    frame.m_Pixels[4] = 0x40; // a literal of length 0
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem));
    EXPECT_FALSE(problem.IsEmpty());
    frame.m_Pixels[4] = 0x8A;

    // kFrameAlphaPlane together with the banded encoding gives two compressed kinds, which are
    // refused; clearing the flag makes the layout valid again.
    frame.m_Flags |= kFrameAlphaPlane;
    EXPECT_FALSE(CheckRunLengthLayout(frame, sizes, &problem)) << "two compressed kinds";
    frame.m_Flags &= ~kFrameAlphaPlane;
    EXPECT_TRUE(CheckRunLengthLayout(frame, sizes, &problem));
}

// Pixel writes address plain pixels; on an encoded frame they would run past its short planes.
TEST_F(RunLengthFrameTest, PixelWritesLeaveEncodedFramesAlone) {
    // An all-zero 16-bit frame is encoded with variant 1. None of the fill, clear, pixel, line or
    // remap calls below may change its bytes or give it non-zero pixels.
    CFrame frame;
    frame.AllocateAndBuildRows(40, 30, 16);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, 1, 16, false));
    const uint32_t length = GetPlaneLength(frame.m_Pixels);
    std::vector<uint8_t> before(frame.m_Pixels, frame.m_Pixels + length);
    CColor colour(9, 9, 9, 128);
    CIntRect all;
    all.Set(0, 0, 40, 30);
    frame.Fill(colour);
    frame.FillRect(all, colour);
    frame.FillBytes(7);
    frame.Clear();
    frame.ClearRect(all);
    frame.SetPixel(39, 29, colour);
    frame.DrawLine(0, 0, 39, 29, colour);
    CPalette remap;
    remap.SetKind(CPalette::kRemapTable);
    frame.RemapRect(all, remap);
    EXPECT_EQ(std::vector<uint8_t>(frame.m_Pixels, frame.m_Pixels + length), before);
    EXPECT_FALSE(frame.HasNonZeroPixels());
}

// A frame over memory it does not own (a record read in place) is encoded into buffers of its own.
TEST_F(RunLengthFrameTest, EncodingBorrowedPixelsLeavesThemAlone) {
    // The frame is pointed at a local pixel vector and row table and flagged kFrameNotOwned.
    // Encoding must give it buffers of its own, clear the flag, and leave both vectors as they
    // were. Row 0 holds three zeros, the pixel 42 and two zeros.
    std::vector<uint8_t> pixels(6 * 2, 0);
    pixels[3] = 42;
    std::vector<int32_t> rows = {0, 6};
    CFrame frame;
    FreeRowOffsetTable(frame.m_RowTable);
    frame.m_Pixels = pixels.data();
    frame.m_RowTable = rows.data();
    frame.m_Width = 6;
    frame.m_Height = 2;
    frame.m_Flags = kFrame8Bit | kFrameNotOwned;
    ASSERT_TRUE(EncodeRunLengthFrame(frame, 0, 8, false));
    EXPECT_EQ(frame.GetFlags() & kFrameNotOwned, 0u);
    EXPECT_EQ(RowBytes(frame, 0, 0), (std::vector<uint8_t>{0x83, 0x41, 42, 0x82}));
    EXPECT_EQ(pixels[3], 42);
    EXPECT_EQ(rows[1], 6);
}

// The two variant-1 frames differ in how many pixels are translucent. Swapping one plane's data
// and rows between them leaves each with a plane that does not match its partner, and the check
// refuses both.
TEST_F(RunLengthFrameTest, AlphaPlaneMustFollowItsColourPlane) {
    auto translucent = [](std::initializer_list<int> columns) {
        auto* frame = new CFrame();
        frame->AllocateAndBuildRows(4, 1, 32);
        for (int x : columns)
            frame->SetPixel(x, 0, CColor(1, 2, 3, 100));
        EXPECT_TRUE(EncodeRunLengthFrame(*frame, 1, 16, false));
        return frame;
    };
    std::unique_ptr<CFrame> two(translucent({1, 2})), one(translucent({1}));
    ASSERT_TRUE(CheckRunLengthLayout(*two, nullptr, nullptr));
    std::swap(two->m_PlaneData[2], one->m_PlaneData[2]);
    std::swap(two->m_PlaneRows[2], one->m_PlaneRows[2]);
    CJString problem;
    EXPECT_FALSE(CheckRunLengthLayout(*two, nullptr, &problem));
    EXPECT_FALSE(CheckRunLengthLayout(*one, nullptr, &problem));
}

} // namespace
