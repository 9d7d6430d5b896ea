// The N-hit-side brick: it takes several counted hits, changing its picture after each, and each of its two
// horizontal edges can instead be nearly indestructible (only the 25th hit there breaks it). Small balls add up
// partial hits before one counts.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "game/bricks/BrickBasicDestructible.h"

class CCodeTableList;

class CBrickNHitSide : public CBrickBasicDestructible {
public:
    static constexpr uint32_t kEdgeHitsToDestroy = 25;

    CBrickNHitSide();
    ~CBrickNHitSide() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    bool CanBeDamagedFrom(const CFPoint& point) override;
    CClassInfo* GetStyleSheetClassInfo() const override;
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;

    uint32_t m_HitCount = 0;
    float m_PartialHitAccumulation = 0.0f;
    uint32_t m_IndestructibleHitCount = 0;
};

class CBrickStyleSheetNHitSide : public CBrickStyleSheetBasicDestructible {
public:
    enum EEdge : int32_t { kNormalEdge = 0, kNearlyIndestructibleEdge = 1 };

    CBrickStyleSheetNHitSide();
    ~CBrickStyleSheetNHitSide() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    CPropertyArray<int32_t> m_HitSequenceIndexes;
    CPropertyArray<int32_t> m_HitSequenceVariationAIndexes;
    CPropertyArray<int32_t> m_HitSequenceVariationBIndexes;
    int32_t m_Top = kNormalEdge;
    int32_t m_Bottom = kNormalEdge;
    int32_t m_DamagedSound = 0;
    int32_t m_IndestructibleSound = 0;
    int32_t m_SmallBallDidPartialDamageSound = 0;
};

// "Normal Edge" and "Nearly Indestructible Edge".
CCodeTableList* GetBrickEdgeCodeTable();
