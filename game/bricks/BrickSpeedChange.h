// The speed changer brick: balls fly through it, and each one that does has its speed ramped by the style's factor
// over the brick's boost time and may trail particles. It re-arms 21 frames after each activation. With its style
// sheet.
#pragma once

#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

#include <cstdint>

class CBrickSpeedChange : public CBrickBase {
public:
    // Frames after an activation during which the brick ignores balls.
    static constexpr int32_t kRearmFrames = 21;

    CBrickSpeedChange();
    ~CBrickSpeedChange() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    CJString GetKindDisplayName() const override;
    bool IsShownBeforeBrickLayer() override { return true; }
    bool LetsHitterPass(CHitterOfBricks*) override { return true; }
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    bool CanBePoisoned() override { return false; }
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    // The activation: a ball's speed ramp and trail, the sound and particles.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    bool IsSolid() override { return false; }
    int32_t OnDestroyed(const CBrickHitterRecord&) override { return kDestroyRefuse; }

    // Whole seconds of "Speed Boost Time" in frames, from 1 to 3600.
    int32_t GetRampFrames() const;
    int32_t GetRearmCountdown() const { return m_RearmCountdown; }

    float m_SpeedBoostTime = 2.0f;

private:
    int32_t m_RearmCountdown = 0;
};

class CBrickStyleSheetSpeedChange : public CBrickStyleSheet {
public:
    CBrickStyleSheetSpeedChange();
    ~CBrickStyleSheetSpeedChange() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

    int32_t m_PrimarySequence = 0;
    int32_t m_Sound = 0;
    float m_Multiplier = 1.0f;
    int32_t m_ParticleGenToGiveToBall = 0;
    int32_t m_ActivationParticleGen = 0;
};
