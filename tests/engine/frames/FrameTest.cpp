// Frames in memory: storage and row tables, fills and blends at each depth, pixel access, content bounds,
// remapping, copies and the blit geometry.
#include "engine/frames/Frame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitNormalWrapPow2.h"
#include "engine/frames/Palette.h"
#include "engine/frames/RenderableObject.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// This reads buffer columns directly, ignoring any frame offset. memcpy avoids assuming the row is
// aligned for uint32_t.
uint32_t Pixel32(const CFrame& frame, int x, int y) {
    uint32_t value;
    std::memcpy(&value, frame.GetRow(y) + 4 * x, 4);
    return value;
}

uint16_t Pixel16(const CFrame& frame, int x, int y) {
    uint16_t value;
    std::memcpy(&value, frame.GetRow(y) + 2 * x, 2);
    return value;
}

TEST(FrameTest, EmptyFrameHasTwoRowEntries) {
    CFrame frame;
    ASSERT_NE(frame.GetRowTable(), nullptr);
    // Even an empty frame has a row table to read, with its first entry 0, so callers need no null
    // check.
    EXPECT_EQ(frame.GetRowTable()[0], 0);
    EXPECT_EQ(frame.GetPitch(), 0);
    EXPECT_EQ(frame.GetBitDepth(), 0);
    EXPECT_EQ(frame.GetPixels(), nullptr);
}

TEST(FrameTest, AllocateEachDepth) {
    for (int depth : {8, 16, 24, 32}) {
        CFrame frame;
        frame.AllocateAndBuildRows(5, 3, depth);
        EXPECT_EQ(frame.GetBitDepth(), depth);
        EXPECT_EQ(frame.GetBytesPerPixel(), depth / 8);
        // Pitch and row offsets are counted in pixels, not bytes: width 5 gives pitch 5 and row 2
        // starts at 10 at every depth.
        EXPECT_EQ(frame.GetPitch(), 5);
        EXPECT_EQ(frame.GetRowTable()[2], 10);
        // Width 5 gives log2 2 and height 3 gives 1, so the value is rounded down.
        EXPECT_EQ(frame.GetLog2Width(), 2);
        EXPECT_EQ(frame.GetLog2Height(), 1);
        EXPECT_EQ(frame.GetFlags() & kFrameDepthMask, GetBitDepthFlag(depth));
    }
    CFrame odd;
    // 12 bits is not a supported depth, so Allocate returns 0 and leaves no pixels.
    EXPECT_EQ(odd.Allocate(4, 4, 12), 0);
    EXPECT_EQ(odd.GetPixels(), nullptr);
    // 32-bit row offsets cannot address 2^31 pixels: such a frame is refused, not half made.
    CFrame huge;
    // 65535 * 65535 is about 4.29 billion pixels, over 2^31, so the frame stays empty instead of
    // being built from a truncated size.
    huge.AllocateAndBuildRows(65535, 65535, 8);
    EXPECT_EQ(huge.GetPixels(), nullptr);
    EXPECT_EQ(huge.GetWidth(), 0);
    EXPECT_EQ(huge.GetPitch(), 0);
}

TEST(FrameTest, AllocateSameSizeKeepsPixels) {
    CFrame frame;
    frame.AllocateAndBuildRows(4, 4, 8);
    frame.GetPixels()[5] = 77;
    // Allocating the same size and depth again returns 4 for this frame and keeps pixel byte 5.
    // Changing the depth to 16 gives a fresh, zeroed buffer.
    EXPECT_EQ(frame.Allocate(4, 4, 8), 4);
    EXPECT_EQ(frame.GetPixels()[5], 77);
    frame.Allocate(4, 4, 16);
    EXPECT_EQ(frame.GetPixels()[5], 0);
}

TEST(FrameTest, OnePixelFrame) {
    CFrame frame;
    frame.AllocateAndBuildRows(1, 1, 32);
    EXPECT_EQ(frame.GetLog2Width(), 0);
    // For a one-pixel frame, row 1's entry is 1, one past the only row.
    EXPECT_EQ(frame.GetRowTable()[1], 1);
}

