// The system clipboard as the engine sees it: one block of bytes at a time, stored under a format name. "Text"
// (8-bit Windows-1252 text) and "UnicodeText" (UTF-16 little-endian text) are the formats shared with other
// programs once the game window exists; every other format, the object formats among them, stays in the process.
#pragma once

#include <cstddef>

// Empties the clipboard and stores a copy of the bytes under the format (names match without regard to case).
// False, with the clipboard left as it was, when the copy cannot be allocated.
bool PlatformPutClipboardData(const char* formatName, const void* bytes, size_t byteCount);

// Stores a copy of the bytes under the format beside what the clipboard already holds (replacing only a block of
// the same format): one copy, several formats, as a program that offers its own type and a text for others.
bool PlatformAddClipboardData(const char* formatName, const void* bytes, size_t byteCount);

// A new copy of the block stored under the format (the caller frees it with std::free) and, when byteCount is
// given, its size in bytes; null when the clipboard holds nothing under that format.
void* PlatformGetClipboardData(const char* formatName, size_t* byteCount);

// Empties the clipboard.
void PlatformEmptyClipboard();

#include <string>

// The desktop's text clipboard, installed by the game window: put stores UTF-8 text (false when refused), get
// fetches it (false when the desktop clipboard holds no text). With them, "Text" and "UnicodeText" are shared
// with other programs; without them, they stay in the process like every other format.
struct PlatformDesktopTextClipboard {
    bool (*put)(const std::string& utf8) = nullptr;
    bool (*get)(std::string& utf8) = nullptr;
};
void SetPlatformDesktopTextClipboard(const PlatformDesktopTextClipboard& clipboard);
