// The probe's orbit around its ball, its launch, and the launched probe's flight to its ship.
#include "game/play/BallPlugInProbe.h"

#include "engine/app/Audio.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ShotNuclearBeam.h"
#include "game/play/ShotStingerMissile.h"
#include "game/play/SpriteList.h"
#include "game/play/ship/PlayerAI.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <cmath>

namespace {

// Degrees to radians, π/180.
constexpr float kDegreesToRadians = 0.017453292f;

// Registers the probe's picture, launch sound, orbit radius, orbit speed in degrees a second,
// starting angle in 0–360, the shot template and its thrust particles.
void RegisterBallPlugInProbe() {
    CClassInfo* info = CBallPlugInProbe::SGetClassInfo();
    info->AddProperty(new CListProperty("Probe Overlay Sequence",
                                        PROPERTY_MEMBER(CBallPlugInProbe, m_ProbeOverlaySequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Launch Sound Index", PROPERTY_MEMBER(CBallPlugInProbe, m_LaunchSoundIndex),
                                        &GetAudioArray()));
    info->AddProperty(new CFloatProperty("Radius", "pixels", PROPERTY_MEMBER(CBallPlugInProbe, m_Radius),
                                         kPropertyNormal, 20.0f, nullptr, 0.0f, 0.0f, 0.1));
    info->AddProperty(new CFloatProperty("Angular Velocity", "degrees/sec",
                                         PROPERTY_MEMBER(CBallPlugInProbe, m_AngularVelocity), kPropertyNormal, 360.0f,
                                         nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(new CFloatProperty("Start Angle", "degrees", PROPERTY_MEMBER(CBallPlugInProbe, m_StartAngle),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 360.0f, 0.5));
    info->AddProperty(
        new CPObjectProperty("Shot Type", PROPERTY_MEMBER(CBallPlugInProbe, m_ShotType), CShotAI::SGetClassInfo()));
    info->AddProperty(new CListProperty("Thrust Particles", PROPERTY_MEMBER(CBallPlugInProbe, m_ThrustParticles),
                                        &GetParticleGeneratorInfoList()));
}

// Registers the launched shot's thrust particles, acceleration, friction and turn speed in radians
// a second.
void RegisterShotProbe() {
    CClassInfo* info = CShotProbe::SGetClassInfo();
    info->AddProperty(new CListProperty("Thrust Particles", PROPERTY_MEMBER(CShotProbe, m_ThrustParticles),
                                        &GetParticleGeneratorInfoList()));
    info->AddProperty(new CFloatProperty("Acceleration", nullptr, PROPERTY_MEMBER(CShotProbe, m_Acceleration),
                                         kPropertyNormal, 10.0f, nullptr, 0.0f, 0.0f, 0.1));
    info->AddProperty(new CFloatProperty("Friction", nullptr, PROPERTY_MEMBER(CShotProbe, m_ProbeFriction),
                                         kPropertyNormal, 0.8f, nullptr, 0.0f, 0.0f, 0.01));
    info->AddProperty(new CFloatProperty("Turn Speed", "Rad Per Second", PROPERTY_MEMBER(CShotProbe, m_TurnSpeed),
                                         kPropertyNormal, 600.0f, nullptr, 0.0f, 0.0f, 0.01));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBallPlugInProbe, CBallPlugIn::SGetClassInfo(), 0.0f, false, RegisterBallPlugInProbe);
IMPLEMENT_CLASS_INFO(CShotProbe, CShotBasic::SGetClassInfo(), 0.0f, false, RegisterShotProbe);

// ---- the orbiting probe ----

CBallPlugInProbe::CBallPlugInProbe() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInProbe::~CBallPlugInProbe() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBallPlugInProbe::Start(int) {
    // Each start puts the probe back at its starting angle.
    m_Angle = m_StartAngle;
}

void CBallPlugInProbe::Update() {
    // The per-second angular speed over 60 gives degrees per step: 360 a second adds 6 each step.
    m_Angle += m_AngularVelocity / 60.0f;
    // Only a value above 360 resets, and it goes to 0 rather than keeping the excess: at 6 a step,
    // 354 becomes 360 and stays, then 366 becomes 0.
    if (m_Angle > 360.0f)
        m_Angle = 0.0f;
}

CFPoint CBallPlugInProbe::GetOrbitPoint() const {
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    // Without a ball sprite the orbit is taken around the origin.
    const CFPoint centre = ball != nullptr ? CFPoint(ball->m_Position) : CFPoint();
    // The offset is the radius along +x turned by the current angle, so angle 0 puts the probe on
    // the ball's +x side.
    CFPoint offset(m_Radius, 0.0f);
    offset.Rotate(m_Angle * kDegreesToRadians);
    return CFPoint(centre.x + offset.x, centre.y + offset.y);
}

CFPoint CBallPlugInProbe::GetOrbitVelocity() const {
    // Orbit circumference times turns a second, over 60 for per step: radius 20 at 360 degrees a
    // second gives 20 × 6.283 × 1 / 60, about 2.09 pixels a step.
    const float speed = m_Radius * 6.2831855f * m_AngularVelocity / 360.0f / 60.0f;
    CFPoint direction(1.0f, 0.0f);
    // The speed is laid along the probe's current angle from the ball.
    direction.Rotate(m_Angle * kDegreesToRadians);
    return CFPoint(direction.x * speed, direction.y * speed);
}

void CBallPlugInProbe::Draw(CFrameInterface* target) {
    // Index 0 or below means no probe picture, so nothing is drawn.
    CSequence* sequence = m_ProbeOverlaySequence > 0 ? GetSequenceList().GetAt(m_ProbeOverlaySequence) : nullptr;
    CFrame* frame = sequence != nullptr ? sequence->GetFrameAtTime() : nullptr;
    if (frame == nullptr || target == nullptr)
        return;
    const CFPoint at = GetOrbitPoint();
    // Rounds the orbit point to the nearest pixel.
    target->BlitAt(frame, static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)),
                   sequence->GetBlitType());
}

bool CBallPlugInProbe::Launch() {
    // The property holds a template shot; a launch works only when it is a shot and the ball has a
    // sprite, and false leaves the probe orbiting.
    auto* shot = dynamic_cast<CShotAI*>(m_ShotType);
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    if (shot == nullptr || ball == nullptr)
        return false;
    // Each launch flies a duplicate, so the template itself is never flown.
    auto* copy = dynamic_cast<CShotAI*>(shot->Duplicate());
    if (copy == nullptr)
        return false;
    auto* sprite = new CSprite();
    const CFPoint at = GetOrbitPoint();
    sprite->SetPosition(at.x, at.y);
    copy->m_Owner = m_Ball->GetOwner();
    const CFPoint orbit = GetOrbitVelocity();
    // The shot starts with the ball's velocity plus the orbit velocity.
    sprite->m_Velocity = CFPoint(ball->m_Velocity.x + orbit.x, ball->m_Velocity.y + orbit.y);
    copy->AttachToSprite(sprite);
    PlayGameSound(m_LaunchSoundIndex);
    CBallAI* owner = m_Ball;
    // The plug-in takes itself off its ball and deletes itself; after a true return the caller
    // must not touch it again.
    owner->RemovePlugIn(this);
    delete this;
    return true;
}

// ---- the launched probe ----

CShotProbe::CShotProbe() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShotProbe::~CShotProbe() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Collides as the shared shot square, whatever the sprite's picture.
const CPolygon2D* CShotProbe::GetCollisionPolygon(CSprite*) {
    return GetShotSquarePolygon();
}

void CShotProbe::AttachToSprite(CSprite* sprite) {
    sprite->SetSequence(m_ShotSequence > 0 ? GetSequenceList().GetAt(m_ShotSequence) : nullptr);
    // The probe's own friction replaces the sprite's.
    sprite->m_Friction = m_ProbeFriction;
    sprite->m_FrameIndex = 0;
    sprite->m_FramePosition = 0.0f;
    // The first heading is the direction of the launch velocity, read before the base attach.
    m_Heading = sprite->m_Velocity.GetAngle();
    CShotAI::AttachToSprite(sprite);
}

void CShotProbe::Update(CSprite* sprite, int) {
    // Life counts down one each step and reaching 0 kills the shot, so a life of 1 ends on its
    // first update.
    if (m_LifeLeft > 0)
        --m_LifeLeft;
    if (m_LifeLeft <= 0) {
        sprite->Kill();
        return;
    }
    CPlayfield* playfield = GetPlayfield();
    // A target ship that has become invisible is dropped and a new one is sought.
    if (m_TargetShip.Get() != nullptr && !m_TargetShip.Get()->IsVisible())
        m_TargetShip = nullptr;
    if (m_TargetShip.Get() == nullptr && playfield != nullptr) {
        CSpriteList& ships = playfield->GetShips();
        for (size_t i = 0; i < ships.GetCount(); ++i) {
            CSprite* ship = ships.GetAt(i);
            CPlayerAI* ai = ship != nullptr ? GetPlayerAI(ship) : nullptr;
            // An owner of -1 accepts any visible ship, otherwise only the owner's; the last match
            // in the list wins.
            if (ai != nullptr && ship->IsVisible() && (m_Owner == -1 || ai->GetPlayerIndex() == m_Owner))
                m_TargetShip = ship;
        }
    }
    CSprite* target = m_TargetShip.Get();
    if (target != nullptr) {
        CFPoint toShip;
        toShip.SetDifference(target->m_Position, sprite->m_Position);
        // Passes turn speed over 60 as the per-step turn to SteerHeading: the default 600 gives 10
        // radians a step.
        m_Heading = SteerHeading(m_Heading, toShip.GetAngle(), m_TurnSpeed / 60.0f);
    }
    // Thrust sparks go out opposite the heading, on the last layer list.
    if (m_ThrustParticles > 0 && playfield != nullptr)
        playfield->EmitSparksAt(sprite->m_Position, 2.0f, 2.0f, m_Heading + kPi,
                                GetParticleGeneratorInfoList().GetAt(m_ThrustParticles),
                                &playfield->GetLayerList(CPlayfield::kLayerListCount - 1));
    // Without a target the thrust drops to 60%: an acceleration of 10 gives about 0.167 a step
    // with a ship and 0.1 without.
    const float thrust = target != nullptr ? m_Acceleration / 60.0f : m_Acceleration * 0.6f / 60.0f;
    sprite->SetAccelerationFromAngle(m_Heading, thrust);
    if (CSequence* sequence = sprite->m_Sequence) {
        const uint32_t frames = sequence->GetFrameCount();
        if (frames > 0) {
            // The heading picks a frame around the full circle: with 16 frames a heading of π
            // gives position 8, and the top end is clamped to the last frame.
            float position = m_Heading / kTwoPi * static_cast<float>(frames);
            if (position > static_cast<float>(frames - 1))
                position = static_cast<float>(frames - 1);
            sprite->m_FramePosition = position;
            sprite->m_FrameIndex = static_cast<int32_t>(std::floor(position));
        }
    }
    // The shot ends once its y passes 10 above the target ship's y, or once y exceeds 610,
    // whichever comes first.
    if ((target != nullptr && sprite->m_Position.y > target->m_Position.y - 10.0f) || sprite->m_Position.y > 610.0f)
        sprite->Kill();
}

void CShotProbe::HitBrick(CBrickBase* brick) {
    // Skips a null brick, the brick that fired the shot, bricks that let this hitter through, and
    // a shot without a sprite.
    if (brick == nullptr || brick == m_ShooterBrick || brick->LetsHitterPass(this) || m_Sprite == nullptr)
        return;
    CBrickHitterRecord record;
    record.m_pHitter = this;
    record.m_pHitterSprite = m_Sprite;
    // Destroys the brick outright, naming this shot and its sprite as the hitter.
    brick->Destroy(record);
}
