// The shift-register generator and its seeding. The two indexes walk the words 103 apart, so each draw
// replaces the oldest word by its XOR with a partner and costs no division.
#include "engine/object/Random.h"

#include "engine/platform/Clock.h"

#include <array>

namespace {

constexpr std::array<uint8_t, CRandom::kWordCount> MakeSuccessors() {
    std::array<uint8_t, CRandom::kWordCount> next{};
    for (size_t i = 0; i < CRandom::kWordCount; ++i) {
        next[i] = static_cast<uint8_t>((i + 1) % CRandom::kWordCount);
    }
    return next;
}

constexpr std::array<uint8_t, CRandom::kWordCount> kSuccessor = MakeSuccessors();

constexpr std::array<uint8_t, 256> MakeBitLengths() {
    std::array<uint8_t, 256> lengths{};
    for (unsigned i = 1; i < 256; ++i) {
        lengths[i] = static_cast<uint8_t>(lengths[i / 2] + 1);
    }
    return lengths;
}

constexpr std::array<uint8_t, 256> kBitLength = MakeBitLengths();

} // namespace

CRandom g_GameRandom;
CRandom g_MiscRandom;
CRandom g_SceneryRandom;

CRandom &GetRandom() {
    static CRandom random;
    return random;
}

CRandom::CRandom() {
    Seed(PlatformGetTickCount());
    m_Ready = 1;
}

void CRandom::Seed(uint32_t seed) {
    m_Draws = 0;
    m_Seed = seed;
    m_SeedingState = seed;
    m_FirstIndex = 0;
    m_SecondIndex = kPartnerDistance;
    for (size_t n = kWordCount; n-- > 0;) {
        uint64_t v = static_cast<uint64_t>(m_SeedingState) * 1103515245u + 12345u;
        m_Words[n] = static_cast<uint32_t>(v >> 16);
        m_SeedingState = static_cast<uint32_t>(v);
    }
    // Forcing a diagonal of bits keeps these 32 words linearly independent, so the register never degenerates.
    uint32_t mask = 0xFFFFFFFFu;
    uint32_t bit = 0x80000000u;
    for (size_t k = 0; k < 32; ++k) {
        uint32_t &word = m_Words[3 + 7 * k];
        word = (word & mask) | bit;
        mask >>= 1;
        bit >>= 1;
    }
}

uint32_t CRandom::Next() {
    ++m_Draws;
    size_t i = m_FirstIndex;
    size_t j = m_SecondIndex;
    m_FirstIndex = kSuccessor[i];
    m_SecondIndex = kSuccessor[j];
    m_Words[i] ^= m_Words[j];
    return m_Words[i];
}

uint32_t CRandom::GetInt(uint32_t n) {
    if (n == 0) {
        return 0;
    }
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * Next()) >> 32);
}

int32_t CRandom::GetIntRange(int32_t lo, int32_t hi) {
    uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    uint32_t offset = span == 0 ? Next() : GetInt(span);
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + offset);
}

float CRandom::GetFloatRange(float lo, float hi) {
    double r = static_cast<double>(Next());
    return static_cast<float>(lo + r * static_cast<double>(hi - lo) * (1.0 / 4294967296.0));
}

bool CRandom::Chance(float p) {
    // Truncation toward zero of p x 65535; the clamp only keeps the conversion defined for out-of-range p.
    float scaled = p * 65535.0f;
    int64_t limit = scaled >= 65536.0f ? 65536 : (scaled > -1.0f ? static_cast<int64_t>(scaled) : 0);
    return static_cast<int64_t>(GetInt(65535)) < limit;
}

int BitLength(uint32_t v) {
    if (v >> 16) {
        return v >> 24 ? 24 + kBitLength[v >> 24] : 16 + kBitLength[v >> 16];
    }
    return v >> 8 ? 8 + kBitLength[v >> 8] : kBitLength[v];
}
