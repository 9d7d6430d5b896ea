// The behaviour base: how the sprite's calls travel along the chain.
#include "game/play/SpriteAI.h"

#include "engine/object/ClassInfo.h"

// Registers CSpriteAI under CObject's class info, so each behaviour kind is also an object of the
// object model.
IMPLEMENT_CLASS_INFO(CSpriteAI, CObject::SGetClassInfo(), 1.0f, true, nullptr);

CSpriteAI::CSpriteAI() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSpriteAI::~CSpriteAI() {
    // Each link deletes its successor, so deleting the first behaviour frees the whole chain
    // through one nested destructor per link.
    delete m_Next;
    m_Next = nullptr;
    DestroyPropertyMembers(SGetClassInfo());
}

void CSpriteAI::OnAttach(CSprite*) {}

void CSpriteAI::DrawOnFrame(CSprite*, CFrameInterface*) {}

void CSpriteAI::Draw(const CSpriteDrawContext& context) {
    // Only the sprite and target are passed on; m_Origin and m_Local are dropped here.
    DrawOnFrame(context.m_Sprite, context.m_Target);
}

bool CSpriteAI::IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) {
    // An override that answers without calling this base stops the question at its own link.
    return m_Next ? m_Next->IgnoresContact(sprite, other, segment) : false;
}

void CSpriteAI::DrawShadow(CSprite*, CFrameInterface*) {}

void CSpriteAI::DrawOverlay(CSprite*, CFrameInterface*) {}

const CPolygon2D* CSpriteAI::GetCollisionPolygon(CSprite* sprite) {
    return m_Next ? m_Next->GetCollisionPolygon(sprite) : nullptr;
}

bool CSpriteAI::GetCollisionPolygonKey(CSprite*, int64_t&) {
    return false;
}
