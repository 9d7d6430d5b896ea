// The stinger missile gun's upgrade, the missile's flight, target choice and hit, and the aiming counts.
#include "game/play/ShotStingerMissile.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JString.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBase.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ShotNuclearBeam.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"
#include "game/play/SpriteList.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void RegisterStingerMissile() {
    CClassInfo* info = CShotStingerMissile::SGetClassInfo();
    // The missile flies by its own thrust: its launch speed is all but none.
    if (auto* speed = dynamic_cast<CFloatProperty*>(info->FindProperty("Shot Speed")))
        speed->SetDefaultValue(1.0f);
    // Its picture turns with its heading: one frame per direction.
    if (auto* sequence = dynamic_cast<CListPropertyABC*>(info->FindProperty("Shot Sequence")))
        sequence->SetDefaultItemName("Power Ups/Stinger Missile");
    info->AddProperty(new CListProperty("Thrust Particles", PROPERTY_MEMBER(CShotStingerMissile, m_ThrustParticles),
                                        &GetParticleGeneratorInfoList()));
    info->AddProperty(new CFloatProperty("Acceleration", nullptr, PROPERTY_MEMBER(CShotStingerMissile, m_Acceleration),
                                         kPropertyNormal, 50.0f, nullptr, 0.0f, 0.0f, 0.1));
    info->AddProperty(new CFloatProperty("Friction", nullptr, PROPERTY_MEMBER(CShotStingerMissile, m_MissileFriction),
                                         kPropertyNormal, 0.92f, nullptr, 0.0f, 0.0f, 0.01));
    info->AddProperty(new CFloatProperty("Turn Speed", "Rad Per Second",
                                         PROPERTY_MEMBER(CShotStingerMissile, m_TurnSpeed), kPropertyNormal, 8.72665f,
                                         nullptr, 0.0f, 0.0f, 0.01));
}

int32_t* TargetedByCountOf(CSprite* brickSprite) {
    CBrickBase* brick = brickSprite != nullptr ? CastToBrickBase(brickSprite->m_AI) : nullptr;
    return brick != nullptr ? static_cast<int32_t*>(brick->GetOrCreateDynamicValue(GetTargetedByCountProperty()))
                            : nullptr;
}

// Poisonous spaceships are chosen as if they were required; the class may not be part of the program.
bool IsRequiredOrSpaceship(CBrickBase* brick) {
    if (brick->IsRequiredToFinishLevel())
        return true;
    CClassInfo* spaceship = GetClassInfoList()->FindClass("CBrickPoisonousSpaceship");
    return spaceship != nullptr && CJString(spaceship->GetName()).CompareNoCase("CBrickPoisonousSpaceship") == 0 &&
           brick->IsKindOf(spaceship);
}

float AngleDifference(float a, float b) {
    float diff = a - b;
    while (diff > kPi)
        diff -= kTwoPi;
    while (diff <= -kPi)
        diff += kTwoPi;
    return diff;
}

// Registered with every brick class from the start.
const bool g_TargetedByCountRegistered = (GetTargetedByCountProperty(), true);

} // namespace

IMPLEMENT_CLASS_INFO(CAccessoryStingerMissileGun, CAccessoryGunBasicDual::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CShotStingerMissile, CShotBasic::SGetClassInfo(), 0.0f, false, RegisterStingerMissile);

CProperty* GetTargetedByCountProperty() {
    static CIntProperty* s_Property = [] {
        auto* property =
            new CIntProperty("Targeted By Count", 0, sizeof(int32_t), 0, kPropertyNormal, 0, nullptr, 0, 0);
        property->SetSkipWhenDefault(true);
        CDynamicPropertyRegistrar(CBrickBase::SGetClassInfo(), property, 0);
        return property;
    }();
    return s_Property;
}

int32_t GetTargetedByCount(CSprite* brickSprite) {
    CBrickBase* brick = brickSprite != nullptr ? CastToBrickBase(brickSprite->m_AI) : nullptr;
    const void* value = brick != nullptr ? brick->FindDynamicValue(GetTargetedByCountProperty()) : nullptr;
    return value != nullptr ? *static_cast<const int32_t*>(value) : 0;
}

