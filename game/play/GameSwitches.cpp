// The one set of switches of the program.
#include "game/play/GameSwitches.h"

CGameSwitches& GetGameSwitches() {
    static CGameSwitches s_Switches;
    return s_Switches;
}
