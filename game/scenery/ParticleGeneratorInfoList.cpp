// The particle generator list.
#include "game/scenery/ParticleGeneratorInfoList.h"

CParticleGeneratorInfoList& GetParticleGeneratorInfoList() {
    static CParticleGeneratorInfoList s_List;
    return s_List;
}
