// The dischargeable ball powers: CBallPlugInDischargeableBall carries a charge that the player releases with the
// fire input and that a ship with the matching charger gives back when the ball touches it; the bomb ball
// (CBallPlugInBombBall) releases it as a blast that destroys the bricks in an ellipse around the ball, the blossom
// ball (CBallPlugInBlossomBall) as a turning burst of CShotBallBlossom shots.
#pragma once

#include "game/play/BallPlugIn.h"
#include "game/play/HitterOfBricks.h"

#include <cstdint>

class CBallPlugInDischargeableBall : public CBallPlugIn {
public:
    CBallPlugInDischargeableBall();
    ~CBallPlugInDischargeableBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The same kind given again charges this one.
    void Stack(bool argument) override;
    // The charged or the idle overlay over the ball.
    void Draw(CFrameInterface* target) override;
    void Start(int argument) override;

    virtual void Charge();
    virtual bool IsCharged() const;
    // Releases the charge; true when something detonated. This base only charges again and answers false.
    virtual bool Detonate();

    int32_t m_IdleOverlaySequence = 0;
    int32_t m_ChargedOverlaySequence = 0;
    int32_t m_DetonateSequence = 0;
    int32_t m_DetonateSound = 0;

protected:
    // The detonation's sound and effect at the ball; the charge is used up.
    void SpendCharge();

    bool m_Charged = true;
};

class CBallPlugInBombBall : public CBallPlugInDischargeableBall {
public:
    CBallPlugInBombBall();
    ~CBallPlugInBombBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Detonate() override;

    float m_RadiusOfExplosionX = 100.0f;
    float m_RadiusOfExplosionY = 100.0f;
    // Seconds before each brick in the blast goes; 0 destroys them at once.
    float m_ExplosionDelay = 0.1f;
};

class CBallPlugInBlossomBall : public CBallPlugInDischargeableBall {
public:
    CBallPlugInBlossomBall();
    ~CBallPlugInBlossomBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Detonate() override;
    // The burst and the triggered sequence, every step of the ball.
    void Update() override;
    void Draw(CFrameInterface* target) override;

    int32_t m_ShotsTriggeredSequence = 0;
    int32_t m_ShotSequence = 0;
    float m_ShotsPerSecond = 60.0f;
    // Radians.
    float m_AdjustAnglePerShot = 0.17453292f;
    int32_t m_ShotSound = 0;
    float m_ShotSpeed = 500.0f;
    float m_MinShotSpeed = 100.0f;
    uint32_t m_ShotsPerDetonation = 20;

    float m_BurstSeconds = 0.0f;
    int32_t m_TriggeredFrame = -1;
    uint32_t m_ShotsLeft = 0;
    float m_ShotTimer = 0.0f;
    // Radians; 0 fires straight down, growing angles turn towards the left first.
    float m_FiringAngle = 0.0f;
};

// A blossom ball's shot: it animates, hits the first brick it meets and leaves at the edges of the play area.
class CShotBallBlossom : public CShotAI {
public:
    CShotBallBlossom();
    ~CShotBallBlossom() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    void HitBrick(CBrickBase* brick) override;
    void HitBall(CSprite*) override {}
};
