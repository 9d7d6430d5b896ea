// The screen window driven the way the game drives it: the mouse and keyboard state is changed, one Update polls
// it, and the tests check what reached the windows, what went to the game plug-ins, the tip and the drawn pixels.
#include "engine/frames/Sequence.h"
#include "engine/ui/JFrameWindow.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

// Records the keys that reach the game as typed-character messages.
class CTypedKeyRecorder : public CGamePlugIn {
public:
    bool OnMessage(CMessage& message) override {
        if (message.GetId() != CCharacterTypedMessage::GetClassMessageId())
            return false;
        m_Keys.push_back(static_cast<CCharacterTypedMessage&>(message).GetKey());
        return m_Takes;
    }
    std::vector<int> m_Keys;
    bool m_Takes = false;
};

// Takes presses, asks for a mouse repeat on each and counts repeats, clipboard calls and double clicks.
class CRepeatingWindow : public CRecordingWindow {
public:
    using CRecordingWindow::CRecordingWindow;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override {
        CRecordingWindow::OnMouseDrag(point, delta, buttons, cursor);
        if (m_AskRepeat && !(GetCaptureMask() & buttons))
            RequestMouseRepeat(0, 0);
        return true;
    }
    bool MouseRepeat(int, const CIntPoint&) override {
        ++m_Repeats;
        return true;
    }
    bool MouseDoubleClick(int, const CIntPoint&, bool* alsoPress) override {
        ++m_DoubleClicks;
        if (alsoPress)
            *alsoPress = m_AlsoPress;
        return m_TakesDoubleClicks;
    }
    bool ClipboardCopy(CClipboardQueryType query) override {
        m_Clipboard += query == kClipboardPerform ? "C" : "c";
        return true;
    }
    bool ClipboardPaste(CClipboardQueryType query) override {
        m_Clipboard += query == kClipboardPerform ? "P" : "p";
        return true;
    }
    bool ClipboardCut(CClipboardQueryType query) override {
        m_Clipboard += query == kClipboardPerform ? "X" : "x";
        return true;
    }
    bool ClipboardDelete(CClipboardQueryType query) override {
        m_Clipboard += query == kClipboardPerform ? "D" : "d";
        return true;
    }
    void Update(float seconds) override {
        ++m_Updates;
        CRecordingWindow::Update(seconds);
    }
    bool m_AskRepeat = true;
    bool m_TakesDoubleClicks = true;
    bool m_AlsoPress = false;
    int m_Repeats = 0;
    int m_DoubleClicks = 0;
    int m_Updates = 0;
    std::string m_Clipboard;
};

class ScreenWindowTest : public ScreenTest {
protected:
    void Type(int key) { GetKeyboard().PutTypedChar(key); }
};

TEST_F(ScreenWindowTest, IsTheRootAndTheMainScreenWindow) {
    EXPECT_EQ(GetMainScreenWindow(), m_Screen);
    EXPECT_TRUE(m_Screen->IsScreenWindow());
    EXPECT_STREQ(m_Screen->GetTextChars(), "~CScreenWindow");
    EXPECT_EQ(m_Screen->GetWidth(), 800);
    EXPECT_EQ(m_Screen->GetHeight(), 600);
    EXPECT_TRUE(m_Screen->IsActive());
    EXPECT_EQ(CJWindow::GetDefaultFont(), GetUiTestFont());
    auto* child = AddToScreen<CRecordingWindow>(10, 10, 50, 50);
    EXPECT_EQ(child->GetScreenWindow(), m_Screen);
}

TEST_F(ScreenWindowTest, PressAndReleaseReachTheWindowUnderThePointer) {
    auto* window = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    window->m_AskRepeat = false;
    MoveMouse(120, 120);
    Hold(0);
    Step();
    EXPECT_EQ(window->GetCaptureMask(), 1);
    EXPECT_GE(window->m_Drags, 1);
    // The release reaches the capturing window even with the pointer elsewhere.
    MoveMouse(400, 400);
    Lift(0);
    Step();
    EXPECT_EQ(window->m_Releases, 1);
    EXPECT_EQ(window->GetCaptureMask(), 0);
}

