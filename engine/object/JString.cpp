// CJString: copy-on-write narrow and wide strings in small-block pool blocks, with their search, editing,
// formatting, path and portable-text operations.
#include "engine/object/JString.h"

#include "engine/object/CharArray.h"
#include "engine/object/MemoryPool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Characters begin right after the header, so the header size plus the capacity field plus one
// byte covers the whole block that BlockSize computes.
static_assert(offsetof(SJStringBlock, m_Chars) == SJStringBlock::kHeaderSize, "characters follow the header");
static_assert(SJStringBlock::kHeaderSize % 2 == 0, "16-bit characters must be 2-byte aligned");

namespace {
// Every empty string points here. Constant-initialised, so strings in other static objects can use it at any
// time; it is never written and never returned to the pool.
SJStringBlock s_EmptyBlock = {1, 0, 0, 0, {0, 0}};

// While null, LocalizedText returns the English text unchanged.
JStringLocalizeFunction s_LocalizeFunction = nullptr;

constexpr const char* kPortablePrefix = "UNICODE-HEX<";
// Must equal the prefix's length: ToPortableText copies this many bytes and FromPortableText skips
// this many.
constexpr int kPortablePrefixLength = 12;

// The field counts character bytes, less one. A wide capacity of 5 stores a field of 11, giving 12
// bytes: five 16-bit characters and a 16-bit terminator. A narrow capacity of 5 gives 6 bytes.
size_t BlockSize(uint32_t capacityField) {
    return SJStringBlock::kHeaderSize + capacityField + 1;
}

// A wide field of 2c+1 shifts down to c (11 becomes 5); a narrow field is the capacity itself.
int CapacityOf(const SJStringBlock* block) {
    return static_cast<int>(block->m_Wide ? block->m_CapacityField >> 1 : block->m_CapacityField);
}

char* CharsOf(SJStringBlock* block) {
    return block->m_Chars;
}
char16_t* WideCharsOf(SJStringBlock* block) {
    return reinterpret_cast<char16_t*>(block->m_Chars);
}

// A negative capacity becomes 0. Only the terminator slot at index capacity is written here; the
// caller fills the characters before it and writes its own terminator.
SJStringBlock* NewBlock(int capacity, bool wide) {
    capacity = std::max(capacity, 0);
    uint32_t field = wide ? 2u * static_cast<uint32_t>(capacity) + 1 : static_cast<uint32_t>(capacity);
    auto* block = static_cast<SJStringBlock*>(PoolAlloc(BlockSize(field)));
    block->m_RefCount = 1;
    block->m_CapacityField = field;
    block->m_Wide = wide ? 1 : 0;
    block->m_Padding = 0;
    if (wide)
        WideCharsOf(block)[capacity] = 0;
    else
        CharsOf(block)[capacity] = 0;
    return block;
}

// The shared empty block is never counted, so it never reaches zero and is never handed to
// PoolFree.
void AddRef(SJStringBlock* block) {
    if (block != &s_EmptyBlock)
        ++block->m_RefCount;
}

void ReleaseBlock(SJStringBlock* block) {
    if (block == &s_EmptyBlock)
        return;
    // The size is recomputed from the field, which the reuse of a wide block for narrow text in
    // Assign leaves unchanged, so the pool gets back the size it gave.
    if (--block->m_RefCount == 0)
        PoolFree(block, BlockSize(block->m_CapacityField));
}

// A plain char given as a character means its byte value.
unsigned int CharCode(int c) {
    // For example a char holding -23 becomes 233, the same code as its byte.
    return (c < 0 && c >= -128) ? static_cast<unsigned int>(c & 0xFF) : c;
}

bool IsWhitespaceCode(unsigned int c) {
    // Zero is excluded so that whitespace scans stop at the terminator; codes from 256 up never
    // count as whitespace.
    return c != 0 && c < 256 && IsWhitespaceChar(static_cast<int>(c));
}

bool IsAsciiLetter(unsigned int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsReservedCode(unsigned int c) {
    // c < 32 is tested first, so 0 never reaches strchr, which would otherwise find the set's own
    // terminator.
    return c < 32 || c == 127 || (c < 128 && std::strchr("\\/:*?\"<>|", c));
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

SCharText TextOf(const CJString& s) {
    return {s.GetText(), s.IsWide()};
}

CJString LocalizedText(const char* english, const char* comment) {
    CJString text(english);
    if (s_LocalizeFunction)
        s_LocalizeFunction(text, comment, false);
    return text;
}
} // namespace

void SetJStringLocalizeFunction(JStringLocalizeFunction function) {
    s_LocalizeFunction = function;
}

// Construction, assignment, release.

CJString::CJString() : m_Block(&s_EmptyBlock) {}

// The copy shares the block and adds one reference.
CJString::CJString(const CJString& other) : m_Block(other.m_Block) {
    AddRef(m_Block);
}

// The block changes hands without touching its count; the source is left empty.
CJString::CJString(CJString&& other) noexcept : m_Block(other.m_Block) {
    other.m_Block = &s_EmptyBlock;
}

CJString::CJString(std::nullptr_t) : m_Block(&s_EmptyBlock) {}

CJString::CJString(const char* text) : m_Block(&s_EmptyBlock) {
    if (text)
        Assign(text, static_cast<int>(std::strlen(text)));
}

CJString::CJString(const char* text, int n) : m_Block(&s_EmptyBlock) {
    Assign(text, n);
}

// A length of -1 makes Assign measure up to the NUL; a null text leaves the string empty.
CJString::CJString(const char16_t* text) : m_Block(&s_EmptyBlock) {
    Assign(text, -1);
}

// A length of zero or less leaves the string empty, with no measuring, unlike the narrow form.
CJString::CJString(const char16_t* text, int n) : m_Block(&s_EmptyBlock) {
    if (n > 0)
        Assign(text, n);
}

// A character of 0 or a count of zero or less leaves the string empty.
CJString::CJString(int character, int n) : m_Block(&s_EmptyBlock) {
    AppendRepeated(CharCode(character), n);
}

CJString::~CJString() {
    ReleaseBlock(m_Block);
}

// Takes over a reference the caller already holds, either a new block's count of 1 or one added by
// AddRef. The old block is released only after the switch.
void CJString::SetBlock(SJStringBlock* block) {
    SJStringBlock* old = m_Block;
    m_Block = block;
    ReleaseBlock(old);
}

CJString& CJString::operator=(const CJString& other) {
    // Strings that share one block are already equal, so nothing is counted or released.
    if (other.m_Block != m_Block) {
        AddRef(other.m_Block);
        SetBlock(other.m_Block);
    }
    return *this;
}

CJString& CJString::operator=(CJString&& other) noexcept {
    if (this != &other) {
        // When both strings share one block, the release drops exactly the reference the source
        // gives up.
        SetBlock(other.m_Block);
        other.m_Block = &s_EmptyBlock;
    }
    return *this;
}

CJString& CJString::operator=(const char* text) {
    Assign(text);
    return *this;
}

CJString& CJString::operator=(const char16_t* text) {
    Assign(text, -1);
    return *this;
}

void CJString::Assign(const char* text) {
    if (!text)
        Empty();
    else
        Assign(text, static_cast<int>(std::strlen(text)));
}

// n is an upper bound: a text whose NUL comes earlier is copied up to that NUL, and the rest of
// the n slots are zeroed.
void CJString::Assign(const char* text, int n) {
    if (!text || n <= 0) {
        Empty();
        return;
    }
    SJStringBlock* target = m_Block;
    // Only an unshared block with enough bytes is reused; the empty block counts as shared. A wide
    // block with a field of 2c+1 takes narrow text of up to 2c+1 characters.
    bool reuse = !IsShared() && m_Block->m_CapacityField >= static_cast<uint32_t>(n);
    if (!reuse)
        target = NewBlock(n, false);
    char* chars = CharsOf(target);
    // Copied forward up to a NUL: the text may lie further along in this very block, never before it. Very short
    // texts (names and values of object files) are copied here, as the calls would cost more than the copy.
    size_t copied = 0;
    if (n <= 12) {
        for (; copied < static_cast<size_t>(n) && text[copied] != 0; ++copied)
            chars[copied] = text[copied];
    } else {
        // strnlen stops at n, so the text need not be terminated within n.
        copied = strnlen(text, static_cast<size_t>(n));
        std::memmove(chars, text, copied);
    }
    // For example, with n 8 and the text "abc", copied is 3 and indexes 3 to 8 are zeroed.
    // GetLength then reads 3.
    if (copied == static_cast<size_t>(n))
        chars[copied] = 0;
    else
        std::memset(chars + copied, 0, static_cast<size_t>(n) - copied + 1);
    if (reuse) {
        // A wide block reused for narrow text keeps its size: the capacity field now counts bytes.
        target->m_Wide = 0;
    } else {
        // The old block is released only after the copy, so a text lying in it is still readable
        // while it is copied.
        SetBlock(target);
    }
}

void CJString::Assign(const char16_t* text, int n) {
    if (text && n < 0)
        n = WideStrLen(text);
    if (!text || n <= 0) {
        Empty();
        return;
    }
    // Always a fresh block, filled before SetBlock releases the old one, so a text lying in this
    // string's block is copied first.
    SJStringBlock* block = NewBlock(n, true);
    WideStrNCpy(WideCharsOf(block), text, n);
    SetBlock(block);
}

void CJString::AssignLeft(const CJString& other, int n) {
    *this = other.Left(n);
}

// Always answers true.
bool CJString::Clear() {
    SetBlock(&s_EmptyBlock);
    return true;
}

void CJString::Empty() {
    SetBlock(&s_EmptyBlock);
}

// An unshared block keeps its capacity and only gets a terminator at index 0. A shared or empty
// block is dropped instead, as writing it would change other strings or the constant empty block.
void CJString::ClearKeepBuffer() {
    if (IsShared())
        Clear();
    else
        RawSet(0, 0);
}

// Access and capacity.

bool CJString::IsShared() const {
    // Counting the empty block as shared makes every writing path take a block of its own first,
    // so s_EmptyBlock is never written.
    return m_Block == &s_EmptyBlock || m_Block->m_RefCount > 1;
}

// The range covers the capacity and its terminator in bytes, (c+1)*2 for a wide block. Appends use
// it to copy a text out of this block before the block can move.
bool CJString::Owns(const void* pointer) const {
    const char* p = static_cast<const char*>(pointer);
    return p >= GetText() && p < GetText() + (CapacityOf(m_Block) + 1) * (IsWide() ? 2 : 1);
}

// No bounds check; callers reserve room first.
void CJString::RawSet(int i, unsigned int c) {
    if (IsWide())
        WideCharsOf(m_Block)[i] = static_cast<char16_t>(c);
    else
        CharsOf(m_Block)[i] = static_cast<char>(c);
}

int CJString::WideLength() const {
    return WideStrLen(GetWideText());
}

int CJString::GetByteLength() const {
    return GetLength() * (IsWide() ? 2 : 1);
}

int CJString::GetStorageSize() const {
    return (GetLength() + 1) * (IsWide() ? 2 : 1);
}

int CJString::GetCapacity() const {
    return CapacityOf(m_Block);
}

// An index at or past the capacity, or past the terminator, gives 0. For example "ab" with
// capacity 8: GetAt(5) finds strnlen(text, 5) = 2, not 5, and answers 0.
unsigned int CJString::GetAt(int i) const {
    if (i < 0 || i >= GetCapacity())
        return 0;
    // Callers walk whole texts with this, so the test for an end before i must not be a loop of our own.
    if (i == 0 || !IsWide())
        return i == 0 || strnlen(GetText(), static_cast<size_t>(i)) == static_cast<size_t>(i) ? RawAt(i) : 0;
    for (int k = 0; k < i; ++k)
        if (RawAt(k) == 0)
            return 0;
    return RawAt(i);
}

// Never shrinks below the current length. A new block is made when the block is too small or
// shared, copying the length plus the terminator.
void CJString::Reserve(int n) {
    int length = GetLength();
    n = std::max(n, length);
    if (GetCapacity() >= n && !IsShared())
        return;
    SJStringBlock* block = NewBlock(n, IsWide());
    std::memcpy(CharsOf(block), GetText(), static_cast<size_t>(length + 1) * (IsWide() ? 2 : 1));
    SetBlock(block);
}

// When the block is unshared and large enough, it is kept with its contents; only a new block
// starts empty.
void CJString::ReserveDiscard(int n) {
    n = std::max(n, 0);
    if (GetCapacity() >= n && !IsShared())
        return;
    SJStringBlock* block = NewBlock(n, IsWide());
    if (IsWide())
        WideCharsOf(block)[0] = 0;
    else
        CharsOf(block)[0] = 0;
    SetBlock(block);
}

void CJString::EnsureCapacity(int n) {
    if (GetCapacity() < n)
        Reserve(n);
}

// Never shrinks the capacity and always leaves the block unshared, since Reserve copies a shared
// one. GetBuffer(0) is used to make the text writable. The pointer is char* even for wide text.
char* CJString::GetBuffer(int n) {
    Reserve(std::max(n, GetCapacity()));
    return CharsOf(m_Block);
}

// With nothing to hold (n and the capacity both 0), it answers null without allocating.
char* CJString::GetBufferDiscard(int n) {
    int size = std::max(n, GetCapacity());
    if (size == 0)
        return nullptr;
    ReserveDiscard(size);
    return CharsOf(m_Block);
}

// A negative n keeps the current length, so the call only makes the block this string's own.
// Otherwise the terminator is written at n.
void CJString::SetLength(int n) {
    if (n < 0)
        n = GetLength();
    Reserve(std::max(n, GetCapacity()));
    RawSet(n, 0);
}

void CJString::SetAt(int i, unsigned int c) {
    if (i < 0)
        return;
    // A code above 255 can't be stored narrow, so the whole string is widened before the write.
    if (c >= 256 && !IsWide())
        MakeWide();
    // The last slot of a block holds the terminator that bounds every scan; a write there grows the block.
    Reserve(std::max(GetCapacity(), i + 1));
    RawSet(i, c);
}

// Width.

void CJString::MakeWide() {
    // Each byte is zero-extended, so 0xE9 becomes U+00E9; the new block's capacity is the length.
    if (IsWide())
        return;
    int length = GetLength();
    SJStringBlock* block = NewBlock(length, true);
    char16_t* out = WideCharsOf(block);
    for (int i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(GetText()[i]);
    SetBlock(block);
}

// A code above 255 becomes '*', so U+4E2D is lost while U+00E9 survives.
void CJString::MakeNarrow() {
    if (!IsWide())
        return;
    int length = GetLength();
    SJStringBlock* block = NewBlock(length, false);
    char* out = CharsOf(block);
    for (int i = 0; i < length; ++i) {
        char16_t c = GetWideText()[i];
        out[i] = c > 255 ? '*' : static_cast<char>(c);
    }
    SetBlock(block);
}

// True exactly when MakeNarrow would lose no character.
bool CJString::IsNarrowable() const {
    if (!IsWide())
        return true;
    for (const char16_t* p = GetWideText(); *p; ++p)
        if (*p > 255)
            return false;
    return true;
}

// Comparison. An empty side decides first; otherwise characters compare by code, narrow ones as 0-255.

namespace {
// For example "" against "a" gives -1 and "a" against "" gives 1, before any character is read.
bool EmptinessDecides(bool thisEmpty, bool otherEmpty, int& result) {
    if (thisEmpty) {
        result = otherEmpty ? 0 : -1;
        return true;
    }
    if (otherEmpty) {
        result = 1;
        return true;
    }
    return false;
}

// A negative n compares whole texts. Two narrow sides use the C library comparisons; any wide side
// goes to CompareCharTexts.
int CompareSides(SCharText a, SCharText b, long n, bool noCase) {
    int result;
    if (EmptinessDecides(a[0] == 0, b[0] == 0, result))
        return result;
    if (!a.m_Wide && !b.m_Wide) {
        const char* x = static_cast<const char*>(a.m_Text);
        const char* y = static_cast<const char*>(b.m_Text);
        if (noCase)
            return n < 0 ? StrICmp(x, y) : StrNICmp(x, y, static_cast<size_t>(n));
        // strcmp and strncmp may answer any sign and size; Sign reduces this to -1, 0 or 1.
        return Sign(n < 0 ? std::strcmp(x, y) : std::strncmp(x, y, static_cast<size_t>(n)));
    }
    return CompareCharTexts(a, b, n, noCase);
}
} // namespace

int CJString::Compare(const CJString& other) const {
    return CompareSides(TextOf(*this), TextOf(other), -1, false);
}

int CJString::CompareText(const char* text) const {
    return CompareSides(TextOf(*this), {text ? text : "", false}, -1, false);
}

// An n of 0 compares no characters, yet emptiness is decided first: "" against "a" is still -1,
// while "ab" against "cd" is 0.
int CJString::CompareN(const CJString& other, int n) const {
    return CompareSides(TextOf(*this), TextOf(other), std::max(n, 0), false);
}

int CJString::CompareTextN(const char* text, int n) const {
    return CompareSides(TextOf(*this), {text ? text : "", false}, std::max(n, 0), false);
}

int CJString::CompareNoCase(const CJString& other) const {
    return CompareSides(TextOf(*this), TextOf(other), -1, true);
}

int CJString::CompareNoCase(const char* text) const {
    return CompareSides(TextOf(*this), {text ? text : "", false}, -1, true);
}

int CJString::CompareNoCaseN(const CJString& other, int n) const {
    // Unlike CompareN, an n of zero or less answers 0 even when only one side is empty.
    if (n <= 0)
        return 0;
    int result;
    if (EmptinessDecides(IsEmpty(), other.IsEmpty(), result))
        return result;
    // This form folds 'a'-'z' to 'A'-'Z' whatever the widths.
    return CompareCharTexts(TextOf(*this), TextOf(other), n, true);
}

int CJString::CompareNoCaseN(const char* text, int n) const {
    if (n <= 0)
        return 0;
    SCharText other = {text ? text : "", false};
    int result;
    if (EmptinessDecides(IsEmpty(), other[0] == 0, result))
        return result;
    return CompareCharTexts(TextOf(*this), other, n, true);
}

// Search.

int CJString::FindChar(unsigned int c, int start, bool forward) const {
    // Backward searches from start down to 0, so a negative start finds nothing. Forward searches
    // clamp start to 0. For example "a/b/c" searched backward for '/' from 4 gives 3.
    int length = GetLength();
    if (start >= length)
        return -1;
    if (forward) {
        for (int i = std::max(start, 0); i < length; ++i)
            if (RawAt(i) == c)
                return i;
    } else {
        for (int i = start; i >= 0; --i)
            if (RawAt(i) == c)
                return i;
    }
    return -1;
}

int CJString::CountChar(unsigned int c, int start) const {
    int count = 0;
    int length = GetLength();
    for (int i = std::max(start, 0); i < length; ++i)
        count += RawAt(i) == c;
    return count;
}

int CJString::CountLines(int start) const {
    // One more than the newline count: "" gives 1, "a\nb" gives 2 and "a\n" gives 2.
    return CountChar('\n', start) + 1;
}

namespace {
int FindIn(const CJString& s, SCharText pattern, int start, bool noCase) {
    start = std::max(start, 0);
    // A start at or past the end finds nothing, even an empty pattern.
    if (start >= s.GetLength())
        return -1;
    if (!s.IsWide() && !pattern.m_Wide) {
        const char* text = s.GetText() + start;
        const char* p = static_cast<const char*>(pattern.m_Text);
        const char* found = noCase ? FindNoCaseText(text, p) : std::strstr(text, p);
        // strstr searched from text + start, and the offset is taken from the string's own start,
        // so it needs no adding back.
        return found ? static_cast<int>(found - s.GetText()) : -1;
    }
    // The start is advanced in bytes, two per wide character (start 3 is 6 bytes). The index found
    // is relative to start and is added back below.
    SCharText from = {s.GetText() + start * (s.IsWide() ? 2 : 1), s.IsWide()};
    long index = FindCharText(from, pattern, noCase);
    return index < 0 ? -1 : start + static_cast<int>(index);
}
} // namespace

int CJString::Find(const CJString& pattern, int start) const {
    return FindIn(*this, TextOf(pattern), start, false);
}

int CJString::Find(const char* pattern, int start) const {
    return FindIn(*this, {pattern ? pattern : "", false}, start, false);
}

int CJString::FindNoCase(const CJString& pattern, int start) const {
    return FindIn(*this, TextOf(pattern), start, true);
}

int CJString::FindNoCase(const char* pattern, int start) const {
    return FindIn(*this, {pattern ? pattern : "", false}, start, true);
}

int CJString::CountLeadingWhitespace() const {
    int i = 0;
    // The terminator is not whitespace, so the scan stops at the end.
    while (IsWhitespaceCode(RawAt(i)))
        ++i;
    return i;
}

bool CJString::IsAllWhitespace() const {
    // True for an empty string as well.
    return RawAt(CountLeadingWhitespace()) == 0;
}

// Substrings.

CJString CJString::Mid(int start, int count) const {
    int length = GetLength();
    start = std::max(start, 0);
    // The whole text comes back sharing the block, with no copy.
    if (start == 0 && count == length)
        return *this;
    if (start >= length || count <= 0)
        return CJString();
    // For example "abcdef".Mid(4, 10) clamps the count to 2 and gives "ef".
    count = std::min(count, length - start);
    if (IsWide())
        return CJString(GetWideText() + start, count);
    return CJString(GetText() + start, count);
}

CJString CJString::Mid(int start) const {
    // A start of zero or less gives the whole text, shared.
    if (start <= 0)
        return *this;
    return Mid(start, GetLength() - start);
}

CJString CJString::Right(int n) const {
    int length = GetLength();
    // A count past the length takes everything; a negative count gives Mid(length, n), which is
    // empty. For example "abcdef".Right(2) is Mid(4, 2), "ef".
    n = std::min(n, length);
    return Mid(length - std::max(n, 0), n);
}

// Editing.

void CJString::Append(const char* text, int n) {
    // n is an upper bound, as in Assign: the text stops at its first NUL.
    if (!text || n <= 0)
        return;
    if (IsEmpty()) {
        Assign(text, n);
        return;
    }
    // A text in this string's block is copied out first, since Reserve may move or free the block.
    if (Owns(text)) {
        Append(CJString(text, n));
        return;
    }
    // Narrow bytes appended to a wide string are zero-extended one by one.
    int added = static_cast<int>(strnlen(text, static_cast<size_t>(n)));
    int length = GetLength();
    Reserve(length + added);
    if (IsWide()) {
        char16_t* out = WideCharsOf(m_Block) + length;
        for (int i = 0; i < added; ++i)
            out[i] = static_cast<unsigned char>(text[i]);
    } else {
        std::memcpy(CharsOf(m_Block) + length, text, static_cast<size_t>(added));
    }
    RawSet(length + added, 0);
}

void CJString::Append(const char* text) {
    if (text)
        Append(text, static_cast<int>(std::strlen(text)));
}

void CJString::Append(const CJString& other) {
    Append(other, other.GetLength());
}

void CJString::Append(const CJString& other, int n) {
    // The count is clamped to other's length. An empty string takes other's first n characters,
    // and when n is the whole length Left shares other's block.
    n = std::min(n, other.GetLength());
    if (n <= 0)
        return;
    if (IsEmpty()) {
        AssignLeft(other, n);
        return;
    }
    // Wide text widens this string. Narrow text going into a wide string keeps its codes of 0 to
    // 255.
    if (other.IsWide())
        MakeWide();
    int length = GetLength();
    Reserve(length + n);
    // Read other only now: when it is this string, Reserve may have moved the text.
    for (int i = 0; i < n; ++i)
        RawSet(length + i, other.RawAt(i));
    RawSet(length + n, 0);
}

CJString& CJString::operator+=(const CJString& other) {
    Append(other);
    return *this;
}

CJString& CJString::operator+=(const char* text) {
    Append(text);
    return *this;
}

CJString& CJString::operator+=(char c) {
    // A NUL char appends nothing, since its strnlen is 0.
    Append(&c, 1);
    return *this;
}

void CJString::AppendRepeated(unsigned int c, int n) {
    // A code of 0 would end the text early, so it appends nothing.
    if (n <= 0 || c == 0)
        return;
    if (c >= 256)
        MakeWide();
    int length = GetLength();
    Reserve(length + n);
    for (int i = 0; i < n; ++i)
        RawSet(length + i, c);
    RawSet(length + n, 0);
}

void CJString::AppendWithSeparator(const CJString& separator, const CJString& text) {
    // The separator goes only between two non-empty parts: "a" and "b" give "a,b", while "" and
    // "b" give "b".
    if (IsNotEmpty() && text.IsNotEmpty())
        Append(separator);
    Append(text);
}

void CJString::Insert(int i, unsigned int c) {
    Splice(i, 0, CJString(static_cast<int>(c), 1));
}

void CJString::Delete(int i, int n) {
    if (n != 0)
        Splice(i, n, CJString());
}

// Builds a separate string: the first i characters, then text, then what follows i+n. So text may
// be this string itself. For example "abcdef".Splice(2, 3, "XY") gives "ab" + "XY" + "f" =
// "abXYf".
void CJString::Splice(int i, int n, const CJString& text) {
    i = std::max(i, 0);
    n = std::max(n, 0);
    CJString result;
    if (i > 0)
        result = Left(i);
    result.Append(text);
    result.Append(Mid(i + n));
    *this = std::move(result);
}

void CJString::ReplaceChar(char a, char b) {
    // Wide strings, and strings without a, are left alone; GetBuffer(0) makes the block this
    // string's own only when a change is due.
    if (IsWide() || FindChar(static_cast<unsigned char>(a)) < 0)
        return;
    ReplaceCharText(GetBuffer(0), a, b);
}

bool CJString::ReplaceFirst(const CJString& find, const CJString& replacement, int start) {
    int index = Find(find, start);
    if (index < 0)
        return false;
    Splice(index, find.GetLength(), replacement);
    return true;
}

int CJString::ReplaceEvery(const CJString& find, const CJString& replacement, int start, bool noCase) {
    // An empty text to find would match at every position forever.
    if (find.IsEmpty())
        return 0;
    // Copies, because Splice replaces this string's text, which find or replacement may be.
    CJString what(find), with(replacement);
    int count = 0;
    int position = start;
    for (;;) {
        int index = noCase ? FindNoCase(what, position) : Find(what, position);
        if (index < 0)
            return count;
        Splice(index, what.GetLength(), with);
        ++count;
        // The search resumes after the inserted text, so a replacement that contains the text to
        // find is not replaced again. Replacing "a" by "aa" in "aa" gives "aaaa" and a count of 2.
        position = index + with.GetLength();
    }
}

int CJString::ReplaceAll(const CJString& find, const CJString& replacement, int start) {
    return ReplaceEvery(find, replacement, start, false);
}

int CJString::ReplaceAllNoCase(const CJString& find, const CJString& replacement, int start) {
    return ReplaceEvery(find, replacement, start, true);
}

bool CJString::UnescapePercent() {
    // Only the first "%%" is unescaped.
    return ReplaceFirst("%%", "%", 0);
}

bool CJString::RemovePrefixNoCase(const CJString& prefix) {
    // For example "Data/x" with the prefix "DATA/" becomes "x".
    int n = prefix.GetLength();
    // An empty prefix removes nothing, so nothing is reported removed.
    if (n == 0 || CompareNoCaseN(prefix, n) != 0)
        return false;
    *this = Mid(n);
    return true;
}

bool CJString::RemoveSuffixNoCase(const CJString& suffix) {
    int n = suffix.GetLength();
    int length = GetLength();
    // The length test comes first, so Right never clamps a suffix longer than the text.
    if (n == 0 || n > length || Right(n).CompareNoCase(suffix) != 0)
        return false;
    *this = Left(length - n);
    return true;
}

void CJString::TrimLeft() {
    int count = CountLeadingWhitespace();
    if (!count)
        return;
    // In place: the block becomes this string's own, then the rest moves to the front (no new block per line).
    int length = GetLength();
    // Reserve with the current capacity only makes the block unshared, without changing its size.
    Reserve(GetCapacity());
    if (IsWide())
        std::memmove(WideCharsOf(m_Block), WideCharsOf(m_Block) + count,
                     static_cast<size_t>(length - count) * sizeof(char16_t));
    else
        std::memmove(CharsOf(m_Block), CharsOf(m_Block) + count, static_cast<size_t>(length - count));
    RawSet(length - count, 0);
}

void CJString::TrimRight() {
    int length = GetLength();
    int end = length;
    // Trims from the end; an all-whitespace text ends empty, with the terminator at 0.
    while (end > 0 && IsWhitespaceCode(RawAt(end - 1)))
        --end;
    if (end == length)
        return;
    Reserve(GetCapacity());
    RawSet(end, 0);
}

namespace {
// Keeps, in order, the characters of s for which keep answers true.
template <typename Keep> void KeepCharacters(char16_t* wide, char* narrow, Keep keep) {
    // out never passes i, so the kept characters move forward in place.
    int out = 0;
    for (int i = 0;; ++i) {
        unsigned int c = wide ? wide[i] : static_cast<unsigned char>(narrow[i]);
        if (c == 0)
            break;
        if (!keep(c))
            continue;
        if (wide)
            wide[out++] = static_cast<char16_t>(c);
        else
            narrow[out++] = static_cast<char>(c);
    }
    if (wide)
        wide[out] = 0;
    else
        narrow[out] = 0;
}
} // namespace

void CJString::RemoveWhitespace() {
    if (IsEmpty())
        return;
    // GetBuffer(0) makes the block this string's own before the edit.
    char* chars = GetBuffer(0);
    KeepCharacters(IsWide() ? reinterpret_cast<char16_t*>(chars) : nullptr, chars,
                   [](unsigned int c) { return !IsWhitespaceCode(c); });
}

void CJString::KeepOnlyChars(const char* set) {
    // Narrowed first, so wide characters above 255 become '*' before the filter runs.
    MakeNarrow();
    if (IsEmpty())
        return;
    const char* keep = set ? set : "";
    KeepOnlyCharsText(GetBuffer(0), keep);
}

void CJString::MakeLower() {
    if (IsWide() || IsEmpty())
        return;
    MakeLowerText(GetBuffer(0));
}

void CJString::CapitalizeWords() {
    if (IsEmpty())
        return;
    GetBuffer(0);
    // A letter at the start or after whitespace becomes upper case, and every other letter lower
    // case. Punctuation starts no word, so "hELLO o'NEIL" becomes "Hello O'neil".
    bool afterWhitespace = true;
    for (int i = 0;; ++i) {
        unsigned int c = RawAt(i);
        if (c == 0)
            break;
        if (IsAsciiLetter(c)) {
            bool upper = c <= 'Z';
            if (afterWhitespace && !upper)
                RawSet(i, c - ('a' - 'A'));
            else if (!afterWhitespace && upper)
                RawSet(i, c + ('a' - 'A'));
        }
        afterWhitespace = IsWhitespaceCode(c);
    }
}

void CJString::StripReservedChars() {
    if (IsEmpty())
        return;
    char* chars = GetBuffer(0);
    // For example "a:b?.txt" becomes "ab.txt".
    KeepCharacters(IsWide() ? reinterpret_cast<char16_t*>(chars) : nullptr, chars,
                   [](unsigned int c) { return !IsReservedCode(c); });
}

// Numbers and formatting.

int CJString::ToInt() const {
    if (IsWide())
        return WideAtoI(GetWideText());
    // Plain decimal numbers, as files hold them, are read here; the rest (leading white space, long runs of
    // digits) the way strtol reads them.
    const char* text = GetText();
    const bool negative = text[0] == '-';
    const char* digits = text + (negative || text[0] == '+');
    if (*digits >= '0' && *digits <= '9') {
        int64_t magnitude = 0;
        int count = 0;
        // Up to 18 digits fit in 64 bits and are then clamped: "123abc" gives 123, "99999999999"
        // gives INT32_MAX and "-5" gives -5. A 19th digit, or a text not starting with a sign or a
        // digit such as " 12", goes to strtol.
        for (; count < 18 && digits[count] >= '0' && digits[count] <= '9'; ++count)
            magnitude = magnitude * 10 + (digits[count] - '0');
        if (count < 18 || !(digits[count] >= '0' && digits[count] <= '9'))
            return static_cast<int>(std::clamp<int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX));
    }
    long value = std::strtol(text, nullptr, 10);
    // strtol's result is clamped too, as a long may hold more than 32 bits.
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

float CJString::ToFloat() const {
    if (IsWide())
        return WideAtoF(GetWideText());
    return static_cast<float>(ParseFloatText(GetText()));
}

void CJString::FromInt(int value, int radix) {
    // Written as itoa does: a sign only in radix 10, other radixes show the 32-bit pattern.
    char buffer[40];
    int length = 0;
    if (radix >= 2 && radix <= 36) {
        // Only radix 10 shows a sign; other radixes write the 32-bit pattern, so -1 in radix 16 is
        // "ffffffff". A radix outside 2 to 36 gives an empty text.
        bool negative = radix == 10 && value < 0;
        uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        char digits[40];
        int count = 0;
        do {
            // Digits come out lowest first and are reversed into buffer below.
            digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % radix];
            magnitude /= radix;
        } while (magnitude);
        if (negative)
            buffer[length++] = '-';
        while (count)
            buffer[length++] = digits[--count];
    }
    buffer[length] = 0;
    if (IsWide()) {
        // A wide string is replaced by a narrow one.
        Assign(buffer);
        return;
    }
    // Room for 33 characters at least: a radix-2 value needs 32 digits, more than the 11 of radix 10.
    Reserve(std::max({11, length, GetCapacity()}));
    // The capacity is at least the length, so length + 1 bytes fit with the terminator.
    std::memcpy(CharsOf(m_Block), buffer, static_cast<size_t>(length) + 1);
}

void CJString::PrintFormatted(const char* format, va_list args, bool append) {
    // The printed length is measured exactly (no estimate can size a 64-bit argument list), and the text is
    // printed apart from this string's block, so arguments that point into it stay valid while printing.
    char local[512];
    va_list copy;
    va_copy(copy, args);
    // vsnprintf answers the full length even when the output is cut short; a negative answer (an
    // error) is taken as empty.
    int n = std::vsnprintf(local, sizeof local, format ? format : "", copy);
    va_end(copy);
    if (n < 0)
        n = 0;
    // Up to 511 characters fit in local along with the NUL.
    if (static_cast<size_t>(n) < sizeof local) {
        if (append)
            Append(local, n);
        else
            Assign(local, n);
        return;
    }
    CJString printed;
    // A capacity of n leaves n + 1 bytes, exactly the size passed to vsnprintf.
    char* buffer = printed.GetBufferDiscard(n);
    va_copy(copy, args);
    std::vsnprintf(buffer, static_cast<size_t>(n) + 1, format, copy);
    va_end(copy);
    if (append)
        Append(printed);
    else
        *this = std::move(printed);
}

void CJString::FormatV(const char* format, va_list args) {
    PrintFormatted(format, args, false);
}

void CJString::AppendFormatV(const char* format, va_list args) {
    PrintFormatted(format, args, true);
}

void CJString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args, false);
    va_end(args);
}

