// The user's folders follow the XDG rules: a variable that is unset, empty or not absolute is ignored and the
// folder under the home folder is used instead.
#include "engine/files/WritePaths.h"

#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/Diagnostics.h"
#include "engine/platform/DiskFile.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Process.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

std::string g_DataFolder;
std::string g_CacheFolder;

// The file the start-up writes and removes again to learn whether a folder can be written.
constexpr const char* kProbeName = "TestDestinationReadibility.txt";

bool CanWriteIn(const std::string& folder) {
    const std::string probe = folder.empty() ? std::string(kProbeName) : folder + "/" + kProbeName;
    std::FILE* file = std::fopen(probe.c_str(), "w");
    if (!file)
        return false;
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
}

// $variable when it is an absolute path, else $HOME/fallback; empty without either.
std::string XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/" + fallback;
    return {};
}

// The path with "/" separators and without a leading "./" (the settings file is named ".\\Caromble.CFG", which
// is "./" and one more separator).
std::string Normalised(const char* path) {
    std::string text = path ? path : "";
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    if (text.size() >= 2 && text[0] == '.' && text[1] == '/') {
        size_t start = 2;
        while (start < text.size() &&
               (text[start] == '/' || (text[start] == '.' && start + 1 < text.size() && text[start + 1] == '/')))
            start += text[start] == '/' ? 1 : 2;
        text.erase(0, start);
    }
    return text;
}

// Whether the path's first folder is the given one, in any letter case.
bool IsInFolder(const std::string& path, const std::string& folder) {
    if (path.size() < folder.size() || (path.size() > folder.size() && path[folder.size()] != '/'))
        return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(folder[i])))
            return false;
    }
    return true;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || (path.size() >= 2 && path[1] == ':'));
}

} // namespace

bool SetUpWritePaths() {
    if (CanWriteIn("")) {
        RedirectWrites(nullptr, nullptr);
        return true;
    }
    const std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
    const std::string cache = XdgFolder("XDG_CACHE_HOME", ".cache");
    if (data.empty() || cache.empty())
        return false;
    RedirectWrites((data + "/caromble").c_str(), (cache + "/caromble").c_str());
    if (!CanWriteIn(g_DataFolder) || !CanWriteIn(g_CacheFolder)) {
        RedirectWrites(nullptr, nullptr);
        return false;
    }
    LogProblem(
        ("The game's folder cannot be written: the game writes to " + g_DataFolder + " and " + g_CacheFolder).c_str());
    return true;
}

bool AreWritesRedirected() {
    return !g_DataFolder.empty();
}

void RedirectWrites(const char* dataFolder, const char* cacheFolder) {
    g_DataFolder = dataFolder ? dataFolder : "";
    g_CacheFolder = cacheFolder ? cacheFolder : (dataFolder ? dataFolder : "");
    for (const std::string* folder : {&g_DataFolder, &g_CacheFolder}) {
        if (!folder->empty() && !PlatformFolderExists(folder->c_str()))
            CreateFolderPath(folder->c_str());
    }
}

std::string GetWritePath(const char* path) {
    if (!AreWritesRedirected())
        return path ? path : "";
    const std::string relative = Normalised(path);
    if (IsAbsolute(relative))
        return path;
    const std::string cache = GetCacheFolderName();
    if (IsInFolder(relative, cache))
        return g_CacheFolder + relative.substr(cache.size());
    return relative.empty() ? g_DataFolder : g_DataFolder + "/" + relative;
}

std::string GetWritePathOnDisk(const char* path) {
    std::string disk = Normalised(GetWritePath(path).c_str());
    if (!IsAbsolute(disk)) {
        const std::string folder = PlatformGetCurrentDirectory();
        disk = folder.empty() || folder.back() == '/' ? folder + disk : folder + "/" + disk;
    }
    std::string resolved;
    return ResolveExistingPathCase(disk.c_str(), resolved) ? resolved : disk;
}

std::string FindWrittenCopy(const char* path) {
    if (!AreWritesRedirected() || IsAbsolute(Normalised(path)))
        return {};
    std::string resolved;
    if (!ResolveExistingPathCase(GetWritePath(path).c_str(), resolved))
        return {};
    return resolved;
}
