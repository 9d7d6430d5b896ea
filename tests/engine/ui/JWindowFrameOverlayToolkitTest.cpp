// The toolkit's side of the frame overlays: buttons made from a page's button overlays (caption and tip with
// substitutions, the kind of button, sizes, hot-spot placement, images) and toolkit windows drawn into pages.
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/FrameSelector.h"
#include "engine/object/Object.h"
#include "engine/ui/JButton.h"
#include "tests/engine/ui/UiFixture.h"

#include <memory>
#include <vector>

namespace {

// Frames 0..2: 16 x 12 pictures in three colours.
class CPictureLists : public CFrameSelectorLists {
public:
    // The vector owns the frames; GetFrame hands out raw pointers that stay valid as long as this
    // object, and the tests compare them with the buttons' images.
    CPictureLists() {
        const CColor colours[] = {CColor(200, 0, 0, 255), CColor(0, 200, 0, 255), CColor(0, 0, 200, 255)};
        for (const CColor& colour : colours) {
            auto frame = std::make_unique<CFrame>();
            frame->AllocateAndBuildRows(16, 12, 32);
            frame->Fill(colour);
            m_Frames.push_back(std::move(frame));
        }
    }
    // Only frames are looked up in these tests; sequences and names are never found.
    CSequence* GetSequence(int32_t) override { return nullptr; }
    CJString GetSequenceName(int32_t) override { return CJString(); }
    int32_t FindSequence(const CJString&) override { return -1; }
    // Indexes outside 0..2 give nullptr instead of reading past the vector.
    CFrame* GetFrame(int32_t index) override {
        return index >= 0 && size_t(index) < m_Frames.size() ? m_Frames[size_t(index)].get() : nullptr;
    }
    CJString GetFrameName(int32_t) override { return CJString(); }
    int32_t FindFrame(const CJString&) override { return -1; }
    std::vector<std::unique_ptr<CFrame>> m_Frames;
};

class OverlayToolkitTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The toolkit lets the page make buttons, and the lists let image indexes resolve to
        // m_Lists' frames.
        InstallFrameOverlayToolkit();
        SetFrameSelectorLists(&m_Lists);
        // Each "%s[name]" in a title or tip becomes "ANN", so "Hi %s[name]" turns into "Hi ANN".
        m_Substitutions.AddString("%s[name]", "ANN");
    }
    void TearDown() override {
        // The global lists are cleared before m_Lists is destroyed with the fixture, so later
        // tests cannot reach its frames.
        SetFrameSelectorLists(nullptr);
        UiTest::TearDown();
    }
    // Every test's button overlay: at (100, 50), 60 x 20, with a title and tip that use the
    // substitution.
    CFrameOverlayButton* AddButtonOverlay(const char* id) {
        auto* overlay = new CFrameOverlayButton;
        overlay->m_ID = id;
        overlay->m_Title = "Hi %s[name]";
        overlay->m_ToolTip = "Tip %s[name]";
        overlay->m_Position = {100, 50};
        overlay->m_Size = {60, 20};
        m_Page.AddOverlay(overlay);
        return overlay;
    }
    std::unique_ptr<CJButton> Create(const char* id, bool* check = nullptr) {
        // The cast gives nullptr for overlays of other kinds, and then no button is made.
        auto* overlay = dynamic_cast<CFrameOverlayButton*>(m_Page.FindOverlay(id));
        return std::unique_ptr<CJButton>(overlay ? overlay->CreateJButton(&m_Substitutions, check) : nullptr);
    }
    // Whether anything in the rectangle differs from the fill colour.
    bool Touched(int left, int top, int right, int bottom) const {
        // Half-open rectangle: columns left..right-1 and rows top..bottom-1 are compared with the
        // 0x102030 fill.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Pixel(x, y) != 0x102030u)
                    return true;
        return false;
    }

    CPictureLists m_Lists;
    CFrameOverlayOptions m_Page;
    CTextSubstitutionList m_Substitutions;
};

TEST_F(OverlayToolkitTest, PageMakesButtonsOnlyFromButtonOverlays) {
    auto* marker = new CFrameOverlayPositionMarker;
    marker->m_ID = "Marker";
    m_Page.AddOverlay(marker);
    AddButtonOverlay("Play");
    // IDs match regardless of case ("marker" finds "Marker", "PLAY" finds "Play"), and a position
    // marker yields no button.
    EXPECT_EQ(m_Page.CreateButton("marker", &m_Substitutions), nullptr);
    std::unique_ptr<CJButton> button(m_Page.CreateButton("PLAY", &m_Substitutions));
    ASSERT_NE(button, nullptr);
    // A non-toggleable overlay gives a plain button, not a check box, with substitutions applied
    // to caption and tip, a centred caption and the overlay's 60 x 20 size.
    EXPECT_EQ(dynamic_cast<CJCheckBox*>(button.get()), nullptr);
    EXPECT_STREQ(button->GetText().GetText(), "Hi ANN");
    EXPECT_STREQ(button->GetToolTipText().GetText(), "Tip ANN");
    EXPECT_EQ(button->GetToolTipKind(), 0);
    EXPECT_EQ(button->GetCaptionAlignment(), CJButton::kAlignCenter);
    EXPECT_EQ(button->GetWidth(), 60);
    EXPECT_EQ(button->GetHeight(), 20);
}

