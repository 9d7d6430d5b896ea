// Themes as the window base uses them: the default theme for windows built without a parent, the classic theme's
// styling, a theme's chance to style a window under construction, and its background texture.
#include "engine/frames/FrameList.h"
#include "engine/object/ClassInfo.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

class SkinThemeTest : public UiTest {};

// A theme that sets what a skin theme may set while a window is built, and gives one texture.
class CTestTheme : public CSkinTheme {
public:
    // Counts its calls and sets the text colour, margin and horizontal gap. It leaves the vertical
    // gap alone, so a test can tell which values the constructor's defaults fill in.
    void ApplyTo(CJWindow* window, CJWindow*) override {
        ++m_Applied;
        window->SetTextColorRGB(1, 2, 3);
        window->SetMargin(7);
        window->SetHorizontalGap(5);
    }
    // Returns whatever texture the test has stored, which is null until set, so the order in which
    // GetBackgroundTexture asks can be observed.
    CFrame* GetWindowTexture(CJWindow*) override { return m_Texture; }
    // Builds no skins, since these tests only construct plain CJWindow objects.
    CButtonSkin* CreateButtonSkin(CJButton*) override { return nullptr; }
    CStaticTextSkin* CreateStaticTextSkin(CJStatic*) override { return nullptr; }
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow*) override { return nullptr; }

    int m_Applied = 0;
    CFrame* m_Texture = nullptr;
};

TEST_F(SkinThemeTest, WindowsWithoutAParentTakeTheDefaultThemeOnceItIsSet) {
    CJWindow early(nullptr);
    // Until SetDefaultTheme is called, a parentless window falls back to the classic theme.
    EXPECT_EQ(early.GetTheme(), GetClassicTheme()) << "before the game installs its theme";
    CTestTheme theme;
    CJWindow::SetDefaultTheme(&theme);
    CJWindow late(nullptr);
    EXPECT_EQ(late.GetTheme(), &theme);
    // ApplyTo ran once, for late only; early was built before the theme was installed.
    EXPECT_EQ(theme.m_Applied, 1);
    // The child is built after the new default is installed, yet it gets early's classic theme.
    CJWindow child(&early);
    EXPECT_EQ(child.GetTheme(), GetClassicTheme()) << "a parent lends its own theme";
}

TEST_F(SkinThemeTest, AThemesStylingSurvivesTheConstructorsDefaults) {
    CTestTheme theme;
    CJWindow::SetDefaultTheme(&theme);
    CJWindow window(nullptr);
    EXPECT_TRUE(window.GetTextColor() == CColor(1, 2, 3, 255));
    EXPECT_EQ(window.GetMargin(), 7);
    EXPECT_EQ(window.GetHorizontalGap(), 5);
    EXPECT_EQ(window.GetVerticalGap(), 12) << "what the theme left alone gets the unit-based default";
}

TEST_F(SkinThemeTest, AClassicChildTakesItsParentsFontButKeepsTheDefaultColours) {
    std::unique_ptr<CFontBitmap> otherFont = MakeTestFont();
    CJWindow parent(nullptr);
    parent.SetFont(otherFont.get());
    parent.SetTextColorRGB(200, 0, 0);
    parent.SetBackgroundColorRGB(0, 0, 200);
    CJWindow child(&parent);
    EXPECT_EQ(child.GetFont(), otherFont.get());
    // The margin is measured in the child's font units: four fifths of the line height, with the
    // division done first. For example, a line height of 13 gives 13/5*4 = 8.
    EXPECT_EQ(child.GetMargin(), otherFont->GetLineHeight() / 5 * 4) << "units of the adopted font";
    // The classic theme gives the child black text on grey, not the parent's red text or blue
    // background.
    EXPECT_TRUE(child.GetTextColor() == CColor(0, 0, 0, 255));
    EXPECT_TRUE(child.GetBackgroundColor() == CColor(186, 186, 186, 255));
    EXPECT_STREQ(GetClassicTheme()->GetClassInfo()->GetName(), "CJWindowClassicTheme");
}

TEST_F(SkinThemeTest, TheBackgroundTextureIsTheThemesBeforeTheToolkits) {
    CTestTheme theme;
    CFrame texture;
    CJWindow::SetDefaultTheme(&theme);
    CJWindow window(nullptr);
    // Neither source has a texture: the theme returns null and no image lists are set.
    EXPECT_EQ(window.GetBackgroundTexture(), nullptr) << "no theme texture and no texture list";
    theme.m_Texture = &texture;
    // The window was built before the texture was set, so the theme is consulted on each call
    // rather than once at construction.
    EXPECT_EQ(window.GetBackgroundTexture(), &texture);
}

TEST_F(SkinThemeTest, WindowTexturesComeFromTheTextureListWithInactiveFallbacks) {
    CFrameList textures;
    auto* active = new CFrame;
    active->AllocateAndBuildRows(8, 8, 32);
    auto* tile = new CFrame;
    tile->AllocateAndBuildRows(8, 8, 32);
    textures.AddObject(active, CJString("Window Texture"));
    textures.AddObject(tile, CJString("Window Title Tile"));
    // Textures are found by the names "Window Texture" and "Window Title Tile". No inactive
    // variants are listed, so the inactive lookups fall back to the active ones.
    CJWindow::SetImageLists(nullptr, &textures);
    CJWindow window(nullptr);
    EXPECT_EQ(CJWindow::GetWindowTexture(true), active);
    EXPECT_EQ(CJWindow::GetWindowTexture(false), active) << "no inactive texture: the active one";
    EXPECT_EQ(CJWindow::GetWindowTitleTile(false), tile);
    window.SetActive(true);
    EXPECT_EQ(window.GetBackgroundTexture(), active);
    // Clears the lists before the local textures list is destroyed at the end of the test, after
    // which the static lookups give null.
    CJWindow::SetImageLists(nullptr, nullptr);
    CJWindow later(nullptr);
    EXPECT_EQ(CJWindow::GetWindowTexture(true), nullptr) << "without a texture list windows use their colour";
}

} // namespace
