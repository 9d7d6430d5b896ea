// The asset browser's preview of an overlay page: which frame it is drawn over, that the page is drawn with its
// guides, that edits show after a third of a second, and where the item draws itself.
#include "engine/frames/FrameOverlayOptions.h"

#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture over the global frame and page lists: it clears both and adds three square frames whose
// sizes, 40, 30 and 20, and colours tell which one a preview uses.
class FrameOverlayBrowserItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game depth is global, so it is saved here and put back in TearDown.
        m_Depth = GetGameBitDepth();
        SetGameBitDepth(32);
        GetFrameList().RemoveAll();
        GetFrameOverlayOptionsList().RemoveAll();
        AddFrame("First", CColor(10, 0, 0, 255), 40);
        AddFrame("Menu", CColor(0, 20, 0, 255), 30);
        AddFrame("Chosen", CColor(0, 0, 30, 255), 20);
    }
    void TearDown() override {
        GetFrameOverlayOptionsList().RemoveAll();
        GetFrameList().RemoveAll();
        SetGameBitDepth(m_Depth);
    }

    // Each frame is filled with one colour, so any pixel away from a guide shows which frame lies
    // under the page.
    static void AddFrame(const char* name, const CColor& colour, int size) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(size, size, 32);
        CIntRect all;
        all.SetFromSize(0, 0, size, size);
        frame->FillRect(all, colour);
        GetFrameList().AddObject(frame, CJString(name));
    }

    // A page with one position marker at (2, 2), 4 by 4, added to the page list under the name.
    static CFrameOverlayOptions* AddPage(const char* name) {
        auto* page = new CFrameOverlayOptions;
        auto* marker = new CFrameOverlayPositionMarker;
        // The marker covers (2, 2) to (5, 5), so pixel (3, 3) lies on its guide.
        marker->m_Position = CIntPoint{2, 2};
        marker->m_Size = CIntPoint{4, 4};
        page->AddOverlay(marker);
        GetFrameOverlayOptionsList().AddObject(page, CJString(name));
        return page;
    }

    static int PageIndex(const char* name) { return GetFrameOverlayOptionsList().Find(name); }

    static CColor PixelAt(const CFrameInterface* frame, int x, int y) {
        CColor colour;
        // A failed read fails the test, and the colour then stays as default-constructed.
        EXPECT_TRUE(frame->GetPixelColor(x, y, colour));
        return colour;
    }

    int m_Depth = 0;
};

TEST_F(FrameOverlayBrowserItemTest, ThePreviewIsDrawnOverTheChosenNamedOrFirstFrameWithTheGuides) {
    CFrameOverlayOptions* chosen = AddPage("Other");
    // Find gives the frame's index, which m_FrameToPreviewOn stores.
    chosen->m_FrameToPreviewOn = GetFrameList().Find("Chosen");
    AddPage("Menu");
    AddPage("Lonely");

    struct Case {
        const char* page;
        int size;
        int green;
        int blue;
    } const cases[] = {{"Other", 20, 0, 30}, {"Menu", 30, 20, 0}, {"Lonely", 40, 0, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CImageBrowserItemBridge> item(
            GetFrameOverlayOptionsList().CreateBrowserItem(PageIndex(c.page)));
        auto* preview = static_cast<CFrameOverlayBrowserItem*>(item.get())->GetPreview();
        ASSERT_NE(preview, nullptr) << c.page;
        EXPECT_EQ(preview->GetWidth(), c.size) << c.page;
        EXPECT_EQ(preview->GetHeight(), c.size) << c.page;
        // The bottom-right corner is far from the marker, so it shows the frame's own colour.
        const CColor background = PixelAt(preview, c.size - 1, c.size - 1);
        EXPECT_EQ(background.m_Green, c.green) << c.page;
        EXPECT_EQ(background.m_Blue, c.blue) << c.page;
        const CColor guide = PixelAt(preview, 3, 3);
        // The guide pixel is 127 on red and green whatever frame lies beneath.
        EXPECT_EQ(guide.m_Red, 127) << c.page;
        EXPECT_EQ(guide.m_Green, 127) << c.page;
    }
}

TEST_F(FrameOverlayBrowserItemTest, EditsShowAfterAThirdOfASecondAndTheItemDrawsAtItsPoint) {
    CFrameOverlayOptions* page = AddPage("Menu");
    std::unique_ptr<CImageBrowserItemBridge> item(GetFrameOverlayOptionsList().CreateBrowserItem(PageIndex("Menu")));
    CIntRect bounds;
    item->GetBounds(bounds);
    // At first the preview uses the frame named Menu, 30 wide.
    EXPECT_EQ(bounds.Width(), 30);

    page->m_FrameToPreviewOn = GetFrameList().Find("Chosen");
    // 0.2 s is under a third of a second, so the changed frame is not picked up yet.
    item->Update(0.2f);
    item->GetBounds(bounds);
    EXPECT_EQ(bounds.Width(), 30);
    // 0.4 s in all passes the third, and the preview switches to the 20-wide Chosen frame.
    item->Update(0.2f);
    item->GetBounds(bounds);
    EXPECT_EQ(bounds.Width(), 20);

    CFrame destination;
    destination.AllocateAndBuildRows(64, 64, 32);
    // The item draws with its top-left at (10, 12): (9, 12) lies outside it and (29, 31) is the
    // preview's last pixel.
    item->Draw(&destination, CIntPoint{10, 12});
    EXPECT_EQ(PixelAt(&destination, 9, 12).m_Blue, 0);
    EXPECT_EQ(PixelAt(&destination, 10 + 19, 12 + 19).m_Blue, 30);
    EXPECT_EQ(PixelAt(&destination, 10 + 3, 12 + 3).m_Red, 127);
}

TEST_F(FrameOverlayBrowserItemTest, WithoutFramesThereIsNoPreviewAndNothingIsDrawn) {
    // With no frames there is nothing to draw the page over.
    GetFrameList().RemoveAll();
    AddPage("Menu");
    std::unique_ptr<CImageBrowserItemBridge> item(GetFrameOverlayOptionsList().CreateBrowserItem(PageIndex("Menu")));
    CIntRect bounds;
    item->GetBounds(bounds);
    // Empty bounds, and Draw leaves the destination black.
    EXPECT_EQ(bounds.Width(), 0);
    CFrame destination;
    destination.AllocateAndBuildRows(8, 8, 32);
    item->Draw(&destination, CIntPoint{0, 0});
    EXPECT_EQ(PixelAt(&destination, 0, 0).m_Red, 0);
}

} // namespace
