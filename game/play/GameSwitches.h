// The switches the typed codes flip, one set per program, none saved: the game object reads slow motion, the
// dirty-rectangle display and the points multiplier; the playfield reads the brick-layer name display.
#pragma once

#include <cstdint>

struct CGameSwitches {
    bool m_DirtyRectDisplay = false;
    bool m_BrickLayerNameDisplay = false;
    bool m_SlowMotion = false;
    float m_SlowMotionTime = 0.0f;
    bool m_FontDebugShown = false;
    // The points shown are the real points times this; the score itself is not changed.
    int32_t m_PointsDisplayMultiplier = 1;
};

CGameSwitches& GetGameSwitches();
