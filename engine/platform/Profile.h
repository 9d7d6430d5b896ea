// INI profile files: "[section]" headers and "key=value" lines, read and edited the way the engine's settings
// expect. Sections and keys match without regard to case, the first of duplicate sections or keys wins, lines
// starting with ';' are comments, values are trimmed and lose one pair of surrounding quotes. Writing creates the
// file and the section when missing and edits the file in place, writing its own lines with CRLF endings.
#pragma once

#include <string>

// The value of key in section, or defaultValue when the file, the section or the key is missing. Section and key
// are taken without their surrounding white space.
std::string PlatformReadProfileString(const char *file, const char *section, const char *key, const char *defaultValue);

// The leading decimal integer of the value (0 when it has none); defaultValue when the key is missing or empty.
int PlatformReadProfileInt(const char *file, const char *section, const char *key, int defaultValue);

// Sets key in section to value. False when the file is read-only or cannot be written, and when a name or the
// value would change the file's structure: a line break anywhere, "=" in the key, "]" in the section, a key
// starting with ';' or '[', or an empty section or key.
bool PlatformWriteProfileString(const char *file, const char *section, const char *key, const char *value);
