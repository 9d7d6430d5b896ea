// Class records of the brick hitters and the shot base, and a shot's attachment to its sprite.
#include "game/play/HitterOfBricks.h"

#include "engine/frames/Sequence.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/FPoint.h"
#include "game/bricks/BrickBase.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

IMPLEMENT_CLASS_INFO(CHitterOfBricks, CSpriteAI::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CShotAI, CHitterOfBricks::SGetClassInfo(), 0.0f, true, nullptr);

CShotAI::CShotAI() = default;
CShotAI::~CShotAI() = default;

// m_Sprite is set before the sprite takes this behaviour. On the shot list the sprite lives
// kLifetime steps.
void CShotAI::AttachToSprite(CSprite* sprite) {
    m_Sprite = sprite;
    sprite->AddAI(this);
    if (CPlayfield* playfield = GetPlayfield())
        sprite->AddToList(&playfield->GetShots(), kLifetime);
    else
        delete sprite;
}

void CShotAI::Launch(CSprite* sprite, CSequence* sequence, const CFPoint& velocity) {
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
        const int layer = layered->AddLayer(sequence);
        const uint32_t frames = sequence != nullptr ? sequence->GetFrameCount() : 0;
        if (frames > 0 && layer >= 0) {
            // Angle over a full turn gives the fraction of the sequence; half a frame is added so
            // that the frame nearest the direction is chosen. Example: 8 frames, angle a quarter
            // turn gives 0.25 + 0.0625 = 0.3125, which is frame 2, the frame for that direction.
            float position = velocity.GetAngle() / 6.2831855f + 0.5f / static_cast<float>(frames);
            // At most two subtractions bring the sum back below 1.
            for (int i = 0; i < 2 && position >= 1.0f; ++i)
                position -= 1.0f;
            layered->GetLayer(layer)->SetAnimationPosition(position);
        }
    } else {
        sprite->SetSequence(sequence);
    }
    sprite->m_Velocity = velocity;
    sprite->m_Friction = 1.0f;
    AttachToSprite(sprite);
}
