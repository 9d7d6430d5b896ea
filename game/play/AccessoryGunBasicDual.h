// The ship's guns and the shots they fire: the basic dual gun (two side guns that alternate, then fire together,
// then grow extra guns between them), its big-gun, laser and ball-splitter kinds, the big-gun missile that blasts
// a brick and its neighbours, the laser shot that may knock balls, the splitter shot that splits balls, and the
// power-up that hands the ship a ball-splitter gun.
#pragma once

#include "game/play/PowerUpBase.h"
#include "game/play/ShipAccessory.h"
#include "game/play/ShotBasic.h"

#include <cstdint>

class CSpriteLayer;

class CAccessoryGunBasicDual : public CShipAccessory {
public:
    enum EFireMode : int32_t { kFireLeft = 0, kFireRight = 1, kFireBoth = 2 };

    CAccessoryGunBasicDual();
    ~CAccessoryGunBasicDual() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Shows the three gun layers with the gun's sequences; the first shot comes from the right gun.
    void AttachToShip(CSprite* ship) override;
    // The guns bank with the body, the side guns recover from their recoil, the cooldown runs down.
    void Update(float pose) override;
    void Fire() override;
    // Both side guns together first, then one extra gun more per catch while the maximum allows.
    void AddAnother() override;
    // "Shot Type" copies at the ship's position plus (dx, dy), owned by the ship's player.
    virtual void FireShot(int dx, int dy);

    int32_t m_FireMode = kFireRight;
    int32_t m_ExtraGuns = 0;
    int32_t m_ShotsPerGun = 1;
    uint32_t m_Cooldown = 1;

    int32_t m_LeftGunSequence = 0;
    int32_t m_RightGunSequence = 0;
    int32_t m_TopGunSequence = 0;
    float m_RecoilDistance = 3.5f;
    // Pixels per second.
    float m_RecoilRecoverSpeed = 10.0f;
    float m_MinTimeBetweenShots = 0.15f;
    uint32_t m_MaximumNumberOfGuns = 10;
    // Owned template, a CShotAI kind.
    CObject* m_ShotType = nullptr;
    int32_t m_ShotSound = 0;
    int32_t m_ShotOriginX = 33;
    int32_t m_ShotOriginY = -8;

protected:
    // The player index of the ship that carries the gun, -1 without one.
    int32_t GetShipOwner() const;
};

class CAccessoryBigGun : public CAccessoryGunBasicDual {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

class CAccessoryGunLaser : public CAccessoryGunBasicDual {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

class CAccessoryGunBallSplitter : public CAccessoryGunBasicDual {
public:
    CAccessoryGunBallSplitter();
    ~CAccessoryGunBallSplitter() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The inherited shot, then one splitter shot that belongs to no player.
    void FireShot(int dx, int dy) override;

    int32_t m_SplitterShotSequence = 0;
    float m_SplitterShotSpeed = 400.0f;
    bool m_LargeBallsSplitToSmall = true;
    uint32_t m_SplitCountForLargeBalls = 3;
    float m_SpeedIncreaseOnLargeBallSplit = 1.0f;
    uint32_t m_SplitCountForSmallBalls = 1;
    float m_SpeedIncreaseOnSmallBallSplit = 1.0f;
    float m_TimeForBallParticleGen = 0.33f;
    int32_t m_TemporarySplitBallParticleGen = 0;
};

// Blasts the brick it meets and its neighbours; passes through balls.
class CShotBigGunMissile : public CShotBasic {
public:
    CShotBigGunMissile();
    ~CShotBigGunMissile() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void HitBrick(CBrickBase* brick) override;
    void HitBall(CSprite*) override {}
    bool CountsTowardBrickShooter() override { return true; }
};

class CShotGunLaser : public CShotBasic {
public:
    CShotGunLaser();
    ~CShotGunLaser() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void HitBrick(CBrickBase* brick) override;
    // Knocks the ball only with "Shots Hit Ball".
    void HitBall(CSprite* ball) override;
    bool CountsTowardBrickShooter() override { return true; }

    bool m_ShotsHitBall = false;
};

// Pushes bricks aside without harming them and splits the balls it meets.
class CShotGunBallSplitter : public CShotAI {
public:
    CShotGunBallSplitter();
    ~CShotGunBallSplitter() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    void HitBrick(CBrickBase* brick) override;
    void HitBall(CSprite* ball) override;

    uint32_t m_LargeSplitCount = 3;
    float m_LargeSpeedFactor = 1.0f;
    bool m_LargeToSmall = true;
    uint32_t m_SmallSplitCount = 1;
    float m_SmallSpeedFactor = 1.0f;
    int32_t m_SplitParticleGenerator = 0;
    int32_t m_SplitParticleFrames = 20;
};

// Gives the ship a copy of its ball-splitter gun, or upgrades the one it has.
class CPowerUpGunBallSplitter : public CPowerUpBase {
public:
    CPowerUpGunBallSplitter();
    ~CPowerUpGunBallSplitter() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;

    // Owned template, a CAccessoryGunBallSplitter.
    CObject* m_BallSplitterGun = nullptr;
};

// The y above which the straight shots leave the playfield.
constexpr float kShotTopY = 10.0f;
