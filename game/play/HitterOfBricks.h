// CHitterOfBricks, the behaviour family that can hit bricks (balls and shots), and CShotAI, the behaviour of every
// shot sprite: it joins the playfield's shot list for 1800 steps when it is attached, and each shot kind says
// what a brick or ball hit does.
#pragma once

#include "engine/object/PointerToBeNulledArray.h"
#include "game/play/SpriteAI.h"

#include <cstdint>

class CBrickBase;
class CSequence;
struct CFPoint;
class CSprite;

class CHitterOfBricks : public CSpriteAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual float GetHitStrength() { return 1.0f; }
    virtual CSprite* GetSprite() = 0;
    // The player index, -1 for none.
    virtual int32_t GetOwner() = 0;
};

class CShotAI : public CHitterOfBricks {
public:
    static constexpr int kLifetime = 1800;

    CShotAI();
    // Out of line: the shooter brick's pointer lets go of the brick, whose class only the source file knows.
    ~CShotAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override { UpdateNext(sprite, argument); }
    void SyncState() override {}
    CSprite* GetSprite() override { return m_Sprite; }
    int32_t GetOwner() override { return m_Owner; }

    // Subclasses that override it call it first. Without a shot list the sprite is deleted at once.
    virtual void AttachToSprite(CSprite* sprite);
    // Starts a shot on a layered sprite: a layer of the sequence showing the frame nearest the direction of flight
    // (a direction sequence has its frames evenly around the circle from angle 0), the velocity in pixels per step
    // without friction, then the shot list. Without a playfield the sprite and this shot are deleted at once.
    void Launch(CSprite* sprite, CSequence* sequence, const CFPoint& velocity);
    virtual void HitBrick(CBrickBase* brick) = 0;
    virtual void HitBall(CSprite* ball) = 0;
    // Whether a brick this shot destroyed counts toward the brick-shooter achievement.
    virtual bool CountsTowardBrickShooter() { return false; }

    CSprite* m_Sprite = nullptr;
    int32_t m_Owner = -1;
    // The brick that fired the shot; the shot does not hit it. Not owned: it becomes null when the brick goes.
    CSmartPointerToBeNulledTemplate<CBrickBase> m_ShooterBrick;
};