TEST_F(OverlayToolkitTest, HotSpotJustificationPlacesTheButton) {
    CFrameOverlayButton* overlay = AddButtonOverlay("B");
    struct Case {
        int32_t justification;
        int x;
    } cases[] = {{kOverlayJustifyLeft, 100}, {kOverlayJustifyCenter, 70}, {kOverlayJustifyRight, 40}};
    // The hot spot is the overlay position: left keeps x at 100, centre subtracts half the width
    // (100 - 30 = 70), right the whole width (100 - 60 = 40); y stays 50.
    for (const Case& c : cases) {
        overlay->m_HotSpotJustification = c.justification;
        // Each case builds a new button from the changed overlay.
        auto button = Create("B");
        EXPECT_EQ(button->GetX(), c.x) << c.justification;
        EXPECT_EQ(button->GetY(), 50);
    }
}

TEST_F(OverlayToolkitTest, SizesFollowTheOverlay) {
    CFrameOverlayButton* overlay = AddButtonOverlay("B");
    // Automatic sizing replaces the 60 x 20 size with one fitted to the caption.
    overlay->m_SizeAutomatically = true;
    auto fitted = Create("B");
    const int fittedWidth = fitted->GetWidth();
    EXPECT_NE(fittedWidth, 60);
    overlay->m_MaximumSize = {fittedWidth - 10, 5}; // a maximum of 5 or less means none
    auto limited = Create("B");
    // The width is cut to fitted - 10, while the height stays the fitted one.
    EXPECT_EQ(limited->GetWidth(), fittedWidth - 10);
    EXPECT_EQ(limited->GetHeight(), fitted->GetHeight());
}

