// The game decides what the desktop's pointer shows over the window: the game's own cursor picture while the game
// shows its cursor, nothing while it hides it, and the desktop's arrow whenever the mouse is handed to the desktop.
#include "engine/app/Mouse.h"

#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// As on the desktop the game was made for, the cursor shows while the show count is 0 or more and a cursor
// image is set; hiding takes the image away as well.
int g_WindowsCursorCount = 0;
// Cleared by HideWindowsCursor and set by ShowWindowsCursor; while false the desktop arrow stays
// hidden whatever the count.
bool g_CursorImageSet = true;
// Lets ClipCursorToClient skip the window call when already clipped; ReleaseCursorClip calls the
// window every time.
bool g_CursorClipped = false;

// The pointer picture the game's cursor asks the desktop to show (0 for none).
uint64_t g_PictureKey = 0;

// The desktop arrow when it is shown; otherwise the game's picture cursor if one is asked for and
// the window takes it; otherwise no pointer at all.
void ApplyCursorVisibility() {
    CSdlGameWindow& window = CSdlGameWindow::Get();
    if (IsWindowsCursorShown())
        window.ShowSystemCursor(true);
    else if (g_PictureKey == 0 || !window.ShowPictureCursor(g_PictureKey))
        window.ShowSystemCursor(false);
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

// Starts hidden: the count goes from 0 to -1 and the image flag is cleared.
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
    // Motion builds up only while capturing; from a last point of 100, moves to 110 and then 105
    // leave a motion of 5.
    if (m_Capturing) {
        m_MotionX += x - m_LastX;
        m_MotionY += y - m_LastY;
        m_LastX = x;
        m_LastY = y;
    }
}

// A new press cancels any release still held back for that button and records where it went down.
void CMouse::PressButtons(int bits) {
    for (int n = 0; n < kButtonBits; ++n)
        if (bits & (1 << n)) {
            m_PressX[n] = m_X;
            m_PressY[n] = m_Y;
        }
    m_Buttons |= bits;
    m_ReleasedAt &= ~bits;
    m_UnseenPresses |= bits;
    m_HeldReleases &= ~bits;
}

void CMouse::ReleaseButtons(int bits) {
    // Only buttons that are down get a release position.
    for (int n = 0; n < kButtonBits; ++n)
        if (bits & m_Buttons & (1 << n)) {
            m_ReleaseX[n] = m_X;
            m_ReleaseY[n] = m_Y;
            m_ReleasedAt |= 1 << n;
        }
    // For example, left pressed and released before any update: held is 1, so left stays in
    // m_Buttons until MarkButtonsSeen clears it.
    int held = bits & m_UnseenPresses;
    m_HeldReleases |= held;
    m_Buttons &= ~(bits & ~held);
}

// The bit must be a single bit below kButtonBits; any other value matches no slot and leaves the
// current position.
void CMouse::GetRecordedPosition(int bit, int knownBits, const int* xs, const int* ys, int& x, int& y) const {
    x = m_X;
    y = m_Y;
    if (!(knownBits & bit))
        return;
    for (int n = 0; n < kButtonBits; ++n)
        if (bit == (1 << n)) {
            x = xs[n];
            y = ys[n];
        }
}

void CMouse::GetPressPosition(int bit, int& x, int& y) const {
    GetRecordedPosition(bit, m_UnseenPresses, m_PressX, m_PressY, x, y);
}

void CMouse::GetReleasePosition(int bit, int& x, int& y) const {
    GetRecordedPosition(bit, m_ReleasedAt, m_ReleaseX, m_ReleaseY, x, y);
}

void CMouse::MarkButtonsSeen() {
    m_Buttons &= ~m_HeldReleases;
    m_HeldReleases = 0;
    m_UnseenPresses = 0;
}

// Any bit of the mask counts, and the whole mask is cleared from both the double clicks and the
// buttons.
bool CMouse::TakeDoubleClick(int mask) {
    if (!(m_DoubleClicks & mask))
        return false;
    m_DoubleClicks &= ~mask;
    m_Buttons &= ~mask;
    return true;
}

// The cast truncates toward zero: 2.7 gives 2 and keeps 0.7, -1.5 gives -1 and keeps -0.5.
int CMouse::TakeWheelClicks() {
    int whole = static_cast<int>(m_Wheel);
    m_Wheel -= static_cast<float>(whole);
    return whole;
}

