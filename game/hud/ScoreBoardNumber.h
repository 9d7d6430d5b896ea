// A number of the score board that lights up after it changed: for the layout's flash duration its digits
// alternate every 16 frames between the numbers font and the highlight font, and the layout's "number changed"
// effect plays beside it once per change. The score board keeps one per readout; the code that changes a value
// notes the change.
#pragma once

#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"

#include <cstdint>

class CFrameInterface;

class CScoreBoardNumber {
public:
    // Starts the flash; starts the effect now, or once the running one has ended.
    void NoteChange();
    // Draws one frame of the number (justification as the font's: 0 left, 1 centre, 2 right) and advances the
    // flash and the effect.
    void DrawText(CFrameInterface* target, CIntPoint point, const CJString& text, int justification);
    void DrawInt(CFrameInterface* target, CIntPoint point, int value, int justification);

    bool IsFlashing() const { return m_FramesSinceChange != -1; }

    int32_t m_FramesSinceChange = -1;
    float m_EffectTime = -1.0f;
    uint8_t m_RestartRequested = 0;
};

// The score board's readouts that flash.
enum class EScoreBoardNumber : int { kExperience = 0, kSpareBalls, kRingsOnLevel, kBallSpeed, kCount };

CScoreBoardNumber& GetScoreBoardNumber(EScoreBoardNumber which);
