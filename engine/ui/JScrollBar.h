// CJScrollBar is the toolkit's scroll bar: two arrow buttons, a track and a thumb, drawn with the toolkit's
// bevels over the window texture. Windows whose content is larger than they are create one or two and bind them
// to themselves (the bar then drives the window's scroll position); the list box keeps its own and listens to its
// change notifications instead.
#pragma once

#include "engine/ui/JWindow.h"

class CJScrollBar : public CJWindow {
public:
    enum EOrientation : int { kHorizontal = 0, kVertical = 1 };
    // The part of the bar under a point, and the part being held.
    enum EPart : int {
        kPartNone = 0,
        kPartThumb = 1,
        kPartDecrease = 2,  // top or left arrow
        kPartIncrease = 3,  // bottom or right arrow
        kPartTrackDown = 4, // the track towards the minimum
        kPartTrackUp = 5,   // the track towards the maximum
    };

    // A vertical bar starts 15 x 415, a horizontal one 415 x 15.
    CJScrollBar(CJWindow* parent, int orientation);
    ~CJScrollBar() override;

    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseUp(int button, const CIntPoint& point) override;
    bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    // Lays the parts out again; a bar bound to its own parent also keeps itself along the parent's visible edge.
    void SetRect(const CIntRect& rect) override;
    void SetSize(int width, int height) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    virtual void DrawTrack(CFrameInterface* frame);
    virtual void DrawDecreaseArrow(CFrameInterface* frame);
    virtual void DrawIncreaseArrow(CFrameInterface* frame);
    virtual void DrawThumb(CFrameInterface* frame);
    // Track and arrows from the size, then the thumb.
    virtual void LayoutParts();
    // The thumb from the range and the value.
    virtual void LayoutThumb();

    // Stores the range, lays the thumb out and clamps the value into it without notifying.
    void SetRange(float minimum, float maximum);
    // Nothing when the value is unchanged; otherwise stores it clamped into the range and, unless silent,
    // notifies the parent (code 1) and scrolls the target window to it.
    void SetValue(float value, bool silent = false);
    float GetValue() const { return m_Value; }
    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }
    void SetLineStep(float step) { m_LineStep = step; }
    float GetLineStep() const { return m_LineStep; }
    void SetPageStep(float step) { m_PageStep = step; }
    float GetPageStep() const { return m_PageStep; }
    // The window whose scroll position the bar drives (not owned); null for a bar whose parent listens.
    void SetTargetWindow(CJWindow* window) { m_TargetWindow = window; }
    CJWindow* GetTargetWindow() const { return m_TargetWindow; }
    // Hides the bar while its range is below 1.
    void SetAutoHide(bool autoHide);
    bool IsVertical() const { return m_Orientation == kVertical; }
    int GetPressedPart() const { return m_PressedPart; }
    float GetPixelsPerUnit() const { return m_PixelsPerUnit; }

    // Takes the window's content size, scroll position and visible length as range, value and steps.
    void AttachTo(CJWindow* window);
    // The part under a client point.
    int PartAt(const CIntPoint& point) const;
    // rect is in the coordinates of a window whose screen origin is origin. Cuts the rect so that it stays off
    // the bar; false when they do not overlap (or when the rect spans the bar, which is left alone).
    bool ClipRectOutside(CIntRect& rect, const CIntPoint& origin) const;

    CIntRect m_TrackRect;
    CIntRect m_DecreaseRect;
    CIntRect m_IncreaseRect;
    CIntRect m_ThumbRect;
    int32_t m_Orientation = kVertical;
    float m_Minimum = 0.0f;
    float m_Maximum = 1000.0f;
    float m_Value = 0.0f;
    float m_LineStep = 1.0f;
    float m_PageStep = 10.0f;
    float m_PixelsPerUnit = 0.0f;
    int32_t m_PressedPart = kPartNone;
    CJWindow* m_TargetWindow = nullptr;
    bool m_AutoHide = false;

private:
    // One part: its texture, a bevel (raised unless pressed) and an optional glyph.
    void DrawPart(CFrameInterface* frame, const CIntRect& rect, bool pressed, const char16_t* glyph);
    // A press (or its repeat) at a screen point.
    bool Press(const CIntPoint& point);
    void ApplyAutoHide();
};
