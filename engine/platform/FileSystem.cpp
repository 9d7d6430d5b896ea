// File attributes, times, wildcard searches and folders over POSIX. The read-only attribute is the owner's write
// permission, tested by its bit rather than by access() so that it means the same when the program runs as root.
#include "engine/platform/FileSystem.h"

#include "engine/platform/DiskFile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Seconds from 1 January 1601 to 1 January 1970.
constexpr uint64_t kUnixEpochInFileTimeSeconds = 11644473600ULL;

// Shifts to the 1601 epoch, then scales to 100-ns ticks, dropping any remainder under 100 ns; Unix
// second 0 gives 11644473600 * 10000000 = 116444736000000000, and times before 1601 clamp to 0.
uint64_t UnixTimeToFileTime(int64_t seconds, int64_t nanoseconds) {
    int64_t fromEpoch = seconds + static_cast<int64_t>(kUnixEpochInFileTimeSeconds);
    if (fromEpoch < 0)
        return 0;
    return static_cast<uint64_t>(fromEpoch) * kFileTimeTicksPerSecond + static_cast<uint64_t>(nanoseconds / 100);
}

// stat follows symbolic links, so a link reports its target; read-only looks only at the owner's
// write bit, so group or other write permission does not clear it.
bool StatPath(const std::string& nativePath, PlatformFileInfo& info) {
    struct stat st;
    if (stat(nativePath.c_str(), &st) != 0)
        return false;
    info.m_Size = static_cast<uint64_t>(st.st_size);
    info.m_WriteTime = UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    info.m_IsFolder = S_ISDIR(st.st_mode);
    info.m_IsReadOnly = (st.st_mode & S_IWUSR) == 0;
    return true;
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders names by their ASCII-folded letters; std::sort is not stable, so names that differ only
// in case have no fixed order between them.
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

// Wildcard match without regard to case; a "*" that fails to match retries one character further on.
bool MatchWildcard(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    // Example, "a*c" against "abbc": after 'a', the star records "bbc"; 'c' fails on 'b', so the
    // name resumes at "bc", fails again, resumes at "c", and matches.
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && FoldAscii(*pattern) == FoldAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so "ab*" matches "ab".
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// An empty folder gives the bare name, and a folder already ending in '/' (such as "/") gets no
// second slash.
std::string JoinNative(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// "." and ".." come back as readdir gives them; a folder that cannot be opened lists as empty.
// Sorting makes searches report entries in a case-blind order instead of the directory's own.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

} // namespace

bool PlatformGetFileInfo(const char* path, PlatformFileInfo& info) {
    if (!path)
        return false;
    // The exact name first: only a miss pays for the search of other spellings.
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (StatPath(native, info))
        return true;
    if (errno != ENOENT && errno != ENOTDIR)
        return false; // the name exists as given and cannot be looked at
    // Kept so that a second stat is skipped when resolution changed nothing, because the exact
    // name already failed.
    const std::string asGiven = native;
    return !native.empty() && ResolveMissingPathCase(native) && native != asGiven && StatPath(native, info);
}

bool PlatformFileExists(const char* path) {
    PlatformFileInfo info;
    return PlatformGetFileInfo(path, info) && !info.m_IsFolder;
}

bool PlatformFolderExists(const char* path) {
    PlatformFileInfo info;
    return PlatformGetFileInfo(path, info) && info.m_IsFolder;
}

size_t PlatformFindFiles(const char* pattern, const std::function<bool(const PlatformFoundFile&)>& found) {
    if (!pattern || !*pattern)
        return 0;
    // The folder part is resolved without regard to case; a wildcard component is kept as written
    // unless some entry matches it.
    const std::string native = ResolvePathCase(pattern);
    const size_t slash = native.rfind('/');
    // "/x" gives folder "/" and name "x", and "x" alone gives folder "."; a pattern ending in '/'
    // leaves an empty name and finds nothing.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.empty())
        return 0;

    PlatformFoundFile match;
    if (!HasWildcard(name)) {
        match.m_Name = name;
        // Without wildcards the one entry is looked up directly and reported once; the callback's
        // answer does not change the count.
        if (!StatPath(native, match))
            return 0;
        found(match);
        return 1;
    }

    // Matched literally, "*.*" would need a dot in the name, so it is taken as every entry
    // instead.
    const bool matchAll = name == "*.*";
    size_t count = 0;
    for (const std::string& entry : ListFolder(folder)) {
        if (!matchAll && !MatchWildcard(name.c_str(), entry.c_str()))
            continue;
        // Entries that vanish, or whose link is broken, between the listing and the stat are
        // skipped and not counted.
        if (!StatPath(JoinNative(folder, entry), match))
            continue;
        match.m_Name = entry;
        // The entry whose callback stops the search is still counted.
        ++count;
        if (!found(match))
            break;
    }
    return count;
}

bool PlatformCreateDirectory(const char* path) {
    if (!path || !*path)
        return false;
    // The umask narrows 0777, and mkdir makes no missing parents.
    return mkdir(ResolvePathCase(path).c_str(), 0777) == 0;
}

bool IsFileReadOnly(const char* path) {
    PlatformFileInfo info;
    return PlatformGetFileInfo(path, info) && info.m_IsReadOnly;
}

bool SetFileReadOnly(const char* path, bool readOnly) {
    if (!path)
        return false;
    const std::string native = ResolvePathCase(path);
    struct stat st;
    if (stat(native.c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    // Setting removes write for owner, group and others, but clearing restores only the owner's:
    // 0664 becomes 0444, then 0644.
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return chmod(native.c_str(), mode) == 0;
}

uint64_t GetSystemFileTime() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return UnixTimeToFileTime(now.tv_sec, now.tv_nsec);
}

void GetDosDateTimeNow(uint16_t& dosDate, uint16_t& dosTime) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    int year = local.tm_year + 1900;
    // Before 1980 the earliest DOS stamp is stored: year field 0, month 1, day 1 ((1 << 5) | 1 =
    // 33), at midnight.
    if (year < 1980) {
        dosDate = (1 << 5) | 1;
        dosTime = 0;
        return;
    }
    if (year > 2107) {
        // After 2107 the latest stamp is stored: year field 127, month 12, day 31, 23:59:58 (the
        // seconds field 29 holds 58).
        dosDate = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        dosTime = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    // Seven bits hold years since 1980, four the month and five the day; year field 10, month 6
    // and day 9 give (10 << 9) | (6 << 5) | 9 = 5321.
    dosDate = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) is stored as the last even second of the minute.
    const int second = std::min(local.tm_sec, 59);
    // Seconds are halved, so the time keeps two-second steps: 13:45:37 gives (13 << 11) | (45 <<
    // 5) | 18 = 28082.
    dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (second / 2));
}

uint64_t DosTimeToUtcFileTime(uint16_t dosDate, uint16_t dosTime) {
    const int day = dosDate & 31;
    const int month = (dosDate >> 5) & 15;
    const int year = (dosDate >> 9) + 1980;
    const int second = (dosTime & 31) * 2;
    const int minute = (dosTime >> 5) & 63;
    const int hour = dosTime >> 11;
    // This refuses day or month 0, months 13 to 15, hours over 23, minutes over 59 and seconds
    // fields of 30 or 31. A day past the month's end is not checked, and mktime rolls it into the
    // next month.
    if (day < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return 0;
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether daylight saving was in force at that local time.
    local.tm_isdst = -1;
    const time_t utc = mktime(&local);
    // A time that mktime cannot represent also answers 0.
    if (utc == static_cast<time_t>(-1))
        return 0;
    return UnixTimeToFileTime(utc, 0);
}
