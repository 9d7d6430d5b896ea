// SDL events reach the keyboard and mouse state through the pump as the game window's messages; the window
// procedure asks its hooks first and ends the process on close; an 8-bit screen reaches the window through its
// palette.
#include "engine/app/GameWindow.h"

#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/platform/sdl/SdlEventTranslator.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/TestFolder.h"
#include "tests/engine/app/CursorFrames.h"

#include <string>
#include <vector>

namespace {

// All tests share one main window. It is created before the first test and destroyed after the
// last, so any state SetUp does not reset carries over from one test to the next.
class GameWindowTest : public ::testing::Test {
protected:
    // The driver variable must be set before CreateMainWindow so that SDL opens its dummy display,
    // which needs no real screen.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        CreateMainWindow();
    }
    static void TearDownTestSuite() { CSdlGameWindow::Get().Destroy(); }

    // Each test starts focused. Messages left queued by an earlier test are pumped first, so they
    // cannot change keys or buttons after the reset that follows. The 0xFF masks clear every low
    // button bit, every pending double click, and the wheel clicks.
    void SetUp() override {
        SetWindowFocusForTesting(true, false);
        PumpMessages();
        GetKeyboard().Reset(true);
        GetMouse().ClearButtonBits(0xFF);
        GetMouse().TakeDoubleClick(0xFF);
        GetMouse().TakeWheelClicks();
    }

    // Posts what SDL would report for the event and pumps.
    static void Send(const SDL_Event& event) {
        // One SDL event may translate to several messages or to none. All of them are posted
        // before a single pump, so they are handled in their order within one call.
        std::vector<PlatformWindowMessage> messages;
        CSdlEventTranslator::Translate(event, messages);
        for (const PlatformWindowMessage& message : messages)
            CSdlGameWindow::Get().PostMessage(message);
        PumpMessages();
    }

    static void SendKey(uint32_t type, SDL_Scancode scancode, uint16_t modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        // KMOD_NUM is always added, so every key is sent with num lock on, alongside whatever
        // modifiers the caller gives.
        event.key.keysym.mod = modifiers | KMOD_NUM;
        Send(event);
    }
};

TEST_F(GameWindowTest, NavigationKeysTypeTheirCodes) {
    const struct {
        uint32_t virtualKey;
        int code;
    } table[] = {{VK_PRIOR, 7},  {VK_NEXT, 15}, {VK_END, 14},    {VK_HOME, 5},    {VK_LEFT, 11}, {VK_UP, 6},
                 {VK_RIGHT, 12}, {VK_DOWN, 10}, {VK_INSERT, 16}, {VK_DELETE, 17}, {VK_F1, 31},   {VK_F2, 30},
                 {VK_F3, 0},     {VK_F4, 20},   {VK_F5, 2},      {VK_F6, 28},     {VK_F7, 21},   {VK_F8, 23},
                 {VK_F9, 29},    {VK_F10, 25},  {VK_F11, 26},    {VK_F12, 0},     {VK_TAB, 0},   {'A', 0}};
    // Zero means the key types no code: F3, F12, Tab and the letter here.
    for (const auto& entry : table)
        EXPECT_EQ(MapVirtualKeyToKeyCode(entry.virtualKey), entry.code) << entry.virtualKey;
}

TEST_F(GameWindowTest, KeysArriveAsKeyNumbersAndCodes) {
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    // The right arrow must appear both as held key 0x14D and as typed code 12, the same code the
    // table above gives VK_RIGHT. Releasing it clears the held state.
    EXPECT_TRUE(GetKeyboard().IsKeyDown(0x14D));
    EXPECT_EQ(GetKeyboard().GetTypedChar(), 12);
    SendKey(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    EXPECT_FALSE(GetKeyboard().IsKeyDown(0x14D));
    // The right Ctrl release is sent so that no key is left held when this test ends.
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_RCTRL);
    EXPECT_TRUE(GetKeyboard().IsKeyDown(285));
    SendKey(SDL_KEYUP, SDL_SCANCODE_RCTRL);
}

TEST_F(GameWindowTest, CtrlTabGivesNineAndTabAloneOnlyItsCharacter) {
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_LCTRL);
    // Each press types its character once. The second read returns 0 because nothing more is
    // queued.
    EXPECT_EQ(GetKeyboard().GetTypedChar(), 9);
    EXPECT_EQ(GetKeyboard().GetTypedChar(), 0);
    SendKey(SDL_KEYUP, SDL_SCANCODE_TAB, KMOD_LCTRL);
    SendKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
    // Without Ctrl, Tab still types 9 once, although the table maps VK_TAB to no key code.
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_TAB);
    EXPECT_EQ(GetKeyboard().GetTypedChar(), 9);
    EXPECT_EQ(GetKeyboard().GetTypedChar(), 0);
}

