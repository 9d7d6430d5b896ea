// The power-up kinds that the definitions in "Resources/Power Ups" are made of. Each kind is a CPowerUpBase
// whose properties tune one fixed effect on the balls, the catching ships or the playfield; the falling capsule,
// the catch and the feedback are the base's.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "game/play/PowerUpBase.h"

#include <cstdint>
#include <vector>

class CSound;

// Scales the speed of every ball in play; the per-bounce speed-up goes on from the new speed.
class CPowerUpSlow : public CPowerUpBase {
public:
    CPowerUpSlow();
    ~CPowerUpSlow() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    bool AffectsBall() override { return true; }

    float m_NewSpeed = 0.74f;
};

class CPowerUpFast : public CPowerUpBase {
public:
    CPowerUpFast();
    ~CPowerUpFast() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    bool AffectsBall() override { return true; }

    float m_NewSpeed = 1.35f;
};

// Splits one ball (the catching player's first, else the first in play) into several.
class CPowerUpSplitBall : public CPowerUpBase {
public:
    CPowerUpSplitBall();
    ~CPowerUpSplitBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    bool AffectsBall() override { return true; }
    // The ball the split acts on, or null when no ball is in play.
    CBallAI* ChooseBall(const CPowerUpActivation& record) const;

    uint32_t m_NewBallCount = 3;
    // Radians.
    float m_NewAngleRange = 6.2831855f;
    float m_NewPositionRange = 0.0f;
    int32_t m_SplitTriggeredSequence = 0;
};

class CPowerUpExtraBall : public CPowerUpBase {
public:
    CPowerUpExtraBall();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
};

class CPowerUpSmallBall : public CPowerUpBase {
public:
    CPowerUpSmallBall();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    bool AffectsBall() override { return true; }
};

// Takes every plug-in off the balls and makes them full size again.
class CPowerUpNormalBall : public CPowerUpBase {
public:
    CPowerUpNormalBall();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    bool AffectsBall() override { return true; }
};

class CPowerUpShrinkPaddle : public CPowerUpBase {
public:
    CPowerUpShrinkPaddle();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;
};

class CPowerUpExpandPaddle : public CPowerUpBase {
public:
    CPowerUpExpandPaddle();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;
};

// Releases a held ball and puts the ship back to its plain state where it stands.
class CPowerUpNormalShip : public CPowerUpBase {
public:
    CPowerUpNormalShip();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;
};

class CPowerUpBallCatcher : public CPowerUpBase {
public:
    CPowerUpBallCatcher();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;
};

// Only the catch feedback.
class CPowerUpBigGun : public CPowerUpBase {
public:
    CPowerUpBigGun();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

// Queues the ship style's specialty power-ups on each catching ship; the ship awards them one by one with the
// timings and the rising images read from the definition named "Ship Specialty".
class CPowerUpShipSpecialty : public CPowerUpBase {
public:
    CPowerUpShipSpecialty();
    ~CPowerUpShipSpecialty() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;

    float m_AwardPowerupsDelay = 1.0f;
    float m_DelayBetweenEachPowerupAwarded = 0.2f;
    int32_t m_PowerupImageYOffset = 0;
    float m_PowerupImageVelocity = 0.0f;
    float m_PowerupImageSecondsToLive = 1.0f;
    float m_PowerupImageFadeOutFraction = 0.75f;
    int32_t m_SmallShipOverlaySequence = 0;
    int32_t m_LargeShipOverlaySequence = 0;
    CIntPoint m_ShipOverlayOffset;
};

// A falling bomb: a ball destroys it for points, a ship that catches it is wrecked.
class CPowerUpBomb : public CPowerUpBase {
public:
    // A ball touching the bomb in its first frames (it was just released beside the ball) does not destroy it.
    static constexpr int32_t kFramesBeforeBallCanDestroy = 12;

    CPowerUpBomb();
    ~CPowerUpBomb() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    void Launch(CSprite* sprite) override;
    void OnHitByBall(CBallAI* ball) override;
    void ApplyToShip(CSprite* ship) override;
    int32_t GetFramesSinceLaunch() const { return m_FramesSinceLaunch; }

    int32_t m_DroppedSound = 0;
    int32_t m_DestroyedByBallParticleGen = 0;
    int32_t m_DestroyedByBallSound = 0;
    int32_t m_DestroyedByBallScore = 1000;
    CJString m_DestroyedByBallString;
    int32_t m_ShipExplodeParticleGen = 0;
    int32_t m_ShipExplodeSequence = 0;

private:
    void ReleaseDropSound();

    CSound* m_DropSoundInstance = nullptr;
    int32_t m_DropSoundIndex = 0;
    int32_t m_FramesSinceLaunch = 0;
};

// Freezes the catching ship for "Seconds To Freeze"; the ship runs the freeze from the definition named "Freeze".
class CPowerUpFreeze : public CPowerUpBase {
public:
    CPowerUpFreeze();
    ~CPowerUpFreeze() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;

