// The inflate limit of the running thread, nested by scope.
#include "engine/files/InflateLimit.h"

#include <algorithm>
#include <cstdio>

namespace {

// The default: no block of the engine's own files comes near it.
constexpr uint64_t kMaxInflatedBlock = 1ull << 30;

thread_local uint64_t t_InflateLimit = kMaxInflatedBlock;
thread_local std::string t_Refusal;

// Bytes in whole megabytes (rounded up) or kilobytes, as a player reads sizes.
std::string SizeText(uint64_t bytes) {
    char text[48];
    if (bytes >= (1ull << 20))
        std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>((bytes + (1ull << 20) - 1) >> 20));
    else
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 1023) >> 10));
    return text;
}

} // namespace

CInflateLimit::CInflateLimit(uint64_t maxBytes) : m_Previous(t_InflateLimit) {
    t_InflateLimit = std::min(t_InflateLimit, maxBytes);
}

CInflateLimit::~CInflateLimit() {
    t_InflateLimit = m_Previous;
}

uint64_t CInflateLimit::GetCurrent() {
    return t_InflateLimit;
}

void CInflateLimit::NoteRefusal(uint64_t claimedBytes) {
    t_Refusal = "unpacked, the file would take " + SizeText(claimedBytes) + ", more than the " +
                SizeText(t_InflateLimit) + " a file of its kind may take";
}

void CInflateLimit::NoteRefusalPastLimit() {
    t_Refusal =
        "unpacked, the file would take more than the " + SizeText(t_InflateLimit) + " a file of its kind may take";
}

void CInflateLimit::NoteDamaged() {
    t_Refusal = "the file's packed data is damaged and cannot be unpacked";
}

std::string CInflateLimit::TakeRefusal() {
    std::string refusal;
    refusal.swap(t_Refusal);
    return refusal;
}

bool CInflateLimit::HasRefusal() {
    return !t_Refusal.empty();
}
