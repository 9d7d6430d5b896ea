// The dirty-rectangle grid and the frame that presents only the changed areas: the cell examples, the grid of
// an 800 by 600 picture, and a scripted sequence of drawings whose partial presentations through a chain of
// surfaces match full redraws pixel for pixel.
#include "engine/frames/DirtyRects.h"
#include "engine/frames/DirtyRectFrame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/frames/ProxyFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Asserts the cell is dirty first, so its corners are compared only when they mean something; a
// failing ASSERT leaves only this helper, and the calling test goes on.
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

// Cells are 32 pixels square and keep a sub-rectangle in cell-local offsets: 10..20 starts it,
// 0..5 widens it to the bounding box 0..20, and the next cell stays clean.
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
    // 30..40 crosses the border at 32: cell 0 holds 30..32 and cell 1 holds 32..40 as local 0..8.
    rects.AddRect(CIntRect{30, 0, 40, 10});
    ExpectCell(rects, 0, 0, 30, 0, 32, 10);
    ExpectCell(rects, 1, 0, 0, 0, 8, 10);
    uint32_t column = 0;
    // GetRun joins neighbouring dirty cells of one row into one picture rectangle and leaves
    // column on the last cell it took, 1 here.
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
    // Tops 0 and 2 differ, so the run stops after cell 0 and column stays 0; starting at 1 gives
    // the second rectangle alone.
    EXPECT_TRUE(SameRect(rects.GetRun(column, 0, rects.GetColumns()), CIntRect{0, 0, 32, 10}));
    EXPECT_EQ(column, 0u);
    column = 1;
    EXPECT_TRUE(SameRect(rects.GetRun(column, 0, rects.GetColumns()), CIntRect{32, 2, 40, 10}));
}

TEST(DirtyRectsTest, GridOfThePictureAndItsEdges) {
    CDirtyRects rects;
    rects.SetSize(800, 600);
    // 800 / 32 = 25 columns; 600 / 32 = 18.75 rounds up to 19 rows, so the grid reaches 608 while
    // the picture ends at 600.
    EXPECT_EQ(rects.GetColumns(), 25u);
    EXPECT_EQ(rects.GetRows(), 19u);
    // Row 18 starts at 576, so top 590 is local 14, and bottom 620 is cut at 608, local 32.
    rects.AddRect(CIntRect{0, 590, 10, 620});
    ExpectCell(rects, 0, 18, 0, 14, 10, 32); // cut at 608, the grid's edge
    // Zero width, right before left, wholly below the grid, and wholly above and left of it: none
    // may mark a cell.
    const CIntRect empty[] = {{5, 5, 5, 9}, {9, 9, 3, 12}, {0, 700, 10, 800}, {-20, -20, -1, -1}};
    CDirtyRects clean;
    clean.SetSize(800, 600);
    for (const CIntRect& rect : empty)
        clean.AddRect(rect);
    for (uint32_t row = 0; row < 19; ++row)
        for (uint32_t column = 0; column < 25; ++column)
            EXPECT_FALSE(clean.IsCellDirty(column, row));
    // A column past the grid reads as clean rather than failing.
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
    // Cell 0,0 takes the bounding box of 4,4..8,8 and 2,6..6,12, that is 2,4 to 8,12; 40..41 lands
    // in cell 1,1 as local 8..9.
    ExpectCell(a, 0, 0, 2, 4, 8, 12);
    ExpectCell(a, 1, 1, 8, 8, 9, 9);
    a.InvalidateAll();
    // InvalidateAll marks each cell whole, 0 to 32; ClearFlags then cleans them.
    ExpectCell(a, 1, 0, 0, 0, 32, 32);
    a.ClearFlags();
    EXPECT_FALSE(a.IsCellDirty(0, 0));
}

// The grid as it first grew a cell: each cell's corner offsets worked out and clamped for every cell on its own.
struct CReferenceGrid {
    int m_Columns = 0;
    int m_Rows = 0;
    // Row-major: cell column, row sits at row * m_Columns + column.
    std::vector<CDirtyRects::CCell> m_Cells;

