// The mascot's animations as data: a simple animation played once (with its shadow, background and sound), the
// idle loop that fidgets now and then, the animation whose frame follows the ball's direction, and a group of
// alternatives; and the general object "Mascot Options" with the mascot's place and its idle animation. These
// hold the settings only; playing them is the mascot's later work, which reads them here.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"

#include <cstdint>

class CMascotAnimation : public CObject {
public:
    CMascotAnimation();
    ~CMascotAnimation() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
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
};

class CMascotAnimationIdle : public CMascotAnimationSimple {
public:
    CMascotAnimationIdle();
    ~CMascotAnimationIdle() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    float m_FidgetDelay = 4.0f;
    float m_FidgetDelayPlusOrMinus = 2.0f;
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
};

class CMascotAnimationGroup : public CMascotAnimation {
public:
    CMascotAnimationGroup();
    ~CMascotAnimationGroup() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CPropertyArray<int32_t> m_Animations;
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
