// The acid, fire, lightning, laser and rail balls: their settings, the lightning's strikes and bolt, the laser's
// shots, the rail ball's claim on the bricks it passes, and the start of an acid dissolve.
#include "game/play/BallPowers.h"

#include "engine/app/Audio.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "game/play/SpritePlaceGrid.h"
#include "game/play/ship/PlayerAI.h"
#include "game/plugins/BrickPlugAcid.h"

#include <cmath>
#include <vector>

namespace {

// The length of one update step, 1/60 of a second; the lightning countdown subtracts it once per
// Update call.
constexpr float kStepSeconds = 0.016666668f;
// Turns the laser cone's degree settings into the radians that Rotate is given.
constexpr float kDegreesToRadians = kPi / 180.0f;

// PROPERTY_MEMBER expands to the three values after the name. The editor offers the sequence list
// as the choices for this property.
CListProperty* NewSequenceProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetSequenceList());
}

CListProperty* NewAudioProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetAudioArray());
}

// A zero vector returns a default point rather than dividing by a zero length.
CFPoint Normalized(const CFPoint& v) {
    const float length = std::hypot(v.x, v.y);
    return length > 0.0f ? CFPoint(v.x / length, v.y / length) : CFPoint();
}

// IMPLEMENT_CLASS_INFO below registers this as the acid ball's property setup. Each entry binds an
// editor name to a member.
void RegisterAcidBall() {
    CClassInfo* info = CBallPlugInAcidBall::SGetClassInfo();
    info->AddProperty(
        NewSequenceProperty("Dissolve Effect Mask", PROPERTY_MEMBER(CBallPlugInAcidBall, m_DissolveEffectMask)));
    info->AddProperty(
        NewSequenceProperty("Dissolve Effect Overlay", PROPERTY_MEMBER(CBallPlugInAcidBall, m_DissolveEffectOverlay)));
    info->AddProperty(NewAudioProperty("Dissolve Sound", PROPERTY_MEMBER(CBallPlugInAcidBall, m_DissolveSound)));
}

void RegisterLightningBall() {
    using C = CBallPlugInLightningBall;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Minimum Seconds To Destroy Bricks",
                                         PROPERTY_MEMBER(C, m_MinimumSecondsToDestroyBricks), kPropertyNormal, 0.1f,
                                         nullptr, 0.0f, 99.0f, 0.01));
    info->AddProperty(new CFloatProperty("Maximum Seconds To Destroy Bricks",
                                         PROPERTY_MEMBER(C, m_MaximumSecondsToDestroyBricks), kPropertyNormal, 0.3f,
                                         nullptr, 0.0f, 99.0f, 0.01));
    info->AddProperty(new CUintProperty("Maximum Lightning Reach", "pixels",
                                        PROPERTY_MEMBER(C, m_MaximumLightningReach), kPropertyNormal, 20, nullptr, 0,
                                        0));
    // Each colour defaults to 250, 217, 4, 255, the same colour Draw falls back on. The number of
    // colours also caps the levels that Stack can reach.
    info->AddProperty(new CPropertyArrayProperty(
        "Lightning Colors", PROPERTY_ARRAY_MEMBER(C, m_LightningColors), false,
        new CColorProperty("Lightning Color", 0, sizeof(CColor), 0, kPropertyNormal, 250, 217, 4, 255, nullptr),
        kPropertyNormal, nullptr));
    info->AddProperty(
        new CUintProperty("Lightning Lines", PROPERTY_MEMBER(C, m_LightningLines), kPropertyNormal, 4, nullptr, 0, 0));
}

void RegisterBallLaser() {
    using C = CBallPlugInBallLaser;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(NewSequenceProperty("Laser Shot Sequence", PROPERTY_MEMBER(C, m_LaserShotSequence)));
    info->AddProperty(NewAudioProperty("Shot Sound", PROPERTY_MEMBER(C, m_ShotSound)));
    info->AddProperty(new CFloatProperty("Average Shot Delay", "Seconds", PROPERTY_MEMBER(C, m_AverageShotDelay),
                                         kPropertyNormal, 1.0f, nullptr, 0.1f, 60.0f, 0.1));
    info->AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_MEMBER(C, m_ShotSpeed), kPropertyNormal,
                                         500.0f, nullptr, 1.0f, 6000.0f, 1.0));
    info->AddProperty(new CFloatProperty("Cone Center Off Ball Dir", "Degrees",
                                         PROPERTY_MEMBER(C, m_ConeCenterOffBallDir), kPropertyNormal, 180.0f, nullptr,
                                         -360.0f, 360.0f, 1.0));
    info->AddProperty(new CFloatProperty("Shot Cone Range (+|-)", "Degrees", PROPERTY_MEMBER(C, m_ShotConeRange),
                                         kPropertyNormal, 135.0f, nullptr, 0.0f, 180.0f, 1.0));
}

} // namespace

