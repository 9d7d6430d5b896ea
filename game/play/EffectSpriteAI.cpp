// The effect behaviour's class record and its count of live effects.
#include "game/play/EffectSpriteAI.h"

#include "engine/object/ClassInfo.h"

namespace {

int g_LiveEffects = 0;

} // namespace

IMPLEMENT_CLASS_INFO(CEffectSpriteAI, CSpriteAI::SGetClassInfo(), 1.0f, false, nullptr);

CEffectSpriteAI::CEffectSpriteAI(float speed, float fadeFraction) : CSpriteAIPlayAnimationOnce(speed, fadeFraction) {
    ConstructPropertyMembers(SGetClassInfo());
    ++g_LiveEffects;
}

CEffectSpriteAI::~CEffectSpriteAI() {
    --g_LiveEffects;
    DestroyPropertyMembers(SGetClassInfo());
}

int CEffectSpriteAI::GetLiveCount() {
    return g_LiveEffects;
}
