// The screen frame over a display in memory: mode choice with its fallback depths and the desktop's depth in a
// window, drawing through the lock, brightness on plain copies, brightness fades, the palette of 8-bit modes and
// palette fades, 5-5-5 screens, and the dirty-rectangle frame's full copy after a brightness change.
#include "engine/frames/ScreenFrame.h"

#include "engine/blit/BlitGammaCorrection.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/Settings.h"
#include "engine/files/WritePaths.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/platform/Display.h"
#include "engine/platform/Process.h"

#include "tests/TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class CMemoryDisplay : public CPlatformDisplay {
public:
    int GetDesktopBitsPerPixel() override { return m_DesktopDepth; }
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
    void Set16BitLayout(bool is565) override { m_Layout565 = is565; }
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
    void SetPalette(const uint8_t* bgr) override {
        m_Palette.assign(bgr, bgr + 768);
        ++m_PaletteChanges;
    }

    int m_DesktopDepth = 32;
    bool m_Layout565 = true;
    std::vector<uint8_t> m_Palette;
    int m_PaletteChanges = 0;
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
        SetGameBitDepth(32);
        SetPlatformDisplay(nullptr);
        GetSettingsLocation().SetFileName(m_PreviousSettings.c_str());
    }
    CMemoryDisplay m_Display;
    CTestFolder m_Folder;
    std::string m_PreviousSettings;
};

TEST_F(ScreenFrameTest, FullScreenFallsBackFrom32To24To16Bits) {
    m_Display.m_RefusedDepths = {32, 24};
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    EXPECT_EQ(GetScreenFrame().GetBitDepth(), 16);
    EXPECT_EQ(GetScreenFrame().GetWidth(), 800);
    EXPECT_TRUE(IsScreenFullScreen());
    EXPECT_TRUE(IsScreenReady());
    EXPECT_NE(m_Folder.ReadFile("Settings.INI").find("Full Screen=1"), std::string::npos);
    // The display was cleared to black when the mode was set.
    EXPECT_EQ(m_Display.m_Pixels[0], 0);
    m_Display.m_RefusedDepths = {32, 24, 16};
    EXPECT_FALSE(GetScreenFrame().ChooseScreenMode(true));
}

struct WindowDepthCase {
    int desktop;
    int gameDepth;
    int screenDepth; // 0: no mode
};

TEST_F(ScreenFrameTest, AWindowShowsTheDesktopsDepth) {
    const WindowDepthCase cases[] = {
        {32, 16, 32}, {24, 32, 24}, {16, 32, 16}, {8, 8, 8}, {16, 8, 16}, {8, 16, 0},
    };
    for (const WindowDepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktop << " bit desktop, game " << c.gameDepth);
        m_Display.m_DesktopDepth = c.desktop;
        SetGameBitDepth(c.gameDepth);
        EXPECT_EQ(GetScreenFrame().ChooseScreenMode(false), c.screenDepth != 0);
        if (c.screenDepth) {
            EXPECT_EQ(GetScreenFrame().GetBitDepth(), c.screenDepth);
        }
        EXPECT_EQ(GetScreenFrame().GetWidth(), c.screenDepth ? 800 : 0);
        EXPECT_FALSE(IsScreenFullScreen());
    }
}

// No menu chooses the colours and the box ends the game: it names the settings that show the game.
TEST_F(ScreenFrameTest, An8BitWindowOnATrueColourDesktopEndsTheProgramNamingWhatWorks) {
    SetGameBitDepth(8);
    EXPECT_EXIT(GetScreenFrame().ChooseScreenMode(false), testing::ExitedWithCode(255),
                "BAD SCREEN MODE: 256 colours .8-bit. can only be shown full screen.  Set \"Full Screen=1\"");
}

