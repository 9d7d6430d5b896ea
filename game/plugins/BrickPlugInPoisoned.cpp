// The poisoned plug-in: the brick's sprite draws through the plug-in's own overlay-and-mask blit while it is
// attached, and goes back to the sprites' normal blit when the poison is taken away.
#include "game/plugins/BrickPlugInPoisoned.h"

#include "engine/blit/BlitType.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickPoisonousSpaceship.h"

namespace {

void RegisterPoisoned() {
    using C = CBrickPlugInPoisoned;
    CClassInfo* info = C::SGetClassInfo();
    // Only poisonous spaceships hand it out.
    info->SetSelectable(false);
    // Both properties are indices into the sequence list; AttachToBrick only puts the poison on
    // when each is above zero.
    info->AddProperty(
        new CListProperty("Poisoned Effect Mask", PROPERTY_MEMBER(C, m_MaskSequence), &GetSequenceList()));
    info->AddProperty(
        new CListProperty("Poisoned Effect Overlay", PROPERTY_MEMBER(C, m_OverlaySequence), &GetSequenceList()));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInPoisoned, CBrickPlugInSpeedUp::SGetClassInfo(), 0.0f, false, RegisterPoisoned);

// The blit starts empty; AttachToBrick fills in its sequences, offsets and play mode.
CBrickPlugInPoisoned::CBrickPlugInPoisoned() : m_PoisonBlit(0, 0, 0, 0) {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInPoisoned::~CBrickPlugInPoisoned() {
    // Runs before the members go, so no sprite is left drawing through the blit that dies with
    // this object.
    RestoreNormalDrawing();
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInPoisoned::RestoreNormalDrawing() {
    // A sprite that has since been given another blit keeps it; only one still on the poison blit
    // goes back to the list's first blit type.
    if (CSprite* sprite = m_PoisonedSprite.Get())
        if (sprite->m_BlitType == &m_PoisonBlit)
            sprite->m_BlitType = GetBlitTypeList().GetBlitType(0);
    m_PoisonedSprite = nullptr;
}

void CBrickPlugInPoisoned::AttachToBrick(CBrickBase* brick) {
    CBrickPlugInSpeedUp::AttachToBrick(brick);
    // The speed-up attach has already run, so a brick without both sequences still speeds balls up
    // but draws as before.
    if (m_MaskSequence <= 0 || m_OverlaySequence <= 0)
        return;
    CSprite* sprite = brick != nullptr ? brick->GetSprite() : nullptr;
    if (sprite == nullptr)
        return;
    // Set anew at every attach, so a changed mask or overlay takes effect the next time the
    // plug-in is attached.
    m_PoisonBlit.m_AlphaSequence = m_MaskSequence;
    m_PoisonBlit.m_OverlaySequence = m_OverlaySequence;
    m_PoisonBlit.m_XOffset = 0;
    m_PoisonBlit.m_YOffset = 0;
    m_PoisonBlit.m_PlayMode = CBlitNormalWithOverlayAndAlpha::kLoop;
    // A brick rebuilt on a new sprite leaves the old one drawing normally.
    if (m_PoisonedSprite.Get() != sprite)
        RestoreNormalDrawing();
    m_PoisonedSprite = sprite;
    sprite->m_BlitType = &m_PoisonBlit;
}

void CBrickPlugInPoisoned::Update(CPlugInUpdateInfo* info) {
    CBrickPlugInSpeedUp::Update(info);
    // Moves the looping overlay and mask on by the step's seconds.
    m_PoisonBlit.AdvanceTime(info->m_Seconds);
}

void CBrickPlugInPoisoned::Draw(CPlugInDrawContext* context) {
    CBrickPlugInSpeedUp::Draw(context);
    if (CBrickPoisonousSpaceship* spaceship = m_Spaceship.Get())
        if (context != nullptr && context->m_pPlayFrame != nullptr)
            spaceship->DrawArmBoltsTo(context->m_pPlayFrame, GetOwnerBrick());
}

void CBrickPlugInPoisoned::ReceiveMessage(CMessage* message) {
    // The drawing is restored before the speed-up sees the message.
    if (message != nullptr && message->m_Id == GetRemovingPlugInMessageId())
        RestoreNormalDrawing();
    CBrickPlugInSpeedUp::ReceiveMessage(message);
}
