// Filter chains (kinds, order, locking, copying), what each filter does to pixels, and the bit-depth
// reduction of plain and run-length encoded frames, including the dithered 32 to 16 bit golden image.
#include "engine/frames/FrameFilter.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/ScreenFrame.h"

#include "engine/blit/ColorTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts from a 16-bit game depth with run-length encoding on. Several tests switch to 8
// bits part-way, which changes what AddFilter builds from then on, so TearDown puts the global
// depth back to 8.
class FrameFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitColorTables();
        SetGameBitDepth(16);
        SetRunLengthEncodingEnabled(true);
    }
    void TearDown() override { SetGameBitDepth(8); }
};

// The walk starts at head.GetNext(), so the head itself never appears and a chain with no filters
// gives an empty vector; the kinds come out in chain order.
std::vector<int32_t> Kinds(const CFrameFilter& head) {
    std::vector<int32_t> kinds;
    for (CFrameFilter* f = head.GetNext(); f; f = f->GetNext())
        kinds.push_back(f->GetKind());
    return kinds;
}

// memcpy avoids an unaligned read and keeps host byte order. Byte 3 is alpha and byte 2 red, so on
// a little-endian host the test constants read as 0xAARRGGBB; for example, 0x80FF0000 is red at
// alpha 128.
uint32_t Pixel32(const CFrame& frame, int x, int y) {
    uint32_t value;
    std::memcpy(&value, frame.GetRow(y) + 4 * x, 4);
    return value;
}

// The values are copied as one block into the start of the pixel buffer, in the same byte order
// that Pixel32 reads. With an empty list nothing is copied. The caller owns the returned frame,
// and the tests wrap it in unique_ptr.
CFrame* NewFrame32(int width, int height, std::initializer_list<uint32_t> pixels) {
    auto* frame = new CFrame();
    frame->AllocateAndBuildRows(width, height, 32);
    if (pixels.size() > 0)
        std::memcpy(frame->GetPixels(), std::data(pixels), pixels.size() * 4);
    return frame;
}

// Kinds added out of order come back sorted, and each kind is held at most once; kinds 9, 1 and 12
// are refused while 11 is present.
TEST_F(FrameFilterTest, ChainKeepsKindOrderAndOneFilterPerKind) {
    CFrameFilter head;
    for (int kind : {11, 2, 8, 6, 3, 10, 5})
        EXPECT_TRUE(head.AddFilter(kind)) << kind;
    EXPECT_EQ(Kinds(head), (std::vector<int32_t>{2, 3, 5, 6, 8, 10, 11}));
    EXPECT_FALSE(head.AddFilter(12)) << "a bit-depth filter is there already";
    EXPECT_FALSE(head.AddFilter(9));
    EXPECT_FALSE(head.AddFilter(1));
    EXPECT_FALSE(head.RemoveFilter(12));
    EXPECT_TRUE(head.RemoveFilter(11));
    // Once kind 11 is gone, kind 12 is accepted, but the filter it adds is found under kind 11.
    // That filter is a dithering change of depth to 16 bits, and the chain then reports 16 as its
    // output depth.
    EXPECT_TRUE(head.AddFilter(12));
    auto* change = dynamic_cast<CFilterChangeBitDepth*>(head.FindFilter(11));
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->m_Dither);
    EXPECT_EQ(change->m_TargetDepth, 16);
    EXPECT_EQ(head.GetOutputBitDepth(), 16);

    // While locked, the chain refuses both adding and removing; after unlocking, removal works
    // again and leaves the other kinds in order.
    head.SetLocked(true);
    EXPECT_FALSE(head.AddFilter(4));
    EXPECT_FALSE(head.RemoveFilter(2));
    head.SetLocked(false);
    EXPECT_TRUE(head.RemoveFilter(6));
    EXPECT_EQ(Kinds(head), (std::vector<int32_t>{2, 3, 5, 8, 10, 11}));
    head.ClearChain();
    EXPECT_EQ(head.GetNext(), nullptr);
}

