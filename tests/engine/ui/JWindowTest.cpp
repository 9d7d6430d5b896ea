// The window tree: defaults set at construction, sibling order and activation, coordinate spaces and clipping,
// placement codes and growing parents, two-layer drawing with focus and outline frames, and the close protocol.
#include "tests/engine/ui/UiFixture.h"

namespace {

class JWindowTest : public UiTest {};

TEST_F(JWindowTest, ConstructionSetsToolkitDefaults) {
    CJWindow window(nullptr);
    EXPECT_EQ(window.GetTheme(), GetClassicTheme());
    EXPECT_EQ(CJWindow::GetDefaultTheme(), GetClassicTheme());
    EXPECT_EQ(window.GetFont(), GetUiTestFont());
    EXPECT_EQ(Unit(), 3);
    EXPECT_EQ(window.GetMargin(), 12);
    EXPECT_EQ(window.GetHorizontalGap(), 12);
    EXPECT_EQ(window.GetVerticalGap(), 12);
    EXPECT_EQ(window.GetBevelWidth(), 6);
    EXPECT_TRUE(window.GetBackgroundColor() == CColor(186, 186, 186, 255));
    EXPECT_TRUE(window.GetHighlightColor() == CColor(63, 154, 255, 255));
    EXPECT_TRUE(window.GetFocusColor() == CColor(96, 86, 79, 255));
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_FALSE(window.IsActive());
    EXPECT_EQ(window.GetHotKeyPosition(), -1);
}

TEST_F(JWindowTest, ActivatingTheThirdOfFourRotatesTheSiblingRing) {
    CJWindow* d = AddWindow(0, 0, 10, 10);
    CJWindow* c = AddWindow(0, 0, 10, 10);
    CJWindow* b = AddWindow(0, 0, 10, 10);
    CJWindow* a = AddWindow(0, 0, 10, 10);
    // AddChild links at the back: bring them into the order A, B, C, D.
    m_Root->RemoveChild(a);
    m_Root->RemoveChild(b);
    m_Root->RemoveChild(c);
    m_Root->RemoveChild(d);
    for (CJWindow* w : {a, b, c, d})
        m_Root->AddChild(w, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    ASSERT_EQ(m_Root->GetFrontChild(), a);
    EXPECT_TRUE(a->IsActive());
    m_Root->ActivateChild(c);
    std::vector<CJWindow*> order;
    for (CJWindow* w = m_Root->GetFrontChild(); w; w = w->GetNextSibling())
        order.push_back(w);
    EXPECT_EQ(order, (std::vector<CJWindow*>{c, d, a, b}));
    EXPECT_EQ(m_Root->GetBackChild(), b);
    EXPECT_TRUE(c->IsActive());
    EXPECT_FALSE(a->IsActive());
}

} // namespace
