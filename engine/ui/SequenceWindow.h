// CSequenceWindow plays an animated sequence in a window whose middle is the sequence's origin, looping or once
// (a play-once window closes itself after its last frame); it takes no input.
#pragma once

#include "engine/ui/JWindow.h"

class CSequence;

class CSequenceWindow : public CJWindow {
public:
    CSequenceWindow(CJWindow* parent, CSequence* sequence, const CJString& title);

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool OnMouseOver(const CIntPoint& point) override;

    void SetPlayOnce(bool once) { m_PlayOnce = once; }
    void SetToolTipText(const CJString& text) { m_ToolTipText = text; }
    float GetPosition() const { return m_Position; }
    void SetPosition(float position) { m_Position = position; }
    CSequence* GetSequence() const { return m_Sequence; }

private:
    CSequence* m_Sequence;
    float m_Position = 0.0f;
    float m_FrameRate = 0.0f;
    CJString m_ToolTipText;
    bool m_PlayOnce = false;
    int32_t m_HotSpotX = 0;
    int32_t m_HotSpotY = 0;
};

// A play-once sequence window centred on the window (in the window's parent), or centred on a point of the
// window; the sequence is looked up by its index in the sequence list. Null when there is no such sequence.
CSequenceWindow* PlaySequenceOnWindow(int sequenceIndex, CJWindow* window);
CSequenceWindow* PlaySequenceAt(int sequenceIndex, const CIntPoint& point, CJWindow* window);