TEST_F(OverlayToolkitTest, ToggleableOverlaysMakeBoundCheckBoxes) {
    CFrameOverlayButton* overlay = AddButtonOverlay("B");
    overlay->m_IsToggleableCheckBox = true;
    bool value = true;
    // The bool is bound, not copied: GetBoundFlag returns its address, and the box starts checked
    // because the bool holds true.
    auto plain = Create("B", &value);
    auto* box = dynamic_cast<CJCheckBox*>(plain.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(dynamic_cast<CJImageCheckBox*>(box), nullptr);
    EXPECT_EQ(box->GetBoundFlag(), &value);
    EXPECT_EQ(box->IsChecked(), 1);
    // Setting both images switches to an image check box: checked image 0 becomes the tick, and
    // unchecked image 1 both the box and the normal box image.
    overlay->m_CheckedImage = 0;
    overlay->m_UncheckedImage = 1;
    auto pictured = Create("B", &value);
    auto* imageBox = dynamic_cast<CJImageCheckBox*>(pictured.get());
    ASSERT_NE(imageBox, nullptr);
    EXPECT_EQ(imageBox->m_TickImage, m_Lists.GetFrame(0));
    EXPECT_EQ(imageBox->m_BoxImage, m_Lists.GetFrame(1));
    EXPECT_EQ(imageBox->m_NormalBoxImage, m_Lists.GetFrame(1));
}

TEST_F(OverlayToolkitTest, ImagesGoToTheButton) {
    CFrameOverlayButton* overlay = AddButtonOverlay("B");
    // Normal, hover and pressed images map to GetImage, GetFrameImage and GetPressedImage, and the
    // button takes the pictures' 16 x 12 size instead of 60 x 20.
    overlay->m_NormalImage = 0;
    overlay->m_HoverImage = 1;
    overlay->m_PressedImage = 2;
    auto button = Create("B");
    EXPECT_EQ(button->GetImage(), m_Lists.GetFrame(0));
    EXPECT_EQ(button->GetFrameImage(), m_Lists.GetFrame(1));
    EXPECT_EQ(button->GetPressedImage(), m_Lists.GetFrame(2));
    EXPECT_TRUE(button->ShowsCaptionWithImage()); // a title and a pressed image
    EXPECT_STREQ(button->GetToolTipText().GetText(), "Tip ANN");
    EXPECT_EQ(button->GetWidth(), 16);
    EXPECT_EQ(button->GetHeight(), 12);
}

TEST_F(OverlayToolkitTest, GuidesDrawTheButtonItselfWhereItStands) {
    AddButtonOverlay("B");
    m_Frame.Fill(CColor(0x10, 0x20, 0x30, 255));
    // With guides on, the button is drawn inside its own 100..160 by 50..70 rectangle, and the
    // areas above-left and below-right keep the fill colour.
    m_Page.DrawInto(&m_Frame, &m_Substitutions, true);
    EXPECT_TRUE(Touched(100, 50, 160, 70));
    EXPECT_FALSE(Touched(0, 0, 100, 50));
    EXPECT_FALSE(Touched(160, 70, 300, 200));
    EXPECT_NE(Pixel(130, 60), 0x7F7F7Fu); // not the marker's grey
    // Without guides nothing is drawn; without the toolkit the marker shows.
    m_Frame.Fill(CColor(0x10, 0x20, 0x30, 255));
    m_Page.DrawInto(&m_Frame, &m_Substitutions, false);
    EXPECT_FALSE(Touched(100, 50, 160, 70));
    // Without a toolkit the page draws its own marker and makes no buttons; the toolkit is
    // installed again so that the state matches the fixture's.
    SetFrameOverlayToolkit(nullptr);
    m_Page.DrawInto(&m_Frame, &m_Substitutions, true);
    EXPECT_EQ(Pixel(130, 60), 0x7F7F7Fu);
    EXPECT_EQ(m_Page.CreateButton("B", &m_Substitutions), nullptr);
    InstallFrameOverlayToolkit();
}

TEST_F(OverlayToolkitTest, ButtonAndWindowOverlaysDrawAtTheirPlace) {
    auto* button = new CFrameOverlayJButtonOverlay;
    button->m_Position = {20, 30};
    button->m_Title = "OK";
    m_Page.AddOverlay(button);
    auto* window = new CFrameOverlayJWindowOverlay;
    window->m_Position = {300, 300};
    window->m_Size = {80, 40};
    window->m_Title = "Box";
    m_Page.AddOverlay(window);
    m_Frame.Fill(CColor(0x10, 0x20, 0x30, 255));
    // Button and window overlays draw even with guides off, each at its own position; the checks
    // cover a 10 x 10 corner of the button and the window's full 80 x 40.
    m_Page.DrawInto(&m_Frame, &m_Substitutions, false);
    EXPECT_TRUE(Touched(20, 30, 30, 40));
    EXPECT_TRUE(Touched(300, 300, 380, 340));
    EXPECT_FALSE(Touched(0, 0, 20, 30));
    EXPECT_FALSE(Touched(380, 340, 500, 500));
    // The gap between the two stays untouched.
    EXPECT_FALSE(Touched(100, 100, 290, 290));
}

TEST_F(OverlayToolkitTest, ButtonSettingsRoundTripThroughTheirFileNames) {
    CFrameOverlayButton button;
    button.m_ID = "Sound";
    button.m_SizeAutomatically = true;
    button.m_HotSpotJustification = kOverlayJustifyRight;
    button.m_TextJustification = kOverlayJustifyLeft;
    button.m_GetPositionFromImages = true;
    button.m_IsToggleableCheckBox = true;
    button.m_MaximumSize = {40, 30};
    size_t size = 0;
    // SaveToMemory returns a block and its size; the text is copied into a string before the block
    // is freed, so the searches and the reload read only the copy.
    uint8_t* block = button.SaveToMemory(size);
    const std::string text(reinterpret_cast<char*>(block), size);
    FreeMemoryBlock(block);
    for (const char* name : {"Size Automatically", "Hot Spot Justification", "Text Justification",
                             "Get Position From Images", "Is A Toggleable Check Box", "Maximum Size"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_NE(text.find("Justify Right"), std::string::npos);
    // CreateObjectFromMemory rebuilds an object of the saved kind from the text; each setting made
    // above comes back, and the two fields left alone read -1.
    std::unique_ptr<CObject> loaded(CreateObjectFromMemory(text.data(), text.size()));
    auto* copy = dynamic_cast<CFrameOverlayButton*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->m_SizeAutomatically);
    EXPECT_EQ(copy->m_HotSpotJustification, kOverlayJustifyRight);
    EXPECT_EQ(copy->m_TextJustification, kOverlayJustifyLeft);
    EXPECT_TRUE(copy->m_GetPositionFromImages);
    EXPECT_TRUE(copy->m_IsToggleableCheckBox);
    EXPECT_EQ(copy->m_MaximumSize, (CIntPoint{40, 30}));
    EXPECT_EQ(copy->m_SkinTheme, -1);
    EXPECT_EQ(copy->m_NormalImage, -1);
}

} // namespace
