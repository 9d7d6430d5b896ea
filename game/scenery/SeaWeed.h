// Seaweed for the backgrounds: a chain of pieces anchored at one end that floats up (or hangs down), sways with a
// periodic tide and jitters with a random current, simulated in a mass-particle world and drawn with a sequence
// whose frames show a piece at successive directions; and the background behaviour that places it in a level.
#pragma once

#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"
#include "game/scenery/MassParticleWorld.h"
#include "game/scenery/SpriteAIBackground.h"

#include <cstdint>

class CFrameInterface;

class CSeaWeed : public CObject {
public:
    // Data may ask for any number of pieces; a chain keeps at most this many particles.
    static constexpr uint32_t kMaxPieces = 200;

    CSeaWeed();
    ~CSeaWeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Rebuild(float buoyancy, uint32_t count, const CIntPoint& anchor, float length);
    virtual void Update(float seconds);
    virtual void Draw(CFrameInterface* frame, bool debug);
    // The frame of the sequence (of `frames` frames) that shows a piece pointing from p to q.
    int FrameForDirection(const CMassParticle& p, const CMassParticle& q, uint32_t frames) const;

    CMassParticleWorld m_World;
    CMassParticleAcceleration* m_Tide = nullptr;
    CIntPoint m_Anchor;
    float m_Buoyancy = 0.2f;
    float m_Length = 10.0f;
    uint32_t m_ParticleCount = 6;
    int32_t m_Sequence = 0;
    float m_StartAngle = 0.0f;
    float m_EndAngle = 6.2831855f;
    float m_TidePeriod = 10.0f;
    float m_TideStrength = 0.02f;
    float m_RandomCurrent = 0.04f;
};

class CSeaWeedAI : public CSpriteAIBackground {
public:
    CSeaWeedAI();
    ~CSeaWeedAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;
    void DrawOnFrame(CSprite* sprite, CFrameInterface* target) override;
    void DrawOverlay(CSprite* sprite, CFrameInterface* target) override;

    CSeaWeed m_SeaWeed;
    bool m_Active = false;
    float m_IsActiveProbability = 1.0f;
};
