// How a window passes the screen window's input down its subtree: hover and cursors, presses with activation and
// pointer capture, releases, the wheel, keys with Tab navigation, and hot keys from "&" in titles or shortcut keys.
// Every walk goes front to back, stops after a modal child and takes the next sibling before calling a child, since
// handlers may close windows.
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/app/SoundList.h"
#include "engine/frames/Sequence.h"
#include "engine/object/GamePlugIn.h"
#include "engine/ui/JWindow.h"

#include <algorithm>
#include <cctype>

namespace {

// Right and bottom edges are excluded: a rect with left 0 and right 10 holds x 9 but not x 10.
bool Holds(const CIntRect& rect, const CIntPoint& point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The key is narrowed to unsigned char before toupper, which keeps only the low 8 bits, so key
// 0x141 becomes 'A'.
char UpperKey(int key) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
}

// Scan codes of the two Shift keys.
bool ShiftHeld() {
    return GetKeyboard().IsKeyDown(42) || GetKeyboard().IsKeyDown(54);
}

} // namespace

void CJWindow::GetPointerPosition(int& x, int& y) {
    GetMouse().GetPosition(x, y);
}

void CJWindow::SetPointerPosition(int x, int y) {
    GetMouse().SetPosition(x, y);
}

// While a button is captured, OnMouseDrag sees the move first, and a true result ends the walk;
// otherwise children are visited front to back.
bool CJWindow::MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) {
    if (m_CaptureMask && OnMouseDrag(point, delta, m_CaptureMask, cursor))
        return true;
    CJWindow* hover = nullptr;
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        const bool modal = child->m_Modal;
        if (child->m_Visible && (child->m_Enabled || child->m_HoverWhenDisabled)) {
            const bool inside = Holds(child->m_VisibleClip, point);
            // Only the first visible child under the pointer that accepts hover becomes the hover
            // window; later children under the pointer get no MouseMove at all, while those
            // elsewhere still do.
            if (!hover && inside && child->AcceptsMouseOver()) {
                hover = child;
                // A child with children of its own gets OnMouseOver only if it sets
                // m_HoverWithChildren; otherwise the step after the loop covers it when none of
                // its children take the hover.
                if (!child->m_FrontChild || child->m_HoverWithChildren)
                    child->OnMouseOver(point);
                if (cursor) {
                    // The cursor is asked for in child-local coordinates: a point (150, 80) over a
                    // child at screen (100, 50) gives (50, 30); the recursive call below may
                    // replace it with a deeper child's cursor.
                    CIntPoint local{point.x - child->m_ScreenRect.left, point.y - child->m_ScreenRect.top};
                    *cursor = child->GetCursor(local);
                }
                if (child->MouseMove(point, delta, cursor))
                    return true;
            } else if (!(hover && inside)) {
                if (child->MouseMove(point, delta, cursor))
                    return true;
            }
        }
        if (modal)
            break;
        child = next;
    }
    // A window with children hovers itself only when none of its children took the hover.
    if (!hover && m_FrontChild && m_Visible && m_Enabled && Holds(m_VisibleClip, point))
        OnMouseOver(point);
    return false;
}

bool CJWindow::OnMouseDrag(const CIntPoint&, const CIntPoint&, uint32_t, CSequence**) {
    return false;
}

void CJWindow::OnMouseRelease(const CIntPoint&, uint32_t) {}

void CJWindow::OnMouseCancel(uint32_t) {}

