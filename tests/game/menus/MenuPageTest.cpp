// Page screens: their size from the page's "Corner" marker, buttons made from the page (a missing one skipped),
// and the chain of menus that replace one another unwinding one screen at a time.
#include "game/menus/MenuPage.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "engine/ui/MenuWindow.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Each test gets a fresh fixture, so m_Page starts empty and holds only the overlays that test
// adds; menus go onto the root window that UiTest provides.
class MenuPageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Runs after the base setup, so the toolkit is in place before any test builds a window or
        // button from a page.
        InstallFrameOverlayToolkit();
    }
    CFrameOverlayPositionMarker* AddMarker(const char* id, CIntPoint position, CIntPoint size) {
        auto* marker = new CFrameOverlayPositionMarker;
        marker->m_ID = id;
        marker->m_Position = position;
        marker->m_Size = size;
        m_Page.AddOverlay(marker);
        // The marker is handed back so a test can still change it after it is on the page.
        return marker;
    }
    void AddButtonOverlay(const char* id, CIntPoint position, CIntPoint size) {
        auto* button = new CFrameOverlayButton;
        button->m_ID = id;
        // The title is the id as well, so a button made from this overlay carries its id as its
        // caption.
        button->m_Title = id;
        button->m_Position = position;
        button->m_Size = size;
        m_Page.AddOverlay(button);
    }
    CMenuWindow* AddMenu(const char* title, int x, int y) {
        auto* menu = new CMenuWindow(nullptr, title);
        // Every menu is 120 by 80 and is moved only after AddChild with kPlaceNone, so its
        // position is exactly the x and y given, which the chain tests compare against later.
        menu->SetSize(120, 80);
        m_Root->AddChild(menu, kPlaceNone);
        menu->MoveTo(x, y);
        return menu;
    }
    // Walks the parent's children from the front through their siblings; only direct children
    // count.
    static bool HasChild(CJWindow* parent, CJWindow* child) {
        for (CJWindow* w = parent->GetFrontChild(); w; w = w->GetNextSibling())
            if (w == child)
                return true;
        return false;
    }

    CFrameOverlayOptions m_Page;
};

// Counts its runs in a shared counter.
class CCountingCommand : public CCommand {
public:
    // With no deletion counter the destructor counts nothing, so tests that never expect the
    // command to be deleted can leave it out.
    explicit CCountingCommand(int* runs, int* deleted = nullptr) : m_Runs(runs), m_Deleted(deleted) {}
    ~CCountingCommand() override {
        if (m_Deleted)
            ++*m_Deleted;
    }
    void Execute() override { ++*m_Runs; }

private:
    int* m_Runs;
    int* m_Deleted;
};

// The size is the corner's position plus its size: 700+100 by 500+100 gives 800 by 600, 610+20 by
// 540+20 gives 630 by 560, and a corner at the origin gives just its own 10 by 10.
TEST_F(MenuPageTest, TheCornerMarkerGivesTheWindowItsSize) {
    const struct {
        CIntPoint m_Position;
        CIntPoint m_Size;
        int m_Width;
        int m_Height;
    } cases[] = {
        {{700, 500}, {100, 100}, 800, 600},
        {{610, 540}, {20, 20}, 630, 560},
        {{0, 0}, {10, 10}, 10, 10},
    };
    for (const auto& c : cases) {
        CFrameOverlayOptions page;
        auto* corner = new CFrameOverlayPositionMarker;
        corner->m_ID = "corner"; // looked up without regard to case
        corner->m_Position = c.m_Position;
        corner->m_Size = c.m_Size;
        page.AddOverlay(corner);
        CJWindow window(nullptr);
        // A starting size of 5 by 5 matches none of the expected sizes, so every case shows the
        // size really being set.
        window.SetSize(5, 5);
        EXPECT_TRUE(CMenuPage::SizeFromCorner(&window, &page));
        EXPECT_EQ(window.GetWidth(), c.m_Width);
        EXPECT_EQ(window.GetHeight(), c.m_Height);
    }
}

TEST_F(MenuPageTest, APageWithoutACornerLeavesTheSizeAlone) {
    // A marker with any other id does not count as the corner, and a null page behaves the same
    // way: false, with the size left at 33 by 44.
    AddMarker("Middle", {10, 10}, {20, 20});
    CJWindow window(nullptr);
    window.SetSize(33, 44);
    EXPECT_FALSE(CMenuPage::SizeFromCorner(&window, &m_Page));
    EXPECT_FALSE(CMenuPage::SizeFromCorner(&window, nullptr));
    EXPECT_EQ(window.GetWidth(), 33);
    EXPECT_EQ(window.GetHeight(), 44);
}

