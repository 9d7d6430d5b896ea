// The scroll bar: layout of arrows, track and thumb, paging and dragging through the pointer, the wheel, binding
// to a window's content and the bevelled drawing.
#include "engine/ui/JScrollBar.h"

#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/frames/Frame.h"
#include "engine/shapes/Font.h"

namespace {

// Arrow glyphs: up, down, left, right.
const char16_t kGlyphUp[] = {0x25B2, 0};
const char16_t kGlyphDown[] = {0x25BC, 0};
const char16_t kGlyphLeft[] = {0x25C4, 0};
const char16_t kGlyphRight[] = {0x25BA, 0};

} // namespace

CJScrollBar::CJScrollBar(CJWindow* parent, int orientation)
    : CJWindow(parent), m_Orientation(orientation ? kVertical : kHorizontal) {
    CIntRect rect;
    if (IsVertical())
        rect.Set(0, 0, kScrollBarThickness, 415);
    else
        rect.Set(0, 0, 415, kScrollBarThickness);
    CJWindow::SetRect(rect);
    LayoutParts();
}

// The bar owns no heap state of its own; m_TargetWindow is only borrowed, so the default
// destructor is enough.
CJScrollBar::~CJScrollBar() = default;

// ---- layout ----

void CJScrollBar::LayoutParts() {
    // The arrows are square, with a side equal to the bar's thickness, and the track is what
    // remains between them. A vertical bar 15 x 415 gets arrows of 15 x 15 and a track 385 long.
    const int w = GetWidth();
    const int h = GetHeight();
    m_TrackRect.Set(0, 0, w, h);
    if (IsVertical()) {
        m_TrackRect.top += w;
        m_TrackRect.bottom -= w;
        m_DecreaseRect.Set(0, 0, w, w);
        m_IncreaseRect.Set(0, h - w, w, h);
    } else {
        m_TrackRect.left += h;
        m_TrackRect.right -= h;
        m_DecreaseRect.Set(0, 0, h, h);
        m_IncreaseRect.Set(w - h, 0, w, h);
    }
    // The thumb depends on the track, so it is laid out only after the track exists.
    LayoutThumb();
}

void CJScrollBar::LayoutThumb() {
    // The thumb length is the track length times the visible part's share, where range + e treats
    // the track's pixel length e as the visible length. For the default range 0..1000 on a
    // 385-pixel track, g = 385 * 385 / 1385, about 107. That gives m_PixelsPerUnit = (385 - 107) /
    // 1000, about 0.278, so a value of 500 puts the thumb 138 pixels down the track.
    const float range = m_Maximum - m_Minimum;
    m_ThumbRect = m_TrackRect;
    if (range > 0.0f) {
        const float e = static_cast<float>(IsVertical() ? m_TrackRect.Height() : m_TrackRect.Width());
        float g = e * (e / (range + e));
        // A floor of 9 pixels keeps the thumb grabbable on a huge range. The travel (e - g) then
        // shrinks so the thumb still ends flush at the maximum.
        if (g < 9.0f)
            g = 9.0f;
        m_PixelsPerUnit = (e - g) / range;
        const int start = static_cast<int>(m_PixelsPerUnit * (m_Value - m_Minimum));
        const int length = static_cast<int>(g);
        if (IsVertical()) {
            m_ThumbRect.top = m_TrackRect.top + start;
            m_ThumbRect.bottom = m_ThumbRect.top + length;
        } else {
            m_ThumbRect.left = m_TrackRect.left + start;
            m_ThumbRect.right = m_ThumbRect.left + length;
        }
    } else {
        // With an empty range the thumb fills the whole track. A zero scale makes MouseMove ignore
        // thumb drags.
        m_PixelsPerUnit = 0.0f;
    }
    // Auto-hide is rechecked after every thumb layout, because every range change passes through
    // here.
    ApplyAutoHide();
}

void CJScrollBar::SetAutoHide(bool autoHide) {
    m_AutoHide = autoHide;
    ApplyAutoHide();
}

// When auto-hide is off, the visibility is never touched here. When it is on, the bar is shown
// only for a range of at least 1.
void CJScrollBar::ApplyAutoHide() {
    if (m_AutoHide)
        Show(m_Maximum - m_Minimum >= 1.0f, false);
}

void CJScrollBar::SetSize(int width, int height) {
    CJWindow::SetSize(width, height);
    LayoutParts();
}

