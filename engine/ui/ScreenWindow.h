// The root of the window tree: the screen window covers the screen frame, polls the mouse and keyboard once per
// game step and turns what changed into the tree's input calls, owns the pointer repeat of held mouse buttons and
// the one floating tool tip, and hands keys no window used to the game as a CCharacterTypedMessage.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/Message.h"
#include "engine/ui/JWindow.h"

#include <cstdint>

class COffsetClippedProxyFrame;

// A typed key that no window used, broadcast to the game plug-ins; carries the key code.
class CCharacterTypedMessage : public CMessagePlus<int> {
public:
    explicit CCharacterTypedMessage(int key) : CMessagePlus<int>(GetClassMessageId(), key) {}
    // The id of "CCharacterTypedMessage".
    static int GetClassMessageId();
    int GetKey() const { return m_Value; }
};

// Key codes of the typed-key queue that the toolkit interprets.
enum EJWindowKey : int {
    kKeySelectAll = 1,
    kKeyCopy = 3,
    kKeyCopyAlt = 4,
    kKeyHome = 5,
    kKeyUp = 6,
    kKeyPageUp = 7,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyDown = 10,
    kKeyLeft = 11,
    kKeyRight = 12,
    kKeyEnter = 13,
    kKeyEnd = 14,
    kKeyPageDown = 15,
    kKeyInsert = 16,
    kKeyDelete = 17,
    kKeyContextMenu = 18,
    kKeyF4 = 20,
    kKeyF7 = 21,
    kKeyPaste = 22,
    kKeyCut = 24,
    kKeyUndo = 26,
    kKeyEscape = 27,
    kKeyF6 = 28,
    kKeyF2 = 30,
    kKeyDefaultButton = 250,
};

// Scan codes of the modifier keys in the keyboard's key table.
enum EJWindowModifierScan : int {
    kScanLeftShift = 42,
    kScanRightShift = 54,
    kScanLeftCtrl = 29,
    kScanRightCtrl = 285,
    kScanLeftAlt = 56,
    kScanRightAlt = 312,
};
bool IsShiftDown();
bool IsCtrlDown();
bool IsAltDown();

class CScreenWindow : public CJWindow {
public:
    // A non-null font becomes the toolkit default font.
    CScreenWindow(CFrame* screenFrame, CFont* font);
    ~CScreenWindow() override;

    // The per-step poll: pointer motion, wheel, double clicks, presses, repeats, releases, typed keys, then the
    // tree's update. Nothing while input is disabled.
    void Update(float seconds) override;
    // Draws the tree and the tip into the screen frame (when the screen window is visible).
    virtual void DrawScreen();
    void Draw(CFrameInterface* frame) override;
    bool KeyPressed(int key) override;
    bool OnMouseOver(const CIntPoint& point) override;
    bool IsScreenWindow() const override { return true; }
    void GrowToFit(CJWindow* child, int gap = kDefaultGap) override;

    // kind 0 an ordinary tip, 1 a tip of a picture; x -1 places it below the pointer. An empty text hides it.
    using CJWindow::ShowToolTip;
    void ShowToolTip(int kind, CJWindow* owner, int underlineStart, const CJString& text, int x, int y,
                     int underlineLength);
    void HideToolTip();
    // The shown tip's box grown by one pixel; false without a tip.
    bool GetToolTipRect(CIntRect& out) const;
    const CJString& GetToolTipText() const { return m_TipText; }
    const CJString& GetToolTipLines() const { return m_TipLines; }
    // Whether the shown tip was asked for by the window or one of the windows inside it (the window that asked is
    // only compared, never used: it may be gone).
    bool IsToolTipFrom(const CJWindow* window) const;

    // For the button being dispatched: MouseRepeat of the window after delayMs, then every intervalMs (0 = the
    // system keyboard delay and rate).
    void RequestMouseRepeat(CJWindow* window, int delayMs, int intervalMs);
    // The fired flag of the current button's repeat record.
    bool HasMouseRepeatFired() const;
    int GetCurrentButton() const { return m_CurrentButton; }
    // Clears every repeat record that names the window (it is going away).
    void ForgetWindow(CJWindow* window);

    void PollPointerMotion();
    // The pointer's motion to the position, sent with its delta from the last one; nothing when it is there.
    void MovePointerTo(const CIntPoint& position);
    // The pointer position sent again as motion with delta (0, 0): hover and cursor follow a change of the tree.
    void ResendPointer();
    // Takes the pointer's current position as seen, so that a jump made by the toolkit is not taken for motion.
    void SkipPointerMotion();

    void EnableInput();
    void DisableInput();
    bool IsInputEnabled() const { return m_InputEnabled; }
    void SetPointerInput(bool enabled) { m_PointerInputEnabled = enabled; }
    bool IsPointerInput() const { return m_PointerInputEnabled; }

    void InitToScreen(CFrame* screenFrame);
    CFrame* GetScreenFrame() const { return m_ScreenFrame; }

private:
    struct CRepeatRecord {
        CJWindow* m_Window = nullptr;
        uint32_t m_NextTime = 0;
        uint32_t m_Interval = 0;
        bool m_Fired = false;
    };
    static constexpr int kButtonCount = 5;

    void PollButtons(uint32_t now);
    void PollKeys();
    void SetPointerCursor(CSequence* cursor);
    void DrawToolTip();

    COffsetClippedProxyFrame* m_ScreenProxy = nullptr;
    CFrame* m_ScreenFrame = nullptr;
    bool m_InputEnabled = true;
    bool m_SavedCursorState = false;
    bool m_PointerInputEnabled = true;
    CFont* m_TipFont = nullptr;
    CColor m_TipFillColour;
    CColor m_TipOutlineColour;
    CJString m_TipText;
    CJString m_TipLines;
    CIntRect m_TipRect;
    bool m_TipUnderlined = false;
    const CJWindow* m_TipOwner = nullptr;
    int32_t m_UnderlineOffset = 0;
    int32_t m_UnderlineStart = 0;
    int32_t m_UnderlineEnd = 0;
    CIntPoint m_LastPointer;
    CRepeatRecord m_Repeats[kButtonCount];
    int32_t m_CurrentButton = 0;
    int m_PreviousButtons = 0;
};

// The first screen window constructed, or null.
CScreenWindow* GetMainScreenWindow();

// Clears the repeat records of every screen window that name the window (it is being destroyed).
void ForgetWindowInScreenWindows(CJWindow* window);

// Gives the game base the toolkit's screen window (done as the library loads; again is harmless).
void InstallWindowToolkitHooks();
