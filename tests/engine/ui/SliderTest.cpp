// The slider through keys, the wheel and drags: default steps, the ends of the range, knob geometry, parent
// notifications, and a dimmed drawing that gives the shared opacities and shades back.
#include "engine/blit/BlitTrans.h"
#include "engine/frames/Palette.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JSlider.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

class SliderTest : public UiTest {
protected:
    // Places the slider at (100,100) without letting it grow, and makes it the active child so
    // keys reach it. It sets the start value silently, then clears the notifications so each test
    // counts only its own.
    CJSlider* AddSlider(int range, int step, int value = 0) {
        auto* slider = new CJSlider(m_Root, range, step);
        slider->MoveTo(100, 100);
        m_Root->AddChild(slider, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        m_Root->ActivateChild(slider);
        slider->SetValue(value, true);
        m_Root->m_Notifications.clear();
        return slider;
    }
};

TEST_F(SliderTest, DefaultStepAndSize) {
    struct Case {
        int range, step, expected;
    } cases[] = {{100, 0, 5}, {5, 0, 1}, {3333, 0, 167}, {100, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(CJSlider(m_Root, c.range, c.step).GetStep(), c.expected) << c.range;
    CJSlider* slider = AddSlider(10, 1);
    CFont* font = GetUiTestFont();
    // The width fits twelve narrow X characters plus four units and two pixels; the height is the
    // font ascent plus the same padding.
    EXPECT_EQ(slider->GetWidth(), font->GetNarrowTextWidth("XXXXXXXXXXXX") + Unit() * 4 + 2);
    EXPECT_EQ(slider->GetHeight(), font->GetAscent() + Unit() * 4 + 2);
    EXPECT_TRUE(slider->IsTabStop());
}

TEST_F(SliderTest, KeysStopAtTheEnds) {
    struct Case {
        // Per these cases, key 11 steps down and key 12 steps up, clamped to 0..range-1 (98 plus 5
        // stops at 99), while keys 5 and 14 jump to the two ends. A range of 1 leaves the value at
        // 0, yet the key is still reported as handled.
        int range, step, start, key, expected;
    } cases[] = {
        {100, 5, 3, 11, 0}, {100, 5, 98, 12, 99}, {100, 5, 50, 11, 45}, {100, 5, 50, 12, 55},
        {100, 5, 50, 5, 0}, {100, 5, 50, 14, 99}, {1, 0, 0, 12, 0},     {1, 0, 0, 14, 0},
    };
    for (const Case& c : cases) {
        CJSlider* slider = AddSlider(c.range, c.step, c.start);
        EXPECT_TRUE(Key(c.key));
        EXPECT_EQ(slider->GetValue(), c.expected) << c.start << " key " << c.key;
        // A notification is sent only when the value actually changed.
        EXPECT_EQ(m_Root->m_Notifications.size(), c.expected == c.start ? 0u : 1u);
        // Closes the slider so that each case starts with a new slider as the only one taking
        // keys.
        slider->Close();
    }
}

TEST_F(SliderTest, WheelDownActsAsLeft) {
    CJSlider* slider = AddSlider(100, 5, 50);
    const CIntPoint inside{slider->GetScreenRect().left + 2, slider->GetScreenRect().top + 2};
    // A wheel value of -1 moves one step down (50 to 45), and each +1 moves one step up, so two of
    // them reach 55.
    m_Root->MouseWheel(-1, inside);
    EXPECT_EQ(slider->GetValue(), 45);
    m_Root->MouseWheel(1, inside);
    m_Root->MouseWheel(1, inside);
    EXPECT_EQ(slider->GetValue(), 55);
}

TEST_F(SliderTest, KnobFollowsTheValueAndTheDragSetsIt) {
    CJSlider* slider = AddSlider(11, 1);
    const int ascent = GetUiTestFont()->GetAscent();
    // The knob is ascent+1 pixels wide, so it can travel the slider width less that many pixels.
    const int travel = slider->GetWidth() - ascent - 1;
    EXPECT_EQ(slider->GetKnobX(), 0);
    slider->SetValue(10, true);
    EXPECT_EQ(slider->GetKnobX(), travel);
    slider->SetValue(5, true);
    // The knob position rounds to the nearest pixel: value v out of 10 gives (travel*v + 5)/10.
    EXPECT_EQ(slider->GetKnobX(), (travel * 5 + 5) / 10);
    // Pressing with the knob's centre over position 3 and dragging to the right end.
    const CIntRect& screen = slider->GetScreenRect();
    // The knob's left edge for value 3, plus half the knob's width, puts the press at the knob's
    // centre.
    const int at3 = screen.left + (travel * 3 + 5) / 10 + (ascent + 1) / 2;
    Press(at3, screen.top + 2);
    EXPECT_EQ(slider->GetValue(), 3);
    // Dragging well past the right end clamps the value to the top of the range, 10.
    Move(screen.right + 50, screen.top + 2, screen.right + 50 - at3, 0);
    EXPECT_EQ(slider->GetValue(), 10);
    Release(screen.right + 50, screen.top + 2);
    // Two changes are reported, the press to 3 and the drag to 10; the release adds none.
    EXPECT_EQ(m_Root->m_Notifications, (std::vector<int>{kNotifyChanged, kNotifyChanged}));
    // Setting a value silently tells nobody.
    slider->SetValue(4, true);
    EXPECT_EQ(m_Root->m_Notifications.size(), 2u);
}

TEST_F(SliderTest, DisabledDrawingGivesOpacitiesAndShadesBack) {
    CJSlider* slider = AddSlider(10, 1, 4);
    slider->SetEnabled(false);
    // The opacity and bevel shades are shared by all drawing. A disabled draw must leave the
    // opacity at 0.75 and the bevel alphas at 160 and 24 once it is done.
    GetBlitTrans()->SetOpacity(0.75f);
    DrawAll();
    EXPECT_FLOAT_EQ(GetBlitTrans()->GetOpacity(), 0.75f);
    EXPECT_EQ(CJWindow::GetBevelShade(false, true).m_Alpha, 160);
    EXPECT_EQ(CJWindow::GetBevelShade(true, false).m_Alpha, 24);
    // Restores full opacity for later tests.
    GetBlitTrans()->SetOpacity(1.0f);
}

TEST_F(SliderTest, FocusOutlineHugsTheKnob) {
    CJSlider* slider = AddSlider(10, 1, 0);
    CJWindow::SetFocusVisible(true);
    m_Root->SetFocusColorRGB(255, 0, 255);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    DrawAll();
    const CIntRect& screen = slider->GetScreenRect();
    const int ascent = GetUiTestFont()->GetAscent();
    // At value 0, the outline sits one pixel left of the slider and again just past the knob's
    // right edge, which is ascent+1 pixels wide.
    EXPECT_EQ(Pixel(screen.left - 1, screen.top + 3), 0xFF00FFu);
    EXPECT_EQ(Pixel(screen.left + ascent + 1, screen.top + 3), 0xFF00FFu);
    EXPECT_NE(Pixel(screen.right, screen.top + 3), 0xFF00FFu); // not around the whole slider
}

TEST_F(SliderTest, PaletteScreenRemapsTheGroove) {
    // Keeps a copy so the shared game palette can be restored afterwards; if the palette had no
    // data, it is set back to empty instead.
    CPalette saved = GetGamePalette();
    CPalette& palette = GetGamePalette();
    // Entry i is grey level i, so each remapped index reads as a brightness. The groove centre
    // darkens 100 by 160/255, giving 38, and the row below moves 48/255 of the way to 255, giving
    // 129.
    palette.SetKind(CPalette::kColors256);
    for (int i = 0; i < 256; ++i)
        palette.SetEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    CJSlider slider(nullptr, 10, 1);
    slider.SetPositionAndSize(0, 0, slider.GetWidth(), slider.GetHeight());
    CFrame frame;
    frame.AllocateAndBuildRows(slider.GetWidth() + 4, slider.GetHeight() + 4, 8);
    // Every pixel starts at index 100, so the expected values are computed from 100.
    frame.FillBytes(100);
    slider.Draw(&frame);
    const int x = slider.GetWidth() / 2;
    const int y = slider.GetHeight() / 2;
    EXPECT_EQ(frame.GetPixelValue(x, y), 100u - (100u * 160u) / 255u);
    EXPECT_EQ(frame.GetPixelValue(x, y + 1), 100u + (155u * 48u) / 255u);
    if (saved.HasData())
        palette = saved;
    else
        palette.SetKind(CPalette::kEmpty);
}

} // namespace
