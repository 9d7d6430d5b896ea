// The destructive ball powers, kinds of the common ball power CBallPlugInType1 that the plug-in power-up gives to
// balls: the acid ball (a brick it hits dissolves, CBrickPlugAcid does the brick's side), the fire ball (a brick it
// hits explodes with its neighbours), the lightning ball (strikes the nearest brick in reach at random intervals),
// the laser ball (fires CShotBallLaser shots in a cone around its direction) and the rail ball (ploughs through
// the bricks it can destroy). The fire, acid and rail hits themselves are the ball's brick handling (CBallAI).
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "game/play/BallPlugIn.h"
#include "game/play/HitterOfBricks.h"

#include <cstdint>

class CSequence;
class CSprite;

class CBallPlugInAcidBall : public CBallPlugInType1 {
public:
    CBallPlugInAcidBall();
    ~CBallPlugInAcidBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool KeepsFullStrength() override { return true; }
    // Starts the dissolve of the brick where the ball touches it.
    void ApplyToBrick(CBrickBase* brick);

    int32_t m_DissolveEffectMask = 0;
    int32_t m_DissolveEffectOverlay = 0;
    int32_t m_DissolveSound = 0;
};

class CBallPlugInFireBall : public CBallPlugInType1 {
public:
    CBallPlugInFireBall();
    ~CBallPlugInFireBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool KeepsFullStrength() override { return true; }
};

class CBallPlugInLightningBall : public CBallPlugInType1 {
public:
    CBallPlugInLightningBall();
    ~CBallPlugInLightningBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start(int argument) override;
    // One level more, while "Lightning Colors" has a colour for it: 1.2 times the reach, 0.8 times the intervals.
    void Stack(bool argument) override;
    // Counts down to the next strike; a lightning ball leaves no trail.
    void Update() override;
    void Draw(CFrameInterface* target) override;
    // The nearest brick sprite that lightning may strike within reach of the ball, or null.
    CSprite* FindTarget();

    float m_MinimumSecondsToDestroyBricks = 0.1f;
    float m_MaximumSecondsToDestroyBricks = 0.3f;
    uint32_t m_MaximumLightningReach = 20;
    CPropertyArray<CColor> m_LightningColors;
    uint32_t m_LightningLines = 4;

    float m_SecondsToNextStrike = 0.0f;
    uint32_t m_Level = 0;
};

class CBallPlugInBallLaser : public CBallPlugInType1 {
public:
    CBallPlugInBallLaser();
    ~CBallPlugInBallLaser() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start(int argument) override;
    // Each further laser doubles the rate of fire.
    void Stack(bool argument) override;
    void Update() override;

    int32_t m_LaserShotSequence = 0;
    int32_t m_ShotSound = 0;
    float m_AverageShotDelay = 1.0f;
    float m_ShotSpeed = 500.0f;
    // Degrees from the ball's direction of travel.
    float m_ConeCenterOffBallDir = 180.0f;
    float m_ShotConeRange = 135.0f;

    float m_ChanceToFirePerStep = 0.0f;
    float m_ShotSpeedPerStep = 0.0f;
    float m_ConeLow = 0.0f;
    float m_ConeHigh = 0.0f;
};

// A laser ball's shot: it hits the first brick it meets and leaves at the edges of the play area.
class CShotBallLaser : public CShotAI {
public:
    CShotBallLaser();
    ~CShotBallLaser() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    void HitBrick(CBrickBase* brick) override;
    void HitBall(CSprite*) override {}
};

class CBallPlugInRailBall : public CBallPlugInType1 {
public:
    CBallPlugInRailBall();
    ~CBallPlugInRailBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool KeepsFullStrength() override { return true; }
    // The ball passes through every brick that is not immune to it.
    bool ClaimCollision(const CSpriteContact* contact) override;
};

// Kills a shot that has left the box x 11..626, y 10..600; true when it did.
bool KillShotOutsidePlayArea(CSprite* sprite);
// A shot's brick hit: nothing for the brick that fired it or a brick that lets it pass; otherwise the brick is
// hit against the shot's flight and the shot dies.
void HitBrickWithShot(CShotAI* shot, CBrickBase* brick);
