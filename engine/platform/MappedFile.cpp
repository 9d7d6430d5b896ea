// Memory maps over mmap. A page of a mapped file that the file no longer reaches raises SIGBUS when it is
// touched; copies out of a map run under a per-thread guard that a process-wide SIGBUS handler jumps back to,
// and every other bus error goes on to the handler that was there before.
#include "engine/platform/MappedFile.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The copy under way on this thread and where it returns when its source page is gone.
struct CCopyGuard {
    sigjmp_buf m_Return;
    const uint8_t* m_Begin = nullptr;
    const uint8_t* m_End = nullptr;
};

thread_local CCopyGuard* t_Guard = nullptr;

struct sigaction g_PreviousBusAction;
std::mutex g_HandlerMutex;

void OnBusError(int signal, siginfo_t* info, void* context) {
    CCopyGuard* guard = t_Guard;
    const auto* address = static_cast<const uint8_t*>(info ? info->si_addr : nullptr);
    if (guard != nullptr && address >= guard->m_Begin && address < guard->m_End) {
        t_Guard = nullptr;
        siglongjmp(guard->m_Return, 1);
    }
    const struct sigaction& previous = g_PreviousBusAction;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    // The default action: the signal is blocked while this runs, so the raised one ends the process on return.
    ::signal(SIGBUS, SIG_DFL);
    raise(SIGBUS);
}

// Installs the handler in front of whatever handles SIGBUS now (a sanitizer or a fuzzer installs its own at
// start); done again when someone replaced it since.
void InstallBusHandler() {
    std::lock_guard<std::mutex> lock(g_HandlerMutex);
    struct sigaction current {};
    if (sigaction(SIGBUS, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError)
        return;
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, nullptr) == 0)
        g_PreviousBusAction = current;
}

bool IsBusHandlerInstalled() {
    struct sigaction current {};
    return sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
           current.sa_sigaction == OnBusError;
}

} // namespace

bool CMappedFile::Map(FILE* file) {
    Unmap();
    if (file == nullptr)
        return false;
    const int descriptor = fileno(file);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > SIZE_MAX)
        return false;
    InstallBusHandler();
    // Without the guard a shrinking file could end the process, so the caller reads instead.
    if (!IsBusHandlerInstalled())
        return false;
    void* data = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_SHARED, descriptor, 0);
    if (data == MAP_FAILED)
        return false;
    m_Data = static_cast<const uint8_t*>(data);
    m_Size = status.st_size;
    return true;
}

void CMappedFile::Unmap() {
    if (m_Data != nullptr)
        munmap(const_cast<uint8_t*>(m_Data), static_cast<size_t>(m_Size));
    m_Data = nullptr;
    m_Size = 0;
}

size_t CMappedFile::CopyAt(void* data, size_t n, int64_t offset) const {
    if (m_Data == nullptr || offset < 0 || offset >= m_Size || n == 0)
        return 0;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), m_Size - offset));
    CCopyGuard guard;
    guard.m_Begin = m_Data;
    guard.m_End = m_Data + m_Size;
    CCopyGuard* const outer = t_Guard;
    if (sigsetjmp(guard.m_Return, 0) != 0) {
        // The mask was not saved (that would cost a system call per copy): the handler's block of SIGBUS is
        // lifted here.
        t_Guard = outer;
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
        return 0;
    }
    t_Guard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(data, m_Data + offset, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_Guard = outer;
    return n;
}

void CMappedFile::Prefetch(int64_t offset, size_t n) const {
    if (m_Data == nullptr || offset < 0 || offset >= m_Size)
        return;
    const int64_t end = std::min<int64_t>(m_Size, offset + static_cast<int64_t>(n));
    // A prefetch of a page that is gone is dropped by the processor rather than raising a fault.
    for (int64_t at = offset & ~int64_t{63}; at < end; at += 64)
        __builtin_prefetch(m_Data + at);
}
