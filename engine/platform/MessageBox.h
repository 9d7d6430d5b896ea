// The platform's message box: a caption, a text and an OK button. Without a window system it writes the
// two texts to standard error and returns at once, so nothing ever waits for a user who is not there. The game
// window installs hooks that show a real box and move the cursor once a display exists.
#pragma once

#include <cstddef>
#include <string>

// Shows the box and returns when it is closed (at once when there is no display). Caption and text are the
// program's Windows-1252 text.
void PlatformShowMessageBox(const char* caption, const char* text);
// "caption: text" and a line break on standard error, as one block in UTF-8: the box without a display, and the
// copy a shown box leaves in the log.
void WriteMessageBoxToStandardError(const char* caption, const char* text);

// The text with line breaks put in so that no line is longer than columns characters: lines are broken at the
// last space that fits (the space dropped), a word longer than a line is cut, and the text's own breaks stay.
std::string WrapMessageText(const std::string& text, size_t columns);

// Cursor and foreground requests that come with a message box; they need the game window, and do nothing
// until one exists.
void PlatformShowArrowCursor();
void PlatformHideCursor();
void PlatformBringDesktopToForeground();

// What the game window installs once a display exists. The box hook returns false when it could not show the
// box, and the text then goes to standard error as without a display. Any hook may be null.
struct PlatformMessageBoxHooks {
    bool (*showMessageBox)(const char* caption, const char* text) = nullptr;
    void (*showArrowCursor)() = nullptr;
    void (*hideCursor)() = nullptr;
    void (*bringDesktopToForeground)() = nullptr;
};
// Replaces the hooks (all null restores the standard-error box).
void SetPlatformMessageBoxHooks(const PlatformMessageBoxHooks& hooks);