TEST(FrameTest, UpdateSizeInfoResetsOffsets) {
    CFrame frame;
    frame.AllocateAndBuildRows(4, 4, 8);
    frame.SetOffset(-3, 7);
    // UpdateSizeInfo puts the hot spot back at (0, 0), so any offset must be set again after it.
    frame.UpdateSizeInfo(4, false);
    EXPECT_EQ(frame.GetOffsetX(), 0);
    EXPECT_EQ(frame.GetOffsetY(), 0);
}

TEST(FrameTest, FillRect32FollowsAlphaThresholds) {
    struct Case {
        uint8_t alpha;
        uint32_t expected;
    };
    // Destination (10, 20, 30, 40), colour (blue 200, green 100, red 0) at the alpha given.
    const Case cases[] = {
        {5, 0x281E140Au},
        {7, 0x281E140Au},
        {250, 0xFA0064C8u},
        // d + (((alpha >> 1) * (c - d)) >> 7): alpha 128 moves halfway, rounding toward minus infinity.
        {128, 0x540F3C69u},
    };
    for (const Case& c : cases) {
        CFrame frame;
        frame.AllocateAndBuildRows(3, 2, 32);
        CColor fill;
        fill.SetRGBA(0, 100, 200, c.alpha);
        CColor start(30, 20, 10, 40);
        frame.Fill(start);
        CIntRect rect;
        // The corners are normalised to columns 0 to 1 of row 0. Pixel (1, 0) is inside the
        // rectangle and (2, 0) is outside it.
        rect.Set(2, 1, 0, 0); // reversed corners fill the same pixels
        frame.FillRect(rect, fill);
        EXPECT_EQ(Pixel32(frame, 1, 0), c.expected) << int(c.alpha);
        EXPECT_EQ(Pixel32(frame, 2, 0), 0x281E140Au) << "outside the rectangle";
    }
}

// Wide fills take the vector path: every byte of every row, whatever the start column and width, comes out as the
// one-pixel rule gives it, and the pixels beside the rectangle keep theirs.
TEST(FrameTest, FillRect32WideRowsMatchThePixelRule) {
    constexpr int kWidth = 41;
    for (int alpha : {8, 9, 100, 128, 200, 247}) {
        // These ranges cover the whole row, a single pixel, a short run starting at an odd column
        // and a long interior run.
        for (const auto& [left, right] : {std::pair{0, kWidth}, std::pair{3, 4}, std::pair{1, 6}, std::pair{5, 38}}) {
            CFrame frame;
            frame.AllocateAndBuildRows(kWidth, 2, 32);
            for (int y = 0; y < 2; ++y)
                for (int i = 0; i < 4 * kWidth; ++i)
                    frame.GetRow(y)[i] = static_cast<uint8_t>((i * 37 + y * 101 + 11) & 0xFF);
            std::vector<uint8_t> expected(frame.GetRow(0), frame.GetRow(0) + 4 * kWidth);
            const uint8_t colour[4] = {250, 3, 128, static_cast<uint8_t>(alpha)};
            for (int x = left; x < right; ++x)
                for (int k = 0; k < 4; ++k) {
                    uint8_t& byte = expected[4 * x + k];
                    // This is the same rule as in the single-pixel test, applied in int
                    // arithmetic; for alpha 8 it adds (4 * (c - d)) >> 7 to each byte.
                    byte = static_cast<uint8_t>(byte + (((alpha >> 1) * (colour[k] - byte)) >> 7));
                }
            CColor fill;
            // SetRGBA takes red, green and blue, so the bytes in memory are blue 250, green 3, red
            // 128 and alpha.
            fill.SetRGBA(colour[2], colour[1], colour[0], colour[3]);
            frame.FillRect(CIntRect{left, 0, right, 1}, fill);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame.GetRow(0)))
                << "alpha " << alpha << ", columns " << left << " to " << right;
            // Row 1 byte 0 is (101 + 11) & 0xFF = 112, so any spill into the next row would change
            // it.
            EXPECT_EQ(frame.GetRow(1)[0], 112) << "the row below is untouched";
        }
    }
}

