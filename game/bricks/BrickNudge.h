// Two destructible kinds that hits do not break: the nudge brick, which slides a set distance per hit pushing
// bricks out of its way, and the on/off detonator, which hits switch; when every detonator is on they are all
// destroyed at once, each optionally blasting its surroundings.
#pragma once

#include "engine/object/IntPoint.h"
#include "game/bricks/BrickBasicDestructible.h"

class CBrickNudge : public CBrickBasicDestructible {
public:
    // The largest slide per frame along each axis.
    static constexpr float kMaxStep = 5.0f;

    CBrickNudge();
    ~CBrickNudge() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    CJString GetKindDisplayName() const override;
    bool CanPlugInsMove() override { return !m_Nudged; }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    void PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) override;

    CFPoint m_NudgeMovementLeftOver;
    bool m_Nudged = false;
};

class CBrickStyleSheetNudge : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetNudge();
    ~CBrickStyleSheetNudge() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_NudgeSound = 0;
    CIntPoint m_Movement;
};

class CBrickOnOff : public CBrickBasicDestructible {
public:
    CBrickOnOff();
    ~CBrickOnOff() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    void OnBallPutInPlay() override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // The live detonators of the playfield that are off.
    int CountInactive() const;
    // Destroys every live detonator that is on (but `except`), for this brick's player.
    void DetonateAll(CBrickOnOff* except = nullptr);

    bool m_Activated = false;
    bool m_DestroyedByDetonation = false;
    bool m_StoredQuiet = false;

private:
    int32_t Detonate(const CBrickHitterRecord& record);
    bool m_BeingDestroyed = false;
};

class CBrickStyleSheetOnOff : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetOnOff();
    ~CBrickStyleSheetOnOff() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_ActivatedSequence = 0;
    int32_t m_ActivatedSound = 0;
    int32_t m_DeactivatedSound = 0;
    float m_ExplosionXRadius = 0.0f;
    float m_ExplosionYRadius = 0.0f;
    float m_ExplosionDelay = 0.1f;
    bool m_ActivatedByDefault = false;
};