TEST_F(ScreenWindowTest, PointerMotionIsSentWithItsDelta) {
    auto* window = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    MoveMouse(110, 110);
    Step();
    const int hovers = window->m_Hovers;
    EXPECT_GE(hovers, 1);
    EXPECT_EQ(window->m_LastPoint.x, 110);
    Step();
    EXPECT_EQ(window->m_Hovers, hovers) << "no motion, no call";
    MoveMouse(115, 112);
    Step();
    EXPECT_EQ(window->m_Hovers, hovers + 1);
}

// A press and the motion after it that reach one update together (a busy frame, a quick drag): the press lands
// where the button went down and the drag is measured from there, so the motion is not lost; so does a release.
TEST_F(ScreenWindowTest, APressSeenWithTheMotionAfterItLandsWhereTheButtonWentDown) {
    class CDragRecorder : public CRecordingWindow {
    public:
        using CRecordingWindow::CRecordingWindow;
        bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons,
                         CSequence** cursor) override {
            if (!(GetCaptureMask() & buttons))
                m_Pressed = point;
            else
                PassedDragDistance(point, delta, m_Moved, 9);
            return CRecordingWindow::OnMouseDrag(point, delta, buttons, cursor);
        }
        CIntPoint m_Pressed{-1, -1};
        CIntPoint m_Moved;
    };
    auto* window = AddToScreen<CDragRecorder>(100, 100, 100, 50);
    window->m_TakesPresses = true;
    MoveMouse(120, 120);
    Step();
    GetMouse().PressButtons(CMouse::kLeft);
    MoveMouse(125, 121);
    Step();
    EXPECT_EQ(window->m_Pressed.x, 120);
    EXPECT_EQ(window->m_Pressed.y, 120);
    EXPECT_EQ(window->m_Moved.x, 5);
    EXPECT_EQ(window->m_Moved.y, 1);
    // Once an update has seen the press, the press position is where the pointer is.
    GetMouse().MarkButtonsSeen();
    int x = 0;
    int y = 0;
    GetMouse().GetPressPosition(CMouse::kLeft, x, y);
    EXPECT_EQ(x, 125);
    EXPECT_EQ(y, 121);
    // Let go there, the pointer moved on before the next update: the drag ends where the button went up.
    GetMouse().ReleaseButtons(CMouse::kLeft);
    MoveMouse(300, 300);
    Step();
    EXPECT_EQ(window->m_Releases, 1);
    EXPECT_EQ(window->m_Moved.x, 5);
    EXPECT_EQ(window->m_Moved.y, 1);
    EXPECT_EQ(window->m_LastPoint.x, 125) << "the release is taken where the button went up";
}

TEST_F(ScreenWindowTest, HeldButtonRepeatsAfterTheSystemDelayAndAtItsRateOnlyInside) {
    auto* window = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    const int delay = static_cast<int>(GetKeyboardRepeatDelay() * 1000.0f);
    const int interval = static_cast<int>(GetKeyboardRepeatInterval() * 1000.0f);
    MoveMouse(120, 120);
    Hold(0);
    Step(1);
    EXPECT_FALSE(m_Screen->HasMouseRepeatFired());
    Step(delay - 1);
    EXPECT_EQ(window->m_Repeats, 0);
    Step(1);
    EXPECT_EQ(window->m_Repeats, 1);
    EXPECT_TRUE(m_Screen->HasMouseRepeatFired());
    Step(interval);
    EXPECT_EQ(window->m_Repeats, 2);
    // Outside the window the time still runs, but nothing is repeated.
    MoveMouse(300, 300);
    Step(interval);
    EXPECT_EQ(window->m_Repeats, 2);
    MoveMouse(120, 120);
    Step(interval);
    EXPECT_EQ(window->m_Repeats, 3);
    Lift(0);
    Step(interval);
    EXPECT_EQ(window->m_Releases, 1);
    Step(interval * 3);
    EXPECT_EQ(window->m_Repeats, 3) << "the release ends the repeat";
}

