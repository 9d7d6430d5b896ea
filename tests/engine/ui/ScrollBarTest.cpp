// The scroll bar: layout and thumb sizes, values and notifications, parts under the pointer, arrow and track
// presses, paging by repeat until the thumb reaches the pointer and dragging it from there, the wheel, clipping
// rectangles off the bar, and a bar driving the window it belongs to.
#include "engine/ui/JScrollBar.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

class ScrollBarTest : public UiTest {
protected:
    // Clears the root's notifications after adding the bar, so each test counts only the ones
    // raised by its own calls.
    CJScrollBar* AddBar(int orientation, int x, int y, int w, int h) {
        auto* bar = new CJScrollBar(m_Root, orientation);
        bar->SetPositionAndSize(x, y, w, h);
        m_Root->AddChild(bar, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        m_Root->m_Notifications.clear();
        return bar;
    }
};

TEST_F(ScrollBarTest, LayoutGivesArrowsSquaresAndTheThumbItsShare) {
    // A vertical bar built with no parent and no size is 15 wide and 415 high: a 15-pixel arrow at
    // each end and a 385-pixel track between them (15 + 385 + 15).
    CJScrollBar bar(nullptr, CJScrollBar::kVertical);
    EXPECT_EQ(bar.GetWidth(), 15);
    EXPECT_EQ(bar.GetHeight(), 415);
    EXPECT_EQ(bar.m_DecreaseRect.bottom, 15);
    EXPECT_EQ(bar.m_IncreaseRect.top, 400);
    EXPECT_EQ(bar.m_TrackRect.top, 15);
    EXPECT_EQ(bar.m_TrackRect.bottom, 400);
    // Track 385 long over a range of 1000: g = 385 * 385 / 1385.
    EXPECT_EQ(bar.m_ThumbRect.Height(), static_cast<int>(385.0f * (385.0f / 1385.0f)));
    // An empty range gives the thumb the whole track.
    bar.SetRange(0, 0);
    EXPECT_EQ(bar.m_ThumbRect.top, bar.m_TrackRect.top);
    EXPECT_EQ(bar.m_ThumbRect.bottom, bar.m_TrackRect.bottom);
    // Over a range of a million the share is 385 * 385 / 1000385, which truncates to 0, so the
    // expected 9 comes from a lower bound on the thumb's height.
    bar.SetRange(0, 1000000);
    EXPECT_EQ(bar.m_ThumbRect.Height(), 9);
    // A horizontal bar lays out the same way along x: 415 wide, with the increase arrow starting
    // at x 400.
    CJScrollBar across(nullptr, CJScrollBar::kHorizontal);
    EXPECT_EQ(across.GetWidth(), 415);
    EXPECT_EQ(across.m_IncreaseRect.left, 400);
}

TEST_F(ScrollBarTest, ValuesClampAndNotifyOnlyOnChange) {
    CJScrollBar* bar = AddBar(CJScrollBar::kVertical, 100, 100, 15, 200);
    bar->SetRange(0, 50);
    // 80 is clamped to the maximum of 50, and the change raises one notification.
    bar->SetValue(80);
    EXPECT_EQ(bar->GetValue(), 50.0f);
    EXPECT_EQ(m_Root->m_Notifications.size(), 1u);
    // Setting the value it already has raises nothing.
    bar->SetValue(50);
    EXPECT_EQ(m_Root->m_Notifications.size(), 1u);
    // With the second argument true, the value is clamped from -3 to 0 and no notification is
    // sent, even though the value changed.
    bar->SetValue(-3, true);
    EXPECT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(m_Root->m_Notifications.size(), 1u);
    // Moving from 0 to 30 raises the second notification; the clamp by the shrunken range adds
    // none.
    bar->SetValue(30);
    bar->SetRange(0, 20); // clamps without telling
    EXPECT_EQ(bar->GetValue(), 20.0f);
    EXPECT_EQ(m_Root->m_Notifications.size(), 2u);
}

TEST_F(ScrollBarTest, PressesOnArrowsAndTrackStep) {
    // The bar spans y 100 to 300: decrease arrow 100 to 115, track 115 to 285, increase arrow 285
    // to 300. x 107 is its middle column.
    CJScrollBar* bar = AddBar(CJScrollBar::kVertical, 100, 100, 15, 200);
    bar->SetRange(0, 100);
    bar->SetLineStep(1);
    bar->SetPageStep(10);
    bar->SetValue(50, true);
    const int x = 107;
    // The part stays pressed until release, and the press and release together take off one line
    // step (50 to 49).
    Press(x, 105); // decrease arrow
    EXPECT_EQ(bar->GetPressedPart(), CJScrollBar::kPartDecrease);
    Release(x, 105);
    EXPECT_EQ(bar->GetPressedPart(), CJScrollBar::kPartNone);
    EXPECT_EQ(bar->GetValue(), 49.0f);
    Press(x, 295); // increase arrow
    Release(x, 295);
    EXPECT_EQ(bar->GetValue(), 50.0f);
    // At value 50 the thumb sits mid-track, so y 117, just below the arrow, is track above it and
    // pages down by 10 to 40.
    Press(x, 117); // track above the thumb
    Release(x, 117);
    EXPECT_EQ(bar->GetValue(), 40.0f);
    Press(x, 280); // track below the thumb
    Release(x, 280);
    EXPECT_EQ(bar->GetValue(), 50.0f);
    // A right press is swallowed and changes nothing.
    EXPECT_TRUE(Press(x, 285, 1));
    EXPECT_EQ(bar->GetValue(), 50.0f);
    // One wheel notch with delta -1 over the bar moves the value up by 12, from 50 to 62.
    m_Root->MouseWheel(-1, CIntPoint{x, 200});
    EXPECT_EQ(bar->GetValue(), 62.0f);
}

TEST_F(ScrollBarTest, PartsUnderThePointer) {
    // PartAt works in the bar's own coordinates, with the bar at the origin.
    CJScrollBar bar(nullptr, CJScrollBar::kVertical);
    bar.SetPositionAndSize(0, 0, 15, 200);
    bar.SetRange(0, 100);
    bar.SetValue(50, true);
    const CIntRect thumb = bar.m_ThumbRect;
    EXPECT_EQ(bar.PartAt({5, 5}), CJScrollBar::kPartDecrease);
    EXPECT_EQ(bar.PartAt({5, 195}), CJScrollBar::kPartIncrease);
    EXPECT_EQ(bar.PartAt({5, thumb.top}), CJScrollBar::kPartThumb);
    // The row above the thumb is kPartTrackDown, and the thumb's bottom row, exclusive, is already
    // kPartTrackUp.
    EXPECT_EQ(bar.PartAt({5, thumb.top - 1}), CJScrollBar::kPartTrackDown);
    EXPECT_EQ(bar.PartAt({5, thumb.bottom}), CJScrollBar::kPartTrackUp);
    // x 20 lies right of the 15-wide bar.
    EXPECT_EQ(bar.PartAt({20, 100}), CJScrollBar::kPartNone);
}

TEST_F(ScrollBarTest, ClipRectOutsideKeepsRowsOffTheBar) {
    // The bar covers x 185 to 200 in root coordinates.
    CJScrollBar* bar = AddBar(CJScrollBar::kVertical, 185, 0, 15, 200); // a list 200 wide at the root's origin
    struct Case {
        CIntRect in;
        bool overlaps;
        CIntRect out;
    } cases[] = {
        {{0, 10, 210, 20}, false, {0, 10, 210, 20}},    // spans the bar: left alone
        {{0, 10, 190, 20}, true, {0, 10, 184, 20}},     // runs under it from the left
        {{187, 10, 195, 20}, true, {195, 10, 195, 20}}, // starts inside it
        {{0, 10, 100, 20}, false, {0, 10, 100, 20}},    // clear of it
    };
    for (const Case& c : cases) {
        CIntRect rect = c.in;
        // The result says whether the rectangle overlaps the bar; only left and right are checked.
        // A rectangle spanning the bar reports false and is kept whole, a rectangle from the left
        // is cut to 184, and one starting inside has its left moved to 195.
        EXPECT_EQ(bar->ClipRectOutside(rect, CIntPoint{0, 0}), c.overlaps) << c.in.left << "," << c.in.right;
        EXPECT_EQ(rect.left, c.out.left);
        EXPECT_EQ(rect.right, c.out.right);
    }
}

TEST_F(ScrollBarTest, AttachToTakesTheWindowsContent) {
    auto* window = AddWindow(0, 0, 100, 100);
    window->SetScrollExtent(0, 300);
    CJScrollBar bar(nullptr, CJScrollBar::kVertical);
    // Attaching reads the window's scroll extent: maximum = content height - client height, line
    // step 10, page step = client height.
    bar.AttachTo(window);
    EXPECT_EQ(bar.GetMinimum(), 0.0f);
    EXPECT_EQ(bar.GetMaximum(), 300.0f - window->GetClientHeight());
    EXPECT_EQ(bar.GetLineStep(), 10.0f);
    EXPECT_EQ(bar.GetPageStep(), static_cast<float>(window->GetClientHeight()));
    // Content that fits leaves a maximum of 0 and a thumb filling its track.
    auto* fits = AddWindow(200, 0, 100, 100);
    fits->SetScrollExtent(0, 100);
    CJScrollBar none(nullptr, CJScrollBar::kVertical);
    none.AttachTo(fits);
    EXPECT_EQ(none.GetMaximum(), 0.0f);
    EXPECT_EQ(none.m_ThumbRect.Height(), none.m_TrackRect.Height());
}

TEST_F(ScrollBarTest, WindowsOwnBarScrollsItThroughPresses) {
    auto* window = AddWindow(0, 0, 200, 200);
    // Enabling scrolling gives the window its own vertical bar along its right edge, at x 185 =
    // 200 - 15.
    window->EnableScrolling(true);
    window->SetScrollExtent(0, 1000);
    CJScrollBar* bar = window->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    const CIntRect& screen = bar->GetScreenRect();
    EXPECT_EQ(screen.left, 185);
    // A down-arrow press scrolls the window by the line step of 10.
    Press(screen.left + 5, screen.bottom - 5); // the down arrow
    Release(screen.left + 5, screen.bottom - 5);
    EXPECT_EQ(window->GetScrollY(), 10);
    // The bar keeps to the visible edge after the scroll.
    EXPECT_EQ(bar->GetScreenRect().top, screen.top);
    // The wheel over the window's content, not over the bar, still scrolls it further.
    m_Root->MouseWheel(-1, CIntPoint{50, 50});
    EXPECT_GT(window->GetScrollY(), 10);
}

TEST_F(ScrollBarTest, AutoHideFollowsTheRange) {
    CJScrollBar* bar = AddBar(CJScrollBar::kVertical, 100, 100, 15, 200);
    bar->SetAutoHide(true);
    // A range of 0 to 0.5 hides the bar, and a range of 0 to 1 shows it again.
    bar->SetRange(0, 0.5f);
    EXPECT_FALSE(bar->IsVisible());
    bar->SetRange(0, 1);
    EXPECT_TRUE(bar->IsVisible());
}

TEST_F(ScrollBarTest, TrackIsDrawnDarkerThanTheThumb) {
    CJScrollBar* bar = AddBar(CJScrollBar::kVertical, 100, 100, 15, 200);
    bar->SetRange(0, 100);
    // At value 0 the thumb sits at the top of the track.
    bar->SetValue(0, true);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    DrawAll();
    const CIntRect& thumb = bar->m_ThumbRect;
    // Thumb coordinates are relative to the bar, so 100 is added to reach screen rows. Only the
    // low bytes of the two pixels are compared.
    const uint32_t thumbPixel = Pixel(107, 100 + (thumb.top + thumb.bottom) / 2);
    const uint32_t trackPixel = Pixel(107, 100 + 185);
    EXPECT_GT(thumbPixel & 0xFF, trackPixel & 0xFF);
    EXPECT_NE(trackPixel, 0u); // the track is drawn, only darkened
}

class ScrollBarScreenTest : public ScreenTest {};

TEST_F(ScrollBarScreenTest, HeldTrackPagesUntilTheThumbReachesThePointerThenDrags) {
    auto* bar = new CJScrollBar(m_Screen, CJScrollBar::kVertical);
    bar->SetPositionAndSize(100, 100, 15, 300);
    m_Screen->AddChild(bar, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    bar->SetRange(0, 100);
    bar->SetPageStep(10);
    // The pointer at y 350 lies in the track below the thumb of a bar spanning 100 to 400.
    MoveMouse(107, 350);
    Step();
    Hold(0);
    Step();
    // The first step of the hold pages once, by 10.
    EXPECT_EQ(bar->GetValue(), 10.0f);
    // Held steps keep paging until the thumb is under the pointer. The press then becomes a thumb
    // press, so the value stops short of the maximum.
    for (int i = 0; i < 40; ++i)
        Step(100);
    const float stopped = bar->GetValue();
    EXPECT_LT(stopped, 100.0f) << "paging stops under the pointer";
    EXPECT_EQ(bar->GetPressedPart(), CJScrollBar::kPartThumb);
    MoveMouse(107, 360);
    Step();
    // Once the thumb is held, a 10-pixel move drags the value by 10 / GetPixelsPerUnit().
    EXPECT_NEAR(bar->GetValue(), stopped + 10.0f / bar->GetPixelsPerUnit(), 0.01f);
    Lift(0);
    Step();
    EXPECT_EQ(bar->GetPressedPart(), CJScrollBar::kPartNone);
}

} // namespace
