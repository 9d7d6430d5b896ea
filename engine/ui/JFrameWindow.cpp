// Frame windows: the title-bar controls, moving and resizing by dragging, the row layout of buttons, and the tool
// palette's grip strip.
#include "engine/ui/JFrameWindow.h"

#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinTheme.h"
#include "engine/ui/WindowSkin.h"

#include <algorithm>

namespace {

// Tooltip texts for the two title-bar buttons, localized when the strings are built.
CLocalizedString g_CloseToolTip("Close");
CLocalizedString g_TransparentToolTip("Transparent Background Toggle");

// Side in pixels of the square close and transparency buttons.
constexpr int kTitleButtonSize = 13;

// The resizing cursor for the edges (drag = true) or the hover cursor (false).
int CursorForEdges(int edges, bool drag) {
    // Left or right makes a horizontal resize and top or bottom a vertical one. When both are set,
    // top-left and bottom-right pick kCursorCanResize, and the other two corners pick
    // kCursorCanResizeOther.
    const bool horizontal = (edges & (kEdgeLeft | kEdgeRight)) != 0;
    const bool vertical = (edges & (kEdgeTop | kEdgeBottom)) != 0;
    int index;
    if (horizontal && vertical) {
        const bool mainDiagonal = (edges & kEdgeLeft) ? (edges & kEdgeTop) != 0 : (edges & kEdgeBottom) != 0;
        index = mainDiagonal ? kCursorCanResize : kCursorCanResizeOther;
    } else if (horizontal) {
        index = kCursorCanMoveX;
    } else if (vertical) {
        index = kCursorCanMoveY;
    } else {
        // No edge gives the plain arrow, whether hovering or dragging.
        return kCursorArrow;
    }
    // The drag cursor is taken to be the index just after each hover cursor.
    return drag ? index + 1 : index;
}

// Half-open test: a point on the right or bottom line is outside.
bool Holds(const CIntRect& rect, const CIntPoint& point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

CJFrameWindow::CJFrameWindow(CJWindow* parent) : CJSolidWindow(parent) {
    InitFrame();
}

CJFrameWindow::CJFrameWindow(CJWindow* parent, const CJString& title) : CJSolidWindow(parent, title) {
    InitFrame();
}

CJFrameWindow::~CJFrameWindow() {
    delete m_FrameSkin;
    m_FrameSkin = nullptr;
    // The tip may belong to a control of this window. A window outside the screen's tree (one taken out before it
    // goes, or one made only to draw its frame) hides only a tip that one of its own controls asked for.
    if (CScreenWindow* screen = GetScreenWindow())
        screen->HideToolTip();
    else if (CScreenWindow* main = GetMainScreenWindow(); main && main->IsToolTipFrom(this))
        main->HideToolTip();
}

// Leaves no title control or grip, so the Add methods below know nothing exists yet.
void CJFrameWindow::InitFrame() {
    m_Movable = true;
    m_CloseButton = nullptr;
    m_ResizeGrip = nullptr;
    m_TransparencyButton = nullptr;
    if (CSkinTheme* theme = GetTheme())
        m_FrameSkin = theme->CreateFrameWindowSkin(this);
    // Grows the window to fit its title plus 3 pixels and one line of text. For example, a title
    // 80 wide in a 50x5 window with a 12-pixel line gives 83x12.
    if (!GetText().IsEmpty()) {
        CFont* font = GetFont();
        const int titleWidth = font ? font->GetTextWidth(GetText()) + 3 : 0;
        const int lineHeight = font ? font->GetLineHeight() : 0;
        if (GetWidth() < titleWidth || GetHeight() < lineHeight)
            SetSize(std::max(GetWidth(), titleWidth), std::max(GetHeight(), lineHeight));
    }
    SetBevelWidth(2);
    // The minimum size is taken after that growth, with a floor of 10. Resizing therefore never
    // shrinks the window below its starting size; in the example that is 83x12.
    m_MinimumWidth = std::max(GetWidth(), 10);
    m_MinimumHeight = std::max(GetHeight(), 10);
}

// Without a skin there is no frame, overlay, title height or title font of its own.
void CJFrameWindow::DrawFrame(CFrameInterface* frame) {
    if (m_FrameSkin)
        m_FrameSkin->DrawFrame(frame);
}

void CJFrameWindow::DrawOverlay(CFrameInterface* frame) {
    if (m_FrameSkin)
        m_FrameSkin->DrawOverlay(frame);
}

CFont* CJFrameWindow::GetTitleFont() {
    return m_FrameSkin ? m_FrameSkin->GetTitleFont() : GetFont();
}

// The frame goes under the content and the overlay over the children, so the order matters.
void CJFrameWindow::Draw(CFrameInterface* frame) {
    DrawFrame(frame);
    CJSolidWindow::Draw(frame);
    DrawOverlay(frame);
}

int CJFrameWindow::GetTopInset() {
    return m_FrameSkin ? m_FrameSkin->GetTitleHeight() : 0;
}

bool CJFrameWindow::IsFrameActive() const {
    return m_Active;
}

// Calling it again does nothing. The button is anchored top-right, 2 pixels in, and does not grow.
void CJFrameWindow::AddCloseButton() {
    if (m_CloseButton)
        return;
    m_CloseButton = new CJButton(this, "X");
    m_CloseButton->SetSize(kTitleButtonSize, kTitleButtonSize);
    m_CloseButton->SetTabStop(false);
    m_CloseButton->SetToolTip(g_CloseToolTip, 0);
    AddChild(m_CloseButton, kPlaceTopRightNoInset, nullptr, 2, 2, kPlaceFlagNoGrow);
}

void CJFrameWindow::AddTransparencyButton() {
    if (m_TransparencyButton)
        return;
    // The check state starts from the window's current transparency.
    m_TransparencyButton = new CJToggleRadioButton(this, "T");
    m_TransparencyButton->SetSize(kTitleButtonSize, kTitleButtonSize);
    m_TransparencyButton->SetTabStop(false);
    m_TransparencyButton->SetChecked(IsTransparent() ? 1 : 0);
    m_TransparencyButton->SetToolTip(g_TransparentToolTip, 0);
    AddChild(m_TransparencyButton, kPlaceTopRightNoInset, nullptr, 2, 2, kPlaceFlagNoGrow);
    // Sits 5 pixels left of the close button. For example, a close button at x 200 puts the
    // 13-wide T at 182. If the close button is added later, PlaceTitleBarControls lines them up on
    // the next SetRect.
    if (m_CloseButton)
        m_TransparencyButton->SetX(m_CloseButton->GetX() - 5 - m_TransparencyButton->GetWidth());
}

void CJFrameWindow::AddResizeGrip() {
    if (m_ResizeGrip)
        return;
    m_ResizeGrip = new CJResize(this);
    AddChild(m_ResizeGrip, kPlaceBottomRight, nullptr, 1, 0, kPlaceFlagNoGrow);
}

// Runs after every SetRect, so the title controls and grip follow the new size. It also resyncs
// the T check state with transparency changed elsewhere.
void CJFrameWindow::PlaceTitleBarControls() {
    if (m_CloseButton)
        m_CloseButton->Place(kPlaceTopRightNoInset, nullptr, 2, 2, kPlaceFlagNoGrow);
    if (m_TransparencyButton) {
        m_TransparencyButton->Place(kPlaceTopRightNoInset, nullptr, 2, 2, kPlaceFlagNoGrow);
        if (m_CloseButton)
            m_TransparencyButton->SetX(m_CloseButton->GetX() - 5 - m_TransparencyButton->GetWidth());
        m_TransparencyButton->SetChecked(IsTransparent() ? 1 : 0);
    }
    if (m_ResizeGrip)
        m_ResizeGrip->Place(kPlaceBottomRight, nullptr, 1, 0, kPlaceFlagNoGrow);
}

// The minimum size holds only for windows with a resize grip. It pushes right and bottom outward
// and keeps left and top, so with a minimum of 100, left 50 and right 120 become 50 to 150.
void CJFrameWindow::SetRect(const CIntRect& rect) {
    CIntRect limited = rect;
    if (m_ResizeGrip) {
        limited.right = std::max(limited.right, limited.left + m_MinimumWidth);
        limited.bottom = std::max(limited.bottom, limited.top + m_MinimumHeight);
    }
    CJSolidWindow::SetRect(limited);
    PlaceTitleBarControls();
}

// Both buttons report kNotifyUsed. Answering 0 keeps the notification from going to the base
// class.
int CJFrameWindow::OnChildNotify(CJWindow* child, int code) {
    // Closing is left to the next update: the button that reported is still inside its own handler.
    if (code == kNotifyUsed && child && child == m_CloseButton) {
        RequestClose();
        return 0;
    }
    if (code == kNotifyUsed && child && child == m_TransparencyButton) {
        // Toggles the whole window tree, not just the frame.
        SetTransparent(this, !IsTransparent());
        return 0;
    }
    return CJSolidWindow::OnChildNotify(child, code);
}

void CJFrameWindow::SetTransparent(CJWindow* window, bool transparent) {
    if (window)
        window->SetTransparentTree(transparent);
}

// Any point within 2 units of a side marks that side. A point already on the top or bottom band
// that lies within 6 units of a side also marks that side, making a corner, and likewise the other
// way. With a unit of 1 in a window 100 wide, the point (4,1) gives top and left.
int CJFrameWindow::GetResizeEdges(const CIntPoint& point) {
    const int unit = GetUnit();
    const int band = 2 * unit;
    const int cornerBand = 6 * unit;
    const int width = GetWidth();
    const int height = GetHeight();
    int edges = 0;
    if (point.x <= band)
        edges |= kEdgeLeft;
    if (point.y <= band)
        edges |= kEdgeTop;
    if (point.x >= width - band)
        edges |= kEdgeRight;
    if (point.y >= height - band)
        edges |= kEdgeBottom;
    const bool topOrBottom = (edges & (kEdgeTop | kEdgeBottom)) != 0;
    const bool leftOrRight = (edges & (kEdgeLeft | kEdgeRight)) != 0;
    if (point.x <= cornerBand && topOrBottom)
        edges |= kEdgeLeft;
    if (point.y <= cornerBand && leftOrRight)
        edges |= kEdgeTop;
    if (point.x >= width - cornerBand && topOrBottom)
        edges |= kEdgeRight;
    if (point.y >= height - cornerBand && leftOrRight)
        edges |= kEdgeBottom;
    return edges;
}

// SetRect may enlarge the rectangle to the minimum. When the left or top edge is dragged, the
// rectangle is shifted back so the opposite edge stays where it was. The pointer is then moved by
// how far the dragged edge missed. Example: minimum width 100, dragged to left 50 and right 120.
// SetRect gives 50 to 150, the shift gives 20 to 120, and the pointer moves 30 to the left.
void CJFrameWindow::ResizeTo(const CIntRect& rect, int edges, const CIntPoint& pointer) {
    SetRect(rect);
    CIntRect result = GetRect();
    if (result.left == rect.left && result.top == rect.top && result.right == rect.right &&
        result.bottom == rect.bottom)
        return;
    if ((edges & kEdgeLeft) && result.right != rect.right) {
        result.Offset(rect.right - result.right, 0);
    }
    if ((edges & kEdgeTop) && result.bottom != rect.bottom) {
        result.Offset(0, rect.bottom - result.bottom);
    }
    SetRect(result);
    int dx = 0;
    int dy = 0;
    if (edges & kEdgeLeft)
        dx = result.left - rect.left;
    else if (edges & kEdgeRight)
        dx = result.right - rect.right;
    if (edges & kEdgeTop)
        dy = result.top - rect.top;
    else if (edges & kEdgeBottom)
        dy = result.bottom - rect.bottom;
    if (dx || dy) {
        SetPointerPosition(pointer.x + dx, pointer.y + dy);
        // The jump back onto the edge is not a drag.
        if (CScreenWindow* screen = GetScreenWindow())
            screen->SkipPointerMotion();
    }
}

// A press inside the window that no child took is still claimed, so it does not fall through to
// what lies behind.
bool CJFrameWindow::MouseDown(int button, const CIntPoint& point) {
    if (CJSolidWindow::MouseDown(button, point))
        return true;
    return Holds(GetScreenRect(), point);
}

bool CJFrameWindow::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    if (CJSolidWindow::MouseDoubleClick(button, point, alsoPress))
        return true;
    if (!Holds(GetScreenRect(), point))
        return false;
    // A double click inside acts as a press; alsoPress reports whether that press was taken.
    if (MouseDown(button, point) && alsoPress)
        *alsoPress = true;
    return true;
}

bool CJFrameWindow::MouseUp(int button, const CIntPoint& point) {
    return CJSolidWindow::MouseUp(button, point);
}

bool CJFrameWindow::OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) {
    // Only the first button (bit 1) drags.
    if (!(buttons & 1))
        return false;
    // Without capture, the edges come from the point in client coordinates and are stored on the
    // grip. While the capture lasts, the same edges are reused, even after the pointer leaves the
    // band.
    if (!(GetCaptureMask() & 1)) {
        if (!Holds(GetScreenRect(), point))
            return false;
        if (m_ResizeGrip)
            m_ResizeGrip->m_ResizeEdges = GetResizeEdges(ScreenToClient(point));
    }
    if (m_ResizeGrip && m_ResizeGrip->m_ResizeEdges) {
        const int edges = m_ResizeGrip->m_ResizeEdges;
        if (cursor)
            *cursor = GetStandardCursor(CursorForEdges(edges, true));
        // Each chosen side moves by the pointer delta; a corner moves two sides.
        CIntRect rect = GetRect();
        if (edges & kEdgeLeft)
            rect.left += delta.x;
        if (edges & kEdgeRight)
            rect.right += delta.x;
        if (edges & kEdgeTop)
            rect.top += delta.y;
        if (edges & kEdgeBottom)
            rect.bottom += delta.y;
        ResizeTo(rect, edges, point);
        return true;
    }
    // Returns true even for a zero delta, so the drag stays with this window.
    if (m_Movable) {
        if (delta.x || delta.y)
            MoveTo(GetX() + delta.x, GetY() + delta.y);
        return true;
    }
    return false;
}