TEST(FrameTest, FillRect16AlwaysBlends) {
    CFrame frame;
    frame.AllocateAndBuildRows(4, 1, 16);
    CColor grey(128, 128, 128, 255);
    frame.Fill(grey);
    uint16_t before = Pixel16(frame, 0, 0);
    CIntRect all;
    all.Set(0, 0, 4, 1);
    // At 16 bits, alpha 0 leaves the pixel unchanged, alpha 128 changes it, and alpha 255 writes
    // pure red as 5-6-5, which is 0xF800.
    frame.FillRect(all, CColor(255, 255, 255, 0));
    EXPECT_EQ(Pixel16(frame, 0, 0), before);
    frame.FillRect(all, CColor(0, 0, 0, 128));
    EXPECT_NE(Pixel16(frame, 0, 0), before);
    frame.FillRect(all, CColor(255, 0, 0, 255));
    EXPECT_EQ(Pixel16(frame, 3, 0), 0xF800);
}

TEST(FrameTest, FillAndSetPixelAtEachDepth) {
    CColor colour(0x12, 0x34, 0x56, 0x78);
    CFrame f24;
    f24.AllocateAndBuildRows(2, 2, 24);
    f24.Fill(colour);
    // A 24-bit pixel value is 0xRRGGBB, so 0x12, 0x34, 0x56 gives 0x123456; 32 bits adds alpha
    // 0x78 on top.
    EXPECT_EQ(f24.GetPixelValue(1, 1), 0x123456u);
    CFrame f32;
    f32.AllocateAndBuildRows(2, 2, 32);
    // With offset (10, 10), frame coordinates start at (10, 10): (11, 10) is buffer (1, 0), and
    // (12, 10) is past the 2-wide frame.
    f32.SetOffset(10, 10);
    f32.SetPixel(11, 10, colour);
    EXPECT_EQ(f32.GetPixelValue(11, 10), 0x78123456u);
    EXPECT_EQ(f32.GetPixelValue(10, 10), 0u);
    f32.SetPixel(12, 10, colour); // outside: ignored
    CColor read;
    EXPECT_FALSE(f32.GetPixelColor(0, 0, read));
    // A read outside the frame returns false and sets the colour to all zeros.
    EXPECT_EQ(read, CColor(0, 0, 0, 0));
    EXPECT_TRUE(f32.GetPixelColor(11, 10, read));
    EXPECT_EQ(read, colour);
}

TEST(FrameTest, OpaqueAndContentBounds) {
    CFrame frame;
    frame.AllocateAndBuildRows(6, 5, 32);
    frame.SetPixel(1, 2, CColor(3, 2, 1, 0));
    // A pixel with colour but alpha 0 counts as opaque here, yet content bounds ignore it and stay
    // empty.
    EXPECT_TRUE(frame.IsOpaqueAt(1, 2));
    CIntRect bounds;
    frame.GetContentBounds(bounds);
    EXPECT_EQ(bounds.right, 0);
    frame.SetPixel(2, 1, CColor(0, 0, 0, 8));
    frame.SetPixel(4, 3, CColor(0, 0, 0, 255));
    frame.GetContentBounds(bounds);
    EXPECT_EQ(bounds.left, 2);
    EXPECT_EQ(bounds.top, 1);
    // Alpha 8 is enough to count as content. Right and bottom are exclusive, so the pixel at (4,
    // 3) gives 5 and 4.
    EXPECT_EQ(bounds.right, 5);
    EXPECT_EQ(bounds.bottom, 4);
}

