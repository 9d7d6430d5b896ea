// The acid dissolve of a brick: the sprite loses its collisions and shadow and is drawn through the dissolve blit
// type, whose clock the plug-in advances each step.
#include "game/plugins/BrickPlugAcid.h"

#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickBase.h"

IMPLEMENT_CLASS_INFO(CBrickPlugAcid, CBrickPlugIn::SGetClassInfo(), 0.0f, true, nullptr);

CBrickPlugAcid::CBrickPlugAcid(int32_t maskSequence, int32_t overlaySequence, int32_t xOffset, int32_t yOffset)
    : m_Dissolve(maskSequence, overlaySequence, xOffset, yOffset) {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugAcid::~CBrickPlugAcid() {
    if (CSprite* sprite = m_Sprite.Get())
        if (sprite->m_BlitType == &m_Dissolve)
            sprite->m_BlitType = m_FormerBlitType;
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugAcid::AttachToBrick(CBrickBase* brick) {
    CBrickPlugIn::AttachToBrick(brick);
    CSprite* sprite = brick != nullptr ? brick->GetSprite() : nullptr;
    if (sprite == nullptr || m_Sprite.Get() == sprite)
        return;
    m_Sprite = sprite;
    sprite->m_Flags = (sprite->m_Flags & ~kSpriteCollidable) | kDissolvingFlag;
    m_FormerBlitType = sprite->m_BlitType;
    sprite->m_BlitType = &m_Dissolve;
    sprite->SetNoShadow(true);
    m_ElapsedSeconds = 0.0f;
}

void CBrickPlugAcid::Update(CPlugInUpdateInfo* info) {
    m_Dissolve.AdvanceTime(info->m_Seconds);
    m_ElapsedSeconds += info->m_Seconds;
    // The mask's frame for the new time tells whether the dissolve has played, drawn or not.
    CSequenceList& sequences = GetSequenceList();
    if (m_Dissolve.m_AlphaSequence > 0 && m_Dissolve.m_AlphaSequence < sequences.GetCount())
        m_Dissolve.SelectFrameIndex(m_Dissolve.m_PlayMode, sequences.GetAt(m_Dissolve.m_AlphaSequence));
    if (!m_Dissolve.IsFinished() && !(m_ElapsedSeconds > kMaximumSeconds))
        return;
    CBrickBase* brick = GetOwnerBrick();
    if (brick == nullptr)
        return;
    CBrickHitterRecord record;
    record.m_pHitter = brick;
    record.m_Quiet = true;
    info->m_Done = brick->Destroy(record);
}
