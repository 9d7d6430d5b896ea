// The dischargeable ball powers: the charge and its overlays, the bomb ball's blast and the blossom ball's burst of
// shots.
#include "game/play/DischargeableBall.h"

#include "engine/app/Audio.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/play/BallAI.h"
#include "game/play/BallPowers.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"

#include <cmath>

namespace {

// One game step at 60 steps per second. The blossom ball's timers advance by this fixed amount on
// each Update, not by measured time.
constexpr float kStepSeconds = 0.016666668f;

// Both helpers build list properties whose value is an index into a global list: sequences here,
// sounds in the next helper. PROPERTY_MEMBER supplies the member's offset and size arguments.
CListProperty* NewSequenceProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetSequenceList());
}

CListProperty* NewAudioProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetAudioArray());
}

// Index 0, which is the default of every sequence field in these classes, gives null, and so does
// any index past the list's end. Callers then skip drawing or spawning instead of reading a bad
// entry.
CSequence* SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// Adds the fields shared by both powers to the record that the bomb and blossom records name as
// their parent.
void RegisterDischargeableBall() {
    using C = CBallPlugInDischargeableBall;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(NewSequenceProperty("Idle Overlay Sequence", PROPERTY_MEMBER(C, m_IdleOverlaySequence)));
    info->AddProperty(NewSequenceProperty("Charged Overlay Sequence", PROPERTY_MEMBER(C, m_ChargedOverlaySequence)));
    info->AddProperty(NewSequenceProperty("Detonate Sequence", PROPERTY_MEMBER(C, m_DetonateSequence)));
    info->AddProperty(NewAudioProperty("Detonate Sound", PROPERTY_MEMBER(C, m_DetonateSound)));
}

