// The key table maps SDL scancodes, key numbers and virtual keys both ways and agrees with the PC set-1 codes
// that saved key bindings hold.
#include "engine/platform/sdl/KeyTable.h"

#include "engine/platform/WindowMessage.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <set>

namespace {

// Walks every entry and checks that its scancode, key number and virtual key lead to one another
// through the lookup functions. It also checks that no key number or scancode appears twice, since
// a reverse lookup would then have two answers.
TEST(KeyTableTest, EveryEntryMapsBothWays) {
    int count = 0;
    // GetKeyTable reports its entry count through the out parameter. Requiring more than 100 stops
    // an empty or cut-short table from passing a loop that then checks nothing.
    const KeyTableEntry* table = GetKeyTable(count);
    ASSERT_GT(count, 100);
    std::set<int> keyNumbers;
    std::set<int> scancodes;
    for (int i = 0; i < count; ++i) {
        // Labels every failure in this pass with the key's SDL name, so the bad entry can be
        // found.
        SCOPED_TRACE(SDL_GetScancodeName(static_cast<SDL_Scancode>(table[i].scancode)));
        // std::set::insert returns false in .second when the value is already present, which is
        // how duplicates show up.
        EXPECT_TRUE(keyNumbers.insert(table[i].keyNumber).second) << "key number used twice";
        EXPECT_TRUE(scancodes.insert(table[i].scancode).second) << "scancode used twice";
        // Key numbers stay within 1..511. Zero is the "no key" answer, and extended keys such as
        // right control (285 = 0x100 + 29) still fit below 512.
        EXPECT_GT(table[i].keyNumber, 0);
        EXPECT_LT(table[i].keyNumber, 512);
        EXPECT_EQ(SdlScancodeToKeyNumber(table[i].scancode), table[i].keyNumber);
        EXPECT_EQ(KeyNumberToSdlScancode(table[i].keyNumber), table[i].scancode);
        EXPECT_EQ(KeyNumberToVirtualKey(table[i].keyNumber), table[i].virtualKey);
        // Zero is what the lookups give for an unknown key, so a listed key must never have it.
        EXPECT_NE(table[i].virtualKey, 0u);
        // The virtual key leads back to a key of the same virtual key (left and right variants share one).
        EXPECT_EQ(KeyNumberToVirtualKey(VirtualKeyToKeyNumber(table[i].virtualKey)), table[i].virtualKey);
    }
}

struct KnownKey {
    SDL_Scancode scancode;
    int keyNumber;
    uint32_t virtualKey;
};

// Pins the codes that saved bindings depend on. Return is 28 and keypad Enter is 284 = 0x100 + 28,
// and both give VK_RETURN, so only the key number tells them apart. Left and right control (29 and
// 285) work the same way.
TEST(KeyTableTest, KnownKeysHaveTheirPcCodes) {
    const KnownKey keys[] = {
        {SDL_SCANCODE_ESCAPE, 1, VK_ESCAPE},
        {SDL_SCANCODE_A, 30, 'A'},
        {SDL_SCANCODE_Z, 44, 'Z'},
        {SDL_SCANCODE_0, 11, '0'},
        {SDL_SCANCODE_TAB, 15, VK_TAB},
        {SDL_SCANCODE_RETURN, 28, VK_RETURN},
        {SDL_SCANCODE_KP_ENTER, 284, VK_RETURN},
        {SDL_SCANCODE_LCTRL, 29, VK_CONTROL},
        {SDL_SCANCODE_RCTRL, 285, VK_CONTROL},
        {SDL_SCANCODE_LALT, 56, VK_MENU},
        {SDL_SCANCODE_RALT, 312, VK_MENU},
        {SDL_SCANCODE_SPACE, 57, VK_SPACE},
        {SDL_SCANCODE_F1, 59, VK_F1},
        {SDL_SCANCODE_F10, 68, VK_F10},
        {SDL_SCANCODE_F11, 87, VK_F11},
        {SDL_SCANCODE_F12, 88, VK_F12},
        {SDL_SCANCODE_LEFT, 0x14B, VK_LEFT},
        {SDL_SCANCODE_RIGHT, 0x14D, VK_RIGHT},
        {SDL_SCANCODE_UP, 0x148, VK_UP},
        {SDL_SCANCODE_DOWN, 0x150, VK_DOWN},
        {SDL_SCANCODE_KP_4, 0x4B, VK_NUMPAD0 + 4},
        {SDL_SCANCODE_DELETE, 0x153, VK_DELETE},
        {SDL_SCANCODE_KP_DIVIDE, 0x135, VK_DIVIDE},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x145, VK_NUMLOCK},
        {SDL_SCANCODE_PAUSE, 0x45, VK_PAUSE},
        {SDL_SCANCODE_APPLICATION, 0x15D, VK_APPS},
    };
    for (const KnownKey& key : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(key.scancode));
        EXPECT_EQ(SdlScancodeToKeyNumber(key.scancode), key.keyNumber);
        EXPECT_EQ(KeyNumberToVirtualKey(key.keyNumber), key.virtualKey);
    }
}

// The second argument acts as the num lock state. Without num lock, keypad 7 (0x47) gives VK_HOME
// and keypad period (0x53) gives VK_DELETE; the extended Delete key is 0x153 instead.
TEST(KeyTableTest, KeypadIsNavigationWithoutNumLock) {
    EXPECT_EQ(KeyNumberToVirtualKey(0x47, false), VK_HOME);
    EXPECT_EQ(KeyNumberToVirtualKey(0x53, false), VK_DELETE);
    EXPECT_EQ(KeyNumberToVirtualKey(0x47, true), VK_NUMPAD0 + 7);
    // Keys outside the keypad do not change.
    EXPECT_EQ(KeyNumberToVirtualKey(0x1E, false), uint32_t{'A'});
}

// Zero, SDL_SCANCODE_UNKNOWN and an empty name all mean "no key". Lookups give them for keys
// outside the table, for 511 (in range but unused), for negative numbers and for numbers past 511.
TEST(KeyTableTest, UnknownKeysMapToNothing) {
    EXPECT_EQ(SdlScancodeToKeyNumber(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(SdlScancodeToKeyNumber(SDL_SCANCODE_AUDIOPLAY), 0);
    EXPECT_EQ(KeyNumberToSdlScancode(0), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(KeyNumberToSdlScancode(511), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(KeyNumberToSdlScancode(-3), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(KeyNumberToVirtualKey(600), 0u);
    EXPECT_EQ(VirtualKeyToKeyNumber(0xFF), 0);
    EXPECT_EQ(GetKeyNumberName(30), "A");
    EXPECT_EQ(GetKeyNumberName(0), "");
}

} // namespace
