// Switch searches work on the kept line as 8-bit text.
#include "engine/app/CommandLine.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// A function-local static, so the kept line exists before its first use whatever order the
// program's files start up in.
CJString& KeptLine() {
    static CJString s_Line;
    return s_Line;
}

bool IsCommandLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position just after the first occurrence of the option, or npos.
size_t FindOptionEnd(const std::string& line, const char* option) {
    // A null or empty switch never matches; the search ignores case and stops at the first
    // position that matches, so later occurrences are never seen.
    size_t length = option ? std::strlen(option) : 0;
    if (length == 0 || line.size() < length)
        return std::string::npos;
    for (size_t i = 0; i + length <= line.size(); ++i) {
        if (strncasecmp(line.c_str() + i, option, length) == 0)
            return i + length;
    }
    return std::string::npos;
}

std::string NarrowLine() {
    // Narrows a copy, so the kept line stays as it was given; a null text becomes the empty
    // string.
    CJString narrow(KeptLine());
    narrow.MakeNarrow();
    return narrow.GetText() ? narrow.GetText() : "";
}

} // namespace

void KeepCommandLine(const char* text) {
    KeptLine() = CJString(text ? text : "");
}

const CJString& GetKeptCommandLine() {
    return KeptLine();
}

bool HasCommandLineOption(const char* option) {
    std::string line = NarrowLine();
    size_t end = FindOptionEnd(line, option);
    // With the line "/NoJPEGX /NoJPEG" the first match ends before "X", so the answer is false.
    return end != std::string::npos && (end == line.size() || IsCommandLineSpace(line[end]));
}

bool GetCommandLineValue(const char* option, CJString& value) {
    std::string line = NarrowLine();
    size_t position = FindOptionEnd(line, option);
    if (position == std::string::npos)
        return false;
    while (position < line.size() && IsCommandLineSpace(line[position]))
        ++position;
    if (position >= line.size())
        return false;
    size_t end = position;
    // For /Name "My Map" the value is My Map without its quotes; with no closing quote the lone
    // quote is skipped and the word after it is taken, so "Map gives Map.
    if (line[position] == '"') {
        size_t close = line.find('"', position + 1);
        if (close != std::string::npos) {
            value = CJString(line.substr(position + 1, close - position - 1).c_str());
            return true;
        }
        ++position;
        end = position;
    }
    while (end < line.size() && !IsCommandLineSpace(line[end]))
        ++end;
    value = CJString(line.substr(position, end - position).c_str());
    return true;
}

int GetCommandLineInt(const char* option, int defaultValue) {
    CJString value;
    if (!GetCommandLineValue(option, value))
        return defaultValue;
    // Text that starts with no digits gives 0, not the default; the clamp matters where long is
    // wider than int.
    long number = std::strtol(value.GetText(), nullptr, 10);
    return static_cast<int>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
}

bool IsHeadlessRun() {
    return HasCommandLineOption("/Headless");
}
