// The keyboard keeps a down and a pressed bit per key and a ring of the last nine typed codes; hooks see keys
// and characters first, in the order they were added.
#include "engine/app/Keyboard.h"

#include <gtest/gtest.h>

namespace {

// While the key is held, WasKeyPressed answers true on every poll, so it reads the held key again
// rather than a one-shot edge.
TEST(KeyboardTest, HeldKeyIsPressedOnEveryCallAndOnceMoreAfterRelease) {
    CKeyboard keyboard;
    keyboard.OnKeyDown(30);
    EXPECT_TRUE(keyboard.IsKeyDown(30));
    EXPECT_TRUE(keyboard.WasKeyPressed(30));
    EXPECT_TRUE(keyboard.WasKeyPressed(30));
    keyboard.OnKeyUp(30);
    EXPECT_FALSE(keyboard.WasKeyPressed(30)); // consumed while held
    // Key 31 goes down and up with no poll in between. The pressed bit set on the down outlives
    // the release, and the first poll clears it.
    keyboard.OnKeyDown(31);
    keyboard.OnKeyUp(31);
    EXPECT_FALSE(keyboard.IsKeyDown(31));
    EXPECT_TRUE(keyboard.WasKeyPressed(31)); // a tap between two polls is not lost
    EXPECT_FALSE(keyboard.WasKeyPressed(31));
    EXPECT_TRUE(keyboard.IsKeyDown(0));
}

TEST(KeyboardTest, PressedKeyQueries) {
    CKeyboard keyboard;
    keyboard.OnKeyDown(40);
    keyboard.OnKeyUp(40);
    keyboard.OnKeyDown(20);
    keyboard.OnKeyUp(20);
    keyboard.OnKeyDown(285);
    // Keys 40 and 20 were tapped and 285 is held. The excepted 20 is passed over, so 40 comes
    // back.
    EXPECT_EQ(keyboard.GetNextPressedKeyExcept(20), 40);
    // 20 is not returned afterwards, and the held 285 is returned once; 0 then means no pressed
    // key is left.
    EXPECT_EQ(keyboard.GetNextPressedKey(), 285);
    EXPECT_EQ(keyboard.GetNextPressedKey(), 0);
    EXPECT_EQ(keyboard.GetPressedKey(), 285); // still down
    // GetPressedKey still saw the held 285. After the pressed bits are cleared and every key is
    // released, it returns 0.
    keyboard.ClearPressed(true);
    keyboard.ReleaseAll(true);
    EXPECT_EQ(keyboard.GetPressedKey(), 0);
}

TEST(KeyboardTest, TenTypedCodesKeepTheLastNine) {
    CKeyboard keyboard;
    for (int code = 1; code <= 10; ++code)
        keyboard.PutTypedChar(code);
    // A zero code is not stored, so the unread count stays at nine.
    keyboard.PutTypedChar(0);
    EXPECT_EQ(keyboard.GetUnreadCount(), 9);
    // The tenth code pushed code 1 out, so reading starts at 2.
    for (int code = 2; code <= 10; ++code)
        EXPECT_EQ(keyboard.GetTypedChar(), code);
    EXPECT_EQ(keyboard.GetTypedChar(), 0);
    keyboard.PutTypedChar('x');
    keyboard.ClearTypedChars(true);
    EXPECT_EQ(keyboard.GetTypedChar(), 0);
}

struct HookLog {
    std::string calls;
    int take = -1;
};

// Claims only the value in log->take. A true return stops later hooks and keeps a character out of
// the ring.
bool FirstHook(void* data, int value) {
    auto* log = static_cast<HookLog*>(data);
    log->calls += "1:" + std::to_string(value) + " ";
    return value == log->take;
}

bool SecondHook(void* data, int value) {
    static_cast<HookLog*>(data)->calls += "2:" + std::to_string(value) + " ";
    return false;
}

TEST(KeyboardTest, HooksAreAskedInOrderAndKeyHooksOnlyOnTheFirstDown) {
    CKeyboard keyboard;
    HookLog log;
    log.take = 'a';
    keyboard.AddCharHook(FirstHook, &log);
    keyboard.AddCharHook(SecondHook, &log);
    keyboard.PutTypedChar('a');
    keyboard.PutTypedChar('b');
    // The first hook claimed 'a' (97), so the second hook was not asked; 'b' (98) went through
    // both.
    EXPECT_EQ(log.calls, "1:97 1:98 2:98 ");
    EXPECT_EQ(keyboard.GetTypedChar(), 'b');
    log.calls.clear();
    keyboard.AddKeyDownHook(SecondHook, &log);
    keyboard.AddKeyUpHook(FirstHook, &log);
    // Only the first down reaches the down hook, and only the first up reaches the up hook.
    keyboard.OnKeyDown(5);
    keyboard.OnKeyDown(5); // auto-repeat
    keyboard.OnKeyUp(5);
    keyboard.OnKeyUp(5);
    EXPECT_EQ(log.calls, "2:5 1:5 ");
    // Hooks are removed by their data pointer, so all four registered with &log go at once.
    keyboard.RemoveHooks(&log);
    log.calls.clear();
    keyboard.PutTypedChar('c');
    EXPECT_EQ(log.calls, "");
}

TEST(KeyboardTest, RepeatTimesFollowTheDefaultDesktopSettings) {
    EXPECT_FLOAT_EQ(GetKeyboardRepeatDelay(), 0.5f);
    EXPECT_FLOAT_EQ(GetKeyboardRepeatInterval(), 0.033333335f);
}

} // namespace