// Motion is measured from where the pointer stands now, and the pointer is kept inside the window.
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

// Returns the visibility before the call; the desktop arrow still shows if the mouse was handed to
// the desktop.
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
    // Without a cursor sequence there is no game picture, so the desktop arrow shows instead.
    if (m_WindowsCursorWanted || !m_CursorSequence)
        ShowWindowsCursor();
    else
        HideWindowsCursor();
    return old;
}

bool CMouse::SetCursorVisible(bool visible) {
    bool old = m_GameCursorVisible;
    // Only a change reaches ShowGameCursor or HideGameCursor, so a repeated request does not move
    // the desktop's count.
    if (visible != old) {
        if (visible)
            ShowGameCursor();
        else
            HideGameCursor();
    }
    return old;
}

// The same rule as ShowGameCursor and HideGameCursor, applied to the current state without
// changing it.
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
    // An out-of-range position, such as a reversed sequence's -1 or one left by a longer sequence,
    // restarts at the first frame, or at the last when reversed.
    if (m_AnimationPosition < 0.0f || m_AnimationPosition >= n)
        m_AnimationPosition = m_Reverse ? n - 1.0f : 0.0f;
    if (!m_Reverse) {
        m_AnimationPosition += frameRate * seconds;
        // For example, 4 frames at 10 a second: from 0, 0.35 s reaches 3.5; another 0.1 s reaches
        // 4.5, which finishes and returns to 0 when looping or stays on 3; the overshoot is
        // dropped.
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
    // From -3 the loop stops at -1 and the last call leaves 0; from -1 the loop's single call
    // gives 0 and the last call 1.
    while (ChangeCursorCount(true) < -1) {
    }
    ChangeCursorCount(true);
}

void HideWindowsCursor() {
    g_CursorImageSet = false;
    // A hide never leaves the count below -1: from -1 it goes to -2 and straight back.
    if (ChangeCursorCount(false) < -1)
        ChangeCursorCount(true);
}

int GetWindowsCursorCount() {
    return g_WindowsCursorCount;
}

bool IsWindowsCursorShown() {
    // Both the count and the image flag must allow it.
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
    // A still cursor always shows the first frame, whatever the animation position.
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
    DrawCursorAt(target, m_X, m_Y);
}

void CMouse::DrawCursorAt(CFrameInterface* target, int x, int y) const {
    if (!target || !m_CursorSequence || !m_GameCursorVisible)
        return;
    // The shared translucent blit's opacity is set for the shadow and put back afterwards, so
    // other users of it see no change.
    if (m_CursorShadow) {
        CBlitType* translucent = GetBlitTrans();
        const float kept = translucent->GetOpacity();
        translucent->SetOpacity(m_ShadowOpacity);
        target->BlitAt(m_CursorShadow, x, y, translucent);
        translucent->SetOpacity(kept);
    }
    if (CFrame* frame = GetCursorFrame())
        target->BlitAt(frame, x, y, m_CursorSequence->GetBlitType());
}