// The fire ball, the rail ball and the laser shot pass no registration function, so they have no
// editable properties of their own.
IMPLEMENT_CLASS_INFO(CBallPlugInAcidBall, CBallPlugInType1::SGetClassInfo(), 0.0f, false, RegisterAcidBall);
IMPLEMENT_CLASS_INFO(CBallPlugInFireBall, CBallPlugInType1::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBallPlugInLightningBall, CBallPlugInType1::SGetClassInfo(), 0.0f, false, RegisterLightningBall);
IMPLEMENT_CLASS_INFO(CBallPlugInBallLaser, CBallPlugInType1::SGetClassInfo(), 0.0f, false, RegisterBallLaser);
IMPLEMENT_CLASS_INFO(CShotBallLaser, CShotAI::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBallPlugInRailBall, CBallPlugInType1::SGetClassInfo(), 0.0f, false, nullptr);

// The test is on the sprite's position only. A shot at (5, 300) is killed because x is below 11.
bool KillShotOutsidePlayArea(CSprite* sprite) {
    const CFPoint& p = sprite->m_Position;
    if (p.y < 10.0f || p.y > 600.0f || p.x < 11.0f || p.x > 626.0f) {
        sprite->Kill();
        return true;
    }
    return false;
}

// A missing brick, the brick that fired the shot, a brick that lets the shot through or a shot
// with no sprite leaves everything unchanged.
void HitBrickWithShot(CShotAI* shot, CBrickBase* brick) {
    if (brick == nullptr || brick == shot->m_ShooterBrick || brick->LetsHitterPass(shot) || shot->m_Sprite == nullptr)
        return;
    const CFPoint flight = Normalized(shot->m_Sprite->m_Velocity);
    brick->OnHit(shot, CFPoint(-flight.x, -flight.y));
    // The sprite is checked again after OnHit, so a shot whose sprite is gone by then is not
    // touched.
    if (shot->m_Sprite != nullptr)
        shot->m_Sprite->Kill();
}

// ---- acid ----

