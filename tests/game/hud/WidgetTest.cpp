// Widget trees: every widget lands at the sum of its own and its ancestors' positions rounded to whole pixels
// (halves to even), a text widget draws no children, and the overlay draws its widget or nothing.
#include "game/hud/Widget.h"

#include "engine/frames/Frame.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

#include <vector>

// A widget that marks its origin in the target, then draws its children.
class CMarkWidget : public CWidget {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DrawContent(CFrameInterface* target) override {
        target->SetPixel(0, 0, CColor(255, 255, 255, 255));
        DrawChildren(target);
    }
};

IMPLEMENT_CLASS_INFO(CMarkWidget, CWidget::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

CWidget* Add(CWidget* parent, CWidget* child, float x, float y) {
    child->m_Position = CFPoint(x, y);
    auto* list = static_cast<CPropertyArrayProperty*>(CWidget::SGetClassInfo()->FindProperty("Children List"));
    *static_cast<CWidget**>(list->AppendElement(parent)) = child;
    return child;
}

// The marked pixels of the frame, as x, y pairs in reading order.
std::vector<std::pair<int, int>> Marks(CFrame& frame) {
    std::vector<std::pair<int, int>> marks;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            if (frame.GetPixelValue(x, y) != 0)
                marks.emplace_back(x, y);
    return marks;
}

using Marks_t = std::vector<std::pair<int, int>>;

TEST(WidgetTest, PositionsRoundHalvesToEven) {
    const struct {
        float m_Value;
        int m_Pixel;
    } cases[] = {{10.5f, 10}, {11.5f, 12}, {20.4f, 20}, {20.6f, 21}, {-0.5f, 0}, {-1.5f, -2}, {3.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CWidget::RoundToPixel(c.m_Value), c.m_Pixel) << c.m_Value;
}

TEST(WidgetTest, ChildrenLandAtTheSumOfTheirAncestorsPositions) {
    CFrame frame;
    frame.AllocateAndBuildRows(200, 200, 32);
    frame.Fill(CColor(0, 0, 0, 0));
    CMarkWidget root;
    root.m_Position = CFPoint(100.0f, 100.0f);
    CWidget* child = Add(&root, new CMarkWidget, 10.0f, 10.0f);
    Add(child, new CMarkWidget, 5.0f, 5.0f);
    root.Draw(&frame);
    EXPECT_EQ(Marks(frame), (Marks_t{{100, 100}, {110, 110}, {115, 115}}));
}

TEST(WidgetTest, ARootAtHalfPixelsOffsetsItsChildrenByTheEvenNeighbour) {
    CFrame frame;
    frame.AllocateAndBuildRows(64, 64, 32);
    frame.Fill(CColor(0, 0, 0, 0));
    CWidget root;
    root.m_Position = CFPoint(10.5f, 20.4f);
    Add(&root, new CMarkWidget, 0.0f, 0.0f);
    root.Draw(&frame);
    EXPECT_EQ(Marks(frame), (Marks_t{{10, 20}}));
}

TEST(WidgetTest, ATextWidgetDrawsNoChildrenAndAnEmptyOverlayNothing) {
    CFrame frame;
    frame.AllocateAndBuildRows(32, 32, 32);
    frame.Fill(CColor(0, 0, 0, 0));
    CTextWidget text; // no font: nothing of its own either
    Add(&text, new CMarkWidget, 3.0f, 3.0f);
    text.Draw(&frame);
    CWidgetFrameOverlayOverlay overlay;
    CFrameOverlayDrawParams params;
    params.target = &frame;
    overlay.Draw(params);
    EXPECT_TRUE(Marks(frame).empty());
    overlay.m_Widget = new CMarkWidget;
    overlay.m_Widget->m_Position = CFPoint(7.0f, 2.0f);
    overlay.Draw(params);
    EXPECT_EQ(Marks(frame), (Marks_t{{7, 2}}));
}

} // namespace
