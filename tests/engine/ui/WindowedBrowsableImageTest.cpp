// The browsable image window: sizing from its bridge, the slide between items, and presses that go to the bridge,
// the click command or the parent.
#include "engine/ui/WindowedBrowsableImage.h"
#include "engine/frames/ImageBrowserItem.h"
#include "engine/object/Command.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

// A bridge with fixed bounds that records what reached it.
class CFakeBridge : public CImageBrowserItemBridge {
public:
    // The base item is built with nullptr and -1. When a counter is given, the destructor adds one
    // to it, so a test can see when the image deletes the item.
    CFakeBridge(const CIntRect& bounds, int* deleted = nullptr)
        : CImageBrowserItemBridge(nullptr, -1), m_Bounds(bounds), m_Deleted(deleted) {}
    ~CFakeBridge() override {
        if (m_Deleted)
            ++*m_Deleted;
    }
    // Records the point and fills the fixed bounds, moved by that point, with opaque blue. Tests
    // check the recorded x and read the blue back from the screen.
    void Draw(CFrameInterface* destination, const CIntPoint& point) override {
        m_DrawnAt = point;
        CIntRect rect = m_Bounds;
        rect.Offset(point.x, point.y);
        destination->FillRect(rect, CColor(0, 0, 255, 255));
    }
    // Adds up the seconds it is given, so a test can see that the image passes its time step on to
    // the current item.
    void Update(float seconds) override { m_Time += seconds; }
    // Counts the press and keeps its point. The return value says whether the item took the press;
    // when it does, neither the click command nor the parent sees it.
    bool Click(bool, const CIntPoint& point) override {
        m_ClickedAt = point;
        ++m_Clicks;
        return m_TakesClicks;
    }
    void GetBounds(CIntRect& rect) override { rect = m_Bounds; }

    CIntRect m_Bounds;
    int* m_Deleted;
    CIntPoint m_DrawnAt;
    CIntPoint m_ClickedAt;
    float m_Time = 0.0f;
    int m_Clicks = 0;
    // Starts false, so presses fall through to the click command or, without one, to the parent.
    bool m_TakesClicks = false;
};

void Increment(int* counter) {
    ++*counter;
}

