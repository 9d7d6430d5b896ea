// The shredder and the brick slayer with their style sheets: the slayer's pushes, drag, wall and bottom-line
// bounces, the contact rules while it moves through the bricks, and its roll animation.
#include "game/bricks/BrickShredder.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickInstantPowerUp.h"
#include "game/play/BallAI.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/SpriteList.h"

#include <cmath>

namespace {

const CLocalizedString g_ShredderName("Shredder", "The name of the brick kind that destroys bricks pushed into it");
const CLocalizedString g_SlayerName("Brick Slayer", "The name of the rolling brick kind that destroys bricks");

// The sound is played on each shredder hit that does not destroy it.
void RegisterStyleSheetShredder() {
    CClassInfo* info = CBrickStyleSheetShredder::SGetClassInfo();
    info->AddProperty(new CListProperty("Indestructible Sound",
                                        PROPERTY_MEMBER(CBrickStyleSheetShredder, m_IndestructibleSound),
                                        &GetAudioArray()));
    // The property also answers to "Damaged Sound", the name it is given here as its old name.
    info->GetLastProperty()->SetOldName("Damaged Sound");
}

// Destruction defaults to on. Push turns it on whenever it is off.
void RegisterSlayer() {
    auto* enabled = new CBoolProperty("Destruction Enabled", PROPERTY_MEMBER(CBrickSlayer, m_DestructionEnabled),
                                      kPropertyNormal, true, nullptr);
    enabled->SetDescription("'Destruction Enabled' means any brick that touches the slayer will be destroyed.  Will "
                            "automatically become enabled when hit.");
    CBrickSlayer::SGetClassInfo()->AddProperty(enabled);
}

// A small helper for adding a float property. When units are given, the constructor with units is
// used. The three values from PROPERTY_MEMBER pass through unchanged.
void AddFloat(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored,
              float value) {
    if (units != nullptr)
        info->AddProperty(
            new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f, 0.0f, 0.0));
    else
        info->AddProperty(new CFloatProperty(name, offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f, 0.0f,
                                             0.0));
}

// Several defaults here reappear as fallbacks in the code when no slayer sheet is found: 45 for
// the shot speed, 0.95 for drag, 0.5 for the wall push and 75 for the bottom distance.
void RegisterStyleSheetSlayer() {
    using C = CBrickStyleSheetSlayer;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Primary Sequence", PROPERTY_MEMBER(C, m_PrimarySequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Non-Destructive Sequence", PROPERTY_MEMBER(C, m_NonDestructiveSequence),
                                        &GetSequenceList(), kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Activate Sound", PROPERTY_MEMBER(C, m_ActivateSound), &GetAudioArray()));
    AddFloat(info, "Force Multiplied On Hit By Ball", nullptr, PROPERTY_MEMBER(C, m_ForceMultipliedOnHitByBall), 2.0f);
    AddFloat(info, "Speed To Move When Shot Hits", nullptr, PROPERTY_MEMBER(C, m_SpeedToMoveWhenShotHits), 45.0f);
    AddFloat(info, "Drag Applied", nullptr, PROPERTY_MEMBER(C, m_DragApplied), 0.95f);
    AddFloat(info, "Speed To Push Away From Wall", nullptr, PROPERTY_MEMBER(C, m_SpeedToPushAwayFromWall), 0.5f);
    AddFloat(info, "Distance From Bottom Of Screen To Bounce", nullptr,
             PROPERTY_MEMBER(C, m_DistanceFromBottomToBounce), 75.0f);
    AddFloat(info, "Disatnce To Move Per Animation Loop", "pixels",
             PROPERTY_MEMBER(C, m_DistanceToMovePerAnimationLoop), 10.0f);
    // UpdateRoll subtracts Roll Direction from the angle of movement. In the editor it is shown
    // through the brick-degrees formula.
    auto* roll = new CFloatProperty("Roll Direction", PROPERTY_MEMBER(C, m_RollDirection), kPropertyNormal, 0.0f,
                                    nullptr, 0.0f, 0.0f, 0.0);
    roll->SetFormula(&GetBrickDegreesFormula());
    info->AddProperty(roll);
}