    // Copies the real grid cell for cell, stale corners of clean cells included, so the model
    // restarts from the same state after a clear or an invalidation.
    void Take(const CDirtyRects& rects) {
        m_Columns = static_cast<int>(rects.GetColumns());
        m_Rows = static_cast<int>(rects.GetRows());
        m_Cells.clear();
        for (int row = 0; row < m_Rows; ++row)
            for (int column = 0; column < m_Columns; ++column)
                m_Cells.push_back(rects.GetCell(static_cast<uint32_t>(column), static_cast<uint32_t>(row)));
    }
    void Add(const CIntRect& rect) {
        if (rect.left >= rect.right || rect.top >= rect.bottom)
            return;
        // Clamps to the grid in pixels, columns * 32 and rows * 32, so partial last cells count as
        // whole, as the 608 cut above shows.
        const int left = std::max(rect.left, 0);
        const int top = std::max(rect.top, 0);
        const int right = std::min(rect.right, m_Columns * 32);
        const int bottom = std::min(rect.bottom, m_Rows * 32);
        if (left >= right || top >= bottom)
            return;
        // Right and bottom are exclusive, so (bottom - 1) >> 5 is the last row touched: bottom 64
        // stops at row 1, not 2.
        for (int row = top >> 5; row <= (bottom - 1) >> 5; ++row) {
            for (int column = left >> 5; column <= (right - 1) >> 5; ++column) {
                CDirtyRects::CCell& cell = m_Cells[static_cast<size_t>(row * m_Columns + column)];
                // Offsets from the cell's corner at column * 32, row * 32; for 30..40 in column 1
                // that is -2..8, clamped below to 0..8.
                int l = left - (column << 5), t = top - (row << 5), r = right - (column << 5), b = bottom - (row << 5);
                // Only a dirty cell's old corners join the bounding box; a cleaned cell starts
                // over from the new rectangle.
                if (cell.m_Dirty) {
                    l = std::min(l, static_cast<int>(cell.m_Left));
                    t = std::min(t, static_cast<int>(cell.m_Top));
                    r = std::max(r, static_cast<int>(cell.m_Right));
                    b = std::max(b, static_cast<int>(cell.m_Bottom));
                }
                cell.m_Left = static_cast<uint8_t>(std::clamp(l, 0, 32));
                cell.m_Top = static_cast<uint8_t>(std::clamp(t, 0, 32));
                cell.m_Right = static_cast<uint8_t>(std::clamp(r, 0, 32));
                cell.m_Bottom = static_cast<uint8_t>(std::clamp(b, 0, 32));
                cell.m_Dirty = 1;
            }
        }
    }
    // Which cell differs, or an empty text.
    std::string Differs(const CDirtyRects& rects) const {
        for (int row = 0; row < m_Rows; ++row) {
            for (int column = 0; column < m_Columns; ++column) {
                const CDirtyRects::CCell& want = m_Cells[static_cast<size_t>(row * m_Columns + column)];
                const CDirtyRects::CCell& got =
                    rects.GetCell(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
                // Corners of clean cells are not compared, since they may hold stale values.
                if (got.m_Dirty != want.m_Dirty ||
                    (want.m_Dirty && (got.m_Left != want.m_Left || got.m_Top != want.m_Top ||
                                      got.m_Right != want.m_Right || got.m_Bottom != want.m_Bottom)))
                    return "cell " + std::to_string(column) + ", " + std::to_string(row);
            }
        }
        return {};
    }
};

// Rectangles of every kind (inside one cell, across cells, over the grid's edges and its partial last cells, empty,
// turned inside out, far outside) grow the cells exactly as growing each cell on its own does, into a grid and into
// a second one of the same size or of another size at once, over clean, dirty and cleared cells (whose stale corners
// must not count).
TEST(DirtyRectsTest, EveryRectangleGrowsTheCellsAsEachCellOnItsOwnWould) {
    // A fixed seed draws the same sequence each run, so a failing step repeats.
    std::mt19937 random(20261216);
    auto draw = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    struct Size {
        int width, height;
    } sizes[] = {{800, 600}, {100, 50}, {32, 32}, {1, 70}};
    for (const Size& size : sizes) {
        CDirtyRects rects, same, other;
        rects.SetSize(size.width, size.height);
        same.SetSize(size.width, size.height);
        // other is 40 pixels wider, so its grid has more columns: 840 / 32 rounds up to 27 against
        // 25.
        other.SetSize(size.width + 40, size.height);
        CReferenceGrid rectsWant, sameWant, otherWant;
        rectsWant.Take(rects);
        sameWant.Take(same);
        otherWant.Take(other);
        for (int step = 0; step < 4000; ++step) {
            const std::string what =
                std::to_string(size.width) + " by " + std::to_string(size.height) + ", step " + std::to_string(step);
            // Kind 0 (one in a hundred) cleans both same-sized grids and retakes their models;
            // kind 1 invalidates the first grid only.
            const int kind = draw(0, 99);
            if (kind == 0) {
                rects.ClearFlags();
                same.ClearFlags();
                rectsWant.Take(rects);
                sameWant.Take(same);
                continue;
            }
            if (kind == 1) {
                rects.InvalidateAll();
                rectsWant.Take(rects);
                continue;
            }
            CIntRect rect;
            const int x = draw(-60, size.width + 60);
            const int y = draw(-60, size.height + 60);
            // Widths and heights start at -3, giving empty and inside-out rectangles; kinds 2..59
            // stay under 46 pixels, the rest reach 300 and span many cells.
            const int most = kind < 60 ? 45 : 300;
            rect.Set(x, y, x + draw(-3, most), y + draw(-3, most));
            // 2..39 grow the first grid only, 40..79 also the same-sized one, and 80..99 also the
            // wider one, each with the same picture rectangle.
            if (kind < 40) {
                rects.AddRect(rect);
                rectsWant.Add(rect);
            } else if (kind < 80) {
                rects.AddRect(rect, &same);
                rectsWant.Add(rect);
                sameWant.Add(rect);
            } else {
                rects.AddRect(rect, &other);
                rectsWant.Add(rect);
                otherWant.Add(rect);
            }
            // All three grids are checked after each step; the first difference stops the test
            // with its size and step.
            ASSERT_EQ(rectsWant.Differs(rects), "") << what;
            ASSERT_EQ(sameWant.Differs(same), "") << what;
            ASSERT_EQ(otherWant.Differs(other), "") << what;
        }
    }
}

// A frame of the size filled with one colour, for sprites.
std::unique_ptr<CFrame> MakeSprite(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    auto sprite = std::make_unique<CFrame>();
    sprite->AllocateAndBuildRows(width, height, 32);
    sprite->Fill(CColor(red, green, blue, 255));
    return sprite;
}

// Compares row by row with memcmp over width * 4 bytes and scans a row pixel by pixel only when it
// differs, to report the first differing pixel.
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
    // Red stripes 2 rows high every 7 rows, so a copy from the wrong place shows.
    for (int y = 0; y < 600; y += 7)
        background->FillRect(CIntRect{0, y, 800, y + 2}, CColor(200, 10, 10, 255));
    auto spriteA = MakeSprite(37, 23, 255, 255, 0);
    auto spriteB = MakeSprite(64, 64, 0, 128, 255);
    // Each turn presents to the surface GetCurrentBuffer picks and NextBuffer then moves on, so
    // with 2 or 3 surfaces a surface is presented to only every second or third turn and must
    // still match the whole frame.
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
            // Up to 5 sprites per turn, at -40..819 and -40..619, so some hang over the edges.
            int sprites = static_cast<int>(random() % 6);
            for (int i = 0; i < sprites; ++i) {
                int x = static_cast<int>(random() % 860) - 40;
                int y = static_cast<int>(random() % 660) - 40;
                frame.BlitAt(i % 2 ? spriteA.get() : spriteB.get(), x, y, GetBlitNormal());
            }
            // A line on turns 4, 13, 22 and on, and a fill on turns 6, 19, 32 and on, change areas
            // the sprites may not cover.
            if (turn % 9 == 4)
                frame.DrawLine(static_cast<int>(random() % 800), 5, static_cast<int>(random() % 800), 590,
                               CColor(255, 255, 255, 255));
            if (turn % 13 == 6)
                frame.FillRect(CIntRect{100, 100, 300, 140}, CColor(0, 255, 0, 255));
            CFrame& surface = *surfaces[static_cast<size_t>(frame.GetCurrentBuffer())];
            frame.PresentTo(&surface, GetBlitNormal());
            int x = -1, y = -1;
            // The whole surface, not only the presented areas, must equal the frame.
            ASSERT_TRUE(SamePixels(surface, frame, x, y)) << "turn " << turn << " differs at " << x << "," << y;
            frame.NextBuffer();
        }
    }
}

