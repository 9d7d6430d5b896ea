// Every message of the game window passes through PumpMessages, which feeds the keyboard and mouse state, and
// then through GameWindowProc, as a Win32 message loop would translate and dispatch it. The process ends only in
// the window procedure: on close it stops the game, deletes the game object and exits.
#include "engine/app/GameWindow.h"

#include "engine/app/CommandLine.h"
#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/StandInGame.h"
#include "engine/app/TerminationHandling.h"
#include "engine/files/File.h"
#include "engine/files/WritePaths.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ModulePath.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/Clock.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/TerminationSignals.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Kept as given, not copied. GetApplicationTitle and StartGame read it, and while it is null the
// title and the command line are both empty.
const CHostStartupInfo* g_StartupInfo = nullptr;
// Together with g_Minimised this decides whether the game counts as active. Input is enabled, and
// the game steps, only while the window has focus and is not minimised, unless the game also runs
// when inactive.
bool g_HasFocus = false;
bool g_Minimised = false;
// Makes PumpMessages return at once when a handler pumps again, for example a splash or a modal
// loop, so the peek loop never nests.
bool g_PumpBusy = false;
// Counts the messages that the peek loop has handled. It is never reset, and GetPumpedMessageCount
// adds the SDL window's own event count to it.
unsigned g_PumpedMessages = 0;
// Once a mode has failed to be chosen it is not tried again. When both modes have failed,
// NoValidScreenMode ends the game, so SetFullScreenMode and SetWindowedMode cannot keep calling
// each other.
bool g_FullScreenFailed = false;
bool g_WindowedFailed = false;
// Both ids stay 0 until CreateMainWindow registers them. Every check against them tests for
// nonzero first, so before that no message matches them.
uint32_t g_JoystickMessage = 0;
uint32_t g_WheelMessage = 0;
// Called by ExitProcess before std::exit. If it returns, std::exit still ends the process.
ProcessExitFunction g_ExitFunction = nullptr;
// Polled at the start of every pump, before any window message is read.
RawInputPoller g_RawInputPoller = nullptr;
// The game object is being made: a close during the start-up (its splash pumps messages) must not delete it.
bool g_CreatingGame = false;
// Times each pump, but only while profiling is on.
CPerformanceMonitor g_PumpMonitor("PumpMessages");
// The longest that one main-loop turn waits for a message. An idle or inactive game waits exactly
// this long, and a running game's wait is clamped to it.
constexpr float kIdleTurnSeconds = 0.1f;

// Holds the hooks in the order they were added. As a function-local static, it exists from its
// first use on.
std::vector<WindowMessageHook>& GetHooks() {
    static std::vector<WindowMessageHook> s_Hooks;
    return s_Hooks;
}

CInstanceLock& GetInstanceLock() {
    static CInstanceLock s_Lock;
    return s_Lock;
}

// Exits through the installed exit function when there is one; std::exit follows, so the call
// never comes back even if that function returns.
[[noreturn]] void ExitProcess(int code) {
    if (g_ExitFunction)
        g_ExitFunction(code);
    std::exit(code);
}

// Sound stops first, and quitting is flagged before the game object is deleted. While CreateGame
// is still running the object is left alone, because its maker still holds it. The SDL window is
// shut down last, and the process exits with status 0.
void Shutdown() {
    GetSoundDevice()->StopAllSounds();
    SetQuitting();
    if (CGameBase* game = GetGameBase(); game && !g_CreatingGame) {
        delete game;
        SetGameBase(nullptr);
    }
    CSdlGameWindow::Get().ShutDown();
    ExitProcess(0);
}

// Shows the fatal box, deletes the game object if there is one and exits with status -1.
[[noreturn]] void NoValidScreenMode() {
    FatalDataError("Fatal Error!", "No valid screen mode can be initialized\nPlease check that your desktop is set to "
                                   "24 or 32 bit color mode.\n\nAlso check that you have the latest video drivers "
                                   "installed.");
    SetQuitting();
    if (CGameBase* game = GetGameBase()) {
        delete game;
        SetGameBase(nullptr);
    }
    // The game could not show itself: a failure, whatever the box said.
    ExitProcess(-1);
}

// Reads two key numbers from the keyboard state. Only the Tab mapping in MapVirtualKeyToKeyCode
// uses it.
bool IsCtrlDown() {
    return GetKeyboard().IsKeyDown(29) || GetKeyboard().IsKeyDown(285);
}

