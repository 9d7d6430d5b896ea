// Labels, group frames and the resize grip: labels fit their text (widening only), several lines, wrapping, the
// tool tip of cut text placed over it, the hot key handed to the control behind; frames that follow their parent.
#include "engine/shapes/Font.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JStatic.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

class StaticTest : public UiTest {
protected:
    // Labels go under parent (or the root) with kPlaceBelowPrev, so labels added one after another
    // stack downward.
    CJStatic* AddLabel(const char* text, CJWindow* parent = nullptr) {
        CJWindow* owner = parent ? parent : m_Root;
        auto* label = new CJStatic(owner, text);
        owner->AddChild(label, kPlaceBelowPrev);
        return label;
    }
};

TEST_F(StaticTest, LabelWidensButNeverShrinks) {
    CJStatic* label = AddLabel("Hello");
    CFont* font = GetUiTestFont();
    const int bevel = label->GetBevelWidth();
    // Width is the text width plus the bevel on both sides. Height is the font ascent plus both
    // bevels and 2 pixels.
    EXPECT_EQ(label->GetWidth(), font->GetTextWidth(CJString("Hello")) + 2 * bevel);
    EXPECT_EQ(label->GetHeight(), font->GetAscent() + 2 * bevel + 2);
    const int wide = label->GetWidth();
    // Shorter text keeps the earlier width, because labels only widen.
    label->SetText("Hi");
    EXPECT_EQ(label->GetWidth(), wide);
    label->SetText("Hello there");
    EXPECT_EQ(label->GetWidth(), font->GetTextWidth(CJString("Hello there")) + 2 * bevel);
    // An empty label still gets the narrow width of "XXX" plus bevels, so it never shrinks to its
    // bevels alone.
    CJStatic* empty = AddLabel("");
    EXPECT_EQ(empty->GetWidth(), font->GetNarrowTextWidth("XXX") + 2 * bevel);
}

TEST_F(StaticTest, TwoLinesAreTwoLinePitchesHigh) {
    CJStatic* label = AddLabel("One\nTwo words");
    CFont* font = GetUiTestFont();
    const int bevel = label->GetBevelWidth();
    // Each line takes a pitch of ascent plus two units; with the test font's line height of 15 a
    // unit is 3. The width comes from the widest line, "Two words", and adds 2 pixels.
    EXPECT_EQ(label->GetHeight(), 2 * (Unit() * 2 + font->GetAscent()) + 2 * bevel + 2);
    EXPECT_EQ(label->GetWidth(), font->GetTextWidth(CJString("Two words")) + 2 * bevel + 2);
    // The maximum height caps growth: three lines would need far more than 10 pixels, yet the
    // height stays at 10.
    label->SetMaximumHeight(10);
    label->SetText("One\nTwo words\nThree");
    EXPECT_EQ(label->GetHeight(), 10);
}

TEST_F(StaticTest, WrappedLabelTakesTheWrappedSize) {
    CJStatic* label = AddLabel("aaa bbb ccc ddd");
    // Unwrapped, the text is 12 lower-case letters x 14 plus 3 spaces x 4 = 180 pixels. At 100 it
    // must wrap onto more than one line.
    label->SetWrapWidth(100);
    EXPECT_LE(label->GetWidth(), 100);
    EXPECT_GT(label->GetHeight(), GetUiTestFont()->GetAscent() * 2);
}