// The class is matched by its name text, compared case-insensitively. A class under another name
// does not match.
bool IsPoisonousSpaceship(CObject* object) {
    if (object == nullptr)
        return false;
    const char* name = object->GetClassInfo()->GetName();
    return name != nullptr && CJString(name).CompareNoCase("CBrickPoisonousSpaceship") == 0;
}

// Two slayers that touch while one moves exchange their momentum.
void SlayerContact(CSprite* mover, CSprite* other, int, CSpriteContact* contact) {
    // Both sprites must belong to slayers; any other contact is left alone here.
    auto* moving = dynamic_cast<CBrickSlayer*>(GetBrickOfSprite(mover));
    auto* touched = dynamic_cast<CBrickSlayer*>(GetBrickOfSprite(other));
    if (moving == nullptr || touched == nullptr || contact == nullptr)
        return;
    CPlayfield* playfield = GetPlayfield();
    // Skipped while the playfield reports a nonzero level state.
    if (playfield != nullptr && playfield->GetLevelState())
        return;
    // The touched slayer takes the reversed contact velocity. The mover is pushed again with its
    // own velocity, and both pushes turn destruction on.
    touched->Push(CFPoint(-contact->m_Velocity.x, -contact->m_Velocity.y));
    moving->Push(moving->m_SlayerVelocity);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickShredder, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetShredder, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetShredder);
IMPLEMENT_CLASS_INFO(CBrickSlayer, CBrickBase::SGetClassInfo(), 0.0f, false, RegisterSlayer);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetSlayer, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetSlayer);

// ---------------------------------------------------------------------------------------------------------------

CJString CBrickShredder::GetKindDisplayName() const {
    return g_ShredderName;
}

CClassInfo* CBrickShredder::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetShredder::SGetClassInfo();
}

// Reapplying the style resets the hit count.
void CBrickShredder::ApplyStyleImage() {
    m_HitCount = 0;
    CBrickBasicDestructible::ApplyStyleImage();
}

// Each hit counts. The hit that brings the count to CBrickNearlyIndestructible::kHitsToDestroy
// destroys the shredder; earlier hits only play the sound.
int32_t CBrickShredder::TakeHit(CHitterOfBricks*, const CFPoint&) {
    ++m_HitCount;
    if (m_HitCount >= CBrickNearlyIndestructible::kHitsToDestroy)
        return kHitDestroy;
    auto* style = dynamic_cast<CBrickStyleSheetShredder*>(GetStyleSheet());
    if (style != nullptr && m_pSprite != nullptr)
        PlayGameSound(style->m_IndestructibleSound);
    return kHitNoEffect;
}

// Whatever is pushed into the shredder is destroyed, with the shredder as the hitter. Pushes that
// are not propagated are ignored.
void CBrickShredder::PushedBy(CBrickBase* pusher, const CFPoint&, bool propagate) {
    if (!propagate || pusher == nullptr)
        return;
    CBrickHitterRecord record;
    record.m_pHitter = this;
    record.m_pHitterSprite = m_pSprite;
    pusher->Destroy(record);
}

CBrickStyleSheetShredder::CBrickStyleSheetShredder() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetShredder::~CBrickStyleSheetShredder() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetShredder::GetBrickClassInfo() const {
    return CBrickShredder::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickSlayer::CBrickSlayer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickSlayer::~CBrickSlayer() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickSlayer::GetKindDisplayName() const {
    return g_SlayerName;
}

CClassInfo* CBrickSlayer::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetSlayer::SGetClassInfo();
}

// Halted while the playfield reports a nonzero level state. Every movement and reaction of the
// slayer checks this first.
bool CBrickSlayer::IsHalted() const {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->GetLevelState();
}