bool CJWindow::MouseDown(int button, const CIntPoint& point) {
    SetFocusVisible(false);
    // Only the first child under the pointer is activated: activation rotates the ring, and activating each
    // child that declines would bring the ones already asked round again.
    bool activated = false;
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        const bool modal = child->m_Modal;
        if (child->m_Visible && child->m_Enabled &&
            (Holds(child->m_VisibleClip, point) || (modal && child == m_FrontChild))) {
            if (!activated && child != m_FrontChild && ActivatesChildOnClick())
                ActivateChild(child);
            activated = true;
            if (child->MouseDown(button, point))
                return true;
        }
        if (modal)
            break;
        child = next;
    }
    // When no child handles the press, the press point and drag distance are reset for
    // PassedDragDistance, and OnMouseDrag is asked with a zero delta and the button's bit: button
    // 0 gives mask 1, button 2 gives 4.
    m_PressPoint = point;
    m_DragDistance = 0;
    CSequence* cursor = nullptr;
    const bool wasActive = m_Active;
    if (!OnMouseDrag(point, CIntPoint(), 1u << button, &cursor))
        return false;
    // If the handler deactivated this window, the press counts as handled but no capture is taken.
    if (wasActive && !m_Active)
        return true;
    // The capture mask is one byte, so only buttons 0 to 7 can be captured.
    m_CaptureMask = static_cast<uint8_t>(m_CaptureMask | (1u << button));
    CMouse& mouse = GetMouse();
    if (cursor && cursor != mouse.GetCursorSequence())
        mouse.SetCursorSequence(cursor, false, false, false);
    return true;
}

bool CJWindow::MouseUp(int button, const CIntPoint& point) {
    const uint32_t bit = 1u << button;
    // A captured button is released here wherever the pointer is, and its bit is cleared before
    // OnMouseRelease runs; uncaptured releases go to every child without visibility or hit tests.
    if (m_CaptureMask & bit) {
        m_CaptureMask = static_cast<uint8_t>(m_CaptureMask & ~bit);
        OnMouseRelease(point, bit);
        return true;
    }
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        const bool modal = child->m_Modal;
        if (child->MouseUp(button, point))
            return true;
        if (modal)
            break;
        child = next;
    }
    return false;
}

bool CJWindow::MouseRepeat(int button, const CIntPoint& point) {
    return MouseDown(button, point);
}

bool CJWindow::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        const bool modal = child->m_Modal;
        if (child->m_Visible && child->m_Enabled &&
            (Holds(child->m_VisibleClip, point) || (modal && child == m_FrontChild))) {
            if (child->MouseDoubleClick(button, point, alsoPress))
                return true;
        }
        if (modal)
            break;
        child = next;
    }
    return false;
}

bool CJWindow::MouseWheel(int clicks, const CIntPoint& point) {
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        const bool modal = child->m_Modal;
        // Besides the child under the pointer, the active child also gets the wheel; if none takes
        // it, the vertical scroll bar is tried before the horizontal one.
        if (child->m_Visible && child->m_Enabled && (Holds(child->m_VisibleClip, point) || child->m_Active)) {
            if (child->MouseWheel(clicks, point))
                return true;
        }
        if (modal)
            break;
        child = next;
    }
    if (IsScrollingEnabled()) {
        CJWindow* vertical = GetScrollBarWindow(true);
        CJWindow* horizontal = GetScrollBarWindow(false);
        if (vertical && vertical->MouseWheel(clicks, point))
            return true;
        if (horizontal && horizontal->MouseWheel(clicks, point))
            return true;
    }
    return false;
}

bool CJWindow::KeyPressed(int key) {
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        const bool modal = child->m_Modal;
        // Only the active child is offered the key, and the walk stops there whether or not it
        // handled it.
        if (child->m_Active) {
            if (child->m_Visible && child->m_Enabled && child->KeyPressed(key))
                return true;
            break;
        }
        if (modal)
            break;
        child = next;
    }
    // Tab (9) moves between children only in an active window with at least two children; Shift
    // reverses the direction. The key is consumed even when no tab stop is found.
    if (m_Active && key == 9 && m_FrontChild && m_FrontChild != m_BackChild) {
        CJWindow* target = ShiftHeld() ? m_FrontChild->GetPrevTabStop() : m_FrontChild->GetNextTabStop();
        if (target) {
            SetFocusVisible(true);
            ActivateChild(target);
        }
        return true;
    }
    // Escape (27) cancels a capture that is under way.
    if (key == 27 && m_CaptureMask) {
        ReleaseMouseCapture();
        return true;
    }
    return false;
}

