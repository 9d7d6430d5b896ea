// The message box on an X display, made and drawn by the game's own process with Xlib (SDL's library, loaded
// by name): a title, the text and an OK button, in front of the game window when there is one. SDL's own box runs
// in a process it forks from the game, which kept the game's single-instance lock and its connection to the
// display, outlived the game when a signal ended it, and could hang in a lock another of the game's threads held
// at the fork. This box needs no process: a termination signal closes it, and it ends with the game. Its window
// has the box's colour from the start and is drawn again whenever the display asks, under a window manager too.
#pragma once

enum class EX11MessageBoxResult {
    kClosed,        // the player closed it
    kEndedBySignal, // SIGTERM or SIGINT asked the game to end (also before the box showed)
    kNoDisplay      // no X display or no font: nothing was shown
};

// Shows the UTF-8 title and text, the text wrapped to the game window (or the screen) in the box's font, and
// returns when the player closes the box (OK, Return, Enter, Space, Esc or the window manager's close) or a
// termination signal asks the game to end. parentWindow is the game window's X window, 0 for none.
EX11MessageBoxResult ShowX11MessageBox(const char* title, const char* text, unsigned long parentWindow);

struct _XDisplay;
// Whether a window manager has announced itself on the display's root window (_NET_SUPPORTING_WM_CHECK), as SDL
// too looks for it. False where there is no X library.
bool X11HasWindowManager(_XDisplay* display);