TEST(FrameTest, RemapIdentityChangesNothing) {
    // The game palette is global; it is set to a grey ramp here and set back to empty at the end.
    CPalette& game = GetGamePalette();
    game.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i)
        game.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
    CPalette identity;
    identity.SetKind(CPalette::kRemapTable);
    for (int depth : {8, 16, 24}) {
        CFrame frame;
        frame.AllocateAndBuildRows(3, 3, depth);
        // A 3-pixel pitch means no row padding, so 9 * depth / 8 bytes cover every pixel.
        for (int i = 0; i < 9 * depth / 8; ++i)
            frame.GetPixels()[i] = uint8_t(i * 29);
        CFrame copy;
        copy.CopyFrom(&frame);
        frame.RemapRectCoords(0, 0, 3, 3, identity);
        EXPECT_EQ(std::memcmp(frame.GetPixels(), copy.GetPixels(), 9 * depth / 8), 0) << depth;
    }
    game.SetKind(CPalette::kEmpty);
}

TEST(FrameTest, BlitOutsideReturnsFalse) {
    CFrame destination;
    destination.AllocateAndBuildRows(10, 10, 32);
    CFrame source;
    source.AllocateAndBuildRows(4, 4, 32);
    CIntRect from;
    source.GetBounds(from);
    CIntRect to = from;
    to.Set(20, 20, 24, 24);
    // A destination rectangle entirely outside the frame, and a destination with no pixels, both
    // return false.
    EXPECT_FALSE(destination.Blit(&source, from, to, nullptr));
    CFrame empty;
    EXPECT_FALSE(empty.Blit(&source, from, from, nullptr));
}

TEST(FrameTest, BlitPlacesHotSpotsAndClips) {
    CFrame source;
    source.AllocateAndBuildRows(4, 4, 32);
    // The source's hot spot is at (-2, -2), so the source draws 2 pixels up and to the left of the
    // given point. Pixel (c, r) holds r * 4 + c + 1.
    source.SetOffset(-2, -2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            uint32_t value = 0xFF000000u | uint32_t(r * 4 + c + 1);
            std::memcpy(source.GetRow(r) + 4 * c, &value, 4);
        }
    CFrame destination;
    destination.AllocateAndBuildRows(8, 8, 32);
    destination.SetOffset(1, 1);
    destination.BlitAt(&source, 2, 2, GetBlitNormal());
    // Buffer (0, 0) is frame (1, 1), which maps to source (1, 1) = 1 * 4 + 1 + 1 = 6. Buffer (2,
    // 2) maps to source (3, 3) = 16.
    EXPECT_EQ(Pixel32(destination, 0, 0), 0xFF000006u) << "the source's first row and column fall outside";
    EXPECT_EQ(Pixel32(destination, 2, 2), 0xFF000010u);
    EXPECT_EQ(Pixel32(destination, 3, 3), 0u);
    EXPECT_EQ(destination.GetPixelValue(3, 1), 0xFF000008u) << "frame space: (3, 1) is buffer (2, 0)";
}