void CJString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args, true);
    va_end(args);
}

void CJString::FormatMinutesSeconds(const char* format, float seconds) {
    // For example 125.5 seconds gives 2 minutes, 5 seconds and 50 hundredths.
    int minutes = static_cast<int>(seconds / 60.0f);
    float rest = seconds - static_cast<float>(minutes) * 60.0f;
    int whole = static_cast<int>(rest);
    int hundredths = static_cast<int>((rest - static_cast<float>(whole)) * 100.0f);
    Format(format, minutes, whole, hundredths);
}

void CJString::FormatHoursMinutesSeconds(float seconds) {
    *this = "%d%s%d%s%d";
    int hours = static_cast<int>(seconds / 3600.0f);
    SubstituteInt(hours, 1, 2);
    UnescapePercent();
    ReplaceFirst("%s", LocalizedText(":", "Hours:Minutes separator"));
    float rest = seconds - static_cast<float>(hours) * 3600.0f;
    int minutes = static_cast<int>(rest / 60.0f);
    SubstituteInt(minutes, 1, 2);
    UnescapePercent();
    ReplaceFirst("%s", LocalizedText(":", "Minutes:Seconds separator"));
    SubstituteInt(static_cast<int>(rest - static_cast<float>(minutes) * 60.0f), 1, 2);
}

