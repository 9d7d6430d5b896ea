// The player ship's behaviour: steering, shield sway and sink, thrusters, banking, catching, holding, launching
// and recalling balls, and the electric arcs.
#include "game/play/ship/PlayerAI.h"

#include "engine/app/Audio.h"
#include "engine/app/MiceWin32.h"
#include "engine/app/Mouse.h"
#include "engine/app/Sound.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/SoundList.h"
#include "engine/blit/BlitXParams.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "engine/object/Message.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelList.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/BallAI.h"
#include "game/play/BallEffects.h"
#include "game/play/BallPlugInProbe.h"
#include "game/play/DischargeableBall.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayerController.h"
#include "game/play/Playfield.h"
#include "game/play/PlayfieldTailGunner.h"
#include "game/play/PowerUpBase.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/PrintPowerUpTextAI.h"
#include "game/play/ShipAccessory.h"
#include "game/play/SpriteAIPlayAnimationOnce.h"
#include "game/play/SpriteList.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/scenery/ParticleGeneratorInfo.h"

#include <algorithm>
#include <cmath>

// The class info registered here is what GetPlayerAI tests with IsKindOf before it casts a
// sprite's AI to CPlayerAI.
IMPLEMENT_CLASS_INFO(CPlayerAI, CSpriteAI::SGetClassInfo(), 1.0f, true, nullptr);

namespace {

// One game step in seconds, a sixtieth. Each timer in this file loses it once per Update, so every
// duration in a definition assumes 60 steps a second.
constexpr float kStep = 0.016666668f;
// How far m_EngineBalance moves toward 0 or 1 in a step while the ship moves. kBankReturn is how
// far it drifts back toward 0.5 in a step, so banking builds seven times faster than it fades.
constexpr float kBankStep = 0.058333334f;
constexpr float kBankReturn = 0.008333334f;
// The fixed angle in radians that each recall step turns a ball's velocity toward the ship,
// however large the difference still is. A ball can therefore swing past its aim and turn back on
// the next step.
constexpr float kRecallTurn = 0.037815467f;

// The player controller as the ship reads it.
class CPlayerControllerInput : public CShipInput {
public:
    // Adapts a CPlayerController to CShipInput. The AI keeps this wrapper in m_OwnInput and
    // deletes it in its destructor; the controller itself stays with the caller.
    explicit CPlayerControllerInput(CPlayerController* controller) : m_Controller(controller) {}
    // IsActionSet reads the controller's action bits and IsActionHeld its raw bits. IsActionDown
    // accepts either one.
    bool IsActionSet(int action) override { return m_Controller->GetActionBits().IsSet(action); }
    bool IsActionHeld(int action) override { return m_Controller->GetRawBits().IsSet(action); }
    int GetMouseId() override { return m_Controller->GetMouseDevice(); }
    bool HasJoystick() override { return m_Controller->HasJoystick(); }
    float GetJoystickX() override { return m_Controller->GetJoystickX(); }

private:
    CPlayerController* m_Controller;
};

// A missing name is a fatal data error inside FindOrFatal, so callers use the result without
// testing it for null.
CSequence* FindSequenceOrFatal(const char* name) {
    CSequenceList& list = GetSequenceList();
    return list.GetAt(list.FindOrFatal(name));
}

// A negative or past-the-end index gives null, so a style or power-up index that names no sequence
// draws nothing rather than failing.
CSequence* SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    if (index < 0 || index >= list.GetCount())
        return nullptr;
    return list.GetAt(index);
}

// The five shield pictures are looked up once, the first time any ship asks, and shared by all
// ships after that.
CSequence* ShieldSequence(uint32_t size) {
    static const char* const kNames[5] = {"RS Small Shield", "RS Small Shield 2", "RS Normal Shield", "RS Long Shield",
                                          "RS Biggest Shield"};
    static CSequence* s_Sequences[5] = {};
    static bool s_Found = false;
    if (!s_Found) {
        for (int i = 0; i < 5; ++i)
            s_Sequences[i] = FindSequenceOrFatal(kNames[i]);
        s_Found = true;
    }
    // Sizes 0 to 4 pick their own picture. A size of 5 or more falls back to index 2, the normal
    // shield, which is also the size ResetForRound sets.
    return s_Sequences[size < 5 ? size : 2];
}

// Gives null when the name is not in the sound list or no instance could be made. StartSound and
// StopSound accept null, so a missing file silences only that one loop.
CSound* CreateLoopingSound(const char* name) {
    CSoundList& list = GetSoundList();
    const int index = list.Find(name);
    if (index < 0)
        return nullptr;
    CSound* sound = list.CreateInstance(index);
    if (sound != nullptr)
        sound->SetLooping(true);
    return sound;
}

// Deletes the device's sound, then releases the list instance under the same name used to create
// it. The caller's pointer is then set to null, so a second call does nothing.
void DeleteLoopingSound(CSound*& sound, const char* name) {
    if (sound == nullptr)
        return;
    if (CSoundDevice* device = GetSoundDevice())
        device->DeleteSound(sound);
    const int index = GetSoundList().Find(name);
    if (index >= 0)
        GetSoundList().ReleaseInstance(index);
    sound = nullptr;
}

// Starting only a sound that is not playing keeps a loop from jumping back to its beginning on
// every step it is asked for.
void StartSound(CSound* sound) {
    if (sound != nullptr && !sound->IsPlaying())
        sound->Play(0);
}

void StopSound(CSound* sound) {
    if (sound != nullptr && sound->IsPlaying())
        sound->Stop();
}

CLayeredSprite* AsLayered(CSprite* sprite) {
    return dynamic_cast<CLayeredSprite*>(sprite);
}

// Gives null for a sprite that is not a CLayeredSprite or has no more layers than the index. Each
// caller here tests for null, so a ship without a shield layer just gets no sway.
CSpriteLayer* LayerOf(CSprite* sprite, int index) {
    CLayeredSprite* layered = AsLayered(sprite);
    return layered != nullptr && layered->GetLayerCount() > index ? layered->GetLayer(index) : nullptr;
}

// One wandering half of an electric arc: straight once shorter than 5 to 9 px, else split at a pushed midpoint.
void DrawBoltSegment(CFrameInterface* target, CRandom& random, const CFPoint& a, const CFPoint& b,
                     const CFPoint& perpendicular, float length, const CColor& color, int depth) {
    // The stop length is drawn anew on each call, between 5 and 9 px, which varies how jagged each
    // arc looks. The depth limit ends the recursion even when the length never drops below the
    // stop length.
    const float r = static_cast<float>(random.GetInt(5) + 5);
    if (r > length || depth > 24) {
        target->DrawLine(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                         static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)), color);
        return;
    }
    // The range is kept at 1 or more, so GetInt gets a nonzero bound even when the length rounds
    // to 0.
    const uint32_t range = static_cast<uint32_t>(std::max(1L, std::lround(length)));
    // For a length of 40 and a draw of 30 the push is -10, so the midpoint moves 10 px along the
    // negative perpendicular. Draws below 20 push it the other way.
    const float push = length * 0.5f - static_cast<float>(random.GetInt(range));
    CFPoint middle(a.x + (b.x - a.x) * 0.5f + perpendicular.x * push,
                   a.y + (b.y - a.y) * 0.5f + perpendicular.y * push);
    // Each half is given half the parent's nominal length, not its real length after the push. The
    // depth therefore follows the halvings: a length of 80 reaches 10 after three levels and then
    // stops at 5 or below.
    DrawBoltSegment(target, random, a, middle, perpendicular, length * 0.5f, color, depth + 1);
    DrawBoltSegment(target, random, middle, b, perpendicular, length * 0.5f, color, depth + 1);
}

// One generator shared by every bolt. Drawing arcs draws no numbers from g_GameRandom, which
// MoveHeldBall uses.
CRandom& BoltRandom() {
    static CRandom s_Random;
    return s_Random;
}

// Takes one step off a timer in seconds; true when it ran out. What float steps leave over (a thousandth of a
// step or less) counts as run out, so that a 1 s timer ends after 60 steps as it should.
bool StepTimer(float& seconds) {
    // A timer at or below zero when called also returns true and stays at exactly 0.
    // UpdateBombAndRespawn relies on that when it tests for equality with 0.
    seconds -= kStep;
    if (seconds > 0.0001f)
        return false;
    seconds = 0.0f;
    return true;
}

// One step of recall counts in the round's play log.
void CountRecallStep() {
    // With a round index of -1 nothing is logged. Each call adds one, so the stat counts steps
    // during which recall was active, not presses.
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->m_RoundIndex == -1)
        return;
    if (CBrickLayout* round = playfield->GetCurrentRound())
        if (CPlayLogStats* stats = round->GetPlayLogStats())
            ++stats->m_RecallUpdates;
}

// A power-up definition found by name: a missing name is the list's fatal data error; a definition of another
// kind counts as none.
template <class Kind> Kind* FindDefinition(const char* name) {
    // dynamic_cast gives null when the entry found has another type, so a wrongly typed definition
    // acts as a missing one.
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    const int index = list.FindOrFatal(name);
    return index >= 0 && index < list.GetCount() ? dynamic_cast<Kind*>(list.GetAt(index)) : nullptr;
}