// Button bits of the mouse state for the button messages' first parameter bits.
void SetButtonsFromMouseKeys(uintptr_t keys) {
    CMouse& mouse = GetMouse();
    const struct {
        uint32_t key;
        int bit;
    } buttons[] = {{MK_LBUTTON, CMouse::kLeft}, {MK_RBUTTON, CMouse::kRight}, {MK_MBUTTON, CMouse::kMiddle}};
    // A set bit presses its button only if the button is not already down, so a held button is not
    // pressed again on every move; a clear bit releases it. Example: keys with only MK_LBUTTON
    // set, while left and right are down, leaves left alone, releases right and releases middle.
    for (const auto& button : buttons) {
        if (!(keys & button.key))
            mouse.ReleaseButtons(button.bit);
        else if (!(mouse.GetButtons() & button.bit))
            mouse.PressButtons(button.bit);
    }
}

// Turns one message into keyboard and mouse state before the window procedure sees it. The
// registered wheel message is checked first and ends the call.
void FeedInput(const PlatformWindowMessage& message) {
    CKeyboard& keyboard = GetKeyboard();
    CMouse& mouse = GetMouse();
    if (g_WheelMessage != 0 && message.message == g_WheelMessage) {
        // The low word is read as signed and divided by WHEEL_DELTA. A low word of 0xFF88 reads as
        // -120 and adds -1.
        mouse.AddWheel(static_cast<float>(static_cast<int16_t>(message.wParam & 0xFFFF)) / WHEEL_DELTA);
        return;
    }
    // The high word of wParam times 8 gives the button bits for the X-button messages. A high word
    // of 1 gives 8, and 2 gives 16.
    int extraBits = static_cast<int>((message.wParam >> 16) & 0xFFFF) * 8;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The mapped code goes into the typed characters before the key is marked down by its
        // number from lParam. Keys that the map does not cover give code 0.
        keyboard.PutTypedChar(MapVirtualKeyToKeyCode(static_cast<uint32_t>(message.wParam)));
        keyboard.OnKeyDown(GetKeyNumberFromParameter(message.lParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        keyboard.OnKeyUp(GetKeyNumberFromParameter(message.lParam));
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Only the low byte is typed, so wParam 0x263A types 0x3A.
        keyboard.PutTypedChar(static_cast<int>(message.wParam & 0xFF));
        break;
    case WM_CONTEXTMENU:
        keyboard.PutTypedChar(18);
        break;
    case WM_MOUSEMOVE: {
        SetButtonsFromMouseKeys(message.wParam);
        // Both coordinates are signed words, and a negative one is clamped to 0. A low word of
        // 0xFFF6 reads as -10 and moves the mouse to x 0.
        int x = static_cast<int16_t>(message.lParam & 0xFFFF);
        int y = static_cast<int16_t>((message.lParam >> 16) & 0xFFFF);
        mouse.OnMove(x < 0 ? 0 : x, y < 0 ? 0 : y);
        // The mouse takes the cursor from the system only while the window has focus.
        if (g_HasFocus)
            mouse.TakeFromWindows();
        break;
    }
    case WM_LBUTTONDOWN:
        mouse.PressButtons(CMouse::kLeft);
        break;
    case WM_LBUTTONUP:
        mouse.ReleaseButtons(CMouse::kLeft);
        break;
    case WM_RBUTTONDOWN:
        mouse.PressButtons(CMouse::kRight);
        break;
    case WM_RBUTTONUP:
        mouse.ReleaseButtons(CMouse::kRight);
        break;
    case WM_MBUTTONDOWN:
        mouse.PressButtons(CMouse::kMiddle);
        break;
    case WM_MBUTTONUP:
        mouse.ReleaseButtons(CMouse::kMiddle);
        break;
    case WM_LBUTTONDBLCLK:
        mouse.SetDoubleClickBits(CMouse::kLeft);
        break;
    case WM_RBUTTONDBLCLK:
        mouse.SetDoubleClickBits(CMouse::kRight);
        break;
    case WM_MBUTTONDBLCLK:
        mouse.SetDoubleClickBits(CMouse::kMiddle);
        break;
    case WM_XBUTTONDOWN:
        mouse.PressButtons(extraBits);
        break;
    case WM_XBUTTONUP:
        mouse.ReleaseButtons(extraBits);
        break;
    case WM_XBUTTONDBLCLK:
        mouse.SetDoubleClickBits(extraBits);
        break;
    case WM_MOUSEWHEEL:
        mouse.AddWheel(static_cast<float>(static_cast<int16_t>((message.wParam >> 16) & 0xFFFF)) / WHEEL_DELTA);
        break;
    default:
        break;
    }
}

// Does nothing until the game object exists.
void SetInputEnabledFromActivity() {
    if (CGameBase* game = GetGameBase())
        game->SetInputEnabled(g_HasFocus && !g_Minimised);
}

} // namespace

