// CPlayerAI, the behaviour of a player's ship: each step it reads the player's controller, places the ship along
// the bottom of the playfield, sways the shield, fires the thrusters, banks the body, holds, launches and recalls
// balls, and drives the ship's accessory. Power-up kinds act on the ship only through the operations below.
// Also DrawElectricityBolt, the flickering arc the ship draws between its shield and the balls.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteAI.h"

#include <cstdint>

class CBallAI;
class CFrameInterface;
class CLayeredSprite;
class CPlayerController;
class CPlayerShipStyleSheet;
class CPolygon2D;
class CSequence;
class CShipAccessory;
class CSound;

// Fixed layer indices of a ship sprite.
enum : int {
    kShipLayerBody = 0,
    kShipLayerShield = 1,
    kShipLayerLeftThrust = 2,
    kShipLayerRightThrust = 3,
    kShipLayerLeftGun = 4,
    kShipLayerRightGun = 5,
    kShipLayerTopGun = 6,
};

// The steering range of the ship's x.
constexpr int kShipMinX = 35;
constexpr int kShipMaxX = 602;

// What the ship reads of its player's controller. The game's player controller answers through this, so that
// the ship depends on nothing of the menus.
class CShipInput {
public:
    virtual ~CShipInput() = default;
    // Action 0 "Shoot", 1 "Recall To Ship": set in the action set (after the controller's repeat rules).
    virtual bool IsActionSet(int action) = 0;
    // Set in the held set (the plain state of the bound inputs).
    virtual bool IsActionHeld(int action) = 0;
    // -1 for the system mouse, else a mouse of the several-mice input.
    virtual int GetMouseId() = 0;
    virtual bool HasJoystick() = 0;
    // -1..1 after the dead zone.
    virtual float GetJoystickX() = 0;
};

// Draws `strands` independent jagged arcs from one point to another.
void DrawElectricityBolt(CFrameInterface* target, const CFPoint& from, const CFPoint& to, const CColor& color,
                         int strands);

// Ship x plus the shield layer's float x offset: where balls measure their bounce and launch angles from.
float GetShipBounceCentreX(CSprite* ship);

class CPlayerAI : public CSpriteAI {
public:
    // The controller is not owned; null makes the unattended ship of the attract game.
    CPlayerAI(CLayeredSprite* sprite, uint32_t styleIndex, int32_t playerIndex, CShipInput* controller);
    // The same for the game's player controller (the ship reads it through an input of its own).
    CPlayerAI(CLayeredSprite* sprite, uint32_t styleIndex, int32_t playerIndex, CPlayerController* controller);
    // A ship behaviour without a sprite; the class registry needs a way to make one.
    CPlayerAI() : CPlayerAI(nullptr, 0, -1, static_cast<CShipInput*>(nullptr)) {}
    ~CPlayerAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Draws the electric effects and overlays in playfield coordinates.
    void DrawOnFrame(CSprite* sprite, CFrameInterface* target) override;
    void Update(CSprite* sprite, int argument) override;
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;

    // Called by the playfield and the balls.
    bool TryCatchBall(CSprite* ship, CSprite* ball);
    void OnBallBounced(CSprite* ship, CSprite* ball);
    void GiveBall(CSprite* ship, CSprite* ball, bool atLaunchPoint);
    void ReleaseHeldBall(CSprite* ship);
    void ResetForRound(CSprite* ship, bool keepMotion);
    void SetStyle(uint32_t styleIndex);
    CPlayerShipStyleSheet* GetStyleSheet();
    CSprite* GetHeldBall() const { return m_HeldBall.Get(); }
    int32_t GetPlayerIndex() const { return m_PlayerIndex; }
    CShipInput* GetController() const { return m_Controller; }
    bool IsActionDown(int action);

    // Called by power-up kinds and the ship's power-up effects.
    void ExpandShield();
    void ShrinkShield();
    void EnableCatching() { m_CanCatch = true; }
    // Takes ownership; deletes the present accessory. Attaching the new one is the caller's task.
    void SetAccessory(CShipAccessory* accessory);
    CShipAccessory* GetAccessory() const { return m_Accessory; }
    void SetDischargeablePowerUp(int32_t index) { m_DischargeablePowerUp = index; }
    void SetProbePowerUp(int32_t index) { m_ProbePowerUp = index; }
    void AddNuclearBeamCharge(int32_t index);
    void SetHelperBricks(CSprite* left, CSprite* right);
    bool HasHelperBricks() const;
    void RemoveHelperBricks();
    void StartBombTimer() { m_BombTimer = 1.0f; }
    void StartRespawnTimer() { m_RespawnTimer = 5.0f; }
    void StartFreeze();
    void QueueSpecialtyPowerUps(CSprite* ship);
    void AddPendingStarfish(bool kind);
    void ClearPendingStarfish();

