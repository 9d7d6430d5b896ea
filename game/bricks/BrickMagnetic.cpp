// The magnetic brick's switching, pairing and flight, and its style sheet.
#include "game/bricks/BrickMagnetic.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickListProperties.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <cmath>

namespace {

const CLocalizedString g_MagneticName("Magnetic Brick", "The name of the brick kind that hits switch on and off");

void RegisterMagnetic() {
    CClassInfo* info = CBrickMagnetic::SGetClassInfo();
    // Stored in pixels per second; StartFlying divides it by 60 to get the per-frame step.
    info->AddProperty(new CFloatProperty("Move Speed", "pixels per second",
                                         PROPERTY_MEMBER(CBrickMagnetic, m_MoveSpeed), kPropertyNormal, 840.0f, nullptr,
                                         0.0f, 0.0f, 0.0));
    // When set, ApplyStyleImage starts the brick switched on, showing the activated sequence.
    info->AddProperty(
        new CBoolProperty("Activated", PROPERTY_MEMBER(CBrickMagnetic, m_Activated), kPropertyNormal, false, nullptr));
}

void RegisterStyleSheetMagnetic() {
    using C = CBrickStyleSheetMagnetic;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Activated Sequence", PROPERTY_MEMBER(C, m_ActivatedSequence),
                                        &GetSequenceList(), kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Activated Sound", PROPERTY_MEMBER(C, m_ActivatedSound), &GetAudioArray()));
    info->GetLastProperty()->SetDescription("Played when a magnet is turned on");
    info->AddProperty(
        new CListProperty("Start Attracting Sound", PROPERTY_MEMBER(C, m_StartAttractingSound), &GetAudioArray()));
    info->AddProperty(new CListProperty("Attracting Sequence", PROPERTY_MEMBER(C, m_AttractingSequence),
                                        &GetSequenceList(), kPropertyNormal, "!None"));
    info->AddProperty(
        new CListProperty("Start Repelling Sound", PROPERTY_MEMBER(C, m_StartRepellingSound), &GetAudioArray()));
    info->AddProperty(new CListProperty("Repelling Sequence", PROPERTY_MEMBER(C, m_RepellingSequence),
                                        &GetSequenceList(), kPropertyNormal, "!None"));
    info->AddProperty(new CParticleGeneratorListProperty("Particles/Moving Particle Gen",
                                                         PROPERTY_MEMBER(C, m_MovingParticleGenerator)));
    info->AddProperty(new CListProperty("Deactivated Sound", PROPERTY_MEMBER(C, m_DeactivatedSound), &GetAudioArray()));
    info->GetLastProperty()->SetDescription("Played when a magnet is turned off");
    info->AddProperty(new CJStringProperty("Magnetic Group Name", PROPERTY_MEMBER(C, m_MagneticGroupName)));
}

} // namespace

// Each class registers the properties above on top of the basic destructible brick's or style
// sheet's.
IMPLEMENT_CLASS_INFO(CBrickMagnetic, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterMagnetic);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetMagnetic, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetMagnetic);

CBrickMagnetic::CBrickMagnetic() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickMagnetic::~CBrickMagnetic() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickMagnetic::GetKindDisplayName() const {
    return g_MagneticName;
}

CClassInfo* CBrickMagnetic::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetMagnetic::SGetClassInfo();
}

// Applying the style image resets the state from the persisted flag. Any flight or switch made by
// hits becomes kOff, or kOn when Activated is set. The base image stays shown when off.
void CBrickMagnetic::ApplyStyleImage() {
    CBrickBasicDestructible::ApplyStyleImage();
    m_State = kOff;
    if (m_Activated) {
        m_State = kOn;
        if (auto* style = dynamic_cast<CBrickStyleSheetMagnetic*>(GetStyleSheet()))
            ShowStyleSequence(style->m_ActivatedSequence);
    }
}

