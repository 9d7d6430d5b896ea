// The one installed joystick service.
#include "engine/platform/Joysticks.h"

namespace {
// Only a borrowed pointer: nothing here deletes it, so the installer keeps it alive.
CPlatformJoysticks* g_Joysticks = nullptr;
}

CPlatformJoysticks* GetPlatformJoysticks() {
    return g_Joysticks;
}

void SetPlatformJoysticks(CPlatformJoysticks* joysticks) {
    g_Joysticks = joysticks;
}