    // The steps of the update, open to the game's own callers and tests.
    void Steer(CSprite* ship);
    void ApplyMotionFeedback(CSprite* ship);
    void MoveHeldBall(CSprite* ship);
    void UpdateParts(CSprite* ship);
    void FireThruster(CSprite* ship, int layer);
    // Thruster particles of one side (0 left, 1 right) at a point, in a direction, for a speed.
    void EmitThrusterParticles(const CFPoint& point, float speed, float direction, int side);
    void Shoot(CSprite* ship);
    void RecallBalls(const CFPoint& shipPosition);
    void EmitShipRecallSparks(const CFPoint& shipPosition);
    void ArmRivalAutoLaunch();
    // Kills every ball when no ship is visible.
    static void DropBallsWhenShipsGone();
    // Half the width of the shield of a size, for the electric arcs.
    static int GetShieldHalfWidth(uint32_t shieldSize);

    // Effects that power-ups start and the ship runs over the following steps. The freeze, the running beam, the
    // specialty awards and the helpers read their settings from the definitions named "Freeze", "Nuclear Beam",
    // "Ship Specialty" and "Ship Helper"; the beam's arming, the charger and the probe launcher from the
    // definition that was caught.
    void UpdateNuclearBeam(CSprite* ship);
    void UpdateSpecialty(CSprite* ship);
    void UpdateFreeze(CSprite* ship);
    void UpdateBombAndRespawn(CSprite* ship);
    // False when no beam is armed or one is still running.
    bool FireNuclearBeam(CSprite* ship);
    // 0..255: full while the beam shows, then fading out with the timer.
    int GetNuclearBeamAlpha();
    // The first queued power-up for this ship alone, and its direct repeats silently under the same image.
    void AwardNextSpecialtyPowerUp(CSprite* ship);
    bool DischargeOrLaunchProbes(CSprite* ship);
    void LaunchProbes();
    void PlaceHelperBricks(CSprite* ship);
    void ChargeDischargeableBall(CBallAI* ball);
    void ActivateProbeForBall(CSprite* ship, CBallAI* ball);
    // The frame of the freeze overlay for the time the freeze has run, within the sequence.
    int GetFreezeOverlayFrame();
    void DrawCatchField(CSprite* ship, CFrameInterface* target);
    void DrawChargerOverlay(CSprite* ship, CFrameInterface* target);
    void DrawNuclearBeamOverlay(CSprite* ship, CFrameInterface* target);
    void DrawNuclearBeams(CFrameInterface* target);
    void DrawFreezeOverlay(CSprite* ship, CFrameInterface* target);
    void DrawProbeLauncher(CSprite* ship, CFrameInterface* target);
    void DrawShieldLinks(CSprite* ship, CFrameInterface* target);
    void DrawSpecialtyOverlay(CSprite* ship, CFrameInterface* target);
    // The specialty overlay for the ship's engines, or null.
    CSequence* SpecialtyOverlaySequence();

    CLayeredSprite* m_Sprite;
    uint32_t m_StyleIndex;
    CShipInput* m_Controller;
    int32_t m_PlayerIndex;
    float m_LastX = -1.0f;
    float m_LastPartsX = -1.0f;
    uint32_t m_ShieldSize = 2;
    float m_EngineBalance = 0.5f;
    bool m_Mirror = false;
    bool m_CanCatch = false;
    int32_t m_DischargeablePowerUp = -1;
    int32_t m_ProbePowerUp = -1;
    int32_t m_NuclearBeamPowerUp = -1;
    int32_t m_NuclearBeamCharges = 0;
    float m_NuclearBeamTimer = 0.0f;
    bool m_NuclearBeamShotFired = false;
    CFPoint m_NuclearBeamOrigin;
    // Not owned; they become null when their sprites are deleted.
    CSpritePointer m_HelperBricks[2];
    float m_FreezeTimer = 0.0f;
    // Not owned; becomes null when the ball sprite is deleted.
    CSpritePointer m_HeldBall;
    CFPoint m_HoldOffset;
    CShipAccessory* m_Accessory = nullptr;
    int32_t m_PendingStarfish[2] = {0, 0};
    CSound* m_CanCatchSound = nullptr;
    CSound* m_HoldSound = nullptr;
    CSound* m_RecallSound = nullptr;
    float m_BombTimer = 0.0f;
    float m_RespawnTimer = 0.0f;
    float m_AutoLaunchTimer = 0.0f;
    bool m_HasLaunched = false;
    float m_SpecialtyAwardTimer = 0.0f;
    float m_SpecialtyOverlayTime = 0.0f;
    int32_t m_SpecialtyOverlayFrame = -1;
    CDynamicArray<int32_t> m_SpecialtyQueue;
    int32_t m_FreezePointer[2] = {0, 0};

private:
    // The input made for a player controller, owned.
    CShipInput* m_OwnInput = nullptr;
};

// The ship behaviour of a sprite, or null.
CPlayerAI* GetPlayerAI(CSprite* sprite);