void CJString::FormatThousands(int value) {
    Format("%d", value);
    CJString separator = LocalizedText(",", "Thousands Separator");
    // A separator never goes between the minus sign and the first digit.
    int firstDigit = value < 0 ? 1 : 0;
    for (int position = GetLength() - 3; position > firstDigit; position -= 3)
        Splice(position, 0, separator);
}

// For example (5, 1, 3) builds "%03d" and gives "005"; (5, 0, 0) keeps "%d".
CJString CJString::IntText(int value, int zero, int width) {
    CJString format("%d");
    if (zero != 0 || width != 0) {
        format = "%";
        if (zero == 1)
            format += "0";
        if (width != 0)
            format.AppendFormat("%d", width);
        format += "d";
    }
    CJString text;
    text.Format(format.GetText(), value);
    return text;
}

// A width of 0 or more builds a fixed-point conversion: (3.14159, 0, 6, 2) gives "%6.2f", which
// prints "  3.14". A negative width keeps %g with any precision, as "%.3g".
CJString CJString::FloatText(double value, int zero, int width, int precision) {
    CJString format("%g");
    if (zero != 0 || width != 0 || precision != 0) {
        format = "%";
        if (zero == 1)
            format += "0";
        if (width >= 0) {
            format.AppendFormat("%d", width);
            if (precision != 0)
                format.AppendFormat(".%d", precision);
            else
                format += ".";
            format += "f";
        } else {
            if (precision != 0)
                format.AppendFormat(".%d", precision);
            format += "g";
        }
    }
    CJString text;
    text.Format(format.GetText(), value);
    return text;
}