// Finds by index with no fatal lookup. The -1 that the AI stores for "not armed", or any index
// outside the list, gives null.
template <class Kind> Kind* DefinitionAt(int32_t index) {
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    return index >= 0 && index < list.GetCount() ? dynamic_cast<Kind*>(list.GetAt(index)) : nullptr;
}

// A sequence property of a power-up: 0 is none.
CSequence* PowerUpSequence(int32_t index) {
    // Zero and negative indexes both mean no sequence. Positive ones still go through SequenceAt's
    // range test.
    return index > 0 ? SequenceAt(index) : nullptr;
}

// An overlay frame at a rounded position with its sequence's blit type; nothing without a frame.
void DrawOverlayFrame(CFrameInterface* target, CSequence* sequence, CFrame* frame, const CFPoint& at) {
    if (target == nullptr || frame == nullptr)
        return;
    // The sequence is read without a test. Callers pass a frame taken from that sequence, so a
    // frame that is not null comes with a sequence.
    target->BlitAt(frame, static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)),
                   sequence->GetBlitType());
}

// The rising picture of an awarded specialty power-up, in front of everything, gone after its time.
void SpawnAwardImage(CSprite* ship, CPowerUpBase* definition, CPowerUpShipSpecialty* specialty) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    // The image goes into the foreground layer list, which owns it from then on. Its play-once AI
    // is given the definition's seconds to live and fade-out fraction.
    auto* image = new CLayeredSprite;
    image->SetPosition(ship->m_Position.x, ship->m_Position.y + static_cast<float>(specialty->m_PowerupImageYOffset));
    // The definition gives the rising speed per second; dividing by 60 turns it into a speed per
    // step.
    image->m_Velocity = CFPoint(0.0f, specialty->m_PowerupImageVelocity / 60.0f);
    image->m_Friction = 1.0f;
    image->AddLayer(PowerUpSequence(definition->m_PrimarySequence));
    image->AddAI(new CSpriteAIPlayAnimationForSpecifiedTime(1.0f, specialty->m_PowerupImageFadeOutFraction,
                                                            specialty->m_PowerupImageSecondsToLive));
    playfield->GetLayerList(CPlayfield::kForegroundLayer).Append(image);
}

bool IsOwnedByOrFree(CSprite* ball, int32_t player) {
    // An owner of -1 counts as nobody's ball. A sprite with no ball AI passes neither test.
    CBallAI* ai = GetBallAI(ball);
    return ai != nullptr && (ai->GetOwner() == player || ai->GetOwner() == -1);
}

} // namespace

void DrawElectricityBolt(CFrameInterface* target, const CFPoint& from, const CFPoint& to, const CColor& color,
                         int strands) {
    if (target == nullptr)
        return;
    // The perpendicular is the direction from start to end turned a quarter turn, kept within one
    // full turn. Every midpoint of every strand is pushed along it.
    CFPoint delta(to.x - from.x, to.y - from.y);
    float angle = delta.GetAngle() + kHalfPi;
    if (angle > kTwoPi)
        angle -= kTwoPi;
    const CFPoint perpendicular(FastCos(angle), FastSin(angle));
    const float length = FastSqrt(delta.x * delta.x + delta.y * delta.y);
    // Each strand is drawn with its own random path. At least one is drawn even when 0 or a
    // negative count is asked for.
    for (int i = 0; i < std::max(strands, 1); ++i)
        DrawBoltSegment(target, BoltRandom(), from, to, perpendicular, length, color, 0);
}

// A null ship gives 0. Otherwise the shield layer's sway offset moves the bounce centre along with
// the shield; a ship without that layer bounces about its own x.
float GetShipBounceCentreX(CSprite* ship) {
    if (ship == nullptr)
        return 0.0f;
    CSpriteLayer* shield = LayerOf(ship, kShipLayerShield);
    return ship->m_Position.x + (shield != nullptr ? shield->m_Offset.x : 0.0f);
}

// Clears the frozen flag so the ship takes part in updates. Layers are added in this order: the
// style's ship picture, the normal shield, left thrust, right thrust, two recoil layers and the
// small guns.
CPlayerAI::CPlayerAI(CLayeredSprite* sprite, uint32_t styleIndex, int32_t playerIndex, CShipInput* controller)
    : m_Sprite(sprite), m_StyleIndex(styleIndex), m_Controller(controller), m_PlayerIndex(playerIndex) {
    if (m_Sprite == nullptr)
        return;
    m_Sprite->m_Flags &= ~kSpriteFrozen;
    m_Sprite->AddLayerForSequence(SequenceAt(GetShipSequenceIndex(static_cast<int32_t>(styleIndex))), 0);
    m_Sprite->AddLayerForSequence(FindSequenceOrFatal("RS Normal Shield"), 0);
    CPlayerShipStyleSheet* style = GetStyleSheet();
    const bool larger = style != nullptr && style->m_ShipHasLargerEngines;
    // With larger engines the flames sit 4 px to either side of centre. Otherwise thrustX is -3,
    // which puts the left flame 3 px right of centre and the right flame 3 px left. UpdateParts
    // applies the same values again every step.
    const float thrustX = larger ? 4.0f : -3.0f;
    const float thrustY = larger ? 5.0f : 12.0f;
    const int left = m_Sprite->AddLayerForSequence(FindSequenceOrFatal("Player Parts/Thrust Left"), 0);
    // Flags of 0 clear kLayerVisible, so the thrust, recoil and gun layers start hidden.
    // FireThruster tests that flag before it shows a flame.
    m_Sprite->GetLayer(left)->m_Flags = 0;
    m_Sprite->GetLayer(left)->SetOffset(-thrustX, thrustY);
    const int right = m_Sprite->AddLayerForSequence(FindSequenceOrFatal("Player Parts/Thrust Right"), 0);
    m_Sprite->GetLayer(right)->m_Flags = 0;
    m_Sprite->GetLayer(right)->SetOffset(thrustX, thrustY);
    CSequence* recoil = FindSequenceOrFatal("RS Small Guns Recoil Left");
    m_Sprite->GetLayer(m_Sprite->AddLayerForSequence(recoil, 0))->m_Flags = 0;
    m_Sprite->GetLayer(m_Sprite->AddLayerForSequence(recoil, 0))->m_Flags = 0;
    m_Sprite->GetLayer(m_Sprite->AddLayerForSequence(FindSequenceOrFatal("RS Small Guns"), 0))->m_Flags = 0;
    // Each ship creates its own three loops here. The destructor deletes them under the same
    // names.
    m_CanCatchSound = CreateLoopingSound("Electric/Can Catch.wav");
    m_HoldSound = CreateLoopingSound("Electric/Hold.wav");
    m_RecallSound = CreateLoopingSound("Recall.wav");
}

// Wraps the controller in an owned CPlayerControllerInput. A null controller leaves the AI with no
// input, and UpdateParts then sways the body on its own, as it does for the attract ship.
CPlayerAI::CPlayerAI(CLayeredSprite* sprite, uint32_t styleIndex, int32_t playerIndex, CPlayerController* controller)
    : CPlayerAI(sprite, styleIndex, playerIndex, static_cast<CShipInput*>(nullptr)) {
    if (controller != nullptr) {
        m_OwnInput = new CPlayerControllerInput(controller);
        m_Controller = m_OwnInput;
    }
}

// SetAccessory(nullptr) deletes the accessory and hides the gun layers. Then the sounds are
// deleted by name, the queue's storage is freed and the owned input is deleted.
CPlayerAI::~CPlayerAI() {
    SetAccessory(nullptr);
    DeleteLoopingSound(m_CanCatchSound, "Electric/Can Catch.wav");
    DeleteLoopingSound(m_HoldSound, "Electric/Hold.wav");
    DeleteLoopingSound(m_RecallSound, "Recall.wav");
    m_SpecialtyQueue.RemoveAll();
    m_SpecialtyQueue.FreeStorage();
    delete m_OwnInput;
}

