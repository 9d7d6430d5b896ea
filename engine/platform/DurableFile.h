// Saves that survive a crash or power loss at any moment: the new content goes to a temporary file beside the
// target, is flushed to the disk and renamed over the target, and the folder is flushed too, so the target always
// holds either its old or its new content. Also renames that never replace an existing file.
#pragma once

#include <cstddef>
#include <string>

// Writes the whole content to target. When backup is given and target exists, the old target is first kept
// under the backup name (replacing an older backup). False, with the old target untouched, when anything failed;
// error then receives the reason. A mode of 0 keeps the target's permissions (0644 for a new file); any other mode
// is given to the new file and to the kept backup (0600 for a file only its owner may read).
bool WriteFileDurably(const char* target, const void* data, size_t size, const char* backup, std::string* error,
                      unsigned mode = 0);

// Removes the temporary files that saves into the folder left when their process was killed; only while no save
// into that folder can be under way. Answers how many were removed.
int RemoveAbandonedSaves(const char* folder);

// Renames from to to unless to exists; false (nothing changed) when it does or the rename fails.
bool RenameFileNoReplace(const char* from, const char* to);

// Moves the file to a free name made of the path and the suffix (".unreadable", then ".unreadable-2" and so on)
// and gives that name; false when the file could not be moved.
bool MoveFileAside(const char* path, const char* suffix, std::string& movedTo);