void CBrickSlayer::DestroyBrick(CBrickBase* brick) {
    CBrickHitterRecord record;
    record.m_pHitter = this;
    record.m_pHitterSprite = m_pSprite;
    brick->Destroy(record);
}

void CBrickSlayer::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

void CBrickSlayer::ApplyStyleImage() {
    auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet());
    if (style != nullptr)
        AddLoopingStyleLayer(m_DestructionEnabled ? style->m_PrimarySequence : style->m_NonDestructiveSequence);
}

// The velocity is replaced, not added to, so callers add the current velocity themselves. A first
// push turns destruction on, shows the primary sequence and returns false. Later pushes return
// true.
bool CBrickSlayer::Push(const CFPoint& velocity) {
    m_SlayerVelocity = velocity;
    m_HitOnce = true;
    if (m_DestructionEnabled)
        return true;
    m_DestructionEnabled = true;
    if (auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet()))
        ShowStyleSequence(style->m_PrimarySequence);
    return false;
}

// Adds a kick along the line from the other sprite to this one. Example: the slayer at (100,100)
// and the sprite at (100,140) give the direction (0,-1). At speed 45, the y velocity drops by 45.
void CBrickSlayer::PushAwayFrom(CSprite* sprite) {
    if (IsHalted() || sprite == nullptr || m_pSprite == nullptr)
        return;
    auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet());
    const float speed = style != nullptr ? style->m_SpeedToMoveWhenShotHits : 45.0f;
    const CFPoint away =
        UnitVector(CFPoint(m_pSprite->m_Position.x - sprite->m_Position.x, m_pSprite->m_Position.y - sprite->m_Position.y));
    Push(CFPoint(m_SlayerVelocity.x + away.x * speed, m_SlayerVelocity.y + away.y * speed));
}

// A ball pushes with its velocity times the force multiplier, reversed. A shot pushes along the
// line away from it, at the shot speed. Other hitters push with their velocity times the
// multiplier. Example: a ball at (3,-4) with multiplier 2 gives (6,-8), reversed to (-6,8). With
// no hitter sprite the push is zero, but Push still turns destruction on.
int32_t CBrickSlayer::TakeHit(CHitterOfBricks* hitter, const CFPoint&) {
    if (IsHalted())
        return kHitNoEffect;
    auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet());
    if (style == nullptr || m_pSprite == nullptr)
        return kHitNoEffect;
    PlayGameSound(style->m_ActivateSound);
    CFPoint push;
    CSprite* hitterSprite = hitter != nullptr ? hitter->GetSprite() : nullptr;
    if (hitterSprite != nullptr) {
        push = CFPoint(hitterSprite->m_Velocity.x * style->m_ForceMultipliedOnHitByBall,
                       hitterSprite->m_Velocity.y * style->m_ForceMultipliedOnHitByBall);
        // A ball's velocity is already the bounced one: the push goes the way it came from.
        if (hitter->IsKindOf(CBallAI::SGetClassInfo()))
            push = CFPoint(-push.x, -push.y);
        if (hitter->IsKindOf(CShotAI::SGetClassInfo())) {
            const CFPoint away = UnitVector(CFPoint(m_pSprite->m_Position.x - hitterSprite->m_Position.x,
                                                    m_pSprite->m_Position.y - hitterSprite->m_Position.y));
            push = CFPoint(away.x * style->m_SpeedToMoveWhenShotHits, away.y * style->m_SpeedToMoveWhenShotHits);
        }
    }
    Push(CFPoint(m_SlayerVelocity.x + push.x, m_SlayerVelocity.y + push.y));
    return kHitNoEffect;
}

// The slayer is never destroyed. A destroyer other than itself kicks it away instead.
int32_t CBrickSlayer::OnDestroyed(const CBrickHitterRecord& record) {
    if (record.m_pHitterSprite != nullptr && record.m_pHitterSprite != m_pSprite)
        PushAwayFrom(record.m_pHitterSprite);
    return kDestroyRefuse;
}

