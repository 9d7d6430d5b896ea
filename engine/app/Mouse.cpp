// The game decides when the desktop's cursor shows: over the window it hides it while the game draws its own
// cursor, and gives it back whenever the mouse is handed to the desktop.
#include "engine/app/Mouse.h"

#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include <cmath>

namespace {

// As on the desktop the game was made for, the cursor shows while the show count is 0 or more and a cursor
// image is set; hiding takes the image away as well.
int g_WindowsCursorCount = 0;
bool g_CursorImageSet = true;
bool g_CursorClipped = false;

void ApplyCursorVisibility() {
    CSdlGameWindow::Get().ShowSystemCursor(IsWindowsCursorShown());
}

// The desktop's ShowCursor: moves the count and returns it.
int ChangeCursorCount(bool show) {
    g_WindowsCursorCount += show ? 1 : -1;
    ApplyCursorVisibility();
    return g_WindowsCursorCount;
}

} // namespace

CMouse& GetMouse() {
    static CMouse s_Mouse;
    return s_Mouse;
}

CMouse::CMouse() {
    HideWindowsCursor();
}

void CMouse::SetPosition(int x, int y) {
    m_X = x;
    m_Y = y;
    SetCursorPosInClient(x, y);
}

void CMouse::OnMove(int x, int y) {
    m_X = x;
    m_Y = y;
    if (m_Capturing) {
        m_MotionX += x - m_LastX;
        m_MotionY += y - m_LastY;
        m_LastX = x;
        m_LastY = y;
    }
}

void CMouse::PressButtons(int bits) {
    m_Buttons |= bits;
    m_UnseenPresses |= bits;
    m_HeldReleases &= ~bits;
}

void CMouse::ReleaseButtons(int bits) {
    int held = bits & m_UnseenPresses;
    m_HeldReleases |= held;
    m_Buttons &= ~(bits & ~held);
}

void CMouse::MarkButtonsSeen() {
    m_Buttons &= ~m_HeldReleases;
    m_HeldReleases = 0;
    m_UnseenPresses = 0;
}

bool CMouse::TakeDoubleClick(int mask) {
    if (!(m_DoubleClicks & mask))
        return false;
    m_DoubleClicks &= ~mask;
    m_Buttons &= ~mask;
    return true;
}

int CMouse::TakeWheelClicks() {
    int whole = static_cast<int>(m_Wheel);
    m_Wheel -= static_cast<float>(whole);
    return whole;
}

void CMouse::BeginCapture() {
    m_Capturing = true;
    m_LastX = m_X;
    m_LastY = m_Y;
    m_MotionX = m_MotionY = 0;
    ClipCursorToClient();
}

void CMouse::EndCapture() {
    m_Capturing = false;
    ReleaseCursorClip();
}

void CMouse::ReleaseToWindows() {
    m_WindowsCursorWanted = true;
    ShowWindowsCursor();
    EndCapture();
}

void CMouse::TakeFromWindows() {
    m_WindowsCursorWanted = false;
    HideWindowsCursor();
}

bool CMouse::HideGameCursor() {
    bool old = m_GameCursorVisible;
    m_GameCursorVisible = false;
    if (m_WindowsCursorWanted)
        ShowWindowsCursor();
    else
        HideWindowsCursor();
    return old;
}

bool CMouse::ShowGameCursor() {
    bool old = m_GameCursorVisible;
    m_GameCursorVisible = true;
    if (m_WindowsCursorWanted || !m_CursorSequence)
        ShowWindowsCursor();
    else
        HideWindowsCursor();
    return old;
}

bool CMouse::SetCursorVisible(bool visible) {
    bool old = m_GameCursorVisible;
    if (visible != old) {
        if (visible)
            ShowGameCursor();
        else
            HideGameCursor();
    }
    return old;
}

void CMouse::UpdateWindowsCursor() {
    bool show = (m_GameCursorVisible && (m_WindowsCursorWanted || !m_CursorSequence)) ||
                (!m_GameCursorVisible && m_WindowsCursorWanted);
    if (show)
        ShowWindowsCursor();
    else
        HideWindowsCursor();
}

