// A game window for the display tests: the shell's start-up with the stand-in game, whose input state is
// printed on standard output as it changes ("key 333", "typed 9", "buttons 1", "double 1", "wheel 1",
// "fullscreen 1"), so that a script driving the window with xdotool can check what arrived.
#include "engine/app/CommandLine.h"
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/app/StandInGame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/ModulePath.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include <cstdio>

namespace {

// Key releases, as the window procedure sees them.
void PrintKeyReleases(uint32_t message, uintptr_t wParam, intptr_t, CWindowMessageResult&) {
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        std::printf("%s %u\n", message == WM_SYSKEYUP ? "syskeyup" : "keyup", static_cast<unsigned>(wParam));
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    static const CHostStartupInfo info{"Window Probe", kHostStartupInfoTag, ""};
    SetHostStartupInfo(&info);
    KeepCommandLine("");
    CSdlGameWindow::InstallPlatformHooks();
    CreateMainWindow();
    AddWindowMessageHook(PrintKeyReleases);
    SetCurrentDirectoryToModule();
    CreateGame();
    if (IsScreenReady() && !IsScreenFullScreen())
        SetWindowedMode(false);
    std::printf("ready\n");
    int buttons = 0;
    bool fullScreen = IsScreenFullScreen();
    for (;;) {
        RunMainLoopTurn();
        CKeyboard& keyboard = GetKeyboard();
        while (int key = keyboard.GetNextPressedKey())
            std::printf("key %d\n", key);
        while (int code = keyboard.GetTypedChar())
            std::printf("typed %d\n", code);
        CMouse& mouse = GetMouse();
        if (mouse.GetButtons() != buttons) {
            buttons = mouse.GetButtons();
            std::printf("buttons %d at %d %d\n", buttons, mouse.GetX(), mouse.GetY());
        }
        for (int bit : {CMouse::kLeft, CMouse::kRight, CMouse::kMiddle}) {
            if (mouse.TakeDoubleClick(bit)) {
                buttons = mouse.GetButtons();
                std::printf("double %d\n", bit);
            }
        }
        if (int clicks = mouse.TakeWheelClicks())
            std::printf("wheel %d\n", clicks);
        if (IsScreenFullScreen() != fullScreen) {
            fullScreen = IsScreenFullScreen();
            std::printf("fullscreen %d\n", fullScreen ? 1 : 0);
        }
    }
}
