// The splitter brick: its first destruction plays a split sound and break particles and, when the style has a
// splitting sequence, is refused until that sequence has played once; the brick then destroys itself and leaves
// the child bricks its style lists around its position, each drifting off with its own velocity.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

class CBrickSplitNChild : public CObject {
public:
    CBrickSplitNChild();
    ~CBrickSplitNChild() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Its "Debug/Brick Position" is the offset from the splitter's sprite position.
    CObject* m_pChildBrick = nullptr;
    CFPoint m_DriftVelocity;
};

class CBrickSplitN : public CBrickBase {
public:
    enum ESplitState : int32_t { kIntact = 0, kSplitting = 1, kReadyToSplit = 2 };

    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    // Refused while the splitting sequence plays; otherwise the children appear.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;

    void BeginSplit();
    // The children in order, each on a new sprite appended to the brick list; none beyond the playfield's limit.
    void SpawnChildren();
    int32_t GetSplitState() const { return m_SplitState; }

private:
    int32_t m_SplitState = kIntact;
};

class CBrickStyleSheetSplitN : public CBrickStyleSheet {
public:
    CBrickStyleSheetSplitN();
    ~CBrickStyleSheetSplitN() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
    // The splitter's own polygons: a cell-wide rectangle to collide with, a square on the grid.
    void SetDefaults() override;

    int32_t m_PrimarySequence = 0;
    int32_t m_SplittingSequence = 0;
    int32_t m_SplitSound = 0;
    int32_t m_BreakParticleGenerator = 0;
    CPropertyArray<CBrickSplitNChild*> m_ChildSplitList;
};
