// SDL events become the game window's messages with the Win32 numbers the shell relies on.
#include "engine/platform/sdl/SdlEventTranslator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Translate appends to a vector because one SDL event can give none, one or several messages.
// Examples are a key-down followed by WM_CHAR, motion preceded by WM_SETCURSOR, one WM_CHAR per
// typed character, or nothing for a zero wheel step.
std::vector<PlatformWindowMessage> TranslateOne(const SDL_Event& event) {
    std::vector<PlatformWindowMessage> out;
    CSdlEventTranslator::Translate(event, out);
    return out;
}

// Builds a keyboard event whose pressed or released state follows its type, so key-down and key-up
// events are consistent without each test setting it.
SDL_Event Key(uint32_t type, SDL_Scancode scancode, uint16_t modifiers = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat ? 1 : 0;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

TEST(SdlEventTranslatorTest, KeysCarryKeyNumberAndVirtualKey) {
    auto down = TranslateOne(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, KMOD_NUM));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, uint32_t{WM_KEYDOWN});
    EXPECT_EQ(down[0].wParam, uintptr_t{VK_RIGHT});
    // 0x14D is the extended Right arrow, so num lock does not turn it into a keypad key. The low
    // 16 bits of lParam carry a repeat count of 1, as in Win32 keyboard messages.
    EXPECT_EQ(GetKeyNumberFromParameter(down[0].lParam), 0x14D);
    EXPECT_EQ(down[0].lParam & 0xFFFF, 1);

    auto repeat = TranslateOne(Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, true));
    ASSERT_EQ(repeat.size(), 1u);
    // Bit 30 of lParam is the previous-key-state flag, and it is set when SDL marks the event as
    // an autorepeat.
    EXPECT_NE(repeat[0].lParam & (intptr_t{1} << 30), 0);

    auto up = TranslateOne(Key(SDL_KEYUP, SDL_SCANCODE_A));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, uint32_t{WM_KEYUP});
    EXPECT_EQ(GetKeyNumberFromParameter(up[0].lParam), 30);
}

// While Alt is held, keys come as WM_SYSKEYDOWN and WM_SYSKEYUP, so Alt+Enter reaches the shell as
// a system key-up. F10 is a system key even with no modifier.
TEST(SdlEventTranslatorTest, AltKeysAreSystemKeysAndAltEnterArrivesAsSystemKeyUp) {
    auto altDown = TranslateOne(Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT));
    ASSERT_EQ(altDown.size(), 1u);
    EXPECT_EQ(altDown[0].message, uint32_t{WM_SYSKEYDOWN});
    EXPECT_EQ(altDown[0].wParam, uintptr_t{VK_MENU});
    auto enterUp = TranslateOne(Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT));
    ASSERT_EQ(enterUp.size(), 1u);
    EXPECT_EQ(enterUp[0].message, uint32_t{WM_SYSKEYUP});
    EXPECT_EQ(enterUp[0].wParam, uintptr_t{VK_RETURN});
    auto f10 = TranslateOne(Key(SDL_KEYDOWN, SDL_SCANCODE_F10));
    EXPECT_EQ(f10[0].message, uint32_t{WM_SYSKEYDOWN});
}

struct ControlCase {
    SDL_Scancode scancode;
    uint16_t modifiers;
    // The expected WM_CHAR wParam for the key-down.
    int character; // 0: no character message
};

// Tab gives 9 unless control is held. Return gives 13, or 10 with either control key. Ctrl+C gives
// 3 as a control character. A plain C gives no WM_CHAR here, because letters come through text
// input, and arrows never type.
TEST(SdlEventTranslatorTest, ControlKeysTypeTheirCharacters) {
    const ControlCase cases[] = {
        {SDL_SCANCODE_TAB, KMOD_NONE, 9},       {SDL_SCANCODE_TAB, KMOD_LCTRL, 0},
        {SDL_SCANCODE_RETURN, KMOD_NONE, 13},   {SDL_SCANCODE_RETURN, KMOD_RCTRL, 10},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8}, {SDL_SCANCODE_ESCAPE, KMOD_NONE, 27},
        {SDL_SCANCODE_C, KMOD_LCTRL, 3},        {SDL_SCANCODE_C, KMOD_NONE, 0},
        {SDL_SCANCODE_LEFT, KMOD_NONE, 0},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        auto messages = TranslateOne(Key(SDL_KEYDOWN, c.scancode, c.modifiers));
        if (c.character == 0) {
            EXPECT_EQ(messages.size(), 1u);
        } else {
            // The character message comes second, after the WM_KEYDOWN for the same key.
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[1].message, uint32_t{WM_CHAR});
            EXPECT_EQ(messages[1].wParam, static_cast<uintptr_t>(c.character));
        }
    }
}

