// The in-process clipboard behind the platform's clipboard calls. It holds blocks under format names, like the
// system clipboard: a put empties it first, an add puts one more format beside the others. Once the game window
// has installed the desktop's text clipboard, the two text formats go there instead, converted to and from UTF-8;
// the in-process blocks that came with a desktop text are dropped once another program replaced that text.
#include "engine/platform/Clipboard.h"

#include "engine/platform/TextEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

struct CClipboardEntry {
    std::string m_Format;
    void* m_Bytes = nullptr;
    size_t m_Size = 0;
};

struct CClipboardBlock {
    std::vector<CClipboardEntry> m_Entries;
    // The desktop text put together with the in-process blocks; set only when one was.
    bool m_HasDesktopCompanion = false;
    std::string m_DesktopCompanion;

    ~CClipboardBlock() { Clear(); }
    void Clear() {
        for (CClipboardEntry& entry : m_Entries)
            std::free(entry.m_Bytes);
        m_Entries.clear();
        m_HasDesktopCompanion = false;
        m_DesktopCompanion.clear();
    }
    CClipboardEntry* Find(const char* formatName) {
        for (CClipboardEntry& entry : m_Entries)
            if (strcasecmp(entry.m_Format.c_str(), formatName) == 0)
                return &entry;
        return nullptr;
    }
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
    GetClipboardBlock().Clear();
}

// Another program that copied something replaced the desktop text that came with the in-process blocks: like
// the system clipboard, which that copy would have emptied, they are gone.
void DropStaleBlocks() {
    CClipboardBlock& block = GetClipboardBlock();
    if (!block.m_HasDesktopCompanion || GetDesktop().get == nullptr)
        return;
    // Line ends may come back converted from the desktop: they do not count as a change.
    auto withoutReturns = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    };
    std::string now;
    if (!GetDesktop().get(now) || withoutReturns(now) != withoutReturns(block.m_DesktopCompanion))
        ForgetBlock();
}

// One byte more than asked, so that an empty block is still a block.
void* CopyBytes(const void* bytes, size_t byteCount) {
    void* copy = std::malloc(byteCount + 1);
    if (copy != nullptr && byteCount != 0)
        std::memcpy(copy, bytes, byteCount);
    return copy;
}

// Keeps the copy under the format, replacing a block of the same format.
void StoreBlock(const char* formatName, void* copy, size_t byteCount) {
    CClipboardBlock& block = GetClipboardBlock();
    if (CClipboardEntry* entry = block.Find(formatName)) {
        std::free(entry->m_Bytes);
        entry->m_Bytes = copy;
        entry->m_Size = byteCount;
        return;
    }
    block.m_Entries.push_back(CClipboardEntry{formatName, copy, byteCount});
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
    void* copy = CopyBytes(bytes, byteCount);
    if (copy == nullptr)
        return false;
    ForgetBlock();
    // Putting any other format empties the desktop's clipboard as well, as every put does.
    if (GetDesktop().put)
        GetDesktop().put(std::string());
    StoreBlock(formatName, copy, byteCount);
    return true;
}

bool PlatformAddClipboardData(const char* formatName, const void* bytes, size_t byteCount) {
    if (formatName == nullptr || (bytes == nullptr && byteCount != 0))
        return false;
    if (UsesDesktop(formatName)) {
        std::string utf8 = BlockToUtf8(formatName, bytes, byteCount);
        if (!GetDesktop().put(utf8))
            return false;
        CClipboardBlock& block = GetClipboardBlock();
        block.m_HasDesktopCompanion = true;
        block.m_DesktopCompanion = std::move(utf8);
        return true;
    }
    void* copy = CopyBytes(bytes, byteCount);
    if (copy == nullptr)
        return false;
    DropStaleBlocks();
    StoreBlock(formatName, copy, byteCount);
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
    if (formatName == nullptr)
        return nullptr;
    DropStaleBlocks();
    const CClipboardEntry* entry = GetClipboardBlock().Find(formatName);
    if (entry == nullptr || entry->m_Bytes == nullptr)
        return nullptr;
    void* copy = std::malloc(entry->m_Size + 1);
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, entry->m_Bytes, entry->m_Size);
    if (byteCount != nullptr)
        *byteCount = entry->m_Size;
    return copy;
}

void PlatformEmptyClipboard() {
    ForgetBlock();
    if (GetDesktop().put)
        GetDesktop().put(std::string());
}