// Candidates are tried in order, so in "%u and %d" the "%d" is replaced first, being the first in
// the list.
bool CJString::ReplaceFirstOf(const char* const* candidates, int count, const CJString& replacement) {
    for (int i = 0; i < count; ++i)
        if (ReplaceFirst(candidates[i], replacement, 0))
            return true;
    return false;
}

bool CJString::SubstituteInt(int value, int zero, int width) {
    static const char* const kIntConversions[] = {"%d", "%u", "%i"};
    UnescapePercent();
    // For example "Score: %d%%" becomes "Score: %d%" and then, for 42, "Score: 42%".
    return ReplaceFirstOf(kIntConversions, 3, IntText(value, zero, width));
}

bool CJString::AppendInt(int value, int zero, int width) {
    // The number goes at the end: substituting the first "%d" would hit one already in the text. The first "%%"
    // is unescaped as a substitution does.
    UnescapePercent();
    Append(IntText(value, zero, width));
    return true;
}

bool CJString::SubstituteFloat(double value, int zero, int width, int precision) {
    static const char* const kFloatConversions[] = {"%f", "%g"};
    UnescapePercent();
    return ReplaceFirstOf(kFloatConversions, 2, FloatText(value, zero, width, precision));
}

bool CJString::AppendFloat(double value, int zero, int width, int precision) {
    UnescapePercent();
    Append(FloatText(value, zero, width, precision));
    return true;
}