float SteerHeading(float heading, float desired, float maxTurn) {
    float diff = AngleDifference(desired, heading);
    if (diff > maxTurn)
        diff = maxTurn;
    else if (diff < -maxTurn)
        diff = -maxTurn;
    float result = std::fmod(heading + diff, kTwoPi);
    if (result < 0.0f)
        result += kTwoPi;
    return result >= kTwoPi ? 0.0f : result;
}

// ---- the gun ----

void CAccessoryStingerMissileGun::AddAnother() {
    if (m_FireMode != kFireBoth)
        m_FireMode = kFireBoth;
    else
        ++m_ExtraGuns;
}

// ---- the target pointer ----

CStingerMissleTargetPointer::~CStingerMissleTargetPointer() {
    SetTarget(nullptr);
}

void CStingerMissleTargetPointer::SetTarget(CSprite* brickSprite) {
    if (m_Target != nullptr) {
        if (int32_t* count = TargetedByCountOf(m_Target))
            --*count;
        if (CBasePointerToBeNulledArray* pointers = FindPointerToBeNulledArray(m_Target))
            pointers->Remove(this);
    }
    m_Target = brickSprite;
    if (m_Target != nullptr) {
        if (int32_t* count = TargetedByCountOf(m_Target))
            ++*count;
        GetOrCreatePointerToBeNulledArray(m_Target)->Add(this);
    }
}

// ---- the missile ----

CShotStingerMissile::CShotStingerMissile() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShotStingerMissile::~CShotStingerMissile() {
    DestroyPropertyMembers(SGetClassInfo());
}

const CPolygon2D* CShotStingerMissile::GetCollisionPolygon(CSprite*) {
    return GetShotSquarePolygon();
}

void CShotStingerMissile::AttachToSprite(CSprite* sprite) {
    sprite->m_FrameIndex = 0;
    sprite->m_FramePosition = 0.0f;
    m_RetargetCountdown = 0;
    m_Heading = kStartHeading;
    // The straight shot's launch sets the friction 1 first; the missile's own follows once the sprite is set up.
    CShotBasic::AttachToSprite(sprite);
    sprite->m_Friction = m_MissileFriction;
}

void CShotStingerMissile::Update(CSprite* sprite, int) {
    if (m_LifeLeft > 0)
        --m_LifeLeft;
    if (m_LifeLeft <= 0) {
        sprite->Kill();
        return;
    }
    if (m_Target.Get() != nullptr && !m_Target.Get()->IsVisible())
        m_Target.SetTarget(nullptr);
    CSprite* target = m_Target.Get();
    if (target == nullptr) {
        if (sprite->m_Position.y < 0.0f) {
            sprite->Kill();
            return;
        }
        if (m_RetargetCountdown > 0) {
            --m_RetargetCountdown;
        } else {
            m_Target.SetTarget(FindTarget());
            m_RetargetCountdown = kRetargetFrames;
        }
        target = m_Target.Get();
    }
    if (target != nullptr) {
        CFPoint toTarget;
        toTarget.SetDifference(target->m_Position, sprite->m_Position);
        m_Heading = SteerHeading(m_Heading, toTarget.GetAngle(), m_TurnSpeed / 60.0f);
    }
    CPlayfield* playfield = GetPlayfield();
    if (m_ThrustParticles > 0 && playfield != nullptr)
        playfield->EmitSparksAt(sprite->m_Position, 2.0f, 2.0f, m_Heading + kPi,
                                GetParticleGeneratorInfoList().GetAt(m_ThrustParticles), &playfield->GetLayerList(2));
    const float thrust = target != nullptr ? m_Acceleration / 60.0f : m_Acceleration * 0.6f / 60.0f;
    sprite->SetAccelerationFromAngle(m_Heading, thrust);
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
        if (layered->GetLayerCount() > 0)
            layered->GetLayer(0)->SetAnimationPosition(m_Heading / kTwoPi);
}