void CJScrollBar::SetRect(const CIntRect& rect) {
    CJWindow::SetRect(rect);
    LayoutParts();
    // This is only for a bar that scrolls its own parent. A bar that serves some other window, or
    // that has no parent, keeps whatever rect it was given.
    CJWindow* parent = GetParent();
    if (!parent || m_TargetWindow != parent)
        return;
    // A bar of its own parent stays along the parent's visible edge, over the client length.
    CIntRect wanted;
    const int scrollX = parent->GetScrollX();
    const int scrollY = parent->GetScrollY();
    if (IsVertical()) {
        const int top = scrollY + parent->GetTopInset();
        wanted.Set(scrollX + parent->GetWidth() - kScrollBarThickness, top, scrollX + parent->GetWidth(),
                   top + parent->GetClientHeight());
    } else {
        const int left = scrollX + parent->GetLeftInset();
        wanted.Set(left, scrollY + parent->GetHeight() - kScrollBarThickness, left + parent->GetClientWidth(),
                   scrollY + parent->GetHeight());
    }
    const CIntRect& now = GetRect();
    // The rect is applied again only when it actually differs. CJWindow::SetRect is called here
    // rather than this override, so the correction cannot recurse. AttachTo then rereads the
    // parent's content, because the visible length may have changed.
    if (wanted.left != now.left || wanted.top != now.top || wanted.right != now.right || wanted.bottom != now.bottom) {
        CJWindow::SetRect(wanted);
        LayoutParts();
        AttachTo(parent);
    }
}

// ---- values ----

void CJScrollBar::SetRange(float minimum, float maximum) {
    // The minimum and maximum are stored as given, without any order check. The value is pulled
    // into them before the thumb is laid out again.
    m_Minimum = minimum;
    m_Maximum = maximum;
    if (m_Value > m_Maximum)
        m_Value = m_Maximum;
    if (m_Value < m_Minimum)
        m_Value = m_Minimum;
    LayoutThumb();
}

void CJScrollBar::SetValue(float value, bool silent) {
    // A value equal to the current one returns before any notification. So re-setting the same
    // value never scrolls the target window, even when the target's own scroll position has
    // drifted.
    if (value == m_Value)
        return;
    if (value > m_Maximum)
        value = m_Maximum;
    if (value < m_Minimum)
        value = m_Minimum;
    m_Value = value;
    LayoutThumb();
    if (silent)
        return;
    NotifyParent(kNotifyChanged);
    // The float value is truncated to whole pixels for the target's scroll position.
    if (m_TargetWindow) {
        if (IsVertical())
            m_TargetWindow->SetScrollY(static_cast<int>(m_Value));
        else
            m_TargetWindow->SetScrollX(static_cast<int>(m_Value));
    }
}

void CJScrollBar::AttachTo(CJWindow* window) {
    if (!window)
        return;
    // The visible length is the window's client length, so that the last part of the content can be shown
    // when the window also has insets or a second bar.
    if (IsVertical()) {
        // A vertical target scrolled past its end, for example after its content shrank, is first
        // pulled back so that its last client height of content is in view.
        const int contentHeight = window->GetContentHeight();
        const int visible = window->GetClientHeight();
        if (contentHeight != 0 && contentHeight < window->GetScrollY() + visible)
            window->SetScrollY(contentHeight - visible);
        // When everything fits, the range collapses to 0..0 and the value goes to 0 with
        // notification. This is not silent, so the target scrolls back to its top, unless the
        // value was already 0.
        if (visible >= contentHeight) {
            SetRange(0.0f, 0.0f);
            SetValue(0.0f, false);
            return;
        }
        // For example, content 1000 high in a client 300 high gives the range 0..700, a line step
        // of 10 and a page step of 300. The value is taken silently from the window, so the window
        // is not scrolled back onto itself.
        SetRange(0.0f, static_cast<float>(contentHeight - visible));
        SetValue(static_cast<float>(window->GetScrollY()), true);
        m_LineStep = 10.0f;
        m_PageStep = static_cast<float>(visible);
    } else {
        const int visible = window->GetClientWidth();
        SetRange(0.0f, static_cast<float>(window->GetContentWidth() - visible));
        SetValue(static_cast<float>(window->GetScrollX()), true);
        m_LineStep = 10.0f;
        m_PageStep = static_cast<float>(visible);
    }
}

