// Walking a long text a piece at a time. CJString keeps no length: Mid, FindChar and Append measure the whole text
// on every call, which a loop over the lines of a text of a million characters cannot afford once per line. These
// take the text's length from the caller, measured once, and look at no more than the piece they are asked for.
#pragma once

#include "engine/object/JString.h"

#include <string>

// The count characters of the text from start, which lie inside it (start + count at most its length).
inline CJString TextPiece(const CJString& text, int start, int count) {
    if (count <= 0)
        return CJString();
    return text.IsWide() ? CJString(text.GetWideText() + start, count) : CJString(text.GetText() + start, count);
}

// The first position at or after start that holds c, or length (the text's) when none does.
inline int FindInText(const CJString& text, unsigned int c, int start, int length) {
    int i = start < 0 ? 0 : start;
    while (i < length && text.GetAtUnchecked(i) != c)
        ++i;
    return i;
}

// The text's length when it is below most, otherwise most: it looks at no more than most characters.
inline int TextLengthUpTo(const CJString& text, int most) {
    int i = 0;
    while (i < most && text.GetAtUnchecked(i) != 0)
        ++i;
    return i;
}

// The text when it has at most most characters; otherwise its first most characters followed by "...". For a
// text from outside named in a message or a title: it looks at no more than most + 1 characters.
inline CJString TextStartUpTo(const CJString& text, int most) {
    const int length = TextLengthUpTo(text, most + 1);
    if (length <= most)
        return text;
    CJString start = TextPiece(text, 0, most);
    start += "...";
    return start;
}

// Pieces of texts joined into one text, which grows as a standard string does (appending to a CJString measures
// and copies all of it every time).
class CTextJoiner {
public:
    void Add(const CJString& text, int start, int count) {
        if (count <= 0)
            return;
        if (text.IsWide() || !m_Wide.empty()) {
            Widen();
            for (int i = 0; i < count; ++i)
                m_Wide += static_cast<char16_t>(text.GetAtUnchecked(start + i));
        } else {
            m_Narrow.append(text.GetText() + start, static_cast<size_t>(count));
        }
    }
    void Add(const char* text) {
        if (m_Wide.empty()) {
            m_Narrow += text;
            return;
        }
        for (; *text != 0; ++text)
            m_Wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
    CJString Take() const {
        if (!m_Wide.empty())
            return CJString(m_Wide.data(), static_cast<int>(m_Wide.size()));
        return CJString(m_Narrow.data(), static_cast<int>(m_Narrow.size()));
    }

private:
    void Widen() {
        for (const char c : m_Narrow)
            m_Wide += static_cast<char16_t>(static_cast<unsigned char>(c));
        m_Narrow.clear();
    }
    std::string m_Narrow;
    std::u16string m_Wide;
};