// A greyed label greys every line of it, laid out on one line, on several or wrapped to a width (the object
// editor's long property names wrap onto two lines).
TEST_F(StaticTest, ADisabledLabelIsGreyedOnEveryLineHoweverItIsLaidOut) {
    // m_WrapWidth of -1 means no wrap width is set for that case.
    struct CLayout {
        const char* m_Name;
        const char* m_Text;
        int m_WrapWidth;
    };
    const CLayout layouts[] = {{"one line", "Bounce Power", -1},
                               {"two lines", "Destroyed If\nHit By Ball", -1},
                               {"wrapped", "Destroyed If Hit By Ball Of Fire", 60}};
    // Sums the red, green and blue channels of every pixel in the window's screen rect; one white
    // pixel adds 765. With a black background, only drawn text adds to the sum.
    auto brightness = [this](CJWindow* window) {
        const CIntRect& rect = window->GetScreenRect();
        long sum = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const uint32_t pixel = Pixel(x, y);
                sum += static_cast<long>((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255);
            }
        return sum;
    };
    for (const CLayout& layout : layouts) {
        SCOPED_TRACE(layout.m_Name);
        // Each case gets a fresh 400 by 300 panel with the enabled label at top left and the
        // greyed one right of it. Both share the same text and wrap width, so only the enabled
        // state differs.
        auto* panel = AddWindow(0, 0, 400, 300);
        auto* shown = new CJStatic(panel, layout.m_Text);
        auto* greyed = new CJStatic(panel, layout.m_Text);
        for (CJStatic* label : {shown, greyed}) {
            if (layout.m_WrapWidth != -1)
                label->SetWrapWidth(layout.m_WrapWidth);
            panel->AddChild(label, label == shown ? kPlaceTopLeft : kPlaceRightOfPrev);
        }
        greyed->SetEnabled(false);
        // The whole 800 by 600 frame is cleared to opaque black before drawing, so the sums count
        // only what this case's labels draw.
        m_Frame.FillRectCoords(0, 0, 800, 600, CColor(0, 0, 0, 255));
        DrawAll();
        const long lit = brightness(shown);
        ASSERT_GT(lit, 0);
        EXPECT_LT(brightness(greyed), lit * 3 / 4) << "greyed text is drawn at a fraction of its strength";
        // The panel is removed and deleted so the next case draws on an empty root.
        m_Root->RemoveChild(panel);
        delete panel;
    }
}

