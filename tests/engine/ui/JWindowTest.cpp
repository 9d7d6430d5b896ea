// The window tree: defaults set at construction, sibling order and activation, coordinate spaces and clipping,
// placement codes and growing parents, two-layer drawing with focus and outline frames, visibility and the close
// protocol.
#include "engine/app/Mouse.h"
#include "engine/frames/ProxyFrame.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Fixture with nothing of its own; the tests rely on UiTest for m_Root, AddWindow, DrawAll, Pixel,
// Press and m_Frame.
class JWindowTest : public UiTest {};

// Fills its whole content area with one colour, then draws its children.
class CFillWindow : public CRecordingWindow {
public:
    using CRecordingWindow::CRecordingWindow;
    // The filled rect reaches 50 pixels past every edge, so any colour found outside the window
    // means the frame did not clip to it; the base Draw runs after the fill so children land on
    // top of it.
    void Draw(CFrameInterface* frame) override {
        CIntRect all;
        all.Set(-50, -50, GetWidth() + 50, GetHeight() + 50);
        frame->FillRect(all, m_Fill);
        CJWindow::Draw(frame);
    }
    // Opaque red unless a test sets another colour before drawing.
    CColor m_Fill = CColor(255, 0, 0, 255);
};

// Counts its destruction; may refuse to close.
class CClosingWindow : public CRecordingWindow {
public:
    using CRecordingWindow::CRecordingWindow;
    // m_Destroyed must point at a live counter before the window is destroyed, since it is
    // dereferenced without a check.
    ~CClosingWindow() override { ++*m_Destroyed; }
    // A refusing window returns false without reaching the base Close, so it stays in the tree;
    // otherwise the base decides.
    bool Close() override { return m_Refuses ? false : CJWindow::Close(); }
    // With m_CloseInUpdate the window closes itself from inside its parent's update pass and skips
    // the base update, which lets a test close a sibling list while it is being walked.
    void Update(float seconds) override {
        if (m_CloseInUpdate) {
            Close();
            return;
        }
        CJWindow::Update(seconds);
    }
    // Several windows share one counter owned by the test, so it sums their destructions.
    int* m_Destroyed = nullptr;
    bool m_Refuses = false;
    bool m_CloseInUpdate = false;
};

// Walks front to back through the sibling links; a parent with no children gives an empty vector.
std::vector<CJWindow*> Order(CJWindow* parent) {
    std::vector<CJWindow*> order;
    for (CJWindow* w = parent->GetFrontChild(); w; w = w->GetNextSibling())
        order.push_back(w);
    return order;
}

