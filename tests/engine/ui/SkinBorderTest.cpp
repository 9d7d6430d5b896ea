// Skin borders drawn by the alpha theme into a window's place on a 32-bit frame and checked by pixels: classic
// lines and inset backgrounds, alpha backgrounds with and without corner shapes, edge runs with and without
// overlapping corners, the special top-right highlight, and the clip that lets a border reach into the parent.
#include "engine/ui/SkinBorder.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/ui/AlphaTheme.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Colours are 0xRRGGBB, the form Pixel returns. kGrey is the background that every test starts
// from.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGrey = 0x808080;

class SkinBorderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The frame list is emptied so that each test's images are the only ones in it.
        GetFrameList().RemoveAll();
        m_Frame.Fill(CColor(0x80, 0x80, 0x80, 255));
        // The window covers screen pixels x 100 to 139 and y 100 to 119.
        m_Window = AddWindow(100, 100, 40, 20);
    }
    void TearDown() override {
        GetFrameList().RemoveAll();
        UiTest::TearDown();
    }

    // A frame-list image of one opaque colour with its hot spot at (-offsetX, -offsetY).
    static int32_t AddImage(int width, int height, uint32_t rgb, int offsetX = 0, int offsetY = 0) {
        auto* image = new CFrame;
        image->AllocateAndBuildRows(width, height, 32);
        image->Fill(CColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255));
        image->SetOffset(offsetX, offsetY);
        // The counter is never reset, so every image added in the run gets a distinct name. The
        // returned value is the frame-list index that the border fields take.
        static int s_Count = 0;
        return GetFrameList().AddObject(image, CJString(("Skin Image " + std::to_string(++s_Count)).c_str()));
    }

    // Draws as the window's parent would: offset to the window's content origin, clipped to its client clip.
    void DrawBorder(CSkinBorder* border, bool background, bool frame, int state = 0) {
        COffsetClippedProxyFrame proxy(&m_Frame);
        // The negative screen origin puts the window's local (0, 0) at screen (100, 100).
        proxy.SetOffset(-m_Window->GetScreenRect().left, -m_Window->GetScreenRect().top);
        proxy.SetClipRect(m_Window->GetClientClip());
        CIntRect rect;
        // The border rectangle is the window's full size in its own coordinates.
        rect.Set(0, 0, m_Window->GetWidth(), m_Window->GetHeight());
        m_Theme.DrawBorder(m_Window, &proxy, rect, border, background, state, frame);
        // The border's own clip is given back.
        const CIntRect clip = proxy.GetClipRect();
        EXPECT_EQ(clip.left, m_Window->GetClientClip().left);
        EXPECT_EQ(clip.right, m_Window->GetClientClip().right);
    }

    static CColor Opaque(uint32_t rgb) { return CColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255); }

    CJWindowAlphaTheme m_Theme;
    CRecordingWindow* m_Window = nullptr;
};

