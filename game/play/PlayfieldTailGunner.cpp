// The tail gunner's view of the running game, and the game type's steps that the playfield and the balls run.
#include "game/play/PlayfieldTailGunner.h"

#include "engine/app/MiceWin32.h"
#include "engine/app/Mouse.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "game/hud/CarombleServices.h"
#include "game/play/AccessoryGunBasicDual.h"
#include "game/play/BallAI.h"
#include "game/play/BallPowers.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayerController.h"
#include "game/play/Playfield.h"
#include "game/play/ShotStingerMissile.h"
#include "game/play/SpriteList.h"
#include "game/play/ship/PlayerAI.h"

#include <cmath>

namespace {

// The gunner's shots count for the player.
constexpr int32_t kGunnerShotOwner = 0;
// Index of the player controller the gunner reads when the world has no ship input of its own.
constexpr int kGunnerPlayer = 1;

// Null when the game services or that controller are not available.
CPlayerController* GunnerController() {
    CCarombleServices* game = GetCarombleServices();
    return game != nullptr ? game->GetPlayerController(kGunnerPlayer) : nullptr;
}

// The ship input's mouse wins. Without one, the gunner controller's mouse device is used, and -1
// means no mouse.
int GunnerMouseId(CShipInput* input) {
    if (input != nullptr)
        return input->GetMouseId();
    CPlayerController* controller = GunnerController();
    return controller != nullptr ? controller->GetMouseDevice() : -1;
}

// A negative id, or one past the end of the mice list, gives null, so callers fall back to the
// system mouse.
CMeleeMouse* GunnerMeleeMouse(CShipInput* input) {
    const int id = GunnerMouseId(input);
    if (id < 0)
        return nullptr;
    CMiceWin32& mice = GetMiceWin32();
    return id < mice.GetCount() ? mice.GetAt(id) : nullptr;
}

} // namespace

// One world for the whole program, created on first use.
CPlayfieldTailGunnerWorld& GetPlayfieldTailGunnerWorld() {
    static CPlayfieldTailGunnerWorld s_World;
    return s_World;
}

// Null unless a playfield exists, its game is flagged as tail gunner, and the current game type
// really is a CTailGunner.
CTailGunner* GetPlayingTailGunner() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || !playfield->m_Game.m_IsTailGunner)
        return nullptr;
    return dynamic_cast<CTailGunner*>(GetCurrentGameType());
}

// The world is handed to the tail gunner before every ball update, so the game type reaches this
// playfield through it.
void RunGameTypeBallUpdate(CBallAI* ball) {
    if (CTailGunner* gunner = GetPlayingTailGunner()) {
        SetTailGunnerWorld(&GetPlayfieldTailGunnerWorld());
        gunner->OnBallUpdate(ball);
    }
}

// Call once per step, before any IsGunnerActionDown. Each action's current state first moves to
// the previous slot. Actions 0 and 1 are then sampled from the ship input, or else from the gunner
// controller's raw bits, where an action beyond the controller's action count reads as up.
void CPlayfieldTailGunnerWorld::BeginStep() {
    CPlayerController* controller = m_Input == nullptr ? GunnerController() : nullptr;
    for (int action = 0; action < 2; ++action) {
        m_WasDown[action] = m_Down[action];
        if (m_Input != nullptr)
            m_Down[action] = m_Input->IsActionHeld(action);
        else
            m_Down[action] = controller != nullptr && action < controller->GetActionCount() &&
                             controller->GetRawBits().IsSet(action);
    }
}

int CPlayfieldTailGunnerWorld::GetBallCount() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? static_cast<int>(playfield->GetBalls().GetCount()) : 0;
}

// The index is checked against the ball list's bounds. A null slot gives null.
CBallAI* CPlayfieldTailGunnerWorld::GetBall(int index) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || index < 0 || static_cast<size_t>(index) >= playfield->GetBalls().GetCount())
        return nullptr;
    CSprite* sprite = playfield->GetBalls().GetAt(static_cast<size_t>(index));
    return sprite != nullptr ? GetBallAI(sprite) : nullptr;
}

// A missing ball or sprite gives a default CFPoint.
CFPoint CPlayfieldTailGunnerWorld::GetBallPosition(CBallAI* ball) {
    CSprite* sprite = ball != nullptr ? ball->GetSprite() : nullptr;
    return sprite != nullptr ? CFPoint(sprite->m_Position) : CFPoint();
}