// At 16 bits, adding kind 4 also adds kind 7, and kind 8 is built with variant 1. At 8 bits, kind
// 4 comes alone and kind 8 gets variant 0.
TEST_F(FrameFilterTest, BlackBiasAddsBlackBlendingUnlessEightBit) {
    CFrameFilter sixteen;
    ASSERT_TRUE(sixteen.AddFilter(4));
    EXPECT_EQ(Kinds(sixteen), (std::vector<int32_t>{4, 7}));
    ASSERT_TRUE(sixteen.AddFilter(8));
    EXPECT_EQ(dynamic_cast<CFilterRLEColor0*>(sixteen.FindFilter(8))->m_Variant, 1);
    SetGameBitDepth(8);
    CFrameFilter eight;
    ASSERT_TRUE(eight.AddFilter(4));
    EXPECT_EQ(Kinds(eight), (std::vector<int32_t>{4}));
    ASSERT_TRUE(eight.AddFilter(8));
    EXPECT_EQ(dynamic_cast<CFilterRLEColor0*>(eight.FindFilter(8))->m_Variant, 0);
}

// Copying brings over the source's kinds and the threshold set on its kind-3 filter. The result is
// dithered, as the destination's filter added through kind 12 was.
TEST_F(FrameFilterTest, CopyChainKeepsTheDestinationsKinds) {
    CFrameFilter source;
    source.AddFilter(3);
    source.AddFilter(11);
    static_cast<CFilterRemoveDeadAlpha*>(source.FindFilter(3))->m_Threshold = 3;
    CFrameFilter destination;
    destination.AddFilter(12);
    source.CopyChainInto(&destination);
    EXPECT_EQ(Kinds(destination), (std::vector<int32_t>{3, 11}));
    EXPECT_TRUE(destination.IsOutputDithered());
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(destination.FindFilter(3))->m_Threshold, 3u);
}

TEST_F(FrameFilterTest, ChainRunsInKindOrderAndReportsFailures) {
    CFrameFilter head;
    ASSERT_TRUE(head.AddFilter(7));
    ASSERT_TRUE(head.AddFilter(4)); // its black blending filter is there already
    EXPECT_EQ(Kinds(head), (std::vector<int32_t>{4, 7}));
    // Black bias sets alpha 100 (the brightest channel), then black blending divides by 100 / 255.
    std::unique_ptr<CFrame> frame(NewFrame32(1, 1, {0xC80A3264}));
    EXPECT_TRUE(CFrameFilter::ApplyChain(&head, frame.get()));
    // Bias sets alpha to the brightest channel, blue at 100; blending then scales each channel by
    // 255 / 100. Blue 100 becomes 255 (0xFF), green 50 becomes 127.5, rounded to 128 (0x80), and
    // red 10 becomes 25.5, rounded to 26 (0x1A).
    EXPECT_EQ(Pixel32(*frame, 0, 0), 0x641A80FFu);

    // The false result comes from kind 3 refusing the 8-bit frame. Kind 2's centring is still
    // applied: half of the width 4 is subtracted from offset x.
    CFrameFilter failing;
    failing.AddFilter(3);
    failing.AddFilter(2);
    CFrame eight;
    eight.AllocateAndBuildRows(4, 2, 8);
    EXPECT_FALSE(CFrameFilter::ApplyChain(&failing, &eight)) << "remove dead alpha refuses 8-bit frames";
    EXPECT_EQ(eight.GetOffsetX(), -2) << "the other filters still run";
}

TEST_F(FrameFilterTest, PixelRulesOfTheCleanUpFilters) {
    CIntRect rect;
    std::unique_ptr<CFrame> frame(NewFrame32(3, 1, {0x05FFFFFF, 0x04FFFFFF, 0x40281E14}));
    CFilterRemoveDeadAlpha dead;
    // Alpha 5 survives while alpha 4 is cleared to 0; the colour bytes of the cleared pixel stay
    // as they were.
    EXPECT_TRUE(dead.Apply(frame.get(), rect));
    EXPECT_EQ(Pixel32(*frame, 0, 0), 0x05FFFFFFu);
    EXPECT_EQ(Pixel32(*frame, 1, 0), 0x00FFFFFFu);

    CFilterRemoveBlackBlending blending;
    frame.reset(NewFrame32(2, 1, {0x401E140A, 0x80FF0000}));
    EXPECT_TRUE(blending.Apply(frame.get(), rect));
    // With alpha 64 each channel grows about fourfold; the second pixel shows that the factor
    // stops where a channel would pass 255.
    EXPECT_EQ(Pixel32(*frame, 0, 0), 0x40785028u) << "(10, 20, 30, 64) becomes (40, 80, 120, 64)";
    EXPECT_EQ(Pixel32(*frame, 1, 0), 0x80FF0000u) << "red limits the factor";

    CFilterZeroAlphaOnBlack black;
    frame.reset(NewFrame32(2, 1, {0xC80E0E0E, 0xC800000F}));
    // A pixel whose three channels are all 14 is cleared to 0 entirely, alpha included. One with
    // blue 15 and the others 0 is left alone.
    EXPECT_TRUE(black.Apply(frame.get(), rect));
    EXPECT_EQ(Pixel32(*frame, 0, 0), 0u);
    EXPECT_EQ(Pixel32(*frame, 1, 0), 0xC800000Fu);

    // The three clean-up filters all refuse 8-bit frames.
    CFrame eight;
    eight.AllocateAndBuildRows(2, 2, 8);
    EXPECT_FALSE(dead.Apply(&eight, rect));
    EXPECT_FALSE(blending.Apply(&eight, rect));
    EXPECT_FALSE(black.Apply(&eight, rect));
}

