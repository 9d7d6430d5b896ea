// The description of a particle or spark burst that effects are spawned from: how many particles, how fast,
// in which cone, how they fade, and a weighted list of particle types (each a sequence). This is the least of
// the particle generators that the playfield's spark bursts read; the particle systems build on it.
#pragma once

#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CSequence;

struct CParticleType {
    // "Particle Type": the sequence a particle of this type shows, and its index in the sequence list (-1 none).
    CSequence* m_Sequence = nullptr;
    int32_t m_SequenceIndex = -1;
    // "Weight"
    float m_Weight = 1.0f;
};

class CParticleTypesList {
public:
    float GetTotalWeight() const;
    size_t GetCount() const { return m_Types.size(); }
    const CParticleType& GetAt(size_t index) const { return m_Types[index]; }
    void Add(const CParticleType& type) { m_Types.push_back(type); }

    std::vector<CParticleType> m_Types;
};

class CParticleGeneratorInfo : public CObject {
public:
    CParticleGeneratorInfo();
    ~CParticleGeneratorInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // "Particles"
    uint32_t m_Particles = 10;
    // "Velocity", pixels per second.
    float m_Velocity = 100.0f;
    // "Cone Angle", radians; 2 pi or more spreads the particles all round.
    float m_ConeAngle = 6.2831855f;
    // "Fraction Of Life Spent Fading Out"
    float m_FadeOutFraction = 0.5f;
    // "Particle Types"
    CParticleTypesList m_ParticleTypes;
};