    float m_SecondsToFreeze = 3.0f;
    int32_t m_ShipOverlaySequence = 0;
    CIntPoint m_ShipOverlayOffset;
    int32_t m_BreakFreezeSequence = 0;
    int32_t m_BreakFreezeSoundIndex = 0;
    uint32_t m_FreezeBonusPoints = 1000;
    CJString m_FreezeBonusMegOVisionString;
    int32_t m_FreezeBonusAwardedSoundIndex = 0;
    CJString m_FreezeBonusFloatingTextString;
    CFPoint m_FreezeBonusFloatingTextOffset{0.0f, -50.0f};
};

// Arms the catching ship with one more beam; the ship fires it.
class CPowerUpNuclearBeam : public CPowerUpBase {
public:
    CPowerUpNuclearBeam();
    ~CPowerUpNuclearBeam() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;
    // A copy of "Shot Type" for the player leaves from the firing point plus "Ship Overlay Position"; nothing
    // without a shot type.
    void LaunchShot(const CFPoint& origin, int32_t owner);

    int32_t m_ShipOverlaySequence = 0;
    CIntPoint m_ShipOverlayPosition;
    int32_t m_LeftNuclearBeamSequence = 0;
    int32_t m_RightNuclearBeamSequence = 0;
    float m_OverlapDistance = 20.0f;
    int32_t m_NuclearBeamYOffset = -281;
    float m_BeamSpreadVelocity = 10.0f;
    float m_SecondsToShowBeam = 0.5f;
    float m_SecondsToFadeOut = 0.2f;
    float m_ShotDelay = 0.5f;
    int32_t m_LaunchSoundIndex = 0;
    CObject* m_ShotType = nullptr;
    float m_SecondsToFlashBeam = 0.5f;
    CColor m_FlashColor{255, 255, 255, 255};
};

// A bumper brick below the ships, one more for every catch.
class CPowerUpSaftyBumper : public CPowerUpBase {
public:
    static constexpr float kSpawnX = 318.0f;
    static constexpr float kSpawnY = 605.0f;

    CPowerUpSaftyBumper();
    ~CPowerUpSaftyBumper() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;

    int32_t m_BrickToSpawn = 0;
};

// Two bricks that guard the ship's flanks; the ship keeps them beside it.
class CPowerUpShipHelper : public CPowerUpBase {
public:
    CPowerUpShipHelper();
    ~CPowerUpShipHelper() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyToShip(CSprite* ship) override;

    int32_t m_BrickToSpawn = 0;
    CIntPoint m_ShipOffset;
};

// Gives every ball in play a copy of its plug-in and every ship the charger that recharges it.
// The looks (indexes in the sequence list) that the loaded power-ups' ball plug-ins give the balls they are added to.
std::vector<int32_t> GetPowerUpBallLooks();

class CPowerUpDischargeableBall : public CPowerUpBase {
public:
    CPowerUpDischargeableBall();
    ~CPowerUpDischargeableBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    void ApplyToShip(CSprite* ship) override;
    bool AffectsBall() override { return true; }

    // Owned template, copied onto the balls.
    CObject* m_BallPlugIn = nullptr;
    int32_t m_ChargerOverlayForShip = 0;
    CIntPoint m_ShipOverlayPosition;
    CColor m_ChargingEffectColor;
    uint32_t m_ChargingEffectLines = 4;
    float m_ChargingEffectLength = 100.0f;
};

// Adds a copy of its ball plug-in to every ball in play (or to the one ball named by the catch).
class CPowerUpAddPlugInToBall : public CPowerUpBase {
public:
    CPowerUpAddPlugInToBall();
    ~CPowerUpAddPlugInToBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    bool AffectsBall() override { return true; }

    // Owned template.
    CObject* m_PlugInToAddToBalls = nullptr;
};

// Puts an orbiting probe on every ball and makes the ships re-arm balls that touch them.
class CPowerUpProbe : public CPowerUpAddPlugInToBall {
public:
    CPowerUpProbe();
    ~CPowerUpProbe() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    void ApplyToShip(CSprite* ship) override;

    // Owned template of the probe.
    CObject* m_BallPlugIn = nullptr;
    int32_t m_ProbeLauncherSequence = 0;
    CIntPoint m_ShipOverlayPosition;
    bool m_AttachToShield = false;
    int32_t m_ProbeReloadSoundIndex = 0;
};

// Gives the catching ship a copy of its accessory, or one more of the same accessory.
class CPowerUpAddAccessoryToShip : public CPowerUpBase {
public:
    CPowerUpAddAccessoryToShip();
    ~CPowerUpAddAccessoryToShip() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Activate(CPowerUpActivation& record) override;
    void ApplyToShip(CSprite* ship) override;
    // The tail gunner's gun kind of the template (0 laser gun, 1 big gun, 2 stinger missile gun), else -1.
    int GetGunKind() const;

    // Owned template.
    CObject* m_ShipAccessory = nullptr;
};

// The index of a definition in the power-up list, stored on first use.
int32_t GetPowerUpDefinitionIndex(CPowerUpBase* definition);
