// The one installed display.
#include "engine/platform/Display.h"

namespace {
// Not owned: SetPlatformDisplay only stores the pointer, and nothing here deletes it.
CPlatformDisplay* g_Display = nullptr;
}

CPlatformDisplay* GetPlatformDisplay() {
    return g_Display;
}

void SetPlatformDisplay(CPlatformDisplay* display) {
    g_Display = display;
}