// Order of each step: restyle, recall, the hidden-ship path, beam, specialty awards, auto-launch,
// freeze, steering and shooting, parts, starfish, accessory, the next AI, then helpers. A hidden
// ship returns after bomb and respawn, and a frozen one returns before steering, so it stands
// still.
void CPlayerAI::Update(CSprite* sprite, int argument) {
    CPlayfield* playfield = GetPlayfield();
    // In a single-player game the ship picture follows the current ship art on every step, so a
    // change of art shows at once.
    if (playfield != nullptr && playfield->m_Game.m_MaxPlayers == 1)
        SetStyle(static_cast<uint32_t>(ResolveShipStyleIndex(GetCurrentShipArt())));

    if (m_Controller != nullptr) {
        // The actions as the controller delivers them (after its repeat rules), not the plain held state.
        const bool recall = m_Controller->IsActionSet(sprite->IsVisible() ? 1 : 0);
        if (recall) {
            RecallBalls(sprite->m_Position);
            EmitShipRecallSparks(sprite->m_Position);
            CountRecallStep();
            StartSound(m_RecallSound);
        } else {
            // The recall loop stops on the first step without the action.
            StopSound(m_RecallSound);
        }
    }
    if (!sprite->IsVisible()) {
        UpdateBombAndRespawn(sprite);
        return;
    }
    UpdateNuclearBeam(sprite);
    UpdateSpecialty(sprite);

    if (m_HeldBall.Get() != nullptr && playfield != nullptr && playfield->IsMultiplayer() &&
        playfield->m_Game.m_EachPlayerHasOwnScore) {
        // The countdown runs only while a ball is held in a multiplayer game with separate scores,
        // and only until this player has launched in the round. When it runs out the ball is
        // released as if shot.
        if (m_AutoLaunchTimer > 0.0f && !m_HasLaunched && StepTimer(m_AutoLaunchTimer))
            ReleaseHeldBall(sprite);
    }
    if (m_FreezeTimer > 0.0f) {
        UpdateFreeze(sprite);
        return;
    }
    // Velocity is set to zero each step because Steer moves the ship by SetPosition. Nothing
    // carries over from the step before.
    sprite->m_Velocity = CFPoint(0.0f, 0.0f);
    if (m_Controller != nullptr) {
        Steer(sprite);
        ApplyMotionFeedback(sprite);
        MoveHeldBall(sprite);
        if (m_Controller->IsActionSet(0))
            Shoot(sprite);
    }
    UpdateParts(sprite);
    // At most one pending starfish of each kind is attached per step, and only when the attach
    // succeeds. The rest stay pending and are tried again on later steps.
    for (int kind = 0; kind < 2; ++kind)
        if (m_PendingStarfish[kind] != 0 && AttachStarfishToBall(nullptr, kind))
            --m_PendingStarfish[kind];
    // The accessory is given 1 minus the engine balance, the same value UpdateParts gives the body
    // animation.
    if (m_Accessory != nullptr)
        m_Accessory->Update(1.0f - m_EngineBalance);
    UpdateNext(sprite, argument);
    // The helpers are placed last, after everything else has moved the ship this step.
    PlaceHelperBricks(sprite);
}

void CPlayerAI::Steer(CSprite* ship) {
    float t = 0.0f;
    if (m_Controller->HasJoystick()) {
        const float v = m_Controller->GetJoystickX();
        const float sign = v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
        // The stick adds a signed curve, |v| to the power 1.5 so that small tilts move slowly, to
        // the ship's current place expressed as a fraction of the 567 px range. Full tilt adds
        // 0.0278, about 16 px per step.
        t = sign * std::pow(std::fabs(v), 1.5f) * 0.027777778f + (ship->m_Position.x - 11.0f - 24.0f) / 567.0f;
    } else {
        float pointerX = 0.0f;
        const int mouseId = m_Controller->GetMouseId();
        if (mouseId == -1) {
            pointerX = GetMouse().GetPoint().x;
        } else {
            CMiceWin32& mice = GetMiceWin32();
            if (mouseId >= 0 && mouseId < mice.GetCount())
                if (CMeleeMouse* mouse = mice.GetAt(mouseId))
                    pointerX = static_cast<float>(mouse->GetX());
        }
        const int width = GetScreenFrame().GetWidth();
        // The pointer's x becomes a fraction of the screen width, with 800 used when the width is
        // unknown. A pointer at 400 on an 800 px screen gives 0.5.
        t = pointerX / static_cast<float>(width > 0 ? width : 800);
    }
    // A pointer outside the window keeps the ship at the end of its range.
    t = std::clamp(t, 0.0f, 1.0f);
    if (m_Mirror)
        t = 1.0f - t;
    // The fraction spans 567 px from kShipMinX and is rounded to whole pixels. For example, 0.5
    // gives lround(283.5) = 284, plus kShipMinX.
    const float x = static_cast<float>(std::lround(t * 567.0f) + kShipMinX);
    ship->SetPosition(x, ship->m_Position.y);
}

void CPlayerAI::ApplyMotionFeedback(CSprite* ship) {
    const float x = ship->m_Position.x;
    // -1 means there is no last position, as after ResetForRound, so the first step gives no sway
    // and fires no thruster.
    if (m_LastX == -1.0f)
        m_LastX = x;
    // The move is clamped to 15 px and then shifts the shield the other way. A jump of 100 px
    // shifts it by 15 only, and UpdateParts then scales the sway by 0.6 each step.
    const float d = std::clamp(x - m_LastX, -15.0f, 15.0f);
    if (CSpriteLayer* shield = LayerOf(ship, kShipLayerShield))
        shield->SetOffset(shield->m_Offset.x - d, shield->m_Offset.y);
    // Moving left fires the right thruster and lowers the balance; moving right fires the left
    // thruster and raises it. Standing still fires neither.
    if (m_LastX > x) {
        FireThruster(ship, kShipLayerRightThrust);
        m_EngineBalance = std::max(m_EngineBalance - kBankStep, 0.0f);
    } else if (m_LastX < x) {
        FireThruster(ship, kShipLayerLeftThrust);
        m_EngineBalance = std::min(m_EngineBalance + kBankStep, 1.0f);
    }
    m_LastX = x;
}

namespace {

// A held ball stays inside the walls of the play area: at the far right the hold point is beyond the right wall.
float InsideTheWalls(CSprite* ball, float x) {
    const CBallAI* ai = GetBallAI(ball);
    if (ai == nullptr)
        return x;
    const CIntRect box = ai->GetAllowedBox();
    return std::clamp(x, static_cast<float>(box.left), static_cast<float>(box.right));
}

} // namespace

void CPlayerAI::MoveHeldBall(CSprite* ship) {
    CSprite* ball = m_HeldBall.Get();
    if (ball == nullptr)
        return;
    CSpriteLayer* shield = LayerOf(ship, kShipLayerShield);
    // The hold point is the ship's x plus the hold offset plus the shield's sway, clamped to the
    // ball's allowed box. The y follows the shield's sink too, so a bounced shield carries the
    // held ball down with it.
    const float x = InsideTheWalls(ball, ship->m_Position.x + m_HoldOffset.x + (shield ? shield->m_Offset.x : 0.0f));
    const float y = ship->m_Position.y + m_HoldOffset.y + (shield ? shield->m_Offset.y : 0.0f);
    ball->SetPosition(x, y);
    // Each step the previous position is put at the same height with a random horizontal offset
    // between -5 and 5.
    ball->SetPreviousPosition(CFPoint(x + static_cast<float>(g_GameRandom.GetIntRange(-5, 5)), y));
}

void CPlayerAI::FireThruster(CSprite* ship, int layerIndex) {
    CSpriteLayer* layer = LayerOf(ship, layerIndex);
    // A flame that is already showing is left to finish, so the thrust sound plays only when a
    // flame starts, not on every step of movement.
    if (layer == nullptr || (layer->m_Flags & kLayerVisible) != 0)
        return;
    layer->m_Flags |= kLayerVisible;
    layer->SetAnimationPosition(0.0f);
    // The sound's index is looked up once, on the first flame, and kept for all ships.
    static const int s_Thrust = GetAudioArray().Find("Thrust.wav");
    PlayGameSound(s_Thrust);
}

void CPlayerAI::UpdateParts(CSprite* ship) {
    CLayeredSprite* layered = AsLayered(ship);
    // Every layer up to kShipLayerTopGun is needed; a ship built with fewer is left alone.
    if (layered == nullptr || layered->GetLayerCount() <= kShipLayerTopGun)
        return;
    if (m_Controller == nullptr) {
        // The phase is shared by every ship without a controller, and each call advances it by
        // 1/240. The body's animation position swings between 0 and 1 along a sine, one full swing
        // every 240 calls.
        static float s_Phase = 0.0f;
        s_Phase += 0.004166666666666667f;
        layered->GetLayer(kShipLayerBody)->SetAnimationPosition(FastSin(s_Phase * kTwoPi) * 0.5f + 0.5f);
        return;
    }
    CSpriteLayer* shield = layered->GetLayer(kShipLayerShield);
    float sink = shield->m_Offset.y;
    // The sink falls by 1/6 px per step and snaps to 0 when less than that is left, so a full sink
    // of 10 is gone after 60 steps. The horizontal sway keeps 60% each step: 15, then 9, then 5.4.
    if (sink > 0.0f)
        sink = sink < 0.16666667f ? 0.0f : sink - 0.16666667f;
    shield->SetOffset(shield->m_Offset.x * 0.6f, sink);

    CPlayerShipStyleSheet* style = GetStyleSheet();
    const bool larger = style != nullptr && style->m_ShipHasLargerEngines;
    const float thrustX = larger ? 4.0f : -3.0f;
    const float thrustY = larger ? 5.0f : 12.0f;
    const float sparkX = larger ? 23.0f : 17.0f;
    const float sparkY = larger ? 15.0f : 23.0f;
    layered->GetLayer(kShipLayerLeftThrust)->SetOffset(-thrustX, thrustY);
    layered->GetLayer(kShipLayerRightThrust)->SetOffset(thrustX, thrustY);

    // The balance drifts back toward 0.5 by kBankReturn per step and stops exactly at 0.5, never
    // past it.
    if (m_EngineBalance < 0.5f)
        m_EngineBalance = std::min(m_EngineBalance + kBankReturn, 0.5f);
    else if (m_EngineBalance > 0.5f)
        m_EngineBalance = std::max(m_EngineBalance - kBankReturn, 0.5f);

    if (m_LastPartsX == -1.0f)
        m_LastPartsX = ship->m_Position.x;
    // This step's movement is measured against m_LastPartsX, because ApplyMotionFeedback has
    // already overwritten m_LastX with the new place.
    const float d = ship->m_Position.x - m_LastPartsX;
    const CFPoint position = ship->m_Position;
    CSpriteLayer* leftFlame = layered->GetLayer(kShipLayerLeftThrust);
    if ((leftFlame->m_Flags & kLayerVisible) != 0) {
        // When the flame's animation reaches its end it is hidden, but it still gives off
        // particles on this step.
        if (leftFlame->AdvanceOnce())
            leftFlame->m_Flags &= ~kLayerVisible;
        // The left flame burns while the ship moves right, so it takes only rightward speed. Its
        // sparks start half that speed to the right of the nozzle and fly left (kPi); the right
        // flame mirrors this.
        const float s = std::max(d, 0.0f);
        EmitThrusterParticles(CFPoint(position.x - sparkX + s * 0.5f, position.y + sparkY), s, kPi, 0);
    }
    CSpriteLayer* rightFlame = layered->GetLayer(kShipLayerRightThrust);
    if ((rightFlame->m_Flags & kLayerVisible) != 0) {
        if (rightFlame->AdvanceOnce())
            rightFlame->m_Flags &= ~kLayerVisible;
        const float s = -std::min(d, 0.0f);
        EmitThrusterParticles(CFPoint(position.x + sparkX - s * 0.5f, position.y + sparkY), s, 0.0f, 1);
    }
    // Balance 1, reached by moving right, gives animation position 0; balance 0.5 gives the
    // middle.
    layered->GetLayer(kShipLayerBody)->SetAnimationPosition(1.0f - m_EngineBalance);
    // The shield's sequence is set from m_ShieldSize on every step, so ExpandShield and
    // ShrinkShield take effect without touching the layers.
    shield->SetSequence(ShieldSequence(m_ShieldSize));
    shield->AdvanceLooping();
    m_LastPartsX = ship->m_Position.x;
}

