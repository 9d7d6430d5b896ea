// Text conversions by table and by the UTF-8 and UTF-16 encoding rules; no locale is involved.
#include "engine/platform/TextEncoding.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; the unassigned ones map to themselves.
constexpr uint16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr uint32_t kReplacement = 0xFFFD;

} // namespace

uint32_t Windows1252ToCodePoint(unsigned char byte) {
    // Only 0x80 to 0x9F differ from Latin-1 and go through the table; every other byte is its own
    // code point.
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

int CodePointToWindows1252(uint32_t codePoint) {
    // Anything outside ASCII and 0xA0 to 0xFF is looked for among the 32 table entries, so the
    // unassigned bytes that map to themselves are found there too.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

void AppendUtf8(std::string& out, uint32_t c) {
    // Values past U+10FFFF and surrogate halves have no UTF-8 form, so they are written as U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 11 bits: U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

uint32_t DecodeUtf8(const std::string& text, size_t& position) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must keep position below text.size(); both loops here check it first.
    unsigned char lead = byte(position++);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    uint32_t c = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte or a lead byte of a longer form consumes only itself, so the
        // next call starts on the following byte.
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // A sequence cut short leaves the offending byte unread, so it starts the next character.
        if (position >= text.size() || (byte(position) & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (byte(position++) & 0x3F);
    }
    // Overlong forms are rejected too: 0xC0 0x80 decodes to 0, below the minimum 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return kReplacement;
    return c;
}

std::string Windows1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        AppendUtf8(out, Windows1252ToCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToWindows1252(const std::string& text) {
    std::string out;
    size_t position = 0;
    while (position < text.size()) {
        int byte = CodePointToWindows1252(DecodeUtf8(text, position));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A high surrogate joins only with a following low one: 0xD83D 0xDE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600; a lone one reaches AppendUtf8 and becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    size_t position = 0;
    while (position < text.size()) {
        uint32_t c = DecodeUtf8(text, position);
        // DecodeUtf8 never returns more than U+10FFFF, so the pair always fits: 0x1F600 less
        // 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}