TEST_F(MenuPageTest, AButtonStandsWhereItsOverlayStandsAndRunsItsCommand) {
    AddButtonOverlay("close", {40, 30}, {60, 20});
    CMenuWindow* menu = AddMenu("Menu", 0, 0);
    int runs = 0;
    CJButton* button = CMenuPage::AddButton(menu, &m_Page, "Test Page", "close", new CCountingCommand(&runs));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetParent(), menu);
    // The menu stands at 0,0, so the button's position equals the overlay's 40,30.
    EXPECT_EQ(button->GetX(), 40);
    EXPECT_EQ(button->GetY(), 30);
    button->RunCommand();
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuPageTest, AButtonThePageLacksIsSkippedAndItsCommandDeleted) {
    AddMarker("Corner", {100, 100}, {10, 10});
    AddMarker("notabutton", {10, 10}, {10, 10});
    CMenuWindow* menu = AddMenu("Menu", 0, 0);
    const int children = menu->CountChildren();
    // "close" is not on the page at all, and "notabutton" is a marker rather than a button
    // overlay; either way no button is made and the command is deleted without ever running.
    for (const char* name : {"close", "notabutton"}) {
        int runs = 0;
        int deleted = 0;
        EXPECT_EQ(CMenuPage::AddButton(menu, &m_Page, "Test Page", name, new CCountingCommand(&runs, &deleted)),
                  nullptr);
        EXPECT_EQ(deleted, 1) << name;
        EXPECT_EQ(runs, 0);
    }
    // A null page together with a null command also yields no button, and the unchanged child
    // count shows that none of the three calls added anything.
    EXPECT_EQ(CMenuPage::AddButton(menu, nullptr, "Missing Page", "close", nullptr), nullptr);
    EXPECT_EQ(menu->CountChildren(), children);
}

TEST_F(MenuPageTest, ReplacedMenusComeBackOneAtATimeWhereTheyWere) {
    CMenuWindow* a = AddMenu("A", 30, 40);
    auto* b = new CMenuWindow(nullptr, "B");
    b->SetSize(200, 100);
    // Replacing with true keeps the menu it replaced as the previous menu, and only the front of
    // the chain stays a child of the root: a gives way to b, then b to c.
    a->SwitchToMenu(b, true);
    // b is moved after it is shown, so it must come back at 50,60, where it was when it was
    // replaced.
    b->MoveTo(50, 60);
    auto* c = new CMenuWindow(nullptr, "C");
    c->SetSize(300, 200);
    b->SwitchToMenu(c, true);
    EXPECT_TRUE(HasChild(m_Root, c));
    EXPECT_FALSE(HasChild(m_Root, a));
    EXPECT_FALSE(HasChild(m_Root, b));
    EXPECT_EQ(c->GetPreviousMenu(), b);
    EXPECT_EQ(b->GetPreviousMenu(), a);

    // Closing brings back only the previous menu, placed in front at its old position; a stays
    // hidden until b in turn closes.
    c->Close();
    ASSERT_TRUE(HasChild(m_Root, b));
    EXPECT_TRUE(b->IsVisible());
    EXPECT_FALSE(HasChild(m_Root, a));
    EXPECT_EQ(b->GetX(), 50);
    EXPECT_EQ(b->GetY(), 60);
    EXPECT_EQ(m_Root->GetFrontChild(), b);

    b->Close();
    ASSERT_TRUE(HasChild(m_Root, a));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(a->GetX(), 30);
    EXPECT_EQ(a->GetY(), 40);
}

TEST_F(MenuPageTest, AMenuThatHandsOverItsPlaceLeavesItsChainToTheNewOne) {
    CMenuWindow* a = AddMenu("A", 30, 40);
    auto* b = new CMenuWindow(nullptr, "B");
    a->SwitchToMenu(b, false);
    auto* c = new CMenuWindow(nullptr, "C");
    // b hands its own previous menu, a, to c, so closing c skips b and leaves a as the root's one
    // child.
    b->ReplaceWithMenu(c, true);
    EXPECT_TRUE(HasChild(m_Root, c));
    EXPECT_EQ(c->GetPreviousMenu(), a);
    c->Close();
    EXPECT_TRUE(HasChild(m_Root, a));
    EXPECT_EQ(m_Root->CountChildren(), 1);
}

} // namespace