TEST_F(StaticTest, LabelHandsItsHotKeyToTheFieldBehindIt) {
    // The label is followed by the field to its right and the other field below. Activating the
    // other field means the hot key must move activation.
    auto* panel = new CJSolidWindow(m_Root);
    panel->SetPositionAndSize(0, 0, 400, 300);
    m_Root->AddChild(panel, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    auto* label = new CJStatic(panel, "&Name");
    panel->AddChild(label, kPlaceTopLeft);
    auto* field = new CJEdit(panel, "x");
    panel->AddChild(field, kPlaceRightOfPrev);
    auto* other = new CJEdit(panel, "y");
    panel->AddChild(other, kPlaceBelowPrev);
    panel->ActivateChild(other);
    // The ampersand marks N as the hot key. GetHotKey reports it as 'N', while the lower-case 'n'
    // sent to the root triggers it.
    EXPECT_TRUE(label->WantsAutoHotKey());
    EXPECT_EQ(label->GetHotKey(), 'N');
    EXPECT_TRUE(HotKey('n'));
    EXPECT_TRUE(field->IsActive());
}

TEST_F(StaticTest, GroupFrameFollowsItsParent) {
    auto* parent = AddWindow(0, 0, 200, 100);
    // Built with these arguments, the box insets itself one pixel inside its 200 by 100 parent:
    // 198 by 98 at (1,1).
    auto* box = new CJStaticBox(parent, 0, 0);
    parent->AddChild(box, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    EXPECT_EQ(box->GetX(), 1);
    EXPECT_EQ(box->GetWidth(), 198);
    EXPECT_EQ(box->GetY(), 1);
    EXPECT_EQ(box->GetHeight(), 98);
    // Built with a last argument of 1, the box takes the parent's inner width of 198 and a height
    // of 1, and keeps the y of 50 it was moved to.
    auto* line = new CJStaticBox(parent, 0, 1);
    line->MoveTo(5, 50);
    parent->AddChild(line, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    EXPECT_EQ(line->GetWidth(), 198);
    EXPECT_EQ(line->GetHeight(), 1);
    EXPECT_EQ(line->GetY(), 50);
    // Both are set to pure green so that drawn frame pixels can be compared against 0x00FF00.
    parent->SetFocusColorRGB(0, 255, 0);
    line->SetFocusColorRGB(0, 255, 0);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    DrawAll();
    // (Away from the other frame's edges, which are drawn over it.)
    EXPECT_EQ(Pixel(10, 50), 0x00FF00u);
    EXPECT_EQ(Pixel(190, 50), 0x00FF00u);
    // The row under the line is not green, so the line is one pixel high.
    EXPECT_NE(Pixel(10, 51), 0x00FF00u);
}

class StaticScreenTest : public ScreenTest {};

// Auto sizing is off and 40 by 20 is too small for the caption. Hovering therefore shows the full
// caption, then the label's own tip on the next line.
TEST_F(StaticScreenTest, CutOffLabelShowsItsTextOverItself) {
    auto* label = new CJStatic(m_Screen, "A rather long caption");
    label->SetAutoSize(false);
    label->SetPositionAndSize(100, 100, 40, 20);
    m_Screen->AddChild(label, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    label->SetToolTip("More");
    EXPECT_TRUE(label->OnMouseOver(CIntPoint{110, 110}));
    EXPECT_STREQ(m_Screen->GetToolTipText().GetText(), "A rather long caption\nMore");
    // A label that fits shows only its extra text, at the pointer.
    auto* fits = new CJStatic(m_Screen, "Ok");
    fits->MoveTo(300, 300);
    m_Screen->AddChild(fits, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    // Without a tip of its own, a fitting label must not show its caption as a tool tip. The check
    // fails only if hovering succeeds with a tip equal to "Ok".
    EXPECT_FALSE(fits->OnMouseOver(CIntPoint{301, 301}) && !m_Screen->GetToolTipText().IsEmpty() &&
                 m_Screen->GetToolTipText().Compare("Ok") == 0);
    fits->SetToolTip("Extra");
    EXPECT_TRUE(fits->OnMouseOver(CIntPoint{301, 301}));
    EXPECT_STREQ(m_Screen->GetToolTipText().GetText(), "Extra");
}

TEST_F(StaticScreenTest, DraggingTheGripResizesItsFrameWindow) {
    auto* frame = new CJFrameWindow(m_Screen, CJString("Sizable"));
    frame->SetPositionAndSize(100, 100, 300, 200);
    m_Screen->AddChild(frame, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    frame->AddResizeGrip();
    // The grip is found by scanning the frame's children; if several were CJResize, the last one
    // would be kept.
    CJResize* grip = nullptr;
    for (CJWindow* child = frame->GetFrontChild(); child; child = child->GetNextSibling())
        if (auto* found = dynamic_cast<CJResize*>(child))
            grip = found;
    ASSERT_NE(grip, nullptr);
    // Code 0x2044 is above the test font's last code of 126, so CUiTestFont gives it an 8-pixel
    // block, making the grip 8 by 8.
    EXPECT_EQ(grip->GetWidth(), GetUiTestFont()->GetCharWidth(0x2044));
    EXPECT_EQ(grip->GetHeight(), grip->GetWidth());
    EXPECT_EQ(grip->GetCursor(CIntPoint{1, 1}), CJWindow::GetStandardCursor(kCursorCanResize));
    const CIntRect& screen = grip->GetScreenRect();
    // Dragging the grip by (30,20) keeps the frame's origin and grows it from 300 by 200 to 330 by
    // 220.
    Drag(screen.left + 1, screen.top + 1, screen.left + 31, screen.top + 21);
    EXPECT_EQ(frame->GetX(), 100);
    EXPECT_EQ(frame->GetY(), 100);
    EXPECT_EQ(frame->GetWidth(), 330);
    EXPECT_EQ(frame->GetHeight(), 220);
}

} // namespace
