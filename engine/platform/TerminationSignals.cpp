// The termination signals' handler: a flag, and the second signal's immediate end.
#include "engine/platform/TerminationSignals.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_TerminationSignal = 0;

// When a signal comes while an earlier one is still noted, the process ends at once; SIGINT (2)
// gives status 130.
extern "C" void OnTerminationSignal(int signal) {
    if (g_TerminationSignal != 0)
        _exit(128 + signal);
    g_TerminationSignal = signal;
}

} // namespace

void InstallTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted, so reads and waits elsewhere do not
    // fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int GetTerminationSignal() {
    return g_TerminationSignal;
}

void EndIfTerminationRequested() {
    // Read once, so the test and the exit status use the same value.
    const int signal = g_TerminationSignal;
    if (signal != 0)
        _exit(128 + signal);
}

void ResetTerminationSignal() {
    g_TerminationSignal = 0;
}
