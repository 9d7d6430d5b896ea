// The skins as the windows use them, driven through the root's input and checked by drawn pixels: classic buttons
// with pressed images, captions that move or stay when pressed, alpha button borders (normal, pressed, hover and
// removed), and the title strips of classic and alpha frame windows.
#include "engine/ui/WindowSkin.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/Palette.h"
#include "engine/object/Message.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/AlphaTheme.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/SkinBorder.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Colours as 0xRRGGBB, matching what Pixel returns once alpha is masked off.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Splits 0xRRGGBB into channels with full alpha; for example, kGreen becomes (0, 255, 0, 255).
CColor Opaque(uint32_t rgb) {
    return CColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
}

// A classic border that only fills its inside with one opaque colour (its lines are transparent).
CClassicSkinBorder* FillBorder(uint32_t rgb) {
    // The background takes the colour, and the four line colours get alpha 0 so they draw nothing.
    // A border drawn this way shows as one solid colour.
    auto* border = new CClassicSkinBorder;
    border->m_BackgroundColor = Opaque(rgb);
    for (CColor* line :
         {&border->m_TopOuterColor, &border->m_TopInnerColor, &border->m_BottomInnerColor, &border->m_BottomOuterColor})
        *line = CColor(0, 0, 0, 0);
    return border;
}

class WindowSkinTest : public UiTest {
protected:
    // The frame is cleared to opaque black, so any non-zero pixel was drawn by a window.
    void SetUp() override {
        UiTest::SetUp();
        m_Frame.Fill(CColor(0, 0, 0, 255));
    }
    CJButton* AddButton(const char* title, int x, int y) {
        auto* button = new CJButton(m_Root, title);
        button->MoveTo(x, y);
        m_Root->AddChild(button, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        return button;
    }
    // The leftmost column of the button's area that shows a glyph pixel (the test font draws pure red shades).
    int FirstCaptionColumn(const CJButton* button) {
        const CIntRect& r = button->GetScreenRect();
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y) {
                const uint32_t p = Pixel(x, y);
                if ((p & 0xFFFF) == 0 && (p >> 16) > 0x20)
                    return x;
            }
        return -1;
    }
    // A square, fully opaque 32-bit image of one colour; the caller takes ownership.
    static CFrame* MakeImage(int size, uint32_t rgb) {
        auto* image = new CFrame;
        image->AllocateAndBuildRows(size, size, 32);
        image->Fill(Opaque(rgb));
        return image;
    }
};

TEST_F(WindowSkinTest, ClassicButtonWithPressedImageShowsItOnlyWhilePressed) {
    std::unique_ptr<CFrame> image(MakeImage(8, kGreen)), pressed(MakeImage(8, kBlue));
    CJButton* button = AddButton("", 100, 100);
    // Green is the normal image and blue the pressed one; the third image is null.
    button->SetImages(image.get(), pressed.get(), nullptr);
    const int bevel = button->GetBevelWidth();
    DrawAll();
    // Released: neither image, and no bevel either.
    EXPECT_EQ(Pixel(100 + bevel, 100 + bevel), 0u);
    EXPECT_EQ(Pixel(100, 100), 0u);
    // The press lands inside the button, just past its bevel.
    Press(101 + bevel, 101 + bevel);
    DrawAll();
    EXPECT_EQ(Pixel(100 + bevel, 100 + bevel), kBlue);
    Release(101 + bevel, 101 + bevel);
}

TEST_F(WindowSkinTest, ClassicImageButtonWithoutBevelDrawsNoBackgroundTexture) {
    CFrameList textures;
    // A 4-pixel green texture is registered under "Window Texture" in the second image list. It is
    // cleared again at the end because the list is a local object.
    textures.AddObject(MakeImage(4, kGreen), CJString("Window Texture"));
    CJWindow::SetImageLists(nullptr, &textures);
    // An image whose right half is clear, so that what lies under the button shows there.
    std::unique_ptr<CFrame> image(MakeImage(16, kRed));
    // Columns 8 to 15 become fully transparent, leaving the left half red.
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image->SetPixel(x, y, CColor(0, 0, 0, 0));
    // For each bevel width in units, underImage is the colour expected under the clear half: black
    // with no bevel, the green texture with a one-unit bevel.
    struct CCase {
        int bevelUnits;
        uint32_t underImage;
    };
    for (const CCase& c : {CCase{0, 0u}, CCase{1, kGreen}}) {
        SCOPED_TRACE(c.bevelUnits);
        m_Frame.Fill(CColor(0, 0, 0, 255));
        CJButton* button = AddButton("", 100, 100);
        button->SetBevelWidth(c.bevelUnits);
        button->SetImage(image.get());
        // The button is sized so the 16-pixel image exactly fills the area inside its bevel.
        button->SetSize(16 + 2 * button->GetBevelWidth(), 16 + 2 * button->GetBevelWidth());
        DrawAll();
        // Away from the bevel's rings, in the opaque and in the clear half of the image.
        const int bevel = button->GetBevelWidth();
        // Row 8, column 5 lies in the red half and column 11 in the clear half, both measured from
        // inside the bevel.
        EXPECT_EQ(Pixel(100 + bevel + 5, 100 + bevel + 8), kRed);
        EXPECT_EQ(Pixel(100 + bevel + 11, 100 + bevel + 8), c.underImage);
        // The button is destroyed so the next case's button at the same spot is drawn alone.
        button->Destroy();
    }
    CJWindow::SetImageLists(nullptr, nullptr);
}