TEST_F(FrameFilterTest, CentreAndCrop) {
    CFrameFilter head;
    head.AddFilter(2);
    head.AddFilter(6);
    std::unique_ptr<CFrame> frame(NewFrame32(10, 7, {}));
    frame->SetOffset(1, 1);
    CColor opaque(1, 2, 3, 255);
    // SetPixel takes coordinates that include the offset, so the two opaque pixels sit at buffer
    // columns 4 and 6, rows 2 and 5. The crop therefore keeps a box 3 wide (4 to 6) and 4 tall (2
    // to 5).
    frame->SetPixel(1 + 4, 1 + 2, opaque);
    frame->SetPixel(1 + 6, 1 + 5, opaque);
    EXPECT_TRUE(CFrameFilter::ApplyChain(&head, frame.get()));
    EXPECT_EQ(frame->GetWidth(), 3);
    EXPECT_EQ(frame->GetHeight(), 4);
    // Centred first (1 - 5, 1 - 3), then cropped by (4, 2).
    EXPECT_EQ(frame->GetOffsetX(), -4 + 4);
    EXPECT_EQ(frame->GetOffsetY(), -2 + 2);
    // The offset origin is now the first pixel of the cropped buffer, which is the opaque pixel
    // first placed at buffer position (4, 2).
    EXPECT_EQ(frame->GetPixelValue(frame->GetOffsetX(), frame->GetOffsetY()), opaque.Get32BitValue());

    // A frame with no visible pixel is cropped to nothing: its pixel buffer is released and its
    // width becomes 0.
    CFrame clear;
    clear.AllocateAndBuildRows(5, 5, 32);
    CFilterCropColor0 crop;
    CIntRect rect;
    EXPECT_TRUE(crop.Apply(&clear, rect));
    EXPECT_EQ(clear.GetPixels(), nullptr);
    EXPECT_EQ(clear.GetWidth(), 0);
}

TEST_F(FrameFilterTest, BlackBiasByOutputDepth) {
    CIntRect rect;
    CFrameFilter head;
    head.AddFilter(4);
    CFrameFilter* bias = head.FindFilter(4);
    CFrame wide;
    wide.AllocateAndBuildRows(2, 1, 24);
    std::memcpy(wide.GetPixels(), "\x10\x40\x20\x05\x06\x07", 6);
    EXPECT_TRUE(bias->Apply(&wide, rect));
    ASSERT_EQ(wide.GetBitDepth(), 32);
    // The 24-bit frame becomes 32-bit. Its colour bytes are kept and each pixel gets the largest
    // of its three channels as alpha: 0x40 here and 0x07 for the second pixel.
    EXPECT_EQ(Pixel32(wide, 0, 0), 0x40204010u) << "alpha becomes the brightest channel";
    EXPECT_EQ(Pixel32(wide, 1, 0), 0x07070605u);

    // At 8 bits the bias works on opacity instead. A grey of 39 in every channel is cleared to 0,
    // while red 40 keeps its pixel untouched. An empty frame is refused.
    SetGameBitDepth(8);
    CFrameFilter eight;
    eight.AddFilter(4);
    std::unique_ptr<CFrame> frame(NewFrame32(2, 1, {0xFF272727, 0xFF280000}));
    EXPECT_TRUE(eight.FindFilter(4)->Apply(frame.get(), rect));
    EXPECT_EQ(Pixel32(*frame, 0, 0), 0u);
    EXPECT_EQ(Pixel32(*frame, 1, 0), 0xFF280000u);
    CFrame empty;
    EXPECT_FALSE(eight.FindFilter(4)->Apply(&empty, rect));
}

