// The bricks that hits destroy: CBrickBasicDestructible (destruction effects, breaking on ship contact,
// exploding into its neighbours) with its style sheet, and the two simplest kinds built on it, the normal brick
// (one hit) and the nearly indestructible brick (the 25th hit).
#pragma once

#include "engine/frames/Color.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

#include <cstdint>

class CParticleGeneratorInfo;

class CBrickBasicDestructible : public CBrickBase {
public:
    CBrickBasicDestructible();
    ~CBrickBasicDestructible() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool CanBeChanged() override { return true; }
    bool IsDestructible() override { return m_BreaksOnShipContact; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // A layer of the style's "Primary Sequence", started at a random position.
    void ApplyStyleImage() override;
    // Advances the first layer by one step, wrapping.
    void UpdateStyleAnimation() override;
    // Plays the destruction effects (unless quiet); always goes on.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // Destroys this brick for the instigator (whose owner is credited) and, unless the brick says otherwise,
    // its neighbours in an ellipse of 40 by 24 pixels times the factor. False when the brick refused.
    bool Explode(float radiusFactor, float delaySeconds, CSprite* instigator);
    void DestroyNeighbours(float radiusX, float radiusY, float delaySeconds, bool quiet, float angle, CObject* hitter);

    // The particle generator at `index` of the generator list; null for none or an index beyond the list.
    static CParticleGeneratorInfo* ParticleGeneratorAt(int32_t index);

    // Set by the canvas: the break particles take this colour instead of the tint.
    bool m_HasPaintColor = false;
    CColor m_PaintColor;
    bool m_BreaksOnShipContact = true;
};

class CBrickStyleSheetBasicDestructible : public CBrickStyleSheet {
public:
    CBrickStyleSheetBasicDestructible();
    ~CBrickStyleSheetBasicDestructible() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

    int32_t m_PrimarySequence = 0;
    int32_t m_DestroyedSequence = 0;
    int32_t m_AlternateDestroyedSequence = 0;
    int32_t m_DestroyedSound = 0;
    int32_t m_BreakParticleGenerator = 0;
};

// Destroyed by one hit; required to finish the level.
class CBrickNormal : public CBrickBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
};

class CBrickStyleSheetNormal : public CBrickStyleSheetBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
};

// Shown as "Indestructible": hits 1 to 24 only sound, the 25th destroys it.
class CBrickNearlyIndestructible : public CBrickBasicDestructible {
public:
    static constexpr uint32_t kHitsToDestroy = 25;

    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // Starts counting hits anew.
    void ApplyStyleImage() override;

    uint32_t m_HitCount = 0;
};

class CBrickStyleSheetNearlyIndestructible : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetNearlyIndestructible();
    ~CBrickStyleSheetNearlyIndestructible() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_IndestructibleSound = 0;
};