// The pusher's player index is taken over before the kick. The pusher is destroyed only while
// destruction is on and the sprite is visible.
void CBrickSlayer::PushedBy(CBrickBase* pusher, const CFPoint&, bool) {
    if (IsHalted() || pusher == nullptr || IsPoisonousSpaceship(pusher))
        return;
    m_PlayerIndex = pusher->m_PlayerIndex;
    PushAwayFrom(pusher->GetSprite());
    if (m_DestructionEnabled && m_pSprite != nullptr && m_pSprite->IsVisible())
        DestroyBrick(pusher);
}

// The neighbour is destroyed first. The ordinary push follows only if the neighbour survived.
void CBrickSlayer::PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) {
    if (IsHalted() || neighbour == nullptr)
        return;
    if (m_DestructionEnabled && m_pSprite != nullptr && m_pSprite->IsVisible())
        DestroyBrick(neighbour);
    if (!neighbour->IsDead())
        CBrickBase::PushNeighbour(neighbour, push, propagate);
}

// Example: with drag 0.95, a speed of 1 falls below the cutoff of 0.01 (squared 0.0001) after
// about 90 frames, since 0.95^90 ≈ 0.0099. Below it the velocity snaps to zero.
void CBrickSlayer::SlideWithFriction(CFPoint& velocity, float factor) {
    velocity.x *= factor;
    velocity.y *= factor;
    if (velocity.x * velocity.x + velocity.y * velocity.y < 0.0001f) {
        velocity = CFPoint();
        return;
    }
    MoveWithBounce(velocity);
}

// Returning true lets the move pass through the other brick. Instant power-ups are passed through.
// Bricks that answer immune block the move. Every other brick is destroyed and passed through.
// Self, non-bricks and halted play fall to the base.
bool CBrickSlayer::IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) {
    CBrickBase* brick = GetBrickOfSprite(other);
    if (brick == nullptr || brick == this || IsHalted())
        return CBrickBase::IgnoresContact(sprite, other, segment);
    if (brick->IsKindOf(CBrickInstantPowerUp::SGetClassInfo()))
        return true;
    if (brick->IsImmuneTo(nullptr))
        return false;
    DestroyBrick(brick);
    return true;
}

// The sprite is first placed at the target only to measure its bounds. Each velocity component is
// then turned to point back inside. Example: with the default distance of 75, the bounce line is
// 600 − 75 = 525, so a bottom edge at 530 makes the y velocity negative.
void CBrickSlayer::MoveWithBounce(CFPoint& velocity) {
    CLayeredSprite* sprite = GetLayeredSprite();
    CPlayfield* playfield = GetPlayfield();
    if (sprite == nullptr)
        return;
    auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet());
    const float bounceLine = 600.0f - (style != nullptr ? style->m_DistanceFromBottomToBounce : 75.0f);
    const CFPoint start = sprite->m_Position;
    const CFPoint target(start.x + velocity.x, start.y + velocity.y);
    sprite->SetPosition(target.x, target.y);
    const CIntRect bounds = GetSpriteBounds();
    if (bounds.right > kAreaRight)
        velocity.x = -std::fabs(velocity.x);
    else if (bounds.left <= 10)
        velocity.x = std::fabs(velocity.x);
    if (bounds.top <= 9)
        velocity.y = std::fabs(velocity.y);
    else if (static_cast<float>(bounds.bottom) > bounceLine)
        velocity.y = -std::fabs(velocity.y);
    // Back to the start to store it as the previous position, then to the target, so the contact
    // sweep covers the whole step.
    sprite->SetPosition(start.x, start.y);
    sprite->StorePreviousPosition();
    sprite->SetPosition(target.x, target.y);
    sprite->m_Velocity = velocity;
    if (playfield != nullptr) {
        // The contact callbacks can destroy the sprite. alive turns false then, and nothing more
        // may touch it.
        CSpritePointer alive(sprite);
        playfield->GetBricks().MoveSprite(&SlayerContact, sprite, nullptr);
        if (!alive)
            return;
    }
    // Contacts such as SlayerContact may change the sprite's velocity. It is read back, then
    // cleared, so only the velocity passed in drives movement.
    velocity = sprite->m_Velocity;
    sprite->m_Velocity = CFPoint();
}