bool CJWindow::HotKeyPressed(int key) {
    const char upper = UpperKey(key);
    bool refused = false;
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        // Each child first gets the key for its own subtree before its own hot key is compared, in
        // upper case, so 'a' and 'A' match alike; visibility is not checked.
        if (child->HotKeyPressed(key))
            return true;
        if (child->m_HotKey && child->m_HotKey == static_cast<uint8_t>(upper)) {
            CJWindow* target = child;
            // A child that is not a tab stop hands the key to the next tab stop unless
            // m_HotKeyGoesToSelf is set.
            if (!child->m_TabStop && !child->m_HotKeyGoesToSelf)
                target = child->GetNextTabStop();
            if (target && target->m_Enabled) {
                // Activation needs the window to be on screen, but OnHotKey is called either way.
                if (IsShownOnScreen())
                    ActivateChild(target);
                target->OnHotKey();
                return true;
            }
            if (target) {
                refused = true;
                // The walk goes on behind the refused target; a target found by wrapping round to the front
                // must not restart it.
                bool behind = false;
                for (CJWindow* w = child->m_NextSibling; w && !behind; w = w->m_NextSibling)
                    behind = w == target;
                if (behind) {
                    next = target->m_NextSibling;
                    if (target->m_Modal)
                        break;
                }
            }
        }
        if (child->m_Modal)
            break;
        child = next;
    }
    // A hot key whose only targets were disabled broadcasts the error sound and still counts as
    // handled.
    if (refused) {
        CPlaySoundMessage message(CJString("Player Error.wav"));
        BroadcastToGamePlugIns(message);
        return true;
    }
    return false;
}

void CJWindow::SetHotKey(char key) {
    m_HotKey = static_cast<uint8_t>(UpperKey(key));
}

int CJWindow::UnderlineHotKey(char key) {
    // Position 255 means no underline yet; an existing one is never replaced.
    if (m_HotKeyPosition != 255)
        return -1;
    if (!key)
        return -1;
    // The exact case is searched first, then lower case: for 'S', "Save" matches at 0 and "Close"
    // at 3. A match at 255 or beyond cannot be stored in the byte.
    const char exact[2] = {key, 0};
    const char lower[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(key))), 0};
    int found = m_Title.Find(exact);
    if (found < 0)
        found = m_Title.Find(lower);
    if (found < 0 || found >= 255)
        return -1;
    m_HotKeyPosition = static_cast<uint8_t>(found);
    m_UnderlineLength = 1;
    SetHotKey(key);
    return m_HotKeyPosition;
}

void CJWindow::SetShortcutKey(int key) {
    const char upper = UpperKey(key);
    // When the key's character is not in the title, the key name is appended and underlined: title
    // "Open" with key 13 becomes "Open (Enter)", with position 6 and length 5. When a position
    // already exists, only the hot key changes.
    if (m_HotKeyPosition == 255 && UnderlineHotKey(upper) < 0) {
        const char* name = nullptr;
        switch (key) {
        case 5:
            name = "Home";
            break;
        case 7:
            name = "Page Up";
            break;
        case 13:
            name = "Enter";
            break;
        case 14:
            name = "End";
            break;
        case 15:
            name = "Page Down";
            break;
        case 17:
            name = "Delete";
            break;
        case 21:
            name = "F7";
            break;
        case 28:
            name = "F6";
            break;
        default:
            break;
        }
        // A key below the space with no name here (the arrows) has no character to show: the title stays as it
        // is rather than ending in "()" round an invisible control character.
        const bool nameless = name == nullptr && static_cast<unsigned char>(upper) < 32;
        if (nameless) {
            m_HotKey = static_cast<uint8_t>(upper);
            return;
        }
        CJString keyName = name ? CJString(name) : CJString(static_cast<int>(static_cast<unsigned char>(upper)), 1);
        CJString title = m_Title;
        title += " (";
        const int start = title.GetLength();
        title += keyName;
        title += ")";
        m_Title = title;
        m_HotKeyPosition = static_cast<uint8_t>(start);
        m_UnderlineLength = static_cast<uint8_t>(keyName.GetLength());
    }
    // The hot key is set to the upper-cased key on every path, including the nameless one.
    m_HotKey = static_cast<uint8_t>(upper);
}

