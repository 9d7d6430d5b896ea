// The power-of-two wrap blit types: phase, wrapping directions, the faded 32-bit tiling and the repaint of a
// compressed destination.
#include "engine/blit/BlitNormalWrapPow2.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A texture whose texel (x, y) of an 8-bit frame is x + 64 y (mod 256).
std::unique_ptr<CFrame> Texture8(int width, int height) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->GetRow(y)[x] = static_cast<uint8_t>(x + 64 * y);
    return frame;
}

void Draw(CBlitType* type, CFrame& source, const CIntRect& from, CFrame& dest, const CIntRect& to) {
    BlitKernel kernel = type->GetBlitFunction(&source, &dest);
    ASSERT_NE(kernel, nullptr);
    kernel(&source, from, &dest, to, type);
}

TEST(BlitNormalWrapPow2Test, PhaseAndDirections) {
    auto texture = Texture8(64, 64);
    CFrame dest;
    dest.AllocateAndBuildRows(100, 80, 8);
    Draw(GetBlitNormalWrapPow2(), *texture, {70, 5, 170, 85}, dest, {0, 0, 100, 80});
    EXPECT_EQ(dest.GetRow(0)[0], static_cast<uint8_t>(6 + 64 * 5));
    EXPECT_EQ(dest.GetRow(0)[58], static_cast<uint8_t>(64 * 5));     // column 70 + 58 = 128 wraps to 0
    EXPECT_EQ(dest.GetRow(59)[0], static_cast<uint8_t>(6 + 64 * 0)); // row 5 + 59 = 64 wraps to 0

    // Horizontal only: rows follow the source top without wrapping.
    CFrame strip;
    strip.AllocateAndBuildRows(100, 3, 8);
    Draw(GetBlitNormalWrapXPow2(), *texture, {70, 5, 170, 8}, strip, {0, 0, 100, 3});
    EXPECT_EQ(strip.GetRow(2)[0], static_cast<uint8_t>(6 + 64 * 7));
    EXPECT_EQ(strip.GetRow(2)[58], static_cast<uint8_t>(64 * 7));

    // Vertical only: each row from the source's column 0.
    CFrame column;
    column.AllocateAndBuildRows(10, 80, 8);
    Draw(GetBlitNormalWrapYPow2(), *texture, {70, 5, 80, 85}, column, {0, 0, 10, 80});
    EXPECT_EQ(column.GetRow(0)[0], static_cast<uint8_t>(64 * 5));
    EXPECT_EQ(column.GetRow(59)[3], 3);
}

