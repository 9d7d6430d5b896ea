// One table holds all three numberings of each key; lookups by scancode and by key number go through
// index arrays built once from it.
#include "engine/platform/sdl/KeyTable.h"

#include "engine/platform/WindowMessage.h"

#include <SDL.h>

#include <array>

namespace {

// Bit added to the set-1 code of keys that send an extended prefix, so each pair of twin keys
// (left and right Ctrl, main and keypad Return) gets two key numbers. Right Ctrl is 0x100 | 0x1D =
// 0x11D, and Left Ctrl is plain 0x1D. Key numbers therefore stay below 512.
constexpr int kExtended = 0x100;

// Each row holds a scancode, a key number and a virtual key. Scancodes and key numbers must each
// appear only once, because the index keeps only the last row for a repeated value. Virtual keys
// may repeat (both Shifts, both Returns), and reverse lookups then take the earlier row, so
// left-hand keys are listed first.
constexpr KeyTableEntry kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, VK_ESCAPE},
    {SDL_SCANCODE_1, 0x02, '1'},
    {SDL_SCANCODE_2, 0x03, '2'},
    {SDL_SCANCODE_3, 0x04, '3'},
    {SDL_SCANCODE_4, 0x05, '4'},
    {SDL_SCANCODE_5, 0x06, '5'},
    {SDL_SCANCODE_6, 0x07, '6'},
    {SDL_SCANCODE_7, 0x08, '7'},
    {SDL_SCANCODE_8, 0x09, '8'},
    {SDL_SCANCODE_9, 0x0A, '9'},
    {SDL_SCANCODE_0, 0x0B, '0'},
    {SDL_SCANCODE_MINUS, 0x0C, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, 0x0D, VK_OEM_PLUS},
    {SDL_SCANCODE_BACKSPACE, 0x0E, VK_BACK},
    {SDL_SCANCODE_TAB, 0x0F, VK_TAB},
    {SDL_SCANCODE_Q, 0x10, 'Q'},
    {SDL_SCANCODE_W, 0x11, 'W'},
    {SDL_SCANCODE_E, 0x12, 'E'},
    {SDL_SCANCODE_R, 0x13, 'R'},
    {SDL_SCANCODE_T, 0x14, 'T'},
    {SDL_SCANCODE_Y, 0x15, 'Y'},
    {SDL_SCANCODE_U, 0x16, 'U'},
    {SDL_SCANCODE_I, 0x17, 'I'},
    {SDL_SCANCODE_O, 0x18, 'O'},
    {SDL_SCANCODE_P, 0x19, 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, VK_OEM_6},
    {SDL_SCANCODE_RETURN, 0x1C, VK_RETURN},
    {SDL_SCANCODE_LCTRL, 0x1D, VK_CONTROL},
    {SDL_SCANCODE_A, 0x1E, 'A'},
    {SDL_SCANCODE_S, 0x1F, 'S'},
    {SDL_SCANCODE_D, 0x20, 'D'},
    {SDL_SCANCODE_F, 0x21, 'F'},
    {SDL_SCANCODE_G, 0x22, 'G'},
    {SDL_SCANCODE_H, 0x23, 'H'},
    {SDL_SCANCODE_J, 0x24, 'J'},
    {SDL_SCANCODE_K, 0x25, 'K'},
    {SDL_SCANCODE_L, 0x26, 'L'},
    {SDL_SCANCODE_SEMICOLON, 0x27, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, 0x28, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, 0x29, VK_OEM_3},
    {SDL_SCANCODE_LSHIFT, 0x2A, VK_SHIFT},
    {SDL_SCANCODE_BACKSLASH, 0x2B, VK_OEM_5},
    {SDL_SCANCODE_Z, 0x2C, 'Z'},
    {SDL_SCANCODE_X, 0x2D, 'X'},
    {SDL_SCANCODE_C, 0x2E, 'C'},
    {SDL_SCANCODE_V, 0x2F, 'V'},
    {SDL_SCANCODE_B, 0x30, 'B'},
    {SDL_SCANCODE_N, 0x31, 'N'},
    {SDL_SCANCODE_M, 0x32, 'M'},
    {SDL_SCANCODE_COMMA, 0x33, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, 0x34, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, 0x35, VK_OEM_2},
    {SDL_SCANCODE_RSHIFT, 0x36, VK_SHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, VK_MULTIPLY},
    {SDL_SCANCODE_LALT, 0x38, VK_MENU},
    {SDL_SCANCODE_SPACE, 0x39, VK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, VK_CAPITAL},
    {SDL_SCANCODE_F1, 0x3B, VK_F1},
    {SDL_SCANCODE_F2, 0x3C, VK_F2},
    {SDL_SCANCODE_F3, 0x3D, VK_F3},
    {SDL_SCANCODE_F4, 0x3E, VK_F4},
    {SDL_SCANCODE_F5, 0x3F, VK_F5},
    {SDL_SCANCODE_F6, 0x40, VK_F6},
    {SDL_SCANCODE_F7, 0x41, VK_F7},
    {SDL_SCANCODE_F8, 0x42, VK_F8},
    {SDL_SCANCODE_F9, 0x43, VK_F9},
    {SDL_SCANCODE_F10, 0x44, VK_F10},
    {SDL_SCANCODE_PAUSE, 0x45, VK_PAUSE},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, VK_SCROLL},
    {SDL_SCANCODE_KP_7, 0x47, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, 0x48, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, 0x49, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_MINUS, 0x4A, VK_SUBTRACT},
    {SDL_SCANCODE_KP_4, 0x4B, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, 0x4C, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, 0x4D, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_PLUS, 0x4E, VK_ADD},
    {SDL_SCANCODE_KP_1, 0x4F, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, 0x50, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, 0x51, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_0, 0x52, VK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, VK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, VK_OEM_102},
    {SDL_SCANCODE_F11, 0x57, VK_F11},
    {SDL_SCANCODE_F12, 0x58, VK_F12},
    {SDL_SCANCODE_KP_ENTER, kExtended | 0x1C, VK_RETURN},
    {SDL_SCANCODE_RCTRL, kExtended | 0x1D, VK_CONTROL},
    {SDL_SCANCODE_KP_DIVIDE, kExtended | 0x35, VK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, kExtended | 0x37, VK_SNAPSHOT},
    {SDL_SCANCODE_RALT, kExtended | 0x38, VK_MENU},
    {SDL_SCANCODE_NUMLOCKCLEAR, kExtended | 0x45, VK_NUMLOCK},
    {SDL_SCANCODE_HOME, kExtended | 0x47, VK_HOME},
    {SDL_SCANCODE_UP, kExtended | 0x48, VK_UP},
    {SDL_SCANCODE_PAGEUP, kExtended | 0x49, VK_PRIOR},
    {SDL_SCANCODE_LEFT, kExtended | 0x4B, VK_LEFT},
    {SDL_SCANCODE_RIGHT, kExtended | 0x4D, VK_RIGHT},
    {SDL_SCANCODE_END, kExtended | 0x4F, VK_END},
    {SDL_SCANCODE_DOWN, kExtended | 0x50, VK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, kExtended | 0x51, VK_NEXT},
    {SDL_SCANCODE_INSERT, kExtended | 0x52, VK_INSERT},
    {SDL_SCANCODE_DELETE, kExtended | 0x53, VK_DELETE},
    {SDL_SCANCODE_LGUI, kExtended | 0x5B, VK_LWIN},
    {SDL_SCANCODE_RGUI, kExtended | 0x5C, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, kExtended | 0x5D, VK_APPS},
};