// The box names the settings file the game reads, as the start-up names it: beside the executable (the current
// folder) while the game's folder can be written, else in the user's data folder.
TEST_F(ScreenFrameTest, The8BitWindowBoxNamesTheSettingsFileInUse) {
    // The box's child process runs on from this one's state: the folders and names made here are its own too.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string folder = PlatformGetCurrentDirectory();
    const struct {
        const char* m_Where;
        bool m_Redirected;
        const char* m_OnDisk; // the file as it is on disk, when it is there
        std::string m_Named;
    } cases[] = {
        {"beside the executable", false, nullptr, m_Folder.Path("game/Caromble.CFG")},
        {"beside the executable, in the disk's letter case", false, "game/caromble.cfg",
         m_Folder.Path("game/caromble.cfg")},
        {"in the user's folder", true, nullptr, m_Folder.Path("user/Caromble.CFG")},
    };
    std::filesystem::create_directories(m_Folder.Path("game"));
    ASSERT_TRUE(PlatformSetCurrentDirectory(m_Folder.Path("game").c_str()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Where);
        if (c.m_OnDisk)
            m_Folder.WriteFile(c.m_OnDisk, "[Options]\r\nFull Screen=0\r\n");
        if (c.m_Redirected)
            RedirectWrites(m_Folder.Path("user").c_str(), m_Folder.Path("cache").c_str());
        GetSettingsLocation().SetFileName(GetWritePath(MakeSettingsFileName("Caromble", true).GetText()).c_str());
        SetGameBitDepth(8);
        EXPECT_EXIT(GetScreenFrame().ChooseScreenMode(false), testing::ExitedWithCode(255),
                    testing::HasSubstr("under [Options] in \"" + c.m_Named + "\", or leave out"));
        RedirectWrites(nullptr, nullptr);
    }
    PlatformSetCurrentDirectory(folder.c_str());
    GTEST_FLAG_SET(death_test_style, style);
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

TEST_F(ScreenFrameTest, An8BitModeShowsItsPaletteWithEntries0And255FixedAndBrightnessAdded) {
    SetGameBitDepth(8);
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    CScreenFrame& screen = GetScreenFrame();
    ASSERT_EQ(screen.GetBitDepth(), 8);
    ASSERT_EQ(m_Display.m_Palette.size(), 768u);
    CPalette palette;
    palette.SetKind(CPalette::kColors256);
    std::memset(palette.GetData(), 100, 768);
    screen.SetScreenPalette(palette);
    EXPECT_EQ(m_Display.m_Palette[0], 0);
    EXPECT_EQ(m_Display.m_Palette[3], 100);
    EXPECT_EQ(m_Display.m_Palette[765], 255);
    // 1.005 is too close to 1 to change anything; 1.02 adds trunc(0.02 x 128) = 2; 3.0 clamps at 255.
    const struct {
        float brightness;
        int entry1;
        int entry0;
    } cases[] = {{1.005f, 100, 0}, {1.02f, 102, 2}, {0.5f, 100, 0}, {3.0f, 255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brightness);
        screen.SetScreenBrightness(c.brightness);
        EXPECT_EQ(m_Display.m_Palette[3], c.entry1);
        EXPECT_EQ(m_Display.m_Palette[0], c.entry0);
        EXPECT_EQ(screen.GetPalette()->GetData()[3], 100); // the screen keeps the palette as given
    }
    // Copies keep their blit type: brightness on an 8-bit screen is the palette's.
    EXPECT_EQ(screen.GetScreenBlitType(GetBlitNormal()), GetBlitNormal());
    // A palette of another kind is no palette.
    CPalette remap;
    remap.SetKind(CPalette::kRemapTable);
    int changes = m_Display.m_PaletteChanges;
    screen.SetScreenPalette(remap);
    EXPECT_EQ(m_Display.m_PaletteChanges, changes);
}

// An 8-bit mode sets the game palette up and the blitters' palette tables with it, packed with the colour tables
// even when the palette came before them.
TEST_F(ScreenFrameTest, An8BitModeBuildsThePaletteTablesFromTheGamePalette) {
    GetGamePalette().SetKind(CPalette::kEmpty);
    GetScreenPalette().SetKind(CPalette::kEmpty);
    Build16BitPaletteTables(nullptr);
    SetGameBitDepth(8);
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    const uint8_t* tables = GetBlitGamePalette();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(std::memcmp(tables, GetGamePalette().GetData(), 768), 0);
    uint8_t red, green, blue;
    GetGamePalette().GetEntry(200, red, green, blue);
    EXPECT_EQ(g_PaletteTo565[200], PackRGB565(red, green, blue));
    EXPECT_EQ(g_PaletteTo565[0], 0);
    EXPECT_EQ(Get565ToIndexTable().size(), 65536u);
    // A later palette is taken over the next time the palettes are made sure of.
    GetGamePalette().SetEntry(200, 1, 2, 3);
    EnsureDefaultPalettes();
    EXPECT_EQ(g_PaletteTo565[200], PackRGB565(1, 2, 3));
    InitColorTables();
    EXPECT_EQ(g_PaletteTo565[200], PackRGB565(1, 2, 3));
    GetGamePalette().SetKind(CPalette::kEmpty);
    GetScreenPalette().SetKind(CPalette::kEmpty);
    Build16BitPaletteTables(nullptr);
}

TEST_F(ScreenFrameTest, PaletteFadesEndOnTheTargetAndDrawTheFrameOnlyAboveEightBits) {
    CPalette target;
    target.SetKind(CPalette::kColors256);
    std::memset(target.GetData(), 200, 768);
    CFrame picture;
    picture.AllocateAndBuildRows(8, 8, 32);
    picture.Fill(CColor(10, 20, 30, 255));
    for (bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen);
        ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(fullScreen));
        CScreenFrame& screen = GetScreenFrame();
        int presents = m_Display.m_Presents;
        screen.FadePalette(&picture, nullptr, nullptr, nullptr, target, 20);
        EXPECT_EQ(m_Display.m_Palette[3], 200);
        // In a window the target is taken at once; either way the last step is presented four times.
        if (fullScreen) {
            EXPECT_GE(m_Display.m_Presents - presents, 5);
        } else {
            EXPECT_EQ(m_Display.m_Presents - presents, 4);
        }
        CColor colour;
        ASSERT_TRUE(screen.GetPixelColor(1, 1, colour));
        EXPECT_EQ(colour.m_Red, 10);
        screen.FadePaletteToBlack(nullptr, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(m_Display.m_Palette[3], 0);
        EXPECT_EQ(m_Display.m_Palette[765], 255);
        screen.ReleaseSurfaces();
    }
    SetGameBitDepth(8);
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    int presents = m_Display.m_Presents;
    GetScreenFrame().FadePalette(&picture, nullptr, nullptr, nullptr, target, 0);
    EXPECT_EQ(m_Display.m_Presents, presents);
    EXPECT_EQ(m_Display.m_Palette[3], 200);
}

