// The toolkit's low-level clipboard transfers: a block of bytes under a format name ("Text" is the standard text
// format, compared without regard to case; any other name is a format registered under it).
#pragma once

#include <cstddef>
#include <cstdint>

// Empties the clipboard and stores a copy of the bytes; false, with the clipboard unchanged, when the copy cannot
// be made.
bool CopyToClipboard(const char* formatName, const void* bytes, size_t count);
// A new copy of the block stored under the format (the caller frees it with delete[]) and its size; null when
// the clipboard holds nothing under that format.
uint8_t* PasteFromClipboard(const char* formatName, size_t* count);
