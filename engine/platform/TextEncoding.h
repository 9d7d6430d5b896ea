// Conversions between the engine's 8-bit Windows-1252 text, its 16-bit little-endian text and the UTF-8 that
// the desktop speaks (window titles, the clipboard, typed text).
#pragma once

#include <cstdint>
#include <string>

// Every byte becomes its character; the five unassigned bytes of 0x80 to 0x9F keep their own code points.
std::string Windows1252ToUtf8(const std::string& text);
// Characters without a Windows-1252 byte become '?'; broken UTF-8 sequences become '?' too.
std::string Utf8ToWindows1252(const std::string& text);
// The code point that a Windows-1252 byte stands for, and back (-1 when the character has no byte).
uint32_t Windows1252ToCodePoint(unsigned char byte);
int CodePointToWindows1252(uint32_t codePoint);

// UTF-16 units (surrogate pairs joined; a lone surrogate becomes U+FFFD) to UTF-8 and back.
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

// Decodes the UTF-8 character at position, moving position past it; U+FFFD for a broken sequence.
uint32_t DecodeUtf8(const std::string& text, size_t& position);
void AppendUtf8(std::string& out, uint32_t codePoint);
