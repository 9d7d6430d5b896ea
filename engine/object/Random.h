// Random numbers: a shift-register generator of 250 words (each new word is the XOR of two older ones),
// seeded through a congruential generator so that a seed always gives the same sequence.
#pragma once

#include <cstddef>
#include <cstdint>

class CRandom {
public:
    static constexpr size_t kWordCount = 250;
    static constexpr size_t kPartnerDistance = 103;

    // Seeds from the millisecond tick count.
    CRandom();

    void Seed(uint32_t seed);

    // The next raw 32-bit value.
    uint32_t Next();
    // A value in [0, n); 0 for n = 0 without drawing.
    uint32_t GetInt(uint32_t n);
    // A value in [lo, hi]; the full 32-bit range gives lo plus the raw value.
    int32_t GetIntRange(int32_t lo, int32_t hi);
    float GetFloatRange(float lo, float hi);
    // True with probability p, in steps of 1/65535: 1 is always true, 0 never.
    bool Chance(float p);

    bool IsReady() const { return m_Ready != 0; }
    uint32_t GetDraws() const { return m_Draws; }
    uint32_t GetSeed() const { return m_Seed; }
    uint32_t GetWord(size_t index) const { return m_Words[index]; }
    size_t GetFirstIndex() const { return m_FirstIndex; }
    size_t GetSecondIndex() const { return m_SecondIndex; }

private:
    int m_Ready = 0;
    uint32_t m_Draws = 0;
    uint32_t m_Seed = 0;
    uint32_t m_SeedingState = 0;
    size_t m_FirstIndex = 0;
    size_t m_SecondIndex = kPartnerDistance;
    uint32_t m_Words[kWordCount] = {};
};

// The generator of the engine's own random choices, made on first use.
CRandom &GetRandom();

// The game's process-wide generators: gameplay draws from the first, effects and shuffles from the second. The
// background's creatures (fish, plankton, debris, flocks, seaweed, smoke) draw from the third alone: how many of
// them a level makes depends on the "Background Detail Level" setting, and what the balls do must not.
extern CRandom g_GameRandom;
extern CRandom g_MiscRandom;
extern CRandom g_SceneryRandom;

// The number of bits needed to write v: 0 for 0, 1 for 1, 2 for 2 and 3, ..., 32 for values from 2^31.
int BitLength(uint32_t v);