CSequence* CJFrameWindow::GetCursor(const CIntPoint& point) {
    if (!m_ResizeGrip)
        return CJSolidWindow::GetCursor(point);
    // With a grip, the interior also gets the edge-based cursor, which is the arrow there.
    return GetStandardCursor(CursorForEdges(GetResizeEdges(point), false));
}

void CJFrameWindow::ArrangeRow(CJWindow* first, CJWindow* last, int extra, bool sameTop, bool equalize, int spacing,
                               bool grow) {
    if (!first || !last)
        return;
    // -999 asks for the window's horizontal gap.
    if (spacing == -999)
        spacing = GetHorizontalGap();
    // The run follows the sibling links; activation may have rotated the ring, so the walk wraps at the back.
    auto next = [this, first](CJWindow* window) -> CJWindow* {
        CJWindow* following = window->GetNextSibling() ? window->GetNextSibling() : GetFrontChild();
        return following == first ? nullptr : following;
    };
    int count = 0;
    int widest = 0;
    int total = 0;
    for (CJWindow* window = first; window; window = window == last ? nullptr : next(window)) {
        ++count;
        widest = std::max(widest, window->GetWidth());
    }
    const int margin = GetMargin();
    // Width of the row if every member were as wide as the widest. For example, three of width 60
    // with spacing 4 and margin 8 give 204.
    const int equalRow = (count - 1) * spacing + count * widest + 2 * margin;
    // A frame that may grow makes room for the equal row first, so that its buttons always match.
    if (equalize && grow && GetWidth() < equalRow)
        SetWidth(equalRow);
    // Widths are equalized only when the equal row fits.
    if (equalize && GetWidth() >= equalRow)
        first->EqualizeWidths(last, 0);
    for (CJWindow* window = first; window; window = window == last ? nullptr : next(window))
        total += window->GetWidth();
    int rowWidth = total + (count - 1) * spacing;
    // A growing frame widens to hold the row and both margins. Otherwise, if the row does not fit,
    // spacing drops to 0 and the margins are ignored.
    if (grow) {
        if (GetWidth() < rowWidth + 2 * margin)
            SetWidth(rowWidth + 2 * margin);
    } else if (GetWidth() < rowWidth) {
        spacing = 0;
        rowWidth = total;
    }
    // Centres the row in the width past extra. Width 204 with a row of 188 and extra 0 starts at x
    // 8.
    int x = extra + (GetWidth() - rowWidth - extra) / 2;
    // Works out to the height minus first's height minus the margin, which puts first's bottom one
    // margin above the window's bottom.
    const int top = first->GetY() + GetHeight() - first->GetRect().bottom - margin;
    for (CJWindow* window = first; window; window = window == last ? nullptr : next(window)) {
        window->MoveTo(x, sameTop ? top : window->GetY());
        x += window->GetWidth() + spacing;
    }
}