const CHostStartupInfo* GetHostStartupInfo() {
    return g_StartupInfo;
}

void SetHostStartupInfo(const CHostStartupInfo* info) {
    g_StartupInfo = info;
}

const char* GetApplicationTitle() {
    // Gives an empty title both without start-up info and when the info's title is null.
    return g_StartupInfo && g_StartupInfo->m_ApplicationTitle ? g_StartupInfo->m_ApplicationTitle : "";
}

void SetProcessExitFunction(ProcessExitFunction function) {
    g_ExitFunction = function;
}

// Sets only the two flags; the game's input state is not updated.
void SetWindowFocusForTesting(bool hasFocus, bool minimised) {
    g_HasFocus = hasFocus;
    g_Minimised = minimised;
}

bool HasWindowFocus() {
    return g_HasFocus;
}

bool IsWindowMinimised() {
    return g_Minimised;
}

// Ids are handed out in order of first registration, starting at WM_REGISTERED_FIRST. A repeated
// name gets its first id back, and a null name counts as the empty name. Example: "a" gets
// WM_REGISTERED_FIRST, "b" gets WM_REGISTERED_FIRST + 1, and "a" again gets WM_REGISTERED_FIRST.
uint32_t RegisterWindowMessage(const char* name) {
    static std::map<std::string, uint32_t> s_Messages;
    auto [entry, added] =
        s_Messages.emplace(name ? name : "", WM_REGISTERED_FIRST + static_cast<uint32_t>(s_Messages.size()));
    return entry->second;
}

// If the window cannot be made, the process exits with -1. The raised window is taken to have
// focus. The two ids registered here switch on the wheel check and the joystick check.
void CreateMainWindow() {
    if (!CSdlGameWindow::Get().Create(GetApplicationTitle(), GetGameWidth(), GetGameHeight())) {
        FatalDataError("FATAL ERROR", "Can't allocate my window");
        ExitProcess(-1);
    }
    CSdlGameWindow::Get().RaiseWindow();
    g_HasFocus = true;
    g_JoystickMessage = RegisterWindowMessage("MSJSTICK_VJOYD_MSGSTR");
    g_WheelMessage = RegisterWindowMessage("MSWHEEL_ROLLMSG");
}

void FitWindowToClientSize() {
    CSdlGameWindow::Get().FitToClientSize();
}

// If full screen has failed before, this goes straight to windowed mode, or stops the game when
// windowed mode has failed too. It returns quietly while the screen is not ready. A new failure is
// recorded and falls back to windowed mode with fallback allowed.
void SetFullScreenMode() {
    if (g_FullScreenFailed) {
        if (g_WindowedFailed)
            NoValidScreenMode();
        SetWindowedMode(false);
        return;
    }
    FitWindowToClientSize();
    if (!IsScreenReady())
        return;
    if (GetScreenFrame().ChooseScreenMode(true))
        return;
    g_FullScreenFailed = true;
    if (g_WindowedFailed)
        NoValidScreenMode();
    SetWindowedMode(false);
}

// After a successful choice the window is fitted again. With noFallback, a failure neither marks
// windowed mode as failed nor tries full screen. Trace with full screen untried: windowed fails,
// it is marked, full screen is tried, and if that fails SetFullScreenMode sees both flags and
// calls NoValidScreenMode.
void SetWindowedMode(bool noFallback) {
    FitWindowToClientSize();
    if (!IsScreenReady())
        return;
    if (GetScreenFrame().ChooseScreenMode(false)) {
        FitWindowToClientSize();
        return;
    }
    if (g_FullScreenFailed)
        NoValidScreenMode();
    if (!noFallback) {
        g_WindowedFailed = true;
        SetFullScreenMode();
    }
}

void SetRawInputPoller(RawInputPoller poller) {
    g_RawInputPoller = poller;
}

unsigned GetPumpedMessageCount() {
    return g_PumpedMessages + CSdlGameWindow::Get().GetEventCount();
}

