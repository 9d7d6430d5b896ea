// Smoke for the backgrounds (chimneys, vents, steam): generators that spawn puffs at a jittered rate at one
// position, each puff drifting with a randomly wandering velocity while its animation plays once; and the
// background behaviour that carries a collection of them. At most four smoke behaviours are active at a time.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"
#include "game/scenery/SpriteAIBackground.h"

#include <cstdint>

class CFrameInterface;

struct CSmokePuff {
    float x = 0.0f;
    float y = 0.0f;
    // Pixels per second.
    float vx = 0.0f;
    float vy = 0.0f;
    // Frames played, fractional.
    float m_AnimationPosition = 0.0f;
};

class CSmokeGenerator : public CObject {
public:
    // A generator whose puffs outlive the spawning keeps at most this many.
    static constexpr size_t kMaxPuffs = 2000;

    CSmokeGenerator();
    ~CSmokeGenerator() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void Update(float seconds, const CFPoint& origin);
    virtual void Draw(CFrameInterface* frame);

    CDynamicArray<CSmokePuff> m_Puffs;
    int32_t m_Sequence = 0;
    CFPoint m_StartingVelocity;
    CFPoint m_VelocityVariance;
    float m_SpawnRate = 10.0f;
    float m_SpawnRateVariance = 0.0f;
    float m_SpawnCountdown = 0.0f;
};

class CSmokeGeneratorCollection : public CObject {
public:
    CSmokeGeneratorCollection();
    ~CSmokeGeneratorCollection() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void Update(float seconds);
    virtual void Draw(CFrameInterface* frame);

    CIntPoint m_Position;
    CPropertyArray<CSmokeGenerator*> m_SmokeGenerators;
};

class CSmokeGeneratorAI : public CSpriteAIBackground {
public:
    static constexpr int kMaxActive = 4;

    CSmokeGeneratorAI();
    ~CSmokeGeneratorAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;
    void DrawOnFrame(CSprite* sprite, CFrameInterface* target) override;
    void DrawOverlay(CSprite* sprite, CFrameInterface* target) override;

    // The smoke behaviours active in the whole program.
    static int GetActiveCount();

    CSmokeGeneratorCollection m_Collection;
    float m_IsActiveProbability = 1.0f;
    bool m_Active = false;
};
