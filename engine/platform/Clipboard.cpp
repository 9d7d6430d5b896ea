// The in-process clipboard behind the platform's clipboard calls. It holds one block and the name of its
// format, like the system clipboard after a put, which empties it first.
#include "engine/platform/Clipboard.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

struct CClipboardBlock {
    std::string m_Format;
    void* m_Bytes = nullptr;
    size_t m_Size = 0;

    ~CClipboardBlock() { std::free(m_Bytes); }
};

// Lives until exit and touches nothing else when destroyed.
CClipboardBlock& GetClipboardBlock() {
    static CClipboardBlock s_Block;
    return s_Block;
}

} // namespace

bool PlatformPutClipboardData(const char* formatName, const void* bytes, size_t byteCount) {
    if (formatName == nullptr || (bytes == nullptr && byteCount != 0))
        return false;
    // One byte more than asked, so that an empty block is still a block.
    void* copy = std::malloc(byteCount + 1);
    if (copy == nullptr)
        return false;
    if (byteCount != 0)
        std::memcpy(copy, bytes, byteCount);
    CClipboardBlock& block = GetClipboardBlock();
    std::free(block.m_Bytes);
    block.m_Format = formatName;
    block.m_Bytes = copy;
    block.m_Size = byteCount;
    return true;
}

void* PlatformGetClipboardData(const char* formatName, size_t* byteCount) {
    if (byteCount != nullptr)
        *byteCount = 0;
    const CClipboardBlock& block = GetClipboardBlock();
    if (formatName == nullptr || block.m_Bytes == nullptr || strcasecmp(block.m_Format.c_str(), formatName) != 0)
        return nullptr;
    void* copy = std::malloc(block.m_Size + 1);
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, block.m_Bytes, block.m_Size);
    if (byteCount != nullptr)
        *byteCount = block.m_Size;
    return copy;
}

void PlatformEmptyClipboard() {
    CClipboardBlock& block = GetClipboardBlock();
    std::free(block.m_Bytes);
    block.m_Bytes = nullptr;
    block.m_Size = 0;
    block.m_Format.clear();
}
