// Case-insensitive path resolution and temporary-file replacement over POSIX.
#include "engine/platform/DiskFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// The names of folders that were listed, so that looking up missing names again (every frame whose source is
// absent asks for "-name" in its folder and again relative to the current folder, every new cache is looked for
// before it is written) costs a stat of the folder instead of a listing of it. The kernel reports every change to
// a kept folder (an inotify watch), by our own code or by any other program, before the call that made it returns:
// the kept names follow those reports one by one, so a folder that changes every frame is still listed only once.
// Where no watch can be had, a folder is kept only while its change and modification times stay as they were, and
// only when it had not changed for a few seconds before it was listed, because a change within the same clock tick
// as the listing could leave its times as they were.
struct SFolderNames {
    struct stat m_State = {};
    int m_Watch = -1; // the inotify watch that reports the folder's changes, or -1
    // The names by their lower-case spelling (several names may differ in case only).
    std::unordered_multimap<std::string, std::string> m_Names;
};

constexpr time_t kSettledFolderSeconds = 3;
constexpr size_t kMaxKeptFolders = 256;
constexpr uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::mutex g_FolderNamesLock;

struct SKeptFolders {
    std::unordered_map<std::string, SFolderNames> m_Folders;
    // The kept folders each watch reports on (several paths may name one folder).
    std::unordered_map<int, std::vector<std::string>> m_Watched;
    int m_Notify = -2; // the inotify instance; -2 before the first try, -1 when none can be had
};

// Never destroyed: files may still be looked up by destructors of other static objects at exit.
SKeptFolders& GetKeptFolders() {
    static auto* s_Kept = new SKeptFolders;
    return *s_Kept;
}

