// The screen window: the per-step poll of the pointer and the keyboard that drives the whole window tree, the
// auto-repeat of held mouse buttons, the tool tip and the keys that fall through to the game.
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinTheme.h"

#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/object/GamePlugIn.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"

#include <algorithm>
#include <vector>

namespace {

// Set by the first screen window constructed and cleared only when that same window is destroyed;
// a window constructed while another is main never takes its place.
CScreenWindow* g_MainScreenWindow = nullptr;

// Every live screen window, so that a destroyed window can be struck from all their repeat records. Never freed:
// windows may still be destroyed while the program's statics go.
std::vector<CScreenWindow*>& GetLiveScreenWindows() {
    static auto* windows = new std::vector<CScreenWindow*>();
    return *windows;
}

// The milliseconds are cut to 32 bits; repeat times are compared by signed difference, so the wrap
// of this counter does not stop repeats.
uint32_t NowMs() {
    return static_cast<uint32_t>(GetMilliseconds());
}

// Hooks are handed the root of a tree; only a root that reports itself a screen window is cast, so
// each hook below does nothing for any other root.
CScreenWindow* AsScreen(CJWindow* root) {
    return root && root->IsScreenWindow() ? static_cast<CScreenWindow*>(root) : nullptr;
}

// Forwards to the screen window, with owner and kind swapped into the order ShowToolTip takes
// them.
void HookShowToolTip(CJWindow* root, CJWindow* owner, int kind, int underlineStart, const CJString& text, int x, int y,
                     int underlineLength) {
    if (CScreenWindow* screen = AsScreen(root))
        screen->ShowToolTip(kind, owner, underlineStart, text, x, y, underlineLength);
}

void HookRequestMouseRepeat(CJWindow* root, CJWindow* window, int delayMs, int intervalMs) {
    if (CScreenWindow* screen = AsScreen(root))
        screen->RequestMouseRepeat(window, delayMs, intervalMs);
}

void HookPollPointer(CJWindow* root) {
    if (CScreenWindow* screen = AsScreen(root))
        screen->PollPointerMotion();
}

// The message box gets the theme parent, title and text, null and empty values for the remaining
// arguments, and true as its last flag.
CJWindow* HookCreateMessageBox(CJWindow* themeParent, const CJString& title, const CJString& text) {
    return new CJMessageBox(themeParent, title, text, nullptr, CJString(), nullptr, true);
}

// Run by every screen window's constructor; it stores the same function addresses each time, so
// running it again changes nothing.
void InstallScreenHooks() {
    CJWindowScreenHooks& hooks = GetJWindowScreenHooks();
    hooks.m_ShowToolTip = HookShowToolTip;
    hooks.m_RequestMouseRepeat = HookRequestMouseRepeat;
    hooks.m_PollPointer = HookPollPointer;
    hooks.m_CreateMessageBox = HookCreateMessageBox;
}

CScreenWindow* ToolkitCreateScreenWindow(CFrame* screenFrame, CFont* font) {
    return new CScreenWindow(screenFrame, font);
}

void ToolkitDeleteScreenWindow(CScreenWindow* window) {
    delete window;
}

void ToolkitUpdateScreenWindow(CScreenWindow* window, float seconds) {
    window->Update(seconds);
}

void ToolkitDrawScreenWindow(CScreenWindow* window) {
    window->DrawScreen();
}

// Kind 0 asks only whether the screen has any child; any other kind asks whether the front child
// is visible and more than a third opaque, so a window fading out counts as gone once its opacity
// is at or below 0.333.
bool ToolkitIsWindowShowing(CScreenWindow* window, int kind) {
    if (kind == 0)
        return window->HasChildren();
    CJWindow* top = window->GetFrontChild();
    return top && top->IsVisible() && top->GetOpacity() > 0.333f;
}

void ToolkitShowOnTop(CScreenWindow* window, CJWindow* shown, int placementCode) {
    window->ShowOnTop(shown, placementCode);
}

// A null font leaves the current default font in place; the image lists are set even when null.
void ToolkitSetDefaults(CFrameList* iconList, CFrameList* textureList, CFont* font) {
    CJWindow::SetImageLists(iconList, textureList);
    if (font)
        CJWindow::SetDefaultFont(font);
}

// Installed as the library loads, so that the game base finds the toolkit whenever it is linked in.
struct CToolkitHookInstaller {
    // A namespace-scope object, so its constructor runs while this file's statics are initialized,
    // before the game base asks for the toolkit.
    CToolkitHookInstaller() { InstallWindowToolkitHooks(); }
} g_ToolkitHookInstaller;

} // namespace

