// The play-once and play-for-a-time behaviours: layer 0 advances each step and the sprite fades out at the end.
#include "game/play/SpriteAIPlayAnimationOnce.h"

#include "engine/frames/Sequence.h"
#include "game/play/LayeredSprite.h"

#include <algorithm>

namespace {

// Null for a sprite that is not a CLayeredSprite or has no layers.
CSpriteLayer* FirstLayer(CSprite* sprite) {
    auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
    return layered && layered->GetLayerCount() > 0 ? layered->GetLayer(0) : nullptr;
}

} // namespace

void CSpriteAIPlayAnimationOnce::Update(CSprite* sprite, int argument) {
    CSpriteLayer* layer = FirstLayer(sprite);
    const uint32_t count = layer && layer->m_Sequence ? layer->m_Sequence->GetFrameCount() : 0;
    // Nothing to play: the animation is over at once.
    if (count == 0 || layer->AdvanceBy(m_Speed / static_cast<float>(count)))
        sprite->Kill();
    if (layer && m_FadeFraction > 0.0f) {
        // With fadeFraction 0.25 at position 0.9, rest is 0.1 and alpha 0.4.
        const float rest = 1.0f - layer->m_Position;
        if (m_FadeFraction > rest)
            sprite->SetAlpha(rest / m_FadeFraction);
    }
    UpdateNext(sprite, argument);
}

void CSpriteAIPlayAnimationForSpecifiedTime::Update(CSprite* sprite, int argument) {
    if (m_Duration - m_Elapsed <= 0.0f)
        sprite->Kill();
    // Steps are counted as 1/60 s. Kill is checked before the increment, so it comes one step
    // after elapsed reaches the duration.
    m_Elapsed += 0.016666668f;
    if (m_FadeFraction > 0.0f && m_Duration > 0.0f) {
        const float rest = 1.0f - m_Elapsed / m_Duration;
        if (m_FadeFraction > rest)
            sprite->SetAlpha(std::clamp(rest / m_FadeFraction, 0.0f, 1.0f));
    }
    if (CSpriteLayer* layer = FirstLayer(sprite))
        layer->AdvanceLooping();
    UpdateNext(sprite, argument);
}