// The checks run in a fixed order: arrows, thumb, then the track. The thumb lies inside the track,
// so it must be tested before the track halves.
int CJScrollBar::PartAt(const CIntPoint& point) const {
    if (m_DecreaseRect.Contains(point.x, point.y))
        return kPartDecrease;
    if (m_IncreaseRect.Contains(point.x, point.y))
        return kPartIncrease;
    if (m_ThumbRect.Contains(point.x, point.y))
        return kPartThumb;
    if (!m_TrackRect.Contains(point.x, point.y))
        return kPartNone;
    // A point beyond the thumb's leading edge counts as the track towards the maximum; anything
    // before it counts as the track towards the minimum.
    const bool past = IsVertical() ? point.y > m_ThumbRect.top : point.x > m_ThumbRect.left;
    return past ? kPartTrackUp : kPartTrackDown;
}

bool CJScrollBar::ClipRectOutside(CIntRect& rect, const CIntPoint& origin) const {
    // The bar in the caller's coordinates.
    const CIntRect& screen = GetScreenRect();
    CIntRect bar;
    // The bar's screen rect is moved into the caller's coordinates by subtracting origin.
    bar.Set(screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y);
    CIntRect overlap;
    if (!overlap.Intersect(rect, bar))
        return false;
    if (IsVertical()) {
        // A vertical bar trims only the horizontal extent. A rect starting left of the bar loses
        // its right edge up to one pixel before the bar; otherwise its left edge moves one pixel
        // past the bar. Both are capped so the rect never inverts. Example: rect 0..100 with the
        // bar at 90..105 becomes 0..89.
        if (rect.left < bar.left) {
            if (rect.right > bar.right)
                return false;
            rect.right = bar.left - 1 < rect.left ? rect.left : bar.left - 1;
        } else {
            rect.left = bar.right + 1 > rect.right ? rect.right : bar.right + 1;
        }
    } else {
        if (rect.top < bar.top) {
            if (rect.bottom > bar.bottom)
                return false;
            rect.bottom = bar.top - 1 < rect.top ? rect.top : bar.top - 1;
        } else {
            rect.top = bar.bottom + 1 > rect.bottom ? rect.bottom : bar.bottom + 1;
        }
    }
    return true;
}

// ---- input ----

bool CJScrollBar::Press(const CIntPoint& point) {
    // Press receives screen points, so the point is converted to client coordinates before PartAt.
    const int part = PartAt(ScreenToClient(point));
    float value = m_Value;
    switch (part) {
    case kPartDecrease:
        value -= m_LineStep;
        break;
    case kPartIncrease:
        value += m_LineStep;
        break;
    // Grabbing the thumb changes nothing yet. It only records the grab, and MouseMove then drags
    // by deltas.
    case kPartThumb:
        m_PressedPart = kPartThumb;
        return true;
    case kPartTrackDown:
        value -= m_PageStep;
        break;
    case kPartTrackUp:
        value += m_PageStep;
        break;
    // A press outside every part is still consumed but records no pressed part.
    default:
        return true;
    }
    // The pressed part is recorded before the value changes, so the arrow is drawn sunken and
    // MouseUp later knows this bar owns the release.
    m_PressedPart = part;
    SetValue(value, false);
    RequestMouseRepeat(0, 0);
    return true;
}

bool CJScrollBar::MouseDown(int button, const CIntPoint& point) {
    // Only the first button presses the bar. Other buttons are swallowed here, but MouseUp returns
    // false for them.
    if (button != 0)
        return true;
    return Press(point);
}

bool CJScrollBar::MouseUp(int button, const CIntPoint& point) {
    if (button != 0)
        return false;
    // Only a release that ends this bar's press is taken, so that releases meant for other windows pass on.
    if (m_PressedPart == kPartNone)
        return CJWindow::MouseUp(button, point);
    m_PressedPart = kPartNone;
    return true;
}

bool CJScrollBar::MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) {
    if (m_PressedPart == kPartThumb) {
        const int along = IsVertical() ? delta.y : delta.x;
        // The pixel delta is converted to units through the thumb scale. With 0.278 pixels per
        // unit, a 10-pixel drag moves about 36 units. SetValue clamps the result.
        if (along != 0 && m_PixelsPerUnit > 0.0f)
            SetValue(m_Value + static_cast<float>(along) / m_PixelsPerUnit, false);
        if (cursor)
            *cursor = GetStandardCursor(IsVertical() ? kCursorMovingY : kCursorMovingX);
        return true;
    }
    return CJWindow::MouseMove(point, delta, cursor);
}

