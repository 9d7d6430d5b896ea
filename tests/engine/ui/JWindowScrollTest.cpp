// What every window offers beside the tree: automatic scroll bars and the scroll position, its placement saved in
// and restored from the settings file, the title drawn with its hot-key underline, and bevels.
#include "engine/app/Mouse.h"
#include "engine/frames/Palette.h"
#include "engine/ui/JScrollBar.h"
#include "tests/engine/ui/UiFixture.h"

#include <fstream>

namespace {

class JWindowScrollTest : public UiTest {
protected:
    // Reads the whole settings file as text, so a test can check that a section name was never
    // written.
    std::string SettingsText() const {
        std::ifstream in(m_SettingsFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Records glyph blits without drawing them, so that what the window draws itself stays visible.
class CGlyphlessFrame : public CRecordingFrame {
public:
    using CRecordingFrame::CRecordingFrame;
    // Records each blit's source and the offset between the destination and source rectangles but
    // draws nothing, so the frame keeps only what the window drew itself, such as the underline;
    // m_Draws.front().m_X is where the first glyph went.
    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect, CBlitType*) override {
        m_Draws.push_back({source, destRect.left - sourceRect.left, destRect.top - sourceRect.top});
        return true;
    }
};

// True only when all four edges equal the given left, top, right and bottom.
bool SameRect(const CIntRect& r, int l, int t, int rr, int b) {
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

TEST_F(JWindowScrollTest, ContentTallerThanTheWindowGetsAVerticalBarOnTheRightEdge) {
    // pane is 200 x 100 at (10, 10); an extent width of 0 needs no horizontal bar.
    CJWindow* pane = AddWindow(10, 10, 200, 100);
    pane->EnableScrolling(true);
    pane->SetScrollExtent(0, 300);
    CJScrollBar* bar = pane->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(pane->GetHorizontalScrollBar(), nullptr);
    EXPECT_EQ(bar->GetParent(), pane);
    // The bar is a child of the pane, 15 wide along its right edge (185..200), with a maximum of
    // the extent minus the view, 300 - 100 = 200; the client area loses those 15 pixels.
    EXPECT_TRUE(SameRect(bar->GetRect(), 185, 0, 200, 100));
    EXPECT_EQ(bar->GetMaximum(), 200.0f);
    EXPECT_EQ(pane->GetClientWidth(), 185);
    EXPECT_EQ(pane->GetClientHeight(), 100);

    // Scrolling by 50 moves the bar's content rectangle down by 50, while its screen rectangle
    // stays at the pane's right edge, 10 + 185 = 195.
    pane->SetScrollY(50);
    EXPECT_EQ(pane->GetScrollY(), 50);
    EXPECT_TRUE(SameRect(bar->GetRect(), 185, 50, 200, 150)) << "bars stay in view in content coordinates";
    EXPECT_EQ(bar->GetValue(), 50.0f);
    EXPECT_TRUE(SameRect(bar->GetScreenRect(), 195, 10, 210, 110));

    // An extent of 80 fits in the 100-pixel height.
    pane->SetScrollExtent(0, 80);
    EXPECT_EQ(pane->GetVerticalScrollBar(), nullptr) << "an extent that fits needs no bar";
    EXPECT_EQ(pane->GetScrollY(), 0) << "and the position on that axis is reset";
}

TEST_F(JWindowScrollTest, BothBarsLeaveACornerAndShortenEachOther) {
    CJWindow* pane = AddWindow(0, 0, 200, 100);
    pane->EnableScrolling(true);
    // Both extents exceed the view, so each bar is shortened by the other's 15 pixels, leaving the
    // 15 x 15 corner at (185, 85) empty; the maxima are 300 - 85 = 215 and 400 - 185 = 215.
    pane->SetScrollExtent(400, 300);
    CJScrollBar* vertical = pane->GetVerticalScrollBar();
    CJScrollBar* horizontal = pane->GetHorizontalScrollBar();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_TRUE(SameRect(vertical->GetRect(), 185, 0, 200, 85));
    EXPECT_TRUE(SameRect(horizontal->GetRect(), 0, 85, 185, 100));
    EXPECT_EQ(vertical->GetMaximum(), 300.0f - 85.0f);
    EXPECT_EQ(horizontal->GetMaximum(), 400.0f - 185.0f);
    // Turning scrolling off removes both bars, which were the pane's only children.
    pane->EnableScrolling(false);
    EXPECT_EQ(pane->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(pane->GetHorizontalScrollBar(), nullptr);
    EXPECT_FALSE(pane->HasChildren());
}

TEST_F(JWindowScrollTest, TheWheelOverAScrollingWindowMovesItsContent) {
    CJWindow* pane = AddWindow(0, 0, 200, 100);
    pane->EnableScrolling(true);
    pane->SetScrollExtent(0, 1000);
    CJWindow* row = AddWindow(0, 0, 100, 20, pane);
    // A wheel step of -1 over the pane scrolls its content down; because pane sits at (0, 0),
    // row's screen top is minus the scroll position.
    EXPECT_TRUE(m_Root->MouseWheel(-1, CIntPoint{50, 50}));
    EXPECT_GT(pane->GetScrollY(), 0);
    EXPECT_EQ(row->GetScreenRect().top, -pane->GetScrollY());
}

TEST_F(JWindowScrollTest, ANarrowWindowNeverShowsAVerticalBar) {
    // A 15-wide window would give all its width to the 15-wide bar, so no bar is made; at 16 one
    // fits.
    CJWindow* pane = AddWindow(0, 0, 15, 100);
    pane->EnableScrolling(true);
    pane->SetScrollExtent(0, 1000);
    EXPECT_EQ(pane->GetVerticalScrollBar(), nullptr);
    pane->SetWidth(16);
    EXPECT_NE(pane->GetVerticalScrollBar(), nullptr);
}

TEST_F(JWindowScrollTest, ScrollingBeyondTheContentKeepsTheLastPageInView) {
    CJWindow* pane = AddWindow(0, 0, 200, 100);
    // Without EnableScrolling the position is still clamped: an extent of 500 x 300 in 200 x 100
    // gives maxima of 300 and 200, and negative positions go to 0.
    pane->SetScrollExtent(500, 300);
    pane->SetScrollPosition(1000, 1000);
    EXPECT_EQ(pane->GetScrollX(), 300);
    EXPECT_EQ(pane->GetScrollY(), 200);
    pane->SetScrollPosition(-5, -5);
    EXPECT_EQ(pane->GetScrollX(), 0);
    EXPECT_EQ(pane->GetScrollY(), 0);
    pane->SetScrollExtent(0, 0);
    EXPECT_EQ(pane->GetScrollInfoIfAny(), nullptr) << "an all-zero record is freed";
}

TEST_F(JWindowScrollTest, TheVisibleClientRectIsInContentCoordinates) {
    // The pane's right edge would be at 900, past the 800-pixel screen width seen in the size test
    // below.
    CJWindow* pane = AddWindow(700, 10, 200, 100);
    pane->SetScrollExtent(500, 0);
    pane->SetScrollPosition(40, 0);
    CIntRect out;
    // The margins 2 and 3 inset the window's sides: with scroll 40 the left is 40 + 2 = 42 and the
    // bottom 100 - 3 = 97, while the right is the screen cut, 40 + (800 - 700) = 140, with no
    // margin.
    ASSERT_TRUE(pane->GetVisibleClientRect(2, 3, out));
    EXPECT_TRUE(SameRect(out, 42, 3, 140, 97)) << "cut at the screen's right edge";
    pane->MoveTo(900, 10);
    // At x 900 nothing is on the screen, so there is no rect.
    EXPECT_FALSE(pane->GetVisibleClientRect(0, 0, out));
}

TEST_F(JWindowScrollTest, PlacementIsRestoredFromAndSavedToTheSettingsFile) {
    // The section is the window's title, "Tools", because RestorePlacement gets no name.
    const char* file = m_SettingsFile.c_str();
    WriteIniInt(file, "Tools", "Width", 300);
    WriteIniInt(file, "Tools", "Height", 150);
    WriteIniInt(file, "Tools", "Position X", 40);
    WriteIniInt(file, "Tools", "Position Y", 50);
    WriteIniInt(file, "Tools", "Show Window", 0);
    WriteIniInt(file, "Tools", "Transparent Window", 1);
    auto* tools = new CJWindow(m_Root, "Tools");
    tools->AddChild(new CJWindow(tools));
    tools->SetPositionAndSize(0, 0, 100, 100);
    m_Root->AddChild(tools, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    tools->RestorePlacement(nullptr, true);
    // Saved position (40, 50) and size 300 x 150 give 40..340 by 50..200; Show Window 0 hides the
    // window and Transparent Window 1 makes it and its child transparent.
    EXPECT_TRUE(SameRect(tools->GetRect(), 40, 50, 340, 200));
    EXPECT_FALSE(tools->IsVisible());
    EXPECT_TRUE(tools->IsTransparent());
    EXPECT_TRUE(tools->GetFrontChild()->IsTransparent()) << "transparency reaches the whole subtree";

    // Moving, showing and then deleting writes the new position and the shown state; the width
    // stays at the restored 300.
    tools->MoveTo(60, 70);
    tools->Show(true, false);
    delete tools;
    EXPECT_EQ(ReadIniInt(file, "Tools", "Position X", 0), 60) << "saved when the window goes";
    EXPECT_EQ(ReadIniInt(file, "Tools", "Position Y", 0), 70);
    EXPECT_EQ(ReadIniInt(file, "Tools", "Width", 0), 300);
    EXPECT_EQ(ReadIniInt(file, "Tools", "Show Window", 0), 1);
}

TEST_F(JWindowScrollTest, PlacementsGoToTheToolkitsPlacementFileOnceOneIsSet) {
    const std::string placements = m_SettingsFile + ".placements";
    // Placements then go to this file, and the settings file gets no "Palette" section.
    CJWindow::SetPlacementSettingsFile(placements.c_str());
    EXPECT_STREQ(CJWindow::GetPlacementSettingsFile(), placements.c_str());
    CJWindow* palette = AddWindow(30, 40, 100, 80);
    palette->SavePlacement("Palette", false);
    EXPECT_EQ(ReadIniInt(placements.c_str(), "Palette", "Position X", 0), 30);
    EXPECT_EQ(SettingsText().find("Palette"), std::string::npos);
    // The temporary file is removed and the toolkit set back, so later tests use the settings file
    // again.
    std::filesystem::remove(placements);
    CJWindow::SetPlacementSettingsFile(nullptr);
    EXPECT_STREQ(CJWindow::GetPlacementSettingsFile(), m_SettingsFile.c_str()) << "back to the settings file";
}

TEST_F(JWindowScrollTest, AMissingPlacementKeepsTheBuiltInLayout) {
    CJWindow* palette = AddWindow(30, 40, 100, 80);
    // With no "Palette" entries, the rectangle stays 30..130 by 40..120 and the window stays
    // visible.
    palette->RestorePlacement("Palette", true);
    EXPECT_TRUE(SameRect(palette->GetRect(), 30, 40, 130, 120));
    EXPECT_TRUE(palette->IsVisible());
    EXPECT_EQ(SettingsText().find("Palette"), std::string::npos) << "nothing written by restoring";
}

TEST_F(JWindowScrollTest, ASavedSizeLargerThanTheScreenIsCutToTheScreen) {
    const char* file = m_SettingsFile.c_str();
    WriteIniInt(file, "Huge", "Width", 964);
    WriteIniInt(file, "Huge", "Height", 1500);
    CJWindow* huge = AddWindow(0, 0, 100, 80);
    // The saved 964 x 1500 is cut to the 800 x 600 screen, and the window then fits on it
    // completely, as DescribeMisfits reports nothing.
    huge->RestorePlacement("Huge", true);
    EXPECT_EQ(huge->GetWidth(), 800);
    EXPECT_EQ(huge->GetHeight(), 600);
    EXPECT_EQ(DescribeMisfits(huge), "");
    // A size that fits stays as saved.
    WriteIniInt(file, "Fits", "Width", 640);
    WriteIniInt(file, "Fits", "Height", 420);
    CJWindow* fits = AddWindow(0, 0, 100, 80);
    fits->RestorePlacement("Fits", true);
    EXPECT_EQ(fits->GetWidth(), 640);
    EXPECT_EQ(fits->GetHeight(), 420);
}

TEST_F(JWindowScrollTest, AnOffScreenPlacementComesBackAndEqualPlacementsCascade) {
    const char* file = m_SettingsFile.c_str();
    WriteIniInt(file, "Far", "Position X", 5000);
    WriteIniInt(file, "Far", "Position Y", -900);
    CJWindow* far = AddWindow(0, 0, 100, 80);
    // X 5000 puts a 100-wide window far to the right; it comes back with its right edge at 800, so
    // x = 800 - 100 = 700, and the negative Y goes to 0.
    far->RestorePlacement("Far", false);
    EXPECT_EQ(far->GetX(), 700) << "the right edge comes back onto the screen";
    EXPECT_EQ(far->GetY(), 0);

    WriteIniInt(file, "Twin", "Position X", 100);
    WriteIniInt(file, "Twin", "Position Y", 100);
    CJWindow* first = AddWindow(0, 0, 50, 50);
    CJWindow* second = AddWindow(0, 0, 50, 50);
    // Two windows restoring the same saved point would cover each other, so the second moves 10
    // right and 10 down, to (110, 110).
    first->RestorePlacement("Twin", false);
    second->RestorePlacement("Twin", false);
    EXPECT_EQ(first->GetX(), 100);
    EXPECT_EQ(second->GetX(), 110) << "ten pixels apart";
    EXPECT_EQ(second->GetY(), 110);
}

TEST_F(JWindowScrollTest, RaisedBevelLightensTopLeftAndDarkensBottomRightOneRingPerUnit) {
    m_Frame.Fill(CColor(100, 100, 100, 255));
    CIntRect rect;
    rect.Set(10, 10, 40, 40);
    // On the grey 100 fill, the rect 10..40 gets lighter rings at the top and left and darker ones
    // at the right and bottom, on x 39 and y 39, its last pixels inside; x 9, outside, stays grey.
    CJWindow::DrawBevel(GetUiTestFont(), &m_Frame, rect, true, 15, true);
    const uint32_t grey = 0x646464;
    EXPECT_GT(Pixel(20, 10) & 0xFF, 100u) << "top light";
    EXPECT_GT(Pixel(10, 20) & 0xFF, 100u) << "left light";
    EXPECT_GT(Pixel(12, 20) & 0xFF, 100u) << "third ring";
    EXPECT_EQ(Pixel(13, 20), grey) << "three rings for a unit of 3";
    EXPECT_LT(Pixel(39, 20) & 0xFF, 100u) << "right dark";
    EXPECT_LT(Pixel(20, 39) & 0xFF, 100u) << "bottom dark";
    EXPECT_EQ(Pixel(9, 20), grey);

    m_Frame.Fill(CColor(100, 100, 100, 255));
    // The sunken bevel with 2 darkens the top, and the left edge at x 10 is not drawn.
    CJWindow::DrawBevel(GetUiTestFont(), &m_Frame, rect, false, 2, false);
    EXPECT_LT(Pixel(20, 10) & 0xFF, 100u) << "a sunken top is dark";
    EXPECT_EQ(Pixel(10, 20), grey) << "only the requested edges";

    m_Frame.Fill(CColor(100, 100, 100, 255));
    // For a 5-wide rect, one ring on each side leaves an inside 3 wide, so only x 10 changes.
    rect.Set(10, 10, 15, 40);
    CJWindow::DrawBevel(GetUiTestFont(), &m_Frame, rect, true, 15, true);
    EXPECT_NE(Pixel(10, 20), grey);
    EXPECT_EQ(Pixel(11, 20), grey) << "stops when the inside gets narrower than 4";
}

TEST_F(JWindowScrollTest, PaletteModeBevelsShadeThroughTheGamePalette) {
    // A grey ramp: entry i is grey i.
    CPalette saved = GetGamePalette();
    // GetGamePalette returns the shared palette, which the copy in saved lets the test put back at
    // the end.
    CPalette& palette = GetGamePalette();
    palette.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i)
        palette.SetEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    CFrame frame;
    // An 8-bit frame with every pixel at entry 100, which on the ramp is grey 100.
    frame.AllocateAndBuildRows(64, 64, 8);
    frame.FillBytes(100);
    CIntRect rect;
    rect.Set(10, 10, 40, 40);
    CJWindow::DrawBevel(GetUiTestFont(), &frame, rect, true, 15, true);
    // Top: 100 + 155 * 48 / 255 = 100 + 29 = 129; bottom: 100 - 100 * 160 / 255 = 100 - 62 = 38,
    // the integer division truncating; the inside keeps entry 100.
    EXPECT_EQ(frame.GetPixelValue(20, 10), 100u + (155u * 48u) / 255u) << "lightened like the blended fill";
    EXPECT_EQ(frame.GetPixelValue(20, 39), 100u - (100u * 160u) / 255u);
    EXPECT_EQ(frame.GetPixelValue(20, 20), 100u);
    // A palette that held no data before the test is set back to empty.
    if (saved.HasData())
        palette = saved;
    else
        palette.SetKind(CPalette::kEmpty);
}

TEST_F(JWindowScrollTest, TitleIsDrawnWithItsHotKeyUnderlinedUnlessDimmed) {
    auto* button = new CJWindow(m_Root, "A&bc");
    m_Root->AddChild(button);
    CGlyphlessFrame frame(200, 100);
    // "A&bc" draws three glyphs, one blit each, left aligned at x 10 with alignment 0.
    button->DrawText(&frame, 10, 5, 0);
    ASSERT_EQ(frame.m_Draws.size(), 3u);
    // "A" is 10 wide, "b" 14: the underline runs from x 21 to 33, one clear row below the letters' foot.
    const int ascent = GetUiTestFont()->GetAscent();
    const int lineY = 5 + ascent + 1 + button->GetBevelWidth() / 2;
    CColor c;
    frame.GetPixelColor(21, lineY, c);
    EXPECT_TRUE(c == CColor(63, 154, 255, 255));
    frame.GetPixelColor(20, lineY, c);
    EXPECT_FALSE(c == CColor(63, 154, 255, 255));

    CGlyphlessFrame centred(200, 100);
    // With alignment 1 the 38-pixel title is centred on x 100, so the first glyph starts at 100 -
    // 19 = 81.
    button->DrawText(&centred, 100, 5, 1);
    EXPECT_EQ(centred.m_Draws.front().m_X, 100 - 38 / 2);

    CGlyphlessFrame dimmed(200, 100);
    // A disabled window draws its title dimmed and leaves the underline out.
    button->SetEnabled(false);
    button->DrawText(&dimmed, 10, 5, 0);
    dimmed.GetPixelColor(21, lineY, c);
    EXPECT_FALSE(c == CColor(63, 154, 255, 255)) << "no underline while dimmed";
}

// The menus' TrueType font (DejaVu at the menus' size, white so that its pixels tell apart from the blue mark).
class HotKeyMarkTest : public FontDataFolderTest {
protected:
    // Uses a TrueType font from the data folder at 32-bit depth, with the toolkit state reset both
    // before and after.
    void SetUp() override {
        FontDataFolderTest::SetUp();
        InitColorTables();
        SetGameBitDepth(32);
        CJWindow::ResetToolkitState();
        // White ink has equal red, green and blue, so letter pixels and the (63, 154, 255) mark
        // can be told apart by colour alone.
        m_Font = LoadFont(FontFile("CFont", nullptr, "\tGenerated Color=255,255,255,255\r\n\tPoint Size=11\r\n"));
    }
    void TearDown() override {
        CJWindow::ResetToolkitState();
        FontDataFolderTest::TearDown();
    }
    std::unique_ptr<CFont> m_Font;
};

TEST_F(HotKeyMarkTest, TheMarkSitsUnderItsLetterAndNeverTouchesIt) {
    for (const char* title : {"&Restart", "&Trophy Room", "R&esume", "&Play"}) {
        SCOPED_TRACE(title);
        CJWindow window(nullptr, title);
        window.SetFont(m_Font.get());
        CFrame frame;
        frame.AllocateAndBuildRows(200, 60, 32);
        window.DrawText(&frame, 10, 10, 0);
        // The letter's columns: from the text before it to the text through it.
        const CJString& text = window.GetText();
        // The "&" index in the raw title equals the letter's index in the stripped text, since
        // nothing before it is removed: "R&esume" gives 1, the 'e' of "Resume".
        const int position = CJString(title).Find(CJString("&"));
        const int left = 10 + m_Font->GetTextWidth(text, position);
        const int right = 10 + m_Font->GetTextWidth(text, position + 1);
        int inkBottom = -1;
        int markTop = -1;
        int markBottom = -1;
        // Scans every row within the letter's columns: mark-coloured pixels give the mark's first
        // and last rows, and grey pixels the lowest row of ink.
        for (int y = 0; y < frame.GetHeight(); ++y) {
            for (int x = left; x < right; ++x) {
                CColor c;
                frame.GetPixelColor(x, y, c);
                if (c.m_Red == 63 && c.m_Green == 154 && c.m_Blue == 255) {
                    markTop = markTop < 0 ? y : markTop;
                    markBottom = y;
                } else if (c.m_Red > 0 && c.m_Red == c.m_Green && c.m_Green == c.m_Blue) {
                    inkBottom = y;
                }
            }
        }
        ASSERT_GE(inkBottom, 0) << "the letter is drawn";
        ASSERT_GE(markTop, 0) << "the mark is drawn";
        EXPECT_EQ(markTop, markBottom) << "one row";
        // The mark is a single row at least two rows below the ink's lowest row, so one clear row
        // lies between, and at most three below it.
        EXPECT_GT(markTop, inkBottom + 1) << "a clear row between the letter and its mark";
        EXPECT_LE(markTop, inkBottom + 3) << "close enough to read as the letter's";
    }
}

TEST_F(JWindowScrollTest, ArrowAndCrossTitlesAreDrawnAsGlyphs) {
    // "/\" is drawn as a small filled arrow in the same colour as the hot-key mark, 0x3F9AFF:
    // column 20 is filled from row 18 to 21 and the shoulders at x 19 and 21 on row 19, while (19,
    // 20) under a shoulder stays clear.
    CJWindow up(nullptr, "/\\");
    up.DrawText(&m_Frame, 20, 20, 0);
    for (int y = 18; y <= 21; ++y)
        EXPECT_EQ(Pixel(20, y), 0x3F9AFFu) << y;
    EXPECT_EQ(Pixel(19, 19), 0x3F9AFFu);
    EXPECT_EQ(Pixel(21, 19), 0x3F9AFFu);
    EXPECT_EQ(Pixel(19, 20), 0u);
    // "\/" points down: (39, 20) is filled and (39, 19) above it is not.
    CJWindow down(nullptr, "\\/");
    down.DrawText(&m_Frame, 40, 20, 0);
    EXPECT_EQ(Pixel(39, 20), 0x3F9AFFu);
    EXPECT_EQ(Pixel(39, 19), 0u);
    // "><" draws a cross whose arms reach (57, 18), (61, 18) and (61, 22).
    CJWindow cross(nullptr, "><");
    cross.DrawText(&m_Frame, 60, 20, 0);
    EXPECT_EQ(Pixel(57, 18), 0x3F9AFFu);
    EXPECT_EQ(Pixel(61, 22), 0x3F9AFFu);
    EXPECT_EQ(Pixel(61, 18), 0x3F9AFFu);
}

} // namespace
