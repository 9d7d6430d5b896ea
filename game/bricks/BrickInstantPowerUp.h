// The instant power-up brick ("InstantPowerUp"): balls pass through it and each crossing ball gets its power-up
// at once, a limited or unlimited number of times; after the last use the brick goes. With its style sheet.
#pragma once

#include "engine/object/PointerToBeNulledArray.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/ListFilter.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

#include <cstdint>
#include <vector>

class CBallAI;

class CBrickInstantPowerUp : public CBrickBase {
public:
    CBrickInstantPowerUp();
    ~CBrickInstantPowerUp() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    CClassInfo* GetStyleSheetClassInfo() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    bool IsImmuneTo(CObject*) override { return true; }
    bool IsShownBeforeBrickLayer() override { return true; }
    bool LetsHitterPass(CHitterOfBricks*) override { return true; }
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    // A looping layer of the style's "Idle Sequence".
    void ApplyStyleImage() override;
    // Advances the idle layer and forgets the balls that have left the brick.
    void UpdateStyleAnimation() override;
    // Applies the power-up to a ball entering the brick; anything else only sounds.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // Refuses until the last use; then the style's destruction effects.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;
    void Draw(const CSpriteDrawContext& context) override;
    bool HasDrawing(CSprite*) override { return true; }

    bool IsBallInside(CBallAI* ball) const;

    // 0 never runs out.
    uint32_t m_MaximumUses = 5;
    int32_t m_PowerUp = 0;

private:
    // The balls crossing the brick; a ball that is deleted drops out by itself.
    std::vector<CSmartPointerToBeNulledTemplate<CBallAI>> m_BallsInside;
    bool m_MayBeDestroyed = false;
};

class CBrickStyleSheetInstantPowerUp : public CBrickStyleSheet {
public:
    CBrickStyleSheetInstantPowerUp();
    ~CBrickStyleSheetInstantPowerUp() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_IdleSequence; }

    int32_t m_IdleSequence = 0;
    int32_t m_InstantPowerUpingSequence = 0;
    int32_t m_InstantPowerUpingSound = 0;
    int32_t m_IndestructibleSound = 0;
    int32_t m_DestroyedSoundIndex = 0;
    int32_t m_DestroyedSequence = 0;
    int32_t m_BreakParticleGen = 0;
};

// Offers only the power-ups that affect a ball: the choices of the instant brick's "Power-Up".
class CFilterPowerUpList : public CListFilter {
public:
    bool Accept(CVirtualArray* list, int item) override;
};
