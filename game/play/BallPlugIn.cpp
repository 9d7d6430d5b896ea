// The ball plug-in base with its default hooks, and the common kind of ball power: its own picture, overlay and
// particle trail.
#include "game/play/BallPlugIn.h"

#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CBallPlugIn, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CBallPlugInType1, CBallPlugIn::SGetClassInfo(), 0.0f, false, nullptr);

CBallPlugIn::CBallPlugIn() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBallPlugIn::~CBallPlugIn() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBallPlugIn::OnMessage(CMessage&) {}

void CBallPlugIn::AttachToBall(CBallAI* ball) {
    m_Ball = ball;
}

bool CBallPlugIn::CanCoexistWith(CBallPlugIn*) {
    return true;
}

bool CBallPlugIn::KeepsFullStrength() {
    return false;
}

void CBallPlugIn::Stack(bool) {}

bool CBallPlugIn::ClaimCollision(const CSpriteContact*) {
    return false;
}

void CBallPlugIn::Update() {}

void CBallPlugIn::Draw(CFrameInterface*) {}

void CBallPlugIn::DrawUnderlay(CFrameInterface*) {}

void CBallPlugIn::OnLookChanged() {}

void CBallPlugIn::AfterBrickHit(CBrickBase*) {}

CBallPlugInType1::CBallPlugInType1() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInType1::~CBallPlugInType1() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CBallPlugInType1::CanCoexistWith(CBallPlugIn* other) {
    return other == nullptr || !other->IsKindOf(CBallPlugInType1::SGetClassInfo());
}

void CBallPlugInType1::Update() {}

void CBallPlugInType1::Draw(CFrameInterface*) {}

void CBallPlugInType1::Start(int) {}

void CBallPlugInType1::OnLookChanged() {}