TEST_F(SkinBorderTest, ClassicLinesAreDrawnOuterThenInnerOnEverySide) {
    CClassicSkinBorder border;
    border.m_TopOuterColor = Opaque(kRed);
    border.m_TopInnerColor = Opaque(kGreen);
    border.m_BottomOuterColor = Opaque(kBlue);
    border.m_BottomInnerColor = Opaque(kYellow);
    DrawBorder(&border, false, true);
    struct CCase {
        int x, y;
        uint32_t colour;
    };
    // Outer lines sit on the first and last rows and columns, inner lines one pixel in. The
    // top-right (139, 100) and bottom-left (100, 119) corners take the top outer colour. With no
    // background, the middle and every pixel outside stay grey.
    const CCase cases[] = {{100, 100, kRed},    {139, 100, kRed},    {100, 119, kRed},   {139, 101, kBlue},
                           {101, 119, kBlue},   {101, 101, kGreen},  {138, 101, kGreen}, {101, 118, kGreen},
                           {138, 102, kYellow}, {102, 118, kYellow}, {120, 110, kGrey},  {99, 110, kGrey},
                           {140, 110, kGrey},   {120, 120, kGrey}};
    for (const CCase& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(SkinBorderTest, ClassicTextureMarginLeavesARingForTheLines) {
    CClassicSkinBorder border;
    border.m_TextureMargin = 3;
    border.m_BackgroundTexture = AddImage(8, 8, kGreen);
    DrawBorder(&border, true, false);
    // A margin of 3 keeps the texture to x 103 to 136 and y 103 to 116, so (102, 110), (137, 116)
    // and row 117 stay grey.
    EXPECT_EQ(Pixel(102, 110), kGrey);
    EXPECT_EQ(Pixel(103, 103), kGreen);
    EXPECT_EQ(Pixel(136, 116), kGreen);
    EXPECT_EQ(Pixel(137, 116), kGrey);
    EXPECT_EQ(Pixel(120, 117), kGrey);
}

TEST_F(SkinBorderTest, ClassicBorderWithoutTextureFillsWithItsColour) {
    CClassicSkinBorder border;
    border.m_BackgroundColor = Opaque(kBlue);
    DrawBorder(&border, true, false);
    // Without a texture, the whole 40 by 20 rectangle takes the background colour.
    EXPECT_EQ(Pixel(100, 100), kBlue);
    EXPECT_EQ(Pixel(139, 119), kBlue);
    EXPECT_EQ(Pixel(140, 119), kGrey);
}

TEST_F(SkinBorderTest, AlphaBorderWithoutCornerShapesTilesTheWholeRectangleIgnoringSideOffsets) {
    CAlphaSkinBorder border;
    border.m_BackgroundTexture = AddImage(8, 8, kGreen);
    // Without corner shapes these offsets have no effect: the texture covers exactly 100 to 139 by
    // 100 to 119.
    border.m_LeftSideOffset = border.m_TopSideOffset = border.m_RightSideOffset = border.m_BottomSideOffset = 5;
    DrawBorder(&border, true, false);
    EXPECT_EQ(Pixel(100, 100), kGreen);
    EXPECT_EQ(Pixel(139, 119), kGreen);
    EXPECT_EQ(Pixel(99, 110), kGrey);
    EXPECT_EQ(Pixel(120, 99), kGrey);
    EXPECT_EQ(Pixel(140, 110), kGrey);
    EXPECT_EQ(Pixel(120, 120), kGrey);
}

TEST_F(SkinBorderTest, AlphaBorderWithoutTextureFillsWithItsColour) {
    CAlphaSkinBorder border;
    border.m_BackgroundColor = Opaque(kRed);
    DrawBorder(&border, true, false);
    EXPECT_EQ(Pixel(100, 100), kRed);
    EXPECT_EQ(Pixel(139, 119), kRed);
}

TEST_F(SkinBorderTest, CornerShapesLeaveTheSideBandsToTheSideOffsets) {
    CAlphaSkinBorder border;
    border.m_BackgroundTexture = AddImage(8, 8, kGreen);
    // A 4 x 4 top-left corner: the middle band starts below it and reaches 2 pixels beyond the left side.
    border.m_CornerAlpha[CAlphaSkinBorder::kTopLeft] = AddImage(4, 4, kBlue);
    // The left offset 2 makes the middle band, from y 104 down, start at x 98. The top offset 3
    // makes the top band, from x 104 on, start at y 97.
    border.m_LeftSideOffset = 2;
    border.m_TopSideOffset = 3;
    DrawBorder(&border, true, false);
    // The corner took the texture where it lies before it was drawn.
    EXPECT_EQ(Pixel(101, 101), kGreen);
    // (97, 105) is beyond the 2-pixel reach, and (98, 103) is above the band, which starts below
    // the 4-row corner.
    EXPECT_EQ(Pixel(98, 105), kGreen);
    EXPECT_EQ(Pixel(97, 105), kGrey);
    EXPECT_EQ(Pixel(98, 103), kGrey);
    // The top band starts at the corner's right edge and reaches 3 pixels above the top.
    EXPECT_EQ(Pixel(104, 97), kGreen);
    EXPECT_EQ(Pixel(103, 97), kGrey);
    EXPECT_EQ(Pixel(104, 96), kGrey);
    EXPECT_EQ(Pixel(139, 119), kGreen);
}

// Highlights one pixel high, so that the row below shows where the two-pixel top run begins and ends.
class SkinBorderHighlightTest : public SkinBorderTest {
protected:
    // The top-left highlight covers x 100 to 103. The -4 offset ends the top-right one at the
    // window's right edge, covering x 136 to 139.
    void SetUp() override {
        SkinBorderTest::SetUp();
        m_Border.m_Highlight[CAlphaSkinBorder::kHighlightTopLeft] = AddImage(4, 1, kRed);
        m_Border.m_Highlight[CAlphaSkinBorder::kHighlightTopCenter] = AddImage(2, 2, kGreen);
        m_Border.m_Highlight[CAlphaSkinBorder::kHighlightTopRight] = AddImage(4, 1, kBlue, -4, 0);
    }
    CAlphaSkinBorder m_Border;
};

TEST_F(SkinBorderHighlightTest, TopRunStartsInsideTheLeftCornerAndEndsAtTheRightOne) {
    DrawBorder(&m_Border, false, true);
    // The two-pixel run starts at x 103, the last column of the left highlight, and ends at 135,
    // just before the right highlight.
    EXPECT_EQ(Pixel(102, 101), kGrey);
    EXPECT_EQ(Pixel(103, 101), kGreen);
    EXPECT_EQ(Pixel(135, 101), kGreen);
    EXPECT_EQ(Pixel(136, 101), kGrey);
    EXPECT_EQ(Pixel(100, 100), kRed);
    EXPECT_EQ(Pixel(136, 100), kBlue);
}

TEST_F(SkinBorderHighlightTest, OverlappingCornersAndTopOverlapReachBeyondTheWindow) {
    // The run now reaches 5 pixels past each side: from 95 = 100 - 5 to 144 = 139 + 5.
    m_Border.m_OverlapCorners = true;
    m_Border.m_TopOverlapAmount = 5;
    DrawBorder(&m_Border, false, true);
    EXPECT_EQ(Pixel(94, 101), kGrey);
    EXPECT_EQ(Pixel(95, 101), kGreen);
    EXPECT_EQ(Pixel(144, 101), kGreen);
    EXPECT_EQ(Pixel(145, 101), kGrey);
}

TEST_F(SkinBorderHighlightTest, WithoutTheTopLeftHighlightNothingIsDrawn) {
    // With -1 as the top-left highlight, nothing at all is drawn, not even the decal, anywhere in
    // the box around the window.
    m_Border.m_Highlight[CAlphaSkinBorder::kHighlightTopLeft] = -1;
    m_Border.m_Decal[CAlphaSkinBorder::kDecalTop] = AddImage(2, 2, kYellow);
    DrawBorder(&m_Border, false, true);
    for (int x = 95; x < 146; ++x)
        for (int y = 99; y < 122; ++y)
            ASSERT_EQ(Pixel(x, y), kGrey) << x << "," << y;
}

TEST_F(SkinBorderHighlightTest, StateOneUsesTheSpecialTopRightForCornerAndRun) {
    // In state 1 the 6-wide special highlight starts at 134 = 140 - 6, and the run ends before it
    // at 133. State 0 brings back the regular blue corner at 136.
    m_Border.m_SpecialTopRightHighlight = AddImage(6, 1, kYellow, -6, 0);
    DrawBorder(&m_Border, false, true, 1);
    EXPECT_EQ(Pixel(134, 100), kYellow);
    EXPECT_EQ(Pixel(133, 101), kGreen);
    EXPECT_EQ(Pixel(134, 101), kGrey);
    DrawBorder(&m_Border, false, true, 0);
    EXPECT_EQ(Pixel(136, 100), kBlue);
}

TEST_F(SkinBorderHighlightTest, DecalsSitAtTheMiddlesOfTheEdges) {
    // A -1, -1 offset centres each 2 by 2 decal. The top one lands on x 119 to 120 and y 99 to
    // 100, around (120, 100). The right one lands around (140, 110).
    m_Border.m_Decal[CAlphaSkinBorder::kDecalTop] = AddImage(2, 2, kYellow, -1, -1);
    m_Border.m_Decal[CAlphaSkinBorder::kDecalRight] = AddImage(2, 2, kBlue, -1, -1);
    DrawBorder(&m_Border, false, true);
    EXPECT_EQ(Pixel(119, 99), kYellow);
    EXPECT_EQ(Pixel(120, 100), kYellow);
    EXPECT_EQ(Pixel(139, 109), kBlue);
    EXPECT_EQ(Pixel(140, 110), kBlue);
}

TEST_F(SkinBorderHighlightTest, ExtremeValuesInAThemeFileDrawWithinTheFrame) {
    m_Border.m_BackgroundTexture = AddImage(8, 8, kGreen);
    m_Border.m_CornerAlpha[CAlphaSkinBorder::kBottomRight] = AddImage(4, 4, kBlue);
    m_Border.m_Highlight[CAlphaSkinBorder::kHighlightCenterRight] = AddImage(3, 2, kYellow);
    m_Border.m_Highlight[CAlphaSkinBorder::kHighlightBottomCenter] = AddImage(2, 3, kYellow);
    // These values check no more than that drawing completes and that DrawBorder's clip checks
    // still hold. Negative values also turn corner overlap on.
    const int32_t extremes[] = {INT32_MAX, INT32_MIN, -1, 1 << 30};
    for (int32_t value : extremes) {
        SCOPED_TRACE(value);
        m_Border.m_TopOverlapAmount = value;
        m_Border.m_LeftSideOffset = m_Border.m_RightSideOffset = value;
        m_Border.m_TopSideOffset = m_Border.m_BottomSideOffset = value;
        m_Border.m_OverlapCorners = value < 0;
        DrawBorder(&m_Border, true, true);
        CClassicSkinBorder classic;
        classic.m_TextureMargin = value;
        classic.m_BackgroundTexture = m_Border.m_BackgroundTexture;
        DrawBorder(&classic, true, true);
    }
}

TEST(PowerOfTwoFilterTest, AcceptsOnlyUncompressedPowerOfTwoFrames) {
    struct CCase {
        int width, height;
        bool accepted;
    };
    // Both sides must be powers of two, 1 included, so 6 wide or 12 high is rejected.
    const CCase cases[] = {{8, 8, true}, {64, 2, true}, {1, 1, true}, {6, 8, false}, {8, 12, false}};
    for (const CCase& c : cases) {
        CFrame frame;
        frame.AllocateAndBuildRows(c.width, c.height, 32);
        EXPECT_EQ(IsPowerOfTwoTexture(&frame), c.accepted) << c.width << "x" << c.height;
    }
    EXPECT_FALSE(IsPowerOfTwoTexture(nullptr));
}

} // namespace
