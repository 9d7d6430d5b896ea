// Three kinds that deal with balls rather than with being broken: the ball deflector, an obstacle nothing destroys
// that may let shots through; the ball factory, whose hits each release a new ball until its stock is gone; and
// the floating ball, a captive ball that any hit sets free. With their style sheets.
#pragma once

#include "game/bricks/BrickBasicDestructible.h"

#include <cstdint>

class CBrickBallDeflector : public CBrickBase {
public:
    CBrickBallDeflector();
    ~CBrickBallDeflector() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    CJString GetKindDisplayName() const override;
    bool IsImmuneTo(CObject*) override { return true; }
    bool IsShownBeforeBrickLayer() override { return true; }
    // Shots, when the style says so; balls never.
    bool LetsHitterPass(CHitterOfBricks* hitter) override;
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    bool CanBePoisoned() override { return false; }
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    // Only sounds.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // A brick pushed into the deflector is the one that goes.
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    int32_t OnDestroyed(const CBrickHitterRecord&) override { return kDestroyRefuse; }
};

class CBrickStyleSheetBallDeflector : public CBrickStyleSheet {
public:
    CBrickStyleSheetBallDeflector();
    ~CBrickStyleSheetBallDeflector() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

    int32_t m_PrimarySequence = 0;
    int32_t m_IndestructibleSound = 0;
    bool m_ShotsShouldPassThrough = false;
};

class CBrickBallFactory : public CBrickBasicDestructible {
public:
    // "Balls To Generate" of a factory that takes its stock from the style.
    static constexpr uint32_t kDefaultStock = 0xFFFFFFFFu;

    CBrickBallFactory();
    ~CBrickBallFactory() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    // The stock is settled: the style's number for "Default", and at least one ball.
    void OnBallPutInPlay() override;
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void UpdateStyleAnimation() override;
    // Releases a ball unless one is being made; the hit that releases the last ball destroys the factory.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // A new ball leaves through the far side, away from the hitter, at the speed of the hitting (or first) ball.
    void ReleaseBall(CHitterOfBricks* hitter, const CFPoint& contactNormal);

    bool IsGenerating() const { return m_Generating; }

    uint32_t m_BallsToGenerate = kDefaultStock;

private:
    bool m_Generating = false;
};

class CBrickStyleSheetBallFactory : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetBallFactory();
    ~CBrickStyleSheetBallFactory() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    uint32_t m_NumberOfBallsToGenerate = 5;
    int32_t m_GenerateSound = 0;
    int32_t m_GenerateSeq = 0;
};

class CBrickFloatingBall : public CBrickBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // Any hit destroys it; a ball's hit sets the released ball's velocity.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // The destruction effects, then the released ball.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    const CFPoint& GetReleaseVelocity() const { return m_ReleaseVelocity; }

private:
    CFPoint m_ReleaseVelocity;
};

class CBrickStyleSheetFloatingBall : public CBrickStyleSheetBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
};
