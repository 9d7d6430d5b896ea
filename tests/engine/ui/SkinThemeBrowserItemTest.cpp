// The theme preview of the asset browser: a framed window with a button, a check box, a label and a text field
// built under the listed theme, rebuilt a quarter second after a change to the theme, and drawn at the browser's
// point with room around it for titles and borders.
#include "engine/ui/SkinThemeBrowserItem.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/AlphaTheme.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/SkinBorder.h"
#include "engine/ui/SkinThemeList.h"
#include "tests/engine/ui/UiFixture.h"

#include <fstream>
#include <memory>

namespace {

// A theme whose windows fill with opaque red and write in green.
const char kTheme[] = "CJWindowAlphaTheme\r\n{\r\n\tOptions=CAlphaSkinData\r\n\t{\r\n"
                      "\t\tBackground Color=0,255,0,255\r\n"
                      "\t\tWindow Border=CAlphaSkinBorder\r\n\t\t{\r\n\t\t\tBackground Color=255,0,0,255\r\n\t\t}\r\n"
                      "\t\tButton Border=CClassicSkinBorder\r\n\t\t{\r\n\t\t\tBackground Color=0,0,255,255\r\n\t\t}\r\n"
                      "\t}\r\n}\r\n";

class SkinThemeBrowserItemTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_Folder =
            std::filesystem::temp_directory_path() / ("skin-preview-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / "Resources");
        std::ofstream(m_Folder / "Resources" / "Preview.JWindowSkin", std::ios::binary) << kTheme;
        SetDataFolder(m_Folder.c_str());
        GetSkinThemeList().Declare(nullptr, "Resources", 0);
        m_Theme = static_cast<CJWindowAlphaTheme*>(GetSkinThemeList().GetTheme(0));
        ASSERT_NE(m_Theme, nullptr);
        ASSERT_TRUE(m_Theme->IsKindOf(CJWindowAlphaTheme::SGetClassInfo()));
        m_Frame.Fill(CColor(0, 0, 0, 255));
    }
    void TearDown() override {
        GetSkinThemeList().RemoveAll();
        SetDataFolder(".");
        std::filesystem::remove_all(m_Folder);
        UiTest::TearDown();
    }

    std::filesystem::path m_Folder;
    CJWindowAlphaTheme* m_Theme = nullptr;
};

TEST_F(SkinThemeBrowserItemTest, PreviewHoldsTheFourControlsInTheThemesLook) {
    CSkinThemeBrowserItem item(&GetSkinThemeList(), 0);
    CJFrameWindow* preview = item.GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetTheme(), m_Theme);
    EXPECT_STREQ(preview->GetText().GetText(), "Window");
    const CJWindow* button = preview->FindChildByTitle(CJString("Button"));
    const CJWindow* check = preview->FindChildByTitle(CJString("Check Box"));
    const CJWindow* label = preview->FindChildByTitle(CJString("Static Text"));
    ASSERT_TRUE(button && check && label);
    EXPECT_NE(dynamic_cast<const CJCheckBox*>(check), nullptr);
    // The check box beside the button, the label below the button, the text field beside the label.
    EXPECT_EQ(check->GetY(), button->GetY());
    EXPECT_GT(check->GetX(), button->GetRect().right - 1);
    EXPECT_EQ(label->GetX(), button->GetX());
    EXPECT_GT(label->GetY(), button->GetRect().bottom - 1);
    bool foundEdit = false;
    for (CJWindow* child = preview->GetFrontChild(); child; child = child->GetNextSibling())
        if (auto* edit = dynamic_cast<CJEdit*>(child)) {
            foundEdit = true;
            EXPECT_EQ(edit->GetY(), label->GetY());
            EXPECT_GT(edit->GetX(), label->GetRect().right - 1);
        }
    EXPECT_TRUE(foundEdit);

    CIntRect bounds;
    item.GetBounds(bounds);
    EXPECT_EQ(bounds.left, -50);
    EXPECT_EQ(bounds.top, -50);
    EXPECT_EQ(bounds.right, preview->GetWidth() + 50);
    EXPECT_EQ(bounds.bottom, preview->GetHeight() + 50);
}

TEST_F(SkinThemeBrowserItemTest, AChangeToTheThemeShowsAtTheNextRebuild) {
    CSkinThemeBrowserItem item(&GetSkinThemeList(), 0);
    CJFrameWindow* first = item.GetPreview();
    EXPECT_EQ(first->GetTextColor().m_Green, 255);
    m_Theme->GetData()->m_BackgroundColor = CColor(0, 0, 255, 255);
    item.Update(0.1f);
    EXPECT_EQ(item.GetPreview()->GetTextColor().m_Blue, 0);
    item.Update(0.2f);
    EXPECT_EQ(item.GetPreview()->GetTextColor().m_Blue, 255);
}

TEST_F(SkinThemeBrowserItemTest, PreviewIsDrawnAtThePointAndLeavesTheRestAlone) {
    CSkinThemeBrowserItem item(&GetSkinThemeList(), 0);
    item.Draw(&m_Frame, CIntPoint{200, 150});
    const CJFrameWindow* preview = item.GetPreview();
    // The window border's red background fills the window's corners; nothing lands outside it.
    EXPECT_EQ(Pixel(200, 150), 0xFF0000u);
    EXPECT_EQ(Pixel(200 + preview->GetWidth() - 1, 150 + preview->GetHeight() - 1), 0xFF0000u);
    EXPECT_EQ(Pixel(199, 150), 0u);
    EXPECT_EQ(Pixel(200, 149), 0u);
    EXPECT_EQ(Pixel(200 + preview->GetWidth(), 150), 0u);
    // The controls are drawn inside the window, where their rectangles say.
    const CJWindow* button = preview->FindChildByTitle(CJString("Button"));
    ASSERT_NE(button, nullptr);
    const CIntRect at = button->GetScreenRect();
    const CIntRect origin = preview->GetScreenRect();
    EXPECT_EQ(Pixel(200 + at.left - origin.left + 3, 150 + at.top - origin.top + 3), 0x0000FFu);
    EXPECT_EQ(Pixel(at.left + 3, at.top + 3), 0u);
    // The preview is out of any tree again.
    EXPECT_EQ(preview->GetParent(), nullptr);
}

} // namespace
