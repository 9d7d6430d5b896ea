// Case-insensitive path resolution and temporary-file replacement over POSIX.
#include "engine/platform/DiskFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The names of folders that were listed, so that looking up the same missing names again (every frame whose
// source is absent asks for "-name" in its folder and again relative to the current folder) costs a stat of the
// folder instead of a listing. A folder's change time moves whenever an entry is added, removed or renamed; a
// folder changed within the last few seconds is not kept, because a change within the same clock tick as the
// listing could leave its time as it was.
struct SFolderNames {
    struct stat m_State = {};
    std::vector<std::string> m_Names;
};

constexpr time_t kSettledFolderSeconds = 3;
constexpr size_t kMaxKeptFolders = 256;

std::mutex g_FolderNamesLock;

// Never destroyed: files may still be looked up by destructors of other static objects at exit.
std::unordered_map<std::string, SFolderNames>& GetKeptFolders() {
    static auto* s_Folders = new std::unordered_map<std::string, SFolderNames>;
    return *s_Folders;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool IsSameFolderState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_ctim, b.st_ctim) &&
           SameTime(a.st_mtim, b.st_mtim);
}

std::string FindNameNoCase(const std::vector<std::string>& names, const std::string& component) {
    for (const std::string& name : names) {
        if (name.size() == component.size() && strcasecmp(name.c_str(), component.c_str()) == 0) {
            return name;
        }
    }
    return {};
}

bool IsSettled(const struct stat& info) {
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return info.st_ctim.tv_sec + kSettledFolderSeconds < now.tv_sec &&
           info.st_mtim.tv_sec + kSettledFolderSeconds < now.tv_sec;
}

