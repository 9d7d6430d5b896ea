// The alpha theme's data as theme files store it (former keys included) and how the theme styles the windows
// built under it: font, colours, gaps and the 8-bit margin, and the window texture from the window border.
#include "engine/ui/AlphaTheme.h"
#include "engine/frames/FrameList.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/SkinBorder.h"
#include "tests/engine/ui/UiFixture.h"

#include <memory>
#include <string>

namespace {

class AlphaThemeTest : public UiTest {
protected:
    // The frame and font lists are emptied before and after each test, so indexes returned by
    // AddFrame come from a clean list and nothing added here carries into other tests.
    void SetUp() override {
        UiTest::SetUp();
        GetFrameList().RemoveAll();
        GetFontList().RemoveAll();
    }
    void TearDown() override {
        GetFrameList().RemoveAll();
        GetFontList().RemoveAll();
        UiTest::TearDown();
    }

    // Adds a square 32-bit frame under the given name and returns the index the list assigns,
    // which theme properties store in place of the frame.
    static int32_t AddFrame(const char* name, int size = 8) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(size, size, 32);
        return GetFrameList().AddObject(frame, CJString(name));
    }

    // The theme read from the text of a theme file.
    static std::unique_ptr<CJWindowAlphaTheme> Read(const std::string& text) {
        // Any object that is not a theme is deleted here, so the returned pointer is either null
        // or a theme.
        CObject* object = CreateObjectFromMemory(text.data(), text.size());
        if (object != nullptr && !object->IsKindOf(CJWindowAlphaTheme::SGetClassInfo())) {
            delete object;
            object = nullptr;
        }
        return std::unique_ptr<CJWindowAlphaTheme>(static_cast<CJWindowAlphaTheme*>(object));
    }
};

TEST_F(AlphaThemeTest, FormerKeysAreReadIntoTheirCurrentProperties) {
    const int32_t plate = AddFrame("Plate");
    // The old key "space between controls" and the border's "Title Plate" are read into the
    // current fields: the one value sets both gaps, and the plate name resolves to the frame's
    // index in the top decal.
    const std::string text = "CJWindowAlphaTheme\r\n{\r\n"
                             "\tOptions=CAlphaSkinData\r\n\t{\r\n"
                             "\t\tspace between controls=6\r\n"
                             "\t\tMargin=5\r\n"
                             "\t\tWindow Border=CAlphaSkinBorder\r\n\t\t{\r\n"
                             "\t\t\tTitle Plate=Plate\r\n"
                             "\t\t}\r\n"
                             "\t}\r\n}\r\n";
    std::unique_ptr<CJWindowAlphaTheme> theme = Read(text);
    ASSERT_NE(theme, nullptr);
    CAlphaSkinData* data = theme->GetData();
    EXPECT_EQ(data->m_VerticalSpace, 6);
    EXPECT_EQ(data->m_HorizontalSpace, 6);
    EXPECT_EQ(data->m_Margin, 5);
    ASSERT_TRUE(data->m_WindowBorder != nullptr && data->m_WindowBorder->IsKindOf(CAlphaSkinBorder::SGetClassInfo()));
    EXPECT_EQ(static_cast<CAlphaSkinBorder*>(data->m_WindowBorder)->m_Decal[CAlphaSkinBorder::kDecalTop], plate);
}

TEST_F(AlphaThemeTest, DefaultsAreThoseOfANewTheme) {
    CJWindowAlphaTheme theme;
    CAlphaSkinData* data = theme.GetData();
    EXPECT_EQ(data->m_ContentsOffsetWhenTitlePresent, -1);
    EXPECT_EQ(data->m_SpaceAroundText, 2);
    EXPECT_TRUE(data->m_ApplyTextOffsetWhenPressed);
    ASSERT_NE(data->m_WindowBorder, nullptr);
    EXPECT_TRUE(data->m_WindowBorder->IsKindOf(CAlphaSkinBorder::SGetClassInfo()));
    ASSERT_NE(data->m_ButtonBorder, nullptr);
    EXPECT_TRUE(data->m_ButtonBorder->IsKindOf(CClassicSkinBorder::SGetClassInfo()));
    EXPECT_EQ(data->m_PressedButtonBorder, nullptr);
    EXPECT_EQ(data->m_HoverButtonBorder, nullptr);
    EXPECT_EQ(data->m_BackgroundColor.m_Red, 0);
    EXPECT_EQ(data->m_BackgroundColor.m_Alpha, 255);

    // A saved theme reads back equal.
    size_t size = 0;
    // SaveToMemory reports the block's size through its argument, and the block is copied into a
    // string before FreeMemoryBlock releases it.
    uint8_t* block = theme.SaveToMemory(size);
    std::unique_ptr<CJWindowAlphaTheme> copy = Read(std::string(reinterpret_cast<char*>(block), size));
    FreeMemoryBlock(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(theme));
}

