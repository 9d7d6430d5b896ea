// The dirty-rectangle grid and the frame that presents only the changed areas: the cell examples, the grid of
// an 800 by 600 picture, and a scripted sequence of drawings whose partial presentations through a chain of
// surfaces match full redraws pixel for pixel.
#include "engine/frames/DirtyRects.h"
#include "engine/frames/DirtyRectFrame.h"

#include "engine/blit/BlitNormal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

void ExpectCell(const CDirtyRects& rects, uint32_t column, uint32_t row, int l, int t, int r, int b) {
    ASSERT_TRUE(rects.IsCellDirty(column, row));
    const CDirtyRects::CCell& cell = rects.GetCell(column, row);
    EXPECT_EQ(cell.m_Left, l);
    EXPECT_EQ(cell.m_Top, t);
    EXPECT_EQ(cell.m_Right, r);
    EXPECT_EQ(cell.m_Bottom, b);
}

bool SameRect(const CIntRect& a, const CIntRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DirtyRectsTest, RectanglesGrowTheirCellsSubRectangles) {
    CDirtyRects rects;
    rects.SetSize(800, 600);
    rects.AddRect(CIntRect{10, 10, 20, 20});
    ExpectCell(rects, 0, 0, 10, 10, 20, 20);
    rects.AddRect(CIntRect{0, 0, 5, 5});
    ExpectCell(rects, 0, 0, 0, 0, 20, 20);
    EXPECT_FALSE(rects.IsCellDirty(1, 0));
}

TEST(DirtyRectsTest, RectangleAcrossTwoCellsIsOneRun) {
    CDirtyRects rects;
    rects.SetSize(800, 600);
    rects.AddRect(CIntRect{30, 0, 40, 10});
    ExpectCell(rects, 0, 0, 30, 0, 32, 10);
    ExpectCell(rects, 1, 0, 0, 0, 8, 10);
    uint32_t column = 0;
    EXPECT_TRUE(SameRect(rects.GetRun(column, 0, rects.GetColumns()), CIntRect{30, 0, 40, 10}));
    EXPECT_EQ(column, 1u);
    column = 0;
    EXPECT_TRUE(SameRect(rects.GetRun(column, 0, 1), CIntRect{30, 0, 32, 10})); // the limit stops the run
}

TEST(DirtyRectsTest, NeighboursWithDifferentTopsAreTwoRuns) {
    CDirtyRects rects;
    rects.SetSize(800, 600);
    rects.AddRect(CIntRect{0, 0, 32, 10});
    rects.AddRect(CIntRect{32, 2, 40, 10});
    uint32_t column = 0;
    EXPECT_TRUE(SameRect(rects.GetRun(column, 0, rects.GetColumns()), CIntRect{0, 0, 32, 10}));
    EXPECT_EQ(column, 0u);
    column = 1;
    EXPECT_TRUE(SameRect(rects.GetRun(column, 0, rects.GetColumns()), CIntRect{32, 2, 40, 10}));
}

TEST(DirtyRectsTest, GridOfThePictureAndItsEdges) {
    CDirtyRects rects;
    rects.SetSize(800, 600);
    EXPECT_EQ(rects.GetColumns(), 25u);
    EXPECT_EQ(rects.GetRows(), 19u);
    rects.AddRect(CIntRect{0, 590, 10, 620});
    ExpectCell(rects, 0, 18, 0, 14, 10, 32); // cut at 608, the grid's edge
    const CIntRect empty[] = {{5, 5, 5, 9}, {9, 9, 3, 12}, {0, 700, 10, 800}, {-20, -20, -1, -1}};
    CDirtyRects clean;
    clean.SetSize(800, 600);
    for (const CIntRect& rect : empty)
        clean.AddRect(rect);
    for (uint32_t row = 0; row < 19; ++row)
        for (uint32_t column = 0; column < 25; ++column)
            EXPECT_FALSE(clean.IsCellDirty(column, row));
    EXPECT_FALSE(clean.IsCellDirty(25, 0));
}