void CPlayerAI::EmitThrusterParticles(const CFPoint& point, float speed, float direction, int side) {
    // Both side slots hold the same generator, found once by name.
    static int32_t s_Generators[2] = {FindSparkGenerator("Ship Thruster"), FindSparkGenerator("Ship Thruster")};
    CPlayfield* playfield = GetPlayfield();
    const CBallGameHooks& hooks = GetBallGameHooks();
    if (playfield == nullptr || s_Generators[side] < 0 || hooks.m_GetSparkGenerator == nullptr)
        return;
    CParticleGeneratorInfo* generator = hooks.m_GetSparkGenerator(s_Generators[side]);
    if (generator == nullptr)
        return;
    // The particle count grows with the ship's speed for this one emission.
    const uint32_t count = generator->m_Particles;
    // Example: 10 particles at a speed of 5 become 10 × (5 / 16.67 × 3 + 1) = 19. The definition's
    // own count is put back straight after the emission, so other users see it unchanged.
    generator->m_Particles =
        static_cast<uint32_t>(std::lround(static_cast<float>(count) * (speed / 16.666666f * 3.0f + 1.0f)));
    playfield->EmitSparks(point, 0, speed, 3.0f, direction, generator, nullptr, nullptr, &playfield->GetLayerList(2),
                          1.0f, 1.0f);
    generator->m_Particles = count;
}

void CPlayerAI::OnBallBounced(CSprite* ship, CSprite* ball) {
    CSpriteLayer* shield = LayerOf(ship, kShipLayerShield);
    if (shield == nullptr)
        return;
    CBallAI* ai = GetBallAI(ball);
    // A small ball sinks the shield 1.5 px and any other ball 3.5 px, with the total held at 10.
    // UpdateParts then lifts it back.
    const float sink = ai != nullptr && ai->IsSmall() ? 1.5f : 3.5f;
    shield->SetOffset(shield->m_Offset.x, std::min(shield->m_Offset.y + sink, 10.0f));
}

const CPolygon2D* CPlayerAI::GetCollisionPolygon(CSprite*) {
    // The ship polygons are consecutive brick style sheets starting at "ShipPolygon1", one per
    // shield size, so size 2 reads the third. The name is looked up once; when it is missing there
    // is no polygon at all.
    static const int s_First = GetBrickStyleSheetArray().Find("ShipPolygon1");
    if (s_First < 0)
        return nullptr;
    CBrickStyleSheet* style = GetBrickStyleSheetArray().GetAt(s_First + static_cast<int>(m_ShieldSize));
    return style != nullptr ? &style->m_CollisionPoly : nullptr;
}

bool CPlayerAI::IsActionDown(int action) {
    return m_Controller != nullptr && (m_Controller->IsActionSet(action) || m_Controller->IsActionHeld(action));
}

void CPlayerAI::Shoot(CSprite* ship) {
    CPlayfield* playfield = GetPlayfield();
    // No shot is taken while the resume countdown runs or an XP counter is shown.
    if (playfield != nullptr && (playfield->m_ResumeCountDown > 0.0f || playfield->m_pShownXPCounter != nullptr))
        return;
    // Each shot does the first of these that applies: release the held ball, fire the beam,
    // detonate charges or launch probes, or fire the accessory.
    if (m_HeldBall.Get() != nullptr) {
        ReleaseHeldBall(ship);
        return;
    }
    if (FireNuclearBeam(ship))
        return;
    if (DischargeOrLaunchProbes(ship))
        return;
    if (m_Accessory != nullptr)
        m_Accessory->Fire();
}

bool CPlayerAI::TryCatchBall(CSprite* ship, CSprite* ball) {
    if (m_FreezeTimer > 0.0f)
        return false;
    CBallAI* ai = GetBallAI(ball);
    if (ai == nullptr)
        return false;
    // Charging and probe activation happen on every touch, before the catch tests, so a ship that
    // cannot catch still charges balls and gives them probes.
    if (m_DischargeablePowerUp != -1)
        ChargeDischargeableBall(ai);
    if (m_ProbePowerUp != -1)
        ActivateProbeForBall(ship, ai);
    const bool shooting = IsActionDown(0);
    // The catch is refused when catching is off, a ball is already held, action 0 is set or held,
    // or the ball is captive. Keeping the shoot action down lets the ball bounce instead.
    if (!m_CanCatch || m_HeldBall.Get() != nullptr || shooting || ai->m_Captive)
        return false;
    // A ball released from the ship cannot be caught until it has bounced or its 0.5 s of
    // protection from ReleaseHeldBall has run out.
    if (!ai->m_BouncedSinceRelease && ai->m_ReleaseProtection > 0.0f)
        return false;
    if (CPlayfield* playfield = GetPlayfield())
        ++playfield->m_ShipHits;
    GiveBall(ship, ball, false);
    StopSound(m_CanCatchSound);
    GetSoundList().PlayByName("Electric/Catch.wav");
    return true;
}

void CPlayerAI::GiveBall(CSprite* ship, CSprite* ball, bool atLaunchPoint) {
    // From here on MoveHeldBall sets the ball's place each step, and its velocity stays at zero
    // until it is released.
    m_HeldBall = ball;
    ball->m_Velocity = CFPoint(0.0f, 0.0f);
    CBallAI* ai = GetBallAI(ball);
    CPlayfield* playfield = GetPlayfield();
    // The possession sound plays only when this is the only ball, the game is multiplayer with
    // separate scores, and the ball belonged to another player. A ball with owner -1 plays no
    // sound.
    if (ai != nullptr && ai->GetOwner() != -1 && ai->GetOwner() != m_PlayerIndex && playfield != nullptr &&
        playfield->GetBalls().GetCount() == 1 && playfield->IsMultiplayer() &&
        playfield->m_Game.m_EachPlayerHasOwnScore)
        GetSoundList().PlayByName("Multiplayer/Ball Change Possession.ogg");
    // The ball takes this player's picture.
    if (ai != nullptr)
        ai->SetBallImage(m_PlayerIndex);
    CSpriteLayer* shield = LayerOf(ship, kShipLayerShield);
    const CFPoint shieldOffset = shield != nullptr ? shield->m_Offset : CFPoint();
    // At the launch point the ball sits 20 px right of and 23 px above the shield-shifted ship. On
    // a catch the offset keeps the ball where it touched, relative to the shield.
    if (atLaunchPoint)
        m_HoldOffset = CFPoint(20.0f, -23.0f);
    else
        m_HoldOffset = CFPoint(ball->m_Position.x - (ship->m_Position.x + shieldOffset.x),
                               ball->m_Position.y - (ship->m_Position.y + shieldOffset.y));
    // The placement uses the current hold offset and keeps x inside the walls, so the loop below
    // only has to change the offset.
    auto place = [&] {
        ball->SetPosition(InsideTheWalls(ball, ship->m_Position.x + m_HoldOffset.x + shieldOffset.x),
                          ship->m_Position.y + m_HoldOffset.y + shieldOffset.y);
    };
    place();
    // Bounded, so that a picture that overlaps at every height cannot hold the game.
    for (int i = 0; i < 600 && ball->Overlaps(ship); ++i) {
        // The ball is raised 1 px at a time until it no longer overlaps the ship, so a ball caught
        // 3 px deep ends about 3 px higher, with the offset kept for later steps.
        m_HoldOffset.y -= 1.0f;
        place();
    }
}