// The 24-bit bytes are blue, green, red. The two distinct colours fill palette entries 1 and 2 in
// the order they first appear, and entry 3, with no colour left to hold, stays black.
TEST_F(FrameFilterTest, BestPaletteOfTwoColours) {
    CFrame frame;
    frame.AllocateAndBuildRows(4, 1, 24);
    std::memcpy(frame.GetPixels(), "\x08\x10\x20\x08\x10\x20\xF0\xE0\xD0\xF0\xE0\xD0", 12);
    CFilterCreateBestPalette best;
    CIntRect rect;
    EXPECT_TRUE(best.Apply(&frame, rect));
    ASSERT_NE(frame.GetPalette(), nullptr);
    uint8_t r, g, b;
    frame.GetPalette()->GetEntry(1, r, g, b);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(g, 16);
    EXPECT_EQ(r, 32);
    frame.GetPalette()->GetEntry(2, r, g, b);
    EXPECT_EQ(r, 0xD0);
    frame.GetPalette()->GetEntry(3, r, g, b);
    EXPECT_EQ(r + g + b, 0);
}

TEST_F(FrameFilterTest, ThirtyTwoToTwentyFourOnlyWhenOpaque) {
    // Alpha 250 counts as opaque enough to drop to 24 bits, so the 0xFF pixel and the 250 pixel
    // both convert. At 249 the whole frame stays 32-bit, so no pixel loses its alpha.
    for (uint8_t alpha : {249, 250}) {
        std::unique_ptr<CFrame> frame(NewFrame32(2, 1, {0xFF010203, uint32_t(alpha) << 24 | 0x040506}));
        ChangeFrameBitDepth(*frame, 24, false);
        if (alpha == 249) {
            EXPECT_EQ(frame->GetBitDepth(), 32);
        } else {
            ASSERT_EQ(frame->GetBitDepth(), 24);
            EXPECT_EQ(frame->GetPixelValue(1, 0), 0x040506u);
        }
    }
    // A change to the depth the frame already has leaves the pixels alone, even with dithering
    // asked for.
    std::unique_ptr<CFrame> frame(NewFrame32(1, 1, {0x01020304}));
    ChangeFrameBitDepth(*frame, 32, true);
    EXPECT_EQ(Pixel32(*frame, 0, 0), 0x01020304u);
    // A frame with no pixels still takes the target depth into its flags.
    CFrame empty;
    ChangeFrameBitDepth(empty, 16, false);
    EXPECT_EQ(empty.GetFlags() & kFrameDepthMask, uint32_t(kFrame16Bit));
}

TEST_F(FrameFilterTest, PlainReductions) {
    std::unique_ptr<CFrame> frame(NewFrame32(2, 1, {0xFFFF0000, 0xFA00FF00}));
    // Full red maps to 5-6-5 value 0xF800 and full green to 0x07E0. The green pixel's alpha of 250
    // still counts as opaque.
    ChangeFrameBitDepth(*frame, 16, false);
    ASSERT_EQ(frame->GetBitDepth(), 16);
    EXPECT_EQ(frame->GetPixelValue(0, 0), 0xF800u);
    EXPECT_EQ(frame->GetPixelValue(1, 0), 0x07E0u);

    // The screen palette is global state; this test fills it and sets it back to empty at the end
    // so later tests don't match against it.
    CPalette& screen = GetScreenPalette();
    screen.SetKind(CPalette::kColors256);
    std::fill(screen.GetData(), screen.GetData() + 768, 0);
    screen.SetEntry(0, 255, 0, 0);
    screen.SetEntry(5, 250, 0, 0);
    screen.SetEntry(255, 0, 255, 0);
    screen.SetEntry(6, 0, 200, 0);
    frame.reset(NewFrame32(2, 1, {0xFFFF0000, 0xFA00FF00}));
    ChangeFrameBitDepth(*frame, 8, false);
    ASSERT_EQ(frame->GetBitDepth(), 8);
    EXPECT_EQ(frame->GetPixelValue(0, 0), 5u) << "entries 0 and 255 are never chosen";
    EXPECT_EQ(frame->GetPixelValue(1, 0), 6u);
    screen.SetKind(CPalette::kEmpty);
}