TEST_F(AlphaThemeTest, WindowsBuiltUnderTheThemeTakeItsLookAndKeepAnEightBitMargin) {
    CJWindowAlphaTheme theme;
    CAlphaSkinData* data = theme.GetData();
    // A margin of 300 does not fit in 8 bits, so the window keeps only its low byte: 300 - 256 =
    // 44.
    data->m_Margin = 300;
    data->m_HorizontalSpace = 7;
    data->m_VerticalSpace = 9;
    data->m_BackgroundColor = CColor(10, 20, 30, 255);
    data->m_ShortcutKeyHighlightColor = CColor(1, 2, 3, 255);
    data->m_SelectColor = CColor(40, 50, 60, 128);
    m_Root->SetTheme(&theme);
    CJWindow window(m_Root);
    EXPECT_EQ(window.GetTheme(), &theme);
    EXPECT_EQ(window.GetMargin(), 44);
    EXPECT_EQ(window.GetHorizontalGap(), 7);
    EXPECT_EQ(window.GetVerticalGap(), 9);
    // The window's text colour takes its values from the theme's background colour, here blue 30.
    EXPECT_EQ(window.GetTextColor().m_Blue, 30);
    EXPECT_EQ(window.GetHighlightColor().m_Red, 1);
    EXPECT_EQ(window.GetSelectionColor().m_Green, 50);
    // The selection colour's alpha of 128 reads back as 255.
    EXPECT_EQ(window.GetSelectionColor().m_Alpha, 255);
    // No general font: the toolkit's default font.
    EXPECT_EQ(window.GetFont(), CJWindow::GetDefaultFont());
}

TEST_F(AlphaThemeTest, FontsFallBackFromStaticAndHeadingToGeneralToDefault) {
    CJWindowAlphaTheme theme;
    CAlphaSkinData* data = theme.GetData();
    EXPECT_EQ(data->GetStaticTextFont(), CJWindow::GetDefaultFont());
    EXPECT_EQ(data->GetHeadingFont(), CJWindow::GetDefaultFont());
    // The fonts are released from their owners and handed to the font list, which TearDown
    // empties.
    CFont* general = MakeTestFont().release();
    CFont* heading = MakeTestFont().release();
    data->m_GeneralFont = GetFontList().AddObject(general, CJString("General"));
    // With only a general font set, the static-text font falls back to it, while the heading still
    // has no font of its own.
    EXPECT_EQ(data->GetStaticTextFont(), general);
    data->m_HeadingFont = GetFontList().AddObject(heading, CJString("Heading"));
    // Once the heading font is set the heading uses it, and the general font is unchanged.
    EXPECT_EQ(data->GetHeadingFont(), heading);
    EXPECT_EQ(data->GetGeneralFont(), general);
}

TEST_F(AlphaThemeTest, WindowTextureIsTheWindowBordersBackground) {
    CJWindowAlphaTheme theme;
    CJWindow window(m_Root);
    // A new theme's window border has no background texture, so there is no window texture.
    EXPECT_EQ(theme.GetWindowTexture(&window), nullptr);
    const int32_t texture = AddFrame("Texture");
    theme.GetData()->m_WindowBorder->m_BackgroundTexture = texture;
    EXPECT_EQ(theme.GetWindowTexture(&window), GetFrameList().GetAt(texture));
    // With the window border gone, the theme reports no texture rather than failing.
    delete theme.GetData()->m_WindowBorder;
    theme.GetData()->m_WindowBorder = nullptr;
    EXPECT_EQ(theme.GetWindowTexture(&window), nullptr);
}

} // namespace