void CPlayerAI::ReleaseHeldBall(CSprite* ship) {
    CSprite* ball = m_HeldBall.Get();
    if (ball == nullptr)
        return;
    if (CBallAI* ai = GetBallAI(ball)) {
        // TryCatchBall reads this protection and bounce flag. BounceOffShip then sends the ball
        // away from the ship.
        ai->m_ReleaseProtection = 0.5f;
        ai->m_BouncedSinceRelease = false;
        ai->BounceOffShip(ship);
    }
    // The ball is let go only after the bounce; then the rival ships' auto-launch is armed.
    m_HeldBall = nullptr;
    ArmRivalAutoLaunch();
}

void CPlayerAI::ArmRivalAutoLaunch() {
    CPlayfield* playfield = GetPlayfield();
    // Only in a multiplayer game with separate scores, and only on this player's first launch of
    // the round; ResetForRound clears m_HasLaunched unless motion is kept.
    if (playfield == nullptr || !playfield->IsMultiplayer() || !playfield->m_Game.m_EachPlayerHasOwnScore ||
        m_HasLaunched)
        return;
    m_HasLaunched = true;
    CSpriteList& ships = playfield->GetShips();
    for (size_t i = 0; i < ships.GetCount(); ++i)
        if (CPlayerAI* other = GetPlayerAI(ships.GetAt(i)))
            if (other->m_PlayerIndex != m_PlayerIndex)
                other->m_AutoLaunchTimer = 6.0f;
}

void CPlayerAI::RecallBalls(const CFPoint& shipPosition) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    // The generator's index is looked up once by its name.
    static const int32_t s_Recall = FindSparkGenerator("Recall Balll");
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        if (ball == nullptr || !IsOwnedByOrFree(ball, m_PlayerIndex))
            continue;
        CFPoint& v = ball->m_Velocity;
        // The aim point is 10 px below the ship for a rising ball (negative y velocity) and 100 px
        // below for a falling one.
        const float below = v.y < 0.0f ? 10.0f : 100.0f;
        const float a =
            WrapAngle(FastAtan2(shipPosition.y - ball->m_Position.y + below, shipPosition.x - ball->m_Position.x));
        const float b = WrapAngle(FastAtan2(v.y, v.x));
        // The difference is wrapped into -π to π so the turn takes the shorter way. For example,
        // an aim of 0.1 and a heading of 6.2 give -6.1, which wraps to 0.18, so the ball turns the
        // positive way.
        float diff = a - b;
        if (diff > kPi)
            diff -= kTwoPi;
        else if (diff < -kPi)
            diff += kTwoPi;
        v.Rotate(diff > 0.0f ? kRecallTurn : -kRecallTurn);
        // Sparks trail each ball while it is being recalled.
        EmitBallSparksByIndex(ball, s_Recall, 8.0f, false, 0.0f);
    }
}

void CPlayerAI::EmitShipRecallSparks(const CFPoint& shipPosition) {
    static const int32_t s_Generator = FindSparkGenerator("Ship Recall");
    CPlayfield* playfield = GetPlayfield();
    const CBallGameHooks& hooks = GetBallGameHooks();
    if (playfield == nullptr || s_Generator < 0 || hooks.m_GetSparkGenerator == nullptr)
        return;
    CParticleGeneratorInfo* generator = hooks.m_GetSparkGenerator(s_Generator);
    if (generator == nullptr)
        return;
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        if (ball == nullptr || !IsOwnedByOrFree(ball, m_PlayerIndex))
            continue;
        const float dx = ball->m_Position.x - shipPosition.x;
        const float dy = ball->m_Position.y - shipPosition.y;
        // Balls within 60 px of the ship (3600 is 60 squared) get no spark.
        if (dx * dx + dy * dy <= 3600.0f)
            continue;
        // The spark starts 50 px from the ship toward the ball and is aimed back at the ship
        // (angle - π).
        const float angle = WrapAngle(FastAtan2(dy, dx));
        CFPoint out(50.0f, 0.0f);
        out.Rotate(angle);
        playfield->EmitSparks(CFPoint(shipPosition.x + out.x, shipPosition.y + out.y), 1, 20.0f, 20.0f, angle - kPi,
                              generator, nullptr, nullptr, nullptr, 1.0f, 1.0f);
    }
}

void CPlayerAI::DropBallsWhenShipsGone() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& ships = playfield->GetShips();
    // A single visible ship ends the search, so the balls stay in play while any ship is left.
    for (size_t i = 0; i < ships.GetCount(); ++i)
        if (ships.GetAt(i) != nullptr && ships.GetAt(i)->IsVisible())
            return;
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        if (ball == nullptr)
            continue;
        // Every ball is killed and each one's plug-ins are told it went out of play.
        ball->Kill();
        if (CBallAI* ai = GetBallAI(ball)) {
            CMessage message("BallOutOfPlay");
            ai->SendMessageToPlugIns(message);
        }
    }
}

void CPlayerAI::SetAccessory(CShipAccessory* accessory) {
    if (m_Accessory != nullptr) {
        // The gun layers from the left gun through the top gun are hidden before the old accessory
        // is deleted. The AI owns the new accessory and deletes it when it is replaced or in the
        // destructor.
        for (int layer = kShipLayerLeftGun; layer <= kShipLayerTopGun; ++layer)
            if (CSpriteLayer* gun = LayerOf(m_Sprite, layer))
                gun->m_Flags &= ~kLayerVisible;
        delete m_Accessory;
    }
    m_Accessory = accessory;
}

void CPlayerAI::ResetForRound(CSprite* ship, bool keepMotion) {
    // With keepMotion the steering memory, held ball, shield sink, launch state, balance, charger,
    // bomb, respawn and auto-launch timers all stay. Everything after this block is reset in every
    // case.
    if (!keepMotion) {
        m_LastX = -1.0f;
        m_LastPartsX = -1.0f;
        m_HeldBall = nullptr;
        if (CSpriteLayer* shield = LayerOf(ship, kShipLayerShield))
            shield->SetOffset(shield->m_Offset.x, 0.0f);
        m_HasLaunched = false;
        m_EngineBalance = 0.5f;
        m_DischargeablePowerUp = -1;
        m_BombTimer = 0.0f;
        m_RespawnTimer = 0.0f;
        m_AutoLaunchTimer = 0.0f;
    }
    m_FreezeTimer = 0.0f;
    m_SpecialtyQueue.RemoveAll();
    m_NuclearBeamPowerUp = -1;
    // Helpers are removed, catching is turned off and the shield goes back to the normal size 2.
    RemoveHelperBricks();
    m_CanCatch = false;
    m_ShieldSize = 2;
    // LaunchProbes runs while the probe power-up is still set; the power-up is disarmed right
    // after.
    LaunchProbes();
    m_ProbePowerUp = -1;
    SetAccessory(nullptr);
    // A tail gunner's weapon goes back to its start with the ship.
    if (CTailGunner* gunner = GetPlayingTailGunner())
        gunner->Reset();
}

void CPlayerAI::SetStyle(uint32_t styleIndex) {
    // Only the body's sequence changes here. The engine offsets come from the style sheet, which
    // UpdateParts reads again on every step.
    m_StyleIndex = styleIndex;
    if (CSpriteLayer* body = LayerOf(m_Sprite, kShipLayerBody))
        body->SetSequence(SequenceAt(GetShipSequenceIndex(static_cast<int32_t>(styleIndex))));
}

CPlayerShipStyleSheet* CPlayerAI::GetStyleSheet() {
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    const int count = list.GetCount();
    if (count <= 0)
        return nullptr;
    // An index beyond the list falls back to ResolveShipStyleIndex(-1), and an empty list gives
    // null. Callers treat null as a ship with small engines.
    if (m_StyleIndex < static_cast<uint32_t>(count))
        return list.GetAt(static_cast<int>(m_StyleIndex));
    return list.GetAt(ResolveShipStyleIndex(-1));
}

void CPlayerAI::ExpandShield() {
    // The size stays within 0 to 4, matching the five shield pictures, the five half widths and
    // the consecutive polygons.
    if (m_ShieldSize < 4)
        ++m_ShieldSize;
}

void CPlayerAI::ShrinkShield() {
    if (m_ShieldSize > 0)
        --m_ShieldSize;
}

void CPlayerAI::AddNuclearBeamCharge(int32_t index) {
    // Each pick-up adds one charge and arms the ship with that definition's index. FireNuclearBeam
    // spends one charge per shot.
    ++m_NuclearBeamCharges;
    m_NuclearBeamPowerUp = index;
}

void CPlayerAI::SetHelperBricks(CSprite* left, CSprite* right) {
    m_HelperBricks[0] = left;
    m_HelperBricks[1] = right;
}

bool CPlayerAI::HasHelperBricks() const {
    // Both helpers must still exist; PlaceHelperBricks moves neither unless both do.
    return m_HelperBricks[0].Get() != nullptr && m_HelperBricks[1].Get() != nullptr;
}

// A helper destroyed in play is dead or already out of the brick list; only those still standing are killed.
void CPlayerAI::RemoveHelperBricks() {
    CPlayfield* playfield = GetPlayfield();
    for (CSpritePointer& brick : m_HelperBricks) {
        CSprite* sprite = brick.Get();
        // A helper is killed only while it is alive and still in the brick list. Both pointers are
        // cleared either way.
        if (sprite != nullptr && !sprite->IsDead() &&
            (playfield == nullptr || playfield->GetBricks().IndexOf(sprite) >= 0))
            sprite->Kill();
        brick = nullptr;
    }
}

