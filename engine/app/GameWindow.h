// The program's frame: StartGame (one copy only, the window, the writable install folder, the game object,
// then the main loop for the rest of the process), the game window's message pump that feeds the keyboard and
// mouse, the window procedure that switches display modes, tracks activation and ends the process on close,
// and the hooks that other parts add to see the window's messages first.
#pragma once

#include "engine/app/HostStartupInfo.h"
#include "engine/platform/WindowMessage.h"

#include <cstdint>

class CGameBase;

// A window-message hook sets m_Handled to stop the search; its m_Result is then the procedure's result.
struct CWindowMessageResult {
    intptr_t m_Result = 0;
    bool m_Handled = false;
};
using WindowMessageHook = void (*)(uint32_t message, uintptr_t wParam, intptr_t lParam, CWindowMessageResult& result);

const CHostStartupInfo* GetHostStartupInfo();
// StartGame keeps the record here first; the record must live as long as the process.
void SetHostStartupInfo(const CHostStartupInfo* info);
// The application title from the start-up record ("" before StartGame).
const char* GetApplicationTitle();

// Creates the game window (the fatal report "Can't allocate my window" and exit -1 when it cannot).
void CreateMainWindow();
void FitWindowToClientSize();
void SetFullScreenMode();
void SetWindowedMode(bool noFallback = false);
void PumpMessages();
// How many window messages (input, focus, paint...) and device events the pump has seen so far.
unsigned GetPumpedMessageCount();
// A function the pump calls first each time, to post the messages of input read outside the window (the
// separately read mice); null for none.
using RawInputPoller = void (*)();
void SetRawInputPoller(RawInputPoller poller);
intptr_t GameWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
void AddWindowMessageHook(WindowMessageHook hook);
void RemoveWindowMessageHook(WindowMessageHook hook);
// The navigation code that a virtual key types (Page Up 7, Left 11, F1 31...); Tab gives 9 while a Ctrl key is
// down; 0 for every other key.
int MapVirtualKeyToKeyCode(uint32_t virtualKey);
// Numbers of registered window messages, the same number for the same name.
uint32_t RegisterWindowMessage(const char* name);

bool HasWindowFocus();
bool IsWindowMinimised();
// Posts a close to the game window; the shutdown follows when the pump reaches it.
void PostCloseToMainWindow();
int GetDesktopBitsPerPixel();

// One turn of the main loop: frame timing, pump, activity, one game step.
void RunMainLoopTurn();

// The window procedure ends the process through this function (std::exit unless a test replaces it).
using ProcessExitFunction = void (*)(int code);
void SetProcessExitFunction(ProcessExitFunction function);
// Tests set the focus state that the desktop would give the window.
void SetWindowFocusForTesting(bool hasFocus, bool minimised);