// Paths.

void CJString::AppendPathPart(const char* text, int n) {
    // Adding the separator may move this string's block, and with it a text that lies in it.
    if (text && Owns(text)) {
        AppendPathPart(CJString(text, n));
        return;
    }
    int length = GetLength();
    // A separator is added only after a non-empty text not already ending in '/': "a" and "b" give
    // "a/b", "a/" and "b" give "a/b", and "" and "b" give "b". A trailing '\' still gets a '/'.
    if (length > 0 && RawAt(length - 1) != '/')
        *this += '/';
    Append(text, n);
}

void CJString::AppendPathPart(const CJString& text) {
    // Copied before the separator is appended, as text may be this string.
    CJString part(text);
    int length = GetLength();
    if (length > 0 && RawAt(length - 1) != '/')
        *this += '/';
    Append(part);
}

void CJString::AppendPath(const char* text) {
    AppendPathPart(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

void CJString::MakePath(const CJString& a, const CJString& b) {
    // b is copied before a is assigned, since b may be this string.
    CJString part(b);
    *this = a;
    AppendPathPart(part);
}

void CJString::MakePath(const CJString& a, const CJString& b, const CJString& suffix) {
    CJString end(suffix);
    MakePath(a, b);
    Append(end);
}

void CJString::MakeDashFolderPath(const CJString& root, const CJString& path, const CJString& part,
                                  const char* suffix) {
    CJString folder, name, partCopy(part);
    // For example root "out", path "maps/level1", part "data" and suffix ".bin" give
    // "out/maps/-level1/data.bin".
    SplitPath(path, &folder, &name);
    *this = root;
    AppendPath(folder);
    AppendPathPart("-", 1);
    Append(name);
    AppendPathPart(partCopy);
    if (suffix)
        Append(suffix);
}

void SplitPath(const CJString& path, CJString* folder, CJString* name) {
    int last = path.GetLength() - 1;
    // The last separator of either kind. "a\b/c.txt" splits into "a\b" and "c.txt". A separator at
    // 0, as in "/x", leaves the folder empty and the name "x"; with no separator the whole path is
    // the name.
    int separator = std::max(path.FindChar('/', last, false), path.FindChar('\\', last, false));
    CJString folderPart = separator > 0 ? path.Left(separator) : CJString();
    CJString namePart = path.Mid(separator + 1);
    if (folder)
        *folder = std::move(folderPart);
    if (name)
        *name = std::move(namePart);
}

void SplitPath(const char* path, CJString* folder, CJString* name) {
    if (!path) {
        if (folder)
            folder->Empty();
        if (name)
            *name = "In Path Name Null!";
        return;
    }
    SplitPath(CJString(path), folder, name);
}

// Portable text.

CJString CJString::ToPortableText() const {
    // A narrow text comes back as is; wide text that fits in bytes comes back narrowed. Anything
    // else becomes the prefix, four hex digits per character and a closing '>'.
    if (!IsWide())
        return *this;
    if (IsNarrowable()) {
        CJString narrow(*this);
        narrow.MakeNarrow();
        return narrow;
    }
    int length = GetLength();
    CJString result;
    // The prefix, four digits per character and the '>': two characters need 21, with the
    // terminator at index 21.
    char* out = result.GetBufferDiscard(kPortablePrefixLength + 4 * length + 1);
    std::memcpy(out, kPortablePrefix, kPortablePrefixLength);
    out += kPortablePrefixLength;
    for (int i = 0; i < length; ++i, out += 4) {
        char16_t c = GetWideText()[i];
        // Each character's low byte is passed first, then its high byte.
        unsigned char bytes[2] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)};
        HexEncode(out, bytes, 2);
    }
    out[0] = '>';
    out[1] = 0;
    return result;
}