// On the autopilot's clock nothing waits in real time: a blocking fade of a minute ends at once at its end state
// without presenting a step, and a palette fade of a minute takes its target in one step (its last presented four
// times, as always). With real-time waits the same blocking fade presents its steps.
TEST_F(ScreenFrameTest, WithoutRealTimeWaitsFadesEndAtOnce) {
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    CScreenFrame& screen = GetScreenFrame();
    SetScreenWaitsInRealTime(false);
    int presents = m_Display.m_Presents;
    screen.StartFadeOut(60.0f, 5.0f, true);
    EXPECT_EQ(screen.GetFadeState(), CScreenFrame::kSteady);
    EXPECT_EQ(screen.GetFadeFactor(), 0.0f);
    EXPECT_EQ(m_Display.m_Presents, presents);
    screen.StartFadeIn(60.0f, true);
    EXPECT_EQ(screen.GetFadeFactor(), 1.0f);
    EXPECT_EQ(screen.GetFadeState(), CScreenFrame::kSteady);

    CPalette target;
    target.SetKind(CPalette::kColors256);
    std::memset(target.GetData(), 200, 768);
    CFrame picture;
    picture.AllocateAndBuildRows(8, 8, 32);
    presents = m_Display.m_Presents;
    screen.FadePalette(&picture, nullptr, nullptr, nullptr, target, 60000);
    EXPECT_EQ(m_Display.m_Palette[3], 200);
    EXPECT_EQ(m_Display.m_Presents - presents, 5);
    SetScreenWaitsInRealTime(true);

    presents = m_Display.m_Presents;
    screen.StartFadeOut(0.05f, 5.0f, true);
    EXPECT_EQ(screen.GetFadeFactor(), 0.0f);
    EXPECT_GT(m_Display.m_Presents, presents);
    // The screen at full brightness again for what follows.
    screen.StartFadeIn(0.01f, false);
    screen.UpdateBrightnessFade(1.0f);
    EXPECT_EQ(screen.GetFadeFactor(), 1.0f);
    screen.ReleaseSurfaces();
}

TEST_F(ScreenFrameTest, TheLegacyColourSettingMakesA555ScreenThatFillsAndCopiesIn555) {
    WriteIniBool(GetSettingsLocation().GetFileName(), GetSettingsLocation().GetSection(), "Use Legacy Color Mode",
                 true);
    m_Display.m_RefusedDepths = {32, 24};
    ASSERT_TRUE(GetScreenFrame().ChooseScreenMode(true));
    CScreenFrame& screen = GetScreenFrame();
    EXPECT_FALSE(screen.Is565());
    EXPECT_FALSE(m_Display.m_Layout565);
    screen.FillRect(CIntRect{0, 0, 1, 1}, CColor(255, 0, 0, 255));
    EXPECT_EQ(m_Display.m_Pixels[0] | (m_Display.m_Pixels[1] << 8), 0x7C00);
    EXPECT_EQ(screen.GetScreenBlitType(GetBlitNormal()), GetBlitNormalTo555());
    CFrame green;
    green.AllocateAndBuildRows(2, 2, 32);
    green.Fill(CColor(0, 255, 0, 255));
    screen.BlitAt(&green, 0, 0, GetBlitNormal());
    EXPECT_EQ(m_Display.m_Pixels[0] | (m_Display.m_Pixels[1] << 8), 0x03E0);
}

} // namespace
