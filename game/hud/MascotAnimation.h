// The mascot's animations as data: a simple animation played once (with its shadow, background and sound), the
// idle loop that fidgets now and then, the animation whose frame follows the ball's direction, and a group of
// alternatives; and the general object "Mascot Options" with the mascot's place and its idle animation. The
// mascot's queue starts, advances and draws them through the operations below.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrameInterface;

// What one advance of an animation reports: it reached its end, or it wrapped round (or, tracking the ball, is
// ready to give way at any time).
struct CMascotAnimationStep {
    float m_Seconds = 0.0f;
    uint8_t m_Finished = 0;
    uint8_t m_Looped = 0;
};

class CMascotAnimation : public CObject {
public:
    CMascotAnimation();
    ~CMascotAnimation() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The list index of the animation to play in this one's place, or -1 to play this one.
    virtual int32_t PickMember();
    virtual void Start();
    virtual void Draw(CFrameInterface* target);
    virtual int32_t GetBackgroundSequence();
    virtual void Update(CMascotAnimationStep& step);
};

class CMascotAnimationSimple : public CMascotAnimation {
public:
    CMascotAnimationSimple();
    ~CMascotAnimationSimple() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Item 0 of their lists means none.
    int32_t m_MainSequence = 0;
    int32_t m_ShadowSequence = 0;
    int32_t m_BackgroundSequence = 0;
    int32_t m_Sound = 0;

    void Start() override;
    void Draw(CFrameInterface* target) override;
    int32_t GetBackgroundSequence() override { return m_BackgroundSequence; }
    void Update(CMascotAnimationStep& step) override;

    // A float frame index into the main sequence (not saved).
    float m_FramePosition = 0.0f;

protected:
    // Frame count and frames per second of the main sequence (0 when it has none).
    uint32_t MainFrameCount() const;
    float MainFramesPerSecond() const;
};

class CMascotAnimationIdle : public CMascotAnimationSimple {
public:
    CMascotAnimationIdle();
    ~CMascotAnimationIdle() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    float m_FidgetDelay = 4.0f;
    float m_FidgetDelayPlusOrMinus = 2.0f;

    void Start() override;
    void Update(CMascotAnimationStep& step) override;

    float m_FidgetCountdown = 0.0f;
};

class CMascotAnimationTrackBall : public CMascotAnimationSimple {
public:
    CMascotAnimationTrackBall();
    ~CMascotAnimationTrackBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Radians; the editor shows degrees.
    float m_MinBallTrackingAngle = 0.0f;
    float m_MaxBallTrackingAngle = 0.0f;
    float m_MaxLoopsPerSecond = 4.0f;
    float m_InitialFractionIntoAnimation = 0.5f;

    void Start() override;
    void Update(CMascotAnimationStep& step) override;
    // Where in [0, 0.999] of the sequence the ball at target lies as seen from the mascot's eye; the first
    // frame when the two angles are equal.
    float TrackingFraction(float x, float y) const;
};

class CMascotAnimationGroup : public CMascotAnimation {
public:
    CMascotAnimationGroup();
    ~CMascotAnimationGroup() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CPropertyArray<int32_t> m_Animations;

    int32_t PickMember() override;
    // An empty group has nothing to show and gives way at once instead of blanking the mascot for good.
    void Update(CMascotAnimationStep& step) override;
};

class CMascotOptions : public CObject {
public:
    CMascotOptions();
    ~CMascotOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CIntPoint m_MascotPostion;
    int32_t m_TrackBallAnimation = 0;
    int32_t m_IdleAnimation = 0;
};

// The general object "Mascot Options", looked up by name once (a missing name stops the game with the not-found
// report).
CMascotOptions* GetMascotOptions();
