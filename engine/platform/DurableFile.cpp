// Durable whole-file saves and non-replacing renames over POSIX.
#include "engine/platform/DurableFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kTempPrefix[] = ".save-";

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SetError(std::string* error, const char* what, const std::string& path) {
    if (error != nullptr)
        *error = std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Flushes a folder's entries (the renames in it) to the disk; file systems that cannot are not an error.
bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    return ok;
}

// Keeps the target's current content under the backup name: a second link to the same file, put in place by a
// rename so the old backup is replaced in one step.
bool KeepBackup(const std::string& target, const std::string& backup, std::string* error) {
    const std::string pending = backup + ".new";
    unlink(pending.c_str());
    if (link(target.c_str(), pending.c_str()) != 0) {
        SetError(error, "Could not keep a backup of", target);
        return false;
    }
    if (rename(pending.c_str(), backup.c_str()) != 0) {
        SetError(error, "Could not keep a backup of", target);
        unlink(pending.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteFileDurably(const char* target, const void* data, size_t size, const char* backup, std::string* error,
                      unsigned mode) {
    const std::string path(target != nullptr ? target : "");
    if (path.empty()) {
        if (error != nullptr)
            *error = "No file name";
        return false;
    }
    const std::string folder = FolderOf(path);
    std::string temp = folder + "/" + kTempPrefix + "XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, "Could not create a file beside", path);
        return false;
    }
    struct stat info;
    if (mode != 0)
        fchmod(fd, static_cast<mode_t>(mode & 07777));
    else
        fchmod(fd, stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) | S_IWUSR : 0644);
    bool ok = WriteAll(fd, data, size);
    if (!ok)
        SetError(error, "Could not write", path);
    if (ok && fsync(fd) != 0 && errno != EINVAL) {
        SetError(error, "Could not flush", path);
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        SetError(error, "Could not close", path);
        ok = false;
    }
    // Without a backup the save still goes ahead: the old content is replaced atomically either way.
    if (ok && backup != nullptr && *backup != 0 && access(path.c_str(), F_OK) == 0) {
        // The backup is a second link to the old file: narrowing the old file's permissions narrows both.
        if (mode != 0)
            chmod(path.c_str(), static_cast<mode_t>(mode & 07777));
        KeepBackup(path, backup, nullptr);
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "Could not replace", path);
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    if (!SyncFolder(folder)) {
        SetError(error, "Could not flush the folder of", path);
        return false;
    }
    return true;
}

int RemoveAbandonedSaves(const char* folder) {
    const std::string base(folder != nullptr && *folder != 0 ? folder : ".");
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (struct dirent* entry = readdir(dir)) {
        // The names WriteFileDurably gives its temporary files: ".save-" and six characters.
        if (std::strncmp(entry->d_name, kTempPrefix, sizeof(kTempPrefix) - 1) == 0 &&
            std::strlen(entry->d_name) == sizeof(kTempPrefix) - 1 + 6 &&
            unlink((base + "/" + entry->d_name).c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

bool RenameFileNoReplace(const char* from, const char* to) {
    if (from == nullptr || to == nullptr)
        return false;
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without the flag: a second link fails when the name is taken, then the old name goes.
    if (link(from, to) != 0)
        return false;
    unlink(from);
    return true;
}

bool MoveFileAside(const char* path, const char* suffix, std::string& movedTo) {
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string candidate = std::string(path) + suffix;
        if (attempt > 1) {
            candidate += '-';
            candidate += std::to_string(attempt);
        }
        if (RenameFileNoReplace(path, candidate.c_str())) {
            movedTo = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}
