// A flock of boids that steer by neighbour rules (cohesion, separation, alignment), stay in a circle and above
// the bottom of the screen and turn at a limited rate; and the background behaviour that carries one flock on an
// otherwise empty sprite, steps it and draws it at the boids' own playfield positions.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"
#include "game/scenery/SpriteAIBackground.h"

#include <cstdint>

class CFrameInterface;

struct CBoid {
    float x = 0.0f;
    float y = 0.0f;
    // Radians, 0 = right, growing clockwise on the screen, in 0..2 pi.
    float m_Heading = 0.0f;
    // Pixels per second.
    float m_Speed = 0.0f;
    float m_DesiredHeading = 0.0f;
};

class CFlockingSimulation : public CObject {
public:
    // Data may ask for any number of boids; a flock keeps at most this many.
    static constexpr uint32_t kMaxBoids = 2000;

    CFlockingSimulation();
    ~CFlockingSimulation() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void Update(float seconds);
    virtual void Draw(CFrameInterface* frame);
    // Replaces every boid from the current settings.
    void Rebuild();
    void StepBoid(size_t index, float seconds);
    // Whether boid a sees boid b.
    bool Sees(const CBoid& a, const CBoid& b) const;

    CDynamicArray<CBoid> m_Boids;
    int32_t m_Sequence = 0;
    uint32_t m_NumBoids = 20;
    CIntPoint m_CenterPosition{400, 300};
    float m_MaxDistFromCenter = 300.0f;
    uint32_t m_MinDistanceFromBottom = 100;
    float m_Velocity = 125.0f;
    float m_BoidPerceptionDistance = 20.0f;
    float m_TooCloseRatio = 0.5f;
    float m_TurningRate = 6.2831855f;
};

class CFlockingSimulationAI : public CSpriteAIBackground {
public:
    CFlockingSimulationAI();
    ~CFlockingSimulationAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;
    void DrawOnFrame(CSprite* sprite, CFrameInterface* target) override;
    void DrawOverlay(CSprite* sprite, CFrameInterface* target) override;

    CFlockingSimulation m_Flock;
    float m_IsActiveProbability = 1.0f;
    bool m_Active = false;
};