void CJString::FromPortableText() {
    // Only narrow text is decoded. Each encoded run is replaced in turn until no prefix remains or
    // one has no closing '>'.
    if (IsWide())
        return;
    for (;;) {
        int prefix = Find(kPortablePrefix, 0);
        if (prefix < 0)
            return;
        int digitsStart = prefix + kPortablePrefixLength;
        int close = FindChar('>', digitsStart);
        if (close < 0)
            return;
        // Digits are taken in groups of four; leftover digits before the '>' are dropped.
        int count = (close - digitsStart) / 4;
        CJString digits = Mid(digitsStart, count * 4);
        digits.MakeNarrow();
        CJString decoded;
        if (count > 0) {
            decoded = CJString(NewBlock(count, true));
            char16_t* wide = WideCharsOf(decoded.m_Block);
            unsigned char bytes[2];
            for (int i = 0; i < count; ++i) {
                HexDecode(bytes, digits.GetText() + 4 * i, 2);
                // The two bytes are joined low then high, the reverse of ToPortableText.
                wide[i] = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
            }
        }
        CJString result = Left(prefix);
        // The text before the run is widened so that the decoded characters above 255 can follow
        // it.
        result.MakeWide();
        result.Append(decoded);
        result.Append(Mid(close + 1));
        *this = std::move(result);
    }
}
