// Disk paths and whole-file replacement for the file layer: case-insensitive path resolution (the data were
// written for a file system that ignores case), and writes that reach their target only through a temporary
// file renamed over it, so that a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The path with '\' turned into '/' and each component that does not exist under that exact name replaced by
// an entry of its folder that matches it without regard to case. Components that match nothing are kept.
std::string ResolvePathCase(const char *path);

// A new temporary file in the folder of target, opened "w+b"; null when it cannot be made.
FILE *CreateTempFileBeside(const char *target, std::string &tempPath);
// Flushes to the disk and closes; false when any data could not be written.
bool FlushAndCloseFile(FILE *file);
// Gives the temporary file the target's permissions (or the default ones) and renames it over the target;
// on failure the temporary file is removed.
bool ReplaceFileWithTemp(const char *tempPath, const char *target);
bool RemoveDiskFile(const char *path);
bool SetOpenFileLength(FILE *file, int64_t length);
