// The straight-up shot: its two properties, its launch and its end at the top of the playfield.
#include "game/play/ShotBasic.h"

#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Sprite.h"

namespace {

void RegisterShotBasic() {
    CClassInfo* info = CShotBasic::SGetClassInfo();
    info->AddProperty(
        new CListProperty("Shot Sequence", PROPERTY_MEMBER(CShotBasic, m_ShotSequence), &GetSequenceList()));
    info->AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_MEMBER(CShotBasic, m_ShotSpeed),
                                         kPropertyNormal, 500.0f, nullptr, 1.0f, 6000.0f, 1.0));
}

} // namespace

IMPLEMENT_CLASS_INFO(CShotBasic, CShotAI::SGetClassInfo(), 0.0f, true, RegisterShotBasic);

CShotBasic::CShotBasic() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShotBasic::~CShotBasic() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CShotBasic::Update(CSprite* sprite, int) {
    if (sprite->m_Position.y < 10.0f)
        sprite->Kill();
}

// The sprite is made ready before the shot joins it: without a shot list the base deletes the sprite, and this
// shot with it, at once.
void CShotBasic::AttachToSprite(CSprite* sprite) {
    CSequence* sequence = m_ShotSequence > 0 ? GetSequenceList().GetAt(m_ShotSequence) : nullptr;
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
        layered->AddLayer(sequence);
    else
        sprite->SetSequence(sequence);
    sprite->m_Velocity = CFPoint(0.0f, -m_ShotSpeed / 60.0f);
    sprite->m_Friction = 1.0f;
    CShotAI::AttachToSprite(sprite);
}
