// CShotBasic, the shot that flies straight up at its own speed with its own picture; the shot kinds of the guns
// and power-ups build on it and say what a hit does.
#pragma once

#include "game/play/HitterOfBricks.h"

#include <cstdint>

class CShotBasic : public CShotAI {
public:
    CShotBasic();
    ~CShotBasic() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Gone once above y 10; the sprite moves by its velocity after this.
    void Update(CSprite* sprite, int argument) override;
    // Joins the shot list, takes a layer of "Shot Sequence" and flies up at "Shot Speed" without slowing.
    void AttachToSprite(CSprite* sprite) override;

    int32_t m_ShotSequence = 0;
    // Pixels per second.
    float m_ShotSpeed = 500.0f;
};