// Each message first updates the keyboard and mouse and only then reaches GameWindowProc, so the
// handlers see the input state already current.
void PumpMessages() {
    if (g_PumpBusy)
        return;
    g_PumpBusy = true;
    bool profiling = IsProfilingOn();
    if (profiling)
        g_PumpMonitor.Begin();
    CSdlGameWindow& window = CSdlGameWindow::Get();
    if (g_RawInputPoller)
        g_RawInputPoller();
    // While the game is inactive, the minimised flag is read again on every pump, so a restored
    // window is noticed at the next turn.
    if (!(g_HasFocus && !g_Minimised))
        g_Minimised = window.IsMinimized();
    PlatformWindowMessage message;
    while (window.PeekMessage(message)) {
        ++g_PumpedMessages;
        FeedInput(message);
        GameWindowProc(message.message, message.wParam, message.lParam);
    }
    g_PumpBusy = false;
    if (profiling)
        g_PumpMonitor.End();
}

// Hooks run on a copy of the list, so a hook may add or remove hooks during the call. The first
// hook that sets m_Handled ends the call with its result.
intptr_t GameWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    CWindowMessageResult result;
    for (WindowMessageHook hook : std::vector<WindowMessageHook>(GetHooks())) {
        hook(message, wParam, lParam, result);
        if (result.m_Handled)
            return result.m_Result;
    }
    // The registered joystick message goes no further.
    if (g_JoystickMessage != 0 && message == g_JoystickMessage)
        return 0;
    CGameBase* game = GetGameBase();
    CSdlGameWindow& window = CSdlGameWindow::Get();
    switch (message) {
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_QUIT:
        Shutdown();
        return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP: {
        // Focus comes from the low word of wParam. Each activation change resets the keyboard and
        // the frame-rate averagers, so keys held across the change do not stay down and the
        // averages start afresh.
        uint32_t state = static_cast<uint32_t>(wParam & 0xFFFF);
        g_HasFocus = state == WA_ACTIVE || state == WA_CLICKACTIVE;
        g_Minimised = window.IsMinimized();
        if (game) {
            game->SetInputEnabled(g_HasFocus && !g_Minimised);
            GetKeyboard().Reset(true);
            GetKeyboard().ClearPressed(true);
            GetKeyboard().ReleaseAll(true);
            game->ResetFrameRateAveragers();
        }
        // Mouse capture ends whenever the window is inactive.
        if (!(g_HasFocus && !g_Minimised)) {
            GetMouse().EndCapture();
        }
        return 0;
    }
    case WM_MOVE:
    case WM_SIZE:
        g_Minimised = window.IsMinimized();
        SetInputEnabledFromActivity();
        return 0;
    case WM_PAINT:
        // Only a windowed screen is presented again, as a whole; paint answers 1 in every case.
        if (IsScreenReady() && !IsScreenFullScreen())
            GetScreenFrame().PresentRect(CIntRect{0, 0, GetScreenFrame().GetWidth(), GetScreenFrame().GetHeight()});
        return 1;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        // Inside the client area the game sets its own cursor and answers 1. Elsewhere the cursor
        // goes back to the system and the answer is 0.
        if ((lParam & 0xFFFF) == HTCLIENT) {
            GetMouse().UpdateWindowsCursor();
            return 1;
        }
        GetMouse().ReleaseToWindows();
        return 0;
    case WM_SYSKEYDOWN:
        // Alt, Space, the Windows keys, the Applications key and F10 never open a system menu.
        return 0;
    case WM_SYSKEYUP:
        // Return on a system key-up switches between full screen and windowed mode, and then the
        // game rebuilds its screen frame.
        if (wParam == VK_RETURN && IsScreenReady()) {
            if (IsScreenFullScreen())
                SetWindowedMode(false);
            else
                SetFullScreenMode();
            if (GetGameBase())
                GetGameBase()->RecreateScreenFrame();
        }
        return 0;
    case WM_SYSCOMMAND:
        return 0;
    case WM_QUERYNEWPALETTE:
        if (IsScreenReady())
            SetInputEnabledFromActivity();
        return 0;
    case WM_PALETTEISCHANGING:
        SetInputEnabledFromActivity();
        return 0;
    default:
        return 0;
    }
}

void AddWindowMessageHook(WindowMessageHook hook) {
    GetHooks().push_back(hook);
}

void RemoveWindowMessageHook(WindowMessageHook hook) {
    std::vector<WindowMessageHook>& hooks = GetHooks();
    // Removes only the first match, so a hook added twice stays in the list once.
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if (*it == hook) {
            hooks.erase(it);
            return;
        }
    }
}