TEST_F(WindowSkinTest, ClassicCaptionMovesByOnePixelWhilePressed) {
    CJButton* button = AddButton("Hi", 100, 100);
    DrawAll();
    const int released = FirstCaptionColumn(button);
    ASSERT_GE(released, 0);
    // The frame is cleared again so caption pixels from the released drawing do not count.
    m_Frame.Fill(CColor(0, 0, 0, 255));
    Press(button->GetScreenRect().left + 2, button->GetScreenRect().top + 2);
    DrawAll();
    EXPECT_EQ(FirstCaptionColumn(button), released + 1);
}

class AlphaSkinTest : public WindowSkinTest {
protected:
    void SetUp() override {
        WindowSkinTest::SetUp();
        CAlphaSkinData* data = m_Theme.GetData();
        // The theme data's old border is deleted before its pointer is replaced by the red fill
        // border.
        delete data->m_ButtonBorder;
        data->m_ButtonBorder = FillBorder(kRed);
        m_Root->SetTheme(&m_Theme);
    }
    void TearDown() override {
        // The root is switched back to the classic theme before the base teardown deletes it.
        m_Root->SetTheme(GetClassicTheme());
        WindowSkinTest::TearDown();
    }
    CJWindowAlphaTheme m_Theme;
};

TEST_F(AlphaSkinTest, ButtonTakesTheDataSpacingAndNoOutline) {
    m_Theme.GetData()->m_SpaceAroundText = 3;
    CJButton* button = AddButton("Go", 100, 100);
    EXPECT_FALSE(button->IsOutlined());
    // A spacing of 3 in the data makes the bevel 3 units, which is 9 pixels with the test font.
    // The height is the text block plus both bevels plus 2.
    EXPECT_EQ(button->GetBevelWidth(), 3 * Unit());
    CFontBitmap* font = GetUiTestFont();
    EXPECT_EQ(button->GetHeight(), font->GetTextBlockHeight(CJString("Go"), 2) + 2 * 3 * Unit() + 2);
}

TEST_F(AlphaSkinTest, PressedWithoutAPressedBorderKeepsTheNormalBorderAndHoverUsesItsOwn) {
    CJButton* button = AddButton("Go", 100, 100);
    // With no pressed border in the data, the pressed button keeps the red normal border at its
    // corner.
    Press(102, 102);
    DrawAll();
    EXPECT_EQ(Pixel(100, 100), kRed);
    Release(102, 102);

    // The pressed and hover borders are added after the button exists, and are still used on the
    // next drawing.
    m_Theme.GetData()->m_PressedButtonBorder = FillBorder(kBlue);
    m_Theme.GetData()->m_HoverButtonBorder = FillBorder(kGreen);
    Press(102, 102);
    DrawAll();
    EXPECT_EQ(Pixel(100, 100), kBlue);
    Release(102, 102);
    // The click keeps the pressed look for the frame it happened in.
    DrawAll();
    // Moving by (1,1) to (103,103) keeps the pointer inside the button, so the green hover border
    // shows.
    Move(103, 103, 1, 1);
    DrawAll();
    EXPECT_TRUE(button->IsPointerInside());
    EXPECT_EQ(Pixel(100, 100), kGreen);
}

