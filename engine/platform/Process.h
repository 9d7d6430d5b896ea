// Starting outside programs with an argument vector (never through a shell), asking whether they still run,
// waiting for them, and opening a web address or an existing file with the desktop's opener.
#pragma once

#include <string>
#include <vector>

// A started program. The exit status is kept once the program has ended, so it can be asked again.
struct PlatformProcess {
    int pid = -1;
    bool ended = false;
    int exitCode = 0;
};

// Starts arguments[0] (looked up on the search path when it holds no "/") with the given arguments, in the
// folder when one is given. False when it could not be started.
bool PlatformStartProcess(const std::vector<std::string> &arguments, const char *folder, PlatformProcess &process);
bool PlatformIsProcessRunning(PlatformProcess &process);
// Waits for the program to end; its exit code, 128 plus the signal number when a signal ended it, -1 for no program.
int PlatformWaitForProcess(PlatformProcess &process);

// Splits a command-line tail into arguments: white space separates them, double quotes group (and are dropped).
std::vector<std::string> PlatformSplitArguments(const char *text);

// Hands an http or https address, or the path of an existing file or folder, to "xdg-open" as its only argument.
// Anything else is refused. True when the opener was started.
bool PlatformOpenDocument(const char *target);
// An opener that found no program for its document (it ended with status 3, possibly seconds later):
// true once per such failure, with the document's address or absolute path.
bool PlatformTakeFailedOpen(std::string *target);

// The full path of the running program's executable file; empty when it cannot be found.
std::string PlatformGetExecutablePath();
bool PlatformSetCurrentDirectory(const char *folder);
// The absolute path of the current folder; empty when it cannot be found.
std::string PlatformGetCurrentDirectory();