TEST_F(ScreenWindowTest, AWindowDestroyedWhileRepeatingIsNotRepeatedAgain) {
    auto* window = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    MoveMouse(120, 120);
    Hold(0);
    Step(1);
    window->Destroy();
    auto* other = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    other->m_AskRepeat = false;
    Step(2000);
    EXPECT_EQ(other->m_Repeats, 0);
}

TEST_F(ScreenWindowTest, DoubleClickReplacesThePressOnlyWhenTaken) {
    struct Case {
        bool takes;
        bool alsoPress;
        bool pressExpected;
    };
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        auto* window = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
        window->m_AskRepeat = false;
        window->m_TakesDoubleClicks = c.takes;
        window->m_AlsoPress = c.alsoPress;
        MoveMouse(120, 120);
        Hold(0);
        GetMouse().SetDoubleClickBits(1);
        const int drags = window->m_Drags;
        Step();
        EXPECT_EQ(window->m_DoubleClicks, 1);
        EXPECT_EQ(window->m_Drags > drags, c.pressExpected) << c.takes << c.alsoPress;
        Lift(0);
        Step();
        window->Destroy();
    }
}

TEST_F(ScreenWindowTest, AltHotKeyGoesToTheHotKeyFirst) {
    auto* window = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    window->SetTabStop(true);
    window->SetText(CJString("&Go"));
    m_Screen->ActivateChild(window);
    GetKeyboard().OnKeyDown(kScanLeftAlt);
    Type('g');
    Step();
    EXPECT_EQ(window->m_HotKeys, 1);
    EXPECT_EQ(window->m_Keys, "");
    GetKeyboard().OnKeyUp(kScanLeftAlt);
    // Without Alt the key reaches the focused window first; only when nothing used it does the hot key run.
    window->m_TakesKeys = true;
    Type('g');
    Step();
    EXPECT_EQ(window->m_Keys, "g");
    EXPECT_EQ(window->m_HotKeys, 1);
    window->m_TakesKeys = false;
    Type('g');
    Step();
    EXPECT_EQ(window->m_HotKeys, 2);
}

TEST_F(ScreenWindowTest, UnusedKeysGoToTheGameAndClipboardKeysToTheWindows) {
    auto* window = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    CTypedKeyRecorder game;
    struct Case {
        int key;
        int modifier;
        const char* clipboard;
    };
    const Case cases[] = {
        {kKeyInsert, kScanLeftShift, "P"},
        {kKeyInsert, kScanRightCtrl, "C"},
        {kKeyInsert, 0, ""},
        {kKeyDelete, kScanRightShift, "X"},
        {kKeyDelete, 0, "D"},
        {kKeyCopy, 0, "C"},
        {kKeyCopyAlt, 0, "C"},
        {kKeyPaste, 0, "P"},
        {kKeyCut, 0, "X"},
        {'q', 0, ""},
    };
    for (const Case& c : cases) {
        window->m_Clipboard.clear();
        game.m_Keys.clear();
        if (c.modifier)
            GetKeyboard().OnKeyDown(c.modifier);
        Type(c.key);
        Step();
        if (c.modifier)
            GetKeyboard().OnKeyUp(c.modifier);
        EXPECT_EQ(window->m_Clipboard, c.clipboard) << "key " << c.key;
        ASSERT_EQ(game.m_Keys.size(), 1u) << "the game hears every unused key first";
        EXPECT_EQ(game.m_Keys[0], c.key);
    }
    // A key the game takes does not reach the clipboard.
    game.m_Takes = true;
    window->m_Clipboard.clear();
    Type(kKeyPaste);
    Step();
    EXPECT_EQ(window->m_Clipboard, "");
}

