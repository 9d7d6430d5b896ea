// Game types: the modes of play chosen before a game, as data (CGameType and its list), and the tail gunner
// (CTailGunner), in which the second player aims a gun riding on a ball with the mouse. The tail gunner reaches
// the playfield only through CTailGunnerWorld, which the playfield installs, so its aim, fan and cooldown run
// without one.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/Object.h"

#include <cstdint>

class CBallAI;
class CFrameInterface;

class CGameType : public CObject {
public:
    CGameType();
    ~CGameType() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Called once by every draw of the playfield, every playfield step and every ball's step.
    virtual void DrawOverlay(CFrameInterface* frame);
    virtual void Update();
    virtual void OnBallUpdate(CBallAI* ball);

    const CJString& GetDisplayName() const { return m_DisplayName[1]; }
    const CJString& GetDescription() const { return m_Description[1]; }

    // Stored text and translation of each.
    CJString m_DisplayName[2];
    CJString m_Description[2];
    uint32_t m_MaximumPlayers = 0;
    bool m_EachPlayerHasOwnScore = true;
    bool m_DisableGoldRings = false;
    bool m_AllowedToUnlockLevels = true;
    bool m_AllowedToRespawnFromBombHit = false;
    bool m_EachPlayerHasOwnBall = false;
    bool m_AllowedToPlayLockedLevelsAndEarlyPlanets = false;
};

struct CGameTypeFileExtension {
    static const char* GetFileExtensions() { return "GameType.txt"; }
};

// Registered as "Game Type" in "Resources".
class CGameTypeArray : public CObjectArrayTemplate<CGameType, CGameTypeFileExtension> {
public:
    CGameTypeArray();
};

CGameTypeArray& GetGameTypeArray();
// The game type of "Current Game" in the statistics, loaded (null when the list is empty).
CGameType* GetCurrentGameType();

// The ship style sheet that the player of the mouse at that index flies (0 when none was chosen). In a game type
// for one player every mouse flies the current player's "Ship Art". With several players, each flies the ship
// chosen by the player at that index when "Each Player Has Own Ball" is set; otherwise only the first player
// may choose a ship (the other aims the ball), and every mouse flies that one.
int32_t GetPlayerShipForMouse(int index);

// One shot the tail gunner asks the playfield to launch (a new layered sprite at the position, marked as the
// player's shot). Velocities are per step.
struct CTailGunnerShot {
    enum EKind : int32_t { kLaser = 0, kBigGunMissile = 1, kStingerMissile = 2 };
    EKind m_Kind = kLaser;
    CFPoint m_Position;
    CFPoint m_Velocity;
    // The sprite's rotation (lasers and the big gun) in [0, 2 pi).
    float m_Rotation = 0.0f;
    // The stinger missile's heading, the aim angle.
    float m_Heading = 0.0f;
    // The sequence of a laser shot ("Laser Shot Sequence").
    int32_t m_Sequence = 0;
};

// What the tail gunner needs of the playfield: the ball list, the second player's controller and mouse, shots,
// sounds and drawing. Ball pointers are used only as names between calls and for the calls below.
class CTailGunnerWorld {
public:
    virtual ~CTailGunnerWorld() = default;
    virtual int GetBallCount() = 0;
    // The ball behaviour of entry i of the main ball list; null when that entry's behaviour is not a ball's.
    virtual CBallAI* GetBall(int index) = 0;
    virtual CFPoint GetBallPosition(CBallAI* ball) = 0;
    virtual bool IsBallHeldByShip(CBallAI* ball) = 0;
    // Control action (0 fire, 1 recall) of the second player's controller, this step or the previous one.
    virtual bool IsGunnerActionDown(int action, bool previousStep) = 0;
    virtual CFPoint GetGunnerMousePosition() = 0;
    virtual void SetGunnerMousePosition(const CFPoint& position) = 0;
    virtual void LaunchShot(const CTailGunnerShot& shot) = 0;
    // Plays an entry of the audio list at full volume.
    virtual void PlayAudio(int32_t audioIndex) = 0;
    // Draws the frame of the sequence at a fraction (0 to 1) of its length at a point, with its blit type;
    // nothing when the sequence yields no frame.
    virtual void DrawSequenceFrame(CFrameInterface* frame, int32_t sequence, float fraction, float x, float y) = 0;
};

// The playfield installs its world while a game runs (null when none: the tail gunner then does nothing).
void SetTailGunnerWorld(CTailGunnerWorld* world);
CTailGunnerWorld* GetTailGunnerWorld();

class CTailGunner : public CGameType {
public:
    enum EGunKind : int32_t { kGunLasers = 0, kGunBigGun = 1, kGunStinger = 2 };
    static constexpr uint32_t kMaxLasers = 7;
    static constexpr float kStepSeconds = 0.016666668f;

    CTailGunner();
    ~CTailGunner() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void DrawOverlay(CFrameInterface* frame) override;
    void Update() override;
    void OnBallUpdate(CBallAI* ball) override;
    // The interval in force starts from "Seconds Between Shots" as the file gives it.
    void AfterLoad(CUntypedCObjectPointer* owner) override;

    // Back to one laser at the base interval (the ship was reset).
    void Reset();
    // A gun accessory was picked up: 0 laser gun, 1 big gun, 2 stinger-missile gun.
    void CollectGun(int kind);
    void Fire(CBallAI* ball, const CFPoint& aim);

    float GetCooldown() const { return m_Cooldown; }
    float GetCurrentInterval() const { return m_CurrentInterval; }
    EGunKind GetGunKind() const { return m_GunKind; }
    uint32_t GetLaserCount() const { return m_LaserCount; }
    uint32_t GetBigGunLevel() const { return m_BigGunLevel; }
    uint32_t GetStingerLevel() const { return m_StingerLevel; }
    const CFPoint& GetAim() const { return m_Aim; }
    CBallAI* GetGunnerBall() const { return m_GunnerBall; }

    int32_t m_LaserShotSequence = 0;
    int32_t m_ShotSound = 0;
    float m_SpreadAngle = 0.17453292f;
    int32_t m_BigGunShotSound = 0;
    int32_t m_StingerMissileShotSound = 0;
    float m_ShotSpeed = 500.0f;
    int32_t m_Cursor = 0;
    int32_t m_BallOverlaySequence = 0;
    float m_SecondsBetweenShots = 1.0f;

private:
    // Whether the gunner's ball is still an entry of the ball list.
    bool IsBallInList(CTailGunnerWorld& world, CBallAI* ball) const;

    float m_Cooldown = 0.0f;
    float m_CurrentInterval = 1.0f;
    EGunKind m_GunKind = kGunLasers;
    uint32_t m_LaserCount = 1;
    uint32_t m_BigGunLevel = 0;
    uint32_t m_StingerLevel = 0;
    CFPoint m_Aim{0.0f, -1.0f};
    // Checked against the ball list before every use, so a ball that went away is never reached through it.
    CBallAI* m_GunnerBall = nullptr;
};
