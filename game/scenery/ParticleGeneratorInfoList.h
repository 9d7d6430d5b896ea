// The list of particle generators: every "*.PGen" object file below the data folder's "Resources", looked up by
// index (0 meaning none) from the particle properties of style sheets, plug-ins, balls and ships.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "game/scenery/ParticleGeneratorInfo.h"

struct CParticleGeneratorInfoExtension {
    static const char* GetFileExtensions() { return "PGen"; }
};

class CParticleGeneratorInfoList
    : public CObjectArrayTemplate<CParticleGeneratorInfo, CParticleGeneratorInfoExtension> {
public:
    CParticleGeneratorInfoList() = default;
};

// The one list, made on first use; the game's start-up registers it as "Particle Generators".
CParticleGeneratorInfoList& GetParticleGeneratorInfoList();