void InstallWindowToolkitHooks() {
    CWindowToolkitHooks& hooks = GetWindowToolkitHooks();
    hooks.m_CreateScreenWindow = ToolkitCreateScreenWindow;
    hooks.m_DeleteScreenWindow = ToolkitDeleteScreenWindow;
    hooks.m_UpdateScreenWindow = ToolkitUpdateScreenWindow;
    hooks.m_DrawScreenWindow = ToolkitDrawScreenWindow;
    hooks.m_IsWindowShowing = ToolkitIsWindowShowing;
    hooks.m_ShowOnTop = ToolkitShowOnTop;
    hooks.m_SetToolkitDefaults = ToolkitSetDefaults;
}

int CCharacterTypedMessage::GetClassMessageId() {
    // The id is looked up once, on the first call, and kept for every later message.
    static const int id = GetMessageId("CCharacterTypedMessage");
    return id;
}

// Either shift key counts; the two scan codes are those of the keyboard's key table.
bool IsShiftDown() {
    return GetKeyboard().IsKeyDown(kScanLeftShift) || GetKeyboard().IsKeyDown(kScanRightShift);
}

bool IsCtrlDown() {
    return GetKeyboard().IsKeyDown(kScanLeftCtrl) || GetKeyboard().IsKeyDown(kScanRightCtrl);
}

bool IsAltDown() {
    return GetKeyboard().IsKeyDown(kScanLeftAlt) || GetKeyboard().IsKeyDown(kScanRightAlt);
}

CScreenWindow* GetMainScreenWindow() {
    return g_MainScreenWindow;
}

// Order matters: the hooks and the live list are set up first, the cursor state that
// ShowGameCursor returns is kept for the destructor, and the keyboard is reset before any poll.
CScreenWindow::CScreenWindow(CFrame* screenFrame, CFont* font) : CJWindow(nullptr, "~CScreenWindow") {
    InstallScreenHooks();
    // Also links the frame overlays' toolkit side into programs that take engine_ui as a plain library.
    InstallFrameOverlayToolkit();
    GetLiveScreenWindows().push_back(this);
    if (!g_MainScreenWindow)
        g_MainScreenWindow = this;
    m_SavedCursorState = GetMouse().ShowGameCursor();
    if (font) {
        SetDefaultFont(font);
        SetFont(font);
    }
    m_Active = true;
    GetKeyboard().Reset(true);
    // Made before InitToScreen, which hands the screen frame to this proxy.
    m_ScreenProxy = new COffsetClippedProxyFrame();
    InitToScreen(screenFrame);
    // Seeds the last pointer position, so the first update sends motion only for a move made after
    // construction.
    GetMouse().GetPosition(m_LastPointer.x, m_LastPointer.y);
}

CScreenWindow::~CScreenWindow() {
    // Puts the cursor back the way it was found when this window was constructed.
    GetMouse().SetCursorVisible(m_SavedCursorState);
    GetKeyboard().Reset(true);
    delete m_ScreenProxy;
    m_ScreenProxy = nullptr;
    if (g_MainScreenWindow == this)
        g_MainScreenWindow = nullptr;
    std::vector<CScreenWindow*>& live = GetLiveScreenWindows();
    // Leaves the live list, so ForgetWindowInScreenWindows no longer reaches this window once its
    // members are gone.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The tree goes in the base destructor; its windows must not find this one in the repeat records.
    for (CRepeatRecord& record : m_Repeats)
        record = CRepeatRecord();
}