bool CPlayfieldTailGunnerWorld::IsBallHeldByShip(CBallAI* ball) {
    return ball != nullptr && ball->IsHeldByShip();
}

// Only actions 0 and 1 are tracked; any other action reads as up. previousStep asks for the state
// before the last BeginStep.
bool CPlayfieldTailGunnerWorld::IsGunnerActionDown(int action, bool previousStep) {
    if (action < 0 || action > 1)
        return false;
    return previousStep ? m_WasDown[action] : m_Down[action];
}

// Falls back to the system mouse when no gunner mouse can be found.
CFPoint CPlayfieldTailGunnerWorld::GetGunnerMousePosition() {
    if (CMeleeMouse* mouse = GunnerMeleeMouse(m_Input))
        return CFPoint(static_cast<float>(mouse->GetX()), static_cast<float>(mouse->GetY()));
    return GetMouse().GetPoint();
}

// Coordinates are rounded, so 10.5 becomes 11. On the gunner mouse only an axis that differs is
// written. The system mouse is moved only when either axis changed.
void CPlayfieldTailGunnerWorld::SetGunnerMousePosition(const CFPoint& position) {
    const int x = static_cast<int>(std::lround(position.x));
    const int y = static_cast<int>(std::lround(position.y));
    if (CMeleeMouse* mouse = GunnerMeleeMouse(m_Input)) {
        if (mouse->GetX() != x)
            mouse->SetX(x);
        if (mouse->GetY() != y)
            mouse->SetY(y);
        return;
    }
    CMouse& mouse = GetMouse();
    if (mouse.GetX() != x || mouse.GetY() != y)
        mouse.SetPosition(x, y);
}

void CPlayfieldTailGunnerWorld::LaunchShot(const CTailGunnerShot& shot) {
    // A shot needs the shot list: without a playfield there is nothing to fire into.
    if (GetPlayfield() == nullptr)
        return;
    // The sprite is created first, and each shot kind attaches its own shot object to it.
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(shot.m_Position.x, shot.m_Position.y);
    switch (shot.m_Kind) {
    case CTailGunnerShot::kLaser: {
        auto* laser = new CShotBallLaser();
        laser->m_Owner = kGunnerShotOwner;
        // A sequence number of 0 or less adds a layer with no sequence.
        sprite->AddLayer(shot.m_Sequence > 0 ? GetSequenceList().GetAt(shot.m_Sequence) : nullptr);
        sprite->m_Rotation = shot.m_Rotation;
        sprite->m_Velocity = shot.m_Velocity;
        sprite->m_Friction = 1.0f;
        laser->AttachToSprite(sprite);
        break;
    }
    case CTailGunnerShot::kBigGunMissile: {
        auto* missile = new CShotBigGunMissile();
        missile->m_Owner = kGunnerShotOwner;
        missile->AttachToSprite(sprite);
        sprite->m_Rotation = shot.m_Rotation;
        sprite->m_Velocity = shot.m_Velocity;
        break;
    }
    case CTailGunnerShot::kStingerMissile: {
        auto* missile = new CShotStingerMissile();
        missile->m_Owner = kGunnerShotOwner;
        missile->AttachToSprite(sprite);
        // The stinger takes the heading on its shot object rather than as a sprite rotation.
        missile->m_Heading = shot.m_Heading;
        sprite->m_Velocity = shot.m_Velocity;
        break;
    }
    }
}

void CPlayfieldTailGunnerWorld::PlayAudio(int32_t audioIndex) {
    PlayGameSound(audioIndex);
}

void CPlayfieldTailGunnerWorld::DrawSequenceFrame(CFrameInterface* frame, int32_t sequence, float fraction, float x,
                                                  float y) {
    // A sequence number of 0 or less draws nothing, as does a missing frame or target. The
    // position is rounded, and the sequence's own blit type is used.
    CSequence* shown = sequence > 0 ? GetSequenceList().GetAt(sequence) : nullptr;
    CFrame* image = shown != nullptr ? shown->GetFrameAtFraction(fraction) : nullptr;
    if (image == nullptr || frame == nullptr)
        return;
    frame->BlitAt(image, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), shown->GetBlitType());
}