// The brick with the smallest turn among those with a clear way, the earlier brick on a tie. The candidates are
// tried in the order of their turns, so that the sweeps stop at the first clear one.
CSprite* CShotStingerMissile::FindTarget() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || m_Sprite == nullptr)
        return nullptr;
    struct CCandidate {
        float m_Turn;
        size_t m_Index;
        CSprite* m_Sprite;
    };
    static std::vector<CCandidate> s_Candidates;
    s_Candidates.clear();
    const CIntRect& area = playfield->m_ViewBounds;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? CastToBrickBase(sprite->m_AI) : nullptr;
        if (brick == nullptr || !sprite->IsVisible() || sprite->IsDead())
            continue;
        const CIntRect bounds = brick->GetSpriteBounds();
        if (bounds.right <= area.left || bounds.left >= area.right || bounds.bottom <= area.top ||
            bounds.top >= area.bottom)
            continue;
        if (!IsRequiredOrSpaceship(brick) || !brick->CanBeDamagedFrom(m_Sprite->m_Position))
            continue;
        if (sprite != m_Target.Get() && GetTargetedByCount(sprite) > 0)
            continue;
        CFPoint toBrick;
        toBrick.SetDifference(sprite->m_Position, m_Sprite->m_Position);
        const float turn = std::fabs(AngleDifference(toBrick.GetAngle(), m_Heading));
        if (turn < 9999999.0f)
            s_Candidates.push_back({turn, i, sprite});
    }
    std::sort(s_Candidates.begin(), s_Candidates.end(), [](const CCandidate& a, const CCandidate& b) {
        return a.m_Turn < b.m_Turn || (a.m_Turn == b.m_Turn && a.m_Index < b.m_Index);
    });
    for (const CCandidate& candidate : s_Candidates)
        if (!IsBlocked(m_Sprite, candidate.m_Sprite))
            return candidate.m_Sprite;
    return nullptr;
}

// The way is clear when the sweep meets nothing, or when what it meets first is another brick at the candidate's
// own place that could be chosen as well. Without such a brick the first contact alone decides, and the sweep may
// stop there.
bool CShotStingerMissile::IsBlocked(CSprite* missile, CSprite* brick) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return false;
    CSpriteList& bricks = playfield->GetBricks();
    bool twinAtPlace = false;
    for (size_t i = 0; i < bricks.GetCount() && !twinAtPlace; ++i) {
        CSprite* other = bricks.GetAt(i);
        if (other == nullptr || other == brick)
            continue;
        const float dx = other->m_Position.x - brick->m_Position.x;
        const float dy = other->m_Position.y - brick->m_Position.y;
        twinAtPlace = dx * dx + dy * dy < 3.0f;
    }
    const uint32_t flags = brick->m_Flags;
    brick->m_Flags &= ~kSpriteCollidable;
    CMovementSegment movement;
    movement.SetFromPoints(missile->m_Position, brick->m_Position);
    CSpritePointer hit;
    const bool met = twinAtPlace
                         ? bricks.SweepAgainst(nullptr, missile->m_Position, movement, nullptr, &hit, missile)
                         : bricks.SweepAgainst(nullptr, missile->m_Position, movement, nullptr, nullptr, missile);
    brick->m_Flags = flags;
    if (!met)
        return false;
    CSprite* first = hit.Get();
    if (first == nullptr)
        return true;
    const float dx = first->m_Position.x - brick->m_Position.x;
    const float dy = first->m_Position.y - brick->m_Position.y;
    CBrickBase* other = CastToBrickBase(first->m_AI);
    const bool sameSpot = dx * dx + dy * dy < 3.0f && other != nullptr &&
                          other->CanBeDamagedFrom(missile->m_Position) && IsRequiredOrSpaceship(other) &&
                          first->IsVisible();
    return !sameSpot;
}

void CShotStingerMissile::HitBrick(CBrickBase* brick) {
    if (brick == nullptr || brick == m_ShooterBrick || brick->LetsHitterPass(this) || m_Sprite == nullptr)
        return;
    CSprite* sprite = m_Sprite;
    CFPoint normal;
    if (CSprite* brickSprite = brick->GetSprite()) {
        normal.SetDifference(sprite->m_Position, brickSprite->m_Position);
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        normal = length > 0.0f ? CFPoint(normal.x / length, normal.y / length) : CFPoint(0.0f, 1.0f);
    }
    brick->OnHit(this, normal);
    sprite->Kill();
}
