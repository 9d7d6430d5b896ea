// The in-process clipboard behind the platform's clipboard calls. It holds one block and the name of its
// format, like the system clipboard after a put, which empties it first. Once the game window has installed
// the desktop's text clipboard, the two text formats go there instead, converted to and from UTF-8.
#include "engine/platform/Clipboard.h"

#include "engine/platform/TextEncoding.h"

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

PlatformDesktopTextClipboard& GetDesktop() {
    static PlatformDesktopTextClipboard s_Desktop;
    return s_Desktop;
}

bool IsTextFormat(const char* formatName) {
    return strcasecmp(formatName, "Text") == 0;
}

bool IsUnicodeTextFormat(const char* formatName) {
    return strcasecmp(formatName, "UnicodeText") == 0;
}

bool UsesDesktop(const char* formatName) {
    return GetDesktop().put && GetDesktop().get && (IsTextFormat(formatName) || IsUnicodeTextFormat(formatName));
}

// The block's text up to its terminator (or its end), as UTF-8.
std::string BlockToUtf8(const char* formatName, const void* bytes, size_t byteCount) {
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    if (IsTextFormat(formatName)) {
        size_t length = 0;
        while (length < byteCount && data[length] != 0)
            ++length;
        return Windows1252ToUtf8(std::string(reinterpret_cast<const char*>(data), length));
    }
    std::u16string units;
    for (size_t i = 0; i + 1 < byteCount; i += 2) {
        char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        units += unit;
    }
    return Utf16ToUtf8(units);
}

// A malloc'ed block of the format with its terminator, as the engine's text clipboard writes it.
void* Utf8ToBlock(const char* formatName, const std::string& utf8, size_t* byteCount) {
    std::string bytes;
    if (IsTextFormat(formatName)) {
        bytes = Utf8ToWindows1252(utf8);
        bytes += '\0';
    } else {
        for (char16_t unit : Utf8ToUtf16(utf8)) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        bytes.append(2, '\0');
    }
    void* copy = std::malloc(bytes.size());
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    if (byteCount != nullptr)
        *byteCount = bytes.size();
    return copy;
}

void ForgetBlock() {
    CClipboardBlock& block = GetClipboardBlock();
    std::free(block.m_Bytes);
    block.m_Bytes = nullptr;
    block.m_Size = 0;
    block.m_Format.clear();
}

} // namespace

void SetPlatformDesktopTextClipboard(const PlatformDesktopTextClipboard& clipboard) {
    GetDesktop() = clipboard;
}

bool PlatformPutClipboardData(const char* formatName, const void* bytes, size_t byteCount) {
    if (formatName == nullptr || (bytes == nullptr && byteCount != 0))
        return false;
    if (UsesDesktop(formatName)) {
        if (!GetDesktop().put(BlockToUtf8(formatName, bytes, byteCount)))
            return false;
        ForgetBlock();
        return true;
    }
    // One byte more than asked, so that an empty block is still a block.
    void* copy = std::malloc(byteCount + 1);
    if (copy == nullptr)
        return false;
    if (byteCount != 0)
        std::memcpy(copy, bytes, byteCount);
    CClipboardBlock& block = GetClipboardBlock();
    std::free(block.m_Bytes);
    // Putting any other format empties the desktop's clipboard as well, as every put does.
    if (GetDesktop().put)
        GetDesktop().put(std::string());
    block.m_Format = formatName;
    block.m_Bytes = copy;
    block.m_Size = byteCount;
    return true;
}

void* PlatformGetClipboardData(const char* formatName, size_t* byteCount) {
    if (byteCount != nullptr)
        *byteCount = 0;
    if (formatName != nullptr && UsesDesktop(formatName)) {
        std::string utf8;
        if (!GetDesktop().get(utf8) || utf8.empty())
            return nullptr;
        return Utf8ToBlock(formatName, utf8, byteCount);
    }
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
    ForgetBlock();
    if (GetDesktop().put)
        GetDesktop().put(std::string());
}
