// A limit on how large one compressed block may inflate, lowered by the loaders of files from outside for the time
// of their load.
#pragma once

#include <cstdint>
#include <string>

// The most a compressed file from outside (a round set or a single round from another player or the catalog) may
// inflate to: a set of the largest real levels (some 30 KB of text each, with a thumbnail) a thousand rounds long
// fits. The lists of such files load each one under a limit of this size (CObjectArrayBase::SetInflateLimit).
constexpr uint64_t kMaxInflatedOutsideFile = 64ull << 20;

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

    // A block refused because it would inflate beyond the limit is noted, so that the reader of the file can say
    // so instead of reading the packed bytes as text. TakeRefusal answers the reason in a player's words ("" when no
    // block was refused since it was last taken) and forgets it. claimedBytes is what the block's header claims;
    // a block whose stream goes on past the limit whatever its header claims is noted with NoteRefusalPastLimit.
    static void NoteRefusal(uint64_t claimedBytes);
    static void NoteRefusalPastLimit();
    // A file that begins as a packed one but does not unpack (its header lies or its data is cut or changed) is
    // noted as well: its packed bytes are not read as text.
    static void NoteDamaged();
    static std::string TakeRefusal();
    static bool HasRefusal();

private:
    uint64_t m_Previous;
};
