// The installed game object and the edition test of the start-up record.
#include "game/hud/CarombleServices.h"

#include "engine/app/GameWindow.h"
#include "engine/object/JString.h"

namespace {

CCarombleServices* g_Services = nullptr;

} // namespace

CCarombleServices::~CCarombleServices() = default;

void CCarombleServices::Install(CCarombleServices* game) {
    g_Services = game;
}

void CCarombleServices::Uninstall(CCarombleServices* game) {
    // Only a pointer that still names this game is cleared, so a game going away never removes a
    // different game installed after it.
    if (g_Services == game)
        g_Services = nullptr;
}

CCarombleServices* GetCarombleServices() {
    return g_Services;
}

bool IsVorpellEdition() {
    const char* title = GetApplicationTitle();
    // Compares only the first 7 characters, ignoring case. A null title counts as some other
    // edition.
    return title != nullptr && CJString(title).CompareNoCaseN("Vorpell", 7) == 0;
}