TEST_F(ScreenWindowTest, InsertAloneIsNotConsumed) {
    AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    EXPECT_FALSE(m_Screen->KeyPressed(kKeyInsert));
    GetKeyboard().OnKeyDown(kScanLeftShift);
    EXPECT_TRUE(m_Screen->KeyPressed(kKeyInsert));
}

TEST_F(ScreenWindowTest, DisabledInputReachesNoWindowButTheTreeIsDrawn) {
    auto* window = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    window->m_AskRepeat = false;
    m_Screen->DisableInput();
    EXPECT_FALSE(m_Screen->IsInputEnabled());
    MoveMouse(120, 120);
    Hold(0);
    Type('a');
    Step();
    EXPECT_EQ(window->m_Drags, 0);
    EXPECT_EQ(window->m_Hovers, 0);
    EXPECT_EQ(window->m_Updates, 0);
    m_Screen->DrawScreen();
    EXPECT_EQ(window->m_FirstDraws, 1);
    // Enabling again clears the typed keys, so the key typed meanwhile is lost.
    m_Screen->EnableInput();
    Step();
    EXPECT_EQ(window->m_Updates, 1);
    EXPECT_EQ(window->m_Keys, "");
    EXPECT_GE(window->m_Drags, 1);
}

TEST_F(ScreenWindowTest, PointerInputOffStillPassesKeys) {
    auto* window = AddToScreen<CRepeatingWindow>(100, 100, 50, 50);
    m_Screen->ActivateChild(window);
    m_Screen->SetPointerInput(false);
    MoveMouse(120, 120);
    Hold(0);
    Type('k');
    Step();
    EXPECT_EQ(window->m_Drags, 0);
    EXPECT_EQ(window->m_Keys, "k");
}

TEST_F(ScreenWindowTest, ToolTipPlacement) {
    auto* owner = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    CFont* font = GetUiTestFont();
    const CJString text("Tip");
    const int width = font->GetTextWidth(text);
    CIntRect rect;

    // At the pointer without a cursor sequence: 20 pixels below it.
    MoveMouse(200, 100);
    m_Screen->ShowToolTip(0, owner, -1, text, -1, -1, 1);
    ASSERT_TRUE(m_Screen->GetToolTipRect(rect));
    EXPECT_EQ(rect.left, 200 - 1);
    EXPECT_EQ(rect.top, 120 - 1);

    // The same text again is not laid out again, even with the pointer elsewhere.
    MoveMouse(300, 300);
    owner->ShowToolTip(0, text);
    CIntRect again;
    ASSERT_TRUE(m_Screen->GetToolTipRect(again));
    EXPECT_EQ(again.left, rect.left);

    // Near the right edge the tip ends 3 pixels before it; near the bottom likewise.
    m_Screen->ShowToolTip(0, owner, -1, CJString("Other"), 799, 599, 1);
    ASSERT_TRUE(m_Screen->GetToolTipRect(rect));
    EXPECT_EQ(rect.right - 1, 800 - 3);
    EXPECT_EQ(rect.bottom - 1, 600 - 3);
    m_Screen->ShowToolTip(0, owner, -1, text, -50, 10, 1);
    ASSERT_TRUE(m_Screen->GetToolTipRect(rect));
    EXPECT_EQ(rect.left + 1, 2);
    EXPECT_EQ(rect.Width() - 2, width);

    // An empty text hides the tip.
    m_Screen->HideToolTip();
    EXPECT_FALSE(m_Screen->GetToolTipRect(rect));
}

