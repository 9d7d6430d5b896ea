// The player ship's behaviour: steering, shield sway and sink, thrusters, banking, catching, holding, launching
// and recalling balls, and the electric arcs.
#include "game/play/ship/PlayerAI.h"

#include "engine/object/ClassInfo.h"
#include "game/play/ShipAccessory.h"
#include "game/play/ship/PlayerShipStyleSheet.h"

IMPLEMENT_CLASS_INFO(CPlayerAI, CSpriteAI::SGetClassInfo(), 1.0f, true, nullptr);

void DrawElectricityBolt(CFrameInterface*, const CFPoint&, const CFPoint&, const CColor&, int) {}

float GetShipBounceCentreX(CSprite* ship) {
    return ship ? ship->m_Position.x : 0.0f;
}

CPlayerAI::CPlayerAI(CLayeredSprite* sprite, uint32_t styleIndex, int32_t playerIndex, CShipInput* controller)
    : m_Sprite(sprite), m_StyleIndex(styleIndex), m_Controller(controller), m_PlayerIndex(playerIndex) {}

CPlayerAI::CPlayerAI(CLayeredSprite* sprite, uint32_t styleIndex, int32_t playerIndex, CPlayerController*)
    : CPlayerAI(sprite, styleIndex, playerIndex, static_cast<CShipInput*>(nullptr)) {}

CPlayerAI::~CPlayerAI() {
    SetAccessory(nullptr);
    delete m_OwnInput;
}

void CPlayerAI::DrawOnFrame(CSprite*, CFrameInterface*) {}
void CPlayerAI::Update(CSprite* sprite, int argument) {
    UpdateNext(sprite, argument);
}
const CPolygon2D* CPlayerAI::GetCollisionPolygon(CSprite*) {
    return nullptr;
}
bool CPlayerAI::TryCatchBall(CSprite*, CSprite*) {
    return false;
}
void CPlayerAI::OnBallBounced(CSprite*, CSprite*) {}
void CPlayerAI::GiveBall(CSprite*, CSprite* ball, bool) {
    m_HeldBall = ball;
}
void CPlayerAI::ReleaseHeldBall(CSprite*) {
    m_HeldBall = nullptr;
}
void CPlayerAI::ResetForRound(CSprite*, bool) {}
void CPlayerAI::SetStyle(uint32_t styleIndex) {
    m_StyleIndex = styleIndex;
}
CPlayerShipStyleSheet* CPlayerAI::GetStyleSheet() {
    return nullptr;
}
bool CPlayerAI::IsActionDown(int) {
    return false;
}
void CPlayerAI::ExpandShield() {
    if (m_ShieldSize < 4)
        ++m_ShieldSize;
}
void CPlayerAI::ShrinkShield() {
    if (m_ShieldSize > 0)
        --m_ShieldSize;
}
void CPlayerAI::SetAccessory(CShipAccessory* accessory) {
    delete m_Accessory;
    m_Accessory = accessory;
}
void CPlayerAI::AddNuclearBeamCharge(int32_t index) {
    ++m_NuclearBeamCharges;
    m_NuclearBeamPowerUp = index;
}
void CPlayerAI::SetHelperBricks(CSprite* left, CSprite* right) {
    m_HelperBricks[0] = left;
    m_HelperBricks[1] = right;
}
bool CPlayerAI::HasHelperBricks() const {
    return m_HelperBricks[0].Get() != nullptr && m_HelperBricks[1].Get() != nullptr;
}
void CPlayerAI::RemoveHelperBricks() {}
void CPlayerAI::StartFreeze() {}
void CPlayerAI::QueueSpecialtyPowerUps(CSprite*) {}
void CPlayerAI::AddPendingStarfish(bool kind) {
    ++m_PendingStarfish[kind ? 1 : 0];
}
void CPlayerAI::ClearPendingStarfish() {
    m_PendingStarfish[0] = 0;
    m_PendingStarfish[1] = 0;
}
void CPlayerAI::Steer(CSprite*) {}
void CPlayerAI::ApplyMotionFeedback(CSprite*) {}
void CPlayerAI::MoveHeldBall(CSprite*) {}
void CPlayerAI::UpdateParts(CSprite*) {}
void CPlayerAI::FireThruster(CSprite*, int) {}
void CPlayerAI::Shoot(CSprite*) {}
void CPlayerAI::RecallBalls(const CFPoint&) {}
void CPlayerAI::EmitShipRecallSparks(const CFPoint&) {}
void CPlayerAI::ArmRivalAutoLaunch() {}
void CPlayerAI::DropBallsWhenShipsGone() {}
int CPlayerAI::GetShieldHalfWidth(uint32_t shieldSize) {
    static const int kHalfWidths[5] = {13, 20, 16, 21, 33};
    return shieldSize < 5 ? kHalfWidths[shieldSize] : 16;
}
void CPlayerAI::UpdateNuclearBeam(CSprite*) {}
void CPlayerAI::UpdateSpecialty(CSprite*) {}
void CPlayerAI::UpdateFreeze(CSprite*) {}
void CPlayerAI::UpdateBombAndRespawn(CSprite*) {}
bool CPlayerAI::FireNuclearBeam(CSprite*) {
    return false;
}
bool CPlayerAI::DischargeOrLaunchProbes(CSprite*) {
    return false;
}
void CPlayerAI::LaunchProbes() {}
void CPlayerAI::PlaceHelperBricks(CSprite*) {}
void CPlayerAI::DrawCatchField(CSprite*, CFrameInterface*) {}
void CPlayerAI::DrawShieldLinks(CSprite*, CFrameInterface*) {}

CPlayerAI* GetPlayerAI(CSprite* sprite) {
    if (sprite == nullptr || sprite->m_AI == nullptr || !sprite->m_AI->IsKindOf(CPlayerAI::SGetClassInfo()))
        return nullptr;
    return static_cast<CPlayerAI*>(sprite->m_AI);
}
