// The magnetic brick: hits switch it on and off; a second magnet switched on makes the pair fly at each other
// (same group) or apart (different groups), destroying what they run into and each other when they touch. The
// last magnet left switched on destroys itself.
#pragma once

#include "game/bricks/BrickBasicDestructible.h"

class CBrickMagnetic : public CBrickBasicDestructible {
public:
    enum EState : int32_t { kOff = 0, kOn = 1, kAttracting = 2, kRepelling = 3 };

    CBrickMagnetic();
    ~CBrickMagnetic() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool CanPlugInsMove() override { return !IsFlying(); }
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    void PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) override;
    void OnDelayExpired() override;
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // The first other magnet of the playfield's bricks that is switched on and waiting, or null.
    CBrickMagnetic* FindActivePartner();
    // The magnets in the playfield's brick list, this one and dead ones included.
    int CountMagnets() const;
    // Flies towards (kAttracting) or away from (kRepelling) the target point.
    void StartFlying(int32_t type, const CFPoint& target);
    bool IsFlying() const { return m_State == kAttracting || m_State == kRepelling; }

    float m_MoveSpeed = 840.0f;
    bool m_Activated = false;
    int32_t m_State = kOff;
    // Pixels per frame.
    CFPoint m_FlyingVelocity;
};

class CBrickStyleSheetMagnetic : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetMagnetic();
    ~CBrickStyleSheetMagnetic() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_ActivatedSequence = 0;
    int32_t m_ActivatedSound = 0;
    int32_t m_StartAttractingSound = 0;
    int32_t m_AttractingSequence = 0;
    int32_t m_StartRepellingSound = 0;
    int32_t m_RepellingSequence = 0;
    int32_t m_MovingParticleGenerator = 0;
    int32_t m_DeactivatedSound = 0;
    CJString m_MagneticGroupName;
};