// Destroying a frame window hides the tip; one that is not on the screen (a frame drawn on its own, as the play
// screen's panels draw theirs every frame) hides only a tip one of its own controls asked for.
TEST_F(ScreenWindowTest, DestroyingAFrameWindowHidesOnlyATipItMayOwn) {
    auto* owner = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    CIntRect rect;
    owner->ShowToolTip(0, CJString("Tip"));
    ASSERT_TRUE(m_Screen->GetToolTipRect(rect));
    { CJFrameWindow drawnAlone(nullptr, CJString("")); }
    EXPECT_TRUE(m_Screen->GetToolTipRect(rect));

    auto* taken = AddToScreen<CJFrameWindow>(200, 200, 100, 100);
    auto* control = new CRecordingWindow(taken);
    taken->AddChild(control, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    control->ShowToolTip(0, CJString("Control"));
    EXPECT_TRUE(m_Screen->IsToolTipFrom(taken));
    EXPECT_FALSE(m_Screen->IsToolTipFrom(owner));
    m_Screen->RemoveChild(taken);
    delete taken;
    EXPECT_FALSE(m_Screen->GetToolTipRect(rect));

    owner->ShowToolTip(0, CJString("Tip"));
    delete AddToScreen<CJFrameWindow>(200, 200, 100, 100);
    EXPECT_FALSE(m_Screen->GetToolTipRect(rect));
}

TEST_F(ScreenWindowTest, LongToolTipIsWrappedToFourFifthsOfTheScreen) {
    auto* owner = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    CJString text;
    for (int i = 0; i < 60; ++i)
        text += "word ";
    m_Screen->ShowToolTip(0, owner, -1, text, 0, 0, 1);
    CIntRect rect;
    ASSERT_TRUE(m_Screen->GetToolTipRect(rect));
    EXPECT_LE(rect.Width() - 2, 640);
    EXPECT_GT(m_Screen->GetToolTipLines().CountChar('\n'), 0);
}

TEST_F(ScreenWindowTest, ToolTipIsDrawnOverTheWindows) {
    auto* owner = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    owner->SetTextColorRGB(200, 10, 10);
    owner->SetHighlightColor(CColor(10, 200, 10, 255));
    m_Frame.Fill(CColor(0, 0, 0, 255));
    m_Screen->ShowToolTip(0, owner, -1, CJString("Tip"), 300, 300, 1);
    CIntRect rect;
    ASSERT_TRUE(m_Screen->GetToolTipRect(rect));
    m_Screen->DrawScreen();
    // The fill covers the box grown by one pixel, the outline the ring one pixel further out.
    EXPECT_EQ(Pixel(rect.left, rect.top), 0xC80A0Au);
    EXPECT_EQ(Pixel(rect.left - 1, rect.top - 1), 0x0AC80Au);
    EXPECT_EQ(Pixel(rect.left - 2, rect.top - 2), 0u);
}

TEST_F(ScreenWindowTest, HoveringTheBareScreenHidesTheTip) {
    auto* owner = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    m_Screen->ShowToolTip(0, owner, -1, CJString("Tip"), 300, 300, 1);
    MoveMouse(500, 500);
    Step();
    CIntRect rect;
    EXPECT_FALSE(m_Screen->GetToolTipRect(rect));
}

TEST_F(ScreenWindowTest, FollowsAScreenSizeChange) {
    m_Frame.AllocateAndBuildRows(640, 480, 32);
    m_Screen->DrawScreen();
    EXPECT_EQ(m_Screen->GetWidth(), 640);
    EXPECT_EQ(m_Screen->GetHeight(), 480);
}

TEST_F(ScreenWindowTest, KeysStepTheGameOnlyWhenUnused) {
    CTypedKeyRecorder game;
    auto* window = AddToScreen<CRecordingWindow>(100, 100, 50, 50);
    m_Screen->ActivateChild(window);
    window->m_TakesKeys = true;
    Type('a');
    Step();
    EXPECT_TRUE(game.m_Keys.empty());
    window->m_TakesKeys = false;
    Type('b');
    Step();
    ASSERT_EQ(game.m_Keys.size(), 1u);
    EXPECT_EQ(game.m_Keys[0], 'b');
}

} // namespace

