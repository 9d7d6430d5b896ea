// flock on a file opened without following symbolic links, so that nobody can point the lock at another file.
#include "engine/platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True only for a non-empty path that stat, following links, finds to be a directory; an unset or
// empty variable counts as missing.
bool IsFolder(const char* path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string CInstanceLock::GetRuntimeFolder() {
    if (IsFolder(std::getenv("XDG_RUNTIME_DIR")))
        return std::getenv("XDG_RUNTIME_DIR");
    if (IsFolder(std::getenv("XDG_CACHE_HOME")))
        return std::getenv("XDG_CACHE_HOME");
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string cache = std::string(home) + "/.cache";
        // mkdir makes only the last component, so a missing HOME folder falls through to /tmp.
        if (IsFolder(cache.c_str()) || mkdir(cache.c_str(), 0700) == 0)
            return cache;
    }
    return "/tmp";
}

CInstanceLock::EResult CInstanceLock::Acquire(const char* name, const char* folder) {
    // Any lock already held is dropped before the new one is tried, even when the new one then
    // fails.
    Release();
    std::string path = folder ? std::string(folder) : GetRuntimeFolder();
    path += '/';
    path += name;
    path += ".lock";
    // O_CLOEXEC keeps programs started later from inheriting the descriptor and with it the lock.
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return kFailed;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // errno is saved before close, which may overwrite it; EWOULDBLOCK from LOCK_NB means
        // another open file holds the lock.
        int error = errno;
        close(descriptor);
        return error == EWOULDBLOCK ? kHeldElsewhere : kFailed;
    }
    m_Descriptor = descriptor;
    return kAcquired;
}

void CInstanceLock::Release() {
    if (m_Descriptor >= 0) {
        close(m_Descriptor);
        m_Descriptor = -1;
    }
}