void CPlayerAI::AddPendingStarfish(bool kind) {
    // true counts into slot 1 and false into slot 0. Update attaches them one per kind per step.
    ++m_PendingStarfish[kind ? 1 : 0];
}

void CPlayerAI::ClearPendingStarfish() {
    m_PendingStarfish[0] = 0;
    m_PendingStarfish[1] = 0;
}

int CPlayerAI::GetShieldHalfWidth(uint32_t shieldSize) {
    static const int kHalfWidths[5] = {13, 20, 16, 21, 33};
    // Sizes beyond 4 get 16, the half width at index 2, the same normal size ShieldSequence falls
    // back to.
    return shieldSize < 5 ? kHalfWidths[shieldSize] : 16;
}

void CPlayerAI::DrawOnFrame(CSprite* sprite, CFrameInterface* target) {
    // The overlays are drawn one after another in this order on each frame.
    DrawCatchField(sprite, target);
    DrawChargerOverlay(sprite, target);
    DrawNuclearBeamOverlay(sprite, target);
    DrawNuclearBeams(target);
    DrawFreezeOverlay(sprite, target);
    DrawProbeLauncher(sprite, target);
    DrawShieldLinks(sprite, target);
    DrawSpecialtyOverlay(sprite, target);
}

void CPlayerAI::DrawShieldLinks(CSprite* ship, CFrameInterface* target) {
    static const CColor s_Color(140, 140, 255, 255);
    CSpriteLayer* shield = LayerOf(ship, kShipLayerShield);
    const CFPoint offset = shield != nullptr ? shield->m_Offset : CFPoint();
    const float half = static_cast<float>(GetShieldHalfWidth(m_ShieldSize));
    for (int k = -1; k <= 1; k += 2) {
        // Two bolts, for k = -1 and 1. Each runs from 12 px to that side of the ship, 10 px above
        // it, to the shield's end at its half width, 16 px above the shield's shifted place.
        const CFPoint from(ship->m_Position.x + 12.0f * static_cast<float>(k), ship->m_Position.y - 10.0f);
        const CFPoint to(ship->m_Position.x + offset.x + half * static_cast<float>(k),
                         ship->m_Position.y + offset.y - 16.0f);
        DrawElectricityBolt(target, from, to, s_Color, 1);
    }
}

void CPlayerAI::DrawCatchField(CSprite* ship, CFrameInterface* target) {
    // The catch sounds are set while drawing. With catching off, both loops stop.
    if (!m_CanCatch) {
        StopSound(m_CanCatchSound);
        StopSound(m_HoldSound);
        return;
    }
    static const CColor s_Color(140, 140, 255, 255);
    CSpriteLayer* shield = LayerOf(ship, kShipLayerShield);
    const CFPoint offset = shield != nullptr ? shield->m_Offset : CFPoint();
    const float half = static_cast<float>(GetShieldHalfWidth(m_ShieldSize));
    const float y = ship->m_Position.y + offset.y - 16.0f;
    const CFPoint left(ship->m_Position.x + offset.x - half, y);
    const CFPoint right(ship->m_Position.x + offset.x + half, y);
    bool inReach = false;
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& balls = playfield->GetBalls();
        for (size_t i = 0; i < balls.GetCount(); ++i) {
            CSprite* ball = balls.GetAt(i);
            // Each ball within 90 px of the ship (8100 is 90 squared) gets two strands from the
            // left end and one from the right end.
            if (ball == nullptr || ball->GetDistanceSquared(*ship) >= 8100.0f)
                continue;
            inReach = true;
            DrawElectricityBolt(target, left, ball->m_Position, s_Color, 2);
            DrawElectricityBolt(target, right, ball->m_Position, s_Color, 1);
        }
    }
    // The hold loop plays while any ball is in reach. Otherwise the can-catch loop plays and a
    // four-strand arc spans the shield.
    if (inReach) {
        StopSound(m_CanCatchSound);
        StartSound(m_HoldSound);
    } else {
        StartSound(m_CanCatchSound);
        StopSound(m_HoldSound);
        DrawElectricityBolt(target, right, left, s_Color, 4);
    }
}

void CPlayerAI::StartFreeze() {
    auto* freeze = FindDefinition<CPowerUpFreeze>("Freeze");
    if (freeze == nullptr)
        return;
    // The pointer is stored as whole pixels, so UpdateFreeze can put it back there on every frozen
    // step.
    m_FreezeTimer = freeze->m_SecondsToFreeze;
    const CFPoint pointer = GetMouse().GetPoint();
    m_FreezePointer[0] = static_cast<int32_t>(pointer.x);
    m_FreezePointer[1] = static_cast<int32_t>(pointer.y);
}

// A frozen ship holds the pointer it steers by; the attract ship and ships on other mice or joysticks leave the
// system pointer to the player.
void CPlayerAI::UpdateFreeze(CSprite* ship) {
    // Only a ship steered by the system mouse (id -1) with no joystick pins the pointer.
    if (m_Controller != nullptr && m_Controller->GetMouseId() == -1 && !m_Controller->HasJoystick())
        GetMouse().SetPosition(m_FreezePointer[0], m_FreezePointer[1]);
    // Frozen steps end here. On the step the timer runs out come the break sound, the effect and
    // perhaps the bonus.
    if (!StepTimer(m_FreezeTimer))
        return;
    auto* freeze = FindDefinition<CPowerUpFreeze>("Freeze");
    if (freeze == nullptr)
        return;
    PlayGameSound(freeze->m_BreakFreezeSoundIndex);
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    if (CSequence* effect = PowerUpSequence(freeze->m_BreakFreezeSequence))
        playfield->SpawnEffectAtSprite(ship, effect, 0.0f, 1.0f, 1.0f);
    // At difficulty 0 there is no bonus.
    if (playfield->GetDifficulty() == 0)
        return;
    // The bonus goes to a player who kept a ball in play through the freeze; a ball on the ship does not count.
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        CBallAI* ai = GetBallAI(ball);
        // The first ball of this player that is not held earns the bonus, once, and then the
        // method returns.
        if (ai == nullptr || ai->GetOwner() != m_PlayerIndex || ball == m_HeldBall.Get())
            continue;
        if (CZuzEZivadoDisplay* display = GetZuzEZivado())
            display->ShowText(freeze->m_FreezeBonusMegOVisionString, 1, 4.0f, false);
        playfield->AddScore(m_PlayerIndex, static_cast<int32_t>(freeze->m_FreezeBonusPoints));
        PlayGameSound(freeze->m_FreezeBonusAwardedSoundIndex);
        const CFPoint at(ship->m_Position.x + freeze->m_FreezeBonusFloatingTextOffset.x,
                         ship->m_Position.y + freeze->m_FreezeBonusFloatingTextOffset.y);
        SpawnPowerUpText(at, freeze->m_FreezeBonusFloatingTextString);
        return;
    }
}

int CPlayerAI::GetFreezeOverlayFrame() {
    auto* freeze = FindDefinition<CPowerUpFreeze>("Freeze");
    CSequence* sequence = freeze != nullptr ? PowerUpSequence(freeze->m_ShipOverlaySequence) : nullptr;
    if (sequence == nullptr || sequence->GetFrameCount() == 0)
        return 0;
    // Elapsed freeze time times frames per second, clamped to the last frame. With 10 fps, a 3 s
    // freeze and 2.5 s left, the frame is 5.
    const long frame =
        std::lround(sequence->GetEffectiveFramesPerSecond() * (freeze->m_SecondsToFreeze - m_FreezeTimer));
    return static_cast<int>(std::clamp(frame, 0L, static_cast<long>(sequence->GetFrameCount()) - 1));
}

void CPlayerAI::DrawFreezeOverlay(CSprite* ship, CFrameInterface* target) {
    if (m_FreezeTimer <= 0.0f)
        return;
    auto* freeze = FindDefinition<CPowerUpFreeze>("Freeze");
    if (freeze == nullptr)
        return;
    CSequence* sequence = PowerUpSequence(freeze->m_ShipOverlaySequence);
    if (sequence == nullptr || sequence->GetFrameCount() == 0)
        return;
    const CFPoint at(ship->m_Position.x + static_cast<float>(freeze->m_ShipOverlayOffset.x),
                     ship->m_Position.y + static_cast<float>(freeze->m_ShipOverlayOffset.y));
    DrawOverlayFrame(target, sequence, sequence->GetFrame(static_cast<uint32_t>(GetFreezeOverlayFrame())), at);
}

bool CPlayerAI::FireNuclearBeam(CSprite* ship) {
    // When no beam is armed or one is still showing, Shoot goes on to the next action.
    if (m_NuclearBeamPowerUp == -1 || m_NuclearBeamTimer > 0.0f)
        return false;
    auto* beam = DefinitionAt<CPowerUpNuclearBeam>(m_NuclearBeamPowerUp);
    if (beam == nullptr) {
        // The list changed under the armed ship: nothing is left to fire.
        m_NuclearBeamPowerUp = -1;
        return false;
    }
    if (CPlayfield* playfield = GetPlayfield())
        playfield->StartNuclearFlash();
    PlayGameSound(beam->m_LaunchSoundIndex);
    // The origin is fixed at firing, so the beam stays where it was fired while the ship moves.
    m_NuclearBeamOrigin = ship->m_Position;
    // The last charge disarms the ship, but this beam still runs because its timer is set below.
    if (--m_NuclearBeamCharges <= 0) {
        m_NuclearBeamCharges = 0;
        m_NuclearBeamPowerUp = -1;
    }
    m_NuclearBeamShotFired = false;
    // The timer covers both the showing and the fade-out. DrawNuclearBeams and UpdateNuclearBeam
    // measure time against this sum.
    m_NuclearBeamTimer = beam->m_SecondsToFadeOut + beam->m_SecondsToShowBeam;
    return true;
}

