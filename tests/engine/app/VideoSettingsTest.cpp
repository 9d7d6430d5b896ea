// The video settings at start-up over a display in memory: the mode is set at 32 bits, then frames take the
// depth of the setting or the switch, and a depth that frames cannot have leaves them at 32 bits.
#include "engine/app/VideoSettings.h"

#include "engine/app/CommandLine.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/platform/Display.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CMemoryDisplay : public CPlatformDisplay {
public:
    int GetDesktopBitsPerPixel() override { return 32; }
    bool SetMode(bool, int width, int height, int bitDepth) override {
        m_Depth = bitDepth;
        m_Pixels.assign(static_cast<size_t>(width * height * bitDepth / 8), 0);
        return true;
    }
    void ReleaseMode() override { m_Pixels.clear(); }
    bool Is565() override { return true; }
    bool Lock(PlatformDisplaySurface& surface) override {
        surface = PlatformDisplaySurface{m_Pixels.data(), 800 * m_Depth / 8, 800, 600, m_Depth};
        return !m_Pixels.empty();
    }
    void Unlock() override {}
    bool Present() override { return true; }
    bool PresentRect(int, int, int, int) override { return true; }
    void SetPalette(const uint8_t*) override {}

    std::vector<uint8_t> m_Pixels;
    int m_Depth = 0;
};

struct DepthCase {
    const char* setting;     // "Screen Bit Depth", or null for none (the first case only: the file is new)
    const char* commandLine; // what follows the program name
    int frameDepth;
};

TEST(VideoSettingsTest, FramesTakeTheSettingsDepthUnlessFramesCannotHaveIt) {
    const DepthCase cases[] = {
        {nullptr, "", 32},
        {"16", "", 16},
        {"24", "", 24},
        {"16", "/ScreenBitDepth 8", 8},
        {"12", "", 32},
        {"0", "", 32},
        {"16", "/ScreenBitDepth deep", 32},
        {"-16", "", 32},
    };
    CMemoryDisplay display;
    SetPlatformDisplay(&display);
    CTestFolder folder;
    const std::string previous = GetSettingsLocation().GetFileName();
    GetSettingsLocation().SetFileName(folder.Path("Settings.INI").c_str());
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "no setting") << " '" << c.commandLine << "'");
        if (c.setting)
            WriteIniString(GetSettingsLocation().GetFileName(), "Options", "Screen Bit Depth", c.setting);
        WriteIniInt(GetSettingsLocation().GetFileName(), "Options", "Full Screen", 1);
        KeepCommandLine(c.commandLine);
        ApplyVideoSettings(false);
        // The display mode itself is chosen at 32 bits.
        EXPECT_EQ(GetScreenFrame().GetBitDepth(), 32);
        EXPECT_EQ(GetGameBitDepth(), c.frameDepth);
        if (c.frameDepth == 8) {
            // 8-bit frames find their colours in the palettes.
            EXPECT_TRUE(GetScreenPalette().HasData());
            EXPECT_TRUE(GetGamePalette().HasData());
        }
        GetScreenFrame().ReleaseSurfaces();
    }
    KeepCommandLine("");
    SetGameBitDepth(32);
    SetPlatformDisplay(nullptr);
    GetSettingsLocation().SetFileName(previous.c_str());
}

} // namespace
