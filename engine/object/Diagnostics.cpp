// Error reports go through the platform's message box, which writes to standard error when there is no
// display, so reports are seen in tests and on machines without a window system.
#include "engine/object/Diagnostics.h"

#include "engine/platform/Clock.h"
#include "engine/platform/MessageBox.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The innermost live scope of this thread; each scope keeps the one it hides in m_Outer.
thread_local CQuietErrorReports *t_QuietReports = nullptr;
} // namespace

// Pushes this scope; the destructor restores the outer one, so scopes must end in the reverse
// order of their creation.
CQuietErrorReports::CQuietErrorReports() : m_Outer(t_QuietReports) {
    t_QuietReports = this;
}

CQuietErrorReports::~CQuietErrorReports() {
    t_QuietReports = m_Outer;
}

// Two reports give "A: x; B: y"; a null caption or text counts as empty, and false means no scope
// is open, so the caller shows the report itself.
bool CQuietErrorReports::Keep(const char *caption, const char *text) {
    CQuietErrorReports *scope = t_QuietReports;
    if (scope == nullptr)
        return false;
    if (!scope->m_Text.empty())
        scope->m_Text += "; ";
    scope->m_Text += caption ? caption : "";
    scope->m_Text += ": ";
    scope->m_Text += text ? text : "";
    return true;
}

// The arrow cursor is shown for the box and hidden again afterwards; the function returns once the
// box is closed.
void FatalDataError(const char *caption, const char *text) {
    if (CQuietErrorReports::Keep(caption, text))
        return;
    PlatformShowArrowCursor();
    PlatformBringDesktopToForeground();
    PlatformShowMessageBox(caption, text);
    PlatformHideCursor();
}

void ShowErrorMessage(const char *caption, const char *text) {
    if (CQuietErrorReports::Keep(caption, text))
        return;
    PlatformShowArrowCursor();
    PlatformShowMessageBox(caption, text);
}

// The line and its newline go out in one write and are flushed at once.
void LogProblem(const char *text) {
    std::string line = text ? text : "";
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The third argument is ignored. With plainArguments the string is split into separate arguments,
// otherwise it is passed as one; the function returns once the process has started and does not
// wait for it.
bool RunProgramAndWait(const char *program, const char *arguments, int /*hidden*/, PlatformProcess *process,
                       const char *folder, bool plainArguments) {
    if (!program || !*program) {
        return false;
    }
    std::vector<std::string> argv{program};
    if (arguments) {
        if (plainArguments) {
            for (std::string &argument : PlatformSplitArguments(arguments)) {
                argv.push_back(std::move(argument));
            }
        } else {
            argv.emplace_back(arguments);
        }
    }
    PlatformProcess started;
    if (!PlatformStartProcess(argv, folder, started)) {
        return false;
    }
    if (process) {
        *process = started;
    }
    return true;
}

bool IsProcessRunning(PlatformProcess &process) {
    return PlatformIsProcessRunning(process);
}

bool OpenWithShell(const char *target) {
    PlatformBringDesktopToForeground();
    return PlatformOpenDocument(target);
}

bool TakeFailedShellOpen(std::string *target) {
    return PlatformTakeFailedOpen(target);
}

// Computes number times 2 to the power shift, divided by denominator and rounded half away from
// zero: 3, 4, 1 gives (6 + 2) / 4 = 2, and -3 gives -2. It returns -1 for a zero denominator, a
// shift outside 0 to 31, or a result outside int32_t.
int32_t MulDivShift(int32_t number, int32_t denominator, int shift) {
    if (denominator == 0 || shift < 0 || shift > 31) {
        return -1;
    }
    int64_t product = static_cast<int64_t>(number) * (int64_t{1} << shift);
    int64_t magnitude = product < 0 ? -product : product;
    int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    int64_t quotient = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (denominator < 0)) {
        quotient = -quotient;
    }
    if (quotient > INT32_MAX || quotient < INT32_MIN) {
        return -1;
    }
    return static_cast<int32_t>(quotient);
}

// Keeps the low 24 bits of the tick count, so the value wraps back to 0 after 0xFFFFFF.
uint32_t GetTickCount24() {
    return PlatformGetTickCount() & 0xFFFFFFu;
}
