// The two actions that reach outside the playfield: playing an audio definition with a volume and a pitch that
// expressions compute, and making the mascot play an animation before it goes back to watching the ball.
#pragma once

#include "game/script/Action.h"

class CExpression;

class CActionPlaySound : public CAction {
public:
    CActionPlaySound();
    ~CActionPlaySound() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Plays the definition with "Volume" and "Pitch" in percent, and reports done (also when nothing plays).
    void DoExecute(CActionContext* context) override;

    int32_t m_SoundIndex = 0;
    CExpression* m_pVolume = nullptr;
    CExpression* m_pPitch = nullptr;
};

class CActionPlayMascotAnimationForAchieveLevelSpecificGoal : public CAction {
public:
    CActionPlayMascotAnimationForAchieveLevelSpecificGoal();
    ~CActionPlayMascotAnimationForAchieveLevelSpecificGoal() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Queues the animation (clearing the queue) and then ball tracking on the running mascot; reports done.
    void DoExecute(CActionContext* context) override;

    int32_t m_AnimationIndex = 0;
};