// ---- tool palette ----

CJToolPalette::CJToolPalette(CJWindow* parent, int orientation) : CJFrameWindow(parent), m_Orientation(orientation) {
    // Margin and gaps scale with the unit.
    const int unit = GetUnit();
    SetMargin(2 * unit);
    SetHorizontalGap(unit);
    SetVerticalGap(unit);
}

// The grip strip takes 8 units on top when the orientation is 1 and on the left when it is 0.
int CJToolPalette::GetTopInset() {
    return m_Orientation == 1 ? GetUnit() * 8 : 0;
}

int CJToolPalette::GetLeftInset() {
    return m_Orientation == 0 ? GetUnit() * 8 : 0;
}

void CJToolPalette::DrawFrame(CFrameInterface* frame) {
    CJFrameWindow::DrawFrame(frame);
    CIntRect first;
    CIntRect second;
    // Two raised bars at fixed pixel offsets (3 to 9 and 10 to 16) across the grip strip. They do
    // not scale with the unit.
    if (m_Orientation == 1) {
        first.Set(1, 3, GetContentWidth() - 1, 9);
        second.Set(1, 10, GetContentWidth() - 1, 16);
    } else {
        first.Set(3, 1, 9, GetContentHeight() - 1);
        second.Set(10, 1, 16, GetContentHeight() - 1);
    }
    DrawBevel(GetFont(), frame, first, true, 15, false);
    DrawBevel(GetFont(), frame, second, true, 15, false);
}

// Draws no overlay, unlike CJFrameWindow::Draw.
void CJToolPalette::Draw(CFrameInterface* frame) {
    DrawFrame(frame);
    CJSolidWindow::Draw(frame);
}

// Delivers a stored child notification later; with no window it does nothing.
void CParentNotifyCommand::Execute() {
    if (m_Window)
        m_Window->OnChildNotify(m_Child, m_Code);
}
