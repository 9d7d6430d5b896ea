// The ball converter: every brick the ball destroys releases a small captive ball.
#include "game/play/BallConverterBall.h"

#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CBallConverterBall, CBallPlugIn::SGetClassInfo(), 0.0f, false, nullptr);

CBallConverterBall::CBallConverterBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallConverterBall::~CBallConverterBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBallConverterBall::Draw(CFrameInterface*) {}

void CBallConverterBall::AfterBrickHit(CBrickBase*) {}

void CBallConverterBall::Start(int) {}