// The entry of folder named like component without regard to case, or an empty string.
std::string FindEntryNoCase(const std::string& folder, const std::string& component) {
    struct stat before;
    if (stat(folder.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) {
        return {};
    }
    {
        std::lock_guard<std::mutex> lock(g_FolderNamesLock);
        auto& folders = GetKeptFolders();
        auto kept = folders.find(folder);
        if (kept != folders.end()) {
            if (IsSameFolderState(kept->second.m_State, before)) {
                return FindNameNoCase(kept->second.m_Names, component);
            }
            folders.erase(kept);
        }
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    const bool keep = IsSettled(before);
    std::string found;
    SFolderNames listed;
    while (struct dirent* entry = readdir(dir)) {
        if (keep) {
            listed.m_Names.emplace_back(entry->d_name);
        }
        if (found.empty() && strlen(entry->d_name) == component.size() &&
            strcasecmp(entry->d_name, component.c_str()) == 0) {
            found = entry->d_name;
            if (!keep) {
                break;
            }
        }
    }
    closedir(dir);
    // The names are kept only when the folder did not change while they were read.
    struct stat after;
    if (keep && stat(folder.c_str(), &after) == 0 && IsSameFolderState(before, after)) {
        listed.m_State = after;
        std::lock_guard<std::mutex> lock(g_FolderNamesLock);
        auto& folders = GetKeptFolders();
        if (folders.size() >= kMaxKeptFolders) {
            folders.clear();
        }
        folders[folder] = std::move(listed);
    }
    return found;
}

std::string WithForwardSlashes(const char* path) {
    std::string result(path ? path : "");
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

// The errors of a name that is not there as given, so that another spelling may be.
bool IsMissingError(int error) {
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

bool ResolveMissingPathCase(std::string& result) {
    struct stat info;
    size_t start = 0;
    // Most misses are a file absent from a folder that exists as named: then only the last name is looked for.
    // (A folder of one name is the walk's own first test.)
    const size_t lastSlash = result.find_last_of('/');
    if (lastSlash != std::string::npos && lastSlash + 1 < result.size() && result.find('/', 1) < lastSlash &&
        lstat(result.substr(0, lastSlash).c_str(), &info) == 0) {
        start = lastSlash + 1;
    }
    bool changed = false;
    while (start < result.size()) {
        size_t end = result.find('/', start);
        if (end == std::string::npos) {
            end = result.size();
        }
        // The whole path as given is known to be missing; once a folder was renamed it must be tested again.
        const bool knownMissing = end == result.size() && !changed;
        if (end > start && (knownMissing || lstat(result.substr(0, end).c_str(), &info) != 0)) {
            std::string folder = start == 0 ? std::string(".") : result.substr(0, start);
            std::string component = result.substr(start, end - start);
            std::string match = FindEntryNoCase(folder, component);
            if (match.empty()) {
                return false; // nothing further down can exist
            }
            changed = changed || match != component;
            result.replace(start, component.size(), match);
        }
        start = end + 1;
    }
    return true;
}

bool ResolveExistingPathCase(const char* path, std::string& resolved) {
    resolved = WithForwardSlashes(path);
    struct stat info;
    return !resolved.empty() && (lstat(resolved.c_str(), &info) == 0 || ResolveMissingPathCase(resolved));
}

std::string ResolvePathCase(const char* path) {
    std::string result;
    ResolveExistingPathCase(path, result);
    return result;
}

FILE* OpenFileResolvingCase(const char* path, const char* mode) {
    std::string native = WithForwardSlashes(path);
    if (native.empty()) {
        return nullptr;
    }
    // The exact name first: only a miss pays for the search of other spellings.
    if (FILE* file = fopen(native.c_str(), mode)) {
        return file;
    }
    if (!IsMissingError(errno)) {
        return nullptr; // the name exists as given and cannot be opened
    }
    const std::string asGiven = native;
    return ResolveMissingPathCase(native) && native != asGiven ? fopen(native.c_str(), mode) : nullptr;
}

EDiskEntryAccess GetDiskEntryReadAccess(const char* path) {
    std::string native = WithForwardSlashes(path);
    struct stat info;
    if (native.empty()) {
        return EDiskEntryAccess::kNone;
    }
    if (stat(native.c_str(), &info) != 0) {
        const std::string asGiven = native;
        if (!IsMissingError(errno) || !ResolveMissingPathCase(native) || native == asGiven ||
            stat(native.c_str(), &info) != 0) {
            return EDiskEntryAccess::kNone;
        }
    }
    // The effective ids decide, as they decide whether an open succeeds.
    if (faccessat(AT_FDCWD, native.c_str(), R_OK, AT_EACCESS) != 0) {
        return EDiskEntryAccess::kNone;
    }
    return S_ISDIR(info.st_mode) ? EDiskEntryAccess::kReadableFolder : EDiskEntryAccess::kReadableFile;
}

FILE* CreateTempFileBeside(const char* target, std::string& tempPath) {
    std::string pattern = FolderOf(target) + "/.tmp-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return nullptr;
    }
    FILE* file = fdopen(fd, "w+b");
    if (file == nullptr) {
        close(fd);
        unlink(pattern.c_str());
        return nullptr;
    }
    tempPath = pattern;
    return file;
}

uint8_t* ReadWholeOpenFile(FILE* file, size_t* length) {
    *length = 0;
    struct stat info;
    const int fd = file ? fileno(file) : -1;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > SIZE_MAX / 2) {
        return nullptr;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    uint8_t* block = static_cast<uint8_t*>(malloc(size > 0 ? size : 1));
    if (block == nullptr) {
        return nullptr;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, block + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // the file became shorter while it was read
        }
        done += static_cast<size_t>(got);
    }
    if (done != size) {
        free(block);
        return nullptr;
    }
    *length = size;
    return block;
}

bool FlushAndCloseFile(FILE* file) {
    bool ok = fflush(file) == 0 && !ferror(file);
    if (ok && fsync(fileno(file)) != 0 && errno != EINVAL) {
        ok = false;
    }
    if (fclose(file) != 0) {
        ok = false;
    }
    return ok;
}

bool ReplaceFileWithTemp(const char* tempPath, const char* target) {
    struct stat info;
    mode_t mode;
    if (stat(target, &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    chmod(tempPath, mode);
    if (rename(tempPath, target) != 0) {
        unlink(tempPath);
        return false;
    }
    return true;
}

bool RemoveDiskFile(const char* path) {
    return path != nullptr && unlink(path) == 0;
}

std::string ResolveSymbolicLinks(const char* path) {
    std::string current(path ? path : "");
    // A bounded number of hops, as the system itself limits them; a loop leaves the path as it was.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (current.empty() || lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        char target[4096];
        ssize_t length = readlink(current.c_str(), target, sizeof(target) - 1);
        if (length <= 0) {
            return current;
        }
        target[length] = 0;
        current = target[0] == '/' ? std::string(target) : FolderOf(current) + "/" + target;
    }
    return path ? path : "";
}

bool GetOpenFileIdentity(FILE* file, uint64_t& device, uint64_t& inode) {
    struct stat info;
    if (file == nullptr || fstat(fileno(file), &info) != 0) {
        return false;
    }
    device = static_cast<uint64_t>(info.st_dev);
    inode = static_cast<uint64_t>(info.st_ino);
    return true;
}

bool IsOpenFileFolder(FILE* file) {
    struct stat info;
    return file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SetOpenFileLength(FILE* file, int64_t length) {
    if (file == nullptr || length < 0 || fflush(file) != 0) {
        return false;
    }
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

size_t ReadOpenFileAt(FILE* file, void* data, size_t n, int64_t offset) {
    if (file == nullptr || offset < 0) {
        return 0;
    }
    const int descriptor = fileno(file);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = pread(descriptor, static_cast<char*>(data) + done, n - done,
                                  static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}
