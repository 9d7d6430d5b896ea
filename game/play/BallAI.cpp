// The ball behaviour and the angle helpers.
#include "game/play/BallAI.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "game/play/BallPlugIn.h"
#include "game/play/Sprite.h"

#include <cmath>

IMPLEMENT_CLASS_INFO(CBallAI, CHitterOfBricks::SGetClassInfo(), 1.0f, true, nullptr);

float WrapAngle(float angle) {
    if (angle < 0.0f)
        angle += kTwoPi;
    else if (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

float SnapAngleTo16(float angle) {
    return WrapAngle(std::round(angle * 16.0f / kTwoPi) * kTwoPi / 16.0f);
}

float GetShipBounceAngle(CSprite*, float) {
    return 0.0f;
}

CBrickBase* CastToBrickBase(CObject*) {
    return nullptr;
}

bool GetBallSpeedsForDifficulty(int difficulty, float& startingSpeed, float& increasePerBounce) {
    switch (difficulty) {
    case 0:
    case 1:
        startingSpeed = 3.3333333f;
        increasePerBounce = 0.01f;
        return true;
    case 2:
        startingSpeed = 5.4166665f;
        increasePerBounce = 0.0125f;
        return true;
    case 3:
        startingSpeed = 6.8333335f;
        increasePerBounce = 0.014166667f;
        return true;
    case 4:
        startingSpeed = 8.666667f;
        increasePerBounce = 0.015f;
        return true;
    default:
        return false;
    }
}

namespace {
BallTickFunction g_TickFunction = nullptr;
}

void SetBallTickFunction(BallTickFunction function) {
    g_TickFunction = function;
}

uint32_t GetBallTick() {
    return g_TickFunction ? g_TickFunction() : 0;
}

CBallAI::CBallAI(int32_t ballSequence) : m_BallSequence(ballSequence) {}

CBallAI::~CBallAI() {
    for (CBallPlugIn* plugIn : m_PlugIns)
        delete plugIn;
}

void CBallAI::DrawOnFrame(CSprite*, CFrameInterface*) {}
bool CBallAI::IgnoresContact(CSprite*, CSprite*, const CMovementSegment&) {
    return false;
}
bool CBallAI::IsFree() {
    return true;
}
void CBallAI::Update(CSprite* sprite, int argument) {
    UpdateNext(sprite, argument);
}
const CPolygon2D* CBallAI::GetCollisionPolygon(CSprite*) {
    return nullptr;
}
float CBallAI::GetHitStrength() {
    return 1.0f;
}
CSprite* CBallAI::GetSprite() {
    return m_Sprite;
}
void CBallAI::AttachToSprite(CLayeredSprite*, const CDynamicArray<CBallPlugIn*>*, bool) {}
void CBallAI::DrawUnderlay(CFrameInterface*) {}
void CBallAI::SendMessageToPlugIns(CMessage&) {}
void CBallAI::SetBallImage(int32_t playerIndex) {
    m_Owner = playerIndex;
}
void CBallAI::RefreshLook() {}
void CBallAI::MakeSmall() {}
void CBallAI::MakeNormal() {}
CIntRect CBallAI::GetAllowedBox() const {
    const int r = static_cast<int>(GetRuleRadius());
    CIntRect box;
    box.Set(r + 11, r + 10, 626 - r, 620);
    return box;
}
int CBallAI::CountPowers() const {
    return 0;
}
void CBallAI::AddPlugIn(CBallPlugIn*, bool, bool) {}
CBallPlugIn* CBallAI::FindPlugIn(const CClassInfo*) const {
    return nullptr;
}
void CBallAI::RemovePlugIn(CBallPlugIn*) {}
bool CBallAI::HasFullStrengthPlugIn() const {
    return false;
}
void CBallAI::UpdatePlugIns() {}
void CBallAI::RandomizeSpin(bool) {}
void CBallAI::UpdateSpin(CSprite*) {}
void CBallAI::ApplyBounceRules(bool) {}
void CBallAI::UpdateSpeedRamp(CSprite*) {}
void CBallAI::StartSpeedChange(float, int32_t) {}
void CBallAI::ScaleSpeed(float) {}
void CBallAI::SetTrailParticles(int32_t generator, int32_t frames) {
    m_TrailGenerator = generator;
    m_TrailFrames = frames;
}
void CBallAI::HitBrick(CSprite*, CSprite*, bool, const CFPoint&) {}
void CBallAI::HitShip(CSprite*, CSprite*) {}
void CBallAI::KnockByShot(CSprite*) {}
float CBallAI::BounceOffShip(CSprite*) {
    return 0.0f;
}
void CBallAI::Split(int, int32_t, int32_t, float, float) {}
bool CBallAI::IsHeldByShip() const {
    return false;
}
bool CBallAI::SweepAgainstShip(int, const CFPoint&, const CFPoint&, const CFPoint&, CFPoint&, float& distance) {
    distance = 9999.0f;
    return false;
}
float CBallAI::GetBounceAngleOffShip(CSprite* ship) {
    return m_Sprite ? GetShipBounceAngle(ship, m_Sprite->m_Position.x) : 0.0f;
}
void CBallAI::EmitWallSparks(CSprite*, float) {}

CBallAI* GetBallAI(CSprite* sprite) {
    if (sprite == nullptr || sprite->m_AI == nullptr || !sprite->m_AI->IsKindOf(CBallAI::SGetClassInfo()))
        return nullptr;
    return static_cast<CBallAI*>(sprite->m_AI);
}
