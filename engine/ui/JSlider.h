// CJSlider is the toolkit's horizontal slider: a knob on a grooved track choosing one of a fixed number of
// positions, moved by dragging, the arrow keys, Home and End and the wheel. The option screens use it for volumes
// and sizes.
#pragma once

#include "engine/ui/JWindow.h"

class CJSlider : public CJWindow {
public:
    // range: the number of positions (values 0 .. range - 1); step 0 takes (range + 10) / 20, at least 1.
    CJSlider(CJWindow* parent, int range, int step = 0);
    ~CJSlider() override;

    void Draw(CFrameInterface* frame) override;
    bool IsGrayed() override { return m_Grayed; }
    // Around the knob only.
    void DrawOutline(CFrameInterface* frame, const CColor& colour) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    // Stores the value as given; a change notifies the parent (code 1) unless silent.
    virtual void SetValue(int value, bool silent = false);
    virtual int GetValue() const { return m_Value; }

    void SetGrayed(bool grayed) { m_Grayed = grayed; }
    int GetRange() const { return m_Range; }
    int GetStep() const { return m_Step; }
    // The knob's left edge in client pixels.
    int GetKnobX() const;
    int GetKnobWidth() const;

    bool m_Grayed = false;
    int32_t m_Value = 0;
    int32_t m_Range = 0;
    int32_t m_Step = 1;
};