// The window's rect is placed at the origin with the frame's size: frame bounds (10,20)-(650,500)
// give (0,0)-(640,480); a null frame gives an empty rect.
void CScreenWindow::InitToScreen(CFrame* screenFrame) {
    m_ScreenFrame = screenFrame;
    CIntRect rect;
    if (screenFrame) {
        CIntRect bounds;
        screenFrame->GetBounds(bounds);
        rect.Set(0, 0, bounds.Width(), bounds.Height());
    }
    m_ScreenProxy->SetTarget(screenFrame);
    SetRect(rect);
}

void CScreenWindow::ForgetWindow(CJWindow* window) {
    // A cleared record has no window, no times and the fired flag down.
    for (CRepeatRecord& record : m_Repeats) {
        if (record.m_Window == window)
            record = CRepeatRecord();
    }
}

void ForgetWindowInScreenWindows(CJWindow* window) {
    for (CScreenWindow* screen : GetLiveScreenWindows())
        screen->ForgetWindow(window);
}

void CScreenWindow::SetPointerCursor(CSequence* cursor) {
    // A null cursor, when no window chose one, leaves the current cursor; setting the same
    // sequence again is skipped.
    if (cursor && cursor != GetMouse().GetCursorSequence())
        GetMouse().SetCursorSequence(cursor, false, false, false);
}

void CScreenWindow::PollPointerMotion() {
    CIntPoint position;
    GetMouse().GetPosition(position.x, position.y);
    MovePointerTo(position);
}

void CScreenWindow::MovePointerTo(const CIntPoint& position) {
    if (position == m_LastPointer)
        return;
    // Last (100,50) and new (103,48) give delta (3,-2).
    const CIntPoint delta{position.x - m_LastPointer.x, position.y - m_LastPointer.y};
    // Stored first: a handler that moves the pointer polls again and must see this position as the last one.
    m_LastPointer = position;
    CSequence* cursor = nullptr;
    MouseMove(position, delta, &cursor);
    SetPointerCursor(cursor);
}

void CScreenWindow::SkipPointerMotion() {
    GetMouse().GetPosition(m_LastPointer.x, m_LastPointer.y);
}

// Sends motion with no delta and leaves the last position unchanged, so the next real move still
// measures from where the pointer was last seen.
void CScreenWindow::ResendPointer() {
    CIntPoint position;
    GetMouse().GetPosition(position.x, position.y);
    CSequence* cursor = nullptr;
    MouseMove(position, CIntPoint{0, 0}, &cursor);
    SetPointerCursor(cursor);
}

void CScreenWindow::Update(float seconds) {
    if (!m_InputEnabled)
        return;
    // One time stamp serves the whole poll, so every repeat due in this step is judged against the
    // same moment.
    const uint32_t now = NowMs();
    if (m_PointerInputEnabled) {
        CMouse& mouse = GetMouse();
        // A button let go since the last update is let go where it went up, before the pointer moves on: a click
        // on a button followed at once by a move away still clicks it, and a drag ends where it was let go.
        const int released = m_PreviousButtons & ~mouse.GetButtons();
        if (released != 0) {
            CIntPoint at;
            // released & -released keeps the lowest released button only: released 0b110 gives
            // 0b010, so the pointer goes to that button's release position.
            mouse.GetReleasePosition(released & -released, at.x, at.y);
            MovePointerTo(at);
            PollButtons(now);
        }
        // Motion since the release, or since the last step, follows after any release.
        PollPointerMotion();
        CIntPoint position;
        mouse.GetPosition(position.x, position.y);
        // The wheel is sent at the pointer's current position, after motion, so the window under
        // the pointer takes it.
        if (const int clicks = mouse.TakeWheelClicks())
            MouseWheel(clicks, position);
        // Buttons were polled already in the release branch; polling again would find nothing new.
        if (released == 0)
            PollButtons(now);
    }
    PollKeys();
    CJWindow::Update(seconds);
}

