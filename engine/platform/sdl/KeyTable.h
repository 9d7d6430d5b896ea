// The fixed key table: SDL scancodes, the engine's key numbers (PC set-1 scan codes with the extended-key bit
// 0x100, 0 to 511) and the Windows virtual-key codes. Saved key bindings are key numbers, so a binding means the
// same physical key on every keyboard layout and system. Scancodes are SDL_Scancode values, passed as int so
// that the shell does not see SDL's headers.
#pragma once

#include <cstdint>
#include <string>

struct KeyTableEntry {
    int scancode;
    int keyNumber;
    uint32_t virtualKey;
};

// Every entry, and how many there are.
const KeyTableEntry* GetKeyTable(int& count);

// 0 for scancodes the table lacks.
int SdlScancodeToKeyNumber(int scancode);
// 0 (SDL_SCANCODE_UNKNOWN) for key numbers the table lacks.
int KeyNumberToSdlScancode(int keyNumber);
// The virtual key that Windows reports for the key number; the keypad's digits and point report their
// navigation keys when Num Lock is off. 0 for key numbers the table lacks.
uint32_t KeyNumberToVirtualKey(int keyNumber, bool numLockOn = true);
// The first key number whose virtual key it is (left-hand Shift, Ctrl and Alt, the main Return); 0 for none.
int VirtualKeyToKeyNumber(uint32_t virtualKey);
// The key's name for the player ("Left Ctrl", "A", "Keypad 7"); empty for key numbers the table lacks.
std::string GetKeyNumberName(int keyNumber);