// Outlines handed over together (as a polygon draws them) change the pixels that its lines drawn one by one change,
// mark at least each line's area, so that a partial presentation still matches the frame, however they are cut by
// the proxy's clip and the frame's edges.
TEST(DirtyRectsTest, LinesDrawnTogetherChangeTheSamePixelsAndMarkAtLeastEachLinesArea) {
    auto background = MakeSprite(800, 600, 20, 40, 60);
    for (int y = 0; y < 600; y += 7)
        background->FillRect(CIntRect{0, y, 800, y + 2}, CColor(200, 10, 10, 255));
    CDirtyRectFrame one, together;
    auto surface = MakeSprite(800, 600, 255, 0, 255);
    // Both frames are set up alike, with one surface, so their pixels and pending lists can be
    // compared each turn.
    for (CDirtyRectFrame* frame : {&one, &together}) {
        frame->Resize(800, 600, 32);
        frame->SetBufferCount(1);
        frame->SetBackgroundFrame(background.get());
    }
    std::mt19937 random(81);
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        std::vector<std::vector<float>> outlines;
        for (int i = 0; i < 120; ++i) {
            // Brick-sized boxes at quarter pixels, some over the frame's and the clip's edges, and a few long paths.
            const float x = static_cast<float>(static_cast<int>(random() % 3400) - 100) / 4.0f;
            const float y = static_cast<float>(static_cast<int>(random() % 2600) - 100) / 4.0f;
            std::vector<float> ends;
            // Every twentieth outline is a path of 40 segments, each moving up to 40 pixels either
            // way.
            if (i % 20 == 19) {
                float px = x, py = y;
                for (int j = 0; j < 40; ++j) {
                    const float nx = px + static_cast<float>(static_cast<int>(random() % 81) - 40);
                    const float ny = py + static_cast<float>(static_cast<int>(random() % 81) - 40);
                    ends.insert(ends.end(), {px, py, nx, ny});
                    px = nx, py = ny;
                }
            } else {
                const float w = 32.0f, h = 16.0f;
                // A 32 by 16 box as four segments of four floats each: x0, y0, x1, y1.
                ends = {x, y, x + w, y, x + w, y, x + w, y + h, x + w, y + h, x, y + h, x, y + h, x, y};
            }
            outlines.push_back(ends);
        }
        // Alpha 60, 120, 180 and 240 over the four turns, so overlapping strokes blend and must
        // blend alike both ways.
        const CColor colour(255, 255, 255, static_cast<uint8_t>(60 + turn * 60));
        for (CDirtyRectFrame* frame : {&one, &together}) {
            frame->Clear();
            COffsetClippedProxyFrame proxy(frame);
            // The proxy's offset and clip add a second set of edges inside the frame's own.
            proxy.SetOffset(-3, -5);
            CIntRect clip;
            clip.Set(0, 0, 760, 560);
            proxy.SetClipRect(clip);
            for (const std::vector<float>& ends : outlines) {
                if (frame == &together) {
                    // ends.size() / 4 is the count of segments.
                    proxy.DrawLinesF(ends.data(), ends.size() / 4, colour, 1.0f);
                } else {
                    for (size_t k = 0; k < ends.size(); k += 4)
                        proxy.DrawLineF(ends[k], ends[k + 1], ends[k + 2], ends[k + 3], colour, 1.0f);
                }
            }
        }
        int x = -1, y = -1;
        ASSERT_TRUE(SamePixels(one, together, x, y)) << "differs at " << x << "," << y;
        const CDirtyRects& lineByLine = one.GetPendingList();
        const CDirtyRects& grouped = together.GetPendingList();
        ASSERT_GT(lineByLine.GetColumns(), 0u);
        for (uint32_t row = 0; row < lineByLine.GetRows(); ++row) {
            for (uint32_t column = 0; column < lineByLine.GetColumns(); ++column) {
                if (!lineByLine.IsCellDirty(column, row))
                    continue;
                // Each cell the single lines dirtied must be dirty in the grouped list too, with
                // corners at least as wide; the grouped list may mark more.
                ASSERT_TRUE(grouped.IsCellDirty(column, row)) << column << "," << row;
                const CDirtyRects::CCell& a = lineByLine.GetCell(column, row);
                const CDirtyRects::CCell& b = grouped.GetCell(column, row);
                EXPECT_TRUE(b.m_Left <= a.m_Left && b.m_Top <= a.m_Top && b.m_Right >= a.m_Right &&
                            b.m_Bottom >= a.m_Bottom)
                    << column << "," << row;
            }
        }
        // Only the grouped frame is presented, into one surface reused each turn, so its marked
        // areas must cover every change.
        together.PresentTo(surface.get(), GetBlitNormal());
        ASSERT_TRUE(SamePixels(*surface, together, x, y)) << "presented differs at " << x << "," << y;
        // Both frames move on together so their next turns start alike.
        one.NextBuffer();
        together.NextBuffer();
    }
}

} // namespace