// Scans the playfield's bricks in list order and returns the first other magnet in state kOn.
// Flying magnets are in kAttracting or kRepelling, so they are never chosen, and a third magnet
// switched on waits instead of joining a pair in flight. Returns null without a playfield.
CBrickMagnetic* CBrickMagnetic::FindActivePartner() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return nullptr;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        auto* magnet = dynamic_cast<CBrickMagnetic*>(GetBrickOfSprite(bricks.GetAt(i)));
        if (magnet != nullptr && magnet != this && magnet->m_State == kOn)
            return magnet;
    }
    return nullptr;
}

// Counts every brick that casts to CBrickMagnetic, this one included. Without a playfield it
// returns 1, which UpdateStyleAnimation reads as the last magnet, so a switched-on magnet then
// destroys itself.
int CBrickMagnetic::CountMagnets() const {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return 1;
    int count = 0;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (dynamic_cast<CBrickMagnetic*>(GetBrickOfSprite(bricks.GetAt(i))) != nullptr)
            ++count;
    return count;
}

void CBrickMagnetic::StartFlying(int32_t type, const CFPoint& target) {
    if (m_pSprite == nullptr)
        return;
    // The unit vector points from this sprite towards the target. The sign of the factor below
    // decides whether the brick moves along it or against it.
    const CFPoint direction =
        UnitVector(CFPoint(target.x - m_pSprite->m_Position.x, target.y - m_pSprite->m_Position.y));
    m_State = type;
    auto* style = dynamic_cast<CBrickStyleSheetMagnetic*>(GetStyleSheet());
    // Attracting starts slowly and speeds up in UpdateStyleAnimation. Repelling flips the
    // direction at full speed. Example with 840 px/s: 840 / 60 = 14 px per frame. Attracting
    // begins at 0.15 × 14 = 2.1 px per frame towards the target, while repelling moves 14 px per
    // frame away.
    const float factor = type == kAttracting ? 0.15f : -1.0f;
    if (style != nullptr) {
        if (CSpriteLayer* layer =
                ShowStyleSequence(type == kAttracting ? style->m_AttractingSequence : style->m_RepellingSequence))
            layer->RandomizeAnimationPosition();
        PlayGameSound(type == kAttracting ? style->m_StartAttractingSound : style->m_StartRepellingSound);
    }
    const float speed = factor * m_MoveSpeed / 60.0f;
    m_FlyingVelocity = CFPoint(direction.x * speed, direction.y * speed);
}

// A hit on a switched-off magnet turns it on. If another magnet is already on and waiting, the
// partner takes this brick's player index and both fly. Group names are compared without regard to
// case, and a missing style sheet gives an empty name, so two style-less magnets attract. Both
// positions are read before either flight starts, so each aims at where the other stood. A hit on
// a flying magnet has no effect.
int32_t CBrickMagnetic::TakeHit(CHitterOfBricks*, const CFPoint&) {
    auto* style = dynamic_cast<CBrickStyleSheetMagnetic*>(GetStyleSheet());
    switch (m_State) {
    case kOff:
        m_State = kOn;
        if (CBrickMagnetic* partner = FindActivePartner()) {
            partner->m_PlayerIndex = m_PlayerIndex;
            auto* partnerStyle = dynamic_cast<CBrickStyleSheetMagnetic*>(partner->GetStyleSheet());
            const CJString mine = style != nullptr ? style->m_MagneticGroupName : CJString();
            const CJString theirs = partnerStyle != nullptr ? partnerStyle->m_MagneticGroupName : CJString();
            const int32_t type = mine.CompareNoCase(theirs) == 0 ? kAttracting : kRepelling;
            const CFPoint partnerAt =
                partner->m_pSprite != nullptr ? CFPoint(partner->m_pSprite->m_Position) : CFPoint();
            const CFPoint ownAt = m_pSprite != nullptr ? CFPoint(m_pSprite->m_Position) : CFPoint();
            StartFlying(type, partnerAt);
            partner->StartFlying(type, ownAt);
            return kHitCounted;
        }
        if (style != nullptr) {
            ShowStyleSequence(style->m_ActivatedSequence);
            PlayGameSound(style->m_ActivatedSound);
        }
        return kHitCounted;
    // Switching off goes back to the primary sequence and plays the deactivated sound; the brick
    // is not destroyed.
    case kOn:
        m_State = kOff;
        if (style != nullptr) {
            ShowStyleSequence(style->m_PrimarySequence);
            PlayGameSound(style->m_DeactivatedSound);
        }
        return kHitCounted;
    default:
        return kHitNoEffect;
    }
}

