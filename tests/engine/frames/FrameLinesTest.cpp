// Lines of memory frames: clipping to the frame, Bresenham's pixels, and the weights of the 16.16 anti-aliased
// line.
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"

#include "engine/blit/ColorTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels SetPixels(const CFrame& frame) {
    Pixels pixels;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            if (frame.GetRow(y)[x])
                pixels.insert({x, y});
    return pixels;
}

TEST(FrameLinesTest, OnePixelLinesClippedToTheFrame) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {1, 1, 3, 7, {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}}},
        {3, 7, 1, 1, {{3, 7}, {3, 6}, {2, 5}, {2, 4}, {2, 3}, {1, 2}, {1, 1}}},
        {-3, -3, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {-5, -5, -1, 20, {}},
        {2, 9, 2, 40, {}},
        {18, 2, 30, 2, {{18, 2}, {19, 2}}},
        {2, -4, 2, 1, {{2, 0}, {2, 1}}},
    };
    for (const Case& c : cases) {
        CFrame frame;
        frame.AllocateAndBuildRows(20, 9, 8);
        frame.SetOffset(-1, 2);
        CColor colour;
        colour.m_PaletteIndex = 1;
        colour.m_Flags = CColor::kPaletteIndexValid;
        frame.DrawLine(c.x0 - 1, c.y0 + 2, c.x1 - 1, c.y1 + 2, colour);
        EXPECT_EQ(SetPixels(frame), c.expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(FrameLinesTest, HorizontalLineOfLengthTenSetsElevenPixels) {
    CFrame frame;
    frame.AllocateAndBuildRows(16, 4, 32);
    frame.DrawLine(2, 1, 12, 1, CColor(1, 2, 3, 4));
    int count = 0;
    for (int x = 0; x < 16; ++x)
        count += frame.GetPixelValue(x, 1) == 0x04010203u;
    EXPECT_EQ(count, 11);
}

// On 32-bit frames the float line is the vector stroke: its width shows, and its alpha is the opacity.
TEST(FrameLinesTest, ThirtyTwoBitFloatLinesHaveTheirWidth) {
    for (float width : {1.0f, 4.0f, 8.0f}) {
        CFrame frame;
        frame.AllocateAndBuildRows(40, 30, 32);
        frame.SetOffset(5, 5);
        frame.DrawLineF(10.0f, 20.5f, 35.0f, 20.5f, CColor(255, 255, 255, 255), width);
        int covered = 0;
        for (int y = 0; y < 30; ++y)
            covered += frame.GetRow(y)[4 * 20 + 3] != 0;
        EXPECT_NEAR(covered, width, 2.0f) << width;
        EXPECT_EQ(frame.GetPixelValue(22, 20), 0xFFFFFFFFu) << width; // the middle of the line is solid
    }
}

TEST(FrameLinesTest, AntiAliasedWeights) {
    struct Case {
        float y;
        uint8_t row3, row4;
    };
    // 24 bits: a + (c - a) * w / 256 with weights 255 - f and f, f the fraction's top byte.
    const Case cases[] = {{3.0f, 254, 0}, {3.5f, 126, 127}, {3.25f, 190, 63}};
    for (const Case& c : cases) {
        CFrame frame;
        frame.AllocateAndBuildRows(8, 8, 24);
        frame.DrawLineF(1.0f, c.y, 6.0f, c.y, CColor(255, 255, 255, 255), 1.0f);
        for (int x = 0; x < 8; ++x) {
            bool on = x >= 1 && x <= 6;
            EXPECT_EQ(frame.GetRow(3)[3 * x], on ? c.row3 : 0) << c.y << " x " << x;
            EXPECT_EQ(frame.GetRow(4)[3 * x + 2], on ? c.row4 : 0) << c.y << " x " << x;
            EXPECT_EQ(frame.GetRow(2)[3 * x + 1], 0);
        }
    }
}

TEST(FrameLinesTest, AntiAliasedSixteenBitAndEdges) {
    InitColorTables();
    CFrame frame;
    frame.AllocateAndBuildRows(6, 6, 16);
    // Along the last row: the neighbour below lies outside and is skipped.
    frame.DrawLineF(-10.0f, 5.0f, 100.0f, 5.0f, CColor(255, 255, 255, 255), 1.0f);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(frame.GetPixelValue(x, 5), 0xF7DEu) << x;
    EXPECT_EQ(frame.GetPixelValue(0, 4), 0u);
    // A steep line steps along y.
    frame.DrawLineF(2.0f, 0.0f, 2.0f, 3.0f, CColor(255, 255, 255, 255), 1.0f);
    for (int y = 0; y <= 3; ++y)
        EXPECT_EQ(frame.GetPixelValue(2, y), 0xF7DEu) << y;
    EXPECT_EQ(frame.GetPixelValue(3, 1), 0u);
}

TEST(FrameLinesTest, AntiAliasedEightBitDropsFractions) {
    CPalette& game = GetGamePalette();
    CPalette& screen = GetScreenPalette();
    for (CPalette* palette : {&game, &screen}) {
        palette->SetKind(CPalette::kColors256);
        std::fill(palette->GetData(), palette->GetData() + 768, 0);
        palette->SetEntry(0, 255, 0, 0);
        palette->SetEntry(2, 255, 255, 255);
        palette->SetEntry(3, 127, 127, 127);
    }
    CFrame frame;
    frame.AllocateAndBuildRows(8, 8, 8);
    frame.FillBytes(1);
    // Every pixel of both rows is blended and looked up again: weight 0 keeps black (entry 1), 255 gives white.
    frame.DrawLineF(1.0f, 3.5f, 6.0f, 3.5f, CColor(255, 255, 255, 255), 1.0f);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(frame.GetRow(3)[x], x >= 1 && x <= 6 ? 2 : 1) << x;
        EXPECT_EQ(frame.GetRow(4)[x], 1) << x;
    }
    game.SetKind(CPalette::kEmpty);
    screen.SetKind(CPalette::kEmpty);
}

} // namespace
