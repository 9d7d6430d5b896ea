// The playfield's fixed step: timers and clocks, the list updates in their fixed order, fast-forwarding of an
// idle level, the collision passes between the lists and the completion test.
#include "game/play/Playfield.h"

void CPlayfield::Update(float) {}
void CPlayfield::FastForwardBricks(float) {}
bool CPlayfield::IsActionOnScreen() {
    return false;
}
CSprite* CPlayfield::FindBrickRequiredToFinish() {
    return nullptr;
}
void CPlayfield::CompleteLevel() {}

void CPlayfield::OnBallHitBrick(CSprite*, CSprite*, int, CSpriteContact*) {}
void CPlayfield::OnBallMeetsShips(CSprite*, CSpriteList*, int) {}
void CPlayfield::OnBrickTouchesShip(CSprite*, CSprite*, int) {}
void CPlayfield::OnPowerUpTouchesShip(CSprite*, CSprite*, int) {}
void CPlayfield::OnPowerUpTouchesBall(CSprite*, CSprite*, int) {}
void CPlayfield::OnShotHitBrick(CSprite*, CSprite*, int) {}
void CPlayfield::OnShotHitBall(CSprite*, CSprite*, int) {}

CPlayfieldCollisionHandlers CPlayfield::GetDefaultCollisionHandlers() {
    return {&OnBallHitBrick,       &OnBallMeetsShips, &OnBrickTouchesShip, &OnPowerUpTouchesShip,
            &OnPowerUpTouchesBall, &OnShotHitBrick,   &OnShotHitBall};
}