TEST_F(GameWindowTest, MouseButtonsDoubleClicksAndWheelReachTheMouse) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = -20;
    move.motion.y = 300;
    move.motion.state = SDL_BUTTON_RMASK;
    Send(move);
    // The motion at x = -20 reads as 0, clamped to the window's edge. The right button comes from
    // the motion's button state alone, with no button event.
    EXPECT_EQ(GetMouse().GetX(), 0);
    EXPECT_EQ(GetMouse().GetY(), 300);
    EXPECT_EQ(GetMouse().GetButtons(), CMouse::kRight);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    // Two clicks mark a double click on the left button, which TakeDoubleClick then reports.
    click.button.clicks = 2;
    Send(click);
    EXPECT_EQ(GetMouse().GetButtons(), CMouse::kRight | CMouse::kLeft);
    EXPECT_TRUE(GetMouse().TakeDoubleClick(CMouse::kLeft));
    click.button.button = SDL_BUTTON_X2;
    click.button.clicks = 1;
    Send(click);
    EXPECT_EQ(GetMouse().GetButtons() & CMouse::kExtra2, CMouse::kExtra2);
    // Marking the buttons seen before the release lets the release take effect at once instead of
    // being held for an update, as the next test shows.
    GetMouse().MarkButtonsSeen();
    click.type = SDL_MOUSEBUTTONUP;
    Send(click);
    EXPECT_EQ(GetMouse().GetButtons() & CMouse::kExtra2, 0);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Wheel steps add up: 1.0 + 0.5 = 1.5. TakeWheelClicks hands out one whole click but leaves
    // GetWheel at 1.5. The registered roll message with 240 then adds 1.0, giving 2.5.
    wheel.wheel.preciseY = 1.0f;
    Send(wheel);
    wheel.wheel.preciseY = 0.5f;
    Send(wheel);
    EXPECT_FLOAT_EQ(GetMouse().GetWheel(), 1.5f);
    EXPECT_EQ(GetMouse().TakeWheelClicks(), 1);
    CSdlGameWindow::Get().PostMessage({RegisterWindowMessage("MSWHEEL_ROLLMSG"), 240, 0});
    PumpMessages();
    EXPECT_FLOAT_EQ(GetMouse().GetWheel(), 2.5f);
}

TEST_F(GameWindowTest, ATapBetweenTwoUpdatesHoldsTheButtonUntilAnUpdateHasSeenIt) {
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 1;
    // The events go straight into SDL's queue rather than through Send, so one pump handles the
    // press, the move and the release together, as if they all fell between two updates.
    // MarkButtonsSeen stands for that update.
    SDL_PushEvent(&click);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 20;
    move.motion.state = 0;
    SDL_PushEvent(&move);
    click.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&click);
    PumpMessages();
    EXPECT_EQ(GetMouse().GetButtons(), CMouse::kLeft);
    GetMouse().MarkButtonsSeen();
    EXPECT_EQ(GetMouse().GetButtons(), 0);
    // A press that an update has seen is released at once.
    click.type = SDL_MOUSEBUTTONDOWN;
    Send(click);
    GetMouse().MarkButtonsSeen();
    click.type = SDL_MOUSEBUTTONUP;
    Send(click);
    EXPECT_EQ(GetMouse().GetButtons(), 0);
    // Press, release and press again: still down after the update.
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONDOWN}) {
        // When press, release and press again fall in one pump, the last press wins. The button
        // still reads held after the update and is released only by a later release.
        click.type = type;
        SDL_PushEvent(&click);
    }
    PumpMessages();
    GetMouse().MarkButtonsSeen();
    EXPECT_EQ(GetMouse().GetButtons(), CMouse::kLeft);
    click.type = SDL_MOUSEBUTTONUP;
    Send(click);
    EXPECT_EQ(GetMouse().GetButtons(), 0);
}

// These are static counters, because the hook is a plain function that cannot capture. The test
// resets them before adding the hook.
struct MoveCount {
    static inline int moves = 0;
    static inline int cursorQueries = 0;
};

// The hook never marks a message handled, so the window procedure still processes each one after
// counting it.
void CountingHook(uint32_t message, uintptr_t, intptr_t, CWindowMessageResult&) {
    if (message == WM_MOUSEMOVE)
        ++MoveCount::moves;
    if (message == WM_SETCURSOR)
        ++MoveCount::cursorQueries;
}

