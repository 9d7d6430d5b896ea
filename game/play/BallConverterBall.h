// CBallConverterBall, the ball power that makes every brick the ball destroys release a small captive ball, which
// bounces about without hitting bricks until a ship touches it and turns it into an ordinary ball.
#pragma once

#include "game/play/BallPlugIn.h"

class CBallConverterBall : public CBallPlugIn {
public:
    CBallConverterBall();
    ~CBallConverterBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Draw(CFrameInterface* target) override;
    void AfterBrickHit(CBrickBase* brick) override;
    void Start(int argument) override;

    int32_t m_OverlaySequence = 0;
    // Pixels per second.
    float m_StartingSpeed = 200.0f;
    // Degrees either side of straight down.
    float m_StartingAngle = 45.0f;
};
