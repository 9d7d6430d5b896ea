// Game controllers through SDL's joystick API, reported in the multimedia services' ranges: axes 0 to 65535,
// the first hat as an angle in hundredths of a degree, the first 32 buttons as bits.
#pragma once

#include "engine/platform/Joysticks.h"

#include <map>

struct _SDL_Joystick;

class CSdlJoysticks : public CPlatformJoysticks {
public:
    static CSdlJoysticks& Get();
    ~CSdlJoysticks() override;

    unsigned GetDeviceCount() override;
    bool GetCaps(unsigned id, PlatformJoystickCaps& caps) override;
    bool GetState(unsigned id, PlatformJoystickState& state) override;

    // SDL's axis value (-32768 to 32767) in the 0 to 65535 range, and SDL's hat bits as an angle.
    static uint32_t AxisToRange(int16_t value);
    static uint32_t HatToPov(uint8_t hat);

private:
    bool Start();
    _SDL_Joystick* Open(unsigned id);

    bool m_Started = false;
    std::map<unsigned, _SDL_Joystick*> m_Open;
};
