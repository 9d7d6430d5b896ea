// The disk as the engine expects to see it: a read-only attribute (the owner's write permission), 64-bit file
// times and DOS dates, wildcard searches and folder creation. Paths may use "/" or "\\" and are resolved without
// regard to case (ResolvePathCase).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// File times count 100-nanosecond intervals since 1 January 1601, UTC.
inline constexpr uint64_t kFileTimeTicksPerSecond = 10000000;

struct PlatformFileInfo {
    uint64_t m_Size = 0;
    uint64_t m_WriteTime = 0; // file time of the last write
    bool m_IsFolder = false;
    bool m_IsReadOnly = false;
};

// One match of a wildcard search: the name alone (no folder) and what the disk knows of it.
struct PlatformFoundFile : PlatformFileInfo {
    std::string m_Name;
};

// False when nothing exists at the path.
bool PlatformGetFileInfo(const char *path, PlatformFileInfo &info);
// An existing file that is not a folder.
bool PlatformFileExists(const char *path);
bool PlatformFolderExists(const char *path);

// Reports every entry of the pattern's folder whose name matches the pattern's last component: "*" and "?" are
// wildcards, letters match without regard to case, and "*.*" matches every name. The entries "." and ".." of the
// folder are reported when the pattern matches them, so "folder/*.*" finds something for any existing folder.
// A pattern without wildcards names one entry.
// found returns false to stop the search. Returns the number of entries reported.
size_t PlatformFindFiles(const char *pattern, const std::function<bool(const PlatformFoundFile &)> &found);

// Creates one folder; false when it exists already or its parent is missing.
bool PlatformCreateDirectory(const char *path);

// The read-only attribute: a file is read-only when its owner may not write it. False for a missing file.
bool IsFileReadOnly(const char *path);
// Sets the attribute by taking every write permission away, or clears it by giving the owner write permission;
// the other permissions stay. False when the file does not exist or the change was refused.
bool SetFileReadOnly(const char *path, bool readOnly);

// The current UTC time as a file time.
uint64_t GetSystemFileTime();
// The current local time as DOS date (year - 1980, month, day) and DOS time (hour, minute, second / 2), as zip
// tools store it. Times outside 1980 to 2107 are clamped to that range.
void GetDosDateTimeNow(uint16_t &dosDate, uint16_t &dosTime);
// A DOS date and time taken as local time, as a UTC file time; 0 when a field is out of range (month 0, day 0...).
uint64_t DosTimeToUtcFileTime(uint16_t dosDate, uint16_t dosTime);
