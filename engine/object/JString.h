// CJString, the engine's only string type: one pointer to a reference-counted, copy-on-write block from the
// small-block pool that holds either 8-bit characters or 16-bit UTF-16 code units, plus path splitting.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// The block a CJString points at. Its layout is internal: the header is padded so that 16-bit characters
// are 2-byte aligned, and every block occupies exactly kHeaderSize + capacity field + 1 bytes.
struct SJStringBlock {
    int32_t m_RefCount;
    uint32_t m_CapacityField; // narrow: capacity in characters; wide: 2 x capacity + 1
    uint8_t m_Wide;
    uint8_t m_Padding;
    char m_Chars[2]; // the characters start here; the block is allocated larger

    static constexpr size_t kHeaderSize = 10;
};

class CJString;

// Called to translate a localisable text in place (the separators of the time and thousands formats). The
// localisation installs one at start-up; until then the English defaults are used unchanged.
using JStringLocalizeFunction = void (*)(CJString& text, const char* comment, bool noPseudoTranslation);
void SetJStringLocalizeFunction(JStringLocalizeFunction function);

class CJString {
public:
    // Construction, assignment, release.
    CJString();
    CJString(const CJString& other);
    CJString(CJString&& other) noexcept;
    CJString(std::nullptr_t);
    CJString(const char* text);
    CJString(const char* text, int n);
    CJString(const char16_t* text);
    CJString(const char16_t* text, int n);
    // The character repeated n times; a plain char is taken as its byte value (0-255).
    CJString(int character, int n);
    ~CJString();

    CJString& operator=(const CJString& other);
    CJString& operator=(CJString&& other) noexcept;
    CJString& operator=(const char* text);
    CJString& operator=(const char16_t* text);
    void Assign(const CJString& other) { *this = other; }
    void Assign(const char* text);
    void Assign(const char* text, int n);
    void Assign(const char16_t* text, int n = -1);
    void AssignLeft(const CJString& other, int n);
    bool Clear();
    void Empty();
    void ClearKeepBuffer();

    // Access and capacity.
    bool IsWide() const { return m_Block->m_Wide != 0; }
    // The characters: 8-bit for a narrow string, the bytes of the 16-bit characters for a wide one.
    const char* GetText() const { return m_Block->m_Chars; }
    const char16_t* GetWideText() const { return reinterpret_cast<const char16_t*>(m_Block->m_Chars); }
    int GetLength() const { return IsWide() ? WideLength() : static_cast<int>(__builtin_strlen(GetText())); }
    int GetByteLength() const;
    int GetStorageSize() const;
    int GetCapacity() const;
    bool IsEmpty() const { return RawAt(0) == 0; }
    bool IsNotEmpty() const { return RawAt(0) != 0; }
    // The character code at i (0-255 for narrow strings); 0 when i is outside the text.
    unsigned int GetAt(int i) const;
    // No check at all: i must lie within the capacity.
    unsigned int GetAtUnchecked(int i) const { return RawAt(i); }
    // 0 for an empty string, otherwise unchecked.
    unsigned int GetAtOrZeroIfEmpty(int i) const { return IsEmpty() ? 0 : RawAt(i); }
    // The byte at byte index i of the characters (within the storage).
    unsigned char GetByteAt(int i) const { return static_cast<unsigned char>(GetText()[i]); }
    int GetFreeCapacity() const { return GetCapacity() - GetLength(); }
    void Reserve(int n);
    void ReserveDiscard(int n);
    void EnsureCapacity(int n);
    // Writable characters with room for at least n characters, keeping the text.
    char* GetBuffer(int n);
    // Writable characters with room for at least n characters; the text is to be overwritten. Null when both n
    // and the capacity are 0.
    char* GetBufferDiscard(int n);
    char16_t* GetWideBuffer(int n) { return reinterpret_cast<char16_t*>(GetBuffer(n)); }
    void SetLength(int n = -1);
    void SetAt(int i, unsigned int c);

    // Width.
    void MakeWide();
    void MakeNarrow();
    bool IsNarrowable() const;

    // Comparison: only the sign of the result has meaning.
    int Compare(const CJString& other) const;
    int CompareText(const char* text) const;
    int CompareN(const CJString& other, int n) const;
    int CompareTextN(const char* text, int n) const;
    int CompareNoCase(const CJString& other) const;
    int CompareNoCase(const char* text) const;
    int CompareNoCaseN(const CJString& other, int n) const;
    int CompareNoCaseN(const char* text, int n) const;