// The shot leaves once the beam has shown for longer than the shot delay. The test is made in double precision:
// with a delay equal to the showing time the timer passes 0 by a few billionths, which a float test would miss.
void CPlayerAI::UpdateNuclearBeam(CSprite*) {
    if (m_NuclearBeamTimer <= 0.0f)
        return;
    m_NuclearBeamTimer -= kStep;
    // The definition is found by name, not by the stored index, because the last charge has
    // already reset m_NuclearBeamPowerUp to -1 while this beam runs.
    auto* beam = FindDefinition<CPowerUpNuclearBeam>("Nuclear Beam");
    // Example: with a fade of 0.5, a showing time of 1.0 and a delay of 0.2, the timer starts at
    // 1.5, and the shot leaves on the first step the timer is below 0.8.
    if (beam != nullptr && !m_NuclearBeamShotFired &&
        static_cast<double>(beam->m_SecondsToShowBeam) - static_cast<double>(m_NuclearBeamTimer) >
            static_cast<double>(beam->m_ShotDelay)) {
        beam->LaunchShot(m_NuclearBeamOrigin, m_PlayerIndex);
        m_NuclearBeamShotFired = true;
    }
    // The timer is clamped to 0, so later tests see exactly 0.
    if (m_NuclearBeamTimer < 0.0f)
        m_NuclearBeamTimer = 0.0f;
}

int CPlayerAI::GetNuclearBeamAlpha() {
    auto* beam = FindDefinition<CPowerUpNuclearBeam>("Nuclear Beam");
    const float fade = beam != nullptr ? beam->m_SecondsToFadeOut : 0.0f;
    // Fully opaque while the timer is at or above the fade time, then fading linearly. A fade of 1
    // with 0.5 left gives 128; a fade time of 0 stays opaque throughout.
    if (fade == 0.0f || m_NuclearBeamTimer >= fade)
        return 255;
    return static_cast<int>(std::clamp(std::lround(m_NuclearBeamTimer / fade * 255.0f), 0L, 255L));
}

void CPlayerAI::DrawNuclearBeamOverlay(CSprite* ship, CFrameInterface* target) {
    // The overlay shows while the ship is armed, between shots as well.
    if (m_NuclearBeamPowerUp == -1)
        return;
    auto* beam = DefinitionAt<CPowerUpNuclearBeam>(m_NuclearBeamPowerUp);
    if (beam == nullptr)
        return;
    CSequence* sequence = PowerUpSequence(beam->m_ShipOverlaySequence);
    if (sequence == nullptr)
        return;
    const CFPoint at(ship->m_Position.x + static_cast<float>(beam->m_ShipOverlayPosition.x),
                     ship->m_Position.y + static_cast<float>(beam->m_ShipOverlayPosition.y));
    DrawOverlayFrame(target, sequence, sequence->GetFrameAtTime(), at);
}

// The two halves start overlapping around the firing point and slide apart until their inner edges meet there.
void CPlayerAI::DrawNuclearBeams(CFrameInterface* target) {
    if (m_NuclearBeamTimer <= 0.0f || target == nullptr)
        return;
    auto* beam = FindDefinition<CPowerUpNuclearBeam>("Nuclear Beam");
    if (beam == nullptr)
        return;
    const float elapsed = beam->m_SecondsToFadeOut + beam->m_SecondsToShowBeam - m_NuclearBeamTimer;
    // The gap shrinks from the overlap distance to 0 at the spread velocity. With an overlap of 20
    // and a velocity of 40, the gap is 10 after 0.25 s.
    const float gap = std::max(0.0f, beam->m_OverlapDistance - beam->m_BeamSpreadVelocity * elapsed);
    const float y = m_NuclearBeamOrigin.y + static_cast<float>(beam->m_NuclearBeamYOffset);
    const CColor colour(255, 255, 255, static_cast<uint8_t>(GetNuclearBeamAlpha()));
    CSequence* left = PowerUpSequence(beam->m_LeftNuclearBeamSequence);
    if (CFrame* frame = left != nullptr && left->GetFrameCount() > 0 ? left->GetFrame(0) : nullptr) {
        // The left frame's right edge is placed at origin + gap and the right frame's left edge at
        // origin - gap. The halves overlap by twice the gap and meet when it reaches 0.
        const float x = m_NuclearBeamOrigin.x + gap - static_cast<float>(frame->GetOffsetX() + frame->GetWidth());
        CBlitXParams request(frame, x, y, 0.0f, 1.0f, 1.0f, colour, 0u, 0.0f, 0.0f, true);
        target->BlitTo(&request);
    }
    CSequence* right = PowerUpSequence(beam->m_RightNuclearBeamSequence);
    if (CFrame* frame = right != nullptr && right->GetFrameCount() > 0 ? right->GetFrame(0) : nullptr) {
        const float x = m_NuclearBeamOrigin.x - gap - static_cast<float>(frame->GetOffsetX());
        CBlitXParams request(frame, x, y, 0.0f, 1.0f, 1.0f, colour, 0u, 0.0f, 0.0f, true);
        target->BlitTo(&request);
    }
}

void CPlayerAI::QueueSpecialtyPowerUps(CSprite*) {
    auto* specialty = FindDefinition<CPowerUpShipSpecialty>("Ship Specialty");
    if (specialty == nullptr)
        return;
    // A queue that was empty restarts the award delay and plays the overlay from frame 0. Adding
    // to a running queue keeps its timer.
    if (m_SpecialtyQueue.IsEmpty()) {
        m_SpecialtyAwardTimer = specialty->m_AwardPowerupsDelay;
        m_SpecialtyOverlayFrame = 0;
        m_SpecialtyOverlayTime = 0.0f;
    }
    if (CPlayerShipStyleSheet* style = GetStyleSheet())
        for (int32_t index : style->m_ShipSpecialtyPowerUpIndex)
            m_SpecialtyQueue.Append(index);
}

// Awards wait while the resume count-down runs. A delay of 0 awards at the next step rather than never.
void CPlayerAI::UpdateSpecialty(CSprite* ship) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr && playfield->m_ResumeCountDown > 0.0f)
        return;
    // The timer counts only while it is positive. A delay of 0 stays at 0, and the next test
    // awards at once.
    if (m_SpecialtyAwardTimer > 0.0f)
        StepTimer(m_SpecialtyAwardTimer);
    if (m_SpecialtyAwardTimer <= 0.0f && !m_SpecialtyQueue.IsEmpty()) {
        m_SpecialtyAwardTimer = 0.0f;
        AwardNextSpecialtyPowerUp(ship);
    }
    // -1 means there is no overlay to play.
    if (m_SpecialtyOverlayFrame < 0)
        return;
    CSequence* sequence = SpecialtyOverlaySequence();
    m_SpecialtyOverlayTime += kStep;
    if (sequence == nullptr) {
        m_SpecialtyOverlayFrame = -1;
        return;
    }
    // The frame is the elapsed time times frames per second. When it reaches the sequence's last
    // index the overlay ends.
    m_SpecialtyOverlayFrame =
        static_cast<int32_t>(std::lround(sequence->GetEffectiveFramesPerSecond() * m_SpecialtyOverlayTime));
    if (m_SpecialtyOverlayFrame >= static_cast<int32_t>(sequence->GetFrameCount()) - 1)
        m_SpecialtyOverlayFrame = -1;
}

void CPlayerAI::AwardNextSpecialtyPowerUp(CSprite* ship) {
    if (m_SpecialtyQueue.IsEmpty())
        return;
    // The front entry comes off the queue before the activation, which may change the queue.
    const int32_t index = m_SpecialtyQueue[0];
    m_SpecialtyQueue.RemoveAt(0);
    CPowerUpBase* definition = DefinitionAt<CPowerUpBase>(index);
    auto* specialty = FindDefinition<CPowerUpShipSpecialty>("Ship Specialty");
    if (definition != nullptr) {
        CPowerUpActivation record;
        record.m_Ships.Append(ship);
        // Only this first activation is audible and shows the rising award picture.
        definition->Activate(record);
        if (specialty != nullptr)
            SpawnAwardImage(ship, definition, specialty);
    }
    // An activation may have reset the ship and emptied the queue: it is read afresh each time.
    while (!m_SpecialtyQueue.IsEmpty() && m_SpecialtyQueue[0] == index) {
        m_SpecialtyQueue.RemoveAt(0);
        if (definition == nullptr)
            continue;
        CPowerUpActivation record;
        record.m_Ships.Append(ship);
        record.m_Silent = true;
        definition->Activate(record);
    }
    // Example: a queue of 4, 4, 7 activates 4 aloud and 4 silently in this step, then waits the
    // delay between awards before 7.
    if (!m_SpecialtyQueue.IsEmpty() && specialty != nullptr)
        m_SpecialtyAwardTimer = specialty->m_DelayBetweenEachPowerupAwarded;
}