// The index stores row + 1 in a byte, so the table must keep fewer than 255 rows.
constexpr int kKeyCount = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));

// Index + 1 of each scancode's and key number's entry; 0 for none.
struct CKeyIndex {
    // Indexed by SDL_Scancode value and sized by SDL_NUM_SCANCODES, so every scancode that
    // SdlScancodeToKeyNumber accepts is in range.
    std::array<uint8_t, SDL_NUM_SCANCODES> byScancode{};
    // 512 slots cover every key number, the extended bit included; the largest here is 0x15D.
    std::array<uint8_t, 512> byKeyNumber{};

    // Fills both arrays in one pass. A slot that no row names stays 0 from the
    // value-initialisation above, and lookups read 0 as no key.
    CKeyIndex() {
        for (int i = 0; i < kKeyCount; ++i) {
            byScancode[kKeys[i].scancode] = static_cast<uint8_t>(i + 1);
            byKeyNumber[kKeys[i].keyNumber] = static_cast<uint8_t>(i + 1);
        }
    }
};

// Built on first use and kept for the whole program. Because it is a function-local static, the
// build happens only once, even if lookups start from several threads.
const CKeyIndex& GetIndex() {
    static const CKeyIndex s_Index;
    return s_Index;
}

// Key number 0 is rejected along with out-of-range values, because 0 means no key throughout. For
// example, 0x11D finds the Right Ctrl row, while 0x54 finds none.
const KeyTableEntry* FindByKeyNumber(int keyNumber) {
    if (keyNumber <= 0 || keyNumber >= 512)
        return nullptr;
    int index = GetIndex().byKeyNumber[keyNumber];
    return index ? &kKeys[index - 1] : nullptr;
}

