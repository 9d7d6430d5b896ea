// HUD panels: the page of the panel's side is drawn at the panel's origin, a panel without size draws no frame
// but still its page, a panel whose corner lies off the target is skipped, a drawn mascot panel says so (it took
// the mascot), and the list refuses a panel file that holds another class.
#include "game/hud/HudPanel.h"

#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/ClassInfo.h"
#include "game/hud/Widget.h"

#include <gtest/gtest.h>

// A widget that marks its origin in the target.
class CHudMarkWidget : public CWidget {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DrawContent(CFrameInterface* target) override { target->SetPixel(0, 0, CColor(255, 255, 255, 255)); }
};

IMPLEMENT_CLASS_INFO(CHudMarkWidget, CWidget::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// A page whose only content is a mark at (x, y).
int AddMarkPage(const char* name, float x, float y) {
    auto* page = new CFrameOverlayOptions;
    auto* overlay = new CWidgetFrameOverlayOverlay;
    overlay->m_Widget = new CHudMarkWidget;
    overlay->m_Widget->m_Position = CFPoint(x, y);
    page->AddOverlay(overlay);
    return GetFrameOverlayOptionsList().AddObject(page, CJString(name));
}

std::vector<std::pair<int, int>> Marks(CFrame& frame) {
    std::vector<std::pair<int, int>> marks;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            if (frame.GetPixelValue(x, y) != 0)
                marks.emplace_back(x, y);
    return marks;
}

using MarkList = std::vector<std::pair<int, int>>;

TEST(HudPanelTest, EachSideDrawsItsOwnPageAndNoSizeNoFrame) {
    CHudPanel panel;
    EXPECT_TRUE(panel.m_Show);
    EXPECT_FALSE(panel.m_Left);
    EXPECT_EQ(panel.m_Size.x, 0);
    panel.m_LeftFooFile = AddMarkPage("Hud Test Left", 3.0f, 4.0f);
    panel.m_RightFooFile = AddMarkPage("Hud Test Right", 9.0f, 1.0f);
    for (uint8_t left : {uint8_t(1), uint8_t(0)}) {
        CFrame frame;
        frame.AllocateAndBuildRows(16, 16, 32);
        frame.Fill(CColor(0, 0, 0, 0));
        CHudDrawParams params;
        params.m_Target = &frame;
        params.m_LeftSide = left;
        panel.Draw(params);
        EXPECT_EQ(Marks(frame), left ? (MarkList{{3, 4}}) : (MarkList{{9, 1}}));
    }
}

TEST(HudPanelTest, ShownPanelsStackInAColumnPerSide) {
    const int page = AddMarkPage("Hud Test Corner", 0.0f, 0.0f);
    const struct {
        bool m_Show, m_Left;
        int m_Height;
    } panels[] = {{true, false, 10}, {true, true, 6}, {false, false, 10}, {true, false, 4}};
    for (const auto& p : panels) {
        auto* panel = new CHudPanel;
        panel->m_Show = p.m_Show;
        panel->m_Left = p.m_Left;
        panel->m_LeftFooFile = page;
        panel->m_RightFooFile = page;
        panel->m_Size = CIntPoint{0, p.m_Height};
        GetHudPanelArray().AddObject(panel, CJString("Hud Test Panel"));
    }
    CFrame frame;
    frame.AllocateAndBuildRows(64, 64, 32);
    frame.Fill(CColor(0, 0, 0, 0));
    DrawHudPanels(&frame, CIntPoint{2, 5}, CIntPoint{40, 1}, 3);
    // Right: at 40,1, then 10 + 3 lower (the hidden panel takes no place); left: at 2,5.
    EXPECT_EQ(Marks(frame), (MarkList{{40, 1}, {2, 5}, {40, 14}}));
    GetHudPanelArray().DeleteAllEntries();
}

TEST(HudPanelTest, APanelWithoutRoomIsSkippedAndAShownMascotPanelTakesTheMascot) {
    const int page = AddMarkPage("Hud Test Room", 0.0f, 0.0f);
    auto* mascotPanel = new CMascotHudPanel;
    mascotPanel->m_RightFooFile = page;
    mascotPanel->m_Size = CIntPoint{0, 8};
    GetHudPanelArray().AddObject(mascotPanel, CJString("Hud Test Mascot Panel"));
    CFrame frame;
    frame.AllocateAndBuildRows(32, 32, 32);
    const struct {
        CIntPoint m_FirstRight;
        bool m_Show;
        MarkList m_Marks;
        bool m_MascotDrawn;
    } cases[] = {
        {{4, 6}, true, {{4, 6}}, true},
        {{32, 6}, true, {}, false}, // the corner lies beyond the right edge: no room
        {{-1, 6}, true, {}, false},
        {{4, 6}, false, {}, false},
    };
    for (const auto& c : cases) {
        frame.Fill(CColor(0, 0, 0, 0));
        mascotPanel->m_Show = c.m_Show;
        EXPECT_EQ(DrawHudPanels(&frame, CIntPoint{40, 0}, c.m_FirstRight, 0), c.m_MascotDrawn);
        EXPECT_EQ(Marks(frame), c.m_Marks);
    }
    GetHudPanelArray().DeleteAllEntries();
}

TEST(HudPanelTest, AFileOfAnotherClassIsRefused) {
    EXPECT_TRUE(GetHudPanelArray().GetElementClass()->IsKindOf(CHudPanel::SGetClassInfo()));
    EXPECT_TRUE(CMascotHudPanel::SGetClassInfo()->IsKindOf(CHudPanel::SGetClassInfo()));
    EXPECT_FALSE(CWidget::SGetClassInfo()->IsKindOf(CHudPanel::SGetClassInfo()));
}

} // namespace
