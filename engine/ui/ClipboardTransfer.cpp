// The clipboard transfers over the platform clipboard, which matches format names without regard to case and
// treats "Text" as the text shared with other programs.
#include "engine/ui/ClipboardTransfer.h"

#include "engine/platform/Clipboard.h"

#include <cstdlib>
#include <cstring>
#include <new>

bool CopyToClipboard(const char* formatName, const void* bytes, size_t count) {
    if (!formatName || (!bytes && count))
        return false;
    return PlatformPutClipboardData(formatName, bytes, count);
}

uint8_t* PasteFromClipboard(const char* formatName, size_t* count) {
    if (count)
        *count = 0;
    if (!formatName)
        return nullptr;
    size_t size = 0;
    void* block = PlatformGetClipboardData(formatName, &size);
    if (!block)
        return nullptr;
    uint8_t* copy = new (std::nothrow) uint8_t[size ? size : 1];
    if (copy && size)
        std::memcpy(copy, block, size);
    std::free(block);
    if (copy && count)
        *count = size;
    return copy;
}