TEST(BlitNormalWrapPow2Test, ThirtyTwoBits) {
    CFrame texture, dest;
    texture.AllocateAndBuildRows(2, 2, 32);
    dest.AllocateAndBuildRows(3, 1, 32);
    const uint8_t texels[16] = {10, 20, 30, 0, 40, 50, 60, 255, 1, 1, 1, 1, 2, 2, 2, 2};
    std::memcpy(texture.GetRow(0), texels, 8);
    std::memcpy(texture.GetRow(1), texels + 8, 8);
    std::memset(dest.GetPixels(), 100, 12);
    Draw(GetBlitNormalWrapPow2(), texture, {0, 0, 3, 1}, dest, {0, 0, 3, 1});
    EXPECT_EQ(std::memcmp(dest.GetPixels(), texels, 8), 0);
    EXPECT_EQ(std::memcmp(dest.GetPixels() + 8, texels, 4), 0);

    std::memset(dest.GetPixels(), 100, 12);
    GetBlitNormalWrapPow2()->SetOpacity(0.5f);
    Draw(GetBlitNormalWrapPow2(), texture, {0, 0, 3, 1}, dest, {0, 0, 3, 1});
    GetBlitNormalWrapPow2()->SetOpacity(1.0f);
    // Alpha 0 leaves the colour and sets the fourth byte; alpha 255 weighs 128.
    const uint8_t expected[8] = {100,
                                 100,
                                 100,
                                 255,
                                 static_cast<uint8_t>(BlendChannel888Rounded(100, 40, 128)),
                                 static_cast<uint8_t>(BlendChannel888Rounded(100, 50, 128)),
                                 static_cast<uint8_t>(BlendChannel888Rounded(100, 60, 128)),
                                 255};
    EXPECT_EQ(std::memcmp(dest.GetPixels(), expected, 8), 0);

    // The vertical wrap of a 24-bit texture into 32 bits copies blue, green, red and writes 255.
    CFrame texture24, dest32;
    texture24.AllocateAndBuildRows(2, 2, 24);
    dest32.AllocateAndBuildRows(2, 1, 32);
    const uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(texture24.GetRow(0), bgr, 6);
    Draw(GetBlitNormalWrapYPow2(), texture24, {0, 0, 2, 1}, dest32, {0, 0, 2, 1});
    const uint8_t widened[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    EXPECT_EQ(std::memcmp(dest32.GetPixels(), widened, 8), 0);
}

TEST(BlitNormalWrapPow2Test, RepaintsACompressedDestination) {
    // Destination: main row = skip 1, literal 2, fill 2; translucent row = skip 3, literal 1 with alpha 99... as
    // plane 4 (colours) and plane 3 (alpha).
    auto plane = [](std::vector<uint8_t> row) {
        auto* block = static_cast<uint8_t*>(std::malloc(4 + row.size()));
        SetPlaneLength(block, static_cast<uint32_t>(4 + row.size()));
        std::memcpy(block + 4, row.data(), row.size());
        return block;
    };
    auto rows = [] {
        int32_t* table = BuildRowOffsetTable(0, 1);
        table[0] = 4;
        return table;
    };
    CFrame dest;
    dest.m_Width = 6;
    dest.m_Height = 1;
    dest.m_Flags = kFrame16Bit | kFrameAlphaPlane;
    FreeRowOffsetTable(dest.m_RowTable);
    dest.m_Pixels = plane({0x81, 0x42, 1, 1, 2, 2, 0x02, 3, 3, 0x81});
    dest.m_RowTable = rows();
    dest.SetPlane(4, plane({0x85, 0x41, 4, 4}), rows());
    dest.SetPlane(3, plane({99}), rows());

    CFrame texture;
    texture.AllocateAndBuildRows(8, 1, 16);
    for (int x = 0; x < 8; ++x)
        Store16(texture.GetRow(0) + 2 * x, static_cast<uint16_t>(0x100 + x));
    Draw(GetBlitNormalWrapPow2(), texture, {2, 0, 8, 1}, dest, {0, 0, 6, 1});
    const uint8_t* main = dest.GetPixels() + 4;
    EXPECT_EQ(main[0], 0x81);
    EXPECT_EQ(Load16(main + 2), 0x100 + 3); // literal at columns 1, 2 with phase 2
    EXPECT_EQ(Load16(main + 4), 0x100 + 4);
    EXPECT_EQ(main[6], 0x02);
    EXPECT_EQ(Load16(main + 7), 0x100 + 5); // the fill takes the texel of its first column
    EXPECT_EQ(main[9], 0x81);
    EXPECT_EQ(Load16(dest.GetPlaneData4() + 6), 0x100 + 7);
    EXPECT_EQ(dest.GetPlaneData3()[4], 99);
}

TEST(BlitNormalWrapPow2Test, CallersAskingForMoreThanTheSourceHoldsStayInsideIt) {
    auto texture = Texture8(8, 4);
    // Vertical wrap into a rectangle wider than the source: only the source's width is copied.
    CFrame wide;
    wide.AllocateAndBuildRows(20, 2, 8);
    std::memset(wide.GetPixels(), 0xEE, static_cast<size_t>(wide.GetPitch()) * 2);
    Draw(GetBlitNormalWrapYPow2(), *texture, {0, 0, 20, 2}, wide, {0, 0, 20, 2});
    EXPECT_EQ(wide.GetRow(0)[7], 7);
    EXPECT_EQ(wide.GetRow(0)[8], 0xEE);
    // Horizontal wrap below the source's last row: the rows past it are left alone.
    CFrame tall;
    tall.AllocateAndBuildRows(4, 6, 8);
    std::memset(tall.GetPixels(), 0xEE, static_cast<size_t>(tall.GetPitch()) * 6);
    Draw(GetBlitNormalWrapXPow2(), *texture, {0, 2, 4, 8}, tall, {0, 0, 4, 6});
    EXPECT_EQ(tall.GetRow(1)[1], static_cast<uint8_t>(1 + 64 * 3));
    EXPECT_EQ(tall.GetRow(2)[1], 0xEE);
    // A texture whose sides are not powers of two wraps within its largest power-of-two part.
    auto odd = Texture8(6, 3);
    CFrame target;
    target.AllocateAndBuildRows(6, 3, 8);
    Draw(GetBlitNormalWrapPow2(), *odd, {0, 0, 6, 3}, target, {0, 0, 6, 3});
    EXPECT_EQ(target.GetRow(0)[5], 1);
    EXPECT_EQ(target.GetRow(2)[0], 0);
}

} // namespace