// Plain 8- and 16-bit pixels have no alpha: a 32-bit frame with transparent or translucent pixels keeps them in
// the run-length form of those depths (alpha bands at 8 bits, an alpha plane at 16), and stays 32-bit at 24.
TEST_F(FrameFilterTest, TranslucentPlainFramesKeepTheirAlphaAtEveryDepth) {
    // The palettes are emptied and the defaults rebuilt so the 8-bit case has a known palette. The
    // same state is cleared again at the end, with the 16-bit tables rebuilt.
    GetGamePalette().SetKind(CPalette::kEmpty);
    GetScreenPalette().SetKind(CPalette::kEmpty);
    EnsureDefaultPalettes();
    struct Case {
        int depth;
        uint32_t compression;
        int alphaError;
    };
    // The 8-bit case allows an alpha error of 26 because alpha is kept in bands; the 16-bit alpha
    // plane keeps alpha exactly.
    for (const Case& c : {Case{8, kFrameBanded, 26}, Case{16, kFrameAlphaPlane, 0}, Case{24, 0, 0}}) {
        SCOPED_TRACE(c.depth);
        std::unique_ptr<CFrame> frame(NewFrame32(4, 1, {0xFFFF0000, 0x8000FF00, 0x00FFFFFF, 0xFF0000FF}));
        frame->SetOffset(-2, -1);
        ChangeFrameBitDepth(*frame, c.depth, false);
        EXPECT_EQ(frame->GetBitDepth(), c.depth == 24 ? 32 : c.depth);
        EXPECT_EQ(frame->GetFlags() & kFrameCompressedMask, c.compression);
        const int alphas[4] = {255, 128, 0, 255};
        for (int x = 0; x < 4; ++x) {
            CColor colour;
            // Coordinates include the offset (-2, -1), so x - 2 and -1 address buffer column x of
            // the single row.
            ASSERT_TRUE(frame->GetPixelColor(x - 2, -1, colour));
            EXPECT_NEAR(colour.m_Alpha, alphas[x], c.alphaError) << x;
        }
        CColor red;
        frame->GetPixelColor(-2, -1, red);
        EXPECT_GT(red.m_Red, 200);
        EXPECT_LT(red.m_Green + red.m_Blue, 60);
        // The 32-bit copy that transformed draws sample has the same alphas and leaves the frame alone.
        CFrame copy;
        ASSERT_TRUE(CopyAs32BitWithAlpha(*frame, copy));
        EXPECT_EQ(copy.GetOffsetX(), -2);
        EXPECT_EQ(copy.GetBitDepth(), 32);
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR(copy.GetRow(0)[4 * x + 3], alphas[x], c.alphaError) << x;
    }
    GetGamePalette().SetKind(CPalette::kEmpty);
    GetScreenPalette().SetKind(CPalette::kEmpty);
    Build16BitPaletteTables(nullptr);
}