// A source rectangle reaching past the source (an icon drawn with a crop offset) is cut on both sides: the kernel
// reads only the source's pixels and the destination moves with the cut.
TEST(FrameTest, BlitClipsTheSourceRectangleToTheSource) {
    CFrame source;
    source.AllocateAndBuildRows(4, 4, 32);
    source.Fill(CColor(10, 20, 30, 255));
    struct Case {
        CIntRect from, to;
        int drawnLeft, drawnTop, drawnRight, drawnBottom;
        bool drawn;
    };
    const Case cases[] = {
        {{-2, -1, 2, 3}, {0, 0, 4, 4}, 2, 1, 4, 4, true},
        {{2, 2, 8, 8}, {10, 10, 16, 16}, 10, 10, 12, 12, true},
        {{6, 0, 9, 3}, {0, 0, 3, 3}, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        CFrame destination;
        destination.AllocateAndBuildRows(20, 20, 32);
        EXPECT_EQ(destination.Blit(&source, c.from, c.to, GetBlitNormal()), c.drawn);
        int left = 20, top = 20, right = 0, bottom = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (destination.GetPixelValue(x, y) != 0) {
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
                }
        // When nothing is drawn, left and top stay at the sentinel 20, so they are zeroed to match
        // the case's zeros.
        if (!c.drawn)
            left = top = 0;
        EXPECT_EQ(left, c.drawnLeft);
        EXPECT_EQ(top, c.drawnTop);
        EXPECT_EQ(right, c.drawnRight);
        EXPECT_EQ(bottom, c.drawnBottom);
    }
}

// A format pair without a kernel draws nothing and says so.
TEST(FrameTest, BlitWithoutAKernelReportsFailure) {
    CFrame source, destination;
    source.AllocateAndBuildRows(4, 4, 32);
    source.Fill(CColor(10, 20, 30, 255));
    destination.AllocateAndBuildRows(8, 8, 8);
    CIntRect all;
    source.GetBounds(all);
    // A 32-bit source into an 8-bit destination with this kernel returns false and writes nothing.
    // The same source into a 32-bit frame with the normal kernel succeeds.
    EXPECT_FALSE(destination.Blit(&source, all, all, GetBlitNormalWrapPow2()));
    EXPECT_EQ(destination.GetPixelValue(1, 1), 0u);
    CFrame wide;
    wide.AllocateAndBuildRows(8, 8, 32);
    EXPECT_TRUE(wide.Blit(&source, all, all, GetBlitNormal()));
}

TEST(FrameTest, CopyRectFromCropsAndKeepsPalette) {
    CFrame source;
    source.AllocateAndBuildRows(4, 4, 8);
    source.SetOffset(-2, -2);
    for (int i = 0; i < 16; ++i)
        source.GetPixels()[i] = uint8_t(i);
    CPalette palette;
    palette.SetKind(CPalette::kColors256);
    palette.SetEntry(3, 1, 2, 3);
    source.SetPalette(palette);
    CFrame part;
    CIntRect rect;
    // With offset -2, the first row and column are frame -2, so frame columns -1 and 0 are buffer
    // 1 and 2.
    rect.Set(-1, -1, 1, 3); // pixels (1..2, 1..4), the last row outside the source
    part.CopyRectFrom(&source, rect);
    EXPECT_EQ(part.GetWidth(), 2);
    EXPECT_EQ(part.GetHeight(), 4);
    // Row 0 starts at source buffer (1, 1) = 5 and row 2, column 1 is source (2, 3) = 14. Row 3
    // would be source row 4, which is past the end, so it is filled with 0.
    EXPECT_EQ(part.GetRow(0)[0], 5);
    EXPECT_EQ(part.GetRow(2)[1], 14);
    EXPECT_EQ(part.GetRow(3)[0], 0);
    ASSERT_NE(part.GetPalette(), nullptr);
    uint8_t r, g, b;
    // The palette is copied with the pixels, so entry 3 still reads 1, 2, 3.
    part.GetPalette()->GetEntry(3, r, g, b);
    EXPECT_EQ(r + g + b, 6);
}

TEST(FrameTest, RemapScalesByTheTablesEffectOnGrey) {
    CPalette& game = GetGamePalette();
    game.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i)
        game.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
    CPalette darker;
    darker.SetKind(CPalette::kRemapTable);
    darker.GetData()[128] = 64; // grey 128 becomes 64: a ratio of 0.5
    CFrame frame;
    frame.AllocateAndBuildRows(2, 1, 24);
    // Pixel 0 is B, G, R = C8 64 01 and pixel 1 is FF 00 10; only pixel 1 lies in the remapped
    // columns 1 to 2.
    std::memcpy(frame.GetPixels(), "\xC8\x64\x01\xFF\x00\x10", 6);
    frame.RemapRectCoords(1, 0, 2, 1, darker);
    // A ratio of 0.5 turns 0xFF into 0x80 (127.5 rounded up) and 0x10 into 0x08, while pixel 0
    // keeps its bytes.
    EXPECT_EQ(std::memcmp(frame.GetPixels(), "\xC8\x64\x01\x80\x00\x08", 6), 0);
    // Unlike FillRect, remapping does not normalise reversed corners.
    frame.RemapRectCoords(1, 1, 0, 0, darker); // reversed corners do nothing
    EXPECT_EQ(frame.GetPixels()[3], 0x80);
    game.SetKind(CPalette::kEmpty);
}

