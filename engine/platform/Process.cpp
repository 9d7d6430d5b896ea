// Programs start through posix_spawn with an argument vector, so no text given by a user or a data file is
// ever read by a shell. The opener is reaped by a detached thread, because some desktops keep it running
// for as long as the document stays open.
#include "engine/platform/Process.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

// xdg-open's status when no program for the document was found.
constexpr int kOpenerFoundNoProgram = 3;

// The last document the desktop's opener could not open, until it is taken.
std::mutex &FailedOpenMutex() {
    static std::mutex s_Mutex;
    return s_Mutex;
}
std::string &FailedOpenTarget() {
    static std::string s_Target;
    return s_Target;
}

void RecordStatus(PlatformProcess &process, int status) {
    process.ended = true;
    if (WIFEXITED(status)) {
        process.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        process.exitCode = 128 + WTERMSIG(status);
    }
}

// Only plain http(s) addresses: white space and control characters are refused so the opener sees one clean word.
bool IsWebAddress(const char *target) {
    if (strncasecmp(target, "http://", 7) != 0 && strncasecmp(target, "https://", 8) != 0) {
        return false;
    }
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(target); *p; ++p) {
        if (*p <= ' ' || *p == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PlatformStartProcess(const std::vector<std::string> &arguments, const char *folder, PlatformProcess &process) {
    process = PlatformProcess();
    if (arguments.empty() || arguments[0].empty()) {
        return false;
    }
    std::vector<char *> argv;
    for (const std::string &argument : arguments) {
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder && *folder) {
        posix_spawn_file_actions_addchdir_np(&actions, folder);
    }
    pid_t pid = -1;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return false;
    }
    process.pid = pid;
    return true;
}

bool PlatformIsProcessRunning(PlatformProcess &process) {
    if (process.pid <= 0 || process.ended) {
        return false;
    }
    int status = 0;
    pid_t result = waitpid(process.pid, &status, WNOHANG);
    if (result == 0) {
        return true;
    }
    if (result == process.pid) {
        RecordStatus(process, status);
    } else {
        process.ended = true; // not our child any more: nothing left to wait for
    }
    return false;
}

int PlatformWaitForProcess(PlatformProcess &process) {
    if (process.pid <= 0) {
        return -1;
    }
    while (!process.ended) {
        int status = 0;
        pid_t result = waitpid(process.pid, &status, 0);
        if (result == process.pid) {
            RecordStatus(process, status);
        } else if (result < 0 && errno != EINTR) {
            process.ended = true;
        }
    }
    return process.exitCode;
}

std::vector<std::string> PlatformSplitArguments(const char *text) {
    std::vector<std::string> arguments;
    if (!text) {
        return arguments;
    }
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (const char *p = text; *p; ++p) {
        char c = *p;
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

bool PlatformOpenDocument(const char *target) {
    if (!target || !*target) {
        return false;
    }
    std::string argument;
    if (strncasecmp(target, "http://", 7) == 0 || strncasecmp(target, "https://", 8) == 0) {
        if (!IsWebAddress(target)) {
            return false;
        }
        argument = target;
    } else {
        // An absolute path can never be taken for an option of the opener.
        char resolved[PATH_MAX];
        struct stat info {};
        if (!realpath(target, resolved) || stat(resolved, &info) != 0) {
            return false;
        }
        argument = resolved;
    }
    PlatformProcess opener;
    if (!PlatformStartProcess({"xdg-open", argument}, nullptr, opener)) {
        return false;
    }
    // The opener may run the program it finds in the foreground, so it is not waited for here; one that found no
    // program for the document ends with status 3, which is kept for the menus to report.
    std::thread([opener, argument]() mutable {
        if (PlatformWaitForProcess(opener) == kOpenerFoundNoProgram) {
            std::lock_guard<std::mutex> lock(FailedOpenMutex());
            FailedOpenTarget() = argument;
        }
    }).detach();
    return true;
}

bool PlatformTakeFailedOpen(std::string *target) {
    std::lock_guard<std::mutex> lock(FailedOpenMutex());
    if (FailedOpenTarget().empty()) {
        return false;
    }
    if (target) {
        *target = FailedOpenTarget();
    }
    FailedOpenTarget().clear();
    return true;
}

std::string PlatformGetExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return std::string();
    }
    return std::string(path, static_cast<size_t>(length));
}

bool PlatformSetCurrentDirectory(const char *folder) {
    return folder && *folder && chdir(folder) == 0;
}

std::string PlatformGetCurrentDirectory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}
