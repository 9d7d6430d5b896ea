// The probe: a small craft that orbits a ball (CBallPlugInProbe) until the player fires, then flies off
// (CShotProbe), steers towards its ship, destroys every brick it passes through and ends at the ship's height.
#pragma once

#include "game/play/BallPlugIn.h"
#include "game/play/ShotBasic.h"
#include "game/play/Sprite.h"

#include <cstdint>

class CBallPlugInProbe : public CBallPlugIn {
public:
    CBallPlugInProbe();
    ~CBallPlugInProbe() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start(int argument) override;
    // The orbit angle advances; past 360 degrees it starts again at 0.
    void Update() override;
    void Draw(CFrameInterface* target) override;

    // A copy of "Shot Type" leaves from the orbit point; the plug-in then leaves the ball and is deleted. False
    // without "Shot Type" (the probe stays).
    bool Launch();
    CFPoint GetOrbitPoint() const;
    // Pixels per step, pointing away from the ball.
    CFPoint GetOrbitVelocity() const;

    int32_t m_ProbeOverlaySequence = 0;
    int32_t m_LaunchSoundIndex = 0;
    float m_Radius = 20.0f;
    // Degrees per second.
    float m_AngularVelocity = 360.0f;
    // Degrees.
    float m_StartAngle = 0.0f;
    // Owned template, a CShotAI kind.
    CObject* m_ShotType = nullptr;
    int32_t m_ThrustParticles = 0;

    // Degrees.
    float m_Angle = 0.0f;
};

class CShotProbe : public CShotBasic {
public:
    static constexpr int kLifeFrames = 300;

    CShotProbe();
    ~CShotProbe() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;
    // Keeps the launch velocity; the heading starts along it.
    void AttachToSprite(CSprite* sprite) override;
    // Destroys the brick outright and flies on.
    void HitBrick(CBrickBase* brick) override;
    void HitBall(CSprite*) override {}

    int32_t m_ThrustParticles = 0;
    float m_Acceleration = 10.0f;
    float m_ProbeFriction = 0.8f;
    // Radians per second.
    float m_TurnSpeed = 600.0f;

    float m_Heading = 0.0f;
    int32_t m_LifeLeft = kLifeFrames;
    // The ship the probe flies to; null when that ship is gone.
    CSpritePointer m_TargetShip;
};
