// The single-instance lock: an exclusive flock on a file named after the lock in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the user's cache folder). The lock lasts while the lock object holds the file open,
// and the system drops it when the process ends, however it ends.
#pragma once

#include <string>

class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock() { Release(); }
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    enum EResult { kAcquired, kHeldElsewhere, kFailed };

    // Takes the lock "<name>.lock" in the folder (the runtime folder when null). kHeldElsewhere when another
    // holder has it; kFailed when the file cannot be opened (a symbolic link in its place is refused).
    EResult Acquire(const char* name, const char* folder = nullptr);
    void Release();
    bool IsHeld() const { return m_Descriptor >= 0; }

    // $XDG_RUNTIME_DIR when it names a folder, else $XDG_CACHE_HOME, else $HOME/.cache (created when missing),
    // else /tmp.
    static std::string GetRuntimeFolder();

private:
    int m_Descriptor = -1;
};