namespace {

// The game base reaches the toolkit only through the hooks the toolkit installs.
TEST_F(UiTest, TheGameBaseHooksMakeShowAndDeleteTheScreenWindow) {
    const CWindowToolkitHooks& hooks = GetWindowToolkitHooks();
    ASSERT_NE(hooks.m_CreateScreenWindow, nullptr);
    hooks.m_SetToolkitDefaults(nullptr, nullptr, GetUiTestFont());
    EXPECT_EQ(CJWindow::GetDefaultFont(), GetUiTestFont());
    CScreenWindow* screen = hooks.m_CreateScreenWindow(&m_Frame, GetUiTestFont());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 800);
    EXPECT_FALSE(hooks.m_IsWindowShowing(screen, 0));
    EXPECT_FALSE(hooks.m_IsWindowShowing(screen, 1));

    // A modal opening centres the window; the other keeps its place.
    auto* centred = new CRecordingWindow(screen);
    centred->SetSize(100, 50);
    hooks.m_ShowOnTop(screen, centred, 6);
    EXPECT_EQ(screen->GetFrontChild(), centred);
    EXPECT_EQ(centred->GetX(), 350);
    EXPECT_EQ(centred->GetY(), 275);
    auto* placed = new CRecordingWindow(screen);
    placed->SetPositionAndSize(10, 20, 100, 50);
    hooks.m_ShowOnTop(screen, placed, 0);
    EXPECT_EQ(placed->GetX(), 10);
    EXPECT_TRUE(hooks.m_IsWindowShowing(screen, 0));
    // Kind 1 asks whether the top window is more than a third faded in.
    placed->SetOpacity(0.3f);
    EXPECT_FALSE(hooks.m_IsWindowShowing(screen, 1));
    placed->SetOpacity(0.34f);
    EXPECT_TRUE(hooks.m_IsWindowShowing(screen, 1));

    hooks.m_UpdateScreenWindow(screen, 0.1f);
    hooks.m_DrawScreenWindow(screen);
    EXPECT_EQ(placed->m_FirstDraws, 1);
    hooks.m_DeleteScreenWindow(screen);
    EXPECT_EQ(GetMainScreenWindow(), nullptr);
}

} // namespace

namespace {

// Answers a cursor of its own and counts wheel clicks.
class CCursorWindow : public CRecordingWindow {
public:
    using CRecordingWindow::CRecordingWindow;
    CSequence* GetCursor(const CIntPoint&) override { return &m_Cursor; }
    bool MouseWheel(int clicks, const CIntPoint& point) override {
        m_WheelClicks += clicks;
        m_LastPoint = point;
        return true;
    }
    CSequence m_Cursor;
    int m_WheelClicks = 0;
};

TEST_F(ScreenWindowTest, TheHoveredWindowsCursorBecomesThePointersCursor) {
    auto* window = AddToScreen<CCursorWindow>(100, 100, 50, 50);
    MoveMouse(120, 120);
    Step();
    EXPECT_EQ(GetMouse().GetCursorSequence(), &window->m_Cursor);
    // Leaving the cursor in place when nothing answers one.
    MoveMouse(400, 400);
    Step();
    EXPECT_EQ(GetMouse().GetCursorSequence(), &window->m_Cursor);
    GetMouse().SetCursorSequence(nullptr, false, false, false);
}

TEST_F(ScreenWindowTest, WholeWheelClicksGoToTheWindowUnderThePointer) {
    auto* window = AddToScreen<CCursorWindow>(100, 100, 50, 50);
    MoveMouse(120, 130);
    GetMouse().AddWheel(2.5f);
    Step();
    EXPECT_EQ(window->m_WheelClicks, 2);
    EXPECT_EQ(window->m_LastPoint.y, 130);
    GetMouse().AddWheel(0.5f);
    Step();
    EXPECT_EQ(window->m_WheelClicks, 3) << "the halves add up";
    GetMouse().SetCursorSequence(nullptr, false, false, false);
}

} // namespace