TEST_F(GameWindowTest, QueuedMotionOfAnInactiveWindowIsMergedAndPumpedInOneCall) {
    // The window is made inactive first, so the queued motion is merged as the test name says. It
    // is reactivated at the end so later tests see an active window.
    GameWindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    MoveCount::moves = MoveCount::cursorQueries = 0;
    AddWindowMessageHook(CountingHook);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    for (int i = 0; i < 500; ++i) {
        move.motion.x = i;
        move.motion.y = 600 - i;
        SDL_PushEvent(&move);
    }
    // A press between motions keeps its place: the motions before and after it are merged apart.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 1;
    SDL_PushEvent(&click);
    // The motions after the press carry the left button, so the button still reads held once they
    // are merged.
    move.motion.state = SDL_BUTTON_LMASK;
    for (int i = 0; i < 100; ++i) {
        move.motion.x = 50 + i;
        move.motion.y = 60;
        SDL_PushEvent(&move);
    }
    PumpMessages();
    RemoveWindowMessageHook(CountingHook);
    // 600 motions produce only two moves and two cursor queries: each run of motions on either
    // side of the press is merged into one. The position is the last motion's (149, 60).
    EXPECT_EQ(MoveCount::moves, 2);
    EXPECT_EQ(MoveCount::cursorQueries, 2);
    EXPECT_EQ(GetMouse().GetX(), 149);
    EXPECT_EQ(GetMouse().GetY(), 60);
    EXPECT_EQ(GetMouse().GetButtons(), CMouse::kLeft);
    // With nothing left waiting, this shows the whole queue was pumped in one call.
    EXPECT_FALSE(CSdlGameWindow::Get().WaitMessage(0));
    GameWindowProc(WM_ACTIVATE, WA_ACTIVE, 0);
}

TEST_F(GameWindowTest, WaitingEndsWhenAMessageArrives) {
    // With an empty queue, a 1 ms wait times out and returns false.
    EXPECT_FALSE(CSdlGameWindow::Get().WaitMessage(1));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&move);
    EXPECT_TRUE(CSdlGameWindow::Get().WaitMessage(60000));
    PumpMessages();
    // The wait also ends for a message posted to the window's own queue rather than to SDL's. Each
    // pump drains the queue again for later tests.
    CSdlGameWindow::Get().PostMessage({WM_PAINT, 0, 0});
    EXPECT_TRUE(CSdlGameWindow::Get().WaitMessage(60000));
    PumpMessages();
}

struct HookCalls {
    // This holds the order in which the hooks were called, one entry per call.
    static inline std::string log;
};

void RecordingHook(uint32_t message, uintptr_t, intptr_t, CWindowMessageResult&) {
    HookCalls::log += "r" + std::to_string(message) + " ";
}

void HandlingHook(uint32_t message, uintptr_t, intptr_t, CWindowMessageResult& result) {
    HookCalls::log += "h" + std::to_string(message) + " ";
    // Taking the close with result 42 makes the window procedure return 42 instead of ending the
    // process, as the last test shows an untaken close does.
    if (message == WM_CLOSE) {
        result.m_Handled = true;
        result.m_Result = 42;
    }
}

TEST_F(GameWindowTest, HooksAreAskedInOrderAndAHandledMessageStops) {
    HookCalls::log.clear();
    AddWindowMessageHook(HandlingHook);
    AddWindowMessageHook(RecordingHook);
    // WM_CLOSE reaches only HandlingHook, because it handled the message. WM_ERASEBKGND reaches
    // both hooks in the order they were added and returns 1. After the removal, WM_PAINT reaches
    // only RecordingHook. The numbers in the log are those message constants: 16, 20 and 15.
    EXPECT_EQ(GameWindowProc(WM_CLOSE, 0, 0), 42); // the window stays: the hook took the close
    EXPECT_EQ(GameWindowProc(WM_ERASEBKGND, 0, 0), 1);
    RemoveWindowMessageHook(HandlingHook);
    // Removing a hook that is no longer registered must do nothing.
    RemoveWindowMessageHook(HandlingHook);
    GameWindowProc(WM_PAINT, 0, 0);
    RemoveWindowMessageHook(RecordingHook);
    EXPECT_EQ(HookCalls::log, "h16 h20 r20 r15 ");
}