CSequence* CPlayerAI::SpecialtyOverlaySequence() {
    auto* specialty = FindDefinition<CPowerUpShipSpecialty>("Ship Specialty");
    if (specialty == nullptr)
        return nullptr;
    CPlayerShipStyleSheet* style = GetStyleSheet();
    const bool larger = style != nullptr && style->m_ShipHasLargerEngines;
    // A ship with larger engines takes the large overlay.
    return PowerUpSequence(larger ? specialty->m_LargeShipOverlaySequence : specialty->m_SmallShipOverlaySequence);
}

void CPlayerAI::DrawSpecialtyOverlay(CSprite* ship, CFrameInterface* target) {
    if (m_SpecialtyOverlayFrame < 0)
        return;
    CSequence* sequence = SpecialtyOverlaySequence();
    // A frame past the sequence's end draws nothing.
    if (sequence == nullptr || static_cast<uint32_t>(m_SpecialtyOverlayFrame) >= sequence->GetFrameCount())
        return;
    DrawOverlayFrame(target, sequence, sequence->GetFrame(static_cast<uint32_t>(m_SpecialtyOverlayFrame)),
                     CFPoint(static_cast<float>(ship->m_X), static_cast<float>(ship->m_Y)));
}

// A hidden ship after a bomb hit: the respawn prompt once the bomb timer ran out (unless a respawn is pending,
// which the bomb starts only where the game type allows it), and the respawn itself.
void CPlayerAI::UpdateBombAndRespawn(CSprite* ship) {
    // The timer is counted only while positive. StepTimer leaves it at exactly 0, so the test
    // below holds once it has run out, and also when it never started.
    if (m_BombTimer > 0.0f)
        StepTimer(m_BombTimer);
    CPlayfield* playfield = GetPlayfield();
    if (m_BombTimer == 0.0f && m_RespawnTimer <= 0.0f && playfield != nullptr) {
        playfield->m_ShowRespawnMessage = true;
        // While the respawn message shows, action 0 drops the balls, but only when no ship is
        // visible.
        if (m_Controller != nullptr && m_Controller->IsActionSet(0))
            DropBallsWhenShipsGone();
    }
    if (m_RespawnTimer > 0.0f) {
        // When the respawn timer runs out, a sound plays, the effect is spawned if its sequence
        // exists, and the ship becomes visible, so the next Update takes the visible path.
        if (StepTimer(m_RespawnTimer)) {
            PlayGameSoundByName("ShipRespawnedFromBombHit.ogg");
            const int effect = GetSequenceList().Find("RespawnShipFromMultiplayerBombHit");
            if (playfield != nullptr && effect >= 0)
                playfield->SpawnEffectAtSprite(ship, GetSequenceList().GetAt(effect), 0.0f, 1.0f, 1.0f);
            ship->SetVisible(true);
        }
    }
}

// Every ball of this ship's player or of nobody releases its charge and launches its probe.
bool CPlayerAI::DischargeOrLaunchProbes(CSprite*) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return false;
    bool used = false;
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CBallAI* ball = GetBallAI(balls.GetAt(i));
        // Balls that belong to other players are skipped.
        if (ball == nullptr || (ball->GetOwner() != m_PlayerIndex && ball->GetOwner() != -1))
            continue;
        auto* plugIn =
            static_cast<CBallPlugInDischargeableBall*>(ball->FindPlugIn(CBallPlugInDischargeableBall::SGetClassInfo()));
        // Both plug-ins are tried on every ball. Any success makes Shoot stop here, so the
        // accessory does not fire.
        if (plugIn != nullptr && plugIn->Detonate())
            used = true;
        auto* probe = static_cast<CBallPlugInProbe*>(ball->FindPlugIn(CBallPlugInProbe::SGetClassInfo()));
        if (probe != nullptr && probe->Launch())
            used = true;
    }
    return used;
}

void CPlayerAI::LaunchProbes() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CBallAI* ball = GetBallAI(balls.GetAt(i));
        if (ball == nullptr || (ball->GetOwner() != m_PlayerIndex && ball->GetOwner() != -1))
            continue;
        // The launch result is not used; ResetForRound calls this to empty the probes.
        if (auto* probe = static_cast<CBallPlugInProbe*>(ball->FindPlugIn(CBallPlugInProbe::SGetClassInfo())))
            probe->Launch();
    }
}

void CPlayerAI::ChargeDischargeableBall(CBallAI* ball) {
    auto* plugIn = ball != nullptr ? static_cast<CBallPlugInDischargeableBall*>(
                                         ball->FindPlugIn(CBallPlugInDischargeableBall::SGetClassInfo()))
                                   : nullptr;
    if (plugIn != nullptr)
        plugIn->Charge();
}

// A ball touching the ship takes a probe again: the probe power-up runs for this ship and ball, silently.
void CPlayerAI::ActivateProbeForBall(CSprite* ship, CBallAI* ball) {
    // A ship with no probe armed (-1) or a stale index does nothing.
    auto* probe = DefinitionAt<CPowerUpProbe>(m_ProbePowerUp);
    if (probe == nullptr || ball == nullptr)
        return;
    CPowerUpActivation record;
    record.m_Ships.Append(ship);
    record.m_Ball = ball;
    record.m_Silent = true;
    probe->Activate(record);
}

void CPlayerAI::DrawChargerOverlay(CSprite* ship, CFrameInterface* target) {
    if (m_DischargeablePowerUp == -1)
        return;
    auto* charger = DefinitionAt<CPowerUpDischargeableBall>(m_DischargeablePowerUp);
    if (charger == nullptr)
        return;
    CSpriteLayer* shield = LayerOf(ship, kShipLayerShield);
    const CFPoint offset = shield != nullptr ? shield->m_Offset : CFPoint();
    const CFPoint at(ship->m_Position.x + static_cast<float>(charger->m_ShipOverlayPosition.x) + offset.x,
                     ship->m_Position.y + static_cast<float>(charger->m_ShipOverlayPosition.y) + offset.y);
    if (CSequence* sequence = PowerUpSequence(charger->m_ChargerOverlayForShip))
        DrawOverlayFrame(target, sequence, sequence->GetFrameAtTime(), at);
    // Bolts reach out from the overlay point to the uncharged balls within the charger's reach.
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    // Bolts start from the rounded overlay point, but the reach is measured from the ship's place.
    const CFPoint from(std::round(at.x), std::round(at.y));
    const float reach = charger->m_ChargingEffectLength;
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        CBallAI* ai = GetBallAI(ball);
        auto* plugIn = ai != nullptr ? static_cast<CBallPlugInDischargeableBall*>(
                                           ai->FindPlugIn(CBallPlugInDischargeableBall::SGetClassInfo()))
                                     : nullptr;
        if (plugIn == nullptr || plugIn->IsCharged())
            continue;
        const float dx = ball->m_Position.x - ship->m_Position.x;
        const float dy = ball->m_Position.y - ship->m_Position.y;
        // Charged balls get no bolt. The number of strands comes from the definition.
        if (dx * dx + dy * dy < reach * reach)
            DrawElectricityBolt(target, from, ball->m_Position, charger->m_ChargingEffectColor,
                                static_cast<int>(charger->m_ChargingEffectLines));
    }
}

void CPlayerAI::DrawProbeLauncher(CSprite* ship, CFrameInterface* target) {
    if (m_ProbePowerUp == -1)
        return;
    auto* probe = DefinitionAt<CPowerUpProbe>(m_ProbePowerUp);
    CSequence* sequence = probe != nullptr ? PowerUpSequence(probe->m_ProbeLauncherSequence) : nullptr;
    if (sequence == nullptr)
        return;
    CFPoint at(ship->m_Position.x + static_cast<float>(probe->m_ShipOverlayPosition.x),
               ship->m_Position.y + static_cast<float>(probe->m_ShipOverlayPosition.y));
    // A launcher attached to the shield follows its sway and sink.
    if (probe->m_AttachToShield)
        if (CSpriteLayer* shield = LayerOf(ship, kShipLayerShield)) {
            at.x += shield->m_Offset.x;
            at.y += shield->m_Offset.y;
        }
    DrawOverlayFrame(target, sequence, sequence->GetFrameAtTime(), at);
}

// The helpers stand beside the ship at the "Ship Offset" of the definition "Ship Helper".
void CPlayerAI::PlaceHelperBricks(CSprite* ship) {
    if (!HasHelperBricks())
        return;
    auto* helper = FindDefinition<CPowerUpShipHelper>("Ship Helper");
    if (helper == nullptr)
        return;
    // The two helpers are mirrored about the ship's x at ShipOffset.x, at the same height.
    const float y = static_cast<float>(ship->m_Y + helper->m_ShipOffset.y);
    m_HelperBricks[0]->SetPosition(static_cast<float>(ship->m_X - helper->m_ShipOffset.x), y);
    m_HelperBricks[1]->SetPosition(static_cast<float>(ship->m_X + helper->m_ShipOffset.x), y);
}

CPlayerAI* GetPlayerAI(CSprite* sprite) {
    // IsKindOf is tested before the static cast. A null sprite, no AI or an AI of another kind all
    // give null.
    if (sprite == nullptr || sprite->m_AI == nullptr || !sprite->m_AI->IsKindOf(CPlayerAI::SGetClassInfo()))
        return nullptr;
    return static_cast<CPlayerAI*>(sprite->m_AI);
}