CBallPlugInAcidBall::CBallPlugInAcidBall() {
    // The property members are constructed before SetDefaults writes their defaults, and the
    // destructor tears them down with the same class info.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInAcidBall::~CBallPlugInAcidBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The ball's offset from the brick is rounded to whole pixels, so the dissolve starts where the
// ball touches the brick: a ball at (105.6, 50.2) on a brick at (100, 48) gives dx 6, dy 2.
// Nothing happens, not even the sound, unless both the ball and the brick have sprites.
void CBallPlugInAcidBall::ApplyToBrick(CBrickBase* brick) {
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    CSprite* brickSprite = brick != nullptr ? brick->GetSprite() : nullptr;
    if (ball == nullptr || brickSprite == nullptr)
        return;
    PlayGameSound(m_DissolveSound);
    const int32_t dx = static_cast<int32_t>(std::lround(ball->m_Position.x - brickSprite->m_Position.x));
    const int32_t dy = static_cast<int32_t>(std::lround(ball->m_Position.y - brickSprite->m_Position.y));
    brick->GetPlugIns().AddPlugIn(new CBrickPlugAcid(m_DissolveEffectMask, m_DissolveEffectOverlay, dx, dy));
}

// ---- fire ----

CBallPlugInFireBall::CBallPlugInFireBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInFireBall::~CBallPlugInFireBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

// ---- lightning ----

CBallPlugInLightningBall::CBallPlugInLightningBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInLightningBall::~CBallPlugInLightningBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The first interval is drawn at random here. Until then the countdown stays at 0, and Update does
// nothing while it is not positive.
void CBallPlugInLightningBall::Start(int) {
    m_SecondsToNextStrike =
        g_MiscRandom.GetFloatRange(m_MinimumSecondsToDestroyBricks, m_MaximumSecondsToDestroyBricks);
}

void CBallPlugInLightningBall::Stack(bool) {
    if (m_Level + 1 >= static_cast<uint32_t>(m_LightningColors.GetCount()))
        return;
    ++m_Level;
    m_MaximumLightningReach = static_cast<uint32_t>(static_cast<float>(m_MaximumLightningReach) * 1.2f);
    m_MinimumSecondsToDestroyBricks *= 0.8f;
    m_MaximumSecondsToDestroyBricks *= 0.8f;
}

// The nearest brick in reach that the level needs destroyed (or a poisonous spaceship) and that the ball can damage,
// the earliest in the list on a tie. Only the bricks whose places the grid finds near the ball are looked at, in the
// order its cells hold them (a tie is settled by the places in the list, so the order does not matter): every other
// brick is out of reach.
CSprite* CBallPlugInLightningBall::FindTarget() {
    CPlayfield* playfield = GetPlayfield();
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    if (playfield == nullptr || ball == nullptr)
        return nullptr;
    // These statics live across calls: the spaceship class is looked up once, and the grid and
    // index list are reused. If the class is not found, no brick counts as a spaceship.
    static CClassInfo* s_Spaceship = GetClassInfoList()->FindClass("CBrickPoisonousSpaceship");
    static CSpritePlaceGrid s_Grid;
    static std::vector<uint32_t> s_Near;
    const float reach = static_cast<float>(m_MaximumLightningReach);
    CSprite* best = nullptr;
    size_t bestPlace = 0;
    // Distances are compared squared, so no square root is needed. With a reach of 20 the bound is
    // 400, and a brick at dx 12, dy 16 (exactly 400) is still taken.
    float bestDistance = reach * reach;
    CSpriteList& bricks = playfield->GetBricks();
    // The distance is weighed before the brick is asked anything: the questions change nothing, so a brick that
    // could not be taken for its distance alone is passed over at the cost of reading its place.
    auto consider = [&](size_t i) {
        CSprite* sprite = bricks.GetAt(i);
        if (sprite == nullptr)
            return;
        const float dx = sprite->m_Position.x - ball->m_Position.x;
        const float dy = sprite->m_Position.y - ball->m_Position.y;
        const float distance = dx * dx + dy * dy;
        if (!(distance <= bestDistance &&
              (best == nullptr || distance < bestDistance || (distance == bestDistance && i < bestPlace))))
            return;
        CBrickBase* brick = CastToBrickBase(sprite->m_AI);
        if (brick == nullptr || sprite->IsDead() || !sprite->IsVisible())
            return;
        const bool spaceship = s_Spaceship != nullptr && brick->IsKindOf(s_Spaceship);
        if (!brick->IsRequiredToFinishLevel() && !spaceship)
            return;
        if (!brick->CanBeDamagedFrom(ball->m_Position))
            return;
        best = sprite;
        bestPlace = i;
        bestDistance = distance;
    };
    // When the grid cannot answer, every brick in the list is considered. The distance bound still
    // leaves out those beyond reach.
    if (s_Grid.FindNear(bricks, ball->m_Position, reach, s_Near, false)) {
        for (uint32_t i : s_Near)
            consider(i);
    } else {
        for (size_t i = 0; i < bricks.GetCount(); ++i)
            consider(i);
    }
    return best;
}

void CBallPlugInLightningBall::Update() {
    // Without a ball, or while the countdown is not positive (for example before Start), nothing
    // happens.
    if (m_Ball == nullptr || !(m_SecondsToNextStrike > 0.0f))
        return;
    m_SecondsToNextStrike -= kStepSeconds;
    // With 0.02 seconds left, one step leaves about 0.0033 and returns here. The next step goes
    // negative and strikes.
    if (m_SecondsToNextStrike > 0.0f)
        return;
    if (CSprite* target = FindTarget())
        if (CBrickBase* brick = CastToBrickBase(target->m_AI)) {
            CSprite* ball = m_Ball->GetSprite();
            const CFPoint direction(ball->m_Position.x - target->m_Position.x,
                                    ball->m_Position.y - target->m_Position.y);
            // The brick is hit from the side facing the ball, with the ball as the hitter.
            brick->OnHit(m_Ball, Normalized(direction));
        }
    // A new interval is drawn even when there was no target, so a strike that found nothing waits
    // a full new interval.
    m_SecondsToNextStrike =
        g_MiscRandom.GetFloatRange(m_MinimumSecondsToDestroyBricks, m_MaximumSecondsToDestroyBricks);
}

void CBallPlugInLightningBall::Draw(CFrameInterface* target) {
    CBallPlugInType1::Draw(target);
    if (m_Ball == nullptr || target == nullptr)
        return;
    // The target is searched again on every draw, so the bolt points at the brick the next strike
    // would pick.
    CSprite* brick = FindTarget();
    if (brick == nullptr)
        return;
    const CColor colour = m_Level < static_cast<uint32_t>(m_LightningColors.GetCount()) ? m_LightningColors[m_Level]
                                                                                        : CColor(250, 217, 4, 255);
    // Bolt lines grow with the level: 4 lines at level 0 become 6 at level 2.
    DrawElectricityBolt(target, m_Ball->GetSprite()->m_Position, brick->m_Position, colour,
                        static_cast<int>(m_LightningLines + m_Level));
}

// ---- laser ----

CBallPlugInBallLaser::CBallPlugInBallLaser() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInBallLaser::~CBallPlugInBallLaser() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBallPlugInBallLaser::Start(int) {
    // A 1-second delay gives a 1/60 chance per step, about one shot a second on average. The shot
    // speed 500 becomes about 8.33 pixels per step.
    m_ChanceToFirePerStep = 1.0f / (m_AverageShotDelay * 60.0f);
    m_ShotSpeedPerStep = m_ShotSpeed / 60.0f;
    // The defaults, 180 ± 135 degrees, make the cone run from 45 to 315 degrees off the ball's
    // heading, so shots go mostly backwards.
    m_ConeLow = m_ConeCenterOffBallDir - m_ShotConeRange;
    m_ConeHigh = m_ConeCenterOffBallDir + m_ShotConeRange;
}

void CBallPlugInBallLaser::Stack(bool) {
    // A chance of 1/60 becomes 1/30. Once the chance passes 1, every step with a moving ball
    // fires.
    m_ChanceToFirePerStep *= 2.0f;
}

void CBallPlugInBallLaser::Update() {
    CBallPlugInType1::Update();
    CSprite* ball = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    if (ball == nullptr)
        return;
    const CFPoint& velocity = ball->m_Velocity;
    // The ball's per-step speed times 60 must exceed one pixel per second, so a resting or
    // near-still ball never fires.
    if (!(std::hypot(velocity.x, velocity.y) * 60.0f > 1.0f))
        return;
    if (!(g_GameRandom.GetFloatRange(0.0f, 1.0f) < m_ChanceToFirePerStep))
        return;
    PlayGameSound(m_ShotSound);
    CFPoint direction = Normalized(velocity);
    // The random angle is drawn from the cone that Start computed.
    direction.Rotate(g_GameRandom.GetFloatRange(m_ConeLow, m_ConeHigh) * kDegreesToRadians);
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(ball->m_Position.x, ball->m_Position.y);
    auto* shot = new CShotBallLaser;
    shot->m_Owner = m_Ball->GetOwner();
    // A sequence index of 0 or less launches the shot with no sequence.
    CSequence* sequence = m_LaserShotSequence > 0 ? GetSequenceList().GetAt(m_LaserShotSequence) : nullptr;
    // The velocity is in pixels per step, along the rotated direction.
    shot->Launch(sprite, sequence, CFPoint(direction.x * m_ShotSpeedPerStep, direction.y * m_ShotSpeedPerStep));
}

CShotBallLaser::CShotBallLaser() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShotBallLaser::~CShotBallLaser() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CShotBallLaser::Update(CSprite* sprite, int) {
    // The per-step work is only the edge check; the returned flag is not used here.
    KillShotOutsidePlayArea(sprite);
}

void CShotBallLaser::HitBrick(CBrickBase* brick) {
    HitBrickWithShot(this, brick);
}

// ---- rail ----

CBallPlugInRailBall::CBallPlugInRailBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInRailBall::~CBallPlugInRailBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CBallPlugInRailBall::ClaimCollision(const CSpriteContact* contact) {
    // A missing contact, other sprite or ball claims nothing, and neither does a contact whose
    // other sprite is not a brick.
    if (contact == nullptr || contact->m_Other == nullptr || m_Ball == nullptr)
        return false;
    CBrickBase* brick = CastToBrickBase(contact->m_Other->m_AI);
    return brick != nullptr && !brick->IsImmuneTo(m_Ball);
}
