// A limit on how large one compressed block may inflate, lowered by the loaders of files from outside for the time
// of their load.
#pragma once

#include <cstdint>

// The most bytes a compressed block may inflate to while one lives: a loader of files from outside (a downloaded
// round set) sets a limit near what real files of that kind need, so that a small file cannot claim gigabytes.
// Limits nest; the lowest holds. The default is 1 GiB.
class CInflateLimit {
public:
    explicit CInflateLimit(uint64_t maxBytes);
    ~CInflateLimit();
    CInflateLimit(const CInflateLimit&) = delete;
    CInflateLimit& operator=(const CInflateLimit&) = delete;

    static uint64_t GetCurrent();

private:
    uint64_t m_Previous;
};
