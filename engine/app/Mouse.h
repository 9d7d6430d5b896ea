// The mouse state that the game and the window toolkit poll (position in the 800 by 600 picture, buttons,
// double clicks, wheel notches, motion while captured), the game's animated cursor, and the functions that
// show, hide, clip and move the desktop's cursor over the game window. Only the message pump feeds it.
#pragma once

#include "engine/object/FPoint.h"

#include <cstdint>
#include <vector>

class CSequence;
class CFrame;
class CFrameInterface;
struct CIntRect;

class CMouse {
public:
    enum : int { kLeft = 1, kRight = 2, kMiddle = 4, kExtra1 = 8, kExtra2 = 16 };

    CMouse();

    void GetPosition(int& x, int& y) const {
        x = m_X;
        y = m_Y;
    }
    CFPoint GetPoint() const { return CFPoint(static_cast<float>(m_X), static_cast<float>(m_Y)); }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    void SetPosition(int x, int y);
    void OnMove(int x, int y);

    int GetButtons() const { return m_Buttons; }
    void SetButtonBits(int bits) {
        m_Buttons |= bits;
        m_ReleasedAt &= ~bits;
    }
    void ClearButtonBits(int bits) {
        m_Buttons &= ~bits;
        m_ReleasedAt &= ~bits;
    }
    // The pump's presses and releases. A release of a press that no update of the game has seen yet is held
    // back until one has, so that a quick tap (a press and its release between two updates) still counts.
    void PressButtons(int bits);
    void ReleaseButtons(int bits);
    // An update of the game has read the buttons: the releases held back for it take effect.
    void MarkButtonsSeen();
    // Where the pointer was when the button (one bit) went down, for a press that no update has seen yet; where it
    // is now otherwise. A press and the motion after it can reach one update together: a drag starts where the
    // button went down, not where the pointer has gone since.
    void GetPressPosition(int bit, int& x, int& y) const;
    // Where the pointer was when the pump let the button (one bit) go: a release seen in one update with the motion
    // after it is taken where it happened. Where the pointer is now for a button let go otherwise.
    void GetReleasePosition(int bit, int& x, int& y) const;
    int GetDoubleClicks() const { return m_DoubleClicks; }
    void SetDoubleClickBits(int bits) {
        m_DoubleClicks |= bits;
        m_Buttons |= bits;
        m_ReleasedAt &= ~bits;
    }
    bool TakeDoubleClick(int mask);

    void AddWheel(float notches) { m_Wheel += notches; }
    float GetWheel() const { return m_Wheel; }
    int TakeWheelClicks();

    void BeginCapture();
    void EndCapture();
    bool IsCapturing() const { return m_Capturing; }
    int GetMotionX() const { return m_MotionX; }
    int GetMotionY() const { return m_MotionY; }

    void ReleaseToWindows();
    void TakeFromWindows();
    bool IsWindowsCursorWanted() const { return m_WindowsCursorWanted; }
    bool HideGameCursor();
    bool ShowGameCursor();
    bool SetCursorVisible(bool visible);
    bool IsGameCursorVisible() const { return m_GameCursorVisible; }
    void UpdateWindowsCursor();

    // The cursor's animation. The sequence is not owned.
    CSequence* SetCursorSequence(CSequence* sequence, bool loop, bool reverse, bool stillFrame);
    CSequence* GetCursorSequence() const { return m_CursorSequence; }
    void SetCursorShadow(CFrame* shadow, float opacity) {
        m_CursorShadow = shadow;
        m_ShadowOpacity = opacity;
    }
    // Advances a cursor animation of frameCount frames at frameRate frames a second (what the cursor sequence
    // reports); with at most one frame it only reports finished.
    void AdvanceCursorAnimation(float seconds, int frameCount, float frameRate);
    float GetAnimationPosition() const { return m_AnimationPosition; }
    bool IsAnimationFinished() const { return m_Finished; }
    // Draws the game's cursor at the pointer (its shadow first, faded by the shadow's opacity); nothing without
    // a sequence or while the game cursor is hidden.
    void DrawCursor(CFrameInterface* target) const;
    // The area the cursor covers at the pointer; false when nothing would be drawn.
    bool GetCursorBounds(CIntRect& bounds) const;
    // Once a frame, after the windows are drawn: drawn says whether the game's cursor belongs on the screen now
    // (a window is open and the toolkit reads the pointer). The desktop then shows the picture that DrawCursor
    // would draw as the pointer itself, so that it follows the hand without waiting for the next picture and
    // never covers what the picture shows; otherwise the desktop's arrow shows only while the mouse is given
    // back to the desktop.
    void PresentCursor(bool drawn);
    // What DrawCursor draws, as a picture of its own: width x height pixels 0xAARRGGBB (rows top down) with the
    // pointer's place in it; false when nothing would be drawn.
    bool MakeCursorPicture(std::vector<uint32_t>& argb, int& width, int& height, int& hotX, int& hotY) const;
    // The pointer picture PresentCursor asked for (0 for none): it names the frame, its pixels and its shadow.
    uint64_t GetCursorPictureKey() const { return m_PictureKey; }

private:
    // The still frame (the first) or the one at the animation position.
    CFrame* GetCursorFrame() const;
    void DrawCursorAt(CFrameInterface* target, int x, int y) const;
    uint64_t MakeCursorPictureKey(const CFrame* frame) const;
    // The position recorded for the button (one bit) when knownBits holds it, else where the pointer is now.
    void GetRecordedPosition(int bit, int knownBits, const int* xs, const int* ys, int& x, int& y) const;

    CSequence* m_CursorSequence = nullptr;
    CFrame* m_CursorShadow = nullptr;
    float m_ShadowOpacity = 1.0f;
    float m_AnimationPosition = 0.0f;
    bool m_WindowsCursorWanted = false;
    bool m_GameCursorVisible = false;
    int m_X = 0;
    int m_Y = 0;
    int m_Buttons = 0;
    int m_UnseenPresses = 0;
    static constexpr int kButtonBits = 5;
    int m_PressX[kButtonBits] = {};
    int m_PressY[kButtonBits] = {};
    int m_ReleaseX[kButtonBits] = {};
    int m_ReleaseY[kButtonBits] = {};
    int m_ReleasedAt = 0; // the buttons whose release position is known
    int m_HeldReleases = 0;
    int m_DoubleClicks = 0;
    float m_Wheel = 0.0f;
    bool m_Loop = true;
    bool m_Finished = false;
    bool m_Reverse = false;
    bool m_StillFrame = false;
    bool m_Capturing = false;
    int m_LastX = 0;
    int m_LastY = 0;
    int m_MotionX = 0;
    int m_MotionY = 0;
    uint64_t m_PictureKey = 0;
    uint64_t m_RefusedPictureKey = 0;
};

CMouse& GetMouse();

// The desktop's cursor over the game window, with the show count of the desktop: each hide lowers it, each
// show raises it, and the cursor shows while the count is 0 or more.
void ShowWindowsCursor();
void HideWindowsCursor();
int GetWindowsCursorCount();
bool IsWindowsCursorShown();
void ClipCursorToClient();
void ReleaseCursorClip();
void SetCursorPosInClient(int x, int y);
