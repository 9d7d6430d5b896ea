// The stinger missile gun and its homing missile. The missile leaves straight up, picks the brick most nearly
// ahead of it among those that must still be destroyed and that no other missile has chosen, steers to it at a
// limited turn rate and hits it. A brick's "Targeted By Count" says how many missiles aim at it; a missile's
// target pointer keeps that count and lets go when the missile dies or the brick goes.
#pragma once

#include "engine/object/PointerToBeNulledArray.h"
#include "game/play/AccessoryGunBasicDual.h"
#include "game/play/ShotBasic.h"

#include <cstdint>

class CProperty;

class CAccessoryStingerMissileGun : public CAccessoryGunBasicDual {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Both side guns first, then one more top gun per catch, without the gun limit.
    void AddAnother() override;
};

// The target of one missile: a brick's sprite, cleared when the sprite is deleted.
class CStingerMissleTargetPointer : public CGenericPointerToBeNulled {
public:
    CStingerMissleTargetPointer() = default;
    CStingerMissleTargetPointer(const CStingerMissleTargetPointer&) = delete;
    CStingerMissleTargetPointer& operator=(const CStingerMissleTargetPointer&) = delete;
    // Lets go of the target.
    ~CStingerMissleTargetPointer() override;

    // Lets go of the old target (its count falls by one) and takes the new one (its count rises by one).
    void SetTarget(CSprite* brickSprite);
    CSprite* Get() const { return m_Target; }
    void SetToNull() override { m_Target = nullptr; }

private:
    CSprite* m_Target = nullptr;
};

// The dynamic brick property "Targeted By Count" and a brick sprite's value of it (0 for a sprite that is no brick).
CProperty* GetTargetedByCountProperty();
int32_t GetTargetedByCount(CSprite* brickSprite);

class CShotStingerMissile : public CShotBasic {
public:
    static constexpr int kLifeFrames = 300;
    static constexpr int kRetargetFrames = 3;
    static constexpr float kStartHeading = 4.712389f;

    CShotStingerMissile();
    ~CShotStingerMissile() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;
    // The straight shot's launch, then the missile's friction, straight up.
    void AttachToSprite(CSprite* sprite) override;
    void HitBrick(CBrickBase* brick) override;
    void HitBall(CSprite*) override {}
    bool CountsTowardBrickShooter() override { return true; }

    // The required brick needing the smallest turn with a clear way to it, or null.
    CSprite* FindTarget();
    // Whether another sprite of the brick list stands between the missile and the brick.
    static bool IsBlocked(CSprite* missile, CSprite* brick);
    CSprite* GetTarget() const { return m_Target.Get(); }

    int32_t m_ThrustParticles = 0;
    float m_Acceleration = 50.0f;
    float m_MissileFriction = 0.92f;
    // Radians per second.
    float m_TurnSpeed = 8.72665f;

    float m_Heading = kStartHeading;
    int32_t m_LifeLeft = kLifeFrames;
    int32_t m_RetargetCountdown = 0;

private:
    CStingerMissleTargetPointer m_Target;
};

// Turns a heading towards a desired angle by at most maxTurn; the result is wrapped into [0, 2 pi).
float SteerHeading(float heading, float desired, float maxTurn);
