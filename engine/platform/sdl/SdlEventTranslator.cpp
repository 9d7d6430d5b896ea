// The order of messages follows what the shell expects of a Win32 window: a second press of a button within
// the double-click time arrives as the double-click message in place of the press, and keys that Windows
// answers with a control character (Backspace, Tab, Return, Escape, Ctrl with a letter) are followed by that
// character's message, since SDL reports typed text for printable characters only.
#include "engine/platform/sdl/SdlEventTranslator.h"

#include "engine/platform/TextEncoding.h"
#include "engine/platform/sdl/KeyTable.h"

#include <cmath>
#include <string>

namespace {

// Appends one message; callers push messages in the order the shell must receive them.
void Add(std::vector<PlatformWindowMessage>& out, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    out.push_back(PlatformWindowMessage{message, wParam, lParam});
}

// The control character Windows types for a key, 0 for none.
int ControlCharacterForKey(uint32_t virtualKey, uint16_t modifiers) {
    // KMOD_CTRL covers either Ctrl key.
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // Backspace gives 0x08, or 0x7F with Ctrl. Tab gives 0x09, but nothing with Ctrl. Return gives
    // 0x0D, or line feed 0x0A with Ctrl. Escape gives 0x1B whatever the modifiers.
    switch (virtualKey) {
    case VK_BACK:
        return ctrl ? 0x7F : 0x08;
    case VK_TAB:
        return ctrl ? 0 : 0x09;
    case VK_RETURN:
        return ctrl ? 0x0A : 0x0D;
    case VK_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    // Ctrl with a letter gives the letter's position in the alphabet, so Ctrl+C is 'C' - 'A' + 1 =
    // 3. The range test works because letter virtual keys equal their upper-case characters.
    if (ctrl && virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<int>(virtualKey - 'A' + 1);
    return 0;
}

void TranslateKey(const SDL_KeyboardEvent& key, std::vector<PlatformWindowMessage>& out) {
    // A scancode outside the key table produces no message at all, not even a key-up.
    int keyNumber = SdlScancodeToKeyNumber(key.keysym.scancode);
    if (keyNumber == 0)
        return;
    uint16_t modifiers = key.keysym.mod;
    // Num Lock is read from the event's own modifiers, so the keypad's navigation mapping follows
    // the state at the time of the key event.
    uint32_t virtualKey = KeyNumberToVirtualKey(keyNumber, (modifiers & KMOD_NUM) != 0);
    bool alt = (modifiers & KMOD_ALT) != 0;
    // The key counts as a system key when Alt is held, or when the key is Alt or F10 itself.
    bool system = alt || virtualKey == VK_MENU || virtualKey == VK_F10;
    if (key.type == SDL_KEYDOWN) {
        // The parameter carries the key number, whether Alt is down, and whether SDL marked the
        // press as a repeat.
        Add(out, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey,
            MakeKeyMessageParameter(keyNumber, alt, key.repeat != 0, false));
        // No control character follows while Alt is held.
        if (!alt) {
            if (int character = ControlCharacterForKey(virtualKey, modifiers))
                Add(out, WM_CHAR, static_cast<uintptr_t>(character),
                    MakeKeyMessageParameter(keyNumber, false, false, false));
        }
    } else {
        // A release passes true for both of the last two flags, unlike a press.
        Add(out, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey, MakeKeyMessageParameter(keyNumber, alt, true, true));
        // Releasing the Application key also asks for the context menu. A position of -1 is the
        // Win32 sign that the request came from the keyboard.
        if (virtualKey == VK_APPS)
            Add(out, WM_CONTEXTMENU, 0, -1);
    }
}

void TranslateText(const SDL_TextInputEvent& text, std::vector<PlatformWindowMessage>& out) {
    std::string utf8(text.text);
    // A text event carries no modifiers, so Alt is read from SDL's current state. With Alt held,
    // the characters go out as system characters.
    bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    size_t position = 0;
    // DecodeUtf8 must move position past each code point for this loop to end. Code points that
    // convert to 0 or less are dropped. The last parameter, 1, is the repeat count.
    while (position < utf8.size()) {
        int byte = CodePointToWindows1252(DecodeUtf8(utf8, position));
        if (byte > 0)
            Add(out, alt ? WM_SYSCHAR : WM_CHAR, static_cast<uintptr_t>(byte), 1);
    }
}

void TranslateButton(const SDL_MouseButtonEvent& button, std::vector<PlatformWindowMessage>& out) {
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // SDL counts clicks in a row, and only even counts become double clicks. So click 2 and click
    // 4 send double-click messages, while clicks 1 and 3 send presses.
    bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0;
    // A press carries only the pressed button's bit; a release carries no button bits.
    uint32_t state = down ? CSdlEventTranslator::ButtonStateToMouseKeys(SDL_BUTTON(button.button)) : 0;
    intptr_t point = MakeMousePointParameter(button.x, button.y);
    uint32_t first = 0;
    uintptr_t extra = 0;
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        first = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        first = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        first = WM_MBUTTONDOWN;
        break;
    case SDL_BUTTON_X1:
        // Both X buttons use one message, and which button it was goes in the high word of the
        // first parameter, above the button bits.
        first = WM_XBUTTONDOWN, extra = static_cast<uintptr_t>(XBUTTON1) << 16;
        break;
    case SDL_BUTTON_X2:
        first = WM_XBUTTONDOWN, extra = static_cast<uintptr_t>(XBUTTON2) << 16;
        break;
    default:
        return;
    }
    // Each button's messages are down, up and double click in that order.
    uint32_t message = doubleClick ? first + 2 : down ? first : first + 1;
    // For example, the right button with clicks == 2 sends WM_RBUTTONDOWN + 2, the right double
    // click.
    Add(out, message, extra | state, point);
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel, std::vector<PlatformWindowMessage>& out) {
    // Only vertical scrolling is read.
    float notches = wheel.preciseY;
    // A flipped device reports the opposite sign, so negating it gives the same direction as an
    // unflipped device.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    // One notch is WHEEL_DELTA. Half a notch (0.5) gives 60 with the usual 120, while 0.004 rounds
    // to 0 and sends nothing.
    long delta = std::lround(notches * WHEEL_DELTA);
    if (delta == 0)
        return;
    // Clamped to the signed 16-bit range because the delta goes into the high word. The cast keeps
    // its two's-complement bits, so -120 travels as 0xFF88.
    delta = delta > 32767 ? 32767 : delta < -32768 ? -32768 : delta;
    Add(out, WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16, 0);
}

void TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<PlatformWindowMessage>& out) {
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Add(out, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Add(out, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // WM_SIZE carries no size here, so the receiver must read the window's size itself.
        Add(out, WM_SIZE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        Add(out, WM_MOVE, 0, MakeMousePointParameter(window.data1, window.data2));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Add(out, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Add(out, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_ENTER:
        // The high word names the mouse message that caused the cursor query, following the Win32
        // layout.
        Add(out, WM_SETCURSOR, 0, HTCLIENT | (WM_MOUSEMOVE << 16));
        break;
    case SDL_WINDOWEVENT_LEAVE:
        Add(out, WM_SETCURSOR, 0, HTNOWHERE);
        break;
    default:
        break;
    }
}

} // namespace

// Each SDL button bit is tested separately and mapped to its Win32 MK bit. Any other SDL bits are
// dropped.
uint32_t CSdlEventTranslator::ButtonStateToMouseKeys(uint32_t state) {
    uint32_t keys = 0;
    if (state & SDL_BUTTON_LMASK)
        keys |= MK_LBUTTON;
    if (state & SDL_BUTTON_RMASK)
        keys |= MK_RBUTTON;
    if (state & SDL_BUTTON_MMASK)
        keys |= MK_MBUTTON;
    if (state & SDL_BUTTON_X1MASK)
        keys |= MK_XBUTTON1;
    if (state & SDL_BUTTON_X2MASK)
        keys |= MK_XBUTTON2;
    return keys;
}

void CSdlEventTranslator::Translate(const SDL_Event& event, std::vector<PlatformWindowMessage>& out) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text, out);
        break;
    case SDL_MOUSEMOTION:
        // The cursor query comes before the move. The window's ReadEvents relies on this exact
        // pair and order to merge back-to-back motions.
        Add(out, WM_SETCURSOR, 0, HTCLIENT | (WM_MOUSEMOVE << 16));
        Add(out, WM_MOUSEMOVE, ButtonStateToMouseKeys(event.motion.state),
            MakeMousePointParameter(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel, out);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    // Quitting the application is reported the same way as closing the window.
    case SDL_QUIT:
        Add(out, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}