class WindowedBrowsableImageTest : public ScreenTest {
protected:
    // Puts a 600 by 500 recording parent at the screen origin and places the image at (100, 100)
    // inside it. Every screen coordinate in these tests is counted from there.
    CWindowedBrowsableImage* AddImage(CImageBrowserItemBridge* bridge) {
        m_Parent = AddToScreen<CRecordingWindow>(0, 0, 600, 500);
        auto* image = new CWindowedBrowsableImage(m_Parent);
        image->SetBridge(bridge);
        image->MoveTo(100, 100);
        m_Parent->AddChild(image, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        return image;
    }
    CRecordingWindow* m_Parent = nullptr;
};

// Bounds {-20, -10, 40, 30} give a width of 40 - (-20) = 60 and a height of 30 - (-10) = 40. The
// hot spot is the negated top-left, (20, 10). Bounds whose right and bottom lie before their left
// and top give a 300 by 300 window with the hot spot at x 150.
TEST_F(WindowedBrowsableImageTest, SizeAndHotSpotComeFromTheBridge) {
    CWindowedBrowsableImage* image = AddImage(new CFakeBridge(CIntRect{-20, -10, 40, 30}));
    EXPECT_STREQ(image->GetTextChars(), "~CWindowedBrowsableImage");
    EXPECT_EQ(image->GetWidth(), 60);
    EXPECT_EQ(image->GetHeight(), 40);
    EXPECT_EQ(image->m_HotSpot.x, 20);
    EXPECT_EQ(image->m_HotSpot.y, 10);
    image->SetBridge(new CFakeBridge(CIntRect{0, 0, -9999, -9999}));
    EXPECT_EQ(image->GetWidth(), 300);
    EXPECT_EQ(image->GetHeight(), 300);
    EXPECT_EQ(image->m_HotSpot.x, 150);
}

// At speed 2, each 0.25 s step adds 0.5 to the progress: 0 becomes 0.5, then 1.0. The outgoing
// item is deleted only on reaching 1. The incoming item gets the same 0.25 s.
TEST_F(WindowedBrowsableImageTest, ASlideFinishesAndDropsTheOutgoingItem) {
    auto* bridge = new CFakeBridge(CIntRect{0, 0, 50, 50});
    CWindowedBrowsableImage* image = AddImage(bridge);
    int deleted = 0;
    image->SetOutgoingItem(new CFakeBridge(CIntRect{0, 0, 50, 50}, &deleted));
    image->m_Progress = 0.0f;
    image->m_Speed = 2.0f;
    image->Update(0.25f);
    EXPECT_FLOAT_EQ(image->m_Progress, 0.5f);
    EXPECT_EQ(deleted, 0);
    EXPECT_FLOAT_EQ(bridge->m_Time, 0.25f);
    image->Update(0.25f);
    EXPECT_FLOAT_EQ(image->m_Progress, 1.0f);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(image->m_OutgoingItem, nullptr);
}

// The incoming item is drawn a whole width (50) left of its place at progress 0 and at its place
// at progress 1. At rest, screen pixel (125, 125) lies inside the 0..50 square placed at (100,
// 100).
TEST_F(WindowedBrowsableImageTest, TheIncomingItemSlidesInFromTheLeft) {
    auto* bridge = new CFakeBridge(CIntRect{0, 0, 50, 50});
    CWindowedBrowsableImage* image = AddImage(bridge);
    image->m_Progress = 0.0f;
    DrawScreen();
    EXPECT_EQ(bridge->m_DrawnAt.x, -50) << "a whole width to the left at the start";
    image->m_Progress = 1.0f;
    DrawScreen();
    EXPECT_EQ(bridge->m_DrawnAt.x, 0);
    EXPECT_EQ(Pixel(125, 125), 0x0000FFu);
}

// The item's origin is the image's corner (100, 100) plus the hot spot (10, 10), so a press at
// (115, 120) reaches the bridge at (5, 10). Without a command, an untaken press notifies the
// parent once with kNotifyUsed. With a command, the command runs and the parent hears nothing.
// Once the bridge takes the press, the command does not run.
TEST_F(WindowedBrowsableImageTest, PressesGoToTheBridgeThenTheCommandOrTheParent) {
    auto* bridge = new CFakeBridge(CIntRect{-10, -10, 40, 40});
    CWindowedBrowsableImage* image = AddImage(bridge);
    Click(115, 120);
    EXPECT_EQ(bridge->m_Clicks, 1);
    EXPECT_EQ(bridge->m_ClickedAt.x, 5) << "relative to the item's origin";
    EXPECT_EQ(bridge->m_ClickedAt.y, 10);
    ASSERT_EQ(m_Parent->m_Notifications.size(), 1u);
    EXPECT_EQ(m_Parent->m_Notifications[0], kNotifyUsed);

    int runs = 0;
    image->SetClickCommand(new CFunctionLParamCommand<int*>(Increment, &runs));
    Click(115, 120);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_Parent->m_Notifications.size(), 1u);

    bridge->m_TakesClicks = true;
    Click(115, 120);
    EXPECT_EQ(runs, 1) << "the bridge took it";
}

// Reset puts the progress back to 1 and click notification back on. It sets the text colour's
// alpha to 0 and drops the bridge.
TEST_F(WindowedBrowsableImageTest, ResetClearsTheSlideAndTheFill) {
    CWindowedBrowsableImage* image = AddImage(new CFakeBridge(CIntRect{0, 0, 50, 50}));
    image->m_Progress = 0.3f;
    image->m_NotifyOnClick = false;
    image->SetTextColor(CColor(1, 2, 3, 255));
    image->Reset();
    EXPECT_FLOAT_EQ(image->m_Progress, 1.0f);
    EXPECT_TRUE(image->m_NotifyOnClick);
    EXPECT_EQ(image->GetTextColor().m_Alpha, 0);
    EXPECT_EQ(image->GetBridge(), nullptr);
}

} // namespace