// Keys that are not listed give 0. Tab gives 9 only while the Ctrl test holds, and 0 otherwise.
int MapVirtualKeyToKeyCode(uint32_t virtualKey) {
    switch (virtualKey) {
    case VK_PRIOR:
        return 7;
    case VK_NEXT:
        return 15;
    case VK_END:
        return 14;
    case VK_HOME:
        return 5;
    case VK_LEFT:
        return 11;
    case VK_UP:
        return 6;
    case VK_RIGHT:
        return 12;
    case VK_DOWN:
        return 10;
    case VK_INSERT:
        return 16;
    case VK_DELETE:
        return 17;
    case VK_F1:
        return 31;
    case VK_F2:
        return 30;
    case VK_F4:
        return 20;
    case VK_F5:
        return 2;
    case VK_F6:
        return 28;
    case VK_F7:
        return 21;
    case VK_F8:
        return 23;
    case VK_F9:
        return 29;
    case VK_F10:
        return 25;
    case VK_F11:
        return 26;
    case VK_TAB:
        return IsCtrlDown() ? 9 : 0;
    default:
        return 0;
    }
}

// The close is queued rather than handled at once, so it reaches Shutdown through GameWindowProc
// at the next pump.
void PostCloseToMainWindow() {
    CSdlGameWindow::Get().PostMessage(PlatformWindowMessage{WM_CLOSE, 0, 0});
}

int GetDesktopBitsPerPixel() {
    return CSdlGameWindow::Get().GetDesktopBitsPerPixel();
}

// Pumping comes first, so the focus flags are current when activity is judged. Wait examples: a
// step answer of 0.0163 s waits ceil(16.3) = 17 ms, a negative answer waits 0 ms, and 0.5 s is
// clamped to 100 ms.
void RunMainLoopTurn() {
    BeginFrameTiming();
    PumpMessages();
    // SIGTERM or SIGINT closes the game as its close button does.
    if (GetTerminationSignal() != 0)
        Shutdown();
    bool active = g_HasFocus && !g_Minimised;
    CGameBase* game = GetGameBase();
    // An idle window waits a tenth of a second at a time; a running game until its next step is due. A message
    // ends the wait at once, so the loop never spins and input is never late.
    float wait = kIdleTurnSeconds;
    if (game) {
        game->SetActive(active);
        if (active || game->RunsWhenInactive())
            wait = game->Step();
    }
    EndFrameTiming();
    // A clock that a test drives does not pass while the loop waits.
    if (!IsGameClockReplaced())
        CSdlGameWindow::Get().WaitMessage(
            static_cast<int>(std::ceil(std::clamp(wait, 0.0f, kIdleTurnSeconds) * 1000.0f)));
}

// Returns -1 when another copy holds the lock or nothing is writable, and a headless run returns
// its exit status. Otherwise the loop never returns, and the process ends only through
// ExitProcess.
extern "C" int StartGame(const CHostStartupInfo* info) {
    InstallTerminationHandling();
    SetHostStartupInfo(info);
    KeepCommandLine(info && info->m_CommandLine ? info->m_CommandLine : "");
    const bool headless = IsHeadlessRun();
    // A headless run plays on the autopilot's clock: nothing of it waits in real time.
    if (headless) {
        SetScreenWaitsInRealTime(false);
        CSdlGameWindow::UseHeadlessDrivers();
    }
    CSdlGameWindow::InstallPlatformHooks();
    // A headless run takes no input and shows nothing: it may run beside the game and beside other runs.
    if (!headless && GetInstanceLock().Acquire("QimCurrentlyRunningMutex") == CInstanceLock::kHeldElsewhere) {
        // Nothing here can raise the other copy's window: the box says plainly where the game is.
        PlatformShowMessageBox("Program Already Running", "The game is already running in another window.  Switch to "
                                                          "that window to go on playing.");
        return -1;
    }
    CreateMainWindow();
    SetCurrentDirectoryToModule();
    // An installed game's folder is only read: what the game writes then goes to the user's folders. Only when
    // there is nowhere to write can the game not start, and that is a failure.
    if (!SetUpWritePaths()) {
        ShowErrorMessage("Error", "Executable path is not writable.  If you launched the application directly from "
                                  "the CD, please run the installer to install the application.");
        return -1;
    }
    SuspendFileLoadCallback("Setup Game");
    g_CreatingGame = true;
    CGameBase* game = CreateGame();
    g_CreatingGame = false;
    ResumeFileLoadCallback();
    // A headless run returns before any screen mode is set or the loop starts. Without a game
    // object its status is 1.
    if (headless)
        return game != nullptr ? game->RunHeadless() : 1;
    // A screen left windowed by start-up has windowed mode chosen and the window fitted, with
    // fallback to full screen allowed.
    if (IsScreenReady() && !IsScreenFullScreen())
        SetWindowedMode(false);
    for (;;)
        RunMainLoopTurn();
}