    // Search: character indexes, -1 when absent.
    int FindChar(unsigned int c, int start = 0, bool forward = true) const;
    int CountChar(unsigned int c, int start = 0) const;
    int CountLines(int start = 0) const;
    int Find(const CJString& pattern, int start = 0) const;
    int Find(const char* pattern, int start = 0) const;
    int FindNoCase(const CJString& pattern, int start = 0) const;
    int FindNoCase(const char* pattern, int start = 0) const;
    int CountLeadingWhitespace() const;
    bool IsAllWhitespace() const;
    bool IsNotAllWhitespace() const { return !IsAllWhitespace(); }

    // Substrings.
    CJString Mid(int start, int count) const;
    CJString Mid(int start) const;
    CJString Left(int n) const { return Mid(0, n); }
    CJString Right(int n) const;

    // Editing.
    void Append(const char* text, int n);
    void Append(const char* text);
    void Append(const CJString& other);
    void Append(const CJString& other, int n);
    CJString& operator+=(const CJString& other);
    CJString& operator+=(const char* text);
    CJString& operator+=(char c);
    void AppendRepeated(unsigned int c, int n);
    void AppendWithSeparator(const CJString& separator, const CJString& text);
    void Insert(int i, unsigned int c);
    void Delete(int i, int n);
    void Splice(int i, int n, const CJString& text);
    void ReplaceChar(char a, char b);
    bool ReplaceFirst(const CJString& find, const CJString& replacement, int start = 0);
    int ReplaceAll(const CJString& find, const CJString& replacement, int start = 0);
    int ReplaceAllNoCase(const CJString& find, const CJString& replacement, int start = 0);
    bool UnescapePercent();
    bool RemovePrefixNoCase(const CJString& prefix);
    bool RemoveSuffixNoCase(const CJString& suffix);
    void TrimLeft();
    void TrimRight();
    void RemoveWhitespace();
    void KeepOnlyChars(const char* set);
    void MakeLower();
    void CapitalizeWords();
    // Removes the characters that may not stand in a file name: \ / : * ? " < > | and control characters.
    void StripReservedChars();

    // Numbers and formatting.
    int ToInt() const;
    float ToFloat() const;
    void FromInt(int value, int radix = 10);
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormatV(const char* format, va_list args);
    void FormatMinutesSeconds(const char* format, float seconds);
    void FormatHoursMinutesSeconds(float seconds);
    void FormatThousands(int value);
    bool SubstituteInt(int value, int zero = 0, int width = 0);
    bool AppendInt(int value, int zero = 0, int width = 0);
    bool SubstituteFloat(double value, int zero = 0, int width = 0, int precision = 0);
    bool AppendFloat(double value, int zero = 0, int width = 0, int precision = 0);

    // Paths: "/" is written, "\" is also accepted when splitting.
    void AppendPathPart(const char* text, int n);
    void AppendPathPart(const CJString& text);
    void AppendPath(const char* text);
    void AppendPath(const CJString& text) { AppendPathPart(text); }
    void MakePath(const CJString& a, const CJString& b);
    void MakePath(const CJString& a, const CJString& b, const CJString& suffix);
    void MakeDashFolderPath(const CJString& root, const CJString& path, const CJString& part,
                            const char* suffix = nullptr);

    // The form in which text files store strings: narrow text, or "UNICODE-HEX<...>" for characters above 255.
    CJString ToPortableText() const;
    void FromPortableText();

private:
    explicit CJString(SJStringBlock* block) : m_Block(block) {}
    unsigned int RawAt(int i) const { return IsWide() ? GetWideText()[i] : static_cast<unsigned char>(GetText()[i]); }
    void RawSet(int i, unsigned int c);
    bool IsShared() const;
    int WideLength() const;
    void SetBlock(SJStringBlock* block);
    void PrintFormatted(const char* format, va_list args, bool append);
    int ReplaceEvery(const CJString& find, const CJString& replacement, int start, bool noCase);
    bool ReplaceFirstOf(const char* const* candidates, int count, const CJString& replacement);
    bool Owns(const void* pointer) const;
    static CJString IntText(int value, int zero, int width);
    static CJString FloatText(double value, int zero, int width, int precision);

    SJStringBlock* m_Block;
};

// Splits at the last "/" or "\": the name after it (the whole path when there is none) and the folder before
// it (empty when there is none). Either output may be null. A null path gives the name "In Path Name Null!".
void SplitPath(const char* path, CJString* folder, CJString* name);
void SplitPath(const CJString& path, CJString* folder, CJString* name);