// Edges are compared as left, top, right, bottom; AddWindow(5, 6, 10, 10) gives 5, 6, 15, 16, so
// right and bottom are position plus size.
bool SameRect(const CIntRect& r, int l, int t, int rr, int b) {
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

// The ASSERT on Unit() stops the test before the size checks, because the expected margin and gaps
// of 12 and bevel of 6 are written for a unit of 3.
TEST_F(JWindowTest, ConstructionSetsToolkitDefaults) {
    CJWindow window(nullptr);
    EXPECT_EQ(window.GetTheme(), GetClassicTheme());
    EXPECT_EQ(CJWindow::GetDefaultTheme(), GetClassicTheme());
    EXPECT_EQ(window.GetFont(), GetUiTestFont());
    ASSERT_EQ(Unit(), 3);
    EXPECT_EQ(window.GetMargin(), 12);
    EXPECT_EQ(window.GetHorizontalGap(), 12);
    EXPECT_EQ(window.GetVerticalGap(), 12);
    EXPECT_EQ(window.GetBevelWidth(), 6);
    EXPECT_TRUE(window.GetBackgroundColor() == CColor(186, 186, 186, 255));
    EXPECT_TRUE(window.GetTextColor() == CColor(0, 0, 0, 255));
    EXPECT_TRUE(window.GetHighlightColor() == CColor(63, 154, 255, 255));
    EXPECT_TRUE(window.GetFocusColor() == CColor(96, 86, 79, 255));
    EXPECT_TRUE(window.GetSelectionColor() == CColor(101, 91, 85, 255));
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_FALSE(window.IsActive());
    EXPECT_EQ(window.GetHotKeyPosition(), -1);
    EXPECT_EQ(window.GetOpacity(), 1.0f);
}

// The window passed to the constructor hands over its transparency and nothing else; the child is
// not linked under it.
TEST_F(JWindowTest, ChildTakesTransparencyFromItsConstructionParent) {
    CJWindow parent(nullptr);
    parent.SetTransparent(true);
    CJWindow child(&parent, "Title");
    EXPECT_TRUE(child.IsTransparent());
    EXPECT_EQ(child.GetParent(), nullptr) << "the construction parent only lends its look";
    EXPECT_STREQ(child.GetTextChars(), "Title");
}

// Activating c moves every sibling in front of it to the back in their old order: a, b, c, d
// becomes c, d, a, b, and b becomes the back child with no next sibling.
TEST_F(JWindowTest, ActivatingTheThirdOfFourRotatesTheSiblingRing) {
    CJWindow* a = AddWindow(0, 0, 10, 10);
    CJWindow* b = AddWindow(0, 0, 10, 10);
    CJWindow* c = AddWindow(0, 0, 10, 10);
    CJWindow* d = AddWindow(0, 0, 10, 10);
    ASSERT_EQ(Order(m_Root), (std::vector<CJWindow*>{a, b, c, d}));
    EXPECT_TRUE(a->IsActive()) << "the first child of an active window becomes active";
    m_Root->ActivateChild(c);
    EXPECT_EQ(Order(m_Root), (std::vector<CJWindow*>{c, d, a, b}));
    EXPECT_EQ(m_Root->GetBackChild(), b);
    EXPECT_EQ(b->GetNextSibling(), nullptr);
    EXPECT_EQ(c->GetPrevSibling(), nullptr);
    EXPECT_TRUE(c->IsActive());
    EXPECT_FALSE(a->IsActive());
}

// second is inactive and behind first, so activating its child inner2 also has to bring second to
// the root's front and take activation from first.
TEST_F(JWindowTest, ActivationClimbsTheParentChain) {
    CJWindow* first = AddWindow(0, 0, 100, 100);
    CJWindow* second = AddWindow(0, 0, 100, 100);
    CJWindow* inner1 = AddWindow(0, 0, 10, 10, second);
    CJWindow* inner2 = AddWindow(0, 0, 10, 10, second);
    ASSERT_TRUE(first->IsActive());
    ASSERT_FALSE(second->IsActive());
    second->ActivateChild(inner2);
    EXPECT_EQ(m_Root->GetFrontChild(), second);
    EXPECT_TRUE(second->IsActive());
    EXPECT_TRUE(inner2->IsActive());
    EXPECT_FALSE(inner1->IsActive());
    EXPECT_FALSE(first->IsActive());
}

// RemoveChild detaches top and hands activation to a, now the front child; the test then owns top
// and deletes it itself.
TEST_F(JWindowTest, AddOnTopActivatesAndRemovingTheActiveChildActivatesTheNextFront) {
    CJWindow* a = AddWindow(0, 0, 10, 10);
    auto* top = new CRecordingWindow(m_Root);
    m_Root->AddChildOnTop(top);
    EXPECT_EQ(m_Root->GetFrontChild(), top);
    EXPECT_TRUE(top->IsActive());
    EXPECT_FALSE(a->IsActive());
    m_Root->RemoveChild(top);
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(top->IsActive());
    EXPECT_EQ(top->GetParent(), nullptr);
    delete top;
}

// Only the order changes; a keeps 5, 6, 15, 16, and b, now in front, becomes active.
TEST_F(JWindowTest, SendChildToBackKeepsTheRect) {
    CJWindow* a = AddWindow(5, 6, 10, 10);
    CJWindow* b = AddWindow(0, 0, 10, 10);
    m_Root->SendChildToBack(a);
    EXPECT_EQ(Order(m_Root), (std::vector<CJWindow*>{b, a}));
    EXPECT_TRUE(SameRect(a->GetRect(), 5, 6, 15, 16));
    EXPECT_TRUE(b->IsActive());
}

// Panel at 100, 50 with child at 150, 80 gives the child a screen rect of 250, 130 to 350, 170;
// the panel ends at 300, 150, so the visible clip is cut there, and the client clip is that part
// in child coordinates, 0, 0 to 50, 20.
TEST_F(JWindowTest, RectanglesFollowTheParentsScreenOriginScrollAndClip) {
    CJWindow* panel = AddWindow(100, 50, 200, 100);
    CJWindow* child = AddWindow(150, 80, 100, 40, panel);
    EXPECT_TRUE(SameRect(child->GetScreenRect(), 250, 130, 350, 170));
    EXPECT_TRUE(SameRect(child->GetVisibleClip(), 250, 130, 300, 150)) << "cut to the panel";
    EXPECT_TRUE(SameRect(child->GetClientClip(), 0, 0, 50, 20));

    // A content width of 400 makes the content wider than the 200-pixel panel before it is
    // scrolled by 60.
    panel->GetScrollInfo()->m_ContentWidth = 400;
    panel->SetScrollPosition(60, 0);
    EXPECT_TRUE(SameRect(child->GetRect(), 150, 80, 250, 120)) << "scrolling never touches a child's rect";
    // Scrolling by 60 moves the screen rect left, 250 - 60 = 190, and the right edge 290 now fits
    // inside the panel; the panel's client clip shifts by the same 60.
    EXPECT_TRUE(SameRect(child->GetScreenRect(), 190, 130, 290, 170));
    EXPECT_TRUE(SameRect(child->GetVisibleClip(), 190, 130, 290, 150));
    EXPECT_TRUE(SameRect(panel->GetClientClip(), 60, 0, 260, 100));

    child->MoveTo(500, 0);
    // At x 500 the child lies wholly outside the panel, so its visible clip is empty.
    EXPECT_TRUE(SameRect(child->GetVisibleClip(), 0, 0, 0, 0)) << "nothing visible is all zero";
}

// One placement case: code, gaps, flags and the expected x and y of a 50 x 20 window.
struct CPlacementCase {
    int m_Code;
    int m_GapX;
    int m_GapY;
    uint32_t m_Flags;
    int m_X;
    int m_Y;
};

// Worked values: code 2 gives 400 - 50 - 12 = 338; code 6 centres at (400 - 50) / 2 = 175, (300 -
// 20) / 2 = 140; code 9 right-aligns under R at 140 - 50 = 90, 90 + 12 = 102; code 20 gives 40 -
// 12 - 50 = -22; gaps count in units of 3 unless kPlaceFlagPixels, so code 13 with gap 1 gives 140
// + 3 = 143, and the clamp flag keeps 200-unit gaps at 350, 280.
TEST_F(JWindowTest, PlacementCodesPositionRelativeToParentAndReference) {
    // Parent 400 x 300, margin and gaps 12; reference R at (40, 60)-(140, 90); the window is 50 x 20.
    const CPlacementCase cases[] = {
        {1, kDefaultGap, kDefaultGap, 0, 12, 12},
        {2, kDefaultGap, kDefaultGap, 0, 338, 12},
        {3, kDefaultGap, kDefaultGap, 0, 338, 12},
        {4, kDefaultGap, kDefaultGap, 0, 338, 268},
        {5, 2, 3, 0, 6, 9},
        {5, 200, 200, kPlaceFlagClamp, 350, 280},
        {6, kDefaultGap, kDefaultGap, 0, 175, 140},
        {7, kDefaultGap, kDefaultGap, 0, 40, 102},
        {8, kDefaultGap, kDefaultGap, 0, 40, 102},
        {9, kDefaultGap, kDefaultGap, 0, 90, 102},
        {10, kDefaultGap, kDefaultGap, 0, 90, 102},
        {11, kDefaultGap, kDefaultGap, 0, 175, 102},
        {13, kDefaultGap, kDefaultGap, 0, 152, 60},
        {14, kDefaultGap, kDefaultGap, 0, 152, 60},
        {15, kDefaultGap, kDefaultGap, 0, 152, 65},
        {17, kDefaultGap, kDefaultGap, 0, 152, 70},
        {20, kDefaultGap, kDefaultGap, 0, -22, 60},
        {21, kDefaultGap, kDefaultGap, 0, -22, 60},
        {23, kDefaultGap, kDefaultGap, 0, 12, 268},
        {24, kDefaultGap, kDefaultGap, 0, 65, 28},
        {26, kDefaultGap, kDefaultGap, 0, 65, 65},
        {27, kDefaultGap, kDefaultGap, 0, 65, 65},
        {1, 5, 7, kPlaceFlagPixels, 5, 7},
        {13, 1, 0, 0, 143, 60},
        {28, kDefaultGap, kDefaultGap, 0, 0, 0},
    };
    // Each case builds a fresh parent and reference, so windows placed by earlier cases cannot
    // affect the next one.
    for (const CPlacementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.m_Code);
        CJWindow* parent = AddWindow(100, 100, 400, 300);
        CJWindow* reference = AddWindow(40, 60, 100, 30, parent);
        auto* window = new CJWindow(parent);
        window->SetSize(50, 20);
        // kPlaceFlagNoGrow is always added so the parent stays 400 x 300 and every case measures
        // against the same size.
        parent->AddChild(window, c.m_Code, reference, c.m_GapX, c.m_GapY, c.m_Flags | kPlaceFlagNoGrow);
        EXPECT_EQ(window->GetX(), c.m_X);
        EXPECT_EQ(window->GetY(), c.m_Y);
        EXPECT_EQ(window->GetWidth(), 50);
        // Deleting the parent is the test's only cleanup of reference and window for the case.
        delete parent;
    }
}

