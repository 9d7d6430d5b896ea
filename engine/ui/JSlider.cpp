// The slider: knob geometry from the value, dragging, keys and the wheel, and the dimmable bevelled drawing.
#include "engine/ui/JSlider.h"

#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/frames/Frame.h"
#include "engine/shapes/Font.h"
#include "engine/ui/DimmedDrawing.h"

namespace {

int AscentOf(const CJWindow* window) {
    CFont* font = window->GetFont();
    return font ? font->GetAscent() : 0;
}

} // namespace

// When step is 0 it becomes about a twentieth of the range. For example, range 100 gives (100 +
// 10) / 20 = 5, and range 5 gives 0, which the next line raises to 1.
CJSlider::CJSlider(CJWindow* parent, int range, int step) : CJWindow(parent), m_Range(range) {
    SetTabStop(true);
    SetOutlined(true);
    if (step == 0)
        step = (range + 10) / 20;
    m_Step = step ? step : 1;
    CFont* font = GetFont();
    const int unit = GetUnit();
    // Without a text, the width is sized for twelve X characters. The height leaves room for the
    // knob's ascent plus the bevel units.
    const int textWidth = font ? font->GetTextWidth(GetText().IsEmpty() ? CJString("XXXXXXXXXXXX") : GetText()) : 0;
    SetSize(textWidth + unit * 4 + 2, AscentOf(this) + unit * 4 + 2);
}

CJSlider::~CJSlider() = default;

int CJSlider::GetKnobWidth() const {
    // The knob's width tracks the font's ascent, so it is 1 pixel wide when there is no font.
    return AscentOf(this) + 1;
}

int CJSlider::GetKnobX() const {
    // With fewer than two positions there is nothing to divide by, so the knob stays at the left.
    if (m_Range < 2)
        return 0;
    // The value is spread over the width minus the knob width, and (m_Range - 1) / 2 rounds to the
    // nearest pixel. For width 100, ascent 9, range 11 and value 5, this gives (90 * 5 + 5) / 10 =
    // 45.
    return ((GetWidth() - AscentOf(this) - 1) * m_Value + (m_Range - 1) / 2) / (m_Range - 1);
}

void CJSlider::SetValue(int value, bool silent) {
    // The value is not clamped. An equal value is skipped, so no repeated notification is sent.
    if (value == m_Value)
        return;
    m_Value = value;
    if (!silent)
        NotifyParent(kNotifyChanged);
}

bool CJSlider::OnMouseDrag(const CIntPoint& point, const CIntPoint&, uint32_t buttons, CSequence** cursor) {
    if (!(buttons & 1u))
        return false;
    if (cursor)
        *cursor = GetStandardCursor(kCursorMovingX);
    const int ascent = AscentOf(this);
    const int travel = GetWidth() - ascent - 1;
    int position = 0;
    if (travel > 0)
        position = ((point.x - GetScreenRect().left - (ascent + 1) / 2) * (m_Range - 1) + travel / 2) / travel;
    // A range of 0 or less still allows position 0.
    const int last = m_Range > 0 ? m_Range - 1 : 0;
    if (position > last)
        position = last;
    if (position < 0)
        position = 0;
    SetValue(position, false);
    return true;
}

bool CJSlider::KeyPressed(int key) {
    // The base class sees the key first, for example for focus keys. Only keys it leaves unhandled
    // move the knob.
    if (CJWindow::KeyPressed(key))
        return true;
    const int last = m_Range > 0 ? m_Range - 1 : 0;
    switch (key) {
    case 5: // Home
        SetValue(0, false);
        return true;
    case 11: // Left
        // Comparing before subtracting stops at 0 instead of going negative. The right arrow
        // likewise stops at the last position.
        SetValue(m_Step >= m_Value ? 0 : m_Value - m_Step, false);
        return true;
    case 12: // Right
        SetValue(m_Value + m_Step > last ? last : m_Value + m_Step, false);
        return true;
    case 14: // End
        SetValue(last, false);
        return true;
    default:
        return false;
    }
}

bool CJSlider::MouseWheel(int clicks, const CIntPoint&) {
    const int last = m_Range > 0 ? m_Range - 1 : 0;
    // A click count of zero also steps down. Any positive count moves one step up, whatever its
    // size.
    if (clicks <= 0)
        SetValue(m_Step >= m_Value ? 0 : m_Value - m_Step, false);
    else
        SetValue(m_Value + m_Step > last ? last : m_Value + m_Step, false);
    return true;
}

CSequence* CJSlider::GetCursor(const CIntPoint& point) {
    // A point outside the client area falls back to the base cursor. Inside, the cursor
    // distinguishes the knob from the bare track.
    if (point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= GetHeight())
        return CJWindow::GetCursor(point);
    const int knob = GetKnobX();
    if (point.x >= knob && point.x < knob + GetKnobWidth())
        return GetStandardCursor(kCursorCanMoveX);
    return GetStandardCursor(kCursorSetX);
}

void CJSlider::DrawOutline(CFrameInterface* frame, const CColor& colour) {
    const CIntRect& rect = GetRect();
    const int knob = rect.left + GetKnobX();
    // The frame uses the slider's rect in parent coordinates and reaches one pixel beyond the knob
    // on every side.
    frame->FrameRectCoords(knob - 1, rect.top - 1, knob + AscentOf(this) + 2, rect.bottom + 1, colour);
}

void CJSlider::Draw(CFrameInterface* frame) {
    // The drawing is dimmed when the slider is disabled through its parents or when it is grayed
    // explicitly.
    CDimmedDrawing dim(!IsEnabledInParent() || m_Grayed, true);
    const int w = GetWidth();
    const int h = GetHeight();
    const int unit = GetUnit();
    CFont* font = GetFont();

    const int inset = unit * 2 + 1;
    CIntRect track;
    track.Set(0, inset, w, h - inset);
    DrawBevel(font, frame, track, false, 15, true);

    // The groove: a strong dark row over a strong light row (remapped on a palette screen, where nothing blends).
    const CPalette* darkTable = frame->GetBitDepth() == 8 ? GetBevelShadeTable(false, true) : nullptr;
    const CPalette* lightTable = frame->GetBitDepth() == 8 ? GetBevelShadeTable(true, true) : nullptr;
    if (darkTable && lightTable) {
        // The groove is two one-pixel rows at mid-height, inset by one unit at each end.
        frame->RemapRectCoords(unit, h / 2, w - unit + 1, h / 2 + 1, *darkTable);
        frame->RemapRectCoords(unit, h / 2 + 1, w - unit + 1, h / 2 + 2, *lightTable);
    } else {
        frame->FillRectCoords(unit, h / 2, w - unit + 1, h / 2 + 1, GetBevelShade(false, true));
        frame->FillRectCoords(unit, h / 2 + 1, w - unit + 1, h / 2 + 2, GetBevelShade(true, true));
    }

    CIntRect knob;
    knob.SetFromSize(GetKnobX(), 0, GetKnobWidth(), h);
    if (!IsTransparent()) {
        if (CFrame* texture = GetBackgroundTexture()) {
            CIntRect source;
            // The knob samples the background texture at its own position in the parent, so it
            // continues the pattern behind it.
            source.SetFromSize(GetX() + knob.left, GetY(), knob.Width(), knob.Height());
            frame->Blit(texture, source, knob, GetTilingBlitType(texture));
        } else {
            frame->FillRect(knob, GetBackgroundColor());
        }
    }
    DrawBevel(font, frame, knob, true, 15, true);
    CJWindow::Draw(frame);
}
