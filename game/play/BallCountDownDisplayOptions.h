// The look of the count-down shown over each ball after a long pause: a frame and a number in a font, each at an
// offset from the ball. One object of this class is kept among the general objects.
#pragma once

#include "engine/object/Object.h"

#include <cstdint>

class CBallCountDownDisplayOptions : public CObject {
public:
    CBallCountDownDisplayOptions();
    ~CBallCountDownDisplayOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_FontIndex = 0;
    int32_t m_FontX = 0;
    int32_t m_FontY = -30;
    int32_t m_FrameIndex = 0;
    int32_t m_FrameX = 0;
    int32_t m_FrameY = -30;
};

// The general object "Ball Count Down Display Options" (a missing object stops the game with its report).
CBallCountDownDisplayOptions* GetBallCountDownDisplayOptions();