// With no previous sibling to go below, the window falls back to the margin corner, 12, 12.
TEST_F(JWindowTest, BelowPreviousAsFirstChildPlacesAtTheTopLeftMargin) {
    CJWindow* parent = AddWindow(0, 0, 400, 300);
    auto* window = new CJWindow(parent);
    window->SetSize(50, 20);
    parent->AddChild(window, kPlaceBelowPrev, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    EXPECT_EQ(window->GetX(), 12);
    EXPECT_EQ(window->GetY(), 12);
}

// Centring 400 in 300 would give y = -50; the expected -100 puts the bottom on 300 instead.
TEST_F(JWindowTest, CentringATallWindowPutsItsBottomOnTheVisibleBottom) {
    CJWindow* parent = AddWindow(0, 0, 400, 300);
    auto* window = new CJWindow(parent);
    window->SetSize(50, 400);
    parent->AddChild(window, kPlaceCentered, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    EXPECT_EQ(window->GetRect().bottom, 300);
    EXPECT_EQ(window->GetY(), -100);
}

// The window is placed just past the parent's right edge at x 400 and stretched to the parent's
// full height of 300.
TEST_F(JWindowTest, RightEdgeFullTakesTheParentsHeight) {
    CJWindow* parent = AddWindow(0, 0, 400, 300);
    auto* window = new CJWindow(parent);
    window->SetSize(50, 20);
    parent->AddChild(window, kPlaceRightEdgeFull, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    EXPECT_TRUE(SameRect(window->GetRect(), 400, 0, 450, 300));
}

// At 790, 590 the menu opens left of and above the pointer, 790 - 50 = 740 and 590 - 20 = 570, and
// the pointer stays. Inside a 400 x 300 parent, pointer 380, 290 would overrun, so the window ends
// on the edges, 400 - 50 = 350 and 300 - 20 = 280, and the pointer moves to 350, 280.
TEST_F(JWindowTest, AtPointerOpensTowardsTheScreenAndMovesThePointerWhenClamped) {
    GetMouse().OnMove(790, 590);
    auto* menu = new CJWindow(m_Root);
    menu->SetSize(50, 20);
    m_Root->AddChild(menu, kPlaceAtPointer, nullptr, 0, 0, kPlaceFlagPixels | kPlaceFlagNoGrow);
    EXPECT_EQ(menu->GetX(), 740) << "opens to the left of the pointer";
    EXPECT_EQ(menu->GetY(), 570) << "opens above the pointer";
    EXPECT_EQ(GetMouse().GetX(), 790);

    CJWindow* parent = AddWindow(0, 0, 400, 300);
    GetMouse().OnMove(380, 290);
    auto* inside = new CJWindow(parent);
    inside->SetSize(50, 20);
    parent->AddChild(inside, kPlaceAtPointer, nullptr, 0, 0, kPlaceFlagPixels | kPlaceFlagNoGrow);
    EXPECT_EQ(inside->GetX(), 350);
    EXPECT_EQ(inside->GetY(), 280);
    EXPECT_EQ(GetMouse().GetX(), 350) << "the pointer keeps its place on the window";
    EXPECT_EQ(GetMouse().GetY(), 280);
}

// A child at 40 with width 30 ends at 70, so the panel grows to 70 + 12 = 82; the panel starts at
// 10 in outer, so outer grows to 10 + 82 + 12 = 104.
TEST_F(JWindowTest, PlacingGrowsTheParentChain) {
    CJWindow* outer = AddWindow(0, 0, 100, 100);
    CJWindow* panel = AddWindow(10, 10, 50, 50, outer);
    auto* child = new CJWindow(panel);
    child->SetSize(30, 30);
    panel->AddChild(child, kPlaceAt, nullptr, 40, 40, kPlaceFlagPixels);
    EXPECT_EQ(panel->GetWidth(), 70 + 12) << "grown by the margin";
    EXPECT_EQ(panel->GetHeight(), 82);
    EXPECT_EQ(outer->GetWidth(), 92 + 12);
    EXPECT_EQ(outer->GetHeight(), 104);

    auto* exact = new CJWindow(panel);
    exact->SetSize(10, 10);
    // Without the margin the panel ends exactly at 100 + 10 = 110.
    panel->AddChild(exact, kPlaceAt, nullptr, 100, 0, kPlaceFlagPixels | kPlaceFlagGrowNoMargin);
    EXPECT_EQ(panel->GetWidth(), 110) << "no margin";

    auto* none = new CJWindow(panel);
    none->SetSize(10, 10);
    panel->AddChild(none, kPlaceAt, nullptr, 300, 0, kPlaceFlagPixels | kPlaceFlagNoGrow);
    EXPECT_EQ(panel->GetWidth(), 110);

    // Only outer gets the flag, so the check below shows the no-grow parent is left alone while
    // the panel under it still grows.
    outer->SetPlacementFlags(kPlaceFlagNoGrow);
    CJWindow* grandchild = AddWindow(0, 0, 10, 10, panel);
    const int outerWidth = outer->GetWidth();
    panel->GrowToFit(grandchild, 0);
    grandchild->SetPositionAndSize(500, 0, 10, 10);
    panel->GrowToFit(grandchild, 0);
    // A grandchild at 500 with width 10 grows the panel to 510, with no margin since the growth
    // passes 0 as its flags.
    EXPECT_EQ(panel->GetWidth(), 510);
    EXPECT_EQ(outer->GetWidth(), outerWidth) << "a parent with the no-grow flag is not grown";
}

// All three take the widest width, 80; a is 40 wide at 100, so keeping its left, centre (120) or
// right (140) edge gives x 100, 80 or 60.
TEST_F(JWindowTest, EqualizeWidthsKeepsLeftCentreOrRightEdges) {
    for (int alignment = 0; alignment < 3; ++alignment) {
        SCOPED_TRACE(alignment);
        CJWindow* panel = AddWindow(0, 0, 400, 300);
        CJWindow* a = AddWindow(100, 0, 40, 10, panel);
        CJWindow* b = AddWindow(100, 20, 80, 10, panel);
        CJWindow* c = AddWindow(100, 40, 60, 10, panel);
        a->EqualizeWidths(c, alignment);
        for (CJWindow* w : {a, b, c})
            EXPECT_EQ(w->GetWidth(), 80);
        const int expectedA = alignment == 0 ? 100 : alignment == 1 ? 80 : 60;
        EXPECT_EQ(a->GetX(), expectedA);
        EXPECT_EQ(b->GetX(), 100);
        // b is already 80 wide, so neither it nor c moves.
        EXPECT_EQ(c->GetX(), 100) << "the last window only gets the width";
        delete panel;
    }
}

// top covers 100 to 150 and behind covers 120 to 170; at 130, 130 behind's red wins although top
// is in front, because layer 1 draws after all layer-0 siblings.
TEST_F(JWindowTest, LayerOneDrawsOverLayerZeroAndChildrenStayInsideTheirClip) {
    auto* panel = AddWindow<CFillWindow>(100, 100, 200, 100);
    panel->m_Fill = CColor(0, 0, 255, 255);
    auto* top = AddWindow<CFillWindow>(0, 0, 50, 50, panel);
    top->m_Fill = CColor(0, 255, 0, 255);
    auto* behind = AddWindow<CFillWindow>(20, 20, 50, 50, panel);
    behind->m_Fill = CColor(255, 0, 0, 255);
    behind->SetDrawLayer(1);
    DrawAll();
    EXPECT_EQ(Pixel(110, 110), 0x00FF00u);
    EXPECT_EQ(Pixel(130, 130), 0xFF0000u) << "layer 1 after every layer-0 sibling";
    EXPECT_EQ(Pixel(250, 150), 0x0000FFu);
    // The fill reaches 50 pixels past the panel, so these black pixels show the clip at both the
    // left and the exclusive right edge, 300.
    EXPECT_EQ(Pixel(99, 99), 0u) << "nothing beyond the panel's visible clip";
    EXPECT_EQ(Pixel(300, 150), 0u);
    EXPECT_EQ(top->m_FirstDraws, 1);
    DrawAll();
    EXPECT_EQ(top->m_FirstDraws, 1) << "first draw is announced once";
}

// Scrolled by 40, the child at x 50 lands on screen x 10, and 45, 5 shows the panel's black fill.
TEST_F(JWindowTest, DrawingFollowsScrollingHidesAndFades) {
    auto* panel = AddWindow<CFillWindow>(0, 0, 100, 100);
    panel->m_Fill = CColor(0, 0, 0, 255);
    auto* child = AddWindow<CFillWindow>(50, 0, 20, 20, panel);
    panel->GetScrollInfo()->m_ContentWidth = 300;
    panel->SetScrollPosition(40, 0);
    DrawAll();
    EXPECT_EQ(Pixel(10, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(45, 5), 0u);

    // The frame is cleared before each redraw so no earlier red can pass the next check.
    m_Frame.Clear();
    child->Show(false, false);
    DrawAll();
    EXPECT_EQ(Pixel(10, 5), 0u);

    m_Frame.Clear();
    child->Show(true, false);
    child->SetOpacity(0.5f);
    DrawAll();
    // The red child at half opacity over black should land near 127, so the test accepts a band
    // between 100 and 160.
    const uint32_t red = (Pixel(10, 5) >> 16) & 0xFF;
    EXPECT_GT(red, 100u);
    EXPECT_LT(red, 160u);
}

// The panel's screen place 300, 200 plays no part here; a child at 10, 20 lands at 15, 25 of the
// 100 x 100 page.
TEST_F(JWindowTest, AWindowDrawnIntoAnyFrameDrawsItsChildrenInItsOwnContentSpace) {
    auto* panel = AddWindow<CFillWindow>(300, 200, 100, 100);
    panel->m_Fill = CColor(0, 0, 255, 255);
    auto* child = AddWindow<CFillWindow>(10, 20, 30, 30, panel);
    child->m_Fill = CColor(0, 255, 0, 255);
    CFrame page;
    page.AllocateAndBuildRows(100, 100, 32);
    panel->Draw(&page);
    EXPECT_EQ(page.GetPixelValue(15, 25) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(page.GetPixelValue(5, 5) & 0xFFFFFF, 0x0000FFu);

    COpacityProxyFrame faded(&page, 0.5f);
    page.Clear();
    // The qualified call skips the CFillWindow fill, so only the children reach the page, through
    // the halving proxy.
    panel->CJWindow::Draw(&faded);
    const uint32_t green = (page.GetPixelValue(15, 25) >> 8) & 0xFF;
    EXPECT_GT(green, 100u) << "a fading proxy in between keeps the children in place";
    EXPECT_LT(green, 160u);
}

// Pixel 19, 40 is one column left of the field at 20, 20, and 70, 70 is the corner just past its
// 50 x 50 body, so both sample the frame around it.
TEST_F(JWindowTest, FocusFrameOnlyWhileFocusIsVisibleElseTheOutline) {
    auto* panel = AddWindow<CFillWindow>(0, 0, 200, 200);
    panel->m_Fill = CColor(0, 0, 0, 255);
    panel->SetOutlineColorRGB(255, 0, 255);
    auto* field = AddWindow<CFillWindow>(20, 20, 50, 50, panel);
    field->SetTabStop(true);
    field->SetOutlined(true);
    ASSERT_TRUE(field->IsActive());
    // Focus visibility is set through a static call, not on one window.
    CJWindow::SetFocusVisible(false);
    DrawAll();
    EXPECT_EQ(Pixel(19, 40), 0xFF00FFu) << "outline in the parent's outline colour";
    EXPECT_EQ(Pixel(70, 70), 0xFF00FFu);
    CJWindow::SetFocusVisible(true);
    DrawAll();
    // 0x60564F is the default focus colour 96, 86, 79.
    EXPECT_EQ(Pixel(19, 40), 0x60564Fu) << "focus frame in the parent's focus colour";
    Press(150, 150);
    EXPECT_FALSE(CJWindow::IsFocusVisible()) << "a press hides the focus frame";
}

// Show returns 0 when the visibility is already as asked and 1 when it changes; hiding the active
// a with activation moves b to the front and activates it.
TEST_F(JWindowTest, ShowWithActivationPassesFocusOn) {
    CJWindow* a = AddWindow(0, 0, 10, 10);
    CJWindow* b = AddWindow(0, 0, 10, 10);
    EXPECT_EQ(a->Show(true, true), 0) << "unchanged";
    EXPECT_EQ(a->Show(false, true), 1);
    EXPECT_TRUE(b->IsActive());
    EXPECT_EQ(m_Root->GetFrontChild(), b);
    EXPECT_EQ(a->Show(true, true), 1);
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(a->IsShownOnScreen());
    // IsShownOnScreen also looks at the ancestors, so hiding the root hides a without changing a
    // itself.
    m_Root->Show(false, false);
    EXPECT_FALSE(a->IsShownOnScreen());
}

// RequestClose only marks third; the close happens during the next Update, in the same pass in
// which first closes itself, so two windows are gone and second is left active.
TEST_F(JWindowTest, RequestedCloseHappensAtTheNextUpdateEvenWhenAChildClosesItself) {
    int destroyed = 0;
    auto* first = AddWindow<CClosingWindow>(0, 0, 10, 10);
    auto* second = AddWindow<CClosingWindow>(0, 0, 10, 10);
    auto* third = AddWindow<CClosingWindow>(0, 0, 10, 10);
    for (auto* w : {first, second, third})
        w->m_Destroyed = &destroyed;
    first->m_CloseInUpdate = true;
    third->RequestClose();
    EXPECT_EQ(destroyed, 0);
    m_Root->Update(0.01f);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(Order(m_Root), (std::vector<CJWindow*>{second}));
    EXPECT_TRUE(second->IsActive());
}

// Children are asked from the back: back closes, refusing says no and the loop stops, so front is
// never asked.
TEST_F(JWindowTest, CloseChildrenStopsAtTheFirstRefusal) {
    int destroyed = 0;
    auto* front = AddWindow<CClosingWindow>(0, 0, 10, 10);
    auto* refusing = AddWindow<CClosingWindow>(0, 0, 10, 10);
    auto* back = AddWindow<CClosingWindow>(0, 0, 10, 10);
    for (auto* w : {front, refusing, back})
        w->m_Destroyed = &destroyed;
    refusing->m_Refuses = true;
    EXPECT_FALSE(m_Root->CloseChildren());
    EXPECT_EQ(destroyed, 1) << "asked from the back";
    EXPECT_EQ(Order(m_Root), (std::vector<CJWindow*>{front, refusing}));
}

// Activating another window ends grip's capture and cancels it once; destroying watched while it
// holds a capture calls its OnMouseCancel, and grip becomes the front child again.
TEST_F(JWindowTest, DestroyingACapturingWindowCancelsItsCapture) {
    auto* grip = AddWindow(10, 10, 50, 50);
    grip->m_TakesPresses = true;
    ASSERT_TRUE(Press(20, 20));
    ASSERT_EQ(grip->GetCaptureMask(), 1);
    int cancels = 0;
    struct CWatch : CRecordingWindow {
        using CRecordingWindow::CRecordingWindow;
        int* m_Cancels = nullptr;
        void OnMouseCancel(uint32_t) override { ++*m_Cancels; }
    };
    auto* watched = AddWindow<CWatch>(100, 100, 50, 50);
    watched->m_Cancels = &cancels;
    watched->m_TakesPresses = true;
    m_Root->ActivateChild(watched);
    EXPECT_EQ(grip->m_Cancels, 1) << "deactivation ends the capture";
    EXPECT_EQ(grip->GetCaptureMask(), 0);
    ASSERT_TRUE(Press(110, 110));
    watched->Destroy();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(m_Root->GetFrontChild(), grip);
}

// label has no tab stop and hidden is not shown, so both are skipped; from label the next stop is
// b, the first tab stop behind it.
TEST_F(JWindowTest, TabStopsWrapInBothDirections) {
    CJWindow* a = AddWindow(0, 0, 10, 10);
    CJWindow* label = AddWindow(0, 0, 10, 10);
    CJWindow* b = AddWindow(0, 0, 10, 10);
    CJWindow* hidden = AddWindow(0, 0, 10, 10);
    for (CJWindow* w : {a, b, hidden})
        w->SetTabStop(true);
    hidden->Show(false, false);
    EXPECT_EQ(a->GetNextTabStop(), b);
    EXPECT_EQ(b->GetNextTabStop(), a) << "wraps from the front";
    EXPECT_EQ(a->GetPrevTabStop(), b) << "wraps from the back";
    EXPECT_EQ(label->GetNextTabStop(), b);
}

// Title lookup is case-sensitive; points are in panel coordinates, so 6, 6 falls inside ok at 5 to
// 25 and 30, 6 does not.
TEST_F(JWindowTest, QueriesOverTheTree) {
    CJWindow* panel = AddWindow(10, 10, 100, 100);
    auto* ok = new CJWindow(panel, "OK");
    ok->SetPositionAndSize(5, 5, 20, 20);
    panel->AddChild(ok, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    EXPECT_EQ(panel->FindChildByTitle(CJString("OK")), ok);
    EXPECT_EQ(panel->FindChildByTitle(CJString("ok")), nullptr);
    EXPECT_EQ(panel->ChildAtPoint(CIntPoint{6, 6}), ok);
    EXPECT_EQ(panel->ChildAtPoint(CIntPoint{30, 6}), nullptr);
    EXPECT_EQ(ok->GetRootWindow(), m_Root);
    EXPECT_TRUE(m_Root->IsRectTaken(ok->GetScreenRect(), nullptr));
    // Passing ok as the window to ignore leaves no other window on its rect.
    EXPECT_FALSE(m_Root->IsRectTaken(ok->GetScreenRect(), ok));
    // NotifyParent returns the code, and the root records it once it has been passed up.
    EXPECT_EQ(ok->NotifyParent(kNotifyChanged), kNotifyChanged);
    EXPECT_EQ(m_Root->m_Notifications, (std::vector<int>{kNotifyChanged})) << "passed up the chain";
}

// The character lies outside the font's bitmap, yet it is measured at 8 pixels and drawing it at
// 10, 10 leaves ink at 12, 15.
TEST_F(JWindowTest, TheTestFontDrawsSignsBeyondItsBitmap) {
    CJString arrow(u"\u25BC");
    EXPECT_EQ(GetUiTestFont()->GetTextWidth(arrow), 8);
    GetUiTestFont()->DrawText(&m_Frame, 10, 10, arrow);
    EXPECT_NE(Pixel(12, 15), 0u);
}

} // namespace
