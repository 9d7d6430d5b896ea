// Message boxes over standard error: the text is written as one block so that lines of concurrent
// writers do not interleave within it.
#include "engine/platform/MessageBox.h"

#include <cstdio>
#include <string>

void PlatformShowMessageBox(const char *caption, const char *text) {
    std::string block;
    block += caption ? caption : "";
    block += ": ";
    block += text ? text : "";
    block += '\n';
    std::fwrite(block.data(), 1, block.size(), stderr);
    std::fflush(stderr);
}

void PlatformShowArrowCursor() {}

void PlatformHideCursor() {}

void PlatformBringDesktopToForeground() {}
