// The running mascot's registration and the list of mascot animations.
#include "game/menus/Mascot.h"

namespace {
CMascot* g_Mascot = nullptr;
} // namespace

CMascot* GetMascot() {
    return g_Mascot;
}

void SetMascot(CMascot* mascot) {
    g_Mascot = mascot;
}

CMascotAnimationArray::CMascotAnimationArray() : CObjectArrayTemplate("Mascot Animation", "Resources") {}

CMascotAnimationArray& GetMascotAnimationArray() {
    static CMascotAnimationArray list;
    return list;
}