void RegisterBombBall() {
    using C = CBallPlugInBombBall;
    CClassInfo* info = C::SGetClassInfo();
    // The defaults given here match the header's initialisers for these fields.
    info->AddProperty(new CFloatProperty("Radius Of Explosion X", PROPERTY_MEMBER(C, m_RadiusOfExplosionX),
                                         kPropertyNormal, 100.0f, nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(new CFloatProperty("Radius Of Explosion Y", PROPERTY_MEMBER(C, m_RadiusOfExplosionY),
                                         kPropertyNormal, 100.0f, nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(new CFloatProperty("Explosion Delay", "Seconds", PROPERTY_MEMBER(C, m_ExplosionDelay),
                                         kPropertyNormal, 0.1f, nullptr, 0.0f, 0.0f, 0.01));
}

void RegisterBlossomBall() {
    using C = CBallPlugInBlossomBall;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(NewSequenceProperty("Shots Triggered Sequence", PROPERTY_MEMBER(C, m_ShotsTriggeredSequence)));
    info->AddProperty(NewSequenceProperty("Shot Sequence", PROPERTY_MEMBER(C, m_ShotSequence)));
    // Update divides by this value to get the gap between shots.
    info->AddProperty(new CFloatProperty("Shots Per Second", PROPERTY_MEMBER(C, m_ShotsPerSecond), kPropertyNormal,
                                         60.0f, nullptr, 1.0f, 1000.0f, 0.5));
    info->AddProperty(new CFloatProperty("Adjust Angle Per Shot", "Rad", PROPERTY_MEMBER(C, m_AdjustAnglePerShot),
                                         kPropertyNormal, 0.17453292f, nullptr, 0.0f, 0.0f, 0.01));
    info->AddProperty(NewAudioProperty("Shot Sound", PROPERTY_MEMBER(C, m_ShotSound)));
    info->AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_MEMBER(C, m_ShotSpeed), kPropertyNormal,
                                         500.0f, nullptr, 1.0f, 6000.0f, 1.0));
    info->AddProperty(new CFloatProperty("Min Shot Speed", "Pixels/Sec", PROPERTY_MEMBER(C, m_MinShotSpeed),
                                         kPropertyNormal, 100.0f, nullptr, 1.0f, 6000.0f, 1.0));
    // A detonation loads this count into m_ShotsLeft. A count of 0 makes a detonation that spends
    // the charge but fires nothing.
    info->AddProperty(new CUintProperty("Shots Per Detonation", PROPERTY_MEMBER(C, m_ShotsPerDetonation),
                                        kPropertyNormal, 20, nullptr, 0, 0));
}

} // namespace

// The bomb and blossom records chain to this record, which chains to the general ball plug-in
// record. The blossom shot chains to the shot behaviour.
IMPLEMENT_CLASS_INFO(CBallPlugInDischargeableBall, CBallPlugIn::SGetClassInfo(), 0.0f, false,
                     RegisterDischargeableBall);
IMPLEMENT_CLASS_INFO(CBallPlugInBombBall, CBallPlugInDischargeableBall::SGetClassInfo(), 0.0f, false, RegisterBombBall);
IMPLEMENT_CLASS_INFO(CBallPlugInBlossomBall, CBallPlugInDischargeableBall::SGetClassInfo(), 0.0f, false,
                     RegisterBlossomBall);
IMPLEMENT_CLASS_INFO(CShotBallBlossom, CShotAI::SGetClassInfo(), 0.0f, false, nullptr);

// ---- the charge ----

CBallPlugInDischargeableBall::CBallPlugInDischargeableBall() {
    // Members are constructed from the class record first, so that SetDefaults has them to fill.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInDischargeableBall::~CBallPlugInDischargeableBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The argument is ignored: getting the same power again always restores the charge, whatever its
// state.
void CBallPlugInDischargeableBall::Stack(bool) {
    Charge();
}

void CBallPlugInDischargeableBall::Draw(CFrameInterface* target) {
    // m_Charged picks which sequence index is handed to DrawBallOverlay.
    DrawBallOverlay(m_Ball, m_Charged ? m_ChargedOverlaySequence : m_IdleOverlaySequence, target);
}

void CBallPlugInDischargeableBall::Start(int) {}

void CBallPlugInDischargeableBall::Charge() {
    m_Charged = true;
}

bool CBallPlugInDischargeableBall::IsCharged() const {
    return m_Charged;
}

bool CBallPlugInDischargeableBall::Detonate() {
    m_Charged = true;
    return false;
}

void CBallPlugInDischargeableBall::SpendCharge() {
    // The sound plays even when no effect can be shown. The effect needs a playfield, a ball
    // sprite and a valid sequence index.
    PlayGameSound(m_DetonateSound);
    CPlayfield* playfield = GetPlayfield();
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    if (playfield != nullptr && ball != nullptr)
        if (CSequence* sequence = SequenceAt(m_DetonateSequence))
            playfield->SpawnEffectAtSprite(ball, sequence);
    // The charge is cleared last and in every case, so each call uses it up.
    m_Charged = false;
}

// ---- bomb ----

CBallPlugInBombBall::CBallPlugInBombBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInBombBall::~CBallPlugInBombBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CBallPlugInBombBall::Detonate() {
    // Without a charge or a ball nothing happens, and false tells the caller that no detonation
    // took place. The charge stays as it was.
    if (!m_Charged || m_Ball == nullptr)
        return false;
    // The blast is an ellipse centred on the ball's sprite with the two radii, and its bricks go
    // after the explosion delay. The plug-in's ball is passed along as well.
    DestroyBricksInEllipse(m_Ball->GetSprite(), m_RadiusOfExplosionX, m_RadiusOfExplosionY, m_ExplosionDelay, false,
                           0.0f, m_Ball);
    // The charge is spent only after the blast has been requested.
    SpendCharge();
    return true;
}

// ---- blossom ----

CBallPlugInBlossomBall::CBallPlugInBlossomBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
    // The start angle is random in [0, 2π) and drawn from the game's random stream, so separate
    // blossom balls spiral from different directions.
    m_FiringAngle = g_GameRandom.GetFloatRange(0.0f, kTwoPi);
}

CBallPlugInBlossomBall::~CBallPlugInBlossomBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CBallPlugInBlossomBall::Detonate() {
    if (!m_Charged)
        return false;
    // A new detonation replaces any burst still running: the shot count is reloaded, not added to.
    m_ShotsLeft = m_ShotsPerDetonation;
    m_BurstSeconds = 0.0f;
    // A value of 0 starts the triggered animation at its first frame. -1 is its off state, which
    // Update and Draw both test.
    m_TriggeredFrame = 0;
    // With a zero timer the first shot leaves on the next Update, because one step's subtraction
    // already takes the timer below zero.
    m_ShotTimer = 0.0f;
    SpendCharge();
    return true;
}

void CBallPlugInBlossomBall::Update() {
    // While the triggered animation runs, its frame is the elapsed burst time times the sequence's
    // frame rate, rounded. Example: at 30 frames per second, after 10 steps the time is about
    // 0.167 and the frame is 5. With a 5-frame sequence, 5 exceeds the last index 4, so the
    // animation turns off. A missing sequence turns it off at once.
    if (m_TriggeredFrame >= 0) {
        m_BurstSeconds += kStepSeconds;
        CSequence* sequence = SequenceAt(m_ShotsTriggeredSequence);
        const float rate = sequence != nullptr ? sequence->GetEffectiveFramesPerSecond() : 0.0f;
        m_TriggeredFrame = static_cast<int32_t>(std::lround(rate * m_BurstSeconds));
        if (sequence == nullptr || m_TriggeredFrame > static_cast<int32_t>(sequence->GetFrameCount()) - 1)
            m_TriggeredFrame = -1;
    }
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    // Without a ball sprite the burst pauses rather than ends: the shots left are kept.
    if (m_ShotsLeft == 0 || ball == nullptr)
        return;
    // The timer is a debt carried across steps. Each shot adds one interval of 1/m_ShotsPerSecond,
    // so high rates fire several shots in one step and low rates skip steps, averaging
    // m_ShotsPerSecond.
    m_ShotTimer -= kStepSeconds;
    bool fired = false;
    while (m_ShotTimer <= 0.0f && m_ShotsLeft > 0) {
        --m_ShotsLeft;
        m_ShotTimer += 1.0f / m_ShotsPerSecond;
        // Angle 0 gives the direction (0, 1). Growing angles turn the x component negative first.
        const CFPoint direction(-std::sin(m_FiringAngle), std::cos(m_FiringAngle));
        // Shot speed is in pixels per second, divided by 60 into pixels per step. It is added to
        // the ball's own velocity, so shots inherit the ball's motion.
        CFPoint velocity(ball->m_Velocity.x + direction.x * m_ShotSpeed / 60.0f,
                         ball->m_Velocity.y + direction.y * m_ShotSpeed / 60.0f);
        // When the ball's motion cancels most of the shot, the shot falls back to the minimum
        // speed along its firing direction alone. Example: a ball moving (0, -8) and a 500 px/s
        // shot straight down give (0, 0.33). That is below 100/60 ≈ 1.67, so the velocity becomes
        // (0, 1.67).
        if (std::hypot(velocity.x, velocity.y) < m_MinShotSpeed / 60.0f)
            velocity = CFPoint(direction.x * m_MinShotSpeed / 60.0f, direction.y * m_MinShotSpeed / 60.0f);
        // Each shot is a new layered sprite at the ball's position, with one layer of the shot
        // sequence. A null sequence still adds a layer.
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(ball->m_Position.x, ball->m_Position.y);
        sprite->AddLayer(SequenceAt(m_ShotSequence));
        sprite->m_Velocity = velocity;
        // Friction 1.0 is the same setting CShotAI::Launch uses for shots flying without friction.
        sprite->m_Friction = 1.0f;
        auto* shot = new CShotBallBlossom;
        shot->m_Owner = m_Ball->GetOwner();
        // Puts the sprite on the playfield's shot list, or deletes the sprite when there is no
        // playfield.
        shot->AttachToSprite(sprite);
        fired = true;
        // The angle advances once per shot and is kept in [0, 2π). fmod keeps its argument's sign,
        // so a negative adjustment needs the correction below.
        m_FiringAngle = std::fmod(m_FiringAngle + m_AdjustAnglePerShot, kTwoPi);
        if (m_FiringAngle < 0.0f)
            m_FiringAngle += kTwoPi;
        // The last shot plays the sound and returns, so the sound after the loop cannot play a
        // second time.
        if (m_ShotsLeft == 0) {
            PlayGameSound(m_ShotSound);
            return;
        }
    }
    // One sound per step, however many shots that step fired.
    if (fired)
        PlayGameSound(m_ShotSound);
}

void CBallPlugInBlossomBall::Draw(CFrameInterface* target) {
    // The charge overlay is drawn first, so the triggered animation appears over it.
    CBallPlugInDischargeableBall::Draw(target);
    CSequence* sequence = SequenceAt(m_ShotsTriggeredSequence);
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    if (m_TriggeredFrame < 0 || sequence == nullptr || ball == nullptr || target == nullptr)
        return;
    if (CFrame* frame = sequence->GetFrame(static_cast<uint32_t>(m_TriggeredFrame)))
        target->BlitAt(frame, ball->m_X, ball->m_Y, sequence->GetBlitType());
}

CShotBallBlossom::CShotBallBlossom() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShotBallBlossom::~CShotBallBlossom() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CShotBallBlossom::Update(CSprite* sprite, int) {
    // Only the first layer animates, looping. A sprite that is not layered, or has no layers, is
    // not animated.
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
        if (layered->GetLayerCount() > 0)
            layered->GetLayer(0)->AdvanceLooping();
    KillShotOutsidePlayArea(sprite);
}

void CShotBallBlossom::HitBrick(CBrickBase* brick) {
    // The brick hit goes to the shared shot routine, with this shot as the hitter.
    HitBrickWithShot(this, brick);
}
