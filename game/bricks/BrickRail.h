// The rail brick: balls cannot damage it, a hit launches it in a straight line that destroys (or shoves) the
// bricks in its way until it leaves the play area; a brick pushed into a resting rail brick sets it sliding and is
// destroyed, so rows of rail bricks pass the motion on.
#pragma once

#include "game/bricks/BrickBasicDestructible.h"

class CCodeTableList;

class CBrickRail : public CBrickBasicDestructible {
public:
    // One brick step in pixels.
    static constexpr float kStepX = 39.5f;
    static constexpr float kStepY = 22.0f;

    CBrickRail();
    ~CBrickRail() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    bool CanPlugInsMove() override { return !m_MovingOnRail; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    void PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) override;
    void OnDelayExpired() override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;

    // The unit direction the style's "Move Direction" gives for the hint (the contact normal of the hit).
    CFPoint GetSlideDirection(const CFPoint& hint) const;
    void StartSliding(const CFPoint& hint);

    float m_MoveSpeed = 0.35f;
    bool m_MovingOnRail = false;
    // Pixels per frame.
    CFPoint m_RailVelocity;
};

class CBrickStyleSheetRail : public CBrickStyleSheetBasicDestructible {
public:
    enum EMoveDirection : int32_t {
        kMoveLeft = 0,
        kMoveRight = 1,
        kMoveUp = 2,
        kMoveDown = 3,
        kMoveBySideHit = 4,
        kMoveByCollisionNormal = 5,
        kMoveInDirectionArtIsFacing = 6,
    };

    CBrickStyleSheetRail();
    ~CBrickStyleSheetRail() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_MovingParticleGenerator = 0;
    int32_t m_MovingSequence = 0;
    int32_t m_StartMoveSound = 0;
    int32_t m_MoveDirection = kMoveLeft;
    bool m_ShoveBricks = false;
};

CCodeTableList* GetRailMoveDirectionCodeTable();
