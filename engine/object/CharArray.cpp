// Raw 8-bit and 16-bit character-array functions, the printf length estimate and CJStringArray.
#include "engine/object/CharArray.h"

#include "engine/object/PerformanceMonitor.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {
// Folds ASCII letters only; every other byte, including bytes above 127, is returned unchanged.
int FoldLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}
unsigned int FoldUpper(unsigned int c) {
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}
// The flag tells SCharText that the pointer holds char16_t units rather than chars.
SCharText WideText(const char16_t* text) {
    return {text, true};
}
SCharText NarrowText(const char* text) {
    return {text, false};
}

const char16_t* FoundAt(const char16_t* text, long index) {
    return index < 0 ? nullptr : text + index;
}

// Non-alphanumeric characters give 99, which is at least any radix up to 36, so they fail every
// digit test in WideStrToL.
int DigitValue(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// No validity check: 'a' (97) gives 10, 'A' (65) gives 10 and '0' (48) gives 0; other bytes give
// out-of-range values.
int HexDigitValue(unsigned char c) {
    if (c > 96)
        return c - 87;
    if (c <= 64)
        return c - 48;
    return c - 55;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a decimal number that does not fit a double is too large (rather than too small): the position of its
// first significant digit relative to the decimal point, moved by the exponent.
bool OverflowsRatherThanUnderflows(const char* begin, const char* end) {
    // magnitude counts the digits before the point once a significant digit is seen. Each leading
    // zero after the point lowers it by one.
    long magnitude = 0;
    bool significant = false;
    bool afterPoint = false;
    const char* p = begin;
    for (; p < end && (IsDecimalDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (!significant) {
            // Trace "0.001e5": the zeros after the point take magnitude to -2, the '1' keeps it,
            // and the exponent brings it to 3, so the result is "too large".
            significant = *p != '0';
            if (significant && !afterPoint)
                magnitude = 1;
            else if (!significant && afterPoint)
                --magnitude;
        } else if (!afterPoint) {
            ++magnitude;
        }
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        const long exponent = std::strtol(p + 1, nullptr, 10);
        // A huge positive exponent that would overflow the sum is used on its own, and it is still
        // positive.
        magnitude =
            exponent > 0 && magnitude > std::numeric_limits<long>::max() - exponent ? exponent : magnitude + exponent;
    }
    return magnitude > 0;
}

// The same for a hexadecimal number: only a negative binary exponent makes it too small.
bool HexOverflowsRatherThanUnderflows(const char* begin, const char* end) {
    const char* p = begin;
    while (p < end && *p != 'p' && *p != 'P')
        ++p;
    // True unless the 'p' is followed directly by '-'; with no 'p' at all the number counts as too
    // large.
    return !(p + 1 < end && p[1] == '-');
}
} // namespace

int CompareCharTexts(SCharText a, SCharText b, long n, bool foldUpper) {
    // A negative n compares until a difference or a shared terminator. The result is the
    // difference of the (optionally upper-folded) code units.
    for (long i = 0; n < 0 || i < n; ++i) {
        unsigned int x = a[i];
        unsigned int y = b[i];
        if (foldUpper) {
            x = FoldUpper(x);
            y = FoldUpper(y);
        }
        if (x != y)
            return static_cast<int>(x) - static_cast<int>(y);
        if (x == 0)
            break;
    }
    return 0;
}

// The match is tested before the end check, so an empty pattern is found at index 0. The returned
// index counts characters, not bytes; -1 means no match.
long FindCharText(SCharText text, SCharText pattern, bool foldUpper) {
    long n = 0;
    while (pattern[n])
        ++n;
    for (long i = 0;; ++i) {
        // The byte offset is i times the unit size, so a wide text advances two bytes per
        // character.
        if (CompareCharTexts({static_cast<const char*>(text.m_Text) + i * (text.m_Wide ? 2 : 1), text.m_Wide}, pattern,
                             n, foldUpper) == 0)
            return i;
        if (!text[i])
            return -1;
    }
}

bool IsAllWhitespaceText(const char* text) {
    return *SkipWhitespace(text) == 0;
}

const char* SkipWhitespace(const char* text) {
    while (*text && IsWhitespaceChar(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

const char* FindWhitespace(const char* text) {
    while (*text && !IsWhitespaceChar(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

// Equal bytes, the common case in sorted names with long shared beginnings, are passed without folding.
int StrICmp(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (*a == *b) {
            if (*a == 0)
                return 0;
            continue;
        }
        int x = FoldLower(static_cast<unsigned char>(*a));
        int y = FoldLower(static_cast<unsigned char>(*b));
        if (x != y)
            return x - y;
    }
}

// Stops at the first shared terminator, so strings shorter than n that are equal compare as 0.
int StrNICmp(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) {
            if (a[i] == 0)
                return 0;
            continue;
        }
        int x = FoldLower(static_cast<unsigned char>(a[i]));
        int y = FoldLower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x - y;
    }
    return 0;
}

// An empty prefix matches and leaves the buffer unchanged. memmove is needed because source and
// destination overlap; the +1 moves the terminator too.
bool RemovePrefixNoCaseText(char* buffer, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (StrNICmp(buffer, prefix, n) != 0)
        return false;
    std::memmove(buffer, buffer + n, std::strlen(buffer + n) + 1);
    return true;
}

bool RemoveSuffixNoCaseText(char* buffer, const char* suffix) {
    size_t n = std::strlen(suffix);
    size_t length = std::strlen(buffer);
    // Unlike the prefix form, an empty suffix returns false.
    if (n == 0 || n > length || StrICmp(buffer + length - n, suffix) != 0)
        return false;
    buffer[length - n] = 0;
    return true;
}

// An empty text returns null even for an empty pattern; a non-empty text with an empty pattern
// returns text.
const char* FindNoCaseText(const char* text, const char* pattern) {
    size_t n = std::strlen(pattern);
    for (const char* p = text; *p; ++p)
        if (StrNICmp(p, pattern, n) == 0)
            return p;
    return nullptr;
}

void RemoveWhitespaceText(char* buffer) {
    // Compaction is done in place: out never passes p, so each kept character is copied before
    // being overwritten.
    char* out = buffer;
    for (const char* p = buffer; *p; ++p)
        if (!IsWhitespaceChar(static_cast<unsigned char>(*p)))
            *out++ = *p;
    *out = 0;
}

void KeepOnlyCharsText(char* buffer, const char* set) {
    char* out = buffer;
    for (const char* p = buffer; *p; ++p)
        if (std::strchr(set, *p))
            *out++ = *p;
    *out = 0;
}

void MakeLowerText(char* buffer) {
    for (; *buffer; ++buffer)
        *buffer = static_cast<char>(FoldLower(static_cast<unsigned char>(*buffer)));
}

void ReplaceCharText(char* buffer, char a, char b) {
    for (; *buffer; ++buffer)
        if (*buffer == a)
            *buffer = b;
}

// out must hold 2n + 1 characters: two upper-case digits per byte and a terminator.
void HexEncode(char* out, const void* bytes, int n) {
    static const char kDigits[] = "0123456789ABCDEF";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < n; ++i) {
        *out++ = kDigits[in[i] >> 4];
        *out++ = kDigits[in[i] & 15];
    }
    *out = 0;
}

int HexDecode(void* out, const char* hex, int n) {
    // Only whole pairs are decoded: a trailing odd character is ignored, and at most n bytes are
    // written. The return value is the count written.
    int available = static_cast<int>(std::strlen(hex) / 2);
    int count = n < available ? n : available;
    unsigned char* bytes = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i) {
        int high = HexDigitValue(static_cast<unsigned char>(hex[2 * i]));
        int low = HexDigitValue(static_cast<unsigned char>(hex[2 * i + 1]));
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return count;
}

// The copy is allocated with new[], so the caller owns it and frees it with delete[]. A null text
// gives null.
char* AllocateDString(const char* text) {
    if (!text)
        return nullptr;
    static CPerformanceMonitor monitor("AllocateDString");
    monitor.Begin();
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    monitor.End();
    return copy;
}

namespace {

bool IsNumberHexDigit(char c) {
    return IsDecimalDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Where the characters that may belong to the number at digits end: the digits, a point and more digits, the
// exponent, or an "inf", "infinity" or "nan(...)". The number's reader is given only these, so that reading a number
// costs its own length and never that of the rest of the text (a polygon of a million points is one line).
const char* NumberTextEnd(const char* digits, bool hex) {
    const char* p = digits;
    const char lower = static_cast<char>(*p | 0x20);
    // Up to 8 letters covers "infinity". An optional "(...)" of letters, digits and '_' follows a
    // "nan".
    if (!hex && (lower == 'i' || lower == 'n')) {
        for (int letters = 0; letters < 8 && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z'); ++letters)
            ++p;
        if (*p == '(') {
            ++p;
            while (IsDecimalDigit(*p) || ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z') || *p == '_')
                ++p;
            if (*p == ')')
                ++p;
        }
        return p;
    }
    bool (*const isDigit)(char) = hex ? IsNumberHexDigit : IsDecimalDigit;
    while (isDigit(*p))
        ++p;
    if (*p == '.') {
        ++p;
        while (isDigit(*p))
            ++p;
    }
    // The exponent is taken only when a digit follows the optional sign. So "1e" ends before the
    // 'e', and from_chars reads just "1".
    if ((*p | 0x20) == (hex ? 'p' : 'e')) {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (IsDecimalDigit(*exponent)) {
            p = exponent;
            while (IsDecimalDigit(*p))
                ++p;
        }
    }
    return p;
}

} // namespace

double ParseFloatText(const char* text, const char** end) {
    // end starts at the original text, so a failed parse reports that nothing was consumed, even
    // past leading whitespace.
    if (end != nullptr)
        *end = text;
    if (text == nullptr)
        return 0.0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // from_chars in hex mode takes no "0x" prefix, so the digits after it are passed instead.
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    // from_chars takes a minus sign of its own, which atof refuses after the sign or the "0x" prefix.
    if (*digits == '+' || *digits == '-')
        return 0.0;
    const char* last = NumberTextEnd(digits, hex);
    double value = 0.0;
    const std::from_chars_result result =
        hex ? std::from_chars(digits, last, value, std::chars_format::hex) : std::from_chars(digits, last, value);
    if (result.ec == std::errc::invalid_argument) {
        // "0x" without hexadecimal digits reads as the number 0 followed by an "x".
        if (hex && end != nullptr)
            *end = text + 1;
        return 0.0;
    }
    if (end != nullptr)
        *end = result.ptr;
    // from_chars leaves the value untouched when out of range, so the sign of the overflow is
    // decided here. For example, "1e999" gives HUGE_VAL and "1e-999" gives 0.
    if (result.ec == std::errc::result_out_of_range)
        value = (hex ? HexOverflowsRatherThanUnderflows(digits, result.ptr)
                     : OverflowsRatherThanUnderflows(digits, result.ptr))
                    ? HUGE_VAL
                    : 0.0;
    // A negative underflow yields -0.0.
    return negative ? -value : value;
}

int FormatGeneralFloat(char* out, size_t size, double value, int precision) {
    if (!out || size == 0)
        return 0;
    char buffer[512];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    // On a to_chars error the output is the empty string. The return value is the length actually
    // written after truncation to size - 1, not the full length.
    size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0;
    if (length > size - 1)
        length = size - 1;
    std::memcpy(out, buffer, length);
    out[length] = 0;
    return static_cast<int>(length);
}

int WideStrLen(const char16_t* text) {
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

char16_t* WideStrCpy(char16_t* destination, const char16_t* source) {
    char16_t* out = destination;
    while ((*out++ = *source++) != 0) {
    }
    return destination;
}

// Like strncpy: the rest of the n units is zero-filled, and there is no terminator when source
// holds n or more units.
char16_t* WideStrNCpy(char16_t* destination, const char16_t* source, int n) {
    int i = 0;
    for (; i < n && source[i]; ++i)
        destination[i] = source[i];
    for (; i < n; ++i)
        destination[i] = 0;
    return destination;
}

int WideStrCmp(const char16_t* a, const char16_t* b) {
    return CompareCharTexts(WideText(a), WideText(b), -1, false);
}
int WideStrNCmp(const char16_t* a, const char16_t* b, int n) {
    return CompareCharTexts(WideText(a), WideText(b), n, false);
}
int WideNarrowStrCmp(const char16_t* a, const char* b) {
    return CompareCharTexts(WideText(a), NarrowText(b), -1, false);
}
int WideNarrowStrNCmp(const char16_t* a, const char* b, int n) {
    return CompareCharTexts(WideText(a), NarrowText(b), n, false);
}
int WideStrICmp(const char16_t* a, const char16_t* b) {
    return CompareCharTexts(WideText(a), WideText(b), -1, true);
}
int WideStrNICmp(const char16_t* a, const char16_t* b, int n) {
    return CompareCharTexts(WideText(a), WideText(b), n, true);
}
int WideNarrowStrICmp(const char16_t* a, const char* b) {
    return CompareCharTexts(WideText(a), NarrowText(b), -1, true);
}
int WideNarrowStrNICmp(const char16_t* a, const char* b, int n) {
    return CompareCharTexts(WideText(a), NarrowText(b), n, true);
}

const char16_t* WideStrStr(const char16_t* text, const char16_t* pattern) {
    return FoundAt(text, FindCharText(WideText(text), WideText(pattern), false));
}
const char16_t* WideStrIStr(const char16_t* text, const char16_t* pattern) {
    return FoundAt(text, FindCharText(WideText(text), WideText(pattern), true));
}
const char16_t* WideStrStrNarrow(const char16_t* text, const char* pattern) {
    return FoundAt(text, FindCharText(WideText(text), NarrowText(pattern), false));
}
const char16_t* WideStrIStrNarrow(const char16_t* text, const char* pattern) {
    return FoundAt(text, FindCharText(WideText(text), NarrowText(pattern), true));
}

int32_t WideStrToL(const char16_t* text, const char16_t** end, int radix) {
    const char16_t* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // The prefix is taken only when a hex digit follows. So "0xg" with radix 0 reads as octal "0",
    // and end stops after the '0'.
    if ((radix == 0 || radix == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        p += 2;
        radix = 16;
    } else if (radix == 0) {
        radix = *p == '0' ? 8 : 10;
    }
    const char16_t* digits = p;
    int64_t value = 0;
    // An invalid radix reads no digits. Digits past 2^40 are still consumed but no longer added,
    // so the int64 cannot overflow before clamping.
    for (; radix >= 2 && radix <= 36 && DigitValue(*p) < radix; ++p)
        if (value <= INT64_C(1) << 40)
            value = value * radix + DigitValue(*p);
    if (end)
        *end = p == digits ? text : p;
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int WideAtoI(const char16_t* text) {
    return WideStrToL(text, nullptr, 10);
}

// Keeps the low 8 bits of each unit and writes no terminator; the caller adds one.
void WideToNarrowN(char* out, const char16_t* text, int n) {
    int length = WideStrLen(text);
    int count = n < length ? n : length;
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(text[i] & 0xFF);
}

float WideAtoF(const char16_t* text) {
    char buffer[256];
    int length = WideStrLen(text);
    // Longer texts are cut to 255 characters so the buffer keeps room for the terminator.
    int count = length < 255 ? length : 255;
    WideToNarrowN(buffer, text, count);
    buffer[count] = 0;
    return static_cast<float>(ParseFloatText(buffer));
}

int EstimateFormatLength(const char* format, va_list args) {
    // Walking a copy leaves the caller's va_list unread, so it can still be passed to the real
    // formatter.
    va_list walk;
    va_copy(walk, args);
    int total = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            ++total;
            continue;
        }
        ++p;
        int extra = 0, width = -1, precision = -1;
        bool inPrecision = false;
        int longs = 0;
        for (;; ++p) {
            char c = *p;
            if (c == ' ' || c == '+' || c == '-' || c == '0') {
                // A '0' after width digits is a digit rather than a flag. Example: in "%10d", '1'
                // sets width 1 and this '0' makes it 10.
                if (c == '0' && (inPrecision || width >= 0)) {
                    int& field = inPrecision ? precision : width;
                    field = (field < 0 ? 0 : field) * 10;
                }
            } else if (c == '#') {
                // Room for a "0x" or "0" prefix from the alternate form.
                extra += 2;
            } else if (c == '.') {
                inPrecision = true;
                precision = 0;
            } else if (c >= '1' && c <= '9') {
                int& field = inPrecision ? precision : width;
                field = (field < 0 ? 0 : field) * 10 + (c - '0');
            } else if (c == '*') {
                int value = va_arg(walk, int);
                (inPrecision ? precision : width) = value < 0 ? (inPrecision ? -1 : -value) : value;
            } else if (c == 'l' || c == 'h' || c == 'z' || c == 'j' || c == 't' || c == 'q' || c == 'L') {
                // Only the widening modifiers are counted; 'h' is skipped, and any non-zero count
                // reads the next integer argument as long long.
                longs += c == 'l' || c == 'z' || c == 'j' || c == 't' || c == 'q' || c == 'L';
            } else {
                break;
            }
        }
        int count = 0;
        switch (*p) {
        case '%':
            count = 1;
            break;
        case 'c':
            (void)va_arg(walk, int);
            count = 1;
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (longs)
                (void)va_arg(walk, long long);
            else
                (void)va_arg(walk, int);
            count = 32;
            break;
        case 'p':
            (void)va_arg(walk, void*);
            count = 2 + 2 * static_cast<int>(sizeof(void*));
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'G':
        case 'F': {
            long double value = longs ? va_arg(walk, long double) : static_cast<long double>(va_arg(walk, double));
            const int digitsAfter = precision < 0 ? 6 : precision;
            // Sign, one digit, point, the precision's digits and an exponent of up to "e+4932"; %f prints every
            // digit before the point as well (309 for a double).
            count = 3 + digitsAfter + 7;
            if ((*p == 'f' || *p == 'F') && std::isfinite(value) && std::fabs(value) >= 1)
                count += static_cast<int>(std::log10(std::fabs(value))) + 1;
            count = count > 64 ? count : 64;
            break;
        }
        case 's': {
            const char* text = va_arg(walk, const char*);
            size_t length = text ? std::strlen(text) : 6; // glibc prints "(null)"
            // A precision limits how many characters of the string are counted.
            count = static_cast<int>(precision >= 0 && static_cast<size_t>(precision) < length ? precision : length);
            break;
        }
        case 'S':
        case 'C':
        case 'n':
            (void)va_arg(walk, void*);
            break;
        // The format ended inside a conversion; stepping back lets the outer loop's increment land
        // on the terminator and stop.
        case 0:
            --p;
            break;
        default:
            break;
        }
        // The field width wins when it is wider than the estimated output.
        total += (width > count ? width : count) + extra;
    }
    va_end(walk);
    return total;
}

CJString* CJStringArray::CreateStorage(int n) {
    if (n <= 0)
        return nullptr;
    // Returns null when n is 0 or less, or when allocation fails; nothrow keeps failure a null
    // result rather than an exception.
    return new (std::nothrow) CJString[static_cast<size_t>(n)];
}

void CJStringArray::MoveRange(CJString* destination, const CJString* source, int n) {
    // The copy direction is chosen so that overlapping ranges are never read after being
    // overwritten.
    if (destination < source) {
        for (int i = 0; i < n; ++i)
            destination[i] = source[i];
    } else {
        for (int i = n - 1; i >= 0; --i)
            destination[i] = source[i];
    }
}

void CJStringArray::SetCapacity(int n) {
    // Capacity never shrinks. On allocation failure the old storage and capacity are kept.
    if (m_Capacity >= n)
        return;
    CJString* storage = CreateStorage(n);
    if (!storage)
        return;
    MoveRange(storage, m_Strings, m_Count < m_Capacity ? m_Count : m_Capacity);
    delete[] m_Strings;
    m_Strings = storage;
    m_Capacity = n;
}

void CJStringArray::Grow(int n) {
    if (m_Capacity >= n)
        return;
    // At least 20% growth amortises repeated Add calls; capacity 10 grows to 12, while capacity 0
    // takes n directly.
    int grown = static_cast<int>(static_cast<double>(m_Capacity) * static_cast<double>(1.2f));
    SetCapacity(n > grown ? n : grown);
}

void CJStringArray::FreeStorage() {
    delete[] m_Strings;
    m_Strings = nullptr;
    m_Capacity = 0;
}

int CJStringArray::Add(const CJString& text) {
    Grow(m_Count + 1);
    // Growth failed, so -1 is returned and the count stays unchanged; otherwise the new element's
    // index is returned.
    if (m_Count >= m_Capacity)
        return -1;
    m_Strings[m_Count] = text;
    return m_Count++;
}

namespace {

// Skips the blanks a scanf conversion skips.
const char* SkipScanfBlanks(const char* text) {
    // Uses the C library's isspace, the test scanf applies, rather than IsWhitespaceChar.
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

// A "%f"-style number at the start of text: its length, 0 when none.
size_t ScanfFloatLength(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
    }
    // Requires at least one digit: "5", "5." and ".5" are accepted, while "." and a lone sign give
    // 0.
    if (p == digits || (p == digits + 1 && *digits == '.'))
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (std::isdigit(static_cast<unsigned char>(*exponent))) {
            p = exponent;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
    }
    return size_t(p - text);
}

} // namespace

// The return value is how many numbers were read, 0 to 2; unread values stay 0. A comma must
// follow the first number directly, though blanks may follow the comma. Example: "3,x" returns 1.
int ScanFloatPairText(const char* text, float values[2]) {
    values[0] = values[1] = 0.0f;
    for (int i = 0; i < 2; ++i) {
        if (i > 0) {
            if (*text != ',')
                return i;
            ++text;
        }
        text = SkipScanfBlanks(text);
        // ScanfFloatLength decides whether a number is present and how far to advance;
        // ParseFloatText then reads its value.
        size_t length = ScanfFloatLength(text);
        if (length == 0)
            return i;
        values[i] = static_cast<float>(ParseFloatText(text));
        text += length;
    }
    return 2;
}
