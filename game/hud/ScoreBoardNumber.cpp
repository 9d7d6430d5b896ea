// The flashing numbers of the score board and the score board's four readouts.
#include "game/hud/ScoreBoardNumber.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/shapes/Font.h"
#include "game/hud/ScoreBoardLayout.h"

#include <cmath>

namespace {

// One drawn frame of the effect at 60 frames a second.
constexpr float kFrameSeconds = 0.016666668f;
// The digits switch fonts when this bit of the frame counter changes: every 16 frames.
constexpr int32_t kFlashBit = 16;

// One entry per EScoreBoardNumber value, indexed by casting the enum, with kCount as the size.
// GetScoreBoardNumber does not check the index, so callers must pass a value below kCount.
CScoreBoardNumber g_Numbers[static_cast<int>(EScoreBoardNumber::kCount)];

// Returns null for the layout's default of -1 or for any index past the list. DrawText treats that
// as the effect having ended.
CSequence* FindEffect(int32_t index) {
    CSequenceList& sequences = GetSequenceList();
    return index >= 0 && index < sequences.GetCount() ? sequences.GetAt(index) : nullptr;
}

} // namespace

// Always restarts the flash count at 0. If no effect is running (time -1), the effect starts at
// frame 0 right away. Otherwise only the flag is set, and DrawText starts the effect again once
// the running one has ended.
void CScoreBoardNumber::NoteChange() {
    m_FramesSinceChange = 0;
    if (m_EffectTime < 0.0f)
        m_EffectTime = 0.0f;
    else
        m_RestartRequested = 1;
}

void CScoreBoardNumber::DrawText(CFrameInterface* target, CIntPoint point, const CJString& text, int justification) {
    CScoreBoardLayout* layout = GetScoreBoardLayout();
    // Example: a duration of 2.5 seconds rounds to 150 frames.
    const int32_t flashFrames = static_cast<int32_t>(std::lround(layout->m_NumbersFlashDuration * 60.0f));
    // The deferred restart takes effect only once the running effect has ended and only while the
    // number is still flashing. A request left over after the flash is simply kept.
    if (IsFlashing() && m_EffectTime < 0.0f && m_RestartRequested != 0) {
        m_EffectTime = 0.0f;
        m_RestartRequested = 0;
    }
    if (m_EffectTime >= 0.0f) {
        CSequence* effect = FindEffect(layout->m_NumberChangedEffect);
        // m_EffectTime is a fractional frame index, truncated to pick the frame. Each draw adds
        // the sequence's rate divided by 60, so a 30-frames-per-second effect moves half a frame
        // per draw.
        const uint32_t index = static_cast<uint32_t>(m_EffectTime);
        if (effect != nullptr && index < effect->GetFrameCount()) {
            if (CFrame* frame = effect->GetFrame(index); frame != nullptr && target != nullptr) {
                const int dx = justification == 0 ? -layout->m_ChangedEffectOffset.x : layout->m_ChangedEffectOffset.x;
                target->BlitAt(frame, point.x + dx, point.y + layout->m_ChangedEffectOffset.y, effect->GetBlitType());
            }
            m_EffectTime += effect->GetEffectiveFramesPerSecond() * kFrameSeconds;
        } else {
            // Returning to -1 marks the effect as finished. That lets the highlight run and lets a
            // pending restart begin on the next draw.
            m_EffectTime = -1.0f;
        }
    }
    // The highlight shows only after the effect has ended, on the frames where bit 16 is set:
    // counts 16 to 31, 48 to 63, and so on.
    const bool highlighted = IsFlashing() && (m_FramesSinceChange & kFlashBit) != 0 && m_EffectTime < 0.0f;
    CFont* font = highlighted ? layout->GetHighlightedNumbersFont() : layout->GetNumbersFont();
    if (font != nullptr && target != nullptr)
        font->DrawText(target, point.x, point.y, text, justification);
    // With 150 flash frames, the count stops at -1 on the draw that takes it to 151, which ends
    // the flash.
    if (IsFlashing() && ++m_FramesSinceChange > flashFrames)
        m_FramesSinceChange = -1;
}

void CScoreBoardNumber::DrawInt(CFrameInterface* target, CIntPoint point, int value, int justification) {
    CJString text;
    text.AppendInt(value);
    DrawText(target, point, text, justification);
}

CScoreBoardNumber& GetScoreBoardNumber(EScoreBoardNumber which) {
    return g_Numbers[static_cast<int>(which)];
}