TEST(DirtyRectsTest, UnionAndInvalidate) {
    CDirtyRects a, b;
    a.SetSize(64, 64);
    b.SetSize(64, 64);
    a.AddRect(CIntRect{4, 4, 8, 8});
    b.AddRect(CIntRect{2, 6, 6, 12});
    b.AddRect(CIntRect{40, 40, 41, 41});
    a.UnionWith(b);
    ExpectCell(a, 0, 0, 2, 4, 8, 12);
    ExpectCell(a, 1, 1, 8, 8, 9, 9);
    a.InvalidateAll();
    ExpectCell(a, 1, 0, 0, 0, 32, 32);
    a.ClearFlags();
    EXPECT_FALSE(a.IsCellDirty(0, 0));
}

// A frame of the size filled with one colour, for sprites.
std::unique_ptr<CFrame> MakeSprite(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    auto sprite = std::make_unique<CFrame>();
    sprite->AllocateAndBuildRows(width, height, 32);
    sprite->Fill(CColor(red, green, blue, 255));
    return sprite;
}

bool SamePixels(const CFrame& a, const CFrame& b, int& firstX, int& firstY) {
    for (int y = 0; y < a.GetHeight(); ++y) {
        if (std::memcmp(a.GetRow(y), b.GetRow(y), static_cast<size_t>(a.GetWidth()) * 4) != 0) {
            for (int x = 0; x < a.GetWidth(); ++x) {
                if (a.GetPixelValue(x, y) != b.GetPixelValue(x, y)) {
                    firstX = x, firstY = y;
                    return false;
                }
            }
        }
    }
    return true;
}

TEST(DirtyRectsTest, PresentingChangedAreasMatchesFullRedraws) {
    auto background = MakeSprite(800, 600, 20, 40, 60);
    for (int y = 0; y < 600; y += 7)
        background->FillRect(CIntRect{0, y, 800, y + 2}, CColor(200, 10, 10, 255));
    auto spriteA = MakeSprite(37, 23, 255, 255, 0);
    auto spriteB = MakeSprite(64, 64, 0, 128, 255);
    for (unsigned chain : {1u, 2u, 3u}) {
        SCOPED_TRACE(chain);
        CDirtyRectFrame frame;
        frame.Resize(800, 600, 32);
        frame.SetBufferCount(chain);
        frame.SetBackgroundFrame(background.get());
        std::vector<std::unique_ptr<CFrame>> surfaces;
        for (unsigned i = 0; i < chain; ++i)
            surfaces.push_back(MakeSprite(800, 600, 255, 0, 255)); // garbage the first presentation overwrites
        std::mt19937 random(1234 + chain);
        for (int turn = 0; turn < 60; ++turn) {
            frame.Clear();
            int sprites = static_cast<int>(random() % 6);
            for (int i = 0; i < sprites; ++i) {
                int x = static_cast<int>(random() % 860) - 40;
                int y = static_cast<int>(random() % 660) - 40;
                frame.BlitAt(i % 2 ? spriteA.get() : spriteB.get(), x, y, GetBlitNormal());
            }
            if (turn % 9 == 4)
                frame.DrawLine(static_cast<int>(random() % 800), 5, static_cast<int>(random() % 800), 590,
                               CColor(255, 255, 255, 255));
            if (turn % 13 == 6)
                frame.FillRect(CIntRect{100, 100, 300, 140}, CColor(0, 255, 0, 255));
            CFrame& surface = *surfaces[static_cast<size_t>(frame.GetCurrentBuffer())];
            frame.PresentTo(&surface, GetBlitNormal());
            int x = -1, y = -1;
            ASSERT_TRUE(SamePixels(surface, frame, x, y)) << "turn " << turn << " differs at " << x << "," << y;
            frame.NextBuffer();
        }
    }
}

} // namespace
