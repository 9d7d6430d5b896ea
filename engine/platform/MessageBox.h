// The platform's message box: a caption, a text and an OK button. Without a window system it writes the
// two texts to standard error and returns at once, so nothing ever waits for a user who is not there.
#pragma once

// Shows the box and returns when it is closed (at once when there is no display).
void PlatformShowMessageBox(const char *caption, const char *text);

// Cursor and foreground requests that come with a message box; they need the game window, and do nothing
// until one exists.
void PlatformShowArrowCursor();
void PlatformHideCursor();
void PlatformBringDesktopToForeground();
