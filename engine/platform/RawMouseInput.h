// One report of one physical mouse, as the several-mice layer reads it: which device, its movement (relative,
// or absolute in 0 to 65535 across the device's range), button transitions and wheel turns. The flag values are
// the raw-input ones the shell's mouse records were written for.
#pragma once

#include <cstdint>

enum : uint16_t {
    RI_MOUSE_LEFT_BUTTON_DOWN = 0x0001,
    RI_MOUSE_LEFT_BUTTON_UP = 0x0002,
    RI_MOUSE_RIGHT_BUTTON_DOWN = 0x0004,
    RI_MOUSE_RIGHT_BUTTON_UP = 0x0008,
    RI_MOUSE_MIDDLE_BUTTON_DOWN = 0x0010,
    RI_MOUSE_MIDDLE_BUTTON_UP = 0x0020,
    RI_MOUSE_BUTTON_4_DOWN = 0x0040,
    RI_MOUSE_BUTTON_4_UP = 0x0080,
    RI_MOUSE_BUTTON_5_DOWN = 0x0100,
    RI_MOUSE_BUTTON_5_UP = 0x0200,
    RI_MOUSE_WHEEL = 0x0400,
};

struct PlatformRawMouseInput {
    uintptr_t device = 0; // the device's handle; a device opened again gets a new one
    bool absolute = false;
    int32_t x = 0; // relative motion, or absolute position 0 to 65535
    int32_t y = 0;
    uint16_t buttonFlags = 0;
    int16_t wheelDelta = 0; // 120 a notch, positive away from the user
};
