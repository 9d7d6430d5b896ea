// The description of a particle or spark burst that effects are spawned from: how many particles, how fast,
// in which cone, how they fade, and a weighted list of particle types (each a sequence). This is the least of
// the particle generators that the playfield's spark bursts read; the particle systems build on it.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CSequence;

// One entry of a generator's "Particle Types" as the files hold it: a sequence of the sequence list and its
// weight among the types.
class CParticleType : public CObject {
public:
    CParticleType();
    ~CParticleType() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // "Particle Type": the index in the sequence list.
    int32_t m_ParticleType = 0;
    // "Weight"
    uint32_t m_Weight = 10;
    // The unnamed field after "Weight": neither saved nor shown.
    uint32_t m_Scratch = 0;
};

// A particle type as the bursts use it.
struct CParticleTypeEntry {
    // The sequence a particle of this type shows, and its index in the sequence list (-1 none).
    CSequence* m_Sequence = nullptr;
    int32_t m_SequenceIndex = -1;
    float m_Weight = 1.0f;
};

// The entry a burst reads for one file entry: its sequence looked up in the sequence list.
CParticleTypeEntry MakeParticleTypeEntry(const CParticleType& type);

class CParticleTypesList {
public:
    float GetTotalWeight() const;
    size_t GetCount() const { return m_Types.size(); }
    const CParticleTypeEntry& GetAt(size_t index) const { return m_Types[index]; }
    void Add(const CParticleTypeEntry& type) { m_Types.push_back(type); }

    std::vector<CParticleTypeEntry> m_Types;
};

class CParticleGeneratorInfo : public CObject {
public:
    CParticleGeneratorInfo();
    ~CParticleGeneratorInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // "Particles"
    uint32_t m_Particles = 4;
    // "Velocity", pixels per second.
    float m_Velocity = 30.0f;
    // "Cone Angle", radians; 2 pi or more spreads the particles all round.
    float m_ConeAngle = 6.2831855f;
    // "Fraction Of Life Spent Fading Out"
    float m_FadeOutFraction = 0.0f;
    // "Particle Types" as read from the file; m_ParticleTypes is made from them after loading.
    CPropertyArray<CParticleType> m_ParticleTypeArray;
    CParticleTypesList m_ParticleTypes;

    void AfterLoad(CUntypedCObjectPointer* owner) override;
    // Makes m_ParticleTypes from the entries of "Particle Types".
    void RebuildParticleTypes();
};
