// Creating a file that must be new: the name is claimed atomically, so two writers never share a file and a
// link planted under the name is never followed.
#pragma once

#include <cstddef>

enum class EExclusiveCreateResult { kCreated, kExists, kFailed };

// Creates the file with the bytes; kExists (nothing written) when anything, a link included, has the name.
// A failed write removes the partial file and answers kFailed.
EExclusiveCreateResult CreateExclusiveFile(const char* path, const void* data, size_t size);

// Renames a file unless something already has the new name; kExists then, and nothing changes.
EExclusiveCreateResult RenameExclusive(const char* from, const char* to);
