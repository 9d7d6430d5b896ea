// Message boxes over standard error, or through the hooks of the game window: the text is written as one
// block, in UTF-8, so that lines of concurrent writers do not interleave within it.
#include "engine/platform/MessageBox.h"

#include "engine/platform/TextEncoding.h"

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
    WriteMessageBoxToStandardError(caption, text);
}

void WriteMessageBoxToStandardError(const char* caption, const char* text) {
    std::string block;
    block += caption ? caption : "";
    block += ": ";
    block += text ? text : "";
    block = Windows1252ToUtf8(block);
    block += '\n';
    std::fwrite(block.data(), 1, block.size(), stderr);
    std::fflush(stderr);
}

std::string WrapMessageText(const std::string& text, size_t columns) {
    if (columns == 0)
        return text;
    std::string wrapped;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        // One line of the text, broken into pieces of at most columns characters.
        size_t at = lineStart;
        while (lineEnd - at > columns) {
            size_t cut = text.rfind(' ', at + columns);
            if (cut == std::string::npos || cut <= at) {
                wrapped.append(text, at, columns);
                at += columns;
            } else {
                wrapped.append(text, at, cut - at);
                at = cut + 1;
            }
            wrapped += '\n';
        }
        wrapped.append(text, at, lineEnd - at);
        if (lineEnd == text.size())
            break;
        wrapped += '\n';
        lineStart = lineEnd + 1;
    }
    return wrapped;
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
