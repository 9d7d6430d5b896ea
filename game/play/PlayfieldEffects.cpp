// The small effects that the whole game spawns on the playfield: one-shot effect sprites, spark bursts from
// particle generators, and the full-screen flash of the nuclear beam.
#include "game/play/Playfield.h"

CLayeredSprite* CPlayfield::SpawnEffectSprite(CSequence*, const CFPoint&, CSpriteList*, const CFPoint*, const CFPoint*,
                                              float, const CColor*, float, float, float, float) {
    return nullptr;
}
CLayeredSprite* CPlayfield::SpawnEffectAtSprite(CSprite*, CSequence*, float, float, float) {
    return nullptr;
}
int CPlayfield::EmitSparks(const CFPoint&, int, float, float, float, CParticleGeneratorInfo*, const CColor*,
                           const CParticleTypesList*, CSpriteList*, float, float) {
    return 0;
}
void CPlayfield::SpawnSparks(CSprite*, float, bool, float, CParticleGeneratorInfo*) {}
void CPlayfield::SpawnParticlesAtSprite(CSprite*, CParticleGeneratorInfo*, const CColor*, const CParticleTypesList*,
                                        float, float) {}
void CPlayfield::EmitSparksAt(const CFPoint&, float, float, float, CParticleGeneratorInfo*, CSpriteList*) {}
void CPlayfield::StartNuclearFlash() {}
int CPlayfield::GetNuclearFlashAlpha() const {
    return 0;
}