// Plain frames of the lower depths have a transparent value 0; the copy gives it alpha 0 and every other value
// its colour at alpha 255.
TEST_F(FrameFilterTest, CopyAs32BitWithAlphaKeepsTheTransparentValue) {
    CFrame frame;
    frame.AllocateAndBuildRows(2, 1, 16);
    const uint16_t values[2] = {0, 0xF800};
    std::memcpy(frame.GetRow(0), values, 4);
    CFrame copy;
    ASSERT_TRUE(CopyAs32BitWithAlpha(frame, copy));
    // Value 0 becomes alpha 0 and takes the red of the pixel beside it. 0xF800 widens its 5-bit
    // red 31 to 255 at full alpha.
    EXPECT_EQ(Pixel32(copy, 0, 0), 0x00FF0000u) << "transparent, in the colour of its neighbour";
    EXPECT_EQ(Pixel32(copy, 1, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.GetBitDepth(), 16);
    CFrame none;
    // A frame without pixels gives no copy.
    EXPECT_FALSE(CopyAs32BitWithAlpha(none, copy));
}

TEST_F(FrameFilterTest, EncodedAlphaPlaneFramesReduceTo16Bits) {
    std::unique_ptr<CFrame> frame(NewFrame32(4, 2, {0xFFFF0000, 0x80FF0000, 0x80FF0000, 0, 0, 0x10FFFFFF, 0, 0}));
    // Layer 1 with 16 bits asks for the alpha-plane form that the depth change then turns into
    // 16-bit colour.
    ASSERT_TRUE(EncodeRunLengthFrame(*frame, 1, 16, false));
    ChangeFrameBitDepth(*frame, 16, false);
    ASSERT_EQ(frame->GetBitDepth(), 16);
    CJString problem;
    ASSERT_TRUE(CheckRunLengthLayout(*frame, nullptr, &problem)) << problem.GetText();
    // After the change, plane 3 carries no payload. The colours read back exactly, translucent
    // ones included.
    EXPECT_EQ(GetPlanePayloadSize(*frame, 3), 0);
    CColor colour;
    ASSERT_TRUE(frame->GetPixelColor(0, 0, colour));
    EXPECT_EQ(colour, CColor(255, 0, 0, 255));
    ASSERT_TRUE(frame->GetPixelColor(2, 0, colour));
    EXPECT_EQ(colour, CColor(255, 0, 0, 0x80));
    ASSERT_TRUE(frame->GetPixelColor(1, 1, colour));
    EXPECT_EQ(colour, CColor(255, 255, 255, 0x10));
    ASSERT_TRUE(frame->GetPixelColor(3, 1, colour));
    EXPECT_EQ(colour.m_Alpha, 0);
    // IsOpaqueAt is true for the half-transparent pixel at (1, 0) and false only where alpha is 0.
    EXPECT_TRUE(frame->IsOpaqueAt(1, 0));
    EXPECT_FALSE(frame->IsOpaqueAt(3, 0));
    EXPECT_EQ(frame->GetPixelValue(1, 1), 0xFFFFFFFFu);
}

TEST_F(FrameFilterTest, EncodedBandedFramesReduceToIndices) {
    CPalette& screen = GetScreenPalette();
    screen.SetKind(CPalette::kColors256);
    std::fill(screen.GetData(), screen.GetData() + 768, 0);
    screen.SetEntry(9, 0, 0, 255);
    screen.SetEntry(4, 255, 0, 0);
    // The three pixels are opaque blue, red at alpha 0x50, and fully transparent; entries 9 and 4
    // are the only non-black colours they can match.
    std::unique_ptr<CFrame> frame(NewFrame32(3, 1, {0xFF0000FF, 0x50FF0000, 0}));
    ASSERT_TRUE(EncodeRunLengthFrame(*frame, 0, 8, false));
    ChangeFrameBitDepth(*frame, 8, false);
    ASSERT_EQ(frame->GetBitDepth(), 8);
    ASSERT_TRUE(CheckRunLengthLayout(*frame, nullptr, nullptr));
    // On this run-length frame GetPixelValue gives 0xFFFFFFFF for any drawn pixel, blue or
    // translucent red alike, and 0 for a transparent one, rather than a palette index.
    EXPECT_EQ(frame->GetPixelValue(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(frame->GetPixelValue(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(frame->GetPixelValue(2, 0), 0u);
    EXPECT_EQ(frame->m_Pixels[5], 9) << "main plane: fill-free literal of the blue pixel";
    screen.SetKind(CPalette::kEmpty);
}

// A gradient dithered from 32 to 16 bits equals the reviewed image in tests/engine/frames/data.
TEST_F(FrameFilterTest, DitheredGradientMatchesGoldenImage) {
    const int width = 64, height = 32;
    CFrame frame;
    frame.AllocateAndBuildRows(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = frame.GetRow(y) + 4 * x;
            p[0] = uint8_t(x * 255 / (width - 1));
            p[1] = uint8_t(y * 255 / (height - 1));
            // The largest sum is (63 + 31) * 2 = 188, so the red byte never wraps.
            p[2] = uint8_t((x + y) * 2);
            p[3] = 255;
        }
    ChangeFrameBitDepth(frame, 16, true);
    ASSERT_EQ(frame.GetBitDepth(), 16);
    // A binary PPM: the header gives the size and a maximum of 255, then one red, green, blue
    // triple per pixel, row by row, each widened back from 5-6-5.
    std::string image = "P6\n64 32\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            CColor colour;
            colour.SetFrom565(uint16_t(frame.GetPixelValue(x, y)));
            image += char(colour.m_Red);
            image += char(colour.m_Green);
            image += char(colour.m_Blue);
        }
    const std::string path = std::string(CAROMBLE_SOURCE_DIR) + "/tests/engine/frames/data/DitheredGradient565.ppm";
    std::ifstream golden(path, std::ios::binary);
    // A missing golden file reads as an empty string, so the comparison fails instead of throwing.
    std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
    if (image != expected) {
        // On a mismatch this run's image is written to the test temporary folder and the test
        // fails without stopping, so the two images can be compared.
        const std::string actual = ::testing::TempDir() + "DitheredGradient565.ppm";
        std::ofstream(actual, std::ios::binary) << image;
        ADD_FAILURE() << "dithered image differs from " << path << "; this run's image is " << actual;
    }
}

} // namespace