// The navigation keys that the keypad's keys stand for while Num Lock is off.
uint32_t KeypadNavigationKey(int scancode) {
    // Only the keypad keys that double as navigation keys are listed. Any other scancode gives 0,
    // which the caller takes as no override.
    switch (scancode) {
    case SDL_SCANCODE_KP_7:
        return VK_HOME;
    case SDL_SCANCODE_KP_8:
        return VK_UP;
    case SDL_SCANCODE_KP_9:
        return VK_PRIOR;
    case SDL_SCANCODE_KP_4:
        return VK_LEFT;
    case SDL_SCANCODE_KP_5:
        return 0x0C; // VK_CLEAR
    case SDL_SCANCODE_KP_6:
        return VK_RIGHT;
    case SDL_SCANCODE_KP_1:
        return VK_END;
    case SDL_SCANCODE_KP_2:
        return VK_DOWN;
    case SDL_SCANCODE_KP_3:
        return VK_NEXT;
    case SDL_SCANCODE_KP_0:
        return VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DELETE;
    default:
        return 0;
    }
}

} // namespace

// Writes count on every call. The returned pointer is to the constant table and stays valid for
// the whole program.
const KeyTableEntry* GetKeyTable(int& count) {
    count = kKeyCount;
    return kKeys;
}

// SDL_SCANCODE_UNKNOWN (0) and values outside SDL's range return 0 before the index is read, so
// the array access stays in bounds.
int SdlScancodeToKeyNumber(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return 0;
    int index = GetIndex().byScancode[scancode];
    return index ? kKeys[index - 1].keyNumber : 0;
}

int KeyNumberToSdlScancode(int keyNumber) {
    const KeyTableEntry* entry = FindByKeyNumber(keyNumber);
    return entry ? entry->scancode : SDL_SCANCODE_UNKNOWN;
}

// With Num Lock off, the keypad digits and point return their navigation key instead of the
// table's value. Key number 0x47 gives VK_NUMPAD0 + 7 with Num Lock on and VK_HOME with it off.
// The separate Home key (0x147) has a different scancode, so it gives VK_HOME either way.
uint32_t KeyNumberToVirtualKey(int keyNumber, bool numLockOn) {
    const KeyTableEntry* entry = FindByKeyNumber(keyNumber);
    if (!entry)
        return 0;
    if (!numLockOn) {
        if (uint32_t navigation = KeypadNavigationKey(entry->scancode))
            return navigation;
    }
    return entry->virtualKey;
}

// A linear search in table order, so a virtual key shared by several rows maps to the first one.
// VK_SHIFT gives 0x2A, never the right Shift's 0x36, and VK_RETURN gives 0x1C, not the keypad's
// 0x11C.
int VirtualKeyToKeyNumber(uint32_t virtualKey) {
    for (const KeyTableEntry& entry : kKeys) {
        if (entry.virtualKey == virtualKey)
            return entry.keyNumber;
    }
    return 0;
}

// The name comes from SDL through the key's scancode, so it is SDL's wording rather than one built
// here.
std::string GetKeyNumberName(int keyNumber) {
    int scancode = KeyNumberToSdlScancode(keyNumber);
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return std::string();
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    // A null from SDL becomes an empty string instead of reaching the std::string constructor.
    return name ? name : "";
}
