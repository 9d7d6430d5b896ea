// Settings are read from the program's settings location, section "Options".
#include "engine/app/VideoSettings.h"

#include "engine/app/CommandLine.h"
#include "engine/app/GameWindow.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ScreenFrame.h"

namespace {

// Each string pairs the word to be localised with a note for translators that shows its place in a
// sample version line.
CLocalizedString s_Demo("Demo", "As in \"Qim DEMO Version 1.0 Build 345\"");
CLocalizedString s_Version("Version", "As in \"Qim Demo VERSION 1.0 Build 345\"");
CLocalizedString s_Build("Build", "As in \"Qim Demo Version 1.0 BUILD 345\"");

} // namespace

void ApplyVideoSettings(bool keep32Bit) {
    const char* file = GetSettingsLocation().GetFileName();
    const char* section = GetSettingsLocation().GetSection();
    int width = ReadIniInt(file, section, "Screen Width", 800);
    int height = ReadIniInt(file, section, "Screen Height", 600);
    // Writing the values back puts the defaults, 800 by 600, into the settings file when it lacked
    // them.
    WriteIniInt(file, section, "Screen Width", width);
    WriteIniInt(file, section, "Screen Height", height);
    int depth = ReadIniInt(file, section, "Screen Bit Depth", 32);
    // The switch wins over the setting; with neither, the depth stays 32.
    depth = GetCommandLineInt("/ScreenBitDepth", depth);
    SetScreenReady();
    // The full-screen or windowed mode below is set while the game depth is 32.
    SetGameBitDepth(32);
    if (ReadIniInt(file, section, "Full Screen", 1) != 0)
        SetFullScreenMode();
    else
        SetWindowedMode(false);
    if (!keep32Bit) {
        // A depth that frames cannot have (a mistyped setting or switch) leaves them at 32 bits.
        if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
            depth = 32;
        SetGameBitDepth(depth);
        // 8-bit frames are converted to the palettes' colours as they load.
        if (depth == 8)
            EnsureDefaultPalettes();
    }
    // Brightness is applied last, after the display mode; a missing setting gives 1.0.
    GetScreenFrame().SetScreenBrightness(ReadIniFloat(file, section, "Screen Brightness", 1.0f));
}

int GetBuildNumber() {
    return 62;
}

CJString GetVersionString() {
    CJString text("3 ");
    text += s_Build;
    text += " 62";
    // With "Build" untranslated the result is "3 Build 62"; the 62 agrees with GetBuildNumber.
    return text;
}

CJString GetTitleAndVersionString() {
    CJString text(GetApplicationTitle());
    text += " ";
    text += s_Version;
    text += " ";
    // For example, the title followed by " Version 3 Build 62".
    text += GetVersionString();
    return text;
}