std::string FoldCase(const std::string& name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

void AddName(SFolderNames& folder, const std::string& name) {
    const std::string folded = FoldCase(name);
    auto [first, last] = folder.m_Names.equal_range(folded);
    for (auto it = first; it != last; ++it) {
        if (it->second == name) {
            return;
        }
    }
    folder.m_Names.emplace(folded, name);
}

void RemoveName(SFolderNames& folder, const std::string& name) {
    auto [first, last] = folder.m_Names.equal_range(FoldCase(name));
    for (auto it = first; it != last; ++it) {
        if (it->second == name) {
            folder.m_Names.erase(it);
            return;
        }
    }
}

// Forgets a kept folder, and its watch when no other kept path uses it. The caller holds the lock.
void ForgetFolder(SKeptFolders& kept, const std::string& path, bool watchGone) {
    auto found = kept.m_Folders.find(path);
    if (found == kept.m_Folders.end()) {
        return;
    }
    const int watch = found->second.m_Watch;
    kept.m_Folders.erase(found);
    if (watch < 0) {
        return;
    }
    auto watched = kept.m_Watched.find(watch);
    if (watched == kept.m_Watched.end()) {
        return;
    }
    std::vector<std::string>& paths = watched->second;
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    if (paths.empty()) {
        kept.m_Watched.erase(watched);
        if (!watchGone) {
            inotify_rm_watch(kept.m_Notify, watch);
        }
    }
}

void ForgetAllFolders(SKeptFolders& kept) {
    for (const auto& [watch, paths] : kept.m_Watched) {
        inotify_rm_watch(kept.m_Notify, watch);
    }
    kept.m_Watched.clear();
    kept.m_Folders.clear();
}

// Applies the changes the kernel reported since the last call to the kept names. The caller holds the lock.
void ApplyReportedChanges(SKeptFolders& kept) {
    if (kept.m_Notify < 0) {
        return;
    }
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(kept.m_Notify, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return; // EAGAIN: nothing more was reported
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                ForgetAllFolders(kept); // reports were lost: nothing kept can be trusted
                continue;
            }
            auto watched = kept.m_Watched.find(event->wd);
            if (watched == kept.m_Watched.end()) {
                continue;
            }
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                const std::vector<std::string> paths = watched->second;
                for (const std::string& path : paths) {
                    ForgetFolder(kept, path, (event->mask & IN_IGNORED) != 0);
                }
                continue;
            }
            if (event->len == 0) {
                continue;
            }
            const std::string name(event->name);
            for (const std::string& path : watched->second) {
                auto folder = kept.m_Folders.find(path);
                if (folder == kept.m_Folders.end()) {
                    continue;
                }
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    AddName(folder->second, name);
                } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    RemoveName(folder->second, name);
                }
            }
        }
    }
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool IsSameFolder(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsSameFolderState(const struct stat& a, const struct stat& b) {
    return IsSameFolder(a, b) && SameTime(a.st_ctim, b.st_ctim) && SameTime(a.st_mtim, b.st_mtim);
}

bool IsSettled(const struct stat& info) {
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return info.st_ctim.tv_sec + kSettledFolderSeconds < now.tv_sec &&
           info.st_mtim.tv_sec + kSettledFolderSeconds < now.tv_sec;
}

std::string FindNameNoCase(const SFolderNames& folder, const std::string& component) {
    auto found = folder.m_Names.find(FoldCase(component));
    return found != folder.m_Names.end() ? found->second : std::string();
}

// A watch on the folder, so that its changes are reported; -1 when none can be had.
int WatchFolder(SKeptFolders& kept, const std::string& path) {
    if (kept.m_Notify == -2) {
        kept.m_Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    return kept.m_Notify < 0 ? -1 : inotify_add_watch(kept.m_Notify, path.c_str(), kWatchedChanges);
}

std::atomic<int> g_FolderListings{0};

// The entry of folder named like component without regard to case, or an empty string.
std::string FindEntryNoCase(const std::string& folder, const std::string& component) {
    struct stat before;
    if (stat(folder.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) {
        return {};
    }
    // The lock is held while the folder is listed, so that no report of a change is taken before its listing is.
    std::lock_guard<std::mutex> lock(g_FolderNamesLock);
    SKeptFolders& kept = GetKeptFolders();
    ApplyReportedChanges(kept);
    auto known = kept.m_Folders.find(folder);
    if (known != kept.m_Folders.end()) {
        const SFolderNames& names = known->second;
        if (names.m_Watch >= 0 ? IsSameFolder(names.m_State, before) : IsSameFolderState(names.m_State, before)) {
            return FindNameNoCase(names, component);
        }
        ForgetFolder(kept, folder, false);
    }
    if (kept.m_Folders.size() >= kMaxKeptFolders) {
        ForgetAllFolders(kept);
    }
    // The watch comes first: what changes while the folder is listed is reported and applied afterwards.
    const int watch = WatchFolder(kept, folder);
    const bool keep = watch >= 0 || IsSettled(before);
    DIR* dir = opendir(folder.c_str());
    g_FolderListings.fetch_add(1);
    if (dir == nullptr) {
        if (watch >= 0 && kept.m_Watched.find(watch) == kept.m_Watched.end()) {
            inotify_rm_watch(kept.m_Notify, watch);
        }
        return {};
    }
    std::string found;
    SFolderNames listed;
    listed.m_Watch = watch;
    while (struct dirent* entry = readdir(dir)) {
        if (keep) {
            AddName(listed, entry->d_name);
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
    // The names are kept only when the listing was of the folder first looked at (and without a watch, only when
    // it did not change while they were read).
    struct stat after;
    if (keep && stat(folder.c_str(), &after) == 0 &&
        (watch >= 0 ? IsSameFolder(before, after) : IsSameFolderState(before, after))) {
        listed.m_State = before;
        kept.m_Folders[folder] = std::move(listed);
        if (watch >= 0) {
            kept.m_Watched[watch].push_back(folder);
        }
    } else if (watch >= 0 && kept.m_Watched.find(watch) == kept.m_Watched.end()) {
        inotify_rm_watch(kept.m_Notify, watch);
    }
    return found;
}

} // namespace

int GetFolderListingCount() {
    return g_FolderListings.load();
}

void UseFolderChangeReports(bool on) {
    std::lock_guard<std::mutex> lock(g_FolderNamesLock);
    SKeptFolders& kept = GetKeptFolders();
    ForgetAllFolders(kept);
    if (kept.m_Notify >= 0) {
        close(kept.m_Notify);
    }
    kept.m_Notify = on ? -2 : -1;
}

namespace {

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

namespace {
std::atomic<int> g_ForcedDiskFlushes{0};
}

int GetForcedDiskFlushCount() {
    return g_ForcedDiskFlushes.load();
}

bool FlushAndCloseFile(FILE* file, bool forceToDisk) {
    bool ok = fflush(file) == 0 && !ferror(file);
    if (ok && forceToDisk) {
        g_ForcedDiskFlushes.fetch_add(1);
        if (fsync(fileno(file)) != 0 && errno != EINVAL) {
            ok = false;
        }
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