TEST(FrameTest, MemorySizeAndCompaction) {
    CFrame frame;
    frame.AllocateAndBuildRows(10, 4, 16);
    // The pixel storage adds 10 * 4 pixels * 2 bytes = 80 bytes to the object size.
    EXPECT_EQ(frame.GetMemorySize(), CFrame::SGetClassInfo()->GetObjectSize() + 80);
    frame.SetPixel(3, 2, CColor(255, 255, 255, 255));
    frame.CompactStorage();
    EXPECT_EQ(frame.GetPixelValue(3, 2), 0xFFFFu);
}

TEST(FrameDeathTest, BlittingIntoAnEncodedFrameIsFatal) {
    CFrame source;
    source.AllocateAndBuildRows(4, 4, 16);
    CFrame encoded;
    encoded.AllocateAndBuildRows(4, 4, 16);
    // Setting kFrameAlphaPlane marks the frame as encoded.
    encoded.m_Flags |= kFrameAlphaPlane;
    CIntRect rect;
    rect.Set(0, 0, 4, 4);
    // Blitting into it ends the process with code 255 and this message instead of writing into the
    // encoded data.
    EXPECT_EXIT(encoded.BlitWithKernel(&source, rect, rect, GetBlitNormal()), ::testing::ExitedWithCode(255),
                "Blit to a compressed frame");
}

class KeyColorDrawer : public CRenderableObject {
public:
    explicit KeyColorDrawer(CColor colour) : m_Paint(colour) {}
    // This paints the whole frame with one colour, so a hit test has one colour to report.
    bool Render(CFrameInterface* frame) override {
        frame->Fill(m_Paint);
        return true;
    }
    CColor m_Paint;
};

TEST(FrameTest, HitTestSeesOnlyChangedPixels) {
    KeyColorDrawer key(CColor(250, 0, 250, 0));
    // The key colour, magenta with alpha 0, must not count as a hit. Red with alpha 200 must hit
    // and report its exact colour.
    EXPECT_FALSE(key.HitTest(3, 4, nullptr));
    KeyColorDrawer red(CColor(255, 0, 0, 200));
    CColor hit;
    EXPECT_TRUE(red.HitTest(3, 4, &hit));
    EXPECT_EQ(hit, CColor(255, 0, 0, 200));
}

TEST(FrameFillTest, Every16BitPixelGetsTheWholeValueWhateverTheRowsStartAndWidth) {
    // Red's 5-6-5 value has a low byte of 0: an odd pixel written byte by byte would turn black.
    const CColor red(255, 0, 0, 255);
    for (int left = 0; left < 3; ++left) {
        for (int width = 1; width <= 5; ++width) {
            SCOPED_TRACE(testing::Message() << "from " << left << ", " << width << " wide");
            CFrame frame;
            frame.AllocateAndBuildRows(8, 1, 16);
            frame.FillRect(CIntRect{left, 0, left + width, 1}, red);
            // Each start from 0 to 2 and width from 1 to 5 is checked. Pixels inside the range
            // must be 0xF800 and the rest must stay 0, so a part-written pixel or spill shows.
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(frame.GetPixelValue(x, 0), x >= left && x < left + width ? 0xF800u : 0u) << x;
        }
    }
    CFrame odd;
    odd.AllocateAndBuildRows(3, 2, 16);
    odd.Fill(red);
    // The 3 x 2 frame has an odd row length, so these reads check the last pixel of row 0 and both
    // ends of row 1.
    EXPECT_EQ(odd.GetPixelValue(2, 0), 0xF800u);
    EXPECT_EQ(odd.GetPixelValue(0, 1), 0xF800u);
    EXPECT_EQ(odd.GetPixelValue(2, 1), 0xF800u);
}

} // namespace
