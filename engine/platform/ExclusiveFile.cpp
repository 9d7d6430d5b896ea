// O_EXCL with O_CREAT fails on an existing name, links included, so no check-then-write race remains.
#include "engine/platform/ExclusiveFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

EExclusiveCreateResult CreateExclusiveFile(const char* path, const void* data, size_t size) {
    if (path == nullptr || *path == 0)
        return EExclusiveCreateResult::kFailed;
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_CLOEXEC keeps the descriptor
    // out of child processes; the umask narrows 0644.
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return errno == EEXIST ? EExclusiveCreateResult::kExists : EExclusiveCreateResult::kFailed;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t written = 0;
    bool ok = true;
    while (written < size) {
        const ssize_t n = write(descriptor, bytes + written, size - written);
        // A write cut short by a signal is retried, and a zero count counts as failure, so the
        // loop cannot spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // Close runs even after a failed write, so the descriptor is released on every path.
    if (close(descriptor) != 0)
        ok = false;
    if (!ok) {
        unlink(path);
        return EExclusiveCreateResult::kFailed;
    }
    return EExclusiveCreateResult::kCreated;
}

EExclusiveCreateResult RenameExclusive(const char* from, const char* to) {
    if (from == nullptr || to == nullptr)
        return EExclusiveCreateResult::kFailed;
    // The flag makes the check and the rename one step; a file system that refuses it answers
    // kFailed, not kExists.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return EExclusiveCreateResult::kCreated;
    return errno == EEXIST ? EExclusiveCreateResult::kExists : EExclusiveCreateResult::kFailed;
}