TEST_F(AlphaSkinTest, RemovedBorderLeavesImagesAndCaptionOnATransparentButton) {
    CJButton* button = AddButton("Go", 100, 100);
    auto* child = new CJWindow(button);
    button->AddChild(child, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    CMessage other("Some Other Message");
    // Any message other than "Remove Button Border" is left unhandled.
    EXPECT_FALSE(button->HandleSkinMessage(&other));
    CMessage remove("Remove Button Border");
    EXPECT_TRUE(button->HandleSkinMessage(&remove));
    EXPECT_TRUE(button->IsTransparent());
    // Removing the border makes the button and its child transparent. The corner then shows the
    // black background while the caption is still drawn.
    EXPECT_TRUE(child->IsTransparent());
    DrawAll();
    EXPECT_EQ(Pixel(100, 100), 0u);
    EXPECT_GE(FirstCaptionColumn(button), 0);
}

TEST_F(AlphaSkinTest, CaptionStaysWhenTheDataSaysSo) {
    // With the offset turned off, the pressed caption's first column stays where it was.
    m_Theme.GetData()->m_ApplyTextOffsetWhenPressed = false;
    CJButton* button = AddButton("Hi", 100, 100);
    DrawAll();
    const int released = FirstCaptionColumn(button);
    ASSERT_GE(released, 0);
    Press(102, 102);
    DrawAll();
    EXPECT_EQ(FirstCaptionColumn(button), released);
}

TEST_F(AlphaSkinTest, FrameWindowTitleMayStandAboveTheWindow) {
    // The heading offset is -20, and the window's border is a blue fill.
    m_Theme.GetData()->m_HeadingOffset = -20;
    delete m_Theme.GetData()->m_WindowBorder;
    m_Theme.GetData()->m_WindowBorder = FillBorder(kBlue);
    auto* window = new CJFrameWindow(m_Root, CJString("Hi"));
    window->SetPositionAndSize(100, 100, 120, 80);
    m_Root->AddChild(window, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    DrawAll();
    // The 120 by 80 window spans (100,100) to (219,179); both corners are blue and the column left
    // of it stays black.
    EXPECT_EQ(Pixel(100, 100), kBlue);
    EXPECT_EQ(Pixel(219, 179), kBlue);
    EXPECT_EQ(Pixel(99, 100), 0u);
    // Glyph pixels of the title above the window's top edge.
    int above = 0;
    for (int y = 80; y < 100; ++y)
        for (int x = 130; x < 190; ++x) {
            const uint32_t p = Pixel(x, y);
            above += (p & 0xFFFF) == 0 && (p >> 16) > 0x20;
        }
    EXPECT_GT(above, 0);
}

TEST_F(WindowSkinTest, TitleHeightsOfClassicAndAlphaFrameWindows) {
    const int h = GetUiTestFont()->GetLineHeight();
    CJFrameWindow untitled(m_Root);
    CJWindowClassicFrameWindowSkin classicUntitled(GetClassicTheme(), &untitled);
    EXPECT_EQ(classicUntitled.GetTitleHeight(), 0);
    CJFrameWindow titled(m_Root, CJString("Title"));
    CJWindowClassicFrameWindowSkin classic(GetClassicTheme(), &titled);
    // With the test font's line height of 15, this is 15 + 12 + 2 = 29 pixels, and 0 for an
    // untitled window.
    EXPECT_EQ(classic.GetTitleHeight(), h + h / 5 * 4 + 2);
    EXPECT_EQ(classic.GetTitleFont(), titled.GetFont());

    CJWindowAlphaTheme theme;
    CJWindowAlphaFrameWindowSkin alpha(&theme, &titled);
    EXPECT_EQ(alpha.GetTitleHeight(), h + h / 5 * 4 + 2);
    // A non-zero m_ContentsOffsetWhenTitlePresent replaces the font-based height, while 0 gives a
    // titled window no title height. An untitled window stays at 0 either way.
    theme.GetData()->m_ContentsOffsetWhenTitlePresent = 0;
    EXPECT_EQ(alpha.GetTitleHeight(), 0);
    theme.GetData()->m_ContentsOffsetWhenTitlePresent = 12;
    EXPECT_EQ(alpha.GetTitleHeight(), 12);
    CJWindowAlphaFrameWindowSkin alphaUntitled(&theme, &untitled);
    EXPECT_EQ(alphaUntitled.GetTitleHeight(), 0);
}

TEST_F(WindowSkinTest, PaletteModeSeparatorShadesThroughTheGamePalette) {
    // A grey ramp: entry i is grey i.
    CPalette saved = GetGamePalette();
    CPalette& palette = GetGamePalette();
    palette.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i)
        palette.SetEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    CFrame frame;
    // An 8-bit frame makes the skin shade through palette indices. Because each index is its own
    // grey, arithmetic on the index is arithmetic on the shade.
    frame.AllocateAndBuildRows(120, 80, 8);
    CJFrameWindow window(m_Root, CJString("Title"));
    window.SetSize(120, 80);
    CJWindowClassicFrameWindowSkin skin(GetClassicTheme(), &window);
    skin.DrawFrame(&frame);
    const int h = GetUiTestFont()->GetLineHeight();
    // With h = 15 the separator's first row is 28. An inside index of 200 would give 200 - 200 x
    // 128 / 255 = 100 there, and 200 + 55 x 24 / 255 = 205 on the row below.
    const int row = h + h / 5 * 4 + 1;
    const uint32_t inside = frame.GetPixelValue(60, 60);
    EXPECT_EQ(frame.GetPixelValue(10, row), inside - inside * 128 / 255);
    EXPECT_EQ(frame.GetPixelValue(10, row + 1), inside + (255 - inside) * 24 / 255);
    if (saved.HasData())
        palette = saved;
    else
        palette.SetKind(CPalette::kEmpty);
}

TEST_F(WindowSkinTest, ClassicFrameWindowWithoutTitleDrawsNoSeparator) {
    auto* window = new CJFrameWindow(m_Root);
    window->SetPositionAndSize(100, 100, 120, 80);
    m_Root->AddChild(window, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    DrawAll();
    const int h = GetUiTestFont()->GetLineHeight();
    // The separator row is 100 + 28 = 128, compared against an inside pixel at (160,150).
    const int row = 100 + h + h / 5 * 4 + 1;
    const uint32_t inside = Pixel(160, 150);
    EXPECT_EQ(Pixel(160, row), inside);
    window->SetText(CJString("Title"));
    DrawAll();
    // Once the window has a title, the separator row no longer matches the inside.
    EXPECT_NE(Pixel(160, row), inside);
}

} // namespace
