// The screen frame over a display in memory: mode choice with its fallback depths, drawing through the lock,
// brightness on plain copies, brightness fades, and the dirty-rectangle frame's full copy after a brightness
// change.
#include "engine/frames/ScreenFrame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/files/Settings.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/platform/Display.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CMemoryDisplay : public CPlatformDisplay {
public:
    int GetDesktopBitsPerPixel() override { return 32; }
    bool SetMode(bool fullScreen, int width, int height, int bitDepth) override {
        for (int refused : m_RefusedDepths)
            if (refused == bitDepth)
                return false;
        m_FullScreen = fullScreen;
        m_Width = width, m_Height = height, m_Depth = bitDepth;
        m_Pixels.assign(static_cast<size_t>(width * height * bitDepth / 8), 0xAB);
        return true;
    }
    void ReleaseMode() override { m_Pixels.clear(); }
    bool Is565() override { return true; }
    bool Lock(PlatformDisplaySurface& surface) override {
        if (m_Pixels.empty())
            return false;
        surface = PlatformDisplaySurface{m_Pixels.data(), m_Width * m_Depth / 8, m_Width, m_Height, m_Depth};
        ++m_Locks;
        return true;
    }
    void Unlock() override {}
    bool Present() override {
        ++m_Presents;
        return true;
    }
    bool PresentRect(int, int, int, int) override { return Present(); }
    void SetPalette(const uint8_t*) override {}

    std::vector<int> m_RefusedDepths;
    std::vector<uint8_t> m_Pixels;
    bool m_FullScreen = false;
    int m_Width = 0, m_Height = 0, m_Depth = 0;
    int m_Locks = 0, m_Presents = 0;
};

class ScreenFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlatformDisplay(&m_Display);
        SetGameBitDepth(32);
        // The screen writes the mode it set to the settings file: a file of the test's own.
        m_PreviousSettings = GetSettingsLocation().GetFileName();
        GetSettingsLocation().SetFileName(m_Folder.Path("Settings.INI").c_str());
    }
    void TearDown() override {
        GetScreenFrame().ReleaseSurfaces();
        GetScreenFrame().SetScreenBrightness(1.0f);
        SetPlatformDisplay(nullptr);
        GetSettingsLocation().SetFileName(m_PreviousSettings.c_str());
    }
    CMemoryDisplay m_Display;
    CTestFolder m_Folder;
    std::string m_PreviousSettings;
};

TEST_F(ScreenFrameTest, ModeFallsBackFrom32To24To16Bits) {
    m_Display.m_RefusedDepths = {32, 24};
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(false));
    EXPECT_EQ(GetScreenFrame().GetBitDepth(), 16);
    EXPECT_EQ(GetScreenFrame().GetWidth(), 800);
    EXPECT_FALSE(IsScreenFullScreen());
    EXPECT_TRUE(IsScreenReady());
    EXPECT_NE(m_Folder.ReadFile("Settings.INI").find("Full Screen=0"), std::string::npos);
    // The display was cleared to black when the mode was set.
    EXPECT_EQ(m_Display.m_Pixels[0], 0);
    m_Display.m_RefusedDepths = {32, 24, 16};
    EXPECT_FALSE(GetScreenFrame().ChooseScreenMode(true));
}

TEST_F(ScreenFrameTest, DrawingLocksForItselfAndPresentingWhileLockedInFullScreenFails) {
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    CScreenFrame& screen = GetScreenFrame();
    EXPECT_EQ(screen.GetPixels(), nullptr);
    screen.FillRect(CIntRect{0, 0, 2, 1}, CColor(10, 20, 30, 255));
    EXPECT_EQ(screen.GetPixels(), nullptr);
    EXPECT_EQ(m_Display.m_Pixels[0], 30); // blue, green, red, alpha
    EXPECT_EQ(m_Display.m_Pixels[2], 10);
    screen.Lock();
    EXPECT_FALSE(screen.Present());
    screen.Unlock();
    EXPECT_TRUE(screen.Present());
}

TEST(ScreenFrameBrightnessTest, AmountFollowsTheEffectiveBrightness) {
    EXPECT_EQ(CScreenFrame::GetBrightnessAmount(1.0f), 0);
    EXPECT_EQ(CScreenFrame::GetBrightnessAmount(1.5f), 64);
    EXPECT_EQ(CScreenFrame::GetBrightnessAmount(1.02f), 2);
    EXPECT_EQ(CScreenFrame::GetBrightnessAmount(0.5f), -127);
    EXPECT_EQ(CScreenFrame::GetBrightnessAmount(0.0f), -255);
}

TEST_F(ScreenFrameTest, PlainCopiesCarryTheBrightness) {
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(false));
    CFrame grey;
    grey.AllocateAndBuildRows(4, 4, 32);
    grey.Fill(CColor(100, 100, 100, 255));
    CScreenFrame& screen = GetScreenFrame();
    screen.BlitAt(&grey, 0, 0, GetBlitNormal());
    CColor colour;
    ASSERT_TRUE(screen.GetPixelColor(1, 1, colour));
    EXPECT_EQ(colour.m_Red, 100);
    screen.SetScreenBrightness(1.5f);
    screen.BlitAt(&grey, 0, 0, GetBlitNormal());
    ASSERT_TRUE(screen.GetPixelColor(1, 1, colour));
    EXPECT_EQ(colour.m_Red, 164);
    screen.SetScreenBrightness(-3.0f);
    EXPECT_EQ(screen.GetScreenBrightness(), 0.0f);
}

TEST_F(ScreenFrameTest, FadesAndTheBlackHoldTime) {
    CScreenFrame& screen = GetScreenFrame();
    screen.StartFadeOut(0.25f, 5.0f, false);
    screen.UpdateBrightnessFade(0.125f);
    EXPECT_FLOAT_EQ(screen.GetFadeFactor(), 0.5f);
    screen.UpdateBrightnessFade(1.0f);
    EXPECT_EQ(screen.GetFadeState(), CScreenFrame::kSteady);
    EXPECT_EQ(screen.GetFadeFactor(), 0.0f);
    for (int i = 0; i < 5; ++i)
        screen.UpdateBrightnessFade(1.0f);
    EXPECT_EQ(screen.GetFadeState(), CScreenFrame::kSteady);
    screen.UpdateBrightnessFade(0.1f); // the screen was black for more than 5 s: it comes back by itself
    EXPECT_EQ(screen.GetFadeState(), CScreenFrame::kFadingIn);
    screen.UpdateBrightnessFade(1.0f);
    EXPECT_EQ(screen.GetFadeFactor(), 1.0f);
    EXPECT_EQ(screen.GetFadeState(), CScreenFrame::kSteady);
}

TEST_F(ScreenFrameTest, BrightnessChangeMakesTheNextPresentationCopyEverything) {
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(false));
    CDirtyRectFrame frame;
    frame.Resize(800, 600, 32);
    frame.SetBufferCount(1);
    frame.PresentTo(&GetScreenFrame(), GetBlitNormal()); // first presentation: everything
    frame.FillRect(CIntRect{0, 0, 10, 10}, CColor(1, 2, 3, 255));
    EXPECT_FALSE(frame.GetBufferList(0).IsCellDirty(5, 5));
    GetScreenFrame().SetScreenBrightness(1.25f);
    frame.PresentTo(&GetScreenFrame(), GetBlitNormal());
    CColor colour;
    ASSERT_TRUE(GetScreenFrame().GetPixelColor(400, 300, colour));
    EXPECT_EQ(colour.m_Red, 32); // black brightened by (1.25 - 1) x 128
}

} // namespace
