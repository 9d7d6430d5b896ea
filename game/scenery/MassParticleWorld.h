// A small position-based physics engine for chains of point masses: movers (inertia, gravity, friction, a set
// acceleration) move the particles, then constraints are relaxed until every correction of a pass is under the
// tolerance; a particle's velocity is the displacement of its last step. The world runs in fixed steps of 1/60 s
// taken from an accumulator, however often it is advanced. The seaweed of the backgrounds is built on it.
#pragma once

#include "engine/object/DynamicArray.h"

#include <cstdint>

class CFrameInterface;
class CMassParticleWorld;

struct CMassParticle {
    float x = 0.0f;
    float y = 0.0f;
    // The share of a constraint's correction this particle takes; 0 pins it.
    float m_InverseMass = 0.0f;
    float m_PreviousX = 0.0f;
    float m_PreviousY = 0.0f;
    float m_VelocityX = 0.0f;
    float m_VelocityY = 0.0f;
    float m_CorrectionX = 0.0f;
    float m_CorrectionY = 0.0f;
    uint32_t m_CorrectionCount = 0;
};

class CMassParticleConstraint {
public:
    virtual ~CMassParticleConstraint() = default;
    virtual int Apply(CMassParticleWorld& world) = 0;
    virtual void DebugDraw(CFrameInterface* frame, CMassParticleWorld& world) = 0;
};

// Keeps two particles at a rest length.
class CMassParticleStickConstraint : public CMassParticleConstraint {
public:
    CMassParticleStickConstraint(int32_t a, int32_t b, float length) : m_Length(length), m_A(a), m_B(b) {}
    int Apply(CMassParticleWorld& world) override;
    // Stretched sticks are drawn reddish, compressed ones bluish, others white.
    void DebugDraw(CFrameInterface* frame, CMassParticleWorld& world) override;

    float m_Length;
    int32_t m_A;
    int32_t m_B;
};

class CMassParticleMover {
public:
    virtual ~CMassParticleMover() = default;
    virtual void Apply(CMassParticleWorld& world) = 0;
    virtual void DebugDraw(CFrameInterface*) {}
};

// Every particle keeps moving by its velocity.
class CMassParticleInertia : public CMassParticleMover {
public:
    void Apply(CMassParticleWorld& world) override;
};

// Particles from the first index on move down by g per step.
class CMassParticleGravity : public CMassParticleMover {
public:
    CMassParticleGravity(float g, int32_t first) : m_G(g), m_First(first) {}
    void Apply(CMassParticleWorld& world) override;
    float m_G;
    int32_t m_First;
};

// Every particle gives back the factor of its velocity.
class CMassParticleFriction : public CMassParticleMover {
public:
    explicit CMassParticleFriction(float factor) : m_Factor(factor) {}
    void Apply(CMassParticleWorld& world) override;
    float m_Factor;
};

// Particles from the first index on move by a settable amount per step.
class CMassParticleAcceleration : public CMassParticleMover {
public:
    CMassParticleAcceleration(float ax, float ay, int32_t first) : m_AX(ax), m_AY(ay), m_First(first) {}
    void Apply(CMassParticleWorld& world) override;
    float m_AX;
    float m_AY;
    int32_t m_First;
};

class CMassParticleWorld {
public:
    static constexpr float kStep = 0.016666668f;

    CMassParticleWorld() = default;
    ~CMassParticleWorld();
    CMassParticleWorld(const CMassParticleWorld&) = delete;
    CMassParticleWorld& operator=(const CMassParticleWorld&) = delete;

    void Init(uint32_t count, float tolerance, int32_t passes);
    // count particles with every field 0.
    void Resize(uint32_t count);
    // The world owns what it is given.
    void AddMover(CMassParticleMover* mover) { m_Movers.Append(mover); }
    void AddConstraint(CMassParticleConstraint* constraint) { m_Constraints.Append(constraint); }
    void ClearMovers();
    void ClearConstraints();
    void Step(float seconds);
    // Applies the constraints up to `passes` times; the largest squared correction of the last pass.
    float Relax(float tolerance, int32_t passes);

    size_t GetCount() const { return m_Particles.GetCount(); }
    CMassParticle& operator[](size_t index) { return m_Particles[index]; }
    const CMassParticle& operator[](size_t index) const { return m_Particles[index]; }
    bool IsStepping() const { return m_Stepping; }
    float GetAccumulator() const { return m_Accumulator; }
    void DebugDraw(CFrameInterface* frame);

    CDynamicArray<CMassParticle> m_Particles;
    bool m_Stepping = false;
    float m_Accumulator = 0.0f;
    float m_Tolerance = 0.1f;
    int32_t m_MaxPasses = 10;
    CDynamicArray<CMassParticleConstraint*> m_Constraints;
    CDynamicArray<CMassParticleMover*> m_Movers;
};