// Double clicks are taken first: one that a window handled without asking for a press as well is
// dropped from the mask, so no MouseDown follows it in this step.
void CScreenWindow::PollButtons(uint32_t now) {
    CMouse& mouse = GetMouse();
    CIntPoint position;
    mouse.GetPosition(position.x, position.y);
    int mask = mouse.GetButtons();
    for (int n = 0; n < kButtonCount; ++n) {
        const int bit = 1 << n;
        if (!mouse.TakeDoubleClick(bit))
            continue;
        bool alsoPress = false;
        if (MouseDoubleClick(n, position, &alsoPress) && !alsoPress)
            mask &= ~bit;
        else
            mouse.SetButtonBits(bit);
    }
    // Bits down now but not at the last poll; a bit dropped for a double click never shows here.
    const int newlyPressed = mask & ~m_PreviousButtons;
    for (int n = 0; n < kButtonCount; ++n) {
        const int bit = 1 << n;
        CRepeatRecord& record = m_Repeats[n];
        // The record is emptied before MouseDown, so a RequestMouseRepeat from that handler always
        // starts a fresh delay rather than keeping an old schedule for the same window.
        if (newlyPressed & bit) {
            SetFocusVisible(false);
            m_CurrentButton = n;
            record.m_Window = nullptr;
            record.m_Fired = false;
            CIntPoint pressed;
            mouse.GetPressPosition(bit, pressed.x, pressed.y);
            MouseDown(n, pressed);
            // Hover and cursor are sent again in case the press changed the tree under the
            // pointer.
            ResendPointer();
        } else if (mask & bit) {
            // Signed difference: next 4294967290 and now 10 give 16, so the repeat fires across
            // the wrap of the counter.
            if (record.m_Window && static_cast<int32_t>(now - record.m_NextTime) >= 0) {
                CJWindow* window = record.m_Window;
                record.m_Fired = true;
                // Rescheduled and marked fired even when the pointer is outside the window, so
                // leaving and coming back does not bring a burst of repeats.
                record.m_NextTime = now + record.m_Interval;
                const CIntRect& clip = window->GetVisibleClip();
                // Half-open test against the window's visible clip: a pointer on the right or
                // bottom edge is outside.
                if (position.x >= clip.left && position.x < clip.right && position.y >= clip.top &&
                    position.y < clip.bottom) {
                    m_CurrentButton = n;
                    window->MouseRepeat(n, position);
                }
            }
        } else if (m_PreviousButtons & bit) {
            // The fired flag is left up through MouseUp, so the handler can ask
            // HasMouseRepeatFired whether this hold repeated; the window is dropped only after it.
            m_CurrentButton = n;
            CIntPoint let;
            mouse.GetReleasePosition(bit, let.x, let.y);
            MouseUp(n, let);
            ResendPointer();
            record.m_Window = nullptr;
        }
    }
    // The next poll finds presses and releases against this mask, which lacks any button a double
    // click took.
    m_PreviousButtons = mask;
}

void CScreenWindow::PollKeys() {
    CKeyboard& keyboard = GetKeyboard();
    // Drains the whole typed-key queue in one step; a key that a hot key took while Alt is held is
    // not offered to KeyPressed.
    while (const int key = keyboard.GetTypedChar()) {
        if (IsAltDown() && HotKeyPressed(key))
            continue;
        KeyPressed(key);
        ResendPointer();
    }
}

bool CScreenWindow::KeyPressed(int key) {
    // Keys go to the tree first, then to hot keys, then to the game plug-ins; the clipboard keys
    // below act only when none of those used the key.
    if (CJWindow::KeyPressed(key) || HotKeyPressed(key))
        return true;
    CCharacterTypedMessage message(key);
    if (BroadcastToGamePlugIns(message))
        return true;
    switch (key) {
    case kKeyCopy:
    case kKeyCopyAlt:
        return ClipboardCopy(kClipboardPerform);
    // Shift+Insert pastes and Ctrl+Insert copies; Insert alone is left unused.
    case kKeyInsert:
        if (IsShiftDown())
            return ClipboardPaste(kClipboardPerform);
        if (IsCtrlDown())
            return ClipboardCopy(kClipboardPerform);
        return false;
    // Shift+Delete cuts; Delete alone deletes the selection.
    case kKeyDelete:
        if (IsShiftDown())
            return ClipboardCut(kClipboardPerform);
        return ClipboardDelete(kClipboardPerform);
    case kKeyPaste:
        return ClipboardPaste(kClipboardPerform);
    case kKeyCut:
        return ClipboardCut(kClipboardPerform);
    default:
        return false;
    }
}