bool CJScrollBar::MouseWheel(int clicks, const CIntPoint&) {
    // The step is 12 line steps per click, and a positive click count lowers the value. With the
    // line step of 10 that AttachTo sets, one click moves 120 units.
    SetValue(m_Value - m_LineStep * static_cast<float>(clicks) * 12.0f, false);
    return true;
}

CSequence* CJScrollBar::GetCursor(const CIntPoint& point) {
    const bool vertical = IsVertical();
    switch (PartAt(point)) {
    case kPartThumb:
        return GetStandardCursor(vertical ? kCursorCanMoveY : kCursorCanMoveX);
    case kPartDecrease:
        return GetStandardCursor(vertical ? 15 : 19);
    case kPartIncrease:
        return GetStandardCursor(vertical ? 17 : 21);
    case kPartTrackDown:
        return GetStandardCursor(vertical ? kCursorPageUp : kCursorPageLeft);
    case kPartTrackUp:
        return GetStandardCursor(vertical ? kCursorPageDown : kCursorPageRight);
    default:
        return CJWindow::GetCursor(point);
    }
}

// ---- drawing ----

void CJScrollBar::DrawPart(CFrameInterface* frame, const CIntRect& rect, bool pressed, const char16_t* glyph) {
    if (rect.IsEmpty())
        return;
    // A pressed part shifts its fill and its glyph by one pixel right and down, so it looks pushed
    // in.
    const int shift = pressed ? 1 : 0;
    if (!IsTransparent()) {
        // The texture continues the one of the window behind the bar.
        int originX = 0;
        int originY = 0;
        // The texture is sampled in the parent's coordinates by adding the bar's position. A bar
        // that scrolls its own parent samples at its rect directly.
        if (m_TargetWindow != GetParent()) {
            originX = GetX();
            originY = GetY();
        }
        CIntRect inner = rect;
        inner.left += shift;
        inner.top += shift;
        if (CFrame* texture = GetBackgroundTexture()) {
            CIntRect source;
            source.Set(originX + rect.left, originY + rect.top, originX + rect.left + inner.Width(),
                       originY + rect.top + inner.Height());
            frame->Blit(texture, source, inner, GetTilingBlitType(texture));
        } else {
            frame->FillRect(inner, GetBackgroundColor());
        }
    }
    // The bevel is drawn over the whole rect, not the shifted one, so its frame stays put while
    // the content moves.
    DrawBevel(GetFont(), frame, rect, !pressed, 15, false);
    CFont* font = GetFont();
    if (glyph && font)
        font->DrawText(frame, (rect.left + rect.right) / 2 + shift, rect.top + 2 + shift, CJString(glyph),
                       kJustifyCenter);
}

void CJScrollBar::DrawTrack(CFrameInterface* frame) {
    // The track first gets the common pressed background. It is then darkened: by a palette remap
    // on 8-bit frames, which cannot blend, and by a shade fill on other frames.
    DrawPart(frame, m_TrackRect, true, nullptr);
    if (m_TrackRect.IsEmpty())
        return;
    const CPalette* table = frame->GetBitDepth() == 8 ? GetBevelShadeTable(false, false) : nullptr;
    if (table)
        frame->RemapRect(m_TrackRect, *table);
    else
        frame->FillRect(m_TrackRect, GetBevelShade(false, false));
    DrawBevel(GetFont(), frame, m_TrackRect, false, 15, false);
}

void CJScrollBar::DrawDecreaseArrow(CFrameInterface* frame) {
    DrawPart(frame, m_DecreaseRect, m_PressedPart == kPartDecrease, IsVertical() ? kGlyphUp : kGlyphLeft);
}

void CJScrollBar::DrawIncreaseArrow(CFrameInterface* frame) {
    DrawPart(frame, m_IncreaseRect, m_PressedPart == kPartIncrease, IsVertical() ? kGlyphDown : kGlyphRight);
}

void CJScrollBar::DrawThumb(CFrameInterface* frame) {
    DrawPart(frame, m_ThumbRect, false, nullptr);
}

void CJScrollBar::Draw(CFrameInterface* frame) {
    // The track is drawn first so the arrows and the thumb cover it. The base class draws last, so
    // any children appear on top.
    DrawTrack(frame);
    DrawDecreaseArrow(frame);
    DrawIncreaseArrow(frame);
    DrawThumb(frame);
    CJWindow::Draw(frame);
}
