// Bricks that shoot: CBrickPlugInFireProjectile fires a number of shots from its brick (laser shots, big-gun
// missiles or homing stinger missiles) after a first delay, one per interval and in bursts, optionally only while a
// condition holds, in the direction its projectile-angle object gives; CBrickPlugInGun shows a turning barrel over
// any brick. The firing plug-in turns the barrel of its brick every step: the gun brick's own picture, or else the
// brick's gun plug-in, which it adds when the brick has neither.
#pragma once

#include "game/plugins/BrickPlugIn.h"
#include "game/script/ScriptReferenceToTarget.h"

#include <cstdint>

class CBrickPlugInFireProjectile;
class CBrickPlugInGun;

// Which way a firing brick shoots.
class CProjectileAngle : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Radians. May set *owner to the player index the shots are credited to; leaves it alone otherwise.
    virtual float GetAngle(CBrickPlugInFireProjectile* plugIn, int32_t* owner) = 0;
    // A red arrow from the brick along the angle.
    virtual void DrawEditorOverlay(CBrickPlugInFireProjectile* plugIn, CBrickEditorDrawInfo* info);
};

// Along the brick's barrel: the gun brick's angle, else its gun plug-in's (added when missing).
class CProjectileAngleCurrentAngle : public CProjectileAngle {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetAngle(CBrickPlugInFireProjectile* plugIn, int32_t* owner) override;
};

class CProjectileAngleAbsoluteAngle : public CProjectileAngle {
public:
    CProjectileAngleAbsoluteAngle();
    ~CProjectileAngleAbsoluteAngle() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetAngle(CBrickPlugInFireProjectile*, int32_t*) override { return m_Angle; }

    float m_Angle = 0.0f;
};

// Aims at a script target; the target's player, when it has one, is credited with the shots.
class CProjectileAngleTowardsTarget : public CProjectileAngle {
public:
    CProjectileAngleTowardsTarget();
    ~CProjectileAngleTowardsTarget() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // In [0, 2 pi); 0 when the target cannot be found.
    float GetAngle(CBrickPlugInFireProjectile* plugIn, int32_t* owner) override;

    CScriptReferenceToTarget m_Target;
};

class CBrickPlugInFireProjectile : public CBrickPlugIn {
public:
    enum EShotType : int32_t { kLaserBlasterGun = 0, kMegOBlasterGun = 1, kStingerMissile = 2 };
    // The owner index whose score the players share.
    static constexpr int32_t kSharedOwner = 42;
    // The most shots one gun fires in one update; the rest stay owed to the next.
    static constexpr int kMaxShotsPerStep = 8;

    CBrickPlugInFireProjectile();
    ~CBrickPlugInFireProjectile() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;
    // Its shots, and the barrel it adds to a brick that has none.
    void CollectArt(CPlugInArt* art) override;

    uint32_t GetFiredCount() const { return m_Fired; }
    float GetCountdown() const { return m_Countdown; }

    CExpression* m_pCondition = nullptr;
    int32_t m_ShotType = kLaserBlasterGun;
    uint32_t m_Number = 10;
    float m_FirstDelay = 0.0f;
    float m_Interval = 1.0f;
    uint32_t m_BurstSize = 5;
    float m_BurstPause = 4.0f;
    CProjectileAngle* m_pDirection = nullptr;
    int32_t m_ShotSequence = 0;
    int32_t m_LaserSound = 0;
    int32_t m_BigGunSound = 0;
    int32_t m_MissileSound = 0;
    // Pixels per second.
    float m_ShotSpeed = 500.0f;

private:
    // Whether the playfield's shots are below their cap (true without a playfield: nothing is fired then anyway).
    static bool HasRoomForShot();
    // One shot from the brick's sprite along the angle, credited to the owner (-1: the shared score).
    void FireOneShot(float angle, int32_t owner);

    float m_Countdown = 0.0f;
    uint32_t m_Fired = 0;
};

// Draws the frame of its barrel picture that points along its angle, over the brick.
class CBrickPlugInGun : public CBrickPlugIn {
public:
    CBrickPlugInGun();
    ~CBrickPlugInGun() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Draw(CPlugInDrawContext* context) override;
    void CollectArt(CPlugInArt* art) override;

    // The brick's first gun plug-in, or a new one with its defaults added to the brick's root plug-in.
    static CBrickPlugInGun* FindOrAddGunPlugIn(CBrickBase* brick);
    // The frame of a picture of `frames` directions around the circle (frame 0 along angle 0) nearest the angle.
    static uint32_t FrameForAngle(float angle, uint32_t frames);

    int32_t m_GunSequence = 0;
    // Radians.
    float m_Angle = 0.0f;
};

// The barrel angle a firing plug-in's brick shows (the gun brick's own, else its gun plug-in's), and turning it.
float GetBrickBarrelAngle(CBrickBase* brick);
void SetBrickBarrelAngle(CBrickBase* brick, float angle);
