// Message boxes over standard error, or through the hooks of the game window: the text is written as one
// block so that lines of concurrent writers do not interleave within it.
#include "engine/platform/MessageBox.h"

#include <cstdio>
#include <string>

namespace {

PlatformMessageBoxHooks& GetHooks() {
    static PlatformMessageBoxHooks s_Hooks;
    return s_Hooks;
}

} // namespace

void SetPlatformMessageBoxHooks(const PlatformMessageBoxHooks& hooks) {
    GetHooks() = hooks;
}

void PlatformShowMessageBox(const char* caption, const char* text) {
    if (GetHooks().showMessageBox && GetHooks().showMessageBox(caption ? caption : "", text ? text : ""))
        return;
    std::string block;
    block += caption ? caption : "";
    block += ": ";
    block += text ? text : "";
    block += '\n';
    std::fwrite(block.data(), 1, block.size(), stderr);
    std::fflush(stderr);
}

void PlatformShowArrowCursor() {
    if (GetHooks().showArrowCursor)
        GetHooks().showArrowCursor();
}

void PlatformHideCursor() {
    if (GetHooks().hideCursor)
        GetHooks().hideCursor();
}

void PlatformBringDesktopToForeground() {
    if (GetHooks().bringDesktopToForeground)
        GetHooks().bringDesktopToForeground();
}
