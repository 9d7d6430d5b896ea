// The splash over a display in memory: an overlay page drawn over an opaque copy of the image, centred on the screen,
// and an image with a palette that fades in and out through the screen's palette.
#include "engine/app/LogoSplash.h"

#include "engine/blit/BlitTrans.h"
#include "engine/files/Settings.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/platform/Display.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A display backed by a byte vector. SetMode allocates width × height × depth/8 zeroed bytes, and
// Lock hands that buffer out with a row pitch of width × depth/8. SetPalette keeps the 768 BGR
// bytes last sent, so the tests can read back exactly what was drawn.
class CMemoryDisplay : public CPlatformDisplay {
public:
    int GetDesktopBitsPerPixel() override { return 32; }
    bool SetMode(bool, int width, int height, int bitDepth) override {
        m_Width = width, m_Depth = bitDepth;
        m_Pixels.assign(static_cast<size_t>(width * height * bitDepth / 8), 0);
        return true;
    }
    void ReleaseMode() override { m_Pixels.clear(); }
    bool Is565() override { return true; }
    bool Lock(PlatformDisplaySurface& surface) override {
        if (m_Pixels.empty())
            return false;
        surface = PlatformDisplaySurface{m_Pixels.data(), m_Width * m_Depth / 8, m_Width, 600, m_Depth};
        return true;
    }
    void Unlock() override {}
    bool Present() override { return true; }
    bool PresentRect(int, int, int, int) override { return true; }
    void SetPalette(const uint8_t* bgr) override { m_Palette.assign(bgr, bgr + 768); }

    // Reads four bytes at (y × width + x) × 4, so it fits only the 32-bit mode.
    uint32_t Pixel32(int x, int y) const {
        uint32_t value;
        std::memcpy(&value, &m_Pixels[static_cast<size_t>((y * m_Width + x) * 4)], 4);
        return value;
    }

    std::vector<uint8_t> m_Pixels;
    std::vector<uint8_t> m_Palette;
    int m_Width = 0, m_Depth = 0;
};

// Marks the page's top-left pixel of whatever it is drawn on, the way pages draw their letters.
class CCornerOverlay : public CFrameOverlay {
public:
    // A 1×1 opaque red frame, drawn at the page's origin, marks where the page's top left lands.
    CCornerOverlay() {
        m_Mark.AllocateAndBuildRows(1, 1, 32);
        m_Mark.Fill(CColor(255, 0, 0, 255));
    }
    void Draw(CFrameOverlayDrawParams& params) override { params.target->BlitAt(&m_Mark, 0, 0, GetBlitTrans()); }
    void Move(int, int) override {}
    CJString GetDescription() const override { return CJString(); }

private:
    CFrame m_Mark;
};

class LogoSplashTest : public ::testing::Test {
protected:
    // The settings file is redirected into the test folder, and the previous name is kept for
    // TearDown.
    void SetUp() override {
        SetPlatformDisplay(&m_Display);
        m_PreviousSettings = GetSettingsLocation().GetFileName();
        GetSettingsLocation().SetFileName(m_Folder.Path("Settings.INI").c_str());
    }
    void TearDown() override {
        // Surfaces are released while the memory display is still installed, before the game depth
        // is set back to 32.
        GetScreenFrame().ReleaseSurfaces();
        SetPlatformDisplay(nullptr);
        SetGameBitDepth(32);
        GetSettingsLocation().SetFileName(m_PreviousSettings.c_str());
    }
    CMemoryDisplay m_Display;
    CTestFolder m_Folder;
    std::string m_PreviousSettings;
};

TEST_F(LogoSplashTest, TheOverlayPageIsDrawnOverACopyOfTheImageCentredOnTheScreen) {
    SetGameBitDepth(32);
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(false));
    CFrame image;
    image.AllocateAndBuildRows(4, 2, 32);
    image.Fill(CColor(255, 255, 255, 0)); // pictures without an alpha channel load with alpha 0
    CFrameOverlayOptions page;
    page.AddOverlay(new CCornerOverlay);
    CLogoSplash splash;
    splash.SetMinimumDisplayTime(0.0f);
    splash.SetImage(&image, &page, nullptr);
    // The 4×2 image is centred on 800×600 at ((800−4)/2, (600−2)/2) = (398, 299), and its top left
    // carries the overlay's red mark.
    EXPECT_EQ(m_Display.Pixel32(398, 299) & 0xFFFFFF, 0xFF0000u);
    // The next pixel is white although the image's alpha is 0, so the copy under the page is drawn
    // opaque.
    EXPECT_EQ(m_Display.Pixel32(399, 299) & 0xFFFFFF, 0xFFFFFFu);
    // Left of the image, the screen keeps its zeroed bytes.
    EXPECT_EQ(m_Display.Pixel32(397, 299) & 0xFFFFFF, 0u);
    CColor original;
    ASSERT_TRUE(image.GetPixelColor(0, 0, original));
    EXPECT_EQ(original.m_Green, 255); // the image itself is not drawn on
    splash.Finish();
    EXPECT_FALSE(splash.HasImage());
}

TEST_F(LogoSplashTest, AnImageWithAPaletteFadesInAndOutThroughTheScreensPalette) {
    SetGameBitDepth(8);
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    ASSERT_EQ(GetScreenFrame().GetBitDepth(), 8);
    CFrame image;
    image.AllocateAndBuildRows(2, 2, 8);
    std::memset(image.GetPixels(), 7, 4);
    CPalette palette;
    palette.SetKind(CPalette::kColors256);
    // Every entry is zeroed first, so only entry 7 has colour.
    std::memset(palette.GetData(), 0, 768);
    palette.SetEntry(7, 10, 20, 30);
    image.SetPalette(palette);
    CLogoSplash splash;
    splash.SetMinimumDisplayTime(0.0f);
    splash.SetImage(&image);
    // The display palette keeps each entry as blue, green, red, so entry 7, given as 10, 20, 30,
    // reads 30 first and 10 last.
    ASSERT_EQ(m_Display.m_Palette.size(), 768u);
    EXPECT_EQ(m_Display.m_Palette[7 * 3 + 0], 30); // blue, green, red
    EXPECT_EQ(m_Display.m_Palette[7 * 3 + 2], 10);
    // At one byte per pixel, the 2×2 image starts at ((800−2)/2, (600−2)/2) = (399, 299), which is
    // offset 299 × 800 + 399.
    EXPECT_EQ(m_Display.m_Pixels[299 * 800 + 399], 7);
    EXPECT_EQ(m_Display.m_Pixels[299 * 800 + 398], 0);
    splash.Finish();
    // Once the fade-out is done, entry 7 no longer carries the image's red.
    EXPECT_EQ(m_Display.m_Palette[7 * 3 + 2], 0);
    EXPECT_EQ(m_Display.m_Palette[255 * 3], 255);
}

} // namespace
