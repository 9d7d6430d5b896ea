// Class records of the brick hitters and the shot base, and a shot's attachment to its sprite.
#include "game/play/HitterOfBricks.h"

#include "engine/object/ClassInfo.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

IMPLEMENT_CLASS_INFO(CHitterOfBricks, CSpriteAI::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CShotAI, CHitterOfBricks::SGetClassInfo(), 0.0f, true, nullptr);

void CShotAI::AttachToSprite(CSprite* sprite) {
    m_Sprite = sprite;
    sprite->AddAI(this);
    if (CPlayfield* playfield = GetPlayfield())
        sprite->AddToList(&playfield->GetShots(), kLifetime);
    else
        delete sprite;
}
