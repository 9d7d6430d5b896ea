// Disk paths and whole-file replacement for the file layer: case-insensitive path resolution (the data were
// written for a file system that ignores case), and writes that reach their target only through a temporary
// file renamed over it, so that a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The path with '\' turned into '/' and each component that does not exist under that exact name replaced by
// an entry of its folder that matches it without regard to case. Components that match nothing are kept. The
// names of a folder are kept after its first listing and follow its changes as the kernel reports them (by this
// program or any other), so that further lookups in it cost a stat of the folder; where changes cannot be
// reported, only folders that have not changed for a few seconds are kept, as long as their times stay the same.
std::string ResolvePathCase(const char* path);
// The same resolution in place for a path ('/' only) that does not exist under its exact name: false when some
// component matches nothing, so that nothing can exist there. Saves the test of the exact name when the caller
// has just made it.
bool ResolveMissingPathCase(std::string& path);
// ResolvePathCase into resolved; false when nothing can exist there (some component matches nothing).
bool ResolveExistingPathCase(const char* path, std::string& resolved);
// For tests: how many folders were listed so far, and whether changes are taken from the kernel's reports (on,
// the default, where it offers them) or only from the folders' times (off); switching forgets every kept listing.
int GetFolderListingCount();
void UseFolderChangeReports(bool on);

// fopen of the file ResolvePathCase names; the exact name is tried first, so that a hit costs no lookup.
FILE* OpenFileResolvingCase(const char* path, const char* mode);
// What opening the disk path (resolved as ResolvePathCase does) for reading would meet, found without opening it.
enum class EDiskEntryAccess { kNone, kReadableFile, kReadableFolder };
EDiskEntryAccess GetDiskEntryReadAccess(const char* path);

// A new temporary file in the folder of target, opened "w+b"; null when it cannot be made.
FILE* CreateTempFileBeside(const char* target, std::string& tempPath);
// The whole of an open regular file from its start, in one malloc'd block (free it with free()), read without
// the stdio buffer and without moving the file's position; null (and *length 0) when it cannot be read whole.
uint8_t* ReadWholeOpenFile(FILE* file, size_t* length);
// Flushes to the disk and closes; false when any data could not be written. Without forceToDisk the data are
// handed to the system without waiting for the disk (for files that can be rebuilt: a crash may lose them, but
// the rename that follows still never shows a half-written file under the target's name).
bool FlushAndCloseFile(FILE* file, bool forceToDisk = true);
// How many files FlushAndCloseFile forced to the disk so far, so that tests can tell the two kinds of save apart.
int GetForcedDiskFlushCount();
// Gives the temporary file the target's permissions (or the default ones) and renames it over the target;
// on failure the temporary file is removed.
bool ReplaceFileWithTemp(const char* tempPath, const char* target);
bool RemoveDiskFile(const char* path);
// The file a path finally names: symbolic links are followed, also when the last one points at a file that
// does not exist yet. Other paths come back as they are.
std::string ResolveSymbolicLinks(const char* path);
// The device and inode of an open file, which tell two paths of one file apart from two files.
bool GetOpenFileIdentity(FILE* file, uint64_t& device, uint64_t& inode);
// True when the open file is a folder (stdio opens folders for reading).
bool IsOpenFileFolder(FILE* file);
bool SetOpenFileLength(FILE* file, int64_t length);
// Reads up to n bytes at offset of a file open for reading, without moving its stream position and without a
// seek; the count read (short at the end of the file or on an error). The stream must hold no unwritten data.
size_t ReadOpenFileAt(FILE* file, void* data, size_t n, int64_t offset);
