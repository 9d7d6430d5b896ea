// Two kinds that destroy other bricks: the shredder, a nearly indestructible block that destroys every brick
// pushed into it, and the brick slayer, a loose rolling object that balls, shots and blasts knock around; once its
// destruction is enabled it destroys every brick it touches. The slayer is never destroyed itself.
#pragma once

#include "game/bricks/BrickBasicDestructible.h"

class CBrickShredder : public CBrickBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // As the nearly indestructible brick: the 25th hit destroys it, the others only sound.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    void ApplyStyleImage() override;
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;

    uint32_t m_HitCount = 0;
};

class CBrickStyleSheetShredder : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetShredder();
    ~CBrickStyleSheetShredder() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_IndestructibleSound = 0;
};

class CBrickSlayer : public CBrickBase {
public:
    CBrickSlayer();
    ~CBrickSlayer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanPlugInsMove() override { return !m_HitOnce; }
    bool IsImmuneTo(CObject*) override { return true; }
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    void PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) override;
    void SlideWithFriction(CFPoint& velocity, float factor) override;
    // Instant power-up bricks are passed; other bricks that are not immune are destroyed and passed.
    bool IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) override;

    // Sets the velocity; enables destruction when it was off (false then), else true.
    bool Push(const CFPoint& velocity);
    void PushAwayFrom(CSprite* sprite);
    void MoveWithBounce(CFPoint& velocity);
    void PushAwayFromWalls();
    void UpdateRoll();

    bool m_DestructionEnabled = true;
    // Pixels per frame.
    CFPoint m_SlayerVelocity;
    bool m_HitOnce = false;
    CFPoint m_LastPosition;
    bool m_HasLastPosition = false;

private:
    bool IsHalted() const;
    void DestroyBrick(CBrickBase* brick);
};

class CBrickStyleSheetSlayer : public CBrickStyleSheet {
public:
    CBrickStyleSheetSlayer();
    ~CBrickStyleSheetSlayer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

    int32_t m_PrimarySequence = 0;
    int32_t m_NonDestructiveSequence = 0;
    int32_t m_ActivateSound = 0;
    float m_ForceMultipliedOnHitByBall = 2.0f;
    float m_SpeedToMoveWhenShotHits = 45.0f;
    float m_DragApplied = 0.95f;
    float m_SpeedToPushAwayFromWall = 0.5f;
    float m_DistanceFromBottomToBounce = 75.0f;
    float m_DistanceToMovePerAnimationLoop = 10.0f;
    float m_RollDirection = 0.0f;
};