TEST_F(GameWindowTest, LosingFocusReleasesTheCaptureAndRegainingItRestoresActivity) {
    GetMouse().BeginCapture();
    GameWindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(HasWindowFocus());
    EXPECT_FALSE(GetMouse().IsCapturing());
    // WA_CLICKACTIVE restores focus just as WA_ACTIVE does.
    GameWindowProc(WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_TRUE(HasWindowFocus());
}

TEST_F(GameWindowTest, AnEightBitFullScreenShowsItsColoursThroughThePalette) {
    CTestFolder folder;
    const std::string previous = GetSettingsLocation().GetFileName();
    // The settings file is redirected into a temporary folder for the mode switch and restored at
    // the end of the test.
    GetSettingsLocation().SetFileName(folder.Path("Settings.INI").c_str());
    SetScreenReady();
    SetGameBitDepth(8);
    SetFullScreenMode();
    CScreenFrame& screen = GetScreenFrame();
    ASSERT_EQ(screen.GetBitDepth(), 8);
    EXPECT_TRUE(IsScreenFullScreen());
    // Red fills pixels 0 and 1 and blue fills pixel 2. Read back as 0xAARRGGBB, they must keep
    // their colours through the 8-bit palette, and pixel 3, never drawn, must read opaque black.
    screen.FillRect(CIntRect{0, 0, 2, 1}, CColor(255, 0, 0, 255));
    screen.FillRect(CIntRect{2, 0, 3, 1}, CColor(0, 0, 255, 255));
    ASSERT_TRUE(screen.Present());
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(CSdlGameWindow::Get().ReadPresentedPixels(pixels, width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[2], 0xFF0000FFu);
    EXPECT_EQ(pixels[3], 0xFF000000u);
    // The test returns to 32 bits, drops the 8-bit surfaces and goes windowed, so that later tests
    // get the usual screen.
    SetGameBitDepth(32);
    screen.ReleaseSurfaces();
    CSdlGameWindow::Get().SetFullScreen(false);
    GetSettingsLocation().SetFileName(previous.c_str());
}

// While the game shows its cursor over an open window, the window's pointer is to show the picture of the cursor's
// current frame (a display without pointer pictures, as SDL's dummy one, shows none); otherwise it is nothing, or
// the desktop's arrow while the mouse is given back to the desktop.
TEST_F(GameWindowTest, ThePointerShowsTheGameCursorsPictureWhileTheGameDrawsIt) {
    CSequence sequence; // owns its frames
    sequence.AppendFrame(SolidFrame(8, CColor(255, 0, 0, 255)), false, false);
    sequence.AppendFrame(SolidFrame(8, CColor(0, 0, 255, 255)), false, false);
    CSdlGameWindow& window = CSdlGameWindow::Get();
    CMouse& mouse = GetMouse();
    // The previous cursor sequence is returned, kept, and put back at the end of the test.
    CSequence* kept = mouse.SetCursorSequence(&sequence, true, false, false);
    mouse.TakeFromWindows();
    mouse.ShowGameCursor();

    mouse.PresentCursor(true);
    const uint64_t first = mouse.GetCursorPictureKey();
    EXPECT_NE(first, 0u);
    EXPECT_FALSE(IsWindowsCursorShown());
    // A display without picture cursors, such as the dummy one, skips the checks on the shown
    // picture.
    const bool pictures = window.HasPictureCursor(first);
    if (pictures)
        EXPECT_EQ(window.GetShownPictureCursor(), first);
    // The next frame of the animation is a picture of its own; the first one is kept for when it comes back.
    mouse.AdvanceCursorAnimation(0.1f, 2, 10.0f);
    mouse.PresentCursor(true);
    // Each animation frame gets its own nonzero key, and the first frame's picture stays cached in
    // the window.
    EXPECT_NE(mouse.GetCursorPictureKey(), first);
    EXPECT_NE(mouse.GetCursorPictureKey(), 0u);
    if (pictures) {
        EXPECT_EQ(window.GetShownPictureCursor(), mouse.GetCursorPictureKey());
        EXPECT_TRUE(window.HasPictureCursor(first));
    }

    // Not drawn (play, or the several mice), or hidden: no pointer at all.
    mouse.PresentCursor(false);
    // Presenting with false clears the key and the shown picture and hides SDL's pointer. So does
    // hiding the game cursor.
    EXPECT_EQ(mouse.GetCursorPictureKey(), 0u);
    EXPECT_EQ(window.GetShownPictureCursor(), 0u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    mouse.HideGameCursor();
    mouse.PresentCursor(true);
    EXPECT_EQ(mouse.GetCursorPictureKey(), 0u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // Given back to the desktop: its arrow, whatever the game shows.
    mouse.ShowGameCursor();
    // Once the mouse is released to the desktop, SDL's pointer is enabled and no picture is shown,
    // even though the game cursor is shown.
    mouse.ReleaseToWindows();
    mouse.PresentCursor(true);
    EXPECT_EQ(window.GetShownPictureCursor(), 0u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // The test takes the mouse back, restores the earlier sequence, and hides and withdraws the
    // cursor so that later tests start without one.
    mouse.TakeFromWindows();
    mouse.SetCursorSequence(kept, true, false, false);
    mouse.HideGameCursor();
    mouse.PresentCursor(false);
}

TEST_F(GameWindowTest, ClosingTheWindowEndsTheProcessWithCodeZero) {
    // The block runs in a child process. Exit code 5 would mean the pump returned after the close;
    // code 0 shows the close ended the process inside PumpMessages.
    EXPECT_EXIT(
        {
            PostCloseToMainWindow();
            PumpMessages();
            std::exit(5);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
