// Functions on raw character arrays beneath CJString: 8-bit NUL-terminated text helpers, the
// standard-library-like 16-bit functions of the wide strings, the format length estimate, and CJStringArray.
#pragma once

#include "engine/object/JString.h"

#include <cstdarg>

// The whitespace set shared by the trimming and word operations: tab, space, carriage return, line feed.
inline constexpr const char* kWhitespaceChars = "\t \r\n";

// 8-bit NUL-terminated text; the functions that change text work in place.
// A character of kWhitespaceChars, or its terminator (as a search of that text finds it).
inline bool IsWhitespaceChar(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0;
}
bool IsAllWhitespaceText(const char* text);
const char* SkipWhitespace(const char* text);
const char* FindWhitespace(const char* text);
bool RemovePrefixNoCaseText(char* buffer, const char* prefix);
bool RemoveSuffixNoCaseText(char* buffer, const char* suffix);
const char* FindNoCaseText(const char* text, const char* pattern);
void RemoveWhitespaceText(char* buffer);
void KeepOnlyCharsText(char* buffer, const char* set);
void MakeLowerText(char* buffer);
void ReplaceCharText(char* buffer, char a, char b);
// Folds 'A'-'Z' to 'a'-'z' on both sides, as stricmp and strnicmp do in the "C" locale.
int StrICmp(const char* a, const char* b);
int StrNICmp(const char* a, const char* b, size_t n);
// Writes 2n digits and a terminator into out.
void HexEncode(char* out, const void* bytes, int n);
// Decodes min(n, length of hex / 2) bytes; returns how many were written.
int HexDecode(void* out, const char* hex, int n);
// A copy of the text on the general heap (free with delete[]), null for null.
char* AllocateDString(const char* text);

// Number texts never depend on the process locale: files and settings are exchanged between machines.
// The leading number of a text as atof reads it in the "C" locale ("0.5x" gives 0.5, "abc" 0, hexadecimal, "inf"
// and "nan" included). When end is given it receives where the number stopped (the text itself when there is none).
double ParseFloatText(const char* text, const char** end = nullptr);
// Scans up to two comma-separated floats as sscanf's "%f,%f" does (blanks before each number, no blank before the
// comma). Returns how many were read; values not read are 0.
int ScanFloatPairText(const char* text, float values[2]);
// The value as printf's "%.<precision>g" writes it in the "C" locale; at most size - 1 characters and a
// terminator. Returns the length written.
int FormatGeneralFloat(char* out, size_t size, double value, int precision = 6);

// A 0-terminated text of 8-bit or 16-bit characters read as character codes (8-bit ones as 0-255): the one
// comparison and search loop behind the 16-bit functions and the mixed-width paths of CJString.
struct SCharText {
    const void* m_Text;
    bool m_Wide;
    unsigned int operator[](long i) const {
        return m_Wide ? static_cast<const char16_t*>(m_Text)[i] : static_cast<const unsigned char*>(m_Text)[i];
    }
};
// Difference of the first differing characters over at most n characters (all when n < 0); foldUpper maps
// 'a'-'z' to 'A'-'Z' on both sides first.
int CompareCharTexts(SCharText a, SCharText b, long n, bool foldUpper);
// Index of the first occurrence of the pattern (an empty pattern is found at 0), -1 when absent.
long FindCharText(SCharText text, SCharText pattern, bool foldUpper);

// 16-bit 0-terminated text; narrow characters count as 0-255, case folding maps only 'a'-'z' to 'A'-'Z'.
int WideStrLen(const char16_t* text);
char16_t* WideStrCpy(char16_t* destination, const char16_t* source);
char16_t* WideStrNCpy(char16_t* destination, const char16_t* source, int n);
int WideStrCmp(const char16_t* a, const char16_t* b);
int WideStrNCmp(const char16_t* a, const char16_t* b, int n);
int WideNarrowStrCmp(const char16_t* a, const char* b);
int WideNarrowStrNCmp(const char16_t* a, const char* b, int n);
int WideStrICmp(const char16_t* a, const char16_t* b);
int WideStrNICmp(const char16_t* a, const char16_t* b, int n);
int WideNarrowStrICmp(const char16_t* a, const char* b);
int WideNarrowStrNICmp(const char16_t* a, const char* b, int n);
const char16_t* WideStrStr(const char16_t* text, const char16_t* pattern);
const char16_t* WideStrIStr(const char16_t* text, const char16_t* pattern);
const char16_t* WideStrStrNarrow(const char16_t* text, const char* pattern);
const char16_t* WideStrIStrNarrow(const char16_t* text, const char* pattern);
// Values beyond the 32-bit range saturate at INT32_MIN / INT32_MAX.
int32_t WideStrToL(const char16_t* text, const char16_t** end, int radix);
int WideAtoI(const char16_t* text);
void WideToNarrowN(char* out, const char16_t* text, int n);
float WideAtoF(const char16_t* text);

// An upper bound of the length printf would produce for the format (the arguments are not consumed): every
// conversion counts at least its field width, a number its widest text (all the digits of a "%f").
int EstimateFormatLength(const char* format, va_list args);

// A plain growable array of strings; every slot holds a valid (at least empty) string.
class CJStringArray {
public:
    CJStringArray() = default;
    ~CJStringArray() { FreeStorage(); }
    CJStringArray(const CJStringArray&) = delete;
    CJStringArray& operator=(const CJStringArray&) = delete;

    void SetCapacity(int n);
    void Grow(int n);
    void FreeStorage();
    // Appends a string, growing the storage as Grow does; returns its index.
    int Add(const CJString& text);

    int GetCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }
    CJString& operator[](int i) { return m_Strings[i]; }
    const CJString& operator[](int i) const { return m_Strings[i]; }

    // n empty strings on the general heap; null for n <= 0.
    static CJString* CreateStorage(int n);
    // Assigns n strings; overlapping ranges are safe.
    static void MoveRange(CJString* destination, const CJString* source, int n);

private:
    CJString* m_Strings = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
};