CSequence* CMouse::SetCursorSequence(CSequence* sequence, bool loop, bool reverse, bool stillFrame) {
    CSequence* previous = m_CursorSequence;
    m_CursorSequence = sequence;
    m_Loop = loop;
    m_Reverse = reverse;
    m_StillFrame = stillFrame;
    m_Finished = false;
    // Where the animation starts for the new sequence is settled by the first advance, which knows its length.
    if (reverse)
        m_AnimationPosition = -1.0f;
    return previous;
}

void CMouse::AdvanceCursorAnimation(float seconds, int frameCount, float frameRate) {
    if (!m_CursorSequence || frameCount <= 1) {
        m_Finished = true;
        return;
    }
    float n = static_cast<float>(frameCount);
    if (m_AnimationPosition < 0.0f || m_AnimationPosition >= n)
        m_AnimationPosition = m_Reverse ? n - 1.0f : 0.0f;
    if (!m_Reverse) {
        m_AnimationPosition += frameRate * seconds;
        if (m_AnimationPosition >= n) {
            m_Finished = true;
            m_AnimationPosition = m_Loop ? 0.0f : n - 1.0f;
        }
    } else {
        m_AnimationPosition -= frameRate * seconds;
        if (m_AnimationPosition < 0.0f) {
            m_Finished = true;
            m_AnimationPosition = m_Loop ? n - 1.0f : 0.0f;
        }
    }
}

void ShowWindowsCursor() {
    g_CursorImageSet = true;
    while (ChangeCursorCount(true) < -1) {
    }
    ChangeCursorCount(true);
}

void HideWindowsCursor() {
    g_CursorImageSet = false;
    if (ChangeCursorCount(false) < -1)
        ChangeCursorCount(true);
}

int GetWindowsCursorCount() {
    return g_WindowsCursorCount;
}

bool IsWindowsCursorShown() {
    return g_WindowsCursorCount >= 0 && g_CursorImageSet;
}

void ClipCursorToClient() {
    if (g_CursorClipped)
        return;
    g_CursorClipped = true;
    CSdlGameWindow::Get().ClipCursor(true);
}

void ReleaseCursorClip() {
    g_CursorClipped = false;
    CSdlGameWindow::Get().ClipCursor(false);
}

void SetCursorPosInClient(int x, int y) {
    CSdlGameWindow::Get().SetCursorPosition(x, y);
}

CFrame* CMouse::GetCursorFrame() const {
    if (!m_CursorSequence)
        return nullptr;
    const uint32_t count = m_CursorSequence->GetFrameCount();
    if (count == 0)
        return nullptr;
    if (m_StillFrame)
        return m_CursorSequence->GetFrame(0);
    // Before its first advance a reversed animation stands on its last frame.
    const float position = std::floor(m_AnimationPosition);
    uint32_t index = 0;
    if (position < 0.0f)
        index = m_Reverse ? count - 1 : 0;
    else
        index = std::min(static_cast<uint32_t>(position), count - 1);
    return m_CursorSequence->GetFrame(index);
}

void CMouse::DrawCursor(CFrameInterface* target) const {
    if (!target || !m_CursorSequence || !m_GameCursorVisible)
        return;
    if (m_CursorShadow) {
        CBlitType* translucent = GetBlitTrans();
        const float kept = translucent->GetOpacity();
        translucent->SetOpacity(m_ShadowOpacity);
        target->BlitAt(m_CursorShadow, m_X, m_Y, translucent);
        translucent->SetOpacity(kept);
    }
    if (CFrame* frame = GetCursorFrame())
        target->BlitAt(frame, m_X, m_Y, m_CursorSequence->GetBlitType());
}

bool CMouse::GetCursorBounds(CIntRect& bounds) const {
    if (!m_GameCursorVisible)
        return false;
    CFrame* frame = GetCursorFrame();
    if (!frame)
        return false;
    frame->GetBounds(bounds);
    bounds.Set(bounds.left + m_X, bounds.top + m_Y, bounds.right + m_X, bounds.bottom + m_Y);
    return true;
}
