// Two small behaviours for layered sprites that only play their picture: once through and then gone
// (CSpriteAIPlayAnimationOnce), or looping for a given time (CSpriteAIPlayAnimationForSpecifiedTime); both fade
// the sprite out over the last part of their life.
#pragma once

#include "game/play/SpriteAI.h"

class CSpriteAIPlayAnimationOnce : public CSpriteAI {
public:
    // speed: frames of layer 0's sequence per step; fadeFraction: the last part of the animation faded out.
    CSpriteAIPlayAnimationOnce(float speed, float fadeFraction) : m_Speed(speed), m_FadeFraction(fadeFraction) {}

    void Update(CSprite* sprite, int argument) override;

    float m_Speed;
    float m_FadeFraction;
};

class CSpriteAIPlayAnimationForSpecifiedTime : public CSpriteAI {
public:
    // The first value is kept but plays no part.
    CSpriteAIPlayAnimationForSpecifiedTime(float rate, float fadeFraction, float seconds)
        : m_Rate(rate), m_FadeFraction(fadeFraction), m_Duration(seconds) {}

    void Update(CSprite* sprite, int argument) override;

    float m_Rate;
    float m_FadeFraction;
    float m_Duration;
    float m_Elapsed = 0.0f;
};