char CJWindow::GetHotKey() const {
    return static_cast<char>(m_HotKey);
}

void CJWindow::ClearHotKey() {
    // 255 is the "no position" mark tested by UnderlineHotKey and SetShortcutKey.
    m_HotKeyPosition = 255;
    m_UnderlineLength = 0;
    m_HotKey = 0;
}

int CJWindow::ReservedSlot54() {
    return 0;
}

void CJWindow::SetText(const CJString& text) {
    m_Title.Clear();
    // The hot key is cleared first, so empty text leaves no hot key at all.
    ClearHotKey();
    if (text.IsEmpty())
        return;
    // Worked on as a CJString so that wide titles (signs beyond 8 bits) keep their characters.
    CJString title = text;
    if (m_AmpersandHotKeys) {
        // With a single "&", "&Save" becomes "Save" with position 0, length 1 and hot key 'S'. A
        // second "&" marks the end of a span: "Sa&ve a&s" becomes "Save as" with "ve a" underlined
        // (position 2, length 4) and no hot key.
        const int first = title.Find("&");
        // The position is kept in a byte: an "&" that far into a title marks nothing.
        if (first >= 0 && first < 255) {
            title.Delete(first, 1);
            if (first < title.GetLength() && title.GetAtUnchecked(first) == 1)
                title.Delete(first, 1);
            m_HotKeyPosition = static_cast<uint8_t>(first);
            const int second = title.Find("&", first);
            if (second >= 0) {
                m_UnderlineLength = static_cast<uint8_t>(std::min(second - first, 255));
                title.Delete(second, 1);
                m_HotKey = 0;
            } else {
                m_UnderlineLength = 1;
                const unsigned int c = first < title.GetLength() ? title.GetAtUnchecked(first) : 0;
                // Characters above 255 give no hot key.
                m_HotKey = c < 256 ? static_cast<uint8_t>(UpperKey(static_cast<int>(c))) : 0;
            }
        }
    }
    m_Title = title;
}

const char* CJWindow::GetTextChars() const {
    return m_Title.IsEmpty() ? "" : m_Title.GetText();
}

const CJString& CJWindow::GetText() const {
    return m_Title;
}

// atoi yields 0 for non-numeric text and reads "12ab" as 12.
int CJWindow::GetTextAsInt() const {
    return std::atoi(GetTextChars());
}

void CJWindow::ClearText() {
    SetText(CJString());
}

void CJWindow::SetTextChars(const char* text) {
    SetText(CJString(text));
}

int CJWindow::AssignText(const CJString& text) {
    SetText(text);
    return 0;
}

void CJWindow::SetTextToChar(char character) {
    SetText(CJString(static_cast<int>(static_cast<unsigned char>(character)), 1));
}

void CJWindow::SetTextInt(int value) {
    SetText(CJString(std::to_string(value).c_str()));
}

void CJWindow::ShowToolTip(int kind, const CJString& text, int x, int y) {
    ShowToolTipEx(kind, -1, text, x, y, 1);
}

void CJWindow::ShowToolTipEx(int kind, int underlineStart, const CJString& text, int x, int y, int underlineLength) {
    CJWindow* root = GetRootWindow();
    auto hook = GetJWindowScreenHooks().m_ShowToolTip;
    // Tool tips, and repeats below, reach the screen only when the root is the screen window and
    // the hook is installed; otherwise the call does nothing.
    if (root->IsScreenWindow() && hook)
        hook(root, this, kind, underlineStart, text, x, y, underlineLength);
}