bool CMouse::MakeCursorPicture(std::vector<uint32_t>& argb, int& width, int& height, int& hotX, int& hotY) const {
    argb.clear();
    CFrame* frame = m_GameCursorVisible ? GetCursorFrame() : nullptr;
    if (!frame)
        return false;
    CIntRect bounds;
    frame->GetBounds(bounds);
    if (m_CursorShadow) {
        CIntRect shadow;
        m_CursorShadow->GetBounds(shadow);
        // The picture covers the union of the frame's and the shadow's bounds.
        bounds.Set(std::min(bounds.left, shadow.left), std::min(bounds.top, shadow.top),
                   std::max(bounds.right, shadow.right), std::max(bounds.bottom, shadow.bottom));
    }
    width = bounds.Width();
    height = bounds.Height();
    if (width <= 0 || height <= 0)
        return false;
    // Whatever the blit types do with the frames' colour and opacity, the picture is drawn as the screen would
    // show it over black and over white; the difference between the two is how much shows through.
    const int depth = GetGameBitDepth() >= 16 ? GetGameBitDepth() : 32;
    CFrame overBlack;
    CFrame overWhite;
    overBlack.AllocateAndBuildRows(width, height, depth);
    overWhite.AllocateAndBuildRows(width, height, depth);
    if (!overBlack.GetPixels() || !overWhite.GetPixels())
        return false;
    overBlack.Fill(CColor(0, 0, 0, 255));
    overWhite.Fill(CColor(255, 255, 255, 255));
    // Drawing the cursor at minus the bounds' corner puts the pointer's place at (hotX, hotY)
    // inside the picture.
    hotX = -bounds.left;
    hotY = -bounds.top;
    DrawCursorAt(&overBlack, hotX, hotY);
    DrawCursorAt(&overWhite, hotX, hotY);
    argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            CColor black;
            CColor white;
            overBlack.GetPixelColor(x, y, black);
            overWhite.GetPixelColor(x, y, white);
            // For example, a channel of 100 over black and 150 over white on all three gives
            // through 50 and alpha 205.
            const int through =
                ((white.m_Red - black.m_Red) + (white.m_Green - black.m_Green) + (white.m_Blue - black.m_Blue)) / 3;
            const int alpha = std::clamp(255 - through, 0, 255);
            // The screen's few bits a channel leave a trace of either background where nothing was drawn.
            if (alpha < 8) {
                argb[static_cast<size_t>(y * width + x)] = 0;
                continue;
            }
            // Undoes the blend over black: 100 at alpha 205 becomes (25500 + 102) / 205 = 124; at
            // alpha 255 each channel stays as drawn.
            auto unblend = [alpha](int channel) { return std::min(255, (channel * 255 + alpha / 2) / alpha); };
            argb[static_cast<size_t>(y * width + x)] =
                (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(unblend(black.m_Red)) << 16) |
                (static_cast<uint32_t>(unblend(black.m_Green)) << 8) | static_cast<uint32_t>(unblend(black.m_Blue));
        }
    }
    return true;
}

uint64_t CMouse::MakeCursorPictureKey(const CFrame* frame) const {
    // A frame rebuilt in place (new pixels, size or hot spot) is a new picture.
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](uint64_t value) { key = (key ^ value) * 1099511628211ull; };
    mix(reinterpret_cast<uintptr_t>(frame));
    mix(reinterpret_cast<uintptr_t>(frame->GetPixels()));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(frame->GetWidth())) << 32 |
        static_cast<uint32_t>(frame->GetHeight()));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(frame->GetOffsetX())) << 32 |
        static_cast<uint32_t>(frame->GetOffsetY()));
    mix(reinterpret_cast<uintptr_t>(m_CursorSequence ? m_CursorSequence->GetBlitType() : nullptr));
    mix(reinterpret_cast<uintptr_t>(m_CursorShadow));
    // The opacity counts in thousandths, truncated.
    mix(static_cast<uint64_t>(m_ShadowOpacity * 1000.0f));
    // Zero means no picture, so a key that mixes to zero becomes 1.
    return key != 0 ? key : 1;
}

void CMouse::PresentCursor(bool drawn) {
    uint64_t key = 0;
    CFrame* frame = drawn && m_GameCursorVisible ? GetCursorFrame() : nullptr;
    if (frame)
        key = MakeCursorPictureKey(frame);
    CSdlGameWindow& window = CSdlGameWindow::Get();
    // The picture is made once for each frame (and again only when the window's scale changes); one the desktop
    // refused is not tried again every frame.
    if (key != 0 && window.Exists() && !window.HasPictureCursor(key) && key != m_RefusedPictureKey) {
        std::vector<uint32_t> argb;
        int width = 0;
        int height = 0;
        int hotX = 0;
        int hotY = 0;
        if (!MakeCursorPicture(argb, width, height, hotX, hotY) ||
            !window.AddPictureCursor(key, argb.data(), width, height, hotX, hotY))
            m_RefusedPictureKey = key;
    }
    // The key is zero when nothing belongs on the screen, which leaves the desktop arrow or no
    // pointer.
    m_PictureKey = key;
    g_PictureKey = key;
    ApplyCursorVisibility();
}

bool CMouse::GetCursorBounds(CIntRect& bounds) const {
    if (!m_GameCursorVisible)
        return false;
    CFrame* frame = GetCursorFrame();
    if (!frame)
        return false;
    frame->GetBounds(bounds);
    // The frame's bounds are relative to the pointer, so the pointer's position is added.
    bounds.Set(bounds.left + m_X, bounds.top + m_Y, bounds.right + m_X, bounds.bottom + m_Y);
    return true;
}
