// CEffectSpriteAI, the behaviour of the one-shot effect sprites that the playfield spawns: it plays its
// animation once and counts how many effects are alive, which the spark bursts read to thin themselves out.
#pragma once

#include "game/play/SpriteAIPlayAnimationOnce.h"

class CEffectSpriteAI : public CSpriteAIPlayAnimationOnce {
public:
    CEffectSpriteAI(float speed = 1.0f, float fadeFraction = 0.0f);
    ~CEffectSpriteAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    static int GetLiveCount();
};
