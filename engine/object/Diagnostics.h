// The engine's error reports and small operating-system services: the fatal data error and error message
// boxes, starting outside programs and documents, and a few integer and clock helpers.
#pragma once

#include "engine/object/JString.h"
#include "engine/platform/Process.h"

#include <cstdint>
#include <string>

// Reports an error in data with a message box. It does not end the process: the caller does, as a rule
// with exit code -1.
void FatalDataError(const char *caption, const char *text);

// Shows the cursor and a message box with the text, the caption and an OK button.
void ShowErrorMessage(const char *caption, const char *text);

// Writes a line to the program's log (standard error) for a problem that the player need not be stopped for.
void LogProblem(const char *text);

// While one lives on a thread, the error boxes of that thread (FatalDataError, ShowErrorMessage) are not shown:
// their texts are kept here instead, for a caller that reports many items at once (a grid of pictures) and says in
// one log line per item what went wrong. Scopes nest; the innermost one keeps the texts.
class CQuietErrorReports {
public:
    CQuietErrorReports();
    ~CQuietErrorReports();
    CQuietErrorReports(const CQuietErrorReports &) = delete;
    CQuietErrorReports &operator=(const CQuietErrorReports &) = delete;

    // The texts kept so far, "caption: text" each, separated by "; " (empty when none came).
    const std::string &GetText() const { return m_Text; }
    // Keeps one report; false when no scope is open on this thread.
    static bool Keep(const char *caption, const char *text);

private:
    CQuietErrorReports *m_Outer;
    std::string m_Text;
};

// Reports take 8-bit text: a wide string is narrowed for them.
inline CJString NarrowedForReport(const CJString &text) {
    CJString narrow(text);
    narrow.MakeNarrow();
    return narrow;
}

inline void FatalDataError(const CJString &caption, const CJString &text) {
    FatalDataError(NarrowedForReport(caption).GetText(), NarrowedForReport(text).GetText());
}

inline void ShowErrorMessage(const CJString &caption, const CJString &text) {
    ShowErrorMessage(NarrowedForReport(caption).GetText(), NarrowedForReport(text).GetText());
}

// Starts the program without waiting for it, in the folder when one is given, and hands out its process.
// The arguments (may be null) are one argument, or with plainArguments a command-line tail split at white
// space outside double quotes. No shell is involved. There are no hidden windows here, so hidden changes nothing.
bool RunProgramAndWait(const char *program, const char *arguments, int hidden, PlatformProcess *process,
                       const char *folder, bool plainArguments);
bool IsProcessRunning(PlatformProcess &process);

// Opens an http(s) address or an existing file with the desktop's opener; anything else is refused (false).
bool OpenWithShell(const char *target);
// A document the opener found no program for, after OpenWithShell had started it: true once per failure, with
// the document's address or absolute path.
bool TakeFailedShellOpen(std::string *target);

// number x 2^shift / denominator with a 64-bit intermediate, rounded half away from zero; -1 when the
// denominator is 0 or the result does not fit 32 bits.
int32_t MulDivShift(int32_t number, int32_t denominator, int shift);

// The millisecond tick count masked to its low 24 bits.
uint32_t GetTickCount24();