TEST(SdlEventTranslatorTest, TypedTextBecomesWindows1252Characters) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Each UTF-8 character becomes one WM_CHAR with its Windows-1252 byte: é keeps 0xE9 and the
    // euro sign becomes 0x80. A character with no Windows-1252 byte is dropped instead of
    // producing a placeholder.
    std::strcpy(event.text.text, "a\xC3\xA9\xE2\x82\xAC\xE4\xB8\x80");
    auto messages = TranslateOne(event);
    ASSERT_EQ(messages.size(), 3u); // the CJK character has no Windows-1252 byte
    EXPECT_EQ(messages[0].wParam, uintptr_t{'a'});
    EXPECT_EQ(messages[1].wParam, uintptr_t{0xE9});
    EXPECT_EQ(messages[2].wParam, uintptr_t{0x80});
}

// WM_SETCURSOR with HTCLIENT comes before each move. The move packs x in the low word and y in the
// high word of lParam as signed 16-bit values, so x = -5 reads back only after the int16_t cast.
// SDL button masks become MK_ flags in wParam.
TEST(SdlEventTranslatorTest, MouseMovesCarryButtonsAndPosition) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = -5;
    event.motion.y = 599;
    event.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_X2MASK;
    auto messages = TranslateOne(event);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, uint32_t{WM_SETCURSOR});
    EXPECT_EQ(messages[0].lParam & 0xFFFF, intptr_t{HTCLIENT});
    EXPECT_EQ(messages[1].message, uint32_t{WM_MOUSEMOVE});
    EXPECT_EQ(messages[1].wParam, uintptr_t{MK_LBUTTON | MK_MBUTTON | MK_XBUTTON2});
    EXPECT_EQ(static_cast<int16_t>(messages[1].lParam & 0xFFFF), -5);
    EXPECT_EQ(static_cast<int16_t>((messages[1].lParam >> 16) & 0xFFFF), 599);
}

// SDL's clicks count picks the message: 1 gives WM_RBUTTONDOWN and 2 gives WM_RBUTTONDBLCLK.
// Button-up ignores the count. X buttons share WM_XBUTTONDOWN and carry XBUTTON1 or XBUTTON2 in
// the high word of wParam.
TEST(SdlEventTranslatorTest, SecondClickIsDoubleClickAndExtraButtonsCarryTheirNumber) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.clicks = 1;
    EXPECT_EQ(TranslateOne(event)[0].message, uint32_t{WM_RBUTTONDOWN});
    event.button.clicks = 2;
    EXPECT_EQ(TranslateOne(event)[0].message, uint32_t{WM_RBUTTONDBLCLK});
    event.type = SDL_MOUSEBUTTONUP;
    EXPECT_EQ(TranslateOne(event)[0].message, uint32_t{WM_RBUTTONUP});
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_X2;
    event.button.clicks = 1;
    auto extra = TranslateOne(event);
    EXPECT_EQ(extra[0].message, uint32_t{WM_XBUTTONDOWN});
    EXPECT_EQ(extra[0].wParam >> 16, uintptr_t{XBUTTON2});
}

// The step comes from preciseY, not y: one notch of 1.0 becomes 120 and -0.5 becomes -60. A
// flipped direction negates it, so -0.5 gives 60. With preciseY at 0, no message is sent even
// though y is still 1.
TEST(SdlEventTranslatorTest, WheelNotchesAre120AndHalfNotchesAre60) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 1;
    event.wheel.preciseY = 1.0f;
    EXPECT_EQ(static_cast<int16_t>(TranslateOne(event)[0].wParam >> 16), 120);
    event.wheel.preciseY = -0.5f;
    EXPECT_EQ(static_cast<int16_t>(TranslateOne(event)[0].wParam >> 16), -60);
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(static_cast<int16_t>(TranslateOne(event)[0].wParam >> 16), 60);
    event.wheel.preciseY = 0.0f;
    EXPECT_TRUE(TranslateOne(event).empty());
}

// Focus changes become WM_ACTIVATE, exposure becomes WM_PAINT and a window close becomes WM_CLOSE.
// SDL_QUIT also becomes WM_CLOSE, so both ways of quitting reach the shell the same way.
TEST(SdlEventTranslatorTest, WindowEventsBecomeActivationPaintAndClose) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    auto gained = TranslateOne(event);
    EXPECT_EQ(gained[0].message, uint32_t{WM_ACTIVATE});
    EXPECT_EQ(gained[0].wParam, uintptr_t{WA_ACTIVE});
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(TranslateOne(event)[0].wParam, uintptr_t{WA_INACTIVE});
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    EXPECT_EQ(TranslateOne(event)[0].message, uint32_t{WM_PAINT});
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(TranslateOne(event)[0].message, uint32_t{WM_CLOSE});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(TranslateOne(quit)[0].message, uint32_t{WM_CLOSE});
}

} // namespace