// At rest, the slayer is nudged back inside. Being past either the top or the bottom both give a
// positive y velocity, by default 0.5.
void CBrickSlayer::PushAwayFromWalls() {
    auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet());
    const float speed = style != nullptr ? style->m_SpeedToPushAwayFromWall : 0.5f;
    const CIntRect bounds = GetSpriteBounds();
    if (bounds.right > kAreaRight)
        m_SlayerVelocity.x = -speed;
    else if (bounds.left < kAreaLeft)
        m_SlayerVelocity.x = speed;
    if (bounds.top < kAreaTop || bounds.bottom > kAreaBottom)
        m_SlayerVelocity.y = speed;
}

// The first call only records the position.
void CBrickSlayer::UpdateRoll() {
    CLayeredSprite* sprite = GetLayeredSprite();
    auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet());
    if (sprite == nullptr || style == nullptr)
        return;
    if (!m_HasLastPosition) {
        m_LastPosition = sprite->m_Position;
        m_HasLastPosition = true;
    }
    const CFPoint d(sprite->m_Position.x - m_LastPosition.x, sprite->m_Position.y - m_LastPosition.y);
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // Moves under 0.1 pixels leave m_LastPosition unchanged, so small steps add up until they pass
    // the threshold.
    if (distance < 0.1f)
        return;
    // Example: 25 pixels at 10 pixels per loop advance the animation 2.5 loops. A setting of 0
    // gives no advance.
    float loops =
        style->m_DistanceToMovePerAnimationLoop != 0.0f ? distance / style->m_DistanceToMovePerAnimationLoop : 0.0f;
    float angle = WrapAngle(d.GetAngle() - style->m_RollDirection);
    float difference = std::remainder(angle - sprite->m_Rotation, kTwoPi);
    // When the facing would differ by more than a quarter turn, the angle flips by half a turn and
    // the animation runs backward. The art then never swings round by more than 90 degrees.
    if (std::fabs(difference) > kTwoPi / 4.0f) {
        angle = WrapAngle(angle - kTwoPi / 2.0f);
        loops = -loops;
    }
    sprite->m_Rotation = angle;
    sprite->ClearPolygonCache();
    if (sprite->GetLayerCount() > 0)
        sprite->GetLayer(0)->AddLooping(loops);
    m_LastPosition = sprite->m_Position;
}

void CBrickSlayer::UpdateStyleAnimation() {
    if (IsHalted())
        return;
    // While moving, the slayer slides with drag.
    if (m_SlayerVelocity.x != 0.0f || m_SlayerVelocity.y != 0.0f) {
        auto* style = dynamic_cast<CBrickStyleSheetSlayer*>(GetStyleSheet());
        SlideWithFriction(m_SlayerVelocity, style != nullptr ? style->m_DragApplied : 0.95f);
    } else if (m_DestructionEnabled && m_pSprite != nullptr) {
        CPlayfield* playfield = GetPlayfield();
        if (m_pSprite->IsVisible() && playfield != nullptr) {
            CLayeredSprite* sprite = GetLayeredSprite();
            if (sprite != nullptr) {
                CSpritePointer alive(sprite);
                sprite->StorePreviousPosition();
                playfield->GetBricks().MoveSprite(&SlayerContact, sprite, nullptr);
                if (!alive)
                    return;
            }
        }
        PushAwayFromWalls();
    }
    // The roll updates every frame unless play is halted.
    UpdateRoll();
}

CBrickStyleSheetSlayer::CBrickStyleSheetSlayer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetSlayer::~CBrickStyleSheetSlayer() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetSlayer::GetBrickClassInfo() const {
    return CBrickSlayer::SGetClassInfo();
}