// Reached when no child took the pointer: the tip goes and the move counts as handled.
bool CScreenWindow::OnMouseOver(const CIntPoint&) {
    HideToolTip();
    return true;
}

// Left empty: the screen window's size follows the screen frame, not its children.
void CScreenWindow::GrowToFit(CJWindow*, int) {}

// Applies to the button being dispatched; a second request from the same window keeps the schedule
// already running instead of restarting the delay.
void CScreenWindow::RequestMouseRepeat(CJWindow* window, int delayMs, int intervalMs) {
    CRepeatRecord& record = m_Repeats[m_CurrentButton];
    if (record.m_Window == window)
        return;
    // A 0.5 second keyboard delay gives 500 ms; the interval is taken the same way.
    if (delayMs == 0)
        delayMs = static_cast<int>(GetKeyboardRepeatDelay() * 1000.0f);
    if (intervalMs == 0)
        intervalMs = static_cast<int>(GetKeyboardRepeatInterval() * 1000.0f);
    record.m_Window = window;
    record.m_Interval = static_cast<uint32_t>(intervalMs);
    record.m_NextTime = NowMs() + static_cast<uint32_t>(delayMs);
}

bool CScreenWindow::HasMouseRepeatFired() const {
    return m_Repeats[m_CurrentButton].m_Fired;
}

// A second call returns at once, so the cursor is shown and the keyboard reset once per change of
// state.
void CScreenWindow::EnableInput() {
    if (m_InputEnabled)
        return;
    m_InputEnabled = true;
    GetMouse().ShowGameCursor();
    GetKeyboard().Reset(true);
}

// Unlike EnableInput, the keyboard is not reset here.
void CScreenWindow::DisableInput() {
    if (!m_InputEnabled)
        return;
    m_InputEnabled = false;
    GetMouse().HideGameCursor();
}

void CScreenWindow::HideToolTip() {
    // An empty text clears the tip; the other values are never read.
    ShowToolTip(0, nullptr, -1, CJString(), -1, -1, 1);
}

void CScreenWindow::ShowToolTip(int, CJWindow* owner, int underlineStart, const CJString& text, int x, int y,
                                int underlineLength) {
    // The same non-empty text as the shown tip changes nothing, so the tip stays where it was
    // first placed while the pointer moves on.
    if (!text.IsEmpty() && text.Compare(m_TipText) == 0)
        return;
    // Everything is cleared before the checks, so an empty text, a null owner or an owner without
    // a font hides the tip.
    m_TipText = CJString();
    m_TipLines = CJString();
    m_TipUnderlined = false;
    m_TipOwner = nullptr;
    if (text.IsEmpty() || !owner || !owner->GetFont())
        return;
    m_TipOwner = owner;
    CFont* font = owner->GetFont();
    m_TipFont = font;
    m_TipFillColour = owner->GetTextColor();
    // A theme whose fonts are light gives its lists a dark colour: its tips take that, so the text stays readable.
    CColor listColour;
    if (owner->GetTheme() != nullptr && owner->GetTheme()->GetListBackgroundColor(listColour))
        m_TipFillColour = CColor(listColour.m_Red, listColour.m_Green, listColour.m_Blue, 255);
    // A text colour with no alpha is made opaque, so the fill still shows.
    if (m_TipFillColour.m_Alpha == 0)
        m_TipFillColour.SetRGBA(m_TipFillColour.m_Red, m_TipFillColour.m_Green, m_TipFillColour.m_Blue, 255);
    m_TipOutlineColour = owner->GetHighlightColor();
    m_TipText = text;
    // With x -1 the tip goes below the pointer by the cursor's height, or by 20 without a cursor;
    // the y passed in is replaced.
    if (x == -1) {
        CMouse& mouse = GetMouse();
        int cursorHeight = 20;
        if (CSequence* cursor = mouse.GetCursorSequence())
            cursorHeight = cursor->GetBounds().Height();
        x = mouse.GetX();
        y = mouse.GetY() + cursorHeight;
    }
    // Lines are wrapped to 80% of the screen's width: 640 gives 512 pixels.
    m_TipLines = font->FitText(text, static_cast<int>(static_cast<float>(GetWidth()) * 0.8f));
    m_TipRect.Set(x, y, x + font->WrapText(m_TipLines), y + font->GetTextBlockHeight(m_TipLines, 5));
    // The underline runs between the pixel widths of the text up to its start and up to its end,
    // one pixel below the first line, and the box is made tall enough to hold it.
    if (underlineStart != -1) {
        m_TipUnderlined = true;
        m_UnderlineOffset = font->GetLineHeight() + 1;
        m_UnderlineStart = font->GetTextWidth(text, underlineStart);
        m_UnderlineEnd = font->GetTextWidth(text, underlineStart + underlineLength);
        if (m_TipRect.Height() < font->GetLineHeight() + 3)
            m_TipRect.bottom = m_TipRect.top + font->GetLineHeight() + 3;
    }
    const int width = GetWidth();
    const int height = GetHeight();
    // Kept 3 pixels inside the right and bottom edges and 2 inside the left: width 640 and right
    // 700 shift the box by -63 to end at 637. The left check runs last, so a box wider than the
    // screen keeps its left edge; the top is not checked.
    if (m_TipRect.right > width - 3)
        m_TipRect.Offset(width - 3 - m_TipRect.right, 0);
    if (m_TipRect.left < 2)
        m_TipRect.Offset(2 - m_TipRect.left, 0);
    if (m_TipRect.bottom > height - 3)
        m_TipRect.Offset(0, height - 3 - m_TipRect.bottom);
}