void CJWindow::RequestMouseRepeat(int delayMs, int intervalMs) {
    CJWindow* root = GetRootWindow();
    auto hook = GetJWindowScreenHooks().m_RequestMouseRepeat;
    if (root->IsScreenWindow() && hook)
        hook(root, this, delayMs, intervalMs);
}

void CJWindow::ReleaseMouseCapture() {
    // The pointer is put back at the press point and polled before OnMouseCancel, which still
    // receives the mask before it is cleared.
    SetPointerPosition(m_PressPoint.x, m_PressPoint.y);
    CJWindow* root = GetRootWindow();
    if (auto poll = GetJWindowScreenHooks().m_PollPointer; poll && root->IsScreenWindow())
        poll(root);
    const uint32_t mask = m_CaptureMask;
    OnMouseCancel(mask);
    m_CaptureMask = 0;
}

void CJWindow::FocusFirstTabStop() {
    // Nothing happens when the front child is already a visible tab stop; focus visibility is
    // forced on only for the activation and then restored.
    if (!m_FrontChild || (m_FrontChild->m_TabStop && m_FrontChild->m_Visible))
        return;
    CJWindow* target = m_FrontChild->GetNextTabStop();
    if (!target)
        return;
    const bool saved = IsFocusVisible();
    SetFocusVisible(true);
    ActivateChild(target);
    SetFocusVisible(saved);
}

// Distances are compared squared, in 64 bits to avoid overflow, and the largest one reached is
// kept, capped at UINT32_MAX. Pressed at (10, 10) with limit 16, a move to (13, 13) gives 18, so
// the limit is crossed and the whole offset (3, 3) is returned, not just the last step. After
// that, each incoming delta is returned as it is, and the result is true only if the delta is
// non-zero.
bool CJWindow::PassedDragDistance(const CIntPoint& point, const CIntPoint& deltaIn, CIntPoint& deltaOut,
                                  uint32_t squaredLimit) {
    if (m_DragDistance >= squaredLimit) {
        deltaOut = deltaIn;
        return deltaIn.x != 0 || deltaIn.y != 0;
    }
    const int64_t dx = point.x - m_PressPoint.x;
    const int64_t dy = point.y - m_PressPoint.y;
    const uint64_t distance = static_cast<uint64_t>(dx * dx + dy * dy);
    if (distance > m_DragDistance)
        m_DragDistance = static_cast<uint32_t>(std::min<uint64_t>(distance, UINT32_MAX));
    if (m_DragDistance >= squaredLimit) {
        deltaOut = CIntPoint{point.x - m_PressPoint.x, point.y - m_PressPoint.y};
        return true;
    }
    deltaOut = CIntPoint();
    return false;
}

// Children are served front to back, each taking the first title character above the space whose
// upper case no child uses yet, so "Save" takes S and a later "Send" takes E. Only the first 255
// characters are scanned, and characters above 255 are skipped.
void CJSolidWindow::AssignHotKeys() {
    for (CJWindow* child = GetFrontChild(); child; child = child->GetNextSibling()) {
        if (child->GetHotKey() || !child->WantsAutoHotKey())
            continue;
        const CJString& title = child->GetText();
        const int length = std::min(title.GetLength(), 255);
        for (int i = 0; i < length; ++i) {
            const unsigned int c = title.GetAtUnchecked(i);
            if (c <= ' ' || c > 255)
                continue;
            const char upper = UpperKey(static_cast<int>(c));
            bool used = false;
            for (CJWindow* other = GetFrontChild(); other; other = other->GetNextSibling())
                used = used || other->GetHotKey() == upper;
            if (used)
                continue;
            child->m_HotKeyPosition = static_cast<uint8_t>(i);
            child->m_UnderlineLength = 1;
            child->m_HotKey = static_cast<uint8_t>(upper);
            break;
        }
    }
}
