// The inflate limit of the running thread, nested by scope.
#include "engine/files/InflateLimit.h"

#include <algorithm>

namespace {

// The default: no block of the engine's own files comes near it.
constexpr uint64_t kMaxInflatedBlock = 1ull << 30;

thread_local uint64_t t_InflateLimit = kMaxInflatedBlock;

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
