// Devices are opened on first use and kept open; SDL keeps their state current as the game window reads its
// events, and an explicit update covers polls between reads.
#include "engine/platform/sdl/SdlJoysticks.h"

#include <SDL.h>

CSdlJoysticks& CSdlJoysticks::Get() {
    static CSdlJoysticks s_Joysticks;
    return s_Joysticks;
}

// Runs when the static instance is destroyed at process exit. It closes every device kept in
// m_Open before stopping the joystick subsystem it started.
CSdlJoysticks::~CSdlJoysticks() {
    // After SDL was shut down its joysticks are gone already.
    if (!m_Started || !SDL_WasInit(SDL_INIT_JOYSTICK))
        return;
    for (auto& entry : m_Open)
        SDL_JoystickClose(entry.second);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool CSdlJoysticks::Start() {
    // Each call retries SDL_InitSubSystem until it succeeds (returns 0). After that the flag stays
    // true and no further start is attempted.
    if (!m_Started)
        m_Started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    return m_Started;
}

unsigned CSdlJoysticks::GetDeviceCount() {
    if (!Start())
        return 0;
    int count = SDL_NumJoysticks();
    // SDL_NumJoysticks is negative on failure, which is reported as no devices.
    return count > 0 ? static_cast<unsigned>(count) : 0;
}

SDL_Joystick* CSdlJoysticks::Open(unsigned id) {
    // Ids are SDL's device indices, so an id at or past the present count opens nothing.
    if (!Start() || id >= GetDeviceCount())
        return nullptr;
    auto found = m_Open.find(id);
    if (found != m_Open.end()) {
        // A kept handle whose device was unplugged is closed and the index is opened afresh. This
        // picks up whatever device now sits at that index.
        if (SDL_JoystickGetAttached(found->second))
            return found->second;
        SDL_JoystickClose(found->second);
        m_Open.erase(found);
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(static_cast<int>(id));
    if (joystick)
        m_Open[id] = joystick;
    return joystick;
}

bool CSdlJoysticks::GetCaps(unsigned id, PlatformJoystickCaps& caps) {
    SDL_Joystick* joystick = Open(id);
    if (!joystick)
        return false;
    caps = PlatformJoystickCaps();
    const char* name = SDL_JoystickName(joystick);
    caps.name = name ? name : "";
    return true;
}

bool CSdlJoysticks::GetState(unsigned id, PlatformJoystickState& state) {
    SDL_Joystick* joystick = Open(id);
    if (!joystick)
        return false;
    // Refreshes SDL's joystick state for a poll that falls between the game window's event reads.
    SDL_JoystickUpdate();
    int axes = SDL_JoystickNumAxes(joystick);
    state = PlatformJoystickState();
    // A missing x or y axis reads as AxisToRange(0), which is 32768, the centre. A missing z or r
    // axis reads as 0.
    state.x = AxisToRange(axes > 0 ? SDL_JoystickGetAxis(joystick, 0) : 0);
    state.y = AxisToRange(axes > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0);
    state.z = axes > 2 ? AxisToRange(SDL_JoystickGetAxis(joystick, 2)) : 0;
    state.r = axes > 3 ? AxisToRange(SDL_JoystickGetAxis(joystick, 3)) : 0;
    int buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < buttons && i < 32; ++i) {
        if (SDL_JoystickGetButton(joystick, i))
            state.buttons |= 1u << i;
    }
    state.pov = SDL_JoystickNumHats(joystick) > 0 ? HatToPov(SDL_JoystickGetHat(joystick, 0)) : kJoystickPovCentred;
    return true;
}

uint32_t CSdlJoysticks::AxisToRange(int16_t value) {
    // Widened to 32 bits before adding, so nothing overflows. For example -32768 gives 0, 0 gives
    // 32768 and 32767 gives 65535.
    return static_cast<uint32_t>(static_cast<int32_t>(value) + 32768);
}

uint32_t CSdlJoysticks::HatToPov(uint8_t hat) {
    // SDL's hat value is a set of direction bits. Any value other than the eight single
    // directions, including centred, gives kJoystickPovCentred.
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kJoystickPovCentred;
    }
}