// Only pointers are compared, through the window and every window inside it, so a tip owner that
// is gone is never touched.
bool CScreenWindow::IsToolTipFrom(const CJWindow* window) const {
    if (m_TipText.IsEmpty() || !window)
        return false;
    if (window == m_TipOwner)
        return true;
    for (const CJWindow* child = window->GetFrontChild(); child; child = child->GetNextSibling())
        if (IsToolTipFrom(child))
            return true;
    return false;
}

bool CScreenWindow::GetToolTipRect(CIntRect& out) const {
    if (m_TipText.IsEmpty())
        return false;
    out = m_TipRect;
    // One pixel larger, the area the tip's fill covers.
    out.Inflate(1, 1);
    return true;
}

void CScreenWindow::DrawScreen() {
    if (IsVisible() && m_ScreenFrame)
        Draw(m_ScreenProxy);
}

void CScreenWindow::Draw(CFrameInterface* frame) {
    if (m_ScreenFrame) {
        CIntRect bounds;
        m_ScreenFrame->GetBounds(bounds);
        // A screen frame whose right bound no longer matches the window is fitted again, so a
        // resize is taken up at the next draw.
        if (bounds.right != m_Rect.right)
            InitToScreen(m_ScreenFrame);
    }
    CJWindow::Draw(frame);
    if (frame == m_ScreenProxy) {
        // The proxy is set back to no offset and the whole screen's clip, so the tip is drawn in
        // screen coordinates whatever the tree's drawing left on it.
        m_ScreenProxy->SetOffset(0, 0);
        m_ScreenProxy->SetClipRect(m_Rect);
    }
    if (m_TipText.IsEmpty() || !m_TipFont)
        return;
    CIntRect fill = m_TipRect;
    // The fill goes one pixel beyond the text and the outline two, leaving a one-pixel band of
    // fill inside the outline.
    fill.Inflate(1, 1);
    frame->FillRect(fill, m_TipFillColour);
    CIntRect outline = m_TipRect;
    outline.Inflate(2, 2);
    frame->FrameRect(outline, m_TipOutlineColour);
    m_TipFont->DrawWrappedText(frame, m_TipRect.left, m_TipRect.top, m_TipLines, 5, kJustifyLeft);
    if (m_TipUnderlined) {
        const int y = m_TipRect.top + m_UnderlineOffset;
        frame->DrawLine(m_TipRect.left + m_UnderlineStart, y, m_TipRect.left + m_UnderlineEnd, y, GetHighlightColor());
    }
}
