// Game controllers as the shell reads them: numbered devices with axis ranges and a name, polled for four
// axes, up to 32 buttons and a hat in hundredths of a degree (65535 when centred), the way the multimedia
// joystick services report them. The game window installs the SDL implementation; tests install their own.
#pragma once

#include <cstdint>
#include <string>

struct PlatformJoystickCaps {
    uint32_t xMin = 0, xMax = 65535;
    uint32_t yMin = 0, yMax = 65535;
    uint32_t zMin = 0, zMax = 65535;
    uint32_t rMin = 0, rMax = 65535;
    std::string name; // the controller's own name, empty when unknown
};

struct PlatformJoystickState {
    uint32_t x = 32767, y = 32767, z = 0, r = 0;
    uint32_t buttons = 0; // bit n: button n + 1
    uint32_t pov = 65535; // hundredths of a degree clockwise from up; 65535 when centred
};

inline constexpr uint32_t kJoystickPovCentred = 65535;

class CPlatformJoysticks {
public:
    virtual ~CPlatformJoysticks() = default;
    virtual unsigned GetDeviceCount() = 0;
    virtual bool GetCaps(unsigned id, PlatformJoystickCaps& caps) = 0;
    virtual bool GetState(unsigned id, PlatformJoystickState& state) = 0;
};

// Null until one is installed.
CPlatformJoysticks* GetPlatformJoysticks();
void SetPlatformJoysticks(CPlatformJoysticks* joysticks);