// Only a push from another magnet matters: two flying magnets touching destroy each other, the
// pusher first. Each record names its own brick as the hitter. Pushes from other bricks are
// ignored.
void CBrickMagnetic::PushedBy(CBrickBase* pusher, const CFPoint&, bool) {
    auto* other = dynamic_cast<CBrickMagnetic*>(pusher);
    if (other == nullptr)
        return;
    CBrickHitterRecord theirs;
    theirs.m_pHitter = other;
    other->Destroy(theirs);
    CBrickHitterRecord mine;
    mine.m_pHitter = this;
    Destroy(mine);
}

// While flying, this magnet destroys every neighbour it runs into instead of pushing it. Otherwise
// the base brick's push applies.
void CBrickMagnetic::PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) {
    if (!IsFlying()) {
        CBrickBasicDestructible::PushNeighbour(neighbour, push, propagate);
        return;
    }
    CBrickHitterRecord record;
    record.m_pHitter = this;
    neighbour->Destroy(record);
}

// Delay expiry is ignored while flying, so the base brick's delayed action cannot interrupt a
// flight.
void CBrickMagnetic::OnDelayExpired() {
    if (!IsFlying())
        CBrickBasicDestructible::OnDelayExpired();
}

// When exactly two magnets remain in the list and the other is switched on and waiting, it takes
// this brick's player index before this one goes. The base class then handles the destruction
// itself.
int32_t CBrickMagnetic::OnDestroyed(const CBrickHitterRecord& record) {
    if (CountMagnets() == 2)
        if (CBrickMagnetic* partner = FindActivePartner())
            partner->m_PlayerIndex = m_PlayerIndex;
    return CBrickBasicDestructible::OnDestroyed(record);
}

// Each frame a flying magnet moves by its velocity. It stops here if the move killed it, for
// example by touching its partner. An attracting magnet then speeds up by 10% per frame: 2.1,
// 2.31, 2.54… px. One burst of moving particles is spawned per frame.
void CBrickMagnetic::UpdateStyleAnimation() {
    if (IsFlying()) {
        const CFPoint step = m_FlyingVelocity;
        MoveBy(step, true, true, nullptr, false);
        if (IsDead())
            return;
        if (m_State == kAttracting) {
            m_FlyingVelocity.x *= 1.1f;
            m_FlyingVelocity.y *= 1.1f;
        }
        auto* style = dynamic_cast<CBrickStyleSheetMagnetic*>(GetStyleSheet());
        CPlayfield* playfield = GetPlayfield();
        if (style != nullptr && playfield != nullptr)
            if (CParticleGeneratorInfo* generator = ParticleGeneratorAt(style->m_MovingParticleGenerator))
                playfield->SpawnParticlesAtSprite(m_pSprite, generator, nullptr, nullptr, 1.0f, 1.0f);
    }
    AdvanceLoopingStyleLayer();
    // A switched-on magnet destroys itself when the brick list holds at most one magnet, so it
    // never waits for a partner that cannot come.
    if (m_State == kOn && CountMagnets() <= 1) {
        CBrickHitterRecord record;
        record.m_pHitter = this;
        Destroy(record);
    }
}

CBrickStyleSheetMagnetic::CBrickStyleSheetMagnetic() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetMagnetic::~CBrickStyleSheetMagnetic() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetMagnetic::GetBrickClassInfo() const {
    return CBrickMagnetic::SGetClassInfo();
}
